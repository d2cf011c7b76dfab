/*
 * Builds and inspects SQL text for the list lookup window without touching a server. Esqueleto
 * masks literals and comments, and for clause searches also quoted names and parenthesised parts,
 * while keeping every character in place. This lets PosicionClausula, ContieneFueraDeTextos and
 * BienCerrada answer about the statement's own words, and their positions hold in the original
 * text. The F5 builders cut off the ordering or grouping tail through Partir, compare through
 * Comparar, quote through Escapar and Literal, and then put the tail back.
 */
#include "SentenciasConsulta.h"

#include "suite/Plegado.h"

#include "suite/LibreriaSuite.h"
#include "suite/Plataforma.h"

#include <QRegularExpression>

namespace SentenciasConsulta {

namespace {
constexpr auto CI = Qt::CaseInsensitive;
}

namespace {
// Matches a leading "SELECT TOP n " whose next word is not PERCENT, so "SELECT TOP 100 PERCENT
// ..." has no limit. The expression is built once and shared by LimiteDeFilas and
// SentenciaDeConteo.
const QRegularExpression &ConLimite()
{
    static const QRegularExpression r(QStringLiteral("^\\s*SELECT\\s+TOP\\s+(\\d+)\\s+(?!PERCENT\\b)"),
                                      QRegularExpression::CaseInsensitiveOption);
    return r;
}
}

qint64 LimiteDeFilas(const QString &sql)
{
    const auto m = ConLimite().match(sql);
    return m.hasMatch() ? m.captured(1).toLongLong() : 0;
}

QString SentenciaDeConteo(const QString &sql)
{
    QString interna = sql;
    const auto m = ConLimite().match(interna);
    // Only the matched prefix is replaced, so "SELECT TOP 50 a FROM t ORDER BY a" ends up as
    // "SELECT COUNT(*) AS FILAS FROM (SELECT a FROM t) AS CONTEO".
    if (m.hasMatch())
        interna.replace(m.capturedStart(), m.capturedLength(), QStringLiteral("SELECT "));
    // The ordering counts for nothing, and a derived table may not have one.
    const qsizetype orden = PosicionClausula(interna, QStringLiteral("order by"), true);
    // Only a top-level ORDER BY is found; one inside a subquery lies within hidden parentheses and
    // stays.
    if (orden >= 0)
        interna.truncate(orden);
    return QStringLiteral("SELECT COUNT(*) AS FILAS FROM (") + interna.trimmed() + QStringLiteral(") AS CONTEO");
}

QString ConMiles(qint64 numero)
{
    const QChar miles = Plataforma::Configuracion().separadorMiles;
    QString cifras = QString::number(qAbs(numero));
    // Inserts the separator every three digits from the right, moving leftwards so an insertion
    // never shifts a position still to come. For example, "1234567" gets a mark at 4 and then at
    // 1, giving "1.234.567"; the sign is added last.
    for (qsizetype i = cifras.size() - 3; i > 0; i -= 3)
        cifras.insert(i, miles);
    return numero < 0 ? u'-' + cifras : cifras;
}

namespace {

// What of a statement is looked at: its names (literals and comments hidden),
// or its own clauses (names and parenthesised parts hidden as well).
enum class Vista { Nombres, Clausulas };

// The statement with what is hidden from `vista` turned into a mark that is
// neither a blank nor part of a word; every other character stays where it was.
QString Esqueleto(const QString &sql, Vista vista, bool *cerrada = nullptr)
{
    // The mark is neither whitespace nor a word character. A hidden part still bounds a word for
    // PosicionClausula's lookarounds, but it never counts as the blank between a clause's words.
    // Because r is a copy that is only overwritten, each index in r is the same index in sql.
    constexpr QChar kOculto(0x01);
    QString r = sql;
    const qsizetype n = sql.size();
    bool completa = true;
    int nivel = 0;
    const auto ocultar = [&](qsizetype desde, qsizetype hasta) {
        for (qsizetype k = desde; k < hasta; ++k)
            r[k] = kOculto;
    };
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        const QChar sig = i + 1 < n ? sql.at(i + 1) : QChar();
        const qsizetype desde = i;
        if (c == u'-' && sig == u'-') {
            // A line comment is hidden up to its newline, which stays visible; without a newline
            // it runs to the end.
            const qsizetype fin = sql.indexOf(u'\n', i);
            i = fin < 0 ? n : fin;
            ocultar(desde, i);
        } else if (c == u'/' && sig == u'*') {
            // Comments nest, as the server reads them.
            int abiertos = 0;
            while (i < n) {
                if (sql.at(i) == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
                    ++abiertos;
                    i += 2;
                } else if (sql.at(i) == u'*' && i + 1 < n && sql.at(i + 1) == u'/') {
                    i += 2;
                    if (--abiertos == 0)
                        break;
                } else {
                    ++i;
                }
            }
            // An unclosed comment swallows the rest of the statement and marks the statement
            // incomplete, as does an unclosed quote or bracket below.
            completa = completa && abiertos == 0;
            ocultar(desde, i);
        } else if (c == u'\'' || c == u'"' || c == u'[') {
            // A doubled closing mark inside stands for itself.
            const QChar cierre = c == u'[' ? QChar(u']') : c;
            bool cerrado = false;
            ++i;
            while (i < n) {
                if (sql.at(i) == cierre) {
                    if (i + 1 < n && sql.at(i + 1) == cierre) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    cerrado = true;
                    break;
                }
                ++i;
            }
            completa = completa && cerrado;
            // Literals are always hidden, but quoted and bracketed names only in the clause view,
            // so ContieneFueraDeTextos still finds a table written as [v_ma_articulos].
            if (c == u'\'' || vista == Vista::Clausulas)
                ocultar(desde, i);
        } else {
            // In the clause view, parentheses and everything between them are hidden, with depth
            // tracked so that nested parts stay hidden until the outermost one closes. A stray ")"
            // keeps the depth at zero.
            if (vista == Vista::Clausulas) {
                if (c == u'(') {
                    ++nivel;
                    r[i] = kOculto;
                } else if (c == u')') {
                    nivel = qMax(0, nivel - 1);
                    r[i] = kOculto;
                } else if (nivel > 0) {
                    r[i] = kOculto;
                }
            }
            ++i;
        }
    }
    if (cerrada)
        *cerrada = completa;
    return r;
}

}

qsizetype PosicionClausula(const QString &sql, const QString &clausula, bool ultima)
{
    QStringList palabras;
    for (const QString &p : clausula.split(u' ', Qt::SkipEmptyParts))
        palabras << QRegularExpression::escape(p);
    // Each word is regex-escaped and the words are joined by \s+. The lookarounds forbid a word
    // character, @, # or $ on either side, so "order by" matches "ORDER   BY" but not "reorder by"
    // or "order byx".
    const QRegularExpression r(QStringLiteral("(?<![\\w@#$])") + palabras.join(QStringLiteral("\\s+"))
                                   + QStringLiteral("(?![\\w@#$])"),
                               QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    const QString esqueleto = Esqueleto(sql, Vista::Clausulas);
    qsizetype posicion = -1;
    for (auto m = r.globalMatch(esqueleto); m.hasNext();) {
        posicion = m.next().capturedStart();
        if (!ultima)
            break;
    }
    return posicion;
}

bool ContieneFueraDeTextos(const QString &sql, const QString &texto)
{
    // A plain substring test on the masked text, so "v_ta_familias" is also found inside
    // "dbo.V_TA_FAMILIAS".
    return Esqueleto(sql, Vista::Nombres).contains(texto, CI);
}

bool BienCerrada(const QString &sql)
{
    bool cerrada = true;
    Esqueleto(sql, Vista::Nombres, &cerrada);
    return cerrada;
}

PatronLiteral Escapar(const QString &texto)
{
    PatronLiteral r;
    r.escapa = texto.contains(u'%') || texto.contains(u'_') || texto.contains(u'[');
    // With nothing to escape, the text is returned as it is, backslashes included, because no
    // ESCAPE clause will follow it.
    if (!r.escapa) {
        r.patron = texto;
        return r;
    }
    r.patron.reserve(texto.size() + 8);
    // The backslash itself is escaped as well, so "50%_a\b" becomes "50\%\_a\\b".
    for (const QChar c : texto) {
        if (c == u'%' || c == u'_' || c == u'[' || c == u'\\')
            r.patron += u'\\';
        r.patron += c;
    }
    return r;
}

QString EscapeLike()
{
    return QStringLiteral(" ESCAPE '\\' ");
}

QString Literal(const QString &texto)
{
    return QString(texto).replace(u'\'', QLatin1String("''"));
}

QString TablaConsulta(const QString &sql)
{
    const qsizetype desde = sql.indexOf(QLatin1String("from"), 0, CI);
    if (desde < 0)
        return {};
    const qsizetype inicio = desde + 4;
    // The name runs from the end of "from" to the next blank, searched starting past the blank
    // that follows "from". With no later blank it runs to the end, and trimming removes the
    // leading space.
    qsizetype blanco = sql.indexOf(u' ', desde + 5);
    if (blanco < 0)
        blanco = sql.size();
    return sql.mid(inicio, blanco - inicio).trimmed();
}

QString CondicionSinAcentos(const QString &columna)
{
    return columna + QStringLiteral(" COLLATE Modern_Spanish_CI_AI");
}

QString CondicionConAcentos(const QString &columna)
{
    return columna + QStringLiteral(" COLLATE Modern_Spanish_CI_AS");
}

Comparacion Comparar(const QString &columna, const QString &texto, bool sinAcentos)
{
    if (!sinAcentos)
        return {columna, texto};
    // With the switch on, "jose" is compared under the accent-blind collation with the text passed
    // through Plegado::SinAcentos. "José" is compared under the accent-keeping collation as typed,
    // so rows spelled without the accent do not match.
    if (Plegado::TieneAcentos(texto))
        return {CondicionConAcentos(columna), texto};
    return {CondicionSinAcentos(columna), Plegado::SinAcentos(texto)};
}

namespace {

// Where a new search's condition goes: `b` takes the statement without its
// ordering or grouping tail and that tail; `prefijo` the articles' table a
// column is named through, `conector` " and " or " where ". False when the
// statement leaves a literal, name or comment open.
bool Partir(const QString &sql, NuevaBusqueda &b, QString &prefijo, QString &conector)
{
    // A condition joined to a statement that leaves a literal, a name or a
    // comment open would not stand where it is written: the typed text could
    // end up outside its quotes.
    if (!BienCerrada(sql))
        return false;
    b.compuesta = true;
    // The tail is found among the statement's own clauses, never in the text
    // of an earlier search.
    b.sqlActual = sql;
    // ORDER BY is looked for first. A GROUP BY cuts the statement at its own place, and its tail,
    // which takes in any ORDER BY after it, replaces the ordering tail.
    const qsizetype orden = PosicionClausula(sql, QStringLiteral("order by"));
    if (orden >= 0) {
        b.cola = sql.mid(orden);
        b.sqlActual = sql.left(orden);
    }
    const qsizetype grupo = PosicionClausula(sql, QStringLiteral("group by"));
    if (grupo >= 0) {
        const QString cola = sql.mid(grupo);
        if (!cola.trimmed().isEmpty())
            b.cola = cola;
        b.sqlActual = sql.left(grupo);
    }

    prefijo.clear();
    // The prefix qualifies the searched column when an articles table is named; when both tables
    // are named, v_ma_articulos wins because it is checked last.
    if (ContieneFueraDeTextos(b.sqlActual, QStringLiteral("stk_ma_articulos")))
        prefijo = QStringLiteral("stk_ma_articulos.");
    if (ContieneFueraDeTextos(b.sqlActual, QStringLiteral("v_ma_articulos")))
        prefijo = QStringLiteral("v_ma_articulos.");
    // The whole statement is tested for a WHERE of its own: if there is one, the condition joins
    // it with " and ", and otherwise it opens one.
    conector = PosicionClausula(sql, QStringLiteral("where")) >= 0 ? QStringLiteral(" and ") : QStringLiteral(" where ");
    return true;
}

}

NuevaBusqueda ArmarNuevaBusqueda(const QString &sql, const QString &campo, const QString &texto, bool usaLike,
                                 bool sinAcentos)
{
    NuevaBusqueda b;
    QString prefijo, conector;
    if (!Partir(sql, b, prefijo, conector))
        return b;
    const Comparacion comparada = Comparar(prefijo + campo, texto, sinAcentos);
    const QString &columna = comparada.columna;
    const QString &comparable = comparada.texto;
    // The typed "%", "_" and "[" are escaped before the wildcards of the
    // search style are put in.
    const PatronLiteral escapado = Escapar(comparable);
    const QString fin = escapado.escapa ? QStringLiteral("'") + EscapeLike() : QStringLiteral("' ");
    // In a contains-search, blanks become wildcards only after escaping, so a typed "%" stays
    // literal: "ro ja" gives "like '%ro%ja%'".
    if (usaLike) {
        b.texto = texto;
        b.sql = b.sqlActual + conector + columna + QStringLiteral(" like '%")
            + Literal(QString(escapado.patron).replace(u' ', u'%')) + u'%' + fin + b.cola;
    } else {
        b.texto = Cadenas::Compartida().Reemplazar(texto, QStringLiteral("*"), QStringLiteral("%"));
        // In a starts-with search, only "*" is a wildcard and no wildcard opens the pattern:
        // "ro*ja" gives "like 'ro%ja%'", and blanks stay literal.
        b.sql = b.sqlActual + conector + columna + QStringLiteral(" like '")
            + Literal(QString(escapado.patron).replace(u'*', u'%')) + u'%' + fin + b.cola;
    }
    return b;
}

NuevaBusqueda ArmarPalabras(const QString &sql, const QStringList &campos, const QString &texto, bool sinAcentos)
{
    NuevaBusqueda b;
    const QStringList palabras = texto.split(u' ', Qt::SkipEmptyParts);
    QString prefijo, conector;
    if (palabras.isEmpty() || campos.isEmpty() || !Partir(sql, b, prefijo, conector))
        return b;
    QStringList condiciones;
    for (const QString &palabra : palabras) {
        QStringList alguna;
        for (const QString &campo : campos) {
            // Each word is compared on its own, so an accented word uses the accent-keeping
            // collation while another word in the same search is folded.
            const Comparacion comparada = Comparar(prefijo + campo, palabra, sinAcentos);
            // Each word is one literal: its "%", "_" and "[" are sought as typed.
            const PatronLiteral escapado = Escapar(comparada.texto);
            // chopped(1) drops the ESCAPE clause's trailing blank, because the conditions are
            // joined by " OR " and closed by ")".
            alguna << comparada.columna + QStringLiteral(" like '%") + Literal(escapado.patron)
                    + (escapado.escapa ? QStringLiteral("%'") + EscapeLike().chopped(1) : QStringLiteral("%'"));
        }
        condiciones << u'(' + alguna.join(QStringLiteral(" OR ")) + u')';
    }
    b.texto = texto;
    // For example, columns A and B with "ro ja" give "(A like '%ro%' OR B like '%ro%') AND (A like
    // '%ja%' OR B like '%ja%')", then a blank and the tail.
    b.sql = b.sqlActual + conector + condiciones.join(QStringLiteral(" AND ")) + u' ' + b.cola;
    return b;
}

bool EsColumnaFecha(const QString &encabezado)
{
    return encabezado.contains(QLatin1String("fecha"), CI) || encabezado.contains(QLatin1String("VENCIMIENTO"), CI);
}

bool TieneOrden(const QString &sql)
{
    return PosicionClausula(sql, QStringLiteral("order")) >= 0;
}

QString OrdenarPorFecha(const QString &sql, const QString &columna)
{
    // A column is appended as the ordering, descending only for fechahorafinromaneo (letter case
    // ignored).
    if (TieneOrden(sql))
        return sql;
    QString ordenada = sql + QStringLiteral(" order by ") + columna;
    if (columna.compare(QLatin1String("fechahorafinromaneo"), CI) == 0)
        ordenada += QStringLiteral(" desc ");
    return ordenada;
}

// The levels run as follows: 1 for no reorder point with stock on hand, 2 for stock above the
// point, 3 for stock below it. Anything else gives 4, for example p 10 with s 10, p 0 with s 0, or
// a negative point.
int NivelStock(double p, double s)
{
    if (p == 0 && s > 0)
        return 1;
    if (p > 0 && s > p)
        return 2;
    if (p > 0 && s < p)
        return 3;
    return 4;
}

QString SentenciaFaltante(const QString &fechaHora, const QString &idArticulo, const QString &descripcion,
                          const QString &usuario)
{
    // Every value goes through Literal so that its apostrophes are doubled. The article code first
    // passes through TextoPantalla with width 25, and the description is trimmed.
    return QStringLiteral("INSERT INTO V_MV_FALTANTES (FechaHora,IdArticulo,Descripcion,Usuario) values('")
        + Literal(fechaHora) + QStringLiteral("','") + Literal(Cadenas::Compartida().TextoPantalla(idArticulo, 25))
        + QStringLiteral("','") + Literal(descripcion.trimmed()) + QStringLiteral("','") + Literal(usuario)
        + QStringLiteral("')");
}

QString PreguntaFaltante(const QString &idArticulo, const QString &descripcion)
{
    return QStringLiteral("Desea informar el articulo ") + idArticulo.trimmed() + u' ' + descripcion.trimmed()
        + QStringLiteral("\r\ncomo un faltante de stock?");
}

Mantenimiento ProgramaMantenimiento(const QString &tablaConsulta)
{
    const QString t = tablaConsulta.trimmed();
    const auto es = [&](const char *nombre) { return t.compare(QLatin1String(nombre), CI) == 0; };
    // Table names are matched trimmed and ignoring case. Clients and suppliers share one program,
    // told apart by "1" or "0", and any other table goes to V_TA_TABLAS with the table name as its
    // parameter.
    if (es("VT_CLIENTES"))
        return {QStringLiteral("SHELL:V_MA_CLIENTES"), QStringLiteral("1")};
    if (es("VT_PROVEEDORES"))
        return {QStringLiteral("SHELL:V_MA_CLIENTES"), QStringLiteral("0")};
    if (es("V_TA_Tecnicos"))
        return {QStringLiteral("SHELL:V_TA_Tecnicos"), {}};
    if (es("V_TA_VENDEDORES"))
        return {QStringLiteral("SHELL:V_TA_VENDEDORES"), {}};
    if (es("V_MA_ARTICULOS") || es("VT_MA_ARTICULOS"))
        return {QStringLiteral("SHELL:V_MA_ARTICULOS"), {}};
    return {QStringLiteral("SHELL:V_TA_TABLAS"), t};
}

}
