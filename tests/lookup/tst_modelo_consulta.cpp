/*
 * Checks ModeloConsulta, the lookup's table model, which is filled cell by cell and can hold a
 * column's values as numbers or as texts. Most tests fill it through Llenar, which builds a single
 * "VALOR" column from strings where a leading '#' marks a number. Most tests also attach a
 * QAbstractItemModelTester that reports through QtTest, so the signals sent while filling, sorting
 * and editing are checked against the item-model contract. The checks compare what data() shows
 * with what Texto() gives. They repeat that after sorting both ways, after FijarTexto edits, and
 * for Buscar with and without accent folding.
 */
#include "lookup/ModeloConsulta.h"
#include "support/EntornoPrueba.h"

#include <QAbstractItemModelTester>
#include <QTest>
#include <limits>

// The lookup's row model on its own: a column of numbers keeps them as
// numbers and must show, search and sort exactly as if it had read texts.
class TstModeloConsulta : public QObject
{
    Q_OBJECT

private slots:
    void columnaDeNumeros_data();
    void columnaDeNumeros();
    void ordenComoSeLee_data();
    void ordenComoSeLee();
    void ordenYBusquedaEnNumeros();
    void cantidadEditadaEnNumeros();
    void filaDescartada();
    void busquedaSinAcentos();
};

namespace {

// A cell as a test writes it: "#1.5" is a number read from the database,
// "" an empty cell, anything else a text.
void Agregar(ModeloConsulta &m, const QString &celda)
{
    // The exact "#nan" comes before the general '#' branch, which would otherwise take it, so a
    // quiet NaN reaches AgregarNumero directly.
    if (celda == u"#nan")
        m.AgregarNumero(std::numeric_limits<double>::quiet_NaN());
    else if (celda.startsWith(u'#'))
        m.AgregarNumero(celda.mid(1).toDouble());
    else
        m.AgregarCelda(celda);
}

// Follows the fill order every test uses: columns first, then ComenzarLlenado, one AgregarFila per
// row before its cells, and TerminarLlenado last. Vaciar first lets the same model be filled
// again.
void Llenar(ModeloConsulta &m, const QStringList &celdas)
{
    m.Vaciar();
    m.AgregarColumna(QStringLiteral("VALOR"));
    // Passes the number of rows to come; filaDescartada shows the count can be left out.
    m.ComenzarLlenado(celdas.size());
    for (const QString &c : celdas) {
        m.AgregarFila();
        Agregar(m, c);
    }
    m.TerminarLlenado();
}

// Reads each row of column 0 through data(), the path the list view paints from.
QStringList Mostrados(const ModeloConsulta &m)
{
    QStringList r;
    for (int f = 0; f < m.rowCount(); ++f)
        r << m.data(m.index(f, 0)).toString();
    return r;
}

// Reads the same cells through Texto(), which searching and exporting use, so the two can be
// compared row by row.
QStringList Textos(const ModeloConsulta &m)
{
    QStringList r;
    for (int f = 0; f < m.rowCount(); ++f)
        r << m.Texto(f, 0).toString();
    return r;
}

} // namespace

void TstModeloConsulta::columnaDeNumeros_data()
{
    QTest::addColumn<QStringList>("celdas");
    QTest::addColumn<QStringList>("esperado");

    // Numbers show with a decimal comma and no grouping: 1234.5 becomes "1234,5", and
    // 100000000000.125 keeps all its digits, with no exponent or rounding.
    QTest::newRow("amounts with the regional comma")
        << QStringList{"#1234.5", "#0.25", "#-3", "#100000000000.125"}
        << QStringList{"1234,5", "0,25", "-3", "100000000000,125"};
    QTest::newRow("empty cells among numbers") << QStringList{"", "#7", ""} << QStringList{"", "7", ""};
    // A text cell sets the column's kind but leaves how the number cells around it are shown
    // unchanged.
    QTest::newRow("a text after numbers turns the column into text")
        << QStringList{"#1.5", "#2", "sin precio", "#3.75"} << QStringList{"1,5", "2", "sin precio", "3,75"};
    QTest::newRow("a number after texts") << QStringList{"abc", "#0.5"} << QStringList{"abc", "0,5"};
    // A NaN read as a number shows as "nan".
    QTest::newRow("not a number read") << QStringList{"#1", "#nan"} << QStringList{"1", "nan"};
}

void TstModeloConsulta::columnaDeNumeros()
{
    QFETCH(QStringList, celdas);
    QFETCH(QStringList, esperado);
    EntornoPrueba entorno;
    ModeloConsulta m;
    const QAbstractItemModelTester contrato(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    Llenar(m, celdas);
    QCOMPARE(m.rowCount(), celdas.size());
    // What the list paints and what searching and exporting read agree, in
    // either order of first use.
    QCOMPARE(Mostrados(m), esperado);
    QCOMPARE(Textos(m), esperado);
    QCOMPARE(Mostrados(m), esperado);
}

void TstModeloConsulta::ordenComoSeLee_data()
{
    QTest::addColumn<QStringList>("celdas");
    QTest::addColumn<QStringList>("ascendente");
    QTest::addColumn<QStringList>("descendente");
    QTest::addColumn<int>("clase");

    // The sort classes are turned into ints because the data column holds an int and the test
    // compares it with ClaseDeOrden's result.
    const int texto = int(ClavesOrden::Clase::Texto), numero = int(ClavesOrden::Clase::Numero),
              fecha = int(ClavesOrden::Clase::Fecha);
    QTest::newRow("Spanish order, ñ after n")
        << QStringList{"Zapata", "Ñandú", "nube", "Álvarez", "Obra"}
        << QStringList{"Álvarez", "nube", "Ñandú", "Obra", "Zapata"}
        << QStringList{"Zapata", "Obra", "Ñandú", "nube", "Álvarez"} << texto;
    // Texts that differ only in case or accents are equal: they keep the
    // order they were read in, whichever the direction; ñ still counts.
    QTest::newRow("case and accents only tie")
        << QStringList{"peña", "Pena", "  PENA", "péna", "Peñaloza"}
        << QStringList{"Pena", "  PENA", "péna", "peña", "Peñaloza"}
        << QStringList{"Peñaloza", "peña", "Pena", "  PENA", "péna"} << texto;
    // Read as numbers: "1.000" is 1000 because the full stop groups thousands, and "2,5" is 2.5.
    // The empty cell goes first when ascending and last when descending.
    QTest::newRow("numbers written as text, by value")
        << QStringList{"10", "9", "", "-2", "1.000", "2,5"}
        << QStringList{"", "-2", "2,5", "9", "10", "1.000"}
        << QStringList{"1.000", "10", "9", "2,5", "-2", ""} << numero;
    QTest::newRow("amounts with thousands")
        << QStringList{"1.234,50", "999,99", "-5", "12.000", " 0,5 "}
        << QStringList{"-5", " 0,5 ", "999,99", "1.234,50", "12.000"}
        << QStringList{"12.000", "1.234,50", "999,99", " 0,5 ", "-5"} << numero;
    QTest::newRow("numbers read from the database")
        << QStringList{"#10", "#9.5", "", "#100", "#-1"}
        << QStringList{"", "-1", "9,5", "10", "100"}
        << QStringList{"100", "10", "9,5", "-1", ""} << numero;
    // Dates are day/month/year; "31/12/2023 08:30:00" sorts after the plain "31/12/2023" and
    // before "02/01/2024".
    QTest::newRow("dates by date, times too")
        << QStringList{"02/01/2024", "10/12/2023", "", "31/12/2023 08:30:00", "31/12/2023"}
        << QStringList{"", "10/12/2023", "31/12/2023", "31/12/2023 08:30:00", "02/01/2024"}
        << QStringList{"02/01/2024", "31/12/2023 08:30:00", "31/12/2023", "10/12/2023", ""} << fecha;
    // One cell that is no number makes the whole column text; "1.5" is no
    // number where the full stop groups thousands.
    QTest::newRow("a text among numbers")
        << QStringList{"10", "9", "sin precio", "1.5"}
        << QStringList{"1.5", "10", "9", "sin precio"}
        << QStringList{"sin precio", "9", "10", "1.5"} << texto;
    // 31 February is not a date, so the column sorts as text: "01/03/2024" comes before
    // "31/02/2024".
    QTest::newRow("an impossible date is text")
        << QStringList{"31/02/2024", "01/03/2024"}
        << QStringList{"01/03/2024", "31/02/2024"}
        << QStringList{"31/02/2024", "01/03/2024"} << texto;
}

void TstModeloConsulta::ordenComoSeLee()
{
    QFETCH(QStringList, celdas);
    QFETCH(QStringList, ascendente);
    QFETCH(QStringList, descendente);
    QFETCH(int, clase);
    EntornoPrueba entorno;
    ModeloConsulta m;
    const QAbstractItemModelTester contrato(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    Llenar(m, celdas);
    // ClaseDeOrden is read only after a sort, which is what decides the column's class.
    m.sort(0, Qt::AscendingOrder);
    QCOMPARE(Textos(m), ascendente);
    QCOMPARE(int(m.ClaseDeOrden(0)), clase);
    // Sorting again without refilling must reverse the order, except where rows tie.
    m.sort(0, Qt::DescendingOrder);
    QCOMPARE(Textos(m), descendente);
}

void TstModeloConsulta::ordenYBusquedaEnNumeros()
{
    EntornoPrueba entorno;
    ModeloConsulta m;
    const QAbstractItemModelTester contrato(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    Llenar(m, {"#10", "#9.5", "", "#100"});
    m.sort(0, Qt::AscendingOrder);
    // The empty cell sorts first, and the numbers sort by value, so "100" follows "10".
    QCOMPARE(Mostrados(m), (QStringList{"", "9,5", "10", "100"}));
    // Buscar returns the first row in the current sorted order whose cell matches: "9," finds
    // "9,5" at row 1, "10" finds row 2 before "100", and with no match it returns -1.
    QCOMPARE(m.Buscar(0, u"9,"), 1);
    QCOMPARE(m.Buscar(0, u"10"), 2);
    QCOMPARE(m.Buscar(0, u"11"), -1);
}

void TstModeloConsulta::cantidadEditadaEnNumeros()
{
    EntornoPrueba entorno;
    ModeloConsulta m;
    const QAbstractItemModelTester contrato(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    Llenar(m, {"#1", "#2"});
    m.sort(0, Qt::AscendingOrder);
    // After the sort row 0 holds 1. A typed "5,5" replaces it as text in a numeric column, and
    // display and Texto must both show it.
    m.FijarTexto(0, 0, QStringLiteral("5,5"));
    QCOMPARE(Mostrados(m), (QStringList{"5,5", "2"}));
    QCOMPARE(Textos(m), (QStringList{"5,5", "2"}));
    // A quantity typed since the last sort counts in the next one.
    m.sort(0, Qt::AscendingOrder);
    // The re-sort reads "5,5" as 5.5, so it now sorts after 2.
    QCOMPARE(Textos(m), (QStringList{"2", "5,5"}));
}

void TstModeloConsulta::filaDescartada()
{
    EntornoPrueba entorno;
    ModeloConsulta m;
    const QAbstractItemModelTester contrato(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Two columns, so each row takes a text cell and then a number cell.
    m.AgregarColumna(QStringLiteral("A"));
    m.AgregarColumna(QStringLiteral("B"));
    m.ComenzarLlenado();
    m.AgregarFila();
    m.AgregarCelda(u"uno");
    m.AgregarNumero(1);
    m.AgregarFila();
    m.AgregarCelda(u"dos"); // the row fails before its number: taken back
    // Takes back the whole open row, including the "dos" cell already added, so "tres" becomes row
    // 1 and rowCount is 2.
    m.DescartarFila();
    m.AgregarFila();
    m.AgregarCelda(u"tres");
    m.AgregarNumero(3.5);
    m.TerminarLlenado();
    QCOMPARE(m.rowCount(), 2);
    QCOMPARE(m.data(m.index(1, 0)).toString(), QStringLiteral("tres"));
    QCOMPARE(m.data(m.index(1, 1)).toString(), QStringLiteral("3,5"));
    // A whole number held as a number gives "1" through Texto, with no decimal part.
    QCOMPARE(m.Texto(0, 1).toString(), QStringLiteral("1"));
}

void TstModeloConsulta::busquedaSinAcentos()
{
    EntornoPrueba entorno;
    ModeloConsulta m;
    const QAbstractItemModelTester contrato(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    Llenar(m, {"  Peña", "Pena", "MÉNDEZ ", "#12.5", "José"});
    QCOMPARE(m.Buscar(0, u"mendez", true), 2);
    QCOMPARE(m.Buscar(0, u"mendez", false), -1);
    // Folding leaves ñ apart from n: "PEÑ" finds "  Peña" at row 0, while "pena" skips it and
    // finds "Pena" at row 1.
    QCOMPARE(m.Buscar(0, u"PEÑ", true), 0);
    QCOMPARE(m.Buscar(0, u"pena", true), 1);
    // A numeric cell is searched by its shown form with the decimal comma.
    QCOMPARE(m.Buscar(0, u"12,5", true), 3);
    // The folded keys follow the list's order and the quantities typed since.
    m.sort(0, Qt::DescendingOrder);
    // After the descending sort José's row has moved, and Buscar still points at it.
    QCOMPARE(m.Texto(m.Buscar(0, u"jose", true), 0).toString(), QStringLiteral("José"));
    m.FijarTexto(0, 0, QStringLiteral("Ñandú"));
    // The edit to row 0 is seen by the very next folded search, with no new sort in between.
    QCOMPARE(m.Buscar(0, u"ñandu", true), 0);

    // An accent typed must be there, in either case; none typed finds both forms.
    ModeloConsulta n;
    Llenar(n, {"Ramon", "Ramón", "MÉNDEZ"});
    // Both "Ramon" and "Ramón" match an unaccented search; the first row in the list wins.
    QCOMPARE(n.Buscar(0, u"ramon", true), 0);
    // A typed accent narrows the match to "Ramón" only, whatever the case.
    QCOMPARE(n.Buscar(0, u"RAMÓN", true), 1);
    QCOMPARE(n.Buscar(0, u"mén", true), 2);
    QCOMPARE(n.Buscar(0, u"RAMÓ", false), 1);
}

// Runs the tests under a QCoreApplication, because no widget is created here.
QTEST_GUILESS_MAIN(TstModeloConsulta)
#include "tst_modelo_consulta.moc"
