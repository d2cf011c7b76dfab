#include "support/EntornoPrueba.h"
#include "ui/VentanaAyuda.h"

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
    QTest::keyClick(&ventana, Qt::Key_Escape);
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

QTEST_MAIN(TstVentanaAyuda)
#include "tst_ventana_ayuda.moc"
