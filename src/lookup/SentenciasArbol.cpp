/*
 * Builds the tree lookup's statements on top of SentenciasConsulta, whose clause search, escaping
 * and literal quoting compose the F5 search on Descripcion. The families statement, the split of a
 * node's text and the lookup destinations are fixed rules. Every function is free and keeps no
 * state, so they can be called in any order.
 */
#include "SentenciasArbol.h"

#include "SentenciasConsulta.h"
#include "suite/Plegado.h"

namespace SentenciasArbol {

namespace {
constexpr auto CI = Qt::CaseInsensitive;
}

bool EsFamilias(const QString &sql)
{
    // The view is named by the statement itself, never by a searched text.
    return SentenciasConsulta::ContieneFueraDeTextos(sql, QStringLiteral("v_ta_familias"));
}

QString SentenciaFamilias()
{
    // One text as the suite's other programs send it, blanks included.
    return QStringLiteral("SELECT     TOP 100 PERCENT IdFamilia, Descripcion, ")
        + QStringLiteral("(SELECT     TOP 1 idfamilia FROM @Admin_v_ta_familias a  ")
        + QStringLiteral(" Where a.IdFamilia < b.IdFamilia And (Len(LTrim(RTrim(a.IdFamilia))) < "
                         "Len(LTrim(RTrim(b.IdFamilia)))) ")
        + QStringLiteral(" ORDER BY idfamilia DESC) AS [relative] FROM dbo.V_TA_FAMILIAS b Where IdFamilia<>'' "
                         "ORDER BY IdFamilia");
}

// Works like SentenciasConsulta::ArmarNuevaBusqueda, but the column is fixed to Descripcion, only
// ORDER BY is cut off and blanks stay literal. For example, "SELECT x FROM t ORDER BY IdFamilia"
// with "ma" gives "SELECT x FROM t  where Descripcion like '%ma%' ORDER BY IdFamilia".
Busqueda ArmarBusqueda(const QString &sql, const QString &texto, bool sinAcentos)
{
    using namespace SentenciasConsulta;
    Busqueda b;
    // An unclosed literal, name or comment leaves compuesta false and every text empty.
    if (!BienCerrada(sql))
        return b;
    b.compuesta = true;
    // The ordering is the statement's own clause, never words of an earlier search.
    b.sentenciaBase = sql;
    const qsizetype orden = PosicionClausula(sql, QStringLiteral("order by"));
    if (orden >= 0) {
        b.ordenBase = sql.mid(orden);
        b.sentenciaBase = sql.left(orden);
    }
    const QString enlace =
        PosicionClausula(sql, QStringLiteral("where")) >= 0 ? QStringLiteral(" and ") : QStringLiteral(" where ");
    const QString columna = QStringLiteral("Descripcion");
    const Comparacion comparada = Comparar(columna, texto, sinAcentos);
    const PatronLiteral escapado = Escapar(comparada.texto);
    b.sql = b.sentenciaBase + enlace + comparada.columna
        + QStringLiteral(" like '%") + Literal(escapado.patron)
        + (escapado.escapa ? QStringLiteral("%'") + EscapeLike() : QStringLiteral("%' ")) + b.ordenBase;
    return b;
}

Partes PartesDeTexto(const QString &texto)
{
    const qsizetype guion = texto.indexOf(u'-');
    if (guion < 0)
        return {texto.trimmed(), QString()};
    // The text splits only at the first "-": "01 - Bebidas - frías" gives code "01" and
    // description "Bebidas - frías".
    return {texto.left(guion).trimmed(), texto.mid(guion + 1).trimmed()};
}

QList<Destino> Destinos(const QString &campoDevuelto)
{
    const QString c = campoDevuelto.trimmed();
    if (c.compare(QLatin1String("IDFAMILIA"), CI) == 0)
        return {{QStringLiteral("@admin_V_TA_FAMILIAS"), QStringLiteral("IDFAMILIA")}};
    if (c.compare(QLatin1String("IDPOSICION"), CI) == 0)
        return {{QStringLiteral("MA_POSICIONES"), QStringLiteral("IDPOSICION")}};
    // CODIGO has two destinations, and the list order is the lookup order: TA_CCOSTO before
    // MA_CUENTAS.
    if (c.compare(QLatin1String("CODIGO"), CI) == 0)
        return {{QStringLiteral("TA_CCOSTO"), QStringLiteral("CODIGO")},
                {QStringLiteral("MA_CUENTAS"), QStringLiteral("CODIGO")}};
    return {};
}

}
