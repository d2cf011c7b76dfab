#pragma once

#include <QList>
#include <QString>

// The remembered column widths of the lookups: CONSULTASLEN.KVD beside the
// program, one line per table with its widths in twips. Other programs of the
// suite read the same file, so its layout (two quoted fields, CR LF, widths
// with the regional decimal separator) is kept to the byte.
namespace AnchosConsulta {

inline const QString kArchivo = QStringLiteral("CONSULTASLEN.KVD");

struct Entrada
{
    QString tabla;
    QString anchos; // "2400|1500|900|"
};

// The entries of a width file, in file order. A missing file gives none; a
// line that is not two fields ends the reading (`completo` false).
QList<Entrada> Leer(const QString &rutaArchivo, bool *completo = nullptr);

// The widths an entry's list gives, in order, up to `columnas` of them. The
// list ends early (`completa` false) at a piece that is missing or not a number.
QList<double> Anchos(const QString &lista, int columnas, bool *completa = nullptr);

// "2400|1500|900|": each width as the suite writes a single-precision number.
QString ListaAnchos(const QList<double> &anchosTwips);

// One line of the file, without its CR LF.
QString Linea(const Entrada &entrada);

// Replaces the entry of `tabla` (any other entry kept, in order, and the new
// one last). A line that is no entry of two fields is kept as it stands. The
// file is read and written under a lock on it, so instances that store at the
// same moment keep each other's entries; the new file is written whole beside
// the old one, under a name of this process (CONSULTASLEN.<pid>.AUX), and then
// takes its place, so at any moment one of the two is complete. Nothing is
// stored for a list without columns. Raises ErrorEjecucion 75 when the folder
// or the file cannot be written.
void Grabar(const QString &carpeta, const QString &tabla, const QList<double> &anchosTwips);

// What the window's geometry follows from its columns, all in twips.
struct Geometria
{
    double total = 0;        // sum of the column widths
    double anchoLista = 0;   // total + 360
    qint32 anchoCampos = 0;  // total rounded + 360 (picFields)
    double anchoBarra = 0;   // HScroll1's width: total
    qint32 maximoBarra = 0;  // HScroll1's maximum
    double anchoVentana = 0; // the window's width
};
Geometria CalcularAncho(const QList<double> &anchosTwips, double anchoPantallaTwips);

}
