#pragma once

#include <QList>
#include <QStringList>
#include <functional>

class ModeloConsulta;

// A lookup's rows written as a spreadsheet reads them: CSV in UTF-8 with a
// byte-order mark, the regional list separator (";" where the decimal
// separator is ","), fields quoted as RFC 4180 says, lines ending in CR LF.
namespace ExportacionConsulta {

QChar Separador();

// Whether a spreadsheet would take the text for a formula: it starts with
// "=", "+", "-" or "@" (a negative number such as -12,50 is a number).
bool EsFormula(QStringView texto);

// One field: between double quotes (inner ones doubled) when it holds the
// separator, a double quote, a line break or blanks at its ends. A text a
// spreadsheet would run as a formula is written '=… between quotes.
QString Campo(QStringView texto, QChar separador);

// Writes the header and every row of `modelo`, in the list's order, for the
// columns given in the order given. The file is written beside `ruta` and then
// takes its name, so a failure leaves nothing half-written under it. Raises
// ErrorEjecucion 75 with the reason when it cannot be written. `avance` hears
// of the rows written, now and then.
void Escribir(const QString &ruta, const ModeloConsulta &modelo, const QList<int> &columnas,
              const QStringList &encabezados, const std::function<void(int filas)> &avance = {});

}
