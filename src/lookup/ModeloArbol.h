#pragma once

#include <QAbstractItemModel>
#include <QHash>
#include <QString>
#include <vector>

// The nodes of a tree lookup: each has a key ("A" followed by its code), a
// text and a parent, and is numbered in the order it was added (node 0 is the
// first). Keys are unique without regard to letter case, as the suite's node
// collections compare them. Filled in one pass; the views hear of it once.
class ModeloArbol final : public QAbstractItemModel
{
    Q_OBJECT

public:
    // The node-collection errors the tree builders report.
    static constexpr qint32 kElementoNoEncontrado = 35601; // the parent's key is not in the tree
    static constexpr qint32 kClaveRepetida = 35602;        // the key is already in the tree

    explicit ModeloArbol(QObject *parent = nullptr);

    // ---- Filling ----
    void Vaciar();
    void ComenzarLlenado();
    // Adds a node under the node keyed `clavePadre` (an empty key: at the top)
    // and returns its number. Throws ErrorEjecucion (kElementoNoEncontrado,
    // kClaveRepetida) and leaves the tree as it was.
    int Agregar(const QString &clavePadre, const QString &clave, const QString &texto);
    void TerminarLlenado();

    // ---- Reading ----
    int Cantidad() const { return int(m_nodos.size()); }
    QString Clave(int nodo) const { return m_nodos[size_t(nodo)].clave; }
    QString Texto(int nodo) const { return m_nodos[size_t(nodo)].texto; }
    int Padre(int nodo) const { return m_nodos[size_t(nodo)].padre; }
    // The node of a key (letter case ignored); -1 for none.
    int Nodo(const QString &clave) const;
    // The existing node whose key is the longest prefix of `clave` (letter
    // case ignored), not counting `clave` itself; -1 for none.
    int PrefijoMasLargo(const QString &clave) const;

    QModelIndex IndiceDe(int nodo) const;
    int NodoDe(const QModelIndex &indice) const;

    // ---- Check boxes ----
    void MostrarCasillas(bool mostrar);
    bool Casillas() const { return m_casillas; }
    bool Marcado(int nodo) const { return m_nodos[size_t(nodo)].marcado; }
    void Marcar(int nodo, bool marcado);
    // Every descendant of `nodo` takes its check, however deep.
    void CopiarMarcaADescendientes(int nodo);

    // ---- QAbstractItemModel ----
    QModelIndex index(int fila, int columna, const QModelIndex &padre = {}) const override;
    QModelIndex parent(const QModelIndex &indice) const override;
    int rowCount(const QModelIndex &padre = {}) const override;
    int columnCount(const QModelIndex &padre = {}) const override;
    QVariant data(const QModelIndex &indice, int rol = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &indice, const QVariant &valor, int rol = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &indice) const override;

signals:
    // The operator ticked or unticked a node (not emitted for checks set by code).
    void marcaCambiada(int nodo);

private:
    struct DatosNodo
    {
        QString clave;
        QString texto;
        int padre = -1;
        int fila = 0; // position among its parent's children
        bool marcado = false;
        std::vector<int> hijos;
    };

    const std::vector<int> &Hijos(int nodo) const { return nodo < 0 ? m_raices : m_nodos[size_t(nodo)].hijos; }

    std::vector<DatosNodo> m_nodos;
    std::vector<int> m_raices;
    QHash<QString, int> m_porClave; // case-folded key -> node
    bool m_casillas = false;
    bool m_llenando = false;
};
