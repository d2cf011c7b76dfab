#include "records/ArchivoConsultas.h"
#include "lookup/AnchosConsulta.h"
#include "support/EntornoPrueba.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSet>
#include <QTest>

#include <memory>
#include <vector>

// Two instances of the program on one folder, as two real processes given the
// start signal at the same instant: neither loses what the other wrote, in the
// width file or in the definition file.
class TstConcurrencia : public QObject
{
    Q_OBJECT

private slots:
    void dosInstanciasGrabanAnchos();
    void dosInstanciasGuardanDefiniciones();
    void quitarColumnasNoDeshaceUnGuardado();

private:
    // Starts one helper per argument list, waits until each is ready, releases
    // them all at once and waits for every one to end well.
    static bool aLaVez(const QList<QStringList> &argumentos);
};

bool TstConcurrencia::aLaVez(const QList<QStringList> &argumentos)
{
    std::vector<std::unique_ptr<QProcess>> procesos;
    for (const QStringList &args : argumentos) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QStringLiteral(AYUDANTE), args);
        procesos.push_back(std::move(p));
    }
    for (auto &p : procesos) {
        while (!p->canReadLine())
            if (!p->waitForReadyRead(10000)) {
                qWarning("helper %s never became ready", qPrintable(p->arguments().join(u' ')));
                return false;
            }
        if (p->readLine().trimmed() != "listo")
            return false;
    }
    for (auto &p : procesos)
        p->write("\n");
    for (auto &p : procesos)
        p->waitForBytesWritten(1000);
    bool bien = true;
    for (auto &p : procesos) {
        if (!p->waitForFinished(120000) || p->exitStatus() != QProcess::NormalExit || p->exitCode() != 0) {
            qWarning("helper %s failed (exit %d)", qPrintable(p->arguments().join(u' ')), p->exitCode());
            bien = false;
        }
    }
    return bien;
}

// Two lookups of two instances closed at the same moment, round after round:
// each round's two entries, and every earlier one, are in the file afterwards.
void TstConcurrencia::dosInstanciasGrabanAnchos()
{
    EntornoPrueba entorno;
    constexpr int kRondas = 50;
    QElapsedTimer reloj;
    reloj.start();
    for (int ronda = 0; ronda < kRondas; ++ronda) {
        QVERIFY(aLaVez({{QStringLiteral("anchos"), entorno.carpeta(), QStringLiteral("VT_A%1").arg(ronda)},
                        {QStringLiteral("anchos"), entorno.carpeta(), QStringLiteral("VT_B%1").arg(ronda)}}));
        const QList<AnchosConsulta::Entrada> entradas = AnchosConsulta::Leer(entorno.ruta(AnchosConsulta::kArchivo));
        QSet<QString> tablas;
        for (const AnchosConsulta::Entrada &e : entradas) {
            QCOMPARE(e.anchos, QStringLiteral("1200|1500,5|900|"));
            tablas.insert(e.tabla);
        }
        QCOMPARE(entradas.size(), 2 * (ronda + 1));
        QVERIFY2(tablas.contains(QStringLiteral("VT_A%1").arg(ronda)), qPrintable(QString::number(ronda)));
        QVERIFY2(tablas.contains(QStringLiteral("VT_B%1").arg(ronda)), qPrintable(QString::number(ronda)));
    }
    QCOMPARE(QDir(entorno.carpeta()).entryList({QStringLiteral("*.AUX")}, QDir::Files), QStringList());
    qInfo("%d rounds of two width writers in %lld ms", kRondas, reloj.elapsed());
}

// Two instances appending new definitions at once: every save has its record,
// each name once.
void TstConcurrencia::dosInstanciasGuardanDefiniciones()
{
    EntornoPrueba entorno;
    constexpr int kPorInstancia = 1000;
    const QString ruta = entorno.ruta(ArchivoConsultas::kNombreArchivo);
    QElapsedTimer reloj;
    reloj.start();
    const QString n = QString::number(kPorInstancia);
    QVERIFY(aLaVez({{QStringLiteral("guardar"), ruta, QStringLiteral("UNO_"), n},
                    {QStringLiteral("guardar"), ruta, QStringLiteral("DOS_"), n}}));
    qsizetype resto = -1;
    const QList<QByteArray> registros = ArchivoConsultas::LeerRegistros(ruta, &resto);
    QCOMPARE(resto, 0);
    QCOMPARE(registros.size(), 2 * kPorInstancia);
    QSet<QString> nombres;
    for (const QByteArray &bytes : registros) {
        RegistroConsulta r;
        r.Leer(bytes);
        nombres.insert(r.Nombre.trimmed());
    }
    QCOMPARE(nombres.size(), 2 * kPorInstancia);
    for (int i = 0; i < kPorInstancia; ++i) {
        QVERIFY(nombres.contains(QStringLiteral("UNO_%1").arg(i)));
        QVERIFY(nombres.contains(QStringLiteral("DOS_%1").arg(i)));
    }
    qInfo("2 x %d concurrent definition saves in %lld ms", kPorInstancia, reloj.elapsed());
}

// The editor of one instance saves a definition again and again while the
// verification of another takes a column out of it: the removal never writes
// back an older save (the editor finds each of its saves in place before the
// next one), and the last save's column is there at the end.
void TstConcurrencia::quitarColumnasNoDeshaceUnGuardado()
{
    EntornoPrueba entorno;
    constexpr int kVeces = 1000;
    const QString ruta = entorno.ruta(ArchivoConsultas::kNombreArchivo);
    ArchivoConsultas::GuardarDefinicion(ruta, QStringLiteral("CLIENTES"), QStringLiteral("VT_T"),
                                        {QStringLiteral("FIJA"), QStringLiteral("PRIMERA")}, QString());
    const QString n = QString::number(kVeces);
    QVERIFY(aLaVez({{QStringLiteral("editar"), ruta, QStringLiteral("CLIENTES"), n},
                    {QStringLiteral("quitar"), ruta, QStringLiteral("CLIENTES"), n}}));
    const ArchivoConsultas::DefinicionCargada d = ArchivoConsultas::CargarDefinicion(ruta, QStringLiteral("CLIENTES"));
    QVERIFY(d.existe);
    QVERIFY2(d.columnas.contains(QStringLiteral("ULTIMA_%1").arg(kVeces - 1)), qPrintable(d.columnas.join(u'|')));
    QCOMPARE(ArchivoConsultas::LeerRegistros(ruta).size(), 1);
}

QTEST_GUILESS_MAIN(TstConcurrencia)
#include "tst_concurrencia.moc"
