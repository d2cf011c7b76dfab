#pragma once

#include <QString>
#include <QVariant>

// The statements and rules of the list lookup window that need no window: the
// table a statement reads, the new search of F5, the date ordering, the stock
// level of an article row, the missing-article report and the maintenance
// program of a table.
namespace SentenciasConsulta {

// The table after the statement's first "from": "SELECT ... FROM VT_CLIENTES
// with(nolock) WHERE ..." gives VT_CLIENTES. Empty when there is no "from".
QString TablaConsulta(const QString &sql);

// Where the statement's own clause `clausula` ("order by", "where"; its words
// may stand apart by any blanks, letter case ignored) begins: the first place,
// or the last with `ultima`, where it stands as whole words outside literals,
// bracketed or quoted names, comments and parentheses. -1 when it does not.
// Words an operator typed into a search are inside a literal, so they are
// never taken for a clause.
qsizetype PosicionClausula(const QString &sql, const QString &clausula, bool ultima = false);
// Whether `texto` stands in the statement outside its literals and comments
// (letter case ignored): a table name, never a searched text.
bool ContieneFueraDeTextos(const QString &sql, const QString &texto);
// Whether every literal, name and comment of the statement is closed: only
// then does a condition added at its end stand as written.
bool BienCerrada(const QString &sql);

// A searched text as a LIKE pattern that matches it as typed: "%", "_" and
// "[" preceded by the escape mark, and the mark itself doubled. `escapa`: the
// text held one of them, so the condition needs EscapeLike() after the
// pattern; otherwise the pattern is the text unchanged.
struct PatronLiteral
{
    QString patron;
    bool escapa = false;
};
PatronLiteral Escapar(const QString &texto);
// " ESCAPE '\' ", the clause that gives the escape mark its meaning.
QString EscapeLike();

// A new search (F5) on column `campo` with the text the operator typed.
struct NuevaBusqueda
{
    bool compuesta = false; // false: the statement leaves a literal, name or comment open, nothing is composed
    QString sql;            // the statement to reload with
    QString sqlActual;      // the statement without its ordering or grouping tail
    QString cola;           // that tail ("ORDER BY ..." or "GROUP BY ...")
    QString texto;          // what the search box shows before it is emptied
};
// The text is matched as typed: only its blanks (contains-search) or its "*"
// (starts-with search) are wildcards; an apostrophe is doubled and "%", "_"
// and "[" are escaped (Escapar).
// `sinAcentos`: the column is compared without accents or letter case
// (CondicionSinAcentos) and the text is taken without them.
NuevaBusqueda ArmarNuevaBusqueda(const QString &sql, const QString &campo, const QString &texto, bool usaLike,
                                 bool sinAcentos = false);

// A new search (F5) of several words across the columns `campos`: a row is
// kept when every word (blanks part them) stands in one of the columns,
// "(c1 like '%w1%' OR c2 like '%w1%') AND (c1 like '%w2%' OR ...)". Each
// word is matched as typed, inside its own literal, as ArmarNuevaBusqueda
// matches a text, accents as Comparar says. Nothing composed for no word.
NuevaBusqueda ArmarPalabras(const QString &sql, const QStringList &campos, const QString &texto,
                            bool sinAcentos = false);

// A column as the accent-blind search compares it: through the server's
// collation that ignores case and accents but keeps ñ a letter of its own.
// The embedded backend and the SQLite driver rewrite it.
QString CondicionSinAcentos(const QString &columna);
// The same column compared ignoring letter case but not accents.
QString CondicionConAcentos(const QString &columna);
// A column and a typed text as a search compares them: the switch off, as
// they are; on, the accents count when typed: a text without them is folded
// and the column compared without accents, a text with one stays as typed and
// the column is compared with its accents (letter case ignored either way).
struct Comparacion
{
    QString columna;
    QString texto;
};
Comparacion Comparar(const QString &columna, const QString &texto, bool sinAcentos);

// Whether the statement has an ordering of its own (an ORDER clause).
bool TieneOrden(const QString &sql);
// The statement a date column's header click reloads with; the statement
// itself when it already has an ordering.
QString OrdenarPorFecha(const QString &sql, const QString &columna);
// Whether a header names a date column ("fecha" or "VENCIMIENTO" in it).
bool EsColumnaFecha(const QString &encabezado);

// The stock level (1 to 4) of an article row from its reorder point and stock.
int NivelStock(double puntoPedido, double stock);

// The statement that reports a missing article.
QString SentenciaFaltante(const QString &fechaHora, const QString &idArticulo, const QString &descripcion,
                          const QString &usuario);
// "Desea informar el articulo ... como un faltante de stock?"
QString PreguntaFaltante(const QString &idArticulo, const QString &descripcion);

// The program that maintains the looked-up table, and what it is started with.
struct Mantenimiento
{
    QString programa;
    QString parametro;
};
Mantenimiento ProgramaMantenimiento(const QString &tablaConsulta);

// The row limit of a statement that starts "SELECT TOP n" (not PERCENT); 0 for none.
qint64 LimiteDeFilas(const QString &sql);
// The statement that counts the rows of `sql` without its row limit and ordering.
QString SentenciaDeConteo(const QString &sql);
// "1.000": a whole number with the regional thousands separator.
QString ConMiles(qint64 numero);

// A text between apostrophes in a statement: an apostrophe inside is doubled.
QString Literal(const QString &texto);

}
