#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QStringList>
#include <QVariant>
#include "suite/ClavesOrden.h"
#include "suite/Plataforma.h"
#include <optional>
#include <vector>

// The rows of a list lookup, held once in compact storage: per column one
// buffer of text and the offsets of its cells, per row its check and its
// colour, and the order the list shows them in as a permutation of row
// numbers. Sorting reorders the permutation; the cells never move.
class ModeloConsulta final : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit ModeloConsulta(QObject *parent = nullptr);

    // ---- Filling, in one pass ----
    // Empties the list (columns included).
    void Vaciar();
    void AgregarColumna(const QString &encabezado);
    // Between these two the rows are added; the views hear of them once, at the end.
    void ComenzarLlenado(qsizetype filasPrevistas = 0);
    // Starts a new row; its cells follow column by column with AgregarCelda.
    void AgregarFila(bool marcada = false, qint32 color = -1);
    void AgregarCelda(QStringView texto);
    // A number cell: kept as a number while its column holds only numbers and
    // written with the regional decimal separator when shown.
    void AgregarNumero(double numero);
    // Takes back the row being added (a row that could not be read whole).
    void DescartarFila();
    void TerminarLlenado();

    // ---- Reading and changing rows (rows in the list's current order) ----
    int rowCount(const QModelIndex &padre = {}) const override;
    int columnCount(const QModelIndex &padre = {}) const override;
    QVariant data(const QModelIndex &indice, int rol = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &indice, const QVariant &valor, int rol = Qt::EditRole) override;
    QVariant headerData(int seccion, Qt::Orientation orientacion, int rol = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &indice) const override;

    QString Encabezado(int columna) const;
    QStringView Texto(int fila, int columna) const;
    void FijarTexto(int fila, int columna, const QString &texto);
    bool Marcada(int fila) const;
    void Marcar(int fila, bool marcada);
    void InvertirMarcas();
    qint32 Color(int fila) const;

    // Check boxes in the first column.
    void MostrarCasillas(bool mostrar);
    bool Casillas() const { return m_casillas; }

    // ---- Finding and sorting ----
    // The first row, in the current order, whose text in `columna` (blanks at
    // both ends not counted) starts with `texto`, letter case ignored; -1 when
    // none does. An empty text finds the first row. `sinAcentos`: accents
    // the text does not have do not count either (ñ still does); a text with
    // an accent finds only that accent.
    int Buscar(int columna, QStringView texto, bool sinAcentos = false) const;
    // Orders the rows by a column as an operator reads it: numbers by value,
    // dates by date, texts in Spanish order without letter case or accents
    // (ClavesOrden); rows that compare equal keep the order they were read in.
    // The column's keys are made on its first sort and kept for the next.
    void sort(int columna, Qt::SortOrder orden = Qt::AscendingOrder) override;
    // Back to the order of the statement.
    void OrdenOriginal();
    // How a column sorts (by number, date or text), as its cells stand now.
    ClavesOrden::Clase ClaseDeOrden(int columna) const;
    // A text without the blanks at either end, as the list compares and shows it.
    static QStringView SinBlancos(QStringView texto);
    // A colour number of the suite (red in the low byte, blue in the high one) as a colour.
    static QColor ColorSuite(qint32 numero);

private:
    struct Columna
    {
        QString encabezado;
        // Text cells: cell r runs from inicio[r] to inicio[r + 1] of texto.
        std::vector<char16_t> texto;
        std::vector<quint32> inicio;
        // A column that has read only numbers (and empty cells, NaN) keeps them
        // as numbers: most amounts of a lookup are never looked at, and writing
        // every one as text would cost more than reading it. The column is
        // written as text once, when first searched or sorted.
        std::vector<double> numeros;
        bool numerica = false;
        // The keys the column sorts by; made on its first sort.
        std::optional<ClavesOrden> claves;
    };

    QStringView Celda(int filaBase, int columna) const;
    QString TextoCelda(int filaBase, int columna) const;
    // Turns a column of numbers into one of text.
    void EscribirNumeros(Columna &columna) const;
    int BuscarSinAcentos(int columna, const QString &buscado) const;
    const ClavesOrden &Claves(int columna) const;
    void CambiarOrden(std::vector<qint32> &&nuevo);

    mutable std::vector<Columna> m_columnas; // a column of numbers is written as text on first use
    Regional m_regional; // how the numbers read are written
    std::vector<qint32> m_orden;   // row number shown at each position
    std::vector<quint8> m_marcas;  // per row number
    std::vector<qint32> m_colores; // per row number; -1 when the row keeps the list's colour
    QHash<qint64, QString> m_editadas; // cells changed after the load (quantities)
    int m_filas = 0;
    int m_columnaLlenada = 0;
    size_t m_filasPrevistas = 0; // rows the filling expects
    bool m_casillas = false;
    bool m_llenando = false;
};
