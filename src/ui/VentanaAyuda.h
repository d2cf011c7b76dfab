#pragma once

#include <QWidget>

class QTextBrowser;

// The program's help: the HTML page beside the program shown in a window of
// its own, so that it reads the same on a machine without a web browser.
// Escape closes it; links inside the page are followed in the same window.
class VentanaAyuda final : public QWidget
{
    Q_OBJECT

public:
    explicit VentanaAyuda(QWidget *parent = nullptr);

    // Shows the page `archivo`, or a word that it is missing.
    void Mostrar(const QString &archivo);
    QTextBrowser *Pagina() const { return m_pagina; }

protected:
    void keyPressEvent(QKeyEvent *evento) override;

private:
    QTextBrowser *m_pagina;
};
