#include "FiltroArbol.h"

#include "ModeloArbol.h"

FiltroArbol::FiltroArbol(ModeloArbol *arbol, QObject *parent)
    : QSortFilterProxyModel(parent), m_arbol(arbol)
{
    // A parent stays while any node below it matches, however deep.
    setRecursiveFilteringEnabled(true);
    setSourceModel(arbol);
}

void FiltroArbol::Filtrar(const QString &texto, bool sinAcentos)
{
    m_buscado = Plegado::Buscado(texto.trimmed(), sinAcentos);
    // The mapping is made again in one pass: the view hears of one change of
    // layout, not of thousands of rows coming back one by one.
    invalidate();
}

bool FiltroArbol::filterAcceptsRow(int fila, const QModelIndex &padre) const
{
    if (m_buscado.Vacio())
        return true;
    return Coincide(m_arbol->NodoDe(m_arbol->index(fila, 0, padre)));
}

bool FiltroArbol::Coincide(int nodo) const
{
    // "Consulta..." is no code of the table: it shows only above a match.
    if (nodo <= 0 || nodo >= m_arbol->Cantidad())
        return false;
    return m_buscado.Contenido(m_arbol->Texto(nodo));
}

QModelIndex FiltroArbol::IndiceDe(int nodo) const
{
    return mapFromSource(m_arbol->IndiceDe(nodo));
}

int FiltroArbol::NodoDe(const QModelIndex &indice) const
{
    return m_arbol->NodoDe(mapToSource(indice));
}
