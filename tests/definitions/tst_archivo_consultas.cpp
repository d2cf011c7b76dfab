/*
 * Tests a file of fixed-width query definitions, where each record holds a name, a table, a
 * bar-separated column list and a condition, and ends in CR LF. The helpers in the anonymous
 * namespace build the raw bytes another writer might have left. Each test then drives
 * GuardarDefinicion, ExisteEnAuxiliar, BuscarPorTabla, CargarDefinicion and
 * CrearDefinicionesDefault against a fresh EntornoPrueba folder, and compares the file byte for
 * byte. The global gRegConsulta is shared state: lookups and stores leave a record in it, and
 * several tests read it right after the call. The cases cover code-page bytes, permission and size
 * limits, garbage files and a seeded random reader.
 */
#include "records/ArchivoConsultas.h"
#include "suite/Windows1252.h"
#include "support/EntornoPrueba.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>

#include <unistd.h>

using namespace ArchivoConsultas;

namespace {

// Record width in bytes; the helpers below must add up to it, so registro() with its
// 100/100/500/500 fields plus CR LF gives 1202 bytes.
constexpr qsizetype L = RegistroConsulta::kLargo;

// A field's bytes as another writer may have left them: the text, then `relleno`
// up to the width.
QByteArray campo(const QByteArray &texto, qsizetype ancho, char relleno = ' ')
{
    // Cuts the text to the width, then pads it: campo("AB", 5) gives "AB" plus three blanks, and
    // campo("ABCDEF", 3) gives "ABC". qMax keeps the pad count from going negative when the text
    // is longer.
    return texto.left(ancho) + QByteArray(qMax<qsizetype>(0, ancho - texto.size()), relleno);
}

// Fields default to empty, so registro("X") is a record whose table, list and condition are all
// blanks.
QByteArray registro(const QByteArray &nombre, const QByteArray &tabla = {}, const QByteArray &campos = {},
                    const QByteArray &condicion = {})
{
    // Name 100, table 100, column list 500 and condition 500 bytes, then CR LF at offset 1200,
    // which is the layout the file tests compare against.
    return campo(nombre, 100) + campo(tabla, 100) + campo(campos, 500) + campo(condicion, 500) + "\r\n";
}

// Record numbers are 1-based, as the library returns them: record 2 starts at byte 1202.
QByteArray registroEn(const QByteArray &archivo, qsizetype numero)
{
    // A short file yields a short or empty slice instead of failing.
    return archivo.mid((numero - 1) * L, L);
}

// Only blanks pad; a tab is text.
bool enBlanco(const QString &texto)
{
    // An empty string also counts as blank, so the column checks below reject empty names as well
    // as names made only of spaces.
    return std::all_of(texto.begin(), texto.end(), [](QChar c) { return c == u' '; });
}

// Only ErrorEjecucion is turned into its number; any other exception goes up to the test.
template<typename F>
qint32 numeroDeError(F &&operacion)
{
    // Runs the operation and reports 0 when nothing was thrown, so a test can assert both success
    // and a specific error code.
    try {
        operacion();
    } catch (const ErrorEjecucion &e) {
        return e.Number;
    }
    return 0;
}

// Collapses the lookup to a single number: 0 for not found, otherwise the 1-based record number.
qint16 buscar(const QString &ruta, const QString &nombre)
{
    qint16 indice = 0;
    return ExisteEnAuxiliar(ruta, nombre, indice) ? indice : qint16(0);
}


// Opening ReadWrite on the existing file does not truncate it. The call only probes whether
// permissions really stop writing, since some accounts write read-only files anyway.
bool seDejaEscribir(const QString &ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadWrite);
}

// One default definition as it should appear on disk; the condition field is always blank for
// these.
struct Esperada
{
    const char *nombre, *tabla, *campos;
};

// Eleven records in the order CrearDefinicionesDefault must write them; UnidadNegocio is the
// tenth, which definicionesPredeterminadas checks by number.
const Esperada kPredeterminadas[] = {
    {"ARTICULOS", "V_MA_ARTICULOS", "|DESCRIPCION|IDARTICULO|"},
    {"CLIENTES", "VT_CLIENTES", "|RAZON_SOCIAL|CODIGO|CONTACTO|"},
    {"PROVEEDORES", "VT_PROVEEDORES", "|RAZON_SOCIAL|CODIGO|"},
    {"CONTACTOS", "MA_CONTACTOS", "|Nombre_y_Apellido|Domicilio|Localidad|Telefono|"},
    {"VENDEDORES", "V_TA_VENDEDORES", "|NOMBRE|IDVENDEDOR|"},
    {"TECNICOS", "V_TA_TECNICOS", "|NOMBRE|IDTECNICO|"},
    {"MANTENIMIENTOS", "V_MA_MANTENIMIENTOS", "|DESCRIPCION|CODIGO|"},
    {"CUENTAS", "MA_CUENTAS", "|DESCRIPCION|CODIGO|"},
    {"TAREAS", "V_TA_Tareas", "|Descripcion|IdTarea|"},
    {"UnidadNegocio", "V_TA_UnidadNegocio", "|Descripcion|Codigo|"},
    {"DEPOSITO", "V_TA_DEPOSITO", "|Descripcion|IdDeposito|"},
};

} // namespace

// Test slots; each builds its own EntornoPrueba folder, so no file carries over between them,
// though gRegConsulta does.
class TstArchivoConsultas : public QObject
{
    Q_OBJECT

private slots:
    void guardarEscribeElRegistroExacto();
    void guardarSobreUnTrozoFinal();
    void buscarPorNombre_data();
    void buscarPorNombre();
    void elPrimeroGana();
    void buscarPorTabla_data();
    void buscarPorTabla();
    void cargarListaDeCampos_data();
    void cargarListaDeCampos();
    void valoresLargosSeCortan();
    void bytesFueraDelJuegoDeCaracteres();
    void definicionesPredeterminadas();
    void nombreDeArchivoSinImportarMayusculas();
    void archivoFaltanteSeCreaVacio();
    void archivoQueNoSeDejaEscribir();
    void rutaQueNoEsArchivo();
    void limiteDeRegistros();
    void archivosDeBasura_data();
    void archivosDeBasura();
    void lectorAleatorio();
};

void TstArchivoConsultas::guardarEscribeElRegistroExacto()
{
    EntornoPrueba entorno;
    const QString ruta = entorno.ruta(kNombreArchivo);

    // Blanks around the name, the table, each column and the condition are trimmed before writing.
    // The first record of an empty file is number 1.
    QCOMPARE(GuardarDefinicion(ruta, QStringLiteral("  CLIENTES "), QStringLiteral(" VT_CLIENTES "),
                               {QStringLiteral(" CODIGO "), QStringLiteral("NOMBRE")},
                               QStringLiteral("  Dada_De_Baja = 0  ")),
             qint16(1));
    // The columns are joined with a bar before and after each one: {CODIGO, NOMBRE} becomes
    // "|CODIGO|NOMBRE|".
    const QByteArray esperado = registro("CLIENTES", "VT_CLIENTES", "|CODIGO|NOMBRE|", "Dada_De_Baja = 0");
    QCOMPARE(LeerArchivo(ruta), esperado);
    // The record terminator sits at byte 1200, right after the four fields.
    QCOMPARE(esperado.mid(1200), QByteArray("\r\n"));

    // The preview reads the table from the buffer at its full width.
    QCOMPARE(gRegConsulta.Tabla, QStringLiteral("VT_CLIENTES").leftJustified(100, u' '));

    // Storing again replaces the record in place, also with no columns at all.
    QCOMPARE(GuardarDefinicion(ruta, QStringLiteral("clientes"), QStringLiteral("VT_CLIENTES"), {}, {}),
             qint16(1));
    // The lookup ignores case, so "clientes" replaces record 1 and keeps the new spelling. An
    // empty column list is stored as a single bar.
    QCOMPARE(LeerArchivo(ruta), registro("clientes", "VT_CLIENTES", "|"));

    // A blank name stores nothing.
    QCOMPARE(GuardarDefinicion(ruta, QStringLiteral("   "), QStringLiteral("T"), {QStringLiteral("A")}, {}),
             qint16(0));
    // Still one record long, so the rejected call neither appended nor touched record 1.
    QCOMPARE(LeerArchivo(ruta).size(), L);
}

void TstArchivoConsultas::guardarSobreUnTrozoFinal()
{
    EntornoPrueba entorno;
    const QString ruta = entorno.ruta(kNombreArchivo);
    // Three whole records (3606 bytes) followed by a 500-byte piece that is not a full record.
    const QByteArray previo = registro("ARTICULOS") + registro("CLIENTES") + registro("PROVEEDORES")
        + QByteArray(500, 'x');
    // The trailing piece is not counted as a record, so the lookup stops at PROVEEDORES as number
    // 3.
    QVERIFY(EscribirArchivo(ruta, previo));

    QCOMPARE(buscar(ruta, QStringLiteral("PROVEEDORES")), qint16(3));
    // The new record gets number 4 and is written at offset 3 × 1202 = 3606, over the partial
    // piece.
    QCOMPARE(GuardarDefinicion(ruta, QStringLiteral("RUBROS"), QStringLiteral("V_TA_RUBROS"),
                               {QStringLiteral("DESCRIPCION")}, {}),
             qint16(4));

    const QByteArray despues = LeerArchivo(ruta);
    // 4 × 1202 = 4808: the 500 stray bytes are overwritten, not kept ahead of the new record.
    QCOMPARE(despues.size(), 4 * L);
    // 3606 is exactly the three original records, which must be byte-identical after the store.
    QCOMPARE(despues.left(3606), previo.left(3606));
    QCOMPARE(despues.mid(3606), registro("RUBROS", "V_TA_RUBROS", "|DESCRIPCION|"));
    QCOMPARE(buscar(ruta, QStringLiteral("rubros")), qint16(4));
}

void TstArchivoConsultas::buscarPorNombre_data()
{
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<int>("indice");

    // The file written below holds, in order: "  RUBROS", CLIENTES, PROVEEDORES padded with NUL,
    // "A\xD1O\x80", "TAR\0EAS" and the high-byte name. The expected index refers to that order.
    QTest::newRow("lower case") << "clientes" << 2;
    QTest::newRow("initial capital") << "Clientes" << 2;
    QTest::newRow("blanks around") << "  CLIENTES  " << 2;
    // Blanks in front of the stored name are ignored too, not only blanks around the searched
    // name.
    QTest::newRow("name stored with blanks") << "rubros" << 1;
    QTest::newRow("name padded with NUL") << "PROVEEDORES" << 3;
    QTest::newRow("letters of the code page") << QString::fromUtf8("AÑO€") << 4;
    QTest::newRow("a prefix is not enough") << "CLIENTE" << 0;
    QTest::newRow("a tab is no blank") << "CLIENTES\t" << 0;
    // A NUL inside the stored name is dropped before comparing, so "TAR\0EAS" matches "tareas".
    QTest::newRow("NUL inside the name") << "tareas" << 5;
    QTest::newRow("only a part") << "TAR" << 0;
    // From the random reader: a NUL among high bytes, a hard space in front.
    QTest::newRow("ÿ and Ÿ are one letter, the NUL does not count") << QStringLiteral("\u00A0\u0178 \u0081|") << 6;
    // Without the leading U+00A0 the row fails, which shows the hard space is compared as text and
    // not trimmed as padding.
    QTest::newRow("a hard space is no padding") << QStringLiteral("\u0178 \u0081|") << 0;
    QTest::newRow("empty") << "" << 0;
}

void TstArchivoConsultas::buscarPorNombre()
{
    QFETCH(QString, nombre);
    QFETCH(int, indice);

    EntornoPrueba entorno;
    const QString ruta = entorno.ruta(kNombreArchivo);
    QVERIFY(EscribirArchivo(ruta, registro("  RUBROS") + registro("CLIENTES")
                                      + registro(campo("PROVEEDORES", 100, '\0'))
                                      + registro("A\xD1O\x80") + registro(QByteArray("TAR\0EAS", 7))
                                      + registro(QByteArray("\xA0\xFF\0 \x81|", 6))));

    // Starts at -1, not 0, so the test sees that a successful lookup writes the number.
    qint16 encontrado = -1;
    QCOMPARE(ExisteEnAuxiliar(ruta, nombre, encontrado), indice != 0);
    if (indice != 0) {
        QCOMPARE(encontrado, qint16(indice));
        // After a hit, gRegConsulta holds the matched record; its name, trimmed and stripped of
        // NUL, equals the search string apart from case.
        QCOMPARE(gRegConsulta.Nombre.trimmed().remove(QChar(0)).compare(nombre.trimmed(), Qt::CaseInsensitive), 0);
    }
}

// The lookup finds a definition by its table; the first record of that table
// wins, and a missing file is no failure.
void TstArchivoConsultas::buscarPorTabla_data()
{
    QTest::addColumn<QString>("tabla");
    // The expected name is compared after trimming, since stored names are padded to 100 bytes.
    QTest::addColumn<QString>("nombre"); // of the record found; empty for none

    // The second record's table has leading blanks and the search has blanks around and lower
    // case; both still match.
    QTest::newRow("letter case and blanks do not count") << " vt_clientes " << "CLIENTES";
    // Record 3's table is the same as record 1's apart from case, and the earlier record 1 is
    // returned.
    QTest::newRow("the first of two records wins") << "VT_RUBROS" << "RUBROS";
    QTest::newRow("NUL and ÿ padding in the stored table") << "V_TAREAS" << "TAREAS";
    QTest::newRow("a prefix is not enough") << "VT_CLIENTE" << "";
    // An empty table in this row means no file is written at all; the search below then uses
    // VT_RUBROS.
    QTest::newRow("no file") << "" << "";
}

void TstArchivoConsultas::buscarPorTabla()
{
    QFETCH(QString, tabla);
    QFETCH(QString, nombre);

    EntornoPrueba entorno;
    const QString ruta = entorno.ruta(kNombreArchivo);
    if (!tabla.isEmpty())
        QVERIFY(EscribirArchivo(ruta, registro("RUBROS", "VT_RUBROS") + registro("CLIENTES", "  VT_CLIENTES")
                                          + registro("OTROS RUBROS", "vt_rubros")
                                          + registro("TAREAS", campo(QByteArray("V_TA\0REAS\xFF", 10), 100, '\0'))));
    // In the no-file case VT_RUBROS is searched, a table that would be found if the file existed,
    // so the empty result comes from the missing file itself.
    const std::optional<RegistroConsulta> hallado = BuscarPorTabla(ruta, tabla.isEmpty() ? QStringLiteral("VT_RUBROS") : tabla);
    QCOMPARE(hallado.has_value(), !nombre.isEmpty());
    if (hallado)
        QCOMPARE(hallado->Nombre.trimmed(), nombre);
    // Unlike ExisteEnAuxiliar, which creates an empty file, BuscarPorTabla leaves a missing path
    // missing.
    if (tabla.isEmpty())
        QVERIFY(!QFile::exists(ruta)); // looking does not create the file
}

void TstArchivoConsultas::elPrimeroGana()
{
    EntornoPrueba entorno;
    const QString ruta = entorno.ruta(kNombreArchivo);
    const QByteArray segundo = registro("CLIENTES", "VT_OTRA", "|OTRA|", "X = 2");
    QVERIFY(EscribirArchivo(ruta, registro("ARTICULOS") + registro("clientes", "VT_CLIENTES", "|CODIGO|", "X = 1")
                                      + segundo));

    // Records 2 and 3 both match "Clientes"; the load takes record 2, with its single column and
    // its condition X = 1.
    const DefinicionCargada cargada = CargarDefinicion(ruta, QStringLiteral("Clientes"));
    QVERIFY(cargada.existe);
    QCOMPARE(cargada.columnas, QStringList{QStringLiteral("CODIGO")});
    QCOMPARE(cargada.condicion.trimmed(), QStringLiteral("X = 1"));

    // Storing also targets the first match, so record 2 is replaced and record 3 keeps its old
    // bytes.
    QCOMPARE(GuardarDefinicion(ruta, QStringLiteral("CLIENTES"), QStringLiteral("VT_CLIENTES"),
                               {QStringLiteral("RAZON_SOCIAL")}, {}),
             qint16(2));
    const QByteArray despues = LeerArchivo(ruta);
    QCOMPARE(despues.size(), 3 * L);
    QCOMPARE(registroEn(despues, 2), registro("CLIENTES", "VT_CLIENTES", "|RAZON_SOCIAL|"));
    QCOMPARE(registroEn(despues, 3), segundo);
}

void TstArchivoConsultas::cargarListaDeCampos_data()
{
    QTest::addColumn<QByteArray>("campos");
    QTest::addColumn<QStringList>("columnas");
    QTest::addColumn<bool>("conCondicion");

    // A list that fills the whole field and lost its closing bar.
    QByteArray cortada = "|PRIMERA|";
    QStringList antesDelCorte{"PRIMERA"};
    while (cortada.size() + 14 <= 500) {
        cortada += "COLUMNA_LARGA|";
        antesDelCorte << "COLUMNA_LARGA";
    }
    // One more piece makes 513 bytes; cutting to 500 leaves a single "C" after the last bar, which
    // must be dropped on load.
    cortada = (cortada + "COLUMNA_LARGA|").left(500);
    QVERIFY(!cortada.endsWith('|'));

    // conCondicion tells whether the loaded condition is expected. Only a list that is blank or a
    // lone bar, even with blanks or NUL around it, brings none; any other list does, even one that
    // yields no names.
    QTest::newRow("in order") << QByteArray("|RAZON_SOCIAL|CODIGO|") << QStringList{"RAZON_SOCIAL", "CODIGO"} << true;
    QTest::newRow("empty name in between") << QByteArray("|A||B|") << QStringList{"A", "B"} << true;
    QTest::newRow("the bar alone") << QByteArray("|") << QStringList{} << false;
    QTest::newRow("blank") << QByteArray() << QStringList{} << false;
    QTest::newRow("bar padded with NUL") << campo(" |", 500, '\0') << QStringList{} << false;
    QTest::newRow("bars only") << QByteArray("||||") << QStringList{} << true;
    QTest::newRow("padded with NUL") << campo("|A|B|", 500, '\0') << QStringList{"A", "B"} << true;
    // The NUL is dropped from the name, matching how names are compared in the lookups.
    QTest::newRow("NUL inside a name") << QByteArray("|CO\0DIGO|", 9) << QStringList{"CODIGO"} << true;
    // Names are kept with their own blanks and tabs; only empty and all-blank names are left out.
    QTest::newRow("names as they are") << QByteArray("  | A |\tB|") << QStringList{" A ", "\tB"} << true;
    // The first character of the field is skipped whatever it is, so "A|B|C|" loses A.
    QTest::newRow("first character dropped") << QByteArray("A|B|C|") << QStringList{"B", "C"} << true;
    QTest::newRow("cut at the width") << cortada << antesDelCorte << true;
    // A name needs a closing bar to count, so "|CODIGO" gives no columns, though the condition
    // still loads.
    QTest::newRow("a single name without its closing bar") << QByteArray("|CODIGO") << QStringList{} << true;
}

void TstArchivoConsultas::cargarListaDeCampos()
{
    QFETCH(QByteArray, campos);
    QFETCH(QStringList, columnas);
    QFETCH(bool, conCondicion);

    EntornoPrueba entorno;
    const QString ruta = entorno.ruta(kNombreArchivo);
    QVERIFY(EscribirArchivo(ruta, registro("CLIENTES", "VT_CLIENTES", campos, "X = 1")));

    const DefinicionCargada cargada = CargarDefinicion(ruta, QStringLiteral("CLIENTES"));
    QVERIFY(cargada.existe);
    QCOMPARE(cargada.columnas, columnas);
    // A record without columns brings no condition either; otherwise the
    // condition comes at its full width.
    QCOMPARE(cargada.condicion, conCondicion ? QStringLiteral("X = 1").leftJustified(500, u' ') : QString());
}

void TstArchivoConsultas::valoresLargosSeCortan()
{
    EntornoPrueba entorno;
    const QString ruta = entorno.ruta(kNombreArchivo);
    QString condicion;
    // Builds a condition longer than the 500-byte field, then fixes it at 600 characters so the
    // cut point is known.
    for (int i = 0; condicion.size() < 600; ++i)
        condicion += QStringLiteral("C%1 = %1 AND ").arg(i);
    condicion.truncate(600);
    // 15 characters and a bar each: 31 fit after the leading bar, the 32nd is cut.
    QStringList columnas;
    for (int i = 0; i < 40; ++i)
        columnas << QStringLiteral("COLUMNA_NUM_%1").arg(i, 3, 10, QChar(u'0'));

    // Name, table, list and condition are all too long; each is cut to its field width instead of
    // failing or spilling into the next field.
    GuardarDefinicion(ruta, QString(150, u'N'), QString(120, u'T'), columnas, condicion);

    const QByteArray bytes = LeerArchivo(ruta);
    QCOMPARE(bytes.size(), L);
    QCOMPARE(bytes.mid(0, 100), QByteArray(100, 'N'));
    QCOMPARE(bytes.mid(100, 100), QByteArray(100, 'T'));
    // The condition field starts at 100 + 100 + 500 = 700.
    QCOMPARE(bytes.mid(700, 500), condicion.left(500).toLatin1());
    QCOMPARE(bytes.mid(1200), QByteArray("\r\n"));
    const QByteArray lista = bytes.mid(200, 500);
    // The stored list equals ArmarListaCampos output cut at 500 bytes, ending inside the 32nd name
    // rather than at a bar.
    QCOMPARE(lista, ArmarListaCampos(columnas).left(500).toLatin1());
    QVERIFY(!lista.endsWith('|'));

    // The cut list loads with the complete names; the one that lost its end is left out.
    const DefinicionCargada cargada = CargarDefinicion(ruta, QString(100, u'N'));
    QVERIFY(cargada.existe);
    // The partly cut 32nd name is left out, so exactly the first 31 names come back.
    QCOMPARE(cargada.columnas, columnas.first(31));
    QCOMPARE(cargada.condicion, condicion.left(500));
}

void TstArchivoConsultas::bytesFueraDelJuegoDeCaracteres()
{
    EntornoPrueba entorno;
    const QString ruta = entorno.ruta(kNombreArchivo);
    // 0x81 and 0x9D have no character in the code page; 0xD1 is Ñ, 0x80 the euro.
    const QByteArray ajeno = registro("RARO\x81", "V_\x9D", "|A\x81|\xD1U|\x8D|", "X\x90");
    QVERIFY(EscribirArchivo(ruta, ajeno));

    // Unmapped bytes load as the code point of the same value, here U+0081, so the search string
    // uses that character.
    const DefinicionCargada cargada = CargarDefinicion(ruta, QStringLiteral("raro\u0081"));
    QVERIFY(cargada.existe);
    QCOMPARE(cargada.columnas, (QStringList{QStringLiteral("A\u0081"), QStringLiteral("ÑU"), QStringLiteral("\u008D")}));
    QCOMPARE(cargada.condicion.trimmed(), QStringLiteral("X\u0090"));

    // Written back unchanged, the record keeps its bytes.
    GuardarDefinicion(ruta, gRegConsulta.Nombre, gRegConsulta.Tabla, cargada.columnas, cargada.condicion);
    QCOMPARE(LeerArchivo(ruta), ajeno);

    // Characters the code page lacks become "?"; its own high ones take one byte each.
    GuardarDefinicion(ruta, QStringLiteral("AÑO€"), QStringLiteral("V_年"), {QStringLiteral("Ω")}, {});
    // "AÑO€" is a new name, so it is appended as record 2; the table character and Ω become "?".
    QCOMPARE(registroEn(LeerArchivo(ruta), 2), registro("A\xD1O\x80", "V_?", "|?|"));
}

void TstArchivoConsultas::definicionesPredeterminadas()
{
    EntornoPrueba entorno;
    // The start-up names the file in lower case.
    const QString ruta = entorno.ruta(QStringLiteral("consultas.kvd"));
    CrearDefinicionesDefault(ruta);

    QByteArray esperado;
    for (const Esperada &e : kPredeterminadas)
        esperado += registro(e.nombre, e.tabla, e.campos);
    QCOMPARE(LeerArchivo(ruta), esperado);
    // After writing the defaults, gRegConsulta holds the last record written.
    QCOMPARE(gRegConsulta.Nombre.trimmed(), QStringLiteral("DEPOSITO"));

    // The editor's upper-case name reaches the same file.
    const DefinicionCargada clientes = CargarDefinicion(entorno.ruta(kNombreArchivo), QStringLiteral("clientes"));
    QVERIFY(clientes.existe);
    QCOMPARE(clientes.columnas, (QStringList{"RAZON_SOCIAL", "CODIGO", "CONTACTO"}));
    // The defaults store an empty condition with columns present, so it loads as 500 blanks.
    QCOMPARE(clientes.condicion, QString(500, u' '));
    QCOMPARE(buscar(ruta, QStringLiteral("UNIDADNEGOCIO")), qint16(10));

    // On a file that holds records it appends all eleven again, the first over
    // a trailing piece.
    QVERIFY(EscribirArchivo(ruta, esperado + QByteArray(300, '\0')));
    CrearDefinicionesDefault(ruta);
    // Existing defaults are not checked for: all eleven are appended again, giving two copies.
    QCOMPARE(LeerArchivo(ruta), esperado + esperado);
    // No second file with a differently cased name is created in the folder.
    QCOMPARE(QDir(entorno.carpeta()).entryList(QDir::Files), QStringList{"consultas.kvd"});
}

void TstArchivoConsultas::nombreDeArchivoSinImportarMayusculas()
{
    EntornoPrueba entorno;
    const QString minusculas = entorno.ruta(QStringLiteral("consultas.kvd"));
    QVERIFY(EscribirArchivo(minusculas, registro("CLIENTES", "VT_CLIENTES", "|CODIGO|")));

    // kNombreArchivo differs in case from the file just written; the lookup, store and load below
    // all go to that existing file.
    const QString ruta = entorno.ruta(kNombreArchivo);
    QCOMPARE(buscar(ruta, QStringLiteral("CLIENTES")), qint16(1));
    QCOMPARE(GuardarDefinicion(ruta, QStringLiteral("RUBROS"), QStringLiteral("V_TA_RUBROS"), {}, {}), qint16(2));
    QCOMPARE(CargarDefinicion(ruta, QStringLiteral("CLIENTES")).columnas, QStringList{"CODIGO"});

    QCOMPARE(QDir(entorno.carpeta()).entryList(QDir::Files), QStringList{"consultas.kvd"});
    // The store appended RUBROS to the lower-case file, which now holds two records.
    QCOMPARE(LeerArchivo(minusculas).size(), 2 * L);
}

void TstArchivoConsultas::archivoFaltanteSeCreaVacio()
{
    EntornoPrueba entorno;
    const QString ruta = entorno.ruta(kNombreArchivo);

    // A missing file reads as empty, and the lookup creates it with zero size.
    QCOMPARE(buscar(ruta, QStringLiteral("CLIENTES")), qint16(0));
    QVERIFY(QFile::exists(ruta));
    QCOMPARE(QFileInfo(ruta).size(), 0);
    // Loading a name that is not there gives existe false with no columns and no condition.
    const DefinicionCargada cargada = CargarDefinicion(ruta, QStringLiteral("CLIENTES"));
    QVERIFY(!cargada.existe);
    QVERIFY(cargada.columnas.isEmpty());
    QVERIFY(cargada.condicion.isEmpty());
}

void TstArchivoConsultas::archivoQueNoSeDejaEscribir()
{
    EntornoPrueba entorno;
    const QString ruta = entorno.ruta(kNombreArchivo);
    // One whole record plus 10 loose bytes; after the failed writes the file must still equal this
    // exactly.
    const QByteArray previo = registro("CLIENTES", "VT_CLIENTES", "|CODIGO|") + QByteArray(10, 'x');
    QVERIFY(EscribirArchivo(ruta, previo));

    const auto permisos = QFile::permissions(ruta);
    // Read-only for everyone; the old permissions are kept so the guard can restore them.
    QVERIFY(QFile::setPermissions(ruta, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    bool inmutable = false;
    // The guard runs on every exit, including QSKIP and failed checks, so the folder can be
    // removed afterwards.
    auto restaurar = qScopeGuard([&] {
        if (inmutable)
            FijarInmutable(ruta, false);
        QFile::setPermissions(ruta, permisos);
    });
    // Permissions alone may not stop the write; the immutable flag is then tried, and the test is
    // skipped if even that leaves the file writable.
    if (seDejaEscribir(ruta))
        inmutable = FijarInmutable(ruta, true);
    if (seDejaEscribir(ruta))
        QSKIP("this account writes read-only files");

    // Replacing an existing record, appending a new one and writing the defaults each report
    // ErrorAccesoArchivo instead of writing.
    QCOMPARE(numeroDeError([&] { GuardarDefinicion(ruta, QStringLiteral("CLIENTES"), QStringLiteral("T"), {}, {}); }),
             Errores::ErrorAccesoArchivo);
    QCOMPARE(numeroDeError([&] { GuardarDefinicion(ruta, QStringLiteral("NUEVA"), QStringLiteral("T"), {}, {}); }),
             Errores::ErrorAccesoArchivo);
    QCOMPARE(numeroDeError([&] { CrearDefinicionesDefault(ruta); }), Errores::ErrorAccesoArchivo);
    QCOMPARE(LeerArchivo(ruta), previo);

    // Reading still works.
    QCOMPARE(buscar(ruta, QStringLiteral("clientes")), qint16(1));
    QCOMPARE(CargarDefinicion(ruta, QStringLiteral("CLIENTES")).columnas, QStringList{"CODIGO"});
}

void TstArchivoConsultas::rutaQueNoEsArchivo()
{
    EntornoPrueba entorno;
    const QString ruta = entorno.ruta(kNombreArchivo);
    // The path is a directory, so every open of it fails.
    QVERIFY(QDir().mkpath(ruta));
    qint16 indice = 0;

    // Each entry point turns the failed open into ErrorAccesoArchivo, reads included.
    QCOMPARE(numeroDeError([&] { ExisteEnAuxiliar(ruta, QStringLiteral("A"), indice); }), Errores::ErrorAccesoArchivo);
    QCOMPARE(numeroDeError([&] { CargarDefinicion(ruta, QStringLiteral("A")); }), Errores::ErrorAccesoArchivo);
    QCOMPARE(numeroDeError([&] { GuardarDefinicion(ruta, QStringLiteral("A"), {}, {}, {}); }),
             Errores::ErrorAccesoArchivo);
    // The parent folder does not exist, and creating the defaults does not create it.
    QCOMPARE(numeroDeError([&] { CrearDefinicionesDefault(entorno.ruta(QStringLiteral("falta/consultas.kvd"))); }),
             Errores::ErrorAccesoArchivo);
}

void TstArchivoConsultas::limiteDeRegistros()
{
    EntornoPrueba entorno;
    const QString ruta = entorno.ruta(kNombreArchivo);
    // Size of a file holding exactly kRegistrosMaximos records.
    const qint64 completo = qint64(kRegistrosMaximos) * L;

    // 32,767 records: the last one is found, but there is no number for a new one.
    {
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.resize(completo + 100));
        QVERIFY(f.seek(completo - L));
        QVERIFY(f.write(registro("ULTIMA", "T", "|A|")) == L);
    }
    // The last full record is found at number kRegistrosMaximos.
    QCOMPARE(buscar(ruta, QStringLiteral("ULTIMA")), qint16(kRegistrosMaximos));
    // Replacing the existing last record still works, since it needs no new number.
    QCOMPARE(numeroDeError([&] { GuardarDefinicion(ruta, QStringLiteral("ULTIMA"), QStringLiteral("T"), {"B"}, {}); }),
             0);
    // A new record would need a number past the limit, so both this store and the defaults report
    // Desbordamiento.
    QCOMPARE(numeroDeError([&] { GuardarDefinicion(ruta, QStringLiteral("NUEVA"), QStringLiteral("T"), {}, {}); }),
             Errores::Desbordamiento);
    QCOMPARE(numeroDeError([&] { CrearDefinicionesDefault(ruta); }), Errores::Desbordamiento);
    // The file keeps its size; nothing was written by the failed stores.
    QCOMPARE(QFileInfo(ruta).size(), completo + 100);

    // One more record and the file cannot be walked at all.
    QVERIFY(QFile::resize(ruta, completo + L));
    qint16 indice = 0;
    // Once the record count is past the limit, reading and storing both report Desbordamiento,
    // even for a name that sits inside the range.
    QCOMPARE(numeroDeError([&] { ExisteEnAuxiliar(ruta, QStringLiteral("ULTIMA"), indice); }),
             Errores::Desbordamiento);
    QCOMPARE(numeroDeError([&] { CargarDefinicion(ruta, QStringLiteral("ULTIMA")); }), Errores::Desbordamiento);
    QCOMPARE(numeroDeError([&] { GuardarDefinicion(ruta, QStringLiteral("ULTIMA"), QStringLiteral("T"), {}, {}); }),
             Errores::Desbordamiento);
    QCOMPARE(QFileInfo(ruta).size(), completo + L);
}

void TstArchivoConsultas::archivosDeBasura_data()
{
    QTest::addColumn<QByteArray>("contenido");

    // Bytes 0x80 to 0xFF repeated over three records' worth.
    QByteArray altos;
    for (int i = 0; i < 3 * L; ++i)
        altos += char(0x80 + i % 128);
    QByteArray barras(2 * L, '|');

    // Shorter than one record, so the file holds no complete record at all.
    QTest::newRow("one byte short of a record") << registro("CLIENTES").left(L - 1);
    QTest::newRow("NULs only") << QByteArray(2 * L + 7, '\0');
    QTest::newRow("high bytes") << altos;
    QTest::newRow("bars only") << barras;
    // A leading blank shifts every field by one byte, so no record lines up with the layout.
    QTest::newRow("records shifted by one byte") << (QByteArray(" ") + registro("CLIENTES", "T", "|A|") + registro("X"));
    // The first 1200 bytes of a record followed by two bytes other than CR LF; it still counts as
    // one complete record by length.
    QTest::newRow("no end of record") << (registro("CLIENTES", "T", "|A|B|").left(1200) + QByteArray("\0\xFF", 2));
}

// Garbage loads without failing; the only thing it can do is not match. A new
// definition then goes after the complete records and reads back as stored.
void TstArchivoConsultas::archivosDeBasura()
{
    QFETCH(QByteArray, contenido);

    EntornoPrueba entorno;
    const QString ruta = entorno.ruta(kNombreArchivo);
    QVERIFY(EscribirArchivo(ruta, contenido));
    // Complete records by length; a trailing partial record is not counted.
    const qint16 cantidad = qint16(contenido.size() / L);

    // Tries a real name, the empty name and a lone bar against each garbage file.
    for (const QString &nombre : {QStringLiteral("CLIENTES"), QStringLiteral(""), QStringLiteral("|")}) {
        qint16 indice = 0;
        ExisteEnAuxiliar(ruta, nombre, indice);
        // Whatever matches, the number never points past the last complete record.
        QVERIFY(indice <= cantidad);
        const DefinicionCargada cargada = CargarDefinicion(ruta, nombre);
        for (const QString &c : cargada.columnas)
            QVERIFY(!c.contains(u'|') && !enBlanco(c));
    }

    // A new name is appended right after the complete records, over any trailing partial bytes.
    const qint16 numero =
        GuardarDefinicion(ruta, QStringLiteral("NUEVA"), QStringLiteral("V_NUEVA"), {"A", "B"}, QStringLiteral("X"));
    QCOMPARE(numero, qint16(cantidad + 1));
    const QByteArray despues = LeerArchivo(ruta);
    // The complete records are left exactly as they were.
    QCOMPARE(despues.left(cantidad * L), contenido.left(cantidad * L));
    QCOMPARE(registroEn(despues, numero), registro("NUEVA", "V_NUEVA", "|A|B|", "X"));
    QCOMPARE(CargarDefinicion(ruta, QStringLiteral("nueva")).columnas, (QStringList{"A", "B"}));
}

// Random files, names and lists, from a fixed seed so a failure repeats. Loading,
// finding and storing must neither crash nor fail, and what is found must be
// what is there. DC_AZAR_ITERACIONES runs it longer, DC_AZAR_SEMILLA elsewhere.
void TstArchivoConsultas::lectorAleatorio()
{
    EntornoPrueba entorno;
    const QString ruta = entorno.ruta(kNombreArchivo);
    // The seed and the round count can be overridden from the environment to replay or lengthen a
    // run.
    QRandomGenerator azar(qEnvironmentVariableIsSet("DC_AZAR_SEMILLA")
                              ? quint32(qEnvironmentVariableIntValue("DC_AZAR_SEMILLA"))
                              : 20261210u);
    const int iteraciones = qEnvironmentVariableIsSet("DC_AZAR_ITERACIONES")
        ? qEnvironmentVariableIntValue("DC_AZAR_ITERACIONES")
        : 1500;

    // Bytes that matter to the reader: padding, NUL, bars, code-page gaps,
    // letters whose case folds, and anything else.
    static const char kAlfabeto[] = "  \0\0||AaBb\x81\x8D\x8F\x90\x9D\xFF\x9F\xD1\xF1\r\n\t\xA0";
    // sizeof minus one keeps the embedded NUL bytes and drops only the string terminator.
    const QByteArray alfabeto(kAlfabeto, sizeof(kAlfabeto) - 1);
    auto byteAlAzar = [&]() -> char {
        // One byte in three is any of the 256 values; the rest come from the alphabet.
        return azar.bounded(3) == 0 ? char(azar.bounded(256)) : alfabeto.at(azar.bounded(alfabeto.size()));
    };
    auto textoAlAzar = [&](int largo) {
        QByteArray t;
        for (int i = 0; i < largo; ++i)
            t += byteAlAzar();
        return t;
    };

    QElapsedTimer reloj;
    reloj.start();
    for (int vuelta = 0; vuelta < iteraciones; ++vuelta) {
        QByteArray contenido;
        // Up to four records per file.
        const int registros = azar.bounded(5);
        for (int r = 0; r < registros; ++r) {
            // Random name, table, bar-led column list and condition; registro cuts or pads each to
            // its field width.
            QByteArray reg = registro(textoAlAzar(azar.bounded(12)), textoAlAzar(azar.bounded(8)),
                                      "|" + textoAlAzar(azar.bounded(520)), textoAlAzar(azar.bounded(20)));
            // Up to five bytes are then overwritten anywhere in the record, CR LF included.
            for (int m = azar.bounded(6); m > 0; --m)
                reg[azar.bounded(int(L))] = byteAlAzar();
            contenido += reg;
        }
        // One file in three gets a trailing partial record shorter than L.
        contenido += textoAlAzar(azar.bounded(3) == 0 ? azar.bounded(int(L)) : 0);
        // One file in eight is replaced by plain random bytes, up to 3 × L − 1 of them.
        if (azar.bounded(8) == 0)
            contenido = textoAlAzar(azar.bounded(int(3 * L)));
        QVERIFY(EscribirArchivo(ruta, contenido));
        const qint16 cantidad = qint16(contenido.size() / L);

        // Every complete record is found by its own name: at its number or at an
        // earlier one with the same name.
        for (qint16 n = 1; n <= cantidad; ++n) {
            RegistroConsulta leido;
            // Parses the record in place, with the same reader the library uses, to get the name
            // it must find; NUL bytes are removed from that name.
            leido.Leer(QByteArrayView(contenido).sliced((n - 1) * L, L));
            const QString nombre = QString(leido.Nombre).remove(QChar(0));
            qint16 indice = 0;
            QVERIFY2(ExisteEnAuxiliar(ruta, nombre, indice), qPrintable(contenido.toHex()));
            // The number can be lower than n when an earlier record has an equivalent name, since
            // the first match wins.
            QVERIFY(indice >= 1 && indice <= n);
            const DefinicionCargada cargada = CargarDefinicion(ruta, nombre);
            QVERIFY(cargada.existe);
            for (const QString &c : cargada.columnas)
                QVERIFY2(!c.contains(u'|') && !enBlanco(c), qPrintable(contenido.toHex()));
            // The condition is either absent or at its full 500-character width.
            QVERIFY(cargada.condicion.isEmpty() || cargada.condicion.size() == 500);
        }
        const QString ajeno = Windows1252::Decodificar(textoAlAzar(azar.bounded(10)));
        qint16 indice = 0;
        // A random name may or may not match; if it does, the number stays within the complete
        // records.
        ExisteEnAuxiliar(ruta, ajeno, indice);
        QVERIFY(indice >= 0 && indice <= cantidad);

        // The split alone, on raw text.
        for (const QString &c : SepararListaCampos(Windows1252::Decodificar(textoAlAzar(azar.bounded(40)))))
            QVERIFY(!c.contains(u'|') && !enBlanco(c));

        // Storing over whatever is there leaves the rest of the file alone.
        if (vuelta % 4 == 0) {
            const QStringList columnas = Windows1252::Decodificar(textoAlAzar(azar.bounded(30))).split(u'|');
            const qint16 numero = GuardarDefinicion(ruta, QStringLiteral("FIJA"), QStringLiteral("T"), columnas, {});
            QVERIFY(numero >= 1 && numero <= cantidad + 1);
            const QByteArray despues = LeerArchivo(ruta);
            // The file only grows when the record is appended past the old end.
            QCOMPARE(despues.size(), qMax(contenido.size(), qsizetype(numero) * L));
            // Bytes before and after the stored record are unchanged, and the record ends with CR
            // LF at its offset 1200.
            QCOMPARE(despues.left((numero - 1) * L), contenido.left((numero - 1) * L));
            QCOMPARE(despues.mid(numero * L), contenido.mid(numero * L));
            QCOMPARE(despues.mid((numero - 1) * L + 1200, 2), QByteArray("\r\n"));
        }
    }
    // Reports the elapsed time for the rounds that ran.
    qInfo("%d random files in %lld ms", iteraciones, reloj.elapsed());
}

QTEST_GUILESS_MAIN(TstArchivoConsultas)
#include "tst_archivo_consultas.moc"
