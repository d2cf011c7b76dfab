#include "suite/DialogoOperador.h"
#include "suite/Pasos.h"

#include <QTest>
#include <stdexcept>
#include <vector>

Q_DECLARE_METATYPE(Pasos::Accion)

namespace {

// Runs steps scripted one letter per run of the step ("o" runs through, "e"
// raises an error numbered as the step, "t" ends the routine: "eo" fails once,
// then runs through) under a treatment that gives the scripted answers ("R"
// repeat, "S" next, "X" leave), and writes down what happened: "2" step 2 ran
// through, "2!" it raised, "2t" it ended the routine, "R2" the treatment was
// given step 2's error and answered repeat.
struct Rutina
{
    QStringList pasos;
    QString respuestas;
    QStringList traza;

    bool ejecutar()
    {
        std::vector<int> corridas(size_t(pasos.size()), 0);
        const auto paso = [&](int n) -> Pasos::Paso {
            return [this, &corridas, n] {
                const QString guion = pasos.at(n - 1);
                const QChar que = guion.at(qMin(corridas[size_t(n - 1)]++, int(guion.size()) - 1));
                if (que == u'e') {
                    traza << QString::number(n) + u'!';
                    ErrorEjecucion::Lanzar(n, QStringLiteral("step %1").arg(n));
                }
                if (que == u't') {
                    traza << QString::number(n) + u't';
                    Pasos::Terminar();
                }
                traza << QString::number(n);
            };
        };
        const Pasos::Tratamiento tratar = [this](const ErrorEjecucion &e) {
            const QChar r = respuestas.isEmpty() ? u'?' : respuestas.at(0);
            respuestas.remove(0, 1);
            traza << r + QString::number(e.Number);
            return r == u'R' ? Pasos::Accion::Repetir : r == u'S' ? Pasos::Accion::Siguiente : Pasos::Accion::Salir;
        };
        switch (pasos.size()) {
        case 0: return Pasos::Ejecutar({}, tratar);
        case 1: return Pasos::Ejecutar({paso(1)}, tratar);
        case 2: return Pasos::Ejecutar({paso(1), paso(2)}, tratar);
        default: return Pasos::Ejecutar({paso(1), paso(2), paso(3)}, tratar);
        }
    }
};

}

// The steps runner the routines are written on: the steps in order, and each
// failure handed to the routine's treatment, which decides how to go on.
class TstPasos : public QObject
{
    Q_OBJECT

private slots:
    void ejecutar_data();
    void ejecutar();
    void otrosErroresSalenDeLaRutina();
    void omitirSigueConLaSiguiente();
    void segunRespuesta_data();
    void segunRespuesta();
};

void TstPasos::ejecutar_data()
{
    QTest::addColumn<QStringList>("pasos");
    QTest::addColumn<QString>("respuestas");
    QTest::addColumn<QString>("traza");
    QTest::addColumn<bool>("completa");

    QTest::newRow("every step once, in order") << QStringList{"o", "o", "o"} << "" << "1 2 3" << true;
    QTest::newRow("no steps") << QStringList{} << "" << "" << true;
    QTest::newRow("repeat runs the failing step again") << QStringList{"o", "eo", "o"} << "R" << "1 2! R2 2 3" << true;
    QTest::newRow("repeat as long as it fails") << QStringList{"eeo", "o"} << "RR" << "1! R1 1! R1 1 2" << true;
    QTest::newRow("next skips only the failing step") << QStringList{"o", "e", "o"} << "S" << "1 2! S2 3" << true;
    QTest::newRow("next on the last step completes") << QStringList{"o", "e"} << "S" << "1 2! S2" << true;
    QTest::newRow("leave stops the routine") << QStringList{"o", "e", "o"} << "X" << "1 2! X2" << false;
    QTest::newRow("leave after repeating") << QStringList{"ee", "o"} << "RX" << "1! R1 1! X1" << false;
    QTest::newRow("each failure asked on its own") << QStringList{"e", "eo", "e"} << "SRS" << "1! S1 2! R2 2 3! S3"
                                                    << true;
    QTest::newRow("end from a step, the treatment not asked") << QStringList{"o", "t", "o"} << "" << "1 2t" << true;
    QTest::newRow("end from a repeated step") << QStringList{"et", "o"} << "R" << "1! R1 1t" << true;
}

void TstPasos::ejecutar()
{
    QFETCH(QStringList, pasos);
    QFETCH(QString, respuestas);
    QFETCH(QString, traza);
    QFETCH(bool, completa);
    Rutina rutina{pasos, respuestas, {}};
    QCOMPARE(rutina.ejecutar(), completa);
    QCOMPARE(rutina.traza.join(u' '), traza);
    QVERIFY2(rutina.respuestas.isEmpty(), qPrintable(QStringLiteral("answers left: ") + rutina.respuestas));
}

// Only the routine's run-time errors are its treatment's: anything else leaves
// the routine at once, for its caller to deal with.
void TstPasos::otrosErroresSalenDeLaRutina()
{
    QStringList traza;
    const auto tratar = [&](const ErrorEjecucion &) {
        traza << QStringLiteral("treated");
        return Pasos::Accion::Siguiente;
    };
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             Pasos::Ejecutar({[&] { traza << QStringLiteral("1"); },
                                              [&] { throw std::runtime_error("not a run-time error"); },
                                              [&] { traza << QStringLiteral("3"); }},
                                             tratar));
    QCOMPARE(traza, QStringList{QStringLiteral("1")});
}

void TstPasos::omitirSigueConLaSiguiente()
{
    QStringList traza;
    const auto falla = [&](int n) {
        return [&traza, n] {
            traza << QString::number(n);
            ErrorEjecucion::Lanzar(n, {});
        };
    };
    const bool completa =
        Pasos::Ejecutar({falla(1), falla(2), [&] { traza << QStringLiteral("3"); }}, Pasos::Omitir);
    QVERIFY(completa);
    QCOMPARE(traza.join(u' '), QStringLiteral("1 2 3"));
}

void TstPasos::segunRespuesta_data()
{
    QTest::addColumn<int>("respuesta");
    QTest::addColumn<Pasos::Accion>("accion");
    QTest::newRow("retry repeats") << int(DialogoOperador::vbRetry) << Pasos::Accion::Repetir;
    QTest::newRow("ignore goes on") << int(DialogoOperador::vbIgnore) << Pasos::Accion::Siguiente;
    QTest::newRow("abort leaves") << int(DialogoOperador::vbAbort) << Pasos::Accion::Salir;
    QTest::newRow("cancel leaves") << int(DialogoOperador::vbCancel) << Pasos::Accion::Salir;
    QTest::newRow("OK leaves") << int(DialogoOperador::vbOK) << Pasos::Accion::Salir;
    QTest::newRow("no answer leaves") << 0 << Pasos::Accion::Salir;
}

void TstPasos::segunRespuesta()
{
    QFETCH(int, respuesta);
    QFETCH(Pasos::Accion, accion);
    QCOMPARE(Pasos::SegunRespuesta(respuesta), accion);
}

QTEST_GUILESS_MAIN(TstPasos)
#include "tst_pasos.moc"
