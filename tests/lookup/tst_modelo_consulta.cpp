#include "lookup/ModeloConsulta.h"
#include "support/EntornoPrueba.h"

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
    if (celda == u"#nan")
        m.AgregarNumero(std::numeric_limits<double>::quiet_NaN());
    else if (celda.startsWith(u'#'))
        m.AgregarNumero(celda.mid(1).toDouble());
    else
        m.AgregarCelda(celda);
}

void Llenar(ModeloConsulta &m, const QStringList &celdas)
{
    m.Vaciar();
    m.AgregarColumna(QStringLiteral("VALOR"));
    m.ComenzarLlenado(celdas.size());
    for (const QString &c : celdas) {
        m.AgregarFila();
        Agregar(m, c);
    }
    m.TerminarLlenado();
}

QStringList Mostrados(const ModeloConsulta &m)
{
    QStringList r;
    for (int f = 0; f < m.rowCount(); ++f)
        r << m.data(m.index(f, 0)).toString();
    return r;
}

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

    QTest::newRow("amounts with the regional comma")
        << QStringList{"#1234.5", "#0.25", "#-3", "#100000000000.125"}
        << QStringList{"1234,5", "0,25", "-3", "100000000000,125"};
    QTest::newRow("empty cells among numbers") << QStringList{"", "#7", ""} << QStringList{"", "7", ""};
    QTest::newRow("a text after numbers turns the column into text")
        << QStringList{"#1.5", "#2", "sin precio", "#3.75"} << QStringList{"1,5", "2", "sin precio", "3,75"};
    QTest::newRow("a number after texts") << QStringList{"abc", "#0.5"} << QStringList{"abc", "0,5"};
    QTest::newRow("not a number read") << QStringList{"#1", "#nan"} << QStringList{"1", "nan"};
}

void TstModeloConsulta::columnaDeNumeros()
{
    QFETCH(QStringList, celdas);
    QFETCH(QStringList, esperado);
    EntornoPrueba entorno;
    ModeloConsulta m;
    Llenar(m, celdas);
    QCOMPARE(m.rowCount(), celdas.size());
    // What the list paints and what searching and exporting read agree, in
    // either order of first use.
    QCOMPARE(Mostrados(m), esperado);
    QCOMPARE(Textos(m), esperado);
    QCOMPARE(Mostrados(m), esperado);
}

void TstModeloConsulta::ordenYBusquedaEnNumeros()
{
    EntornoPrueba entorno;
    ModeloConsulta m;
    Llenar(m, {"#10", "#9.5", "", "#100"});
    // Sorted as the texts the list shows, not by value, as every column sorts.
    m.sort(0, Qt::AscendingOrder);
    QCOMPARE(Mostrados(m), (QStringList{"", "10", "100", "9,5"}));
    QCOMPARE(m.Buscar(0, u"9,"), 3);
    QCOMPARE(m.Buscar(0, u"10"), 1);
    QCOMPARE(m.Buscar(0, u"11"), -1);
}

void TstModeloConsulta::cantidadEditadaEnNumeros()
{
    EntornoPrueba entorno;
    ModeloConsulta m;
    Llenar(m, {"#1", "#2"});
    m.FijarTexto(1, 0, QStringLiteral("5,5"));
    QCOMPARE(Mostrados(m), (QStringList{"1", "5,5"}));
    QCOMPARE(Textos(m), (QStringList{"1", "5,5"}));
}

void TstModeloConsulta::filaDescartada()
{
    EntornoPrueba entorno;
    ModeloConsulta m;
    m.AgregarColumna(QStringLiteral("A"));
    m.AgregarColumna(QStringLiteral("B"));
    m.ComenzarLlenado();
    m.AgregarFila();
    m.AgregarCelda(u"uno");
    m.AgregarNumero(1);
    m.AgregarFila();
    m.AgregarCelda(u"dos"); // the row fails before its number: taken back
    m.DescartarFila();
    m.AgregarFila();
    m.AgregarCelda(u"tres");
    m.AgregarNumero(3.5);
    m.TerminarLlenado();
    QCOMPARE(m.rowCount(), 2);
    QCOMPARE(m.data(m.index(1, 0)).toString(), QStringLiteral("tres"));
    QCOMPARE(m.data(m.index(1, 1)).toString(), QStringLiteral("3,5"));
    QCOMPARE(m.Texto(0, 1).toString(), QStringLiteral("1"));
}

void TstModeloConsulta::busquedaSinAcentos()
{
    EntornoPrueba entorno;
    ModeloConsulta m;
    Llenar(m, {"  Peña", "Pena", "MÉNDEZ ", "#12.5", "José"});
    QCOMPARE(m.Buscar(0, u"mendez", true), 2);
    QCOMPARE(m.Buscar(0, u"mendez", false), -1);
    QCOMPARE(m.Buscar(0, u"PEÑ", true), 0);
    QCOMPARE(m.Buscar(0, u"pena", true), 1);
    QCOMPARE(m.Buscar(0, u"12,5", true), 3);
    // The folded keys follow the list's order and the quantities typed since.
    m.sort(0, Qt::DescendingOrder);
    QCOMPARE(m.Texto(m.Buscar(0, u"jose", true), 0).toString(), QStringLiteral("José"));
    m.FijarTexto(0, 0, QStringLiteral("Ñandú"));
    QCOMPARE(m.Buscar(0, u"ñandu", true), 0);
}

QTEST_GUILESS_MAIN(TstModeloConsulta)
#include "tst_modelo_consulta.moc"
