#include "Comportamiento.h"

#include "Errors.h"
#include "MotorSqlite.h"

namespace db {

namespace {

// The SQLite ODBC driver's codes (SQLite's primary result codes) and messages.
qint32 NativoSqliteOdbc(qint32 nativo, const QString &msg, QString &estado)
{
    if (msg.contains(QLatin1String("UNIQUE constraint")) || msg.contains(QLatin1String("PRIMARY KEY")))
        return Nativo::ClaveDuplicada;
    if (msg.contains(QLatin1String("NOT NULL constraint")))
        return Nativo::ValorNuloNoPermitido;
    if (msg.contains(QLatin1String("LARGO_"))) {
        estado = QStringLiteral("22001");
        return Nativo::DatosTruncados;
    }
    if (nativo == Nativo::RestriccionSqliteOdbc || msg.contains(QLatin1String("constraint failed")))
        return Nativo::ConflictoRestriccion;
    if (msg.contains(QLatin1String("no such table")))
        return Nativo::ObjetoInexistente;
    if (msg.contains(QLatin1String("no such column")))
        return Nativo::ColumnaInexistente;
    if (msg.contains(QLatin1String("syntax error")))
        return Nativo::ErrorDeSintaxis;
    if (nativo == Nativo::ErrorDeEntradaSqliteOdbc)
        return Nativo::ArchivoDanado; // a damaged file, not a lost link
    return nativo;
}

// A server of SQL Server's protocol that answers some failures with a number
// of its own (33557097) or another one (911 for an unknown database at login),
// and the engine's English text: the routines branch on SQL Server's codes, so
// the text tells which one it is. SQL Server's own numbers pass unchanged.
qint32 NativoSqlServer(qint32 nativo, const QString &mensaje, QString &estado)
{
    // The driver puts its name and the server's before the text: "[FreeTDS][SQL Server]...".
    QStringView msg(mensaje);
    while (msg.startsWith(u'[') && msg.indexOf(u']') > 0)
        msg = msg.mid(msg.indexOf(u']') + 1);
    constexpr qint32 kErrorPropio = 33557097, kBaseInexistente = 911, kCuentaDeshabilitada = 18470;
    if (nativo == kBaseInexistente) {
        estado = QStringLiteral("42000");
        return Nativo::BaseNoDisponible;
    }
    if (nativo != kErrorPropio)
        return nativo;
    if (msg.startsWith(QLatin1String("relation ")) && msg.contains(QLatin1String(" does not exist"))) {
        estado = QStringLiteral("42S02");
        return Nativo::ObjetoInexistente;
    }
    if (msg.startsWith(QLatin1String("column ")) && msg.contains(QLatin1String(" does not exist"))) {
        estado = QStringLiteral("42S22");
        return Nativo::ColumnaInexistente;
    }
    if (msg.startsWith(QLatin1String("syntax error"))) {
        estado = QStringLiteral("42000");
        return Nativo::ErrorDeSintaxis;
    }
    if (msg.startsWith(QLatin1String("invalid input syntax for type"))) {
        estado = QStringLiteral("22018");
        return Nativo::ConversionFallida;
    }
    if (msg.contains(QLatin1String("is not permitted to log in")))
        return kCuentaDeshabilitada;
    return nativo;
}

ComportamientoMotor SqlServer()
{
    ComportamientoMotor c;
    c.dialecto = Dialecto::SqlServer;
    c.nombre = QStringLiteral("SQL Server");
    c.cambiaDeBase = true;
    c.indices = ComportamientoMotor::Indices::CatalogoSqlServer;
    c.nativo = NativoSqlServer;
    return c;
}

ComportamientoMotor SqliteEmbebido()
{
    ComportamientoMotor c;
    c.dialecto = Dialecto::Sqlite;
    c.nombre = QStringLiteral("SQLite (embebido)");
    c.traducir = true;
    c.opciones.relojPropio = true;
    c.opciones.colacion = MotorSqlite::kColacion;
    c.opciones.sinAcentosPropio = true;
    c.anidaTransacciones = false;
    c.propietario = QStringLiteral("dbo");
    c.tiposDeclarados = true;
    c.filasPorRowid = true;
    c.indices = ComportamientoMotor::Indices::ListaSqlite;
    return c;
}

ComportamientoMotor SqliteOdbc()
{
    ComportamientoMotor c = SqliteEmbebido();
    c.nombre = QStringLiteral("SQLite (ODBC)");
    // The stock driver has none of the embedded backend's functions.
    c.opciones.relojPropio = false;
    c.opciones.colacion = QStringLiteral("NOCASE");
    c.opciones.sinAcentosPropio = false;
    c.nativo = NativoSqliteOdbc;
    return c;
}

ComportamientoMotor Oracle()
{
    ComportamientoMotor c;
    c.dialecto = Dialecto::Oracle;
    c.nombre = QStringLiteral("Oracle");
    c.oracle = true;
    return c;
}

ComportamientoMotor Access()
{
    ComportamientoMotor c;
    c.dialecto = Dialecto::Access;
    c.nombre = QStringLiteral("Access");
    return c;
}

} // namespace

const ComportamientoMotor &ComportamientoDe(Dialecto dialecto, bool embebido)
{
    static const ComportamientoMotor sqlServer = SqlServer(), sqlite = SqliteEmbebido(), sqliteOdbc = SqliteOdbc(),
                                oracle = Oracle(), access = Access();
    switch (dialecto) {
    case Dialecto::Sqlite: return embebido ? sqlite : sqliteOdbc;
    case Dialecto::Oracle: return oracle;
    case Dialecto::Access: return access;
    case Dialecto::SqlServer: break;
    }
    return sqlServer;
}

}
