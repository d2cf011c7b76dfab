/*
 * Tests the tree lookup window against a demo company database. The window is reached through the
 * shared lookup request, as the suite's other code reaches it. `initTestCase` builds a template
 * database once, adding small tables for the tree cases, and registers the window factory. Each
 * test then gets a fresh environment from `init`, and `cleanup` releases the window, the shared
 * data layer and the environment in that order. `consultar` opens the window modally and hands it
 * to a per-test lambda. `Dibujo` and `Cerradas` turn the model and view into strings that the
 * assertions compare. Tests share `Lib_ClsCons3::Compartido()`, so each one puts back any switch
 * it sets.
 */
#include "data/BasePrueba.h"
#include "data/DB_Dll.h"
#include "lookup/Lib_ClsCons3.h"
#include "lookup/FiltroArbol.h"
#include "lookup/Lib_FrmCons3Tree.h"
#include "lookup/ModeloArbol.h"
#include "lookup/SentenciasArbol.h"
#include "lookup/VentanasConsulta.h"
#include "suite/Sesion.h"
#include "support/EntornoPrueba.h"
#include "support/OperadorGuionado.h"
#include "support/VentanaModal.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <functional>
#include <optional>

namespace {

// The tree as nested texts: "root[child[grandchild],child]".
QString Dibujo(const QAbstractItemModel &m, const QModelIndex &padre = {})
{
    // Draws a node's children before the node's own text is added, so a node gets brackets only
    // when its drawing is not empty. An empty model, or one whose filter hides everything, draws
    // as an empty string.
    QStringList partes;
    for (int f = 0; f < m.rowCount(padre); ++f) {
        const QModelIndex i = m.index(f, 0, padre);
        const QString hijos = Dibujo(m, i);
        // A leaf adds only its text, as in "11 - Once". A parent wraps its children, as in "1 -
        // Uno[11 - Once]".
        partes << m.data(i).toString() + (hijos.isEmpty() ? QString() : u'[' + hijos + u']');
    }
    // Siblings are joined by commas in row order, so the tests' expected strings also check the
    // order of the nodes.
    return partes.join(u',');
}

// The shown branches that are closed, by text: none should be under a filter.
QStringList Cerradas(const QTreeView &v, const QModelIndex &padre = {})
{
    // Walks the view's own model, so under a filter only the rows the filter keeps are visited.
    QStringList r;
    const QAbstractItemModel &m = *v.model();
    for (int f = 0; f < m.rowCount(padre); ++f) {
        const QModelIndex i = m.index(f, 0, padre);
        // A node is listed only when it has rows below it and the view has it collapsed. Leaves
        // are never listed.
        if (m.rowCount(i) > 0 && !v.isExpanded(i))
            r << m.data(i).toString();
        // Recurses into every node, even collapsed ones, so a closed branch inside another closed
        // branch is listed too.
        r << Cerradas(v, i);
    }
    return r;
}

}

// The tree lookup window on the demo company database, reached through the
// lookup request as the suite's callers reach it: the families and the
// automatic trees, searching, F5, ticking subtrees, accepting by the column the
// caller wants, cancelling, and rows that cannot become nodes.
class TstLibFrmCons3Tree : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void familias();
    // QtTest runs each slot once per row that its `_data` slot adds with `newRow`, and `QFETCH`
    // reads the row's columns by name.
    void familiasEnAmbosMotores_data();
    void familiasEnAmbosMotores();
    void arbolAutomatico_data();
    void arbolAutomatico();
    void busquedaPorCodigoODescripcion();
    void busquedaSinAcentos();
    void nuevaBusqueda_data();
    void nuevaBusqueda();
    void f5FiltraYAcumula();
    void filtroConservaRamas_data();
    void filtroConservaRamas();
    void filtroPlanDeCuentas();
    void marcarSubarbol();
    void aceptar_data();
    void aceptar();
    void aceptarConCasillas();
    void cancelar();
    void filasQueNoSonNodos();
    void nodoSinPadre();

private:
    // A tree lookup through the request; `mirar` sees the window shown modally,
    // and the window is cancelled afterwards when `mirar` left it open.
    bool consultar(const QString &sql, const QString &campo, bool casillas,
                   const std::function<void(Lib_FrmCons3Tree &)> &mirar);

    // Holds the demo database built once in `initTestCase`. Each test opens a copy of it in its
    // own environment, so changes made by one test never reach the next.
    QTemporaryDir m_plantilla;
    // Optional so that `init` can build a new environment for each test and `cleanup` can destroy
    // it before the next one starts.
    std::optional<EntornoPrueba> m_entorno;
};

void TstLibFrmCons3Tree::initTestCase()
{
    QVERIFY(m_plantilla.isValid());
    // `CrearDemo` reports failure as a text. An empty result means the template was created.
    const QString demo = prueba::CrearDemo(QStringLiteral(CREAR_DEMO), m_plantilla.path(), 20);
    QVERIFY2(demo.isEmpty(), qPrintable(demo));
    // Adds tables for the tree cases. In AUTO, codes nest by prefix. PROFUNDO is one chain eight
    // levels deep, plus a second root. RAROS holds blanks, quotes and non-ASCII letters. REPETIDOS
    // repeats a code. CUENTAS holds accent pairs. PLAN builds a four-level plan: the fourth level
    // joins three digits with a two-digit suffix from 01 to 27, so 9·9·9·27 = 19,683 codes, for
    // example 1, 1, 1 and 01 giving "11101".
    QVERIFY(prueba::EjecutarSqlite(m_plantilla.filePath(QStringLiteral("EMPRESA.db")), QStringLiteral(
        "CREATE TABLE AUTO (CODIGO VARCHAR(10), DESCRIPCION VARCHAR(40));"
        "INSERT INTO AUTO VALUES ('1','Uno'),('11','Once'),('2','Dos'),('21','Veintiuno'),('211','Doscientos once');"
        "CREATE TABLE VACIA (CODIGO VARCHAR(10), DESCRIPCION VARCHAR(40));"
        "CREATE TABLE PROFUNDO (CODIGO VARCHAR(10), DESCRIPCION VARCHAR(40));"
        "INSERT INTO PROFUNDO VALUES ('1','n1'),('12','n2'),('123','n3'),('1234','n4'),('12345','n5'),"
        "('123456','n6'),('1234567','n7'),('12345678','n8'),('2','otra rama');"
        "CREATE TABLE RAROS (CODIGO VARCHAR(10), DESCRIPCION VARCHAR(40));"
        "INSERT INTO RAROS VALUES ('A B','con blanco'),('O''B','con comilla'),('Ñ1','ñandú'),('7','Fusible'),"
        "('8','fundición'),('FU9','tornillo');"
        "CREATE TABLE REPETIDOS (CODIGO VARCHAR(10), DESCRIPCION VARCHAR(40));"
        "INSERT INTO REPETIDOS VALUES ('1','uno'),('1','otra vez uno'),('2','dos');"
        "CREATE TABLE CUENTAS (CODIGO VARCHAR(10), DESCRIPCION VARCHAR(40));"
        "INSERT INTO CUENTAS VALUES ('1','Activo'),('11','Activo corriente'),('111','Disponibilidades'),"
        "('11101','Caja'),('11102','Bancos'),('2','Pasivo'),('21','Deudas'),('21101','Caja de ahorro del personal'),"
        "('3','Personas'),('31','Ramón'),('32','Ramon'),('33','Peña'),('34','Pena');"
        // An account plan of 20,000 codes in four levels: 9, 81, 729 and 19,683 ("11101 Cuenta 11101").
        "CREATE TABLE PLAN (CODIGO VARCHAR(10), DESCRIPCION VARCHAR(40));"
        "WITH RECURSIVE d(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM d WHERE n < 9),"
        " s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < 27)"
        " INSERT INTO PLAN SELECT c, 'Cuenta ' || c FROM ("
        "  SELECT a.n AS c FROM d a UNION ALL SELECT a.n || b.n FROM d a, d b"
        "  UNION ALL SELECT a.n || b.n || c.n FROM d a, d b, d c"
        "  UNION ALL SELECT a.n || b.n || c.n || printf('%02d', s.n) FROM d a, d b, d c, s);"
        "UPDATE PLAN SET DESCRIPCION = 'Caja' WHERE CODIGO = '11101';")));
    // Every tree lookup request from here on builds a `Lib_FrmCons3Tree` through this factory.
    // That is the window `MirarVentanaModal<Lib_FrmCons3Tree>` waits for in `consultar`.
    VentanasConsulta::EstablecerFabricaArbol([] { return std::make_unique<Lib_FrmCons3Tree>(); });
}

void TstLibFrmCons3Tree::init()
{
    // A fresh environment for each test. `emplace` destroys any earlier one first.
    m_entorno.emplace();
    // The logged-in user is set before the demo company is opened into the environment's folder.
    gUsuarioLogeado = QStringLiteral("MARTA");
    const QString abierta = prueba::AbrirEmpresaDemo(m_plantilla.path(), m_entorno->carpeta());
    QVERIFY2(abierta.isEmpty(), qPrintable(abierta));
    // Resets the shared lookup object, whose fields such as `Checks`, `CampoDevuelto` and
    // `BusquedaSinAcentos` the tests change.
    Lib_ClsCons3::Reiniciar();
}

void TstLibFrmCons3Tree::cleanup()
{
    // Releases the tree window kept by `VentanasConsulta` before the database it read from goes
    // away.
    VentanasConsulta::LiberarArbol();
    // Replaces the shared data layer with a default one, dropping its hold on the environment's
    // database before `reset` removes the environment.
    DB_Dll::Compartido() = DB_Dll{};
    m_entorno.reset();
}

// Sets the returned column and the tick-box mode on the shared lookup, then lets
// `MirarVentanaModal` run the request. While the request shows the window modally, `mirar`
// inspects or drives it. If the window is still open afterwards, it is cancelled. The result is
// what every test checks with `QVERIFY`.
bool TstLibFrmCons3Tree::consultar(const QString &sql, const QString &campo, bool casillas,
                                   const std::function<void(Lib_FrmCons3Tree &)> &mirar)
{
    Lib_ClsCons3 &consulta = Lib_ClsCons3::Compartido();
    consulta.CampoDevuelto = campo;
    consulta.Checks = casillas;
    Coleccion campos;
    QString clave, busqueda, where, opcional, defaults;
    // The request is made with this flag true and every other argument empty, so only `sql` and
    // the two settings above shape the window.
    bool arbol = true;
    return MirarVentanaModal<Lib_FrmCons3Tree>(
        [&] { consulta.ConsultaSearch(sql, campos, clave, busqueda, where, opcional, arbol, defaults); },
        [&](Lib_FrmCons3Tree &w) {
            // The tree's model keeps its contract through searches, F5 and marks.
            new QAbstractItemModelTester(w.Modelo(), QAbstractItemModelTester::FailureReportingMode::QtTest, w.Modelo());
            mirar(w);
        },
        [](Lib_FrmCons3Tree &w) { w.cmdCancelar_Click(); });
}

void TstLibFrmCons3Tree::familias()
{
    QString dibujo, primera;
    int nodos = 0;
    QVERIFY(consultar(QStringLiteral("SELECT IdFamilia, Descripcion FROM V_TA_FAMILIAS"), QStringLiteral("IDFAMILIA"),
                      false, [&](Lib_FrmCons3Tree &w) {
                          const ModeloArbol &m = *w.Modelo();
                          // `Cantidad` counts every node, the root "Consulta..." included.
                          nodos = m.Cantidad();
                          dibujo = Dibujo(m);
                          // Node keys are the code with an "A" prefix. `IndiceDe` turns the node
                          // found by `Nodo` into a model index, so only that family's children are
                          // drawn.
                          primera = Dibujo(m, m.IndiceDe(m.Nodo(QStringLiteral("A0101"))));
                      }));
    // Six families, four under each, three under each of those.
    QCOMPARE(nodos, 1 + 6 + 24 + 72);
    QVERIFY2(dibujo.startsWith(QStringLiteral("Consulta...[01 - Ferretería[0101 - Ferretería - Básicos[010101 - ")),
             qPrintable(dibujo.left(200)));
    QVERIFY(dibujo.contains(QStringLiteral("],02 - Pinturería[0201 - ")));
    QCOMPARE(primera, QStringLiteral("010101 - Ferretería - Básicos - línea 1,010102 - Ferretería - Básicos - línea 2,"
                                     "010103 - Ferretería - Básicos - línea 3"));
}

void TstLibFrmCons3Tree::familiasEnAmbosMotores_data()
{
    QTest::addColumn<bool>("odbc");
    QTest::newRow("embedded") << false;
    QTest::newRow("odbc") << true;
}

void TstLibFrmCons3Tree::familiasEnAmbosMotores()
{
    QFETCH(bool, odbc);
    // Only the ODBC row needs the driver; the embedded row always runs.
    if (odbc && !prueba::HayOdbcSqlite())
        QSKIP("The SQLite ODBC driver is missing");
    // The demo's families, copied into a database that the backend under test
    // made itself (the stock driver cannot compare the embedded backend's texts).
    DB_Dll &datos = DB_Dll::Compartido();
    QString leer = QStringLiteral("SELECT IdFamilia, Descripcion FROM TA_FAMILIAS");
    db::Recordset demo;
    datos.AbrirRecordset(leer, demo);
    QStringList valores;
    for (; !demo.Eof(); demo.MoveNext())
        valores << QStringLiteral("('%1', '%2')").arg(demo.Fields(0).Value().toString(),
                                                     demo.Fields(1).Value().toString());
    datos.CierraRecordset(demo);
    // The statement as the data layer runs it, its administrator prefix removed.
    const QString sql = datos.GuardiaSentencia(SentenciasArbol::SentenciaFamilias());
    // Drops the shared connection to the demo company, so the statement now runs only on the new
    // ARBOL database.
    datos = DB_Dll{};

    prueba::RegistrarServidorOdbc(m_entorno->carpeta());
    prueba::CrearBase(m_entorno->carpeta() + QStringLiteral("datos"), QStringLiteral("ARBOL"));
    db::Connection cn;
    // The same database is reached either through the ODBC server name or through "LOCAL",
    // depending on the row.
    QVERIFY_DB(cn, cn.Open(prueba::CadenaSqlServer(odbc ? prueba::kServidorOdbc : QStringLiteral("LOCAL"),
                                                   QStringLiteral("ARBOL"))));
    // Both views are created over one table, so the statement finds the rows under either view
    // name.
    QVERIFY_DB(cn, cn.Execute(QStringLiteral(
                       "CREATE TABLE TA_FAMILIAS (IdFamilia VARCHAR(10) NOT NULL PRIMARY KEY, Descripcion VARCHAR(60))\n"
                       "CREATE VIEW V_TA_FAMILIAS AS SELECT IdFamilia, Descripcion FROM TA_FAMILIAS\n"
                       "CREATE VIEW SS_V_TA_FAMILIAS AS SELECT IdFamilia, Descripcion FROM TA_FAMILIAS\n"
                       "INSERT INTO TA_FAMILIAS VALUES ")
                       + valores.join(u',')));
    db::Recordset rs;
    QVERIFY_DB(cn, rs = cn.Execute(sql));
    int filas = 0;
    while (!rs.Eof()) {
        // The parent of a family is its code less its last two digits.
        const QString codigo = rs.Fields(0).Value().toString();
        // The statement's third column is the parent code. For example, "010101" must have "0101",
        // and "0101" must have "01".
        const QVariant relativo = rs.Fields(2).Value();
        // A two-character code is a top-level family, so its parent must be NULL.
        if (codigo.size() == 2)
            QVERIFY2(relativo.isNull(), qPrintable(codigo));
        else
            QCOMPARE(relativo.toString(), codigo.chopped(2));
        ++filas;
        rs.MoveNext();
    }
    // 6 + 24 + 72 = 102 rows. The statement returns no row for the root.
    QCOMPARE(filas, 102);
}

void TstLibFrmCons3Tree::arbolAutomatico_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("dibujo");

    // Each code hangs under the longest code that is its prefix: "211" goes under "21", not under
    // "2", and "11" goes under "1".
    QTest::newRow("longest prefix") << "SELECT CODIGO, DESCRIPCION FROM AUTO ORDER BY CODIGO"
                                    << "Consulta...[1 - Uno[11 - Once],2 - Dos[21 - Veintiuno[211 - Doscientos once]]]";
    // With no rows, the root is the whole tree.
    QTest::newRow("no rows") << "SELECT CODIGO, DESCRIPCION FROM VACIA" << "Consulta...";
    // `CODIGO > '9'` leaves out '7' and '8'. None of the remaining codes is a prefix of another,
    // so all four sit under the root.
    QTest::newRow("blanks, quotes and other letters")
        << "SELECT CODIGO, DESCRIPCION FROM RAROS WHERE CODIGO > '9' ORDER BY CODIGO"
        << "Consulta...[A B - con blanco,FU9 - tornillo,O'B - con comilla,Ñ1 - ñandú]";
}

void TstLibFrmCons3Tree::arbolAutomatico()
{
    QFETCH(QString, sql);
    QFETCH(QString, dibujo);
    QString visto;
    int elegido = -1;
    QVERIFY(consultar(sql, QStringLiteral("CODIGO"), false, [&](Lib_FrmCons3Tree &w) {
        visto = Dibujo(*w.Modelo());
        elegido = w.NodoElegido();
    }));
    QCOMPARE(visto, dibujo);
    // Node numbers follow the read order, and 0 is the root.
    QCOMPARE(elegido, 0); // the root, expanded, is where the operator starts
}

void TstLibFrmCons3Tree::busquedaPorCodigoODescripcion()
{
    QStringList elegidos;
    QVERIFY(consultar(QStringLiteral("SELECT CODIGO, DESCRIPCION FROM RAROS ORDER BY CODIGO"), QStringLiteral("CODIGO"),
                      false, [&](Lib_FrmCons3Tree &w) {
                          // The lookup has a list of search boxes; these tests use only the first.
                          QComboBox *caja = w.CmbSearch.first();
                          caja->lineEdit()->setFocus();
                          const auto elegido = [&] { return w.Modelo()->Texto(w.NodoElegido()); };
                          // "fu" matches both the description "Fusible" and the code "FU9",
                          // ignoring case. The first node in read order, 7, is the one chosen.
                          QTest::keyClicks(caja->lineEdit(), QStringLiteral("fu"));
                          elegidos << elegido();
                          // With "fun", only the description "fundición" still matches.
                          QTest::keyClicks(caja->lineEdit(), QStringLiteral("n"));
                          elegidos << elegido();
                          caja->setEditText(QString());
                          // A key event carrying "Ñ" as its text, with no key code, is typed into
                          // a box that was just emptied, and it finds the code "Ñ1".
                          QTest::sendKeyEvent(QTest::Click, caja->lineEdit(), Qt::Key_unknown, QStringLiteral("Ñ"),
                                              Qt::NoModifier);
                          elegidos << elegido();
                          // Setting the text without key events also moves the choice. "o'b" finds
                          // the code "O'B" regardless of case.
                          caja->setEditText(QStringLiteral("o'b"));
                          elegidos << elegido();
                          // Down leaves the box for the tree.
                          QTest::keyClick(caja->lineEdit(), Qt::Key_Down);
                          elegidos << (w.TreeV->hasFocus() ? QStringLiteral("árbol") : QStringLiteral("caja"));
                      }));
    // Nodes in the order read: 7 Fusible comes before FU9 and 8 fundición.
    QCOMPARE(elegidos, (QStringList{"7 - Fusible", "8 - fundición", "Ñ1 - ñandú", "O'B - con comilla", "árbol"}));
}

void TstLibFrmCons3Tree::busquedaSinAcentos()
{
    // With the suite's switch on, the typed search and F5 do not count
    // accents or letter case.
    Lib_ClsCons3::Compartido().BusquedaSinAcentos = true;
    QString elegido, dibujo;
    QVERIFY(consultar(QStringLiteral("SELECT CODIGO, DESCRIPCION FROM RAROS ORDER BY CODIGO"), QStringLiteral("CODIGO"),
                      false, [&](Lib_FrmCons3Tree &w) {
                          // The typed search alone, with no F5, finds "fundición" from
                          // "FUNDICION".
                          w.CmbSearch.first()->setEditText(QStringLiteral("FUNDICION"));
                          elegido = w.Modelo()->Texto(w.NodoElegido());
                          w.CmbSearch.first()->setEditText(QStringLiteral("ÑANDU"));
                          // F5 with "ÑANDU" keeps only the row whose description is "ñandú".
                          QTest::keyClick(w.CmbSearch.first()->lineEdit(), Qt::Key_F5);
                          dibujo = Dibujo(*w.Modelo());
                          w.CmbSearch.first()->setEditText(QStringLiteral("nandu"));
                          // This second F5 keeps no rows, so the drawing is the bare root.
                          QTest::keyClick(w.CmbSearch.first()->lineEdit(), Qt::Key_F5);
                          dibujo += u'|' + Dibujo(*w.Modelo());
                      }));
    QCOMPARE(elegido, QStringLiteral("8 - fundición"));
    // "nandu" is not "ñandú": ñ stays a letter of its own.
    QCOMPARE(dibujo, QStringLiteral("Consulta...[Ñ1 - ñandú]|Consulta..."));
    // Puts the shared switch back so later tests start with it off.
    Lib_ClsCons3::Compartido().BusquedaSinAcentos = false;
}

void TstLibFrmCons3Tree::nuevaBusqueda_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("esperada");
    QTest::addColumn<QString>("orden");
    QTest::addColumn<bool>("sinAcentos");

    // The condition goes in before the ORDER BY, and the ORDER BY is kept apart as `ordenBase`.
    QTest::newRow("with ordering") << "SELECT CODIGO, DESCRIPCION FROM TA_X ORDER BY CODIGO" << "abc"
                                   << "SELECT CODIGO, DESCRIPCION FROM TA_X  where Descripcion like '%abc%' ORDER BY CODIGO"
                                   << "ORDER BY CODIGO" << false;
    // With a WHERE already present, the condition is joined with "and", and the ordering keeps its
    // lower case.
    QTest::newRow("with a condition") << "SELECT C, D FROM T WHERE X = 1 order by C" << "a"
                                      << "SELECT C, D FROM T WHERE X = 1  and Descripcion like '%a%' order by C"
                                      << "order by C" << false;
    // With no ordering, the condition is appended and `ordenBase` is empty.
    QTest::newRow("without ordering") << "SELECT C, D FROM T" << "a"
                                      << "SELECT C, D FROM T where Descripcion like '%a%' " << "" << false;
    // A typed quote is doubled inside the literal.
    QTest::newRow("quote doubled") << "SELECT C, D FROM T" << "o'b"
                                   << "SELECT C, D FROM T where Descripcion like '%o''b%' " << "" << false;
    // `_`, `%` and `[` are escaped with a backslash and an ESCAPE clause is added, so they match
    // only themselves.
    QTest::newRow("wildcard characters as typed") << "SELECT C, D FROM T ORDER BY C" << "o_b%["
                                                  << "SELECT C, D FROM T  where Descripcion like '%o\\_b\\%\\[%' "
                                                     "ESCAPE '\\' ORDER BY C"
                                                  << "ORDER BY C" << false;
    // An "order by" inside an earlier string literal is not taken as the statement's ordering; the
    // condition goes before the ORDER BY that ends the statement.
    QTest::newRow("an ordering typed earlier") << "SELECT C, D FROM T where Descripcion like '%order by%' ORDER BY C"
                                               << "a"
                                               << "SELECT C, D FROM T where Descripcion like '%order by%'  and "
                                                  "Descripcion like '%a%' ORDER BY C"
                                               << "ORDER BY C" << false;
    // With the switch on and no accent typed, the text is lowered and compared with an
    // accent-insensitive collation.
    QTest::newRow("accent-blind") << "SELECT C, D FROM T ORDER BY C" << "PINTURERIA"
                                  << "SELECT C, D FROM T  where Descripcion COLLATE Modern_Spanish_CI_AI like "
                                     "'%pintureria%' ORDER BY C"
                                  << "ORDER BY C" << true;
    // When an accent is typed, the text is kept as typed and the collation becomes
    // accent-sensitive, so the accent must be present in the data.
    QTest::newRow("accent-blind, an accent typed") << "SELECT C, D FROM T ORDER BY C" << "Pinturería"
                                                   << "SELECT C, D FROM T  where Descripcion COLLATE "
                                                      "Modern_Spanish_CI_AS like '%Pinturería%' ORDER BY C"
                                                   << "ORDER BY C" << true;
}

void TstLibFrmCons3Tree::nuevaBusqueda()
{
    QFETCH(QString, sql);
    QFETCH(QString, texto);
    QFETCH(QString, esperada);
    QFETCH(QString, orden);
    QFETCH(bool, sinAcentos);
    // `ArmarBusqueda` only builds the text; no database is touched by this test.
    const SentenciasArbol::Busqueda b = SentenciasArbol::ArmarBusqueda(sql, texto, sinAcentos);
    QCOMPARE(b.sql, esperada);
    QCOMPARE(b.ordenBase, orden);
}

void TstLibFrmCons3Tree::f5FiltraYAcumula()
{
    QStringList dibujos;
    QString sql, caja;
    QVERIFY(consultar(QStringLiteral("SELECT CODIGO, DESCRIPCION FROM AUTO ORDER BY CODIGO"), QStringLiteral("CODIGO"),
                      false, [&](Lib_FrmCons3Tree &w) {
                          QLineEdit *texto = w.CmbSearch.first()->lineEdit();
                          texto->setFocus();
                          w.CmbSearch.first()->setEditText(QStringLiteral("n"));
                          // "n" keeps Uno, Once, Veintiuno and Doscientos once. "2 - Dos" is
                          // dropped, so 21 moves up under the root.
                          QTest::keyClick(texto, Qt::Key_F5);
                          dibujos << Dibujo(*w.Modelo());
                          w.CmbSearch.first()->setEditText(QStringLiteral("nce"));
                          // The second F5 adds "nce" to the first condition. Only Once and
                          // Doscientos once are left, both hanging from the root because their
                          // parents are gone.
                          QTest::keyClick(texto, Qt::Key_F5);
                          dibujos << Dibujo(*w.Modelo());
                          // The box is emptied once its text has become a condition.
                          caja = w.CmbSearch.first()->currentText();
                          sql = w.Sql;
                          // The new search builds the tree again with the filters kept.
                          w.CmdNueva_Click();
                          dibujos << Dibujo(*w.Modelo());
                      }));
    QCOMPARE(dibujos, (QStringList{"Consulta...[1 - Uno[11 - Once],21 - Veintiuno[211 - Doscientos once]]",
                                   "Consulta...[11 - Once,211 - Doscientos once]",
                                   "Consulta...[11 - Once,211 - Doscientos once]"}));
    QCOMPARE(caja, QString());
    QCOMPARE(sql, QStringLiteral("SELECT CODIGO, DESCRIPCION FROM AUTO  where Descripcion like '%n%'  and Descripcion "
                                 "like '%nce%' ORDER BY CODIGO"));
}

void TstLibFrmCons3Tree::filtroConservaRamas_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("sinAcentos");
    QTest::addColumn<QString>("dibujo");
    QTest::addColumn<QString>("elegido");

    QTest::newRow("every match under its branches")
        << "caja" << false
        << "Consulta...[1 - Activo[11 - Activo corriente[111 - Disponibilidades[11101 - Caja]]],"
           "2 - Pasivo[21 - Deudas[21101 - Caja de ahorro del personal]]]"
        << "11101 - Caja";
    // "111", "11101" and "11102" all match the typed code, so all three are shown, with 111 chosen
    // as the first match.
    QTest::newRow("a code, the node's children gone") << "111" << false
                                                     << "Consulta...[1 - Activo[11 - Activo corriente[111 - "
                                                        "Disponibilidades[11101 - Caja,11102 - Bancos]]]]"
                                                     << "111 - Disponibilidades";
    // "1 - Activo" and "11 - Activo corriente" both match; the first in order is chosen.
    QTest::newRow("a match and its parent both shown")
        << "activo" << false << "Consulta...[1 - Activo[11 - Activo corriente]]" << "1 - Activo";
    // The filter hides even the root, and nothing is chosen.
    QTest::newRow("nothing matches") << "zzz" << false << "" << "";
    // With the switch off, "ramon" matches "Ramon" but not "Ramón", even though letter case is
    // ignored.
    QTest::newRow("switch off: accents as typed") << "ramon" << false << "Consulta...[3 - Personas[32 - Ramon]]"
                                                  << "32 - Ramon";
    QTest::newRow("no accent typed finds both forms")
        << "ramon" << true << "Consulta...[3 - Personas[31 - Ramón,32 - Ramon]]" << "31 - Ramón";
    QTest::newRow("an accent typed must be there") << "RAMÓN" << true << "Consulta...[3 - Personas[31 - Ramón]]"
                                                   << "31 - Ramón";
    // With the switch on, accents are ignored but ñ is not taken as n, so "pena" does not find
    // "Peña".
    QTest::newRow("n is not ñ") << "pena" << true << "Consulta...[3 - Personas[34 - Pena]]" << "34 - Pena";
    QTest::newRow("ñ in capitals") << "PEÑA" << true << "Consulta...[3 - Personas[33 - Peña]]" << "33 - Peña";
}

void TstLibFrmCons3Tree::filtroConservaRamas()
{
    QFETCH(QString, texto);
    QFETCH(bool, sinAcentos);
    QFETCH(QString, dibujo);
    QFETCH(QString, elegido);
    // Set before the window opens, and put back after `consultar` returns.
    Lib_ClsCons3::Compartido().BusquedaSinAcentos = sinAcentos;
    QString visto, elegidoVisto, elegidoAlVaciar, completo, foco;
    QStringList cerradas, cerradasAlVaciar;
    QVERIFY(consultar(QStringLiteral("SELECT CODIGO, DESCRIPCION FROM CUENTAS ORDER BY CODIGO"),
                      QStringLiteral("CODIGO"), false, [&](Lib_FrmCons3Tree &w) {
                          // Ctrl+F reaches the box from the search box; the tree follows each key.
                          QTest::keyClick(w.CmbSearch.first()->lineEdit(), Qt::Key_F, Qt::ControlModifier);
                          // Ctrl+F moved the focus to the filter box, so the typed text lands
                          // wherever the focus now is.
                          QTest::keyClicks(QApplication::focusWidget(), texto);
                          visto = Dibujo(*w.Filtro());
                          // Every shown branch should be open while a filter is applied.
                          cerradas = Cerradas(*w.TreeV);
                          // The chosen node is -1 when the filter shows nothing.
                          elegidoVisto = w.NodoElegido() < 0 ? QString() : w.Modelo()->Texto(w.NodoElegido());
                          // Down in the filter box hands the focus to the tree.
                          QTest::keyClick(w.TxtFiltro, Qt::Key_Down);
                          foco = w.TreeV->hasFocus() ? QStringLiteral("árbol") : QStringLiteral("otro");
                          // An empty filter gives the whole tree back, open at its root.
                          w.TxtFiltro->clear();
                          completo = Dibujo(*w.Filtro());
                          cerradasAlVaciar = Cerradas(*w.TreeV);
                          elegidoAlVaciar = w.Modelo()->Texto(w.NodoElegido());
                      }));
    Lib_ClsCons3::Compartido().BusquedaSinAcentos = false;
    QCOMPARE(visto, dibujo);
    QCOMPARE(cerradas, QStringList());
    QCOMPARE(elegidoVisto, elegido);
    QCOMPARE(foco, QStringLiteral("árbol"));
    // There is one hyphen for each of the 13 CUENTAS rows; the root's text has none.
    QCOMPARE(completo.count(u'-'), 13);
    // Closed again, but for the branch of the chosen node, which stays chosen.
    QVERIFY2(cerradasAlVaciar.contains(QStringLiteral("2 - Pasivo")), qPrintable(cerradasAlVaciar.join(u'|')));
    // When nothing was chosen under the filter, the root becomes the chosen node.
    QCOMPARE(elegidoAlVaciar, elegido.isEmpty() ? QStringLiteral("Consulta...") : elegido);
}

void TstLibFrmCons3Tree::filtroPlanDeCuentas()
{
    // A keystroke in the filter over an account plan of 20,000 codes.
    QString dibujo;
    qint64 peor = 0;
    int nodos = 0;
    QVERIFY(consultar(QStringLiteral("SELECT CODIGO, DESCRIPCION FROM PLAN ORDER BY CODIGO"), QStringLiteral("CODIGO"),
                      false, [&](Lib_FrmCons3Tree &w) {
                          nodos = w.Modelo()->Cantidad();
                          w.TxtFiltro->setFocus();
                          // Each keystroke is timed along with a forced repaint, so the time to
                          // draw the filtered tree is counted too.
                          for (const QChar c : QStringLiteral("caja")) {
                              QElapsedTimer reloj;
                              reloj.start();
                              // `keyClick` takes a Latin-1 char, and every letter of "caja" is
                              // ASCII.
                              QTest::keyClick(w.TxtFiltro, c.toLatin1());
                              w.TreeV->viewport()->repaint();
                              peor = qMax(peor, reloj.elapsed());
                          }
                          dibujo = Dibujo(*w.Filtro());
                          // A key matching nearly every node, and back to none.
                          for (const QString &t : {QStringLiteral("1"), QString()}) {
                              QElapsedTimer reloj;
                              reloj.start();
                              w.TxtFiltro->setText(t);
                              w.TreeV->viewport()->repaint();
                              peor = qMax(peor, reloj.elapsed());
                          }
                      }));
    QCOMPARE(nodos, 1 + 9 + 81 + 729 + 19683);
    // No other description in PLAN contains "caja", so only 11101 is left, with its three
    // ancestors kept as branches.
    QCOMPARE(dibujo, QStringLiteral("Consulta...[1 - Cuenta 1[11 - Cuenta 11[111 - Cuenta 111[11101 - Caja]]]]"));
    qInfo("Peor tecla del filtro sobre %d nodos: %lld ms", nodos, peor);
    // The aim is 50 ms; the bound leaves room for a shared, loaded machine.
    QVERIFY2(peor < 400, qPrintable(QString::number(peor)));
}

void TstLibFrmCons3Tree::marcarSubarbol()
{
    QList<bool> marcas, desmarcas;
    QVERIFY(consultar(QStringLiteral("SELECT CODIGO, DESCRIPCION FROM PROFUNDO ORDER BY CODIGO"),
                      QStringLiteral("CODIGO"), true, [&](Lib_FrmCons3Tree &w) {
                          ModeloArbol &m = *w.Modelo();
                          const QModelIndex n1 = m.IndiceDe(m.Nodo(QStringLiteral("A1")));
                          // As the operator's click on the box does.
                          m.setData(n1, Qt::Checked, Qt::CheckStateRole);
                          // `Marcado` is read by node number in read order: root, the eight chain
                          // nodes, then "2".
                          for (int n = 0; n < m.Cantidad(); ++n)
                              marcas << m.Marcado(n);
                          const QModelIndex n3 = m.IndiceDe(m.Nodo(QStringLiteral("A123")));
                          // Unticking 123 clears it and everything below it, while 1 and 12 stay
                          // ticked.
                          m.setData(n3, Qt::Unchecked, Qt::CheckStateRole);
                          for (int n = 0; n < m.Cantidad(); ++n)
                              desmarcas << m.Marcado(n);
                      }));
    // root, 1, 12, 123 ... 12345678 (eight levels: all of them follow), 2
    QCOMPARE(marcas, (QList<bool>{false, true, true, true, true, true, true, true, true, false}));
    QCOMPARE(desmarcas, (QList<bool>{false, true, true, false, false, false, false, false, false, false}));
}

void TstLibFrmCons3Tree::aceptar_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("clave");
    QTest::addColumn<QString>("valor");

    QTest::newRow("family") << "SELECT IdFamilia, Descripcion FROM V_TA_FAMILIAS" << "IdFamilia" << "A0102" << "0102";
    QTest::newRow("account only in MA_CUENTAS")
        << "SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS ORDER BY CODIGO" << "codigo" << "A1.1.01" << "1.1.01";
    QTest::newRow("cost centre") << "SELECT CODIGO, DESCRIPCION FROM TA_CCOSTO ORDER BY CODIGO" << "CODIGO" << "AVTA"
                                 << "VTA";
    QTest::newRow("position") << "SELECT IDPOSICION, DESCRIPCION FROM MA_POSICIONES ORDER BY IDPOSICION"
                              << "IDPOSICION" << "AP002" << "P002";
    // A code found in no table gives an empty value.
    QTest::newRow("code in no table") << "SELECT CODIGO, DESCRIPCION FROM AUTO ORDER BY CODIGO" << "CODIGO" << "A21"
                                      << "";
    // With a column other than the code, the window's value, set to "previo" in the test, is
    // returned as it was.
    QTest::newRow("another column leaves the value") << "SELECT CODIGO, DESCRIPCION FROM AUTO" << "NOMBRE" << "A21"
                                                     << "previo";
}

void TstLibFrmCons3Tree::aceptar()
{
    QFETCH(QString, sql);
    QFETCH(QString, campo);
    QFETCH(QString, clave);
    QFETCH(QString, valor);
    OperadorGuionado operador;
    Lib_ClsCons3 &consulta = Lib_ClsCons3::Compartido();
    bool oculta = false;
    QVERIFY(consultar(sql, campo, false, [&](Lib_FrmCons3Tree &w) {
        // Puts a known value on the window, so the "another column" row can show it is passed
        // through unchanged.
        w.ValorDevuelto = QStringLiteral("previo");
        w.ElegirNodo(w.Modelo()->Nodo(clave));
        // Return on the tree accepts the chosen node and hides the window.
        QTest::keyClick(w.TreeV, Qt::Key_Return);
        oculta = !w.isVisible();
    }));
    QVERIFY(oculta);
    QCOMPARE_OPERADOR(operador, consulta.ValorDevuelto.toString(), valor);
    QCOMPARE(consulta.CampoDevuelto, QString()); // reset for the next lookup
}

void TstLibFrmCons3Tree::aceptarConCasillas()
{
    Lib_ClsCons3 &consulta = Lib_ClsCons3::Compartido();
    QVERIFY(consultar(QStringLiteral("SELECT IdFamilia, Descripcion FROM V_TA_FAMILIAS"), QStringLiteral("IDFAMILIA"),
                      true, [&](Lib_FrmCons3Tree &w) {
                          ModeloArbol &m = *w.Modelo();
                          // Ticked in reverse code order. The values still come back in tree
                          // order, each family followed by its three children.
                          m.setData(m.IndiceDe(m.Nodo(QStringLiteral("A0302"))), Qt::Checked, Qt::CheckStateRole);
                          m.setData(m.IndiceDe(m.Nodo(QStringLiteral("A0101"))), Qt::Checked, Qt::CheckStateRole);
                          w.CmdAceptar_Click();
                      }));
    QCOMPARE(TextosDe(consulta.Valores), (QStringList{"0101", "010101", "010102", "010103", "0302", "030201", "030202",
                                                    "030203"}));
    // The tick-box mode is switched off once the accept finishes.
    QVERIFY(!consulta.Checks);

    // Positions come back as the table holds them; the root is no position.
    QVERIFY(consultar(QStringLiteral("SELECT IDPOSICION, DESCRIPCION FROM MA_POSICIONES ORDER BY IDPOSICION"),
                      QStringLiteral("IDPOSICION"), true, [&](Lib_FrmCons3Tree &w) {
                          ModeloArbol &m = *w.Modelo();
                          // Ticking the root ticks every position. The root itself is never
                          // returned, and unticking P005 leaves it out.
                          m.setData(m.IndiceDe(0), Qt::Checked, Qt::CheckStateRole);
                          m.setData(m.IndiceDe(m.Nodo(QStringLiteral("AP005"))), Qt::Unchecked, Qt::CheckStateRole);
                          w.CmdAceptar_Click();
                      }));
    QCOMPARE(TextosDe(consulta.Valores),
             (QStringList{"P001", "P002", "P003", "P004", "P006", "P007", "P008", "P009", "P010"}));
}

void TstLibFrmCons3Tree::cancelar()
{
    Lib_ClsCons3 &consulta = Lib_ClsCons3::Compartido();
    consulta.ValorDevuelto = QStringLiteral("antes");
    QVERIFY(consultar(QStringLiteral("SELECT CODIGO, DESCRIPCION FROM AUTO"), QStringLiteral("CODIGO"), true,
                      [&](Lib_FrmCons3Tree &w) {
                          // A node is ticked first, to show that cancelling discards ticks as well
                          // as the single value.
                          w.Modelo()->Marcar(1, true);
                          QTest::keyClick(&w, Qt::Key_Escape);
                      }));
    // Cancelling empties the value that was set before the lookup.
    QCOMPARE(consulta.ValorDevuelto.toString(), QString());
    QVERIFY(!consulta.Valores);
}

void TstLibFrmCons3Tree::filasQueNoSonNodos()
{
    // The repeated code goes to the builder's error routine: retry meets it
    // again, ignore goes on with the next row.
    OperadorGuionado operador;
    // Answers are used in order: retry for the first error dialog, ignore for the second.
    operador.responder(DialogoOperador::vbRetry).responder(DialogoOperador::vbIgnore);
    QString dibujo;
    QVERIFY(consultar(QStringLiteral("SELECT CODIGO, DESCRIPCION FROM REPETIDOS"), QStringLiteral("CODIGO"), false,
                      [&](Lib_FrmCons3Tree &w) { dibujo = Dibujo(*w.Modelo()); }));
    // The duplicate "1" raises an error, and retry raises it again, so exactly two dialogs appear.
    // After ignore, "2" is still read.
    QCOMPARE_OPERADOR(operador, operador.mostrados().size(), qsizetype(2));
    QVERIFY2(operador.ultimo().titulo.contains(QStringLiteral("ArmarTreeVAutomatico")), qPrintable(operador.describir()));
    QCOMPARE(dibujo, QStringLiteral("Consulta...[1 - uno,2 - dos]"));

    // Any other answer leaves the builder: the rows after it are not read.
    operador.limpiar();
    // Abort stops the build at the duplicate, so row "2" is never added.
    operador.responder(DialogoOperador::vbAbort);
    QVERIFY(consultar(QStringLiteral("SELECT CODIGO, DESCRIPCION FROM REPETIDOS"), QStringLiteral("CODIGO"), false,
                      [&](Lib_FrmCons3Tree &w) { dibujo = Dibujo(*w.Modelo()); }));
    QCOMPARE(dibujo, QStringLiteral("Consulta...[1 - uno]"));
}

void TstLibFrmCons3Tree::nodoSinPadre()
{
    ModeloArbol m;
    // A tester on the stack checks the model's contract through the whole fill.
    const QAbstractItemModelTester contrato(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // `Agregar` is called only between `ComenzarLlenado` and `TerminarLlenado`.
    m.ComenzarLlenado();
    m.Agregar({}, QStringLiteral("A"), QStringLiteral("Consulta..."));
    m.Agregar(QStringLiteral("A"), QStringLiteral("A01"), QStringLiteral("01 - uno"));
    bool falto = false, repetida = false;
    try {
        // Parent "A09" was never added, so this throws `kElementoNoEncontrado`.
        m.Agregar(QStringLiteral("A09"), QStringLiteral("A0901"), QStringLiteral("0901 - huérfano"));
    } catch (const ErrorEjecucion &e) {
        falto = e.Number == ModeloArbol::kElementoNoEncontrado;
    }
    try {
        // "a01" clashes with "A01", so keys are compared regardless of case, and this throws
        // `kClaveRepetida`.
        m.Agregar(QStringLiteral("A"), QStringLiteral("a01"), QStringLiteral("01 - otra vez"));
    } catch (const ErrorEjecucion &e) {
        repetida = e.Number == ModeloArbol::kClaveRepetida;
    }
    m.TerminarLlenado();
    QVERIFY(falto);
    QVERIFY(repetida);
    // Neither failed add left a node behind.
    QCOMPARE(Dibujo(m), QStringLiteral("Consulta...[01 - uno]"));
}

// Creates the application object the widgets need and runs every slot. The moc include is needed
// because `Q_OBJECT` is declared in this .cpp file.
QTEST_MAIN(TstLibFrmCons3Tree)
#include "tst_lib_frm_cons3_tree.moc"
