/*
 * Qt Test cases for the access window frmAcceso and for VentanaAccesoQt, which shows it modally.
 * Each test gets a fresh EntornoPrueba from init and a temporary home folder put into HOME, so
 * BASES.TXT, the database files and the desktop launcher land in throwaway places; cleanup closes
 * a connection left open, restores HOME and drops the home before the environment. Every test
 * creates an OperadorGuionado, queues the answers its message boxes will get, and checks the boxes
 * shown through mostrados() and ultimo(). argumentosExec and claves read the launcher file back so
 * its Exec value can be compared argument by argument.
 */
#include "access/frmAcceso.h"
#include "access/RegistroBases.h"
#include "data/DB_Dll.h"
#include "suite/LibreriaSuite.h"
#include "suite/Sesion.h"
#include "support/EntornoPrueba.h"
#include "support/OperadorGuionado.h"

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

// The access window: its controls, hints and keys, choosing a registered
// connection, connecting and cancelling, registering, and the desktop launcher.
class TstAcceso : public QObject
{
    Q_OBJECT

public slots:
    // Registered as the https handler in initTestCase, so activating the maker's link records the
    // address instead of opening a browser.
    void abrirUrl(const QUrl &url) { m_urlAbierta = url; }

private slots:
    void initTestCase();
    void cleanupTestCase() { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }
    void init();
    void cleanup();

    void controles_data();
    void controles();
    void cajasEnElMarcoYOrdenDeTabulacion();
    void ayudasIniciales();
    void ayudaVuelveAlVaciarYSeReemplazaAlEscribir();
    void enterRecorreLasCajasSinConectar();
    void elegirConexionRegistrada();
    void dobleClicEligeYConecta();
    void conectarConUsuarioSinTocarPasaLaAyuda();
    void cancelarEscapeYCierre_data();
    void cancelarEscapeYCierre();
    void registrarConexionExistente();
    void registrarSinConexionPosible_data();
    void registrarSinConexionPosible();
    void registrarConLaConvencion();
    void registrarConElUsuarioEscrito();
    void conectarSinBasesRegistraPrimero();
    void registrarIniciaOdbcCuandoEsta();
    void registrarInformaFallaYSigue();
    void accesoDirecto_data();
    void accesoDirecto();
    void accesoDirectoDosVeces();
    void accesoDirectoSinEscritorioPosible();
    void enlaceAbreLaPaginaDelFabricante();
    void ventanaDeLaCapaDeDatos();

private:
    std::unique_ptr<frmAcceso> abrir();
    // accesoDirecto checks that Qt's desktop location resolves here once HOME points at the test's
    // home.
    QString escritorio() const { return m_casa->path() + QStringLiteral("/Desktop"); }

    std::unique_ptr<EntornoPrueba> m_entorno;
    std::unique_ptr<QTemporaryDir> m_casa;
    QByteArray m_casaOriginal;
    QUrl m_urlAbierta;
};

namespace {

// The arguments a launcher runs from an Exec value as the desktop entry file
// holds it: general escapes first, then the quoting of the command line.
QStringList argumentosExec(const QString &valor)
{
    // First pass: the escapes \s, \n, \t and \r become a space, newline, tab and carriage return;
    // any other escaped character stands for itself, so "\\\\" gives one backslash. A backslash at
    // the very end is kept as it is.
    QString linea;
    for (qsizetype i = 0; i < valor.size(); ++i) {
        if (valor[i] == u'\\' && i + 1 < valor.size()) {
            const QChar s = valor[++i];
            linea += s == u's' ? QChar(u' ') : s == u'n' ? QChar(u'\n') : s == u't' ? QChar(u'\t')
                   : s == u'r' ? QChar(u'\r') : s;
        } else {
            linea += valor[i];
        }
    }
    QStringList argumentos;
    QString actual;
    // comillas is true inside double quotes; hay marks that an argument has begun, so a pair of
    // quotes with nothing between gives an empty argument while runs of spaces give none: a  "" b
    // yields "a", "" and "b".
    bool comillas = false, hay = false;
    for (qsizetype i = 0; i < linea.size(); ++i) {
        const QChar c = linea[i];
        // Inside quotes a backslash takes the next character literally, so \" keeps the quote and
        // \$ gives a plain $.
        if (comillas && c == u'\\' && i + 1 < linea.size()) {
            actual += linea[++i];
        } else if (c == u'"') {
            comillas = !comillas;
            hay = true;
        } else if (c == u' ' && !comillas) {
            if (hay)
                argumentos << actual;
            actual.clear();
            hay = false;
        } else if (c == u'%' && i + 1 < linea.size() && linea[i + 1] == u'%') {
            actual += c;
            ++i;
            hay = true;
        } else {
            actual += c;
            hay = true;
        }
    }
    // The last argument is kept only if it began, so trailing spaces add nothing.
    if (hay)
        argumentos << actual;
    return argumentos;
}

// Each line is split at its first "="; a line with no "=" or starting with one, such as the group
// header, is skipped, and a later duplicate key replaces the earlier.
QMap<QString, QString> claves(const QByteArray &entrada)
{
    QMap<QString, QString> r;
    for (const QString &linea : QString::fromUtf8(entrada).split(u'\n')) {
        const qsizetype igual = linea.indexOf(u'=');
        if (igual > 0)
            r.insert(linea.left(igual), linea.mid(igual + 1));
    }
    return r;
}

// Two registered connections, CRLF-ended; the first's server carries a port after a space and
// colon, which elegirConexionRegistrada expects split into SRV01 and 1500.
const QByteArray kDosBases = "VENTAS / SRV01,VENTAS,VENTAS,x,srv01 :1500\r\n"
                             "COMPRAS / SRV02,COMPRAS,COMPRAS,y,srv02\r\n";

} // namespace

void TstAcceso::initTestCase()
{
    // Test mode keeps QStandardPaths off the real user's folders; the application name is what the
    // launcher's file name, its Name key and a message title are expected to carry.
    QStandardPaths::setTestModeEnabled(true);
    QApplication::setApplicationName(QStringLiteral("DefConsultas"));
    // Read once, so cleanup can put it back after each test has pointed HOME at its own folder.
    m_casaOriginal = qgetenv("HOME");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "abrirUrl");
}

void TstAcceso::init()
{
    m_entorno = std::make_unique<EntornoPrueba>();
    // The launcher goes to the desktop of a home of the test's own.
    m_casa = std::make_unique<QTemporaryDir>();
    // Set before any window opens, since the desktop folder is derived from HOME.
    qputenv("HOME", QFile::encodeName(m_casa->path()));
    // The login globals and the data layer's connection settings are emptied so no test sees
    // another's user, server or open flag.
    gUsuarioLogeado.clear();
    gPassword.clear();
    m_urlAbierta.clear();
    DB_Dll &datos = DB_Dll::Compartido();
    datos.gOpenFlag = false;
    datos.gServidor = datos.gDBName = datos.gUsuario = datos.gUserPassWord = QString();
}

void TstAcceso::cleanup()
{
    // Registration and connection tests can leave the shared connection open; only an open one is
    // closed.
    if (DB_Dll::Compartido().gCnn().State() == db::adStateOpen)
        DB_Dll::Compartido().gCnn().Close();
    qputenv("HOME", m_casaOriginal);
    m_casa.reset();
    m_entorno.reset();
}

// The window is shown and made active because the key and focus tests need keyboard input; a
// window that never activates only logs a warning, and the test's own checks then fail.
std::unique_ptr<frmAcceso> TstAcceso::abrir()
{
    auto ventana = std::make_unique<frmAcceso>();
    ventana->show();
    QApplication::setActiveWindow(ventana.get());
    if (!QTest::qWaitForWindowActive(ventana.get()))
        qWarning("the access window did not become active");
    return ventana;
}

// Each row: a control's object name, the text or caption it starts with, and its tooltip, where an
// empty string means none.
void TstAcceso::controles_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("ayudaFlotante");
    QTest::newRow("user") << "TxtUserId" << "Ingrese el usuario" << "Ingrese el nombre de usuario";
    QTest::newRow("password") << "TxtUserPassword" << "" << "Ingrese la contraseña";
    QTest::newRow("database") << "TxtDbName" << "ingrese el nombre de la base de datos"
                                   << "ingrese el nombre de la base de datos";
    QTest::newRow("server") << "TxtServidor" << "ingrese el nombre del servidor e instancia"
                              << "ingrese el nombre del servidor e instancia";
    QTest::newRow("port") << "TxtPuerto" << "1433" << "Ingrese el Puerto ";
    QTest::newRow("connect") << "bcAceptar" << "Conectar" << "";
    QTest::newRow("cancel") << "bcCancelar" << "Cancelar" << "";
    QTest::newRow("register") << "CmdRegistrar" << "Registrar" << "";
    QTest::newRow("shortcut") << "CmdLineaComando" << "Crear Acceso Directo" << "";
    QTest::newRow("user label") << "lblUsuario" << "Usuario" << "";
    QTest::newRow("password label") << "lblContrasena" << "Contraseña" << "";
    QTest::newRow("database label") << "lblBaseDatos" << "Base de datos" << "";
    QTest::newRow("server label") << "lblServidor" << "Servidor" << "";
    QTest::newRow("platform label") << "lblPlataforma" << "Plataforma" << "";
    QTest::newRow("list label") << "lblConexiones" << "Conexiones registradas" << "";
    QTest::newRow("title") << "lblTitulo" << "Control de Acceso" << "";
    QTest::newRow("authentication") << "lblAutenticacion" << "AUTENTICACION" << "";
}

void TstAcceso::controles()
{
    QFETCH(QString, control);
    QFETCH(QString, texto);
    QFETCH(QString, ayudaFlotante);
    // Declared before the window, so the scripted operator outlives it.
    OperadorGuionado operador;
    frmAcceso ventana;
    QWidget *w = ventana.findChild<QWidget *>(control);
    QVERIFY2(w, qPrintable(control));
    // The text read depends on the control's class; any other class leaves visto empty.
    QString visto;
    if (auto *caja = qobject_cast<QLineEdit *>(w))
        visto = caja->text();
    else if (auto *boton = qobject_cast<QPushButton *>(w))
        visto = boton->text();
    else if (auto *etiqueta = qobject_cast<QLabel *>(w))
        visto = etiqueta->text();
    QCOMPARE(visto, texto);
    QCOMPARE(w->toolTip(), ayudaFlotante);
}

void TstAcceso::cajasEnElMarcoYOrdenDeTabulacion()
{
    OperadorGuionado operador;
    frmAcceso ventana;
    QCOMPARE(ventana.windowTitle(), QStringLiteral("Control de Acceso"));
    QVERIFY(!ventana.Aceptar);
    QCOMPARE(ventana.TxtUserPassword->echoMode(), QLineEdit::Password);
    // Index 1 is ORACLE; ventanaDeLaCapaDeDatos relies on this order.
    QCOMPARE(ventana.CboPlataformaDB->count(), 2);
    QCOMPARE(ventana.CboPlataformaDB->itemText(0), QStringLiteral("SQL Server"));
    QCOMPARE(ventana.CboPlataformaDB->itemText(1), QStringLiteral("ORACLE"));
    QCOMPARE(ventana.CboPlataformaDB->currentIndex(), 0);
    for (QWidget *w : {static_cast<QWidget *>(ventana.TxtUserId), static_cast<QWidget *>(ventana.TxtUserPassword),
                       static_cast<QWidget *>(ventana.TxtDbName), static_cast<QWidget *>(ventana.TxtServidor),
                       static_cast<QWidget *>(ventana.TxtPuerto), static_cast<QWidget *>(ventana.CboPlataformaDB)})
        QCOMPARE(w->parentWidget(), static_cast<QWidget *>(ventana.fraDatos));
    QVERIFY(ventana.Label8->text().contains(frmAcceso::DireccionWeb()));
    // A window whose minimum and maximum size differ can be resized.
    QVERIFY(ventana.minimumSize() != ventana.maximumSize()); // resizable

    // Tab walks the boxes in reading order, the registered connections, then
    // the buttons that act on them.
    ventana.show();
    QApplication::setActiveWindow(&ventana);
    QVERIFY(QTest::qWaitForWindowActive(&ventana));
    // Each step sends Tab to whatever has focus and expects the next control in the list.
    ventana.TxtUserId->setFocus();
    const QList<QWidget *> orden{ventana.TxtUserPassword, ventana.TxtDbName, ventana.TxtServidor,
                                 ventana.TxtPuerto, ventana.CboPlataformaDB, ventana.lstBases, ventana.bcAceptar,
                                 ventana.bcCancelar, ventana.CmdRegistrar, ventana.CmdLineaComando};
    for (QWidget *siguiente : orden) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), siguiente);
    }
}

void TstAcceso::ayudasIniciales()
{
    OperadorGuionado operador;
    frmAcceso ventana;
    // The port box starts with "1433", but that is a value, not a hint: it has none.
    QCOMPARE(frmAcceso::TextoAyuda(QStringLiteral("TxtUserId")), QStringLiteral("Ingrese el usuario"));
    QCOMPARE(frmAcceso::TextoAyuda(QStringLiteral("TxtPuerto")), QString());
    QCOMPARE(ventana.TxtServidor->palette().color(QPalette::Text), QColor(2, 0, 0));

    // The user box gets its hint back, selected, whenever it takes the focus empty.
    ventana.show();
    QApplication::setActiveWindow(&ventana);
    QVERIFY(QTest::qWaitForWindowActive(&ventana));
    ventana.TxtPuerto->setFocus();
    // A box holding only spaces counts as empty. Focus was moved to the port box first so that
    // this setFocus is a real focus-in.
    ventana.TxtUserId->setText(QStringLiteral("   "));
    ventana.TxtUserId->setFocus();
    QCOMPARE(ventana.TxtUserId->text(), QStringLiteral("Ingrese el usuario"));
    QCOMPARE(ventana.TxtUserId->selectedText(), QStringLiteral("Ingrese el usuario"));

    // Every box shows its hint whole, the server's, the longest, included.
    for (QLineEdit *caja : {ventana.TxtUserId, ventana.TxtDbName, ventana.TxtServidor}) {
        const QString ayuda = frmAcceso::TextoAyuda(caja->objectName());
        // The hint's width in the box's own font must fit within the box's width less a margin.
        QVERIFY2(caja->width() - 8 >= caja->fontMetrics().horizontalAdvance(ayuda), qPrintable(caja->objectName()));
    }
}

void TstAcceso::ayudaVuelveAlVaciarYSeReemplazaAlEscribir()
{
    OperadorGuionado operador;
    auto ventana = abrir();
    QLineEdit *base = ventana->TxtDbName;
    base->setFocus();
    base->setText(QStringLiteral("VENTAS"));
    base->selectAll();
    // Emptying the box by Backspace brings the hint back selected, so the typed "COMPRAS" replaces
    // it whole.
    QTest::keyClick(base, Qt::Key_Backspace);
    QCOMPARE(base->text(), QStringLiteral("ingrese el nombre de la base de datos"));
    QCOMPARE(base->selectedText(), base->text());
    QTest::keyClicks(base, QStringLiteral("COMPRAS"));
    QCOMPARE(base->text(), QStringLiteral("COMPRAS"));

    // A password box has no hint: emptied, it stays empty.
    ventana->TxtUserPassword->setText(QStringLiteral("clave"));
    ventana->TxtUserPassword->clear();
    QCOMPARE(ventana->TxtUserPassword->text(), QString());
}

void TstAcceso::enterRecorreLasCajasSinConectar()
{
    QVERIFY(EscribirArchivo(m_entorno->ruta(QStringLiteral("BASES.TXT")), kDosBases));
    OperadorGuionado operador;
    auto ventana = abrir();
    ventana->TxtUserId->setFocus();
    const QList<QWidget *> orden{ventana->TxtUserPassword, ventana->TxtDbName, ventana->TxtServidor,
                                 ventana->bcAceptar};
    for (QWidget *siguiente : orden) {
        // Enter moves on like Tab, but from the server box it goes straight to Conectar, passing
        // over the port and platform, and never connects.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), siguiente);
        QVERIFY(ventana->isVisible());
        QVERIFY(!ventana->Aceptar);
    }
    // What is typed after Enter replaces the hint, as after Tab.
    ventana->TxtUserId->setFocus();
    // Each text goes into the focused box, then Enter moves on: user, password, database and
    // server in turn.
    for (const char *texto : {"JUAN", "juan", "EMPRESA", "LOCAL"}) {
        QTest::keyClicks(QApplication::focusWidget(), QLatin1String(texto));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    QCOMPARE(ventana->TxtUserId->text(), QStringLiteral("JUAN"));
    QCOMPARE(ventana->TxtUserPassword->text(), QStringLiteral("juan"));
    QCOMPARE(ventana->TxtDbName->text(), QStringLiteral("EMPRESA"));
    QCOMPARE(ventana->TxtServidor->text(), QStringLiteral("LOCAL"));

    // The keypad's Enter does the same.
    ventana->TxtDbName->setFocus();
    QTest::keyClick(ventana->TxtDbName, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(ventana->TxtServidor));

    // Enter on the focused button does press it.
    ventana->bcAceptar->setFocus();
    // On a button, Return presses it: Aceptar is set and the window hides.
    QTest::keyClick(ventana->bcAceptar, Qt::Key_Return);
    QVERIFY(ventana->Aceptar);
    QVERIFY(!ventana->isVisible());
}

void TstAcceso::elegirConexionRegistrada()
{
    QVERIFY(EscribirArchivo(m_entorno->ruta(QStringLiteral("BASES.TXT")), kDosBases));
    OperadorGuionado operador;
    auto ventana = abrir();
    QCOMPARE(ventana->lstBases->count(), 2);
    QCOMPARE(ventana->RutaBases(), m_entorno->ruta(QStringLiteral("BASES.TXT")));

    // Loading chose the first: server upper-cased without the port, which goes to its box.
    QCOMPARE(ventana->lstBases->currentRow(), 0);
    // "srv01 :1500" shows as SRV01 with 1500 in the port box.
    QCOMPARE(ventana->TxtServidor->text(), QStringLiteral("SRV01"));
    QCOMPARE(ventana->TxtPuerto->text(), QStringLiteral("1500"));
    QCOMPARE(ventana->TxtDbName->text(), QStringLiteral("VENTAS"));
    QCOMPARE(ventana->TxtUserId->text(), QStringLiteral("Ingrese el usuario"));

    ventana->TxtUserPassword->setText(QStringLiteral("clave"));
    const QRect segunda = ventana->lstBases->visualItemRect(ventana->lstBases->item(1));
    QTest::mouseClick(ventana->lstBases->viewport(), Qt::LeftButton, {}, segunda.center());
    QCOMPARE(ventana->TxtServidor->text(), QStringLiteral("srv02")); // no port: as registered
    QCOMPARE(ventana->TxtPuerto->text(), QStringLiteral("1500"));   // the port value stays
    QCOMPARE(ventana->TxtDbName->text(), QStringLiteral("COMPRAS"));
    // Choosing another connection empties the user and password.
    QCOMPARE(ventana->TxtUserId->text(), QString());
    QCOMPARE(ventana->TxtUserPassword->text(), QString());

    // A click on the chosen one, or a key in the list, shows its data again.
    ventana->TxtDbName->setText(QStringLiteral("OTRA"));
    QTest::mouseClick(ventana->lstBases->viewport(), Qt::LeftButton, {}, segunda.center());
    QCOMPARE(ventana->TxtDbName->text(), QStringLiteral("COMPRAS"));
    ventana->TxtDbName->setText(QStringLiteral("OTRA"));
    QTest::keyClick(ventana->lstBases, Qt::Key_Space);
    QCOMPARE(ventana->TxtDbName->text(), QStringLiteral("COMPRAS"));

    ventana->lstBases->setFocus();
    QTest::keyClick(ventana->lstBases, Qt::Key_Up);
    QCOMPARE(ventana->TxtDbName->text(), QStringLiteral("VENTAS"));
    QCOMPARE(ventana->Servidor(), QStringLiteral("SRV01"));
    QCOMPARE(ventana->DbName(), QStringLiteral("VENTAS"));
    QVERIFY(ventana->isVisible());
    // Choosing a connection shows no message.
    QCOMPARE(operador.mostrados().size(), 0);
}

void TstAcceso::dobleClicEligeYConecta()
{
    QVERIFY(EscribirArchivo(m_entorno->ruta(QStringLiteral("BASES.TXT")), kDosBases));
    OperadorGuionado operador;
    auto ventana = abrir();
    const QPoint segunda = ventana->lstBases->visualItemRect(ventana->lstBases->item(1)).center();
    QTest::mouseClick(ventana->lstBases->viewport(), Qt::LeftButton, {}, segunda);
    // The double-click connects with no user typed: the logged user stays empty and no message
    // appears.
    QTest::mouseDClick(ventana->lstBases->viewport(), Qt::LeftButton, {}, segunda);
    QVERIFY(ventana->Aceptar);
    QVERIFY(!ventana->isVisible());
    QCOMPARE(ventana->TxtDbName->text(), QStringLiteral("COMPRAS"));
    QCOMPARE(gUsuarioLogeado, QString());
    QCOMPARE(operador.mostrados().size(), 0);
}

void TstAcceso::conectarConUsuarioSinTocarPasaLaAyuda()
{
    QVERIFY(EscribirArchivo(m_entorno->ruta(QStringLiteral("BASES.TXT")), kDosBases));
    OperadorGuionado operador;
    auto ventana = abrir();
    // A user box still holding its hint text is passed on as the user name unchanged; BASES.TXT
    // stays as it was since that connection is registered.
    ventana->TxtUserId->setText(QStringLiteral("Ingrese el usuario"));
    ventana->TxtUserPassword->setText(QStringLiteral("secreto"));
    QTest::mouseClick(ventana->bcAceptar, Qt::LeftButton);
    QCOMPARE(gUsuarioLogeado, QStringLiteral("Ingrese el usuario"));
    QCOMPARE(gPassword, QStringLiteral("secreto"));
    QVERIFY(ventana->Aceptar);
    QVERIFY(ventana->isHidden());
    QCOMPARE(LeerArchivo(m_entorno->ruta(QStringLiteral("BASES.TXT"))), kDosBases);
    QCOMPARE(operador.mostrados().size(), 0);

    // Shown again for a further attempt, it keeps what it had.
    ventana->show();
    QCOMPARE(ventana->TxtUserPassword->text(), QStringLiteral("secreto"));
    QVERIFY(ventana->Aceptar);
}

void TstAcceso::cancelarEscapeYCierre_data()
{
    QTest::addColumn<int>("como");
    QTest::newRow("Cancelar button") << 0;
    QTest::newRow("Escape key") << 1;
    QTest::newRow("window closed") << 2;
}

void TstAcceso::cancelarEscapeYCierre()
{
    QFETCH(int, como);
    QVERIFY(EscribirArchivo(m_entorno->ruta(QStringLiteral("BASES.TXT")), kDosBases));
    OperadorGuionado operador;
    auto ventana = abrir();
    // Set beforehand, so each way of leaving is seen to clear it.
    ventana->Aceptar = true;
    if (como == 0)
        QTest::mouseClick(ventana->bcCancelar, Qt::LeftButton);
    else if (como == 1)
        QTest::keyClick(ventana->TxtDbName, Qt::Key_Escape);
    else
        ventana->close();
    QVERIFY(!ventana->Aceptar);
    QVERIFY(ventana->isHidden());
    QCOMPARE(operador.mostrados().size(), 0);
}

void TstAcceso::registrarConexionExistente()
{
    const QString ruta = m_entorno->ruta(QStringLiteral("BASES.TXT"));
    QVERIFY(EscribirArchivo(ruta, kDosBases));
    OperadorGuionado operador;
    operador.responder(DialogoOperador::vbOK);
    auto ventana = abrir();
    // Spaces and letter case do not matter, and " srv01:1433" matches the registered "srv01 :1500"
    // although the ports differ.
    ventana->TxtDbName->setText(QStringLiteral("  ventas "));
    ventana->TxtServidor->setText(QStringLiteral(" srv01:1433"));
    QTest::mouseClick(ventana->CmdRegistrar, Qt::LeftButton);
    QCOMPARE_OPERADOR(operador, operador.mostrados().size(), 1);
    QCOMPARE(operador.ultimo().texto, QStringLiteral("La conexion que intenta registrar ya existe "));
    QCOMPARE(operador.ultimo().titulo, QStringLiteral("Atencion"));
    QCOMPARE(operador.ultimo().icono(), int(DialogoOperador::vbInformation));
    QCOMPARE(LeerArchivo(ruta), kDosBases);
    // Stopped before touching the boxes.
    QCOMPARE(ventana->TxtDbName->text(), QStringLiteral("  ventas "));
}

void TstAcceso::registrarSinConexionPosible_data()
{
    // The typed port and the value Puerto() should give: a non-number, zero or an empty box fall
    // back to 1433.
    QTest::addColumn<QString>("puerto");
    QTest::addColumn<QString>("puertoValor");
    QTest::newRow("numeric port") << "1500" << "1500";
    QTest::newRow("port not numeric") << "abc" << "1433";
    QTest::newRow("port zero") << "0" << "1433";
    QTest::newRow("empty port") << "" << "1433";
}

void TstAcceso::registrarSinConexionPosible()
{
    QFETCH(QString, puerto);
    QFETCH(QString, puertoValor);
    const QString ruta = m_entorno->ruta(QStringLiteral("BASES.TXT"));
    QVERIFY(EscribirArchivo(ruta, kDosBases));
    OperadorGuionado operador;
    // The data layer asks whether to try again with the typed user; then the
    // registration gives up.
    operador.responder(DialogoOperador::vbNo).responder(DialogoOperador::vbOK);
    auto ventana = abrir();
    ventana->TxtDbName->setText(QStringLiteral(" STOCK "));
    ventana->TxtServidor->setText(QStringLiteral(" local "));
    ventana->TxtUserId->setText(QStringLiteral(" ana "));
    ventana->TxtPuerto->setText(puerto);
    ventana->CmdRegistrar_Click();

    QCOMPARE_OPERADOR(operador, operador.mostrados().size(), 2);
    QCOMPARE(operador.ultimo().texto,
             QStringLiteral("NO SE PUDO CONECTAR AL SERVIDOR local VERIFIQUE EL NOMBRE DE USUARIO Y PASSWORD INGRESADO"));
    QCOMPARE(operador.ultimo().titulo, QStringLiteral("AVISO AL OPERADOR"));
    QCOMPARE(operador.ultimo().icono(), int(DialogoOperador::vbInformation));
    QCOMPARE(ventana->Puerto(), puertoValor);
    // The boxes come back trimmed even though registration failed.
    QCOMPARE(ventana->TxtDbName->text(), QStringLiteral("STOCK"));
    QCOMPARE(ventana->TxtServidor->text(), QStringLiteral("local"));
    QCOMPARE(ventana->TxtUserId->text(), QStringLiteral("ana"));
    // The typed user was tried on the data layer's connection.
    QCOMPARE(DB_Dll::Compartido().gUsuario, QStringLiteral("ana"));
    QCOMPARE(DB_Dll::Compartido().gServidor, QStringLiteral("local"));
    QCOMPARE(DB_Dll::Compartido().gDBName, QStringLiteral("STOCK"));
    // A failed registration writes nothing to BASES.TXT.
    QCOMPARE(LeerArchivo(ruta), kDosBases);
}

void TstAcceso::registrarConLaConvencion()
{
    // The database's own login opens it: the record is written at once and the
    // typed user is never tried.
    QVERIFY(EscribirArchivo(m_entorno->ruta(QStringLiteral("datos/STOCK.db")), {}));
    const QString ruta = m_entorno->ruta(QStringLiteral("BASES.TXT"));
    QVERIFY(EscribirArchivo(ruta, kDosBases));
    OperadorGuionado operador;
    auto ventana = abrir();
    DB_Dll::Compartido().gUsuario = QStringLiteral("sin tocar");
    ventana->TxtDbName->setText(QStringLiteral(" stock"));
    ventana->TxtServidor->setText(QStringLiteral("local "));
    ventana->TxtUserId->setText(QStringLiteral("ana"));
    QTest::mouseClick(ventana->CmdRegistrar, Qt::LeftButton);

    QCOMPARE_OPERADOR(operador, operador.mostrados().size(), 0);
    // The record expected: "STOCK / LOCAL", the name as typed twice, its coded form and the server
    // as typed. The check on the coded form makes sure it sits in a comma-separated field unquoted
    // and untrimmed, so comparing bytes holds.
    const QString clave = Cadenas::Compartida().Codificar(QStringLiteral("stock"));
    QVERIFY(!clave.contains(u',') && !clave.startsWith(u'"') && clave.trimmed() == clave);
    QCOMPARE(LeerArchivo(ruta), kDosBases + "STOCK / LOCAL,stock,stock," + clave.toLatin1() + ",local\r\n");
    // gUsuario untouched shows the typed user was never tried; the connection is closed after
    // registering.
    QCOMPARE(DB_Dll::Compartido().gUsuario, QStringLiteral("sin tocar"));
    QCOMPARE(DB_Dll::Compartido().gCnn().State(), int(db::adStateClosed));
    // The list was filled again; its first entry is chosen.
    QCOMPARE(ventana->lstBases->count(), 3);
    QCOMPARE(ventana->lstBases->item(2)->text(), QStringLiteral("STOCK / LOCAL"));
    // The list is reloaded with the new third entry, and the first is chosen again.
    QCOMPARE(ventana->lstBases->currentRow(), 0);
}

void TstAcceso::registrarConElUsuarioEscrito()
{
    // A server whose database file is named after the login: the database's
    // own login finds nothing, the typed user's does.
    if (!LeerArchivo(QStringLiteral("/etc/odbcinst.ini")).contains("[SQLite3]"))
        QSKIP("The SQLite ODBC driver (libsqliteodbc) is not installed");
    // The server PORUSUARIO builds its database path from the folder and the user, and only
    // datos/ana.db exists, so only the typed user finds a database.
    QVERIFY(EscribirArchivo(m_entorno->ruta(QStringLiteral("MX200ps.INI")),
                            "[Servidores]\nPORUSUARIO=odbc:Driver=SQLite3;Database={carpeta}datos/{usuario}.db;"
                            "Dialecto=sqlite\n"));
    QVERIFY(EscribirArchivo(m_entorno->ruta(QStringLiteral("datos/ana.db")), {}));
    const QString ruta = m_entorno->ruta(QStringLiteral("BASES.TXT"));
    OperadorGuionado operador;
    auto ventana = abrir();
    ventana->TxtDbName->setText(QStringLiteral("EMPRESA"));
    ventana->TxtServidor->setText(QStringLiteral("PORUSUARIO"));
    ventana->TxtUserId->setText(QStringLiteral("ana"));
    ventana->TxtUserPassword->setText(QStringLiteral("clave"));
    ventana->CmdRegistrar_Click();

    QCOMPARE_OPERADOR(operador, operador.mostrados().size(), 0);
    QCOMPARE(DB_Dll::Compartido().gUsuario, QStringLiteral("ana"));
    QCOMPARE(DB_Dll::Compartido().gUserPassWord, QStringLiteral("clave"));
    // BASES.TXT did not exist; registering creates it with this one entry.
    QCOMPARE(RegistroBases::ListarNombres(ruta), QStringList{"EMPRESA / PORUSUARIO"});
    QCOMPARE(DB_Dll::Compartido().gCnn().State(), int(db::adStateClosed));
}

void TstAcceso::conectarSinBasesRegistraPrimero()
{
    // A database file exists but no BASES.TXT, so Conectar registers before connecting.
    QVERIFY(EscribirArchivo(m_entorno->ruta(QStringLiteral("datos/EMPRESA.db")), {}));
    OperadorGuionado operador;
    auto ventana = abrir();
    QCOMPARE(ventana->lstBases->count(), 0);
    ventana->TxtDbName->setText(QStringLiteral("EMPRESA"));
    ventana->TxtServidor->setText(QStringLiteral("LOCAL"));
    ventana->TxtUserId->setText(QStringLiteral("ADMIN"));
    ventana->bcAceptar_Click();
    QCOMPARE_OPERADOR(operador, operador.mostrados().size(), 0);
    QCOMPARE(RegistroBases::ListarNombres(m_entorno->ruta(QStringLiteral("BASES.TXT"))),
             QStringList{"EMPRESA / LOCAL"});
    QCOMPARE(gUsuarioLogeado, QStringLiteral("ADMIN"));
    QVERIFY(ventana->Aceptar);
    QVERIFY(ventana->isHidden());

    // With the file there, "Conectar" registers nothing more.
    ventana->show();
    ventana->TxtDbName->setText(QStringLiteral("OTRA"));
    ventana->bcAceptar_Click();
    QCOMPARE(RegistroBases::ListarNombres(m_entorno->ruta(QStringLiteral("BASES.TXT"))),
             QStringList{"EMPRESA / LOCAL"});
}

void TstAcceso::registrarIniciaOdbcCuandoEsta()
{
    QVERIFY(EscribirArchivo(m_entorno->ruta(QStringLiteral("datos/EMPRESA.db")), {}));
    const QString salida = m_entorno->ruta(QStringLiteral("odbc-recibio.txt"));
    const QString programa = m_entorno->ruta(QStringLiteral("odbc.EXE"));
    QVERIFY(EscribirArchivo(programa, "#!/bin/sh\nprintf '%s' \"$1\" > \"" + QFile::encodeName(salida) + "\"\n"));
    QFile::setPermissions(programa, QFile::permissions(programa) | QFileDevice::ExeOwner);
    OperadorGuionado operador;
    auto ventana = abrir();
    // The data layer's database name is set too; the expected argument names the server and this
    // database.
    DB_Dll::Compartido().gDBName = QStringLiteral("EMPRESA");
    ventana->TxtDbName->setText(QStringLiteral("EMPRESA"));
    ventana->TxtServidor->setText(QStringLiteral("LOCAL"));
    ventana->CmdRegistrar_Click();
    QCOMPARE_OPERADOR(operador, operador.mostrados().size(), 0);
    // QTRY_COMPARE polls because the program runs apart from the test.
    QTRY_COMPARE(LeerArchivo(salida), QByteArray("Server=LOCAL;DB=EMPRESA;"));
}

void TstAcceso::registrarInformaFallaYSigue()
{
    // BASES.TXT cannot be written (a folder has its name): the failure is told
    // and the registration goes on; closing the already closed connection
    // afterwards is passed over without a word.
    QVERIFY(EscribirArchivo(m_entorno->ruta(QStringLiteral("datos/EMPRESA.db")), {}));
    // A folder named BASES.TXT makes the file impossible to write.
    QVERIFY(QDir().mkpath(m_entorno->ruta(QStringLiteral("BASES.TXT"))));
    OperadorGuionado operador;
    operador.responder(DialogoOperador::vbOK);
    auto ventana = abrir();
    ventana->TxtDbName->setText(QStringLiteral("EMPRESA"));
    ventana->TxtServidor->setText(QStringLiteral("LOCAL"));
    ventana->CmdRegistrar_Click();
    QCOMPARE_OPERADOR(operador, operador.mostrados().size(), 1);
    // Only the start of the message is compared; its title is the application name and it has only
    // an OK button.
    QVERIFY2(operador.ultimo().texto.startsWith(QStringLiteral("SQL Server start failed.  \rSQL-DMO error:  75 ")),
             qPrintable(operador.ultimo().texto));
    QCOMPARE(operador.ultimo().titulo, QStringLiteral("DefConsultas"));
    QCOMPARE(operador.ultimo().estilo, int(DialogoOperador::vbOKOnly));
    // Nothing could be written, so the list stays empty.
    QCOMPARE(ventana->lstBases->count(), 0);
}

void TstAcceso::accesoDirecto_data()
{
    QTest::addColumn<QString>("servidor");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("usuario");
    QTest::newRow("ordinary data") << "SRV01" << "VENTAS" << "ADMIN";
    QTest::newRow("instance with a backslash and a port") << "SRV01\\SQL2019:1433" << "VENTAS" << "ana";
    // Quotes, a dollar sign, backticks, a percent sign, a semicolon and a non-ASCII letter, all of
    // which must come back from the Exec value exactly as typed.
    QTest::newRow("characters the launcher interprets")
        << "srv \"$HOME\"" << "50% `ventas`" << u"José;%f"_qs;
}

void TstAcceso::accesoDirecto()
{
    QFETCH(QString, servidor);
    QFETCH(QString, base);
    QFETCH(QString, usuario);
    OperadorGuionado operador;
    operador.responder(DialogoOperador::vbOK);
    auto ventana = abrir();
    QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation), escritorio());
    // The desktop folder does not exist before the click; creating the launcher makes it.
    QVERIFY(!QFileInfo::exists(escritorio())); // created when missing
    ventana->TxtServidor->setText(servidor);
    ventana->TxtDbName->setText(base);
    ventana->TxtUserId->setText(usuario);
    QTest::mouseClick(ventana->CmdLineaComando, Qt::LeftButton);

    QCOMPARE_OPERADOR(operador, operador.mostrados().size(), 1);
    QCOMPARE(operador.ultimo().texto, QStringLiteral("Acceso directo creado correctamente en el escritorio."));
    QCOMPARE(operador.ultimo().titulo, QStringLiteral("Acceso Directo"));
    QCOMPARE(operador.ultimo().icono(), int(DialogoOperador::vbInformation));

    const QString ruta = escritorio() + QStringLiteral("/DefConsultas.desktop");
    QVERIFY(QFileInfo(ruta).isExecutable());
    const QMap<QString, QString> entrada = claves(LeerArchivo(ruta));
    QCOMPARE(entrada.value("Type"), QStringLiteral("Application"));
    QCOMPARE(entrada.value("Name"), QStringLiteral("DefConsultas"));
    // Two arguments: the program's path, then one string of "@" fields with the typed server,
    // database and user and an empty password.
    const QStringList esperados{m_entorno->carpeta() + QStringLiteral("DefConsultas"),
                                QStringLiteral(" ; @server=") + servidor + QStringLiteral("; @dbname=") + base
                                    + QStringLiteral("; @usuario=") + usuario
                                    + QStringLiteral("; @Password=; @ParametroAdicional=; vexa@ ; @UsuarioLogeado = ; @Caja=;")};
    QCOMPARE(argumentosExec(entrada.value("Exec")), esperados);
    QCOMPARE(entrada.value("Icon"), m_entorno->carpeta() + QStringLiteral("iconos/defconsultas.svg"));

    // All the checks above have already passed when a missing validator skips the rest.
    const QString validador = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (validador.isEmpty())
        QSKIP("desktop-file-validate is not installed");
    QProcess validar;
    validar.start(validador, {ruta});
    QVERIFY(validar.waitForFinished());
    const QByteArray salida = validar.readAllStandardOutput() + validar.readAllStandardError();
    // The validator must exit with 0 and print no "error"; warnings are allowed.
    QVERIFY2(validar.exitCode() == 0 && !salida.contains("error"), salida.constData());
}

void TstAcceso::accesoDirectoDosVeces()
{
    OperadorGuionado operador;
    operador.responder(DialogoOperador::vbOK).responder(DialogoOperador::vbOK);
    auto ventana = abrir();
    ventana->TxtServidor->setText(QStringLiteral("SRV01"));
    ventana->CmdLineaComando_Click();
    const QByteArray primero = LeerArchivo(escritorio() + QStringLiteral("/DefConsultas.desktop"));
    ventana->TxtServidor->setText(QStringLiteral("SRV02"));
    ventana->CmdLineaComando_Click();
    QCOMPARE_OPERADOR(operador, operador.mostrados().size(), 2);
    QCOMPARE(operador.ultimo().texto, QStringLiteral("El acceso directo ya existe."));
    QCOMPARE(operador.ultimo().titulo, QStringLiteral("Acceso Directo"));
    QCOMPARE(operador.ultimo().icono(), int(DialogoOperador::vbInformation));
    // A second click with another server leaves the launcher byte for byte as the first wrote it.
    QCOMPARE(LeerArchivo(escritorio() + QStringLiteral("/DefConsultas.desktop")), primero);
}

void TstAcceso::accesoDirectoSinEscritorioPosible()
{
    // A plain file where the desktop folder should be: every failing step is
    // told, and the steps after it still run.
    QVERIFY(EscribirArchivo(escritorio(), "no es una carpeta"));
    OperadorGuionado operador;
    // Three answers: two error boxes, then the success message, which still appears.
    operador.responder(DialogoOperador::vbOK).responder(DialogoOperador::vbOK).responder(DialogoOperador::vbOK);
    auto ventana = abrir();
    ventana->CmdLineaComando_Click();
    QCOMPARE_OPERADOR(operador, operador.mostrados().size(), 3);
    for (int i : {0, 1}) {
        QVERIFY(operador.mostrados()[i].texto.startsWith(QStringLiteral("Se ha producido un error: ")));
        QCOMPARE(operador.mostrados()[i].titulo, QStringLiteral("Error"));
        QCOMPARE(operador.mostrados()[i].icono(), int(DialogoOperador::vbCritical));
    }
    QCOMPARE(operador.ultimo().texto, QStringLiteral("Acceso directo creado correctamente en el escritorio."));
}

void TstAcceso::enlaceAbreLaPaginaDelFabricante()
{
    OperadorGuionado operador;
    frmAcceso ventana;
    // The link is activated by emitting the signal, so the https handler registered in
    // initTestCase records the page.
    emit ventana.Label8->linkActivated(frmAcceso::DireccionWeb());
    QCOMPARE(m_urlAbierta, QUrl(frmAcceso::DireccionWeb()));
}

void TstAcceso::ventanaDeLaCapaDeDatos()
{
    QVERIFY(EscribirArchivo(m_entorno->ruta(QStringLiteral("BASES.TXT")), kDosBases));
    OperadorGuionado operador;
    DatosAcceso datos;
    datos.TxtDbName = QStringLiteral("VENTAS");
    datos.TxtServidor = QStringLiteral("SRV01");
    datos.TxtUserId = QStringLiteral("ana");
    datos.CboPlataformaDB = 1;
    int plataformaVista = -1;
    // Runs once the modal window's loop is running inside Pedir: it finds the window, reads its
    // platform, types the password and presses Conectar, which ends Pedir.
    QTimer::singleShot(0, [&] {
        auto *ventana = qobject_cast<frmAcceso *>(QApplication::activeModalWidget());
        QVERIFY(ventana);
        plataformaVista = ventana->CboPlataformaDB->currentIndex();
        ventana->TxtUserPassword->setText(QStringLiteral("clave"));
        ventana->bcAceptar->click();
    });
    VentanaAccesoQt acceso;
    QVERIFY(acceso.Pedir(datos));
    // The platform index given in DatosAcceso reached the combo box, and the typed values came
    // back into datos and the login globals.
    QCOMPARE(plataformaVista, 1);
    QCOMPARE(datos.TxtUserId, QStringLiteral("ana"));
    QCOMPARE(datos.TxtUserPassword, QStringLiteral("clave"));
    QCOMPARE(gUsuarioLogeado, QStringLiteral("ana"));
    QCOMPARE(gPassword, QStringLiteral("clave"));
}

QTEST_MAIN(TstAcceso)
#include "tst_acceso.moc"
