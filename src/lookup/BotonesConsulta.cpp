/*
 * Builds the lookup windows' button band: a styled frame on the window with three buttons on that
 * frame, returned together; Qt's parenting leaves all of them owned by the window.
 */
#include "BotonesConsulta.h"

#include <QFrame>
#include <QPushButton>

BotonesConsulta BotonesConsulta::Crear(QWidget *ventana, const QString &ayudaNueva)
{
    BotonesConsulta b;
    b.Frame1 = new QFrame(ventana);
    b.Frame1->setObjectName(QStringLiteral("Frame1"));
    b.Frame1->setFrameShape(QFrame::StyledPanel);
    const auto boton = [&b](const QString &texto, const char *nombre) {
        auto *p = new QPushButton(texto, b.Frame1);
        p->setObjectName(QLatin1String(nombre));
        // Without auto-default, a button that takes focus does not become the default, so Enter
        // keeps going to CmdAceptar.
        p->setAutoDefault(false);
        return p;
    };
    b.CmdAceptar = boton(QStringLiteral("&Aceptar"), "CmdAceptar");
    b.CmdAceptar->setDefault(true);
    b.CmdCancelar = boton(QStringLiteral("&Cancelar"), "CmdCancelar");
    b.CmdNueva = boton(QStringLiteral("&Nueva Busqueda"), "CmdNueva");
    b.CmdNueva->setToolTip(ayudaNueva);
    return b;
}
