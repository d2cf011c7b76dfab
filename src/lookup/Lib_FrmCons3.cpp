/*
 * Runs the modal lookup window: a statement's rows go into a ModeloConsulta shown by ListView1,
 * with one search box over each column, and the operator's choice goes back through ValorDevuelto
 * and Valores. Cargar or showEvent calls Form_Load, which runs its steps in order: open the
 * recordset, build the columns and boxes in Encolumnar, read the rows in Leer, sort, select the
 * first row, close, then mark a cut result, apply remembered widths and size the window. Typing in
 * a box searches the loaded rows; F5 rewrites Sql and calls Form_Load again, and "Nueva Busqueda"
 * restores m_sqlInicial. Widths are kept in twips and turned into pixels through TwipsPorPixel.
 * Form_Unload saves the widths and clears the flags that make the next Cargar load again.
 */
#include "Lib_FrmCons3.h"

#include "AnchosConsulta.h"
#include "BotonesConsulta.h"
#include "ConteoConsulta.h"
#include "DelegadoConsulta.h"
#include "EsperaConsulta.h"
#include "ExportacionConsulta.h"
#include "FiltroPalabras.h"
#include "LecturaConsulta.h"
#include "MenuExes.h"
#include "ModeloConsulta.h"
#include "SentenciasConsulta.h"
#include "config/ModConfiguracion.h"
#include "data/db/Motor.h"
#include "data/DB_Dll.h"
#include "data/ManejarError.h"
#include "suite/Archivos.h"
#include "suite/DialogoOperador.h"
#include "suite/LibreriaSuite.h"
#include "suite/Pasos.h"
#include "suite/Plataforma.h"
#include "suite/Sesion.h"
#include "ui/Dll_Display.h"
#include "ui/PrepararVentana.h"
#include "ui/Teclas.h"
#include "ui/Tema.h"

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTableView>
#include <cmath>

namespace {

// A search box whose drop-down offers the searches already made in its
// column; before the first one there is nothing to drop down.
class CajaBusqueda : public QComboBox
{
public:
    using QComboBox::QComboBox;
    // Opening an empty drop-down would show a blank strip, so the popup is skipped until
    // RecordarBusqueda has put at least one past search in the box.
    void showPopup() override
    {
        if (count() > 0)
            QComboBox::showPopup();
    }
};

// Past searches are kept per column name, newest first. RecordarBusqueda drops the oldest once a
// column holds more than this many.
constexpr int kBusquedasRecordadas = 10;

constexpr auto CI = Qt::CaseInsensitive;

// The window's measures, in twips as the suite's layout gives them.
constexpr double kAltoMarco = 720;        // Frame1's height
// Form_Resize adds these borders to the client size, so its twip formulas work on the outer window
// size. CalcularAncho subtracts kBordeAncho again when it resizes.
constexpr double kBordeAncho = 120;       // the window's frame, left and right
constexpr double kBordeAlto = 450;        // title bar and frame, top and bottom
constexpr double kAnchoBoton = 1200;
// The title strip above the boxes is kArribaCajas - 2 pixels high. Form_Resize gives that height
// to Label1, CmdNuevo and CmdTodos.
constexpr int kArribaCajas = 28;          // pixels: below the title strip
constexpr int kArribaLista = 56;          // pixels: below the search boxes

// Back colours of the search boxes (suite colour numbers: red in the low byte).
constexpr qint32 kColorFoco = 16776960;  // cyan
// A box gets this colour when it is created and again when it loses focus. CmbSearch_GotFocus
// swaps in kColorFoco.
constexpr qint32 kColorNormal = 16777215; // white

// A result of this many cells or more is large: the memory it took is given back.
constexpr qint64 kCeldasGrandes = 100000;

// The run-time error of a list asked for a column it does not have.
constexpr qint32 kIndiceFueraDeRango = 35600;

// The leading number of a text, with a full stop as decimal point; 0 when
// there is none. Quantity cells and answers are read this way.
double NumeroInicial(const QString &texto)
{
    QString t;
    bool punto = false;
    for (QChar c : texto.trimmed()) {
        if (c.isDigit() || (t.isEmpty() && (c == u'-' || c == u'+')))
            t.append(c);
        else if (c == u'.' && !punto) {
            punto = true;
            t.append(c);
        } else if (c != u' ')
            break;
    }
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? v : 0;
}

// A number written with the given decimals and the regional separator, no grouping.
QString ConDecimales(double valor, int decimales)
{
    // For example, 3.456 with 2 decimals becomes "3.46", then "3,46" when the regional separator
    // is a comma.
    return QString::number(valor, 'f', decimales).replace(u'.', Plataforma::Configuracion().separadorDecimal);
}

// Form_Load uses this for every step and Leer uses it for each read error. ManejarError's answer,
// under the "FORM_LOAD" context, decides what Pasos does next.
Pasos::Accion TratarCarga(const ErrorEjecucion &e)
{
    return Pasos::SegunRespuesta(ManejarError(e, RegistroErrores::kEstiloPorDefecto, QStringLiteral("FORM_LOAD")));
}

} // namespace

// The model is parented to the dialog, so it lives as long as the window.
Lib_FrmCons3::Lib_FrmCons3(QWidget *parent)
    : QDialog(parent), m_modelo(new ModeloConsulta(this))
{
    setObjectName(QStringLiteral("Lib_FrmCons3"));
    setWindowTitle(QStringLiteral("Consulta..."));
    setModal(true);
    // The controls must exist before CrearCaja(0), because it places boxes in picFields and chains
    // the tab order through ListView1 and the buttons.
    ArmarControles();
    CrearCaja(0);
    // Without a screen, a 1024x768 area is assumed. The height is three fifths of the free area
    // but at least 360 pixels; for example, 1080 free pixels give 648.
    const QRect libre = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    resize(640, qMax(360, libre.height() * 3 / 5));
}

Lib_FrmCons3::~Lib_FrmCons3() = default;

// Builds every child control once and wires its signals. The geometry is left to Form_Resize and
// the columns to Encolumnar.
void Lib_FrmCons3::ArmarControles()
{
    picFields = new QWidget(this);
    picFields->setObjectName(QStringLiteral("picFields"));

    Label1 = new QLabel(QStringLiteral("CONSULTA"), picFields);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setAutoFillBackground(true);
    Label1->setFrameShape(QFrame::Panel);
    Label1->setFrameShadow(QFrame::Raised);
    QFont titulo = Label1->font();
    titulo.setBold(true);
    Label1->setFont(titulo);

    CmdNuevo = new QPushButton(QStringLiteral("N&uevo"), picFields);
    CmdNuevo->setObjectName(QStringLiteral("CmdNuevo"));
    CmdNuevo->setToolTip(QStringLiteral("Abre el programa que da de alta registros de esta tabla"));
    CmdTodos = new QPushButton(QStringLiteral("&Marcar"), picFields);
    CmdTodos->setObjectName(QStringLiteral("CmdTodos"));
    CmdTodos->setToolTip(QStringLiteral("Invierte la marca de todos los registros"));
    // The invert-marks button appears only on check-box lists; Form_Load and PrepararOpciones
    // switch it on.
    CmdTodos->setVisible(false);

    ListView1 = new QTableView(picFields);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setModel(m_modelo);
    ListView1->setItemDelegate(new DelegadoConsulta(ListView1));
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setShowGrid(false);
    ListView1->setWordWrap(false);
    ListView1->setTabKeyNavigation(false); // Tab leaves the list, as in every other control
    ListView1->setAlternatingRowColors(false);
    // The list's own horizontal bar stays hidden. HScroll1, which works in twips, stands in for
    // it, and the two are linked below.
    ListView1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListView1->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    ListView1->verticalHeader()->hide();
    ListView1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ListView1->horizontalHeader()->setSectionsClickable(true);
    ListView1->horizontalHeader()->setHighlightSections(false);
    ListView1->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ListView1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    ListView1->horizontalHeader()->setStretchLastSection(false);
    // A zero minimum lets a column be narrowed to nothing. ExportarFilas leaves such columns out.
    ListView1->horizontalHeader()->setMinimumSectionSize(0);
    // The filter sends key presses in the list to ListView1_KeyDown, and a click on the truncation
    // line to ContarFilas.
    ListView1->installEventFilter(this);

    lblTruncado = new QLabel(picFields);
    lblTruncado->setObjectName(QStringLiteral("lblTruncado"));
    lblTruncado->setCursor(Qt::PointingHandCursor);
    lblTruncado->setToolTip(QStringLiteral("Clic o Ctrl+F5: contar las filas de toda la consulta"));
    lblTruncado->setVisible(false);
    lblTruncado->installEventFilter(this);
    // Ctrl+F5 does what a click on the truncation line does.
    auto *contar = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F5), this);
    connect(contar, &QShortcut::activated, this, &Lib_FrmCons3::ContarFilas);

    HScroll1 = new QScrollBar(Qt::Horizontal, picFields);
    HScroll1->setObjectName(QStringLiteral("HScroll1"));

    // BotonesConsulta builds the foot frame with accept, cancel and new search. Only the pointers
    // are kept here.
    const BotonesConsulta botones = BotonesConsulta::Crear(this, QStringLiteral("Vuelve a la consulta inicial"));
    Frame1 = botones.Frame1;
    CmdAceptar = botones.CmdAceptar;
    CmdCancelar = botones.CmdCancelar;
    CmdNueva = botones.CmdNueva;

    connect(CmdAceptar, &QPushButton::clicked, this, &Lib_FrmCons3::CmdAceptar_Click);
    connect(CmdCancelar, &QPushButton::clicked, this, &Lib_FrmCons3::CmdCancelar_Click);
    connect(CmdNueva, &QPushButton::clicked, this, &Lib_FrmCons3::CmdNueva_Click);
    connect(CmdNuevo, &QPushButton::clicked, this, &Lib_FrmCons3::CmdNuevo_Click);
    connect(CmdTodos, &QPushButton::clicked, this, &Lib_FrmCons3::CmdTodos_Click);
    connect(ListView1, &QTableView::doubleClicked, this, &Lib_FrmCons3::ListView1_DblClick);
    connect(ListView1->horizontalHeader(), &QHeaderView::sectionClicked, this, &Lib_FrmCons3::ListView1_ColumnClick);
    // A column resized by the operator carries its search box with it.
    connect(ListView1->horizontalHeader(), &QHeaderView::sectionResized, this, &Lib_FrmCons3::UbicarCajas);
    // The list scrolls in pixels and HScroll1 in twips. With 15 twips per pixel, 100 px becomes
    // 1500. The blocker stops HScroll1_Change from feeding the value back to the list.
    connect(ListView1->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int px) {
        UbicarCajas();
        // Arrow keys in the list scroll it too: the bar follows.
        const QSignalBlocker bloqueo(HScroll1);
        HScroll1->setValue(int(std::lround(px * TwipsPorPixel())));
    });
    // The replacement bar shows only while the list has something to scroll sideways.
    connect(ListView1->horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int maximo) {
        HScroll1->setVisible(maximo > 0);
    });
    connect(HScroll1, &QScrollBar::valueChanged, this, &Lib_FrmCons3::HScroll1_Change);

    // One action serves two ways in: the list's context menu and Ctrl+E anywhere in the window.
    // eventFilter keeps the search boxes from swallowing Ctrl+E.
    auto *exportar = new QAction(QStringLiteral("E&xportar filas a CSV..."), ListView1);
    exportar->setObjectName(QStringLiteral("MNU_Exportar"));
    exportar->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    exportar->setShortcutContext(Qt::WindowShortcut);
    ListView1->addAction(exportar);
    ListView1->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(exportar, &QAction::triggered, this, &Lib_FrmCons3::ExportarFilas);

    // A cut list counts its whole statement by itself, when the window is idle.
    m_conteo = new ConteoConsulta(this);
    // Changing the text changes the label's width, so Form_Resize runs to fit it and the scroll
    // bar beside it.
    const auto linea = [this](const QString &cuantos) {
        lblTruncado->setText(QStringLiteral("Se muestran %1. Escriba en una columna y pulse F5 para buscar en toda la tabla.")
                                 .arg(cuantos));
        Form_Resize();
    };
    // A count arriving after a reload that is no longer cut is ignored, because m_cortada is
    // checked when the count arrives.
    connect(m_conteo, &ConteoConsulta::contado, this, [this, linea](qint64 total) {
        if (m_cortada)
            linea(QStringLiteral("%1 de %2 registros").arg(SentenciasConsulta::ConMiles(m_modelo->rowCount()),
                                                        SentenciasConsulta::ConMiles(total)));
    });
    // Without a total, the loaded row count fills both places, for example "500 de más de 500
    // registros".
    connect(m_conteo, &ConteoConsulta::sinTotal, this, [this, linea] {
        const QString filas = SentenciasConsulta::ConMiles(m_modelo->rowCount());
        if (m_cortada)
            linea(QStringLiteral("%1 de más de %1 registros (Ctrl+F5 los cuenta)").arg(filas));
    });

    // Ctrl+F: words sought across the shown columns, over the loaded rows and on F5 over the table.
    m_palabras = new FiltroPalabras(this, ListView1, m_modelo, Label1);
    // The switch is read at each search, so a change in CfgBusquedaSinAcentos applies without
    // rebuilding the filter.
    m_palabras->sinAcentos = [this] { return CfgBusquedaSinAcentos; };
    // An option list has no statement, so the search stays on the loaded rows. Column indexes
    // become field names through the boxes' Tag, and indexes past the last box are dropped. When a
    // statement is composed, it replaces Sql and Form_Load reloads.
    m_palabras->buscarEnBase = [this](const QString &texto, const QList<int> &columnas) {
        if (m_sqlInicial.trimmed().isEmpty())
            return false;
        QStringList campos;
        for (int c : columnas)
            if (c < CmbSearch.size())
                campos << CmbSearch.at(c)->property("Tag").toString();
        const SentenciasConsulta::NuevaBusqueda b =
            SentenciasConsulta::ArmarPalabras(Sql, campos, texto, CfgBusquedaSinAcentos);
        if (!b.compuesta)
            return false;
        m_colaSql = b.cola;
        Sql = m_sqlActual = b.sql;
        Form_Load();
        return true;
    };

    // F12 reaches Form_KeyDown with code 123 wherever the focus is in the window.
    auto *f12 = new QShortcut(QKeySequence(Qt::Key_F12), this);
    connect(f12, &QShortcut::activated, this, [this] { Form_KeyDown(123, 0); });
}

// Boxes are only added, never removed; Encolumnar hides the ones a narrower statement does not
// use. Each box captures its index for its handlers. The tab chain is rebuilt on every call, so
// the list and buttons always follow the last box.
QComboBox *Lib_FrmCons3::CrearCaja(int indice)
{
    while (CmbSearch.size() <= indice) {
        auto *caja = new CajaBusqueda(picFields);
        const int i = int(CmbSearch.size());
        caja->setObjectName(QStringLiteral("CmbSearch_%1").arg(i));
        caja->setEditable(true);
        // Typed text never becomes a drop-down item. Only RecordarBusqueda and OfrecerBusquedas
        // fill the item list.
        caja->setInsertPolicy(QComboBox::NoInsert);
        caja->setToolTip(QStringLiteral("F5 realiza nueva busqueda"));
        caja->setMinimumWidth(0);
        caja->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        caja->setMinimumContentsLength(0);
        caja->lineEdit()->installEventFilter(this);
        caja->installEventFilter(this);
        // Typing and choosing a past search from the drop-down both run the search on the loaded
        // rows.
        connect(caja, &QComboBox::editTextChanged, this, [this, i] { CmbSearch_Change(i); });
        connect(caja, &QComboBox::activated, this, [this, i] { CmbSearch_Change(i); });
        if (!CmbSearch.isEmpty())
            setTabOrder(CmbSearch.last(), caja);
        CmbSearch.append(caja);
        QPalette p = caja->lineEdit()->palette();
        p.setColor(QPalette::Base, ModeloConsulta::ColorSuite(kColorNormal));
        caja->lineEdit()->setPalette(p);
    }
    setTabOrder(CmbSearch.last(), ListView1);
    setTabOrder(ListView1, CmdAceptar);
    setTabOrder(CmdAceptar, CmdCancelar);
    setTabOrder(CmdCancelar, CmdNueva);
    setTabOrder(CmdNueva, CmdNuevo);
    setTabOrder(CmdNuevo, CmdTodos);
    return CmbSearch.at(indice);
}

// There are 1440 twips to an inch, so this is 1440 divided by the screen's logical dots per inch:
// 96 dpi gives 15 and 144 dpi gives 10. 96 dpi is used when there is no screen or it reports no
// density.
double Lib_FrmCons3::TwipsPorPixel() const
{
    const QScreen *pantalla = screen() ? screen() : QGuiApplication::primaryScreen();
    const double ppp = pantalla ? pantalla->logicalDotsPerInchX() : 96.0;
    return 1440.0 / (ppp > 0 ? ppp : 96.0);
}

// ---- Loading ----

void Lib_FrmCons3::Cargar()
{
    // The window loads once; Form_Unload clears m_cargada, so the next use loads again.
    if (!m_cargada)
        Form_Load();
}

void Lib_FrmCons3::showEvent(QShowEvent *evento)
{
    // Loading before the base show lets the first box take focus with its rows already in place.
    Cargar();
    QDialog::showEvent(evento);
    if (!CmbSearch.isEmpty())
        CmbSearch.first()->setFocus();
}

// Reads Sql into the list. It is called on the first show and on every F5, new search, word search
// and date sort, each time replacing the rows.
void Lib_FrmCons3::Form_Load()
{
    // The look belongs to the window, not to its rows: F5, a new search and
    // a date sort load the rows again without reading the settings again.
    if (!m_conAspecto) {
        // The theme is applied on the first load only.
        AplicarTema(this);
        m_conAspecto = true;
    }
    m_cargada = true;
    m_descargada = false;
    // While m_cargando is set, CmbSearch_Change ignores every box but the first, so filling boxes
    // does not search. FiltroInicial, set on the first box, still does.
    m_cargando = true;
    db::Recordset rs;
    // UsarUDBC sends the whole load to the statistics connection. Form_Unload resets it, so each
    // lookup has to ask for it again.
    const bool enSegunda = UsarUDBC;
    DB_Dll &datos = enSegunda ? gDBEstadisticas() : DB_Dll::Compartido();
    // The steps run in order. Pasos::Terminar skips the rest, and an error's handling through
    // TratarCarga decides whether the failing step runs again, is passed over, or ends the load.
    Pasos::Ejecutar(
        {
            [&] { m_esArticulos = SentenciasConsulta::ContieneFueraDeTextos(Sql, QStringLiteral("articulos")); },
            [&] {
                // Each load starts with empty collections, so values picked before a reload are
                // dropped.
                Valores = NuevaColeccion();
                Cantidades = NuevaColeccion();
                QFont letra = ListView1->font();
                letra.setBold(true);
                letra.setPointSize(10);
                ListView1->setFont(letra);
                // The row height follows the bold 10-point font plus 4 pixels.
                ListView1->verticalHeader()->setDefaultSectionSize(QFontMetrics(letra).height() + 4);
            },
            [&] {
                // With no statement the load stops on an empty model, but m_cargaFallida stays
                // false so that MostrarModal still shows the option list.
                if (Sql.trimmed().isEmpty()) {
                    // The option lists fill the list themselves.
                    m_modelo->Vaciar();
                    m_cargaFallida = false;
                    PrepararVentana(this, false);
                    Pasos::Terminar();
                }
            },
            [&] {
                Sql += u' ';
                // m_tablaConsulta keys the remembered widths and names the export file, the
                // maintenance program and the wait messages.
                m_tablaConsulta = SentenciasConsulta::TablaConsulta(Sql);
            },
            [&] {
                // Only the first statement of this window is kept in m_sqlInicial, which
                // CmdNueva_Click restores. m_sqlActual follows each reload.
                if (m_sqlInicial.isEmpty())
                    m_sqlInicial = Sql;
                m_sqlActual = Sql;
            },
            [&] {
                QString sentencia = Sql;
                const EsperaConsulta espera(QStringLiteral("Consultando ") + m_tablaConsulta.trimmed());
                datos.AbrirRecordset(sentencia, rs, nullptr, db::adOpenForwardOnly, db::adLockReadOnly);
                // Stopped by the operator: the list stays empty and says why.
                if (espera.Cancelada() && rs.State() != db::adStateOpen) {
                    lblTruncado->setText(QStringLiteral("Se canceló la lectura de la consulta. Pulse F5 para "
                                                        "buscar de nuevo."));
                    lblTruncado->setVisible(true);
                    Form_Resize();
                    Pasos::Terminar();
                }
            },
            [&] {
                // The data layer has told the operator why the statement did
                // not open and taken his answer: nothing more is said, and the
                // rows on screen (if any) stay as they were.
                if (rs.State() != db::adStateOpen)
                    Pasos::Terminar();
                // The old rows are cleared only once the new statement has opened.
                m_modelo->Vaciar();
            },
            [&] {
                // The check-box column and the invert button follow CheckBoxes on every load.
                m_modelo->MostrarCasillas(CheckBoxes);
                CmdTodos->setVisible(CheckBoxes);
            },
            [&] { Encolumnar(rs); },
            [&] { Leer(rs); },
            [&] {
                // With OrdenarPorLwv set, the column and direction chosen by the last header click
                // are applied again to the new rows.
                if (OrdenarPorLwv)
                    m_modelo->sort(m_columnaOrden, m_direccion);
                ListView1->horizontalHeader()->setSortIndicatorShown(OrdenarPorLwv);
                ListView1->horizontalHeader()->setSortIndicator(m_columnaOrden, m_direccion);
            },
            [&] {
                // The first row is selected first, so that FiltroInicial, typed into the first
                // box, can move the selection with its own search.
                if (m_modelo->rowCount() > 0)
                    Elegir(0);
                if (!FiltroInicial.trimmed().isEmpty())
                    CmbSearch.first()->setEditText(FiltroInicial);
            },
            [&] {
                // Example: 20,000 rows of 5 columns make 100,000 cells, so after closing,
                // db::Celdas gives the memory back.
                datos.CierraRecordset(rs);
                // The list keeps its own copy of a large result: what the
                // recordset held goes back to the system, not to a reserve.
                if (qint64(m_modelo->rowCount()) * m_modelo->columnCount() >= kCeldasGrandes)
                    db::Celdas::DevolverMemoria();
            },
            [&] { MostrarTruncado(); },
            [&] { LeerAnchos(); },
            [&] { CalcularAncho(); },
            [&] { PrepararVentana(this, false); },
            [&] { m_cargaFallida = m_modelo->columnCount() == 0; },
        },
        TratarCarga);
    // This runs however the steps ended, so searching by typing works again even after
    // Pasos::Terminar or an error.
    m_cargando = false;
}

// Builds one model column and one visible search box per field. The width is measured in
// characters of the dialog's font from the field's size. Errors are shown to the operator, and the
// columns built up to that point stay.
void Lib_FrmCons3::Encolumnar(db::Recordset &rs)
{
    try {
        m_modelo->Vaciar();
        // On article tables, the headers PRECIO1 to PRECIO8 take their captions from the
        // configuration keys NOM_PCLASE1 to NOM_PCLASE8.
        const bool articulos = SentenciasConsulta::ContieneFueraDeTextos(Sql, QStringLiteral("V_MA_ARTICULOS"))
            || SentenciasConsulta::ContieneFueraDeTextos(Sql, QStringLiteral("STK_MA_ARTICULOS"));
        const QFontMetrics medida(font());
        db::Fields &campos = rs.Fields();
        QList<int> anchos;
        for (qint32 g = 0; g < campos.Count(); ++g) {
            db::Field &campo = campos.Item(g);
            // Worked widths: a 200-character text is held to 60, currency and numeric fields take
            // 12, and an expression reporting 0 takes 10. The pixel width is that many "X"
            // characters in the dialog's font.
            int w = campo.DefinedSize();
            if (campo.Type() == db::adCurrency || campo.Type() == db::adNumeric)
                w = 12;
            // An expression has no defined size; it still gets a column one can read.
            if (w <= 0)
                w = 10;
            w = qMin(w, 60);
            // The box's Tag holds the field name. F5, word searches and the per-column history all
            // read it.
            QComboBox *caja = CrearCaja(g);
            caja->setProperty("Tag", campo.Name());
            OfrecerBusquedas(g);
            caja->setVisible(true);
            QString encabezado = campo.Name();
            if (articulos) {
                static const QRegularExpression precio(QStringLiteral("^PRECIO([1-8])$"),
                                                       QRegularExpression::CaseInsensitiveOption);
                const auto m = precio.match(campo.Name());
                if (m.hasMatch())
                    encabezado = Cfg(QStringLiteral("NOM_PCLASE") + m.captured(1));
            } else if (ValoresDefault == u"@10") {
                w += 10;
            }
            m_modelo->AgregarColumna(encabezado);
            // The width is kept in twips like the suite's; the header shows it in pixels.
            anchos.append(medida.horizontalAdvance(QString(w, u'X')));
        }
        // The section sizes are set once every column exists, because a section can only be sized
        // after the model has its column.
        for (qsizetype i = 0; i < anchos.size(); ++i)
            ListView1->horizontalHeader()->resizeSection(int(i), anchos.at(i));
        // Boxes left over from a statement with more columns are hidden.
        for (qsizetype i = campos.Count(); i < CmbSearch.size(); ++i)
            CmbSearch.at(i)->setVisible(false);
    } catch (const ErrorEjecucion &e) {
        Operador().MsgBox(e.Description, DialogoOperador::vbOKOnly);
    }
}

// Hands the stock, check-box and return settings to LecturaConsulta. Each read error's Pasos
// answer becomes LecturaConsulta's repeat, next or stop.
void Lib_FrmCons3::Leer(db::Recordset &rs)
{
    LecturaConsulta::Opciones opciones;
    opciones.esArticulos = m_esArticulos;
    opciones.muestraStock = MuestraStock;
    opciones.niveles[0] = StkNivel1;
    opciones.niveles[1] = StkNivel2;
    opciones.niveles[2] = StkNivel3;
    opciones.niveles[3] = StkNivel4;
    opciones.casillas = CheckBoxes;
    opciones.campoDevuelto = CampoDevuelto;
    opciones.valoresDefault = ValoresDefault;
    LecturaConsulta::Leer(rs, *m_modelo, opciones, [](const ErrorEjecucion &e) {
        switch (TratarCarga(e)) {
        case Pasos::Accion::Repetir: return LecturaConsulta::Seguir::Repetir;
        case Pasos::Accion::Siguiente: return LecturaConsulta::Seguir::Siguiente;
        default: return LecturaConsulta::Seguir::Terminar;
        }
    });
}

// Matching trims both sides and ignores case, and the position is counted from one, with 0 for
// none. For example, " cantidad" against the header "Cantidad" in the third column gives 3.
int Lib_FrmCons3::IndiceColumna(const QString &Columna) const
{
    const QString buscada = Columna.trimmed();
    for (int c = 0; c < m_modelo->columnCount(); ++c)
        if (m_modelo->Encabezado(c).trimmed().compare(buscada, CI) == 0)
            return c + 1;
    return 0;
}

// Without the widths file, the computed widths from Encolumnar stay, and so does the table name.
// With the file, the stock view's name is changed for good to VT_MA_ARTICULOS, so GrabarAnchos
// later saves under that name as well.
void Lib_FrmCons3::LeerAnchos()
{
    const QString ruta = Archivos::Ubicar(ContextoAplicacion::Compartido().CarpetaAplicacion(), AnchosConsulta::kArchivo);
    if (!QFileInfo::exists(ruta))
        return;
    // The stock view of the articles shares the articles' widths.
    if (m_tablaConsulta.compare(QLatin1String("Stk_ma_articulos"), CI) == 0)
        m_tablaConsulta = QStringLiteral("VT_MA_ARTICULOS");
    const double tpp = TwipsPorPixel();
    const int columnas = m_modelo->columnCount();
    // Matching entries apply in file order, each resizing the sections it gives. The loop ends
    // after the first entry that AnchosConsulta::Anchos reports as not complete.
    for (const AnchosConsulta::Entrada &e : AnchosConsulta::Leer(ruta)) {
        if (e.tabla.compare(m_tablaConsulta, CI) != 0)
            continue;
        bool completa = true;
        const QList<double> anchos = AnchosConsulta::Anchos(e.anchos, columnas, &completa);
        for (qsizetype i = 0; i < anchos.size(); ++i) {
            // A width beyond any screen is a damaged entry: it is held to one.
            const int px = int(qBound(0.0, std::round(anchos.at(i) / tpp), 20000.0));
            ListView1->horizontalHeader()->resizeSection(int(i), px);
        }
        if (!completa)
            break;
    }
}

// The current section widths, in twips, go with the screen width to AnchosConsulta::CalcularAncho.
// Its result sets the bar's range, a page step of a tenth of the bar width and a single step of 15
// pixels, and gives the window width.
void Lib_FrmCons3::CalcularAncho()
{
    const double tpp = TwipsPorPixel();
    QList<double> anchos;
    for (int c = 0; c < m_modelo->columnCount(); ++c)
        anchos.append(ListView1->horizontalHeader()->sectionSize(c) * tpp);
    const QScreen *pantalla = screen() ? screen() : QGuiApplication::primaryScreen();
    const double anchoPantalla = (pantalla ? pantalla->geometry().width() : 1024) * tpp;
    const AnchosConsulta::Geometria g = AnchosConsulta::CalcularAncho(anchos, anchoPantalla);
    HScroll1->setRange(0, g.maximoBarra);
    HScroll1->setPageStep(int(std::lround(g.anchoBarra / 10)));
    HScroll1->setSingleStep(int(std::lround(15 * tpp)));
    UbicarCajas();
    // Narrow remembered widths make a narrow window; it never gets so narrow
    // that the three buttons of its foot stand on one another.
    setMinimumWidth(AnchoMinimoBotones());
    // The computed width includes the outer frame, so kBordeAncho is taken off before it becomes
    // the client width in pixels.
    resize(int(std::lround((g.anchoVentana - kBordeAncho) / tpp)), height());
    Form_Resize();
}

// Each box sits over its column at the section's viewport position, so boxes move when the list
// scrolls. Each is 50 twips narrower than its column, about 3 px at 15 twips per pixel, to leave a
// gap. Boxes past the column count are not moved.
void Lib_FrmCons3::UbicarCajas()
{
    const QHeaderView *cabecera = ListView1->horizontalHeader();
    const int base = ListView1->x() + ListView1->frameWidth();
    const int menos = int(std::lround(50 / TwipsPorPixel()));
    for (qsizetype i = 0; i < CmbSearch.size(); ++i) {
        if (i >= m_modelo->columnCount())
            break;
        QComboBox *caja = CmbSearch.at(i);
        const int ancho = qMax(0, cabecera->sectionSize(int(i)) - menos);
        caja->setGeometry(base + cabecera->sectionViewportPosition(int(i)), kArribaCajas, ancho,
                          caja->sizeHint().height());
    }
}

// At 15 twips per pixel the floor is 80 px, and a caption needing more widens all three buttons.
int Lib_FrmCons3::AnchoBoton() const
{
    // The three buttons share one width, the widest caption's, so the
    // placement by the cancel button's width holds for all of them.
    int anchoBoton = int(std::lround(kAnchoBoton / TwipsPorPixel()));
    for (const QPushButton *b : {CmdAceptar, CmdCancelar, CmdNueva})
        anchoBoton = qMax(anchoBoton, b->sizeHint().width());
    return anchoBoton;
}

int Lib_FrmCons3::AnchoMinimoBotones() const
{
    // Accept stands 100 twips from the left edge, cancel in the middle and the
    // new search 150 twips from the right: with a button's width between each
    // two and a small gap, cancel overlaps neither.
    const double tpp = TwipsPorPixel();
    // Both margins take the larger 150 twips. Example at 15 twips per pixel: 3 × 80 + 2 × 10 + 2 ×
    // 4 = 268 px.
    const int margen = int(std::lround(qMax(100.0, 150.0) / tpp));
    const int hueco = int(std::lround(60 / tpp));
    return 3 * AnchoBoton() + 2 * margen + 2 * hueco;
}

void Lib_FrmCons3::resizeEvent(QResizeEvent *evento)
{
    QDialog::resizeEvent(evento);
    Form_Resize();
}

// Lays out every child from the window size in twips. Example with a 640x480 client at 15 twips
// per pixel: W is 9720 and H is 7650, the fields panel is 640x430 px, the list 342 px high, and
// the foot frame sits at y 427 with a height of 48.
void Lib_FrmCons3::Form_Resize()
{
    const double tpp = TwipsPorPixel();
    const auto px = [tpp](double twips) { return int(std::lround(twips / tpp)); };
    const double W = width() * tpp + kBordeAncho;
    const double H = height() * tpp + kBordeAlto;
    const double F = kAltoMarco;

    const int altoCampos = px(H - F - 480);
    const int anchoCampos = px(W - 120);
    picFields->setGeometry(picFields->x(), 0, anchoCampos, altoCampos);
    const int anchoLista = px(W - 120 - 20);
    ListView1->setGeometry(0, kArribaLista, anchoLista, qMax(0, px(H - F - 480 - F - 600)));
    Frame1->setGeometry(0, px(H - F - 520), width(), px(F));
    const int altoBarra = HScroll1->sizeHint().height();
    HScroll1->setGeometry(0, altoCampos - altoBarra - px(120), px(W - 120), altoBarra);

    const int anchoBoton = AnchoBoton();
    // The button height follows the caption plus 4 px but stays 8 px short of the frame.
    const int altoBoton = qMin(Frame1->height() - 8, CmdAceptar->sizeHint().height() + 4);
    const int y = (Frame1->height() - altoBoton) / 2;
    for (QPushButton *b : {CmdAceptar, CmdCancelar, CmdNueva})
        b->resize(anchoBoton, altoBoton);
    const int anchoMarco = Frame1->width();
    // Accept sits 100 twips from the left and cancel in the middle. The new search keeps a cancel
    // button's width plus 150 twips from the right, which works because all three share one width.
    CmdAceptar->move(px(100), y);
    CmdCancelar->move((anchoMarco - CmdCancelar->width()) / 2, y);
    CmdNueva->move(anchoMarco - (CmdCancelar->width() + px(150)), y);
    // On option lists the new-search button is hidden. Cancel takes its place but never comes
    // closer than 100 twips after accept.
    if (CmdNueva->isHidden()) {
        // A narrow window keeps cancel beside accept rather than over it.
        const int derecha = anchoMarco - (CmdCancelar->width() + px(150));
        CmdCancelar->move(qMax(derecha, CmdAceptar->x() + CmdAceptar->width() + px(100)), y);
    }

    // Along the title strip, from the right, come CmdNuevo, then CmdTodos when it is on, and
    // Label1 takes what width is left.
    const int altoTitulo = kArribaCajas - 2;
    const int anchoTitulo = px(kAnchoBoton);
    int derecha = anchoLista;
    CmdNuevo->setGeometry(derecha - anchoTitulo, 0, anchoTitulo, altoTitulo);
    derecha -= anchoTitulo;
    // isVisibleTo answers by the button's own setting, so the layout is right even before the
    // dialog is first shown.
    if (CmdTodos->isVisibleTo(this)) {
        CmdTodos->setGeometry(derecha - anchoTitulo, 0, anchoTitulo, altoTitulo);
        derecha -= anchoTitulo;
    }
    Label1->setGeometry(0, 0, qMax(0, derecha), altoTitulo);
    HScroll1->setVisible(ListView1->horizontalScrollBar()->maximum() > 0);
    // The truncation line takes the band below the list; beside a scroll bar
    // the bar keeps the rest of the band.
    const int arribaLinea = ListView1->y() + ListView1->height() + 3;
    const int altoLinea = lblTruncado->fontMetrics().height() + 2;
    // A hidden line takes no width, so the scroll bar keeps the whole band.
    const int anchoLinea = lblTruncado->isHidden() ? 0 : qMin(anchoLista, lblTruncado->sizeHint().width());
    lblTruncado->setGeometry(0, arribaLinea, anchoLinea, altoLinea);
    if (anchoLinea > 0 && HScroll1->isVisibleTo(this))
        HScroll1->setGeometry(anchoLinea + 8, HScroll1->y(), qMax(0, px(W - 120) - anchoLinea - 8), altoBarra);
    UbicarCajas();
}

// Twips are turned into list pixels. The list's own valueChanged then moves the boxes and sets
// HScroll1 back under its blocker.
void Lib_FrmCons3::HScroll1_Change()
{
    // The list and its search boxes move sideways together.
    ListView1->horizontalScrollBar()->setValue(int(std::lround(HScroll1->value() / TwipsPorPixel())));
}

// The flags make unloading happen once per load, however often the window is hidden or closed.
void Lib_FrmCons3::Descargar()
{
    if (m_cargada && !m_descargada)
        Form_Unload();
    hide();
}

// Clears the load flags, stops any background count, returns to the main connection for the next
// lookup, saves the widths and empties the rows. A failure while saving the widths is shown as
// critical and the unload goes on.
void Lib_FrmCons3::Form_Unload()
{
    m_descargada = true;
    m_cargada = false;
    m_conteo->Cancelar();
    UsarUDBC = false;
    try {
        GrabarAnchos();
    } catch (const ErrorEjecucion &e) {
        Operador().MsgBox(e.Description, DialogoOperador::vbOKOnly | DialogoOperador::vbCritical, TituloAviso());
    }
    m_modelo->Vaciar();
}

void Lib_FrmCons3::GrabarAnchos()
{
    // Widths are written only when GrabarCfg is set.
    if (!GrabarCfg)
        return;
    const double tpp = TwipsPorPixel();
    QList<double> anchos;
    for (int c = 0; c < m_modelo->columnCount(); ++c)
        anchos.append(ListView1->horizontalHeader()->sectionSize(c) * tpp);
    // The widths are saved in twips under the table name, in the application folder that
    // LeerAnchos reads from.
    AnchosConsulta::Grabar(ContextoAplicacion::Compartido().CarpetaAplicacion(), m_tablaConsulta, anchos);
}

void Lib_FrmCons3::closeEvent(QCloseEvent *evento)
{
    // The close box unloads the window without choosing anything.
    Descargar();
    QDialog::closeEvent(evento);
}

// Loads if needed, then runs the dialog's own event loop until a button or key hides it.
void Lib_FrmCons3::MostrarModal()
{
    Cargar();
    // A lookup whose rows could not be read is not shown as an empty window:
    // the operator already heard why, and the caller gets no choice.
    if (m_cargaFallida)
        return;
    exec();
}

// Loading first makes sure the marks cleared belong to the current rows.
void Lib_FrmCons3::DesmarcarTodos()
{
    Cargar();
    for (int i = 0; i < m_modelo->rowCount(); ++i)
        if (m_modelo->Marcada(i))
            m_modelo->Marcar(i, false);
}

// ---- The option lists ----

void Lib_FrmCons3::PrepararOpciones(const QString &titulo, bool casillas)
{
    // Readies the window for a statement-less chooser: one column titled after the chooser, the
    // first box tagged with that title, the new-search button hidden. Form_Resize runs before the
    // column is stretched, so it fills the list's final width.
    Cargar();
    setWindowTitle(titulo);
    CmdNueva->setVisible(false);
    CheckBoxes = casillas;
    CmdTodos->setVisible(casillas);
    m_modelo->Vaciar();
    m_modelo->MostrarCasillas(casillas);
    m_modelo->AgregarColumna(titulo);
    QComboBox *caja = CrearCaja(0);
    caja->setProperty("Tag", titulo);
    caja->setVisible(true);
    for (qsizetype i = 1; i < CmbSearch.size(); ++i)
        CmbSearch.at(i)->setVisible(false);
    Form_Resize();
    ListView1->horizontalHeader()->resizeSection(0, ListView1->viewport()->width());
    UbicarCajas();
}

// The rows are filled in one batch, with each option's mark as given, and the first row is
// selected when there is one.
void Lib_FrmCons3::ListarOpciones(const QList<Opcion> &opciones)
{
    m_modelo->ComenzarLlenado(opciones.size());
    for (const Opcion &o : opciones) {
        m_modelo->AgregarFila(o.marcada);
        m_modelo->AgregarCelda(o.texto);
    }
    m_modelo->TerminarLlenado();
    if (m_modelo->rowCount() > 0)
        Elegir(0);
}

// Example at 15 twips per pixel: two 80 px buttons plus 23 px (350 twips) make a floor of 183 px,
// whatever width the caller asks for.
void Lib_FrmCons3::FijarAncho(double twips)
{
    // However short the title and the options, accept and cancel stay whole
    // side by side, as Form_Resize places them.
    const double tpp = TwipsPorPixel();
    int anchoBoton = int(std::lround(kAnchoBoton / tpp));
    for (QPushButton *b : {CmdAceptar, CmdCancelar, CmdNueva})
        anchoBoton = qMax(anchoBoton, b->sizeHint().width());
    const int minimo = 2 * anchoBoton + int(std::lround(350 / tpp));
    const int anchoPx = int(std::lround((twips - kBordeAncho) / tpp));
    resize(qMax(anchoPx, minimo), height());
    Form_Resize();
    ListView1->horizontalHeader()->resizeSection(0, ListView1->viewport()->width());
    UbicarCajas();
    PrepararVentana(this, false);
}

// The screen width in twips, for example 1920 px × 15 = 28800. 1024 px is assumed without a
// screen.
double Lib_FrmCons3::AnchoPantalla() const
{
    const QScreen *pantalla = screen() ? screen() : QGuiApplication::primaryScreen();
    return (pantalla ? pantalla->geometry().width() : 1024) * TwipsPorPixel();
}

// ---- Searching ----

int Lib_FrmCons3::Busqueda(int Clave, const QString &QueValor) const
{
    // A negative column is treated as the first. The model's row is returned plus one, so only a
    // positive result is taken as a row, counted from one, by the callers.
    return m_modelo->Buscar(qMax(0, Clave), QueValor, CfgBusquedaSinAcentos) + 1;
}

// The selected row, counted from zero, or -1 when none is selected.
int Lib_FrmCons3::FilaElegida() const
{
    const QModelIndexList elegidas = ListView1->selectionModel()->selectedRows();
    return elegidas.isEmpty() ? -1 : elegidas.first().row();
}

// Making the row current with ClearAndSelect keeps single selection and moves the keyboard focus
// row with it.
void Lib_FrmCons3::Elegir(int fila)
{
    const QModelIndex i = m_modelo->index(fila, 0);
    ListView1->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ListView1->scrollTo(i);
}

// The box index is remembered, so keys typed in the list later land in this box through
// TeclearEnBusqueda.
void Lib_FrmCons3::CmbSearch_GotFocus(int Index)
{
    m_indiceBusqueda = Index;
    MostrarColumna(Index);
    QPalette p = CmbSearch.at(Index)->lineEdit()->palette();
    p.setColor(QPalette::Base, ModeloConsulta::ColorSuite(kColorFoco));
    p.setColor(QPalette::Text, Qt::black);
    CmbSearch.at(Index)->lineEdit()->setPalette(p);
}

void Lib_FrmCons3::MostrarColumna(int columna)
{
    // A search box moves with its column: reached by Tab beyond the visible
    // part of a wide list, the list scrolls so that what is typed is seen.
    if (columna < 0 || columna >= m_modelo->columnCount())
        return;
    const QHeaderView *cabecera = ListView1->horizontalHeader();
    const int x = cabecera->sectionViewportPosition(columna);
    const int ancho = cabecera->sectionSize(columna);
    const int visible = ListView1->viewport()->width();
    QScrollBar *barra = ListView1->horizontalScrollBar();
    // For example, with x at 500, a 300 px column and a 600 px viewport, the list scrolls 200. A
    // column wider than the viewport scrolls only as far as its left edge.
    if (x < 0)
        barra->setValue(barra->value() + x);
    else if (x + ancho > visible)
        barra->setValue(barra->value() + qMin(x, x + ancho - visible));
}

void Lib_FrmCons3::CmbSearch_LostFocus(int Index)
{
    QPalette p = CmbSearch.at(Index)->lineEdit()->palette();
    p.setColor(QPalette::Base, ModeloConsulta::ColorSuite(kColorNormal));
    CmbSearch.at(Index)->lineEdit()->setPalette(p);
}

// Searches the loaded rows in this box's column and selects the first match; no match leaves the
// selection where it was.
void Lib_FrmCons3::CmbSearch_Change(int Index)
{
    if (m_cargando && Index != 0)
        return;
    const int fila = Busqueda(Index, CmbSearch.at(Index)->currentText().trimmed());
    if (fila > 0)
        Elegir(fila - 1);
}

void Lib_FrmCons3::CmbSearch_KeyDown(int Index, int KeyCode, int)
{
    // The history gets the typed text before the statement is rewritten with the LIKE and accent
    // switches. When nothing is composed, the rows stay. Otherwise Sql takes the new statement,
    // m_colaSql keeps the composed tail, and Form_Load reloads.
    if (KeyCode == 116) { // F5: the search runs on the database
        // A list of options has no statement to search in.
        if (m_sqlInicial.trimmed().isEmpty())
            return;
        const QString campo = CmbSearch.at(Index)->property("Tag").toString();
        RecordarBusqueda(Index, CmbSearch.at(Index)->currentText());
        const SentenciasConsulta::NuevaBusqueda b = SentenciasConsulta::ArmarNuevaBusqueda(
            Sql, campo, CmbSearch.at(Index)->currentText(), CfgUsaConsultaLIKE, CfgBusquedaSinAcentos);
        if (!b.compuesta)
            return;
        m_colaSql = b.cola;
        m_sqlActual = b.sqlActual;
        CmbSearch.at(Index)->setEditText(b.texto);
        Sql = b.sql;
        CmbSearch.at(Index)->setEditText(QString());
        m_sqlActual = Sql;
        Form_Load();
        return;
    }
    // The navigation codes move the focus to the list instead of the box.
    if (KeyCode == 40 || KeyCode == 38 || KeyCode == 34 || KeyCode == 33)
        ListView1->setFocus();
}

// History is keyed by the upper-case field name, so columns of the same name share it for as long
// as the window lives. Repeating "ABC" moves it to the front rather than adding it twice.
void Lib_FrmCons3::RecordarBusqueda(int Index, const QString &texto)
{
    if (texto.trimmed().isEmpty())
        return;
    QStringList &hechas = m_busquedas[CmbSearch.at(Index)->property("Tag").toString().toUpper()];
    hechas.removeAll(texto);
    hechas.prepend(texto);
    while (hechas.size() > kBusquedasRecordadas)
        hechas.removeLast();
    OfrecerBusquedas(Index);
}

// The blocker keeps refilling the items from changing the text or starting a search. With no
// current item, the typed text is put back as it was.
void Lib_FrmCons3::OfrecerBusquedas(int Index)
{
    // Filling the list must neither change what the box shows nor search.
    QComboBox *caja = CmbSearch.at(Index);
    const QSignalBlocker bloqueo(caja);
    const QString escrito = caja->currentText();
    caja->clear();
    caja->addItems(m_busquedas.value(caja->property("Tag").toString().toUpper()));
    caja->setCurrentIndex(-1);
    caja->setEditText(escrito);
}

// ---- Keys in the list ----

bool Lib_FrmCons3::eventFilter(QObject *objeto, QEvent *evento)
{
    // A click on the truncation line counts, as Ctrl+F5 does.
    if (objeto == lblTruncado && evento->type() == QEvent::MouseButtonRelease) {
        ContarFilas();
        return true;
    }
    // The combo and its line editor both get events, so focus and key handling is matched against
    // both.
    for (qsizetype i = 0; i < CmbSearch.size(); ++i) {
        QComboBox *caja = CmbSearch.at(i);
        if (objeto != caja && objeto != caja->lineEdit())
            continue;
        if (evento->type() == QEvent::ShortcutOverride) {
            // The line editor would take Ctrl+E (end of line) before the
            // window's export shortcut sees it: the box is where the operator
            // starts and where F5 leaves the focus.
            auto *tecla = static_cast<QKeyEvent *>(evento);
            if (tecla->key() == Qt::Key_E && (tecla->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
                tecla->ignore();
                return true;
            }
        }
        if (evento->type() == QEvent::FocusIn)
            CmbSearch_GotFocus(int(i));
        else if (evento->type() == QEvent::FocusOut)
            CmbSearch_LostFocus(int(i));
        else if (evento->type() == QEvent::KeyPress) {
            const auto *tecla = static_cast<QKeyEvent *>(evento);
            const int codigo = Teclas::Codigo(tecla);
            // F5 and the navigation codes are consumed here; every other key goes on to the editor
            // and types normally.
            if (codigo == 116 || codigo == 40 || codigo == 38 || codigo == 34 || codigo == 33) {
                CmbSearch_KeyDown(int(i), codigo, Teclas::Mayusculas(tecla->modifiers()));
                return true;
            }
        }
        return QDialog::eventFilter(objeto, evento);
    }
    // Besides the navigation range, the codes listed here pass on unhandled, among them 116 and
    // 123, which this window treats as F5 and F12. Every other key goes to ListView1_KeyDown and
    // is consumed.
    if (objeto == ListView1 && evento->type() == QEvent::KeyPress) {
        const auto *tecla = static_cast<QKeyEvent *>(evento);
        const int codigo = Teclas::Codigo(tecla);
        const int mayus = Teclas::Mayusculas(tecla->modifiers());
        // Moving through the rows and sideways stays the list's own.
        if (codigo >= 33 && codigo <= 40)
            return false;
        if (codigo == 0 || codigo == 9 || codigo == 27 || (codigo >= 112 && codigo <= 123))
            return false;
        ListView1_KeyDown(codigo, mayus);
        return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

void Lib_FrmCons3::keyPressEvent(QKeyEvent *evento)
{
    // Escape goes through cancel rather than the dialog's reject, so the returned values are
    // cleared.
    if (evento->key() == Qt::Key_Escape) {
        CmdCancelar_Click();
        return;
    }
    QDialog::keyPressEvent(evento);
}

// Without a "Cantidad" column this raises the out-of-range error. The quantity keys run inside
// Pasos, which passes it to ManejarError.
int Lib_FrmCons3::ColumnaCantidad() const
{
    const int posicion = IndiceColumna(QStringLiteral("Cantidad"));
    if (posicion == 0)
        ErrorEjecucion::Lanzar(kIndiceFueraDeRango, QStringLiteral("Índice fuera de los límites"));
    return posicion - 1;
}

void Lib_FrmCons3::TeclearEnBusqueda(int KeyCode)
{
    // The box last focused receives the key. If that index is out of range, the first box does.
    QComboBox *caja = CmbSearch.value(m_indiceBusqueda, CmbSearch.first());
    QString texto = caja->currentText();
    // Backspace takes back the last letter typed.
    if (KeyCode == 8)
        texto.chop(1);
    else
        texto.append(QChar(KeyCode));
    caja->setFocus();
    caja->setEditText(texto);
}

// Handles keys the filter passes on from the list: marking, accepting, quantity editing, and
// otherwise forwarding the key to a search box.
void Lib_FrmCons3::ListView1_KeyDown(int KeyCode, int Shift)
{
    const int fila = FilaElegida();
    const auto tratar = [](const ErrorEjecucion &e) {
        return Pasos::SegunRespuesta(ManejarError(e, RegistroErrores::kEstiloPorDefecto,
                                                  QStringLiteral("ListView1_KeyDown")));
    };
    // On check-box lists, code 32 flips the selected row's mark and never reaches the search box.
    if (KeyCode == 32 && CheckBoxes) {
        if (fila >= 0)
            m_modelo->Marcar(fila, !m_modelo->Marcada(fila));
        return;
    }
    if (KeyCode == 13) {
        CmdAceptar_Click();
        return;
    }
    // Only with a Shift value of 1 and UsaCantidades set: asks for a quantity, offering the cell's
    // current text.
    if (KeyCode == 45 && Shift == 1) {
        if (!UsaCantidades || fila < 0)
            return;
        Pasos::Ejecutar({[&] {
                            const int columna = ColumnaCantidad();
                            bool aceptado = false;
                            const QString respuesta = Operador().InputBox(
                                QStringLiteral("Ingrese la Cantidad del Articulo..."), QStringLiteral("Carga de Datos"),
                                m_modelo->Texto(fila, columna).toString(), &aceptado);
                            // Nothing, zero or a cancelled box leaves the row as it was.
                            if (!aceptado || NumeroInicial(respuesta) == 0)
                                return;
                            // The answer is parsed by Cadenas, written with two decimals, and the
                            // row is marked. For example, "3" becomes "3.00", or "3,00" with a
                            // comma separator.
                            const double cantidad = Cadenas::Compartida().ValorNumerico(respuesta);
                            m_modelo->FijarTexto(fila, columna, ConDecimales(cantidad, 2));
                            m_modelo->Marcar(fila, true);
                        }},
                        tratar);
        return;
    }
    // Without modifiers, code 45 adds one and marks the row, and code 46 takes one away. For
    // example, "2.00" becomes "3.0"; "1.0" goes down to 0, so the row is unmarked and the cell
    // shows "0.00".
    if ((KeyCode == 45 || KeyCode == 46) && Shift == 0) {
        if (!UsaCantidades || fila < 0)
            return;
        Pasos::Ejecutar({[&] {
                            const int columna = ColumnaCantidad();
                            const double actual = NumeroInicial(m_modelo->Texto(fila, columna).toString());
                            if (KeyCode == 45) {
                                m_modelo->FijarTexto(fila, columna, ConDecimales(actual + 1, 1));
                                m_modelo->Marcar(fila, true);
                                return;
                            }
                            const double nuevo = actual - 1;
                            m_modelo->FijarTexto(fila, columna, ConDecimales(nuevo, 1));
                            if (nuevo <= 0) {
                                m_modelo->Marcar(fila, false);
                                m_modelo->FijarTexto(fila, columna, QStringLiteral("0.00"));
                            }
                        }},
                        tratar);
        return;
    }
    // When Shift has either bit of 6 set, nothing is typed into a box.
    if (Shift & 6)
        return;
    // The numeric pad's digits type digits, as the digit row does.
    if (KeyCode >= 96 && KeyCode <= 105)
        KeyCode -= 48;
    // Only backspace, code 32 and the listed ranges are typed; other codes are dropped.
    if (KeyCode == 8 || KeyCode == 32 || (KeyCode >= 47 && KeyCode <= 93) || (KeyCode >= 97 && KeyCode <= 125))
        TeclearEnBusqueda(KeyCode);
}

void Lib_FrmCons3::ListView1_DblClick()
{
    CmdAceptar_Click();
}

// The direction flips on every click, even when the column changes. A date column then reloads
// through OrdenarPorFecha. Errors are swallowed, so a failed sort leaves the rows as they were.
void Lib_FrmCons3::ListView1_ColumnClick(int columna)
{
    try {
        m_direccion = m_direccion == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
        m_columnaOrden = columna;
        m_modelo->sort(columna, m_direccion);
        ListView1->horizontalHeader()->setSortIndicatorShown(true);
        ListView1->horizontalHeader()->setSortIndicator(columna, m_direccion);
        const QString encabezado = m_modelo->Encabezado(columna);
        if (SentenciasConsulta::EsColumnaFecha(encabezado))
            OrdenarPorFecha(encabezado);
    } catch (const ErrorEjecucion &) {
    }
}

void Lib_FrmCons3::OrdenarPorFecha(const QString &Cual)
{
    const QString anterior = Sql;
    // Only a statement without its own order gets a date order. Resetting m_columnaOrden and
    // OrdenarPorLwv keeps Form_Load from sorting the database's order again.
    if (!SentenciasConsulta::TieneOrden(Sql)) {
        m_columnaOrden = 0;
        OrdenarPorLwv = false;
        Sql = SentenciasConsulta::OrdenarPorFecha(Sql, Cual);
    }
    Form_Load();
    // Sql gets its earlier text back, so F5 and later searches work on the statement without the
    // added date order.
    Sql = anterior;
}

void Lib_FrmCons3::Form_KeyDown(int KeyCode, int)
{
    // Acts only on F12, code 123, and only in article lookups.
    if (KeyCode != 123 || !m_esArticulos)
        return;
    const int fila = FilaElegida();
    // An empty text is used when no row is selected or the column is missing.
    const auto valor = [&](const char *columna) {
        const int posicion = IndiceColumna(QLatin1String(columna));
        return posicion > 0 && fila >= 0 ? m_modelo->Texto(fila, posicion - 1).toString() : QString();
    };
    const QString id = valor("idarticulo");
    const QString descripcion = valor("Descripcion");
    // The answer writes a row: a stray Enter after F12 must not.
    const int respuesta = Operador().MsgBox(SentenciasConsulta::PreguntaFaltante(id, descripcion),
                                            DialogoOperador::vbYesNo | DialogoOperador::vbQuestion
                                                | DialogoOperador::vbDefaultButton2,
                                            QStringLiteral("Atención!"));
    if (respuesta != DialogoOperador::vbYes)
        return;
    // The statement carries the current time in the regional format and the logged user, or the
    // database user when nobody is logged. It runs on the main connection.
    const Regional &regional = Plataforma::Configuracion();
    const QDateTime ahora = Plataforma::Ahora();
    const QString usuario = gUsuarioLogeado.isEmpty() ? DB_Dll::Compartido().gUsuario : gUsuarioLogeado;
    QString sentencia = SentenciasConsulta::SentenciaFaltante(regional.Texto(ahora), id, descripcion, usuario);
    qint32 afectados = 0;
    DB_Dll::Compartido().EjecutaConsultaSQL(sentencia, afectados);
}

// ---- Choosing ----

QString Lib_FrmCons3::ValorEnColumna(int fila, int posicion, const QString &anterior) const
{
    // A missing column repeats the previous value. For example, CmpsDevueltos {"Codigo", "X"} with
    // no X column adds the code to Valores twice.
    if (posicion <= 0)
        return anterior;
    return m_modelo->Texto(fila, posicion - 1).toString();
}

// In check-box mode, every marked row adds its CampoDevuelto value to Valores, using the first
// header when none is named. Otherwise Valores gets one value per CmpsDevueltos name.
// ValorDevuelto becomes CampoDevuelto's value or, without one, the last value collected.
void Lib_FrmCons3::CmdAceptar_Click()
{
    Pasos::Ejecutar(
        {[&] {
            if (CheckBoxes) {
                if (CampoDevuelto.isEmpty() && m_modelo->columnCount() > 0)
                    CampoDevuelto = m_modelo->Encabezado(0);
                const int posicion = IndiceColumna(CampoDevuelto);
                QString valor;
                if (!Valores)
                    Valores = NuevaColeccion();
                for (int i = 0; i < m_modelo->rowCount(); ++i) {
                    if (!m_modelo->Marcada(i))
                        continue;
                    valor = ValorEnColumna(i, posicion, valor);
                    Valores->append(valor);
                }
            } else {
                const int fila = FilaElegida();
                // With no row selected, the window closes and ValorDevuelto keeps what it held.
                if (fila < 0) {
                    hide();
                    return;
                }
                QString valor;
                if (CmpsDevueltos) {
                    if (!Valores)
                        Valores = NuevaColeccion();
                    for (const QVariant &nombre : std::as_const(*CmpsDevueltos)) {
                        valor = ValorEnColumna(fila, IndiceColumna(nombre.toString()), valor);
                        Valores->append(valor);
                    }
                }
                if (!CampoDevuelto.trimmed().isEmpty())
                    valor = ValorEnColumna(fila, IndiceColumna(CampoDevuelto), valor);
                ValorDevuelto = valor;
            }
            hide();
        }},
        [](const ErrorEjecucion &e) {
            return Pasos::SegunRespuesta(ManejarError(e, RegistroErrores::kEstiloPorDefecto,
                                                      QStringLiteral("CmdAceptar_Click")));
        });
    // The window is also hidden when the error handling stopped the step before its own hide.
    if (isVisible())
        hide();
}

// Closing without a choice empties the returned value and drops both collections.
void Lib_FrmCons3::CmdCancelar_Click()
{
    ValorDevuelto = QString();
    CmpsDevueltos.reset();
    Valores.reset();
    hide();
}

// The statement the window first loaded comes back, undoing every F5 and word search.
void Lib_FrmCons3::CmdNueva_Click()
{
    Sql = m_sqlInicial;
    Form_Load();
    CmbSearch.first()->setFocus();
}

// Starts the maintenance program that SentenciasConsulta names for the table; any error is
// swallowed.
void Lib_FrmCons3::CmdNuevo_Click()
{
    try {
        const SentenciasConsulta::Mantenimiento m = SentenciasConsulta::ProgramaMantenimiento(m_tablaConsulta);
        QString parametro = m.parametro;
        qint32 IdProceso = 0;
        MenuExes(m.programa, parametro, IdProceso);
    } catch (const ErrorEjecucion &) {
    }
}

void Lib_FrmCons3::CmdTodos_Click()
{
    m_modelo->InvertirMarcas();
}

// Asks for a file, writes the shown columns of all loaded rows, and reports the result under the
// list. An empty path means the operator cancelled.
void Lib_FrmCons3::ExportarFilas()
{
    const QString ruta = Operador().GuardarArchivo(QStringLiteral("Exportar las filas de la consulta"),
                                                   QStringLiteral("Planilla CSV |*.csv"),
                                                   m_tablaConsulta + QStringLiteral(".csv"));
    if (ruta.trimmed().isEmpty())
        return;
    // The columns as the list shows them: in their visual order, hidden or
    // narrowed-away ones left out, with their headers as shown.
    const QHeaderView *cabecera = ListView1->horizontalHeader();
    QList<int> columnas;
    QStringList encabezados;
    for (int visual = 0; visual < cabecera->count(); ++visual) {
        const int c = cabecera->logicalIndex(visual);
        if (cabecera->isSectionHidden(c) || cabecera->sectionSize(c) == 0)
            continue;
        columnas.append(c);
        encabezados.append(m_modelo->Encabezado(c));
    }
    const int filas = m_modelo->rowCount();
    // Above 50,000 rows a progress sign shows; each progress call updates it with rows written out
    // of the total.
    const bool conCartel = filas > 50000;
    Dll_Display &cartel = Dll_Display::Compartido();
    if (conCartel)
        cartel.CartelInicio(QStringLiteral("Exportando la consulta"), false);
    try {
        ExportacionConsulta::Escribir(ruta, *m_modelo, columnas, encabezados, [&](int escritas) {
            if (!conCartel)
                return;
            bool cancelado = false;
            cartel.CartelMostrar(cancelado, QStringLiteral("Exportando filas"),
                                 QStringLiteral("%1 de %2").arg(escritas).arg(filas), QString());
        });
    } catch (const ErrorEjecucion &e) {
        // The sign is closed before the message, so it does not stay over the error box.
        if (conCartel)
            cartel.CartelCerrar();
        Operador().MsgBox(e.Description + QStringLiteral("\n\nElija otra carpeta o verifique los permisos; no se "
                                                         "escribió ningún archivo."),
                          DialogoOperador::vbOKOnly | DialogoOperador::vbCritical, TituloAviso());
        return;
    }
    if (conCartel) {
        cartel.CartelCerrar();
        // The sign's place is painted again now, not at the operator's next click.
        repaint();
    }
    // The line under the list tells what was done; the next load gives it back.
    lblTruncado->setText(QStringLiteral("Se exportaron %1 filas a %2")
                             .arg(SentenciasConsulta::ConMiles(filas), QDir::toNativeSeparators(ruta)));
    lblTruncado->setVisible(true);
    Form_Resize();
}

// The result counts as cut when the statement has a row limit and exactly that many rows came
// back: TOP 500 with 500 rows is cut, with 499 it is not. A cut result starts a background count.
void Lib_FrmCons3::MostrarTruncado()
{
    const qint64 limite = SentenciasConsulta::LimiteDeFilas(Sql);
    const bool cortada = limite > 0 && m_modelo->rowCount() == limite;
    if (cortada)
        lblTruncado->setText(QStringLiteral("Se muestran los primeros %1 registros. Escriba en una columna y pulse F5 "
                                            "para buscar en toda la tabla.")
                                 .arg(SentenciasConsulta::ConMiles(limite)));
    lblTruncado->setVisible(cortada);
    m_cortada = cortada;
    Form_Resize();
    // Each load (F5, "Nueva Busqueda") counts anew; the former count is dropped.
    if (cortada)
        m_conteo->Comenzar(Sql, [this]() -> db::Connection & {
            // The connection is picked when the count runs, following UsarUDBC at that moment.
            return (UsarUDBC ? gDBEstadisticas() : DB_Dll::Compartido()).gCnn();
        });
    else
        m_conteo->Cancelar();
}

// A cut list counts on the database at once. Otherwise the loaded rows are the whole result, for
// example "1 registro" or "1.234 registros".
void Lib_FrmCons3::ContarFilas()
{
    if (m_cortada) {
        lblTruncado_Click();
        return;
    }
    // Every row of the statement is in the list: the count needs no trip to the database.
    const int filas = m_modelo->rowCount();
    lblTruncado->setText(filas == 1 ? QStringLiteral("1 registro")
                                    : QStringLiteral("%1 registros").arg(SentenciasConsulta::ConMiles(filas)));
    lblTruncado->setVisible(true);
    Form_Resize();
}

void Lib_FrmCons3::lblTruncado_Click()
{
    // The background count is stopped, so its answer cannot overwrite this one.
    m_conteo->Cancelar();
    // The same statement without its limit, on the same connection.
    QString sentencia = SentenciasConsulta::SentenciaDeConteo(Sql);
    DB_Dll &datos = UsarUDBC ? gDBEstadisticas() : DB_Dll::Compartido();
    db::Recordset rs;
    {
        const EsperaConsulta espera(QStringLiteral("Contando ") + m_tablaConsulta.trimmed());
        datos.AbrirRecordset(sentencia, rs, nullptr, db::adOpenForwardOnly, db::adLockReadOnly);
    }
    // The total stays at -1 when the count did not open, returned no row or could not be read, and
    // the line then keeps its text.
    qint64 total = -1;
    try {
        if (rs.State() == db::adStateOpen && !rs.Eof())
            total = rs.Fields(0).Value().toLongLong();
    } catch (const ErrorEjecucion &) {
    }
    datos.CierraRecordset(rs);
    if (total < 0)
        return;
    // For example, 500 rows shown out of a count of 12,345 give "500 de 12.345", with the
    // separators ConMiles applies.
    lblTruncado->setText(QStringLiteral("%1 de %2").arg(SentenciasConsulta::ConMiles(m_modelo->rowCount()),
                                                      SentenciasConsulta::ConMiles(total)));
    Form_Resize();
}
