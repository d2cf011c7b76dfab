/*
 * Tests the progress sign kept by the shared Dll_Display. CartelInicio opens its window with a
 * title and a choice of cancel button. CartelMostrar updates up to three lines and reports
 * cancellation. CartelCerrar destroys the window. Every test uses the same shared object, so
 * cleanup closes the sign after each test and the next CartelInicio must produce a fresh window.
 * The tests reach into Lbf_CtrlDisplay's labels, button, timer and frame list, and step the wheel
 * by calling Timer1_Timer directly.
 */
#include "ui/Dll_Display.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// The progress sign: its lines, the cancel button, the turning wheel and a
// fresh window after closing.
class TstCartelProgreso : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every test function, even a failed one, so a sign left open cannot leak into the
    // next test.
    void cleanup() { Dll_Display::Compartido().CartelCerrar(); }

    void aspectoAlAbrir();
    void lineas_data();
    void lineas();
    void cancelar_data();
    void cancelar();
    void cuadrosAvanzanYVuelven();
    void cerrarYReabrirDaVentanaNueva();
    void cerrarSinCartelNoCreaNada();

private:
    // The three label texts in order, to compare with a row's expected list.
    static QStringList textos(const Lbf_CtrlDisplay &v)
    {
        return {v.LblCtrol[0]->text(), v.LblCtrol[1]->text(), v.LblCtrol[2]->text()};
    }
};

void TstCartelProgreso::aspectoAlAbrir()
{
    Dll_Display &cartel = Dll_Display::Compartido();
    cartel.CartelInicio(QStringLiteral("Conectando Base de Datos"), false);
    Lbf_CtrlDisplay *v = cartel.Ventana();
    QVERIFY(v);
    QVERIFY(v->isVisible());
    QVERIFY(!v->isModal());
    QCOMPARE(v->windowTitle(), QStringLiteral("Conectando Base de Datos"));
    QVERIFY(v->windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(v->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Opacity is compared on a rounded 0–255 scale, so 200/255 passes without exact floating-point
    // equality.
    QCOMPARE(qRound(v->windowOpacity() * 255), 200);
    QVERIFY(v->Timer1->isActive());
    QCOMPARE(v->Timer1->interval(), 100);
    QCOMPARE(v->Contador(), qint16(0));
    // Right after opening, the picture is the first frame of ImageList1.
    QCOMPARE(v->Image1->pixmap().toImage(), v->ImageList1[0].toImage());
    // Each label must also be findable by its object name LblCtrol_0 to LblCtrol_2, and the name
    // must give the same widget as the array.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(v->findChild<QLabel *>(QStringLiteral("LblCtrol_%1").arg(i)), v->LblCtrol[i]);
}

void TstCartelProgreso::lineas_data()
{
    using Linea = std::optional<QString>;
    QTest::addColumn<Linea>("l1");
    QTest::addColumn<Linea>("l2");
    QTest::addColumn<Linea>("l3");
    QTest::addColumn<QStringList>("esperado");
    // An empty optional leaves that line as it was; a present but null QString blanks it, as the
    // third row expects.
    const Linea nada;
    QTest::newRow("the three lines of the start-up") << Linea(QStringLiteral("Iniciando Aplicacion"))
                                         << Linea(QStringLiteral("DefConsultas"))
                                         << Linea(QStringLiteral("Espere por favor"))
                                         << QStringList{"Iniciando Aplicacion", "DefConsultas", "Espere por favor"};
    // The expected texts are the "uno", "dos", "tres" that lineas writes first, with only the
    // given lines replaced.
    QTest::newRow("only the second") << nada << Linea(QStringLiteral("nueva")) << nada
                                     << QStringList{"uno", "nueva", "tres"};
    QTest::newRow("a null line shows empty") << Linea(QString()) << nada << Linea(QString())
                                      << QStringList{"", "dos", ""};
    QTest::newRow("none") << nada << nada << nada << QStringList{"uno", "dos", "tres"};
}

void TstCartelProgreso::lineas()
{
    using Linea = std::optional<QString>;
    QFETCH(Linea, l1);
    QFETCH(Linea, l2);
    QFETCH(Linea, l3);
    QFETCH(QStringList, esperado);
    Dll_Display &cartel = Dll_Display::Compartido();
    cartel.CartelInicio(QStringLiteral("Procesando"), false);
    // Starts true, so the final check proves CartelMostrar writes false when nothing was pressed.
    bool cancelado = true;
    cartel.CartelMostrar(cancelado, QStringLiteral("uno"), QStringLiteral("dos"), QStringLiteral("tres"));
    cartel.CartelMostrar(cancelado, l1, l2, l3);
    QCOMPARE(textos(*cartel.Ventana()), esperado);
    QVERIFY(!cancelado);
}

void TstCartelProgreso::cancelar_data()
{
    QTest::addColumn<bool>("permiteCancelar");
    QTest::newRow("with a cancel button") << true;
    QTest::newRow("without a cancel button") << false;
}

void TstCartelProgreso::cancelar()
{
    QFETCH(bool, permiteCancelar);
    Dll_Display &cartel = Dll_Display::Compartido();
    cartel.CartelInicio(QStringLiteral("Procesando"), permiteCancelar);
    Lbf_CtrlDisplay *v = cartel.Ventana();
    QCOMPARE(v->CmdDisplayCancelar->isVisible(), permiteCancelar);
    QCOMPARE(v->CmdDisplayCancelar->text(), QStringLiteral("&Cancelar"));

    bool cancelado = true;
    cartel.CartelMostrar(cancelado);
    QVERIFY(!cancelado);

    // The operator can only press a button on show.
    if (permiteCancelar)
        QTest::mouseClick(v->CmdDisplayCancelar, Qt::LeftButton);
    // After the click, cancelado turns true and the button reads "Abortado"; without a button it
    // stays false.
    cartel.CartelMostrar(cancelado);
    QCOMPARE(cancelado, permiteCancelar);
    QCOMPARE(v->CmdDisplayCancelar->text(), permiteCancelar ? QStringLiteral("Abortado") : QStringLiteral("&Cancelar"));
    // A second call gives the same answer, so a cancellation stays reported instead of being
    // consumed once.
    cartel.CartelMostrar(cancelado);
    QCOMPARE(cancelado, permiteCancelar);
}

void TstCartelProgreso::cuadrosAvanzanYVuelven()
{
    Dll_Display &cartel = Dll_Display::Compartido();
    cartel.CartelInicio(QStringLiteral("Procesando"), false);
    Lbf_CtrlDisplay *v = cartel.Ventana();
    QCOMPARE(v->ImageList1.size(), 12);
    // Twelve different pictures, or the wheel would seem to stand still.
    QSet<qint64> distintos;
    for (const QPixmap &cuadro : v->ImageList1) {
        const QImage imagen = cuadro.toImage();
        distintos.insert(qHashBits(imagen.constBits(), imagen.sizeInBytes()));
    }
    QCOMPARE(distintos.size(), 12);

    // Thirteen ticks show frames 1 to 12 and then frame 1 again, leaving Contador at 1, so the
    // wheel wraps after twelve.
    const QList<int> cuadrosEsperados{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 1};
    for (int esperado : cuadrosEsperados) {
        v->Timer1_Timer();
        QCOMPARE(v->Image1->pixmap().toImage(), v->ImageList1[esperado - 1].toImage());
    }
    QCOMPARE(v->Contador(), qint16(1));

    // The real clock drives the same ticks while events are served.
    const qint16 antes = v->Contador();
    // QTRY polls while serving events, so the 100 ms Timer1 should change the counter well within
    // two seconds.
    QTRY_VERIFY_WITH_TIMEOUT(v->Contador() != antes, 2000);
}

void TstCartelProgreso::cerrarYReabrirDaVentanaNueva()
{
    Dll_Display &cartel = Dll_Display::Compartido();
    cartel.CartelInicio(QStringLiteral("Primero"), true);
    // The QPointer turns null when the window is deleted, which is how the test proves
    // CartelCerrar destroys it.
    QPointer<Lbf_CtrlDisplay> primera = cartel.Ventana();
    bool cancelado = false;
    cartel.CartelMostrar(cancelado, QStringLiteral("uno"), QStringLiteral("dos"), QStringLiteral("tres"));
    // Wheel, lines and button are all moved off their starting state, so the checks after
    // reopening show nothing carried over.
    for (int i = 0; i < 5; ++i)
        primera->Timer1_Timer();
    primera->CmdDisplayCancelar->click();

    cartel.CartelCerrar();
    QVERIFY(!primera);
    QVERIFY(!cartel.Ventana());

    cartel.CartelInicio(QStringLiteral("Segundo"), true);
    Lbf_CtrlDisplay *v = cartel.Ventana();
    QCOMPARE(v->Contador(), qint16(0));
    QCOMPARE(v->CmdDisplayCancelar->text(), QStringLiteral("&Cancelar"));
    QCOMPARE(textos(*v), QStringList({"", "", ""}));
    cartel.CartelMostrar(cancelado);
    QVERIFY(!cancelado);
}

void TstCartelProgreso::cerrarSinCartelNoCreaNada()
{
    Dll_Display &cartel = Dll_Display::Compartido();
    // Runs with no sign open, since cleanup closed the last one; closing must then create nothing.
    cartel.CartelCerrar();
    QVERIFY(!cartel.Ventana());
    // The object name in the failure message points to whichever top-level widget is still
    // visible.
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
}

QTEST_MAIN(TstCartelProgreso)
#include "tst_cartel_progreso.moc"
