#include "FrmDefConsultas.h"

#include "records/ArchivoConsultas.h"
#include "ElegidorDefiniciones.h"
#include "FrmVerificarDefiniciones.h"
#include "ListaDefiniciones.h"
#include "ModeloDefiniciones.h"
#include "config/ModConfiguracion.h"
#include "data/DB_Dll.h"
#include "lookup/Lib_ClsCons3.h"
#include "suite/DialogoOperador.h"
#include "suite/LibreriaSuite.h"
#include "suite/Pasos.h"
#include "suite/Plataforma.h"
#include "suite/Sesion.h"
#include "ui/Teclas.h"
#include "ui/Tema.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QTextCursor>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

using namespace ListaDefiniciones;

namespace {

const QString kClaveImagen = QStringLiteral("ConsultaArticuloConImagen");
const QString kClavePantalla = QStringLiteral("ConsultaArtPCompleta");
const QString kClaveSinBusqueda = QStringLiteral("DeshabilitaBusquedaCodigo");
const QString kClaveSinBusquedaArt = QStringLiteral("DeshabilitaBusquedaCodigoArt");
const QString kClaveSinAcentos = QStringLiteral("BusquedaSinAcentos");

bool EsSi(const QString &valor)
{
    return valor.compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0;
}

template <typename T>
T *Control(QWidget *padre, const char *nombre, const QString &texto = {})
{
    auto *control = new T(texto, padre);
    control->setObjectName(QLatin1String(nombre));
    return control;
}

QPushButton *BotonMover(QWidget *padre, const char *nombre, const QString &texto, const QString &ayuda)
{
    auto *boton = Control<QPushButton>(padre, nombre, texto);
    boton->setToolTip(ayuda);
    boton->setFixedWidth(boton->fontMetrics().horizontalAdvance(QStringLiteral(">>")) + 36);
    return boton;
}

}

FrmDefConsultas::FrmDefConsultas(QWidget *parent)
    : QWidget(parent), m_definiciones(new ModeloDefiniciones(this))
{
    setObjectName(QStringLiteral("FrmDefConsultas"));
    setWindowTitle(QStringLiteral("Definición de Consultas del Sistema"));
    ArmarControles();
    ArmarDisposicion();
    Conectar();
    resize(880, 660);
}

FrmDefConsultas::~FrmDefConsultas() = default;

void FrmDefConsultas::ArmarControles()
{
    Label1 = Control<QLabel>(this, "Label1", QStringLiteral("Nombre "));
    CmbDefinicion = new ElegidorDefiniciones(this);
    CmbDefinicion->setObjectName(QStringLiteral("CmbDefinicion"));
    CmbDefinicion->setModel(m_definiciones);
    CmbDefinicion->setPlaceholderText(QStringLiteral("Elija una definición"));
    // Thousands of entries: the width comes from a typical name, not from
    // measuring every entry, and the drop-down list lays out rows of one height.
    CmbDefinicion->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    CmbDefinicion->setMinimumContentsLength(32);
    CmbDefinicion->setMaxVisibleItems(20);
    CmbDefinicion->setFocusPolicy(Qt::StrongFocus);
    if (auto *vista = qobject_cast<QListView *>(CmbDefinicion->view()))
        vista->setUniformItemSizes(true);

    lblAll = Control<QLabel>(this, "lblAll", QStringLiteral("Todos los campos"));
    lstTodos = new QListWidget(this);
    lstTodos->setObjectName(QStringLiteral("lstTodos"));
    lblSelected = Control<QLabel>(this, "lblSelected", QStringLiteral("Campos Seleccionados"));
    lstSeleccionado = new QListWidget(this);
    lstSeleccionado->setObjectName(QStringLiteral("lstSeleccionado"));

    cmdAgregar = BotonMover(this, "cmdAgregar", QStringLiteral(">"), QStringLiteral("Agregar el campo elegido"));
    cmdAgregarTodos = BotonMover(this, "cmdAgregarTodos", QStringLiteral(">>"), QStringLiteral("Agregar todos los campos"));
    cmdQuitar = BotonMover(this, "cmdQuitar", QStringLiteral("<"), QStringLiteral("Quitar el campo elegido"));
    cmdQuitartodos = BotonMover(this, "cmdQuitartodos", QStringLiteral("<<"), QStringLiteral("Quitar todos los campos"));
    cmdSubir = BotonMover(this, "cmdSubir", {}, QStringLiteral("Subir el campo elegido"));
    cmdSubir->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    cmdBajar = BotonMover(this, "cmdBajar", {}, QStringLiteral("Bajar el campo elegido"));
    cmdBajar->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    for (QPushButton *flecha : {cmdSubir, cmdBajar})
        flecha->setFixedWidth(flecha->sizeHint().height() + 12);

    Label2 = Control<QLabel>(this, "Label2", QStringLiteral("Cuando... (Condicion)"));
    TxtWhere = new QPlainTextEdit(this);
    TxtWhere->setObjectName(QStringLiteral("TxtWhere"));
    TxtWhere->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TxtWhere->setTabChangesFocus(true);

    lblTop = Control<QLabel>(this, "lblTop", QStringLiteral("Top de Consulta:"));
    txtFields = new QLineEdit(this);
    txtFields->setObjectName(QStringLiteral("txtFields"));
    txtFields->setProperty("Tag", QStringLiteral("TopConsArt"));
    // The lookups take the row limit as a whole number: nothing else can be typed.
    txtFields->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), txtFields));
    txtFields->setMaximumWidth(txtFields->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 16);
    // Shown once a definition is chosen; hidden, they leave no empty band.
    lblTop->setVisible(false);
    txtFields->setVisible(false);

    TxtSql = new QPlainTextEdit(this);
    TxtSql->setObjectName(QStringLiteral("TxtSql"));
    TxtSql->setReadOnly(true);
    TxtSql->setTabChangesFocus(true);
    CmdVerSql = Control<QPushButton>(this, "CmdVerSql", QStringLiteral("Ver Instruccion SQL"));

    frmArticulos = Control<QGroupBox>(this, "frmArticulos", QStringLiteral("SOLO Articulos"));
    chkImagen = Control<QCheckBox>(frmArticulos, "chkImagen", QStringLiteral("Mostrar imagen en consultas"));
    const QStringList tamanos{QStringLiteral("20x40"), QStringLiteral("60x80"), QStringLiteral("100x120"),
                              QStringLiteral("200x240"), QStringLiteral("300x360")};
    for (int i = 0; i < tamanos.size(); ++i) {
        auto *opcion = new QRadioButton(tamanos.at(i), frmArticulos);
        opcion->setObjectName(QStringLiteral("optTam_%1").arg(i));
        optTam.append(opcion);
    }
    chkPantalla = Control<QCheckBox>(frmArticulos, "chkPantalla", QStringLiteral("Mostrar pantalla completa"));
    frmArticulos->setVisible(false);

    ChkNoBusquedaCodigo = Control<QCheckBox>(this, "ChkNoBusquedaCodigo",
                                             QStringLiteral("Deshabilitar list de consulta rapida  TODAS"));
    ChkNoBusquedaCodigoArt = Control<QCheckBox>(this, "ChkNoBusquedaCodigoArt",
                                                QStringLiteral("Deshabilitar list de consulta rapida  ARTICULOS"));
    ChkBusquedaSinAcentos = Control<QCheckBox>(this, "ChkBusquedaSinAcentos",
                                               QStringLiteral("Buscar sin dis&tinguir acentos (josé = JOSE)"));
    ChkBusquedaSinAcentos->setToolTip(QStringLiteral("Las búsquedas de las consultas ignoran acentos y mayúsculas; "
                                                     "la ñ sigue siendo una letra propia"));

    cmdVer = Control<QPushButton>(this, "cmdVer", QStringLiteral("&Vista Previa"));
    cmdVer->setEnabled(false);
    cmdVer->setToolTip(QStringLiteral("Guarda la definición y muestra su consulta como la ve el sistema"));
    CmdAceptar = Control<QPushButton>(this, "CmdAceptar", QStringLiteral("&Aceptar"));
    CmdCancelar = Control<QPushButton>(this, "CmdCancelar", QStringLiteral("&Salir"));
    cmdVerificar = Control<QPushButton>(this, "cmdVerificar", QStringLiteral("Ve&rificar definiciones"));
    cmdVerificar->setToolTip(QStringLiteral("Comprueba cada definición contra las tablas y vistas de la base de datos"));

    Label1->setBuddy(CmbDefinicion);
    lblAll->setBuddy(lstTodos);
    lblSelected->setBuddy(lstSeleccionado);
    Label2->setBuddy(TxtWhere);
    lblTop->setBuddy(txtFields);
}

void FrmDefConsultas::ArmarDisposicion()
{
    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(12, 12, 12, 12);
    raiz->setSpacing(10);

    auto *filaNombre = new QHBoxLayout;
    filaNombre->addWidget(Label1);
    filaNombre->addWidget(CmbDefinicion, 1);
    raiz->addLayout(filaNombre);

    // The two lists side by side, the move buttons between them and the order
    // buttons beside the chosen list.
    auto *columnas = new QGridLayout;
    columnas->setHorizontalSpacing(8);
    columnas->addWidget(lblAll, 0, 0);
    columnas->addWidget(lblSelected, 0, 2);
    columnas->addWidget(lstTodos, 1, 0);
    auto *mover = new QVBoxLayout;
    mover->addStretch();
    for (QPushButton *b : {cmdAgregar, cmdAgregarTodos, cmdQuitar, cmdQuitartodos})
        mover->addWidget(b);
    mover->addStretch();
    columnas->addLayout(mover, 1, 1);
    columnas->addWidget(lstSeleccionado, 1, 2);
    auto *ordenar = new QVBoxLayout;
    ordenar->addStretch();
    ordenar->addWidget(cmdSubir);
    ordenar->addWidget(cmdBajar);
    ordenar->addStretch();
    columnas->addLayout(ordenar, 1, 3);
    columnas->setColumnStretch(0, 1);
    columnas->setColumnStretch(2, 1);
    columnas->setRowStretch(1, 1);
    raiz->addLayout(columnas, 3);

    const int alturaLinea = TxtWhere->fontMetrics().lineSpacing();
    TxtWhere->setMinimumHeight(alturaLinea * 3 + 12);
    TxtWhere->setMaximumHeight(alturaLinea * 6 + 12);
    raiz->addWidget(Label2);
    raiz->addWidget(TxtWhere, 1);

    auto *opciones = new QHBoxLayout;
    auto *generales = new QVBoxLayout;
    auto *filaTop = new QHBoxLayout;
    filaTop->addWidget(lblTop);
    filaTop->addWidget(txtFields);
    filaTop->addStretch();
    generales->addLayout(filaTop);
    generales->addWidget(ChkNoBusquedaCodigo);
    generales->addWidget(ChkNoBusquedaCodigoArt);
    generales->addWidget(ChkBusquedaSinAcentos);
    opciones->addLayout(generales, 1);

    auto *articulos = new QVBoxLayout(frmArticulos);
    articulos->addWidget(chkImagen);
    auto *tamanos = new QHBoxLayout;
    tamanos->setContentsMargins(20, 0, 0, 0);
    // The sizes never give up letters to the frame: the window widens instead.
    for (QRadioButton *o : std::as_const(optTam)) {
        o->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        tamanos->addWidget(o);
    }
    tamanos->addStretch();
    articulos->addLayout(tamanos);
    articulos->addWidget(chkPantalla);
    opciones->addWidget(frmArticulos, 1);
    raiz->addLayout(opciones);

    auto *sql = new QHBoxLayout;
    auto *botonSql = new QVBoxLayout;
    botonSql->addWidget(CmdVerSql);
    botonSql->addStretch();
    sql->addLayout(botonSql);
    // The statement box takes the room the window has to spare: the whole
    // statement shows, and no empty band is left where options are hidden.
    TxtSql->setMinimumHeight(alturaLinea * 2 + 12);
    sql->addWidget(TxtSql, 1);
    raiz->addLayout(sql, 2);

    auto *botones = new QHBoxLayout;
    botones->addWidget(cmdVerificar);
    botones->addStretch();
    for (QPushButton *b : {cmdVer, CmdAceptar, CmdCancelar}) {
        b->setMinimumWidth(110);
        botones->addWidget(b);
    }
    raiz->addLayout(botones);

    QWidget *orden[] = {CmbDefinicion, lstTodos, cmdAgregar, cmdAgregarTodos, cmdQuitar, cmdQuitartodos,
                        lstSeleccionado, cmdSubir, cmdBajar, TxtWhere, txtFields, ChkNoBusquedaCodigo,
                        ChkNoBusquedaCodigoArt, ChkBusquedaSinAcentos, chkImagen, optTam.at(0), optTam.at(1), optTam.at(2), optTam.at(3),
                        optTam.at(4), chkPantalla, CmdVerSql, TxtSql, cmdVer, CmdAceptar, CmdCancelar};
    for (size_t i = 1; i < std::size(orden); ++i)
        setTabOrder(orden[i - 1], orden[i]);
    // The verification stands at the left of the bottom row, and comes first in it.
    setTabOrder(TxtSql, cmdVerificar);
    setTabOrder(cmdVerificar, cmdVer);
    AjustarAlContenido();
}

void FrmDefConsultas::AjustarAlContenido()
{
    // What the controls need grows with the operator's font and with the
    // articles' frame: that is the least the window may be, and it widens
    // to it (within the screen) rather than clip a caption.
    if (!layout())
        return;
    const QSize necesario = layout()->totalMinimumSize().expandedTo(QSize(640, 520));
    setMinimumSize(necesario);
    QSize tamano = size().expandedTo(necesario);
    if (const QScreen *pantalla = screen())
        tamano = tamano.boundedTo(pantalla->availableGeometry().size());
    if (tamano != size())
        resize(tamano);
}

bool FrmDefConsultas::event(QEvent *evento)
{
    const bool resultado = QWidget::event(evento);
    if (evento->type() == QEvent::LayoutRequest)
        AjustarAlContenido();
    return resultado;
}

void FrmDefConsultas::Conectar()
{
    connect(CmbDefinicion, &QComboBox::activated, this, &FrmDefConsultas::CmbDefinicion_Click);
    CmbDefinicion->installEventFilter(this);
    // Enter works the keyboard as the mouse does: on a button it presses it,
    // in a column list it moves the current column as a double click does.
    lstTodos->installEventFilter(this);
    lstSeleccionado->installEventFilter(this);
    for (QPushButton *boton : findChildren<QPushButton *>())
        boton->installEventFilter(this);
    connect(cmdAgregar, &QPushButton::clicked, this, &FrmDefConsultas::cmdAgregar_Click);
    connect(cmdAgregarTodos, &QPushButton::clicked, this, &FrmDefConsultas::cmdAgregarTodos_Click);
    connect(cmdQuitar, &QPushButton::clicked, this, &FrmDefConsultas::cmdQuitar_Click);
    connect(cmdQuitartodos, &QPushButton::clicked, this, &FrmDefConsultas::cmdQuitartodos_Click);
    connect(cmdSubir, &QPushButton::clicked, this, &FrmDefConsultas::cmdSubir_Click);
    connect(cmdBajar, &QPushButton::clicked, this, &FrmDefConsultas::cmdBajar_Click);
    connect(lstTodos, &QListWidget::itemDoubleClicked, this, &FrmDefConsultas::lstTodos_DblClick);
    connect(lstSeleccionado, &QListWidget::itemDoubleClicked, this, &FrmDefConsultas::lstSeleccionado_DblClick);
    connect(CmdVerSql, &QPushButton::clicked, this, &FrmDefConsultas::CmdVerSql_Click);
    connect(CmdAceptar, &QPushButton::clicked, this, &FrmDefConsultas::CmdAceptar_Click);
    connect(cmdVer, &QPushButton::clicked, this, &FrmDefConsultas::cmdVer_Click);
    for (QRadioButton *opcion : std::as_const(optTam))
        connect(opcion, &QRadioButton::toggled, this, &FrmDefConsultas::FocoTamanos);
    connect(TxtWhere, &QPlainTextEdit::textChanged, this, &FrmDefConsultas::TxtWhere_Change);
    connect(CmdCancelar, &QPushButton::clicked, this, &FrmDefConsultas::cmdCancelar_Click);
    connect(cmdVerificar, &QPushButton::clicked, this, &FrmDefConsultas::cmdVerificar_Click);
}

// ---- Loading and choosing a definition ----

void FrmDefConsultas::showEvent(QShowEvent *evento)
{
    Form_Load();
    QWidget::showEvent(evento);
    // The window opens for the keyboard: the chooser has the focus, and shows it.
    setAttribute(Qt::WA_KeyboardFocusChange);
    CmbDefinicion->setFocus(Qt::TabFocusReason);
}

void FrmDefConsultas::Form_Load()
{
    if (m_cargada)
        return;
    m_cargada = true;
    AplicarTema(this);
    RutaConsultas = Cadenas::Compartida().CarpetaConBarra(ContextoAplicacion::Compartido().CarpetaAplicacion())
        + ArchivoConsultas::kNombreArchivo;

    ChkNoBusquedaCodigo->setChecked(false);
    ChkNoBusquedaCodigoArt->setChecked(false);
    ChkNoBusquedaCodigo->setChecked(EsSi(Cfg(kClaveSinBusqueda)));
    ChkNoBusquedaCodigoArt->setChecked(EsSi(Cfg(kClaveSinBusquedaArt)));
    ChkBusquedaSinAcentos->setChecked(EsSi(Cfg(kClaveSinAcentos)));

    if (gParametroAdicional.isEmpty()) {
        Cargar_ListaDefiniciones();
        return;
    }
    // Opened for one definition: the chooser offers only that one, already chosen.
    const std::optional<QString> entrada = EntradaDelParametro(gParametroAdicional);
    m_definiciones->Asignar(entrada ? QStringList{*entrada} : QStringList{});
    if (CmbDefinicion->count() == 0)
        return;
    CmbDefinicion->setCurrentIndex(0);
    CmbDefinicion_Click();
    // The second choice finds the same definition: it only refreshes the row
    // limit and the articles options.
    CmbDefinicion_Click();
}

void FrmDefConsultas::Cargar_ListaDefiniciones()
{
    m_definiciones->Vaciar();
    DB_Dll &datos = DB_Dll::Compartido();
    try {
        db::Recordset tablas = datos.gCnn().OpenSchema(db::adSchemaTables);
        QStringList entradas = EntradasDelEsquema(tablas);
        datos.CierraRecordset(tablas);
        entradas += EntradasFijas();
        Ordenar(entradas);
        m_definiciones->Asignar(std::move(entradas));
    } catch (const ErrorEjecucion &) {
        // A schema that cannot be read leaves the chooser empty; the window opens all the same.
    }
    CmbDefinicion->setCurrentIndex(-1);
}

QString FrmDefConsultas::EntradaElegida() const
{
    return CmbDefinicion->currentData(ModeloDefiniciones::kRolEntrada).toString();
}

void FrmDefConsultas::CmbDefinicion_Click()
{
    lblTop->setVisible(true);
    txtFields->setVisible(true);
    txtFields->setText(Cfg(txtFields->property("Tag").toString()));
    frmArticulos->setVisible(false);

    const QString entrada = EntradaElegida();
    const QString nombre = NombreDeEntrada(entrada);
    const QString tabla = TablaDeEntrada(entrada);
    if (TablaActual.isEmpty()) {
        TablaActual = tabla;
        DefinicionActual = nombre;
        Obtener_Campos(DefinicionActual);
    } else if (nombre.compare(DefinicionActual, Qt::CaseInsensitive) != 0
               || tabla.compare(TablaActual, Qt::CaseInsensitive) != 0) {
        // Columns moved between the lists are kept before another definition
        // replaces them; a mere reordering is not. An entry of the same name
        // for another table is another set of columns: the lists reload.
        if (Modificado)
            Guardar_Campos(DefinicionActual, TablaActual);
        DefinicionActual = nombre;
        TablaActual = tabla;
        Obtener_Campos(DefinicionActual);
    }
    OpcionesArticulos(entrada);
    cmdVer->setEnabled(!entrada.trimmed().isEmpty());
}

void FrmDefConsultas::OpcionesArticulos(const QString &entrada)
{
    if (!EsArticulos(entrada)) {
        chkImagen->setChecked(false);
        chkPantalla->setChecked(false);
        return;
    }
    frmArticulos->setVisible(true);
    frmArticulos->setEnabled(true);
    QString tamano = CfgAux(kClaveImagen, {});
    chkImagen->setChecked(EsSi(Cfg(kClaveImagen)));
    chkPantalla->setChecked(EsSi(Cfg(kClavePantalla)));
    if (tamano.isEmpty())
        tamano = QStringLiteral("0");
    // Rounded half to even, as the stored size was always read; a size outside
    // the five options sets none of them.
    const double elegido = std::nearbyint(Cadenas::Compartida().ValorNumerico(tamano));
    for (int i = 0; i < optTam.size(); ++i) {
        optTam[i]->setAutoExclusive(false);
        optTam[i]->setChecked(elegido == i);
        optTam[i]->setAutoExclusive(true);
    }
    FocoTamanos();
}

void FrmDefConsultas::CmbDefinicion_KeyDown(int KeyCode, int)
{
    if (!Teclado::Compartido().TeclaAceptar(KeyCode) || CmbDefinicion->count() == 0)
        return;
    qint16 Indice = 0;
    if (!ExisteEnCombo(Indice))
        Indice = 0;
    const bool sinEleccion = CmbDefinicion->currentIndex() < 0;
    CmbDefinicion->setCurrentIndex(Indice);
    if (sinEleccion)
        CmbDefinicion_Click();
    // Reloads what the file holds. Columns moved since are kept first, as
    // leaving the definition keeps them: Enter never loses work.
    if (Modificado)
        Guardar_Campos(DefinicionActual, TablaActual);
    Obtener_Campos(EntradaElegida().trimmed().left(kAnchoNombre));
}

bool FrmDefConsultas::ExisteEnCombo(qint16 &Indice) const
{
    const QString texto = EntradaElegida();
    if (texto.trimmed().isEmpty())
        return false;
    const QStringList &entradas = m_definiciones->Entradas();
    for (qsizetype i = 0; i < entradas.size(); ++i) {
        if (entradas.at(i).compare(texto, Qt::CaseInsensitive) == 0) {
            Indice = qint16(i);
            return true;
        }
    }
    return false;
}

bool FrmDefConsultas::eventFilter(QObject *objeto, QEvent *evento)
{
    // A wheel turned over the chooser on the way to the lists must not switch
    // definitions (and store the one on screen); it scrolls only once focused.
    if (objeto == CmbDefinicion && evento->type() == QEvent::Wheel && !CmbDefinicion->hasFocus())
        return true;
    if (objeto == CmbDefinicion && evento->type() == QEvent::KeyPress) {
        const auto *tecla = static_cast<QKeyEvent *>(evento);
        CmbDefinicion_KeyDown(tecla->key(), Teclas::Mayusculas(tecla->modifiers()));
        return Teclado::Compartido().TeclaAceptar(tecla->key());
    }
    if (evento->type() == QEvent::KeyPress
        && Teclado::Compartido().TeclaAceptar(static_cast<QKeyEvent *>(evento)->key())) {
        if (objeto == lstTodos) {
            lstTodos_DblClick();
            return true;
        }
        if (objeto == lstSeleccionado) {
            lstSeleccionado_DblClick();
            return true;
        }
        if (auto *boton = qobject_cast<QPushButton *>(objeto)) {
            boton->click();
            return true;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

void FrmDefConsultas::Obtener_Campos(const QString &Definicion)
{
    DB_Dll &datos = DB_Dll::Compartido();
    const Cadenas &cadenas = Cadenas::Compartida();
    QString tabla;
    db::Recordset columnas;
    ArchivoConsultas::DefinicionCargada cargada;
    Pasos::Ejecutar(
        {
            [&] {
                Modificado = false;
                lstSeleccionado->clear();
                lstTodos->clear();
                TxtSql->clear();
                TxtWhere->clear();
            },
            [&] { tabla = TablaDeColumnas(TablaDeEntrada(EntradaElegida())); },
            [&] { columnas = datos.gCnn().OpenSchema(db::adSchemaColumns, {datos.gDBName, QVariant(), tabla}); },
            [&] {
                QStringList nombres;
                for (; !columnas.Eof(); columnas.MoveNext())
                    nombres.append(cadenas.ValorCampo(columnas.Fields(QStringLiteral("COLUMN_NAME")).Value()).toString());
                lstTodos->addItems(nombres);
            },
            [&] { datos.CierraRecordset(columnas); },
            [&] { CantidadCampos = qint16(lstTodos->count()); },
            [&] {
                cargada = ArchivoConsultas::CargarDefinicion(RutaConsultas, Definicion);
                // The record keeps the condition blank-padded to its width; the
                // operator edits what it says, and the store trims it anyway.
                if (cargada.existe)
                    TxtWhere->setPlainText(cargada.condicion.trimmed());
            },
            [&] {
                // A stored column the table no longer has stays chosen and removes nothing.
                lstSeleccionado->addItems(cargada.columnas);
                for (const QString &columna : std::as_const(cargada.columnas)) {
                    for (int i = 0; i < lstTodos->count(); ++i) {
                        if (lstTodos->item(i)->text().compare(columna, Qt::CaseInsensitive) == 0) {
                            delete lstTodos->takeItem(i);
                            break;
                        }
                    }
                }
            },
        },
        [&cadenas](const ErrorEjecucion &e) {
            return Pasos::SegunRespuesta(cadenas.ResponderError(e, -1, QStringLiteral("VerificaCampos")));
        });
}

QString FrmDefConsultas::Cfg(const QString &Campo) const
{
    return CfgDefConsultas(Campo);
}

// ---- Choosing and ordering the columns ----

void FrmDefConsultas::cmdAgregar_Click()
{
    const int p = lstTodos->currentRow();
    if (lstTodos->count() == 0 || p < 0 || lstTodos->item(p)->text().trimmed().isEmpty())
        return;
    lstSeleccionado->addItem(lstTodos->item(p)->text());
    delete lstTodos->takeItem(p);
    if (lstTodos->count() > 0)
        lstTodos->setCurrentRow(p < lstTodos->count() ? p : p - 1);
    lstSeleccionado->setCurrentRow(lstSeleccionado->count() - 1);
    Modificado = true;
}

void FrmDefConsultas::cmdQuitar_Click()
{
    const int p = lstSeleccionado->currentRow();
    if (lstSeleccionado->count() == 0 || p < 0 || lstSeleccionado->item(p)->text().trimmed().isEmpty())
        return;
    // A column given back goes to the end, not to its place in the table.
    lstTodos->addItem(lstSeleccionado->item(p)->text());
    lstTodos->setCurrentRow(lstTodos->count() - 1);
    delete lstSeleccionado->takeItem(p);
    if (lstSeleccionado->count() > 0)
        lstSeleccionado->setCurrentRow(p < lstSeleccionado->count() ? p : p - 1);
    Modificado = true;
}

void FrmDefConsultas::cmdAgregarTodos_Click()
{
    QStringList todos;
    for (int i = 0; i < lstTodos->count(); ++i)
        todos.append(lstTodos->item(i)->text());
    lstSeleccionado->addItems(todos);
    lstTodos->clear();
    lstSeleccionado->setCurrentRow(0);
    Modificado = true;
}

void FrmDefConsultas::cmdQuitartodos_Click()
{
    lstTodos->addItems(Elegidas());
    lstSeleccionado->clear();
    lstTodos->setCurrentRow(lstTodos->count() - 1);
    Modificado = true;
}

// Reordering does not count as a change: leaving the definition does not store it.
void FrmDefConsultas::cmdSubir_Click()
{
    const int i = lstSeleccionado->currentRow();
    if (i <= 0)
        return;
    lstSeleccionado->insertItem(i - 1, lstSeleccionado->item(i)->text());
    delete lstSeleccionado->takeItem(i + 1);
    lstSeleccionado->setCurrentRow(i - 1);
}

void FrmDefConsultas::cmdBajar_Click()
{
    const int i = lstSeleccionado->currentRow();
    if (i < 0 || i >= lstSeleccionado->count() - 1)
        return;
    lstSeleccionado->insertItem(i + 2, lstSeleccionado->item(i)->text());
    delete lstSeleccionado->takeItem(i);
    lstSeleccionado->setCurrentRow(i + 1);
}

QStringList FrmDefConsultas::Elegidas() const
{
    QStringList elegidas;
    for (int i = 0; i < lstSeleccionado->count(); ++i)
        elegidas.append(lstSeleccionado->item(i)->text());
    return elegidas;
}

// ---- Saving and closing ----

bool FrmDefConsultas::Guardar_Campos(const QString &Definicion, const QString &Tabla)
{
    const QString nombre = Definicion.trimmed();
    if (nombre.isEmpty())
        return true;
    // A record holds 500 characters of field list: a longer one would keep a
    // column name cut in half.
    const qsizetype largo = ArchivoConsultas::ArmarListaCampos(Elegidas()).size();
    if (largo > RegistroConsulta::kAnchoCampos) {
        Operador().MsgBox(QStringLiteral("Las columnas elegidas para %1 ocupan %2 caracteres y la definición admite "
                                         "%3. Quite alguna columna y vuelva a guardar; no se guardó nada.")
                              .arg(nombre)
                              .arg(largo)
                              .arg(RegistroConsulta::kAnchoCampos),
                          DialogoOperador::vbOKOnly | DialogoOperador::vbExclamation, TituloMensajes());
        return false;
    }
    if (!ConfirmarTabla(nombre, Tabla))
        return false;
    try {
        ArchivoConsultas::GuardarDefinicion(RutaConsultas, nombre, Tabla, Elegidas(), TxtWhere->toPlainText());
    } catch (const ErrorEjecucion &e) {
        Operador().MsgBox(
            QStringLiteral("No se pudo guardar la definición %1 en el archivo\n%2\n\n%3 (error %4).\n\n"
                           "Verifique que el archivo exista y se pueda modificar. "
                           "La definición y las opciones no se guardaron.")
                .arg(nombre, RutaConsultas, e.Description.trimmed())
                .arg(e.Number),
            DialogoOperador::vbOKOnly | DialogoOperador::vbCritical, TituloMensajes());
        return false;
    }
    GrabarLimite();
    return true;
}

void FrmDefConsultas::GrabarLimite()
{
    // The configuration's writer passes over its failures: what was stored is
    // read back, so a limit that did not reach the table is never shown as saved.
    const QString clave = txtFields->property("Tag").toString();
    const QString escrito = txtFields->text().trimmed();
    GrabaDfg(clave, escrito);
    const QString guardado = Cfg(clave).trimmed();
    if (guardado == escrito)
        return;
    Operador().MsgBox(QStringLiteral("No se pudo guardar el Top de Consulta %1 en la configuración. %2")
                          .arg(escrito.isEmpty() ? QStringLiteral("vacío") : escrito,
                               guardado.isEmpty() ? QStringLiteral("No hay un valor guardado.")
                                                  : QStringLiteral("Sigue guardado %1.").arg(guardado)),
                      DialogoOperador::vbOKOnly | DialogoOperador::vbExclamation, TituloMensajes());
    txtFields->setText(guardado);
}

bool FrmDefConsultas::ConfirmarTabla(const QString &nombre, const QString &Tabla) const
{
    // Entries named alike share one record: storing it for another table
    // takes the definition away from the table it was made for.
    QString guardada;
    try {
        qint16 indice = 0;
        if (ArchivoConsultas::ExisteEnAuxiliar(RutaConsultas, nombre, indice))
            guardada = Cadenas::Compartida().Recortar(gRegConsulta.Tabla);
    } catch (const ErrorEjecucion &) {
        return true; // the store itself will tell what is wrong with the file
    }
    if (guardada.isEmpty() || guardada.compare(Tabla.trimmed(), Qt::CaseInsensitive) == 0)
        return true;
    const QString pregunta = QStringLiteral("La definición %1 está guardada para %2. ¿Guardarla para %3?")
                                 .arg(nombre, guardada, Tabla.trimmed());
    // "No" is the default: Enter right after choosing an entry must not move
    // the suite's definition to another table.
    return Operador().MsgBox(pregunta,
                             DialogoOperador::vbYesNo | DialogoOperador::vbQuestion | DialogoOperador::vbDefaultButton2,
                             TituloMensajes())
        == DialogoOperador::vbYes;
}

void FrmDefConsultas::GrabarSwitch(const QString &clave, const QCheckBox *casilla, const QString &valorAux)
{
    GrabaDfg(clave, casilla->isChecked() ? QStringLiteral("SI") : QStringLiteral("NO"), valorAux);
}

void FrmDefConsultas::FocoTamanos()
{
    // The sizes are one stop for Tab, the chosen one (the first when none
    // is); the arrows move among them.
    const bool alguna = std::any_of(optTam.cbegin(), optTam.cend(), [](const QRadioButton *o) { return o->isChecked(); });
    for (int i = 0; i < optTam.size(); ++i) {
        const bool parada = alguna ? optTam.at(i)->isChecked() : i == 0;
        optTam.at(i)->setFocusPolicy(parada ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

QString FrmDefConsultas::TamanoImagen() const
{
    for (int i = 0; i < optTam.size(); ++i)
        if (optTam.at(i)->isChecked())
            return QString::number(i);
    return QStringLiteral("0");
}

bool FrmDefConsultas::Guardar()
{
    const QString entrada = EntradaElegida();
    if (!Guardar_Campos(NombreDeEntrada(entrada), TablaDeEntrada(entrada)))
        return false;
    // The row limit and the switches belong to the whole suite, not to the definition.
    if (EsArticulos(entrada)) {
        GrabarSwitch(kClaveImagen, chkImagen, TamanoImagen());
        GrabarSwitch(kClavePantalla, chkPantalla);
    }
    GrabarSwitch(kClaveSinBusqueda, ChkNoBusquedaCodigo);
    GrabarSwitch(kClaveSinBusquedaArt, ChkNoBusquedaCodigoArt);
    GrabarSwitch(kClaveSinAcentos, ChkBusquedaSinAcentos);
    // The lookups of this session search as the switch now says.
    Lib_ClsCons3::Compartido().BusquedaSinAcentos = ChkBusquedaSinAcentos->isChecked();
    return true;
}

void FrmDefConsultas::CmdAceptar_Click()
{
    // A window opened for one definition is done once it is saved.
    if (Guardar() && !gParametroAdicional.isEmpty())
        cmdCancelar_Click();
}

void FrmDefConsultas::cmdCancelar_Click()
{
    // Unloading ends the program at once, so nothing of the window outlives it.
    Form_Unload();
}

void FrmDefConsultas::closeEvent(QCloseEvent *)
{
    Form_Unload();
}

void FrmDefConsultas::Form_Unload()
{
    CerrarSesion();
    Plataforma::TerminarPrograma();
}

void FrmDefConsultas::TxtWhere_Change()
{
    // The record keeps 500 characters of condition: what goes beyond is
    // refused as it is typed or pasted, not cut when the record is written.
    // The blanks around it are not kept, so they do not count.
    const QString texto = TxtWhere->toPlainText();
    if (texto.trimmed().size() <= RegistroConsulta::kAnchoCondicion) {
        m_condicionValida = texto;
        return;
    }
    const QSignalBlocker bloqueo(TxtWhere);
    const int cursor = qMin(int(m_condicionValida.size()), TxtWhere->textCursor().position());
    TxtWhere->setPlainText(m_condicionValida);
    QTextCursor c = TxtWhere->textCursor();
    c.setPosition(cursor);
    TxtWhere->setTextCursor(c);
    Operador().MsgBox(QStringLiteral("La condición admite hasta %1 caracteres; el texto que la pasaba no se agregó.")
                          .arg(RegistroConsulta::kAnchoCondicion),
                      DialogoOperador::vbOKOnly | DialogoOperador::vbExclamation, TituloMensajes());
}

// ---- SQL view and preview ----

void FrmDefConsultas::cmdVer_Click()
{
    // The preview shows what the suite will show: the stored definition. A
    // window opened for one definition stays open for it, until "Aceptar".
    if (!Guardar())
        return;
    if (VentanaConsulta *ventana = VentanasConsulta::Lista())
        ventana->GrabarCfg = true;
    Coleccion ninguna;
    QString clave, campoBusqueda, condicion, sentenciaOpcional, valoresDefault;
    bool arbol = false;
    Lib_ClsCons3::Compartido().ConsultaSearch(gRegConsulta.Tabla, ninguna, clave, campoBusqueda, condicion,
                                              sentenciaOpcional, arbol, valoresDefault);
}

void FrmDefConsultas::CmdVerSql_Click()
{
    TxtSql->setPlainText(
        InstruccionSql(Elegidas(), CantidadCampos, TablaDeEntrada(EntradaElegida()), TxtWhere->toPlainText()));
}

// ---- Verification ----

void FrmDefConsultas::cmdVerificar_Click()
{
    FrmVerificarDefiniciones ventana(RutaConsultas, this);
    ventana.exec();
    // Only a record of the table on screen: entries named alike share a
    // record, and another table may well have the columns its own lacked.
    QuitarDeElegidas(ventana.ColumnasQuitadas(DefinicionActual, TablaActual));
}

void FrmDefConsultas::QuitarDeElegidas(const QStringList &columnas)
{
    for (const QString &columna : columnas)
        for (int i = lstSeleccionado->count() - 1; i >= 0; --i)
            if (lstSeleccionado->item(i)->text().trimmed().compare(columna.trimmed(), Qt::CaseInsensitive) == 0)
                delete lstSeleccionado->takeItem(i);
}
