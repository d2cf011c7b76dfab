// The real program on a real X server (Xvfb), started with a launch string
// that names the SQL Server: it logs in there, records the session there and
// previews CLIENTES from the server's rows. A picture of the preview is left
// beside the test (vista_previa_sqlserver.png) for a person to look at.

#include "ServidorPrueba.h"
#include "data/BasePrueba.h"
#include "suite/Archivos.h"
#include "suite/LibreriaSuite.h"
#include "support/EntornoPrueba.h"
#include "support/PantallaVirtual.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

class TstSqlServerPrograma : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void vistaPreviaDeClientes();

private:
    bool esperarVentana(const QString &titulo, int ms = 20000);
    bool ejecutar(const QString &programa, const QStringList &argumentos);
    void tecla(const QString &titulo, const QString &teclas);
    QString consultar(const QString &sql);

    servidor::Servidor m_s;
    PantallaVirtual m_pantalla;
    QTemporaryDir m_carpeta;
    QProcess m_programa;
};

void TstSqlServerPrograma::initTestCase()
{
    SERVIDOR_O_SALTAR(m_s);
    for (const char *herramienta : {"Xvfb", "xdotool", "import"})
        if (QStandardPaths::findExecutable(QLatin1String(herramienta)).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 is missing on this machine").arg(QLatin1String(herramienta))));
    QVERIFY2(m_pantalla.Arrancar(), "Xvfb did not start");
    QVERIFY(QFile::copy(QStringLiteral(PROGRAMA), m_carpeta.filePath(QStringLiteral("DefConsultas"))));
    QFile::setPermissions(m_carpeta.filePath(QStringLiteral("DefConsultas")), QFile::ReadOwner | QFile::ExeOwner);
}

void TstSqlServerPrograma::cleanupTestCase()
{
    if (m_programa.state() != QProcess::NotRunning) {
        m_programa.kill();
        m_programa.waitForFinished();
    }
}

bool TstSqlServerPrograma::ejecutar(const QString &programa, const QStringList &argumentos)
{
    return m_pantalla.Ejecutar(programa, argumentos);
}

bool TstSqlServerPrograma::esperarVentana(const QString &titulo, int ms)
{
    return m_pantalla.EsperarVentana(titulo, ms);
}

void TstSqlServerPrograma::tecla(const QString &titulo, const QString &teclas)
{
    QVERIFY2(esperarVentana(titulo), qPrintable(QStringLiteral("The window \"%1\" did not appear").arg(titulo)));
    QTest::qWait(200);
    QVERIFY(ejecutar(QStringLiteral("xdotool"),
                     {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                      u'^' + QRegularExpression::escape(titulo) + u'$', QStringLiteral("windowfocus"),
                      QStringLiteral("--sync")}));
    QTest::qWait(200);
    QVERIFY(ejecutar(QStringLiteral("xdotool"),
                     QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("120")}
                         + teclas.split(u' ')));
    QTest::qWait(300);
}

QString TstSqlServerPrograma::consultar(const QString &sql)
{
    db::Connection cn;
    try {
        cn.Open(m_s.CadenaAdmin(QStringLiteral("EMPRESA")));
        db::Recordset rs = cn.Execute(sql);
        return prueba::Filas(rs);
    } catch (const ErrorEjecucion &e) {
        return prueba::Describir(cn, e);
    }
}

void TstSqlServerPrograma::vistaPreviaDeClientes()
{
    const int sesiones = consultar(QStringLiteral("SELECT COUNT(*) FROM Control_Acceso")).toInt();
    QProcessEnvironment entorno = m_pantalla.Entorno();
    entorno.insert(QStringLiteral("HOME"), m_carpeta.path());
    m_programa.setProcessEnvironment(entorno);
    m_programa.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_programa.start(m_carpeta.filePath(QStringLiteral("DefConsultas")),
                     {QStringLiteral("@Server=%1; @DbName=EMPRESA; @Usuario=ADMIN; @Password=EMPRESA;")
                          .arg(m_s.NombreLanzamiento(m_carpeta.path() + u'/'))});
    QVERIFY(m_programa.waitForStarted());

    const QString editor = QStringLiteral("Definición de Consultas del Sistema");
    const QString consulta = QStringLiteral("Consulta...");
    QVERIFY2(esperarVentana(editor), "the editor did not open on the server");
    QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM Control_Acceso")).toInt(), sesiones + 1);
    const QString id = consultar(QStringLiteral("SELECT MAX(id) FROM Control_Acceso"));
    QCOMPARE(consultar(QStringLiteral("SELECT Usuario, Formulario, EGRESO FROM Control_Acceso WHERE id = ") + id),
             QStringLiteral("ADMIN|DEFCONSULTAS|NULL"));
    // Keys typed the moment the editor is mapped, on a freshly made company,
    // were seen to reach it before its chooser was ready: they wait a little.
    QTest::qWait(2000);
    // The customers' lookup view is the third CLIENTES of the chooser.
    tecla(editor, QStringLiteral("C L I E N T E S Down Down Return"));
    tecla(editor, QStringLiteral("alt+v"));
    if (!esperarVentana(consulta)) {
        // What the screen showed instead, for the person reading the failure.
        ejecutar(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                            QDir::current().filePath(QStringLiteral("fallo_sqlserver.png"))});
        QFAIL("the preview did not open; the screen is in fallo_sqlserver.png");
    }
    QTest::qWait(1500);
    const QString captura = QDir::current().filePath(QStringLiteral("vista_previa_sqlserver.png"));
    QFile::remove(captura);
    QVERIFY(ejecutar(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), captura}));
    QVERIFY(QFile::exists(captura));
    // Typing finds, F5 narrows on the server, Escape closes.
    tecla(consulta, QStringLiteral("F e r r e t e r i a F5"));
    tecla(consulta, QStringLiteral("Escape"));
    QElapsedTimer reloj;
    reloj.start();
    while (esperarVentana(consulta, 100) && reloj.elapsed() < 5000)
        QTest::qWait(100);
    QVERIFY(!esperarVentana(consulta, 100));

    // The widths left in the preview are remembered for the server's view.
    QFile anchos(m_carpeta.filePath(QStringLiteral("CONSULTASLEN.KVD")));
    QVERIFY(anchos.open(QIODevice::ReadOnly));
    const QString texto = QString::fromLatin1(anchos.readAll());
    QVERIFY2(texto.startsWith(QStringLiteral("\"VT_CLIENTES\",\"")), qPrintable(texto));

    // The system asks the program to end: the editor unloads and the egress is written on the server.
    ::kill(pid_t(m_programa.processId()), SIGTERM);
    QVERIFY(m_programa.waitForFinished(15000));
    QCOMPARE(m_programa.exitCode(), 0);
    QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM Control_Acceso WHERE EGRESO IS NOT NULL AND id = ") + id),
             QStringLiteral("1"));
}

QTEST_GUILESS_MAIN(TstSqlServerPrograma)
#include "tst_sqlserver_programa.moc"
