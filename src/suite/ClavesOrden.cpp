/*
 * Builds the sort keys of a list column in one pass, then answers comparisons and whole sorts from
 * them alone. DeTextos tries to read every cell as a number, then as a date, and keeps the first
 * reading that succeeds on the whole column. When neither succeeds, it keeps Spanish collation
 * keys of the accent-folded texts. Numbers and dates share one vector of doubles, with NaN for
 * empty cells, and texts use a vector of sort keys. m_clase tells Comparar and Ordenar which
 * vector to read.
 */
#include "ClavesOrden.h"

#include "Plegado.h"

#include <QCollator>
#include <QDate>
#include <QLocale>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <numeric>

namespace {

// Marks an empty cell; CompararNumeros places it before any number.
constexpr double kVacia = std::numeric_limits<double>::quiet_NaN();

// Only U+0020 counts as a blank; tabs and other spaces stay part of the cell.
QStringView SinBlancos(QStringView t)
{
    qsizetype i = 0, f = t.size();
    while (i < f && t.at(i) == u' ')
        ++i;
    while (f > i && t.at(f - 1) == u' ')
        --f;
    return t.sliced(i, f - i);
}

bool EsCifra(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Reads digits at `i` (at most `maximo`): their value, and how many there were.
int Cifras(QStringView t, qsizetype &i, int maximo, int &valor)
{
    // valor is reset here, so a call that finds no digit leaves it at 0 and returns 0.
    int n = 0;
    valor = 0;
    while (i < t.size() && n < maximo && EsCifra(t.at(i))) {
        valor = valor * 10 + (t.at(i).unicode() - u'0');
        ++i;
        ++n;
    }
    return n;
}

// Empty cells first; then by key.
int CompararNumeros(double a, double b)
{
    // Two empty cells compare equal. In ascending order an empty cell goes first; Ordenar reverses
    // the result for Qt::DescendingOrder, which puts empty cells last.
    const bool va = std::isnan(a), vb = std::isnan(b);
    if (va || vb)
        return va == vb ? 0 : (va ? -1 : 1);
    return a < b ? -1 : (a > b ? 1 : 0);
}

} // namespace

// The class is Numero whatever the numbers stand for; callers pass NaN for empty cells.
ClavesOrden::ClavesOrden(std::vector<double> numeros) : m_clase(Clase::Numero), m_numeros(std::move(numeros)) {}

// Example with '.' for thousands and ',' for decimals: "-1.234,5" fills cifras with "-1234.5" and
// gives -1234.5. "12.34" fails because its last group has two digits. "1234.567" fails because a
// separator after four ungrouped digits ends the read and leaves text over.
std::optional<double> ClavesOrden::LeerNumero(QStringView t, const Regional &regional)
{
    // Sign, whole part (plain or grouped by threes with the regional thousands
    // separator), then the regional decimal separator and its digits.
    char cifras[64];
    // cifras holds only what std::from_chars reads: the sign, the digits and a '.'. A leading '+'
    // is skipped because from_chars does not accept one.
    qsizetype n = 0, i = 0;
    if (i < t.size() && (t.at(i) == u'-' || t.at(i) == u'+')) {
        if (t.at(i) == u'-')
            cifras[n++] = '-';
        ++i;
    }
    qsizetype grupo = 0;
    bool agrupado = false, entero = false;
    while (i < t.size()) {
        const QChar c = t.at(i);
        if (EsCifra(c)) {
            // The sign and the whole part are capped at 40 characters, so the 64-character buffer
            // keeps room for the point and the decimals.
            if (n >= 40)
                return std::nullopt;
            cifras[n++] = char(c.unicode());
            ++grupo;
            entero = true;
        } else if (c == regional.separadorMiles && c != regional.separadorDecimal && entero
                   && (agrupado ? grupo == 3 : grupo <= 3)) {
            // A thousands separator is taken only after a digit: after a first group of one to
            // three digits, then only after groups of exactly three. When it equals the decimal
            // separator, it is read as the decimal one.
            agrupado = true;
            grupo = 0;
        } else {
            break;
        }
        ++i;
    }
    // Rejects a sign alone, text with no digit, or a last group after a separator that is not
    // three digits long.
    if (!entero || (agrupado && grupo != 3))
        return std::nullopt;
    if (i < t.size() && t.at(i) == regional.separadorDecimal) {
        ++i;
        cifras[n++] = '.';
        bool decimales = false;
        // Decimal digits stop at 60 characters in the buffer; any digit left over makes the end
        // check below fail.
        while (i < t.size() && EsCifra(t.at(i)) && n < 60) {
            cifras[n++] = char(t.at(i).unicode());
            ++i;
            decimales = true;
        }
        if (!decimales)
            return std::nullopt;
    }
    // Any trailing character, such as a second separator or a letter, rejects the cell.
    if (i != t.size())
        return std::nullopt;
    double valor = 0;
    const auto r = std::from_chars(cifras, cifras + n, valor);
    if (r.ec != std::errc() || r.ptr != cifras + n)
        return std::nullopt;
    return valor;
}

// Reads three digit groups (up to 4, 2 and 4 digits) joined by the regional date separator. It
// assigns them by ordenFecha: "mdy", "ymd", and day-month-year for any other value.
std::optional<double> ClavesOrden::LeerFecha(QStringView t, const Regional &regional)
{
    qsizetype i = 0;
    int a = 0, b = 0, c = 0;
    const int na = Cifras(t, i, 4, a);
    if (na == 0 || i >= t.size() || t.at(i) != regional.separadorFecha)
        return std::nullopt;
    ++i;
    if (Cifras(t, i, 2, b) == 0 || i >= t.size() || t.at(i) != regional.separadorFecha)
        return std::nullopt;
    ++i;
    const int nc = Cifras(t, i, 4, c);
    if (nc == 0)
        return std::nullopt;
    // A year written with one or two digits goes to 2000-2049 or 1950-1999: "24" gives 2024 and
    // "99" gives 1999. A year with three or four digits is taken as written.
    const auto anio = [](int y, int cifras) { return cifras > 2 || y >= 100 ? y : y + (y < 50 ? 2000 : 1900); };
    QDate fecha;
    if (regional.ordenFecha == u"mdy")
        fecha = QDate(anio(c, nc), a, b);
    else if (regional.ordenFecha == u"ymd")
        fecha = QDate(anio(a, na), b, c);
    else
        fecha = QDate(anio(c, nc), b, a);
    // QDate rejects impossible days, so "31/02/2024" is not a date, and such a column is not read
    // as dates.
    if (!fecha.isValid())
        return std::nullopt;
    int segundos = 0;
    if (i < t.size()) {
        // The time of day, when the date has one: hours and minutes, seconds optional.
        if (t.at(i) != u' ')
            return std::nullopt;
        ++i;
        int h = 0, m = 0, s = 0;
        if (Cifras(t, i, 2, h) == 0 || i >= t.size() || t.at(i) != regional.separadorHora)
            return std::nullopt;
        ++i;
        // Hours take one or two digits, but minutes and seconds need exactly two: "9:05" reads and
        // "9:5" does not.
        if (Cifras(t, i, 2, m) != 2)
            return std::nullopt;
        if (i < t.size()) {
            if (t.at(i) != regional.separadorHora)
                return std::nullopt;
            ++i;
            if (Cifras(t, i, 2, s) != 2)
                return std::nullopt;
        }
        if (i != t.size() || h > 23 || m > 59 || s > 59)
            return std::nullopt;
        segundos = (h * 60 + m) * 60 + s;
    }
    // The Julian day times 86400, plus the seconds of the day (10:30:00 adds 37800), so that a
    // date and its time order as one number.
    return double(fecha.toJulianDay()) * 86400.0 + segundos;
}

ClavesOrden ClavesOrden::DeTextos(qsizetype filas, const std::function<QStringView(qsizetype)> &texto,
                                  const Regional &regional)
{
    ClavesOrden claves;
    // probar writes into claves only after every cell has been read, so a failed number attempt
    // leaves nothing behind for the date attempt. A column with no rows, or with only empty cells,
    // passes the number attempt.
    const auto probar = [&](Clase clase, auto leer) {
        std::vector<double> valores;
        valores.reserve(size_t(filas));
        for (qsizetype r = 0; r < filas; ++r) {
            const QStringView celda = SinBlancos(texto(r));
            if (celda.isEmpty()) {
                valores.push_back(kVacia);
                continue;
            }
            const std::optional<double> v = leer(celda, regional);
            if (!v)
                return false;
            valores.push_back(*v);
        }
        claves.m_clase = clase;
        claves.m_numeros = std::move(valores);
        return true;
    };
    // Numbers are tried first and dates second; text is used only when both fail on some cell.
    if (probar(Clase::Numero, &ClavesOrden::LeerNumero) || probar(Clase::Fecha, &ClavesOrden::LeerFecha))
        return claves;

    // Letter case and accents are folded out before the collation: texts that
    // differ only in them compare equal and keep the order they were read in.
    // The Spanish collation puts ñ after n and sorts the rest letter by letter.
    QCollator colacion{QLocale(QLocale::Spanish, QLocale::Spain)};
    colacion.setCaseSensitivity(Qt::CaseInsensitive);
    claves.m_clase = Clase::Texto;
    claves.m_textos.reserve(size_t(filas));
    // One buffer is reused for every row; it is resized to the cell's length before SinAcentos
    // writes the folded text into it.
    QString plegado;
    for (qsizetype r = 0; r < filas; ++r) {
        const QStringView celda = SinBlancos(texto(r));
        plegado.resize(celda.size());
        Plegado::SinAcentos(celda, reinterpret_cast<char16_t *>(plegado.data()));
        claves.m_textos.push_back(colacion.sortKey(plegado));
    }
    return claves;
}

// a and b are row numbers and must be below size().
int ClavesOrden::Comparar(qint32 a, qint32 b) const
{
    if (m_clase == Clase::Texto)
        return m_textos[size_t(a)].compare(m_textos[size_t(b)]);
    return CompararNumeros(m_numeros[size_t(a)], m_numeros[size_t(b)]);
}

// Row numbers decide ties in both directions, which gives std::sort a strict total order. Keys 5,
// 3, 5 in rows 0, 1, 2 sort as 1, 0, 2 ascending and as 0, 2, 1 descending.
std::vector<qint32> ClavesOrden::Ordenar(Qt::SortOrder orden) const
{
    std::vector<qint32> filas(static_cast<size_t>(size()));
    std::iota(filas.begin(), filas.end(), 0);
    const bool ascendente = orden == Qt::AscendingOrder;
    const auto antes = [ascendente](int c, qint32 x, qint32 y) {
        if (c != 0)
            return ascendente ? c < 0 : c > 0;
        return x < y;
    };
    if (m_clase == Clase::Texto)
        std::sort(filas.begin(), filas.end(), [&](qint32 x, qint32 y) {
            return antes(m_textos[size_t(x)].compare(m_textos[size_t(y)]), x, y);
        });
    else
        std::sort(filas.begin(), filas.end(), [&](qint32 x, qint32 y) {
            return antes(CompararNumeros(m_numeros[size_t(x)], m_numeros[size_t(y)]), x, y);
        });
    return filas;
}
