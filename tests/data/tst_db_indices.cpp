// Which index leads with a column, as the backend tells it: every case runs on
// the embedded backend and on the same file through the SQLite ODBC driver.

#include "BasePrueba.h"
#include "data/db/Connection.h"
#include "data/db/MotorSqlite.h"
#include "support/EntornoPrueba.h"

#include <QFile>
#include <QTest>
#include <memory>
#include <sqlite3.h>

using namespace db;

namespace {

// "sí IX_A (MA_X.NOMBRE)", "no", "desconocido": the state, the index and the
// column it was asked of.
QString Resumen(const IndiceColumna &i)
{
    // Maps the three states to sí, no and desconocido; ConIndice with index IX_A on MA_X.NOMBRE
    // gives sí IX_A (MA_X.NOMBRE).
    const char *estado = i.estado == IndiceColumna::Estado::ConIndice ? "sí"
        : i.estado == IndiceColumna::Estado::SinIndice                ? "no"
                                                                      : "desconocido";
    QString r = QString::fromUtf8(estado);
    // Name and base column are added only when set, so a computed column summarises as a bare no
    // or desconocido.
    if (!i.indice.isEmpty())
        r += u' ' + i.indice;
    if (!i.tablaBase.isEmpty())
        r += QStringLiteral(" (%1.%2)").arg(i.tablaBase, i.columnaBase);
    return r;
}

// SQLite's own SQL on the file, with the collations the program's files carry.
bool EjecutarPropio(const QString &archivo, const char *sql)
{
    sqlite3 *db = nullptr;
    // READWRITE without CREATE, so the file made by CrearBase must already exist.
    sqlite3_open_v2(QFile::encodeName(archivo).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // Done before running the SQL, since statements on the program's tables can need those
    // collations.
    MotorSqlite::PrepararConexion(db);
    char *msg = nullptr;
    // sqlite3_exec runs each semicolon-separated statement in turn and stops at the first failure,
    // leaving its message in msg.
    const bool ok = sqlite3_exec(db, sql, nullptr, nullptr, &msg) == SQLITE_OK;
    if (!ok)
        qWarning("%s", msg);
    // sqlite3_free accepts null, so this also holds when exec succeeded and msg was never set.
    sqlite3_free(msg);
    sqlite3_close(db);
    return ok;
}

}

// Every test function runs once per global row, so each case is checked on both backends over
// freshly created tables.
class TstDbIndices : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data();
    void init();
    void cleanup();
    void indiceDeColumna_data();
    void indiceDeColumna();

private:
    std::unique_ptr<EntornoPrueba> m_entorno;
    std::unique_ptr<Connection> m_cn;
};

void TstDbIndices::initTestCase_data()
{
    QTest::addColumn<QString>("servidor");
    QTest::newRow("sqlite direct") << QStringLiteral("LOCAL");
    // The same file reached through the ODBC driver; init skips this row when the driver is
    // missing.
    QTest::newRow("sqlite through odbc") << QStringLiteral("PRUEBAODBC");
}

void TstDbIndices::init()
{
    QFETCH_GLOBAL(QString, servidor);
    if (servidor == QLatin1String("PRUEBAODBC") && !prueba::HayOdbcSqlite())
        QSKIP("The SQLite ODBC driver (libsqliteodbc) is not installed");
    m_entorno = std::make_unique<EntornoPrueba>();
    prueba::RegistrarServidorOdbc(m_entorno->carpeta());
    // CrearBase returns the file's path, which EjecutarPropio below opens alongside the
    // connection.
    const QString archivo = prueba::CrearBase(m_entorno->carpeta() + QStringLiteral("datos"), QStringLiteral("EMPRESA"));
    m_cn = std::make_unique<Connection>();
    QVERIFY_DB(*m_cn, m_cn->Open(prueba::CadenaSqlServer(servidor, QStringLiteral("EMPRESA"))));
    // Tables, index and view are created through the program's connection in its own dialect
    // (IDENTITY, BIT, + for concatenation), one statement per line.
    QVERIFY_DB(*m_cn, m_cn->Execute(QStringLiteral(
        "CREATE TABLE MA_PRUEBA (CODIGO VARCHAR(10) NOT NULL PRIMARY KEY, NOMBRE VARCHAR(40) NOT NULL,"
        " CIUDAD VARCHAR(40) NULL, NOTA VARCHAR(40) NULL, BAJA BIT NOT NULL DEFAULT 0)\n"
        "CREATE INDEX IX_MA_PRUEBA_NOMBRE ON MA_PRUEBA (NOMBRE)\n"
        "CREATE TABLE MA_NUMERADA (ID INT IDENTITY(1,1) NOT NULL PRIMARY KEY, DETALLE VARCHAR(40) NULL)\n"
        "CREATE VIEW VT_PRUEBA AS SELECT NOMBRE, CODIGO, CIUDAD, NOMBRE + '-' + CODIGO AS ETIQUETA FROM MA_PRUEBA")));
    // Indexes the program never writes: one ordered by plain bytes, one of a
    // part of the rows only.
    QVERIFY(EjecutarPropio(archivo, "CREATE INDEX IX_CIUDAD_BYTES ON MA_PRUEBA (CIUDAD COLLATE BINARY);"
                                    "CREATE INDEX IX_NOTA_ACTIVAS ON MA_PRUEBA (NOTA) WHERE BAJA = 0;"));
}

void TstDbIndices::cleanup()
{
    m_cn.reset();
    m_entorno.reset();
}

void TstDbIndices::indiceDeColumna_data()
{
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<QString>("columna");
    QTest::addColumn<QString>("directo"); // Resumen() on the embedded backend
    QTest::addColumn<QString>("odbc");    // and through the ODBC driver
    QTest::addColumn<QString>("detalle"); // part of the detail, on both

    QTest::newRow("indexed column of the table")
        << "MA_PRUEBA" << "NOMBRE" << "sí IX_MA_PRUEBA_NOMBRE (MA_PRUEBA.NOMBRE)"
        << "sí IX_MA_PRUEBA_NOMBRE (MA_PRUEBA.NOMBRE)" << "";
    // The view's column is traced back to MA_PRUEBA.NOMBRE, and the name matches regardless of
    // case.
    QTest::newRow("view column, asked of its table")
        << "VT_PRUEBA" << "nombre" << "sí IX_MA_PRUEBA_NOMBRE (MA_PRUEBA.NOMBRE)"
        << "sí IX_MA_PRUEBA_NOMBRE (MA_PRUEBA.NOMBRE)" << "";
    QTest::newRow("text primary key")
        << "VT_PRUEBA" << "CODIGO" << "sí clave primaria (MA_PRUEBA.CODIGO)" << "sí clave primaria (MA_PRUEBA.CODIGO)"
        << "";
    QTest::newRow("numbered key is the rowid")
        << "MA_NUMERADA" << "ID" << "sí clave primaria (MA_NUMERADA.ID)" << "sí clave primaria (MA_NUMERADA.ID)" << "";
    QTest::newRow("no index")
        << "MA_NUMERADA" << "DETALLE" << "no (MA_NUMERADA.DETALLE)" << "no (MA_NUMERADA.DETALLE)"
        << "ningún índice empieza por la columna";
    // The index covers only rows with BAJA = 0, so it is not reported as leading the column, and
    // the detail names it.
    QTest::newRow("partial index serves no search")
        << "MA_PRUEBA" << "NOTA" << "no (MA_PRUEBA.NOTA)" << "no (MA_PRUEBA.NOTA)" << "IX_NOTA_ACTIVAS es parcial";
    // Only the embedded backend knows the column's own collation.
    QTest::newRow("index of another collation")
        << "VT_PRUEBA" << "CIUDAD" << "no (MA_PRUEBA.CIUDAD)" << "sí IX_CIUDAD_BYTES (MA_PRUEBA.CIUDAD)"
        << "BINARY";
    // Neither backend finds a base column; the embedded one settles on no, the driver on
    // desconocido.
    QTest::newRow("computed column")
        << "VT_PRUEBA" << "ETIQUETA" << "no" << "desconocido" << "";
}

void TstDbIndices::indiceDeColumna()
{
    QFETCH_GLOBAL(QString, servidor);
    QFETCH(QString, tabla);
    QFETCH(QString, columna);
    QFETCH(QString, directo);
    QFETCH(QString, odbc);
    QFETCH(QString, detalle);
    IndiceColumna i;
    QVERIFY_DB(*m_cn, i = m_cn->IndiceDeColumna(tabla, columna));
    // Picks the expected summary for the global row's backend.
    QCOMPARE(Resumen(i), servidor == QLatin1String("LOCAL") ? directo : odbc);
    // An empty detail column matches any text, since contains with an empty string is always true.
    QVERIFY2(i.detalle.contains(detalle), qPrintable(i.detalle));
}

QTEST_GUILESS_MAIN(TstDbIndices)
#include "tst_db_indices.moc"
