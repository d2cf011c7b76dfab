#pragma once

class QCoreApplication;

// Qt's own texts and dates (the file dialog, the context menus of the boxes,
// the standard buttons) in Spanish, as the rest of the program speaks. Loaded
// before any window is shown; returns whether Qt's Spanish catalogue was found
// (without it those texts stay in English and nothing else changes).
bool CargarTraduccionesQt(QCoreApplication &aplicacion);
