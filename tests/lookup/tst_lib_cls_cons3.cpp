/*
 * Drives the shared lookup request Lib_ClsCons3 against a fresh copy of a demo company database
 * and checks the SELECT it hands to the list window. A scripted window, VentanaGuionada, is
 * installed through the window factory in init. When MostrarModal runs, it records every field the
 * request set on it, then acts as an operator who picked one row. Each test reads the composed
 * statement and window settings from that static snapshot and checks what the request copied back
 * and reset. initTestCase builds the template company once and adds three tables for the generic
 * composition; init copies it for each test and rewrites the default lookup definitions, and
 * cleanup clears the factory and the shared connection before the copy is removed.
 */
#include "config/ModConfiguracion.h"
#include "data/BasePrueba.h"
#include "data/DB_Dll.h"
#include "records/ArchivoConsultas.h"
#include "lookup/Lib_ClsCons3.h"
#include "lookup/VentanasConsulta.h"
#include "suite/Sesion.h"
#include "support/EntornoPrueba.h"
#include "support/OperadorGuionado.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

namespace {

// What the list window held when it was shown.
struct Vista
{
    // Fields copied one for one from the window's members in MostrarModal; the brace
    // initialisation there follows this declaration order, so adding or reordering a member means
    // editing both places.
    QString Sql, FiltroInicial, CampoBusqueda, CampoDevuelto, MuestraStock, ValoresDefault, gConnString;
    QVariant StkNivel2;
    bool CfgUsaConsultaLIKE = false, OrdenarPorLwv = false, UsaCantidades = false, CheckBoxes = false;
    Coleccion CmpsDevueltos, Valores, Cantidades;
};

// A list window that keeps what the request gave it and answers as an
// operator who chose one row would.
class VentanaGuionada final : public VentanaConsulta
{
public:
    // Static so the tests can read them after the request has destroyed the window; init zeroes
    // the counters, clears the flag and empties vista before each test.
    static inline int creadas = 0;
    static inline int mostradas = 0;
    static inline int descargadas = 0;
    static inline bool desmarcada = false;
    // Stays empty until a window is shown; pedir resets it, so a request that opens no window
    // leaves nothing here.
    static inline std::optional<Vista> vista;

    VentanaGuionada() { ++creadas; }
    // Does nothing: the snapshot needs only what the request set on the window, not rows read from
    // the database.
    void Cargar() override {}
    void DesmarcarTodos() override { desmarcada = true; }
    void MostrarModal() override
    {
        ++mostradas;
        // Snapshot taken before the scripted answer below overwrites Valores and Cantidades, so
        // the Vista holds what the request passed in and the window's members hold what goes back.
        vista = Vista{Sql, FiltroInicial, CampoBusqueda, CampoDevuelto, MuestraStock, ValoresDefault, gConnString,
                      StkNivel2, CfgUsaConsultaLIKE, OrdenarPorLwv, UsaCantidades, CheckBoxes,
                      CmpsDevueltos, Valores, Cantidades};
        // Acts as an operator who chose one row: one value "elegido", an empty quantities
        // collection and C000001 as the returned value; ventanaRecibeYDevuelve expects exactly
        // these on the request afterwards.
        Valores = NuevaColeccion();
        Valores->append(QStringLiteral("elegido"));
        Cantidades = NuevaColeccion();
        ValorDevuelto = QStringLiteral("C000001");
    }
    // Counted so ventanaRecibeYDevuelve can check that the request unloads the window exactly
    // once.
    void Descargar() override { ++descargadas; }
    void PrepararOpciones(const QString &, bool) override {}
    void ListarOpciones(const QList<Opcion> &) override {}
    void FijarAncho(double) override {}
    double AnchoPantalla() const override { return 0; }
};

}

// The lookup request: the SELECT it composes from the stored definitions, the
// generic composition, the row limit and the caller's condition, and what it
// hands the list window and resets afterwards.
class TstLibClsCons3 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void composicion_data();
    void composicion();
    void limiteDeFilas_data();
    void limiteDeFilas();
    void sentenciaCompletaConCondicion();
    void definicionDeUnaColumnaAvisaYNoAbre();
    void definicionQueNoEsSoloLecturaNoSeEjecuta_data();
    void definicionQueNoEsSoloLecturaNoSeEjecuta();
    void primerRegistroDeLaTabla();
    void archivoDesaparecidoCaeEnLaGenerica();
    void ventanaRecibeYDevuelve();
    void checksDesmarcaYSeRestablece();
    void configuracionAlConstruir();

private:
    // Runs one lookup with no returned fields and no tree, and gives back the SQL the window
    // received, or "(sin ventana)" when no window was shown.
    QString pedir(const QString &sql, QString where = {}, QString campoBusqueda = {},
                  QString sentenciaOpcional = {});
    void grabarDefinicion(const QString &nombre, const QString &tabla, const QStringList &campos,
                          const QString &condicion = {});
    // Path of the stored lookup definitions inside this test's environment; init writes the
    // defaults there, and some tests add records or delete the file.
    QString rutaConsultas() const { return m_entorno->ruta(ArchivoConsultas::kNombreArchivo); }

    // Company built once in initTestCase; every test and data row opens its own copy, so changes
    // to the database never carry over between them.
    QTemporaryDir m_plantilla;
    std::optional<EntornoPrueba> m_entorno;
    // Search column as pedir's last call left it, compared by composicion against the expected
    // column.
    QString m_campoBusqueda;
};

void TstLibClsCons3::initTestCase()
{
    QVERIFY(m_plantilla.isValid());
    // An empty return means success; any other text is the failure message passed to QVERIFY2.
    const QString demo = prueba::CrearDemo(QStringLiteral(CREAR_DEMO), m_plantilla.path(), 30);
    QVERIFY2(demo.isEmpty(), qPrintable(demo));
    // Three tables with no stored definition: MA_GENERICA for the plain generic composition,
    // MA_SOLOCLAVES whose two columns are both of the key kind, and v_mv_mutuales whose
    // modification date column is still listed.
    QVERIFY(prueba::EjecutarSqlite(m_plantilla.filePath(QStringLiteral("EMPRESA.db")), QStringLiteral(
        "CREATE TABLE MA_GENERICA (ID INT, CODIGO VARCHAR(10), DESCRIPCION VARCHAR(40), PRECIO MONEY);"
        "CREATE TABLE MA_SOLOCLAVES (ID INT, FECHAHORA_GRABACION DATETIME);"
        "CREATE TABLE v_mv_mutuales (ID INT, NOMBRE VARCHAR(40), FECHAHORA_MODIFICACION DATETIME);")));
}

void TstLibClsCons3::init()
{
    // A fresh environment for each test function and for each data row, since QTest calls init
    // before every row.
    m_entorno.emplace();
    const QString abierta = prueba::AbrirEmpresaDemo(m_plantilla.path(), m_entorno->carpeta());
    QVERIFY2(abierta.isEmpty(), qPrintable(abierta));

    // The default definitions are rewritten every time because some tests overwrite a record or
    // remove the file.
    ArchivoConsultas::CrearDefinicionesDefault(rutaConsultas());
    // Reiniciar rebuilds the shared request, so fields an earlier test set (Checks, CampoDevuelto,
    // collections) are gone and the configuration is read again from this copy.
    Lib_ClsCons3::Reiniciar();
    Lib_ClsCons3 &c = Lib_ClsCons3::Compartido();
    // Mask lookups are switched on with a path inside this environment.
    c.gUsarMascarasConsultas = true;
    c.gRutaMascaraConsultas = m_entorno->ruta(QStringLiteral("consultas.kvd"));
    VentanaGuionada::creadas = VentanaGuionada::mostradas = VentanaGuionada::descargadas = 0;
    VentanaGuionada::desmarcada = false;
    VentanaGuionada::vista.reset();
    // From here on, every list window the request creates is a VentanaGuionada; cleanup removes
    // the factory.
    VentanasConsulta::EstablecerFabricaLista([] { return std::make_unique<VentanaGuionada>(); });
}

void TstLibClsCons3::cleanup()
{
    // The factory and the shared connection are cleared before the environment is reset, so no
    // later test inherits them and nothing refers to the copied database when its folder goes.
    VentanasConsulta::EstablecerFabricaLista({});
    DB_Dll::Compartido() = DB_Dll{};
    m_entorno.reset();
}

QString TstLibClsCons3::pedir(const QString &sql, QString where, QString campoBusqueda, QString sentenciaOpcional)
{
    Coleccion ninguna;
    QString clave, valoresDefault;
    bool arbol = false;
    // Cleared first so that a lookup that shows no window cannot return the previous call's
    // statement.
    VentanaGuionada::vista.reset();
    // clave, where and the rest are locals, so anything the request writes back into them is
    // dropped, except the search column kept on the next line.
    Lib_ClsCons3::Compartido().ConsultaSearch(sql, ninguna, clave, campoBusqueda, where, sentenciaOpcional, arbol,
                                              valoresDefault);
    m_campoBusqueda = campoBusqueda;
    return VentanaGuionada::vista ? VentanaGuionada::vista->Sql : QStringLiteral("(sin ventana)");
}

void TstLibClsCons3::grabarDefinicion(const QString &nombre, const QString &tabla, const QStringList &campos,
                                      const QString &condicion)
{
    ArchivoConsultas::GuardarDefinicion(rutaConsultas(), nombre, tabla, campos, condicion);
}

void TstLibClsCons3::composicion_data()
{
    QTest::addColumn<QString>("pedido");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("condicionGuardada"); // "-" leaves the default record
    QTest::addColumn<QString>("sentencia");
    QTest::addColumn<QString>("campoBusqueda");

    // Expected statements are compared character for character, including the double blanks around
    // with(nolock), so any change in spacing in the composition breaks these rows.
    QTest::newRow("default customers record")
        << "VT_CLIENTES" << "" << "-"
        << "SELECT TOP 1000 RAZON_SOCIAL,CODIGO,CONTACTO FROM VT_CLIENTES  with(nolock)  WHERE Dada_De_Baja = 0 "
           "ORDER BY RAZON_SOCIAL"
        << "RAZON_SOCIAL";
    // The name padded to 100 characters composes the same statement: trailing blanks are not part
    // of the table name.
    QTest::newRow("padded name as the preview passes it")
        << QString(QStringLiteral("VT_CLIENTES")).leftJustified(100) << "" << "-"
        << "SELECT TOP 1000 RAZON_SOCIAL,CODIGO,CONTACTO FROM VT_CLIENTES  with(nolock)  WHERE Dada_De_Baja = 0 "
           "ORDER BY RAZON_SOCIAL"
        << "RAZON_SOCIAL";
    // The lower-case articles view name is read through VT_MA_ARTICULOS, with its own condition on
    // SUSPENDIDO in place of Dada_De_Baja.
    QTest::newRow("articles read through their lookup view")
        << "v_ma_articulos" << "" << "-"
        << "SELECT TOP 1000 DESCRIPCION,IDARTICULO FROM VT_MA_ARTICULOS  with(nolock)  WHERE SUSPENDIDO = 0 "
           "ORDER BY DESCRIPCION"
        << "DESCRIPCION";
    // A stored SALDO > 0 replaces the default condition, and the caller's x=1 is dropped rather
    // than added with AND.
    QTest::newRow("stored condition never joined with the caller's")
        << "VT_CLIENTES" << "x=1" << "SALDO > 0"
        << "SELECT TOP 1000 RAZON_SOCIAL,CODIGO,CONTACTO FROM VT_CLIENTES  with(nolock)  WHERE SALDO > 0 "
           "ORDER BY RAZON_SOCIAL"
        << "RAZON_SOCIAL";
    // With no stored condition, the caller's text is wrapped as " (x=1) " with a blank on each
    // side; in the next row, text already in parentheses is used as given.
    QTest::newRow("caller's condition when none is stored")
        << "VT_PROVEEDORES" << "x=1" << "-"
        << "SELECT TOP 1000 RAZON_SOCIAL,CODIGO FROM VT_PROVEEDORES  with(nolock)  WHERE  (x=1)  ORDER BY RAZON_SOCIAL"
        << "RAZON_SOCIAL";
    QTest::newRow("caller's condition already in parentheses")
        << "VT_PROVEEDORES" << "(x=1)" << "-"
        << "SELECT TOP 1000 RAZON_SOCIAL,CODIGO FROM VT_PROVEEDORES  with(nolock)  WHERE (x=1) ORDER BY RAZON_SOCIAL"
        << "RAZON_SOCIAL";
    // No definition: the columns come in reverse table order without ID, DESCRIPCION becomes both
    // the search and the ORDER BY column, and no with(nolock) hint is added.
    QTest::newRow("generic: reversed, search by description")
        << "MA_GENERICA" << "" << "-" << "SELECT TOP 1000 PRECIO,DESCRIPCION,CODIGO FROM MA_GENERICA  ORDER BY DESCRIPCION"
        << "DESCRIPCION";
    QTest::newRow("generic with the caller's condition")
        << "MA_GENERICA" << "PRECIO > 1" << "-"
        << "SELECT TOP 1000 PRECIO,DESCRIPCION,CODIGO FROM MA_GENERICA WHERE   (PRECIO > 1)  ORDER BY DESCRIPCION"
        << "DESCRIPCION";
    // When every column is of the key kind, the statement selects * with no ORDER BY and the
    // search column comes back empty.
    QTest::newRow("generic: only key columns")
        << "MA_SOLOCLAVES" << "" << "-" << "SELECT TOP 1000  *  FROM MA_SOLOCLAVES " << "";
    // Reversed, FECHAHORA_MODIFICACION leads and so becomes the search and ORDER BY column, while
    // ID stays listed last here.
    QTest::newRow("generic: key columns of the tables that show them")
        << "v_mv_mutuales" << "" << "-"
        << "SELECT TOP 1000 FECHAHORA_MODIFICACION,NOMBRE,ID FROM v_mv_mutuales  ORDER BY FECHAHORA_MODIFICACION"
        << "FECHAHORA_MODIFICACION";
    // V_TA_UNIDAD gets its two columns in this order and is ordered by IdUnidad, the last column
    // rather than the first.
    QTest::newRow("fixed list of the units")
        << "V_TA_UNIDAD" << "" << "-" << "SELECT TOP 1000 Descripcion,IdUnidad FROM V_TA_UNIDAD  ORDER BY IdUnidad"
        << "IdUnidad";
    // A table that is not there still yields the * statement; composicion answers the metadata
    // error dialog with Ignore for this row only.
    QTest::newRow("table that does not exist")
        << "MA_NOEXISTE" << "" << "-" << "SELECT TOP 1000  *  FROM MA_NOEXISTE " << "";
}

void TstLibClsCons3::composicion()
{
    QFETCH(QString, pedido);
    QFETCH(QString, where);
    QFETCH(QString, condicionGuardada);
    QFETCH(QString, sentencia);
    QFETCH(QString, campoBusqueda);
    // "-" keeps the default CLIENTES record written in init; any other value rewrites that record
    // with the given stored condition.
    if (condicionGuardada != u"-")
        grabarDefinicion(QStringLiteral("CLIENTES"), QStringLiteral("VT_CLIENTES"),
                         {QStringLiteral("RAZON_SOCIAL"), QStringLiteral("CODIGO"), QStringLiteral("CONTACTO")},
                         condicionGuardada);
    // The failed metadata read of a missing table is told to the operator and passed over.
    OperadorGuionado operador;
    if (pedido == u"MA_NOEXISTE")
        operador.responder(DialogoOperador::vbIgnore);
    QCOMPARE(pedir(pedido, where), sentencia);
    QCOMPARE(m_campoBusqueda, campoBusqueda);
    // For MA_NOEXISTE, zero pending answers proves that the queued Ignore was taken by a dialog.
    QCOMPARE(operador.pendientes(), 0);
}

void TstLibClsCons3::limiteDeFilas_data()
{
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("comienzo");
    QTest::newRow("250") << "250" << "SELECT TOP 250 ";
    QTest::newRow("abc") << "abc" << "SELECT TOP 1000 ";
    QTest::newRow("0") << "0" << "SELECT TOP 1000 ";
    QTest::newRow("empty") << "" << "SELECT TOP 1000 ";
    QTest::newRow("no row") << "-" << "SELECT TOP 1000 ";
}

void TstLibClsCons3::limiteDeFilas()
{
    QFETCH(QString, valor);
    QFETCH(QString, comienzo);
    qint32 afectadas = 0;
    // The row is deleted first, so the "-" case runs with no stored limit at all.
    QString borrar = QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'TOPCONSART'");
    DB_Dll::Compartido().EjecutaConsultaSQL(borrar, afectadas);
    // Only 250 is taken; abc, 0 and the empty text all fall back to 1000, as the data rows expect.
    if (valor != u"-")
        GrabaDfg(QStringLiteral("TopConsArt"), valor);
    // Checked both for a stored definition and for the generic composition, which read the same
    // limit.
    QVERIFY2(pedir(QStringLiteral("VT_CLIENTES")).startsWith(comienzo), qPrintable(pedir(QStringLiteral("VT_CLIENTES"))));
    QVERIFY(pedir(QStringLiteral("MA_GENERICA")).startsWith(comienzo));
}

void TstLibClsCons3::sentenciaCompletaConCondicion()
{
    Coleccion ninguna;
    QString clave, campo, sentenciaOpcional, valoresDefault;
    QString where = QStringLiteral("x=1");
    bool arbol = false;
    // A caller's full SELECT is used as given, with the condition appended as " WHERE  (x=1) ";
    // that same text is written back into where.
    Lib_ClsCons3::Compartido().ConsultaSearch(QStringLiteral("SELECT A FROM B"), ninguna, clave, campo, where,
                                              sentenciaOpcional, arbol, valoresDefault);
    QCOMPARE(VentanaGuionada::vista->Sql, QStringLiteral("SELECT A FROM B WHERE  (x=1) "));
    QCOMPARE(where, QStringLiteral(" WHERE  (x=1) "));
    // A statement without its own ORDER BY leaves the ordering to the list; the one below, which
    // has ORDER BY, turns it off.
    QVERIFY(VentanaGuionada::vista->OrdenarPorLwv);

    // Even in a full statement, V_MA_ARTICULOS is swapped for VT_MA_ARTICULOS, and the rest is
    // kept, lower case included.
    QCOMPARE(pedir(QStringLiteral("select * from V_MA_ARTICULOS order by DESCRIPCION")),
             QStringLiteral("select * from VT_MA_ARTICULOS order by DESCRIPCION"));
    QVERIFY(!VentanaGuionada::vista->OrdenarPorLwv);
}

void TstLibClsCons3::definicionDeUnaColumnaAvisaYNoAbre()
{
    // A definition with a single column: when no search column is given, the request warns and
    // opens no window.
    grabarDefinicion(QStringLiteral("CLIENTES"), QStringLiteral("VT_CLIENTES"), {QStringLiteral("CODIGO")});
    Lib_ClsCons3 &c = Lib_ClsCons3::Compartido();
    c.CampoDevuelto = QStringLiteral("CODIGO");
    c.Checks = true;
    Coleccion campos = NuevaColeccion();
    campos->append(QStringLiteral("CODIGO"));
    QString clave, campoBusqueda, where, sentenciaOpcional, valoresDefault;
    bool arbol = false;
    OperadorGuionado operador;
    operador.responder(DialogoOperador::vbOK);
    c.ConsultaSearch(QStringLiteral("VT_CLIENTES"), campos, clave, campoBusqueda, where, sentenciaOpcional, arbol,
                     valoresDefault);
    QCOMPARE(operador.mostrados().size(), 1);
    QCOMPARE(operador.ultimo().texto, QStringLiteral("Debe configurar la consulta para esta tabla"));
    QCOMPARE(operador.ultimo().titulo, QStringLiteral("Aviso al operador"));
    QCOMPARE(operador.ultimo().estilo, int(DialogoOperador::vbOKOnly | DialogoOperador::vbInformation));
    QCOMPARE(VentanaGuionada::creadas, 0);
    // Nothing was reset: the caller's collection and the request keep their values.
    QVERIFY(campos);
    QCOMPARE(campos->size(), 1);
    QCOMPARE(c.CampoDevuelto, QStringLiteral("CODIGO"));
    QVERIFY(c.Checks);

    // With the search column given there is nothing to ask.
    campoBusqueda = QStringLiteral("CODIGO");
    c.ConsultaSearch(QStringLiteral("VT_CLIENTES"), campos, clave, campoBusqueda, where, sentenciaOpcional, arbol,
                     valoresDefault);
    // The single stored column serves as both the listed field and the ORDER BY.
    QCOMPARE(VentanaGuionada::vista->Sql,
             QStringLiteral("SELECT TOP 1000 CODIGO FROM VT_CLIENTES  with(nolock)  WHERE Dada_De_Baja = 0 ORDER BY CODIGO"));
}

void TstLibClsCons3::definicionQueNoEsSoloLecturaNoSeEjecuta_data()
{
    QTest::addColumn<QStringList>("campos");
    QTest::addColumn<QString>("condicion");
    // Each row stores a definition that would compose into more than one statement, or into a
    // SELECT INTO; the request must refuse it before any window exists.
    QTest::newRow("a second statement in the condition")
        << QStringList{"RAZON_SOCIAL", "CODIGO"} << "Dada_De_Baja = 0; DELETE FROM MA_CONTACTOS";
    QTest::newRow("a second statement among the columns")
        << QStringList{"RAZON_SOCIAL", "CODIGO FROM VT_CLIENTES; DELETE FROM MA_CONTACTOS; SELECT CODIGO"} << "";
    QTest::newRow("a table copied into another") << QStringList{"RAZON_SOCIAL", "CODIGO INTO COPIA"} << "";
}

void TstLibClsCons3::definicionQueNoEsSoloLecturaNoSeEjecuta()
{
    QFETCH(QStringList, campos);
    QFETCH(QString, condicion);
    grabarDefinicion(QStringLiteral("CLIENTES"), QStringLiteral("VT_CLIENTES"), campos, condicion);
    OperadorGuionado operador;
    operador.responder(DialogoOperador::vbOK);
    // pedir returns the marker text because no window was shown, and the queued OK is taken by the
    // single critical warning.
    QCOMPARE(pedir(QStringLiteral("VT_CLIENTES")), QStringLiteral("(sin ventana)"));
    QCOMPARE(VentanaGuionada::creadas, 0);
    QCOMPARE(operador.mostrados().size(), 1);
    QCOMPARE(operador.ultimo().texto,
             QStringLiteral("La definición CLIENTES no forma una sola consulta de lectura: sus columnas o su condición "
                            "contienen otra instrucción. La consulta no se ejecuta; corrija la definición."));
    QCOMPARE(operador.ultimo().titulo, QStringLiteral("Aviso al operador"));
    QCOMPARE(operador.ultimo().estilo, int(DialogoOperador::vbOKOnly | DialogoOperador::vbCritical));
}

void TstLibClsCons3::primerRegistroDeLaTabla()
{
    grabarDefinicion(QStringLiteral("OTROS CLIENTES"), QStringLiteral("VT_CLIENTES"),
                     {QStringLiteral("CODIGO"), QStringLiteral("CUIT")});
    // CLIENTES (the default record) comes first in the file and wins.
    QVERIFY(pedir(QStringLiteral("VT_CLIENTES")).startsWith(QStringLiteral("SELECT TOP 1000 RAZON_SOCIAL,CODIGO,CONTACTO ")));
}

void TstLibClsCons3::archivoDesaparecidoCaeEnLaGenerica()
{
    // Without the definitions file every table falls back to the generic composition, VT_CLIENTES
    // included: no with(nolock) and no stored condition.
    QVERIFY(QFile::remove(rutaConsultas()));
    QCOMPARE(pedir(QStringLiteral("MA_GENERICA")),
             QStringLiteral("SELECT TOP 1000 PRECIO,DESCRIPCION,CODIGO FROM MA_GENERICA  ORDER BY DESCRIPCION"));
    QVERIFY(pedir(QStringLiteral("VT_CLIENTES")).contains(QStringLiteral(" FROM VT_CLIENTES  ORDER BY ")));
}

void TstLibClsCons3::ventanaRecibeYDevuelve()
{
    Lib_ClsCons3 &c = Lib_ClsCons3::Compartido();
    // Set before the call so the test can see them handed to the window and then reset;
    // CampoDevuelto is empty afterwards.
    c.CampoDevuelto = QStringLiteral("CODIGO");
    c.UsaCantidades = true;
    Coleccion campos = NuevaColeccion();
    campos->append(QStringLiteral("CODIGO"));
    // A second handle on the same collection: it shows that the window got this very collection,
    // and that the request emptied it after clearing the caller's handle.
    const Coleccion mismaColeccion = campos;
    // clave becomes the window's initial filter, and valoresDefault its preset values.
    QString clave = QStringLiteral("ro"), campoBusqueda, where, sentenciaOpcional, valoresDefault = QStringLiteral("12");
    bool arbol = false;
    c.ConsultaSearch(QStringLiteral("VT_CLIENTES"), campos, clave, campoBusqueda, where, sentenciaOpcional, arbol,
                     valoresDefault);
    QVERIFY(VentanaGuionada::vista);
    const Vista &v = *VentanaGuionada::vista;
    QCOMPARE(v.FiltroInicial, QStringLiteral("ro"));
    QCOMPARE(v.CampoBusqueda, QStringLiteral("RAZON_SOCIAL"));
    QCOMPARE(v.CampoDevuelto, QStringLiteral("CODIGO"));
    // MuestraStock, StkNivel2 and the LIKE setting are not set by this test; they come from the
    // demo company's configuration as read when the request was rebuilt.
    QCOMPARE(v.MuestraStock, QStringLiteral("SI"));
    QCOMPARE(v.StkNivel2.toString(), QStringLiteral("255"));
    QVERIFY(v.CfgUsaConsultaLIKE);
    QVERIFY(!v.OrdenarPorLwv);
    QVERIFY(v.UsaCantidades);
    QVERIFY(!v.CheckBoxes);
    QCOMPARE(v.ValoresDefault, QStringLiteral("12"));
    QCOMPARE(v.gConnString, DB_Dll::Compartido().gConnString);
    QVERIFY(v.CmpsDevueltos == mismaColeccion);
    QVERIFY(!v.Valores && !v.Cantidades);

    // The results came back, and the lookup left nothing behind.
    QCOMPARE(c.ValorDevuelto.toString(), QStringLiteral("C000001"));
    QVERIFY(c.Valores);
    QCOMPARE(*c.Valores, QVariantList{QStringLiteral("elegido")});
    QVERIFY(c.Cantidades);
    QVERIFY(c.CampoDevuelto.isEmpty());
    // The caller's handle is cleared and the shared collection emptied, so nothing from this
    // lookup reaches the next one.
    QVERIFY(!campos);
    QVERIFY(mismaColeccion->isEmpty());
    QCOMPARE(VentanaGuionada::descargadas, 1);
    QVERIFY(!VentanasConsulta::ListaCreada());

    // The next lookup gets a fresh window.
    pedir(QStringLiteral("VT_CLIENTES"));
    QCOMPARE(VentanaGuionada::creadas, 2);
}

void TstLibClsCons3::checksDesmarcaYSeRestablece()
{
    Lib_ClsCons3 &c = Lib_ClsCons3::Compartido();
    // Checks asks for a check-box list with every row unchecked; the request clears Checks after
    // the lookup, so the second lookup below shows no boxes.
    c.Checks = true;
    pedir(QStringLiteral("VT_CLIENTES"));
    QVERIFY(VentanaGuionada::vista->CheckBoxes);
    QVERIFY(VentanaGuionada::desmarcada);
    QVERIFY(!c.Checks);

    VentanaGuionada::desmarcada = false;
    pedir(QStringLiteral("VT_CLIENTES"));
    QVERIFY(!VentanaGuionada::vista->CheckBoxes);
    QVERIFY(!VentanaGuionada::desmarcada);
}

void TstLibClsCons3::configuracionAlConstruir()
{
    // An empty Stk_Nivel3 reads back as the number 0, compared with QVariant(0) rather than text.
    GrabaDfg(QStringLiteral("Stk_Nivel3"), QString());
    GrabaDfg(QStringLiteral("UsaConsultaLike"), QStringLiteral("no"));
    qint32 afectadas = 0;
    QString borrar = QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'STK_NIVEL4'");
    DB_Dll::Compartido().EjecutaConsultaSQL(borrar, afectadas);
    // Rebuilt after writing, so the new request reads these values when it is constructed.
    Lib_ClsCons3::Reiniciar();
    Lib_ClsCons3 &c = Lib_ClsCons3::Compartido();
    QCOMPARE(c.StkNivel1.toString(), QStringLiteral("0"));
    QCOMPARE(c.StkNivel3, QVariant(0));
    // A key with no row reads as a single blank: not the empty text, so no number.
    QCOMPARE(c.StkNivel4.toString(), QStringLiteral(" "));
    QVERIFY(c.CmpsDevueltos && c.CmpsDevueltos->isEmpty());
    QVERIFY(c.Valores && !c.Cantidades);
    c.gUsarMascarasConsultas = true;
    // Mask settings are set again on the rebuilt request before the lookup, this time pointing at
    // the definitions file.
    c.gRutaMascaraConsultas = rutaConsultas();
    pedir(QStringLiteral("VT_CLIENTES"));
    // UsaConsultaLike "no" reaches the window as CfgUsaConsultaLIKE false.
    QVERIFY(!VentanaGuionada::vista->CfgUsaConsultaLIKE);
}

QTEST_GUILESS_MAIN(TstLibClsCons3)
#include "tst_lib_cls_cons3.moc"
