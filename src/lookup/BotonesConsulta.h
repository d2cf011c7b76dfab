#pragma once

#include <QString>

class QFrame;
class QPushButton;
class QWidget;

// The button band both lookup windows end with: Frame1 holding "&Aceptar"
// (the default button), "&Cancelar" and "&Nueva Busqueda", named as the
// windows' handlers and tests know them.
struct BotonesConsulta
{
    QFrame *Frame1;
    QPushButton *CmdAceptar;
    QPushButton *CmdCancelar;
    QPushButton *CmdNueva;

    // `ayudaNueva`: what the new search does in that window.
    static BotonesConsulta Crear(QWidget *ventana, const QString &ayudaNueva);
};
