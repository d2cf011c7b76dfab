#pragma once

#include "suite/Plegado.h"

#include <QSortFilterProxyModel>

class ModeloArbol;

// The tree lookup as the filter box leaves it: only the nodes whose text
// (code and description) holds what the operator typed, each with the
// branches above it, so a match is always seen where it hangs. The root is
// kept only above a match. An empty filter shows the whole tree.
class FiltroArbol final : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit FiltroArbol(ModeloArbol *arbol, QObject *parent = nullptr);

    // Filters again with `texto`, compared as the accent switch says.
    void Filtrar(const QString &texto, bool sinAcentos);
    bool Activo() const { return !m_buscado.Vacio(); }
    // Whether the node's own text holds the filter (not only a node below it).
    bool Coincide(int nodo) const;

    QModelIndex IndiceDe(int nodo) const;
    int NodoDe(const QModelIndex &indice) const;

protected:
    bool filterAcceptsRow(int fila, const QModelIndex &padre) const override;

private:
    ModeloArbol *m_arbol;
    Plegado::Buscado m_buscado;
};
