/*
 * Drives the real Qt dialogs behind DialogoOperadorQt. Each test schedules a callback with
 * alAparecer, then opens a modal dialog whose event loop runs that callback, which inspects the
 * dialog and presses a button or key. MsgBox is checked for the buttons a style shows, the code
 * the pressed button returns, and the title, text and icon. Escape is checked to cancel. InputBox
 * is checked for the typed text and the aceptado flag.
 */
#include "ui/DialogoOperadorQt.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// The program's real dialogs: Spanish buttons, answer codes, titles and icons.
class TstDialogoOperadorQt : public QObject
{
    Q_OBJECT

private slots:
    void botonesYRespuestas_data();
    void botonesYRespuestas();
    void escapeCancela();
    void entradaDeTexto();

private:
    // Runs `accion` on the modal box as soon as it shows.
    template <typename F>
    static void alAparecer(F accion)
    {
        // A zero-delay single shot fires only once an event loop runs, here the modal dialog's own
        // loop started by the call that follows, so the dialog is already active.
        QTimer::singleShot(0, [accion] {
            QWidget *modal = QApplication::activeModalWidget();
            // QVERIFY inside the lambda returns from the lambda, not from the test function.
            QVERIFY(modal);
            accion(modal);
        });
    }
};

void TstDialogoOperadorQt::botonesYRespuestas_data()
{
    QTest::addColumn<int>("estilo");
    QTest::addColumn<QStringList>("botones");
    QTest::addColumn<QString>("pulsado");
    QTest::addColumn<int>("respuesta");
    QTest::addColumn<int>("icono");
    QTest::newRow("OK") << 0 << QStringList{"&Aceptar"} << "&Aceptar" << 1 << int(QMessageBox::NoIcon);
    // Each style combines a button set and an icon by OR, as the row names state; respuesta is the
    // code the pressed button must give.
    QTest::newRow("abort retry ignore, critical")
        << 18 << QStringList{"&Anular", "&Reintentar", "&Omitir"} << "&Omitir" << 5 << int(QMessageBox::Critical);
    QTest::newRow("yes no, question") << (4 | 32) << QStringList{"&Sí", "&No"} << "&No" << 7 << int(QMessageBox::Question);
    QTest::newRow("yes no cancel") << 3 << QStringList{"&Sí", "&No", "&Cancelar"} << "&Sí" << 6 << int(QMessageBox::NoIcon);
    QTest::newRow("retry cancel, exclamation")
        << (5 | 48) << QStringList{"&Reintentar", "&Cancelar"} << "&Reintentar" << 4 << int(QMessageBox::Warning);
    QTest::newRow("OK cancel, information")
        << (1 | 64) << QStringList{"&Aceptar", "&Cancelar"} << "&Cancelar" << 2 << int(QMessageBox::Information);
}

void TstDialogoOperadorQt::botonesYRespuestas()
{
    QFETCH(int, estilo);
    QFETCH(QStringList, botones);
    QFETCH(QString, pulsado);
    QFETCH(int, respuesta);
    QFETCH(int, icono);
    QStringList vistos;
    QString titulo, texto;
    int iconoVisto = -1;
    alAparecer([&](QWidget *modal) {
        auto *caja = qobject_cast<QMessageBox *>(modal);
        QVERIFY(caja);
        titulo = caja->windowTitle();
        texto = caja->text();
        iconoVisto = caja->icon();
        // All texts are gathered before any click, because the click closes the box.
        for (QAbstractButton *b : caja->buttons())
            vistos << b->text();
        for (QAbstractButton *b : caja->buttons())
            if (b->text() == pulsado)
                b->click();
    });
    DialogoOperadorQt dialogos;
    // The \r between the lines must reach the box as a newline, as the text check below requires.
    QCOMPARE(dialogos.MsgBox(QStringLiteral("Línea 1\rLínea 2"), estilo, QStringLiteral("Atención")), respuesta);
    // Both lists are sorted, because the order in which QMessageBox lays out its buttons depends
    // on the platform.
    std::sort(vistos.begin(), vistos.end());
    std::sort(botones.begin(), botones.end());
    QCOMPARE(vistos, botones);
    QCOMPARE(titulo, QStringLiteral("Atención"));
    QCOMPARE(texto, QStringLiteral("Línea 1\nLínea 2"));
    QCOMPARE(iconoVisto, icono);
}

void TstDialogoOperadorQt::escapeCancela()
{
    alAparecer([](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    DialogoOperadorQt dialogos;
    // Escape on a Yes/No box, which has no Cancel button, must give vbNo.
    QCOMPARE(dialogos.MsgBox(QStringLiteral("¿Seguir?"), DialogoOperador::vbYesNo, {}), int(DialogoOperador::vbNo));
}

void TstDialogoOperadorQt::entradaDeTexto()
{
    DialogoOperadorQt dialogos;
    alAparecer([](QWidget *modal) {
        auto *dialogo = qobject_cast<QInputDialog *>(modal);
        QVERIFY(dialogo);
        QCOMPARE(dialogo->labelText(), QStringLiteral("ingrese el password:"));
        // The line edit is found as a child, because QInputDialog has no accessor for it; Return
        // accepts.
        dialogo->findChild<QLineEdit *>()->setText(QStringLiteral("clave"));
        QTest::keyClick(dialogo, Qt::Key_Return);
    });
    bool aceptado = false;
    QCOMPARE(dialogos.InputBox(QStringLiteral("ingrese el password:"), QStringLiteral("Password Access"), {}, &aceptado),
             QStringLiteral("clave"));
    QVERIFY(aceptado);

    alAparecer([](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    // Cancelling returns an empty string, not the initial "inicial", and sets aceptado to false on
    // the same object used above.
    QCOMPARE(dialogos.InputBox(QStringLiteral("x"), {}, QStringLiteral("inicial"), &aceptado), QString());
    QVERIFY(!aceptado);
}

QTEST_MAIN(TstDialogoOperadorQt)
#include "tst_dialogo_operador_qt.moc"
