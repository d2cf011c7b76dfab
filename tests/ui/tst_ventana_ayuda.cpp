#include "support/EntornoPrueba.h"
#include "ui/VentanaAyuda.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTextBrowser>

// The help window: the page beside the program, read without a web browser.
class TstVentanaAyuda : public QObject
{
    Q_OBJECT

private slots:
    void muestraLaPagina();
    void paginaQueFalta();
    void laAyudaDelProgramaNombraSusTeclas();
    void conUnaVentanaModal();
};

void TstVentanaAyuda::muestraLaPagina()
{
    EntornoPrueba entorno;
    QVERIFY(EscribirArchivo(entorno.ruta(QStringLiteral("htmlhelp/ayuda.html")),
                            "<html><body><h1>Ayuda</h1><p>Vista Previa guarda y abre la consulta.</p></body></html>"));
    VentanaAyuda ventana;
    ventana.Mostrar(entorno.ruta(QStringLiteral("htmlhelp/ayuda.html")));
    QVERIFY(ventana.isVisible());
    QVERIFY(ventana.Pagina()->toPlainText().contains(QStringLiteral("Vista Previa guarda y abre la consulta.")));
    // Escape where the keyboard is: in the page.
    QApplication::setActiveWindow(&ventana);
    QVERIFY(QTest::qWaitForWindowActive(&ventana));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(ventana.Pagina()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!ventana.isVisible());
}

void TstVentanaAyuda::paginaQueFalta()
{
    EntornoPrueba entorno;
    VentanaAyuda ventana;
    ventana.Mostrar(entorno.ruta(QStringLiteral("htmlhelp/no_esta.html")));
    QVERIFY(ventana.Pagina()->toPlainText().contains(QStringLiteral("No se encontró la página de ayuda")));
}

// An operator who reads the page finds every key the windows answer.
void TstVentanaAyuda::laAyudaDelProgramaNombraSusTeclas()
{
    VentanaAyuda ventana;
    ventana.Mostrar(QStringLiteral(AYUDA));
    const QString pagina = ventana.Pagina()->toPlainText();
    for (const char *tecla : {"F1", "F5", "Ctrl+F5", "Ctrl+E", "F12", "Alt+R", "Alt+T", "Alt+Q", "Esc", "ro pe", "ro*pe"})
        QVERIFY2(pagina.contains(QLatin1String(tecla)), tecla);
}

void TstVentanaAyuda::conUnaVentanaModal()
{
    // The help opened from the editor, then a modal lookup over the editor:
    // the page still takes Escape; and F1 in the lookup shows the page over it.
    // Keys go in as the window system gives them, which a blocked window never gets.
    EntornoPrueba entorno;
    const QString pagina = entorno.ruta(QStringLiteral("htmlhelp/ayuda.html"));
    QVERIFY(EscribirArchivo(pagina, "<html><body><p>Ctrl+E exporta las filas.</p></body></html>"));
    QWidget editor;
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    auto *ventana = new VentanaAyuda(&editor);
    ventana->AtenderF1(pagina);
    QTest::keyClick(editor.windowHandle(), Qt::Key_F1);
    QVERIFY(ventana->isVisible());

    QDialog consulta(&editor);
    auto *caja = new QLineEdit(&consulta);
    consulta.setModal(true);
    consulta.show();
    QVERIFY(QTest::qWaitForWindowExposed(&consulta));
    caja->setFocus();
    QTest::keyClick(ventana->windowHandle(), Qt::Key_Escape);
    QVERIFY(!ventana->isVisible());
    QVERIFY(consulta.isVisible());

    QApplication::setActiveWindow(&consulta);
    QTest::keyClick(consulta.windowHandle(), Qt::Key_F1);
    QVERIFY(ventana->isVisible());
    QVERIFY(caja->text().isEmpty());
    QTest::keyClick(ventana->windowHandle(), Qt::Key_Escape);
    QVERIFY(!ventana->isVisible());
    QVERIFY(consulta.isVisible()); // Escape was the page's, not the lookup's
}

QTEST_MAIN(TstVentanaAyuda)
#include "tst_ventana_ayuda.moc"
