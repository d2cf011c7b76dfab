#pragma once

#include "Dialecto.h"
#include "Motor.h"

#include <QString>

// What the layer must know of a backend to speak to it in SQL Server's terms,
// written down once per backend and chosen when a connection opens: by the
// backend's dialect and by the way in (SQLite's own library, or a driver).
// The rest of the layer reads these answers instead of asking which backend
// it is talking to.
namespace db {

struct ComportamientoMotor
{
    Dialecto dialecto = Dialecto::SqlServer;
    QString nombre; // for messages and tests: "SQL Server", "SQLite (embebido)"...

    // The system's statements are rewritten from SQL Server's dialect, with
    // these options (the clock, the text collation, the accent-blind search).
    bool traducir = false;
    OpcionesDialecto opciones;

    // The backend counts nested BEGIN TRANSACTIONs itself (only the outermost
    // COMMIT commits); otherwise the layer counts them and only the outermost
    // reaches the backend.
    bool anidaTransacciones = true;

    // The owner the schema rowsets give the tables of a backend that has none.
    QString propietario;

    // The types of a result's columns come from their declaration
    // ("VARCHAR(40)", "MONEY") rather than from the driver's type codes.
    bool tiposDeclarados = false;

    // Statements pass through the Oracle dictionary before they run.
    bool oracle = false;

    // Another database of the same server becomes the current one with USE.
    bool cambiaDeBase = false;

    // Rows are addressed by their rowid: one just inserted is read back as
    // stored (defaults, row number) by it, and an update of one row is held
    // to it (elsewhere: UPDATE TOP (1)).
    bool filasPorRowid = false;

    // Where the backend tells which index leads with a column.
    enum class Indices { Desconocidos, CatalogoSqlServer, ListaSqlite };
    Indices indices = Indices::Desconocidos;

    // A driver's native error as the SQL Server native code the routines
    // branch on (ClaveDuplicada, ErrorDeRed...); `estado` may be corrected.
    qint32 (*nativo)(qint32 nativo, const QString &mensaje, QString &estado) = nullptr;

    qint32 Nativo(qint32 n, const QString &mensaje, QString &estado) const
    {
        return nativo ? nativo(n, mensaje, estado) : n;
    }
};

// `embebido`: the database is reached through SQLite's own library, whose
// result codes the embedded backend maps itself.
const ComportamientoMotor &ComportamientoDe(Dialecto dialecto, bool embebido);

}
