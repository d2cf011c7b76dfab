#pragma once

#include <QPointer>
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
    ~VentanaAyuda() override;

    // Shows the page `archivo`, or a word that it is missing.
    void Mostrar(const QString &archivo);
    // F1 in any window of the program shows `archivo`. A modal window (a
    // lookup, the verification report), open before or after the page, does
    // not keep the page from the keyboard: the page stands over it.
    void AtenderF1(const QString &archivo);
    QTextBrowser *Pagina() const { return m_pagina; }

protected:
    void keyPressEvent(QKeyEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    // The page belongs to `ventana` for the window system while it is shown:
    // a modal `ventana` then leaves it usable.
    void Sobre(QWidget *ventana);

    QTextBrowser *m_pagina;
    QString m_archivo;
    QPointer<QWidget> m_dueno; // the window the page stands over
    bool m_atiendeF1 = false;
};
