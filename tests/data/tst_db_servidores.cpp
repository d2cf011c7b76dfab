// Where a connection string leads (server resolution, the provider forms), and
// bad input that must end in an error the data-access class can report.

#include "BasePrueba.h"
#include "data/db/Servidores.h"
#include "support/EntornoPrueba.h"

#include <QElapsedTimer>
#include <QTest>

using namespace db;

// QTest runs each private slot as one test, and runs a slot with a matching _data slot once for
// each row that slot adds.
class TstDbServidores : public QObject
{
    Q_OBJECT

private slots:
    void leeLaCadenaDeConexion();
    void resuelveElDestino_data();
    void resuelveElDestino();
    void entradaMalaTerminaEnError_data();
    void entradaMalaTerminaEnError();
};

// Six segments give six pairs, because the trailing ";" adds none. The key in "Database =" comes
// back as "Database", so the space before "=" is dropped. The backslash in "srv\INST" is kept. In
// "{a;b}}}" the braces quote the value, so its ";" does not split it, and "}}" stands for one "}",
// which gives "a;b}" for the Pwd pair at index 4.
void TstDbServidores::leeLaCadenaDeConexion()
{
    const auto pares = LeerCadenaConexion(
        QStringLiteral("PROVIDER=SQLOLEDB;Server=srv\\INST;Database =EMPRESA;UId=sa;Pwd={a;b}}};Connect Timeout=5;"));
    QCOMPARE(pares.size(), 6);
    QCOMPARE(pares[2].first, QStringLiteral("Database"));
    QCOMPARE(pares[2].second, QStringLiteral("EMPRESA"));
    QCOMPARE(pares[1].second, QStringLiteral("srv\\INST"));
    QCOMPARE(pares[4].second, QStringLiteral("a;b}"));
}

// Each row gives the settings text, a connection string, whether an embedded SQLite file is
// expected, the dialect, and the expected file or ODBC fragment.
void TstDbServidores::resuelveElDestino_data()
{
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QString>("cadena");
    QTest::addColumn<bool>("embebido");
    QTest::addColumn<int>("dialecto");
    QTest::addColumn<QString>("esperado"); // the file, relative to the application folder, or part of the ODBC string

    // All SQL Server rows share this template, with the server in %1, so the rows differ only in
    // the server name and the settings.
    const QString sqlServer = QStringLiteral("PROVIDER=SQLOLEDB;Server=%1;Database =VENTAS;UId=u;Pwd=p;Connect Timeout=5;");
    // With no settings entry, the server "local" resolves to datos/<Database>.db, here
    // datos/VENTAS.db.
    QTest::newRow("LOCAL is the embedded database in datos")
        << "" << sqlServer.arg("local") << true << int(Dialecto::Sqlite) << "datos/VENTAS.db";
    // The server "demo" matches the entry DEMO, so case is ignored. Its "sqlite:" entry moves the
    // file into that folder.
    QTest::newRow("server of the settings with a folder of its own")
        << "[Servidores]\nDEMO=sqlite:bases/demo" << sqlServer.arg("demo") << true << int(Dialecto::Sqlite)
        << "bases/demo/VENTAS.db";
    // A [Servidores] entry named LOCAL replaces the built-in LOCAL rule.
    QTest::newRow("the settings rule over LOCAL")
        << "[Servidores]\nLOCAL=sqlite:otra" << sqlServer.arg("LOCAL") << true << int(Dialecto::Sqlite)
        << "otra/VENTAS.db";
    // "srv1:1433" is split into Server and Port, and UId/Pwd are renamed UID/PWD.
    QTest::newRow("any other name is SQL Server through FreeTDS")
        << "" << sqlServer.arg("srv1:1433") << false << int(Dialecto::SqlServer)
        << "Driver=FreeTDS;Server=srv1;Port=1433;Database=VENTAS;UID=u;PWD=p;";
    // No port in the name gives Port=1433. The fragment stops before UID, so only the server part
    // is checked.
    QTest::newRow("a bare name is the default port")
        << "" << sqlServer.arg("srv1") << false << int(Dialecto::SqlServer)
        << "Driver=FreeTDS;Server=srv1;Port=1433;Database=VENTAS;";
    QTest::newRow("named instance") << "" << sqlServer.arg("srv1\\SQL2019") << false << int(Dialecto::SqlServer)
                                          << "Server=srv1\\SQL2019;Database=VENTAS";
    // An "odbc:" entry is a template: {base}, {usuario} and {clave} are filled from Database, UId
    // and Pwd.
    QTest::newRow("ODBC entry with a template")
        << "[Servidores]\nCENTRAL=odbc:Driver=FreeTDS;Server=10.0.0.5;Database={base};UID={usuario};PWD={clave}"
        << sqlServer.arg("central") << false << int(Dialecto::SqlServer)
        << "Driver=FreeTDS;Server=10.0.0.5;Database=VENTAS;UID=u;PWD=p;";
    // Oracle goes through the [ControladoresODBC] Oracle template, with Data Source filling
    // {base}.
    QTest::newRow("Oracle with its driver")
        << "[ControladoresODBC]\nOracle=Driver=OracleODBC;DBQ={base};UID={usuario};PWD={clave}"
        << "Provider=OraOLEDB.Oracle.1;Data Source=VENTAS;User Id=U1;Password=P1;" << false << int(Dialecto::Oracle)
        << "Driver=OracleODBC;DBQ=VENTAS;UID=U1;PWD=P1;";
    // A Jet string whose Data Source is a .db file is opened as embedded SQLite. The test body
    // replaces %APP% with the test folder.
    QTest::newRow("embedded local file")
        << "" << "PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source =%APP%datos/VENTAS.db;User Id=a;Jet OLEDB:Database Password=b;"
        << true << int(Dialecto::Sqlite) << "datos/VENTAS.db";
    // A Jet file that is not .db uses the Access template, and {archivo} takes the Data Source
    // path as given.
    QTest::newRow("Access file with the settings' driver")
        << "[ControladoresODBC]\nAccess=Driver=MDBTools;DBQ={archivo}"
        << "PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source =/datos/VENTAS.MDB;User Id=a;Jet OLEDB:Database Password=b;"
        << false << int(Dialecto::Access) << "Driver=MDBTools;DBQ=/datos/VENTAS.MDB;";
    // The caller's ODBC string stays on the ODBC route, and the test expects NoCreat=1 in the
    // resolved string.
    QTest::newRow("the caller's ODBC string")
        << "" << "Driver=SQLite3;Database=%APP%datos/VENTAS.db" << false << int(Dialecto::Sqlite) << "NoCreat=1";
}

void TstDbServidores::resuelveElDestino()
{
    QFETCH(QString, ini);
    QFETCH(QString, cadena);
    QFETCH(bool, embebido);
    QFETCH(int, dialecto);
    QFETCH(QString, esperado);
    EntornoPrueba entorno;
    EscribirArchivo(entorno.ruta(QStringLiteral("MX200ps.INI")), ini.toUtf8());
    // QString::replace changes cadena in place, so %APP% becomes the same folder the expected path
    // is joined to below.
    const Destino d = ResolverDestino(cadena.replace(QLatin1String("%APP%"), entorno.carpeta()));
    QCOMPARE(d.via == Destino::Via::Sqlite, embebido);
    QCOMPARE(int(d.dialecto), dialecto);
    // Embedded targets must match the full path (folder + relative name). ODBC targets need only
    // contain the fragment, and the real string is printed on failure.
    if (embebido)
        QCOMPARE(d.archivo, entorno.carpeta() + esperado);
    else
        QVERIFY2(d.cadenaOdbc.contains(esperado), qPrintable(d.cadenaOdbc));
}

// An empty enDescripcion matches any description, and an empty estado skips the SQLSTATE check.
void TstDbServidores::entradaMalaTerminaEnError_data()
{
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QString>("cadena");
    QTest::addColumn<int>("numero");
    QTest::addColumn<QString>("enDescripcion");
    QTest::addColumn<QString>("estado"); // how the first entry's SQLSTATE begins

    // "Server" with no "=" must fail to parse, and the description must mention "=".
    QTest::newRow("key without a value") << "" << "PROVIDER=SQLOLEDB;Server" << int(Errores::ErrorNoEspecificado) << "=" << "";
    QTest::newRow("unclosed brace") << "" << "PROVIDER=SQLOLEDB;Server=LOCAL;Pwd={abc"
                                      << int(Errores::ErrorNoEspecificado) << "cerrado" << "";
    QTest::newRow("empty string") << "" << "" << int(Errores::ErrorNoEspecificado) << "vacía" << "";
    QTest::newRow("unknown provider") << "" << "Provider=Nada.1;Data Source=x"
                                           << int(Errores::ProveedorNoEncontrado) << "Nada.1" << "";
    QTest::newRow("driver not installed")
        << "[Servidores]\nMALO=odbc:Driver=NoInstalado;Database={base}"
        << "PROVIDER=SQLOLEDB;Server=MALO;Database =EMPRESA;UId=a;Pwd=b;" << int(Errores::ErrorNoEspecificado) << "" << "";
    QTest::newRow("server entry of no known form")
        << "[Servidores]\nMALO=ftp://x" << "PROVIDER=SQLOLEDB;Server=MALO;Database =EMPRESA;UId=a;Pwd=b;"
        << int(Errores::ErrorNoEspecificado) << "MALO" << "";
    QTest::newRow("Oracle without a driver") << "" << "Provider=OraOLEDB.Oracle.1;Data Source=V;User Id=u;Password=p;"
                                            << int(Errores::ErrorNoEspecificado) << "Oracle" << "";
    QTest::newRow("Access file without a driver")
        << "" << "PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source =C:\\DATOS\\A.MDB;User Id=a;Jet OLEDB:Database Password=b;"
        << int(Errores::ErrorNoEspecificado) << "Access" << "";
    // Database ROTA reaches the 4096-byte file of 'x' that the test body writes, so the open must
    // fail with the SQLite message.
    QTest::newRow("damaged file") << "" << "PROVIDER=SQLOLEDB;Server=LOCAL;Database =ROTA;UId=a;Pwd=b;"
                                    << int(Errores::ErrorNoEspecificado) << "not a database" << "";
    // Only the SQLSTATE class "08" is required here. Connect Timeout=5 must end the attempt within
    // the 10 s limit that the test body checks.
    QTest::newRow("SQL Server not listening")
        << "" << "PROVIDER=SQLOLEDB;Server=127.0.0.1:1;Database =EMPRESA;UId=a;Pwd=b;Connect Timeout=5;"
        << int(Errores::ErrorNoEspecificado) << "" << "08";
}

void TstDbServidores::entradaMalaTerminaEnError()
{
    QFETCH(QString, ini);
    QFETCH(QString, cadena);
    QFETCH(int, numero);
    QFETCH(QString, enDescripcion);
    QFETCH(QString, estado);
    EntornoPrueba entorno;
    EscribirArchivo(entorno.ruta(QStringLiteral("MX200ps.INI")), ini.toUtf8());
    // This file is written for every row, but only the row naming ROTA ever opens it.
    EscribirArchivo(entorno.ruta(QStringLiteral("datos/ROTA.db")), QByteArray(4096, 'x'));
    Connection cn;
    QElapsedTimer reloj;
    reloj.start();
    ErrorEjecucion e;
    QEXPECT_ERROR(numero, cn.Open(cadena), e);
    // The limit covers the whole Open, so a target that never answers fails the test instead of
    // hanging it.
    QVERIFY(reloj.elapsed() < 10000);
    // After a failed Open the connection must be closed, and Errors must hold at least one entry
    // for the checks below to read.
    QCOMPARE(cn.State(), qint32(adStateClosed));
    QVERIFY(cn.Errors().Count() >= 1);
    QVERIFY2(e.Description.contains(enDescripcion), qPrintable(prueba::Describir(cn, e)));
    QVERIFY2(estado.isEmpty() || cn.Errors()[0].SQLState.startsWith(estado), qPrintable(prueba::Describir(cn, e)));
}

QTEST_GUILESS_MAIN(TstDbServidores)
#include "tst_db_servidores.moc"
