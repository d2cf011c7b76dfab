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

// Whether a typed text holds an accented letter (ñ is no accent: it is a letter).
bool TieneAcentos(QStringView texto);

// A text the operator typed, sought as the accent switch says. Off: as typed,
// letter case ignored. On: the accents count when typed: a text without them
// finds every form ("Ramon": Ramon and Ramón), a text with one finds only its
// own ("Ramón": Ramón), and ñ is never n either way.
class Buscado
{
public:
    Buscado() = default;
    Buscado(QStringView texto, bool sinAcentos);

    bool Vacio() const { return m_texto.isEmpty(); }
    // Whether the texts are compared folded (the switch on and no accent typed).
    bool Plegar() const { return m_plegar; }
    // Whether `en` holds the text anywhere / starts with it.
    bool Contenido(QStringView en) const;
    bool AlInicio(QStringView en) const;

private:
    QString m_texto; // folded when m_plegar
    bool m_plegar = false;
};

}
