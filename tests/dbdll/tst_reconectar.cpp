#include "data/BasePrueba.h"
#include "data/DB_Dll.h"
#include "support/EntornoPrueba.h"
#include "support/OperadorGuionado.h"
#include "ui/frmReconectar.h"

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <ctime>

// The real reconnect window on a real lost connection: it keeps trying while it
// stays responsive, and gives up on "Cerrar Sistema".
class TstReconectar : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void reintentaHastaQueVuelve();
    void cerrarSistemaTerminaElPrograma();
    void esperaSinGastarProcesador();

private:
    QString archivo() const { return m_entorno->carpeta() + QStringLiteral("datos/EMPRESA.db"); }
    std::optional<EntornoPrueba> m_entorno;
    std::optional<frmReconectar> m_ventana;
};

void TstReconectar::init()
{
    m_entorno.emplace();
    m_ventana.emplace();
    VentanasDatos::EstablecerReconexion(&*m_ventana);
    const QString ruta = prueba::CrearBase(m_entorno->carpeta() + QStringLiteral("datos"), QStringLiteral("EMPRESA"));
    QVERIFY(prueba::EjecutarSqlite(ruta, QStringLiteral("CREATE TABLE T (A INT); INSERT INTO T VALUES (7);")));
    DB_Dll &db = DB_Dll::Compartido();
    db = DB_Dll{};
    db.gServidor = QStringLiteral("LOCAL");
    db.gDBName = db.gUsuario = db.gUserPassWord = QStringLiteral("EMPRESA");
    db.OpenServerADODB(false, 3, {}, false, false);
    QVERIFY(db.gOpenFlag);
    QVERIFY(QFile::rename(archivo(), archivo() + QStringLiteral(".fuera")));
}

void TstReconectar::cleanup()
{
    DB_Dll::Compartido() = DB_Dll{};
    VentanasDatos::EstablecerReconexion(nullptr);
    m_ventana.reset();
    m_entorno.reset();
}

void TstReconectar::reintentaHastaQueVuelve()
{
    OperadorGuionado operador;
    operador.responder(DialogoOperador::vbYes);
    QList<int> intentos;
    bool visible = false;
    QString titulo, mensaje;
    // The world goes on while the window tries: it is seen trying, and the file
    // is back for its third attempt.
    QObject mundo;
    connect(m_ventana->prgIntentos, &QProgressBar::valueChanged, &mundo, [&](int valor) {
        intentos << valor;
        // A window that does not reconnect would try for ever: give up so the test ends.
        if (intentos.size() > 10)
            m_ventana->cmdCancelar->click();
        if (intentos.size() != 3)
            return;
        visible = m_ventana->isVisible();
        titulo = m_ventana->windowTitle();
        mensaje = m_ventana->lblMensaje->text();
        QFile::rename(archivo() + QStringLiteral(".fuera"), archivo());
    });
    db::Recordset rs;
    QString sql = QStringLiteral("SELECT A FROM T");
    DB_Dll::Compartido().AbrirRecordset(sql, rs);
    QCOMPARE(intentos, (QList<int>{10, 20, 30}));
    QVERIFY(visible);
    QCOMPARE(titulo, QStringLiteral("Intentando reconectar con el servidor…"));
    QCOMPARE(mensaje, QStringLiteral("AbrirRecordset\r\nIntentando reconectar con el servidor..."));
    QVERIFY(!m_ventana->isVisible());
    QCOMPARE(prueba::Filas(rs), QStringLiteral("7"));
}

void TstReconectar::cerrarSistemaTerminaElPrograma()
{
    OperadorGuionado operador;
    operador.responder(DialogoOperador::vbYes);
    QList<int> intentos;
    bool pulsado = false;
    bool reintentarHabilitado = true;
    QObject mundo;
    connect(m_ventana->prgIntentos, &QProgressBar::valueChanged, &mundo, [&](int valor) {
        intentos << valor;
        // A window that never waits would try for ever: give up so the test ends.
        if (intentos.size() > 10)
            m_ventana->cmdCancelar->click();
    });
    // The operator gives up while the window sleeps after its second attempt.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &mundo, [&] {
        if (pulsado || intentos.size() != 2)
            return;
        pulsado = true;
        // "Reintentar" only counts at the end of a series; "Cerrar Sistema" at once.
        reintentarHabilitado = m_ventana->CmdReintentar->isEnabled();
        QMetaObject::invokeMethod(
            &mundo, [&] { QTest::mouseClick(m_ventana->cmdCancelar, Qt::LeftButton); }, Qt::QueuedConnection);
    });
    db::Recordset rs;
    QString sql = QStringLiteral("SELECT A FROM T");
    QVERIFY_THROWS_EXCEPTION(ProgramaTerminado, DB_Dll::Compartido().AbrirRecordset(sql, rs));
    QVERIFY(pulsado);
    QVERIFY(!reintentarHabilitado);
    QCOMPARE(intentos, (QList<int>{10, 20}));
    QCOMPARE(m_entorno->terminaciones(), 1);
}

// While it waits between attempts the window sleeps: a second of waiting costs
// next to no processor time, and an answer ends the wait at once.
void TstReconectar::esperaSinGastarProcesador()
{
    frmReconectar &v = *m_ventana;
    v.Mostrar(QStringLiteral("SE PERDIÓ LA CONEXION"));
    const std::clock_t antes = std::clock();
    QElapsedTimer reloj;
    reloj.start();
    v.ProcesarEventos(1000);
    const double cpu = double(std::clock() - antes) / CLOCKS_PER_SEC;
    QVERIFY(reloj.elapsed() >= 990);
    QVERIFY2(cpu < 0.1, qPrintable(QString::number(cpu)));

    v.LimpiarPedidos();
    QTimer::singleShot(100, &v, [&v] { v.CmdReintentar->click(); });
    reloj.restart();
    v.ProcesarEventos(5000);
    QVERIFY(v.Reintentar());
    QVERIFY2(reloj.elapsed() < 1000, qPrintable(QString::number(reloj.elapsed())));
    v.Cerrar();
}

QTEST_MAIN(TstReconectar)
#include "tst_reconectar.moc"
