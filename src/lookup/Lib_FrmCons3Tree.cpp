/*
 * Builds and runs the modal tree lookup: the rows of a statement become nodes of a ModeloArbol,
 * which the view shows through the FiltroArbol proxy. Node numbers come from the model, and view
 * indexes are mapped to and from them only through m_filtro. MostrarModal loads on first show,
 * then Form_Load resets Valores, empties the model and lets Construir pick the families builder or
 * the automatic one. Each builder adds the root, reads the recordset row by row, reapplies the
 * filter text and chooses the root. Accepting fills ValorDevuelto for a single choice, or appends
 * the ticked codes to Valores, while cancelling empties both.
 */
#include "Lib_FrmCons3Tree.h"

#include "BotonesConsulta.h"
#include "EsperaConsulta.h"
#include "FiltroArbol.h"
#include "ModeloArbol.h"
#include "SentenciasArbol.h"
#include "data/DB_Dll.h"
#include "data/ManejarError.h"
#include "suite/DialogoOperador.h"
#include "suite/LibreriaSuite.h"
#include "suite/Pasos.h"
#include "suite/Plataforma.h"
#include "suite/Plegado.h"
#include "ui/PrepararVentana.h"
#include "ui/Teclas.h"
#include "ui/Tema.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Shorthand for the case-insensitive comparison of CampoDevuelto in CmdAceptar_Click.
constexpr auto CI = Qt::CaseInsensitive;

// Every node key starts with this prefix: the root's key is the prefix alone, and a row's key is
// the prefix plus its code. For code "0102" the key is "A0102", and Clave(n).mid(1) gives "0102"
// back.
const QString kRaiz = QStringLiteral("A");

// `rutina` is captured as a pointer, so it must outlive the treatment; every caller in this file
// passes a string literal. The operator's answer from ManejarError becomes the Pasos action that
// decides whether a step repeats, is skipped or ends the run.
Pasos::Tratamiento Tratar(const char *rutina)
{
    return [rutina](const ErrorEjecucion &e) {
        return Pasos::SegunRespuesta(ManejarError(e, RegistroErrores::kEstiloPorDefecto, QLatin1String(rutina)));
    };
}

// The text of a cell as the tree shows it and keys it.
QString Texto(const QVariant &valor)
{
    // Codes and parent codes both pass through this same conversion, so a row's parent key is
    // built the same way as the key it must match.
    return Plataforma::Configuracion().Texto(valor);
}

} // namespace

// m_filtro is declared after m_modelo, so it is initialised second and receives the model already
// created; reordering those members in the header would hand it an uninitialised pointer.
Lib_FrmCons3Tree::Lib_FrmCons3Tree(QWidget *parent)
    : QDialog(parent), m_modelo(new ModeloArbol(this)), m_filtro(new FiltroArbol(m_modelo, this))
{
    setObjectName(QStringLiteral("Lib_FrmCons3Tree"));
    setWindowTitle(QStringLiteral("Consulta..."));
    setModal(true);
    ArmarControles();
    resize(520, 560);
}

Lib_FrmCons3Tree::~Lib_FrmCons3Tree() = default;

void Lib_FrmCons3Tree::ArmarControles()
{
    lblFieldName = new QLabel(QStringLiteral("&Buscar por código o descripción:"), this);
    lblFieldName->setObjectName(QStringLiteral("lblFieldName"));

    // The box is editable but NoInsert, so typed text never joins the drop-down. The filter goes
    // on both the box and its line edit because keys typed while editing reach the line edit.
    auto *caja = new QComboBox(this);
    caja->setObjectName(QStringLiteral("CmbSearch_0"));
    caja->setEditable(true);
    caja->setInsertPolicy(QComboBox::NoInsert);
    caja->setToolTip(QStringLiteral("F5 realiza nueva busqueda"));
    caja->installEventFilter(this);
    caja->lineEdit()->installEventFilter(this);
    CmbSearch.append(caja);
    lblFieldName->setBuddy(caja);
    // Typing and picking from the drop-down both move the selection to the first node that
    // matches.
    connect(caja, &QComboBox::editTextChanged, this, [this] { CmbSearch_Change(0); });
    connect(caja, &QComboBox::activated, this, [this] { CmbSearch_Click(0); });

    auto *lblFiltro = new QLabel(QStringLiteral("&Filtrar el árbol (Ctrl+F):"), this);
    TxtFiltro = new QLineEdit(this);
    TxtFiltro->setObjectName(QStringLiteral("TxtFiltro"));
    TxtFiltro->setClearButtonEnabled(true);
    TxtFiltro->setPlaceholderText(QStringLiteral("Código o descripción; deja ver solo sus ramas"));
    TxtFiltro->installEventFilter(this);
    lblFiltro->setBuddy(TxtFiltro);
    connect(TxtFiltro, &QLineEdit::textChanged, this, &Lib_FrmCons3Tree::TxtFiltro_Change);
    // QKeySequence::Find is the platform's find key; selecting the filter text lets new typing
    // replace it.
    auto *atajo = new QShortcut(QKeySequence::Find, this);
    connect(atajo, &QShortcut::activated, this, [this] {
        TxtFiltro->setFocus();
        TxtFiltro->selectAll();
    });

    TreeV = new QTreeView(this);
    TreeV->setObjectName(QStringLiteral("TreeV"));
    // The view shows the proxy, never the model itself, so every QModelIndex taken from TreeV
    // belongs to m_filtro.
    TreeV->setModel(m_filtro);
    TreeV->setHeaderHidden(true);
    TreeV->setRootIsDecorated(true);
    TreeV->setUniformRowHeights(true); // a tree of thousands of codes scrolls without measuring every row
    TreeV->setSelectionMode(QAbstractItemView::SingleSelection);
    TreeV->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeV->setExpandsOnDoubleClick(false); // a double click chooses
    connect(TreeV, &QTreeView::doubleClicked, this, &Lib_FrmCons3Tree::TreeV_DblClick);
    // A node's tick change spreads to all of its descendants through TreeV_NodeCheck.
    connect(m_modelo, &ModeloArbol::marcaCambiada, this, &Lib_FrmCons3Tree::TreeV_NodeCheck);

    const BotonesConsulta botones = BotonesConsulta::Crear(this, QStringLiteral("Vuelve a armar el árbol"));
    Frame1 = botones.Frame1;
    CmdAceptar = botones.CmdAceptar;
    CmdCancelar = botones.CmdCancelar;
    CmdNueva = botones.CmdNueva;
    connect(CmdAceptar, &QPushButton::clicked, this, &Lib_FrmCons3Tree::CmdAceptar_Click);
    connect(CmdCancelar, &QPushButton::clicked, this, &Lib_FrmCons3Tree::cmdCancelar_Click);
    connect(CmdNueva, &QPushButton::clicked, this, &Lib_FrmCons3Tree::CmdNueva_Click);

    // Neither menu entry is connected to any action here.
    MNU_Emergente = new QMenu(this);
    MNU_Emergente->setObjectName(QStringLiteral("MNU_Emergente"));
    MNU_Emergente->addAction(QStringLiteral("Llenar Con Posibles Valores"));
    MNU_Emergente->addAction(QStringLiteral("Cancelar"));

    // The stretches keep the three buttons apart at any window width.
    auto *fila = new QHBoxLayout(Frame1);
    fila->addWidget(CmdAceptar);
    fila->addStretch();
    fila->addWidget(CmdCancelar);
    fila->addStretch();
    fila->addWidget(CmdNueva);

    auto *principal = new QVBoxLayout(this);
    principal->addWidget(lblFieldName);
    principal->addWidget(caja);
    principal->addWidget(lblFiltro);
    principal->addWidget(TxtFiltro);
    // Stretch factor 1 gives all spare height to the tree.
    principal->addWidget(TreeV, 1);
    principal->addWidget(Frame1);

    setTabOrder(caja, TxtFiltro);
    setTabOrder(TxtFiltro, TreeV);
    setTabOrder(TreeV, CmdAceptar);
    setTabOrder(CmdAceptar, CmdCancelar);
    setTabOrder(CmdCancelar, CmdNueva);
}

// ---- Loading and building ----

void Lib_FrmCons3Tree::MostrarModal()
{
    // Only the first show loads; showing a window that is already loaded again keeps its tree.
    // exec blocks until accept or cancel calls hide.
    if (!m_cargada)
        Form_Load();
    PrepararVentana(this, false);
    CmbSearch.first()->setFocus();
    exec();
}

void Lib_FrmCons3Tree::Form_Load()
{
    // F5 loads the tree again; the look stays as the first load applied it.
    if (!m_conAspecto) {
        AplicarTema(this);
        m_conAspecto = true;
    }
    // Set before the steps run, so a load that fails midway still counts as loaded and Descargar
    // still unloads it.
    m_cargada = true;
    // Each load starts with a fresh Valores collection and an empty model, whose tick boxes follow
    // CheckBoxes, before the tree is built.
    Pasos::Ejecutar(
        {
            [&] { Valores = NuevaColeccion(); },
            [&] {
                m_modelo->Vaciar();
                m_modelo->MostrarCasillas(CheckBoxes);
            },
            [&] { Construir(); },
        },
        Tratar("FORM_LOAD"));
}

void Lib_FrmCons3Tree::Construir()
{
    if (SentenciasArbol::EsFamilias(Sql))
        ArmarTreeVFamilias();
    else
        ArmarTreeVAutomatico();
}

void Lib_FrmCons3Tree::Raiz()
{
    m_modelo->Vaciar();
    // Additions are bracketed by ComenzarLlenado and TerminarLlenado, as in AgregarFilas.
    m_modelo->ComenzarLlenado();
    m_modelo->Agregar({}, kRaiz, QStringLiteral("Consulta..."));
    m_modelo->TerminarLlenado();
}

bool Lib_FrmCons3Tree::AbrirSql(db::Recordset &rs)
{
    QString sentencia = Sql;
    // A long statement shows the progress sign and stops on Escape, as the list's does.
    const EsperaConsulta espera(QStringLiteral("Consultando"));
    // Forward-only and read-only: AgregarFilas reads each row once, in the statement's order.
    DB_Dll::Compartido().AbrirRecordset(sentencia, rs, nullptr, db::adOpenForwardOnly, db::adLockReadOnly, -1, true);
    // A statement that failed was told by the data layer, one the operator
    // stopped needs no word: the tree keeps its root.
    return rs.State() == db::adStateOpen;
}

template <typename PadreDe>
void Lib_FrmCons3Tree::AgregarFilas(db::Recordset &rs, PadreDe &&padreDe)
{
    // Both builders report row errors under this routine name.
    const Pasos::Tratamiento tratar = Tratar("ArmarTreeVAutomatico");
    m_modelo->ComenzarLlenado();
    try {
        while (!rs.Eof()) {
            bool seguir = true;
            // The inner loop retries the same row: Repetir runs it again, Siguiente skips it to
            // MoveNext, and any other answer stops reading.
            for (;;) {
                try {
                    const QString codigo = Texto(rs.Fields(0).Value());
                    // Row ("0102", "Bolts") gives key "A0102" and text "0102 - Bolts";
                    // PartesDeTexto later splits that text at " - ".
                    const QString clave = kRaiz + codigo;
                    const QString texto = codigo + QStringLiteral(" - ") + Texto(rs.Fields(1).Value());
                    m_modelo->Agregar(padreDe(clave), clave, texto);
                    break;
                } catch (const ErrorEjecucion &e) {
                    const Pasos::Accion a = tratar(e);
                    if (a == Pasos::Accion::Repetir)
                        continue;
                    seguir = a == Pasos::Accion::Siguiente;
                    break;
                }
            }
            if (!seguir)
                break;
            rs.MoveNext();
        }
    } catch (const ErrorEjecucion &e) {
        tratar(e);
    }
    // Reached after either kind of error too, so every ComenzarLlenado here has its
    // TerminarLlenado.
    m_modelo->TerminarLlenado();
}

void Lib_FrmCons3Tree::ArmarTreeVFamilias()
{
    db::Recordset rs;
    bool abierto = false;
    Pasos::Ejecutar(
        {
            [&] { Raiz(); },
            [&] { Sql = SentenciasArbol::SentenciaFamilias(); },
            [&] { abierto = AbrirSql(rs); },
            [&] {
                if (!abierto)
                    return;
                AgregarFilas(rs, [&](const QString &) {
                    // The parent family is the row's third column; none: the root.
                    const QVariant relativo = rs.Fields(2).Value();
                    // Row ("0102", "Bolts", "01") goes under key "A01"; a null third column puts
                    // it under "A".
                    return relativo.isNull() ? kRaiz : kRaiz + Texto(relativo);
                });
            },
            [&] { DB_Dll::Compartido().CierraRecordset(rs); },
            [&] { TxtFiltro_Change(); },
            [&] { ElegirNodo(0); },
        },
        Tratar("ArmarTreeVAutomatico"));
}

void Lib_FrmCons3Tree::ArmarTreeVAutomatico()
{
    db::Recordset rs;
    bool abierto = false;
    Pasos::Ejecutar(
        {
            [&] { Raiz(); },
            [&] { abierto = AbrirSql(rs); },
            [&] {
                if (!abierto)
                    return;
                AgregarFilas(rs, [&](const QString &clave) {
                    // Under the node whose key is the longest prefix of this
                    // one: 0102 under 01 when there is one, else under the root.
                    const int padre = m_modelo->PrefijoMasLargo(clave);
                    return padre < 0 ? kRaiz : m_modelo->Clave(padre);
                });
            },
            [&] { DB_Dll::Compartido().CierraRecordset(rs); },
            [&] { TxtFiltro_Change(); },
            [&] { ElegirNodo(0); },
        },
        Tratar("ArmarTreeVAutomatico"));
}

// ---- Searching ----

int Lib_FrmCons3Tree::NodoElegido() const
{
    return m_filtro->NodoDe(TreeV->currentIndex());
}

void Lib_FrmCons3Tree::ElegirNodo(int nodo)
{
    // The index is invalid when the node is out of range or hidden by the filter, and then the
    // selection stays as it was.
    const QModelIndex i = m_filtro->IndiceDe(nodo);
    if (!i.isValid())
        return;
    TreeV->setCurrentIndex(i);
    TreeV->scrollTo(i); // opens the branches above it
}

void Lib_FrmCons3Tree::CmbSearch_Change(int Index)
{
    // With the accent switch on, an accent typed must be there; none typed finds every form.
    const Plegado::Buscado buscado(CmbSearch.at(Index)->currentText(), BusquedaSinAcentos);
    // Nodes are scanned by model number, the order they were added in, not the order the view
    // shows. The first node whose code or description starts with the text wins; with no match the
    // selection is left alone.
    for (int n = 0; n < m_modelo->Cantidad(); ++n) {
        const SentenciasArbol::Partes p = SentenciasArbol::PartesDeTexto(m_modelo->Texto(n));
        if (buscado.AlInicio(p.codigo) || buscado.AlInicio(p.descripcion)) {
            ElegirNodo(n);
            return;
        }
    }
}

void Lib_FrmCons3Tree::TxtFiltro_Change()
{
    // The chosen node is read before filtering, because the new filter can remove its index from
    // the proxy.
    const int elegido = NodoElegido();
    m_filtro->Filtrar(TxtFiltro->text(), BusquedaSinAcentos);
    if (!m_filtro->Activo()) {
        // The whole tree again, opened only at its root as it was loaded.
        TreeV->collapseAll();
        TreeV->expand(m_filtro->IndiceDe(0));
        // -1 means nothing was chosen, so the root is chosen instead.
        ElegirNodo(elegido >= 0 ? elegido : 0);
        return;
    }
    // Every branch left leads to a match: all of them open.
    TreeV->expandAll();
    // The chosen node stays chosen while it matches itself.
    if (m_filtro->Coincide(elegido)) {
        ElegirNodo(elegido);
        return;
    }
    // The first match in the order the tree shows them.
    QModelIndex i = m_filtro->index(0, 0);
    // Walks down through first children until a node matches or has no children. Example: with
    // "0102" matching, the walk goes from root "A" through "A01" and stops at "A0102", which
    // becomes current.
    while (i.isValid() && !m_filtro->Coincide(m_filtro->NodoDe(i)) && m_filtro->rowCount(i) > 0)
        i = m_filtro->index(0, 0, i);
    if (i.isValid())
        TreeV->setCurrentIndex(i);
}

void Lib_FrmCons3Tree::CmbSearch_Click(int Index)
{
    CmbSearch_Change(Index);
}

void Lib_FrmCons3Tree::CmbSearch_KeyDown(int Index, int KeyCode, int)
{
    // Down, Up, PageDown and PageUp pass focus to the tree; any key other than F5 is ignored.
    if (KeyCode == 40 || KeyCode == 38 || KeyCode == 34 || KeyCode == 33) {
        TreeV->setFocus();
        return;
    }
    if (KeyCode != 116)
        return;
    // F5: the description filter joins the statement and the tree is built again.
    const SentenciasArbol::Busqueda b =
        SentenciasArbol::ArmarBusqueda(Sql, CmbSearch.at(Index)->currentText(), BusquedaSinAcentos);
    // With no description filter composed, the statement and the tree stay as they are.
    if (!b.compuesta)
        return;
    OrdenBase = b.ordenBase;
    Sql = b.sql;
    {
        // Signals are blocked so that clearing the box does not run CmbSearch_Change against the
        // old tree.
        const QSignalBlocker bloqueo(CmbSearch.at(Index));
        CmbSearch.at(Index)->setEditText(QString());
    }
    SentenciaBase = Sql;
    // Reloads the tree with the new statement, resetting Valores and the model as on a first load.
    Form_Load();
}

bool Lib_FrmCons3Tree::eventFilter(QObject *objeto, QEvent *evento)
{
    QComboBox *caja = CmbSearch.first();
    if (objeto == TxtFiltro && evento->type() == QEvent::KeyPress) {
        const int codigo = Teclas::Codigo(static_cast<QKeyEvent *>(evento));
        // Down, Up and the page keys leave the filter for the tree, as from the search box.
        if (codigo == 40 || codigo == 38 || codigo == 34 || codigo == 33) {
            TreeV->setFocus();
            return true;
        }
    }
    // F5 and the navigation keys are consumed, so the box does not also act on them; Down would
    // otherwise change the box's item.
    if ((objeto == caja || objeto == caja->lineEdit()) && evento->type() == QEvent::KeyPress) {
        const int codigo = Teclas::Codigo(static_cast<QKeyEvent *>(evento));
        if (codigo == 116 || codigo == 40 || codigo == 38 || codigo == 34 || codigo == 33) {
            // CmbSearch_KeyDown ignores its Shift argument.
            CmbSearch_KeyDown(0, codigo, Teclas::Mayusculas(static_cast<QKeyEvent *>(evento)->modifiers()));
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

// ---- Checking, choosing, leaving ----

void Lib_FrmCons3Tree::TreeV_NodeCheck(int nodo)
{
    m_modelo->CopiarMarcaADescendientes(nodo);
}

void Lib_FrmCons3Tree::TreeV_DblClick()
{
    // Choosing by double click is possible only because expanding on double click was turned off.
    CmdAceptar_Click();
}

QString Lib_FrmCons3Tree::ValorPorCodigo(const QString &codigo, const QString &tabla, const QString &campo,
                                         bool &hallado) const
{
    DB_Dll &datos = DB_Dll::Compartido();
    db::Recordset rs;
    QString valor;
    // When the code is found, rs holds its row and the value is read from the column named by
    // CampoDevuelto. The recordset is closed in both cases, and an unfound code returns an empty
    // value with `hallado` false.
    hallado = datos.ExisteEnTabla(tabla, codigo, campo, &rs);
    if (hallado)
        valor = Texto(Cadenas::Compartida().ValorCampo(rs.Fields(CampoDevuelto).Value()));
    datos.CierraRecordset(rs);
    return valor;
}

void Lib_FrmCons3Tree::CmdAceptar_Click()
{
    Pasos::Ejecutar(
        {
            [&] {
                // With no destinations, a single choice leaves ValorDevuelto untouched and tick
                // mode appends nothing.
                const QList<SentenciasArbol::Destino> destinos = SentenciasArbol::Destinos(CampoDevuelto);
                if (!CheckBoxes) {
                    if (destinos.isEmpty())
                        return;
                    const int nodo = NodoElegido();
                    // The root gives an empty code, and so does having no node chosen.
                    const QString codigo = nodo < 0 ? QString() : m_modelo->Clave(nodo).mid(1);
                    QString valor;
                    // Destinations are tried in order until one holds the code; `valor` is
                    // reassigned on each try, so when none holds it ValorDevuelto ends up empty.
                    for (const SentenciasArbol::Destino &d : destinos) {
                        bool hallado = false;
                        valor = ValorPorCodigo(codigo, d.tabla, d.campo, hallado);
                        if (hallado)
                            break;
                    }
                    ValorDevuelto = valor;
                    return;
                }
                if (!Valores)
                    Valores = NuevaColeccion();
                // For IDPOSICION each ticked code is looked up in the first destination and codes
                // not found are skipped; otherwise the trimmed codes themselves are appended.
                const bool porPosicion = CampoDevuelto.trimmed().compare(QLatin1String("IDPOSICION"), CI) == 0;
                // The root is no code of the table: ticking it only ticks the rest.
                for (int n = 1; n < m_modelo->Cantidad() && !destinos.isEmpty(); ++n) {
                    if (!m_modelo->Marcado(n))
                        continue;
                    const QString codigo = m_modelo->Clave(n).mid(1);
                    if (!porPosicion) {
                        Valores->append(codigo.trimmed());
                        continue;
                    }
                    bool hallado = false;
                    const QString valor = ValorPorCodigo(codigo, destinos.first().tabla, destinos.first().campo, hallado);
                    if (hallado)
                        Valores->append(valor);
                }
            },
            [&] { hide(); },
        },
        Tratar("HScroll1_Change"));
}

void Lib_FrmCons3Tree::cmdCancelar_Click()
{
    // Cancelling empties both results, so the caller sees no choice.
    ValorDevuelto = QString();
    Valores.reset();
    hide();
}

void Lib_FrmCons3Tree::reject()
{
    // Escape cancels, as the cancel button does.
    cmdCancelar_Click();
}

void Lib_FrmCons3Tree::CmdNueva_Click()
{
    // Unlike Form_Load, this rebuild keeps Valores and the tick-box setting and reruns the current
    // Sql.
    Construir();
}

void Lib_FrmCons3Tree::Descargar()
{
    // Unloads only a loaded window; hides it in every case.
    if (m_cargada)
        Form_Unload();
    hide();
}

void Lib_FrmCons3Tree::Form_Unload()
{
    // Cleared so that the next MostrarModal loads the tree again.
    m_cargada = false;
    try {
        m_modelo->Vaciar();
    } catch (const ErrorEjecucion &e) {
        // An error while emptying the model is shown to the operator rather than passed on.
        Operador().MsgBox(e.Description, DialogoOperador::vbOKOnly | DialogoOperador::vbCritical, TituloAviso());
    }
}

void Lib_FrmCons3Tree::closeEvent(QCloseEvent *evento)
{
    // The close box unloads the window without choosing anything.
    Descargar();
    // The base handler runs after the unload and accepts the close.
    QDialog::closeEvent(evento);
}
