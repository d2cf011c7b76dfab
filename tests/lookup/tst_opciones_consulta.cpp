/*
 * Tests Lib_ClsCons3's choosers that need no statement: CheckOpciones, MenuOpciones and
 * ConsultaDesdeArchivo. Each shows the Lib_FrmCons3 list window modally. conVentana runs the
 * request and hands the open window to a callback that records a Vista and drives the window; the
 * window is cancelled afterwards if the callback left it open. initTestCase builds a demo company
 * once and installs the list-window factory. init gives each test a fresh environment, a logged
 * user, an opened copy of the demo and a reset shared lookup. cleanup undoes that, releasing the
 * window before resetting the shared DB_Dll and the environment. OperadorGuionado records the
 * dialogs shown, and the file tests check it.
 */
#include "data/BasePrueba.h"
#include "data/DB_Dll.h"
#include "lookup/Lib_ClsCons3.h"
#include "lookup/Lib_FrmCons3.h"
#include "lookup/ModeloConsulta.h"
#include "lookup/VentanasConsulta.h"
#include "suite/Sesion.h"
#include "support/EntornoPrueba.h"
#include "support/OperadorGuionado.h"
#include "support/VentanaModal.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>
#include <sys/stat.h>

namespace {

// A snapshot taken inside the modal callback, so the assertions can run after the window has
// closed and the request has returned.
struct Vista
{
    QString titulo;
    QString encabezado;
    int columnas = 0;
    QStringList filas;
    QList<bool> marcas;
    // Starts true, so a test that expects the New button hidden only passes if Mirar really saw it
    // hidden.
    bool nuevaVisible = true;
    int ancho = 0;
    int elegida = -1;
};

// Reads only column 0's header and rows, together with each row's check mark.
Vista Mirar(Lib_FrmCons3 &w)
{
    Vista v;
    v.titulo = w.windowTitle();
    const ModeloConsulta *m = w.Modelo();
    v.columnas = m->columnCount();
    v.encabezado = m->Encabezado(0);
    for (int i = 0; i < m->rowCount(); ++i) {
        v.filas << m->Texto(i, 0).toString();
        v.marcas << m->Marcada(i);
    }
    v.nuevaVisible = w.CmdNueva->isVisible();
    v.ancho = w.width();
    v.elegida = w.FilaElegida();
    return v;
}

}

// The request's choosers without a statement: a check-list of options, a menu
// of options and the lines of a text file, on the list lookup window.
class TstOpcionesConsulta : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void checkOpciones();
    void menuOpciones_data();
    void menuOpciones();
    void anchoDeLaVentana_data();
    void anchoDeLaVentana();
    void consultaDesdeArchivo_data();
    void consultaDesdeArchivo();
    void archivoQueNoSeConsulta_data();
    void archivoQueNoSeConsulta();

private:
    // Runs `pedir`; `mirar` sees the list window shown modally, and the window
    // is cancelled afterwards when `mirar` left it open.
    bool conVentana(const std::function<void()> &pedir, const std::function<void(Lib_FrmCons3 &)> &mirar);

    QTemporaryDir m_plantilla;
    std::optional<EntornoPrueba> m_entorno;
};

void TstOpcionesConsulta::initTestCase()
{
    QVERIFY(m_plantilla.isValid());
    // Builds the demo company once into the template folder; an empty result means success, and
    // otherwise the message is reported.
    const QString demo = prueba::CrearDemo(QStringLiteral(CREAR_DEMO), m_plantilla.path(), 10);
    QVERIFY2(demo.isEmpty(), qPrintable(demo));
    // Installed once for the whole run, so every list window the lookup asks for is a
    // Lib_FrmCons3.
    VentanasConsulta::EstablecerFabricaLista([] { return std::make_unique<Lib_FrmCons3>(); });
}

void TstOpcionesConsulta::init()
{
    // A new environment for each test, so files written by one test (Cuentas.txt, the pipe, the
    // folder) do not reach the next.
    m_entorno.emplace();
    gUsuarioLogeado = QStringLiteral("MARTA");
    const QString abierta = prueba::AbrirEmpresaDemo(m_plantilla.path(), m_entorno->carpeta());
    QVERIFY2(abierta.isEmpty(), qPrintable(abierta));
    // Resets the shared lookup so that Valores and other state left by the previous test are gone.
    Lib_ClsCons3::Reiniciar();
}

void TstOpcionesConsulta::cleanup()
{
    VentanasConsulta::LiberarLista();
    DB_Dll::Compartido() = DB_Dll{};
    m_entorno.reset();
}

bool TstOpcionesConsulta::conVentana(const std::function<void()> &pedir,
                                     const std::function<void(Lib_FrmCons3 &)> &mirar)
{
    // The third callback cancels through CmdCancelar_Click. The bool comes from MirarVentanaModal
    // and is checked by every test except archivoQueNoSeConsulta, where no window is expected.
    return MirarVentanaModal<Lib_FrmCons3>(pedir, mirar, [](Lib_FrmCons3 &w) { w.CmdCancelar_Click(); });
}

void TstOpcionesConsulta::checkOpciones()
{
    OperadorGuionado operador; // no dialog may appear: no statement runs
    Lib_ClsCons3 &consulta = Lib_ClsCons3::Compartido();
    Vista vista;
    QString resultado = QStringLiteral("sin llamar");
    QVERIFY(conVentana(
        [&] {
            // A leading '1' or '0' sets an option's check mark and is stripped from the shown
            // text: "1Ferreteria" shows checked and "0Pintura" unchecked.
            resultado = consulta.CheckOpciones(QStringLiteral("Rubros"), {},
                                               {QStringLiteral("1Ferreteria"), QStringLiteral("0Pintura")});
        },
        [&](Lib_FrmCons3 &w) {
            vista = Mirar(w);
            // Checks row 1 and accepts with Return. The checked texts come back in
            // consulta.Valores, and the function's return value is empty.
            w.Modelo()->Marcar(1, true);
            QTest::keyClick(w.ListView1, Qt::Key_Return);
        }));
    QCOMPARE(vista.titulo, QStringLiteral("Rubros"));
    QCOMPARE(vista.columnas, 1);
    QCOMPARE(vista.encabezado, QStringLiteral("Rubros"));
    QCOMPARE(vista.filas, (QStringList{"Ferreteria", "Pintura"}));
    QCOMPARE(vista.marcas, (QList<bool>{true, false}));
    QVERIFY(!vista.nuevaVisible);
    QCOMPARE(resultado, QString());
    QCOMPARE(TextosDe(consulta.Valores), (QStringList{"Ferreteria", "Pintura"}));

    // The options given as one array; cancelling gives no values.
    QVERIFY(conVentana(
        [&] {
            // A single QVariant holding a QStringList is expanded into one row per item.
            consulta.CheckOpciones(QStringLiteral("Rubros"), {},
                                   {QVariant(QStringList{QStringLiteral("1Uno"), QStringLiteral("1Dos")})});
        },
        [&](Lib_FrmCons3 &w) {
            vista = Mirar(w);
            // Escape cancels, leaving Valores empty.
            QTest::keyClick(&w, Qt::Key_Escape);
        }));
    QCOMPARE(vista.filas, (QStringList{"Uno", "Dos"}));
    QVERIFY(!consulta.Valores);
}

void TstOpcionesConsulta::menuOpciones_data()
{
    QTest::addColumn<QStringList>("opciones");
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<QString>("elegida");

    // Typing "cu" into the search box and pressing Return chooses "Cuenta corriente".
    QTest::newRow("typed and accepted") << QStringList{"Contado", "Cuenta corriente", "Tarjeta"} << "cu"
                                        << "Cuenta corriente";
    QTest::newRow("the first, as it opens") << QStringList{"Contado", "Tarjeta"} << "" << "Contado";
    QTest::newRow("a single option is listed") << QStringList{"Única"} << "" << "Única";
    // With no options, Return yields an empty string.
    QTest::newRow("no options: nothing to choose") << QStringList{} << "" << "";
}

void TstOpcionesConsulta::menuOpciones()
{
    QFETCH(QStringList, opciones);
    QFETCH(QString, tecleado);
    QFETCH(QString, elegida);
    OperadorGuionado operador;
    QVariantList opc;
    for (const QString &o : opciones)
        opc << o;
    QString resultado = QStringLiteral("sin llamar");
    Vista vista;
    QVERIFY(conVentana([&] { resultado = Lib_ClsCons3::Compartido().MenuOpciones(QStringLiteral("Forma de pago"), opc); },
                       [&](Lib_FrmCons3 &w) {
                           vista = Mirar(w);
                           // Types into the line edit of the first search combo, as a user would.
                           QLineEdit *caja = w.CmbSearch.first()->lineEdit();
                           caja->setFocus();
                           QTest::keyClicks(caja, tecleado);
                           QTest::keyClick(caja, Qt::Key_Return);
                       }));
    QCOMPARE(vista.filas, opciones);
    // A menu shows its options with no check marks.
    QCOMPARE(vista.marcas, QList<bool>(opciones.size(), false));
    QCOMPARE(resultado, elegida);
}

void TstOpcionesConsulta::anchoDeLaVentana_data()
{
    QTest::addColumn<int>("largo");
    QTest::addColumn<bool>("pantalla");

    // 60 characters at 120 twips each is 7200 twips, wider than the title. At 15 twips a pixel the
    // window is (7200 - 120) / 15 = 472 pixels wide.
    QTest::newRow("an option longer than the title") << 60 << false;
    QTest::newRow("never beyond the screen") << 400 << true;
}

void TstOpcionesConsulta::anchoDeLaVentana()
{
    QFETCH(int, largo);
    QFETCH(bool, pantalla);
    int ancho = 0;
    // Used only if the window never opened, and then the failed QVERIFY above has already ended
    // the test.
    double twipsPorPixel = 15;
    QVERIFY(conVentana([&] { Lib_ClsCons3::Compartido().MenuOpciones(QStringLiteral("Título"), {QString(largo, u'x')}); },
                       [&](Lib_FrmCons3 &w) {
                           ancho = w.width();
                           twipsPorPixel = w.TwipsPorPixel();
                       }));
    // 120 twips a character, the window's frame (120 twips) outside its width.
    const double anchoPantalla = QApplication::primaryScreen()->geometry().width() * twipsPorPixel;
    const double esperado = pantalla ? anchoPantalla : largo * 120.0;
    QVERIFY(!pantalla || largo * 120.0 > anchoPantalla);
    QCOMPARE(ancho, int(std::lround((esperado - 120) / twipsPorPixel)));
}

void TstOpcionesConsulta::consultaDesdeArchivo_data()
{
    QTest::addColumn<QByteArray>("contenido");
    QTest::addColumn<int>("elegir");
    QTest::addColumn<QStringList>("lineas");
    QTest::addColumn<QString>("elegida");

    // A byte that is not UTF-8 is read through a single-byte code page to give "Banco Nación". CR
    // LF endings are stripped, and the final line break adds no empty option.
    QTest::newRow("code page lines, CR LF")
        << QByteArray("Caja\r\nBanco Naci\xF3n\r\nCheques\r\n") << 1 << QStringList{"Caja", "Banco Nación", "Cheques"}
        << "Banco Nación";
    // The UTF-8 mark is dropped, lines end in LF, and the last line has no line break.
    QTest::newRow("UTF-8 with its mark, LF") << QByteArray("\xEF\xBB\xBFPe\xC3\xB1" "a\nJos\xC3\xA9") << 0
                                             << QStringList{"Peña", "José"} << "Peña";
    // The empty middle line is a row of its own, and choosing it returns "".
    QTest::newRow("an empty line is an option") << QByteArray("a\r\n\r\nb") << 1 << QStringList{"a", "", "b"} << "";
    // An empty file lists nothing; accepting with no row chosen returns "".
    QTest::newRow("empty file") << QByteArray() << -1 << QStringList{} << "";
}

void TstOpcionesConsulta::consultaDesdeArchivo()
{
    QFETCH(QByteArray, contenido);
    QFETCH(int, elegir);
    QFETCH(QStringList, lineas);
    QFETCH(QString, elegida);
    OperadorGuionado operador;
    const QString ruta = m_entorno->ruta(QStringLiteral("Cuentas.txt"));
    QVERIFY(EscribirArchivo(ruta, contenido));
    Vista vista;
    QString resultado = QStringLiteral("sin llamar");
    QVERIFY(conVentana(
        [&] {
            // As callers pass it: the path between double quotes.
            resultado = Lib_ClsCons3::Compartido().ConsultaDesdeArchivo(QStringLiteral("Cuentas"),
                                                                         u'"' + ruta + u'"', QStringLiteral(","));
        },
        [&](Lib_FrmCons3 &w) {
            vista = Mirar(w);
            // A negative elegir accepts without selecting a row.
            if (elegir >= 0)
                w.ListView1->selectRow(elegir);
            w.CmdAceptar_Click();
        }));
    QCOMPARE(vista.filas, lineas);
    QCOMPARE(vista.encabezado, QStringLiteral("Cuentas"));
    QCOMPARE(resultado, elegida);
}

// What is no readable list of lines is refused with a word and no window:
// a missing file, a folder, a device or a pipe (reading either may never
// end) and a file too big to be such a list.
void TstOpcionesConsulta::archivoQueNoSeConsulta_data()
{
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("aviso");
    QTest::newRow("missing") << "no_esta.txt" << " que desea consultar consulta ";
    QTest::newRow("a folder") << "carpeta" << "no es un archivo de texto común";
    QTest::newRow("a pipe") << "tuberia" << "no es un archivo de texto común";
    // An absolute path is used as given instead of inside the test folder.
    QTest::newRow("an endless device") << "/dev/zero" << "no es un archivo de texto común";
    QTest::newRow("too big") << "grande.txt" << "pesa más de 4 MB";
}

void TstOpcionesConsulta::archivoQueNoSeConsulta()
{
    QFETCH(QString, nombre);
    QFETCH(QString, aviso);
    const QString ruta = nombre.startsWith(u'/') ? nombre : m_entorno->ruta(nombre);
    if (nombre == u"carpeta")
        QVERIFY(QDir().mkpath(ruta));
    if (nombre == u"tuberia")
        QVERIFY(::mkfifo(QFile::encodeName(ruta).constData(), 0600) == 0);
    if (nombre == u"grande.txt")
        QVERIFY(EscribirArchivo(ruta, QByteArray(4 * 1024 * 1024 + 1, 'x')));
    OperadorGuionado operador;
    // Answers the warning so that the modal message returns instead of waiting.
    operador.responder(DialogoOperador::vbOK);
    bool abierta = false;
    QString resultado = QStringLiteral("sin llamar");
    // conVentana's result is not checked, because the window must never open; abierta records
    // whether it did.
    conVentana([&] { resultado = Lib_ClsCons3::Compartido().ConsultaDesdeArchivo(QStringLiteral("Cuentas"), ruta); },
               [&](Lib_FrmCons3 &) { abierta = true; });
    QVERIFY(!abierta);
    QCOMPARE(resultado, QString());
    // Exactly one message is shown, and it names the path.
    QCOMPARE_OPERADOR(operador, operador.mostrados().size(), qsizetype(1));
    QVERIFY2(operador.ultimo().texto.contains(aviso), qPrintable(operador.ultimo().texto));
    QVERIFY(operador.ultimo().texto.contains(ruta));
    if (nombre == u"no_esta.txt")
        QCOMPARE(operador.ultimo().texto,
                 QStringLiteral("No existe el archivo ") + ruta + QStringLiteral(" que desea consultar consulta "));
}

// Runs the tests under a QApplication, because windows and widgets are created.
QTEST_MAIN(TstOpcionesConsulta)
#include "tst_opciones_consulta.moc"
