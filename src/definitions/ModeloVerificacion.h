#pragma once

#include "VerificacionDefiniciones.h"

#include <QAbstractTableModel>

// The verification report as a table: one row per record and connection, with
// a summary of its worst finding first. Each cell also answers kRolOrden with a
// key that sorts it by meaning (record numbers and row counts as numbers, the
// summary from the worst finding to a sound definition).
class ModeloVerificacion final : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Columna { Conexion, Numero, Definicion, Tabla, Resultado, Faltantes, Consulta, Indice, Filas, Registro,
                   kColumnas };
    static constexpr int kRolOrden = Qt::UserRole;

    using QAbstractTableModel::QAbstractTableModel;

    void Asignar(QList<VerificacionDefiniciones::Hallazgo> hallazgos);
    const QList<VerificacionDefiniciones::Hallazgo> &Hallazgos() const { return m_hallazgos; }
    const VerificacionDefiniciones::Hallazgo &Fila(int fila) const { return m_hallazgos.at(fila); }
    // The columns of record `numero` were taken out of it: its rows no longer list them.
    void Quitadas(qint16 numero, const QStringList &columnas);

    // The worst finding: 0 the table or view is missing, 1 the statement fails,
    // 2 columns are missing, 3 the lookup asks to be configured, 4 the
    // statement was not tried, 5 no index serves the search, 6 sound.
    static int Gravedad(const VerificacionDefiniciones::Hallazgo &h);
    static QString TextoResultado(const VerificacionDefiniciones::Hallazgo &h);
    static QString TextoConsulta(const VerificacionDefiniciones::Hallazgo &h);
    static QString TextoIndice(const VerificacionDefiniciones::Hallazgo &h);
    // Everything known of one row, in full sentences, for a reader who cannot
    // see the cells' tips.
    static QString Detalle(const VerificacionDefiniciones::Hallazgo &h);

    int rowCount(const QModelIndex &padre = QModelIndex()) const override;
    int columnCount(const QModelIndex &padre = QModelIndex()) const override;
    QVariant data(const QModelIndex &indice, int rol = Qt::DisplayRole) const override;
    QVariant headerData(int seccion, Qt::Orientation orientacion, int rol = Qt::DisplayRole) const override;

private:
    QVariant texto(const VerificacionDefiniciones::Hallazgo &h, int columna) const;
    static QVariant ayuda(const VerificacionDefiniciones::Hallazgo &h, int columna);
    QVariant orden(const VerificacionDefiniciones::Hallazgo &h, int columna) const;

    QList<VerificacionDefiniciones::Hallazgo> m_hallazgos;
};
