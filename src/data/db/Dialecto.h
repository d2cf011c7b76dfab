#pragma once

#include "Tokens.h"

#include <QList>
#include <QString>
#include <functional>

// The system writes SQL Server's dialect; this rewrites it for a SQLite
// database: row limits, table hints, owner prefixes, SQL Server's functions,
// "+" between texts, transaction statements, batches and column definitions.
// What it cannot rewrite faithfully it refuses (ErrorTraduccion) rather than
// run something that means another thing.
namespace db {

enum class ClaseSentencia { Comun, Comenzar, Confirmar, Deshacer, Nada };

struct SentenciaTraducida
{
    QString texto;
    ClaseSentencia clase = ClaseSentencia::Comun;
    bool cambiaEsquema = false; // CREATE, ALTER, DROP
};

// Kind of a column named in a statement, for telling "+" apart.
enum class TipoDeColumna { Desconocido, Texto, Numero, Fecha, Ambiguo };

struct OpcionesDialecto
{
    // getDate() of the embedded backend is the program's clock (dc_ahora()); through
    // ODBC it is SQLite's own local time.
    bool relojPropio = true;
    // The collation that compares texts as the server does. The embedded
    // backend has one of its own (DC_TEXTO); through ODBC only SQLite's stock
    // NOCASE is there.
    QString colacion = QStringLiteral("NOCASE");
    // The accent-blind comparison ("x COLLATE Modern_Spanish_CI_AI"): the
    // embedded backend has functions of its own (dc_sin_acentos, and
    // dc_como_sin_acentos for a LIKE on a literal); through
    // ODBC the LIKE becomes a GLOB whose classes hold every form of a letter.
    bool sinAcentosPropio = true;
    std::function<TipoDeColumna(const QString &columna)> tipoColumna;
};

// The statements of a batch, each rewritten. Throws ErrorTraduccion.
QList<SentenciaTraducida> TraducirParaSqlite(const QString &sql, const OpcionesDialecto &opciones = {});

// Splits a batch of SQL Server statements (";", "GO" lines, or a new statement
// keyword) without rewriting them.
QList<QList<Token>> DividirLote(const QList<Token> &tokens);

// Whether `sql` is one SELECT that only reads: no second statement follows it
// (after ";", a GO line or another statement's first word), no word of a
// statement that writes, waits or runs something else stands anywhere in it
// (INTO, WAITFOR, EXEC, OPENROWSET...), and every literal, name and comment in
// it is closed. A batch runs every statement it holds, so a text that is run
// only to see whether it runs must pass this first.
bool EsSoloLectura(const QString &sql);

// The table of a SELECT on one table ("SELECT … FROM dbo.T with(nolock) WHERE …"),
// or an empty text when the statement reads more than one table or is no SELECT.
QString TablaDeConsulta(const QString &sql);

}
