// The editor and the lookups on a real server of SQL Server's dialect: the
// chooser from the server's schema, saving a definition, the SQL view and the
// preview of CLIENTES, PROVEEDORES and ARTICULOS; F5 in both pattern styles
// and accent-blind, header sort, F12, the CSV export, Ctrl+F5's count; and the
// tree lookup on the families and the account plan.

#include "ServidorPrueba.h"
#include "app/ModSesion.h"
#include "data/BasePrueba.h"
#include "data/DB_Dll.h"
#include "records/ArchivoConsultas.h"
#include "definitions/FrmDefConsultas.h"
#include "definitions/ListaDefiniciones.h"
#include "definitions/ModeloDefiniciones.h"
#include "lookup/AnchosConsulta.h"
#include "lookup/Lib_ClsCons3.h"
#include "lookup/Lib_FrmCons3.h"
#include "lookup/Lib_FrmCons3Tree.h"
#include "lookup/ModeloArbol.h"
#include "lookup/ModeloConsulta.h"
#include "lookup/SentenciasArbol.h"
#include "suite/Sesion.h"
#include "support/EntornoPrueba.h"
#include "support/OperadorGuionado.h"
#include "support/VentanaModal.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

// Joins one column's text over every row with commas, e.g. codes 1 and 4 give "1,4"; no rows give
// an empty string, which the search cases expect for no match.
QString Columna(const ModeloConsulta *m, int columna)
{
    QStringList t;
    for (int i = 0; i < m->rowCount(); ++i)
        t.append(m->Texto(i, columna).toString());
    return t.join(u',');
}

}

// DC_NOMBRES and the lookup window factories live for the whole run, while init gives each test
// function a fresh folder, default query definitions and a newly opened shared data-access object,
// and cleanup takes them down.
class TstSqlServerConsultas : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void elegidorDelEsquema();
    void guardarYVerLaSentencia();
    void vistaPrevia_data();
    void vistaPrevia();

    void nuevaBusqueda_data();
    void nuevaBusqueda();
    void ordenPorEncabezado();
    void faltante();
    void exportarFilas();
    void contarConCtrlF5();

    void arbol_data();
    void arbol();

private:
    std::unique_ptr<Lib_FrmCons3> abrir(const QString &sql, const std::function<void(Lib_FrmCons3 &)> &preparar = {});
    std::unique_ptr<FrmDefConsultas> editor();
    void elegir(FrmDefConsultas &w, const QString &tabla);
    QString consultar(const QString &sql);
    QString rutaConsultas() const { return m_entorno->ruta(ArchivoConsultas::kNombreArchivo); }

    // Filled by SERVIDOR_O_SALTAR; its host stays empty when the run is skipped, which
    // cleanupTestCase checks before touching the server.
    servidor::Servidor m_s;
    // Recreated in init for each test function, so the queries file and the widths file start from
    // scratch in each.
    std::optional<EntornoPrueba> m_entorno;
};

void TstSqlServerConsultas::initTestCase()
{
    // Without a server the whole case is skipped and the rest of initTestCase does not run.
    SERVIDOR_O_SALTAR(m_s);
    db::Connection cn;
    QVERIFY_DB(cn, cn.Open(m_s.CadenaAdmin(QStringLiteral("EMPRESA"))));
    // Dropping first lets a run start over after one that stopped before dropping the table.
    QVERIFY_DB(cn, cn.Execute(QStringLiteral("IF OBJECT_ID('DC_NOMBRES') IS NOT NULL DROP TABLE DC_NOMBRES")));
    // V and N hold the same names as VARCHAR and NVARCHAR, so each search case runs on both. The
    // rows cover eñe, accents, Pena next to Peña, the euro sign, and an apostrophe with a
    // semicolon and quotes.
    QVERIFY_DB(cn, cn.Execute(QStringLiteral(
                       "CREATE TABLE DC_NOMBRES (CODIGO VARCHAR(6) NOT NULL PRIMARY KEY, V VARCHAR(40) NULL, "
                       "N NVARCHAR(40) NULL)")));
    QVERIFY_DB(cn, cn.Execute(QStringLiteral(
                       "INSERT INTO DC_NOMBRES VALUES ('1', 'Peña', N'Peña'), ('2', 'MÉNDEZ', N'MÉNDEZ'), "
                       "('3', 'José Pérez', N'José Pérez'), ('4', 'Pena', N'Pena'), "
                       "('5', '€ 100 Ñandú', N'€ 100 Ñandú'), ('6', 'O''Brien; \"ñ\"', N'O''Brien; \"ñ\"')")));
    // The lookups open their windows through these factories, so F5, the preview and the tree
    // search show real forms.
    VentanasConsulta::EstablecerFabricaArbol([] { return std::make_unique<Lib_FrmCons3Tree>(); });
    VentanasConsulta::EstablecerFabricaLista([] { return std::make_unique<Lib_FrmCons3>(); });
}

void TstSqlServerConsultas::cleanupTestCase()
{
    // The factories are cleared before the host check, so a skipped run leaves them empty too.
    VentanasConsulta::EstablecerFabricaArbol({});
    VentanasConsulta::EstablecerFabricaLista({});
    if (m_s.host.isEmpty())
        return;
    db::Connection cn;
    cn.Open(m_s.CadenaAdmin(QStringLiteral("EMPRESA")));
    cn.Execute(QStringLiteral("DROP TABLE DC_NOMBRES"));
}

void TstSqlServerConsultas::init()
{
    m_entorno.emplace();
    gUsuarioLogeado = QStringLiteral("ADMIN");
    gParametroAdicional.clear();
    gIdControlAcceso = 0;
    DB_Dll &db = DB_Dll::Compartido();
    // The shared object is reset to defaults before it is pointed at EMPRESA, so no earlier test's
    // state carries over; login and password both equal the database name.
    db = DB_Dll{};
    db.gServidor = m_s.Nombre();
    db.gDBName = db.gUsuario = db.gUserPassWord = QStringLiteral("EMPRESA");
    db.OpenServerADODB(false, 3, {}, true, false);
    QVERIFY(db.gOpenFlag);
    // The shared lookup state is cleared before the default definitions are written to the test
    // folder's queries file.
    Lib_ClsCons3::Reiniciar();
    ArchivoConsultas::CrearDefinicionesDefault(rutaConsultas());
    // As the start-up leaves them: the lookups read their definitions.
    Lib_ClsCons3::Compartido().gUsarMascarasConsultas = true;
    Lib_ClsCons3::Compartido().gRutaMascaraConsultas = rutaConsultas();
}

void TstSqlServerConsultas::cleanup()
{
    // Tree window and data-access state go before the folder they may refer to is removed.
    VentanasConsulta::LiberarArbol();
    DB_Dll::Compartido() = DB_Dll{};
    m_entorno.reset();
}

std::unique_ptr<Lib_FrmCons3> TstSqlServerConsultas::abrir(const QString &sql,
                                                          const std::function<void(Lib_FrmCons3 &)> &preparar)
{
    // preparar runs before show, so settings such as the LIKE style or header sorting are in place
    // when the window loads; the tests read rows right after abrir returns.
    auto w = std::make_unique<Lib_FrmCons3>();
    w->Sql = sql;
    // Header sorting starts off, so the rows keep the statement's ORDER BY.
    w->OrdenarPorLwv = false;
    if (preparar)
        preparar(*w);
    w->show();
    // Made the active window so focus and the key presses sent later land in it.
    QApplication::setActiveWindow(w.get());
    return w;
}

std::unique_ptr<FrmDefConsultas> TstSqlServerConsultas::editor()
{
    auto w = std::make_unique<FrmDefConsultas>();
    // Form_Load fills the chooser from the server's schema before the test reads its entries.
    w->Form_Load();
    return w;
}

void TstSqlServerConsultas::elegir(FrmDefConsultas &w, const QString &tabla)
{
    // The entry is matched on its table ignoring case. activated is emitted by hand because
    // setCurrentIndex alone does not emit it, and the editor reacts only to that signal, as to a
    // user's choice.
    const QStringList &entradas = w.Definiciones()->Entradas();
    for (int i = 0; i < entradas.size(); ++i) {
        if (ListaDefiniciones::TablaDeEntrada(entradas.at(i)).compare(tabla, Qt::CaseInsensitive) == 0) {
            w.CmbDefinicion->setCurrentIndex(i);
            emit w.CmbDefinicion->activated(i);
            return;
        }
    }
    // QFAIL leaves only this helper; the calling test goes on with the failure already recorded.
    QFAIL(qPrintable(QStringLiteral("no entry shows ") + tabla));
}

// Runs a statement over its own administrator connection and returns the rows as text, or "ERROR "
// and the description, so callers can compare or test the prefix without catching exceptions.
QString TstSqlServerConsultas::consultar(const QString &sql)
{
    db::Connection cn;
    try {
        cn.Open(m_s.CadenaAdmin(QStringLiteral("EMPRESA")));
        db::Recordset rs = cn.Execute(sql);
        return prueba::Filas(rs);
    } catch (const ErrorEjecucion &e) {
        return QStringLiteral("ERROR ") + prueba::Describir(cn, e);
    }
}

// ---- The editor ----

// The chooser lists the server's tables and views (not its system objects),
// and a table's columns come from the server's schema.
void TstSqlServerConsultas::elegidorDelEsquema()
{
    // The scripted operator records each message shown; the last check expects none.
    OperadorGuionado operador;
    auto w = editor();
    QStringList tablas;
    for (const QString &e : w->Definiciones()->Entradas())
        tablas << ListaDefiniciones::TablaDeEntrada(e).toUpper();
    // This server names its tables in small letters; the chooser compares ignoring case.
    for (const char *t : {"VT_CLIENTES", "VT_PROVEEDORES", "V_MA_ARTICULOS", "MA_CLIENTES"})
        QVERIFY2(tablas.contains(QLatin1String(t)), t);
    // sysobjects and INFORMATION_SCHEMA's TABLES are system objects that the chooser must leave
    // out.
    QVERIFY2(!tablas.contains(QStringLiteral("SYSOBJECTS")) && !tablas.contains(QStringLiteral("TABLES")),
             qPrintable(tablas.join(u',')));
    elegir(*w, QStringLiteral("MA_PROVEEDORES"));
    QStringList columnas;
    for (int i = 0; i < w->lstTodos->count(); ++i)
        columnas << w->lstTodos->item(i)->text();
    for (int i = 0; i < w->lstSeleccionado->count(); ++i)
        columnas << w->lstSeleccionado->item(i)->text();
    // Both lists are gathered because which one holds a column depends on the saved definition.
    // The sort is case-sensitive, so Dada_De_Baja falls between DIRECCION and LOCALIDAD.
    columnas.sort();
    QCOMPARE(columnas.join(u','), QStringLiteral("CODIGO,CONTACTO,CUIT,DIRECCION,Dada_De_Baja,LOCALIDAD,RAZON_SOCIAL,"
                                                 "SALDO,TELEFONO"));
    QCOMPARE(operador.mostrados().size(), 0);
}

// A definition chosen and saved, and the statement the SQL view shows for it.
void TstSqlServerConsultas::guardarYVerLaSentencia()
{
    OperadorGuionado operador;
    auto w = editor();
    elegir(*w, QStringLiteral("VT_PROVEEDORES"));
    // Whatever column comes first among the available ones is added, so the saved definition is
    // checked for that name rather than a fixed one.
    w->lstTodos->setCurrentRow(0);
    const QString agregada = w->lstTodos->currentItem()->text();
    w->cmdAgregar->click();
    w->TxtWhere->setPlainText(QStringLiteral("LOCALIDAD = 'Córdoba'"));
    w->CmdVerSql->click();
    const QString sql = w->TxtSql->toPlainText();
    QVERIFY2(sql.startsWith(QStringLiteral("SELECT ")) && sql.contains(QStringLiteral("FROM VT_PROVEEDORES"))
                 && sql.contains(QStringLiteral("LOCALIDAD = 'Córdoba'")),
             qPrintable(sql));
    // The statement the view shows runs on the server as it stands.
    QVERIFY2(!consultar(sql).startsWith(QStringLiteral("ERROR")), qPrintable(consultar(sql)));
    // Accepting saves the definition under the PROVEEDORES key that CargarDefinicion then reads
    // back from the test folder.
    w->CmdAceptar->click();
    const auto cargada = ArchivoConsultas::CargarDefinicion(rutaConsultas(), QStringLiteral("PROVEEDORES"));
    QVERIFY2(cargada.columnas.contains(agregada), qPrintable(cargada.columnas.join(u',')));
    QCOMPARE(cargada.condicion.trimmed(), QStringLiteral("LOCALIDAD = 'Córdoba'"));
}

void TstSqlServerConsultas::vistaPrevia_data()
{
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<QString>("encabezados");
    QTest::addColumn<bool>("cortada");
    QTest::addColumn<bool>("colores");
    QTest::addColumn<QString>("leida"); // the view the lookup reads, whose widths are remembered
    QTest::newRow("CLIENTES") << "VT_CLIENTES" << "RAZON_SOCIAL,CODIGO,CONTACTO" << true << false << "VT_CLIENTES";
    QTest::newRow("PROVEEDORES") << "VT_PROVEEDORES" << "RAZON_SOCIAL,CODIGO" << false << false << "VT_PROVEEDORES";
    // For articles the chooser's table and the view whose widths are kept differ: V_MA_ARTICULOS
    // is chosen, but VT_MA_ARTICULOS is the view read.
    QTest::newRow("ARTICULOS") << "V_MA_ARTICULOS" << "DESCRIPCION,IDARTICULO" << true << true << "VT_MA_ARTICULOS";
}

// "Vista Previa": the composed SELECT TOP … with(nolock) runs on the server
// and the lookup shows its rows, the truncation line and the stock colours.
void TstSqlServerConsultas::vistaPrevia()
{
    QFETCH(QString, tabla);
    QFETCH(QString, encabezados);
    QFETCH(bool, cortada);
    QFETCH(bool, colores);
    QFETCH(QString, leida);
    // The articles with their stock columns, so the rows take the stock colours.
    if (colores)
        ArchivoConsultas::GuardarDefinicion(rutaConsultas(), QStringLiteral("ARTICULOS"), tabla,
                                            {QStringLiteral("DESCRIPCION"), QStringLiteral("IDARTICULO"),
                                             QStringLiteral("Stock"), QStringLiteral("PUNTOPEDIDO")},
                                            {});
    OperadorGuionado operador;
    auto w = editor();
    elegir(*w, tabla);
    QStringList vistos;
    QString sql, linea;
    int filas = 0, coloreadas = 0;
    // The preview opens modally: the first lambda presses the button, the second inspects the open
    // lookup, and the third cancels it. The return value says whether the window appeared.
    const bool abierta = MirarVentanaModal<Lib_FrmCons3>(
        [&] { w->cmdVer->click(); },
        [&](Lib_FrmCons3 &v) {
            for (int c = 0; c < v.Modelo()->columnCount(); ++c)
                vistos << v.Modelo()->Encabezado(c);
            filas = v.Modelo()->rowCount();
            sql = v.Sql;
            // A hidden label counts as an empty line, so a non-empty linea means the list was cut.
            linea = v.lblTruncado->isVisible() ? v.lblTruncado->text() : QString();
            for (int i = 0; i < filas; ++i)
                coloreadas += v.Modelo()->Color(i) != -1;
        },
        [](Lib_FrmCons3 &v) { v.CmdCancelar_Click(); });
    QVERIFY(abierta);
    QVERIFY2(sql.startsWith(QStringLiteral("SELECT TOP ")) && sql.contains(QStringLiteral("with(nolock)")),
             qPrintable(sql));
    // Only as many leading headers are compared as encabezados names, e.g. 3 for
    // RAZON_SOCIAL,CODIGO,CONTACTO.
    QCOMPARE(vistos.mid(0, encabezados.count(u',') + 1).join(u','), encabezados);
    QVERIFY(filas > 0);
    QCOMPARE(!linea.isEmpty(), cortada);
    QCOMPARE(coloreadas > 0, colores);
    QCOMPARE(operador.mostrados().size(), 0);
    // Exactly one widths entry must exist after the preview, and it must name the view read, not
    // the one chosen.
    const QList<AnchosConsulta::Entrada> anchos = AnchosConsulta::Leer(m_entorno->ruta(AnchosConsulta::kArchivo));
    QCOMPARE(anchos.size(), 1);
    QCOMPARE(anchos.first().tabla.toUpper(), leida);
}

// ---- The lookups ----

void TstSqlServerConsultas::nuevaBusqueda_data()
{
    QTest::addColumn<QString>("columna");
    QTest::addColumn<bool>("like");
    QTest::addColumn<bool>("sinAcentos");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("codigos");
    // Each case runs once on the VARCHAR column V and once on the NVARCHAR column N.
    for (const char *c : {"V", "N"}) {
        const QString col = QLatin1String(c);
        QTest::addRow("%s contains", c) << col << true << false << "pe" << "1,4";
        QTest::addRow("%s contains, accents typed", c) << col << true << false << "pé" << "3";
        // With like false the text is a starts-with pattern in which * stands for any run of
        // letters, so p*a finds Peña and Pena, codes 1 and 4.
        QTest::addRow("%s starts with, star as wildcard", c) << col << false << false << "p*a" << "1,4";
        QTest::addRow("%s accents matter", c) << col << true << false << "mendez" << "";
        // While accents count, mendez misses MÉNDEZ; accent-blind it finds code 2.
        QTest::addRow("%s accent-blind", c) << col << true << true << "mendez" << "2";
        // Accent-blind starts-with pena must find Pena (4) but not Peña (1).
        QTest::addRow("%s accent-blind keeps eñe apart", c) << col << false << true << "pena" << "4";
        QTest::addRow("%s euro and eñe typed", c) << col << true << false << "€ Ñand" << "5";
        // The typed apostrophe must reach the statement escaped and still find O'Brien.
        QTest::addRow("%s apostrophe", c) << col << true << true << "o'bri" << "6";
    }
}

// F5 composes the search into the statement; the server answers it.
void TstSqlServerConsultas::nuevaBusqueda()
{
    QFETCH(QString, columna);
    QFETCH(bool, like);
    QFETCH(bool, sinAcentos);
    QFETCH(QString, texto);
    QFETCH(QString, codigos);
    OperadorGuionado operador;
    auto w = abrir(QStringLiteral("SELECT TOP 100 %1, CODIGO FROM DC_NOMBRES with(nolock) ORDER BY CODIGO").arg(columna),
                   [&](Lib_FrmCons3 &v) {
                       v.CfgUsaConsultaLIKE = like;
                       v.CfgBusquedaSinAcentos = sinAcentos;
                   });
    // All six rows load before any search, and the fifth row checks that the euro sign and Ñ came
    // back intact.
    QCOMPARE(w->Modelo()->rowCount(), 6);
    QCOMPARE(Columna(w->Modelo(), 0).section(u',', 4, 4), QStringLiteral("€ 100 Ñandú"));
    // Off Microsoft's server the eñe case is an expected failure; Abort ends that row at the first
    // failing check.
    if (QByteArray(QTest::currentDataTag()).contains("eñe apart") && !servidor::EsSqlServer())
        QEXPECT_FAIL("", "this server's Modern_Spanish_CI_AI folds ñ into n; SQL Server's keeps it apart", Abort);
    w->CmbSearch.at(0)->setFocus();
    w->CmbSearch.at(0)->setEditText(texto);
    // F5 in the first search box composes the text into the statement and runs it again; column 1
    // then holds the codes found.
    QTest::keyClick(w->CmbSearch.at(0), Qt::Key_F5);
    QCOMPARE(Columna(w->Modelo(), 1), codigos);
    // Accent-blind searches must carry the collation in the statement itself.
    QVERIFY2(!sinAcentos || w->Sql.contains(QStringLiteral("COLLATE Modern_Spanish_CI_AI")), qPrintable(w->Sql));
    QCOMPARE(operador.mostrados().size(), 0);
}

void TstSqlServerConsultas::ordenPorEncabezado()
{
    auto w = abrir(QStringLiteral("SELECT TOP 40 CODIGO, RAZON_SOCIAL, SALDO FROM MA_CLIENTES with(nolock) ORDER BY CODIGO"),
                   [](Lib_FrmCons3 &v) { v.OrdenarPorLwv = true; });
    const ModeloConsulta *m = w->Modelo();
    QCOMPARE(m->rowCount(), 40);
    const QString codigos = Columna(m, 0);
    // The first click may sort either way, so it need only match the original codes or their
    // reverse; the second click must give the other of the two.
    w->ListView1_ColumnClick(0);
    const QString primera = Columna(m, 0);
    w->ListView1_ColumnClick(0);
    const QString segunda = Columna(m, 0);
    QStringList inversa = codigos.split(u',');
    std::reverse(inversa.begin(), inversa.end());
    QVERIFY(primera == codigos || primera == inversa.join(u','));
    QVERIFY(segunda != primera && (segunda == codigos || segunda == inversa.join(u',')));
}

// F12 reports the chosen article as missing, through the view V_MV_FALTANTES.
void TstSqlServerConsultas::faltante()
{
    // Emptying MV_FALTANTES first leaves the view holding only the row F12 writes.
    consultar(QStringLiteral("DELETE FROM MV_FALTANTES"));
    auto w = abrir(QStringLiteral("SELECT TOP 10 IDARTICULO, DESCRIPCION FROM MA_ARTICULOS with(nolock) ORDER BY IDARTICULO"));
    const QString id = w->Modelo()->Texto(0, 0).toString();
    const QString descripcion = w->Modelo()->Texto(0, 1).toString();
    OperadorGuionado operador;
    // The scripted operator answers Yes to F12's question; no pending answers afterwards shows it
    // was asked.
    operador.responder(DialogoOperador::vbYes);
    QTest::keyClick(w->ListView1, Qt::Key_F12);
    QCOMPARE(operador.pendientes(), 0);
    // The expected row's first field is a constant time stamp, so the comparison holds only when
    // the time the program records is that fixed one.
    QCOMPARE(consultar(QStringLiteral("SELECT FechaHora, IdArticulo, Descripcion, Usuario FROM V_MV_FALTANTES")),
             QStringLiteral("25/03/2024 14:07:55|%1|%2|ADMIN").arg(id, descripcion));
}

// Ctrl+E writes the rows as shown, ñ and € intact.
void TstSqlServerConsultas::exportarFilas()
{
    auto w = abrir(QStringLiteral("SELECT CODIGO, V, N FROM DC_NOMBRES ORDER BY CODIGO"));
    const QString ruta = m_entorno->ruta(QStringLiteral("nombres.csv"));
    OperadorGuionado operador;
    // The scripted operator gives this path where the save dialog would ask for a file.
    operador.elegirArchivo(ruta);
    w->ListView1->setFocus();
    QTest::keyClick(w->ListView1, Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(operador.pendientes(), 0);
    const QString texto = QString::fromUtf8(LeerArchivo(ruta).mid(3));
    QVERIFY2(texto.contains(QStringLiteral("5;€ 100 Ñandú;€ 100 Ñandú")), qPrintable(texto));
    // Fields are split by ';', so a value holding ';' or quotes is quoted with its quotes doubled:
    // O'Brien; "ñ" becomes "O'Brien; ""ñ""".
    QVERIFY2(texto.contains(QStringLiteral("6;\"O'Brien; \"\"ñ\"\"\";\"O'Brien; \"\"ñ\"\"\"")), qPrintable(texto));
}

// The line under a cut list counts the whole statement on a click or Ctrl+F5.
void TstSqlServerConsultas::contarConCtrlF5()
{
    // The real count, read directly, is what Ctrl+F5 must show in place of the cut list's line.
    const QString total = consultar(QStringLiteral("SELECT COUNT(*) FROM MA_CLIENTES"));
    auto w = abrir(QStringLiteral("SELECT TOP 100 CODIGO, RAZON_SOCIAL FROM MA_CLIENTES with(nolock) ORDER BY CODIGO"));
    // MA_CLIENTES must have more rows than TOP 100 returns, or the list is not cut and the line is
    // hidden.
    QVERIFY(w->lblTruncado->isVisible());
    const QString antes = w->lblTruncado->text();
    w->ListView1->setFocus();
    QTest::keyClick(w->ListView1, Qt::Key_F5, Qt::ControlModifier);
    const QString despues = w->lblTruncado->text();
    // The pinned regional settings group thousands with ".".
    QVERIFY2(despues != antes && despues.contains(QLocale(QLocale::German).toString(total.toInt())),
             qPrintable(despues + QStringLiteral(" / ") + total));
}

// ---- The tree ----

void TstSqlServerConsultas::arbol_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<int>("nodos");
    QTest::addColumn<QString>("inicio");
    // 1 + 6 + 24 + 72 = 103 nodes: the root plus each level of families. The start string follows
    // the first child down each level in nested brackets.
    QTest::newRow("families") << "SELECT IdFamilia, Descripcion FROM V_TA_FAMILIAS" << "IDFAMILIA" << 1 + 6 + 24 + 72
                              << "Consulta...[01 - Ferretería[0101 - Ferretería - Básicos[010101 - ";
    // 1 + 17 = 18 nodes: the root and 17 accounts, which nest under each other by their dotted
    // codes.
    QTest::newRow("account plan") << "SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS ORDER BY CODIGO" << "CODIGO" << 1 + 17
                                  << "Consulta...[1 - ACTIVO[1.1 - Activo corriente[1.1.01 - Caja";
}

void TstSqlServerConsultas::arbol()
{
    QFETCH(QString, sql);
    QFETCH(QString, campo);
    QFETCH(int, nodos);
    QFETCH(QString, inicio);
    // Draws a subtree as text: each label is followed by its children in brackets, and siblings
    // are joined by commas. It is a std::function so the lambda can call itself through the
    // captured reference.
    std::function<QString(const ModeloArbol &, const QModelIndex &)> dibujo = [&](const ModeloArbol &m,
                                                                                 const QModelIndex &padre) {
        QStringList partes;
        for (int f = 0; f < m.rowCount(padre); ++f) {
            const QModelIndex i = m.index(f, 0, padre);
            const QString hijos = dibujo(m, i);
            partes << m.data(i).toString() + (hijos.isEmpty() ? QString() : u'[' + hijos + u']');
        }
        return partes.join(u',');
    };
    Lib_ClsCons3 &consulta = Lib_ClsCons3::Compartido();
    // The shared lookup returns the given field and shows no check boxes; esArbol set to true
    // makes ConsultaSearch open the tree window.
    consulta.CampoDevuelto = campo;
    consulta.Checks = false;
    Coleccion campos;
    QString clave, busqueda, where, opcional, defaults;
    bool esArbol = true;
    QString visto;
    int cantidad = 0;
    QVERIFY(MirarVentanaModal<Lib_FrmCons3Tree>(
        [&] { consulta.ConsultaSearch(sql, campos, clave, busqueda, where, opcional, esArbol, defaults); },
        [&](Lib_FrmCons3Tree &w) {
            // The count and the drawing are read while the modal tree is open, before cancel
            // closes it.
            cantidad = w.Modelo()->Cantidad();
            visto = dibujo(*w.Modelo(), {});
        },
        [](Lib_FrmCons3Tree &w) { w.cmdCancelar_Click(); }));
    QCOMPARE(cantidad, nodos);
    QVERIFY2(visto.startsWith(inicio), qPrintable(visto.left(200)));
}

QTEST_MAIN(TstSqlServerConsultas)
#include "tst_sqlserver_consultas.moc"
