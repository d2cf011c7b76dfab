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
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

// The program as an operator meets it: started with a launch string on a real
// X server, its windows found by their titles and answered with the keyboard.
class TstPrograma : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void ingresoConElLoginDeLaBase();
    void terminarSinLaBaseNoPregunta();
    void tresIntentosFallidosTerminan();
    void lineaVaciaMuestraElAcceso();
    void vistaPreviaDeClientes();
    void tecladoEnLaConsulta();
    void accesoConEnter();
    void editorConElTeclado();
    void sinArchivoDeDefinicionesPosibleAvisaYFalla();
    void dosInstanciasALaVez();
    void terminarDuranteElIngreso();
    void basesDanadas();

private:
    void iniciar(const QStringList &argumentos);
    bool esperarVentana(const QString &titulo, int ms = 15000);
    bool esperarCierre(const QString &titulo, int ms = 15000);
    bool xdotool(const QStringList &argumentos);
    void tecla(const QString &titulo, const QString &tecla);
    void responder(const QString &titulo, const QString &tecla);
    QString consultar(const QString &sql);
    bool terminar(int ms = 10000);

    PantallaVirtual m_pantalla;
    QTemporaryDir m_plantilla;
    std::optional<QTemporaryDir> m_carpeta;
    QProcess m_programa;
};

void TstPrograma::initTestCase()
{
    for (const char *herramienta : {"Xvfb", "xdotool", "xwininfo"})
        if (QStandardPaths::findExecutable(QLatin1String(herramienta)).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 is missing on this machine").arg(QLatin1String(herramienta))));
    QVERIFY2(m_pantalla.Arrancar(), "Xvfb did not start");
    QCOMPARE(QProcess::execute(QStringLiteral(CREAR_DEMO), {m_plantilla.path(), QStringLiteral("300")}), 0);
}

void TstPrograma::init()
{
    // A program folder of its own: the program, and its demo databases in datos/.
    m_carpeta.emplace();
    const QString carpeta = m_carpeta->path();
    QVERIFY(QFile::copy(QStringLiteral(PROGRAMA), carpeta + QStringLiteral("/DefConsultas")));
    QFile::setPermissions(carpeta + QStringLiteral("/DefConsultas"), QFile::ReadOwner | QFile::ExeOwner);
    QDir().mkpath(carpeta + QStringLiteral("/datos"));
    for (const char *base : {"EMPRESA.db", "KV_ESTADISTICAS.db"})
        QVERIFY(QFile::copy(m_plantilla.filePath(QLatin1String(base)), carpeta + QStringLiteral("/datos/") + QLatin1String(base)));
}

void TstPrograma::cleanup()
{
    if (m_programa.state() != QProcess::NotRunning) {
        m_programa.kill();
        m_programa.waitForFinished();
    }
    m_carpeta.reset();
}

void TstPrograma::iniciar(const QStringList &argumentos)
{
    QProcessEnvironment entorno = m_pantalla.Entorno();
    entorno.insert(QStringLiteral("HOME"), m_carpeta->path());
    m_programa.setProcessEnvironment(entorno);
    m_programa.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_programa.start(m_carpeta->path() + QStringLiteral("/DefConsultas"), argumentos);
    QVERIFY(m_programa.waitForStarted());
}

bool TstPrograma::esperarVentana(const QString &titulo, int ms)
{
    return m_pantalla.EsperarVentana(titulo, ms);
}

// Waits until no visible window has this title; true when it is gone.
bool TstPrograma::esperarCierre(const QString &titulo, int ms)
{
    return m_pantalla.EsperarCierre(titulo, ms);
}

bool TstPrograma::xdotool(const QStringList &argumentos)
{
    return m_pantalla.Xdotool(argumentos);
}

void TstPrograma::tecla(const QString &titulo, const QString &nombreTecla)
{
    QVERIFY2(esperarVentana(titulo), qPrintable(QStringLiteral("The window \"%1\" did not appear").arg(titulo)));
    // The window is given the focus, then the keys are typed. The program takes
    // them from the window system's queue in order: what a key causes (a window,
    // a title, a file) is awaited by whoever needs it, not by a pause here.
    QVERIFY(xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                     u'^' + QRegularExpression::escape(titulo) + u'$', QStringLiteral("windowfocus"),
                     QStringLiteral("--sync")}));
    QVERIFY(xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("20")}
                    + nombreTecla.split(u' ')));
}

// Keys that close the window they are typed in (a message answered, a dialog
// cancelled): the test goes on once it is gone, since the window under it may
// be the next one typed in.
void TstPrograma::responder(const QString &titulo, const QString &nombreTecla)
{
    tecla(titulo, nombreTecla);
    QVERIFY2(esperarCierre(titulo), qPrintable(QStringLiteral("The window \"%1\" did not close").arg(titulo)));
}

QString TstPrograma::consultar(const QString &sql)
{
    // The program's own databases, reached as the program reaches them.
    ContextoAplicacion::Compartido().AsignarCarpeta(m_carpeta->path());
    db::Connection cn;
    try {
        cn.Open(prueba::CadenaSqlServer(QStringLiteral("LOCAL"), QStringLiteral("EMPRESA")));
        db::Recordset rs = cn.Execute(sql);
        return prueba::Filas(rs);
    } catch (const ErrorEjecucion &e) {
        return prueba::Describir(cn, e);
    }
}

bool TstPrograma::terminar(int ms)
{
    if (m_programa.state() != QProcess::NotRunning && !m_programa.waitForFinished(ms))
        return false;
    return m_programa.exitStatus() == QProcess::NormalExit;
}

void TstPrograma::ingresoConElLoginDeLaBase()
{
    iniciar({QStringLiteral("@Server=LOCAL; @DbName=EMPRESA; @Usuario=ADMIN; @Password=EMPRESA;")});
    QVERIFY(esperarVentana(QStringLiteral("Definición de Consultas del Sistema")));
    QCOMPARE(consultar(QStringLiteral("SELECT Usuario, Formulario, Tarea, NombreUsuario, EGRESO FROM Control_Acceso")),
             QStringLiteral("ADMIN|DEFCONSULTAS|DEFINICIÓN DE CONSULTAS|ADMIN|NULL"));
    // The system asks the program to end: the editor unloads and the egress is written.
    ::kill(pid_t(m_programa.processId()), SIGTERM);
    QVERIFY(terminar());
    QCOMPARE(m_programa.exitCode(), 0);
    QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM Control_Acceso WHERE EGRESO IS NOT NULL")), QStringLiteral("1"));
}

// The database goes away while the editor is open, and then the system asks
// the program to end: the egress write fails, is logged, and the program ends
// at once instead of asking whether to reconnect.
void TstPrograma::terminarSinLaBaseNoPregunta()
{
    iniciar({QStringLiteral("@Server=LOCAL; @DbName=EMPRESA; @Usuario=ADMIN; @Password=EMPRESA;")});
    QVERIFY(esperarVentana(QStringLiteral("Definición de Consultas del Sistema")));
    const QString base = m_carpeta->path() + QStringLiteral("/datos/EMPRESA.db");
    QVERIFY(QFile::rename(base, base + QStringLiteral(".fuera")));
    QElapsedTimer reloj;
    reloj.start();
    ::kill(pid_t(m_programa.processId()), SIGTERM);
    QVERIFY(terminar(4000));
    QVERIFY2(reloj.elapsed() < 4000, qPrintable(QString::number(reloj.elapsed())));
    QCOMPARE(m_programa.exitCode(), 0);
    QFile log(m_carpeta->path() + QStringLiteral("/KVERR.LOG"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray lineas = log.readAll();
    QVERIFY2(lineas.contains("Se perdio la conexion con la base de datos EMPRESA"), lineas.constData());
}

void TstPrograma::tresIntentosFallidosTerminan()
{
    iniciar({QStringLiteral("@Server=LOCAL; @DbName=EMPRESA; @Usuario=JUAN; @Password=mala;")});
    responder(QStringLiteral("Atencion!"), QStringLiteral("Return"));
    for (int intento = 1; intento <= 3; ++intento) {
        // Enter walks user, password, database, server and then presses "Conectar".
        tecla(QStringLiteral("Control de Acceso"), QStringLiteral("Return Return Return Return Return"));
        responder(QStringLiteral("Atencion"), QStringLiteral("Return"));
    }
    responder(QStringLiteral("Atencion!"), QStringLiteral("Return"));
    QVERIFY(terminar());
    QCOMPARE(consultar(QStringLiteral("SELECT Tipo_accion, Usuario, SYSTEMUSER FROM MV_CPTEACCIONES")),
             QStringLiteral("A|JUAN|Intento de inicio de sesion fallido;A|JUAN|Intento de inicio de sesion fallido;"
                            "A|JUAN|Intento de inicio de sesion fallido"));
    QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM Control_Acceso")), QStringLiteral("0"));
}

void TstPrograma::lineaVaciaMuestraElAcceso()
{
    iniciar({});
    QVERIFY(esperarVentana(QStringLiteral("Control de Acceso")));
    QVERIFY(!esperarVentana(QStringLiteral("Definición de Consultas del Sistema"), 500));
    // Cancelling the window ends the program without a session.
    responder(QStringLiteral("Control de Acceso"), QStringLiteral("Escape"));
    QVERIFY(terminar());
    QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM Control_Acceso")), QStringLiteral("0"));
}

void TstPrograma::vistaPreviaDeClientes()
{
    const QString editor = QStringLiteral("Definición de Consultas del Sistema");
    const QString consulta = QStringLiteral("Consulta...");
    iniciar({QStringLiteral("@Server=LOCAL; @DbName=EMPRESA; @Usuario=ADMIN; @Password=EMPRESA;")});
    // The customers' lookup view is the third CLIENTES of the chooser.
    tecla(editor, QStringLiteral("C L I E N T E S Down Down Return"));
    // CODIGO, the second chosen column, goes up to the first place.
    tecla(editor, QStringLiteral("Tab Tab Tab Tab Tab Tab Home Down Tab space"));
    tecla(editor, QStringLiteral("alt+v"));
    // The search box of CODIGO has the focus: typing finds, F5 narrows, Escape closes.
    tecla(consulta, QStringLiteral("c 0 0 0 0 3 F5"));
    responder(consulta, QStringLiteral("Escape"));

    QVERIFY(LeerArchivo(Archivos::Ubicar(m_carpeta->path(), QStringLiteral("CONSULTAS.KVD")))
                .contains(QByteArray("CLIENTES").leftJustified(100) + QByteArray("VT_CLIENTES").leftJustified(100)
                          + "|CODIGO|RAZON_SOCIAL|CONTACTO|"));
    static const QRegularExpression linea(QStringLiteral("^\"VT_CLIENTES\",\"[0-9]+\\|[0-9]+\\|[0-9]+\\|\"\r\n$"));
    const auto texto = [this] { return QString::fromLatin1(LeerArchivo(m_carpeta->path() + QStringLiteral("/CONSULTASLEN.KVD"))); };
    QTRY_VERIFY2(linea.match(texto()).hasMatch(), qPrintable(texto()));

    // A second preview, closed with its Cancel button; the editor is still there.
    tecla(editor, QStringLiteral("alt+v"));
    responder(consulta, QStringLiteral("alt+c"));
    QVERIFY(esperarVentana(editor));
    ::kill(pid_t(m_programa.processId()), SIGTERM);
    QVERIFY(terminar());
}

void TstPrograma::tecladoEnLaConsulta()
{
    const QString editor = QStringLiteral("Definición de Consultas del Sistema");
    const QString consulta = QStringLiteral("Consulta...");
    const QString ayuda = QStringLiteral("Ayuda - Definición de Consultas");
    iniciar({QStringLiteral("@Server=LOCAL; @DbName=EMPRESA; @Usuario=ADMIN; @Password=EMPRESA;")});
    // The help, opened from the editor, stays usable under a lookup opened after it.
    tecla(editor, QStringLiteral("F1"));
    QVERIFY(esperarVentana(ayuda));
    tecla(editor, QStringLiteral("C L I E N T E S Down Down Return alt+v"));
    QVERIFY(esperarVentana(consulta));
    responder(ayuda, QStringLiteral("Escape"));
    QVERIFY(esperarVentana(consulta));
    // F1 in the lookup shows it over the lookup; Escape closes the help alone.
    tecla(consulta, QStringLiteral("F1"));
    QVERIFY(esperarVentana(ayuda));
    responder(ayuda, QStringLiteral("Escape"));
    QVERIFY(esperarVentana(consulta));
    // Ctrl+E in the search box, where the lookup puts the keyboard: the line
    // editor of this display would take it as "end of line".
    tecla(consulta, QStringLiteral("r o ctrl+e"));
    QVERIFY(esperarVentana(QStringLiteral("Exportar las filas de la consulta")));
    responder(QStringLiteral("Exportar las filas de la consulta"), QStringLiteral("Escape"));
    tecla(consulta, QStringLiteral("Escape"));
    ::kill(pid_t(m_programa.processId()), SIGTERM);
    QVERIFY(terminar());
}

void TstPrograma::accesoConEnter()
{
    iniciar({});
    // Each Enter takes the next box with its hint selected: what is typed replaces it.
    tecla(QStringLiteral("Control de Acceso"),
          QStringLiteral("J U A N Return j u a n Return E M P R E S A Return L O C A L Return Return"));
    QVERIFY(esperarVentana(QStringLiteral("Definición de Consultas del Sistema")));
    QCOMPARE(consultar(QStringLiteral("SELECT Usuario FROM Control_Acceso")), QStringLiteral("JUAN"));
    ::kill(pid_t(m_programa.processId()), SIGTERM);
    QVERIFY(terminar());
}

void TstPrograma::editorConElTeclado()
{
    const QString editor = QStringLiteral("Definición de Consultas del Sistema");
    iniciar({QStringLiteral("@Server=LOCAL; @DbName=EMPRESA; @Usuario=ADMIN; @Password=EMPRESA;")});
    tecla(editor, QStringLiteral("C L I E N T E S Down Down Return"));
    // Enter in "Todos los campos" moves its first column, CUIT, to the chosen ones.
    tecla(editor, QStringLiteral("Tab Home Return"));
    // Tab walks every visible control up to "Aceptar"; Enter presses it.
    QStringList tabuladores;
    for (int i = 0; i < 17; ++i)
        tabuladores.append(QStringLiteral("Tab"));
    tecla(editor, tabuladores.join(u' ') + QStringLiteral(" Return"));
    const QString registros = Archivos::Ubicar(m_carpeta->path(), QStringLiteral("CONSULTAS.KVD"));
    QTRY_VERIFY(LeerArchivo(registros).contains(QByteArray("VT_CLIENTES").leftJustified(100)
                                                + "|RAZON_SOCIAL|CODIGO|CONTACTO|CUIT|"));
    ::kill(pid_t(m_programa.processId()), SIGTERM);
    QVERIFY(terminar());
}

void TstPrograma::sinArchivoDeDefinicionesPosibleAvisaYFalla()
{
    // A program folder nobody may write into: the definitions file cannot be made.
    QVERIFY(FijarInmutable(m_carpeta->path(), true));
    auto soltar = qScopeGuard([this] { FijarInmutable(m_carpeta->path(), false); });
    iniciar({QStringLiteral("@Server=LOCAL; @DbName=EMPRESA; @Usuario=ADMIN; @Password=EMPRESA;")});
    tecla(QStringLiteral("DefConsultas"), QStringLiteral("Return"));
    QVERIFY(terminar());
    QCOMPARE(m_programa.exitCode(), 1);
    QVERIFY(!esperarVentana(QStringLiteral("Definición de Consultas del Sistema"), 300));
}

// Two instances started at the same moment on one embedded file both start:
// the one that finds the file locked waits for it.
void TstPrograma::dosInstanciasALaVez()
{
    // A few rounds in every run; the long series (DC_RONDAS=50) has a test entry of its own.
    const int rondas = qEnvironmentVariableIntValue("DC_RONDAS") > 0 ? qEnvironmentVariableIntValue("DC_RONDAS") : 5;
    QProcessEnvironment entorno = m_pantalla.Entorno();
    entorno.insert(QStringLiteral("HOME"), m_carpeta->path());
    const QString programa = m_carpeta->path() + QStringLiteral("/DefConsultas");
    const QStringList lanzamiento{QStringLiteral("@Server=LOCAL; @DbName=EMPRESA; @Usuario=ADMIN; @Password=EMPRESA;")};
    for (int ronda = 1; ronda <= rondas; ++ronda) {
        QProcess a, b;
        for (QProcess *p : {&a, &b}) {
            p->setProcessEnvironment(entorno);
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        }
        a.start(programa, lanzamiento);
        b.start(programa, lanzamiento);
        QVERIFY(a.waitForStarted() && b.waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(consultar(QStringLiteral("SELECT COUNT(*) FROM Control_Acceso")),
                                  QString::number(2 * ronda), 20000);
        QVERIFY2(!esperarVentana(QStringLiteral(" Error de Conexion a Base de Datos"), 100),
                 qPrintable(QStringLiteral("round %1").arg(ronda)));
        for (QProcess *p : {&a, &b}) {
            ::kill(pid_t(p->processId()), SIGTERM);
            QVERIFY(p->waitForFinished(10000));
            QCOMPARE(p->exitCode(), 0);
        }
    }
    QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM Control_Acceso WHERE EGRESO IS NULL")), QStringLiteral("0"));
}

// The system's request to end (log-out, shutdown) ends the program at once,
// whatever it shows: here the message of a refused login.
void TstPrograma::terminarDuranteElIngreso()
{
    iniciar({QStringLiteral("@Server=LOCAL; @DbName=EMPRESA; @Usuario=JUAN; @Password=mala;")});
    QVERIFY(esperarVentana(QStringLiteral("Atencion!")));
    ::kill(pid_t(m_programa.processId()), SIGTERM);
    QVERIFY(terminar(5000));
    QVERIFY(!esperarVentana(QStringLiteral("Control de Acceso"), 300));
    QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM Control_Acceso")), QStringLiteral("0"));
}

// A company file that is empty, or a statistics file that is no database, is
// told apart from a lost connection.
void TstPrograma::basesDanadas()
{
    const QString datos = m_carpeta->path() + QStringLiteral("/datos/");
    QVERIFY(EscribirArchivo(datos + QStringLiteral("KV_ESTADISTICAS.db"), QByteArray(4096, 'x')));
    iniciar({QStringLiteral("@Server=LOCAL; @DbName=EMPRESA; @Usuario=ADMIN; @Password=EMPRESA;")});
    tecla(QStringLiteral("DefConsultas"), QStringLiteral("Return"));
    QVERIFY(esperarVentana(QStringLiteral("Definición de Consultas del Sistema")));
    QVERIFY(!esperarVentana(QStringLiteral("Reconectando"), 100));
    ::kill(pid_t(m_programa.processId()), SIGTERM);
    QVERIFY(terminar());

    QVERIFY(EscribirArchivo(datos + QStringLiteral("EMPRESA.db"), QByteArray()));
    iniciar({QStringLiteral("@Server=LOCAL; @DbName=EMPRESA; @Usuario=ADMIN; @Password=EMPRESA;")});
    // The company file is checked first: the program tells and ends.
    tecla(QStringLiteral("DefConsultas"), QStringLiteral("Return"));
    QVERIFY(terminar());
    QCOMPARE(m_programa.exitCode(), 1);
}

QTEST_GUILESS_MAIN(TstPrograma)
#include "tst_programa.moc"
