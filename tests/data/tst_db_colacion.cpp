// The embedded file stays sound whoever touches it: the text columns the
// program creates carry a collation of its own, so that SQLite's stock tools
// (the sqlite3 shell, the SQLite ODBC driver) read the rows but refuse to
// maintain the indexes instead of ordering them another way.

#include "BasePrueba.h"
#include "data/db/Connection.h"
#include "data/db/MotorSqlite.h"
#include "data/db/Recordset.h"
#include "support/EntornoPrueba.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <memory>
#include <sqlite3.h>

using namespace db;

namespace {

// Mixed case, accents and trailing blanks, so equality and order under the program's collation
// differ from SQLite's stock ones; each name's CODIGO is its 1-based position here.
const QStringList kNombres{QStringLiteral("José"), QStringLiteral("MÉNDEZ  "), QStringLiteral("peña"),
                           QStringLiteral("Ñandú"), QStringLiteral("zeta ")};

// Runs the sqlite3 shell on a file: its output and whether it succeeded.
QPair<bool, QString> Shell(const QString &archivo, const QString &sql)
{
    // Output and error streams are joined and trimmed, so a test finds an error message in the
    // same string; trimming also drops the last row's trailing blanks.
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {archivo, sql});
    p.waitForFinished(20000);
    return {p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0,
            QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()).trimmed()};
}

// PRAGMA integrity_check as the program's sessions see the file.
QString Integridad(const QString &archivo)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(archivo).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    // Sets the handle up as the program's sessions do, so the check can walk the NOMBRE index with
    // the column's collation; a sound file then yields the single row "ok".
    MotorSqlite::PrepararConexion(db);
    sqlite3_stmt *st = nullptr;
    QString r;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            r += QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    else
        r = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return r;
}

}

// Checks that text columns created through the layer carry DC_TEXTO, and that stock SQLite tools
// can read the file but not write to it.
class TstDbColacion : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void columnasConColacionPropia();
    void elShellLeePeroNoEscribe();
    void elControladorOdbcLeePeroNoEscribe();

private:
    // Made anew in init and dropped in cleanup, so each test starts with a fresh EntornoPrueba and
    // database.
    std::unique_ptr<EntornoPrueba> m_entorno;
    QString m_archivo;
};

void TstDbColacion::init()
{
    m_entorno = std::make_unique<EntornoPrueba>();
    // The file is made beforehand because the layer does not create databases; it is the same
    // datos/EMPRESA.db that the ODBC server line points to.
    m_archivo = prueba::CrearBase(m_entorno->carpeta() + QStringLiteral("datos"), QStringLiteral("EMPRESA"));
    prueba::RegistrarServidorOdbc(m_entorno->carpeta());
    Connection cn;
    QVERIFY_DB(cn, cn.Open(prueba::CadenaSqlServer(QStringLiteral("LOCAL"), QStringLiteral("EMPRESA"))));
    // The table is created through the layer, which is what gives NOMBRE its collation; the index
    // then makes every write to NOMBRE need that collation.
    QVERIFY_DB(cn, cn.Execute(QStringLiteral("CREATE TABLE MA_PERSONAS (CODIGO INT NOT NULL PRIMARY KEY, "
                                             "NOMBRE VARCHAR(20) NOT NULL)")));
    QVERIFY_DB(cn, cn.Execute(QStringLiteral("CREATE INDEX IX_PERSONAS_NOMBRE ON MA_PERSONAS (NOMBRE)")));
    // Names are spliced into the SQL as literals; none of them contains a quote.
    for (qsizetype i = 0; i < kNombres.size(); ++i)
        QVERIFY_DB(cn, cn.Execute(QStringLiteral("INSERT INTO MA_PERSONAS (CODIGO, NOMBRE) VALUES (%1, '%2')")
                                      .arg(i + 1)
                                      .arg(kNombres.at(i))));
}

void TstDbColacion::cleanup()
{
    m_entorno.reset();
}

void TstDbColacion::columnasConColacionPropia()
{
    QCOMPARE(Integridad(m_archivo), QStringLiteral("ok"));
    const auto [ok, esquema] = Shell(m_archivo, QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'MA_PERSONAS'"));
    QVERIFY(ok);
    QVERIFY2(esquema.contains(QStringLiteral("NOMBRE VARCHAR(20) COLLATE DC_TEXTO")), qPrintable(esquema));
    // The program compares as the server does: letter case and trailing blanks ignored.
    Connection cn;
    QVERIFY_DB(cn, cn.Open(prueba::CadenaSqlServer(QStringLiteral("LOCAL"), QStringLiteral("EMPRESA"))));
    Recordset rs;
    // Matches row 2, 'MÉNDEZ  ', despite the lower case and the missing trailing blanks.
    QVERIFY_DB(cn, rs = cn.Execute(QStringLiteral("SELECT CODIGO FROM MA_PERSONAS WHERE NOMBRE = 'méndez'")));
    QCOMPARE(prueba::Filas(rs), QStringLiteral("2"));
    QVERIFY_DB(cn, rs = cn.Execute(QStringLiteral("SELECT NOMBRE FROM MA_PERSONAS ORDER BY NOMBRE")));
    // Ñandú comes last, after zeta, so Ñ does not sort as N under this collation.
    QCOMPARE(prueba::Filas(rs), QStringLiteral("José;MÉNDEZ  ;peña;zeta ;Ñandú"));
}

void TstDbColacion::elShellLeePeroNoEscribe()
{
    if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty())
        QSKIP("The sqlite3 shell is missing");
    // Rows read as they are; a comparison names a stock collation.
    const auto [leyo, filas] = Shell(m_archivo, QStringLiteral("SELECT NOMBRE FROM MA_PERSONAS NOT INDEXED ORDER BY CODIGO"));
    QVERIFY(leyo);
    // The trim in Shell removes zeta's trailing blank because it is last, while MÉNDEZ keeps its
    // two blanks.
    QCOMPARE(filas, QStringLiteral("José\nMÉNDEZ  \npeña\nÑandú\nzeta"));
    // An explicit COLLATE on the comparison overrides the column's collation, so the shell can
    // filter.
    QVERIFY(Shell(m_archivo, QStringLiteral("SELECT CODIGO FROM MA_PERSONAS WHERE NOMBRE = 'josé' COLLATE NOCASE")).first);
    // Writing would order the index another way: the shell refuses, and the file stays sound.
    for (const char *sql : {"INSERT INTO MA_PERSONAS VALUES (9, 'Otro')", "UPDATE MA_PERSONAS SET NOMBRE = 'x'",
                            "DELETE FROM MA_PERSONAS WHERE NOMBRE = 'José'"}) {
        const auto [escribio, salida] = Shell(m_archivo, QLatin1String(sql));
        QVERIFY2(!escribio && salida.contains(QStringLiteral("no such collation sequence: DC_TEXTO")), sql);
    }
    QCOMPARE(Integridad(m_archivo), QStringLiteral("ok"));

    // The program goes on writing alternately with the shell's attempts.
    Connection cn;
    QVERIFY_DB(cn, cn.Open(prueba::CadenaSqlServer(QStringLiteral("LOCAL"), QStringLiteral("EMPRESA"))));
    QVERIFY_DB(cn, cn.Execute(QStringLiteral("INSERT INTO MA_PERSONAS VALUES (6, 'ÁLVAREZ')")));
    // Interleaved with the program's writes: the shell still fails after the program has written
    // through the same index.
    QVERIFY(!Shell(m_archivo, QStringLiteral("INSERT INTO MA_PERSONAS VALUES (7, 'alvarez')")).first);
    QVERIFY_DB(cn, cn.Execute(QStringLiteral("UPDATE MA_PERSONAS SET NOMBRE = 'Peña ' WHERE CODIGO = 3")));
    QCOMPARE(Integridad(m_archivo), QStringLiteral("ok"));
}

void TstDbColacion::elControladorOdbcLeePeroNoEscribe()
{
    if (!prueba::HayOdbcSqlite())
        QSKIP("The SQLite ODBC driver is missing");
    Connection cn;
    QVERIFY_DB(cn, cn.Open(prueba::CadenaSqlServer(prueba::kServidorOdbc, QStringLiteral("EMPRESA"))));
    Recordset rs;
    // NOT INDEXED and a lookup by CODIGO keep the driver's read away from the collation.
    QVERIFY_DB(cn, rs = cn.Execute(QStringLiteral("SELECT NOMBRE FROM MA_PERSONAS NOT INDEXED WHERE CODIGO = 1")));
    QCOMPARE(prueba::Filas(rs), QStringLiteral("José"));
    bool fallo = false;
    try {
        // The insert must fail with an error naming DC_TEXTO; if it succeeded, fallo would stay
        // false and the check below fails.
        cn.Execute(QStringLiteral("INSERT INTO MA_PERSONAS (CODIGO, NOMBRE) VALUES (8, 'Otro')"));
    } catch (const ErrorEjecucion &e) {
        fallo = true;
        QVERIFY2(prueba::Describir(cn, e).contains(QStringLiteral("DC_TEXTO")), qPrintable(prueba::Describir(cn, e)));
    }
    QVERIFY(fallo);
    // Closed before the check opens its own read-only handle.
    cn.Close();
    QCOMPARE(Integridad(m_archivo), QStringLiteral("ok"));
}

QTEST_GUILESS_MAIN(TstDbColacion)
#include "tst_db_colacion.moc"
