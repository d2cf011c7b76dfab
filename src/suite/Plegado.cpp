#include "Plegado.h"

#include <array>

namespace {

char16_t Calcular(char16_t c)
{
    if (c == u'ñ' || c == u'Ñ')
        return u'ñ';
    QChar q(c);
    // The letter a composed character is made of: its first part, as long as
    // what follows are only marks (accents, diaeresis, cedilla).
    while (q.decompositionTag() == QChar::Canonical) {
        const QString partes = q.decomposition();
        if (partes.isEmpty())
            break;
        q = partes.at(0);
    }
    return q.toCaseFolded().unicode();
}

// The Latin letters of the suite's texts, folded once.
const std::array<char16_t, 0x250> &Tabla()
{
    static const std::array<char16_t, 0x250> tabla = [] {
        std::array<char16_t, 0x250> t{};
        for (char16_t c = 0; c < t.size(); ++c)
            t[c] = Calcular(c);
        return t;
    }();
    return tabla;
}

} // namespace

namespace Plegado {

char16_t SinAcento(char16_t c)
{
    if (c < u'A')
        return c;
    if (c < 0x250)
        return Tabla()[c];
    if (QChar::isSurrogate(c))
        return c;
    return Calcular(c);
}

void SinAcentos(QStringView texto, char16_t *destino)
{
    for (QChar c : texto)
        *destino++ = SinAcento(c.unicode());
}

QString SinAcentos(QStringView texto)
{
    QString r(texto.size(), Qt::Uninitialized);
    SinAcentos(texto, reinterpret_cast<char16_t *>(r.data()));
    return r;
}

bool TieneAcentos(QStringView texto)
{
    for (QChar c : texto)
        if (SinAcento(c.unicode()) != c.toCaseFolded().unicode())
            return true;
    return false;
}

Buscado::Buscado(QStringView texto, bool sinAcentos)
    : m_plegar(sinAcentos && !TieneAcentos(texto))
{
    m_texto = m_plegar ? SinAcentos(texto) : texto.toString();
}

bool Buscado::Contenido(QStringView en) const
{
    if (m_texto.isEmpty())
        return true;
    if (!m_plegar)
        return en.contains(m_texto, Qt::CaseInsensitive);
    // Folding keeps the length, so a short text is passed over unfolded.
    if (en.size() < m_texto.size())
        return false;
    return QStringView(SinAcentos(en)).contains(m_texto);
}

bool Buscado::AlInicio(QStringView en) const
{
    if (m_texto.isEmpty())
        return true;
    if (en.size() < m_texto.size())
        return false;
    if (!m_plegar)
        return en.startsWith(m_texto, Qt::CaseInsensitive);
    return QStringView(SinAcentos(en.left(m_texto.size()))) == m_texto;
}

}
