/*
 * Helpers shared by the data-layer tests: they make SQLite database files and run raw SQL on them,
 * format recordset rows as comparable strings, write the settings file that names test servers,
 * and build connection strings. CrearDemo and AbrirEmpresaDemo are meant to be used in that order.
 * CrearDemo runs an external generator into a template folder. AbrirEmpresaDemo copies its EMPRESA
 * and KV_ESTADISTICAS files into the application's datos/ folder and opens the process-wide DB_Dll
 * on them. Failures come back as a bool, or as a message string that is empty on success.
 */
#include "BasePrueba.h"

#include "data/DB_Dll.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <sqlite3.h>

namespace prueba {

QString CrearBase(const QString &carpeta, const QString &nombre)
{
    QDir().mkpath(carpeta);
    const QString ruta = QDir(carpeta).filePath(nombre + QStringLiteral(".db"));
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(ruta).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3_exec(db, "PRAGMA user_version = 1", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return ruta;
}

bool EjecutarSqlite(const QString &archivo, const QString &sql)
{
    sqlite3 *db = nullptr;
    // Opened without SQLITE_OPEN_CREATE, so a missing file fails here instead of being made empty;
    // the handle is still closed because sqlite3_open_v2 can hand one back even when it fails.
    if (sqlite3_open_v2(QFile::encodeName(archivo).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    char *msg = nullptr;
    const bool ok = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &msg) == SQLITE_OK;
    if (!ok)
        qWarning("%s", msg);
    // sqlite3_free accepts a null pointer, so this runs whether or not exec set a message.
    sqlite3_free(msg);
    sqlite3_close(db);
    return ok;
}

QString Filas(db::Recordset &rs)
{
    QStringList filas;
    // A closed recordset, as a statement without rows returns, gives this marker instead of an
    // empty string, so it differs from an open recordset with no rows.
    if (rs.State() == db::adStateClosed)
        return QStringLiteral("(closed)");
    // Consumes the recordset, leaving it at Eof; two rows of two fields give for example
    // "C001|x;C002|NULL".
    for (; !rs.Eof(); rs.MoveNext()) {
        QStringList celdas;
        for (int i = 0; i < rs.Fields().Count(); ++i) {
            const QVariant v = rs.Fields(i).Value();
            if (v.isNull())
                celdas << QStringLiteral("NULL");
            else if (v.metaType().id() == QMetaType::QDateTime)
                celdas << v.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
            else
                celdas << v.toString();
        }
        filas << celdas.join(u'|');
    }
    return filas.join(u';');
}

QString CadenaSqlServer(const QString &servidor, const QString &base)
{
    // The database name fills Database, UId and Pwd alike: ("LOCAL", "EMPRESA") gives
    // Server=LOCAL, Database =EMPRESA, UId=EMPRESA and Pwd=EMPRESA.
    return QStringLiteral("PROVIDER=SQLOLEDB;Server=%1;Database =%2;UId=%2;Pwd=%2;Connect Timeout=5;")
        .arg(servidor, base);
}

void EscribirServidores(const QString &carpetaAplicacion, const QString &lineas)
{
    // Truncates on each call, so a later call replaces the servers an earlier one wrote; if the
    // open fails nothing is written.
    QFile f(QDir(carpetaAplicacion).filePath(QStringLiteral("MX200ps.INI")));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(QStringLiteral("[Servidores]\n%1\n").arg(lineas).toUtf8());
}

void RegistrarServidorOdbc(const QString &carpetaAplicacion)
{
    // The {carpeta} and {base} placeholders are written as literal text into the settings file.
    EscribirServidores(carpetaAplicacion, kServidorOdbc
                                              + QStringLiteral("=odbc:Driver=SQLite3;Database={carpeta}datos/{base}.db;"
                                                               "Dialecto=sqlite"));
}

bool HayOdbcSqlite()
{
    QFile f(QStringLiteral("/etc/odbcinst.ini"));
    // Only looks for a [SQLite3] section in the system's ODBC driver list; a missing or unreadable
    // file counts as no driver.
    return f.open(QIODevice::ReadOnly) && f.readAll().contains("[SQLite3]");
}

QString Describir(const db::Connection &cn, const ErrorEjecucion &e)
{
    QString s = QStringLiteral("error %1: %2").arg(e.Number).arg(e.Description);
    for (const db::Error &x : cn.Errors().Entradas())
        s += QStringLiteral("\n  [%1] native %2: %3").arg(x.SQLState).arg(x.NativeError).arg(x.Description);
    return s;
}

QString CrearDemo(const QString &programa, const QString &carpeta, int filas)
{
    QProcess demo;
    demo.start(programa, {carpeta, QString::number(filas)});
    // Waits at most two minutes for the generator.
    if (!demo.waitForFinished(120000))
        return QStringLiteral("crear_demo did not finish");
    // A crash or a non-zero exit returns whatever the generator wrote to stderr, which may be
    // empty.
    if (demo.exitStatus() != QProcess::NormalExit || demo.exitCode() != 0)
        return QString::fromLocal8Bit(demo.readAllStandardError());
    return {};
}

QString AbrirEmpresaDemo(const QString &plantilla, const QString &carpetaAplicacion)
{
    const QString datos = carpetaAplicacion + QStringLiteral("datos/");
    if (!QDir().mkpath(datos))
        return QStringLiteral("could not create ") + datos;
    // Each target is removed first because QFile::copy does not overwrite an existing file.
    for (const QString &base : {QStringLiteral("EMPRESA.db"), QStringLiteral("KV_ESTADISTICAS.db")}) {
        QFile::remove(datos + base);
        if (!QFile::copy(QDir(plantilla).filePath(base), datos + base))
            return QStringLiteral("could not copy ") + base;
    }
    DB_Dll &db = DB_Dll::Compartido();
    // Resets the shared object to a default-constructed one, so settings left by an earlier test
    // do not carry into this open.
    db = DB_Dll{};
    db.gServidor = QStringLiteral("LOCAL");
    db.gDBName = db.gUsuario = db.gUserPassWord = QStringLiteral("EMPRESA");
    db.OpenServerADODB(false, 3, {}, true, true);
    // Success is read from gOpenFlag after the call, not from a return value.
    return db.gOpenFlag ? QString() : QStringLiteral("EMPRESA did not open");
}

}
