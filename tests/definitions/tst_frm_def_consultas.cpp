/*
 * Drives the definition editor FrmDefConsultas as an operator would, against a copy of the demo
 * company database and a fresh CONSULTAS.KVD for every test. init writes the file from the
 * defaults plus a PRUEBA record on MA_PRUEBA and keeps its bytes in m_archivoInicial. Each test
 * then compares the file after its actions with that snapshot, with only the expected record
 * replaced by one built with Registro. The helpers abrir, elegir and aplicar open the form with a
 * launch parameter, pick a chooser entry by its table and play scripted list moves, while
 * configuracion and ejecutar read and change TA_CONFIGURACION and the schema. OperadorGuionado
 * captures every message the form shows and supplies scripted answers, and vistaPrevia inspects
 * the lookup window the editor opens and then cancels it.
 */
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
#include "lookup/ModeloConsulta.h"
#include "suite/Sesion.h"
#include "support/EntornoPrueba.h"
#include "support/OperadorGuionado.h"
#include "support/VentanaModal.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <memory>
#include <optional>
#include <unistd.h>

using ListaDefiniciones::ArmarEntrada;
using ListaDefiniciones::NombreDeEntrada;
using ListaDefiniciones::TablaDeEntrada;

namespace {

// Columns of VT_CLIENTES left in the all-columns list when CLIENTES loads with its default choice,
// in table order; the three chosen ones, RAZON_SOCIAL, CODIGO and CONTACTO, come before these in
// the table, as the add-all and unreadable-file expectations show.
const QString kTodosClientes = QStringLiteral("CUIT,DIRECCION,LOCALIDAD,TELEFONO,SALDO,Dada_De_Baja");
// All twenty columns of V_MA_ARTICULOS in table order; the launched-articles row removes the two
// chosen by default, leaving eighteen in the all-columns list, and expects CantidadCampos to be
// 20.
const QString kColumnasArticulos = QStringLiteral(
    "IDARTICULO,DESCRIPCION,Stock,PUNTOPEDIDO,PRECIO1,PRECIO2,PRECIO3,PRECIO4,PRECIO5,PRECIO6,PRECIO7,PRECIO8,"
    "CODIGOBARRA,IdFamilia,FAMILIA,IdUnidad,IdRubro,PROVEEDOR,COSTO,SUSPENDIDO");

// One record as the file must hold it, built here byte by byte.
QByteArray Registro(const char *nombre, const char *tabla, const char *campos, const char *condicion = "")
{
    // Each field is padded with blanks to its width, and the truncate flag of leftJustified cuts
    // longer text to that width, so every field has a fixed size whatever is passed.
    const auto campo = [](const char *texto, int ancho) { return QByteArray(texto).leftJustified(ancho, ' ', true); };
    // Widths 100, 100, 500 and 500 plus CR LF give 1202 bytes; the comparisons that slice
    // RegistroConsulta::kLargo bytes out of the file and compare them with this value rely on the
    // two having that same size. With the default empty condition the last field is 500 blanks.
    return campo(nombre, 100) + campo(tabla, 100) + campo(campos, 500) + campo(condicion, 500) + "\r\n";
}

// Joins the texts of a list widget's rows with commas in row order, giving an empty string for an
// empty list, so list contents compare as one string with the data columns.
QString Textos(const QListWidget *lista)
{
    QStringList textos;
    for (int i = 0; i < lista->count(); ++i)
        textos.append(lista->item(i)->text());
    return textos.join(u',');
}


}

// The definition editor on the demo company database: the chooser, the column
// lists, saving to CONSULTAS.KVD and TA_CONFIGURACION, the SQL view, and files
// that cannot be written or read.
class TstFrmDefConsultas : public QObject
{
    Q_OBJECT

private slots:
    // Runs once: builds the demo company into m_plantilla, which init opens into each test's own
    // environment folder.
    void initTestCase();
    // init and cleanup run around every test function and every data row, so each row starts with
    // its own environment, definitions file and lookup state.
    void init();
    void cleanup();

    void sinParametroOfreceEsquemaYFijas();
    // Each _data slot fills the rows QTest runs its companion slot with; QFETCH in the companion
    // reads the columns by name.
    void entradasDelEsquema_data();
    void entradasDelEsquema();
    void lanzadoParaUnaDefinicion_data();
    void lanzadoParaUnaDefinicion();
    void botonesDeColumnas_data();
    void botonesDeColumnas();
    void guardarYRecargar_data();
    void guardarYRecargar();
    void cambiarDeDefinicionGuardaSoloSiSeMovieron_data();
    void cambiarDeDefinicionGuardaSoloSiSeMovieron();
    void cuentasCompartenElRegistro();
    void escribirEnUnaDefinicionGuardada_data();
    void escribirEnUnaDefinicionGuardada();
    void mismoNombreOtraTablaPreguntaAntesDeGuardar();
    void nadaCortadoSinAviso();
    void limiteSoloNumerosEnteros();
    void enterComoElRaton();
    void tabuladorPorElMarcoDeArticulos();
    void elElegidorTieneElFocoAlAbrir();
    void sinBandasVacias();
    void opcionesDeArticulos_data();
    void opcionesDeArticulos();
    void aceptarSinDefinicionElegida();
    void busquedaSinAcentos();
    void limiteSinGuardarSeGuardaVacio();
    void ventanaDeUnaDefinicionTermina_data();
    void ventanaDeUnaDefinicionTermina();
    void teclaAceptarEnElElegidor();
    void instruccionSql_data();
    void instruccionSql();
    void columnasQueLaTablaYaNoTiene();
    void archivoQueNoSeDejaEscribir();
    void archivoTruncadoOConBasura_data();
    void archivoTruncadoOConBasura();
    void archivoQueNoSeDejaLeer();

    // The preview tests open a real Lib_FrmCons3, made by the window factory init installs.
    void vistaPrevia();
    void vistaPreviaSinColumnas();
    void vistaPreviaDeTablaQueYaNoExiste();
    void vistaPreviaDeUnaDefinicion();

private:
    // The definitions file inside the current environment; valid only between init and cleanup,
    // while m_entorno holds a value.
    QString rutaConsultas() const { return m_entorno->ruta(ArchivoConsultas::kNombreArchivo); }
    // Sets the launch parameter, builds the form, attaches a model tester to its chooser model and
    // calls Form_Load; the empty default opens the full chooser.
    std::unique_ptr<FrmDefConsultas> abrir(const QString &parametro = {});
    // Picks the entry of that table as the operator does.
    void elegir(FrmDefConsultas &w, const QString &tabla);
    // Runs a script of operator actions: "T2" / "S1" make that row of lstTodos /
    // lstSeleccionado current; ">", ">>", "<", "<<", "^", "v" press the buttons;
    // "dT" / "dS" double-click the current entry of a list.
    void aplicar(FrmDefConsultas &w, const QString &acciones);
    // "VALOR|valoraux" of a configuration key, "-" when it has no row.
    QString configuracion(const QString &clave);
    // Runs one statement on the test company database and fails the test through QVERIFY_DB if it
    // errors.
    void ejecutar(const QString &sql);

    // Presses "Vista Previa" and runs `mirar` on the lookup window it opens
    // (then cancels it); false when no window opened.
    bool vistaPrevia(FrmDefConsultas &w, const std::function<void(Lib_FrmCons3 &)> &mirar);

    // Demo company built once in initTestCase and never written afterwards, so every test starts
    // from the same database.
    QTemporaryDir m_plantilla;
    // One test environment per test: emplaced in init and reset in cleanup, so files written by
    // one test never reach the next.
    std::optional<EntornoPrueba> m_entorno;
    // Bytes of the definitions file right after init writes it; tests expect it back byte for byte
    // unless a save is meant to change one record.
    QByteArray m_archivoInicial;
};

void TstFrmDefConsultas::initTestCase()
{
    QVERIFY(m_plantilla.isValid());
    // CrearDemo returns an error text, empty on success; QVERIFY2 shows that text when it is not
    // empty.
    const QString demo = prueba::CrearDemo(QStringLiteral(CREAR_DEMO), m_plantilla.path(), 40);
    QVERIFY2(demo.isEmpty(), qPrintable(demo));
    // A few objects beyond the demo's: a personnel table the suite never looks
    // up, and a small table for the column buttons.
    QVERIFY(prueba::EjecutarSqlite(m_plantilla.filePath(QStringLiteral("EMPRESA.db")), QStringLiteral(
        "CREATE TABLE P_MA_OTROS (LEGAJO VARCHAR(10));"
        "CREATE TABLE MA_PRUEBA (A INT, B INT, C INT, D INT);"
        "CREATE TABLE mv_remitos (Numero INT);")));
}

void TstFrmDefConsultas::init()
{
    // A new environment for this test, in place before anything writes files into it.
    m_entorno.emplace();
    // Shared database state and the session globals are reset, so a launch parameter, user or
    // session id left by an earlier test cannot change how the form loads.
    DB_Dll::Compartido() = DB_Dll{};
    gParametroAdicional.clear();
    gUsuarioLogeado = QStringLiteral("ADMIN");
    gIdControlAcceso = 0;
    // As the start-up leaves it once the session is recorded.
    CierreDeSesion() = [] { RegistrarEgreso(); };
    // Opens a copy of the template demo into this test's folder; a non-empty error text fails the
    // test here.
    const QString abierta = prueba::AbrirEmpresaDemo(m_plantilla.path(), m_entorno->carpeta());
    QVERIFY2(abierta.isEmpty(), qPrintable(abierta));

    // The default definitions, then PRUEBA on MA_PRUEBA with B and C chosen and no condition.
    // PRUEBA is a new name, so it lands after the defaults as the twelfth record, at offset 11 *
    // kLargo, where later tests look for it.
    ArchivoConsultas::CrearDefinicionesDefault(rutaConsultas());
    ArchivoConsultas::GuardarDefinicion(rutaConsultas(), QStringLiteral("PRUEBA"), QStringLiteral("MA_PRUEBA"),
                                        {QStringLiteral("B"), QStringLiteral("C")}, {});
    m_archivoInicial = LeerArchivo(rutaConsultas());
    // Twelve fixed-size records, the defaults plus PRUEBA; any other size would put every record
    // offset used below out of place.
    QCOMPARE(m_archivoInicial.size(), 12 * RegistroConsulta::kLargo);

    // Lookup state is reset and its mask settings point at a file inside this environment, so
    // nothing from a previous test's lookup settings carries over.
    Lib_ClsCons3::Reiniciar();
    Lib_ClsCons3::Compartido().gUsarMascarasConsultas = true;
    Lib_ClsCons3::Compartido().gRutaMascaraConsultas = m_entorno->ruta(QStringLiteral("consultas.kvd"));
    // Every lookup window the editor asks for is a real Lib_FrmCons3, which vistaPrevia then finds
    // and inspects.
    VentanasConsulta::EstablecerFabricaLista([] { return std::make_unique<Lib_FrmCons3>(); });
}

void TstFrmDefConsultas::cleanup()
{
    // The factory and shared state are cleared before the environment goes away; m_entorno is
    // reset last, after the state that names its files.
    VentanasConsulta::EstablecerFabricaLista({});
    DB_Dll::Compartido() = DB_Dll{};
    gParametroAdicional.clear();
    m_entorno.reset();
}

std::unique_ptr<FrmDefConsultas> TstFrmDefConsultas::abrir(const QString &parametro)
{
    // The parameter is set before the form is built and loaded, so Form_Load finds it and loads
    // either the full chooser or that one definition.
    gParametroAdicional = parametro;
    auto w = std::make_unique<FrmDefConsultas>();
    // The chooser's model keeps its contract through every load and change.
    new QAbstractItemModelTester(w->Definiciones(), QAbstractItemModelTester::FailureReportingMode::QtTest, w->Definiciones());
    // The load runs without showing the window; the tests that need focus or geometry show it
    // afterwards.
    w->Form_Load();
    return w;
}

void TstFrmDefConsultas::elegir(FrmDefConsultas &w, const QString &tabla)
{
    // Entries are searched by table, not by display name, because several entries share a name:
    // CLIENTES over VT_CLIENTES and V_MA_CLIENTES, CUENTAS over MA_CUENTAS and V_MA_CUENTAS.
    const QStringList &entradas = w.Definiciones()->Entradas();
    for (int i = 0; i < entradas.size(); ++i) {
        if (TablaDeEntrada(entradas.at(i)) == tabla) {
            w.CmbDefinicion->setCurrentIndex(i);
            // setCurrentIndex alone does not emit activated, which Qt emits only for user picks,
            // so the signal is emitted by hand and the form reacts as to a mouse choice.
            emit w.CmbDefinicion->activated(i);
            return;
        }
    }
    // QFAIL returns from this helper only; the caller goes on, but the test is already marked
    // failed.
    QFAIL(qPrintable(QStringLiteral("no entry shows ") + tabla));
}

void TstFrmDefConsultas::aplicar(FrmDefConsultas &w, const QString &acciones)
{
    // Tokens are separated by blanks and doubled blanks are skipped. Double-click tokens use the
    // list's current item, so a row must be made current first, as in "T1 dT"; any unknown token
    // fails the row with the token in the message.
    for (const QString &a : acciones.split(u' ', Qt::SkipEmptyParts)) {
        if (a == u">")
            w.cmdAgregar->click();
        else if (a == u">>")
            w.cmdAgregarTodos->click();
        else if (a == u"<")
            w.cmdQuitar->click();
        else if (a == u"<<")
            w.cmdQuitartodos->click();
        else if (a == u"^")
            w.cmdSubir->click();
        else if (a == u"v")
            w.cmdBajar->click();
        else if (a == u"dT")
            emit w.lstTodos->itemDoubleClicked(w.lstTodos->currentItem());
        else if (a == u"dS")
            emit w.lstSeleccionado->itemDoubleClicked(w.lstSeleccionado->currentItem());
        else if (a.startsWith(u'T'))
            w.lstTodos->setCurrentRow(a.mid(1).toInt());
        else if (a.startsWith(u'S'))
            w.lstSeleccionado->setCurrentRow(a.mid(1).toInt());
        else
            QFAIL(qPrintable(QStringLiteral("unknown action ") + a));
    }
}

QString TstFrmDefConsultas::configuracion(const QString &clave)
{
    // Each call opens its own connection, so the value read is what the form has committed, not
    // anything it holds in memory.
    db::Connection cn;
    cn.Open(prueba::CadenaSqlServer(QStringLiteral("LOCAL"), QStringLiteral("EMPRESA")));
    // Callers pass mixed-case names; the key is compared in the upper-case form the other
    // statements in this suite also use.
    db::Recordset rs = cn.Execute(QStringLiteral("SELECT VALOR, valoraux FROM TA_CONFIGURACION WHERE CLAVE = '%1'")
                                      .arg(clave.toUpper()));
    // No row gives "-", which tells a missing key apart from a row whose VALOR and valoraux are
    // both empty, read as "|".
    if (rs.Eof())
        return QStringLiteral("-");
    return rs.Fields(0).Value().toString() + u'|' + rs.Fields(1).Value().toString();
}

void TstFrmDefConsultas::ejecutar(const QString &sql)
{
    db::Connection cn;
    cn.Open(prueba::CadenaSqlServer(QStringLiteral("LOCAL"), QStringLiteral("EMPRESA")));
    QVERIFY_DB(cn, cn.Execute(sql));
}

// ---- The chooser ----

void TstFrmDefConsultas::sinParametroOfreceEsquemaYFijas()
{
    // Catches every message the form would show; the test ends by checking that none appeared.
    OperadorGuionado operador;
    auto w = abrir();
    const QStringList &entradas = w->Definiciones()->Entradas();
    QCOMPARE(w->CmbDefinicion->count(), entradas.size());
    // The chooser lists the schema's tables and views plus the fixed entries, so the demo must
    // give more than 40.
    QVERIFY(entradas.size() > 40);
    for (const char *fija : {"CLIENTES|VT_CLIENTES", "CLIENTESVS|VT_CLIENTESVS", "PROVEEDORES|VT_PROVEEDORES",
                             "ARTICULOS|V_MA_ARTICULOS", "FORM_PEDIDOS|VT_V_MV_FORMPEDIDOS",
                             "FORM_STOCK|VT_V_MV_FORMTOMASTOCK", "MANTENIMIENTOS|VT_MANTENIMIENTOS"}) {
        // Each fixed pair is turned into the stored entry form, the display name padded to 200
        // characters followed by the table.
        const QStringList partes = QString::fromLatin1(fija).split(u'|');
        QVERIFY2(entradas.contains(QString(partes.at(0)).leftJustified(200) + partes.at(1)), fija);
    }
    // Neighbouring entries must be in order ignoring case; the failure message shows both names
    // without their padding.
    for (int i = 1; i < entradas.size(); ++i)
        QVERIFY2(entradas.at(i - 1).compare(entradas.at(i), Qt::CaseInsensitive) <= 0,
                 qPrintable(entradas.at(i - 1).trimmed() + QStringLiteral(" / ") + entradas.at(i).trimmed()));
    // The chooser shows the display name; the table is kept with it.
    const int cuentas = int(entradas.indexOf(ArmarEntrada(QStringLiteral("CUENTAS"), QStringLiteral("MA_CUENTAS"))));
    QVERIFY(cuentas >= 0);
    QCOMPARE(w->CmbDefinicion->itemText(cuentas), QStringLiteral("CUENTAS"));

    // Opened without a parameter nothing is chosen: no current index, empty lists and no table,
    // and the articles frame and row-limit box stay hidden until a definition is picked.
    QCOMPARE(w->CmbDefinicion->currentIndex(), -1);
    QVERIFY(w->EntradaElegida().isEmpty());
    QCOMPARE(w->lstTodos->count(), 0);
    QCOMPARE(w->lstSeleccionado->count(), 0);
    QVERIFY(w->TablaActual.isEmpty());
    QVERIFY(w->frmArticulos->isHidden());
    QVERIFY(w->txtFields->isHidden());
    QVERIFY(!w->ChkNoBusquedaCodigo->isChecked());
    QVERIFY(operador.mostrados().isEmpty());
}

void TstFrmDefConsultas::entradasDelEsquema_data()
{
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<QStringList>("esperadas"); // display name, then table
    // Each row names a table and the entries it must produce, given as pairs of display name and
    // table, or none when the table is not offered.
    const auto fila = [](const char *nombre, const char *tabla, QStringList esperadas) {
        QTest::newRow(nombre) << QString::fromLatin1(tabla) << esperadas;
    };
    fila("table MA_ named without prefix", "MA_CUENTAS", {"CUENTAS", "MA_CUENTAS"});
    fila("view V_MA_ shares the name", "V_MA_CUENTAS", {"CUENTAS", "V_MA_CUENTAS"});
    fila("letter case kept", "v_ta_unidadNegocio", {"unidadNegocio", "v_ta_unidadNegocio"});
    fila("lower-case MV_ prefix", "mv_remitos", {"remitos", "mv_remitos"});
    fila("AC_ prefix", "AC_CUENTASDIARIO", {"CUENTASDIARIO", "AC_CUENTASDIARIO"});
    fila("AUX_ prefix", "AUX_LOTES", {"LOTES", "AUX_LOTES"});
    fila("AUX_ARTICULOS left to the fixed entry", "AUX_ARTICULOS", {});
    fila("V_MA_ARTICULOS only once, as the fixed entry", "V_MA_ARTICULOS", {"ARTICULOS", "V_MA_ARTICULOS"});
    fila("maintenance view left to the fixed entry", "v_ma_mantenimientos", {});
    fila("MA_ARTICULOS is ARTICULOS too", "MA_ARTICULOS", {"ARTICULOS", "MA_ARTICULOS"});
    // P_MA_CLIENTES gets a name of its own so it does not meet the CLIENTES entries; other P_MA_
    // tables are left out, as P_MA_OTROS shows.
    fila("personnel copy of the customers", "P_MA_CLIENTES", {"CLIENTES_RRHH", "P_MA_CLIENTES"});
    fila("other P_MA_ table not offered", "P_MA_OTROS", {});
    fila("lookup view VT_ not offered", "VT_MA_ARTICULOS", {});
    fila("lookup view VT_ only as fixed entry", "VT_PROVEEDORES", {"PROVEEDORES", "VT_PROVEEDORES"});
    fila("synonym view not offered", "SS_MA_CUENTAS", {});
    fila("system table not offered", "sqlite_sequence", {});
}

void TstFrmDefConsultas::entradasDelEsquema()
{
    QFETCH(QString, tabla);
    QFETCH(QStringList, esperadas);
    auto w = abrir();
    // All entries for the table are collected with a case-insensitive match, so a duplicate entry
    // shows up as an extra item; the expected list is built in the same padded form and compared
    // in order.
    QStringList halladas;
    for (const QString &entrada : w->Definiciones()->Entradas())
        if (TablaDeEntrada(entrada).compare(tabla, Qt::CaseInsensitive) == 0)
            halladas << entrada;
    QStringList previstas;
    for (int i = 0; i < esperadas.size(); i += 2)
        previstas << esperadas.at(i).leftJustified(200) + esperadas.at(i + 1);
    QCOMPARE(halladas, previstas);
}

void TstFrmDefConsultas::lanzadoParaUnaDefinicion_data()
{
    QTest::addColumn<QString>("parametro");
    QTest::addColumn<QString>("entrada"); // display name|table, empty for none
    QTest::addColumn<QString>("todos");
    QTest::addColumn<QString>("elegidos");
    QTest::addColumn<int>("cantidad");
    QTest::addColumn<bool>("articulos");

    // The expected counts are the table's full column count, chosen plus offered: 3 + 6 = 9 for
    // VT_CLIENTES, 2 for V_TA_RUBROS, 2 + 1 = 3 for the cuentas view, 2 + 18 = 20 for
    // V_MA_ARTICULOS, and 0 for an unknown name.
    QTest::newRow("customers") << "clientes" << "CLIENTES|VT_CLIENTES" << kTodosClientes
                              << "RAZON_SOCIAL,CODIGO,CONTACTO" << 9 << false;
    // A leading * names a table or view directly; the entry shows it without its prefix, as the
    // schema entries do, and keeps the case it was given.
    QTest::newRow("view given with its name") << "*V_TA_RUBROS" << "RUBROS|V_TA_RUBROS" << "IdRubro,Descripcion" << ""
                                              << 2 << false;
    // The parameter's lower case is kept in both the display name and the table, yet the stored
    // CUENTAS record still loads: two columns chosen, IMPUTABLE offered.
    QTest::newRow("lower-case name finds CUENTAS") << "*v_ma_cuentas" << "cuentas|v_ma_cuentas" << "IMPUTABLE"
                                                   << "DESCRIPCION,CODIGO" << 3 << false;
    QTest::newRow("articles from the wider view")
        << "Articulos" << "ARTICULOS|V_MA_ARTICULOS"
        << QString(kColumnasArticulos).remove(QStringLiteral("IDARTICULO,DESCRIPCION,"))
        << "DESCRIPCION,IDARTICULO" << 20 << true;
    QTest::newRow("unknown name") << "FOO" << "" << "" << "" << 0 << false;
}

void TstFrmDefConsultas::lanzadoParaUnaDefinicion()
{
    QFETCH(QString, parametro);
    QFETCH(QString, entrada);
    QFETCH(QString, todos);
    QFETCH(QString, elegidos);
    QFETCH(int, cantidad);
    QFETCH(bool, articulos);
    OperadorGuionado operador;
    auto w = abrir(parametro);

    // An unknown name leaves the chooser empty and the row-limit box hidden; a known one loads as
    // the only entry, already chosen, with the limit box showing the stored 1000.
    if (entrada.isEmpty()) {
        QCOMPARE(w->CmbDefinicion->count(), 0);
        QVERIFY(w->txtFields->isHidden());
    } else {
        const QStringList partes = entrada.split(u'|');
        QCOMPARE(w->Definiciones()->Entradas(), QStringList{partes.at(0).leftJustified(200) + partes.at(1)});
        QCOMPARE(w->CmbDefinicion->currentIndex(), 0);
        QCOMPARE(w->DefinicionActual, partes.at(0));
        QCOMPARE(w->TablaActual, partes.at(1));
        QCOMPARE(w->txtFields->text(), QStringLiteral("1000"));
        QVERIFY(!w->txtFields->isHidden());
    }
    QCOMPARE(Textos(w->lstTodos), todos);
    QCOMPARE(Textos(w->lstSeleccionado), elegidos);
    QCOMPARE(int(w->CantidadCampos), cantidad);
    QCOMPARE(w->frmArticulos->isHidden(), !articulos);
    // Loading is no change: Modificado stays false and no message appears.
    QVERIFY(!w->Modificado);
    QVERIFY(operador.mostrados().isEmpty());
}

// ---- Columns ----

void TstFrmDefConsultas::botonesDeColumnas_data()
{
    QTest::addColumn<QString>("acciones");
    QTest::addColumn<QString>("todos");
    QTest::addColumn<int>("actualTodos");
    QTest::addColumn<QString>("elegidos");
    QTest::addColumn<int>("actualElegidos");
    QTest::addColumn<bool>("modificado");

    // PRUEBA shows the table A, B, C, D with B and C chosen.
    QTest::newRow("as loaded") << "" << "A,D" << -1 << "B,C" << -1 << false;
    // Without a current row, > and < change nothing and leave Modificado false.
    QTest::newRow("> without a current entry") << ">" << "A,D" << -1 << "B,C" << -1 << false;
    // Trace: A,D are offered and B,C chosen. T0 > moves A to the end of the chosen list and makes
    // it current there (row 2), and D, now row 0, becomes current among the offered.
    QTest::newRow("> first: the next one becomes current") << "T0 >" << "D" << 0 << "B,C,A" << 2 << true;
    QTest::newRow("> last: the one before becomes current") << "T1 >" << "A" << 0 << "B,C,D" << 2 << true;
    // Emptying the offered list leaves it with no current row (-1), while the chosen list points
    // at the last added, D at row 3.
    QTest::newRow("> the only one empties the list") << "T0 > T0 >" << "" << -1 << "B,C,A,D" << 3 << true;
    QTest::newRow("double click on all columns") << "T1 dT" << "A" << 0 << "B,C,D" << 2 << true;
    // A column given back goes to the end of the offered list rather than to its table place:
    // removing B gives A,D,B, and C becomes current among the chosen.
    QTest::newRow("< goes to the end of all columns") << "S0 <" << "A,D,B" << 2 << "C" << 0 << true;
    QTest::newRow("< last: the one before becomes current") << "S1 <" << "A,D,C" << 2 << "B" << 0 << true;
    QTest::newRow("double click on chosen columns") << "S0 dS" << "A,D,B" << 2 << "C" << 0 << true;
    QTest::newRow("< without a current entry") << "<" << "A,D" << -1 << "B,C" << -1 << false;
    // >> appends the remaining columns in their list order, A then D, and makes the first chosen
    // row current.
    QTest::newRow(">> in table order") << ">>" << "" << -1 << "B,C,A,D" << 0 << true;
    // << appends the chosen columns to the offered list in their chosen order, B,C after A,D, and
    // leaves the last appended current.
    QTest::newRow("<< appends in chosen order") << "<<" << "A,D,B,C" << 3 << "" << -1 << true;
    // Reordering with ^ and v never sets Modificado and keeps the moved entry current; at either
    // end the move does nothing, but the row is still current.
    QTest::newRow("up") << "S1 ^" << "A,D" << -1 << "C,B" << 0 << false;
    QTest::newRow("up on the first") << "S0 ^" << "A,D" << -1 << "B,C" << 0 << false;
    QTest::newRow("up without a current entry") << "^" << "A,D" << -1 << "B,C" << -1 << false;
    QTest::newRow("down") << "S0 v" << "A,D" << -1 << "C,B" << 1 << false;
    QTest::newRow("down on the last") << "S1 v" << "A,D" << -1 << "B,C" << 1 << false;
    // Trace: two adds give B,C,A,D, then B moves from row 0 down three times to row 3, giving
    // C,A,D,B. Modificado comes from the adds, not the moves.
    QTest::newRow("down across the list") << "T0 > T0 > S0 v v v" << "" << -1 << "C,A,D,B" << 3 << true;
}

void TstFrmDefConsultas::botonesDeColumnas()
{
    QFETCH(QString, acciones);
    QFETCH(QString, todos);
    QFETCH(int, actualTodos);
    QFETCH(QString, elegidos);
    QFETCH(int, actualElegidos);
    QFETCH(bool, modificado);
    auto w = abrir();
    elegir(*w, QStringLiteral("MA_PRUEBA"));
    aplicar(*w, acciones);
    QCOMPARE(Textos(w->lstTodos), todos);
    QCOMPARE(Textos(w->lstSeleccionado), elegidos);
    QCOMPARE(w->lstTodos->currentRow(), actualTodos);
    QCOMPARE(w->lstSeleccionado->currentRow(), actualElegidos);
    QCOMPARE(w->Modificado, modificado);
    // Moving columns never writes the file; only a save, or leaving a changed definition, does.
    QCOMPARE(LeerArchivo(rutaConsultas()), m_archivoInicial);
}

void TstFrmDefConsultas::guardarYRecargar_data()
{
    QTest::addColumn<QString>("acciones");
    QTest::addColumn<QString>("campos");
    // Trace on CLIENTES: chosen RAZON_SOCIAL,CODIGO,CONTACTO; S1 ^ gives
    // CODIGO,RAZON_SOCIAL,CONTACTO and T0 > appends CUIT, the first offered. Field lists are
    // stored as |A|B|, and an empty choice as a lone |.
    QTest::newRow("moved up and one added") << "S1 ^ T0 >" << "|CODIGO|RAZON_SOCIAL|CONTACTO|CUIT|";
    QTest::newRow("all columns in table order")
        << ">>" << "|RAZON_SOCIAL|CODIGO|CONTACTO|CUIT|DIRECCION|LOCALIDAD|TELEFONO|SALDO|Dada_De_Baja|";
    QTest::newRow("none") << "<<" << "|";
}

void TstFrmDefConsultas::guardarYRecargar()
{
    QFETCH(QString, acciones);
    QFETCH(QString, campos);
    OperadorGuionado operador;
    {
        auto w = abrir();
        elegir(*w, QStringLiteral("VT_CLIENTES"));
        aplicar(*w, acciones);
        // Blanks around both values are trimmed at the save: the record gets "ACTIVO = 1" and the
        // limit becomes 50.
        w->TxtWhere->setPlainText(QStringLiteral("  ACTIVO = 1  "));
        w->txtFields->setText(QStringLiteral(" 50 "));
        w->CmdAceptar->click();
    }
    // The CLIENTES record (the second) is rewritten in place; every other byte stays.
    QByteArray esperado = m_archivoInicial;
    // CLIENTES is the second record, so its bytes start at offset kLargo.
    esperado.replace(RegistroConsulta::kLargo, RegistroConsulta::kLargo,
                     Registro("CLIENTES", "VT_CLIENTES", campos.toLatin1().constData(), "ACTIVO = 1"));
    QCOMPARE(LeerArchivo(rutaConsultas()), esperado);
    // Accepting also writes the switches: the limit under TopConsArt, DeshabilitaBusquedaCodigo as
    // NO from its unchecked box, and ConsultaArticuloConImagen as NO|1.
    QCOMPARE(configuracion(QStringLiteral("TopConsArt")), QStringLiteral("50|"));
    QCOMPARE(configuracion(QStringLiteral("DeshabilitaBusquedaCodigo")), QStringLiteral("NO|"));
    QCOMPARE(configuracion(QStringLiteral("ConsultaArticuloConImagen")), QStringLiteral("NO|1"));

    auto w = abrir();
    elegir(*w, QStringLiteral("VT_CLIENTES"));
    const QStringList elegidas = ArchivoConsultas::SepararListaCampos(campos);
    QCOMPARE(Textos(w->lstSeleccionado), elegidas.join(u','));
    // Nine is the full column count of VT_CLIENTES: whatever was chosen, the two lists together
    // still hold every column once.
    QCOMPARE(w->lstTodos->count() + w->lstSeleccionado->count(), 9);
    // The condition comes back as the operator wrote it, without the record's
    // padding; a record without columns gives no condition either.
    QCOMPARE(w->TxtWhere->toPlainText(), elegidas.isEmpty() ? QString() : QStringLiteral("ACTIVO = 1"));
    QCOMPARE(w->txtFields->text(), QStringLiteral("50"));
    QVERIFY2(operador.mostrados().isEmpty(), qPrintable(operador.describir()));
}

void TstFrmDefConsultas::cambiarDeDefinicionGuardaSoloSiSeMovieron_data()
{
    QTest::addColumn<QString>("acciones");
    QTest::addColumn<QString>("guardado"); // field list of PRUEBA afterwards
    // Leaving a definition stores it only when columns were added or removed; a reorder alone, or
    // no action, leaves PRUEBA at |B|C|.
    QTest::newRow("a column added") << "T0 >" << "|B|C|A|";
    QTest::newRow("a column given back") << "S0 <" << "|C|";
    QTest::newRow("all given back") << "<<" << "|";
    QTest::newRow("only reordered") << "S1 ^" << "|B|C|";
    QTest::newRow("untouched") << "" << "|B|C|";
}

void TstFrmDefConsultas::cambiarDeDefinicionGuardaSoloSiSeMovieron()
{
    QFETCH(QString, acciones);
    QFETCH(QString, guardado);
    auto w = abrir();
    elegir(*w, QStringLiteral("MA_PRUEBA"));
    aplicar(*w, acciones);
    // The condition typed after the moves reaches the record only when leaving stores it.
    w->TxtWhere->setPlainText(QStringLiteral("A > 0"));
    const QString todos = Textos(w->lstTodos), elegidos = Textos(w->lstSeleccionado);

    // Choosing the same definition again leaves the lists as they are.
    elegir(*w, QStringLiteral("MA_PRUEBA"));
    QCOMPARE(Textos(w->lstTodos), todos);
    QCOMPARE(Textos(w->lstSeleccionado), elegidos);

    // Leaving for CUENTAS stores PRUEBA when needed, then loads CUENTAS fresh with Modificado
    // cleared.
    elegir(*w, QStringLiteral("MA_CUENTAS"));
    QCOMPARE(w->DefinicionActual, QStringLiteral("CUENTAS"));
    QCOMPARE(Textos(w->lstSeleccionado), QStringLiteral("DESCRIPCION,CODIGO"));
    QVERIFY(!w->Modificado);

    QByteArray esperado = m_archivoInicial;
    // PRUEBA is record twelve, at offset 11 * kLargo; the untouched and reorder-only rows expect
    // the snapshot unchanged.
    if (guardado != u"|B|C|")
        esperado.replace(11 * RegistroConsulta::kLargo, RegistroConsulta::kLargo,
                         Registro("PRUEBA", "MA_PRUEBA", guardado.toLatin1().constData(), "A > 0"));
    QCOMPARE(LeerArchivo(rutaConsultas()), esperado);
}

void TstFrmDefConsultas::cuentasCompartenElRegistro()
{
    auto w = abrir();
    elegir(*w, QStringLiteral("MA_CUENTAS"));
    QCOMPARE(Textos(w->lstSeleccionado), QStringLiteral("DESCRIPCION,CODIGO"));
    // CUENTAS loads with DESCRIPCION,CODIGO chosen; T0 > adds the first offered column, IMPUTABLE.
    aplicar(*w, QStringLiteral("T0 >"));
    // The view shares the record by name but is another table: the moved
    // column is stored for the table it was moved in, and the lists reload.
    elegir(*w, QStringLiteral("V_MA_CUENTAS"));
    QCOMPARE(w->TablaActual, QStringLiteral("V_MA_CUENTAS"));
    QCOMPARE(Textos(w->lstSeleccionado), QStringLiteral("DESCRIPCION,CODIGO,IMPUTABLE"));
    QByteArray esperado = m_archivoInicial;
    // CUENTAS is the eighth record, at offset 7 * kLargo, and still names MA_CUENTAS as its table.
    esperado.replace(7 * RegistroConsulta::kLargo, RegistroConsulta::kLargo,
                     Registro("CUENTAS", "MA_CUENTAS", "|DESCRIPCION|CODIGO|IMPUTABLE|"));
    QCOMPARE(LeerArchivo(rutaConsultas()), esperado);

    // Storing it for the view asks first.
    OperadorGuionado operador;
    // Yes is scripted before the click, so the question is answered as soon as it is asked.
    operador.responder(DialogoOperador::vbYes);
    w->CmdAceptar->click();
    QCOMPARE(operador.ultimo().texto,
             QStringLiteral("La definición CUENTAS está guardada para MA_CUENTAS. ¿Guardarla para V_MA_CUENTAS?"));
    QCOMPARE(operador.ultimo().estilo,
             int(DialogoOperador::vbYesNo | DialogoOperador::vbQuestion | DialogoOperador::vbDefaultButton2));
    // The same record, now naming V_MA_CUENTAS as its table.
    esperado.replace(7 * RegistroConsulta::kLargo, RegistroConsulta::kLargo,
                     Registro("CUENTAS", "V_MA_CUENTAS", "|DESCRIPCION|CODIGO|IMPUTABLE|"));
    QCOMPARE(LeerArchivo(rutaConsultas()), esperado);
    w.reset();

    // A fresh form on MA_CUENTAS reads the shared record by name, so it also shows IMPUTABLE.
    w = abrir();
    elegir(*w, QStringLiteral("MA_CUENTAS"));
    QCOMPARE(Textos(w->lstSeleccionado), QStringLiteral("DESCRIPCION,CODIGO,IMPUTABLE"));
}

// A stored definition edited from the keyboard, as an operator does it: every
// editable control takes what is typed, and the record keeps it.
void TstFrmDefConsultas::escribirEnUnaDefinicionGuardada_data()
{
    QTest::addColumn<QString>("condicionGuardada");
    QTest::addColumn<QString>("condicionFinal");
    // The stored condition is empty in one row and "ACTIVO = 1" in the other; the text typed at
    // the end of the box joins onto it.
    QTest::newRow("blank condition (the defaults)") << QString() << QStringLiteral("SALDO > 0");
    QTest::newRow("stored condition") << QStringLiteral("ACTIVO = 1") << QStringLiteral("ACTIVO = 1 AND SALDO > 0");
}

void TstFrmDefConsultas::escribirEnUnaDefinicionGuardada()
{
    QFETCH(QString, condicionGuardada);
    QFETCH(QString, condicionFinal);
    // CLIENTES is stored with its three default columns and the row's condition before the form
    // opens.
    ArchivoConsultas::GuardarDefinicion(rutaConsultas(), QStringLiteral("CLIENTES"), QStringLiteral("VT_CLIENTES"),
                                        {QStringLiteral("RAZON_SOCIAL"), QStringLiteral("CODIGO"),
                                         QStringLiteral("CONTACTO")},
                                        condicionGuardada);
    OperadorGuionado operador;
    auto w = abrir();
    elegir(*w, QStringLiteral("VT_CLIENTES"));

    // Focus and the cursor go to the end, so keyClicks appends to what was loaded.
    w->TxtWhere->setFocus();
    w->TxtWhere->moveCursor(QTextCursor::End);
    QTest::keyClicks(w->TxtWhere, condicionGuardada.isEmpty() ? QStringLiteral("SALDO > 0")
                                                               : QStringLiteral(" AND SALDO > 0"));
    QCOMPARE(w->TxtWhere->toPlainText(), condicionFinal);

    w->txtFields->setFocus();
    // selectAll makes the typed 75 replace the loaded limit instead of joining it.
    w->txtFields->selectAll();
    QTest::keyClicks(w->txtFields, QStringLiteral("75"));

    // Return on the current row of either list moves that column across as a double click does:
    // CUIT joins the end and RAZON_SOCIAL goes back, leaving CODIGO,CONTACTO,CUIT.
    w->lstTodos->setFocus();
    w->lstTodos->setCurrentRow(0); // CUIT
    QTest::keyClick(w->lstTodos, Qt::Key_Return);
    w->lstSeleccionado->setFocus();
    w->lstSeleccionado->setCurrentRow(0); // RAZON_SOCIAL goes back
    QTest::keyClick(w->lstSeleccionado, Qt::Key_Return);

    // Return on the focused accept button saves, and no message may appear.
    QTest::keyClick(w->CmdAceptar, Qt::Key_Return);
    QVERIFY2(operador.mostrados().isEmpty(), qPrintable(operador.describir()));
    const auto cargada = ArchivoConsultas::CargarDefinicion(rutaConsultas(), QStringLiteral("CLIENTES"));
    QCOMPARE(cargada.columnas.join(u','), QStringLiteral("CODIGO,CONTACTO,CUIT"));
    QCOMPARE(cargada.condicion.trimmed(), condicionFinal);
    QCOMPARE(configuracion(QStringLiteral("TopConsArt")), QStringLiteral("75|"));
}

void TstFrmDefConsultas::mismoNombreOtraTablaPreguntaAntesDeGuardar()
{
    auto w = abrir();
    // V_MA_CLIENTES shows as CLIENTES like VT_CLIENTES; only its table, given as the tooltip of
    // its model row, tells the two apart.
    elegir(*w, QStringLiteral("V_MA_CLIENTES"));
    // The chooser tells the entries apart by their tables.
    const int fila = w->CmbDefinicion->currentIndex();
    QCOMPARE(w->CmbDefinicion->itemText(fila), QStringLiteral("CLIENTES"));
    QCOMPARE(w->Definiciones()->index(fila).data(Qt::ToolTipRole).toString(), QStringLiteral("V_MA_CLIENTES"));
    QVERIFY(Textos(w->lstTodos).contains(QStringLiteral("EMAIL")));
    aplicar(*w, QStringLiteral("T0 >"));
    // The limit's configuration key is read from the box's Tag property, and its stored value is
    // kept to show that No writes nothing.
    const QByteArray limite = configuracion(w->txtFields->property("Tag").toString()).toUtf8();

    OperadorGuionado operador;
    // No answers the question about storing the CLIENTES record for another table.
    operador.responder(DialogoOperador::vbNo);
    w->CmdAceptar->click();
    QCOMPARE(operador.ultimo().texto,
             QStringLiteral("La definición CLIENTES está guardada para VT_CLIENTES. ¿Guardarla para V_MA_CLIENTES?"));
    QCOMPARE(operador.ultimo().titulo, FrmDefConsultas::TituloMensajes());
    // Enter answers No: the likeliest key must not move the suite's record.
    QVERIFY(operador.ultimo().estilo & DialogoOperador::vbDefaultButton2);
    // No stores nothing: neither the record nor the row limit.
    QCOMPARE(LeerArchivo(rutaConsultas()), m_archivoInicial);
    QCOMPARE(configuracion(w->txtFields->property("Tag").toString()).toUtf8(), limite);

    // Going back to the customers' lookup view reloads its own columns; the
    // answer No to storing the moved column keeps the record as it was.
    operador.responder(DialogoOperador::vbNo);
    elegir(*w, QStringLiteral("VT_CLIENTES"));
    QCOMPARE(Textos(w->lstTodos), kTodosClientes);
    QCOMPARE(LeerArchivo(rutaConsultas()), m_archivoInicial);
    // Both scripted answers were used, so leaving the changed view asked the question a second
    // time.
    QCOMPARE(operador.pendientes(), 0);
}

// The condition and the field list have 500 characters in the record: a
// longer condition is refused as it comes, a longer field list at the save.
void TstFrmDefConsultas::nadaCortadoSinAviso()
{
    auto w = abrir();
    elegir(*w, QStringLiteral("MA_PRUEBA"));
    OperadorGuionado operador;
    // A limit message is expected, so OK is scripted before the insert that goes beyond.
    operador.responder(DialogoOperador::vbOK);
    // 490 characters fit; adding 20 would make 510.
    w->TxtWhere->setPlainText(QString(490, u'x'));
    w->TxtWhere->textCursor().insertText(QString(20, u'y')); // a paste that goes beyond
    QCOMPARE(w->TxtWhere->toPlainText(), QString(490, u'x'));
    QVERIFY(operador.ultimo().texto.contains(QStringLiteral("500")));
    w->TxtWhere->textCursor().insertText(QString(10, u'y')); // exactly 500 is kept
    QCOMPARE(w->TxtWhere->toPlainText().size(), 500);

    // 30 columns of 20 letters do not fit: nothing is stored.
    QString columnas;
    // Each column name is C and 19 zero-padded digits, 20 letters; the stored list |C…|C…| takes 1
    // + 30 × 21 = 631 characters, over the 500 the field holds.
    for (int i = 0; i < 30; ++i)
        columnas += QStringLiteral(", C%1").arg(i, 19, 10, QLatin1Char('0'));
    // The table is made after the form opened, so the form is reopened for the chooser to list
    // MA_ANCHA.
    ejecutar(QStringLiteral("CREATE TABLE MA_ANCHA (%1)").arg(columnas.mid(2)));
    w.reset();
    w = abrir();
    elegir(*w, QStringLiteral("MA_ANCHA"));
    aplicar(*w, QStringLiteral(">>"));
    operador.responder(DialogoOperador::vbOK);
    // The refusal names ANCHA, the display name without the MA_ prefix, and the file stays as the
    // snapshot.
    w->CmdAceptar->click();
    QCOMPARE(operador.ultimo().texto,
             QStringLiteral("Las columnas elegidas para ANCHA ocupan 631 caracteres y la definición admite 500. "
                            "Quite alguna columna y vuelva a guardar; no se guardó nada."));
    QCOMPARE(LeerArchivo(rutaConsultas()), m_archivoInicial);
    QCOMPARE(operador.pendientes(), 0);
}

void TstFrmDefConsultas::limiteSoloNumerosEnteros()
{
    auto w = abrir();
    elegir(*w, QStringLiteral("VT_CLIENTES"));
    w->txtFields->clear();
    w->txtFields->setFocus();
    // Letters, quotes and signs are dropped as they are typed, so only the digits 2, 5 and 0 reach
    // the box.
    QTest::keyClicks(w->txtFields, QStringLiteral("2a5'0-"));
    QCOMPARE(w->txtFields->text(), QStringLiteral("250"));
    w->CmdAceptar->click();
    QCOMPARE(configuracion(QStringLiteral("TopConsArt")), QStringLiteral("250|"));

    // A limit the table refuses is told, and the box shows what stayed stored.
    QVERIFY(prueba::EjecutarSqlite(m_entorno->carpeta() + QStringLiteral("datos/EMPRESA.db"),
                                   QStringLiteral("CREATE TRIGGER NO_TOP BEFORE UPDATE ON TA_CONFIGURACION "
                                                  "WHEN NEW.CLAVE = 'TOPCONSART' BEGIN SELECT RAISE(ABORT, 'no'); END")));
    w->txtFields->setText(QStringLiteral("300"));
    OperadorGuionado operador;
    operador.responder(DialogoOperador::vbOK);
    w->CmdAceptar->click();
    // The message gives both the refused value and the one still stored, and the box is set back
    // to the stored 250.
    QCOMPARE(operador.ultimo().texto,
             QStringLiteral("No se pudo guardar el Top de Consulta 300 en la configuración. Sigue guardado 250."));
    QCOMPARE(w->txtFields->text(), QStringLiteral("250"));
    QCOMPARE(configuracion(QStringLiteral("TopConsArt")), QStringLiteral("250|"));
}

void TstFrmDefConsultas::enterComoElRaton()
{
    auto w = abrir();
    elegir(*w, QStringLiteral("MA_PRUEBA"));
    w->lstTodos->setCurrentRow(0);
    // Return in lstTodos adds A as a double click would, giving B,C,A; Key_Enter in
    // lstSeleccionado then gives B back.
    QTest::keyClick(w->lstTodos, Qt::Key_Return);
    QCOMPARE(Textos(w->lstSeleccionado), QStringLiteral("B,C,A"));
    w->lstSeleccionado->setCurrentRow(0);
    QTest::keyClick(w->lstSeleccionado, Qt::Key_Enter);
    QCOMPARE(Textos(w->lstSeleccionado), QStringLiteral("C,A"));
    // B went back to the end of the offered list, so add-all appends D then B, giving C,A,D,B,
    // which the save stores in that order.
    QTest::keyClick(w->cmdAgregarTodos, Qt::Key_Return);
    QCOMPARE(Textos(w->lstTodos), QString());
    QTest::keyClick(w->CmdAceptar, Qt::Key_Return);
    QCOMPARE(ArchivoConsultas::CargarDefinicion(rutaConsultas(), QStringLiteral("PRUEBA")).columnas.join(u','),
             QStringLiteral("C,A,D,B"));
}

void TstFrmDefConsultas::tabuladorPorElMarcoDeArticulos()
{
    auto w = abrir();
    // The window must be shown and active for Tab to move real keyboard focus.
    w->show();
    QApplication::setActiveWindow(w.get());
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    elegir(*w, QStringLiteral("V_MA_ARTICULOS"));
    // A size is checked first because, of a group of exclusive radio buttons, only the checked one
    // takes Tab focus.
    w->optTam.at(2)->setChecked(true);
    w->ChkBusquedaSinAcentos->setFocus();
    // The expected forward order from ChkBusquedaSinAcentos; Backtab from CmdVerSql walks the same
    // list back down to chkImagen.
    const QList<QWidget *> adelante{w->chkImagen, w->optTam.at(2), w->chkPantalla, w->CmdVerSql};
    for (QWidget *siguiente : adelante) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), siguiente);
    }
    for (qsizetype i = adelante.size() - 2; i >= 0; --i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), adelante.at(i));
    }
    // Arrows move among the sizes.
    w->optTam.at(2)->setFocus();
    // Inside the radio group arrow keys move focus to the neighbouring size button, optTam[3] from
    // optTam[2].
    QTest::keyClick(w->optTam.at(2), Qt::Key_Right);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->optTam.at(3)));
}

void TstFrmDefConsultas::elElegidorTieneElFocoAlAbrir()
{
    auto w = abrir();
    w->show();
    QApplication::setActiveWindow(w.get());
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    // Once shown and active, the chooser holds focus without any click.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->CmbDefinicion));
    // Focus frames are drawn from the start, not only after a first Tab.
    QVERIFY(w->testAttribute(Qt::WA_KeyboardFocusChange));
}

void TstFrmDefConsultas::sinBandasVacias()
{
    auto w = abrir();
    // A fixed size makes the gap measurements comparable; both gaps must stay under 20 pixels.
    w->resize(880, 660);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    // Nothing chosen: the hidden row limit and articles frame take no room.
    const int hueco = w->ChkNoBusquedaCodigo->y() - (w->TxtWhere->y() + w->TxtWhere->height());
    QVERIFY2(hueco < 20, qPrintable(QString::number(hueco)));
    QVERIFY(w->CmdVerSql->y() - (w->ChkBusquedaSinAcentos->y() + w->ChkBusquedaSinAcentos->height()) < 20);
    // The statement box takes what a taller window gives.
    const int antes = w->TxtSql->height();
    // 200 pixels more height must give the statement box more than 40 of them; QTRY_VERIFY waits
    // for the layout to settle after the resize.
    w->resize(880, 860);
    QTRY_VERIFY(w->TxtSql->height() > antes + 40);
}

// ---- Switches ----

void TstFrmDefConsultas::opcionesDeArticulos_data()
{
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<QString>("guardado"); // VALOR|valoraux before the load; "-" no row
    QTest::addColumn<int>("opcionCargada"); // -1 none set
    QTest::addColumn<bool>("imagenCargada");
    QTest::addColumn<int>("opcionElegida"); // -1 untouched
    QTest::addColumn<bool>("pantalla");
    QTest::addColumn<QString>("imagen"); // written VALOR|valoraux

    // The stored valoraux picks the size option: 1 checks optTam[1], 2.6 rounds to option 3, 9
    // lies outside options 0 to 4 and checks none (written back as 0), and a missing key loads
    // option 0 with the image box off. VALOR is written upper-case, as si comes back SI.
    QTest::newRow("100x120 set") << "V_MA_ARTICULOS" << "NO|1" << 1 << false << 2 << true << "NO|2";
    QTest::newRow("stored size rounds to 200x240") << "V_MA_ARTICULOS" << "SI|2.6" << 3 << true << -1 << false
                                                   << "SI|3";
    QTest::newRow("stored size out of range sets none") << "V_MA_ARTICULOS" << "si|9" << -1 << true << -1 << false
                                                        << "SI|0";
    QTest::newRow("no stored key") << "V_MA_ARTICULOS" << "-" << 0 << false << 4 << true << "NO|4";
    QTest::newRow("MA_ARTICULOS is the articles definition too") << "MA_ARTICULOS" << "NO|4" << 4 << false << 0
                                                                 << false << "NO|0";
}

void TstFrmDefConsultas::opcionesDeArticulos()
{
    QFETCH(QString, tabla);
    QFETCH(QString, guardado);
    QFETCH(int, opcionCargada);
    QFETCH(bool, imagenCargada);
    QFETCH(int, opcionElegida);
    QFETCH(bool, pantalla);
    QFETCH(QString, imagen);
    // The row's stored state is set before the form opens: the key is deleted for "-", otherwise
    // VALOR and valoraux are written from the pair.
    if (guardado == u"-") {
        ejecutar(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'CONSULTAARTICULOCONIMAGEN'"));
    } else {
        const QStringList partes = guardado.split(u'|');
        ejecutar(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = '%1', valoraux = '%2' "
                                "WHERE CLAVE = 'CONSULTAARTICULOCONIMAGEN'").arg(partes.at(0), partes.at(1)));
    }
    auto w = abrir();
    // A non-articles definition first, to show the frame appears only once the articles definition
    // is picked.
    elegir(*w, QStringLiteral("VT_CLIENTES"));
    QVERIFY(w->frmArticulos->isHidden());

    elegir(*w, tabla);
    QVERIFY(!w->frmArticulos->isHidden());
    QCOMPARE(w->chkImagen->isChecked(), imagenCargada);
    // Among the five sizes, exactly the loaded option is checked, or none for -1.
    for (int i = 0; i < 5; ++i)
        QCOMPARE(w->optTam.at(i)->isChecked(), i == opcionCargada);
    QCOMPARE(w->optTam.at(2)->objectName(), QStringLiteral("optTam_2"));
    QCOMPARE(w->optTam.at(2)->text(), QStringLiteral("100x120"));

    if (opcionElegida >= 0)
        w->optTam.at(opcionElegida)->setChecked(true);
    w->chkPantalla->setChecked(pantalla);
    w->CmdAceptar->click();
    QCOMPARE(configuracion(QStringLiteral("ConsultaArticuloConImagen")), imagen);
    // ConsultaArtPCompleta follows the full-screen box, as SI or NO.
    QCOMPARE(configuracion(QStringLiteral("ConsultaArtPCompleta")), pantalla ? QStringLiteral("SI|") : QStringLiteral("NO|"));

    // Another definition hides the options and clears them.
    elegir(*w, QStringLiteral("VT_CLIENTES"));
    QVERIFY(w->frmArticulos->isHidden());
    QVERIFY(!w->chkImagen->isChecked() && !w->chkPantalla->isChecked());
}

void TstFrmDefConsultas::aceptarSinDefinicionElegida()
{
    // The articles code-search switch is stored as lower-case si, and the form still reads it as
    // checked.
    ejecutar(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = 'si' WHERE CLAVE = 'DESHABILITABUSQUEDACODIGOART'"));
    auto w = abrir();
    QVERIFY(!w->ChkNoBusquedaCodigo->isChecked());
    QVERIFY(w->ChkNoBusquedaCodigoArt->isChecked());
    w->ChkNoBusquedaCodigo->setChecked(true);
    w->ChkNoBusquedaCodigoArt->setChecked(false);
    // A limit typed with no definition chosen is not stored: TopConsArt keeps 1000 and the file is
    // untouched, while the switches are saved.
    w->txtFields->setText(QStringLiteral("5"));
    w->CmdAceptar->click();

    QCOMPARE(configuracion(QStringLiteral("DeshabilitaBusquedaCodigo")), QStringLiteral("SI|"));
    QCOMPARE(configuracion(QStringLiteral("DeshabilitaBusquedaCodigoArt")), QStringLiteral("NO|"));
    QCOMPARE(configuracion(QStringLiteral("TopConsArt")), QStringLiteral("1000|"));
    QCOMPARE(configuracion(QStringLiteral("ConsultaArtPCompleta")), QStringLiteral("NO|"));
    QCOMPARE(LeerArchivo(rutaConsultas()), m_archivoInicial);
}

void TstFrmDefConsultas::busquedaSinAcentos()
{
    // A missing key reads "NO"; the switch is saved with the others and the
    // lookups of the session follow it at once.
    ejecutar(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'BUSQUEDASINACENTOS'"));
    auto w = abrir();
    QVERIFY(!w->ChkBusquedaSinAcentos->isChecked());
    w->ChkBusquedaSinAcentos->setChecked(true);
    w->CmdAceptar->click();
    QCOMPARE(configuracion(QStringLiteral("BusquedaSinAcentos")), QStringLiteral("SI|"));
    QVERIFY(Lib_ClsCons3::Compartido().BusquedaSinAcentos);

    // A second form reads the stored SI back; clearing it and accepting turns the shared lookup
    // flag off again.
    auto otra = abrir();
    QVERIFY(otra->ChkBusquedaSinAcentos->isChecked());
    otra->ChkBusquedaSinAcentos->setChecked(false);
    otra->CmdAceptar->click();
    QCOMPARE(configuracion(QStringLiteral("BusquedaSinAcentos")), QStringLiteral("NO|"));
    QVERIFY(!Lib_ClsCons3::Compartido().BusquedaSinAcentos);
}

void TstFrmDefConsultas::limiteSinGuardarSeGuardaVacio()
{
    ejecutar(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'TOPCONSART'"));
    auto w = abrir();
    elegir(*w, QStringLiteral("VT_CLIENTES"));
    // A missing key reads as one blank, and the blank is stored trimmed.
    QCOMPARE(w->txtFields->text(), QStringLiteral(" "));
    w->CmdAceptar->click();
    QCOMPARE(configuracion(QStringLiteral("TopConsArt")), QStringLiteral("|"));
}

void TstFrmDefConsultas::ventanaDeUnaDefinicionTermina_data()
{
    QTest::addColumn<int>("como"); // 0 "&Aceptar", 1 "&Salir", 2 closed from the title bar
    QTest::addColumn<bool>("guarda");
    QTest::newRow("accept saves, then ends") << 0 << true;
    QTest::newRow("leave ends without saving") << 1 << false;
    QTest::newRow("title bar close ends without saving") << 2 << false;
}

void TstFrmDefConsultas::ventanaDeUnaDefinicionTermina()
{
    QFETCH(int, como);
    QFETCH(bool, guarda);
    // A session row and gIdControlAcceso set to 1, so the session close set up in init has a row
    // to write its exit to.
    ejecutar(QStringLiteral("INSERT INTO Control_Acceso (Maquina, Usuario, Ingreso) VALUES ('PC1', 'ADMIN', 'x')"));
    gIdControlAcceso = 1;
    // Launched for one definition, the buttons read Aceptar and Salir, and every way out ends the
    // program, seen here as the ProgramaTerminado exception.
    auto w = abrir(QStringLiteral("CLIENTES"));
    QCOMPARE(w->CmdAceptar->text(), QStringLiteral("&Aceptar"));
    QCOMPARE(w->CmdCancelar->text(), QStringLiteral("&Salir"));
    // A reorder only; accepting still stores it as |CODIGO|RAZON_SOCIAL|CONTACTO|, while leaving
    // or closing stores nothing.
    aplicar(*w, QStringLiteral("S1 ^"));
    if (como == 0)
        QVERIFY_THROWS_EXCEPTION(ProgramaTerminado, w->CmdAceptar->click());
    else if (como == 1)
        QVERIFY_THROWS_EXCEPTION(ProgramaTerminado, w->CmdCancelar->click());
    else
        QVERIFY_THROWS_EXCEPTION(ProgramaTerminado, w->close());
    // Exactly one termination is counted whichever way the window ended.
    QCOMPARE(m_entorno->terminaciones(), 1);

    QByteArray esperado = m_archivoInicial;
    if (guarda)
        esperado.replace(RegistroConsulta::kLargo, RegistroConsulta::kLargo,
                         Registro("CLIENTES", "VT_CLIENTES", "|CODIGO|RAZON_SOCIAL|CONTACTO|"));
    QCOMPARE(LeerArchivo(rutaConsultas()), esperado);

    // The exit is written to the session row in all three cases, saved or not.
    db::Connection cn;
    cn.Open(prueba::CadenaSqlServer(QStringLiteral("LOCAL"), QStringLiteral("EMPRESA")));
    db::Recordset rs = cn.Execute(QStringLiteral("SELECT EGRESO FROM Control_Acceso WHERE id = 1"));
    QCOMPARE(rs.Fields(0).Value().toString(), QStringLiteral("25/03/24 14:07"));
}

void TstFrmDefConsultas::teclaAceptarEnElElegidor()
{
    auto w = abrir();
    // Nothing chosen yet: Enter chooses the first entry.
    QTest::keyClick(w->CmbDefinicion, Qt::Key_F2);
    // F2 is not a choosing key: the index stays -1.
    QCOMPARE(w->CmbDefinicion->currentIndex(), -1);
    QTest::keyClick(w->CmbDefinicion, Qt::Key_Return);
    QCOMPARE(w->CmbDefinicion->currentIndex(), 0);
    // The first entry loads as if picked: its name and table become current and its columns fill
    // the lists.
    const QString primera = w->Definiciones()->Entradas().constFirst();
    QCOMPARE(w->DefinicionActual, NombreDeEntrada(primera));
    QCOMPARE(w->TablaActual, TablaDeEntrada(primera));
    QVERIFY(w->lstTodos->count() + w->lstSeleccionado->count() > 0);

    // Enter reloads the definition from the file, keeping first what was moved.
    elegir(*w, QStringLiteral("MA_PRUEBA"));
    // Trace: T0 > adds A (B,C,A) and S0 < gives B back (offered D,B; chosen C,A). Enter stores
    // |C|A| and reloads, and the offered list comes back as B,D.
    aplicar(*w, QStringLiteral("T0 > S0 <"));
    QTest::keyClick(w->CmbDefinicion, Qt::Key_Enter);
    QCOMPARE(Textos(w->lstTodos), QStringLiteral("B,D"));
    QCOMPARE(Textos(w->lstSeleccionado), QStringLiteral("C,A"));
    QVERIFY(!w->Modificado);
    QByteArray esperado = m_archivoInicial;
    esperado.replace(11 * RegistroConsulta::kLargo, RegistroConsulta::kLargo, Registro("PRUEBA", "MA_PRUEBA", "|C|A|"));
    QCOMPARE(LeerArchivo(rutaConsultas()), esperado);
    // A mere reordering is no change: Enter drops it, as leaving does.
    aplicar(*w, QStringLiteral("S1 ^"));
    QTest::keyClick(w->CmbDefinicion, Qt::Key_Enter);
    QCOMPARE(Textos(w->lstSeleccionado), QStringLiteral("C,A"));
    QCOMPARE(LeerArchivo(rutaConsultas()), esperado);
}

// ---- SQL view ----

void TstFrmDefConsultas::instruccionSql_data()
{
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<QString>("acciones");
    QTest::addColumn<QString>("condicion");
    QTest::addColumn<QString>("sql");
    // Trace: S2 < gives CONTACTO back and S1 ^ lifts CODIGO, leaving CODIGO, RAZON_SOCIAL; the
    // blanks around the condition are trimmed in the WHERE clause.
    QTest::newRow("chosen columns and a condition")
        << "VT_CLIENTES" << "S2 < S1 ^" << " ACTIVO = 1 " << "SELECT CODIGO, RAZON_SOCIAL FROM VT_CLIENTES WHERE ACTIVO = 1";
    // Every column chosen gives SELECT *; with none chosen the column part is left empty.
    QTest::newRow("every column") << "VT_CLIENTES" << ">>" << "" << "SELECT * FROM VT_CLIENTES";
    QTest::newRow("no column") << "VT_CLIENTES" << "<<" << "" << "SELECT  FROM VT_CLIENTES";
    QTest::newRow("blank condition adds no WHERE") << "VT_CLIENTES" << "" << "  \n  "
                                                   << "SELECT RAZON_SOCIAL, CODIGO, CONTACTO FROM VT_CLIENTES";
    QTest::newRow("articles: every column of the wider view") << "V_MA_ARTICULOS" << ">>" << ""
                                                              << "SELECT * FROM V_MA_ARTICULOS";
    // Column and table names keep the case the schema gives them.
    QTest::newRow("names as shown") << "V_TA_Unidad" << "T0 >" << "" << "SELECT Descripcion FROM V_TA_Unidad";
}

void TstFrmDefConsultas::instruccionSql()
{
    QFETCH(QString, tabla);
    QFETCH(QString, acciones);
    QFETCH(QString, condicion);
    QFETCH(QString, sql);
    auto w = abrir();
    elegir(*w, tabla);
    aplicar(*w, acciones);
    w->TxtWhere->setPlainText(condicion);
    // Showing the statement neither saves nor changes the file.
    w->CmdVerSql->click();
    QCOMPARE(w->TxtSql->toPlainText(), sql);
    QCOMPARE(LeerArchivo(rutaConsultas()), m_archivoInicial);
}

// ---- Bad input ----

void TstFrmDefConsultas::columnasQueLaTablaYaNoTiene()
{
    // b differs from the table's B only in case, and ZZ is not a column of MA_PRUEBA at all; the
    // condition names ZZ too.
    ArchivoConsultas::GuardarDefinicion(rutaConsultas(), QStringLiteral("PRUEBA"), QStringLiteral("MA_PRUEBA"),
                                        {QStringLiteral("b"), QStringLiteral("ZZ"), QStringLiteral("C")},
                                        QStringLiteral("ZZ = 1"));
    OperadorGuionado operador;
    auto w = abrir();
    elegir(*w, QStringLiteral("MA_PRUEBA"));
    // b is matched to B, so B leaves the offered list, while ZZ stays chosen though the table
    // lacks it; CantidadCampos is the table's four columns.
    QCOMPARE(Textos(w->lstSeleccionado), QStringLiteral("b,ZZ,C"));
    QCOMPARE(Textos(w->lstTodos), QStringLiteral("A,D"));
    QCOMPARE(int(w->CantidadCampos), 4);
    // Four names chosen of a four-column table, but not the table's four.
    aplicar(*w, QStringLiteral("T0 >"));
    // After A is added there are four chosen names, as many as CantidadCampos, and the statement
    // shows SELECT *; after D there are five and they are listed by name.
    w->CmdVerSql->click();
    QCOMPARE(w->TxtSql->toPlainText(), QStringLiteral("SELECT * FROM MA_PRUEBA WHERE ZZ = 1"));
    aplicar(*w, QStringLiteral("T0 >"));
    w->CmdVerSql->click();
    QCOMPARE(w->TxtSql->toPlainText(), QStringLiteral("SELECT b, ZZ, C, A, D FROM MA_PRUEBA WHERE ZZ = 1"));
    // The save keeps the names as chosen, b and ZZ included, and shows no message.
    w->CmdAceptar->click();
    QCOMPARE(ArchivoConsultas::CargarDefinicion(rutaConsultas(), QStringLiteral("PRUEBA")).columnas,
             (QStringList{"b", "ZZ", "C", "A", "D"}));
    QVERIFY(operador.mostrados().isEmpty());
}

void TstFrmDefConsultas::archivoQueNoSeDejaEscribir()
{
    const QString ruta = rutaConsultas();
    bool inmutable = false;
    // The guard clears the immutable flag whenever this function returns, on skip or failure too,
    // so later tests can write the file.
    auto restaurar = qScopeGuard([&] {
        if (inmutable)
            FijarInmutable(ruta, false);
    });
    // FijarInmutable reports whether the flag was set; if the file can still be opened for
    // writing, the account or file system ignores the flag and the test is skipped.
    inmutable = FijarInmutable(ruta, true);
    if (QFile f(ruta); f.open(QIODevice::ReadWrite))
        QSKIP("this file system or account writes immutable files");

    OperadorGuionado operador;
    // Two OK answers: one for the failed save, one for leaving the changed definition.
    operador.responder(DialogoOperador::vbOK).responder(DialogoOperador::vbOK);
    auto w = abrir();
    elegir(*w, QStringLiteral("VT_CLIENTES"));
    QCOMPARE(Textos(w->lstSeleccionado), QStringLiteral("RAZON_SOCIAL,CODIGO,CONTACTO"));
    aplicar(*w, QStringLiteral("T0 >"));
    w->ChkNoBusquedaCodigo->setChecked(true);
    w->txtFields->setText(QStringLiteral("5"));
    w->CmdAceptar->click();

    QCOMPARE_OPERADOR(operador, operador.mostrados().size(), qsizetype(1));
    const auto &aviso = operador.ultimo();
    QCOMPARE(aviso.titulo, QStringLiteral("Definición de Consultas"));
    // The failure message is critical, titled for the editor, and names both the file and the
    // definition.
    QCOMPARE(aviso.icono(), int(DialogoOperador::vbCritical));
    QVERIFY2(aviso.texto.contains(ruta) && aviso.texto.contains(QLatin1String("CLIENTES")), qPrintable(aviso.texto));
    // The save stopped at the record: no switch and no row limit were written.
    QCOMPARE(configuracion(QStringLiteral("DeshabilitaBusquedaCodigo")), QStringLiteral("NO|"));
    QCOMPARE(configuracion(QStringLiteral("TopConsArt")), QStringLiteral("1000|"));

    // Leaving the changed definition tells the operator too, and the next one loads.
    elegir(*w, QStringLiteral("MA_PRUEBA"));
    QCOMPARE_OPERADOR(operador, operador.mostrados().size(), qsizetype(2));
    QCOMPARE(Textos(w->lstSeleccionado), QStringLiteral("B,C"));
    // Nothing reached the file: it is still the snapshot.
    QCOMPARE(LeerArchivo(ruta), m_archivoInicial);
}

void TstFrmDefConsultas::archivoTruncadoOConBasura_data()
{
    QTest::addColumn<bool>("basura"); // otherwise the file is cut inside its third record
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<QString>("elegidos"); // after loading
    QTest::addColumn<int>("registro"); // where the save writes

    // The file is cut 600 bytes into its third record. CLIENTES, record 2, is whole and rewritten
    // in place; PROVEEDORES, the third, cannot be read, loads with nothing chosen and is written
    // as a whole record 3 over the piece.
    QTest::newRow("cut: CLIENTES still found") << false << "VT_CLIENTES" << "RAZON_SOCIAL,CODIGO,CONTACTO" << 2;
    QTest::newRow("cut: PROVEEDORES written over the piece") << false << "VT_PROVEEDORES" << "" << 3;
    // Random bytes fill four records and 700 more; no record is matched, so CLIENTES loads empty
    // and is written as record 5, right after the four whole ones.
    QTest::newRow("garbage") << true << "VT_CLIENTES" << "" << 5;
}

void TstFrmDefConsultas::archivoTruncadoOConBasura()
{
    QFETCH(bool, basura);
    QFETCH(QString, tabla);
    QFETCH(QString, elegidos);
    QFETCH(int, registro);
    // Two whole records and 600 bytes of the third.
    QByteArray contenido = m_archivoInicial.left(2 * RegistroConsulta::kLargo + 600);
    if (basura) {
        contenido = QByteArray(4 * RegistroConsulta::kLargo + 700, Qt::Uninitialized);
        // A fixed seed makes the garbage the same on every run.
        QRandomGenerator azar(7);
        for (char &c : contenido)
            c = char(azar.bounded(256));
    }
    QVERIFY(EscribirArchivo(rutaConsultas(), contenido));
    OperadorGuionado operador;
    auto w = abrir();
    elegir(*w, tabla);
    QCOMPARE(Textos(w->lstSeleccionado), elegidos);
    QVERIFY(w->lstTodos->count() > 0);
    w->lstTodos->setCurrentRow(0);
    const QString agregada = w->lstTodos->currentItem()->text();
    w->cmdAgregar->click();
    w->CmdAceptar->click();

    const QByteArray archivo = LeerArchivo(rutaConsultas());
    // Everything before the written record stays, and the file grows only when the record reaches
    // past its end: cut PROVEEDORES starts at 2 × kLargo, so the size becomes 3 × kLargo, while
    // cut CLIENTES keeps 2 × kLargo + 600.
    const qsizetype inicio = (registro - 1) * RegistroConsulta::kLargo;
    QCOMPARE(archivo.left(inicio), contenido.left(inicio));
    QCOMPARE(archivo.size(), qMax(contenido.size(), inicio + RegistroConsulta::kLargo));
    // The chosen entry splits on blanks into display name and table, since the name is padded with
    // blanks before the table.
    const QStringList partes = w->EntradaElegida().split(u' ', Qt::SkipEmptyParts);
    // The expected field list is the loaded columns, then the added one, in |A|B| form.
    const QString campos = elegidos.isEmpty() ? u'|' + agregada + u'|'
                                              : u'|' + QString(elegidos).replace(u',', u'|') + u'|' + agregada + u'|';
    QCOMPARE(archivo.mid(inicio, RegistroConsulta::kLargo),
             Registro(qPrintable(partes.at(0)), qPrintable(partes.at(1)), qPrintable(campos)));
    QVERIFY2(operador.mostrados().isEmpty(), qPrintable(operador.describir()));
}

void TstFrmDefConsultas::archivoQueNoSeDejaLeer()
{
    // A folder where the file should be: neither reading nor writing works.
    QVERIFY(QFile::remove(rutaConsultas()));
    QVERIFY(QDir().mkpath(rutaConsultas()));
    OperadorGuionado operador;
    // Ignore answers the load error and OK answers the save error.
    operador.responder(DialogoOperador::vbIgnore).responder(DialogoOperador::vbOK);
    auto w = abrir();
    elegir(*w, QStringLiteral("VT_CLIENTES"));
    QCOMPARE_OPERADOR(operador, operador.mostrados().size(), qsizetype(1));
    // The load error offers abort, retry and ignore.
    QVERIFY2(operador.ultimo().texto.startsWith(QLatin1String("VerificaCampos")), qPrintable(operador.describir()));
    QCOMPARE(operador.ultimo().botones(), int(DialogoOperador::vbAbortRetryIgnore));
    // Ignored: the table's columns are all offered, none chosen.
    QCOMPARE(Textos(w->lstTodos), QStringLiteral("RAZON_SOCIAL,CODIGO,CONTACTO,") + kTodosClientes);
    QCOMPARE(w->lstSeleccionado->count(), 0);

    aplicar(*w, QStringLiteral("T0 >"));
    w->CmdAceptar->click();
    QCOMPARE_OPERADOR(operador, operador.mostrados().size(), qsizetype(2));
    QCOMPARE(operador.ultimo().titulo, QStringLiteral("Definición de Consultas"));
    // The folder is still in place: the save did not replace it.
    QVERIFY(QFileInfo(rutaConsultas()).isDir());
}

// ---- Preview ----

bool TstFrmDefConsultas::vistaPrevia(FrmDefConsultas &w, const std::function<void(Lib_FrmCons3 &)> &mirar)
{
    // The window loads (and lets events run) before it is shown modally: the
    // look waits until it is the modal window.
    return MirarVentanaModal<Lib_FrmCons3>([&] { w.cmdVer->click(); }, mirar,
                                           [](Lib_FrmCons3 &v) { v.CmdCancelar_Click(); });
}

void TstFrmDefConsultas::vistaPrevia()
{
    OperadorGuionado operador;
    auto w = abrir();
    // Preview needs a definition: the button stays disabled until one is picked.
    QVERIFY(!w->cmdVer->isEnabled());
    elegir(*w, QStringLiteral("VT_CLIENTES"));
    QVERIFY(w->cmdVer->isEnabled());
    // Reorders to CODIGO,RAZON_SOCIAL,CONTACTO, the order the lookup's headers and statement must
    // follow.
    aplicar(*w, QStringLiteral("S1 ^"));
    QStringList encabezados;
    int filas = 0, elegida = -1, filasTrasF5 = 0;
    QString sql, buscado;
    const bool abierta = vistaPrevia(*w, [&](Lib_FrmCons3 &v) {
        for (int c = 0; c < v.Modelo()->columnCount(); ++c)
            encabezados.append(v.Modelo()->Encabezado(c));
        filas = v.Modelo()->rowCount();
        sql = v.Sql;
        QVERIFY(v.GrabarCfg);
        // Column 1 is RAZON_SOCIAL in this order. The first four letters of the row-5 value, typed
        // in the matching search box, must select a row no later than 5, and F5 must then narrow
        // the rows.
        buscado = v.Modelo()->Texto(5, 1).toString(); // a company name
        v.CmbSearch.at(1)->setFocus();
        QTest::keyClicks(v.CmbSearch.at(1), buscado.left(4));
        elegida = v.FilaElegida();
        QTest::keyClick(v.CmbSearch.at(1), Qt::Key_F5);
        filasTrasF5 = v.Modelo()->rowCount();
    });
    QVERIFY(abierta);
    QCOMPARE(encabezados.join(u','), QStringLiteral("CODIGO,RAZON_SOCIAL,CONTACTO"));
    // The statement carries the limit of 1000 as TOP and the columns in the chosen order.
    QCOMPARE(sql, QStringLiteral("SELECT TOP 1000 CODIGO,RAZON_SOCIAL,CONTACTO FROM VT_CLIENTES  with(nolock)  "
                                 "WHERE Dada_De_Baja = 0 ORDER BY CODIGO "));
    QVERIFY(filas > 10);
    QVERIFY(elegida >= 0 && elegida <= 5);
    QVERIFY(filasTrasF5 > 0 && filasTrasF5 < filas);
    QCOMPARE(operador.mostrados().size(), 0);

    // The definition was saved as "Aceptar" saves it, and the widths were remembered.
    ArchivoConsultas::DefinicionCargada cargada = ArchivoConsultas::CargarDefinicion(rutaConsultas(), QStringLiteral("CLIENTES"));
    QCOMPARE(cargada.columnas.join(u','), QStringLiteral("CODIGO,RAZON_SOCIAL,CONTACTO"));
    QCOMPARE(configuracion(QStringLiteral("DeshabilitaBusquedaCodigo")), QStringLiteral("NO|"));
    // One widths entry for VT_CLIENTES, with three separators for the three columns shown.
    const QList<AnchosConsulta::Entrada> anchos = AnchosConsulta::Leer(m_entorno->ruta(AnchosConsulta::kArchivo));
    QCOMPARE(anchos.size(), 1);
    QCOMPARE(anchos.first().tabla, QStringLiteral("VT_CLIENTES"));
    QCOMPARE(anchos.first().anchos.count(u'|'), 3);
    // The editor stays, ready for the next definition.
    QCOMPARE(m_entorno->terminaciones(), 0);
}

void TstFrmDefConsultas::vistaPreviaSinColumnas()
{
    auto w = abrir();
    elegir(*w, QStringLiteral("VT_CLIENTES"));
    aplicar(*w, QStringLiteral("<<"));
    OperadorGuionado operador;
    operador.responder(DialogoOperador::vbOK);
    // With no column chosen the preview refuses with one message and no window opens.
    QVERIFY(!vistaPrevia(*w, [](Lib_FrmCons3 &) {}));
    QCOMPARE(operador.mostrados().size(), 1);
    QCOMPARE(operador.ultimo().texto, QStringLiteral("Debe configurar la consulta para esta tabla"));
    QVERIFY(ArchivoConsultas::CargarDefinicion(rutaConsultas(), QStringLiteral("CLIENTES")).columnas.isEmpty());
}

void TstFrmDefConsultas::vistaPreviaDeTablaQueYaNoExiste()
{
    auto w = abrir();
    elegir(*w, QStringLiteral("MA_PRUEBA"));
    // The table is dropped after it was chosen, so the lists are loaded but the lookup query
    // fails.
    ejecutar(QStringLiteral("DROP TABLE MA_PRUEBA"));
    // One message says what failed, in Spanish, with the database's own text;
    // whatever the answer, no empty lookup window follows it.
    OperadorGuionado operador;
    // Ignore is the scripted answer; the helper returning false shows that no lookup window
    // appeared.
    operador.responder(DialogoOperador::vbIgnore);
    QVERIFY(!vistaPrevia(*w, [](Lib_FrmCons3 &) {}));
    QCOMPARE(operador.mostrados().size(), 1);
    QVERIFY2(operador.ultimo().texto.contains(QStringLiteral("No se pudo abrir la consulta: ")), qPrintable(operador.describir()));
    QVERIFY2(operador.ultimo().texto.contains(QStringLiteral("MA_PRUEBA")), qPrintable(operador.describir()));
    QCOMPARE(operador.ultimo().titulo, QStringLiteral("Error en la base de datos"));
    // The editor goes on working.
    w->CmdVerSql->click();
    QCOMPARE(w->TxtSql->toPlainText(), QStringLiteral("SELECT B, C FROM MA_PRUEBA"));
}

void TstFrmDefConsultas::vistaPreviaDeUnaDefinicion()
{
    OperadorGuionado operador;
    auto w = abrir(QStringLiteral("CLIENTES"));
    // Trace: S2 ^ lifts CONTACTO above CODIGO, giving RAZON_SOCIAL,CONTACTO,CODIGO.
    aplicar(*w, QStringLiteral("S2 ^"));
    QString sql;
    QVERIFY(vistaPrevia(*w, [&](Lib_FrmCons3 &v) { sql = v.Sql; }));
    QVERIFY2(sql.startsWith(QStringLiteral("SELECT TOP 1000 RAZON_SOCIAL,CONTACTO,CODIGO FROM VT_CLIENTES")), qPrintable(sql));
    // Saved, and the window is still there: only "Aceptar" closes it.
    QCOMPARE(m_entorno->terminaciones(), 0);
    QCOMPARE(ArchivoConsultas::CargarDefinicion(rutaConsultas(), QStringLiteral("CLIENTES")).columnas.join(u','),
             QStringLiteral("RAZON_SOCIAL,CONTACTO,CODIGO"));
}

// QTEST_MAIN builds the application object the widgets need, then runs every private slot, each
// data row on its own.
QTEST_MAIN(TstFrmDefConsultas)
#include "tst_frm_def_consultas.moc"
