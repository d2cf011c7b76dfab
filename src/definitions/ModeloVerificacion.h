#pragma once

#include "VerificacionDefiniciones.h"

#include <QAbstractTableModel>

// The verification report as a table: one row per record and connection, with
// a summary of its worst finding first. It sorts itself by meaning: record
// numbers and row counts as numbers, the summary from the worst finding to a
// sound definition, the index from none to a serving one, and texts in
// Spanish order; the rows themselves move, so row r is the r-th shown.
class ModeloVerificacion final : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Columna { Conexion, Numero, Definicion, Tabla, Resultado, Faltantes, Consulta, Indice, Filas, Registro,
                   kColumnas };
    using QAbstractTableModel::QAbstractTableModel;

    void Asignar(QList<VerificacionDefiniciones::Hallazgo> hallazgos);
    const QList<VerificacionDefiniciones::Hallazgo> &Hallazgos() const { return m_hallazgos; }
    const VerificacionDefiniciones::Hallazgo &Fila(int fila) const { return m_hallazgos.at(fila); }
    // The columns of record `numero` were taken out of it: its rows no longer
    // list them, and a row whose missing columns are all gone shows the lookup
    // as it was checked without them.
    void Quitadas(qint16 numero, const QStringList &columnas);

    // The worst finding: 0 the table or view is missing, 1 the statement fails,
    // 2 columns are missing, 3 the lookup asks to be configured, 4 the
    // statement was not tried, 5 no index serves the search, 6 sound.
    static int Gravedad(const VerificacionDefiniciones::Hallazgo &h);
    static QString TextoResultado(const VerificacionDefiniciones::Hallazgo &h);
    // The lookup's statement as the record stands.
    static QString TextoConsulta(const VerificacionDefiniciones::Hallazgo &h);
    // With columns missing: what taking them out would leave; empty otherwise.
    static QString TextoSinFaltantes(const VerificacionDefiniciones::Hallazgo &h);
    static QString TextoIndice(const VerificacionDefiniciones::Hallazgo &h);
    // Everything known of one row, in full sentences, for a reader who cannot
    // see the cells' tips.
    static QString Detalle(const VerificacionDefiniciones::Hallazgo &h);

    int rowCount(const QModelIndex &padre = QModelIndex()) const override;
    int columnCount(const QModelIndex &padre = QModelIndex()) const override;
    QVariant data(const QModelIndex &indice, int rol = Qt::DisplayRole) const override;
    QVariant headerData(int seccion, Qt::Orientation orientacion, int rol = Qt::DisplayRole) const override;
    void sort(int columna, Qt::SortOrder orden = Qt::AscendingOrder) override;

private:
    QVariant texto(const VerificacionDefiniciones::Hallazgo &h, int columna) const;
    static QVariant ayuda(const VerificacionDefiniciones::Hallazgo &h, int columna);
    // The key of a column sorted by meaning; nullopt for the columns sorted by their text.
    static std::optional<double> orden(const VerificacionDefiniciones::Hallazgo &h, int columna);

    QList<VerificacionDefiniciones::Hallazgo> m_hallazgos;
};
