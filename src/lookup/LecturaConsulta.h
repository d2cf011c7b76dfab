#pragma once

#include "suite/ErrorEjecucion.h"

#include <QString>
#include <QVariant>
#include <functional>

class ModeloConsulta;
namespace db {
class Recordset;
}

// The filling of a lookup list from its open recordset, in one pass, row by
// row in the recordset's order: the first field as the row's text (trimmed),
// the others through the display text, the article rows coloured by their
// stock and, in check-box mode, the rows the defaults name checked.
namespace LecturaConsulta {

struct Opciones
{
    bool esArticulos = false;
    QString muestraStock;         // "SI" colours article rows
    QVariant niveles[4];          // the colour numbers of the four stock levels
    bool casillas = false;        // check-box mode
    QString campoDevuelto;        // the column whose value the defaults are checked against
    QString valoresDefault;
};

// How a row that could not be read goes on: again, with the next, or the reading ends.
enum class Seguir { Repetir, Siguiente, Terminar };
using TratarError = std::function<Seguir(const ErrorEjecucion &)>;

void Leer(db::Recordset &rs, ModeloConsulta &modelo, const Opciones &opciones, const TratarError &tratar);

}
