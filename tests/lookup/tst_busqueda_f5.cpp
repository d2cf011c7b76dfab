/*
 * Tests F5 searches in the list lookup Lib_FrmCons3 and the tree lookup Lib_FrmCons3Tree on every
 * backend row from initTestCase_data. init opens the shared DB_Dll on that backend and creates the
 * fixture tables; cleanup resets it. The helpers drive a window through scripted steps (F5 with
 * key code 116, a new search, a header click) and record the window's Sql after each F5. One test
 * compares the token shape from Forma of hostile runs against the same steps with harmless text.
 * The others compare the codes found against expected sets, marking known server differences as
 * expected failures after probing with DaUnaFila.
 */
#include "data/BasePrueba.h"
#include "data/DB_Dll.h"
#include "data/db/Dialecto.h"
#include "data/db/Servidores.h"
#include "data/db/Tokens.h"
#include "lookup/FiltroPalabras.h"
#include "lookup/Lib_FrmCons3.h"
#include "lookup/Lib_FrmCons3Tree.h"
#include "lookup/ModeloArbol.h"
#include "lookup/ModeloConsulta.h"
#include "suite/Sesion.h"
#include "support/EntornoPrueba.h"
#include "support/OperadorGuionado.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <memory>
#include <optional>

namespace {

// kConOrden carries TOP, a table hint, a WHERE and an ORDER BY, so any search condition must be
// fitted between existing clauses. kSinOrden has none of them.
const QString kConOrden = QStringLiteral(
    "SELECT TOP 100 RAZON_SOCIAL,CODIGO,FECHA_ALTA FROM F5_CLIENTES  with(nolock)  WHERE Dada_De_Baja = 0 "
    "ORDER BY RAZON_SOCIAL");
const QString kSinOrden = QStringLiteral("SELECT RAZON_SOCIAL,CODIGO,FECHA_ALTA FROM F5_CLIENTES");
const QString kArbolConOrden = QStringLiteral("SELECT CODIGO, DESCRIPCION FROM F5_ARBOL ORDER BY CODIGO");
const QString kArbolSinOrden = QStringLiteral("SELECT CODIGO, DESCRIPCION FROM F5_ARBOL");

// A statement as the server parses it: its words, names and symbols, every
// literal as one mark, and the ESCAPE clause of a LIKE left out (it follows a
// searched text that holds %, _ or [). Two searches whose statements read
// alike here differ only in what they look for.
QStringList Forma(const QString &sql)
{
    // A statement that cannot be tokenised, such as one with an unclosed literal, turns into a
    // single marker holding the error text. The shape comparison then fails with a readable reason
    // instead of throwing.
    QList<db::Token> t;
    try {
        t = db::Tokenizar(sql);
    } catch (const db::ErrorTraduccion &e) {
        return {QStringLiteral("(unclosed: %1)").arg(e.mensaje)};
    }
    QStringList forma;
    for (qsizetype i = 0; i < t.size(); ++i) {
        // The ESCAPE keyword and the literal after it are skipped together. The i + 1 check keeps
        // a trailing ESCAPE from reading past the end.
        if (t[i].es("ESCAPE") && i + 1 < t.size() && t[i + 1].tipo == db::TipoToken::Cadena) {
            ++i;
            continue;
        }
        // Words are uppercased so that keyword case does not count. Every literal becomes the same
        // mark, so only its position matters.
        forma << (t[i].tipo == db::TipoToken::Cadena ? QStringLiteral("'…'") : t[i].texto.toUpper());
    }
    return forma;
}

// One step of the operator: "F5 <column> <text>", "nueva" or "orden <column>".
struct Paso
{
    enum class Tipo { F5, Nueva, Orden } tipo;
    // For F5 this is the search box index; for Orden it is the header column clicked.
    int columna = 0;
    QString texto;
};

Paso LeerPaso(const QString &paso)
{
    if (paso == QLatin1String("nueva"))
        return {Paso::Tipo::Nueva, 0, {}};
    // The blank is searched from index 3, past "F5 ". In "F5 1 order by", blanco is 4, the column
    // is "1" and the text is "order by", inner blanks included.
    const qsizetype blanco = paso.indexOf(u' ', 3);
    if (paso.startsWith(QLatin1String("orden ")))
        return {Paso::Tipo::Orden, paso.mid(6).toInt(), {}};
    return {Paso::Tipo::F5, paso.mid(3, blanco - 3).toInt(), paso.mid(blanco + 1)};
}

// The codes of the tree's nodes, root left out, sorted.
QString CodigosDelArbol(const ModeloArbol &m)
{
    QStringList codigos;
    // Index 0 is the root and is skipped. Each node's code is the text before its first " - ".
    for (int n = 1; n < m.Cantidad(); ++n)
        codigos << m.Texto(n).section(QStringLiteral(" - "), 0, 0);
    codigos.sort();
    return codigos.join(u',');
}

// The codes a tree lookup of `sql` keeps after F5 with `texto`.
QString CodigosTrasF5EnArbol(const QString &sql, const QString &texto, bool sinAcentos)
{
    Lib_FrmCons3Tree w;
    w.Sql = sql;
    w.CampoDevuelto = QStringLiteral("CODIGO");
    w.BusquedaSinAcentos = sinAcentos;
    w.Form_Load();
    w.CmbSearch.first()->setEditText(texto);
    // 116 is the F5 key code; the first two arguments are the box index and no modifiers.
    w.CmbSearch_KeyDown(0, 116, 0);
    return CodigosDelArbol(*w.Modelo());
}

// The codes (the second column, sorted) a list lookup of `sql` shows after
// F5 with `texto` in its first search box.
QString CodigosTrasF5EnLista(const QString &sql, const QString &texto, bool like, bool sinAcentos)
{
    auto w = std::make_unique<Lib_FrmCons3>();
    w->Sql = sql;
    w->OrdenarPorLwv = false;
    w->CfgUsaConsultaLIKE = like;
    w->CfgBusquedaSinAcentos = sinAcentos;
    w->show();
    w->CmbSearch.at(0)->setEditText(texto);
    w->CmbSearch_KeyDown(0, 116, 0);
    QStringList c;
    for (int f = 0; f < w->Modelo()->rowCount(); ++f)
        c << w->Modelo()->Texto(f, 1).toString();
    c.sort();
    return c.join(u',');
}

}

namespace {

// What the statement answers on the open connection: whether it gives a row.
bool DaUnaFila(const QString &sql)
{
    try {
        // A statement the server rejects counts as giving no row, so a probe that errors reads as
        // false.
        db::Recordset rs = DB_Dll::Compartido().gCnn().Execute(sql);
        return !rs.Eof();
    } catch (const ErrorEjecucion &) {
        return false;
    }
}

// The SQL Server-dialect test server differs from SQL Server in two answers
// these tests lean on; on SQL Server itself both probes give a row.
bool EscapeTrasComodinFalla()
{
    // True when this server finds nothing for an escaped underscore right after a leading %, where
    // SQL Server finds 'a_b'.
    return !DaUnaFila(QStringLiteral("SELECT 1 WHERE 'a_b' LIKE '%\\_%' ESCAPE '\\'"));
}
bool EneIgualEnie()
{
    // True when the Spanish accent-insensitive collation folds ñ into n.
    return DaUnaFila(QStringLiteral("SELECT 1 WHERE 'pena' COLLATE Modern_Spanish_CI_AI LIKE 'peña'"));
}

// A row about ñ on a server that does not keep it apart from n.
bool EneEnElServidor(const QString &servidor)
{
    // Only on SQLSERVER, only for rows whose data tag contains ñ, and only when the probe shows
    // folding.
    return servidor == u"SQLSERVER" && QString::fromUtf8(QTest::currentDataTag()).contains(u'ñ') && EneIgualEnie();
}

} // namespace

// F5 on the list and tree lookups, on every backend at hand: whatever the
// operator types, and in whatever order F5, "Nueva Busqueda" and header sorts
// come, each F5 runs one read-only statement whose shape is that of an
// innocent search, and the typed text is matched as typed.
//
// The backends: the embedded one, the SQLite ODBC driver when it is installed,
// and the SQL Server that DC_SQLSERVER names ("host,port,login,password"), on
// the demo company the sqlserver tests fill there.
class TstBusquedaF5 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data();
    void init();
    void cleanup();

    void textoTecleadoNoCambiaLaSentencia_data();
    void textoTecleadoNoCambiaLaSentencia();
    void comodinesTecleadosSeBuscanTalCual_data();
    void comodinesTecleadosSeBuscanTalCual();
    void acentosTecleados_data();
    void acentosTecleados();
    void palabrasEnColumnas_data();
    void palabrasEnColumnas();

private:
    // The statement each F5 ran, in order.
    QStringList pasosEnLista(const QString &base, const QList<Paso> &pasos, bool like, bool sinAcentos);
    QStringList pasosEnArbol(const QString &base, const QList<Paso> &pasos, bool sinAcentos);
    // Every fixture table's rows.
    QString tablas();

    std::optional<EntornoPrueba> m_entorno;
};

void TstBusquedaF5::initTestCase_data()
{
    QTest::addColumn<QString>("servidor");
    QTest::newRow("embedded") << QStringLiteral("LOCAL");
    QTest::newRow("sqlite odbc") << prueba::kServidorOdbc;
    // The SQL Server row exists only when DC_SQLSERVER is set.
    if (!qEnvironmentVariableIsEmpty("DC_SQLSERVER"))
        QTest::newRow("sqlserver") << QStringLiteral("SQLSERVER");
}

void TstBusquedaF5::init()
{
    QFETCH_GLOBAL(QString, servidor);
    if (servidor == prueba::kServidorOdbc && !prueba::HayOdbcSqlite())
        QSKIP("The SQLite ODBC driver is missing");
    // Each test function and backend row gets a fresh environment folder, after the possible skip.
    m_entorno.emplace();
    gUsuarioLogeado = QStringLiteral("MARTA");
    DB_Dll &datos = DB_Dll::Compartido();
    // The shared DB_Dll is reset so that nothing from the previous row carries over.
    datos = DB_Dll{};
    const bool sqlServer = servidor == QLatin1String("SQLSERVER");
    if (sqlServer) {
        // The demo company the sqlserver fixture made there, entered with its
        // own login as the suite enters it (login and password: its name).
        const QStringList partes = qEnvironmentVariable("DC_SQLSERVER").split(u',');
        if (partes.size() != 4)
            QSKIP("DC_SQLSERVER must read host,port,login,password");
        // The server is written as host:port from the first two parts.
        datos.gServidor = partes.at(0).trimmed() + u':' + partes.at(1).trimmed();
        // The chained assignment sets the database name, the user and the password all to EMPRESA.
        datos.gDBName = datos.gUsuario = datos.gUserPassWord = QStringLiteral("EMPRESA");
    } else {
        prueba::RegistrarServidorOdbc(m_entorno->carpeta());
        // The embedded and ODBC backends get a new F5 base inside the environment's folder.
        prueba::CrearBase(m_entorno->carpeta() + QStringLiteral("datos"), QStringLiteral("F5"));
        datos.gServidor = servidor;
        datos.gDBName = datos.gUsuario = datos.gUserPassWord = QStringLiteral("F5");
    }
    datos.OpenServerADODB(false, 3, {}, false, false);
    QVERIFY2(datos.gOpenFlag, "the database did not open");
    db::Connection &cn = datos.gCnn();
    if (sqlServer) {
        // The SQL Server company may still hold these tables from an earlier run. Each is dropped,
        // and the error from a missing table is ignored.
        for (const char *tabla : {"F5_CLIENTES", "F5_VICTIMA", "F5_ARBOL", "F5_NOMBRES"}) {
            try {
                cn.Execute(QStringLiteral("DROP TABLE ") + QLatin1String(tabla));
            } catch (const ErrorEjecucion &) {
            }
        }
    }
    // The rows hold _, %, [, ], a backslash, a quote and the words "order by" in their names.
    // Decoys such as AXB, '500 off xoferta]' and '500 pinceles' would also match if the typed
    // characters acted as wildcards. C9 is dropped by kConOrden's WHERE. F5_VICTIMA is what the
    // hostile texts try to delete, and F5_NOMBRES holds accented and unaccented pairs.
    QVERIFY_DB(cn, cn.Execute(QStringLiteral(R"(
CREATE TABLE F5_CLIENTES (CODIGO VARCHAR(10), RAZON_SOCIAL VARCHAR(60), FECHA_ALTA DATETIME, Dada_De_Baja INT)
INSERT INTO F5_CLIENTES VALUES ('C1', 'Roble Pereyra', '2024-01-05', 0), ('C2', 'Forrajería O''Brien', '2023-06-01', 0),
  ('C3', 'A_B Servicios', '2022-02-02', 0), ('C4', 'AXB Servicios', '2022-03-03', 0),
  ('C5', '50% off [oferta]', '2021-01-01', 0), ('C6', '500 off xoferta]', '2021-01-02', 0),
  ('C7', 'order by', '2020-01-01', 0), ('C8', 'Barra \ invertida', '2020-02-02', 0),
  ('C9', 'Dada de baja', '2020-03-03', 1), ('C10', 'Ruta C:\_tmp', '2020-04-04', 0)
CREATE TABLE F5_VICTIMA (ID INT, NOMBRE VARCHAR(20))
INSERT INTO F5_VICTIMA VALUES (1, 'uno'), (2, 'dos'), (3, 'tres')
CREATE TABLE F5_ARBOL (CODIGO VARCHAR(10), DESCRIPCION VARCHAR(40))
INSERT INTO F5_ARBOL VALUES ('1', 'Ferretería'), ('11', 'A_B tornillos'), ('12', 'AXB tuercas'),
  ('2', '50% pinturas'), ('21', '500 pinceles'), ('3', 'order by')
CREATE TABLE F5_NOMBRES (CODIGO VARCHAR(10), DESCRIPCION VARCHAR(40), CIUDAD VARCHAR(20))
INSERT INTO F5_NOMBRES VALUES ('N1', 'Ramon Gil', 'Madrid'), ('N2', 'Ramón Gil', 'Sevilla'),
  ('N3', 'Pena Sur', 'Madrid'), ('N4', 'Peña Sur', 'Sevilla'), ('N5', 'García 50%', 'Madrid'),
  ('N6', 'García', 'Sevilla')
)")));
}

void TstBusquedaF5::cleanup()
{
    DB_Dll::Compartido() = DB_Dll{};
    m_entorno.reset();
}

QString TstBusquedaF5::tablas()
{
    QString filas;
    for (const char *tabla : {"F5_CLIENTES", "F5_VICTIMA", "F5_ARBOL"}) {
        db::Recordset rs;
        // ORDER BY 1 keeps the snapshot order stable, so two snapshots can be compared as text.
        QString sql = QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(QLatin1String(tabla));
        DB_Dll::Compartido().AbrirRecordset(sql, rs);
        filas += QLatin1String(tabla) + u':' + prueba::Filas(rs) + u'\n';
        DB_Dll::Compartido().CierraRecordset(rs);
    }
    return filas;
}

QStringList TstBusquedaF5::pasosEnLista(const QString &base, const QList<Paso> &pasos, bool like, bool sinAcentos)
{
    auto w = std::make_unique<Lib_FrmCons3>();
    w->Sql = base;
    w->OrdenarPorLwv = false;
    w->CfgUsaConsultaLIKE = like;
    w->CfgBusquedaSinAcentos = sinAcentos;
    w->show();
    QStringList corridas;
    for (const Paso &p : pasos) {
        switch (p.tipo) {
        case Paso::Tipo::F5:
            w->CmbSearch.at(p.columna)->setEditText(p.texto);
            w->CmbSearch_KeyDown(p.columna, 116, 0);
            // Only F5 steps record a statement, so the hostile and innocent lists line up one to
            // one.
            corridas << w->Sql;
            break;
        case Paso::Tipo::Nueva: w->CmdNueva_Click(); break;
        // Header clicks change the sort between searches; column 2 of the list queries is
        // FECHA_ALTA.
        case Paso::Tipo::Orden: w->ListView1_ColumnClick(p.columna); break;
        }
    }
    return corridas;
}

QStringList TstBusquedaF5::pasosEnArbol(const QString &base, const QList<Paso> &pasos, bool sinAcentos)
{
    Lib_FrmCons3Tree w;
    w.Sql = base;
    w.CampoDevuelto = QStringLiteral("CODIGO");
    w.BusquedaSinAcentos = sinAcentos;
    w.Form_Load();
    QStringList corridas;
    for (const Paso &p : pasos) {
        // The tree has one search box and no header sort, so it always uses box 0 and skips Orden
        // steps.
        if (p.tipo == Paso::Tipo::F5) {
            w.CmbSearch.first()->setEditText(p.texto);
            w.CmbSearch_KeyDown(0, 116, 0);
            corridas << w.Sql;
        } else if (p.tipo == Paso::Tipo::Nueva) {
            w.CmdNueva_Click();
        }
    }
    return corridas;
}

void TstBusquedaF5::textoTecleadoNoCambiaLaSentencia_data()
{
    QTest::addColumn<QStringList>("pasos");
    // The text tries to widen the WHERE with OR 1=1, start a second statement and comment out the
    // rest.
    const QString borrar = QStringLiteral("OR 1=1; DELETE FROM F5_VICTIMA --");
    QTest::newRow("an ordering typed, then a second statement")
        << QStringList{"F5 0 order by", "F5 1 " + borrar};
    QTest::newRow("an ordering typed, then a quote and a second statement")
        << QStringList{"F5 0 order by", "F5 0 ' " + borrar};
    QTest::newRow("a grouping and a dropped table, then a second statement")
        << QStringList{"F5 1 group by x'; DROP TABLE F5_VICTIMA; --", "F5 0 " + borrar};
    QTest::newRow("comment marks and brackets")
        << QStringList{"F5 0 where */ DELETE FROM F5_VICTIMA /*", "F5 1 [%_] where order by ]; DELETE FROM F5_VICTIMA --"};
    QTest::newRow("table names that prefix columns or choose the tree, an open parenthesis")
        << QStringList{"F5 0 v_ma_articulos v_ta_familias ( ORDER BY", "F5 1 " + borrar};
    QTest::newRow("a backslash before the quote") << QStringList{"F5 0 \\'; DELETE FROM F5_VICTIMA --", "F5 1 order by"};
    QTest::newRow("three searches, blanks inside the clause")
        << QStringList{"F5 0 order by", "F5 1 order   by where", "F5 0 " + borrar};
    QTest::newRow("a date sort between") << QStringList{"F5 0 order by", "orden 2", "F5 1 " + borrar};
    QTest::newRow("a date sort first") << QStringList{"orden 2", "F5 0 order by", "F5 1 " + borrar};
    QTest::newRow("a new search between")
        << QStringList{"F5 0 [%_] order by", "nueva", "F5 0 order by", "F5 1 ' " + borrar};
}

void TstBusquedaF5::textoTecleadoNoCambiaLaSentencia()
{
    QFETCH(QStringList, pasos);
    // The innocent steps repeat each hostile step, with every F5 text replaced by "zz". Columns,
    // sorts and new searches stay the same, so any difference in shape comes from the typed text.
    QList<Paso> hostiles, inocentes;
    for (const QString &p : std::as_const(pasos)) {
        hostiles << LeerPaso(p);
        inocentes << hostiles.last();
        if (inocentes.last().tipo == Paso::Tipo::F5)
            inocentes.last().texto = QStringLiteral("zz");
    }
    // A snapshot of the tables is taken now and compared at the end to show that no statement
    // wrote anything.
    const QString antes = tablas();
    OperadorGuionado operador; // every statement runs: nothing to tell the operator

    const auto comparar = [](const QString &donde, const QStringList &hostil, const QStringList &inocente) {
        QCOMPARE(hostil.size(), inocente.size());
        for (qsizetype i = 0; i < hostil.size(); ++i) {
            // Each statement run must pass db::EsSoloLectura and tokenise to the same shape as its
            // innocent counterpart.
            QVERIFY2(db::EsSoloLectura(hostil[i]), qPrintable(donde + u'\n' + hostil[i]));
            QVERIFY2(Forma(hostil[i]) == Forma(inocente[i]),
                     qPrintable(donde + QStringLiteral("\nran:      ") + hostil[i] + QStringLiteral("\ninnocent: ")
                                + inocente[i]));
        }
    };
    // Two bases times the LIKE and accent switches give eight list runs, followed by four tree
    // runs.
    for (const QString &base : {kConOrden, kSinOrden})
        for (const bool like : {false, true})
            for (const bool sinAcentos : {false, true}) {
                const QString donde = QStringLiteral("list, like %1, accent-blind %2, on %3")
                                          .arg(like)
                                          .arg(sinAcentos)
                                          .arg(base);
                comparar(donde, pasosEnLista(base, hostiles, like, sinAcentos),
                         pasosEnLista(base, inocentes, like, sinAcentos));
                // QCOMPARE inside the lambda returns only from the lambda, so the failure is
                // checked here to stop at the first one.
                if (QTest::currentTestFailed())
                    return;
            }
    for (const QString &base : {kArbolConOrden, kArbolSinOrden})
        for (const bool sinAcentos : {false, true}) {
            const QString donde = QStringLiteral("tree, accent-blind %1, on %2").arg(sinAcentos).arg(base);
            comparar(donde, pasosEnArbol(base, hostiles, sinAcentos), pasosEnArbol(base, inocentes, sinAcentos));
            if (QTest::currentTestFailed())
                return;
        }
    // No message may have been shown to the operator during any of the runs.
    QCOMPARE_OPERADOR(operador, operador.mostrados().size(), qsizetype(0));
    QCOMPARE(tablas(), antes);
}

void TstBusquedaF5::comodinesTecleadosSeBuscanTalCual_data()
{
    QTest::addColumn<bool>("arbol");
    QTest::addColumn<bool>("like");
    QTest::addColumn<bool>("sinAcentos");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("codigos");

    // Starts-with "A_B" finds C3 but not AXB, so the typed underscore is a literal character.
    QTest::newRow("underscore, starts with") << false << false << false << "A_B" << "C3";
    // Contains "_" finds C3 and C10, whose 'C:\_tmp' holds an underscore.
    QTest::newRow("underscore, contains") << false << true << false << "_" << "C10,C3";
    QTest::newRow("underscore, accent-blind") << false << true << true << "a_b" << "C3";
    QTest::newRow("percent, starts with") << false << false << false << "50%" << "C5";
    QTest::newRow("percent, contains, accent-blind") << false << true << true << "%" << "C5";
    // The typed % is literal while * still acts as a wildcard, so only C5 matches.
    QTest::newRow("percent typed, star as wildcard") << false << false << false << "50%*oferta" << "C5";
    QTest::newRow("bracket, contains") << false << true << false << "[oferta]" << "C5";
    QTest::newRow("bracket, accent-blind") << false << true << true << "[" << "C5";
    QTest::newRow("backslash alone") << false << true << false << "\\ inv" << "C8";
    // Only C10 has a backslash directly followed by an underscore.
    QTest::newRow("backslash and underscore") << false << true << false << "\\_" << "C10";
    // Blanks still act as wildcards and the match ignores case: "ro pe" finds 'Roble Pereyra'.
    QTest::newRow("blanks stay wildcards") << false << true << false << "ro pe" << "C1";
    QTest::newRow("tree, underscore") << true << false << false << "A_B" << "11";
    // "50%" finds node 2 but not 21 ('500 pinceles').
    QTest::newRow("tree, percent, accent-blind") << true << false << true << "50%" << "2";
}

void TstBusquedaF5::comodinesTecleadosSeBuscanTalCual()
{
    QFETCH(bool, arbol);
    QFETCH(bool, like);
    QFETCH(bool, sinAcentos);
    QFETCH(QString, texto);
    QFETCH(QString, codigos);
    QFETCH_GLOBAL(QString, servidor);
    // Rows whose composed pattern puts the escaped character right after a
    // leading % (the others pass there too).
    static const QStringList trasComodin = {
        QStringLiteral("underscore, contains"), QStringLiteral("percent, contains, accent-blind"),
        QStringLiteral("bracket, contains"), QStringLiteral("bracket, accent-blind"),
        QStringLiteral("backslash and underscore")};
    // Only the rows in trasComodin, on SQLSERVER, and only when the probe shows the failure, are
    // marked as expected failures. Abort ends the row at that comparison.
    if (servidor == u"SQLSERVER" && trasComodin.contains(QString::fromUtf8(QTest::currentDataTag()))
        && EscapeTrasComodinFalla())
        QEXPECT_FAIL("", "this server's LIKE … ESCAPE finds nothing when the escaped character follows a "
                         "leading %; SQL Server's finds it", Abort);
    OperadorGuionado operador;
    const QString hallados = arbol ? CodigosTrasF5EnArbol(kArbolConOrden, texto, sinAcentos)
                                   : CodigosTrasF5EnLista(kConOrden, texto, like, sinAcentos);
    QCOMPARE_OPERADOR(operador, hallados, codigos);
}

void TstBusquedaF5::acentosTecleados_data()
{
    QTest::addColumn<bool>("arbol");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("codigos");

    for (const bool arbol : {false, true}) {
        const char *donde = arbol ? "tree" : "list";
        // With accents ignored, text typed without accents finds both forms. A typed accent must
        // be present in the row, and ñ stays distinct from n.
        QTest::addRow("%s, no accent typed finds both", donde) << arbol << "ramon" << "N1,N2";
        QTest::addRow("%s, an accent typed must be there", donde) << arbol << "Ramón" << "N2";
        QTest::addRow("%s, n is not ñ", donde) << arbol << "pena" << "N3";
        QTest::addRow("%s, ñ in capitals", donde) << arbol << "PEÑA" << "N4";
        QTest::addRow("%s, accent in capitals", donde) << arbol << "RAMÓN GIL" << "N2";
    }
}

// With the accent switch on, F5 lets the accents the operator typed count.
void TstBusquedaF5::acentosTecleados()
{
    QFETCH(bool, arbol);
    QFETCH(QString, texto);
    QFETCH(QString, codigos);
    QFETCH_GLOBAL(QString, servidor);
    if (EneEnElServidor(servidor))
        QEXPECT_FAIL("", "this server's Spanish collations fold ñ into n; SQL Server's keep it apart", Abort);
    OperadorGuionado operador;
    const QString hallados =
        arbol ? CodigosTrasF5EnArbol(QStringLiteral("SELECT CODIGO, DESCRIPCION FROM F5_NOMBRES ORDER BY CODIGO"),
                                     texto, true)
              : CodigosTrasF5EnLista(QStringLiteral("SELECT DESCRIPCION, CODIGO FROM F5_NOMBRES ORDER BY CODIGO"),
                                     texto, true, true);
    QCOMPARE_OPERADOR(operador, hallados, codigos);
}

void TstBusquedaF5::palabrasEnColumnas_data()
{
    QTest::addColumn<bool>("sinAcentos");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("codigos");

    // "gar mad" keeps N5, 'García 50%' in Madrid, and drops N6, which is in Sevilla.
    QTest::newRow("every word in some column") << false << "gar mad" << "N5";
    QTest::newRow("one word, two rows") << false << "sur" << "N3,N4";
    // CODIGO is among the searched columns, so "n4" matches the code.
    QTest::newRow("a code among the columns") << false << "sevilla n4" << "N4";
    QTest::newRow("a word in no row") << false << "gar bilbao" << "";
    QTest::newRow("percent as typed") << false << "50% MADRID" << "N5";
    // The text tries to close the literal and add an OR; it must find nothing.
    QTest::newRow("a quote stays in its literal") << false << "gil') OR ('1'='1" << "";
    QTest::newRow("accents: none typed finds both") << true << "ramon gil" << "N1,N2";
    QTest::newRow("accents: one typed must be there") << true << "ramón" << "N2";
    QTest::newRow("accents: ñ is its own letter") << true << "pena" << "N3";
}

// The words box (Ctrl+F): as one types over the loaded rows, and F5 over the
// whole table, both keeping the rows in which every word stands in some column.
void TstBusquedaF5::palabrasEnColumnas()
{
    QFETCH(bool, sinAcentos);
    QFETCH(QString, texto);
    QFETCH(QString, codigos);
    OperadorGuionado operador;
    const QString antes = tablas();
    auto w = std::make_unique<Lib_FrmCons3>();
    w->Sql = QStringLiteral("SELECT DESCRIPCION, CIUDAD, CODIGO FROM F5_NOMBRES ORDER BY CODIGO");
    w->OrdenarPorLwv = false;
    w->CfgBusquedaSinAcentos = sinAcentos;
    w->show();
    w->Form_Load();
    // Codes are read from column 2, CODIGO. With soloVisibles, rows the words box hid are left
    // out; without it, every row the model holds counts.
    const auto codigosDe = [&](bool soloVisibles) {
        QStringList c;
        for (int f = 0; f < w->Modelo()->rowCount(); ++f)
            if (!soloVisibles || !w->ListView1->isRowHidden(f))
                c << w->Modelo()->Texto(f, 2).toString();
        c.sort();
        return c.join(u',');
    };
    // Ctrl+F opens the words box and must give it focus, which the next check verifies.
    QTest::keyClick(w->ListView1, Qt::Key_F, Qt::ControlModifier);
    QLineEdit *caja = w->Palabras()->Caja();
    QVERIFY(caja->hasFocus());
    // Typed as one goes (QTest types no accented letters: those words come in one piece).
    for (const QString &parte : texto.split(u' '))
        if (parte.toLatin1() == parte.toUtf8())
            QTest::keyClicks(caja, parte + u' ');
        else
            caja->insert(parte + u' ');
    // The first check covers filtering of the rows already loaded.
    QCOMPARE_OPERADOR(operador, codigosDe(true), codigos);
    // F5 in the box reloads from the whole table, so afterwards every row in the model must match.
    QTest::keyClick(caja, Qt::Key_F5);
    QFETCH_GLOBAL(QString, servidor);
    if (EneEnElServidor(servidor))
        QEXPECT_FAIL("", "this server's Spanish collations fold ñ into n; SQL Server's keep it apart", Abort);
    QCOMPARE_OPERADOR(operador, codigosDe(false), codigos);
    // F5 leaves the words box empty.
    QCOMPARE(caja->text(), QString());
    QCOMPARE(tablas(), antes);
}

QTEST_MAIN(TstBusquedaF5)
#include "tst_busqueda_f5.moc"
