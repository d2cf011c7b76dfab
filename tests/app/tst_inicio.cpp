/*
 * Runs the start-up routine against per-test copies of a demo company database, with the
 * operator's dialogs, the access window and the progress sign replaced by scripted objects that
 * record what they are shown. initTestCase runs the demo generator once into a temporary template
 * folder. init copies that template into a fresh environment as EMPRESA, SUCURSAL and
 * KV_ESTADISTICAS and clears the shared connection and login globals, and cleanup clears them
 * again. Each test queues its answers before calling iniciar, then checks the dialogs shown, the
 * globals left behind and the rows written to Control_Acceso and MV_CPTEACCIONES.
 */
#include "app/IniciarAplicacion.h"
#include "data/BasePrueba.h"
#include "data/DB_Dll.h"
#include "suite/CartelProgreso.h"
#include "suite/Sesion.h"
#include "support/EntornoPrueba.h"
#include "support/OperadorGuionado.h"
#include "support/VentanasGuionadas.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

namespace {

// The progress sign as a test sees it: every call, in order.
class CartelGuionado final : public CartelProgreso
{
public:
    // Registers itself through EstablecerCartel while it lives and unregisters on destruction, so
    // it must be declared before the start-up call and stay in scope until the checks are done.
    CartelGuionado() { EstablecerCartel(this); }
    ~CartelGuionado() override { EstablecerCartel(nullptr); }

    // Every call in order, for example "inicio Conectando Base de Datos", then "mostrar ...", then
    // "cerrar".
    QStringList llamadas;
    // Tracks whether the last call opened or closed the sign, so a test can check that the
    // start-up leaves it closed.
    bool abierto = false;

    void CartelInicio(const QString &titulo, bool) override
    {
        abierto = true;
        llamadas << QStringLiteral("inicio ") + titulo;
    }
    void CartelMostrar(bool &, const std::optional<QString> &l1, const std::optional<QString> &l2,
                       const std::optional<QString> &l3) override
    {
        // A line that was not passed shows as empty between the bars, so lines a and c alone give
        // "mostrar a||c".
        llamadas << QStringLiteral("mostrar %1|%2|%3").arg(l1.value_or(QString()), l2.value_or(QString()),
                                                          l3.value_or(QString()));
    }
    void CartelCerrar() override
    {
        abierto = false;
        llamadas << QStringLiteral("cerrar");
    }
};

// Builds what a user would type in the access window; the server is always LOCAL, as in the launch
// strings used here.
DatosAcceso Tecleado(const QString &base, const QString &usuario, const QString &clave)
{
    DatosAcceso d;
    d.TxtDbName = base;
    d.TxtServidor = QStringLiteral("LOCAL");
    d.TxtUserId = usuario;
    d.TxtUserPassword = clave;
    return d;
}

}

// The start-up sequence without a window: the launch login, the three
// attempts in the access window, and an attempt that names another database,
// with the access window, the progress sign and the operator scripted.
class TstInicio : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void ingresoConLaCadena();
    void tresIntentosFallidosTerminan();
    void accesoCanceladoTermina();
    void tercerIntentoEnOtraBase();

private:
    // Runs the start-up; false when it ended the program.
    bool iniciar(const QString &lanzamiento);
    // Opens its own connection to the named database, so it reads what was stored rather than the
    // state of the shared DB_Dll.
    QString consultar(const QString &base, const QString &sql);

    // Holds the generated demo for the whole test case; m_entorno is optional so that init and
    // cleanup can build and drop a fresh folder around each test.
    QTemporaryDir m_plantilla;
    std::optional<EntornoPrueba> m_entorno;
};

void TstInicio::initTestCase()
{
    // The generator must exit with 0; every test copies its databases from this folder.
    QCOMPARE(QProcess::execute(QStringLiteral(CREAR_DEMO), {m_plantilla.path(), QStringLiteral("20")}), 0);
}

void TstInicio::init()
{
    m_entorno.emplace();
    const QString datos = m_entorno->carpeta() + QStringLiteral("datos/");
    QDir().mkpath(datos);
    QVERIFY(QFile::copy(m_plantilla.filePath(QStringLiteral("EMPRESA.db")), datos + QStringLiteral("EMPRESA.db")));
    // SUCURSAL is a copy of EMPRESA, so the same users and passwords exist there, which
    // tercerIntentoEnOtraBase relies on.
    QVERIFY(QFile::copy(m_plantilla.filePath(QStringLiteral("EMPRESA.db")), datos + QStringLiteral("SUCURSAL.db")));
    QVERIFY(QFile::copy(m_plantilla.filePath(QStringLiteral("KV_ESTADISTICAS.db")),
                        datos + QStringLiteral("KV_ESTADISTICAS.db")));
    // An empty BASES.TXT in the environment's folder.
    QVERIFY(EscribirArchivo(m_entorno->ruta(QStringLiteral("BASES.TXT")), QByteArray()));
    // Clears the shared connection and the login globals so that nothing logged in by an earlier
    // test carries over.
    DB_Dll::Compartido() = DB_Dll{};
    gUsuarioLogeado.clear();
    gPassword.clear();
    gIdControlAcceso = 0;
}

void TstInicio::cleanup()
{
    // Clears the shared connection first, then drops the environment and its folder.
    DB_Dll::Compartido() = DB_Dll{};
    m_entorno.reset();
}

// The start-up ends the program by throwing ProgramaTerminado, which is caught here and turned
// into false; the 3 matches the three access windows the failing tests expect, and the returned
// cadena is not examined.
bool TstInicio::iniciar(const QString &lanzamiento)
{
    QString cadena;
    try {
        IniciarAplicacion(lanzamiento, cadena, 3);
    } catch (const ProgramaTerminado &) {
        return false;
    }
    return true;
}

QString TstInicio::consultar(const QString &base, const QString &sql)
{
    db::Connection cn;
    cn.Open(prueba::CadenaSqlServer(QStringLiteral("LOCAL"), base));
    db::Recordset rs = cn.Execute(sql);
    return prueba::Filas(rs);
}

void TstInicio::ingresoConLaCadena()
{
    OperadorGuionado operador;
    CartelGuionado cartel;
    AccesoGuionado acceso;
    // JUAN/juan is accepted from the launch string, so the access window is never shown and the
    // sign is opened, shown once and closed.
    QVERIFY(iniciar(QStringLiteral("@Server=LOCAL; @DbName=EMPRESA; @Usuario=JUAN; @Password=juan;")));
    QCOMPARE(acceso.mostrados().size(), 0);
    QCOMPARE(cartel.llamadas, (QStringList{"inicio Conectando Base de Datos",
                                           "mostrar Iniciando Aplicacion|" + ContextoAplicacion::Compartido()
                                               .NombreEjecutable() + "|Espere por favor",
                                           "cerrar"}));
    QCOMPARE(gUsuarioLogeado, QStringLiteral("JUAN"));
    QVERIFY(gIdControlAcceso > 0);
    QCOMPARE(consultar(QStringLiteral("EMPRESA"), QStringLiteral("SELECT Usuario FROM Control_Acceso")),
             QStringLiteral("JUAN"));
}

void TstInicio::tresIntentosFallidosTerminan()
{
    OperadorGuionado operador;
    // Answers are consumed in order: one for the failed launch login, three for the refused typed
    // passwords, one for the final notice, five in total, as checked below.
    operador.responder(DialogoOperador::vbOK); // the launch login failed
    for (int i = 0; i < 3; ++i)
        operador.responder(DialogoOperador::vbOK); // "Usuario o Clave incorrecta"
    operador.responder(DialogoOperador::vbOK);     // too many attempts
    CartelGuionado cartel;
    AccesoGuionado acceso;
    // The three typed attempts use the passwords mala0, mala1 and mala2.
    for (int i = 0; i < 3; ++i)
        acceso.aceptar(Tecleado(QStringLiteral("EMPRESA"), QStringLiteral("JUAN"), QStringLiteral("mala%1").arg(i)));

    QVERIFY(!iniciar(QStringLiteral("@Server=LOCAL; @DbName=EMPRESA; @Usuario=JUAN; @Password=mala;")));
    // Every attempt starts from the session's database, server and user, and
    // from what the previous attempt typed.
    QCOMPARE(acceso.mostrados().size(), qsizetype(3));
    // The first window is filled from the launch string (password "mala"); the third shows
    // "mala1", typed in the second attempt.
    QCOMPARE(acceso.mostrados().at(0).TxtDbName, QStringLiteral("EMPRESA"));
    QCOMPARE(acceso.mostrados().at(0).TxtUserPassword, QStringLiteral("mala"));
    QCOMPARE(acceso.mostrados().at(2).TxtUserPassword, QStringLiteral("mala1"));
    QCOMPARE_OPERADOR(operador, operador.mostrados().size(), qsizetype(5));
    QCOMPARE(operador.ultimo().texto, QStringLiteral("Demasiados intentos para iniciar sesión!\r\nComuniquese con el "
                                                     "administrador de sistemas"));
    // Three rows with "fallido" in SYSTEMUSER record failed attempts, and no session row is
    // written.
    QCOMPARE(consultar(QStringLiteral("EMPRESA"),
                       QStringLiteral("SELECT COUNT(*) FROM MV_CPTEACCIONES WHERE SYSTEMUSER LIKE '%fallido%'")),
             QStringLiteral("3"));
    QCOMPARE(consultar(QStringLiteral("EMPRESA"), QStringLiteral("SELECT COUNT(*) FROM Control_Acceso")),
             QStringLiteral("0"));
}

void TstInicio::accesoCanceladoTermina()
{
    OperadorGuionado operador;
    operador.responder(DialogoOperador::vbOK);
    CartelGuionado cartel;
    AccesoGuionado acceso;
    // Cancelling the first access window ends the start-up; the only answer queued is for the
    // failed launch login.
    acceso.cancelar();
    QVERIFY(!iniciar(QStringLiteral("@Server=LOCAL; @DbName=EMPRESA; @Usuario=JUAN; @Password=mala;")));
    QCOMPARE(acceso.mostrados().size(), qsizetype(1));
    QCOMPARE(consultar(QStringLiteral("EMPRESA"), QStringLiteral("SELECT COUNT(*) FROM Control_Acceso")),
             QStringLiteral("0"));
}

void TstInicio::tercerIntentoEnOtraBase()
{
    // Two refused attempts, then the right user in another database: the
    // start-up connects there, validates again and records the session there.
    OperadorGuionado operador;
    // Three answers: the failed launch login and the two refused typed attempts (wrong password,
    // then MARTA with JUAN's password).
    operador.responder(DialogoOperador::vbOK).responder(DialogoOperador::vbOK).responder(DialogoOperador::vbOK);
    CartelGuionado cartel;
    AccesoGuionado acceso;
    acceso.aceptar(Tecleado(QStringLiteral("EMPRESA"), QStringLiteral("JUAN"), QStringLiteral("otra")));
    acceso.aceptar(Tecleado(QStringLiteral("EMPRESA"), QStringLiteral("MARTA"), QStringLiteral("juan")));
    acceso.aceptar(Tecleado(QStringLiteral("SUCURSAL"), QStringLiteral("JUAN"), QStringLiteral("juan")));

    QVERIFY(iniciar(QStringLiteral("@Server=LOCAL; @DbName=EMPRESA; @Usuario=JUAN; @Password=mala;")));
    QCOMPARE(acceso.mostrados().size(), qsizetype(3));
    QCOMPARE_OPERADOR(operador, operador.mostrados().size(), qsizetype(3));
    // The shared connection now names SUCURSAL, and the session row exists only there, none in
    // EMPRESA.
    QCOMPARE(DB_Dll::Compartido().gDBName, QStringLiteral("SUCURSAL"));
    QCOMPARE(gUsuarioLogeado, QStringLiteral("JUAN"));
    QVERIFY(gIdControlAcceso > 0);
    QCOMPARE(consultar(QStringLiteral("SUCURSAL"), QStringLiteral("SELECT Usuario FROM Control_Acceso")),
             QStringLiteral("JUAN"));
    QCOMPARE(consultar(QStringLiteral("EMPRESA"), QStringLiteral("SELECT COUNT(*) FROM Control_Acceso")),
             QStringLiteral("0"));
    QVERIFY(!cartel.abierto);
}

QTEST_GUILESS_MAIN(TstInicio)
#include "tst_inicio.moc"
