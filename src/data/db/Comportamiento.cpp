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

ComportamientoMotor SqlServer()
{
    ComportamientoMotor c;
    c.dialecto = Dialecto::SqlServer;
    c.nombre = QStringLiteral("SQL Server");
    c.cambiaDeBase = true;
    c.indices = ComportamientoMotor::Indices::CatalogoSqlServer;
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
