#include "app/ModScript.h"
#include "app/ModSesion.h"
#include "data/BasePrueba.h"
#include "data/DB_Dll.h"
#include "suite/Sesion.h"
#include "support/EntornoPrueba.h"
#include "support/OperadorGuionado.h"
#include "support/VentanasGuionadas.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <optional>
#include <sqlite3.h>

// The data-access class on a real embedded company database: opening, the
// statement runners, lost-connection recovery, record lookups, schema helpers
// and the script runner.
class TstDbDll : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void cadenasDeConexion();
    void abrirYAdministrador_data();
    void abrirYAdministrador();
    void aperturaFallidaPreguntaAlOperador();
    void baseOcupadaNoCulpaAlUsuario();
    void aperturaFallidaSinMensaje();
    void reconexionSilenciosa();
    void conexionPerdidaEnSentencia();
    void conexionPerdidaEnRecordsetConVentana();
    void conexionPerdidaNoCierraElPrograma();
    void conexionPerdidaAlTerminarNoPregunta();
    void guardiaDeSentencias_data();
    void guardiaDeSentencias();
    void busquedasDeRegistros();
    void valoresConComillasNoReescribenLaSentencia();
    void esquema();
    void scriptConfirmadoYDeshecho_data();
    void scriptConfirmadoYDeshecho();

private:
    // Every test goes through DB_Dll::Compartido(), so init and cleanup assign a default DB_Dll to
    // clear what the last test left.
    DB_Dll &db() { return DB_Dll::Compartido(); }
    // desaparecer, volver and reemplazarArchivo all work on this path.
    QString archivoEmpresa() const { return m_entorno->carpeta() + QStringLiteral("datos/EMPRESA.db"); }
    // Opens its own Connection on LOCAL/EMPRESA, runs the query and returns the first field of the
    // first row as an int. This suits COUNT(*), which always returns one row.
    int contar(const QString &sql);
    // Opens the shared object on LOCAL, with database, user and password all EMPRESA and error
    // messages on, and requires gOpenFlag afterwards.
    void abrir();
    // The database file goes away; with `vuelve` it comes back at once as a new file.
    void desaparecer() { QFile::rename(archivoEmpresa(), archivoEmpresa() + QStringLiteral(".fuera")); }
    // Renames the .fuera file back, so the same file with the same rows returns to its path.
    void volver() { QFile::rename(archivoEmpresa() + QStringLiteral(".fuera"), archivoEmpresa()); }
    // Copies the file, deletes it and renames the copy into its place. The rows are the same, but
    // a different file now sits under the path, and the tests expect the shared connection to
    // treat it as lost.
    void reemplazarArchivo()
    {
        QFile::copy(archivoEmpresa(), archivoEmpresa() + QStringLiteral(".copia"));
        QFile::remove(archivoEmpresa());
        QFile::rename(archivoEmpresa() + QStringLiteral(".copia"), archivoEmpresa());
    }

    // Held in an optional so init can build a fresh environment and cleanup can destroy it between
    // tests.
    std::optional<EntornoPrueba> m_entorno;
};

void TstDbDll::init()
{
    m_entorno.emplace();
    // The shared object is cleared before the new database file is created.
    db() = DB_Dll{};
    // ANA is an administrator in TA_USUARIOS. The tests that need another user, a password or the
    // Oracle path set these globals themselves.
    gUsuarioLogeado = QStringLiteral("ANA");
    gPassword.clear();
    gConfidencialidad = false;
    const QString ruta = prueba::CrearBase(m_entorno->carpeta() + QStringLiteral("datos"), QStringLiteral("EMPRESA"));
    // Later counts depend on these rows. There are three clients, so totals are 3 plus what a test
    // adds. ' PEPE ' is stored with spaces for the trimming lookups, and only C1 and C10 have a
    // SALDO.
    QVERIFY(prueba::EjecutarSqlite(ruta, QStringLiteral(
        "CREATE TABLE TA_USUARIOS (NOMBRE VARCHAR(30), SISTEMA VARCHAR(10), PassWord VARCHAR(50), Administrador INT);"
        "INSERT INTO TA_USUARIOS VALUES ('ANA', 'VEXA', 'x', 1), ('LUIS', 'VEXA', 'y', 0), (' PEPE ', 'VEXA', 'z', 0);"
        "CREATE TABLE MA_CLIENTES (CODIGO VARCHAR(10) PRIMARY KEY, RAZON_SOCIAL VARCHAR(60), SALDO MONEY, ALTA DATETIME);"
        "INSERT INTO MA_CLIENTES VALUES ('C1', 'Ferretería Norte', 10.5, '2024-03-25 00:00:00'), "
        "('C2', 'Almacén Sur', NULL, NULL), ('C10', 'Kiosco', 3, NULL);"
        "CREATE VIEW V_MA_CLIENTES AS SELECT CODIGO, RAZON_SOCIAL FROM MA_CLIENTES;"
        "CREATE TABLE AUX_ERR (id INTEGER PRIMARY KEY AUTOINCREMENT, Proceso VARCHAR(50), fecha VARCHAR(20), "
        "Error VARCHAR(20), Descripcion VARCHAR(250), Sql TEXT, PC VARCHAR(50), Usuario VARCHAR(50));")));
}

void TstDbDll::cleanup()
{
    // The shared object is reset before the environment it points into is destroyed.
    db() = DB_Dll{};
    m_entorno.reset();
}

void TstDbDll::abrir()
{
    db().gServidor = QStringLiteral("LOCAL");
    db().gDBName = db().gUsuario = db().gUserPassWord = QStringLiteral("EMPRESA");
    // The first argument, when true, shows the access window before connecting (see
    // aperturaFallidaSinMensaje). The last argument turns error messages on.
    db().OpenServerADODB(false, 3, {}, true, true);
    QVERIFY(db().gOpenFlag);
}

int TstDbDll::contar(const QString &sql)
{
    db::Connection cn;
    // LOCAL resolves to the embedded datos/EMPRESA.db.
    cn.Open(prueba::CadenaSqlServer(QStringLiteral("LOCAL"), QStringLiteral("EMPRESA")));
    db::Recordset rs = cn.Execute(sql);
    return rs.Fields(0).Value().toInt();
}

void TstDbDll::cadenasDeConexion()
{
    // A local DB_Dll is used, so building strings leaves the shared object untouched.
    DB_Dll d;
    d.gServidor = QStringLiteral("SRV01");
    d.gDBName = d.gUsuario = d.gUserPassWord = QStringLiteral("VENTAS");
    d.gExtended = QStringLiteral("Connect Timeout=9;");
    // "Connect Timeout=5;" is always written and gExtended is appended after it, so two Connect
    // Timeout pairs appear.
    QCOMPARE(d.ArmarCadenaServidor(),
             QStringLiteral("PROVIDER=SQLOLEDB;Server=SRV01;Database =VENTAS;UId=VENTAS;Pwd=VENTAS;"
                            "Connect Timeout=5;Connect Timeout=9;"));
    // A leading "#" switches to the Oracle provider, with gDBName as Data Source, and gExtended is
    // no longer added.
    d.gServidor = QStringLiteral("#ORCL");
    QCOMPARE(d.ArmarCadenaServidor(),
             QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=VENTAS;User Id=VENTAS;Password=VENTAS;"));
}

// gEsAdmin follows TA_USUARIOS.Administrador for gUsuarioLogeado. With error messages off it comes
// out true for anyone. A name containing quotes matches no row, so it is not an administrator, yet
// the open still succeeds.
void TstDbDll::abrirYAdministrador_data()
{
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<bool>("muestraError");
    QTest::addColumn<bool>("esAdmin");
    QTest::newRow("administrator") << "ANA" << true << true;
    QTest::newRow("ordinary user") << "LUIS" << true << false;
    QTest::newRow("error messages off: everyone administers") << "LUIS" << false << true;
    QTest::newRow("name with a quote") << "O'Brien' OR '1'='1" << true << false;
}

void TstDbDll::abrirYAdministrador()
{
    QFETCH(QString, usuario);
    QFETCH(bool, muestraError);
    QFETCH(bool, esAdmin);
    OperadorGuionado operador;
    gUsuarioLogeado = usuario;
    db().gServidor = QStringLiteral("LOCAL");
    db().gDBName = db().gUsuario = db().gUserPassWord = QStringLiteral("EMPRESA");
    db().OpenServerADODB(false, 3, {}, true, muestraError);
    QVERIFY2(db().gOpenFlag, qPrintable(operador.describir()));
    QCOMPARE(db().gEsAdmin, esAdmin);
    // gConnString keeps the SQLOLEDB form even though the target is the SQLite file.
    QCOMPARE(db().gConnString, QStringLiteral("PROVIDER=SQLOLEDB;Server=LOCAL;Database =EMPRESA;UId=EMPRESA;"
                                              "Pwd=EMPRESA;Connect Timeout=5;"));
    QCOMPARE(db().gCnn().State(), qint32(db::adStateOpen));
    // A successful open shows no box at all.
    QVERIFY(operador.mostrados().isEmpty());
}

// Another program holds the database longer than the statement time-out: the
// operator hears that it is busy, not that the login is wrong, and may wait again.
void TstDbDll::baseOcupadaNoCulpaAlUsuario()
{
    // A second SQLite handle takes an exclusive lock, so the shared connection's open waits on it.
    sqlite3 *otro = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(archivoEmpresa()).constData(), &otro), SQLITE_OK);
    QCOMPARE(sqlite3_exec(otro, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    OperadorGuionado operador;
    AccesoGuionado acceso; // never asked: the login data are right
    // The lambda runs when the busy box is answered Yes. It commits, which releases the lock so
    // the retry succeeds.
    operador.responder(DialogoOperador::vbYes, [otro] { sqlite3_exec(otro, "COMMIT", nullptr, nullptr, nullptr); });
    // A one-second command time-out makes the lock wait give up quickly instead of stalling the
    // test.
    db().gCnn().SetCommandTimeout(1);
    db().gServidor = QStringLiteral("LOCAL");
    db().gDBName = db().gUsuario = db().gUserPassWord = QStringLiteral("EMPRESA");
    db().OpenServerADODB(false, 3, {}, true, true);
    sqlite3_close(otro);
    QVERIFY(db().gOpenFlag);
    // Exactly one box is expected, the busy one. acceso has no answer set, so no access window is
    // needed.
    QCOMPARE_OPERADOR(operador, operador.mostrados().size(), 1);
    QCOMPARE(operador.ultimo().titulo, QStringLiteral(" Base de Datos Ocupada"));
    QVERIFY(operador.ultimo().texto.startsWith(QStringLiteral("La base de datos EMPRESA está ocupada")));
}

void TstDbDll::aperturaFallidaPreguntaAlOperador()
{
    OperadorGuionado operador;
    AccesoGuionado acceso;
    db().gServidor = QStringLiteral("LOCAL");
    db().gDBName = db().gUsuario = db().gUserPassWord = QStringLiteral("NOEXISTE");

    // No: the connection stays closed.
    operador.responder(DialogoOperador::vbNo);
    // NOEXISTE names no database, so the open fails and a Yes/No critical box is shown. The
    // expected text includes the native code 4060 and the process name DefConsultas.
    db().OpenServerADODB(false, 3, {}, true, true);
    QVERIFY(!db().gOpenFlag);
    const auto &caja = operador.ultimo();
    QCOMPARE(caja.titulo, QStringLiteral(" Error de Conexion a Base de Datos"));
    QCOMPARE(caja.estilo, DialogoOperador::vbYesNo | DialogoOperador::vbCritical);
    QVERIFY(caja.texto.startsWith(QStringLiteral(" Estado de Sql: ")));
    QVERIFY(caja.texto.contains(QStringLiteral("\rCodigo Nativo: 4060\r\r\nNombre de Proceso: DefConsultas\r\r\n\r\n")));
    QVERIFY(caja.texto.contains(QStringLiteral("por ejemplo : LOCAL\\VELDRANO\r\n3. Verifique si el inicio de sesion "
                                               "para el usuario NOEXISTE existe\r\n\r\n\r\n - Desea Intentarlo Nuevamente??? ")));

    // Yes, then the access window cancelled: closed, and no second question.
    operador.limpiar();
    operador.responder(DialogoOperador::vbYes);
    acceso.cancelar();
    db().OpenServerADODB(false, 3, {}, true, true);
    QVERIFY(!db().gOpenFlag);
    QCOMPARE(operador.mostrados().size(), 1);

    // Yes, then the right database typed in the access window: open.
    operador.limpiar();
    operador.responder(DialogoOperador::vbYes);
    // The fields are database, server, user, password and the provider choice. 0 keeps the SQL
    // Server form, while 1 (in aperturaFallidaSinMensaje) gives Oracle and the "#" server.
    acceso.aceptar({QStringLiteral("EMPRESA"), QStringLiteral("LOCAL"), QStringLiteral("ANA"),
                    QStringLiteral("EMPRESA"), 0});
    db().OpenServerADODB(false, 3, {}, true, true);
    QVERIFY(db().gOpenFlag);
    QCOMPARE(db().gDBName, QStringLiteral("EMPRESA"));
    // gProveedor comes from the connection string form, so it is SQLOLEDB even for the embedded
    // file.
    QCOMPARE(db().gProveedor, QStringLiteral("SQLOLEDB"));
    QVERIFY(db().gEsAdmin);
}

void TstDbDll::aperturaFallidaSinMensaje()
{
    OperadorGuionado operador;
    AccesoGuionado acceso;
    db().gServidor = QStringLiteral("LOCAL");
    db().gDBName = QStringLiteral("NOEXISTE");
    // With messages off, the failed open shows nothing and only gOpenFlag tells the caller.
    db().OpenServerADODB(false, 3, {}, true, false);
    QVERIFY(!db().gOpenFlag);
    QVERIFY(operador.mostrados().isEmpty());

    // With the data asked for: the window shows the session's user, and
    // choosing Oracle marks the server.
    gUsuarioLogeado = QStringLiteral("ANA");
    gPassword = QStringLiteral("clave");
    acceso.aceptar({QStringLiteral("VENTAS"), QStringLiteral("ORCL"), QStringLiteral("U1"), QStringLiteral("P1"), 1});
    // The access window is shown before connecting and is prefilled from gUsuarioLogeado and
    // gPassword. The open still fails, silently, because messages are off.
    db().OpenServerADODB(true, 3, {}, true, false);
    QCOMPARE(acceso.mostrados().first().TxtUserId, QStringLiteral("ANA"));
    QCOMPARE(acceso.mostrados().first().TxtUserPassword, QStringLiteral("clave"));
    QCOMPARE(db().gServidor, QStringLiteral("#ORCL"));
    QCOMPARE(db().gProveedor, QStringLiteral("OraOLEDB.Oracle.1"));
    QCOMPARE(db().gConnString, QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=VENTAS;User Id=U1;Password=P1;"));
    QVERIFY(!db().gOpenFlag);
}

void TstDbDll::reconexionSilenciosa()
{
    // The file goes away after a statement and is back at once (another copy):
    // one silent reconnection, the failing insert runs again, exactly once.
    OperadorGuionado operador;
    abrir();
    QString sql = QStringLiteral("INSERT INTO MA_CLIENTES (CODIGO, RAZON_SOCIAL) VALUES ('C3', 'Nuevo')");
    qint32 afectadas = 0;
    // This first insert makes the shared connection use the original file before it is replaced.
    db().EjecutaConsultaSQL(sql, afectadas);
    QCOMPARE(afectadas, 1);
    reemplazarArchivo();
    sql = QStringLiteral("INSERT INTO MA_CLIENTES (CODIGO, RAZON_SOCIAL) VALUES ('C4', 'Otro')");
    db().EjecutaConsultaSQL(sql, afectadas);
    // The silent reconnection leaves no errors on the shared connection.
    QCOMPARE(db().gCnn().Errors().Count(), 0);
    // Both rows exist exactly once, so the failing insert was retried and not applied twice.
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM MA_CLIENTES WHERE CODIGO IN ('C3', 'C4')")), 2);
    QVERIFY(operador.mostrados().isEmpty());

    // A recordset meeting the same: reopened silently too.
    reemplazarArchivo();
    db::Recordset rs;
    QString consulta = QStringLiteral("SELECT CODIGO FROM MA_CLIENTES WHERE CODIGO = 'C4'");
    db().AbrirRecordset(consulta, rs);
    QCOMPARE(prueba::Filas(rs), QStringLiteral("C4"));
    QVERIFY(operador.mostrados().isEmpty());
}

void TstDbDll::conexionPerdidaEnSentencia()
{
    // The file stays away: three silent attempts, then the question; Yes tries
    // again (and asks again while it fails); when the file is back, the step
    // runs again and its row is there once.
    OperadorGuionado operador;
    abrir();
    desaparecer();
    // Two answers are set. The first Yes retries while the file is still away, so the question
    // comes again. The second Yes first restores the file, so that retry succeeds.
    operador.responder(DialogoOperador::vbYes).responder(DialogoOperador::vbYes, [this] { volver(); });
    QString sql = QStringLiteral("INSERT INTO MA_CLIENTES (CODIGO, RAZON_SOCIAL) VALUES ('C5', 'Vuelta')");
    qint32 afectadas = 0;
    db().EjecutaConsultaSQL(sql, afectadas);
    QCOMPARE_OPERADOR(operador, operador.mostrados().size(), 2);
    QCOMPARE(operador.ultimo().titulo, QStringLiteral("AVISO AL OPERADOR"));
    QCOMPARE(operador.ultimo().texto, QStringLiteral("\r\n\r\n\r\nSe perdio la conexion con la base de datos EMPRESA\r\n"
                                                     " Servidor LOCAL\r\n\r\nElija SI para reintentar conectarse\r\n"
                                                     "Elija NO para cerrar la aplicacion\r\n\r\n\r\n"));
    // One row: the insert ran only after the file came back.
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM MA_CLIENTES WHERE CODIGO = 'C5'")), 1);
}

void TstDbDll::conexionPerdidaEnRecordsetConVentana()
{
    // A recordset on a lost connection: one silent attempt, then the question;
    // Yes opens the reconnect window, which keeps trying until the file is back.
    OperadorGuionado operador;
    ReconexionGuionada ventana;
    abrir();
    desaparecer();
    // alEsperar is called on each waiting tick of the reconnect window, and at tick 13 the file
    // returns.
    ventana.alEsperar = [this](int tick) {
        if (tick == 13) // in the second series
            volver();
    };
    operador.responder(DialogoOperador::vbYes);
    db::Recordset rs;
    QString consulta = QStringLiteral("SELECT RAZON_SOCIAL FROM MA_CLIENTES WHERE CODIGO = 'C2'");
    db().AbrirRecordset(consulta, rs);
    QCOMPARE_OPERADOR(operador, operador.mostrados().size(), 1);
    QCOMPARE(operador.ultimo().titulo, QStringLiteral("Conexión a la base de datos"));
    QCOMPARE(operador.ultimo().texto, QStringLiteral("SE PERDIÓ LA CONEXION CON EL SERVIDOR. (LOCAL) \r\n\r\n"
                                                     "¿Querés que intentemos reconectar (Sí) \r\no cerrar la aplicación (No)?"));
    // The window must have been closed when the read succeeded, and its message starts with the
    // routine name.
    QCOMPARE(ventana.veces, 2);
    QVERIFY(!ventana.abierta);
    QCOMPARE(ventana.mensaje, QStringLiteral("AbrirRecordset\r\nIntentando reconectar con el servidor..."));
    QCOMPARE(prueba::Filas(rs), QStringLiteral("Almacén Sur"));
}

// Both ways out end the program by throwing ProgramaTerminado, which the environment counts.
void TstDbDll::conexionPerdidaNoCierraElPrograma()
{
    OperadorGuionado operador;
    abrir();
    desaparecer();
    // "No" to the question of the statement runner ends the program.
    operador.responder(DialogoOperador::vbNo);
    QString sql = QStringLiteral("DELETE FROM MA_CLIENTES");
    qint32 afectadas = 0;
    QVERIFY_THROWS_EXCEPTION(ProgramaTerminado, db().EjecutaConsultaSQL(sql, afectadas));
    // "Cerrar Sistema" in the reconnect window ends it too.
    ReconexionGuionada ventana;
    // Captured by reference so the callback can press the window's close button at tick 4.
    ventana.alEsperar = [&ventana](int tick) {
        if (tick == 4)
            ventana.pulsarCerrar();
    };
    operador.responder(DialogoOperador::vbYes);
    db::Recordset rs;
    QString consulta = QStringLiteral("SELECT * FROM MA_CLIENTES");
    QVERIFY_THROWS_EXCEPTION(ProgramaTerminado, db().AbrirRecordset(consulta, rs));
    QCOMPARE(m_entorno->terminaciones(), 2);
    volver();
    // With the file restored, all 3 clients remain, so the DELETE never reached the rows.
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM MA_CLIENTES")), 3);
}

// The system asked the program to end and the database is gone: the egress
// write on the way out logs its loss and the program ends; nobody is asked to
// reconnect, nothing waits.
void TstDbDll::conexionPerdidaAlTerminarNoPregunta()
{
    OperadorGuionado operador;
    ReconexionGuionada ventana;
    abrir();
    desaparecer();
    // The pending end request makes the lost-connection handling log and end instead of asking.
    Plataforma::PedirTerminacion();
    // Set before RegistrarEgreso, whose statement on the missing file becomes the first logged
    // line.
    gIdControlAcceso = 7;
    RegistrarEgreso();
    db::Recordset rs;
    QString consulta = QStringLiteral("SELECT * FROM MA_CLIENTES");
    QVERIFY_THROWS_EXCEPTION(ProgramaTerminado, db().AbrirRecordset(consulta, rs));
    // init does not reset these two, so they are restored here for the tests that follow.
    Plataforma::PedirTerminacion(false);
    gIdControlAcceso = 0;
    QVERIFY2(operador.mostrados().isEmpty(), qPrintable(operador.describir()));
    QCOMPARE(ventana.veces, 0);
    QCOMPARE(m_entorno->terminaciones(), 1);
    // KVERR.LOG is read as Latin-1 and split on CRLF. Two lines are expected, one per failing
    // routine, in call order.
    const QStringList lineas = QString::fromLatin1(LeerArchivo(m_entorno->ruta(QStringLiteral("KVERR.LOG"))))
                                   .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lineas.size(), 2);
    QVERIFY2(lineas.at(0).contains(QLatin1String("Rutina: - EjecutaConsultaSQL"))
                 && lineas.at(0).contains(QLatin1String("Se perdio la conexion con la base de datos EMPRESA")),
             qPrintable(lineas.at(0)));
    QVERIFY2(lineas.at(1).contains(QLatin1String("Rutina: - AbrirRecordset")), qPrintable(lineas.at(1)));
}

void TstDbDll::guardiaDeSentencias_data()
{
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<QString>("salida");
    // "@admin_" is removed in any letter case.
    QTest::newRow("prefix in lower case") << "SELECT * FROM @admin_TA_USUARIOS " << "SELECT * FROM TA_USUARIOS ";
    // With DROP and CREATE in one statement, the unprefixed MA_CUENTAS gains SS_.
    QTest::newRow("drop and create go through synonyms") << "DROP VIEW X CREATE VIEW X AS SELECT * FROM MA_CUENTAS "
                                                       << "DROP VIEW X CREATE VIEW X AS SELECT * FROM SS_MA_CUENTAS ";
    // A prefixed name in a DROP/CREATE statement only loses the prefix and gains no SS_.
    QTest::newRow("drop and create with the prefix") << "DROP VIEW X CREATE VIEW X AS SELECT * FROM @Admin_MA_CUENTAS "
                                               << "DROP VIEW X CREATE VIEW X AS SELECT * FROM MA_CUENTAS ";
    // With a DELETE present, the name is left as it is.
    QTest::newRow("drop, create and delete stay") << "DROP T CREATE T DELETE FROM MA_CUENTAS "
                                                  << "DROP T CREATE T DELETE FROM MA_CUENTAS ";
    // A value is what the operator typed: the prefix goes only from the names.
    QTest::newRow("prefix inside a value")
        << "SELECT * FROM @Admin_TA_USUARIOS WHERE NOMBRE = 'JUAN@Admin_' AND CLAVE = 'a''@admin_b'"
        << "SELECT * FROM TA_USUARIOS WHERE NOMBRE = 'JUAN@Admin_' AND CLAVE = 'a''@admin_b'";
    QTest::newRow("prefix after a value") << "SELECT 'x' AS A FROM @Admin_MA_CUENTAS "
                                           << "SELECT 'x' AS A FROM MA_CUENTAS ";
}

void TstDbDll::guardiaDeSentencias()
{
    QFETCH(QString, entrada);
    QFETCH(QString, salida);
    QCOMPARE(db().GuardiaSentencia(entrada), salida);
}

// ExisteEnTabla trims the value ("  C1 " finds C1). ExisteEnTablaST with " PEPE " and
// ExisteEnTabla with "PEPE" both find the stored ' PEPE '. The condition argument works with or
// without a leading WHERE.
void TstDbDll::busquedasDeRegistros()
{
    OperadorGuionado operador;
    abrir();
    db().gEsAdmin = true;
    QVERIFY(db().ExisteEnTabla(QStringLiteral("MA_CLIENTES"), QStringLiteral("  C1 "), QStringLiteral("CODIGO")));
    QVERIFY(!db().ExisteEnTabla(QStringLiteral("MA_CLIENTES"), QStringLiteral("C9"), QStringLiteral("CODIGO")));
    QVERIFY(db().ExisteEnTabla(QStringLiteral("MA_CLIENTES"), {}, {}, nullptr, 8, QStringLiteral(" WHERE SALDO > 5")));
    QVERIFY(db().ExisteEnTabla(QStringLiteral("MA_CLIENTES"), {}, {}, nullptr, 8, QStringLiteral("SALDO > 5")));
    QVERIFY(db().ExisteEnTablaST(QStringLiteral("TA_USUARIOS"), QStringLiteral(" PEPE "), QStringLiteral("NOMBRE")));
    QVERIFY(db().ExisteEnTabla(QStringLiteral("TA_USUARIOS"), QStringLiteral("PEPE"), QStringLiteral("NOMBRE")));
    db::Recordset rs;
    // Passing &rs leaves the found row in rs for reading its fields.
    QVERIFY(db().ExisteEnTabla(QStringLiteral("MA_CLIENTES"), QStringLiteral("C2"), QStringLiteral("CODIGO"), &rs));
    QCOMPARE(rs.Fields(QStringLiteral("RAZON_SOCIAL")).Value().toString(), QStringLiteral("Almacén Sur"));

    QCOMPARE(db().DatosTabla(QStringLiteral("MA_CLIENTES"), QStringLiteral("C1"), QStringLiteral("RAZON_SOCIAL"),
                             QStringLiteral("CODIGO"), QStringLiteral("'")).toString(),
             QStringLiteral("Ferretería Norte"));
    // A NULL field comes back as a non-null, empty QVariant, and a missing row (X) also reads as
    // empty.
    const QVariant nulo = db().DatosTabla(QStringLiteral("MA_CLIENTES"), QStringLiteral("C2"), QStringLiteral("SALDO"),
                                          QStringLiteral("CODIGO"));
    QVERIFY(!nulo.isNull());
    QCOMPARE(nulo.toString(), QString());
    QCOMPARE(db().DatosTabla(QStringLiteral("MA_CLIENTES"), QStringLiteral("X"), QStringLiteral("SALDO"),
                             QStringLiteral("CODIGO")).toString(), QString());
    // The NULL SALDO is ignored: the maximum is 10.5 and the minimum is 3. With CODIGO <> 'C1'
    // only C10's 3 remains, and BuscaUltimoCodigo returns 3.0.
    QCOMPARE(db().BuscaMaximo(QStringLiteral("MA_CLIENTES"), QStringLiteral("SALDO")).toDouble(), 10.5);
    QCOMPARE(db().BuscaMinimo(QStringLiteral("MA_CLIENTES"), QStringLiteral("SALDO")).toDouble(), 3.0);
    QCOMPARE(db().BuscaUltimoCodigo(QStringLiteral("MA_CLIENTES"), QStringLiteral("SALDO"), {},
                                    QStringLiteral("CODIGO <> 'C1'")).toDouble(), 3.0);

    // A failing lookup asks: retry, then abort.
    operador.responder(DialogoOperador::vbRetry).responder(DialogoOperador::vbAbort);
    // Retry repeats the lookup, so a second box is shown; Abort then ends it with false.
    QVERIFY(!db().ExisteEnTabla(QStringLiteral("NO_HAY"), QStringLiteral("1"), QStringLiteral("X")));
    QCOMPARE(operador.mostrados().size(), 2);
    QCOMPARE(operador.ultimo().titulo, QStringLiteral("Aviso al Operador"));
    QCOMPARE(operador.ultimo().estilo, DialogoOperador::vbAbortRetryIgnore | DialogoOperador::vbCritical);
    // The failure told is the missing table's, both times.
    for (const OperadorGuionado::Mostrado &m : operador.mostrados())
        QVERIFY2(m.texto.contains(QStringLiteral("NO_HAY")), qPrintable(operador.describir()));
    // Ignoring errors: the recordset's own treatment still tells the operator;
    // the lookup itself adds nothing and answers empty.
    operador.responder(DialogoOperador::vbAbort);
    // Only Abort is set. The single box comes from the recordset (its text starts with
    // AbrirRecordset), and it is the third box in total.
    QCOMPARE(db().DatosTabla(QStringLiteral("NO_HAY"), QStringLiteral("1"), QStringLiteral("X"), QStringLiteral("X"),
                             8, {}, true, true).toString(), QString());
    QCOMPARE(operador.mostrados().size(), 3);
    QVERIFY(operador.ultimo().texto.startsWith(QStringLiteral("AbrirRecordset")));
    QVERIFY2(operador.ultimo().texto.contains(QStringLiteral("NO_HAY")), qPrintable(operador.describir()));
}

void TstDbDll::valoresConComillasNoReescribenLaSentencia()
{
    OperadorGuionado operador;
    abrir();
    // The quotes must stay inside the value and not change the statement.
    const QString ataque = QStringLiteral("x' OR '1'='1");
    QVERIFY(!db().ExisteEnTabla(QStringLiteral("TA_USUARIOS"), ataque, QStringLiteral("NOMBRE")));
    QVERIFY(!db().ExisteEnTablaST(QStringLiteral("TA_USUARIOS"), ataque, QStringLiteral("NOMBRE")));
    QCOMPARE(db().DatosTabla(QStringLiteral("TA_USUARIOS"), ataque, QStringLiteral("Administrador"),
                             QStringLiteral("NOMBRE")).toString(), QString());
    // Each lookup answers "no row" without any error box, so the statement stayed valid.
    QVERIFY(operador.mostrados().isEmpty());
}

void TstDbDll::esquema()
{
    OperadorGuionado operador;
    abrir();
    // Lookups ignore case, and views count as tables.
    QVERIFY(db().ExisteTablaDB(QStringLiteral("ma_clientes")));
    QVERIFY(db().ExisteTablaDB(QStringLiteral("V_MA_CLIENTES")));
    QVERIFY(!db().ExisteTablaDB(QStringLiteral("MA_PROVEEDORES")));
    // Field names are trimmed and compared without regard to case.
    QVERIFY(db().ExisteCampoDB(QStringLiteral("MA_CLIENTES"), QStringLiteral(" razon_social ")));
    QVERIFY(!db().ExisteCampoDB(QStringLiteral("MA_CLIENTES"), QStringLiteral("PESO")));
    // true makes VerCampoDB add the missing FLOAT field with default 0, so all 3 existing rows
    // read 0 below.
    QVERIFY(db().VerCampoDB(QStringLiteral("MA_CLIENTES"), QStringLiteral("PESO"), true, QStringLiteral("FLOAT"), false,
                            QStringLiteral("0")));
    QVERIFY(db().ExisteCampoDB(QStringLiteral("MA_CLIENTES"), QStringLiteral("PESO")));
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM MA_CLIENTES WHERE PESO = 0")), 3);
    // Adding it again fails in the database and stays in Errors, without a message.
    db().AddField(QStringLiteral("MA_CLIENTES"), QStringLiteral("PESO"), QStringLiteral("FLOAT"), true);
    QVERIFY(db().gCnn().Errors().Count() > 0);
    // With the Oracle provider, ExisteCampoDB answers true even for a table that does not exist.
    db().gProveedor = QStringLiteral("OraOLEDB.Oracle.1");
    QVERIFY(db().ExisteCampoDB(QStringLiteral("CUALQUIERA"), QStringLiteral("NADA")));
    QVERIFY(operador.mostrados().isEmpty());
}

void TstDbDll::scriptConfirmadoYDeshecho_data()
{
    QTest::addColumn<QStringList>("sentencias");
    QTest::addColumn<bool>("banderaDuplicado");
    QTest::addColumn<bool>("error");
    QTest::addColumn<int>("filasC7");
    QTest::addColumn<QString>("mensaje");
    const QString c7 = QStringLiteral("INSERT INTO MA_CLIENTES (CODIGO, RAZON_SOCIAL) VALUES ('C7', 'Siete')");
    const QString c1 = QStringLiteral("INSERT INTO MA_CLIENTES (CODIGO, RAZON_SOCIAL) VALUES ('C1', 'Repetido')");
    // Empty entries in the list are skipped.
    QTest::newRow("committed") << QStringList{QString(), c7, QString()} << false << false << 1 << QString();
    // C1 already exists, so its insert fails and the whole script, C7 included, is rolled back.
    // With the flag, the text is the description alone.
    QTest::newRow("a duplicate undoes it all, with the flag") << QStringList{QString(), c7, QString(), c1} << true
                                                            << true << 0 << "soloDescripcion";
    // Without the flag, the text starts with the native number, "2627 : ".
    QTest::newRow("a duplicate undoes it all, without the flag") << QStringList{c7, c1} << false << true << 0
                                                            << "2627 : ";
    // A list of empty and blank entries commits nothing and reports no error.
    QTest::newRow("empty statements only") << QStringList{QString(), QStringLiteral("  ")} << false << false << 0 << QString();
}

void TstDbDll::scriptConfirmadoYDeshecho()
{
    QFETCH(QStringList, sentencias);
    QFETCH(bool, banderaDuplicado);
    QFETCH(bool, error);
    QFETCH(int, filasC7);
    QFETCH(QString, mensaje);
    OperadorGuionado operador;
    abrir();
    if (error)
        operador.responder(DialogoOperador::vbOK);
    // These start opposite to the success values, so the checks show they were actually set.
    bool huboError = true;
    qint32 nativo = -1;
    QString script, textoError;
    GActualizarDatoScript(sentencias, huboError, nativo, banderaDuplicado, false, script, textoError, true);
    QCOMPARE_OPERADOR(operador, huboError, error);
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM MA_CLIENTES WHERE CODIGO = 'C7'")), filasC7);
    // A total of 3 plus the C7 rows proves nothing else was added or left behind.
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM MA_CLIENTES")), 3 + filasC7);
    if (!error) {
        QCOMPARE(nativo, 0);
        QVERIFY(operador.mostrados().isEmpty());
        return;
    }
    // This is the native number the duplicate insert must report.
    QCOMPARE(nativo, 2627);
    QVERIFY(script.startsWith(QStringLiteral("BEGIN TRANSACTION \r\r\r")));
    if (mensaje == u"soloDescripcion")
        QVERIFY2(!textoError.startsWith(QStringLiteral("2627")) && !textoError.isEmpty(), qPrintable(textoError));
    else
        QVERIFY2(textoError.startsWith(mensaje) && textoError.endsWith(QStringLiteral("\r\n")), qPrintable(textoError));
    QCOMPARE(operador.ultimo().titulo, QStringLiteral("Aviso al Operador!"));
    // The operator box shows exactly the returned error text.
    QCOMPARE(operador.ultimo().texto, textoError);
    // The failure is recorded in AUX_ERR.
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM AUX_ERR WHERE Error = '2627' AND Proceso = 'DefConsultas' "
                                   "AND Usuario = 'ANA' AND LENGTH(Descripcion) = 250 AND fecha = '25/03/24 14:07'")),
             1);
}

QTEST_GUILESS_MAIN(TstDbDll)
#include "tst_db_dll.moc"
