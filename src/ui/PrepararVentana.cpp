/*
 * Fits a window to the free area of its screen, or of the primary screen, and does nothing without
 * a window or a screen. Full screen takes the whole area; otherwise the window is shrunk to fit
 * and centered.
 */
#include "PrepararVentana.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void PrepararVentana(QWidget *ventana, bool pantallaCompleta)
{
    if (!ventana)
        return;
    QScreen *pantalla = ventana->screen() ? ventana->screen() : QGuiApplication::primaryScreen();
    if (!pantalla)
        return;
    const QRect libre = pantalla->availableGeometry();
    if (pantallaCompleta) {
        ventana->setGeometry(libre);
        return;
    }
    // A 1400×900 window on a 1280×984 free area becomes 1280×900.
    const QSize tamano = ventana->size().boundedTo(libre.size());
    ventana->resize(tamano);
    QRect marco(QPoint(), tamano);
    marco.moveCenter(libre.center());
    ventana->move(marco.topLeft());
}
