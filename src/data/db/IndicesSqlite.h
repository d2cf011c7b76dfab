#pragma once

#include "Motor.h"

#include <functional>

// The indexes of a SQLite database as its index list tells them, read through
// whichever backend reaches the file (the embedded one or the ODBC driver).
namespace db {

struct FuenteIndicesSqlite
{
    // Runs one statement of SQLite's own dialect and reads its rows (and the
    // table and column each result column comes from, when the backend knows).
    std::function<void(const QString &sql, Resultado &filas)> ejecutar;
    // The collation of a table's column (empty when the backend cannot tell):
    // an index ordered by another collation does not serve that column's order.
    std::function<QString(const QString &tabla, const QString &columna)> colacionDe;
    // Whether the backend names the origin of every result column it can: then
    // a column of a view without one is a computed column.
    bool informaOrigen = false;
};

IndiceColumna IndiceSqlite(const FuenteIndicesSqlite &fuente, const QString &tabla, const QString &columna);

}
