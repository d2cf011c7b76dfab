#include "ExtensionSqlite.h"

#include "suite/Plegado.h"

#include <QDateTime>
#include <QString>
#include <sqlite3ext.h>

// Inside the program SQLITE_CORE is defined and SQLite's functions are called
// directly; the loadable extension reaches them through the table the loading
// connection hands it.
SQLITE_EXTENSION_INIT1

namespace {

const char *const kColacion = "DC_TEXTO";

bool coincide(QStringView texto, QStringView patron, QChar escape)
{
    qsizetype t = 0, p = 0, comodin = -1, desde = 0;
    while (t < texto.size()) {
        if (p < patron.size()) {
            const QChar c = patron[p];
            if (!escape.isNull() && c == escape && p + 1 < patron.size()) {
                if (patron[p + 1] == texto[t]) {
                    p += 2;
                    ++t;
                    continue;
                }
            } else if (c == u'%') {
                comodin = p++;
                desde = t;
                continue;
            } else if (c == u'_' || c == texto[t]) {
                ++p;
                ++t;
                continue;
            }
        }
        if (comodin < 0)
            return false;
        p = comodin + 1;
        t = ++desde;
    }
    while (p < patron.size() && patron[p] == u'%')
        ++p;
    return p == patron.size();
}

QString plegado(sqlite3_value *v)
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
    return QString::fromUtf8(p, sqlite3_value_bytes(v)).toCaseFolded();
}

// A text as the accent-blind search compares it (the server's collation that
// ignores case and accents, ñ kept): what the translator makes of a column
// compared through that collation.
void funcionSinAcentos(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto *texto = static_cast<const char16_t *>(sqlite3_value_text16(argv[0]));
    const int bytes = sqlite3_value_bytes16(argv[0]);
    const QString plegado = Plegado::SinAcentos(QStringView(texto, bytes / 2));
    sqlite3_result_text16(ctx, plegado.utf16(), int(plegado.size() * 2), SQLITE_TRANSIENT);
}

// LIKE as the server's collation reads it: letters match whatever their case,
// Ñ and accented capitals included (SQLite's own LIKE folds ASCII only).
void funcionComo(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    QChar escape;
    if (argc == 3 && sqlite3_value_type(argv[2]) != SQLITE_NULL) {
        const QString e = plegado(argv[2]);
        if (e.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = e.front();
    }
    // The pattern is the same for every row of a statement: it is folded once
    // and kept with the statement while SQLite keeps it.
    const auto *guardado = static_cast<const QString *>(sqlite3_get_auxdata(ctx, 0));
    if (guardado) {
        sqlite3_result_int(ctx, coincide(plegado(argv[1]), *guardado, escape));
        return;
    }
    const QString patron = plegado(argv[0]);
    sqlite3_result_int(ctx, coincide(plegado(argv[1]), patron, escape));
    sqlite3_set_auxdata(ctx, 0, new QString(patron), [](void *p) { delete static_cast<QString *>(p); });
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
        rc = sqlite3_create_function_v2(db, "dc_sin_acentos", 1, SQLITE_UTF16 | pura, nullptr, funcionSinAcentos,
                                        nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, "like", 2, SQLITE_UTF8 | pura, nullptr, funcionComo, nullptr, nullptr,
                                        nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, "like", 3, SQLITE_UTF8 | pura, nullptr, funcionComo, nullptr, nullptr,
                                        nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, "dc_ahora", 0, SQLITE_UTF8, nullptr, funcionAhora, nullptr, nullptr,
                                        nullptr);
    if (rc != SQLITE_OK && error)
        *error = sqlite3_mprintf("defconsultas: %s", sqlite3_errstr(rc));
    return rc;
}
