#pragma once

#include "VentanasConsulta.h"

#include <QDialog>
#include <QList>
#include <QString>

class FiltroArbol;
class ModeloArbol;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeView;
namespace db {
class Recordset;
}

// The tree lookup window ("Consulta..."): the rows of a two-column statement
// (code, description) as a tree of hierarchical codes (families, positions,
// cost centres, accounts), searched by code or description, and the chosen
// code looked up in the table the caller asked for. Shown modally for one lookup.
class Lib_FrmCons3Tree final : public QDialog, public VentanaConsultaArbol
{
    Q_OBJECT

public:
    explicit Lib_FrmCons3Tree(QWidget *parent = nullptr);
    ~Lib_FrmCons3Tree() override;

    QTreeView *TreeV;
    QList<QComboBox *> CmbSearch; // one box, index 0
    QLabel *lblFieldName;
    // The filter box (Ctrl+F): the tree keeps only the nodes that hold the
    // typed text, each with its branches, as one types.
    QLineEdit *TxtFiltro;
    QFrame *Frame1;
    QPushButton *CmdAceptar;
    QPushButton *CmdCancelar;
    QPushButton *CmdNueva;
    // Kept for the suite's callers; nothing opens it.
    QMenu *MNU_Emergente;

    // The statement without its ORDER BY part, and that part, as F5 left them.
    QString SentenciaBase;
    QString OrdenBase;

    // VentanaConsultaArbol
    void MostrarModal() override;
    void Descargar() override;

    void Form_Load();
    void Form_Unload();
    void ArmarTreeVFamilias();
    void ArmarTreeVAutomatico();

    void TreeV_NodeCheck(int nodo);
    void TreeV_DblClick();
    void CmbSearch_Change(int Index);
    void CmbSearch_Click(int Index);
    void CmbSearch_KeyDown(int Index, int KeyCode, int Shift);
    void TxtFiltro_Change();
    void CmdAceptar_Click();
    void cmdCancelar_Click();
    void CmdNueva_Click();

    // What the window holds, for its callers and tests.
    ModeloArbol *Modelo() const { return m_modelo; }
    // The tree as shown, after the filter box.
    FiltroArbol *Filtro() const { return m_filtro; }
    // The selected node (0 the root); -1 when none is.
    int NodoElegido() const;
    void ElegirNodo(int nodo);

    static QString TituloAviso() { return QStringLiteral("Aviso al Operador"); }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;
    void reject() override;

private:
    void ArmarControles();
    void Construir();
    // Empties the tree and adds the root: key "A", text "Consulta...".
    void Raiz();
    // Adds one node per row of `rs`; `padreDe` names each row's parent key.
    // A row that cannot be added goes to the builder's error treatment.
    template <typename PadreDe>
    void AgregarFilas(db::Recordset &rs, PadreDe &&padreDe);
    bool AbrirSql(db::Recordset &rs);
    QString ValorPorCodigo(const QString &codigo, const QString &tabla, const QString &campo, bool &hallado) const;

    ModeloArbol *m_modelo;
    FiltroArbol *m_filtro;
    bool m_cargada = false;
    bool m_conAspecto = false; // the look was applied
};
