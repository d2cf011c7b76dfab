#pragma once

class QWidget;

// The suite's preparation of a window before it is shown: the window is kept
// inside the screen's free area (never wider or taller than it) and centred
// on it. `pantallaCompleta` gives the window the whole free area instead.
void PrepararVentana(QWidget *ventana, bool pantallaCompleta);
