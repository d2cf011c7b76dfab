/*
 * Reads the definitions file at the path it is given, checks each definition against the schema of
 * the current connection, and optionally of every connection registered in BASES.TXT, then shows
 * the findings in a sortable table with a detail pane and a warnings pane. The first show
 * schedules cmdVerificar_Click, which fills m_archivo (the file as read) and m_informe (the
 * report). MostrarInforme then loads the model and the summary, and FilaElegida keeps the detail
 * text and the two removal buttons in step with the current row. Quitar rewrites the chosen
 * records without their missing columns, updates the model and the report, remembers the removed
 * columns in m_quitadas for ColumnasQuitadas, and re-reads the file so that later removals work
 * from the new bytes.
 */
#include "FrmVerificarDefiniciones.h"

#include "ModeloVerificacion.h"
#include "data/DB_Dll.h"
#include "suite/Archivos.h"
#include "suite/DialogoOperador.h"
#include "ui/Dll_Display.h"
#include "ui/Tema.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

using namespace VerificacionDefiniciones;

namespace {

// Builds a control parented to `padre`, so Qt owns and deletes it, and gives it its object name. T
// must take a (text, parent) constructor, as QLabel, QCheckBox and QPushButton do.
template <typename T>
T *Control(QWidget *padre, const char *nombre, const QString &texto = {})
{
    auto *control = new T(texto, padre);
    control->setObjectName(QLatin1String(nombre));
    return control;
}

// The count, then the singular word when n is exactly 1 and the plural otherwise. Plural(1,
// "correcta", "correctas") gives "1 correcta"; 0 gives "0 correctas". The words are read as UTF-8
// because some carry accents.
QString Plural(qsizetype n, const char *uno, const char *varios)
{
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(n == 1 ? uno : varios));
}

} // namespace

// The model is parented to the dialog, and Resultado is the starting sort column. No verification
// runs here; it waits for the first show.
FrmVerificarDefiniciones::FrmVerificarDefiniciones(const QString &RutaConsultas, QWidget *parent)
    : QDialog(parent)
    , m_ruta(RutaConsultas)
    , m_modelo(new ModeloVerificacion(this))
    , m_columnaOrden(ModeloVerificacion::Resultado)
{
    setObjectName(QStringLiteral("FrmVerificarDefiniciones"));
    setWindowTitle(QStringLiteral("Verificar definiciones"));
    ArmarControles();
    ArmarDisposicion();
    // Only a starting size; AnchoParaElInforme may widen it once the columns are measured.
    resize(1240, 700);
}

FrmVerificarDefiniciones::~FrmVerificarDefiniciones() = default;

void FrmVerificarDefiniciones::ArmarControles()
{
    lblOrigen = Control<QLabel>(this, "lblOrigen");
    lblOrigen->setWordWrap(true);
    chkRegistradas = Control<QCheckBox>(this, "chkRegistradas",
                                        QStringLiteral("Verificar también en las conexiones &registradas (BASES.TXT)"));
    chkRegistradas->setToolTip(QStringLiteral("Abre una por una las conexiones de BASES.TXT y las cierra al terminar"));
    cmdVerificar = Control<QPushButton>(this, "cmdVerificar", QStringLiteral("&Verificar"));
    cmdVerificar->setToolTip(QStringLiteral("Vuelve a verificar todas las definiciones (F5)"));
    lblResumen = Control<QLabel>(this, "lblResumen");
    lblResumen->setWordWrap(true);

    grdInforme = new QTableView(this);
    grdInforme->setObjectName(QStringLiteral("grdInforme"));
    grdInforme->setModel(m_modelo);
    grdInforme->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdInforme->setSelectionMode(QAbstractItemView::SingleSelection);
    grdInforme->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdInforme->setAlternatingRowColors(true);
    grdInforme->setWordWrap(false);
    grdInforme->setTabKeyNavigation(false);
    grdInforme->verticalHeader()->setVisible(false);
    // Each row is one text line plus 8 pixels high, which matches the grid's single-line cells.
    grdInforme->verticalHeader()->setDefaultSectionSize(grdInforme->fontMetrics().height() + 8);
    grdInforme->horizontalHeader()->setHighlightSections(false);
    grdInforme->horizontalHeader()->setStretchLastSection(true);
    // The indicator is set before sorting is switched on, so the first sort already uses the
    // stored column and direction.
    grdInforme->horizontalHeader()->setSortIndicator(m_columnaOrden, m_direccion);
    grdInforme->setSortingEnabled(true);
    // Records every header click, so MostrarInforme can apply the operator's sort again after the
    // model is refilled.
    connect(grdInforme->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
            [this](int columna, Qt::SortOrder direccion) {
                m_columnaOrden = columna;
                m_direccion = direccion;
            });

    lblDetalle = Control<QLabel>(this, "lblDetalle", QStringLiteral("&Detalle"));
    txtDetalle = new QPlainTextEdit(this);
    txtDetalle->setObjectName(QStringLiteral("txtDetalle"));
    txtDetalle->setReadOnly(true);
    txtDetalle->setTabChangesFocus(true);
    // The buddy lets the label's mnemonic, Alt+D, move focus to the read-only detail.
    lblDetalle->setBuddy(txtDetalle);

    lblAvisos = Control<QLabel>(this, "lblAvisos", QStringLiteral("&Avisos"));
    txtAvisos = new QPlainTextEdit(this);
    txtAvisos->setObjectName(QStringLiteral("txtAvisos"));
    txtAvisos->setReadOnly(true);
    txtAvisos->setTabChangesFocus(true);
    lblAvisos->setBuddy(txtAvisos);

    cmdQuitar = Control<QPushButton>(this, "cmdQuitar", QStringLiteral("&Quitar las columnas que faltan"));
    cmdQuitar->setToolTip(QStringLiteral("Reescribe la definición elegida sin las columnas que su tabla ya no tiene"));
    cmdQuitarTodas = Control<QPushButton>(this, "cmdQuitarTodas", QStringLiteral("Quitarlas de &todas"));
    cmdQuitarTodas->setToolTip(QStringLiteral("Reescribe cada definición a la que le faltan columnas"));
    cmdCerrar = Control<QPushButton>(this, "cmdCerrar", QStringLiteral("&Cerrar"));
    // Enter in the report must not close it or rewrite anything: only a
    // focused button answers it.
    for (QPushButton *b : {cmdVerificar, cmdQuitar, cmdQuitarTodas, cmdCerrar})
        b->setDefault(false);

    connect(cmdVerificar, &QPushButton::clicked, this, &FrmVerificarDefiniciones::cmdVerificar_Click);
    connect(cmdQuitar, &QPushButton::clicked, this, &FrmVerificarDefiniciones::cmdQuitar_Click);
    connect(cmdQuitarTodas, &QPushButton::clicked, this, &FrmVerificarDefiniciones::cmdQuitarTodas_Click);
    connect(cmdCerrar, &QPushButton::clicked, this, &QDialog::reject);
    // FilaElegida takes no arguments and reads the current index itself, so it can also be called
    // directly after the report changes.
    connect(grdInforme->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &FrmVerificarDefiniciones::FilaElegida);
    // F5 works anywhere in the dialog and goes through the button, just as a mouse click would.
    auto *f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(f5, &QShortcut::activated, cmdVerificar, &QPushButton::click);
    // Delete acts only while the grid has focus (WidgetShortcut), and only when removal is allowed
    // for the chosen row.
    auto *suprimir = new QShortcut(QKeySequence::Delete, grdInforme);
    suprimir->setContext(Qt::WidgetShortcut);
    connect(suprimir, &QShortcut::activated, cmdQuitar, [this] {
        if (cmdQuitar->isEnabled())
            cmdQuitar->click();
    });
}

void FrmVerificarDefiniciones::ArmarDisposicion()
{
    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(12, 12, 12, 12);
    raiz->setSpacing(8);
    raiz->addWidget(lblOrigen);
    auto *fila = new QHBoxLayout;
    fila->addWidget(chkRegistradas);
    fila->addStretch();
    cmdVerificar->setMinimumWidth(110);
    fila->addWidget(cmdVerificar);
    raiz->addLayout(fila);
    raiz->addWidget(lblResumen);
    // Stretch factor 1 gives all spare height to the grid; the panes below keep their own heights.
    raiz->addWidget(grdInforme, 1);
    raiz->addWidget(lblDetalle);
    // Room for every line of a row with missing columns: what it reads, the
    // missing columns, the statement as stored and without them, the index,
    // and whether the record can be rewritten.
    txtDetalle->setFixedHeight(txtDetalle->fontMetrics().lineSpacing() * 6 + 12);
    raiz->addWidget(txtDetalle);
    raiz->addWidget(lblAvisos);
    // Warnings are capped at five lines and scroll past that, so a long list cannot squeeze the
    // grid.
    txtAvisos->setMaximumHeight(txtAvisos->fontMetrics().lineSpacing() * 5 + 12);
    raiz->addWidget(txtAvisos);
    auto *botones = new QHBoxLayout;
    botones->addWidget(cmdQuitar);
    botones->addWidget(cmdQuitarTodas);
    botones->addStretch();
    cmdCerrar->setMinimumWidth(110);
    botones->addWidget(cmdCerrar);
    raiz->addLayout(botones);

    // Chains each control to the next one, which sets the Tab order from the options row down to
    // Cerrar.
    QWidget *orden[] = {chkRegistradas, cmdVerificar, grdInforme, txtDetalle, txtAvisos, cmdQuitar, cmdQuitarTodas,
                        cmdCerrar};
    for (size_t i = 1; i < std::size(orden); ++i)
        setTabOrder(orden[i - 1], orden[i]);
    // Warnings stay hidden until a report has some, and removal stays disabled until FilaElegida
    // finds columns to remove.
    lblAvisos->setVisible(false);
    txtAvisos->setVisible(false);
    cmdQuitar->setEnabled(false);
    cmdQuitarTodas->setEnabled(false);
}

void FrmVerificarDefiniciones::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    // showEvent runs on every show; m_cargada limits the theme, the source line and the automatic
    // first check to the first one.
    if (m_cargada)
        return;
    m_cargada = true;
    AplicarTema(this);
    lblOrigen->setText(QStringLiteral("Definiciones de %1, verificadas contra el esquema de la base de datos.")
                           .arg(QDir::toNativeSeparators(Archivos::UbicarRuta(m_ruta))));
    // The window shows first; the verification, with its progress sign, follows.
    QTimer::singleShot(0, this, [this] {
        // Runs the check only while the report lists no connections, so a report that is already
        // filled is not redone.
        if (m_informe.conexiones.isEmpty())
            cmdVerificar_Click();
        grdInforme->setFocus(Qt::TabFocusReason);
    });
}

void FrmVerificarDefiniciones::cmdVerificar_Click()
{
    try {
        // On a read error the operator is told, and the previous file image and report stay on
        // screen unchanged.
        m_archivo = LeerArchivo(m_ruta);
    } catch (const ErrorEjecucion &e) {
        Operador().MsgBox(QStringLiteral("No se pudo leer el archivo de definiciones\n%1\n\n%2 (error %3).")
                              .arg(QDir::toNativeSeparators(m_ruta), e.Description.trimmed())
                              .arg(e.Number),
                          DialogoOperador::vbOKOnly | DialogoOperador::vbCritical, TituloMensajes());
        return;
    }
    VerificacionDefiniciones::Informe informe;
    // A trailing partial record is only reported as a warning; the whole records are still
    // checked.
    if (m_archivo.resto > 0)
        informe.avisos.append(QStringLiteral("%1 termina con %2 bytes que no forman un registro; el próximo registro "
                                             "nuevo se escribirá sobre ellos.")
                                  .arg(QFileInfo(m_ruta).fileName())
                                  .arg(m_archivo.resto));

    Dll_Display &cartel = Dll_Display::Compartido();
    cartel.CartelInicio(QStringLiteral("Verificando definiciones"), true);
    // Progress callback for the verification: it updates the shared sign and returns false once
    // the operator cancels there, which asks the checks to stop.
    const Progreso progreso = [&cartel](const QString &conexion, const QString &paso) {
        bool cancelado = false;
        cartel.CartelMostrar(cancelado, conexion, paso, QString());
        return !cancelado;
    };
    DB_Dll &datos = DB_Dll::Compartido();
    // Labels the current connection as "DATABASE / SERVER (actual)", trimmed and in upper case,
    // which is the name the findings carry.
    const QString actual = QStringLiteral("%1 / %2 (actual)").arg(datos.gDBName.trimmed().toUpper(),
                                                                 datos.gServidor.trimmed().toUpper());
    // Only an open current connection is checked; VerificarConexion receives a function that
    // passes a statement through datos.SS_TSinonimos.
    if (datos.gCnn().State() == db::adStateOpen)
        VerificarConexion(datos.gCnn(), actual, m_archivo,
                          [&datos](const QString &sentencia) { return datos.SS_TSinonimos(sentencia); }, informe,
                          progreso);
    else
        informe.avisos.append(QStringLiteral("La conexión actual no está abierta; no se verificó."));
    // Registered connections are checked only when the box is ticked and the operator has not
    // already cancelled.
    if (chkRegistradas->isChecked() && !informe.cancelado)
        VerificarRegistradas(RegistroBases::Ruta(), m_archivo, informe, progreso);
    cartel.CartelCerrar();
    // The sign took the keyboard; the report gets it back.
    if (isVisible())
        activateWindow();
    if (informe.cancelado)
        informe.avisos.append(QStringLiteral("La verificación se detuvo a pedido del operador: el informe muestra lo "
                                             "verificado hasta ese momento."));
    // The report is replaced only at the end, so a failed read above never leaves it half-filled.
    m_informe = std::move(informe);
    MostrarInforme();
}

// Adds the visible column widths (plus the row header when it is shown), the dialog's width
// outside the viewport and a scrollbar width, then caps the total at the screen. Example: columns
// 1300, outside 30, scrollbar 17 give 1347; a 1280-wide screen caps that at 1280, and a 1240-wide
// window grows to 1280.
void FrmVerificarDefiniciones::AnchoParaElInforme()
{
    // Every column in sight when the screen has room for it (a larger font
    // widens them); the window only grows, never undoing the operator's size.
    int columnas = grdInforme->verticalHeader()->isVisible() ? grdInforme->verticalHeader()->width() : 0;
    for (int c = 0; c < ModeloVerificacion::kColumnas; ++c)
        if (!grdInforme->isColumnHidden(c))
            columnas += grdInforme->columnWidth(c);
    const int sobra = width() - grdInforme->viewport()->width();
    int ancho = columnas + sobra + grdInforme->verticalScrollBar()->sizeHint().width();
    if (const QScreen *pantalla = screen())
        ancho = qMin(ancho, pantalla->availableGeometry().width());
    if (ancho > width())
        resize(ancho, height());
}

void FrmVerificarDefiniciones::MostrarInforme()
{
    // Checking again keeps the operator's sort and the row they were on.
    std::optional<QPair<QString, qint16>> elegida;
    if (const QModelIndex actual = grdInforme->currentIndex(); actual.isValid())
        elegida = qMakePair(m_modelo->Fila(actual.row()).conexion, m_modelo->Fila(actual.row()).numero);
    // Asignar replaces every row, so the sort is applied again from the remembered column and
    // direction.
    m_modelo->Asignar(m_informe.hallazgos);
    grdInforme->sortByColumn(m_columnaOrden, m_direccion);
    // With one connection the line above the report names it; the column would repeat it on every row.
    grdInforme->setColumnHidden(ModeloVerificacion::Conexion, m_informe.conexiones.size() <= 1);
    grdInforme->resizeColumnsToContents();
    // Long messages are cut in their cells and read whole in the detail below.
    const int ancho = grdInforme->fontMetrics().averageCharWidth();
    for (int c = 0; c < ModeloVerificacion::kColumnas; ++c)
        grdInforme->setColumnWidth(c, qMin(grdInforme->columnWidth(c) + 8, ancho * 24));
    AnchoParaElInforme();
    int fila = 0;
    // Looks for the remembered row; when it is gone, or no row was remembered, the first row is
    // chosen.
    for (int f = 0; elegida && f < m_modelo->rowCount(); ++f)
        if (m_modelo->Fila(f).conexion == elegida->first && m_modelo->Fila(f).numero == elegida->second) {
            fila = f;
            break;
        }
    if (m_modelo->rowCount() > 0) {
        grdInforme->setCurrentIndex(m_modelo->index(fila, ModeloVerificacion::Definicion));
        grdInforme->scrollTo(grdInforme->currentIndex());
    }

    // Counts findings, not definitions: severity 1–2 counts as an error, 3–5 as an observation,
    // and anything higher as correct (a severity of 4 is an observation).
    int errores = 0, observaciones = 0, correctas = 0;
    for (const Hallazgo &h : m_informe.hallazgos) {
        const int g = ModeloVerificacion::Gravedad(h);
        (g <= 2 ? errores : g <= 5 ? observaciones : correctas)++;
    }
    const QString definiciones = Plural(m_archivo.registros.size(), "definición", "definiciones");
    // Exactly one connection gets the shorter sentence; zero connections falls into the plural
    // sentence and reads "0 conexiones".
    if (m_informe.conexiones.size() == 1)
        lblResumen->setText(QStringLiteral("Se verificaron %1 en 1 conexión: %2 con errores, %3 con observaciones y %4.")
                                .arg(definiciones)
                                .arg(errores)
                                .arg(observaciones)
                                .arg(Plural(correctas, "correcta", "correctas")));
    else
        lblResumen->setText(QStringLiteral("Se verificaron %1 en %2 conexiones; de los %3 resultados, %4 con errores, "
                                           "%5 con observaciones y %6.")
                                .arg(definiciones)
                                .arg(m_informe.conexiones.size())
                                .arg(m_informe.hallazgos.size())
                                .arg(errores)
                                .arg(observaciones)
                                .arg(Plural(correctas, "correcto", "correctos")));
    txtAvisos->setPlainText(m_informe.avisos.join(u'\n'));
    lblAvisos->setVisible(!m_informe.avisos.isEmpty());
    txtAvisos->setVisible(!m_informe.avisos.isEmpty());
    FilaElegida();
}

// The record number of the current row; nullopt when there is no current index, for example when
// the report is empty.
std::optional<qint16> FrmVerificarDefiniciones::RegistroElegido() const
{
    const QModelIndex actual = grdInforme->currentIndex();
    if (!actual.isValid())
        return std::nullopt;
    return m_modelo->Fila(actual.row()).numero;
}

// Quitar is enabled when the chosen record has at least one Quita with columns; Quitar todas when
// any record in the report has one. Both lists are worked out again on every row change.
void FrmVerificarDefiniciones::FilaElegida()
{
    const QModelIndex actual = grdInforme->currentIndex();
    txtDetalle->setPlainText(actual.isValid()
                                 ? ModeloVerificacion::Detalle(m_modelo->Fila(actual.row()))
                                 : QString());
    const auto conColumnas = [](const QList<Quita> &quitas) {
        return std::any_of(quitas.cbegin(), quitas.cend(), [](const Quita &q) { return !q.columnas.isEmpty(); });
    };
    const std::optional<qint16> elegido = RegistroElegido();
    cmdQuitar->setEnabled(elegido && conColumnas(ColumnasAQuitar(m_informe, *elegido)));
    cmdQuitarTodas->setEnabled(conColumnas(ColumnasAQuitar(m_informe)));
}

namespace {

// A message box lists no more lines than a screen holds; the rest are counted.
constexpr qsizetype kNombresEnMensaje = 20;

// A count as the operator writes it: 2.980.
QString Miles(qsizetype n)
{
    // The Spanish (Argentina) locale groups thousands with dots.
    return QLocale(QLocale::Spanish, QLocale::Argentina).toString(qlonglong(n));
}

// Up to 20 lines are shown whole. Past that, the first 20 are shown and the rest are counted: 23
// lines give 20 lines plus "… y 3 más".
QString Abreviada(const QStringList &lineas)
{
    if (lineas.size() <= kNombresEnMensaje)
        return lineas.join(u'\n');
    return lineas.first(kNombresEnMensaje).join(u'\n') + QStringLiteral("\n… y %1 más").arg(Miles(lineas.size() - kNombresEnMensaje));
}

} // namespace

void FrmVerificarDefiniciones::cmdQuitar_Click()
{
    // Does nothing when no row is current.
    if (const std::optional<qint16> elegido = RegistroElegido())
        Quitar(ColumnasAQuitar(m_informe, *elegido));
}

void FrmVerificarDefiniciones::cmdQuitarTodas_Click()
{
    Quitar(ColumnasAQuitar(m_informe));
}

// Sorts the removals into those to perform and notes for the operator, asks for confirmation once,
// rewrites the records, and then brings the model, the report, m_quitadas and the file image up to
// date.
void FrmVerificarDefiniciones::Quitar(const QList<Quita> &quitas)
{
    QList<Quita> hacer;
    QStringList lineas, notas;
    for (const Quita &q : quitas) {
        const QString cual = QStringLiteral("%1 (registro %2)").arg(q.nombre).arg(q.numero);
        // A blocked record is never rewritten; it earns a note only when it had columns to remove.
        if (!q.impedimento.isEmpty()) {
            if (!q.columnas.isEmpty())
                notas.append(QStringLiteral("%1 no se reescribe: %2.").arg(cual, q.impedimento));
            continue;
        }
        if (!q.conservadas.isEmpty())
            notas.append(QStringLiteral("%1 conserva %2: faltan en una conexión pero existen en otra.")
                             .arg(cual, q.conservadas.join(QStringLiteral(", "))));
        if (q.columnas.isEmpty())
            continue;
        hacer.append(q);
        lineas.append(QStringLiteral("%1: %2").arg(cual, q.columnas.join(QStringLiteral(", "))));
    }
    // With nothing to rewrite, the operator sees either the notes or a plain "nothing to remove",
    // and nothing is asked.
    if (hacer.isEmpty()) {
        Operador().MsgBox(notas.isEmpty() ? QStringLiteral("No hay columnas que quitar.") : Abreviada(notas),
                          DialogoOperador::vbOKOnly | DialogoOperador::vbInformation, TituloMensajes());
        return;
    }
    QString pregunta = hacer.size() == 1
        ? QStringLiteral("Se quitarán de la definición %1 las columnas que su tabla o vista no tiene:\n\n%2")
              .arg(hacer.first().nombre, lineas.first())
        : QStringLiteral("Se quitarán las columnas que faltan de %1 definiciones:\n\n%2")
              .arg(Miles(hacer.size()))
              .arg(Abreviada(lineas));
    if (!notas.isEmpty())
        pregunta += QStringLiteral("\n\n") + Abreviada(notas);
    pregunta += hacer.size() == 1 ? QStringLiteral("\n\n¿Reescribir el registro en %1?")
                                  : QStringLiteral("\n\n¿Reescribir esos registros en %1?");
    // vbDefaultButton2 makes No the default answer, so pressing Enter does not rewrite anything.
    if (Operador().MsgBox(pregunta.arg(QFileInfo(m_ruta).fileName()),
                          DialogoOperador::vbYesNo | DialogoOperador::vbQuestion | DialogoOperador::vbDefaultButton2,
                          TituloMensajes())
        != DialogoOperador::vbYes)
        return;

    QStringList fallas, hechas;
    QList<std::pair<const RegistroLeido *, QStringList>> pedidos;
    QList<const Quita *> pedidas;
    // Each removal is matched to the record read by its number. The pointers refer into m_archivo
    // and hacer, which stay untouched until the rewrite has finished, and pedidas lists the same
    // removals in the same order as pedidos.
    for (const Quita &q : std::as_const(hacer)) {
        const auto leido = std::find_if(m_archivo.registros.cbegin(), m_archivo.registros.cend(),
                                        [&q](const RegistroLeido &r) { return r.numero == q.numero; });
        if (leido == m_archivo.registros.cend()) {
            fallas.append(QStringLiteral("El registro %1 (%2) ya no está en el archivo; verifique de nuevo.")
                              .arg(q.numero)
                              .arg(q.nombre));
            continue;
        }
        pedidos.append({&*leido, q.columnas});
        pedidas.append(&q);
    }
    // Many records take a while: the sign tells how far it got and lets the
    // operator stop between two records, each one rewritten or untouched.
    const bool conCartel = pedidos.size() > 1;
    Dll_Display &cartel = Dll_Display::Compartido();
    if (conCartel)
        cartel.CartelInicio(QStringLiteral("Quitando columnas"), true);
    bool cancelado = false;
    const QStringList motivos = QuitarColumnasDeVarios(m_ruta, pedidos, [&](qsizetype hechos) {
        // `hechos` is the index of the record being rewritten. The sign updates on every 25th and
        // on the last one; with 60 records that is at 0, 25, 50 and 59. Returning false stops
        // before the next record.
        if (!conCartel || (hechos % 25 != 0 && hechos + 1 != pedidos.size()))
            return true;
        cartel.CartelMostrar(cancelado, QStringLiteral("Reescribiendo definiciones"),
                             QStringLiteral("%1 de %2").arg(Miles(hechos + 1), Miles(pedidos.size())),
                             pedidas.at(hechos)->nombre);
        return !cancelado;
    });
    if (conCartel)
        cartel.CartelCerrar();
    // motivos lines up with pedidos by index; an empty reason means success, and a list shorter
    // than pedidos means the operator stopped.
    for (qsizetype i = 0; i < motivos.size(); ++i) {
        const Quita &q = *pedidas.at(i);
        const QString &motivo = motivos.at(i);
        if (!motivo.isEmpty()) {
            fallas.append(motivo);
            continue;
        }
        m_modelo->Quitadas(q.numero, q.columnas);
        // Removed columns build up per definition and table under a lower-case "name|table" key,
        // across repeated removals in this window.
        QStringList &quitadas = m_quitadas[(q.nombre + u'|' + q.tabla).toLower()];
        quitadas.append(q.columnas);
        hechas.append(QStringLiteral("%1 (registro %2)").arg(q.nombre).arg(q.numero));
    }
    // The report takes its findings from the model, so a later ColumnasAQuitar no longer offers
    // columns already removed.
    m_informe.hallazgos = m_modelo->Hallazgos();
    // The rewritten records hold new bytes: a later removal compares with these.
    try {
        m_archivo = LeerArchivo(m_ruta);
    } catch (const ErrorEjecucion &) {
    }
    if (motivos.size() < pedidos.size())
        fallas.prepend(QStringLiteral("Se detuvo a pedido del operador: %1 de %2 definiciones quedaron sin tocar.")
                           .arg(Miles(pedidos.size() - motivos.size()), Miles(pedidos.size())));
    // Up to 20 rewritten records are named in the summary; more than that are only counted.
    if (!hechas.isEmpty())
        lblResumen->setText(hechas.size() == 1 ? QStringLiteral("Se reescribió el registro de %1.").arg(hechas.first())
                            : hechas.size() <= kNombresEnMensaje
                            ? QStringLiteral("Se reescribieron los registros de %1.").arg(hechas.join(QStringLiteral(", ")))
                            : QStringLiteral("Se reescribieron %1 registros.").arg(Miles(hechas.size())));
    if (!fallas.isEmpty())
        Operador().MsgBox(Abreviada(fallas), DialogoOperador::vbOKOnly | DialogoOperador::vbExclamation,
                          TituloMensajes());
    // Refreshes the detail and the buttons against the updated report.
    FilaElegida();
}

// Columns removed in this window for that definition and table, looked up under the same
// lower-case "name|table" form; an empty list when none were removed.
QStringList FrmVerificarDefiniciones::ColumnasQuitadas(const QString &definicion, const QString &tabla) const
{
    return m_quitadas.value((definicion.trimmed() + u'|' + tabla.trimmed()).toLower());
}
