#pragma once

#include <QList>
#include <QString>

// The statements and rules of the tree lookup window that need no window: the
// families statement, the new search of F5, how a node's text splits for the
// typed search, and where an accepted code is looked up.
namespace SentenciasArbol {

// Whether a statement reads the families (it names "v_ta_familias").
bool EsFamilias(const QString &sql);

// The families with their parent: the third column, relative, is the greatest
// shorter code that sorts before the family's own.
QString SentenciaFamilias();

// A new search (F5) on the description with the text the operator typed.
struct Busqueda
{
    bool compuesta = false; // false: the statement leaves a literal, name or comment open, nothing is composed
    QString sql;            // the statement to reload with
    QString sentenciaBase;  // the statement before its "order by"
    QString ordenBase;      // the "order by" tail, or empty
};
// The text is matched as typed: an apostrophe is doubled and "%", "_" and "["
// are escaped. `sinAcentos`: the description is compared without accents or case.
Busqueda ArmarBusqueda(const QString &sql, const QString &texto, bool sinAcentos = false);

// A node's text split at its first "-": the code before it and the
// description after it, both trimmed. A text without "-" is all code.
struct Partes
{
    QString codigo;
    QString descripcion;
};
Partes PartesDeTexto(const QString &texto);

// Where an accepted code is looked up, in order, by the column the caller
// wants back: IDFAMILIA, IDPOSICION or CODIGO (letter case ignored). Empty
// for any other column.
struct Destino
{
    QString tabla;
    QString campo;
};
QList<Destino> Destinos(const QString &campoDevuelto);

}
