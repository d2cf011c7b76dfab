/*
 * Converts between the text the database gives and typed QVariant values, and between those values
 * and what is written back to the database. LeerFechaIso reads the fixed-width ISO form,
 * ValorDesdeTexto uses it and number parsing by the expected Naturaleza, and ValorParaBase does
 * the reverse. Celdas hands out and takes back QVariant vectors from a per-thread pool, up to 512
 * blocks, and DevolverMemoria empties the pool.
 */
#include "Valores.h"

#include "Motor.h"

#include <malloc.h>

namespace db {

namespace {
// Accepts exactly n ASCII digits with no sign; callers pass at most four, so the value fits in an
// int.
bool digitos(const char *p, int n, int &valor)
{
    valor = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return false;
        valor = valor * 10 + (p[i] - '0');
    }
    return true;
}
}

// Accepts "YYYY-MM-DD", optionally followed by " HH:MM" or "THH:MM", then ":SS", then '.' and a
// fraction. Lengths 11 to 15 and 17 to 18 are rejected. Only the first three fraction digits are
// read and anything after them is not looked at; ".5" gives 500 ms.
bool LeerFechaIso(const char *p, qsizetype n, QDateTime &fecha)
{
    int a, m, d, hh = 0, mi = 0, ss = 0, ms = 0;
    if (n < 10 || p[4] != '-' || p[7] != '-' || !digitos(p, 4, a) || !digitos(p + 5, 2, m)
        || !digitos(p + 8, 2, d))
        return false;
    if (n > 10) {
        if (n < 16 || (p[10] != ' ' && p[10] != 'T') || p[13] != ':' || !digitos(p + 11, 2, hh)
            || !digitos(p + 14, 2, mi))
            return false;
        if (n > 16) {
            if (n < 19 || p[16] != ':' || !digitos(p + 17, 2, ss))
                return false;
            if (n > 19) {
                if (p[19] != '.')
                    return false;
                int cifras = int(qMin<qsizetype>(n - 20, 3));
                if (cifras <= 0 || !digitos(p + 20, cifras, ms))
                    return false;
                for (int i = cifras; i < 3; ++i)
                    ms *= 10;
            }
        }
    }
    const QDate dia(a, m, d);
    const QTime hora(hh, mi, ss, ms);
    // Well-formed but impossible values, such as a 30th of February or hour 25, are rejected here.
    if (!dia.isValid() || !hora.isValid())
        return false;
    fecha = QDateTime(dia, hora);
    return true;
}

bool LeerFechaIso(const QString &texto, QDateTime &fecha)
{
    // Non-Latin-1 characters become '?', which then fails the digit or separator checks.
    const QByteArray b = texto.toLatin1();
    return LeerFechaIso(b.constData(), b.size(), fecha);
}

// When the text does not fit the expected kind, the original untrimmed text is returned instead of
// an error. For Logico, "true" or "false" in any case, or any integer, is accepted: "2" gives true
// and "si" stays text.
QVariant ValorDesdeTexto(const QString &texto, Naturaleza naturaleza)
{
    bool ok = false;
    switch (naturaleza) {
    case Naturaleza::Texto:
    case Naturaleza::Binario:
        return texto;
    case Naturaleza::Entero: {
        const qlonglong v = texto.trimmed().toLongLong(&ok);
        return ok ? QVariant(v) : QVariant(texto);
    }
    case Naturaleza::Real: {
        const double v = texto.trimmed().toDouble(&ok);
        return ok ? QVariant(v) : QVariant(texto);
    }
    case Naturaleza::Logico: {
        const QString t = texto.trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        const qlonglong v = t.toLongLong(&ok);
        return ok ? QVariant(v != 0) : QVariant(texto);
    }
    case Naturaleza::Fecha: {
        QDateTime f;
        return LeerFechaIso(texto, f) ? QVariant(f) : QVariant(texto);
    }
    }
    return texto;
}

// A null value becomes an invalid QVariant. Dates and times become ISO text without milliseconds,
// so 10:20:30.450 is stored as "10:20:30", and a bool becomes 1 or 0.
QVariant ValorParaBase(const QVariant &valor)
{
    if (valor.isNull())
        return {};
    switch (valor.metaType().id()) {
    case QMetaType::QDateTime:
        return valor.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate:
        return valor.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime:
        return valor.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::Bool:
        return valor.toBool() ? 1 : 0;
    default:
        return valor;
    }
}

namespace {
constexpr size_t kBloquesGuardados = 512; // 32 MB of cells

// Thread-local, so each thread has its own pool and none of them need locking.
std::vector<std::vector<QVariant>> &bloquesLibres()
{
    thread_local std::vector<std::vector<QVariant>> libres;
    return libres;
}
}

// Swapping with an empty vector frees the pool's storage, which clear() would keep; malloc_trim
// then asks glibc to give freed heap back to the system. Only the calling thread's pool is
// emptied.
void Celdas::DevolverMemoria()
{
    std::vector<std::vector<QVariant>>().swap(bloquesLibres());
    ::malloc_trim(0);
}

// Reuses the most recently returned block when there is one; either way the block is empty with
// room for kBloque cells.
std::vector<QVariant> Celdas::BloqueLibre()
{
    auto &libres = bloquesLibres();
    if (libres.empty()) {
        std::vector<QVariant> b;
        b.reserve(kBloque);
        return b;
    }
    std::vector<QVariant> b = std::move(libres.back());
    libres.pop_back();
    return b;
}

void Celdas::Devolver(std::vector<QVariant> &&bloque)
{
    bloque.clear();
    auto &libres = bloquesLibres();
    // A block whose capacity grew past kBloque, or one returned when 512 are already kept, is not
    // pooled; it stays, cleared, with the caller.
    if (bloque.capacity() == kBloque && libres.size() < kBloquesGuardados)
        libres.push_back(std::move(bloque));
}

}
