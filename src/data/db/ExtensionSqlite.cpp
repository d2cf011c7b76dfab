#include "ExtensionSqlite.h"

#include "suite/Plegado.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>
#include <sqlite3ext.h>

// Inside the program SQLITE_CORE is defined and SQLite's functions are called
// directly; the loadable extension reaches them through the table the loading
// connection hands it.
SQLITE_EXTENSION_INIT1

namespace {

const char *const kColacion = "DC_TEXTO";

using Byte = unsigned char;

// The character at `p` of a UTF-8 text, letter case folded (and with
// `sinAcentos` its accents taken off, as the accent-blind search does), and
// `p` past it. The texts of the suite are mostly ASCII: those take no table.
template <bool sinAcentos = false>
inline char32_t siguiente(const Byte *&p, const Byte *fin)
{
    const Byte c = *p++;
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? char32_t(c + 32) : char32_t(c);
    char32_t u;
    int resto;
    if (c >= 0xF0) {
        u = c & 0x07;
        resto = 3;
    } else if (c >= 0xE0) {
        u = c & 0x0F;
        resto = 2;
    } else if (c >= 0xC0) {
        u = c & 0x1F;
        resto = 1;
    } else {
        return 0xFFFD;
    }
    for (; resto > 0; --resto) {
        if (p == fin || (*p & 0xC0) != 0x80)
            return 0xFFFD;
        u = (u << 6) | (*p++ & 0x3F);
    }
    if constexpr (sinAcentos) {
        if (u < 0x10000)
            u = Plegado::SinAcento(char16_t(u));
    }
    return QChar::toCaseFolded(u);
}

// The pattern of a LIKE, folded once per statement.
using Patron = std::vector<char32_t>;

Patron patronDe(sqlite3_value *v)
{
    const auto *p = static_cast<const Byte *>(sqlite3_value_text(v));
    const Byte *fin = p + sqlite3_value_bytes(v);
    Patron r;
    r.reserve(size_t(fin - p));
    while (p < fin)
        r.push_back(siguiente(p, fin));
    return r;
}

// Whether the text matches the pattern, both compared folded, character by
// character, without a copy of the text. `escape` 0: the LIKE has none.
template <bool sinAcentos>
bool coincide(const Byte *t, const Byte *fin, const Patron &patron, char32_t escape)
{
    const size_t largo = patron.size();
    size_t p = 0;
    size_t comodin = SIZE_MAX;
    const Byte *desde = t;
    while (t < fin) {
        if (p < largo) {
            const char32_t c = patron[p];
            const Byte *q = t;
            if (escape != 0 && c == escape && p + 1 < largo) {
                if (patron[p + 1] == siguiente<sinAcentos>(q, fin)) {
                    p += 2;
                    t = q;
                    continue;
                }
            } else if (c == U'%') {
                comodin = p++;
                desde = t;
                continue;
            } else if (const char32_t x = siguiente<sinAcentos>(q, fin); c == U'_' || c == x) {
                ++p;
                t = q;
                continue;
            }
        }
        if (comodin == SIZE_MAX)
            return false;
        p = comodin + 1;
        siguiente<sinAcentos>(desde, fin);
        // After a % the next try starts where the text holds the pattern's next
        // letter. Only k and s have foreign forms that fold to them (the kelvin
        // sign, the long s); every other ASCII letter is found by its two bytes
        // (or, without accents, at any character beyond ASCII: é may be an e).
        if (p < largo) {
            const char32_t c = patron[p];
            if (c < 0x80 && c != U'_' && c != U'%' && c != escape && c != U'k' && c != U's') {
                const Byte menor = Byte(c), mayor = (c >= 'a' && c <= 'z') ? Byte(c - 32) : Byte(c);
                while (desde < fin && *desde != menor && *desde != mayor && !(sinAcentos && *desde >= 0xC0))
                    ++desde;
            }
        }
        t = desde;
    }
    while (p < largo && patron[p] == U'%')
        ++p;
    return p == largo;
}

// A text as the accent-blind search compares it (the server's collation that
// ignores case and accents, ñ kept): what the translator makes of a column
// compared through that collation. Written straight back in UTF-8, the form
// the LIKE reads.
void funcionSinAcentos(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto *p = static_cast<const Byte *>(sqlite3_value_text(argv[0]));
    const Byte *fin = p + sqlite3_value_bytes(argv[0]);
    thread_local std::string plegado;
    plegado.clear();
    while (p < fin) {
        const Byte c = *p;
        if (c < 0x80) {
            plegado.push_back((c >= 'A' && c <= 'Z') ? char(c + 32) : char(c));
            ++p;
            continue;
        }
        // A character beyond ASCII: its folded letter, as the suite folds it.
        const Byte *inicio = p++;
        while (p < fin && (*p & 0xC0) == 0x80)
            ++p;
        const QString uno = QString::fromUtf8(reinterpret_cast<const char *>(inicio), p - inicio);
        const QByteArray hecho = Plegado::SinAcentos(uno).toUtf8();
        plegado.append(hecho.constData(), size_t(hecho.size()));
    }
    sqlite3_result_text(ctx, plegado.data(), int(plegado.size()), SQLITE_TRANSIENT);
}

// LIKE as the server's collation reads it: letters match whatever their case,
// Ñ and accented capitals included (SQLite's own LIKE folds ASCII only).
// SQLite calls like(pattern, text[, escape]); dc_como_sin_acentos(text,
// pattern[, escape]) is dc_sin_acentos(text) LIKE pattern, folding the text as
// it compares instead of making it anew for every row.
template <bool sinAcentos>
void funcionComo(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const int cualPatron = sinAcentos ? 1 : 0;
    sqlite3_value *valorPatron = argv[cualPatron], *valorTexto = argv[1 - cualPatron];
    if (sqlite3_value_type(valorPatron) == SQLITE_NULL || sqlite3_value_type(valorTexto) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    char32_t escape = 0;
    if (argc == 3 && sqlite3_value_type(argv[2]) != SQLITE_NULL) {
        const auto *e = static_cast<const Byte *>(sqlite3_value_text(argv[2]));
        const Byte *fin = e + sqlite3_value_bytes(argv[2]);
        if (e < fin)
            escape = siguiente(e, fin);
        if (escape == 0 || e != fin) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
    }
    // The pattern is the same for every row of a statement: it is folded once
    // and kept with the statement while SQLite keeps it.
    const auto *patron = static_cast<const Patron *>(sqlite3_get_auxdata(ctx, cualPatron));
    Patron *nuevo = nullptr;
    if (!patron)
        patron = nuevo = new Patron(patronDe(valorPatron));
    const auto *texto = static_cast<const Byte *>(sqlite3_value_text(valorTexto));
    sqlite3_result_int(ctx, coincide<sinAcentos>(texto, texto + sqlite3_value_bytes(valorTexto), *patron, escape));
    if (nuevo)
        sqlite3_set_auxdata(ctx, cualPatron, nuevo, [](void *p) { delete static_cast<Patron *>(p); });
}

// getDate() outside the program: the machine's local time, as the server's.
void funcionAhora(sqlite3_context *ctx, int, sqlite3_value **)
{
    const QByteArray t = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
    sqlite3_result_text(ctx, t.constData(), int(t.size()), SQLITE_TRANSIENT);
}

// Texts compared as the server's default collation compares them.
int compararSinMayusculas(void *, int na, const void *pa, int nb, const void *pb)
{
    const auto *a = static_cast<const unsigned char *>(pa);
    const auto *b = static_cast<const unsigned char *>(pb);
    while (na > 0 && a[na - 1] == ' ')
        --na;
    while (nb > 0 && b[nb - 1] == ' ')
        --nb;
    const int n = qMin(na, nb);
    for (int i = 0; i < n; ++i) {
        if ((a[i] | b[i]) & 0x80) {
            const QString x = QString::fromUtf8(reinterpret_cast<const char *>(a + i), na - i).toCaseFolded();
            const QString y = QString::fromUtf8(reinterpret_cast<const char *>(b + i), nb - i).toCaseFolded();
            return x.compare(y);
        }
        const int ca = (a[i] >= 'A' && a[i] <= 'Z') ? a[i] + 32 : a[i];
        const int cb = (b[i] >= 'A' && b[i] <= 'Z') ? b[i] + 32 : b[i];
        if (ca != cb)
            return ca - cb;
    }
    return na - nb;
}

} // namespace

extern "C" int sqlite3_defconsultas_init(sqlite3 *db, char **error, const sqlite3_api_routines *api)
{
    SQLITE_EXTENSION_INIT2(api);
    // The pure ones may stand in views, indexes and triggers of the files.
    const int pura = SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    int rc = sqlite3_create_collation_v2(db, kColacion, SQLITE_UTF8, nullptr, compararSinMayusculas, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, "dc_sin_acentos", 1, SQLITE_UTF8 | pura, nullptr, funcionSinAcentos,
                                        nullptr, nullptr, nullptr);
    for (const int argumentos : {2, 3}) {
        if (rc == SQLITE_OK)
            rc = sqlite3_create_function_v2(db, "like", argumentos, SQLITE_UTF8 | pura, nullptr, funcionComo<false>,
                                            nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_create_function_v2(db, "dc_como_sin_acentos", argumentos, SQLITE_UTF8 | pura, nullptr,
                                            funcionComo<true>, nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, "dc_ahora", 0, SQLITE_UTF8, nullptr, funcionAhora, nullptr, nullptr,
                                        nullptr);
    if (rc != SQLITE_OK && error)
        *error = sqlite3_mprintf("defconsultas: %s", sqlite3_errstr(rc));
    return rc;
}
