// The database layer on a real server of SQL Server's protocol and dialect:
// text in both directions, the accent-blind comparison, the native numbers the
// routines branch on, batches with transactions, the catalog's indexes, the
// statement time-out and the logins that fail.

#include "ServidorPrueba.h"
#include "data/BasePrueba.h"
#include "data/DB_Dll.h"
#include "data/db/Comportamiento.h"
#include "support/EntornoPrueba.h"
#include "support/OperadorGuionado.h"

#include <QElapsedTimer>
#include <QTest>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace db;

// The test functions run in declaration order and share DC_TEXTOS: rows that textosIntactos leaves
// are the ones busquedaSinAcentos searches, and the other writers delete what they commit.
class TstSqlServerDatos : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void textosIntactos_data();
    void textosIntactos();
    void busquedaSinAcentos_data();
    void busquedaSinAcentos();
    void numerosDeSqlServer_data();
    void numerosDeSqlServer();
    void lotesConTransaccion();
    void transaccionesDeLaConexion();
    void indicesDelCatalogo_data();
    void indicesDelCatalogo();
    void esquema();
    void tiempoDeEsperaYLaConexionSigue();
    void ingresosQueFallan_data();
    void ingresosQueFallan();
    void servidorQueNoContesta();
    void busquedasYConstructores();

private:
    void abrir(Connection &cn, const QString &base = QStringLiteral("EMPRESA"));
    QString filas(Connection &cn, const QString &sql);
    servidor::Servidor m_s;
    // Made only once the server is found, so cleanupTestCase uses it to tell whether DC_TEXTOS was
    // created.
    std::optional<EntornoPrueba> m_entorno;
};

void TstSqlServerDatos::initTestCase()
{
    // Without a server the whole case is skipped and m_entorno stays empty.
    SERVIDOR_O_SALTAR(m_s);
    m_entorno.emplace();
    Connection cn;
    abrir(cn);
    QVERIFY_DB(cn, cn.Execute(QStringLiteral(
                       "IF OBJECT_ID('DC_TEXTOS') IS NOT NULL DROP TABLE DC_TEXTOS")));
    QVERIFY_DB(cn, cn.Execute(QStringLiteral(
                       "CREATE TABLE DC_TEXTOS (ID INT NOT NULL PRIMARY KEY, V VARCHAR(16) NOT NULL, "
                       "N NVARCHAR(40) NULL)")));
    // A login the server refuses: it exists, with its password, but is disabled.
    db::Connection admin;
    // Logins are server-wide, so the refused one is made over the administrator's connection to
    // master.
    QVERIFY_DB(admin, admin.Open(m_s.CadenaAdmin(QStringLiteral("master"))));
    QVERIFY_DB(admin, admin.Execute(QStringLiteral(
                          "IF NOT EXISTS (SELECT * FROM sys.server_principals WHERE name = 'DC_DESHABILITADO') "
                          "CREATE LOGIN DC_DESHABILITADO WITH PASSWORD = 'Deshab_123'")));
    // Disabling runs on each start, also when the login was left from an earlier run.
    QVERIFY_DB(admin, admin.Execute(QStringLiteral("ALTER LOGIN DC_DESHABILITADO DISABLE")));
}

void TstSqlServerDatos::cleanupTestCase()
{
    if (!m_entorno)
        return;
    Connection cn;
    abrir(cn);
    cn.Execute(QStringLiteral("DROP TABLE DC_TEXTOS"));
    m_entorno.reset();
}

void TstSqlServerDatos::abrir(Connection &cn, const QString &base)
{
    // Connects with the company's own login from CadenaEmpresa, as the program does, not the
    // administrator's; five seconds bound a login that hangs.
    cn.SetConnectionTimeout(5);
    QVERIFY_DB(cn, cn.Open(m_s.CadenaEmpresa(base)));
}

QString TstSqlServerDatos::filas(Connection &cn, const QString &sql)
{
    try {
        Recordset rs = cn.Execute(sql);
        return prueba::Filas(rs);
    } catch (const ErrorEjecucion &e) {
        return QStringLiteral("ERROR ") + prueba::Describir(cn, e);
    }
}

void TstSqlServerDatos::textosIntactos_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("texto");
    QTest::newRow("eñe") << 10 << QStringLiteral("Peña");
    QTest::newRow("acute accents") << 20 << QStringLiteral("José Ñú");
    QTest::newRow("euro sign, outside Latin-1") << 30 << QStringLiteral("€ 1.500");
    QTest::newRow("quote") << 40 << QStringLiteral("D'Amico");
}

// Written as a literal and as a recordset's new row, read back and found by
// equality, in a varchar and an nvarchar column alike.
void TstSqlServerDatos::textosIntactos()
{
    QFETCH(int, id);
    QFETCH(QString, texto);
    Connection cn;
    abrir(cn);
    // Quotes are doubled for the SQL literal: D'Amico becomes 'D''Amico'.
    const QString literal = u'\'' + QString(texto).replace(u'\'', QLatin1String("''")) + u'\'';
    // Row id is written by statement, with the N prefix for the NVARCHAR column; row id + 1 is
    // written by the recordset below.
    QVERIFY_DB(cn, cn.Execute(QStringLiteral("INSERT INTO DC_TEXTOS (ID, V, N) VALUES (%1, %2, N%2)").arg(id).arg(literal)));
    // The keyset recordset on an empty result (WHERE 1 = 0) is opened only to add one row through
    // AddNew and Update.
    QVERIFY_DB(cn, {
        Recordset rs;
        rs.Open(QStringLiteral("SELECT ID, V, N FROM DC_TEXTOS WHERE 1 = 0"), cn, adOpenKeyset, adLockOptimistic);
        rs.AddNew();
        rs.Fields().Item(0).SetValue(id + 1);
        rs.Fields().Item(1).SetValue(texto);
        rs.Fields().Item(2).SetValue(texto);
        rs.Update();
    });
    // Both rows must come back equal in both columns, found by that equality, e.g. for id 10:
    // 10|Peña|Peña;11|Peña|Peña.
    const QString esperado = QStringLiteral("%1|%2|%2;%3|%2|%2").arg(id).arg(texto).arg(id + 1);
    QCOMPARE(filas(cn, QStringLiteral("SELECT ID, V, N FROM DC_TEXTOS WHERE V = %1 AND N = N%1 ORDER BY ID").arg(literal)),
             esperado);
    // LEN counts characters, so the two rows must keep as many as the QString, e.g. 7 for José Ñú;
    // a lost or split character changes the count.
    QCOMPARE(filas(cn, QStringLiteral("SELECT COUNT(*) FROM DC_TEXTOS WHERE ID IN (%1, %2) AND LEN(V) = %3")
                           .arg(id)
                           .arg(id + 1)
                           .arg(texto.size())),
             QStringLiteral("2"));
}

void TstSqlServerDatos::busquedaSinAcentos_data()
{
    QTest::addColumn<QString>("patron");
    QTest::addColumn<QString>("hallados");
    QTest::newRow("without accents finds the accented") << "%jose%" << "José Ñú";
    QTest::newRow("capitals and accents alike") << "%PEÑA%" << "Peña";
    // No plain Pena is stored, so %pena% must find nothing unless ñ is folded into n.
    QTest::newRow("eñe stays a letter of its own") << "%pena%" << "";
}

// F5's accent-blind comparison, as the lookups write it.
void TstSqlServerDatos::busquedaSinAcentos()
{
    QFETCH(QString, patron);
    QFETCH(QString, hallados);
    Connection cn;
    abrir(cn);
    if (QByteArray(QTest::currentDataTag()).contains("eñe") && !servidor::EsSqlServer())
        QEXPECT_FAIL("", "this server's Modern_Spanish_CI_AI folds ñ into n; SQL Server's keeps it apart", Abort);
    // Both columns must give the same answer; DISTINCT N folds the id and id + 1 rows of each text
    // into one.
    for (const char *columna : {"V", "N"})
        QCOMPARE(filas(cn, QStringLiteral("SELECT DISTINCT N FROM DC_TEXTOS WHERE %1 COLLATE Modern_Spanish_CI_AI "
                                          "LIKE '%2' ORDER BY N")
                               .arg(QLatin1String(columna), patron)),
                 hallados);
}

void TstSqlServerDatos::numerosDeSqlServer_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("numero");
    QTest::addColumn<int>("nativo");
    // Each row gives a failing statement, the layer's error number it must raise, and the native
    // number it must report. The duplicate needs TA_UNIDAD to hold 'UN' already, which the test's
    // last check also counts on.
    QTest::newRow("duplicate key") << "INSERT INTO TA_UNIDAD VALUES ('UN', 'Otra')" << int(Errores::ViolacionIntegridad)
                                   << int(Nativo::ClaveDuplicada);
    QTest::newRow("null where none is allowed")
        << "INSERT INTO TA_UNIDAD (IdUnidad, Descripcion) VALUES ('ZZ', NULL)" << int(Errores::ViolacionIntegridad)
        << int(Nativo::ValorNuloNoPermitido);
    QTest::newRow("text too long") << "INSERT INTO TA_UNIDAD VALUES ('ZZZZZZ', 'x')" << int(Errores::DatosTruncados)
                                   << int(Nativo::DatosTruncados);
    // This server says 33557097 for the next four; the layer gives SQL Server's numbers.
    QTest::newRow("missing table") << "SELECT * FROM NO_EXISTE" << int(Errores::TablaInexistente)
                                   << int(Nativo::ObjetoInexistente);
    QTest::newRow("missing column") << "SELECT NO_EXISTE FROM TA_UNIDAD" << int(Errores::ErrorEnComando)
                                    << int(Nativo::ColumnaInexistente);
    QTest::newRow("syntax error") << "SELECT * FROM WHERE" << int(Errores::ErrorEnComando)
                                  << int(Nativo::ErrorDeSintaxis);
    QTest::newRow("failed conversion") << "SELECT CONVERT(INT, 'abc')" << int(Errores::ErrorNoEspecificado)
                                       << int(Nativo::ConversionFallida);
    QTest::newRow("commit without a transaction") << "COMMIT TRANSACTION" << int(Errores::ErrorNoEspecificado)
                                                  << int(Nativo::SinTransaccionAbierta);
}

void TstSqlServerDatos::numerosDeSqlServer()
{
    QFETCH(QString, sql);
    QFETCH(int, numero);
    QFETCH(int, nativo);
    Connection cn;
    abrir(cn);
    ErrorEjecucion e;
    // QEXPECT_ERROR needs the statement to fail with the layer's number and keeps the error in e;
    // the native number is then read from the connection's first error.
    QEXPECT_ERROR(numero, cn.Execute(sql), e);
    QCOMPARE(cn.Errors().Item(0).NativeError, nativo);
    // A failed statement ends no session: the next one runs.
    QCOMPARE(filas(cn, QStringLiteral("SELECT COUNT(*) FROM TA_UNIDAD WHERE IdUnidad = 'UN'")), QStringLiteral("1"));
}

// The script runner's batches: BEGIN TRANSACTION in one, COMMIT or ROLLBACK in another.
void TstSqlServerDatos::lotesConTransaccion()
{
    Connection cn;
    abrir(cn);
    // Each Execute is a batch of its own, as the script runner sends them; the transaction begun
    // in one batch is still open in the next.
    QVERIFY_DB(cn, cn.Execute(QStringLiteral("BEGIN TRANSACTION")));
    QVERIFY_DB(cn, cn.Execute(QStringLiteral("INSERT INTO DC_TEXTOS (ID, V) VALUES (900, 'deshecho')")));
    QVERIFY_DB(cn, cn.Execute(QStringLiteral("ROLLBACK TRANSACTION")));
    // BEGIN and the INSERT may share a batch; afterwards only 901 remains, because 900 was rolled
    // back.
    QVERIFY_DB(cn, cn.Execute(QStringLiteral("BEGIN TRANSACTION\nINSERT INTO DC_TEXTOS (ID, V) VALUES (901, 'hecho')")));
    QVERIFY_DB(cn, cn.Execute(QStringLiteral("COMMIT TRANSACTION")));
    QCOMPARE(filas(cn, QStringLiteral("SELECT ID FROM DC_TEXTOS WHERE ID IN (900, 901)")), QStringLiteral("901"));
    QVERIFY_DB(cn, cn.Execute(QStringLiteral("DELETE FROM DC_TEXTOS WHERE ID = 901")));
}

void TstSqlServerDatos::transaccionesDeLaConexion()
{
    // otra is a second session, so seeing 911 there shows the commit reached the server and 910's
    // rollback left nothing.
    Connection cn, otra;
    abrir(cn);
    abrir(otra);
    QVERIFY_DB(cn, cn.BeginTrans());
    QVERIFY_DB(cn, cn.Execute(QStringLiteral("INSERT INTO DC_TEXTOS (ID, V) VALUES (910, 'a')")));
    QVERIFY_DB(cn, cn.RollbackTrans());
    QVERIFY_DB(cn, cn.BeginTrans());
    QVERIFY_DB(cn, cn.Execute(QStringLiteral("INSERT INTO DC_TEXTOS (ID, V) VALUES (911, 'b')")));
    QVERIFY_DB(cn, cn.CommitTrans());
    QCOMPARE(filas(otra, QStringLiteral("SELECT ID FROM DC_TEXTOS WHERE ID IN (910, 911)")), QStringLiteral("911"));
    QVERIFY_DB(cn, cn.Execute(QStringLiteral("DELETE FROM DC_TEXTOS WHERE ID = 911")));
}

void TstSqlServerDatos::indicesDelCatalogo_data()
{
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<QString>("columna");
    QTest::addColumn<int>("estado");
    QTest::addColumn<QString>("indice");
    QTest::newRow("primary key") << "MA_CLIENTES" << "CODIGO" << int(IndiceColumna::Estado::ConIndice)
                                 << "clave primaria";
    // This server adds a hash to the name of a secondary index.
    QTest::newRow("secondary index") << "MA_CLIENTES" << "RAZON_SOCIAL" << int(IndiceColumna::Estado::ConIndice)
                                     << "IX_MA_CLIENTES_RAZON_SOCIAL";
    QTest::newRow("no index") << "MA_CLIENTES" << "LOCALIDAD" << int(IndiceColumna::Estado::SinIndice) << "";
    // Without sys.dm_exec_describe_first_result_set this server cannot tell a
    // view's column's table; SQL Server says ConIndice here.
    QTest::newRow("a view's column") << "V_MA_CLIENTES" << "RAZON_SOCIAL" << int(IndiceColumna::Estado::Desconocido)
                                     << "";
}

// The verification report's catalog query.
void TstSqlServerDatos::indicesDelCatalogo()
{
    QFETCH(QString, tabla);
    QFETCH(QString, columna);
    QFETCH(int, estado);
    QFETCH(QString, indice);
    Connection cn;
    abrir(cn);
    IndiceColumna r;
    QVERIFY_DB(cn, r = cn.IndiceDeColumna(tabla, columna));
    QCOMPARE(int(r.estado), estado);
    // An empty expected name needs an empty index name; any other is a prefix matched ignoring
    // case, since this server adds a hash to secondary index names.
    QVERIFY2(indice.isEmpty() ? r.indice.isEmpty() : r.indice.startsWith(indice, Qt::CaseInsensitive),
             qPrintable(r.indice + u' ' + r.detalle));
}

void TstSqlServerDatos::esquema()
{
    Connection cn;
    abrir(cn);
    Recordset tablas;
    // The restrictions follow catalog, schema, table name and table type; giving the type alone
    // returns every view.
    QVERIFY_DB(cn, tablas = cn.OpenSchema(adSchemaTables, {QVariant(), QVariant(), QVariant(), QStringLiteral("VIEW")}));
    QStringList vistas;
    // This server gives the names of tables and views in small letters (SQL
    // Server as they were created); the program compares them ignoring case.
    for (; !tablas.Eof(); tablas.MoveNext())
        vistas << tablas.Fields().Item(QStringLiteral("TABLE_NAME")).Value().toString().toUpper();
    QVERIFY2(vistas.contains(QStringLiteral("VT_CLIENTES")) && vistas.contains(QStringLiteral("V_MV_FALTANTES")),
             qPrintable(vistas.join(u',')));
    // MA_CLIENTES is a table, so a list restricted to views must not hold it.
    QVERIFY(!vistas.contains(QStringLiteral("MA_CLIENTES")));
    Recordset columnas;
    // For columns the third restriction is the table name; the names keep the server's order,
    // whose first must be CODIGO, out of 13.
    QVERIFY_DB(cn, columnas = cn.OpenSchema(adSchemaColumns, {QVariant(), QVariant(), QStringLiteral("MA_CLIENTES")}));
    QStringList nombres;
    for (; !columnas.Eof(); columnas.MoveNext())
        nombres << columnas.Fields().Item(QStringLiteral("COLUMN_NAME")).Value().toString();
    QCOMPARE(nombres.first(), QStringLiteral("CODIGO"));
    QCOMPARE(nombres.size(), 13);
    // The types as the server gives them: money, datetime and bit.
    Recordset rs;
    QVERIFY_DB(cn, rs = cn.Execute(QStringLiteral("SELECT TOP 1 SALDO, FECHA_ALTA, Dada_De_Baja FROM MA_CLIENTES "
                                                  "WITH(NOLOCK) ORDER BY CODIGO")));
    QCOMPARE(rs.Fields().Item(0).Type(), qint32(adCurrency));
    QCOMPARE(rs.Fields().Item(1).Type(), qint32(adDBTimeStamp));
    QCOMPARE(rs.Fields().Item(2).Type(), qint32(adBoolean));
    QVERIFY(rs.Fields().Item(1).Value().toDateTime().isValid());
}

// A statement that outlives its time-out fails as such; on this server the
// link is then dead, and the layer opens it again for the next statement.
void TstSqlServerDatos::tiempoDeEsperaYLaConexionSigue()
{
    Connection cn;
    abrir(cn);
    // One second is far shorter than the self cross join below is expected to take, so the
    // time-out has to stop it.
    cn.SetCommandTimeout(1);
    QElapsedTimer reloj;
    reloj.start();
    ErrorEjecucion e;
    QEXPECT_ERROR(Errores::TiempoAgotado,
                  cn.Execute(QStringLiteral("SELECT COUNT(*) FROM MA_ARTICULOS A, MA_ARTICULOS B, MA_ARTICULOS C "
                                            "WHERE A.DESCRIPCION + B.DESCRIPCION <> C.DESCRIPCION")),
                  e);
    // Under 8 seconds shows the time-out stopped the query rather than the query finishing; HYT00
    // is ODBC's state for a time-out.
    QVERIFY2(reloj.elapsed() < 8000, qPrintable(QString::number(reloj.elapsed())));
    QCOMPARE(cn.Errors().Item(0).SQLState, QStringLiteral("HYT00"));
    // The time-out is raised back before the same Connection runs again; the count must succeed,
    // with TA_UNIDAD's 6 rows.
    cn.SetCommandTimeout(30);
    QCOMPARE(filas(cn, QStringLiteral("SELECT COUNT(*) FROM TA_UNIDAD")), QStringLiteral("6"));
}

void TstSqlServerDatos::ingresosQueFallan_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("clave");
    QTest::addColumn<int>("nativo");
    QTest::newRow("wrong password") << "EMPRESA" << "EMPRESA" << "otra" << 18456;
    // This server says 911; the layer gives SQL Server's 4060.
    QTest::newRow("unknown database") << "NO_EXISTE" << "EMPRESA" << "EMPRESA" << int(Nativo::BaseNoDisponible);
    QTest::newRow("unknown login") << "EMPRESA" << "NADIE" << "x" << 18456;
    // This server says 33557097 ("is not permitted to log in"); the layer gives 18470.
    QTest::newRow("refused login") << "EMPRESA" << "DC_DESHABILITADO" << "Deshab_123" << 18470;
}

void TstSqlServerDatos::ingresosQueFallan()
{
    QFETCH(QString, base);
    QFETCH(QString, login);
    QFETCH(QString, clave);
    QFETCH(int, nativo);
    Connection cn;
    cn.SetConnectionTimeout(5);
    ErrorEjecucion e;
    // The string is written out rather than taken from CadenaEmpresa so that the login and
    // password can differ from the database name.
    QEXPECT_ERROR(Errores::ErrorNoEspecificado,
                  cn.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=%1;Database =%2;UId=%3;Pwd=%4;")
                              .arg(m_s.Nombre(), base, login, clave)),
                  e);
    // A failed login must leave the connection closed.
    QCOMPARE(cn.State(), qint32(adStateClosed));
    bool hallado = false;
    QStringList nativos;
    // The expected native number may sit at any position among the errors, so each is checked, and
    // all of them are collected for the failure message.
    for (int i = 0; i < cn.Errors().Count(); ++i) {
        nativos << QString::number(cn.Errors().Item(i).NativeError);
        hallado = hallado || cn.Errors().Item(i).NativeError == nativo;
    }
    QVERIFY2(hallado, qPrintable(nativos.join(u',') + u' ' + e.Description));
}

// A server that takes the connection and never answers: the login gives up
// after the connection's time-out instead of waiting for ever.
void TstSqlServerDatos::servidorQueNoContesta()
{
    // The listening socket takes the connection but never answers the login, so only the
    // connection time-out can end the wait.
    const int oyente = ::socket(AF_INET, SOCK_STREAM, 0);
    QVERIFY(oyente >= 0);
    // The zeroed address asks for port 0, so bind takes a free port that getsockname then reads
    // back.
    sockaddr_in dir{};
    dir.sin_family = AF_INET;
    dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t largo = sizeof dir;
    QVERIFY(::bind(oyente, reinterpret_cast<sockaddr *>(&dir), sizeof dir) == 0);
    QVERIFY(::listen(oyente, 4) == 0);
    QVERIFY(::getsockname(oyente, reinterpret_cast<sockaddr *>(&dir), &largo) == 0);
    const int puerto = ntohs(dir.sin_port);
    Connection cn;
    cn.SetConnectionTimeout(3);
    QElapsedTimer reloj;
    reloj.start();
    ErrorEjecucion e;
    QEXPECT_ERROR(Errores::ErrorNoEspecificado,
                  cn.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=127.0.0.1:%1;Database =EMPRESA;UId=EMPRESA;"
                                         "Pwd=EMPRESA;Connect Timeout=3;")
                              .arg(puerto)),
                  e);
    ::close(oyente);
    // At least 2.5 s shows the three-second time-out was waited for; under 10 s shows it was kept.
    QVERIFY2(reloj.elapsed() >= 2500 && reloj.elapsed() < 10000, qPrintable(QString::number(reloj.elapsed())));
}

// The data-access class on the server as the program opens it: the record
// lookups, the maximum code and the schema builders.
void TstSqlServerDatos::busquedasYConstructores()
{
    OperadorGuionado operador;
    DB_Dll &db = DB_Dll::Compartido();
    // The shared data-access object is reset to defaults here and again at the end, so no earlier
    // or later test sees this one's connection.
    db = DB_Dll{};
    db.gServidor = m_s.Nombre();
    db.gDBName = db.gUsuario = db.gUserPassWord = QStringLiteral("EMPRESA");
    db.OpenServerADODB(false, 3, {}, false, false);
    QVERIFY(db.gOpenFlag);
    // The layer must have recognised the server's dialect from the open connection.
    QCOMPARE(db.gCnn().Comportamiento()->dialecto, Dialecto::SqlServer);
    QVERIFY(db.ExisteEnTabla(QStringLiteral("TA_UNIDAD"), QStringLiteral("KG"), QStringLiteral("IdUnidad")));
    // A key holding a quote must come back as absent without a message; the last check confirms
    // that none was shown.
    QVERIFY(!db.ExisteEnTabla(QStringLiteral("TA_UNIDAD"), QStringLiteral("K'G"), QStringLiteral("IdUnidad")));
    QCOMPARE(db.DatosTabla(QStringLiteral("TA_DEPOSITO"), QStringLiteral("01"), QStringLiteral("Descripcion"),
                           QStringLiteral("IdDeposito"))
                 .toString(),
             QStringLiteral("Depósito central"));
    // 16 is the largest IdRubro in the demo data.
    QCOMPARE(db.BuscaMaximo(QStringLiteral("TA_RUBROS"), QStringLiteral("IdRubro")).toInt(), 16);
    QVERIFY(db.ExisteTablaDB(QStringLiteral("MA_CLIENTES")));
    QVERIFY(!db.ExisteTablaDB(QStringLiteral("NO_EXISTE")));
    // Column names match ignoring case: razon_social finds RAZON_SOCIAL.
    QVERIFY(db.ExisteCampoDB(QStringLiteral("MA_CLIENTES"), QStringLiteral("razon_social")));
    // VerCampoDB must leave DC_TEXTOS with a NOTA column, given VARCHAR(20) and '-'; the next line
    // checks that it exists, and the table goes at the end of the run.
    QVERIFY(db.VerCampoDB(QStringLiteral("DC_TEXTOS"), QStringLiteral("NOTA"), true, QStringLiteral("VARCHAR(20)"),
                          true, QStringLiteral("'-'")));
    QVERIFY(db.ExisteCampoDB(QStringLiteral("DC_TEXTOS"), QStringLiteral("NOTA")));
    QVERIFY(operador.mostrados().isEmpty());
    db = DB_Dll{};
}

QTEST_MAIN(TstSqlServerDatos)
#include "tst_sqlserver_datos.moc"
