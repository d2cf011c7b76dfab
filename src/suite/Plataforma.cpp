/*
 * Keeps the process-wide platform state in one lazily built `Estado`: the clock and termination
 * handlers that tests can swap in, the active regional settings and the last exit status
 * requested. Next to it sits an atomic flag for a termination request, which can be set from a
 * signal handler. `Regional` turns dates, times and numbers into text with its separators and date
 * order, and reads short dates back. `Plataforma` exposes that state through static getters and
 * setters. `Restablecer` returns all of it, including the flag, to the state a fresh process would
 * have.
 */
#include "Plataforma.h"

#include <QLocale>
#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <QRegularExpression>
#include <cstdlib>
#include <unistd.h>

namespace {

struct Estado
{
    std::function<QDateTime()> reloj;
    std::function<void()> terminar;
    Regional regional = Plataforma::RegionalDelSistema();
    int codigo = 0;
};

Estado &estado()
{
    // Built on the first call, so `regional` holds whatever the system locale was at that moment.
    static Estado e;
    return e;
}

// Set from a signal handler: a lock-free flag, nothing else.
std::atomic<bool> gTerminacionPedida{false};
static_assert(std::atomic<bool>::is_always_lock_free);

} // namespace

QString Regional::FechaCorta(const QDate &fecha) const
{
    const QString d = QStringLiteral("%1").arg(fecha.day(), 2, 10, QLatin1Char('0'));
    const QString m = QStringLiteral("%1").arg(fecha.month(), 2, 10, QLatin1Char('0'));
    const QString a = QStringLiteral("%1").arg(fecha.year(), 4, 10, QLatin1Char('0'));
    const QString s(separadorFecha);
    // Any `ordenFecha` other than "mdy" or "ymd" falls through to day/month/year.
    if (ordenFecha == u"mdy")
        return m + s + d + s + a;
    if (ordenFecha == u"ymd")
        return a + s + m + s + d;
    return d + s + m + s + a;
}

int AnioCompleto(int anio, qsizetype cifras)
{
    // Only a two-digit year below 100 is widened: "07" gives 2007, "99" gives 1999, and "0024"
    // (four digits) stays 24.
    if (cifras > 2 || anio >= 100)
        return anio;
    return anio + (anio < 50 ? 2000 : 1900);
}

QDate Regional::LeerFechaCorta(const QString &texto) const
{
    // Three digit groups split by any single non-digit; the end is not anchored, so "31/12/24
    // 10:00" reads as 31, 12 and 24 and the time is ignored.
    static const QRegularExpression partes(QStringLiteral("^\\s*(\\d{1,4})\\D(\\d{1,2})\\D(\\d{1,4})"));
    const auto m = partes.match(texto);
    if (!m.hasMatch())
        return {};
    const int a = m.captured(1).toInt(), b = m.captured(2).toInt(), c = m.captured(3).toInt();
    // The year group's own written length decides widening, so a year typed with leading zeros is
    // not moved into 19xx or 20xx.
    const auto anio = [&m](int n, int y) { return AnioCompleto(y, m.capturedLength(n)); };
    if (ordenFecha == u"mdy")
        return QDate(anio(3, c), a, b);
    if (ordenFecha == u"ymd")
        return QDate(anio(1, a), b, c);
    // In dmy order "31/12/24" gives 2024-12-31; an impossible day or month gives an invalid QDate
    // rather than a corrected one.
    return QDate(anio(3, c), b, a);
}

QString Regional::HoraLarga(const QTime &hora) const
{
    auto dos = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    return dos(hora.hour()) + separadorHora + dos(hora.minute()) + separadorHora + dos(hora.second());
}

QString Regional::Texto(const QVariant &valor) const
{
    if (valor.isNull())
        return {};
    switch (valor.metaType().id()) {
    case QMetaType::QString: return valor.toString();
    case QMetaType::Bool: return valor.toBool() ? QStringLiteral("Verdadero") : QStringLiteral("Falso");
    case QMetaType::Double:
    case QMetaType::Float: {
        QChar texto[40];
        return QString(texto, TextoNumero(valor.toDouble(), texto));
    }
    case QMetaType::QDate: return FechaCorta(valor.toDate());
    case QMetaType::QDateTime: {
        const QDateTime f = valor.toDateTime();
        // A date-time at exactly midnight is written as the date alone.
        if (f.time() == QTime(0, 0))
            return FechaCorta(f.date());
        return FechaCorta(f.date()) + u' ' + HoraLarga(f.time());
    }
    case QMetaType::QTime: return HoraLarga(valor.toTime());
    default: return valor.toString();
    }
}

qsizetype Regional::TextoNumero(double valor, QChar (&destino)[40]) const
{
    // Amounts and quantities have at most four decimals: such a number, below
    // 10^11, is written from its whole ten-thousandths, which gives the same
    // digits as the general conversion (fifteen significant digits always
    // bring back the decimal the number was read from) at a fraction of its cost.
    const double diezmilesimos = valor * 10000.0;
    // The bound keeps |valor| below 10^11, so the ten-thousandths fit a qint64. Negative zero goes
    // to the general path so its sign is kept.
    if (std::fabs(diezmilesimos) < 1e15 && !(valor == 0 && std::signbit(valor))) {
        const qint64 entero = std::llround(diezmilesimos);
        // The fast path is taken only when the rounded ten-thousandths give back exactly the same
        // double. 3.05 gives 30500 and passes; 0.12345 fails the check and is written with the
        // general conversion.
        if (double(entero) / 10000.0 == valor) {
            char cifras[24];
            const qint64 absoluto = entero < 0 ? -entero : entero;
            char *fin = std::to_chars(cifras, cifras + sizeof cifras, absoluto / 10000).ptr;
            qint64 fraccion = absoluto % 10000;
            qsizetype n = 0;
            if (entero < 0)
                destino[n++] = u'-';
            for (const char *c = cifras; c != fin; ++c)
                destino[n++] = QLatin1Char(*c);
            if (fraccion != 0) {
                destino[n++] = separadorDecimal;
                // Digits are produced from the thousandths down and stop once the remainder is
                // zero, which drops trailing zeros. With 3.05, the fraction 500 yields '0' and
                // then '5', giving "3,05".
                for (int divisor = 1000; fraccion != 0; divisor /= 10) {
                    destino[n++] = QLatin1Char(char('0' + fraccion / divisor));
                    fraccion %= divisor;
                }
            }
            return n;
        }
    }
    // Fifteen significant digits, as the suite's conversion keeps them; a
    // number that would need an exponent is written with four decimals.
    char cifras[40];
    auto escrito = std::to_chars(cifras, cifras + sizeof cifras, valor, std::chars_format::general, 15);
    // 1e20 in general format contains 'e', so it is rewritten in fixed format with four decimals.
    // If even that does not fit the 40 chars, the result is empty.
    if (escrito.ec != std::errc() || std::find(cifras, escrito.ptr, 'e') != escrito.ptr)
        escrito = std::to_chars(cifras, cifras + sizeof cifras, valor, std::chars_format::fixed, 4);
    if (escrito.ec != std::errc())
        return 0;
    qsizetype n = 0;
    for (const char *c = cifras; c != escrito.ptr && n < 40; ++c)
        destino[n++] = *c == '.' ? separadorDecimal : QChar(QLatin1Char(*c));
    return n;
}

Regional Plataforma::RegionalDelSistema()
{
    Regional r;
    const QLocale local = QLocale::system();
    // A machine without a configured locale ("C") gets the suite's own
    // Spanish defaults: day/month/year with "/" and a decimal comma.
    if (local.language() == QLocale::C)
        return r;
    r.separadorDecimal = local.decimalPoint().isEmpty() ? u',' : local.decimalPoint().at(0);
    r.separadorMiles = local.groupSeparator().isEmpty() ? u'.' : local.groupSeparator().at(0);
    const QString formato = local.dateFormat(QLocale::ShortFormat).toLower();
    // The order comes from where d, m and y first appear. For "M/d/yy", lowered to "m/d/yy", m
    // comes before d, so the order is "mdy". If any of the three is absent, "dmy" is kept.
    const qsizetype pd = formato.indexOf(u'd'), pm = formato.indexOf(u'm'), py = formato.indexOf(u'y');
    if (pd >= 0 && pm >= 0 && py >= 0)
        r.ordenFecha = py < pm ? QStringLiteral("ymd") : (pm < pd ? QStringLiteral("mdy") : QStringLiteral("dmy"));
    // The first non-letter of the format is taken as the date separator: "dd.MM.yyyy" gives '.'. A
    // format without one keeps '/'.
    for (QChar c : formato) {
        if (!c.isLetter()) {
            r.separadorFecha = c;
            break;
        }
    }
    return r;
}

QDateTime Plataforma::Ahora()
{
    const auto &reloj = estado().reloj;
    return reloj ? reloj() : QDateTime::currentDateTime();
}

const Regional &Plataforma::Configuracion()
{
    return estado().regional;
}

void Plataforma::TerminarPrograma(int codigo)
{
    // The status is stored before the handler runs, so a test handler that throws still leaves it
    // readable through `CodigoDeTerminacion`.
    estado().codigo = codigo;
    if (const auto &terminar = estado().terminar)
        terminar();
    // Nothing else may run: no window closes, no unload handler, no exit handler.
    ::_exit(codigo);
}

int Plataforma::CodigoDeTerminacion()
{
    return estado().codigo;
}

void Plataforma::PedirTerminacion(bool pedida)
{
    gTerminacionPedida.store(pedida);
}

bool Plataforma::TerminacionPedida()
{
    return gTerminacionPedida.load();
}

void Plataforma::EstablecerReloj(std::function<QDateTime()> reloj)
{
    estado().reloj = std::move(reloj);
}

void Plataforma::EstablecerRegional(const Regional &regional)
{
    estado().regional = regional;
}

void Plataforma::EstablecerTerminacion(std::function<void()> terminar)
{
    estado().terminar = std::move(terminar);
}

void Plataforma::Restablecer()
{
    // Clears both handlers, sets the status to 0 and reads the regional settings from the system
    // locale again.
    estado() = Estado{};
    gTerminacionPedida.store(false);
}
