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

// A new search (F5) on column `campo` with the text the operator typed.
struct NuevaBusqueda
{
    QString sql;       // the statement to reload with
    QString sqlActual; // the statement without its ordering or grouping tail
    QString cola;      // that tail ("ORDER BY ..." or "GROUP BY ...")
    QString texto;     // what the search box shows before it is emptied
};
// `sqlActual` comes in as the window holds it: it is kept when the statement
// has no ordering or grouping tail. An apostrophe in the text is doubled, so
// the statement asks for what was typed.
// `sinAcentos`: the column is compared without accents or letter case
// (CondicionSinAcentos) and the text is taken without them.
NuevaBusqueda ArmarNuevaBusqueda(const QString &sql, const QString &sqlActual, const QString &campo,
                                 const QString &texto, bool usaLike, bool sinAcentos = false);

// A column as the accent-blind search compares it: through the server's
// collation that ignores case and accents but keeps ñ a letter of its own.
// The embedded backend and the SQLite driver rewrite it.
QString CondicionSinAcentos(const QString &columna);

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
