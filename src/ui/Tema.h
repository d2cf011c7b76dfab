#pragma once

#include <QString>

class QWidget;

// The suite's look on a window: a skin chosen per workstation user and
// database in the suite's settings file, and one font name and size for the
// window's ordinary controls.

// The three settings of the look, as the settings file gives them for the
// workstation's user and the open database.
struct AjustesTema
{
    QString fuente;    // "Font": the font name, trimmed ("Segoe UI" when absent)
    double tamano = 0; // "FontSize": the number in the trimmed text (9 when absent)
    int estilo = 0;    // "Styles": the skin number, rounded (4 when absent; 0 for a non-number)
};

// Reads "Font", "FontSize" and "Styles", in that order, each from the section
// USER_DATABASE + the key's own name ("JUAN_EMPRESAFont").
AjustesTema LeerAjustesTema();

// The look file of a skin number, relative to the application folder:
// 1 to 4 have a look each, and any other number the fifth.
QString ArchivoEstilo(int estilo);

// Gives `ventana` the look of its skin number and the font of the settings to
// its ordinary controls (buttons, labels, text boxes, check and option boxes,
// combo boxes, lists and tab widgets), except one in the Marlett font or in
// type above 12 points. Controls the window creates later (a search box for
// each column) follow the same rule when they are first shown.
// Nothing fails: a missing settings file gives the defaults, and a missing or
// unreadable look file leaves the window with Qt's own style. The window's own
// style sheet, if it had one, is replaced by the look's.
void AplicarTema(QWidget *ventana);
