/*
 * Holds a tree of keyed nodes in one vector, numbered by insertion, and serves it to Qt views
 * through QAbstractItemModel. Each node stores its parent and its row among its siblings, and a
 * hash from case-folded key to node number finds a node by key. Filling runs ComenzarLlenado, then
 * Agregar per node, then TerminarLlenado, which wraps the whole load in one model reset; while it
 * runs, index and rowCount show an empty tree. Check boxes are switched on or off for the whole
 * model, and each node keeps its own check.
 */
#include "ModeloArbol.h"

#include "suite/ErrorEjecucion.h"

ModeloArbol::ModeloArbol(QObject *parent) : QAbstractItemModel(parent) {}

void ModeloArbol::Vaciar()
{
    beginResetModel();
    m_nodos.clear();
    m_raices.clear();
    m_porClave.clear();
    endResetModel();
}

void ModeloArbol::ComenzarLlenado()
{
    beginResetModel();
    m_llenando = true;
}

int ModeloArbol::Agregar(const QString &clavePadre, const QString &clave, const QString &texto)
{
    // Both checks come before any change, which is how a throw leaves the tree untouched.
    int padre = -1;
    if (!clavePadre.isEmpty()) {
        padre = Nodo(clavePadre);
        if (padre < 0)
            ErrorEjecucion::Lanzar(kElementoNoEncontrado, QStringLiteral("Elemento no encontrado"));
    }
    const QString plegada = clave.toCaseFolded();
    if (m_porClave.contains(plegada))
        ErrorEjecucion::Lanzar(kClaveRepetida, QStringLiteral("La clave no es única en la colección"));

    const int n = int(m_nodos.size());
    std::vector<int> &hermanos = padre < 0 ? m_raices : m_nodos[size_t(padre)].hijos;
    // Outside a fill each node is announced as one appended row; during a fill the open reset
    // covers it.
    const bool aviso = !m_llenando;
    if (aviso)
        beginInsertRows(IndiceDe(padre), int(hermanos.size()), int(hermanos.size()));
    DatosNodo nodo;
    nodo.clave = clave;
    nodo.texto = texto;
    nodo.padre = padre;
    // The new node goes last among its siblings: with two children already, fila is 2, while n is
    // its number in the whole tree.
    nodo.fila = int(hermanos.size());
    m_nodos.push_back(std::move(nodo));
    // m_nodos may have moved: the sibling list is looked up again.
    (padre < 0 ? m_raices : m_nodos[size_t(padre)].hijos).push_back(n);
    m_porClave.insert(plegada, n);
    if (aviso)
        endInsertRows();
    return n;
}

void ModeloArbol::TerminarLlenado()
{
    m_llenando = false;
    endResetModel();
}

int ModeloArbol::Nodo(const QString &clave) const
{
    return m_porClave.value(clave.toCaseFolded(), -1);
}

int ModeloArbol::PrefijoMasLargo(const QString &clave) const
{
    const QString plegada = clave.toCaseFolded();
    // Tries prefixes from one character shorter than the key down to one character, so neither the
    // whole key nor the empty text is looked up: for "A1010" it tries "A101", "A10", "A1", "A". A
    // key of zero or one character gives -1.
    for (qsizetype largo = plegada.size() - 1; largo > 0; --largo) {
        const auto i = m_porClave.constFind(plegada.first(largo));
        if (i != m_porClave.constEnd())
            return *i;
    }
    return -1;
}

QModelIndex ModeloArbol::IndiceDe(int nodo) const
{
    // While filling, views must not get indices into a tree still being built.
    if (nodo < 0 || nodo >= int(m_nodos.size()) || m_llenando)
        return {};
    // The internal id carries the node number, which NodoDe reads back.
    return createIndex(m_nodos[size_t(nodo)].fila, 0, quintptr(nodo));
}

int ModeloArbol::NodoDe(const QModelIndex &indice) const
{
    return indice.isValid() ? int(indice.internalId()) : -1;
}

void ModeloArbol::MostrarCasillas(bool mostrar)
{
    if (m_casillas == mostrar)
        return;
    beginResetModel();
    m_casillas = mostrar;
    endResetModel();
}

void ModeloArbol::Marcar(int nodo, bool marcado)
{
    // No change, no signal, so CopiarMarcaADescendientes notifies only nodes whose check changes.
    if (nodo < 0 || nodo >= int(m_nodos.size()) || m_nodos[size_t(nodo)].marcado == marcado)
        return;
    m_nodos[size_t(nodo)].marcado = marcado;
    const QModelIndex i = IndiceDe(nodo);
    emit dataChanged(i, i, {Qt::CheckStateRole});
}

void ModeloArbol::CopiarMarcaADescendientes(int nodo)
{
    if (nodo < 0 || nodo >= int(m_nodos.size()))
        return;
    const bool marcado = m_nodos[size_t(nodo)].marcado;
    // Breadth first, level by level, without a limit of depth: account plans
    // go deeper than a handful of levels.
    std::vector<int> nivel = m_nodos[size_t(nodo)].hijos;
    while (!nivel.empty()) {
        std::vector<int> siguiente;
        for (int h : nivel) {
            Marcar(h, marcado);
            const auto &nietos = m_nodos[size_t(h)].hijos;
            siguiente.insert(siguiente.end(), nietos.begin(), nietos.end());
        }
        nivel = std::move(siguiente);
    }
}

QModelIndex ModeloArbol::index(int fila, int columna, const QModelIndex &padre) const
{
    if (columna != 0 || fila < 0 || m_llenando)
        return {};
    const std::vector<int> &hijos = Hijos(NodoDe(padre));
    if (fila >= int(hijos.size()))
        return {};
    return createIndex(fila, 0, quintptr(hijos[size_t(fila)]));
}

QModelIndex ModeloArbol::parent(const QModelIndex &indice) const
{
    const int nodo = NodoDe(indice);
    // A top-level node has padre -1, for which IndiceDe returns the invalid root index.
    return nodo < 0 ? QModelIndex() : IndiceDe(m_nodos[size_t(nodo)].padre);
}

int ModeloArbol::rowCount(const QModelIndex &padre) const
{
    // Only column 0 has children, as Qt expects of a one-column tree.
    if (m_llenando || padre.column() > 0)
        return 0;
    return int(Hijos(NodoDe(padre)).size());
}

int ModeloArbol::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant ModeloArbol::data(const QModelIndex &indice, int rol) const
{
    const int nodo = NodoDe(indice);
    if (nodo < 0)
        return {};
    switch (rol) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: return m_nodos[size_t(nodo)].texto;
    case Qt::CheckStateRole:
        if (m_casillas)
            return m_nodos[size_t(nodo)].marcado ? Qt::Checked : Qt::Unchecked;
        return {};
    default: return {};
    }
}

bool ModeloArbol::setData(const QModelIndex &indice, const QVariant &valor, int rol)
{
    const int nodo = NodoDe(indice);
    if (rol != Qt::CheckStateRole || !m_casillas || nodo < 0)
        return false;
    // marcaCambiada follows even when Marcar found the check unchanged.
    Marcar(nodo, valor.toInt() == Qt::Checked);
    emit marcaCambiada(nodo);
    return true;
}

Qt::ItemFlags ModeloArbol::flags(const QModelIndex &indice) const
{
    Qt::ItemFlags f = QAbstractItemModel::flags(indice);
    if (m_casillas && indice.isValid())
        f |= Qt::ItemIsUserCheckable;
    return f;
}
