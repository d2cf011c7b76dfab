/*
 * Drives the list lookup window Lib_FrmCons3 on a fresh copy of a demo company database for each
 * test. initTestCase adds tables for stock colours, column widths, check marks, odd texts,
 * quantities, a 60,000-row list and an export source. abrir sets the statement and any other
 * fields before show and returns the window with its rows in ModeloConsulta; tests then type with
 * QTest, click, or call the window's handlers directly, and read the model, the search boxes and
 * the line under the list. OperadorGuionado stands in for every dialog: answers, file choices and
 * typed input are queued before the action and checked as used afterwards. Some rows test
 * SentenciasConsulta, ConteoConsulta, ExportacionConsulta and AnchosConsulta directly, and the
 * widths file lives inside each test's environment.
 */
#include "config/ModConfiguracion.h"
#include "data/BasePrueba.h"
#include "data/DB_Dll.h"
#include "lookup/AnchosConsulta.h"
#include "lookup/ConteoConsulta.h"
#include "lookup/ExportacionConsulta.h"
#include "lookup/Lib_FrmCons3.h"
#include "lookup/ModeloConsulta.h"
#include "lookup/SentenciasConsulta.h"
#include "suite/Sesion.h"
#include "ui/Dll_Display.h"
#include "support/EntornoPrueba.h"
#include "support/OperadorGuionado.h"

#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>
#include <optional>

namespace {

// The statement the default customer lookup composes with two columns; several tests compare the
// window's Sql against it plus the blank that each load appends.
const QString kClientes = QStringLiteral(
    "SELECT TOP 1000 RAZON_SOCIAL,CODIGO FROM VT_CLIENTES  with(nolock)  WHERE Dada_De_Baja = 0 ORDER BY RAZON_SOCIAL");

// One column's texts from top to bottom joined with commas, so an empty or null cell shows as
// nothing between two commas.
QString Columna(const ModeloConsulta *m, int columna)
{
    QStringList t;
    for (int i = 0; i < m->rowCount(); ++i)
        t.append(m->Texto(i, columna).toString());
    return t.join(u',');
}

// Sends a key as the keyboard does, to the widget that has the focus.
void Tecla(QWidget *w, Qt::Key tecla, Qt::KeyboardModifiers mod = Qt::NoModifier)
{
    QTest::keyClick(w, tecla, mod);
}

}

// The list lookup window on the demo company database: columns and headers,
// rows and their colours, the remembered widths, searching, sorting,
// quantities, the missing-article report, accepting and cancelling.
class TstLibFrmCons3 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void coloresDeStock_data();
    void coloresDeStock();
    void sinColumnasDeStockNoColorea();
    void anchosDeColumnas();
    void encabezadosDePrecios();
    void marcasIniciales();
    void sentenciaVaciaNoTocaLaBase();
    void textosNulosYNoAscii();
    void muchasFilas();
    void sentenciaQueFalla_data();
    void sentenciaQueFalla();
    void recargaQueFallaConservaLaLista();

    void busquedaIncremental();
    void busquedaSinAcentos_data();
    void busquedaSinAcentos();
    void tecleoDesdeLaLista();
    void coloresDeFoco();
    void nuevaBusqueda_data();
    void nuevaBusqueda();
    void segundaBusquedaYNuevaBusqueda();
    void ordenPorEncabezado();
    void ordenPorFecha();
    void cantidades();
    void cantidadesSinColumna();
    void faltante();
    void aceptarYCancelar();
    void marcarTodos();
    void lineaDeFilasCortadas_data();
    void lineaDeFilasCortadas();
    void sentenciaDeConteo_data();
    void sentenciaDeConteo();
    void conteoPorSiSolo_data();
    void conteoPorSiSolo();
    void conteoCedeAlTeclado();
    void sentenciaDePalabras_data();
    void sentenciaDePalabras();
    void exportarFilas();
    void exportarAUnaCarpetaSinPermiso();
    void tabACajaFueraDeVista();
    void exportarConElDiscoLleno();
    void escapeCancelaUnaCargaLarga();
    void celdasQueSeRianFormulas_data();
    void celdasQueSeRianFormulas();
    void programaDeMantenimiento_data();
    void programaDeMantenimiento();

    void anchosRecordados();
    void anchosEstrechosNoSuperponenBotones();
    void anchosDanados_data();
    void anchosDanados();
    void ventanaMasAnchaQueLaPantalla();

private:
    // preparar runs before show, so anything it sets is in place when the window appears; tests
    // read the model as soon as abrir returns.
    std::unique_ptr<Lib_FrmCons3> abrir(const QString &sql, const std::function<void(Lib_FrmCons3 &)> &preparar = {});
    void ejecutar(const QString &sql);
    QString consultar(const QString &sql);

    // Company built once; init opens a copy for every test function and data row, so tables a test
    // creates or drops never reach the next.
    QTemporaryDir m_plantilla;
    std::optional<EntornoPrueba> m_entorno;
};

void TstLibFrmCons3::initTestCase()
{
    QVERIFY(m_plantilla.isValid());
    const QString demo = prueba::CrearDemo(QStringLiteral(CREAR_DEMO), m_plantilla.path(), 40);
    QVERIFY2(demo.isEmpty(), qPrintable(demo));
    // Each table serves its own tests: ARTICULOS_STOCK the colour levels, ANCHOS only its column
    // types for widths, MARCAS codes including empty and null, TEXTOS padding, line breaks,
    // non-ASCII text, nulls and dates, CANTIDADES the quantity column, MUCHAS 60,000 codes R00001
    // to R60000, and EXPORTAR 1,000 rows with line breaks, quotes and separators.
    QVERIFY(prueba::EjecutarSqlite(m_plantilla.filePath(QStringLiteral("EMPRESA.db")), QStringLiteral(
        "CREATE TABLE ARTICULOS_STOCK (IDARTICULO VARCHAR(10), DESCRIPCION VARCHAR(30), PUNTOPEDIDO DECIMAL(12,2),"
        " Stock DECIMAL(12,2));"
        "INSERT INTO ARTICULOS_STOCK VALUES ('A1','p0 s5',0,5),('A2','p10 s12',10,12),('A3','p10 s3',10,3),"
        "('A4','p10 s10',10,10),('A5','p0 s0',0,0),('A6','nulos',NULL,NULL);"
        "CREATE TABLE ANCHOS (T200 VARCHAR(200), M MONEY, D DECIMAL(12,2), T5 VARCHAR(5), E INT);"
        "CREATE TABLE MARCAS (CODIGO VARCHAR(5), NOMBRE VARCHAR(10));"
        "INSERT INTO MARCAS VALUES ('1','uno'),('2','dos'),('12','doce'),('3','tres'),('','vacio'),(NULL,'nulo');"
        "CREATE TABLE TEXTOS (A VARCHAR(10), B VARCHAR(20), C INT, D DATETIME, E MONEY);"
        "INSERT INTO TEXTOS VALUES ('  Ñandú  ', 'línea' || char(13) || char(10) || 'dos', 7, '2024-03-05 00:00:00', 12.5),"
        "(NULL, NULL, NULL, NULL, NULL), ('日本', '€ 5   ', -3, '2024-12-31 08:30:00', 0);"
        "CREATE TABLE CANTIDADES (IDARTICULO VARCHAR(10), Cantidad VARCHAR(10));"
        "INSERT INTO CANTIDADES VALUES ('A1','0.00'),('A2','0.00');"
        "CREATE TABLE MUCHAS (CODIGO VARCHAR(10), NOMBRE VARCHAR(20));"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60000)"
        " INSERT INTO MUCHAS SELECT printf('R%05d', i), 'Fila ' || i FROM n;"
        "CREATE TABLE EXPORTAR (A VARCHAR(40), B VARCHAR(40), C INT);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000)"
        " INSERT INTO EXPORTAR SELECT 'línea ' || i || char(10) || 'sigue \"ñ\"', 'a;b ' || i || ' ''€''', i FROM n;")));
}

void TstLibFrmCons3::init()
{
    m_entorno.emplace();
    // The user name that faltante expects in the row it writes.
    gUsuarioLogeado = QStringLiteral("MARTA");
    const QString abierta = prueba::AbrirEmpresaDemo(m_plantilla.path(), m_entorno->carpeta());
    QVERIFY2(abierta.isEmpty(), qPrintable(abierta));
}

void TstLibFrmCons3::cleanup()
{
    // The shared connection is dropped before the environment copy is removed.
    DB_Dll::Compartido() = DB_Dll{};
    m_entorno.reset();
}

std::unique_ptr<Lib_FrmCons3> TstLibFrmCons3::abrir(const QString &sql,
                                                   const std::function<void(Lib_FrmCons3 &)> &preparar)
{
    auto w = std::make_unique<Lib_FrmCons3>();
    w->Sql = sql;
    // Off unless a test turns it on, so rows keep the statement's own order.
    w->OrdenarPorLwv = false;
    if (preparar)
        preparar(*w);
    w->show();
    // Made active so that focus calls and key clicks reach this window.
    QApplication::setActiveWindow(w.get());
    return w;
}

void TstLibFrmCons3::ejecutar(const QString &sql)
{
    // Goes through a local copy; the affected-row count is discarded.
    QString s = sql;
    qint32 afectadas = 0;
    DB_Dll::Compartido().EjecutaConsultaSQL(s, afectadas);
}

QString TstLibFrmCons3::consultar(const QString &sql)
{
    db::Recordset rs;
    QString s = sql;
    DB_Dll::Compartido().AbrirRecordset(s, rs);
    // prueba::Filas joins fields with "|" and rows with ";", as faltante and ordenPorFecha rely
    // on.
    const QString filas = prueba::Filas(rs);
    DB_Dll::Compartido().CierraRecordset(rs);
    return filas;
}

// ---- Loading ----

void TstLibFrmCons3::coloresDeStock_data()
{
    QTest::addColumn<QString>("muestraStock");
    QTest::addColumn<QString>("colores"); // per row, -1 uncoloured
    // In table order: A1 (point 0, stock 5) gets 255, A2 (10, 12) gets 65280, A3 (10, 3) gets
    // 16711680; A4 (10, 10), A5 (0, 0) and the null row stay uncoloured.
    QTest::newRow("levels by reorder point and stock") << "si" << "255,65280,16711680,-1,-1,-1";
    // "NO" turns colouring off; "si" in the row above shows the setting is read without regard to
    // case.
    QTest::newRow("colouring off") << "NO" << "-1,-1,-1,-1,-1,-1";
}

void TstLibFrmCons3::coloresDeStock()
{
    QFETCH(QString, muestraStock);
    QFETCH(QString, colores);
    auto w = abrir(QStringLiteral("SELECT IDARTICULO, DESCRIPCION, PUNTOPEDIDO, Stock FROM ARTICULOS_STOCK"),
                   [&](Lib_FrmCons3 &v) {
                       v.MuestraStock = muestraStock;
                       v.StkNivel1 = 255;        // red
                       // Levels may be given as numbers or as number text; StkNivel4 is a blank,
                       // which is no number.
                       v.StkNivel2 = QStringLiteral("65280"); // green
                       v.StkNivel3 = 16711680;   // blue
                       v.StkNivel4 = QStringLiteral(" ");
                   });
    const ModeloConsulta *m = w->Modelo();
    QCOMPARE(m->rowCount(), 6);
    QStringList vistos;
    for (int i = 0; i < m->rowCount(); ++i)
        vistos.append(QString::number(m->Color(i)));
    QCOMPARE(vistos.join(u','), colores);
    // 255 comes out as QColor(255,0,0) and 16711680 as QColor(0,0,255), so the lowest byte is red.
    if (m->Color(0) >= 0) {
        QCOMPARE(m->data(m->index(0, 1), Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
        QCOMPARE(m->data(m->index(2, 0), Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 255));
    }
    // The list font is bold at 10 points, whether or not colouring is on.
    QVERIFY(w->ListView1->font().bold());
    QCOMPARE(w->ListView1->font().pointSize(), 10);
}

void TstLibFrmCons3::sinColumnasDeStockNoColorea()
{
    // Without the PUNTOPEDIDO column no row is coloured, even with every level set.
    auto w = abrir(QStringLiteral("SELECT IDARTICULO, DESCRIPCION, Stock FROM ARTICULOS_STOCK"), [](Lib_FrmCons3 &v) {
        v.MuestraStock = QStringLiteral("SI");
        v.StkNivel1 = v.StkNivel2 = v.StkNivel3 = v.StkNivel4 = 255;
    });
    QCOMPARE(w->Modelo()->rowCount(), 6);
    for (int i = 0; i < 6; ++i)
        QCOMPARE(w->Modelo()->Color(i), -1);
}

void TstLibFrmCons3::anchosDeColumnas()
{
    // Runs once with no preset values and once with "@10", which widens every column by ten
    // characters.
    for (const QString &defecto : {QString(), QStringLiteral("@10")}) {
        auto w = abrir(QStringLiteral("SELECT T200, M, D, T5, E FROM ANCHOS"),
                       [&](Lib_FrmCons3 &v) { v.ValoresDefault = defecto; });
        const int mas = defecto.isEmpty() ? 0 : 10;
        const QFontMetrics medida(w->font());
        const QHeaderView *h = w->ListView1->horizontalHeader();
        // VARCHAR(200) is held to 60 characters, MONEY and DECIMAL take 12, and VARCHAR(5) takes
        // its 5; each width is that many X in the window font.
        QCOMPARE(h->sectionSize(0), medida.horizontalAdvance(QString(60 + mas, u'X')));
        QCOMPARE(h->sectionSize(1), medida.horizontalAdvance(QString(12 + mas, u'X')));
        QCOMPARE(h->sectionSize(2), medida.horizontalAdvance(QString(12 + mas, u'X')));
        QCOMPARE(h->sectionSize(3), medida.horizontalAdvance(QString(5 + mas, u'X')));
        // Each search box sits over its column, as wide as it less 50 twips.
        const int menos = qRound(50 / w->TwipsPorPixel());
        for (int c = 0; c < 5; ++c) {
            QCOMPARE(w->CmbSearch.at(c)->width(), h->sectionSize(c) - menos);
            // For plain field names the Tag equals the header; encabezadosDePrecios shows that it
            // keeps the field name when the header differs.
            QCOMPARE(w->CmbSearch.at(c)->property("Tag").toString(), w->Modelo()->Encabezado(c));
            QCOMPARE(w->CmbSearch.at(c)->toolTip(), QStringLiteral("F5 realiza nueva busqueda"));
        }
        // Boxes sit edge to edge: the second starts one first-column width to the right of the
        // first.
        QCOMPARE(w->CmbSearch.at(1)->x() - w->CmbSearch.at(0)->x(), h->sectionSize(0));
    }
}

void TstLibFrmCons3::encabezadosDePrecios()
{
    auto w = abrir(QStringLiteral("SELECT IDARTICULO, PRECIO1, PRECIO2, SUSPENDIDO FROM V_MA_ARTICULOS"));
    const ModeloConsulta *m = w->Modelo();
    // PRECIO1 and PRECIO2 show price list names in the header; other fields keep their own names.
    QCOMPARE(m->Encabezado(1), QStringLiteral("Lista"));
    QCOMPARE(m->Encabezado(2), QStringLiteral("Mayorista"));
    QCOMPARE(m->Encabezado(3), QStringLiteral("SUSPENDIDO"));
    // IndiceColumna matches header text, trimmed and without regard to case, and returns a 1-based
    // index or 0; PRECIO2 finds nothing because its header reads Mayorista.
    QCOMPARE(w->IndiceColumna(QStringLiteral("PRECIO2")), 0);
    QCOMPARE(w->IndiceColumna(QStringLiteral(" mayorista ")), 3);
    QCOMPARE(w->IndiceColumna(QStringLiteral("idarticulo")), 1);
    // The search box still searches the field itself.
    QCOMPARE(w->CmbSearch.at(2)->property("Tag").toString(), QStringLiteral("PRECIO2"));
}

void TstLibFrmCons3::marcasIniciales()
{
    auto w = abrir(QStringLiteral("SELECT CODIGO, NOMBRE FROM MARCAS"), [](Lib_FrmCons3 &v) {
        v.CheckBoxes = true;
        v.CampoDevuelto = QStringLiteral("CODIGO");
        v.ValoresDefault = QStringLiteral("12");
    });
    const ModeloConsulta *m = w->Modelo();
    QStringList marcadas;
    for (int i = 0; i < m->rowCount(); ++i)
        if (m->Marcada(i))
            marcadas.append(m->Texto(i, 1).toString());
    // With "12" preset on CODIGO, the expected marks are codes 1, 2 and 12 and the empty and null
    // codes; only code 3 stays unchecked.
    QCOMPARE(marcadas.join(u','), QStringLiteral("uno,dos,doce,vacio,nulo"));
    QCOMPARE(m->data(m->index(3, 0), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    // The mark-all button shows in check-box mode.
    QVERIFY(w->CmdTodos->isVisible());
    // DesmarcarTodos clears every mark, including those set from ValoresDefault.
    w->DesmarcarTodos();
    for (int i = 0; i < m->rowCount(); ++i)
        QVERIFY(!m->Marcada(i));
}

void TstLibFrmCons3::sentenciaVaciaNoTocaLaBase()
{
    DB_Dll::Compartido() = DB_Dll{}; // no connection at all
    OperadorGuionado operador;        // and no dialog expected
    auto w = abrir(QStringLiteral("   "));
    // A blank statement counts as loaded with no columns, and both collections exist and are empty
    // rather than null.
    QVERIFY(w->Cargada());
    QCOMPARE(w->Modelo()->columnCount(), 0);
    QVERIFY(w->Valores && w->Valores->isEmpty());
    QVERIFY(w->Cantidades && w->Cantidades->isEmpty());
    QCOMPARE(operador.mostrados().size(), 0);
}

void TstLibFrmCons3::textosNulosYNoAscii()
{
    auto w = abrir(QStringLiteral("SELECT A, B, C, D, E FROM TEXTOS"));
    const ModeloConsulta *m = w->Modelo();
    QCOMPARE(m->rowCount(), 3);
    // Leading and trailing blanks are removed, a CR LF becomes two blanks, and nulls show as empty
    // text.
    QCOMPARE(Columna(m, 0), QStringLiteral("Ñandú,,日本"));
    QCOMPARE(Columna(m, 1), QStringLiteral("línea  dos,,€ 5"));
    QCOMPARE(Columna(m, 2), QStringLiteral("7,,-3"));
    // A date at midnight shows day/month/year only; with a time, the time follows. Money uses a
    // decimal comma, so 12.5 shows as 12,5.
    QCOMPARE(Columna(m, 3), QStringLiteral("05/03/2024,,31/12/2024 08:30:00"));
    QCOMPARE(Columna(m, 4), QStringLiteral("12,5,,0"));
    // Busqueda returns the 1-based row of the first match, or 0; "ñan" finds row 1 with letter
    // case ignored.
    QCOMPARE(w->Busqueda(0, QStringLiteral("ñan")), 1);
    QCOMPARE(w->Busqueda(1, QStringLiteral("€")), 3);
}

void TstLibFrmCons3::muchasFilas()
{
    auto w = abrir(QStringLiteral("SELECT CODIGO, NOMBRE FROM MUCHAS"));
    QCOMPARE(w->Modelo()->rowCount(), 60000);
    // Typing r60000 in the first box selects the last row, index 59999, without regard to case.
    w->CmbSearch.at(0)->setEditText(QStringLiteral("r60000"));
    QCOMPARE(w->FilaElegida(), 59999);
    w->ListView1_ColumnClick(1); // descending by name: "Fila 9999" first
    QCOMPARE(w->Modelo()->Texto(0, 1).toString(), QStringLiteral("Fila 9999"));
    // After sorting, the selection follows the same record to wherever R60000 landed.
    QCOMPARE(w->FilaElegida(), w->Busqueda(0, QStringLiteral("R60000")) - 1);
}

void TstLibFrmCons3::sentenciaQueFalla_data()
{
    QTest::addColumn<QList<int>>("respuestas");
    // Each answer is one dialog; Retry runs the statement again, which fails again and asks a
    // second time.
    QTest::newRow("ignore") << QList<int>{DialogoOperador::vbIgnore};
    QTest::newRow("abort") << QList<int>{DialogoOperador::vbAbort};
    QTest::newRow("retry, then ignore") << QList<int>{DialogoOperador::vbRetry, DialogoOperador::vbIgnore};
}

// A statement that does not open is told once per answer, in Spanish with the
// database's own text, and no empty lookup window follows.
void TstLibFrmCons3::sentenciaQueFalla()
{
    QFETCH(QList<int>, respuestas);
    OperadorGuionado operador;
    for (int r : respuestas)
        operador.responder(r);
    Lib_FrmCons3 w;
    w.Sql = QStringLiteral("SELECT NADA FROM NO_EXISTE");
    w.MostrarModal(); // returns at once: there is nothing to show
    QVERIFY(!w.isVisible());
    QCOMPARE(operador.pendientes(), 0);
    QCOMPARE(operador.mostrados().size(), respuestas.size());
    for (const auto &m : operador.mostrados()) {
        QVERIFY2(m.texto.contains(QStringLiteral("No se pudo abrir la consulta: ")), qPrintable(operador.describir()));
        QVERIFY2(m.texto.contains(QStringLiteral("NO_EXISTE")), qPrintable(operador.describir()));
    }
    // Nothing was chosen, so the returned value stays empty.
    QCOMPARE(w.ValorDevuelto.toString(), QString());
}

// A reload that fails (the table went away under an open lookup) keeps the
// rows and columns on screen: the operator can still choose or cancel.
void TstLibFrmCons3::recargaQueFallaConservaLaLista()
{
    // A copy of the customers that can be dropped while the window stays open.
    ejecutar(QStringLiteral("CREATE TABLE EFIMERA AS SELECT CODIGO, RAZON_SOCIAL FROM VT_CLIENTES"));
    auto w = abrir(QStringLiteral("SELECT CODIGO, RAZON_SOCIAL FROM EFIMERA"));
    const int filas = w->Modelo()->rowCount();
    QVERIFY(filas > 0);
    ejecutar(QStringLiteral("DROP TABLE EFIMERA"));
    OperadorGuionado operador;
    operador.responder(DialogoOperador::vbIgnore);
    w->CmbSearch.at(1)->setEditText(QStringLiteral("a"));
    // F5 composes a search and reloads; the reload fails, its one dialog is answered Ignore, and
    // the old list remains.
    Tecla(w->CmbSearch.at(1), Qt::Key_F5);
    QCOMPARE(operador.mostrados().size(), 1);
    QCOMPARE(w->Modelo()->rowCount(), filas);
    QCOMPARE(w->Modelo()->columnCount(), 2);
    QVERIFY(w->isVisible());
}

// ---- Searching ----

void TstLibFrmCons3::busquedaIncremental()
{
    auto w = abrir(kClientes);
    const ModeloConsulta *m = w->Modelo();
    QVERIFY(m->rowCount() > 10);
    // Code of the eighth row, typed in lower case to show that the search ignores case.
    const QString codigo = m->Texto(7, 1).toString();
    w->CmbSearch.at(1)->setFocus();
    QTest::keyClicks(w->CmbSearch.at(1), codigo.toLower());
    // FilaElegida is 0-based and Busqueda is 1-based, hence the minus one.
    QCOMPARE(w->FilaElegida(), w->Busqueda(1, codigo) - 1);
    QVERIFY(m->Texto(w->FilaElegida(), 1).startsWith(codigo, Qt::CaseInsensitive));
    // IndiceBusqueda is the box in use, 0-based like CmbSearch.
    QCOMPARE(w->IndiceBusqueda(), 1);
    w->CmbSearch.at(1)->setEditText(QString());
    // An empty box goes back to the first row.
    QCOMPARE(w->FilaElegida(), 0);
    QCOMPARE(w->Busqueda(1, QStringLiteral("ZZZ")), 0);
    // Down moves to the list; the list keeps the found row.
    w->CmbSearch.at(1)->setEditText(codigo);
    Tecla(w->CmbSearch.at(1), Qt::Key_Down);
    QVERIFY(w->ListView1->hasFocus());
}

void TstLibFrmCons3::busquedaSinAcentos_data()
{
    QTest::addColumn<bool>("sinAcentos");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("hallada"); // empty: none

    // Rows are inserted as Peña, MÉNDEZ, Pena, José Pérez; with the switch on, unaccented letters
    // find accented ones, but ñ is not treated as n.
    QTest::newRow("jose finds José") << true << "jose" << "José Pérez";
    QTest::newRow("mendez finds MÉNDEZ") << true << "mendez" << "MÉNDEZ";
    QTest::newRow("PEÑ finds Peña") << true << "PEÑ" << "Peña";
    QTest::newRow("pena is not Peña") << true << "pena" << "Pena";
    // An accent typed counts: it must be there (letter case still does not count).
    QTest::newRow("pená finds no Pena") << true << "pená" << "";
    QTest::newRow("JOSÉ finds José") << true << "JOSÉ" << "José Pérez";
    QTest::newRow("switch off: jose misses José") << false << "jose" << "";
    QTest::newRow("switch off: josé finds José") << false << "JOSÉ" << "José Pérez";
}

void TstLibFrmCons3::busquedaSinAcentos()
{
    QFETCH(bool, sinAcentos);
    QFETCH(QString, texto);
    QFETCH(QString, hallada);
    // Created in each data row's own copy of the company, so repeating the CREATE does not
    // collide.
    ejecutar(QStringLiteral("CREATE TABLE ACENTOS (NOMBRE VARCHAR(20))"));
    ejecutar(QStringLiteral("INSERT INTO ACENTOS VALUES ('Peña')"));
    ejecutar(QStringLiteral("INSERT INTO ACENTOS VALUES ('MÉNDEZ')"));
    ejecutar(QStringLiteral("INSERT INTO ACENTOS VALUES ('Pena')"));
    ejecutar(QStringLiteral("INSERT INTO ACENTOS VALUES ('José Pérez')"));
    auto w = abrir(QStringLiteral("SELECT NOMBRE FROM ACENTOS"),
                   [&](Lib_FrmCons3 &v) { v.CfgBusquedaSinAcentos = sinAcentos; });
    QCOMPARE(w->Modelo()->rowCount(), 4);
    w->CmbSearch.at(0)->setEditText(texto);
    const int fila = w->Busqueda(0, texto);
    // Compares the found text, or empty text when Busqueda returns 0; the selection is checked
    // only when something was found.
    QCOMPARE(fila > 0 ? w->Modelo()->Texto(fila - 1, 0).toString() : QString(), hallada);
    if (fila > 0)
        QCOMPARE(w->FilaElegida(), fila - 1);
}

void TstLibFrmCons3::tecleoDesdeLaLista()
{
    auto w = abrir(kClientes);
    // Box 1 takes the focus first: keys typed in the list go to the last box used, and the focus
    // moves there.
    w->CmbSearch.at(1)->setFocus();
    w->ListView1->setFocus();
    Tecla(w->ListView1, Qt::Key_C);
    QCOMPARE(w->CmbSearch.at(1)->currentText(), QStringLiteral("C"));
    QVERIFY(w->CmbSearch.at(1)->hasFocus());
    w->ListView1->setFocus();
    Tecla(w->ListView1, Qt::Key_0);
    // The numeric pad types digits, as the digit row does.
    for (Qt::Key k : {Qt::Key_1, Qt::Key_0, Qt::Key_9}) {
        w->ListView1->setFocus();
        Tecla(w->ListView1, k, Qt::KeypadModifier);
    }
    // C, 0, then keypad 1, 0 and 9 give C0109.
    QCOMPARE(w->CmbSearch.at(1)->currentText(), QStringLiteral("C0109"));
    w->ListView1->setFocus();
    // Backspace in the list deletes the box's last character.
    Tecla(w->ListView1, Qt::Key_Backspace);
    QCOMPARE(w->CmbSearch.at(1)->currentText(), QStringLiteral("C010"));
    w->ListView1->setFocus();
    Tecla(w->ListView1, Qt::Key_F4); // function keys type nothing
    QCOMPARE(w->CmbSearch.at(1)->currentText(), QStringLiteral("C010"));
}

void TstLibFrmCons3::coloresDeFoco()
{
    auto w = abrir(kClientes);
    QApplication::setActiveWindow(w.get());
    w->CmbSearch.at(0)->setFocus();
    // The focused box turns cyan, and the box just left goes back to white.
    QCOMPARE(w->CmbSearch.at(0)->lineEdit()->palette().color(QPalette::Base), QColor(0, 255, 255));
    w->CmbSearch.at(1)->setFocus();
    QCOMPARE(w->CmbSearch.at(0)->lineEdit()->palette().color(QPalette::Base), QColor(255, 255, 255));
    QCOMPARE(w->CmbSearch.at(1)->lineEdit()->palette().color(QPalette::Base), QColor(0, 255, 255));
}

void TstLibFrmCons3::nuevaBusqueda_data()
{
    QTest::addColumn<bool>("like");
    QTest::addColumn<bool>("sinAcentos");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("sentencia");
    // With LIKE on, blanks become %, the text is wrapped in % to match anywhere, and the condition
    // is added with " and " before ORDER BY.
    QTest::newRow("contains, blanks as wildcards")
        << true << false << "ro pe"
        << "SELECT TOP 1000 RAZON_SOCIAL,CODIGO FROM VT_CLIENTES  with(nolock)  WHERE Dada_De_Baja = 0  and "
           "RAZON_SOCIAL like '%ro%pe%' ORDER BY RAZON_SOCIAL ";
    // With LIKE off, the text matches from the start; a typed * becomes %, and a trailing % is
    // still added.
    QTest::newRow("starts with, star as wildcard")
        << false << false << "ro*pe"
        << "SELECT TOP 1000 RAZON_SOCIAL,CODIGO FROM VT_CLIENTES  with(nolock)  WHERE Dada_De_Baja = 0  and "
           "RAZON_SOCIAL like 'ro%pe%' ORDER BY RAZON_SOCIAL ";
    // An apostrophe is doubled inside the literal.
    QTest::newRow("an apostrophe asks for itself")
        << true << false << "o'b"
        << "SELECT TOP 1000 RAZON_SOCIAL,CODIGO FROM VT_CLIENTES  with(nolock)  WHERE Dada_De_Baja = 0  and "
           "RAZON_SOCIAL like '%o''b%' ORDER BY RAZON_SOCIAL ";
    // Accent-blind with no accent typed: the text is lower-cased and the column gets COLLATE
    // Modern_Spanish_CI_AI.
    QTest::newRow("accent-blind, contains")
        << true << true << "FORRAJERIA O'B"
        << "SELECT TOP 1000 RAZON_SOCIAL,CODIGO FROM VT_CLIENTES  with(nolock)  WHERE Dada_De_Baja = 0  and "
           "RAZON_SOCIAL COLLATE Modern_Spanish_CI_AI like '%forrajeria%o''b%' ORDER BY RAZON_SOCIAL ";
    // A typed _ is escaped with a backslash and an ESCAPE clause is added, so it matches only
    // itself.
    QTest::newRow("typed wildcard characters are matched as typed")
        << true << false << "a_b"
        << "SELECT TOP 1000 RAZON_SOCIAL,CODIGO FROM VT_CLIENTES  with(nolock)  WHERE Dada_De_Baja = 0  and "
           "RAZON_SOCIAL like '%a\\_b%' ESCAPE '\\' ORDER BY RAZON_SOCIAL ";
    QTest::newRow("accent-blind, starts with")
        << false << true << "Forrajeria*BRIEN"
        << "SELECT TOP 1000 RAZON_SOCIAL,CODIGO FROM VT_CLIENTES  with(nolock)  WHERE Dada_De_Baja = 0  and "
           "RAZON_SOCIAL COLLATE Modern_Spanish_CI_AI like 'forrajeria%brien%' ORDER BY RAZON_SOCIAL ";
    // An accent typed counts: the text stays as typed, only letter case is ignored.
    QTest::newRow("accent-blind, an accent typed")
        << false << true << "Forrajería*BRIEN"
        << "SELECT TOP 1000 RAZON_SOCIAL,CODIGO FROM VT_CLIENTES  with(nolock)  WHERE Dada_De_Baja = 0  and "
           "RAZON_SOCIAL COLLATE Modern_Spanish_CI_AS like 'Forrajería%BRIEN%' ORDER BY RAZON_SOCIAL ";
}

void TstLibFrmCons3::nuevaBusqueda()
{
    QFETCH(bool, like);
    QFETCH(bool, sinAcentos);
    QFETCH(QString, texto);
    QFETCH(QString, sentencia);
    // Renamed so every pattern above finds some customers but not all: the reload must return
    // fewer rows than before, and still some.
    ejecutar(QStringLiteral("UPDATE MA_CLIENTES SET RAZON_SOCIAL = 'Forrajería O''Brien' WHERE CODIGO = 'C000001'"));
    ejecutar(QStringLiteral("UPDATE MA_CLIENTES SET RAZON_SOCIAL = 'Roble Pereyra' WHERE CODIGO = 'C000002'"));
    ejecutar(QStringLiteral("UPDATE MA_CLIENTES SET RAZON_SOCIAL = 'Taller A_B' WHERE CODIGO = 'C000003'"));
    OperadorGuionado operador; // a valid statement: nothing to tell
    auto w = abrir(kClientes, [&](Lib_FrmCons3 &v) {
        v.CfgUsaConsultaLIKE = like;
        v.CfgBusquedaSinAcentos = sinAcentos;
    });
    const int antes = w->Modelo()->rowCount();
    w->CmbSearch.at(0)->setFocus();
    w->CmbSearch.at(0)->setEditText(texto);
    Tecla(w->CmbSearch.at(0), Qt::Key_F5);
    // The reload appends its blank, as every load does.
    QCOMPARE(w->Sql, sentencia + u' ');
    // The box is emptied once the search has run.
    QCOMPARE(w->CmbSearch.at(0)->currentText(), QString());
    QVERIFY(w->Modelo()->rowCount() < antes);
    QVERIFY(w->Modelo()->rowCount() > 0);
    QCOMPARE(operador.mostrados().size(), 0);
    // SqlInicial keeps the statement as first loaded, with its one blank; CmdNueva goes back to
    // it.
    QCOMPARE(w->SqlInicial(), kClientes + u' ');
}

void TstLibFrmCons3::segundaBusquedaYNuevaBusqueda()
{
    auto w = abrir(kClientes, [](Lib_FrmCons3 &v) { v.CfgUsaConsultaLIKE = true; });
    const int todas = w->Modelo()->rowCount();
    w->CmbSearch.at(0)->setEditText(QStringLiteral("a"));
    Tecla(w->CmbSearch.at(0), Qt::Key_F5);
    w->CmbSearch.at(1)->setEditText(QStringLiteral("C00001"));
    Tecla(w->CmbSearch.at(1), Qt::Key_F5);
    // The second F5 adds its condition with " and " to the statement the first one already
    // narrowed.
    QVERIFY2(w->Sql.contains(QStringLiteral("Dada_De_Baja = 0  and RAZON_SOCIAL like '%a%'  and CODIGO like '%C00001%' ORDER BY")),
             qPrintable(w->Sql));
    for (int i = 0; i < w->Modelo()->rowCount(); ++i)
        QVERIFY(w->Modelo()->Texto(i, 1).startsWith(QStringLiteral("C00001")));
    // Back to the first statement; its load appends one more blank.
    w->CmdNueva->click();
    // Two blanks: the one SqlInicial kept, plus the one this load appends.
    QCOMPARE(w->Sql, kClientes + QStringLiteral("  "));
    QCOMPARE(w->Modelo()->rowCount(), todas);

    // Each box's drop-down offers its column's searches, the latest first;
    // filling it neither fills the box nor searches.
    w->CmbSearch.at(0)->setEditText(QStringLiteral("b"));
    Tecla(w->CmbSearch.at(0), Qt::Key_F5);
    w->CmbSearch.at(0)->setEditText(QStringLiteral("a"));
    Tecla(w->CmbSearch.at(0), Qt::Key_F5);
    const auto lista = [](const QComboBox *caja) {
        QStringList textos;
        for (int i = 0; i < caja->count(); ++i)
            textos.append(caja->itemText(i));
        return textos.join(u',');
    };
    QCOMPARE(lista(w->CmbSearch.at(0)), QStringLiteral("a,b"));
    QCOMPARE(lista(w->CmbSearch.at(1)), QStringLiteral("C00001"));
    QCOMPARE(w->CmbSearch.at(0)->currentText(), QString());
    QCOMPARE(w->CmbSearch.at(1)->currentText(), QString());
}

void TstLibFrmCons3::ordenPorEncabezado()
{
    // OrdenarPorLwv sorts the list by its first column as it loads.
    auto w = abrir(QStringLiteral("SELECT CODIGO, NOMBRE FROM MARCAS"), [](Lib_FrmCons3 &v) { v.OrdenarPorLwv = true; });
    const ModeloConsulta *m = w->Modelo();
    // Codes that are all numbers sort by value; empty ones first.
    QCOMPARE(Columna(m, 0), QStringLiteral(",,1,2,3,12"));
    w->ListView1->selectRow(5);
    w->ListView1_ColumnClick(1); // one direction for the list: inverted at every click
    // This click sorts by NOMBRE descending; row 5, code 12, stays selected wherever it moves.
    QCOMPARE(Columna(m, 1), QStringLiteral("vacio,uno,tres,nulo,dos,doce"));
    QCOMPARE(m->Texto(w->FilaElegida(), 0).toString(), QStringLiteral("12"));
    // The next click inverts the direction again, so the codes are back in ascending order.
    w->ListView1_ColumnClick(0);
    QCOMPARE(Columna(m, 0), QStringLiteral(",,1,2,3,12"));
    QCOMPARE(m->Texto(w->FilaElegida(), 0).toString(), QStringLiteral("12"));
}

void TstLibFrmCons3::ordenPorFecha()
{
    const QString sql = QStringLiteral("SELECT CODIGO, FECHA_ALTA FROM MA_CLIENTES");
    // The database's own date ordering is the reference, because the list shows dates as
    // day/month/year text.
    const QString esperado = consultar(QStringLiteral("SELECT CODIGO FROM MA_CLIENTES ORDER BY FECHA_ALTA"));
    auto w = abrir(sql, [](Lib_FrmCons3 &v) { v.OrdenarPorLwv = true; });
    // Each of the two clicks leaves ascending date order, the statement unchanged and
    // OrdenarPorLwv off; Columna joins with commas and Filas with semicolons, hence the replace.
    for (int vez = 0; vez < 2; ++vez) {
        w->ListView1_ColumnClick(1);
        QCOMPARE(Columna(w->Modelo(), 0).replace(u',', u';'), esperado);
        QCOMPARE(w->Sql, sql + u' ');
        QVERIFY(!w->OrdenarPorLwv);
    }
}

void TstLibFrmCons3::cantidades()
{
    auto w = abrir(QStringLiteral("SELECT IDARTICULO, Cantidad FROM CANTIDADES"), [](Lib_FrmCons3 &v) {
        v.UsaCantidades = true;
        v.CheckBoxes = true;
    });
    const ModeloConsulta *m = w->Modelo();
    w->ListView1->setFocus();
    w->ListView1->selectRow(0);
    QStringList vistos;
    for (int i = 0; i < 3; ++i) {
        // Each Insert adds one and checks the row; quantities show with a decimal comma.
        Tecla(w->ListView1, Qt::Key_Insert);
        vistos.append(m->Texto(0, 1).toString() + (m->Marcada(0) ? u'+' : u'-'));
    }
    for (int i = 0; i < 3; ++i) {
        // Delete takes one off; reaching zero puts back the original "0.00" text and unchecks the
        // row.
        Tecla(w->ListView1, Qt::Key_Delete);
        vistos.append(m->Texto(0, 1).toString() + (m->Marcada(0) ? u'+' : u'-'));
    }
    QCOMPARE(vistos.join(u' '), QStringLiteral("1,0+ 2,0+ 3,0+ 2,0+ 1,0+ 0.00-"));

    OperadorGuionado operador;
    // Queued input: 2,5 for the first box, 0 for the second, and a cancel for the third.
    operador.escribir(QStringLiteral("2,5")).escribir(QStringLiteral("0")).cancelarEntrada();
    w->ListView1->selectRow(1);
    Tecla(w->ListView1, Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(operador.ultimo().texto, QStringLiteral("Ingrese la Cantidad del Articulo..."));
    QCOMPARE(operador.ultimo().titulo, QStringLiteral("Carga de Datos"));
    // 2,5 is stored with two decimals, and the row is checked.
    QCOMPARE(m->Texto(1, 1).toString(), QStringLiteral("2,50"));
    QVERIFY(m->Marcada(1));
    // Zero or a cancelled box leave the quantity and the check as they were.
    m_entorno->fijarAhora(QDateTime(QDate(2024, 3, 25), QTime(14, 8)));
    Tecla(w->ListView1, Qt::Key_Insert, Qt::ShiftModifier);
    Tecla(w->ListView1, Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(m->Texto(1, 1).toString(), QStringLiteral("2,50"));
    QVERIFY(m->Marcada(1));
    QCOMPARE(operador.pendientes(), 0);
    // Space toggles the check.
    Tecla(w->ListView1, Qt::Key_Space);
    QVERIFY(!m->Marcada(1));
}

void TstLibFrmCons3::cantidadesSinColumna()
{
    auto w = abrir(kClientes, [](Lib_FrmCons3 &v) { v.UsaCantidades = true; });
    OperadorGuionado operador;
    // The list has no Cantidad column, so Insert raises an error, and its dialog is answered
    // Abort.
    operador.responder(DialogoOperador::vbAbort);
    w->ListView1->setFocus();
    Tecla(w->ListView1, Qt::Key_Insert);
    QCOMPARE(operador.pendientes(), 0);
    // The dialog text carries the error number, and the error is logged to KVERR.LOG under the key
    // handler's name.
    QVERIFY(operador.ultimo().texto.contains(QStringLiteral("35600")));
    QVERIFY(LeerArchivo(m_entorno->carpetaSistema() + QStringLiteral("KVERR.LOG")).contains("ListView1_KeyDown"));
}

void TstLibFrmCons3::faltante()
{
    ejecutar(QStringLiteral("UPDATE MA_ARTICULOS SET DESCRIPCION = 'Llave 1/2'' acero' WHERE IDARTICULO = "
                            "(SELECT MIN(IDARTICULO) FROM MA_ARTICULOS)"));
    {
        // F12 on a window that is not over MA_ARTICULOS shows no question.
        OperadorGuionado nadie;
        auto otra = abrir(kClientes);
        Tecla(otra->ListView1, Qt::Key_F12);
        QCOMPARE(nadie.mostrados().size(), 0);
    }
    auto w = abrir(QStringLiteral("SELECT IDARTICULO, DESCRIPCION FROM MA_ARTICULOS ORDER BY IDARTICULO"));
    const QString id = w->Modelo()->Texto(0, 0).toString();
    OperadorGuionado operador;
    // The first F12, answered No, writes nothing; the second, answered Yes, writes one row.
    operador.responder(DialogoOperador::vbNo).responder(DialogoOperador::vbYes);
    Tecla(w->ListView1, Qt::Key_F12);
    QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM MV_FALTANTES")), QStringLiteral("0"));
    Tecla(w->ListView1, Qt::Key_F12);
    QCOMPARE(operador.ultimo().texto,
             QStringLiteral("Desea informar el articulo ") + id + QStringLiteral(" Llave 1/2' acero\r\ncomo un faltante de stock?"));
    QCOMPARE(operador.ultimo().titulo, QStringLiteral("Atención!"));
    // The answer writes a row, so Enter says No.
    QCOMPARE(operador.ultimo().estilo,
             int(DialogoOperador::vbYesNo | DialogoOperador::vbQuestion | DialogoOperador::vbDefaultButton2));
    // The row keeps the description's single quote and the user set in init.
    QCOMPARE(consultar(QStringLiteral("SELECT FechaHora, IdArticulo, Descripcion, Usuario FROM MV_FALTANTES")),
             QStringLiteral("25/03/2024 14:07:55|") + id + QStringLiteral("|Llave 1/2' acero|MARTA"));
}

void TstLibFrmCons3::aceptarYCancelar()
{
    auto w = abrir(kClientes);
    const ModeloConsulta *m = w->Modelo();
    // Lower case: the returned field still matches the CODIGO column.
    w->CampoDevuelto = QStringLiteral("codigo");
    w->CmpsDevueltos = NuevaColeccion();
    *w->CmpsDevueltos = {QStringLiteral("RAZON_SOCIAL"), QStringLiteral("NO_HAY"), QStringLiteral("CODIGO")};
    w->ListView1->selectRow(4);
    w->ListView1->setFocus();
    Tecla(w->ListView1, Qt::Key_Return);
    QVERIFY(!w->isVisible());
    const QString razon = m->Texto(4, 0).toString(), codigo = m->Texto(4, 1).toString();
    // One value per returned field; NO_HAY is not in the list, and the expected value for it is
    // the first column's text.
    QCOMPARE(*w->Valores, (QVariantList{razon, razon, codigo}));
    QCOMPARE(w->ValorDevuelto.toString(), codigo);

    // Check-box mode: the checked rows' values, in list order; none checked is an empty collection.
    auto v = abrir(QStringLiteral("SELECT CODIGO, NOMBRE FROM MARCAS"), [](Lib_FrmCons3 &x) { x.CheckBoxes = true; });
    v->CmdAceptar->click();
    // Accepting with nothing checked gives an empty collection, not a null one, and CampoDevuelto
    // becomes the first column's name.
    QVERIFY(v->Valores && v->Valores->isEmpty());
    QCOMPARE(v->CampoDevuelto, QStringLiteral("CODIGO"));
    // Shown again because accepting hid the window.
    v->show();
    v->Modelo()->Marcar(4, true);
    v->Modelo()->Marcar(2, true);
    v->CampoDevuelto = QStringLiteral("NOMBRE");
    v->CmdAceptar->click();
    // Rows 2 and 4 come back in list order, doce then vacio, although row 4 was checked first.
    QCOMPARE(*v->Valores, (QVariantList{QStringLiteral("doce"), QStringLiteral("vacio")}));

    // Cancel: nothing chosen, and the collections unset; Escape is cancel.
    auto c = abrir(kClientes);
    c->CmpsDevueltos = NuevaColeccion();
    c->ValorDevuelto = QStringLiteral("x");
    Tecla(c.get(), Qt::Key_Escape);
    QVERIFY(!c->isVisible());
    QCOMPARE(c->ValorDevuelto.toString(), QString());
    // Cancel clears the returned value and drops both collections.
    QVERIFY(!c->Valores && !c->CmpsDevueltos);
}

void TstLibFrmCons3::marcarTodos()
{
    auto w = abrir(QStringLiteral("SELECT CODIGO, NOMBRE FROM MARCAS"), [](Lib_FrmCons3 &v) { v.CheckBoxes = true; });
    // CmdTodos inverts every mark: row 0, checked before, ends unchecked, and all the others end
    // checked.
    w->Modelo()->Marcar(0, true);
    w->CmdTodos->click();
    QCOMPARE(w->Modelo()->Marcada(0), false);
    for (int i = 1; i < w->Modelo()->rowCount(); ++i)
        QVERIFY(w->Modelo()->Marcada(i));
}

void TstLibFrmCons3::programaDeMantenimiento_data()
{
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<QString>("programa");
    QTest::addColumn<QString>("parametro");
    // Table names match without regard to case or surrounding blanks; customers and suppliers
    // share a program and differ only in the parameter.
    QTest::newRow("customers") << "vt_clientes" << "SHELL:V_MA_CLIENTES" << "1";
    QTest::newRow("suppliers") << "VT_PROVEEDORES" << "SHELL:V_MA_CLIENTES" << "0";
    QTest::newRow("technicians") << "V_TA_TECNICOS" << "SHELL:V_TA_Tecnicos" << "";
    QTest::newRow("sellers") << "V_TA_VENDEDORES" << "SHELL:V_TA_VENDEDORES" << "";
    QTest::newRow("articles") << "V_MA_ARTICULOS" << "SHELL:V_MA_ARTICULOS" << "";
    QTest::newRow("articles' lookup view") << "VT_MA_ARTICULOS" << "SHELL:V_MA_ARTICULOS" << "";
    // Any other table goes to the generic program, with the trimmed table name as the parameter.
    QTest::newRow("any other table") << " V_TA_RUBROS " << "SHELL:V_TA_TABLAS" << "V_TA_RUBROS";
}

void TstLibFrmCons3::programaDeMantenimiento()
{
    QFETCH(QString, tabla);
    QFETCH(QString, programa);
    QFETCH(QString, parametro);
    const SentenciasConsulta::Mantenimiento m = SentenciasConsulta::ProgramaMantenimiento(tabla);
    QCOMPARE(m.programa, programa);
    QCOMPARE(m.parametro, parametro);
}

void TstLibFrmCons3::lineaDeFilasCortadas_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("linea");  // empty: no line
    QTest::addColumn<QString>("contada"); // after the click
    // TOP 1000 of 60,000 rows fills the limit, so the line shows; a click counts the whole
    // statement, with dots as thousands separators.
    QTest::newRow("cut at exactly n")
        << "SELECT TOP 1000 CODIGO, NOMBRE FROM MUCHAS ORDER BY CODIGO"
        << "Se muestran los primeros 1.000 registros. Escriba en una columna y pulse F5 para buscar en toda la tabla."
        << "1.000 de 60.000";
    QTest::newRow("a condition counted too")
        << "SELECT TOP 40 CODIGO FROM MUCHAS  with(nolock)  WHERE CODIGO LIKE 'R0%' ORDER BY CODIGO"
        << "Se muestran los primeros 40 registros. Escriba en una columna y pulse F5 para buscar en toda la tabla."
        << "40 de 9.999";
    // Not cut: no line, and Ctrl+F5 gives the list's own count.
    QTest::newRow("one row short of the limit") << "SELECT TOP 60001 CODIGO FROM MUCHAS" << "" << "60.000 registros";
    // Without TOP nothing is cut; R00001 to R04754 are 4,754 rows.
    QTest::newRow("no limit") << "SELECT CODIGO FROM MUCHAS WHERE CODIGO <= 'R04754'" << "" << "4.754 registros";
    // A single row uses the singular "registro".
    QTest::newRow("a single row") << "SELECT CODIGO FROM MUCHAS WHERE CODIGO = 'R00001'" << "" << "1 registro";
}

void TstLibFrmCons3::lineaDeFilasCortadas()
{
    QFETCH(QString, sql);
    QFETCH(QString, linea);
    QFETCH(QString, contada);
    auto w = abrir(sql);
    QCOMPARE(w->lblTruncado->isVisible(), !linea.isEmpty());
    QCOMPARE(w->Sql, sql + u' '); // the statement itself is untouched
    if (linea.isEmpty()) {
        // Ctrl+F5 from the search box, where the operator is: a count, no new search.
        QVERIFY(w->CmbSearch.at(0)->lineEdit()->hasFocus());
        Tecla(w->CmbSearch.at(0)->lineEdit(), Qt::Key_F5, Qt::ControlModifier);
        QVERIFY(w->lblTruncado->isVisible());
        QCOMPARE(w->lblTruncado->text(), contada);
        QCOMPARE(w->Sql, sql + u' ');
        return;
    }
    QCOMPARE(w->lblTruncado->text(), linea);
    // The line sits below the list and moves nothing else.
    QVERIFY(w->lblTruncado->y() >= w->ListView1->y() + w->ListView1->height());
    // The label's bottom edge, mapped into the window, ends at or above Frame1, the frame that
    // holds the buttons.
    QVERIFY(w->lblTruncado->mapTo(w.get(), QPoint(0, w->lblTruncado->height())).y() <= w->Frame1->y());
    const QRect lista = w->ListView1->geometry();
    QTest::mouseClick(w->lblTruncado, Qt::LeftButton);
    QCOMPARE(w->lblTruncado->text(), contada);
    // Counting changes only the label text; the list keeps its geometry.
    QCOMPARE(w->ListView1->geometry(), lista);
}

namespace {

// RFC 4180 read back: fields split by `separador`, quoted ones with their
// doubled quotes, line breaks inside quotes kept.
QList<QStringList> LeerCsv(const QString &texto, QChar separador)
{
    // Starts with one open record. Fields are stored only when a separator or a CR LF follows
    // them, so every record, the last included, must end with CR LF.
    QList<QStringList> filas{{}};
    QString campo;
    bool citado = false;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (citado) {
            // Inside quotes, a doubled quote is one quote, and a single quote closes the quoted
            // part.
            if (c == u'"' && i + 1 < texto.size() && texto.at(i + 1) == u'"') {
                campo += u'"';
                ++i;
            } else if (c == u'"') {
                citado = false;
            } else {
                campo += c;
            }
        } else if (c == u'"') {
            citado = true;
        } else if (c == separador) {
            filas.last().append(campo);
            campo.clear();
        } else if (c == u'\r' && i + 1 < texto.size() && texto.at(i + 1) == u'\n') {
            filas.last().append(campo);
            campo.clear();
            filas.append(QStringList());
            ++i;
        } else {
            campo += c;
        }
    }
    // Drops the empty record that the final CR LF opened.
    if (filas.last().isEmpty() && campo.isEmpty())
        filas.removeLast();
    return filas;
}

}

void TstLibFrmCons3::sentenciaDeConteo_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("conteo");
    // The TOP clause and the final ORDER BY are removed, and the rest is wrapped as a derived
    // table named CONTEO.
    QTest::newRow("limit and ordering left out")
        << "SELECT TOP 1000 A,B FROM T  with(nolock)  WHERE C = 0 ORDER BY A "
        << "SELECT COUNT(*) AS FILAS FROM (SELECT A,B FROM T  with(nolock)  WHERE C = 0) AS CONTEO";
    // "order by" inside a quoted literal is not taken for the ordering, and the trailing blank is
    // dropped.
    QTest::newRow("an ordering searched for is no ordering")
        << "SELECT TOP 5 A FROM T where A like 'order by%' "
        << "SELECT COUNT(*) AS FILAS FROM (SELECT A FROM T where A like 'order by%') AS CONTEO";
    // Only the outer ORDER BY goes; the subquery keeps its own ordering and its TOP.
    QTest::newRow("the ordering of a subquery stays")
        << "SELECT TOP 5 A FROM T WHERE A IN (SELECT TOP 1 A FROM U ORDER BY A) ORDER BY ISNULL(A, '')"
        << "SELECT COUNT(*) AS FILAS FROM (SELECT A FROM T WHERE A IN (SELECT TOP 1 A FROM U ORDER BY A)) AS CONTEO";
}

void TstLibFrmCons3::sentenciaDeConteo()
{
    QFETCH(QString, sql);
    QFETCH(QString, conteo);
    QCOMPARE(SentenciasConsulta::SentenciaDeConteo(sql), conteo);
}

void TstLibFrmCons3::conteoPorSiSolo_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<qint64>("presupuesto"); // ms
    QTest::addColumn<QString>("linea");
    QTest::addColumn<qint64>("tope"); // ms the count may keep the window

    const QString resto = QStringLiteral(". Escriba en una columna y pulse F5 para buscar en toda la tabla.");
    // Within the budget the count finishes, and the line gives both numbers.
    QTest::newRow("within the budget") << "SELECT TOP 1000 CODIGO, NOMBRE FROM MUCHAS ORDER BY CODIGO" << qint64(5000)
                                       << "Se muestran 1.000 de 60.000 registros" + resto << qint64(5000);
    // The WHERE is counted too: 9,999 codes start with R0.
    QTest::newRow("a condition counted too")
        << "SELECT TOP 40 CODIGO FROM MUCHAS  with(nolock)  WHERE CODIGO LIKE 'R0%' ORDER BY CODIGO" << qint64(5000)
        << "Se muestran 40 de 9.999 registros" + resto << qint64(5000);
    // 60,000 × 60,000 rows: no count ends within a second.
    QTest::newRow("past the budget") << "SELECT TOP 100 a.CODIGO FROM MUCHAS a, MUCHAS b" << qint64(300)
                                     << "Se muestran 100 de más de 100 registros (Ctrl+F5 los cuenta)" + resto
                                     << qint64(600);
}

// A cut list counts its whole statement by itself once the window is idle.
void TstLibFrmCons3::conteoPorSiSolo()
{
    QFETCH(QString, sql);
    QFETCH(qint64, presupuesto);
    QFETCH(QString, linea);
    QFETCH(qint64, tope);
    OperadorGuionado operador;
    auto w = abrir(sql);
    // The budget is set while the count is still pending; it starts once the window is idle.
    w->Conteo()->presupuesto = presupuesto;
    QVERIFY(w->Conteo()->Pendiente());
    QSignalSpy fin(w->Conteo(), &ConteoConsulta::sinTotal);
    QSignalSpy total(w->Conteo(), &ConteoConsulta::contado);
    QElapsedTimer reloj;
    reloj.start();
    // Waits up to ten seconds for either outcome: sinTotal when the budget runs out, or contado
    // with a total.
    QVERIFY(QTest::qWaitFor([&] { return fin.size() + total.size() > 0; }, 10000));
    QVERIFY2(reloj.elapsed() < tope, qPrintable(QString::number(reloj.elapsed())));
    QCOMPARE(w->lblTruncado->text(), linea);
    QCOMPARE(w->Sql, sql + u' ');
    QCOMPARE(operador.mostrados().size(), 0);
    // Only rows that got a total go on to the check below.
    if (!fin.isEmpty())
        return;
    // A statement that is not one read-only SELECT is never counted by itself.
    w->Conteo()->Comenzar(QStringLiteral("SELECT CODIGO FROM MUCHAS; DELETE FROM MUCHAS"),
                          []() -> db::Connection & { return DB_Dll::Compartido().gCnn(); });
    // Pendiente is false right after Comenzar, so the statement was refused without starting.
    QVERIFY(!w->Conteo()->Pendiente());
}

// A keystroke during a long count stops it at once and lands where it was typed.
void TstLibFrmCons3::conteoCedeAlTeclado()
{
    OperadorGuionado operador;
    auto w = abrir(QStringLiteral("SELECT TOP 100 a.CODIGO, a.NOMBRE FROM MUCHAS a, MUCHAS b"));
    // A 20-second budget, so only the key can end this count early.
    w->Conteo()->presupuesto = 20000;
    QSignalSpy fin(w->Conteo(), &ConteoConsulta::sinTotal);
    QLineEdit *caja = w->CmbSearch.at(0)->lineEdit();
    caja->setFocus();
    QElapsedTimer tecla;
    qint64 demora = -1;
    // The delay is read the moment sinTotal fires, measured from the keystroke.
    connect(w->Conteo(), &ConteoConsulta::sinTotal, w.get(), [&] { demora = tecla.elapsed(); });
    // The key comes while the count runs (it starts after 50 ms of idle window).
    QTimer::singleShot(250, w.get(), [&] {
        tecla.start();
        QTest::keyClick(caja, Qt::Key_X);
    });
    QVERIFY(QTest::qWaitFor([&] { return !fin.isEmpty(); }, 10000));
    QVERIFY(QTest::qWaitFor([&] { return caja->text() == QLatin1String("x"); }, 2000));
    qInfo("La tecla detuvo el conteo en %lld ms", demora);
    // Less than 100 ms from key to stop, and the typed x must also have reached the box.
    QVERIFY2(demora >= 0 && demora < 100, qPrintable(QString::number(demora)));
    QVERIFY2(w->lblTruncado->text().contains(QStringLiteral("de más de 100 registros")),
             qPrintable(w->lblTruncado->text()));
    QCOMPARE(operador.mostrados().size(), 0);
}

void TstLibFrmCons3::sentenciaDePalabras_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("sinAcentos");
    QTest::addColumn<QString>("esperada");
    // Words are split on blanks, ignoring leading, trailing and doubled ones; each word is
    // searched in every column with OR, the words are joined with AND, and the whole goes before
    // ORDER BY.
    QTest::newRow("two words, two columns, before the ordering")
        << "SELECT TOP 1000 A,B FROM T WHERE C = 0 ORDER BY A" << " gar  mad " << false
        << "SELECT TOP 1000 A,B FROM T WHERE C = 0  and (A like '%gar%' OR B like '%gar%') AND "
           "(A like '%mad%' OR B like '%mad%') ORDER BY A";
    // With no WHERE, the clause starts with " where " and ends with a blank; % is escaped with a
    // backslash and an ESCAPE clause, and the quote is doubled.
    QTest::newRow("wildcards and a quote stay in their literal")
        << "SELECT A,B FROM T" << "50% o'b" << false
        << "SELECT A,B FROM T where (A like '%50\\%%' ESCAPE '\\' OR B like '%50\\%%' ESCAPE '\\') AND "
           "(A like '%o''b%' OR B like '%o''b%') ";
    // Accents are decided word by word: a word with no accent is lower-cased and gets CI_AI, and ñ
    // does not count as an accent.
    QTest::newRow("accents: each word by its own")
        << "SELECT A,B FROM T" << "RAMON Peña" << true
        << "SELECT A,B FROM T where (A COLLATE Modern_Spanish_CI_AI like '%ramon%' OR B COLLATE Modern_Spanish_CI_AI "
           "like '%ramon%') AND (A COLLATE Modern_Spanish_CI_AI like '%peña%' OR B COLLATE Modern_Spanish_CI_AI "
           "like '%peña%') ";
    // A word with an accent keeps its text as typed and gets CI_AS.
    QTest::newRow("accents: a typed accent counts")
        << "SELECT A,B FROM T" << "josé" << true
        << "SELECT A,B FROM T where (A COLLATE Modern_Spanish_CI_AS like '%josé%' OR B COLLATE Modern_Spanish_CI_AS "
           "like '%josé%') ";
    QTest::newRow("no word, nothing composed") << "SELECT A,B FROM T" << "  " << false << "";
    // An unclosed quote in the statement stops the composition: compuesta is false and sql is
    // empty.
    QTest::newRow("an open literal, nothing composed") << "SELECT A,B FROM T WHERE A = 'x" << "gar" << false << "";
}

void TstLibFrmCons3::sentenciaDePalabras()
{
    QFETCH(QString, sql);
    QFETCH(QString, texto);
    QFETCH(bool, sinAcentos);
    QFETCH(QString, esperada);
    const SentenciasConsulta::NuevaBusqueda b =
        SentenciasConsulta::ArmarPalabras(sql, {QStringLiteral("A"), QStringLiteral("B")}, texto, sinAcentos);
    QCOMPARE(b.compuesta, !esperada.isEmpty());
    QCOMPARE(b.sql, esperada);
}

void TstLibFrmCons3::exportarFilas()
{
    auto w = abrir(QStringLiteral("SELECT A, B, C FROM EXPORTAR"));
    const ModeloConsulta *m = w->Modelo();
    QCOMPARE(m->rowCount(), 1000);
    // As shown: sorted by C descending, C moved first, B narrowed away.
    w->ListView1_ColumnClick(2);
    // C is moved to the first position and B narrowed to zero, so the export writes C then A.
    w->ListView1->horizontalHeader()->moveSection(2, 0);
    w->ListView1->horizontalHeader()->resizeSection(1, 0);
    const QString ruta = m_entorno->ruta(QStringLiteral("consulta.csv"));
    OperadorGuionado operador;
    operador.elegirArchivo(ruta);
    w->ListView1->setFocus();
    // Ctrl+E in the list asks for a file, and the queued path answers.
    Tecla(w->ListView1, Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(operador.pendientes(), 0);
    const QByteArray bytes = LeerArchivo(ruta);
    // The file must start with these three bytes; parsing begins after them.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    const QList<QStringList> filas = LeerCsv(QString::fromUtf8(bytes.mid(3)), u';');
    // One header row plus 1,000 data rows, separated by semicolons.
    QCOMPARE(filas.size(), 1001);
    QCOMPARE(filas.first(), (QStringList{QStringLiteral("C"), QStringLiteral("A")}));
    for (int i = 0; i < 1000; ++i)
        QCOMPARE(filas.at(i + 1), (QStringList{m->Texto(i, 2).toString(), m->Texto(i, 0).toString()}));
    // The first data row has C = 1000, as sorted; its A keeps the line break and the quotes
    // through the CSV quoting.
    QCOMPARE(filas.at(1).at(1), QStringLiteral("línea 1000\nsigue \"ñ\""));
    // The .parcial working file is gone once the export ends.
    QVERIFY(!QFile::exists(ruta + QStringLiteral(".parcial")));
    // The line under the list says what was written and where.
    QVERIFY(w->lblTruncado->isVisibleTo(w.get()));
    QCOMPARE(w->lblTruncado->text(),
             QStringLiteral("Se exportaron 1.000 filas a ") + QDir::toNativeSeparators(ruta));
}

void TstLibFrmCons3::exportarAUnaCarpetaSinPermiso()
{
    auto w = abrir(QStringLiteral("SELECT A, B, C FROM EXPORTAR"));
    const QString carpeta = m_entorno->ruta(QStringLiteral("cerrada"));
    QVERIFY(QDir().mkpath(carpeta));
    // The folder is made unchangeable so the write fails; it is restored right after the call, so
    // it can be removed even if a check below fails.
    QVERIFY(FijarInmutable(carpeta, true));
    OperadorGuionado operador;
    operador.elegirArchivo(carpeta + QStringLiteral("/consulta.csv")).responder(DialogoOperador::vbOK);
    w->ExportarFilas();
    QVERIFY(FijarInmutable(carpeta, false));
    QCOMPARE(operador.pendientes(), 0);
    // The error says no file was written and uses the critical icon, and the folder is indeed
    // empty.
    QVERIFY(operador.ultimo().texto.contains(QStringLiteral("no se escribió ningún archivo")));
    QCOMPARE(operador.ultimo().icono(), int(DialogoOperador::vbCritical));
    QVERIFY(QDir(carpeta).entryList(QDir::Files).isEmpty());
    // Cancelling the dialog writes nothing and says nothing.
    operador.elegirArchivo({});
    w->ExportarFilas();
    // Three shown in all, two file choices and one error, so the cancelled choice added no
    // message.
    QCOMPARE(operador.mostrados().size(), 3);
}

void TstLibFrmCons3::tabACajaFueraDeVista()
{
    // Eight columns of 60 characters: far wider than the window.
    QStringList columnas;
    for (int i = 1; i <= 8; ++i)
        columnas << QStringLiteral("T200 AS C%1").arg(i);
    auto w = abrir(QStringLiteral("SELECT %1 FROM ANCHOS").arg(columnas.join(QStringLiteral(", "))));
    QCOMPARE(w->Modelo()->columnCount(), 8);
    // The columns are wider than the viewport, so the list scrolls sideways and the last box
    // starts out of view.
    QVERIFY(w->ListView1->horizontalScrollBar()->maximum() > 0);
    // The viewport rectangle in picFields coordinates, the same coordinates the boxes use.
    const QRect vista(w->ListView1->viewport()->mapTo(w->picFields, QPoint(0, 0)), w->ListView1->viewport()->size());
    const auto aLaVista = [&](int i) {
        const QRect caja = w->CmbSearch.at(i)->geometry();
        return caja.left() >= vista.left() && caja.right() <= vista.right();
    };
    QVERIFY(!aLaVista(7));
    for (int i = 1; i < 8; ++i) {
        // Tab from the focused box moves to the next one and scrolls it fully into view.
        Tecla(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(w->CmbSearch.at(i)->hasFocus());
        QVERIFY2(aLaVista(i), qPrintable(QStringLiteral("box %1 at %2, list %3..%4")
                                             .arg(i)
                                             .arg(w->CmbSearch.at(i)->x())
                                             .arg(vista.left())
                                             .arg(vista.right())));
    }
    // And back with Shift+Tab to the first.
    for (int i = 6; i >= 0; --i)
        Tecla(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(w->CmbSearch.at(0)->hasFocus());
    QVERIFY(aLaVista(0));
}

// A statement that runs long shows the progress sign after a second, and an
// Escape typed then stops it: the list stays empty and says so, nobody is
// asked anything, and the window still answers F5.
void TstLibFrmCons3::escapeCancelaUnaCargaLarga()
{
    OperadorGuionado operador;
    bool cartelVisto = false;
    QTimer mirar;
    mirar.setInterval(20);
    // Polls every 20 ms for the progress display and sends Escape to it once it is visible, so the
    // load must keep handling events while it runs.
    connect(&mirar, &QTimer::timeout, this, [&] {
        Lbf_CtrlDisplay *cartel = Dll_Display::Compartido().Ventana();
        if (!cartel || !cartel->isVisible())
            return;
        cartelVisto = true;
        mirar.stop();
        QTest::keyClick(cartel, Qt::Key_Escape);
    });
    mirar.start();
    QElapsedTimer reloj;
    reloj.start();
    // MUCHAS crossed with itself is 3.6 billion rows; only the Escape can end this load in time.
    auto w = abrir(QStringLiteral("SELECT COUNT(*) AS N FROM MUCHAS a, MUCHAS b"));
    const qint64 ms = reloj.elapsed();
    mirar.stop();
    QVERIFY(cartelVisto);
    QVERIFY2(ms < 10000, qPrintable(QString::number(ms)));
    QCOMPARE(w->Modelo()->rowCount(), 0);
    QVERIFY(w->lblTruncado->isVisibleTo(w.get()));
    // The list is empty and the line says the reading was cancelled; no dialog is shown, the
    // progress display is hidden, and the window stays open.
    QVERIFY2(w->lblTruncado->text().startsWith(QStringLiteral("Se canceló la lectura")), qPrintable(w->lblTruncado->text()));
    QVERIFY2(operador.mostrados().isEmpty(), qPrintable(operador.describir()));
    QVERIFY(!Dll_Display::Compartido().Ventana() || !Dll_Display::Compartido().Ventana()->isVisible());
    QVERIFY(w->isVisible());
}

// A disk that fills up during the export is named in Spanish, and no file is left.
void TstLibFrmCons3::exportarConElDiscoLleno()
{
    auto w = abrir(QStringLiteral("SELECT A, B, C FROM EXPORTAR"));
    const QString ruta = m_entorno->ruta(QStringLiteral("lleno.csv"));
    // Every write to /dev/full fails as a full disk does.
    QVERIFY(QFile::link(QStringLiteral("/dev/full"), ruta + QStringLiteral(".parcial")));
    OperadorGuionado operador;
    operador.elegirArchivo(ruta).responder(DialogoOperador::vbOK);
    w->ExportarFilas();
    QCOMPARE(operador.pendientes(), 0);
    QVERIFY2(operador.ultimo().texto.contains(QStringLiteral("el disco está lleno")), qPrintable(operador.ultimo().texto));
    // No final file is left, and the .parcial link itself was removed.
    QVERIFY(!QFileInfo::exists(ruta));
    QVERIFY(!QFileInfo(ruta + QStringLiteral(".parcial")).isSymLink());
}

void TstLibFrmCons3::celdasQueSeRianFormulas_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("campo");
    // A leading =, +, @ or - would be read as a formula, so the field is quoted and prefixed with
    // an apostrophe.
    QTest::newRow("equals") << "=1+2" << "\"'=1+2\"";
    QTest::newRow("plus, a phone") << "+54 11 4444" << "\"'+54 11 4444\"";
    QTest::newRow("at") << "@SUM(A1)" << "\"'@SUM(A1)\"";
    QTest::newRow("minus, an expression") << "-2+3" << "\"'-2+3\"";
    // Quotes inside the text are doubled after the prefix.
    QTest::newRow("hyperlink with quotes")
        << "=HYPERLINK(\"http://x\";\"y\")" << "\"'=HYPERLINK(\"\"http://x\"\";\"\"y\"\")\"";
    // A minus followed by a number, decimal comma included, stays a plain number; a lone minus
    // does not.
    QTest::newRow("negative amount stays a number") << "-12,50" << "-12,50";
    QTest::newRow("negative whole number") << "-7" << "-7";
    QTest::newRow("lone minus") << "-" << "\"'-\"";
    // Only the first character counts.
    QTest::newRow("sign inside is plain text") << "A=B" << "A=B";
}

void TstLibFrmCons3::celdasQueSeRianFormulas()
{
    QFETCH(QString, texto);
    QFETCH(QString, campo);
    QCOMPARE(ExportacionConsulta::Campo(texto, u';'), campo);
}

// ---- Remembered widths ----

void TstLibFrmCons3::anchosRecordados()
{
    const QString archivo = m_entorno->ruta(AnchosConsulta::kArchivo);
    {
        // With GrabarCfg on, Descargar writes this table's widths.
        auto w = abrir(kClientes, [](Lib_FrmCons3 &v) { v.GrabarCfg = true; });
        QCOMPARE(w->TablaConsulta(), QStringLiteral("VT_CLIENTES"));
        w->ListView1->horizontalHeader()->resizeSection(0, 160);
        w->ListView1->horizontalHeader()->resizeSection(1, 100);
        QCOMPARE(w->CmbSearch.at(1)->x() - w->CmbSearch.at(0)->x(), 160);
        w->Descargar();
        w->Descargar(); // written once
    }
    const double tpp = Lib_FrmCons3().TwipsPorPixel();
    // One line: the quoted table name, then the widths in twips (pixels times TwipsPorPixel), each
    // followed by "|", quoted, ending in CR LF.
    const QByteArray linea = "\"VT_CLIENTES\",\"" + QByteArray::number(160 * tpp) + "|" + QByteArray::number(100 * tpp)
        + "|\"\r\n";
    QCOMPARE(LeerArchivo(archivo), linea);

    // The next window of the table opens with them; without GrabarCfg it stores nothing.
    QVERIFY(EscribirArchivo(archivo, "\"VT_CLIENTES\",\"" + QByteArray::number(90 * tpp) + "|"
                                         + QByteArray::number(45 * tpp) + "|\"\r\n"));
    auto w = abrir(kClientes);
    // Read back into pixels as 90 and 45.
    QCOMPARE(w->ListView1->horizontalHeader()->sectionSize(0), 90);
    QCOMPARE(w->ListView1->horizontalHeader()->sectionSize(1), 45);
    w->ListView1->horizontalHeader()->resizeSection(0, 300);
    w->Descargar();
    // Without GrabarCfg the 300-pixel resize is not stored, and the file is unchanged.
    QCOMPARE(LeerArchivo(archivo), "\"VT_CLIENTES\",\"" + QByteArray::number(90 * tpp) + "|" + QByteArray::number(45 * tpp)
                                       + "|\"\r\n");
}

// Remembered widths of a few pixels make a narrow window, never one whose
// buttons stand on one another.
void TstLibFrmCons3::anchosEstrechosNoSuperponenBotones()
{
    QVERIFY(EscribirArchivo(m_entorno->ruta(AnchosConsulta::kArchivo), "\"VT_CLIENTES\",\"15|15|15|\"\r\n"));
    auto w = abrir(kClientes);
    // 15 twips divided by TwipsPorPixel, rounded.
    QCOMPARE(w->ListView1->horizontalHeader()->sectionSize(0), qRound(15 / w->TwipsPorPixel()));
    QList<QPushButton *> botones;
    for (QPushButton *b : {w->CmdAceptar, w->CmdCancelar, w->CmdNueva})
        if (b->isVisibleTo(w.get()))
            botones.append(b);
    // At least two buttons must be visible for the overlap check to mean anything.
    QVERIFY(botones.size() >= 2);
    for (qsizetype i = 0; i < botones.size(); ++i) {
        QVERIFY(w->Frame1->rect().contains(botones.at(i)->geometry()));
        for (qsizetype j = i + 1; j < botones.size(); ++j)
            QVERIFY2(!botones.at(i)->geometry().intersects(botones.at(j)->geometry()),
                     qPrintable(QStringLiteral("%1 and %2").arg(i).arg(j)));
    }
}

void TstLibFrmCons3::anchosDanados_data()
{
    QTest::addColumn<QByteArray>("contenido");
    QTest::addColumn<QList<int>>("anchos"); // -1: the width the field gives
    // In the expected list each number is the file's twips over 15: 1500 gives 100 and 900 gives
    // 60; the third column has no entry and keeps its default.
    QTest::newRow("two widths for three columns") << QByteArray("\"VT_CLIENTES\",\"1500|900|\"\r\n")
                                                  << QList<int>{100, 60, -1};
    // -1 means the width the reference window took from the field.
    QTest::newRow("garbage") << QByteArray("\x01\x02\xff garbage\r\n") << QList<int>{-1, -1, -1};
    // An unreadable width is dropped, along with every width after it.
    QTest::newRow("not a number") << QByteArray("\"VT_CLIENTES\",\"1500|abc|900|\"\r\n") << QList<int>{100, -1, -1};
    // Widths are held between 0 and 20000 pixels; the 20000 is compared directly, not scaled.
    QTest::newRow("huge numbers held to the screen's reach")
        << QByteArray("\"VT_CLIENTES\",\"99999999999|1500|-5|\"\r\n") << QList<int>{20000, 100, 0};
    // Names match without regard to case, and the later line wins: 300 twips gives 20.
    QTest::newRow("the last entry wins")
        << QByteArray("\"vt_clientes\",\"150|150|150|\"\r\n\"VT_CLIENTES\",\"300|300|300|\"\r\n") << QList<int>{20, 20, 20};
    // An entry with fewer widths than columns ends the reading: its 150 gives 10, and the later
    // line is never used.
    QTest::newRow("a short entry ends the reading")
        << QByteArray("\"VT_CLIENTES\",\"150|\"\r\n\"VT_CLIENTES\",\"300|300|300|\"\r\n") << QList<int>{10, -1, -1};
}

void TstLibFrmCons3::anchosDanados()
{
    QFETCH(QByteArray, contenido);
    QFETCH(QList<int>, anchos);
    // A window opened before the file is written supplies the field-derived widths to compare
    // against.
    auto referencia = abrir(QStringLiteral("SELECT TOP 5 RAZON_SOCIAL,CODIGO,CONTACTO FROM VT_CLIENTES"));
    QVERIFY(EscribirArchivo(m_entorno->ruta(AnchosConsulta::kArchivo), contenido));
    auto w = abrir(QStringLiteral("SELECT TOP 5 RAZON_SOCIAL,CODIGO,CONTACTO FROM VT_CLIENTES"));
    const double tpp = w->TwipsPorPixel();
    for (int c = 0; c < 3; ++c) {
        // Values above 10000 are pixel caps taken as they are; the others are multiplied by 15 and
        // then turned into pixels.
        const int esperado = anchos.at(c) < 0 ? referencia->ListView1->horizontalHeader()->sectionSize(c)
                                              : (anchos.at(c) > 10000 ? anchos.at(c) : qRound(anchos.at(c) * 15 / tpp));
        QCOMPARE(w->ListView1->horizontalHeader()->sectionSize(c), esperado);
    }
}

void TstLibFrmCons3::ventanaMasAnchaQueLaPantalla()
{
    auto w = abrir(QStringLiteral("SELECT T200, T200, T200, T200, T200, T200 FROM ANCHOS"));
    const double tpp = w->TwipsPorPixel();
    const int pantalla = w->screen()->geometry().width();
    // The window is held to the screen's width less 480 and 120 twips, converted back to pixels.
    QCOMPARE(w->width(), qRound((pantalla * tpp - 480 - 120) / tpp));
    QVERIFY(w->HScroll1->isVisible());
    // The window's own bar covers a fixed range of 32700.
    QCOMPARE(w->HScroll1->maximum(), 32700);
    // The bar moves the list and its search boxes together.
    const int antes = w->CmbSearch.at(1)->x();
    w->HScroll1->setValue(1500);
    // 1500 twips on the bar scroll the list by 1500/TwipsPorPixel pixels and move the boxes left
    // by the same amount.
    QCOMPARE(w->ListView1->horizontalScrollBar()->value(), qRound(1500 / tpp));
    QCOMPARE(w->CmbSearch.at(1)->x(), antes - qRound(1500 / tpp));

    // A narrow list makes a narrow window, down to the width its buttons need.
    auto angosta = abrir(QStringLiteral("SELECT T5 FROM ANCHOS"));
    const double total = angosta->ListView1->horizontalHeader()->sectionSize(0) * tpp;
    // A narrow window is the column width plus 360 and 280 less 120 twips, but never narrower than
    // AnchoMinimoBotones.
    QCOMPARE(angosta->width(), qMax(qRound((total + 360 + 280 - 120) / tpp), angosta->AnchoMinimoBotones()));
    QVERIFY(!angosta->HScroll1->isVisible());
}

QTEST_MAIN(TstLibFrmCons3)
#include "tst_lib_frm_cons3.moc"
