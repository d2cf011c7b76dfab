/*
 * Splits the typed text at blanks into Plegado::Buscado words and keeps a row only when each word
 * is found in at least one of its columns; with no words, every row is kept.
 */
#include "PalabrasConsulta.h"

PalabrasConsulta::PalabrasConsulta(const QString &texto, bool sinAcentos)
{
    for (const QString &palabra : texto.split(u' ', Qt::SkipEmptyParts))
        m_palabras.append(Plegado::Buscado(palabra, sinAcentos));
}

bool PalabrasConsulta::EnFila(int columnas, const std::function<QStringView(int)> &celda) const
{
    for (const Plegado::Buscado &palabra : m_palabras) {
        bool hallada = false;
        for (int c = 0; c < columnas && !hallada; ++c)
            hallada = palabra.Contenido(celda(c));
        if (!hallada)
            return false;
    }
    return true;
}
