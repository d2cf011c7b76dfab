/*
 * Tests the ListaDefiniciones free functions through QtTest data-driven slots. These functions
 * build and read fixed-width chooser entries, decide which schema objects are offered and under
 * which display name, sort entries, turn a launch parameter into an entry, pick the table whose
 * columns are read, recognise the articles entry and compose the SQL view's text. The helpers in
 * the anonymous namespace translate between the readable "name|table" form used in the data tables
 * and real entries, so expected values are built with ArmarEntrada instead of spelling out
 * padding. entradasDelEsquema is the one slot that needs a database: it creates one, fills it, and
 * compares against the order its own tables rowset reports.
 */
#include "data/BasePrueba.h"
#include "data/db/Connection.h"
#include "definitions/ListaDefiniciones.h"
#include "support/EntornoPrueba.h"

#include <QMap>
#include <QTest>

using namespace ListaDefiniciones;

namespace {

// "name|table" as an entry of the chooser.
QString Entrada(const QString &nombreYTabla)
{
    // QString::split always returns at least one element, so at(0) is valid even for an empty
    // string. value(1) gives an empty table when there is no '|', so "CUENTAS" becomes an entry
    // with no table.
    const QStringList partes = nombreYTabla.split(u'|');
    return ArmarEntrada(partes.at(0), partes.value(1));
}

// Keeps the input order. Inputs and expected values both go through here, so both sides get the
// same padding from ArmarEntrada.
QStringList Entradas(const QStringList &nombresYTablas)
{
    QStringList entradas;
    for (const QString &e : nombresYTablas)
        entradas << Entrada(e);
    return entradas;
}

// An entry back as "name|table", to compare lists readably.
QStringList Legibles(const QStringList &entradas)
{
    // The inverse of Entrada, built from NombreDeEntrada and TablaDeEntrada. When a QCOMPARE over
    // these lists fails, it prints short "name|table" strings instead of padded entries.
    QStringList legibles;
    for (const QString &e : entradas)
        legibles << NombreDeEntrada(e) + u'|' + TablaDeEntrada(e);
    return legibles;
}

}

// The definition editor's rules without its window: what the chooser offers,
// under which name and in which order, the launch for one definition, and the
// SQL view's text.
class TstListaDefiniciones : public QObject
{
    Q_OBJECT

private slots:
    void entrada_data();
    void entrada();
    void nombreVisibleYOferta_data();
    void nombreVisibleYOferta();
    void entradasDelEsquema();
    void entradasFijas();
    void ordenar_data();
    void ordenar();
    void entradaDelParametro_data();
    void entradaDelParametro();
    void tablaDeColumnas_data();
    void tablaDeColumnas();
    void esArticulos_data();
    void esArticulos();
    void instruccionSql_data();
    void instruccionSql();
};

// The rows cover a plain entry, blanks trimmed from the name, an overlong name and an empty name.
// The 210 N's are expected to read back as 200 N's while the table still reads whole.
void TstListaDefiniciones::entrada_data()
{
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<QString>("nombreLeido");
    QTest::addColumn<QString>("tablaLeida");
    QTest::newRow("name and table") << "CUENTAS" << "MA_CUENTAS" << "CUENTAS" << "MA_CUENTAS";
    QTest::newRow("blanks around the name are not part of it") << "  Clientes " << "VT_Clientes" << "Clientes"
                                                                << "VT_Clientes";
    QTest::newRow("name beyond the width is cut, the table kept")
        << QString(210, u'N') << "MA_X" << QString(200, u'N') << "MA_X";
    QTest::newRow("no name") << "" << "VT_X" << "" << "VT_X";
}

void TstListaDefiniciones::entrada()
{
    QFETCH(QString, nombre);
    QFETCH(QString, tabla);
    QFETCH(QString, nombreLeido);
    QFETCH(QString, tablaLeida);
    // ArmarEntrada pads or cuts the name so the table begins exactly at kAnchoNombre. The overlong
    // row checks that an extra-long name is cut rather than pushing the table to the right.
    const QString entrada = ArmarEntrada(nombre, tabla);
    // The table starts at a fixed column, whatever the name.
    QCOMPARE(entrada.mid(kAnchoNombre), tabla);
    QCOMPARE(NombreDeEntrada(entrada), nombreLeido);
    QCOMPARE(TablaDeEntrada(entrada), tablaLeida);
}

// NombreVisible strips a known prefix (MA_, AC_, AUX_, V_MA_, V_TA_, P_TA_) and keeps the
// database's letter case, and P_MA_CLIENTES is renamed CLIENTES_RRHH. SeOfrece also looks at the
// object type, compared without regard to case. It refuses a SYSTEM TABLE and the articles and
// maintenance objects that have fixed entries, even where they still get a display name.
void TstListaDefiniciones::nombreVisibleYOferta_data()
{
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("nombre"); // empty: no display name
    QTest::addColumn<bool>("ofrecida");

    QTest::newRow("master table") << "MA_CUENTAS" << "TABLE" << "CUENTAS" << true;
    QTest::newRow("letter case of the database kept") << "mv_remitos" << "TABLE" << "remitos" << true;
    QTest::newRow("accounting table") << "AC_CUENTASDIARIO" << "TABLE" << "CUENTASDIARIO" << true;
    QTest::newRow("auxiliary table") << "AUX_LOTES" << "TABLE" << "LOTES" << true;
    QTest::newRow("view of a master table") << "V_MA_CUENTAS" << "VIEW" << "CUENTAS" << true;
    QTest::newRow("view of a code table, mixed case") << "v_ta_unidadNegocio" << "VIEW" << "unidadNegocio" << true;
    QTest::newRow("personnel code table") << "P_TA_SECTORES" << "TABLE" << "SECTORES" << true;
    QTest::newRow("personnel copy of the customers") << "P_MA_CLIENTES" << "TABLE" << "CLIENTES_RRHH" << true;
    QTest::newRow("other personnel master table") << "P_MA_OTROS" << "TABLE" << "" << false;
    QTest::newRow("lookup view") << "VT_CLIENTES" << "VIEW" << "" << false;
    QTest::newRow("synonym view") << "SS_MA_CUENTAS" << "VIEW" << "" << false;
    QTest::newRow("no known prefix") << "CONFIGURACION" << "TABLE" << "" << false;
    QTest::newRow("master articles are offered") << "MA_ARTICULOS" << "TABLE" << "ARTICULOS" << true;
    QTest::newRow("articles view left to its fixed entry") << "V_MA_ARTICULOS" << "VIEW" << "ARTICULOS" << false;
    QTest::newRow("auxiliary articles left to a fixed entry, any case") << "aux_articulos" << "TABLE" << "articulos"
                                                                         << false;
    QTest::newRow("maintenance view left to its fixed entry") << "V_MA_MANTENIMIENTOS" << "VIEW"
                                                              << "MANTENIMIENTOS" << false;
    QTest::newRow("type in another case") << "MA_CUENTAS" << "view" << "CUENTAS" << true;
    QTest::newRow("system table is never offered") << "MA_CUENTAS" << "SYSTEM TABLE" << "CUENTAS" << false;
}

void TstListaDefiniciones::nombreVisibleYOferta()
{
    QFETCH(QString, tabla);
    QFETCH(QString, tipo);
    QFETCH(QString, nombre);
    QFETCH(bool, ofrecida);
    // The two answers are independent. V_MA_ARTICULOS, for example, gets the name ARTICULOS but is
    // not offered.
    QCOMPARE(NombreVisible(tabla), nombre);
    QCOMPARE(SeOfrece(tabla, tipo), ofrecida);
}

// The entries of a real tables rowset: only what is offered, under its display
// name, in the rowset's order.
void TstListaDefiniciones::entradasDelEsquema()
{
    // The base is created under the environment's folder and then opened by name through the
    // connection string built by prueba::CadenaSqlServer.
    EntornoPrueba entorno;
    prueba::CrearBase(entorno.carpeta() + QStringLiteral("datos"), QStringLiteral("EMPRESA"));
    db::Connection cn;
    QVERIFY_DB(cn, cn.Open(prueba::CadenaSqlServer(QStringLiteral("LOCAL"), QStringLiteral("EMPRESA"))));
    // The schema mixes offered objects (MA_CUENTAS, MA_BANCOS, V_MA_CUENTAS) with refused ones,
    // among them a lower-case auxiliary articles table, a lookup view and a table without a known
    // prefix. This exercises the filter on both tables and views.
    QVERIFY_DB(cn, cn.Execute(QStringLiteral("CREATE TABLE MA_CUENTAS (CODIGO VARCHAR(10))\n"
                                             "CREATE TABLE aux_articulos (A INT)\n"
                                             "CREATE TABLE P_MA_OTROS (A INT)\n"
                                             "CREATE TABLE CONFIGURACION (A INT)\n"
                                             "CREATE TABLE MA_BANCOS (A INT)\n"
                                             "CREATE VIEW V_MA_CUENTAS AS SELECT CODIGO FROM MA_CUENTAS\n"
                                             "CREATE VIEW VT_CUENTAS AS SELECT CODIGO FROM MA_CUENTAS\n"
                                             "CREATE VIEW V_MA_ARTICULOS AS SELECT A FROM aux_articulos")));
    // The display names of what is offered; the rest must not show.
    const QMap<QString, QString> ofrecidas{{QStringLiteral("MA_BANCOS"), QStringLiteral("BANCOS")},
                                           {QStringLiteral("MA_CUENTAS"), QStringLiteral("CUENTAS")},
                                           {QStringLiteral("V_MA_CUENTAS"), QStringLiteral("CUENTAS")}};
    // The expectation is built by walking the same rowset, so the test does not depend on the
    // order in which the provider lists tables. Objects that are not offered are skipped.
    QStringList esperadas;
    db::Recordset tablas;
    QVERIFY_DB(cn, tablas = cn.OpenSchema(db::adSchemaTables));
    for (; !tablas.Eof(); tablas.MoveNext()) {
        const QString tabla = tablas.Fields(QStringLiteral("TABLE_NAME")).Value().toString();
        if (ofrecidas.contains(tabla))
            esperadas << ofrecidas.value(tabla) + u'|' + tabla;
    }
    // Guards against an offered object missing from the rowset. Without this, that object would
    // drop from both sides alike and the final comparison would still pass.
    QCOMPARE(esperadas.size(), ofrecidas.size());

    // The first rowset was read to Eof, so a fresh one is opened for EntradasDelEsquema to
    // consume.
    QVERIFY_DB(cn, tablas = cn.OpenSchema(db::adSchemaTables));
    QCOMPARE(Legibles(EntradasDelEsquema(tablas)), esperadas);
}

void TstListaDefiniciones::entradasFijas()
{
    // The exact list and order of fixed entries. ARTICULOS points at V_MA_ARTICULOS and
    // MANTENIMIENTOS at VT_MANTENIMIENTOS, which is why the schema scan leaves those objects to
    // these entries.
    QCOMPARE(EntradasFijas(), Entradas({"CLIENTES|VT_CLIENTES", "CLIENTESVS|VT_CLIENTESVS",
                                        "PROVEEDORES|VT_PROVEEDORES", "ARTICULOS|V_MA_ARTICULOS",
                                        "FORM_PEDIDOS|VT_V_MV_FORMPEDIDOS", "FORM_STOCK|VT_V_MV_FORMTOMASTOCK",
                                        "MANTENIMIENTOS|VT_MANTENIMIENTOS"}));
}

// Rules expected of Ordenar: compare display names without regard to case, break ties by table,
// and put a name before the longer names it begins, as CLIENTES before CLIENTES_RRHH. In the
// expected order "_" comes before "VS", the order letters take when folded to lower case. The
// "remitos" row needs a stable sort: the three case variants keep their input order.
void TstListaDefiniciones::ordenar_data()
{
    QTest::addColumn<QStringList>("entradas"); // name|table
    QTest::addColumn<QStringList>("ordenadas");
    QTest::newRow("by display name, letter case ignored")
        << QStringList{"Depositos|MA_DEPOSITOS", "cuentas|MA_CUENTAS", "ARTICULOS|V_MA_ARTICULOS", "bancos|MA_BANCOS"}
        << QStringList{"ARTICULOS|V_MA_ARTICULOS", "bancos|MA_BANCOS", "cuentas|MA_CUENTAS", "Depositos|MA_DEPOSITOS"};
    QTest::newRow("same name, by table")
        << QStringList{"CUENTAS|V_MA_CUENTAS", "CUENTAS|MA_CUENTAS"}
        << QStringList{"CUENTAS|MA_CUENTAS", "CUENTAS|V_MA_CUENTAS"};
    QTest::newRow("a name before the longer names it begins")
        << QStringList{"CLIENTES_RRHH|P_MA_CLIENTES", "CLIENTESVS|VT_CLIENTESVS", "CLIENTES|VT_CLIENTES"}
        << QStringList{"CLIENTES|VT_CLIENTES", "CLIENTES_RRHH|P_MA_CLIENTES", "CLIENTESVS|VT_CLIENTESVS"};
    QTest::newRow("entries equal but for case keep their order")
        << QStringList{"remitos|mv_remitos", "B|B", "REMITOS|MV_REMITOS", "A|A", "Remitos|Mv_Remitos"}
        << QStringList{"A|A", "B|B", "remitos|mv_remitos", "REMITOS|MV_REMITOS", "Remitos|Mv_Remitos"};
    QTest::newRow("none") << QStringList{} << QStringList{};
}

void TstListaDefiniciones::ordenar()
{
    QFETCH(QStringList, entradas);
    QFETCH(QStringList, ordenadas);
    // Ordenar sorts in place, on real padded entries rather than the readable form.
    QStringList lista = Entradas(entradas);
    Ordenar(lista);
    QCOMPARE(lista, Entradas(ordenadas));
}

// A plain parameter names a known definition in any case, VEHICULOS included, even though it is
// not a fixed entry. A leading '*' names a table directly. That table keeps its case, and its
// display name comes from stripping the prefix or, failing that, is the whole name. A bare '*', an
// unknown name and an empty string give no entry.
void TstListaDefiniciones::entradaDelParametro_data()
{
    QTest::addColumn<QString>("parametro");
    QTest::addColumn<QString>("entrada"); // name|table; empty: no entry

    QTest::newRow("known definition, any case") << "clientes" << "CLIENTES|VT_CLIENTES";
    QTest::newRow("articles") << "Articulos" << "ARTICULOS|V_MA_ARTICULOS";
    QTest::newRow("vehicles from their master table") << "VEHICULOS" << "VEHICULOS|MA_VEHICULOS";
    QTest::newRow("table named after an asterisk keeps its case") << "*MA_Bancos" << "Bancos|MA_Bancos";
    QTest::newRow("view of a code table") << "*V_TA_RUBROS" << "RUBROS|V_TA_RUBROS";
    QTest::newRow("lookup view") << "*VT_PEDIDOS" << "PEDIDOS|VT_PEDIDOS";
    QTest::newRow("lower-case prefix") << "*v_ma_cuentas" << "cuentas|v_ma_cuentas";
    QTest::newRow("name without a known prefix") << "*CONFIGURACION" << "CONFIGURACION|CONFIGURACION";
    QTest::newRow("asterisk alone") << "*" << "";
    QTest::newRow("unknown definition") << "FOO" << "";
    QTest::newRow("empty") << "" << "";
}

void TstListaDefiniciones::entradaDelParametro()
{
    QFETCH(QString, parametro);
    QFETCH(QString, entrada);
    const std::optional<QString> hallada = EntradaDelParametro(parametro);
    if (entrada.isEmpty()) {
        // If an entry turns up where none was expected, the failure message shows it simplified,
        // so the padding collapses to single blanks.
        QVERIFY2(!hallada, qPrintable(hallada.value_or(QString()).simplified()));
        return;
    }
    QVERIFY(hallada);
    QCOMPARE(*hallada, Entrada(entrada));
}

// Two views lend the columns of a lookup view: V_MA_ARTICULOS lends VT_MA_ARTICULOS and
// V_MA_MANTENIMIENTOS lends VT_MANTENIMIENTOS. Every other name, the lookup view included, maps to
// itself.
void TstListaDefiniciones::tablaDeColumnas_data()
{
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<QString>("columnas");
    QTest::newRow("articles view lends the lookup view's") << "V_MA_ARTICULOS" << "VT_MA_ARTICULOS";
    QTest::newRow("articles view in lower case") << "v_ma_articulos" << "VT_MA_ARTICULOS";
    QTest::newRow("maintenance view lends the lookup view's") << "V_MA_MANTENIMIENTOS" << "VT_MANTENIMIENTOS";
    QTest::newRow("any other table gives its own") << "MA_CUENTAS" << "MA_CUENTAS";
    QTest::newRow("the lookup view itself") << "VT_MA_ARTICULOS" << "VT_MA_ARTICULOS";
}

void TstListaDefiniciones::tablaDeColumnas()
{
    QFETCH(QString, tabla);
    QFETCH(QString, columnas);
    // Names of the database: their letter case does not matter.
    QCOMPARE(TablaDeColumnas(tabla).toUpper(), columnas);
}

// EsArticulos goes by the entry's name being ARTICULOS in any case, whatever the table. A longer
// name such as ARTICULOSPROV, a table alone, or a null entry does not count.
void TstListaDefiniciones::esArticulos_data()
{
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<bool>("articulos");
    QTest::newRow("fixed articles entry") << Entrada(QStringLiteral("ARTICULOS|V_MA_ARTICULOS")) << true;
    QTest::newRow("articles of the master table") << Entrada(QStringLiteral("ARTICULOS|MA_ARTICULOS")) << true;
    QTest::newRow("any letter case") << Entrada(QStringLiteral("articulos|aux_articulos")) << true;
    QTest::newRow("a longer name that begins so")
        << Entrada(QStringLiteral("ARTICULOSPROV|MA_ARTICULOSPROV")) << false;
    QTest::newRow("another definition showing the articles")
        << Entrada(QStringLiteral("CLIENTES|V_MA_ARTICULOS")) << false;
    QTest::newRow("no entry") << QString() << false;
}

void TstListaDefiniciones::esArticulos()
{
    QFETCH(QString, entrada);
    QFETCH(bool, articulos);
    QCOMPARE(EsArticulos(entrada), articulos);
}

// Choosing as many columns as the table has gives "*", whatever their order: {"B","A"} with 2
// gives "SELECT * FROM VT_CLIENTES". Otherwise the chosen columns are joined with ", " in their
// given order. The condition is trimmed, and a blank one adds no WHERE. No column chosen leaves
// two blanks, "SELECT  FROM", even for a table of zero columns, so zero of zero is not taken as
// every column.
void TstListaDefiniciones::instruccionSql_data()
{
    QTest::addColumn<QStringList>("elegidas");
    QTest::addColumn<int>("cantidad"); // columns of the table
    QTest::addColumn<QString>("condicion");
    QTest::addColumn<QString>("sql");
    QTest::newRow("every column is a star") << QStringList{"B", "A"} << 2 << "" << "SELECT * FROM VT_CLIENTES";
    QTest::newRow("chosen columns in their order") << QStringList{"RAZON_SOCIAL", "CODIGO"} << 3 << ""
                                                   << "SELECT RAZON_SOCIAL, CODIGO FROM VT_CLIENTES";
    QTest::newRow("condition without its blanks") << QStringList{"CODIGO"} << 3 << "  ACTIVO = 1 \n"
                                                  << "SELECT CODIGO FROM VT_CLIENTES WHERE ACTIVO = 1";
    QTest::newRow("blank condition adds no WHERE") << QStringList{"CODIGO"} << 3 << " \n\t "
                                                   << "SELECT CODIGO FROM VT_CLIENTES";
    QTest::newRow("no column chosen") << QStringList{} << 3 << "" << "SELECT  FROM VT_CLIENTES";
    QTest::newRow("no column of a table without columns") << QStringList{} << 0 << "" << "SELECT  FROM VT_CLIENTES";
}

void TstListaDefiniciones::instruccionSql()
{
    QFETCH(QStringList, elegidas);
    QFETCH(int, cantidad);
    QFETCH(QString, condicion);
    QFETCH(QString, sql);
    // The table is fixed here, so only the columns, the count and the condition vary between rows.
    QCOMPARE(InstruccionSql(elegidas, cantidad, QStringLiteral("VT_CLIENTES"), condicion), sql);
}

QTEST_GUILESS_MAIN(TstListaDefiniciones)
#include "tst_lista_definiciones.moc"
