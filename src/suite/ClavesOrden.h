#pragma once

#include "Plataforma.h"

#include <QCollatorSortKey>
#include <QStringView>
#include <functional>
#include <optional>
#include <vector>

// The keys a column of a list is sorted by, made once for the whole column so
// that sorting compares prepared keys instead of reading texts again at every
// comparison. A column sorts as an operator reads it: when every cell that is
// not empty is a number (written with the regional separators) by value, when
// every one is a date (the regional short date, with or without its time) by
// date, otherwise as text in Spanish order, letter case and accents not
// counted, ñ a letter of its own after n. Empty cells come first.
class ClavesOrden
{
public:
    enum class Clase { Numero, Fecha, Texto };

    // The keys of a column of numbers; NaN stands for an empty cell.
    explicit ClavesOrden(std::vector<double> numeros);
    // The keys of `filas` cells, read through `texto` (blanks at either end do not count).
    static ClavesOrden DeTextos(qsizetype filas, const std::function<QStringView(qsizetype)> &texto,
                                const Regional &regional = Plataforma::Configuracion());

    Clase clase() const { return m_clase; }
    qsizetype size() const { return m_clase == Clase::Texto ? qsizetype(m_textos.size()) : qsizetype(m_numeros.size()); }

    // Negative, zero or positive as cell `a` sorts before, with or after cell `b`.
    int Comparar(qint32 a, qint32 b) const;
    // The cells' numbers in sorted order; cells with equal keys keep their
    // order in either direction.
    std::vector<qint32> Ordenar(Qt::SortOrder orden) const;

    // A cell read as the sort reads it; nullopt when it is not one.
    static std::optional<double> LeerNumero(QStringView texto, const Regional &regional);
    // Seconds from a fixed day, for a date and its time of day.
    static std::optional<double> LeerFecha(QStringView texto, const Regional &regional);

private:
    ClavesOrden() = default;

    Clase m_clase = Clase::Numero;
    std::vector<double> m_numeros;          // numbers and dates; NaN for an empty cell
    std::vector<QCollatorSortKey> m_textos; // texts
};
