/*
 * Builds and runs the dialog where the operator types or picks a database connection. Registered
 * connections fill the list, and picking one fills the server, database and port boxes, with a
 * ":port" suffix split off the stored server. A box left empty shows its hint, selected so typing
 * replaces it. An event filter turns Enter into a move to the next box. Conectar keeps the typed
 * login, registers the connection when the registered-connections file cannot be opened, and
 * accepts; RegistrarConexion hands the boxes to RegistroConexion and reports the outcome.
 * VentanaAccesoQt::Pedir copies values into the dialog, runs it, and copies them back out.
 */
#include "frmAcceso.h"

#include "AccesoDirecto.h"
#include "RegistroBases.h"
#include "RegistroConexion.h"
#include "data/DB_Dll.h"
#include "suite/Archivos.h"
#include "suite/DialogoOperador.h"
#include "suite/ErrorEjecucion.h"
#include "suite/LibreriaSuite.h"
#include "suite/Sesion.h"
#include "ui/Tema.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>
#include <functional>

namespace {

QString recortar(QStringView texto)
{
    return Cadenas::Compartida().Recortar(texto);
}

// The character code of Enter (carriage return), passed to the KeyPress handlers.
constexpr int kTeclaEnter = 13;


// The object name set here is how TextoAyuda finds each box's hint.
QLineEdit *nuevaCaja(QWidget *padre, const char *nombre, const QString &ayudaFlotante)
{
    auto *caja = new QLineEdit(padre);
    caja->setObjectName(QLatin1String(nombre));
    caja->setToolTip(ayudaFlotante);
    return caja;
}

QLabel *nuevaEtiqueta(QWidget *padre, const char *nombre, const QString &texto)
{
    auto *etiqueta = new QLabel(texto, padre);
    etiqueta->setObjectName(QLatin1String(nombre));
    return etiqueta;
}

QPushButton *nuevoBoton(QWidget *padre, const char *nombre, const QString &texto)
{
    auto *boton = new QPushButton(texto, padre);
    boton->setObjectName(QLatin1String(nombre));
    return boton;
}

} // namespace

frmAcceso::frmAcceso(QWidget *parent)
    : QDialog(parent)
{
    // Controls must exist before Disponer lays them out and before the connections below refer to
    // them.
    ConstruirControles();
    Disponer();

    // Follows selection moves made by mouse or keys; a click on the current row changes nothing,
    // which is why the itemClicked handler below compares with the row saved on mouse press.
    connect(lstBases, &QListWidget::currentRowChanged, this, &frmAcceso::lstBases_Click);
    connect(lstBases, &QListWidget::itemClicked, this, [this] {
        // A click on the connection already chosen shows its data again.
        if (lstBases->currentRow() == m_filaAntesDelClic)
            lstBases_Click();
    });
    connect(lstBases, &QListWidget::itemDoubleClicked, this, &frmAcceso::lstBases_DblClick);
    connect(TxtUserPassword, &QLineEdit::textChanged, this, &frmAcceso::TxtUserPassword_Change);
    connect(TxtDbName, &QLineEdit::textChanged, this, &frmAcceso::TxtDbName_Change);
    connect(TxtServidor, &QLineEdit::textChanged, this, &frmAcceso::TxtServidor_Change);
    connect(bcAceptar, &QPushButton::clicked, this, &frmAcceso::bcAceptar_Click);
    connect(bcCancelar, &QPushButton::clicked, this, &frmAcceso::bcCancelar_Click);
    connect(CmdRegistrar, &QPushButton::clicked, this, &frmAcceso::CmdRegistrar_Click);
    connect(CmdLineaComando, &QPushButton::clicked, this, &frmAcceso::CmdLineaComando_Click);
    connect(Label8, &QLabel::linkActivated, this, &frmAcceso::Label8_Click);
    // The viewport is filtered too, because mouse presses on the list reach the viewport; the
    // filter records the row there before the click changes it.
    for (QObject *control : {static_cast<QObject *>(TxtUserId), static_cast<QObject *>(TxtUserPassword),
                             static_cast<QObject *>(TxtDbName), static_cast<QObject *>(TxtServidor),
                             static_cast<QObject *>(lstBases), static_cast<QObject *>(lstBases->viewport())})
        control->installEventFilter(this);

    // Needs the connections in place: selecting the first listed connection fills the boxes
    // through currentRowChanged before hints go into those still empty.
    Form_Load();
}

void frmAcceso::ConstruirControles()
{
    setObjectName(QStringLiteral("frmAcceso"));
    setWindowTitle(QStringLiteral("Control de Acceso"));

    lblTitulo = nuevaEtiqueta(this, "lblTitulo", QStringLiteral("Control de Acceso"));
    lblProducto = nuevaEtiqueta(this, "lblProducto",
                                QStringLiteral("DefConsultas · Definición de las consultas del sistema de gestión"));
    lblAutenticacion = nuevaEtiqueta(this, "lblAutenticacion", QStringLiteral("AUTENTICACION"));
    lblConexiones = nuevaEtiqueta(this, "lblConexiones", QStringLiteral("Conexiones registradas"));

    lstBases = new QListWidget(this);
    lstBases->setObjectName(QStringLiteral("lstBases"));
    lblConexiones->setBuddy(lstBases);

    fraDatos = new QFrame(this);
    fraDatos->setObjectName(QStringLiteral("fraDatos"));
    fraDatos->setFrameShape(QFrame::StyledPanel);
    fraDatos->setFrameShadow(QFrame::Sunken);

    lblUsuario = nuevaEtiqueta(fraDatos, "lblUsuario", QStringLiteral("Usuario"));
    TxtUserId = nuevaCaja(fraDatos, "TxtUserId", QStringLiteral("Ingrese el nombre de usuario"));
    lblContrasena = nuevaEtiqueta(fraDatos, "lblContrasena", QStringLiteral("Contraseña"));
    TxtUserPassword = nuevaCaja(fraDatos, "TxtUserPassword", QStringLiteral("Ingrese la contraseña"));
    TxtUserPassword->setEchoMode(QLineEdit::Password);
    TxtUserPassword->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    lblBaseDatos = nuevaEtiqueta(fraDatos, "lblBaseDatos", QStringLiteral("Base de datos"));
    TxtDbName = nuevaCaja(fraDatos, "TxtDbName", QStringLiteral("ingrese el nombre de la base de datos"));
    lblServidor = nuevaEtiqueta(fraDatos, "lblServidor", QStringLiteral("Servidor"));
    TxtServidor = nuevaCaja(fraDatos, "TxtServidor", QStringLiteral("ingrese el nombre del servidor e instancia"));
    lblPuerto = nuevaEtiqueta(fraDatos, "lblPuerto", QStringLiteral("Puerto"));
    TxtPuerto = nuevaCaja(fraDatos, "TxtPuerto", QStringLiteral("Ingrese el Puerto "));
    // Default port shown until a registered connection supplies its own.
    TxtPuerto->setText(QStringLiteral("1433"));
    // Wide enough for six digits plus a fixed allowance for frame and margins.
    TxtPuerto->setMaximumWidth(TxtPuerto->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 16);
    lblPlataforma = nuevaEtiqueta(fraDatos, "lblPlataforma", QStringLiteral("Plataforma"));
    CboPlataformaDB = new QComboBox(fraDatos);
    CboPlataformaDB->setObjectName(QStringLiteral("CboPlataformaDB"));
    // Index 0 is SQL Server; Pedir maps any stored platform above 0 to index 1.
    CboPlataformaDB->addItems({QStringLiteral("SQL Server"), QStringLiteral("ORACLE")});
    lblUsuario->setBuddy(TxtUserId);
    lblContrasena->setBuddy(TxtUserPassword);
    lblBaseDatos->setBuddy(TxtDbName);
    lblServidor->setBuddy(TxtServidor);
    lblPuerto->setBuddy(TxtPuerto);
    lblPlataforma->setBuddy(CboPlataformaDB);

    bcAceptar = nuevoBoton(this, "bcAceptar", QStringLiteral("Conectar"));
    bcCancelar = nuevoBoton(this, "bcCancelar", QStringLiteral("Cancelar"));
    CmdRegistrar = nuevoBoton(this, "CmdRegistrar", QStringLiteral("Registrar"));
    CmdLineaComando = nuevoBoton(this, "CmdLineaComando", QStringLiteral("Crear Acceso Directo"));
    // Enter belongs to the boxes (it moves to the next one); a button answers
    // it only while it has the focus.
    for (QPushButton *boton : {bcAceptar, bcCancelar, CmdRegistrar, CmdLineaComando})
        boton->setAutoDefault(true);

    Label8 = nuevaEtiqueta(this, "Label8", {});
    Label8->setTextFormat(Qt::RichText);
    // The link shows only the host of DireccionWeb and the tooltip shows the rest; with external
    // opening off, Label8_Click does the opening.
    Label8->setText(QStringLiteral("<a href=\"%1\">%2</a>").arg(DireccionWeb(), QUrl(DireccionWeb()).host()));
    Label8->setToolTip(DireccionWeb());
    Label8->setOpenExternalLinks(false);
    Label8->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
}

void frmAcceso::Disponer()
{
    QFont fuenteTitulo = lblTitulo->font();
    fuenteTitulo.setPointSizeF(fuenteTitulo.pointSizeF() * 1.6);
    fuenteTitulo.setBold(true);
    lblTitulo->setFont(fuenteTitulo);
    QFont fuenteSeccion = lblAutenticacion->font();
    fuenteSeccion.setBold(true);
    lblAutenticacion->setFont(fuenteSeccion);
    lblConexiones->setFont(fuenteSeccion);
    QPalette tenue = lblProducto->palette();
    // The product line takes the placeholder color so it reads as dimmed.
    tenue.setColor(QPalette::WindowText, tenue.color(QPalette::PlaceholderText));
    lblProducto->setPalette(tenue);

    auto *datos = new QGridLayout(fraDatos);
    datos->setContentsMargins(14, 14, 14, 14);
    datos->setHorizontalSpacing(10);
    datos->setVerticalSpacing(8);
    datos->addWidget(lblUsuario, 0, 0);
    datos->addWidget(TxtUserId, 0, 1, 1, 3);
    datos->addWidget(lblContrasena, 1, 0);
    datos->addWidget(TxtUserPassword, 1, 1, 1, 3);
    datos->addWidget(lblBaseDatos, 2, 0);
    datos->addWidget(TxtDbName, 2, 1, 1, 3);
    // The server box is as wide as the others, so its hint shows whole; the
    // port goes beside the platform, which needs the room less.
    datos->addWidget(lblServidor, 3, 0);
    datos->addWidget(TxtServidor, 3, 1, 1, 3);

    datos->addWidget(lblPlataforma, 4, 0);
    datos->addWidget(CboPlataformaDB, 4, 1);
    datos->addWidget(lblPuerto, 4, 2);
    datos->addWidget(TxtPuerto, 4, 3);
    // Column 1 takes the spare width; row 5 holds nothing and takes the spare height, so the rows
    // stay packed at the top.
    datos->setColumnStretch(1, 1);
    datos->setRowStretch(5, 1);

    auto *izquierda = new QVBoxLayout;
    izquierda->setSpacing(6);
    izquierda->addWidget(lblConexiones);
    izquierda->addWidget(lstBases, 1);
    auto *registro = new QHBoxLayout;
    registro->addWidget(CmdRegistrar);
    registro->addWidget(CmdLineaComando);
    registro->addStretch();
    izquierda->addLayout(registro);

    auto *derecha = new QVBoxLayout;
    derecha->setSpacing(6);
    derecha->addWidget(lblAutenticacion);
    derecha->addWidget(fraDatos, 1);

    auto *cuerpo = new QHBoxLayout;
    cuerpo->setSpacing(18);
    // The list side and the data side share the width 2 to 3.
    cuerpo->addLayout(izquierda, 2);
    cuerpo->addLayout(derecha, 3);

    auto *separador = new QFrame(this);
    separador->setFrameShape(QFrame::HLine);
    separador->setFrameShadow(QFrame::Sunken);

    auto *pie = new QHBoxLayout;
    pie->addWidget(Label8);
    pie->addStretch();
    pie->addWidget(bcAceptar);
    pie->addWidget(bcCancelar);

    auto *disposicion = new QVBoxLayout(this);
    disposicion->setContentsMargins(20, 16, 20, 16);
    disposicion->setSpacing(10);
    disposicion->addWidget(lblTitulo);
    disposicion->addWidget(lblProducto);
    disposicion->addWidget(separador);
    disposicion->addLayout(cuerpo, 1);
    disposicion->addLayout(pie);

    lstBases->setMinimumWidth(220);
    // Wide enough for the longest hint, the server's, beside the labels.
    const int etiquetas = qMax(lblBaseDatos->sizeHint().width(), lblPlataforma->sizeHint().width());
    const int ayuda = TxtServidor->fontMetrics().horizontalAdvance(TextoAyuda(TxtServidor->objectName()));
    // Sums the frame's margins (28), the wider label, the spacing (10), the server hint and 24
    // more. Example: a label of 90 and a hint of 250 give 402, above the 340 floor.
    fraDatos->setMinimumWidth(qMax(340, 28 + etiquetas + 10 + ayuda + 24));

    // Tab runs down the data boxes, then through the list, the buttons and the link.
    setTabOrder(TxtUserId, TxtUserPassword);
    setTabOrder(TxtUserPassword, TxtDbName);
    setTabOrder(TxtDbName, TxtServidor);
    setTabOrder(TxtServidor, TxtPuerto);
    setTabOrder(TxtPuerto, CboPlataformaDB);
    // A registered connection is picked before connecting with it.
    setTabOrder(CboPlataformaDB, lstBases);
    setTabOrder(lstBases, bcAceptar);
    setTabOrder(bcAceptar, bcCancelar);
    setTabOrder(bcCancelar, CmdRegistrar);
    setTabOrder(CmdRegistrar, CmdLineaComando);
    setTabOrder(CmdLineaComando, Label8);
}

QString frmAcceso::TextoAyuda(const QString &nombreControl)
{
    // Matched by object name; any other control, the password and port boxes included, gets an
    // empty hint.
    if (nombreControl == u"TxtUserId")
        return QStringLiteral("Ingrese el usuario");
    if (nombreControl == u"TxtDbName")
        return QStringLiteral("ingrese el nombre de la base de datos");
    if (nombreControl == u"TxtServidor")
        return QStringLiteral("ingrese el nombre del servidor e instancia");
    return {};
}

QString frmAcceso::DireccionWeb()
{
    return QStringLiteral("https://www.kvsistemas.example/");
}

void frmAcceso::Form_Load()
{
    // Applied before adjustSize, so any size change it brings is measured.
    AplicarTema(this);
    adjustSize();
    // Never smaller than 680 by 380, whatever adjustSize found.
    resize(qMax(width(), 680), qMax(height(), 380));
    if (const QScreen *pantalla = QApplication::primaryScreen()) {
        const QRect r = pantalla->availableGeometry();
        // Centered in the primary screen's available area; with no screen the position is left to
        // the window system.
        move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2);
    }
    llenarlist();
    for (QLineEdit *caja : {TxtUserId, TxtUserPassword, TxtDbName, TxtServidor})
        MensajeInicial(caja);
    // Reset to the first platform; Pedir sets the caller's value afterwards.
    CboPlataformaDB->setCurrentIndex(0);
    TxtUserId->setFocus();
}

void frmAcceso::MensajeInicial(QLineEdit *ObjTxt)
{
    // Only the user, database and server boxes have a hint. For the password box ayuda is empty,
    // so an empty password just gets the color and an empty selection.
    const QString ayuda = TextoAyuda(ObjTxt->objectName());
    // Real text is kept; only a blank-only box or one already showing its hint goes on. Example: "
    // " is replaced by the hint, while "SRV01" is left alone.
    if (!recortar(ObjTxt->text()).isEmpty() && ObjTxt->text() != ayuda)
        return;
    // Changing the text calls this again through the box's change handler;
    // the second call finds the hint already there.
    if (ObjTxt->text() != ayuda)
        ObjTxt->setText(ayuda);
    QPalette paleta = ObjTxt->palette();
    paleta.setColor(QPalette::Text, QColor(2, 0, 0));
    ObjTxt->setPalette(paleta);
    // Selecting the whole hint lets the first keystroke replace it.
    ObjTxt->setSelection(0, int(recortar(ObjTxt->text()).size()));
}

void frmAcceso::llenarlist()
{
    // The path is resolved again on each fill and kept in m_RutaBases.
    m_RutaBases = RegistroBases::Ruta();
    lstBases->clear();
    if (!ExisteArchivo(m_RutaBases))
        return;
    lstBases->addItems(RegistroBases::ListarNombres(m_RutaBases));
    // Selecting the first row fires currentRowChanged, which fills the boxes with that connection.
    if (lstBases->count() > 0)
        lstBases->setCurrentRow(0);
}

void frmAcceso::DatosBase(const QString &Nombre)
{
    RegistroBases::BuscarBase(RegistroBases::Ruta(), Nombre, m_Servidor, m_DbName);
}

void frmAcceso::MostrarConexionElegida()
{
    const QListWidgetItem *elegido = lstBases->currentItem();
    if (!elegido)
        return;
    // When the name is not found, m_Servidor and m_DbName keep their values, so the boxes show the
    // previous connection's data.
    DatosBase(recortar(elegido->text()));
    // Example: a stored "srv01:1500" puts "1500" in m_Puerto and leaves "SRV01" as the server.
    // Without a colon, m_Puerto keeps its earlier value.
    const qsizetype dosPuntos = m_Servidor.indexOf(u':');
    if (dosPuntos >= 0) {
        m_Puerto = m_Servidor.mid(dosPuntos + 1);
        m_Servidor = recortar(m_Servidor.left(dosPuntos)).toUpper();
    }
    TxtServidor->setText(m_Servidor);
    // User and password are cleared on every pick; the record's login is not shown.
    TxtUserId->setText(QString());
    TxtUserPassword->setText(QString());
    TxtDbName->setText(m_DbName);
    TxtPuerto->setText(m_Puerto);
}

void frmAcceso::lstBases_Click()
{
    MostrarConexionElegida();
}

void frmAcceso::lstBases_DblClick()
{
    // Fills the boxes from the double-clicked row, then connects at once as the Conectar button
    // would.
    MostrarConexionElegida();
    bcAceptar_Click();
}

void frmAcceso::lstBases_KeyPress(int)
{
    // The key's value is not used; any printable key shows the chosen connection again.
    MostrarConexionElegida();
}

void frmAcceso::TxtUserId_GotFocus()
{
    // The user box has no change handler, so its hint is restored when it gains focus instead.
    MensajeInicial(TxtUserId);
}

// Enter moves along the boxes as Tab does: the box's text (its hint, when it
// shows one) comes selected, so what is typed replaces it.
void frmAcceso::TxtUserId_KeyPress(int KeyAscii)
{
    if (Teclado::Compartido().TeclaAceptar(KeyAscii))
        TxtUserPassword->setFocus(Qt::TabFocusReason);
}

void frmAcceso::TxtUserPassword_KeyPress(int KeyAscii)
{
    if (Teclado::Compartido().TeclaAceptar(KeyAscii))
        TxtDbName->setFocus(Qt::TabFocusReason);
}

void frmAcceso::TxtDbName_KeyPress(int KeyAscii)
{
    if (Teclado::Compartido().TeclaAceptar(KeyAscii))
        TxtServidor->setFocus(Qt::TabFocusReason);
}

void frmAcceso::TxtServidor_KeyPress(int KeyAscii)
{
    // The last box hands the focus to Conectar; being autoDefault, that button answers the next
    // Enter.
    if (Teclado::Compartido().TeclaAceptar(KeyAscii))
        bcAceptar->setFocus();
}

void frmAcceso::TxtUserPassword_Change()
{
    MensajeInicial(TxtUserPassword);
}

void frmAcceso::TxtDbName_Change()
{
    MensajeInicial(TxtDbName);
}

void frmAcceso::TxtServidor_Change()
{
    MensajeInicial(TxtServidor);
}

bool frmAcceso::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() == QEvent::FocusIn && objeto == TxtUserId) {
        TxtUserId_GotFocus();
    } else if (evento->type() == QEvent::MouseButtonPress && objeto == lstBases->viewport()) {
        // Recorded on press, before the selection moves, so the later itemClicked can tell a click
        // on the row that was already current.
        m_filaAntesDelClic = lstBases->currentRow();
    } else if (evento->type() == QEvent::KeyPress) {
        const auto *tecla = static_cast<QKeyEvent *>(evento);
        if (objeto == lstBases) {
            // Keys that move the selection are served by the change of row;
            // any other key shows the chosen connection again.
            if (!tecla->text().isEmpty() && tecla->text().at(0) != QChar(0x1B))
                lstBases_KeyPress(tecla->text().at(0).unicode());
            // The key is not consumed, so the list still handles it normally.
            return QDialog::eventFilter(objeto, evento);
        }
        // TeclaAceptar decides from the key code what counts as Enter; other keys go on to the
        // box.
        if (!Teclado::Compartido().TeclaAceptar(tecla->key()))
            return QDialog::eventFilter(objeto, evento);
        // Enter only moves the focus along the boxes; it must not reach the
        // dialog, which would press a button.
        if (objeto == TxtUserId)
            TxtUserId_KeyPress(kTeclaEnter);
        else if (objeto == TxtUserPassword)
            TxtUserPassword_KeyPress(kTeclaEnter);
        else if (objeto == TxtDbName)
            TxtDbName_KeyPress(kTeclaEnter);
        else if (objeto == TxtServidor)
            TxtServidor_KeyPress(kTeclaEnter);
        else
            return QDialog::eventFilter(objeto, evento);
        // Consuming Enter keeps the dialog from pressing a button with it.
        return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

void frmAcceso::bcAceptar_Click()
{
    Conectar();
}

void frmAcceso::Conectar()
{
    // Kept as typed, without trimming.
    gUsuarioLogeado = TxtUserId->text();
    gPassword = TxtUserPassword->text();
    Aceptar = true;
    // Writes the typed connection only when the registered-connections file cannot be opened;
    // otherwise nothing is registered here.
    RegistrarBases();
    // Hidden, not dropped: between login attempts the caller shows it again
    // with the values it keeps.
    QDialog::accept();
}

void frmAcceso::bcCancelar_Click()
{
    // Tells Pedir the dialog was cancelled.
    Aceptar = false;
    QDialog::reject();
}

void frmAcceso::reject()
{
    // Escape and closing the window both come through reject, so they count as Cancelar.
    bcCancelar_Click();
}

void frmAcceso::RegistrarBases()
{
    if (!ExisteArchivo(RegistroBases::Ruta()))
        RegistrarConexion();
}

void frmAcceso::CmdRegistrar_Click()
{
    RegistrarConexion();
}

void frmAcceso::RegistrarConexion()
{
    // Read before Registrar runs; a value of 0 falls back to 1433 below.
    const double puerto = Cadenas::Compartida().ValorNumerico(TxtPuerto->text());
    const RegistroConexion::Resultado r = RegistroConexion::Registrar(
        {TxtServidor->text(), TxtDbName->text(), TxtUserId->text(), TxtUserPassword->text()});
    // An existing name stops here with the boxes untouched.
    if (r.estado == RegistroConexion::Resultado::Estado::YaExiste) {
        Operador().MsgBox(QStringLiteral("La conexion que intenta registrar ya existe "), DialogoOperador::vbInformation,
                          QStringLiteral("Atencion"));
        return;
    }
    // The boxes show what was registered: the typed texts trimmed.
    for (QLineEdit *caja : {TxtServidor, TxtUserId, TxtUserPassword, TxtDbName})
        caja->setText(recortar(caja->text()));
    // Example: "1500" gives "1500", and a port read as 0 gives "1433".
    m_Puerto = QString::number(puerto == 0 ? 1433 : puerto);
    if (r.estado == RegistroConexion::Resultado::Estado::NoConecta) {
        // Nothing was written, so the list is not refilled.
        Operador().MsgBox(QStringLiteral("NO SE PUDO CONECTAR AL SERVIDOR ") + TxtServidor->text()
                              + QStringLiteral(" VERIFIQUE EL NOMBRE DE USUARIO Y PASSWORD INGRESADO"),
                          DialogoOperador::vbInformation, QStringLiteral("AVISO AL OPERADOR"));
        return;
    }
    // Each failure of a later step gets its own message, titled with the program's title, and the
    // list is then refilled to show the new name.
    for (const QString &falla : r.fallas)
        Operador().MsgBox(falla, DialogoOperador::vbOKOnly, AccesoDirecto::TituloPrograma());
    llenarlist();
}

void frmAcceso::CmdLineaComando_Click()
{
    // Built from the typed boxes, not from the row chosen in the list.
    AccesoDirecto::Crear(TxtServidor->text(), TxtDbName->text(), TxtUserId->text());
}

void frmAcceso::Label8_Click()
{
    // Opens DireccionWeb through the suite's document opener, not through the label's own link
    // handling.
    Equipo::Compartido().AbrirDocumento(0, QStringLiteral("open"), DireccionWeb(), {}, {}, 6);
}

bool VentanaAccesoQt::Pedir(DatosAcceso &datos)
{
    // Parented to the active window; the dialog lives only for this call.
    frmAcceso ventana(QApplication::activeWindow());
    // Setting a text fires the box's change handler, so an empty database or server value is
    // replaced by that box's hint.
    ventana.TxtDbName->setText(datos.TxtDbName);
    ventana.TxtServidor->setText(datos.TxtServidor);
    ventana.TxtUserId->setText(datos.TxtUserId);
    ventana.TxtUserPassword->setText(datos.TxtUserPassword);
    // Any platform value above 0 selects the second entry; 0 or below selects the first.
    ventana.CboPlataformaDB->setCurrentIndex(datos.CboPlataformaDB > 0 ? 1 : 0);
    // The operator starts at the user, with what it holds selected.
    ventana.TxtUserId->setFocus();
    // Runs modally until Conectar, Cancelar or reject closes it.
    ventana.exec();
    datos.TxtDbName = ventana.TxtDbName->text();
    datos.TxtServidor = ventana.TxtServidor->text();
    datos.TxtUserId = ventana.TxtUserId->text();
    datos.TxtUserPassword = ventana.TxtUserPassword->text();
    datos.CboPlataformaDB = ventana.CboPlataformaDB->currentIndex();
    // Set true by Conectar and false by every cancel path.
    return ventana.Aceptar;
}
