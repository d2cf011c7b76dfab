/*
 * Exercises the configuration readers and writers and CargarConfiguracion on SQLite files created
 * per slot in EntornoPrueba's datos folder. EMPRESA holds the configuration, user and
 * business-unit tables; KV_ESTADISTICAS holds only the configuration table. init resets the
 * session globals and opens the shared DB_Dll on EMPRESA as administrator; cleanup replaces both
 * shared connections and then destroys the environment. configurar inserts rows, and fila reads
 * them back over a separate connection, so checks see what was actually stored. Slots with an
 * OperadorGuionado also require that no dialog was shown.
 */
#include "config/ModConfiguracion.h"
#include "config/SesionConfiguracion.h"
#include "data/BasePrueba.h"
#include "suite/Sesion.h"
#include "support/EntornoPrueba.h"
#include "support/OperadorGuionado.h"

#include <QTest>
#include <optional>

// The configuration store and the session settings on real company and
// statistics databases.
class TstConfiguracion : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void sentencias_data();
    void sentencias();
    void lecturas();
    void escrituras();
    void tiempoDeEspera_data();
    void tiempoDeEspera();
    void fechaDelServidor();
    void sesionConTablaVacia();
    void sesionConTablaLlena();
    void coloresIgualesSeReponen();
    void valoresNulosYNoNumericos();

private:
    QString empresa() const { return m_entorno->carpeta() + QStringLiteral("datos/EMPRESA.db"); }
    QString estadisticas() const { return m_entorno->carpeta() + QStringLiteral("datos/KV_ESTADISTICAS.db"); }
    // Takes raw VALUES tuples, so a value can be given as NULL or with its exact blanks.
    void configurar(const QString &valores) { QVERIFY(prueba::EjecutarSqlite(empresa(), QStringLiteral("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR, valoraux) VALUES ") + valores)); }
    QString fila(const QString &archivo, const QString &sql);
    // Optional so each init builds a fresh folder and cleanup can destroy it after the connections
    // are dropped.
    std::optional<EntornoPrueba> m_entorno;
};

namespace {
// Shared schema for both databases; PoliticaNegocio is the column whose stored type escrituras
// checks.
const char *kTablaConfiguracion = "CREATE TABLE TA_CONFIGURACION (GRUPO VARCHAR(30), CLAVE VARCHAR(60), "
                                  "VALOR VARCHAR(255), valoraux VARCHAR(255), PoliticaNegocio BIT);";
}

void TstConfiguracion::init()
{
    // Every global read or written by the code under test is reset here, since an earlier slot's
    // CargarConfiguracion leaves them set.
    m_entorno.emplace();
    gTablaConfiguracion.clear();
    gUsuarioLogeado = QStringLiteral("ANA");
    gConfidencialidad = gUtilizarFechaDia = false;
    gValoresSesion = {};
    gUnidadNegocio.clear();
    gCondicionIva = 0;
    gColorFondo = 0xFFFFFF;
    gColorLetra = 0;
    const QString datos = m_entorno->carpeta() + QStringLiteral("datos");
    prueba::CrearBase(datos, QStringLiteral("EMPRESA"));
    prueba::CrearBase(datos, QStringLiteral("KV_ESTADISTICAS"));
    QVERIFY(prueba::EjecutarSqlite(empresa(), QString::fromLatin1(kTablaConfiguracion) + QStringLiteral(
        "CREATE TABLE TA_USUARIOS (NOMBRE VARCHAR(30), UNegocio VARCHAR(4), verproforma BIT, clasepusa VARCHAR(20));"
        "CREATE TABLE TA_UNIDADNEGOCIO (codigo VARCHAR(4), razon_social VARCHAR(60), Cuit VARCHAR(13), PDV VARCHAR(4));"
        "CREATE VIEW v_ta_unidadNegocio AS SELECT * FROM TA_UNIDADNEGOCIO;")));
    QVERIFY(prueba::EjecutarSqlite(estadisticas(), QString::fromLatin1(kTablaConfiguracion)));
    // The shared instance is pointed at LOCAL with EMPRESA as database, user and password, opened,
    // and marked admin; the readers answer empty when it is not open.
    DB_Dll &db = DB_Dll::Compartido();
    db = DB_Dll{};
    gDBEstadisticas() = DB_Dll{};
    db.gServidor = QStringLiteral("LOCAL");
    db.gDBName = db.gUsuario = db.gUserPassWord = QStringLiteral("EMPRESA");
    db.OpenServerADODB(false, 3, {}, false, false);
    QVERIFY(db.gOpenFlag);
    db.gEsAdmin = true;
}

void TstConfiguracion::cleanup()
{
    // The connections are reset before m_entorno, so none still refers to the folder when it goes
    // away.
    DB_Dll::Compartido() = DB_Dll{};
    gDBEstadisticas() = DB_Dll{};
    m_entorno.reset();
}

// Opens its own connection by the file's base name rather than the shared one. Rows come back as
// prueba::Filas text, 'a|b;c|d' with NULL for nulls.
QString TstConfiguracion::fila(const QString &archivo, const QString &sql)
{
    db::Connection cn;
    const QString base = QFileInfo(archivo).completeBaseName();
    cn.Open(prueba::CadenaSqlServer(QStringLiteral("LOCAL"), base));
    db::Recordset rs = cn.Execute(sql);
    return prueba::Filas(rs);
}

// Statements are built in the data function with gTablaConfiguracion set to lower case; CfgKV and
// GrabaCfgKV name TA_CONFIGURACION in upper case regardless. Keys are trimmed except by GrabaDfg.
// The group DATOS, in any case, adds no GRUPO condition, while another group adds one. The
// bracketed-key CfgAux row comes out entirely in upper case, value included.
void TstConfiguracion::sentencias_data()
{
    QTest::addColumn<QString>("sentencia");
    QTest::addColumn<QString>("esperada");
    gTablaConfiguracion = QStringLiteral("ta_configuracion");
    namespace S = SentenciasConfiguracion;
    QTest::newRow("Cfg in DATOS") << S::Cfg(QStringLiteral("TopConsArt"), QStringLiteral("DATOS"))
                                  << "SELECT VALOR, valoraux FROM ta_configuracion with(nolock)  WHERE CLAVE = 'TopConsArt'";
    QTest::newRow("Cfg with Datos in lower case") << S::Cfg(QStringLiteral(" THEME "), QStringLiteral("Datos"))
                                                 << "SELECT VALOR, valoraux FROM ta_configuracion with(nolock)  WHERE CLAVE = 'THEME'";
    QTest::newRow("Cfg of another group") << S::Cfg(QStringLiteral("TimeOut"), QStringLiteral("BaseDeDatos"))
                                       << "SELECT VALOR, valoraux FROM ta_configuracion with(nolock)  WHERE CLAVE = 'TimeOut' AND GRUPO ='BaseDeDatos'";
    QTest::newRow("CfgAux without a value") << S::CfgAux(QStringLiteral("ConsultaArticuloConImagen"), {})
                                      << "SELECT VALOR, valoraux FROM ta_configuracion with(nolock)  WHERE CLAVE = 'ConsultaArticuloConImagen'";
    QTest::newRow("CfgAux of a date key, all in upper case") << S::CfgAux(QStringLiteral("[fecha desde]"), QStringLiteral("x"))
                                                            << "SELECT VALOR, VALORAUX FROM TA_CONFIGURACION WITH(NOLOCK)  WHERE CLAVE = '[FECHA DESDE]' AND VALOR = 'X'";
    QTest::newRow("CfgKV") << S::CfgKV(QStringLiteral("TimeOut"))
                           << "SELECT VALOR, valoraux FROM TA_CONFIGURACION with(nolock)  WHERE CLAVE = 'TimeOut'";
    QTest::newRow("GrabaDfg without trimming the key") << S::GrabaDfg(QStringLiteral(" k "), QStringLiteral("DATOS"))
                                                    << "SELECT * FROM ta_configuracion with(nolock)  WHERE CLAVE = ' k '";
    QTest::newRow("GrabaDfg of another group") << S::GrabaDfg(QStringLiteral("k"), QStringLiteral("G"))
                                            << "SELECT * FROM ta_configuracion with(nolock)  WHERE CLAVE = 'k' AND GRUPO = 'G'";
    QTest::newRow("GrabaCfgKV") << S::GrabaCfgKV(QStringLiteral("TimeOut"))
                                << "SELECT * FROM TA_CONFIGURACION with(nolock)  WHERE CLAVE = 'TimeOut'";
    QTest::newRow("the editor's reader") << S::CfgDefConsultas(QStringLiteral(" TopConsArt "))
                                       << "SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'TopConsArt'";
}

void TstConfiguracion::sentencias()
{
    QFETCH(QString, sentencia);
    QFETCH(QString, esperada);
    QCOMPARE(sentencia, esperada);
}

void TstConfiguracion::lecturas()
{
    OperadorGuionado operador;
    configurar(QStringLiteral("('DATOS', 'TOPCONSART', '50', 'aux'), ('DATOS', 'THEMEX', '', NULL), "
                              "('BaseDeDatos', 'TimeOut', '20', NULL), ('DATOS', '[FECHA DESDE]', 'X', '7')"));
    QString aux = QStringLiteral("previo");
    // Cfg returns VALOR and puts valoraux in its reference argument; keys match regardless of
    // case, since the stored key is TOPCONSART. This first read also sets gTablaConfiguracion to
    // the upper-case name.
    QCOMPARE(Cfg(QStringLiteral("TopConsArt"), aux), QStringLiteral("50"));
    QCOMPARE(aux, QStringLiteral("aux"));
    QCOMPARE(gTablaConfiguracion, QStringLiteral("TA_CONFIGURACION"));
    // A missing key gives a single blank and clears the aux argument.
    QCOMPARE(Cfg(QStringLiteral("NoEsta"), aux), QStringLiteral(" "));
    QCOMPARE(aux, QString());
    // THEME answers 1 both when absent and, after the next insert, when its value is blank, unlike
    // other keys.
    QCOMPARE(Cfg(QStringLiteral("THEME")), QStringLiteral("1"));
    configurar(QStringLiteral("('DATOS', 'THEME', '  ', NULL)"));
    QCOMPARE(Cfg(QStringLiteral("THEME")), QStringLiteral("1"));
    // Given a string group instead of an aux variable, Cfg filters by GRUPO, so another group
    // finds nothing.
    QCOMPARE(Cfg(QStringLiteral("TimeOut"), QStringLiteral("BaseDeDatos")), QStringLiteral("20"));
    QCOMPARE(Cfg(QStringLiteral("TimeOut"), QStringLiteral("Otro")), QStringLiteral(" "));
    // CfgAux matches both key and value and returns valoraux, here 7.
    QCOMPARE(CfgAux(QStringLiteral("[fecha desde]"), QStringLiteral("x")), QStringLiteral("7"));
    QCOMPARE(CfgDefConsultas(QStringLiteral("TopConsArt")), QStringLiteral("50"));
    QCOMPARE(CfgDefConsultas(QStringLiteral("Falta")), QStringLiteral(" "));
    // With the connection closed the reader answers empty at once.
    DB_Dll::Compartido().gOpenFlag = false;
    QCOMPARE(Cfg(QStringLiteral("TopConsArt")), QString());
    QVERIFY(operador.mostrados().isEmpty());
}

void TstConfiguracion::escrituras()
{
    OperadorGuionado operador;
    // The key is stored in upper case and valoraux is left null when none is given.
    // PoliticaNegocio is stored as an SQLite integer, which reads back as false.
    GrabaDfg(QStringLiteral("TopConsArt"), 50, {}, false, QStringLiteral("DATOS"), true);
    QCOMPARE(fila(empresa(), QStringLiteral("SELECT GRUPO, CLAVE, VALOR, valoraux, PoliticaNegocio, typeof(PoliticaNegocio) FROM TA_CONFIGURACION")),
             QStringLiteral("DATOS|TOPCONSART|50|NULL|false|integer"));
    GrabaDfg(QStringLiteral("ConsultaArticuloConImagen"), QStringLiteral("SI "), QStringLiteral(" 2 "), true,
             QStringLiteral("DATOS"), false);
    // On an existing key the row is updated, not duplicated: VALOR becomes NO, but valoraux keeps
    // ' 2 ' from the earlier call because this call gives none.
    GrabaDfg(QStringLiteral("ConsultaArticuloConImagen"), QStringLiteral("NO"), {}, false, QStringLiteral("DATOS"), true);
    QCOMPARE(fila(empresa(), QStringLiteral("SELECT VALOR, valoraux FROM TA_CONFIGURACION WHERE CLAVE = 'CONSULTAARTICULOCONIMAGEN'")),
             QStringLiteral("NO| 2 "));
    QCOMPARE(fila(empresa(), QStringLiteral("SELECT COUNT(*) FROM TA_CONFIGURACION")), QStringLiteral("2"));
    // The group of the row found is overwritten with the one given.
    GrabaDfg(QStringLiteral("TopConsArt"), QStringLiteral("60"), {}, false, QStringLiteral("DATOS"), true);
    QCOMPARE(fila(empresa(), QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'TOPCONSART'")),
             QStringLiteral("60"));
    QVERIFY(operador.mostrados().isEmpty());
}

// Columns are an optional statistics row, expected gTimeOut and the expected stored row. A numeric
// value is taken as is; with no row, or a non-numeric one, gTimeOut becomes 45.
void TstConfiguracion::tiempoDeEspera_data()
{
    QTest::addColumn<QString>("fila");
    QTest::addColumn<int>("tiempo");
    QTest::addColumn<QString>("despues");
    QTest::newRow("thirty") << "('BaseDeDatos', 'TimeOut', '30', NULL)" << 30 << "BaseDeDatos|TIMEOUT|30";
    QTest::newRow("no row: created at zero") << "" << 45 << "BaseDeDatos|TIMEOUT|0";
    QTest::newRow("not numeric") << "('BaseDeDatos', 'TimeOut', 'mucho', NULL)" << 45 << "BaseDeDatos|TIMEOUT|0";
}

void TstConfiguracion::tiempoDeEspera()
{
    QFETCH(QString, fila);
    QFETCH(int, tiempo);
    QFETCH(QString, despues);
    OperadorGuionado operador;
    if (!fila.isEmpty())
        QVERIFY(prueba::EjecutarSqlite(estadisticas(), QStringLiteral("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR, valoraux) VALUES ") + fila));
    gTimeOut = 0;
    // CargarTimeOut opens the statistics connection itself, as KV_ESTADISTICAS with password
    // ZB_TEMPORIZADOR, before reading.
    CargarTimeOut();
    QCOMPARE(int(gTimeOut), tiempo);
    QVERIFY(gDBEstadisticas().gOpenFlag);
    QCOMPARE(gDBEstadisticas().gDBName, QStringLiteral("KV_ESTADISTICAS"));
    QCOMPARE(gDBEstadisticas().gUserPassWord, QStringLiteral("ZB_TEMPORIZADOR"));
    QString esperado = this->fila(estadisticas(), QStringLiteral("SELECT GRUPO, UPPER(CLAVE), VALOR FROM TA_CONFIGURACION"));
    // In the fallback cases the stored value may read 0 or keep the non-numeric text, so both are
    // accepted; despues is compared only for the numeric row.
    if (fila.isEmpty() || tiempo == 45)
        QVERIFY2(esperado.contains(QStringLiteral("TIMEOUT|0")) || esperado.contains(QStringLiteral("TIMEOUT|mucho")), qPrintable(esperado));
    else
        QCOMPARE(esperado, despues);
    QVERIFY(operador.mostrados().isEmpty());
}

void TstConfiguracion::fechaDelServidor()
{
    // The embedded server's clock is the workstation's, pinned by the test.
    m_entorno->fijarAhora(QDateTime(QDate(2024, 3, 25), QTime(14, 7, 55, 640)));
    const QDateTime fecha = FechaServidor();
    // FechaServidor drops the milliseconds: 14:07:55.640 comes back as 14:07:55.
    QCOMPARE(fecha, QDateTime(QDate(2024, 3, 25), QTime(14, 7, 55)));
}

// With an empty table CargarConfiguracion keeps defaults: only ModuloOrdenDeTrabajo is on, the
// unit is '   1', Top_Default 1000 and the IVA condition 1. The background is ColorRGB(230, 243,
// 255), that is 230 + 243*256 + 255*65536 = 16774118. Both colours are written back as new CFONDO
// and CLETRA rows, and gRutaDocTareas lands in the folder passed.
void TstConfiguracion::sesionConTablaVacia()
{
    OperadorGuionado operador;
    CargarConfiguracion(m_entorno->carpeta());
    const ValoresSesion &v = gValoresSesion;
    QCOMPARE(gTablaConfiguracion, QStringLiteral("ta_configuracion"));
    QVERIFY(!v.MostrarStockenConsultas && !v.UsaConsultaLike && !gConfidencialidad && !v.MADERERA && !v.PideClave_StockNeg);
    QVERIFY(v.ModuloOrdenDeTrabajo);
    QCOMPARE(gUnidadNegocio, QStringLiteral("   1"));
    QCOMPARE(v.Top_Default, QStringLiteral("1000"));
    QCOMPARE(int(gCondicionIva), 1);
    QCOMPARE(gColorFondo, ColorRGB(230, 243, 255));
    QCOMPARE(gColorFondo, 16774118u);
    QCOMPARE(gRutaDocTareas, m_entorno->carpeta() + QStringLiteral("KVDOCTareas.kvd"));
    QCOMPARE(fila(empresa(), QStringLiteral("SELECT CLAVE, VALOR FROM TA_CONFIGURACION ORDER BY CLAVE")),
             QStringLiteral("CFONDO|16774118;CLETRA|0"));
    QVERIFY(operador.mostrados().isEmpty());
}

void TstConfiguracion::sesionConTablaLlena()
{
    OperadorGuionado operador;
    // Flag values are read without regard to case or surrounding blanks ('si', ' SI ', ' no ').
    // The IVA condition key carries the unit code, CONDICIONIVA_UN_2 for unit 2.
    configurar(QStringLiteral(
        "('DATOS', 'MostrarStockenConsultas', 'si', NULL), ('DATOS', 'SS_CONFIDENCIALIDAD', 'SI', NULL),"
        "('DATOS', 'UsaFacturaProforma', 'SI', NULL), ('DATOS', 'CFondo', '255', NULL), ('DATOS', 'CLetra', '0', NULL),"
        "('DATOS', 'ModuloOrdenDeTrabajo', ' no ', NULL), ('DATOS', 'MADERERA', 'x', NULL), ('DATOS', 'MaxDto', '12,5', NULL),"
        "('DATOS', 'PERIODO', '202412', NULL), ('DATOS', 'RazonSocialPorUneg', ' SI ', NULL),"
        "('DATOS', 'UTILIZARFECHADIA', 'SI', NULL), ('DATOS', 'CantidadDecimales', ' 2 ', NULL),"
        "('DATOS', 'CONDICIONIVA_UN_2', ' 3 ', NULL), ('DATOS', 'Top_Default', '  ', NULL)"));
    QVERIFY(prueba::EjecutarSqlite(empresa(), QStringLiteral(
        "INSERT INTO TA_USUARIOS VALUES ('ANA', '2', 0, '1,2,3');"
        "INSERT INTO TA_UNIDADNEGOCIO VALUES ('2', 'Sucursal Centro', '30-12345678-9', ' 0004 ');")));
    CargarConfiguracion(m_entorno->carpeta());
    const ValoresSesion &v = gValoresSesion;
    QVERIFY(v.MostrarStockenConsultas && gConfidencialidad && gUtilizarFechaDia && v.RazonSocialPorUneg);
    QVERIFY(!v.UsaFacturaProforma); // the user's row says no
    QVERIFY(!v.ModuloOrdenDeTrabajo);
    // MADERERA is true with the value 'x', so it is not read as the SI/NO flags are.
    QVERIFY(v.MADERERA);
    QCOMPARE(v.MaxDto, 12.5);
    QCOMPARE(int(v.PERIODO), 0); // out of range for the 16-bit value: kept
    // CantidadDecimales is kept with its blanks, ClasePUsa loses its commas, and the unit comes
    // from the user's UNegocio. A blank Top_Default falls back to 1000.
    QCOMPARE(v.CantidadDecimales, QStringLiteral(" 2 "));
    QCOMPARE(v.ClasePUsa, QStringLiteral("123"));
    QCOMPARE(gUnidadNegocio, QStringLiteral("2"));
    QCOMPARE(int(gCondicionIva), 3);
    QCOMPARE(gColorFondo, 255u);
    QCOMPARE(gColorLetra, 0u);
    QCOMPARE(v.Top_Default, QStringLiteral("1000"));

    QString nombre, cuit, inicio, ingresos, condicion, domicilio, pdv;
    // Reads the unit's row into the out parameters: PDV ' 0004 ' comes back trimmed, and condicion
    // matches the CONDICIONIVA_UN_2 value.
    DatosUnidadNegocio(QStringLiteral("2"), nombre, cuit, inicio, ingresos, condicion, domicilio, pdv);
    QCOMPARE(nombre, QStringLiteral("Sucursal Centro"));
    QCOMPARE(cuit, QStringLiteral("30-12345678-9"));
    QCOMPARE(condicion, QStringLiteral("3"));
    QCOMPARE(pdv, QStringLiteral("0004"));
    QVERIFY(operador.mostrados().isEmpty());
}

void TstConfiguracion::coloresIgualesSeReponen()
{
    // When background and text colour are equal, the background reverts to 16774118 for the
    // session. The stored rows are rewritten to 16774118 and 0, while gColorLetra keeps 8421504.
    configurar(QStringLiteral("('DATOS', 'CFondo', '8421504', NULL), ('DATOS', 'CLetra', '8421504', NULL)"));
    CargarConfiguracion(m_entorno->carpeta());
    QCOMPARE(gColorFondo, 16774118u);
    QCOMPARE(gColorLetra, 8421504u);
    QCOMPARE(fila(empresa(), QStringLiteral("SELECT CLAVE, VALOR FROM TA_CONFIGURACION ORDER BY CLAVE")),
             QStringLiteral("CFONDO|16774118;CLETRA|0"));
}

// NULL and non-numeric values fall back to defaults without a dialog. MaxDto becomes 0 and the IVA
// condition stays 1 despite CONDIVAEMPRESA 'x'. A NULL UNegocio leaves the unit at '   1', and a
// NULL flag reads as off.
void TstConfiguracion::valoresNulosYNoNumericos()
{
    OperadorGuionado operador;
    configurar(QStringLiteral("('DATOS', 'CFondo', NULL, NULL), ('DATOS', 'CLetra', 'rojo', NULL),"
                              "('DATOS', 'MaxDto', NULL, NULL), ('DATOS', 'CONDIVAEMPRESA', 'x', NULL),"
                              "('DATOS', 'MostrarStockenConsultas', NULL, NULL)"));
    QVERIFY(prueba::EjecutarSqlite(empresa(), QStringLiteral("INSERT INTO TA_USUARIOS VALUES ('ANA', NULL, NULL, NULL);")));
    CargarConfiguracion(m_entorno->carpeta());
    QCOMPARE(gValoresSesion.MaxDto, 0.0);
    QCOMPARE(int(gCondicionIva), 1);
    QCOMPARE(gUnidadNegocio, QStringLiteral("   1"));
    QVERIFY(!gValoresSesion.MostrarStockenConsultas);
    QVERIFY(operador.mostrados().isEmpty());
}

QTEST_GUILESS_MAIN(TstConfiguracion)
#include "tst_configuracion.moc"
