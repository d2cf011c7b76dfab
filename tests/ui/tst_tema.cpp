/*
 * Tests AplicarTema, which gives a window its style sheet, palette and fonts from MX200ps.INI and
 * the .qss files under Styles, both placed through m_entorno->ruta. init makes a fresh
 * EntornoPrueba for each test and sets gDBName on the shared DB_Dll, because the settings sit in
 * sections named after the upper-cased workstation user and the database. Helpers write the
 * settings, five tiny sheets headed by their own name, or the shipped sheets copied from ESTILOS.
 * Each test then builds a small window, applies the theme, and checks the sheet, fonts, palette or
 * painted pixels.
 */
#include "support/EntornoPrueba.h"

#include "data/DB_Dll.h"
#include "suite/LibreriaSuite.h"
#include "ui/Tema.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

// The look a window takes from the settings of the workstation's user and the
// open database, and the font its ordinary controls take.
class TstTema : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void eligeAspectoYFuente_data();
    void eligeAspectoYFuente();
    void reglaDeFuente_data();
    void reglaDeFuente();
    void controlesCreadosDespues();
    void sinAspecto_data();
    void sinAspecto();
    void aspectosEntregados_data();
    void aspectosEntregados();

private:
    // Writes the settings file; "{U}" stands for the workstation's user.
    void escribirAjustes(QString texto);
    // Five small looks, each telling its own name.
    void escribirAspectosDePrueba();
    // The looks the program ships, beside the test's program.
    void copiarAspectosEntregados();

    // Created by init and dropped by cleanup, so files written by one test never reach the next.
    std::unique_ptr<EntornoPrueba> m_entorno;
};

namespace {

// In the order of the Styles values the rows expect: 1 Celeste, 2 Arena, 3 Pizarra, 4 Aluminio,
// and other values or text Ambar.
const QStringList kAspectos{QStringLiteral("Celeste"), QStringLiteral("Arena"), QStringLiteral("Pizarra"),
                            QStringLiteral("Aluminio"), QStringLiteral("Ambar")};

// Builds a control of the class named in a data row, owned by padre; an unknown name gives null,
// which reglaDeFuente turns into a failure.
QWidget *NuevoControl(const QString &clase, QWidget *padre)
{
    if (clase == u"QLabel")
        return new QLabel(QStringLiteral("Etiqueta"), padre);
    if (clase == u"QPushButton")
        return new QPushButton(QStringLiteral("&Aceptar"), padre);
    if (clase == u"QCheckBox")
        return new QCheckBox(QStringLiteral("Casilla"), padre);
    if (clase == u"QRadioButton")
        return new QRadioButton(QStringLiteral("Opcion"), padre);
    if (clase == u"QLineEdit")
        return new QLineEdit(padre);
    if (clase == u"QPlainTextEdit")
        return new QPlainTextEdit(padre);
    if (clase == u"QComboBox")
        return new QComboBox(padre);
    if (clase == u"QListWidget")
        return new QListWidget(padre);
    if (clase == u"QTableView")
        return new QTableView(padre);
    if (clase == u"QTabWidget")
        return new QTabWidget(padre);
    if (clase == u"QProgressBar")
        return new QProgressBar(padre);
    if (clase == u"QGroupBox")
        return new QGroupBox(QStringLiteral("Marco"), padre);
    return nullptr;
}

QFont Fuente(const QString &familia, double puntos, bool negrita = false)
{
    // Family, size in points and boldness, for data rows and fixtures.
    QFont f(familia);
    f.setPointSizeF(puntos);
    f.setBold(negrita);
    return f;
}

bool Cercano(const QColor &a, const QColor &b)
{
    // Each channel may differ by up to 23, so antialiasing or a sheet's shading of the box does
    // not fail the colour check.
    return qAbs(a.red() - b.red()) < 24 && qAbs(a.green() - b.green()) < 24 && qAbs(a.blue() - b.blue()) < 24;
}

} // namespace

void TstTema::init()
{
    m_entorno = std::make_unique<EntornoPrueba>();
    // Every test starts with database EMPRESA, matching the {U}_EMPRESA sections written by the
    // helpers; eligeAspectoYFuente overrides it for each row.
    DB_Dll::Compartido().gDBName = QStringLiteral("EMPRESA");
}

void TstTema::cleanup()
{
    // Cleared so the shared object does not carry a database name into other tests.
    DB_Dll::Compartido().gDBName.clear();
    m_entorno.reset();
}

void TstTema::escribirAjustes(QString texto)
{
    // E.g. "[{U}_EMPRESAStyles]" for workstation user "user1" becomes "[USER1_EMPRESAStyles]".
    texto.replace(QLatin1String("{U}"), Equipo::Compartido().UsuarioEquipo().toUpper());
    QVERIFY(EscribirArchivo(m_entorno->ruta(QStringLiteral("MX200ps.INI")), texto.toUtf8()));
}

void TstTema::escribirAspectosDePrueba()
{
    // Each sheet opens with a comment holding its name, which is how eligeAspectoYFuente tells
    // from styleSheet() which one was chosen.
    for (const QString &nombre : kAspectos)
        QVERIFY(EscribirArchivo(m_entorno->ruta(QStringLiteral("Styles/%1.qss").arg(nombre)),
                                QStringLiteral("/* %1 */ QPushButton { padding: 1px; }").arg(nombre).toUtf8()));
}

void TstTema::copiarAspectosEntregados()
{
    QVERIFY(QDir().mkpath(m_entorno->ruta(QStringLiteral("Styles"))));
    // ESTILOS must expand to a string literal, as QStringLiteral requires. Every file in it is
    // copied, and a failed copy fails the test.
    const QDir origen(QStringLiteral(ESTILOS));
    for (const QString &archivo : origen.entryList(QDir::Files))
        QVERIFY(QFile::copy(origen.filePath(archivo), m_entorno->ruta(QStringLiteral("Styles/")) + archivo));
}

void TstTema::eligeAspectoYFuente_data()
{
    QTest::addColumn<QString>("ajustes");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("aspecto");
    QTest::addColumn<QString>("fuente");
    QTest::addColumn<double>("puntos");

    // Without a settings file, or with entries that do not apply, the window gets Aluminio and
    // Segoe UI at 9 points.
    QTest::newRow("no settings file") << QString() << "EMPRESA" << "Aluminio" << "Segoe UI" << 9.0;
    QTest::newRow("style 1") << "[{U}_EMPRESAStyles]\nStyles=1\n" << "EMPRESA" << "Celeste" << "Segoe UI" << 9.0;
    QTest::newRow("style 2") << "[{U}_EMPRESAStyles]\nStyles=2\n" << "EMPRESA" << "Arena" << "Segoe UI" << 9.0;
    // Styles is read as a number and rounded, so 2.6 picks style 3 and " 4.4 " picks 4, while text
    // and 9 both pick Ambar.
    QTest::newRow("2.6 rounds to 3") << "[{U}_EMPRESAStyles]\nStyles=2.6\n" << "EMPRESA" << "Pizarra" << "Segoe UI" << 9.0;
    QTest::newRow("4.4 rounds to 4") << "[{U}_EMPRESAStyles]\nStyles= 4.4 \n" << "EMPRESA" << "Aluminio" << "Segoe UI" << 9.0;
    QTest::newRow("text that is no number") << "[{U}_EMPRESAStyles]\nStyles=abc\n" << "EMPRESA" << "Ambar" << "Segoe UI" << 9.0;
    QTest::newRow("another number") << "[{U}_EMPRESAStyles]\nStyles=9\n" << "EMPRESA" << "Ambar" << "Segoe UI" << 9.0;
    QTest::newRow("font and size trimmed")
        << "[{U}_EMPRESAFont]\nFont=  DejaVu Serif  \n[{U}_EMPRESAFontSize]\nFontSize= 11 \n"
        << "EMPRESA" << "Aluminio" << "DejaVu Serif" << 11.0;
    // A size that is no number leaves the control's own (11 points in the fixture).
    QTest::newRow("size that is no number") << "[{U}_EMPRESAFontSize]\nFontSize=grande\n" << "EMPRESA" << "Aluminio"
                                        << "Segoe UI" << 11.0;
    // The database is matched regardless of case: "empresa" finds the EMPRESA sections and "Otra"
    // the OTRA ones.
    const QString dosBases = QStringLiteral("[{U}_EMPRESAStyles]\nStyles=1\n[{U}_EMPRESAFont]\nFont=DejaVu Sans Mono\n"
                                            "[{U}_OTRAStyles]\nStyles=3\n[{U}_OTRAFont]\nFont=DejaVu Serif\n");
    QTest::newRow("one database") << dosBases << "empresa" << "Celeste" << "DejaVu Sans Mono" << 9.0;
    QTest::newRow("another database, other settings") << dosBases << "Otra" << "Pizarra" << "DejaVu Serif" << 9.0;
    QTest::newRow("another user's do not count") << "[OTRO_EMPRESAStyles]\nStyles=1\n" << "EMPRESA" << "Aluminio"
                                                << "Segoe UI" << 9.0;
    // Each setting has a section of its own, named after its key.
    QTest::newRow("all in one section do not count") << "[{U}_EMPRESA]\nStyles=1\nFont=DejaVu Serif\n" << "EMPRESA"
                                                     << "Aluminio" << "Segoe UI" << 9.0;
}

void TstTema::eligeAspectoYFuente()
{
    QFETCH(QString, ajustes);
    QFETCH(QString, base);
    QFETCH(QString, aspecto);
    QFETCH(QString, fuente);
    QFETCH(double, puntos);
    // Only the first row's null string skips writing, which covers a missing settings file.
    if (!ajustes.isNull())
        escribirAjustes(ajustes);
    escribirAspectosDePrueba();
    DB_Dll::Compartido().gDBName = base;

    QWidget ventana;
    auto *etiqueta = new QLabel(QStringLiteral("Nombre"), &ventana);
    // The label starts as another family at 11 points, so the checks show what the theme replaced;
    // the non-numeric size row expects the 11 to stay.
    etiqueta->setFont(Fuente(QStringLiteral("DejaVu Sans"), 11));
    AplicarTema(&ventana);

    // The sheet must begin with the chosen test sheet's name comment; on failure the whole sheet
    // is printed.
    QVERIFY2(ventana.styleSheet().startsWith(QStringLiteral("/* %1 */").arg(aspecto)), qPrintable(ventana.styleSheet()));
    QCOMPARE(etiqueta->font().family(), fuente);
    QCOMPARE(etiqueta->font().pointSizeF(), puntos);
}

void TstTema::reglaDeFuente_data()
{
    QTest::addColumn<QString>("clase");
    QTest::addColumn<QFont>("propia");
    QTest::addColumn<QFont>("esperada");

    // On each listed class, a plain 9-point font becomes the theme's DejaVu Serif 10; the rows
    // after the loop are the exceptions.
    const QFont comun = Fuente(QStringLiteral("DejaVu Sans"), 9);
    const QFont delTema = Fuente(QStringLiteral("DejaVu Serif"), 10);
    for (const char *clase : {"QLabel", "QPushButton", "QCheckBox", "QRadioButton", "QLineEdit", "QPlainTextEdit",
                              "QComboBox", "QListWidget", "QTableView", "QTabWidget"})
        QTest::newRow(clase) << clase << comun << delTema;
    // Marlett in any case, 14-point titles and sizes above 12 such as 12.5 keep their own font;
    // exactly 12 is still replaced, and bold survives the change.
    QTest::newRow("Marlett stays") << "QLabel" << Fuente(QStringLiteral("Marlett"), 9)
                                      << Fuente(QStringLiteral("Marlett"), 9);
    QTest::newRow("marlett in lower case") << "QPushButton" << Fuente(QStringLiteral("marlett"), 8)
                                            << Fuente(QStringLiteral("marlett"), 8);
    QTest::newRow("14-point title") << "QLabel" << Fuente(QStringLiteral("DejaVu Sans"), 14, true)
                                         << Fuente(QStringLiteral("DejaVu Sans"), 14, true);
    QTest::newRow("12.5 points stays") << "QLabel" << Fuente(QStringLiteral("DejaVu Sans"), 12.5)
                                          << Fuente(QStringLiteral("DejaVu Sans"), 12.5);
    QTest::newRow("12 points changes") << "QLabel" << Fuente(QStringLiteral("DejaVu Sans"), 12) << delTema;
    QTest::newRow("bold is kept") << "QLabel" << Fuente(QStringLiteral("DejaVu Sans"), 9, true)
                                            << Fuente(QStringLiteral("DejaVu Serif"), 10, true);
    // Progress bars and group boxes keep their own font even at the ordinary size.
    QTest::newRow("progress bar unchanged") << "QProgressBar" << comun << comun;
    QTest::newRow("group box unchanged") << "QGroupBox" << comun << comun;
}

void TstTema::reglaDeFuente()
{
    QFETCH(QString, clase);
    QFETCH(QFont, propia);
    QFETCH(QFont, esperada);
    escribirAjustes(QStringLiteral("[{U}_EMPRESAFont]\nFont=DejaVu Serif\n[{U}_EMPRESAFontSize]\nFontSize=10\n"));

    QWidget ventana;
    QWidget *control = NuevoControl(clase, &ventana);
    QVERIFY(control);
    // Set before AplicarTema, because the rows expect the outcome to depend on the font the
    // control already has.
    control->setFont(propia);
    AplicarTema(&ventana);

    QCOMPARE(control->font().family(), esperada.family());
    QCOMPARE(control->font().pointSizeF(), esperada.pointSizeF());
    QCOMPARE(control->font().bold(), esperada.bold());
}

void TstTema::controlesCreadosDespues()
{
    escribirAjustes(QStringLiteral("[{U}_EMPRESAFont]\nFont=DejaVu Serif\n[{U}_EMPRESAFontSize]\nFontSize=10\n"));
    copiarAspectosEntregados();

    // As the lookup window does: the look at loading, then the list's own
    // type, and a search box for each column made while the list fills.
    QWidget ventana;
    auto *panel = new QWidget(&ventana);
    auto *lista = new QTableView(panel);
    QStandardItemModel modelo(2, 2);
    lista->setModel(&modelo);
    // The theme is applied before the list gets its own bold 12-point font and before the combo
    // box exists.
    AplicarTema(&ventana);
    QFont negrita = lista->font();
    negrita.setBold(true);
    negrita.setPointSize(12);
    lista->setFont(negrita);
    // Created after AplicarTema, yet the checks below expect it to have the theme's DejaVu Serif
    // 10.
    auto *caja = new QComboBox(panel);
    caja->setEditable(true);
    ventana.show();
    // Widgets are polished before they are shown, so waiting for exposure lets the sheet reach the
    // late controls before their fonts are read.
    QVERIFY(QTest::qWaitForWindowExposed(&ventana));

    QCOMPARE(caja->font().family(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(caja->font().pointSize(), 10);
    QCOMPARE(lista->font().pointSize(), 12);
    QVERIFY(lista->font().bold());
    // Under the look's sheet the headers still take the list's type.
    QVERIFY(lista->horizontalHeader()->font().bold());
    QCOMPARE(lista->horizontalHeader()->font().pointSize(), 12);
}

void TstTema::sinAspecto_data()
{
    QTest::addColumn<QString>("caso");
    QTest::newRow("no Styles folder") << "sin carpeta";
    QTest::newRow("folder without the file") << "sin archivo";
    QTest::newRow("unreadable file") << "ilegible";
}

void TstTema::sinAspecto()
{
    QFETCH(QString, caso);
    // Three ways the wanted Aluminio sheet is unavailable: no Styles folder, a folder holding only
    // Celeste.qss, or a directory named Aluminio.qss that cannot be read as a file.
    if (caso == u"sin archivo")
        QVERIFY(EscribirArchivo(m_entorno->ruta(QStringLiteral("Styles/Celeste.qss")), "/* Celeste */"));
    if (caso == u"ilegible")
        QVERIFY(QDir().mkpath(m_entorno->ruta(QStringLiteral("Styles/Aluminio.qss"))));

    QWidget ventana;
    auto *disposicion = new QVBoxLayout(&ventana);
    auto *etiqueta = new QLabel(QStringLiteral("Nombre"));
    auto *boton = new QPushButton(QStringLiteral("&Aceptar"));
    disposicion->addWidget(etiqueta);
    disposicion->addWidget(boton);
    // The window colour before theming, to prove a missing sheet leaves the palette alone.
    const QColor fondo = ventana.palette().color(QPalette::Window);
    AplicarTema(&ventana);
    ventana.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ventana));

    QVERIFY(ventana.styleSheet().isEmpty());
    QCOMPARE(ventana.palette().color(QPalette::Window), fondo);
    // The fonts are set all the same.
    QCOMPARE(etiqueta->font().family(), QStringLiteral("Segoe UI"));
    QCOMPARE(boton->font().pointSize(), 9);
    // Grabbing proves the window still paints without a sheet.
    QVERIFY(!ventana.grab().isNull());
}

void TstTema::aspectosEntregados_data()
{
    QTest::addColumn<QString>("estilo");
    QTest::addColumn<QString>("aspecto");
    // The fifth value, 7, is a number outside 1 to 4 and selects Ambar; the values pair with
    // kAspectos by index.
    const QStringList estilos{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                              QStringLiteral("7")};
    for (qsizetype i = 0; i < estilos.size(); ++i)
        QTest::newRow(qPrintable(kAspectos.at(i))) << estilos.at(i) << kAspectos.at(i);
}

void TstTema::aspectosEntregados()
{
    QFETCH(QString, estilo);
    QFETCH(QString, aspecto);
    copiarAspectosEntregados();
    escribirAjustes(QStringLiteral("[{U}_EMPRESAStyles]\nStyles=%1\n").arg(estilo));
    // A sheet Qt cannot read is dropped with only a warning.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("style ?sheet|unknown property"),
                                            QRegularExpression::CaseInsensitiveOption));

    QWidget ventana;
    ventana.resize(360, 120);
    auto *disposicion = new QVBoxLayout(&ventana);
    auto *busqueda = new QComboBox;
    busqueda->setEditable(true);
    auto *elegidor = new QComboBox;
    elegidor->addItem(QStringLiteral("CLIENTES"));
    disposicion->addWidget(busqueda);
    disposicion->addWidget(elegidor);
    disposicion->addWidget(new QPushButton(QStringLiteral("&Aceptar")));
    // Taken before AplicarTema, so the check below proves the sheet's colours replaced the default
    // window colour.
    const QColor fondo = ventana.palette().color(QPalette::Window);
    AplicarTema(&ventana);
    ventana.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ventana));
    QVERIFY(ventana.styleSheet().contains(aspecto));
    // The look's colours reached the window's palette.
    QVERIFY(ventana.palette().color(QPalette::Window) != fondo);

    // The lookup window paints its focused search box cyan with black type
    // through the palette; every look leaves it so.
    QPalette cian = busqueda->lineEdit()->palette();
    cian.setColor(QPalette::Base, QColor(0, 255, 255));
    cian.setColor(QPalette::Text, Qt::black);
    busqueda->lineEdit()->setPalette(cian);
    busqueda->setEditText(QStringLiteral("c00"));
    const QImage imagen = ventana.grab().toImage();
    // The line edit's geometry is relative to the combo box, so it is shifted by the combo's
    // position into the window coordinates that grab() uses.
    const QRect caja = busqueda->lineEdit()->geometry().translated(busqueda->pos());
    // Sampled 4 pixels in from the right edge at mid height, away from the frame and from the
    // typed "c00" at the left.
    const QColor fondoCaja = imagen.pixelColor(caja.right() - 4, caja.center().y());
    // On failure the sampled colour's name is printed, e.g. #ffffff.
    QVERIFY2(Cercano(fondoCaja, QColor(0, 255, 255)), qPrintable(fondoCaja.name()));
}

QTEST_MAIN(TstTema)
#include "tst_tema.moc"
