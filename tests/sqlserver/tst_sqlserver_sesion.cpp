// The start-up, the login and the session records on a real server of SQL
// Server's dialect: the launch string naming the server, the three attempts
// with their audit rows, the access record, the configuration table and the
// statistics database, the server's clock, and the server stopped in the
// middle of a session.

#include "ServidorPrueba.h"
#include "app/IniciarAplicacion.h"
#include "config/ModConfiguracion.h"
#include "data/BasePrueba.h"
#include "data/DB_Dll.h"
#include "data/db/Comportamiento.h"
#include "suite/Sesion.h"
#include "support/EntornoPrueba.h"
#include "support/OperadorGuionado.h"
#include "support/VentanasGuionadas.h"
#include "ui/frmReconectar.h"

#include <QProgressBar>
#include <QScopeGuard>
#include <QPushButton>
#include <QTest>

class TstSqlServerSesion : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void ingresoConLaCadena();
    void tresIntentosFallidosTerminan();
    void configuracionYEstadisticas();
    void relojDelServidor();
    void servidorDetenidoYVuelto();

private:
    bool iniciar(const QString &lanzamiento);
    QString lanzamiento(const QString &usuario, const QString &clave) const;
    QString consultar(const QString &sql, const QString &base = QStringLiteral("EMPRESA"));
    servidor::Servidor m_s;
    std::optional<EntornoPrueba> m_entorno;
};

void TstSqlServerSesion::initTestCase()
{
    SERVIDOR_O_SALTAR(m_s);
}

void TstSqlServerSesion::init()
{
    m_entorno.emplace();
    QVERIFY(EscribirArchivo(m_entorno->ruta(QStringLiteral("BASES.TXT")), QByteArray()));
    DB_Dll::Compartido() = DB_Dll{};
    gUsuarioLogeado.clear();
    gPassword.clear();
    gIdControlAcceso = 0;
}

void TstSqlServerSesion::cleanup()
{
    DB_Dll::Compartido() = DB_Dll{};
    gDBEstadisticas() = DB_Dll{};
    m_entorno.reset();
}

bool TstSqlServerSesion::iniciar(const QString &cadena)
{
    QString salida;
    try {
        IniciarAplicacion(cadena, salida, 3);
    } catch (const ProgramaTerminado &) {
        return false;
    }
    return true;
}

QString TstSqlServerSesion::lanzamiento(const QString &usuario, const QString &clave) const
{
    return QStringLiteral("@Server=%1; @DbName=EMPRESA; @Usuario=%2; @Password=%3;")
        .arg(m_s.NombreLanzamiento(m_entorno->carpeta()), usuario, clave);
}

QString TstSqlServerSesion::consultar(const QString &sql, const QString &base)
{
    db::Connection cn;
    try {
        cn.Open(m_s.CadenaAdmin(base));
        db::Recordset rs = cn.Execute(sql);
        return prueba::Filas(rs);
    } catch (const ErrorEjecucion &e) {
        return QStringLiteral("ERROR ") + prueba::Describir(cn, e);
    }
}

// The launch string names the server: the user is valid, the session is
// recorded in Control_Acceso.
void TstSqlServerSesion::ingresoConLaCadena()
{
    OperadorGuionado operador;
    AccesoGuionado acceso;
    QVERIFY(iniciar(lanzamiento(QStringLiteral("JUAN"), QStringLiteral("juan"))));
    QCOMPARE(acceso.mostrados().size(), 0);
    QCOMPARE(gUsuarioLogeado, QStringLiteral("JUAN"));
    QVERIFY(gIdControlAcceso > 0);
    QCOMPARE(DB_Dll::Compartido().gCnn().Comportamiento()->nombre, QStringLiteral("SQL Server"));
    QCOMPARE(consultar(QStringLiteral("SELECT Usuario, Formulario, Ingreso, EGRESO FROM Control_Acceso WHERE id = %1")
                           .arg(gIdControlAcceso)),
             QStringLiteral("JUAN|DEFCONSULTAS|25/03/24 14:07|NULL"));
}

void TstSqlServerSesion::tresIntentosFallidosTerminan()
{
    const int antes = consultar(QStringLiteral("SELECT COUNT(*) FROM MV_CPTEACCIONES WHERE SYSTEMUSER LIKE '%fallido%'"))
                          .toInt();
    const QString sesiones = consultar(QStringLiteral("SELECT COUNT(*) FROM Control_Acceso"));
    OperadorGuionado operador;
    for (int i = 0; i < 5; ++i)
        operador.responder(DialogoOperador::vbOK);
    AccesoGuionado acceso;
    for (int i = 0; i < 3; ++i) {
        DatosAcceso d;
        d.TxtDbName = QStringLiteral("EMPRESA");
        d.TxtServidor = m_s.NombreLanzamiento(m_entorno->carpeta());
        d.TxtUserId = QStringLiteral("JUAN");
        d.TxtUserPassword = QStringLiteral("mala%1").arg(i);
        acceso.aceptar(d);
    }
    QVERIFY(!iniciar(lanzamiento(QStringLiteral("JUAN"), QStringLiteral("mala"))));
    QCOMPARE(acceso.mostrados().size(), qsizetype(3));
    QCOMPARE(acceso.mostrados().at(0).TxtServidor, m_s.NombreLanzamiento(m_entorno->carpeta()));
    QCOMPARE_OPERADOR(operador, operador.mostrados().size(), qsizetype(5));
    QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM MV_CPTEACCIONES WHERE SYSTEMUSER LIKE '%fallido%'")).toInt(),
             antes + 3);
    QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM Control_Acceso")), sesiones);
}

// The switches of TA_CONFIGURACION, written and read back through the layer,
// and the statement time-out from the statistics database of the same server.
void TstSqlServerSesion::configuracionYEstadisticas()
{
    OperadorGuionado operador;
    QCOMPARE(consultar(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = '37' WHERE CLAVE = 'TIMEOUT'; "
                                      "SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'TIMEOUT'"),
                       QStringLiteral("KV_ESTADISTICAS")),
             QStringLiteral("37"));
    QVERIFY(iniciar(lanzamiento(QStringLiteral("ADMIN"), QStringLiteral("ADMIN"))));
    CargarTimeOut();
    QCOMPARE(gTimeOut, qint16(37));
    QVERIFY(gDBEstadisticas().gOpenFlag);
    QCOMPARE(Cfg(QStringLiteral("NOMBRE")), QStringLiteral("Distribuidora Veldrano S.A."));
    GrabaDfg(QStringLiteral("BusquedaSinAcentos"), QStringLiteral("SI"));
    QCOMPARE(Cfg(QStringLiteral("BusquedaSinAcentos")), QStringLiteral("SI"));
    GrabaDfg(QStringLiteral("BusquedaSinAcentos"), QStringLiteral("NO"));
    QCOMPARE(consultar(QStringLiteral("SELECT GRUPO, VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'BusquedaSinAcentos'")),
             QStringLiteral("DATOS|NO"));
    consultar(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = '45' WHERE CLAVE = 'TIMEOUT'"),
              QStringLiteral("KV_ESTADISTICAS"));
    QVERIFY(operador.mostrados().isEmpty());
}

// The server's clock, read with getDate(): the access window's date.
void TstSqlServerSesion::relojDelServidor()
{
    QVERIFY(iniciar(lanzamiento(QStringLiteral("ADMIN"), QStringLiteral("ADMIN"))));
    const QDateTime servidor = FechaServidor();
    QVERIFY(servidor.isValid());
    QVERIFY2(qAbs(servidor.secsTo(QDateTime::currentDateTime())) < 120, qPrintable(servidor.toString(Qt::ISODate)));
}

// The server stops in the middle of a session: a statement's step asks the
// operator, the server comes back, the step runs once and nothing is written
// twice; a read shows the reconnect window until the server is back.
void TstSqlServerSesion::servidorDetenidoYVuelto()
{
    if (servidor::ScriptControl().isEmpty())
        QSKIP("DC_SQLSERVER_SCRIPT is not set: the server is not this project's, so the test cannot stop it");
    QVERIFY(iniciar(lanzamiento(QStringLiteral("ADMIN"), QStringLiteral("ADMIN"))));
    frmReconectar ventana;
    VentanasDatos::EstablecerReconexion(&ventana);
    const auto restablecer = qScopeGuard([] { VentanasDatos::EstablecerReconexion(nullptr); });
    const auto arrancar = qScopeGuard([] { servidor::Controlar(QStringLiteral("arrancar")); });
    consultar(QStringLiteral("DELETE FROM MV_FALTANTES WHERE IdArticulo = 'DETENIDO'"));

    // A write: after its reconnect attempts the operator is asked, and says yes
    // once the server is back.
    QVERIFY(servidor::Controlar(QStringLiteral("parar")));
    {
        OperadorGuionado operador;
        operador.responder(DialogoOperador::vbYes, [] { servidor::Controlar(QStringLiteral("arrancar")); });
        QString sql = QStringLiteral("INSERT INTO MV_FALTANTES (FechaHora, IdArticulo, Descripcion, Usuario) "
                                     "VALUES ('25/03/2024', 'DETENIDO', 'una vez', 'ADMIN')");
        qint32 filas = 0;
        DB_Dll::Compartido().EjecutaConsultaSQL(sql, filas);
        QCOMPARE(operador.pendientes(), 0);
        QVERIFY(operador.ultimo().texto.contains(QStringLiteral("Se perdio la conexion con la base de datos EMPRESA")));
    }
    QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM MV_FALTANTES WHERE IdArticulo = 'DETENIDO'")),
             QStringLiteral("1"));

    // A read: the reconnect window keeps trying until the server is back.
    QVERIFY(servidor::Controlar(QStringLiteral("parar")));
    OperadorGuionado operador;
    operador.responder(DialogoOperador::vbYes);
    QList<int> intentos;
    bool visible = false;
    QObject mundo;
    connect(ventana.prgIntentos, &QProgressBar::valueChanged, &mundo, [&](int) {
        intentos << int(intentos.size());
        if (intentos.size() > 20)
            ventana.cmdCancelar->click();
        if (intentos.size() != 2)
            return;
        visible = ventana.isVisible();
        servidor::Controlar(QStringLiteral("arrancar"));
    });
    db::Recordset rs;
    QString leer = QStringLiteral("SELECT Descripcion FROM MV_FALTANTES WHERE IdArticulo = 'DETENIDO'");
    DB_Dll::Compartido().AbrirRecordset(leer, rs);
    QVERIFY(visible);
    QVERIFY2(intentos.size() >= 2 && intentos.size() <= 20, qPrintable(QString::number(intentos.size())));
    QVERIFY(!ventana.isVisible());
    QCOMPARE(prueba::Filas(rs), QStringLiteral("una vez"));
    consultar(QStringLiteral("DELETE FROM MV_FALTANTES WHERE IdArticulo = 'DETENIDO'"));
}

QTEST_MAIN(TstSqlServerSesion)
#include "tst_sqlserver_sesion.moc"
