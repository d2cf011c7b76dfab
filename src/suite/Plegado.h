#pragma once

#include <QString>
#include <QStringView>

// Texts as the accent-blind search compares them: letter case folded and the
// accents of the letters taken off (á, à, ä, â → a; ü → u; ç → c), except that
// ñ stays ñ: in Spanish it is a letter of its own, and "pena" is not "peña".
// One UTF-16 unit gives one, so a folded text keeps the positions of its source.
namespace Plegado {

char16_t SinAcento(char16_t c);
QString SinAcentos(QStringView texto);
// Folds `texto` into `destino` (as many units as `texto` has).
void SinAcentos(QStringView texto, char16_t *destino);

}
