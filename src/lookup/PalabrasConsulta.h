#pragma once

#include "suite/Plegado.h"

#include <QList>
#include <QString>
#include <functional>

// Several words typed to narrow a list: a row is kept when every word stands
// in one of its shown columns ("gar mad": García — Madrid, not García —
// Sevilla). Blanks part the words; each is compared as the accent switch says.
class PalabrasConsulta
{
public:
    PalabrasConsulta() = default;
    PalabrasConsulta(const QString &texto, bool sinAcentos);

    bool Vacio() const { return m_palabras.isEmpty(); }
    // `celda(c)` gives the row's text in its c-th shown column, of `columnas`.
    bool EnFila(int columnas, const std::function<QStringView(int)> &celda) const;

private:
    QList<Plegado::Buscado> m_palabras;
};
