// The backend's extension in SQLite's own tools: with it, the sqlite3 shell
// and the SQLite ODBC driver read and write the demo as the program does
// (same order, same comparisons, indexes kept sound); without it they may read
// the rows but not write.

#include "BasePrueba.h"
#include "data/db/MotorSqlite.h"
#include "data/db/Recordset.h"
#include "support/EntornoPrueba.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace db;

namespace {

// The statement the default customers lookup runs.
const QString kConsultaClientes = QStringLiteral(
    "SELECT TOP 1000 RAZON_SOCIAL,CODIGO,CONTACTO FROM VT_CLIENTES  with(nolock)  WHERE Dada_De_Baja = 0 "
    "ORDER BY RAZON_SOCIAL, CODIGO");

}

// Each test works on its own copy of a demo database and compares what the sqlite3 shell or the
// ODBC driver returns with what the program's own Connection returns for the same SQL.
class TstDbExtension : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void elShellLeeComoElPrograma_data();
    void elShellLeeComoElPrograma();
    void elShellEscribeComoElPrograma();
    void sinLaExtensionNoEscribe();
    void elControladorOdbcConLaExtension();

private:
    // The shell's output (rows as "a|b;c|d") and whether it succeeded.
    QPair<bool, QString> shell(const QString &sql, bool conExtension = true) const;
    // Runs the SQL through the program's Connection on the LOCAL server and returns the rows as
    // prueba::Filas formats them, or the error text when execution throws.
    QString programa(const QString &sql);

    // Built once for the whole case; init copies its EMPRESA.db so every test starts from the same
    // untouched file.
    QTemporaryDir m_plantilla;
    std::unique_ptr<EntornoPrueba> m_entorno;
    QString m_archivo;
};

void TstDbExtension::initTestCase()
{
    // Every test here needs the shell on the PATH, so without it the whole case is skipped.
    if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty())
        QSKIP("The sqlite3 shell is missing");
    const QString fallo = prueba::CrearDemo(QStringLiteral(CREAR_DEMO), m_plantilla.path(), 300);
    QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
}

void TstDbExtension::init()
{
    // A fresh environment per test, whose folder receives the datos/ copy; cleanup() drops it
    // after each test.
    m_entorno = std::make_unique<EntornoPrueba>();
    const QString datos = m_entorno->carpeta() + QStringLiteral("datos/");
    QDir().mkpath(datos);
    m_archivo = datos + QStringLiteral("EMPRESA.db");
    // QFile::copy fails when the target already exists, so the test stops here rather than reuse
    // an old file.
    QVERIFY(QFile::copy(m_plantilla.filePath(QStringLiteral("EMPRESA.db")), m_archivo));
}

void TstDbExtension::cleanup()
{
    m_entorno.reset();
}

QPair<bool, QString> TstDbExtension::shell(const QString &sql, bool conExtension) const
{
    QStringList argumentos;
    if (conExtension)
        argumentos << QStringLiteral("-cmd") << QStringLiteral(".load %1").arg(QStringLiteral(EXTENSION));
    // -bail stops at the first error and makes the shell exit non-zero, which the first element of
    // the result reports.
    argumentos << QStringLiteral("-bail") << m_archivo << sql;
    QProcess p;
    p.start(QStringLiteral("sqlite3"), argumentos);
    p.waitForFinished(30000);
    // Error text is appended after normal output, so a failing write returns its message in the
    // text the tests search.
    const QString salida = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()).trimmed();
    // Rows come one per line; output a|b, newline, c|d becomes a|b;c|d, the separator the
    // program's rows are compared with.
    return {p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, QString(salida).replace(u'\n', u';')};
}

QString TstDbExtension::programa(const QString &sql)
{
    Connection cn;
    try {
        cn.Open(prueba::CadenaSqlServer(QStringLiteral("LOCAL"), QStringLiteral("EMPRESA")));
        Recordset rs = cn.Execute(sql);
        return prueba::Filas(rs);
    } catch (const ErrorEjecucion &e) {
        // A failed statement yields its description instead of rows, so callers compare errors the
        // same way as results.
        return prueba::Describir(cn, e);
    }
}

void TstDbExtension::elShellLeeComoElPrograma_data()
{
    QTest::addColumn<QString>("sql");
    QTest::newRow("count, through the index") << "SELECT COUNT(*) FROM MA_CLIENTES";
    QTest::newRow("a view") << "SELECT COUNT(*), MIN(RAZON_SOCIAL) FROM VT_CLIENTES WHERE Dada_De_Baja = 0";
    // Accented names sort among their letters, not after z.
    QTest::newRow("order by a text column") << "SELECT RAZON_SOCIAL, CODIGO FROM MA_CLIENTES ORDER BY RAZON_SOCIAL, CODIGO";
    // The subquery takes C000007's name, uppercases it and appends two blanks; the row must still
    // be found, so equality in the shell has to ignore case and trailing blanks as the program's
    // does.
    QTest::newRow("case and trailing blanks ignored")
        << "SELECT CODIGO FROM MA_CLIENTES WHERE RAZON_SOCIAL = (SELECT UPPER(RAZON_SOCIAL) || '  ' FROM "
           "MA_CLIENTES WHERE CODIGO = 'C000007')";
    // The pattern is upper case with an accented letter, so matching needs case folding beyond
    // ASCII.
    QTest::newRow("like folds every letter") << "SELECT COUNT(*) FROM MA_CLIENTES WHERE RAZON_SOCIAL LIKE '%CARNICERÍA%'";
    QTest::newRow("accent-blind search")
        << "SELECT COUNT(*) FROM MA_CLIENTES WHERE dc_sin_acentos(RAZON_SOCIAL) LIKE '%carniceria%'";
    QTest::newRow("accent-blind search, folded as it compares")
        << "SELECT COUNT(*) FROM MA_CLIENTES WHERE dc_como_sin_acentos(RAZON_SOCIAL, '%carniceria%')";
}

void TstDbExtension::elShellLeeComoElPrograma()
{
    QFETCH(QString, sql);
    const QString esperado = programa(sql);
    // A zero count or an empty result would let both sides agree without testing anything, so the
    // program must find rows first.
    QVERIFY(!esperado.isEmpty() && esperado != u"0");
    const auto [ok, filas] = shell(sql);
    QVERIFY2(ok, qPrintable(filas));
    // Same text means same rows in the same order, so the shell's sorting and comparisons must
    // match the program's.
    QCOMPARE(filas, esperado);
}

void TstDbExtension::elShellEscribeComoElPrograma()
{
    // Insert, update and delete run in one shell call followed by integrity_check; with -bail a
    // failure stops the batch, and the only output expected is integrity_check's ok.
    const auto [escribio, salida] = shell(QStringLiteral(
        "INSERT INTO MA_CLIENTES (CODIGO, RAZON_SOCIAL) VALUES ('Z0001', 'ñandú Ñoño');"
        "UPDATE MA_CLIENTES SET RAZON_SOCIAL = 'Álvarez e hijos' WHERE CODIGO = 'C000003';"
        "DELETE FROM MA_CLIENTES WHERE CODIGO = 'C000004';"
        "PRAGMA integrity_check;"));
    QVERIFY2(escribio, qPrintable(salida));
    QCOMPARE(salida, QStringLiteral("ok"));
    // The program finds the rows through its index as it finds its own.
    QCOMPARE(programa(QStringLiteral("SELECT CODIGO FROM MA_CLIENTES WHERE RAZON_SOCIAL IN ('ÑANDÚ ÑOÑO  ', "
                                     "'álvarez E HIJOS') ORDER BY CODIGO")),
             QStringLiteral("C000003;Z0001"));
    // One row inserted and one deleted leave the count unchanged at 300.
    QCOMPARE(programa(QStringLiteral("SELECT COUNT(*) FROM MA_CLIENTES")), QStringLiteral("300"));
    QCOMPARE(shell(QStringLiteral("PRAGMA integrity_check")).second, QStringLiteral("ok"));
}

void TstDbExtension::sinLaExtensionNoEscribe()
{
    // The file's bytes before the attempts; equality afterwards shows no write left anything
    // behind.
    const QByteArray antes = LeerArchivo(m_archivo);
    for (const char *sql : {"INSERT INTO MA_CLIENTES (CODIGO, RAZON_SOCIAL) VALUES ('Z0001', 'Otro')",
                            "UPDATE MA_CLIENTES SET RAZON_SOCIAL = 'x' WHERE CODIGO = 'C000001'",
                            "DELETE FROM MA_CLIENTES WHERE CODIGO = 'C000001'"}) {
        // Without the extension the DC_TEXTO collation is unknown, so each write must fail with
        // that message rather than succeed or fail for another reason.
        const auto [escribio, salida] = shell(QLatin1String(sql), false);
        QVERIFY2(!escribio && salida.contains(QStringLiteral("no such collation sequence: DC_TEXTO")),
                 qPrintable(salida));
    }
    QVERIFY(LeerArchivo(m_archivo) == antes);
}

void TstDbExtension::elControladorOdbcConLaExtension()
{
    if (!prueba::HayOdbcSqlite())
        QSKIP("The SQLite ODBC driver is missing");
    const QString esperado = programa(kConsultaClientes);
    // More than 100 separators means over 101 rows, so the comparison covers a long sorted list.
    QVERIFY(esperado.count(u';') > 100);
    // Two servers on the same file: CONEXT loads the extension through the driver's LoadExt
    // option, SINEXT does not.
    prueba::EscribirServidores(m_entorno->carpeta(),
                               QStringLiteral("CONEXT=odbc:Driver=SQLite3;Database={carpeta}datos/{base}.db;"
                                              "LoadExt=%1;Dialecto=sqlite\n"
                                              "SINEXT=odbc:Driver=SQLite3;Database={carpeta}datos/{base}.db;"
                                              "Dialecto=sqlite")
                                   .arg(QStringLiteral(EXTENSION)));
    Connection cn;
    QVERIFY_DB(cn, cn.Open(prueba::CadenaSqlServer(QStringLiteral("CONEXT"), QStringLiteral("EMPRESA"))));
    Recordset rs;
    QVERIFY_DB(cn, rs = cn.Execute(kConsultaClientes));
    QCOMPARE(prueba::Filas(rs), esperado);
    cn.Close();

    // Without it the driver cannot run the lookup at all.
    Connection sin;
    QVERIFY_DB(sin, sin.Open(prueba::CadenaSqlServer(QStringLiteral("SINEXT"), QStringLiteral("EMPRESA"))));
    // Stays false if the lookup succeeds or fails for a reason not naming DC_TEXTO.
    bool fallo = false;
    try {
        sin.Execute(kConsultaClientes);
    } catch (const ErrorEjecucion &e) {
        fallo = prueba::Describir(sin, e).contains(QStringLiteral("DC_TEXTO"));
    }
    QVERIFY(fallo);
}

QTEST_GUILESS_MAIN(TstDbExtension)
#include "tst_db_extension.moc"
