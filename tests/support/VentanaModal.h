#pragma once

#include "lookup/VentanasConsulta.h"

#include <QApplication>
#include <QStringList>
#include <QTimer>
#include <functional>

// A modal window as a test meets it: `pedir` shows a window of class W
// modally; once it is the modal window, `mirar` sees it and acts, and `cerrar`
// closes it when `mirar` left it open. True when the window was shown. What
// `mirar` finds is kept in the caller's variables and compared afterwards, so
// a failure is reported by the test function itself.
template <typename W>
bool MirarVentanaModal(const std::function<void()> &pedir, const std::function<void(W &)> &mirar,
                       const std::function<void(W &)> &cerrar)
{
    bool abierta = false;
    QTimer espera;
    espera.setInterval(5);
    QObject::connect(&espera, &QTimer::timeout, [&] {
        auto *ventana = qobject_cast<W *>(QApplication::activeModalWidget());
        if (!ventana)
            return;
        espera.stop();
        abierta = true;
        QApplication::setActiveWindow(ventana);
        mirar(*ventana);
        if (ventana->isVisible())
            cerrar(*ventana);
    });
    espera.start();
    pedir();
    espera.stop();
    return abierta;
}

// The values of a lookup's result collection, as texts; none when it is unset.
inline QStringList TextosDe(const Coleccion &c)
{
    QStringList r;
    if (c)
        for (const QVariant &v : *c)
            r << v.toString();
    return r;
}
