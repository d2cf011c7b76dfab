/*
 * Tests the AnchosConsulta functions that remember a lookup's column widths. Grabar rewrites the
 * width file kArchivo in a folder for one table. Leer parses that file into table/width entries
 * and reports whether it reached the end. Anchos turns one entry's bar-separated list into numbers
 * for a given column count, and CalcularAncho derives window and bar sizes from the widths. The
 * file tests each build a fresh EntornoPrueba folder, seed it with EscribirArchivo, call the
 * function and compare exact bytes or values; each _data method fills the rows its slot of the
 * same name fetches.
 */
#include "lookup/AnchosConsulta.h"
#include "suite/ErrorEjecucion.h"
#include "support/EntornoPrueba.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace AnchosConsulta;

// The remembered column widths: the width file written byte for byte as the
// suite's other programs read it, damaged files read without harm, and the
// window geometry the widths give.
class TstAnchosConsulta : public QObject
{
    Q_OBJECT

private slots:
    void grabar_data();
    void grabar();
    void grabarNoDejaElArchivoAMedias();
    void leerArchivosDanados_data();
    void leerArchivosDanados();
    void anchosDeUnaEntrada_data();
    void anchosDeUnaEntrada();
    void calcularAncho_data();
    void calcularAncho();
};

void TstAnchosConsulta::grabar_data()
{
    QTest::addColumn<QByteArray>("antes");
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<QList<double>>("anchos");
    QTest::addColumn<QByteArray>("despues");

    // With no file present, one entry is created: the quoted name, then the quoted widths each
    // followed by a bar, ending in CR LF.
    QTest::newRow("first write") << QByteArray() << "VT_CLIENTES" << QList<double>{2400, 1500, 900}
                                 << QByteArray("\"VT_CLIENTES\",\"2400|1500|900|\"\r\n");
    // The table name matches regardless of case: the lowercase name replaces the uppercase entry
    // and is written as passed. The rewritten entry goes to the end, after the entries of other
    // tables.
    QTest::newRow("another table kept first")
        << QByteArray("\"V_MA_ARTICULOS\",\"1200|3000|\"\r\n\"VT_CLIENTES\",\"100|100|100|\"\r\n")
        << "vt_clientes" << QList<double>{2400, 1500, 900}
        << QByteArray("\"V_MA_ARTICULOS\",\"1200|3000|\"\r\n\"vt_clientes\",\"2400|1500|900|\"\r\n");
    // Both earlier entries for the table are dropped and a single new one is appended after the
    // unrelated X entry.
    QTest::newRow("every entry of the table replaced by one")
        << QByteArray("\"VT_CLIENTES\",\"1|\"\r\n\"X\",\"5|\"\r\n\"VT_CLIENTES\",\"2|\"\r\n") << "VT_CLIENTES"
        << QList<double>{30} << QByteArray("\"X\",\"5|\"\r\n\"VT_CLIENTES\",\"30|\"\r\n");
    // Fractions are written with a decimal comma, so 1234.5 becomes "1234,5".
    QTest::newRow("fraction with the regional separator")
        << QByteArray() << "T" << QList<double>{1234.5, 0.25} << QByteArray("\"T\",\"1234,5|0,25|\"\r\n");
    // A reload that failed leaves the list without columns: the table keeps its widths.
    QTest::newRow("no columns stores nothing")
        << QByteArray("\"T\",\"1|2|\"\r\n") << "T" << QList<double>{} << QByteArray("\"T\",\"1|2|\"\r\n");
    // With no file and no widths, the expected contents after the call are empty.
    QTest::newRow("no columns on a missing file") << QByteArray() << "T" << QList<double>{} << QByteArray();
    // What cannot be read stays as it stands, and every entry after it is kept.
    QTest::newRow("one field kept, later entries too")
        << QByteArray("\"A\",\"1|\"\r\n\"B\"\r\n\"C\",\"2|\"\r\n") << "T" << QList<double>{5}
        << QByteArray("\"A\",\"1|\"\r\n\"B\"\r\n\"C\",\"2|\"\r\n\"T\",\"5|\"\r\n");
    // The explicit lengths 16 and 26 are needed because the bytes start with a NUL. The appended
    // entry `"T","5|"` plus CR LF adds the 10 bytes between them.
    QTest::newRow("garbage kept byte for byte")
        << QByteArray("\x00\x01\xff\"\r\n\"C\",\"2|\"\r\n", 16) << "T" << QList<double>{5}
        << QByteArray("\x00\x01\xff\"\r\n\"C\",\"2|\"\r\n\"T\",\"5|\"\r\n", 26);
    // With CR alone the existing T entry is not recognised or replaced. The bytes stay as they
    // are, and a CR LF is added before the new entry.
    QTest::newRow("CR-only line ends kept, the entry goes after them")
        << QByteArray("\"A\",\"1|\"\r\"T\",\"2|\"\r\"C\",\"3|\"") << "T" << QList<double>{5}
        << QByteArray("\"A\",\"1|\"\r\"T\",\"2|\"\r\"C\",\"3|\"\r\n\"T\",\"5|\"\r\n");
    // A line with three fields is kept unchanged and does not count as the table's entry, so a
    // second T entry is appended.
    QTest::newRow("a third field is no entry to rewrite")
        << QByteArray("\"T\",\"1|\",\"x\"\r\n") << "T" << QList<double>{5}
        << QByteArray("\"T\",\"1|\",\"x\"\r\n\"T\",\"5|\"\r\n");
    // Readable LF-only lines are rewritten with CR LF, and the blank line is dropped.
    QTest::newRow("lines without CR and blank lines")
        << QByteArray("\"A\",\"1|\"\n\n\"B\",\"2|\"\n") << "C" << QList<double>{3}
        << QByteArray("\"A\",\"1|\"\r\n\"B\",\"2|\"\r\n\"C\",\"3|\"\r\n");
    // The replace turns the UTF-8 Ó into the single byte D3, and that name must come back byte for
    // byte.
    QTest::newRow("accented name in the code page")
        << QByteArray("\"V_CAMIÓN\",\"7|\"\r\n").replace("Ó", "\xD3") << "T" << QList<double>{1}
        << QByteArray("\"V_CAMI\xD3N\",\"7|\"\r\n\"T\",\"1|\"\r\n");
}

void TstAnchosConsulta::grabar()
{
    QFETCH(QByteArray, antes);
    QFETCH(QString, tabla);
    QFETCH(QList<double>, anchos);
    QFETCH(QByteArray, despues);
    EntornoPrueba entorno;
    // An empty `antes` means the file does not exist before the call.
    if (!antes.isEmpty())
        QVERIFY(EscribirArchivo(entorno.ruta(kArchivo), antes));
    Grabar(entorno.carpeta(), tabla, anchos);
    QCOMPARE(LeerArchivo(entorno.ruta(kArchivo)), despues);
    // No *.AUX file may be left behind after a successful write.
    QCOMPARE(QDir(entorno.carpeta()).entryList({QStringLiteral("*.AUX")}, QDir::Files), QStringList());
}

// The new file is written beside the old one and takes its place in one step:
// when it cannot be written, the old widths stay whole.
void TstAnchosConsulta::grabarNoDejaElArchivoAMedias()
{
    EntornoPrueba entorno;
    const QByteArray antes("\"VT_CLIENTES\",\"2400|1500|900|\"\r\n");
    QVERIFY(EscribirArchivo(entorno.ruta(kArchivo), antes));
    // The folder is made immutable so that the new file cannot be written.
    QVERIFY(FijarInmutable(entorno.carpeta(), true));
    ErrorEjecucion error;
    bool fallo = false;
    try {
        Grabar(entorno.carpeta(), QStringLiteral("VT_CLIENTES"), {1, 2, 3});
    } catch (const ErrorEjecucion &e) {
        fallo = true;
        error = e;
    }
    // The folder is unlocked before any check, because a failing QVERIFY returns at once and would
    // leave the folder locked.
    QVERIFY(FijarInmutable(entorno.carpeta(), false));
    QVERIFY(fallo);
    // Grabar reports the failure by throwing ErrorEjecucion with Number set to ErrorAccesoArchivo.
    QCOMPARE(error.Number, Errores::ErrorAccesoArchivo);
    QCOMPARE(LeerArchivo(entorno.ruta(kArchivo)), antes);
    QCOMPARE(QDir(entorno.carpeta()).entryList({QStringLiteral("*.AUX")}, QDir::Files), QStringList());
}

void TstAnchosConsulta::leerArchivosDanados_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("entradas");
    QTest::addColumn<bool>("completo");

    // Entries are shown as "table=widths" joined by ';', and each width list keeps its trailing
    // bar.
    QTest::newRow("well formed") << QByteArray("\"A\",\"1|2|\"\r\n\"B\",\"3|\"\r\n") << "A=1|2|;B=3|" << true;
    // Unquoted fields are accepted as well.
    QTest::newRow("bare fields") << QByteArray("A,1|2|\r\n") << "A=1|2|" << true;
    // A doubled quote inside a quoted field reads as one quote.
    QTest::newRow("doubled quote inside") << QByteArray("\"A\"\"B\",\"1|\"\r\n") << "A\"B=1|" << true;
    // Unlike Grabar, which keeps later entries, reading stops at the one-field line. C is never
    // returned and `leido` is false.
    QTest::newRow("one field only ends the reading")
        << QByteArray("\"A\",\"1|\"\r\n\"B\"\r\n\"C\",\"2|\"\r\n") << "A=1|" << false;
    QTest::newRow("quote never closed") << QByteArray("\"A\",\"1|\r\n") << "" << false;
    // Unquoted binary bytes still make one entry with an empty width list. fromLatin1 needs the
    // length because the text starts with a NUL.
    QTest::newRow("binary garbage") << QByteArray("\x00\x01\xff\xfe,\r\n", 7) << QString::fromLatin1("\x00\x01\xff\xfe=", 5)
                                    << true;
    // An empty file gives no entries but still counts as read completely.
    QTest::newRow("empty file") << QByteArray() << "" << true;
}

void TstAnchosConsulta::leerArchivosDanados()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, entradas);
    QFETCH(bool, completo);
    EntornoPrueba entorno;
    QVERIFY(EscribirArchivo(entorno.ruta(kArchivo), bytes));
    bool leido = false;
    QStringList vistas;
    for (const Entrada &e : Leer(entorno.ruta(kArchivo), &leido))
        vistas.append(e.tabla + u'=' + e.anchos);
    QCOMPARE(vistas.join(u';'), entradas);
    QCOMPARE(leido, completo);
}

void TstAnchosConsulta::anchosDeUnaEntrada_data()
{
    QTest::addColumn<QString>("lista");
    QTest::addColumn<int>("columnas");
    QTest::addColumn<QList<double>>("anchos");
    QTest::addColumn<bool>("completa");

    QTest::newRow("three of three") << "2400|1500|900|" << 3 << QList<double>{2400, 1500, 900} << true;
    // Widths beyond the column count are ignored and the result is still complete.
    QTest::newRow("more widths than columns") << "2400|1500|900|" << 2 << QList<double>{2400, 1500} << true;
    QTest::newRow("two widths for three columns") << "2400|1500|" << 3 << QList<double>{2400, 1500} << false;
    // "1234,5" is read with the decimal comma and rounded to 1235.
    QTest::newRow("regional decimal separator") << "1234,5|" << 1 << QList<double>{1235} << true;
    // Parsing stops at the first non-number, keeps the widths before it and reports the list as
    // incomplete.
    QTest::newRow("not a number stops") << "2400|abc|900|" << 3 << QList<double>{2400} << false;
    // Out-of-range values are held to 2147483647, the largest qint32.
    QTest::newRow("huge number held to the range") << "99999999999999|" << 1 << QList<double>{2147483647} << true;
    QTest::newRow("empty list") << "" << 2 << QList<double>{} << false;
}

void TstAnchosConsulta::anchosDeUnaEntrada()
{
    QFETCH(QString, lista);
    QFETCH(int, columnas);
    QFETCH(QList<double>, anchos);
    QFETCH(bool, completa);
    EntornoPrueba entorno;
    bool leida = false;
    QCOMPARE(Anchos(lista, columnas, &leida), anchos);
    QCOMPARE(leida, completa);
}

void TstAnchosConsulta::calcularAncho_data()
{
    QTest::addColumn<QList<double>>("anchos");
    QTest::addColumn<double>("pantalla");
    QTest::addColumn<qint32>("campos");
    QTest::addColumn<qint32>("maximo");
    QTest::addColumn<double>("ventana");

    // In every row anchoCampos is total + 360. anchoVentana is total + 640, capped at pantalla -
    // 480: 10000 gives 10640, while 18480 + 640 = 19120 is held to 18720.
    QTest::newRow("10000 twips") << QList<double>{4000, 6000} << 19200.0 << 10360 << 6504 << 10640.0;
    QTest::newRow("40000 twips: the bar stops at 32700") << QList<double>{20000, 20000} << 19200.0 << 40360 << 32700
                                                         << 18720.0;
    QTest::newRow("exactly the screen") << QList<double>{18480} << 19200.0 << 18840 << 11592 << 18720.0;
    QTest::newRow("no columns") << QList<double>{} << 19200.0 << 360 << 504 << 640.0;
}

void TstAnchosConsulta::calcularAncho()
{
    QFETCH(QList<double>, anchos);
    QFETCH(double, pantalla);
    QFETCH(qint32, campos);
    QFETCH(qint32, maximo);
    QFETCH(double, ventana);
    const Geometria g = CalcularAncho(anchos, pantalla);
    double total = 0;
    for (double a : anchos)
        total += a;
    // The total, the list width (total + 360) and the bar width (total) follow only from the
    // widths, never from the screen size.
    QCOMPARE(g.total, total);
    QCOMPARE(g.anchoLista, total + 360);
    QCOMPARE(g.anchoBarra, total);
    QCOMPARE(g.anchoCampos, campos);
    QCOMPARE(g.maximoBarra, maximo);
    QCOMPARE(g.anchoVentana, ventana);
}

QTEST_GUILESS_MAIN(TstAnchosConsulta)
#include "tst_anchos_consulta.moc"
