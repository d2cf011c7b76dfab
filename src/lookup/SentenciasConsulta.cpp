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
    if (m.hasMatch())
        interna.replace(m.capturedStart(), m.capturedLength(), QStringLiteral("SELECT "));
    // The ordering counts for nothing, and a derived table may not have one.
    const qsizetype orden = interna.lastIndexOf(QLatin1String("order by"), -1, CI);
    if (orden >= 0 && !interna.mid(orden).contains(u')'))
        interna.truncate(orden);
    return QStringLiteral("SELECT COUNT(*) AS FILAS FROM (") + interna.trimmed() + QStringLiteral(") AS CONTEO");
}

QString ConMiles(qint64 numero)
{
    const QChar miles = Plataforma::Configuracion().separadorMiles;
    QString cifras = QString::number(qAbs(numero));
    for (qsizetype i = cifras.size() - 3; i > 0; i -= 3)
        cifras.insert(i, miles);
    return numero < 0 ? u'-' + cifras : cifras;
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
    qsizetype blanco = sql.indexOf(u' ', desde + 5);
    if (blanco < 0)
        blanco = sql.size();
    return sql.mid(inicio, blanco - inicio).trimmed();
}

QString CondicionSinAcentos(const QString &columna)
{
    return columna + QStringLiteral(" COLLATE Modern_Spanish_CI_AI");
}

NuevaBusqueda ArmarNuevaBusqueda(const QString &sql, const QString &sqlActual, const QString &campo,
                                 const QString &texto, bool usaLike, bool sinAcentos)
{
    NuevaBusqueda b;
    b.sqlActual = sqlActual;
    if (sql.contains(QLatin1String("order"), CI)) {
        const qsizetype orden = sql.indexOf(QLatin1String("order by"), 0, CI);
        if (orden >= 0) {
            b.cola = sql.mid(orden);
            b.sqlActual = sql.left(orden);
        }
    }
    const qsizetype grupo = sql.indexOf(QLatin1String("group by"), 0, CI);
    if (grupo >= 0) {
        const QString cola = sql.mid(grupo);
        if (!cola.trimmed().isEmpty())
            b.cola = cola;
        b.sqlActual = sql.left(grupo);
    }

    QString prefijo;
    if (b.sqlActual.contains(QLatin1String("stk_ma_articulos"), CI))
        prefijo = QStringLiteral("stk_ma_articulos.");
    if (b.sqlActual.contains(QLatin1String("v_ma_articulos"), CI))
        prefijo = QStringLiteral("v_ma_articulos.");
    const QString conector = sql.contains(QLatin1String("where"), CI) ? QStringLiteral(" and ")
                                                                       : QStringLiteral(" where ");
    const QString columna = sinAcentos ? CondicionSinAcentos(prefijo + campo) : prefijo + campo;
    const auto patron = [sinAcentos](const QString &t) { return sinAcentos ? Plegado::SinAcentos(t) : t; };
    if (usaLike) {
        b.texto = texto;
        b.sql = b.sqlActual + conector + columna + QStringLiteral(" like '%")
            + Literal(patron(QString(texto).replace(u' ', u'%'))) + QStringLiteral("%' ") + b.cola;
    } else {
        b.texto = Cadenas::Compartida().Reemplazar(texto, QStringLiteral("*"), QStringLiteral("%"));
        b.sql = b.sqlActual + conector + columna + QStringLiteral(" like '") + Literal(patron(b.texto))
            + QStringLiteral("%' ") + b.cola;
    }
    return b;
}

bool EsColumnaFecha(const QString &encabezado)
{
    return encabezado.contains(QLatin1String("fecha"), CI) || encabezado.contains(QLatin1String("VENCIMIENTO"), CI);
}

QString OrdenarPorFecha(const QString &sql, const QString &columna)
{
    if (sql.contains(QLatin1String("order"), CI))
        return sql;
    QString ordenada = sql + QStringLiteral(" order by ") + columna;
    if (columna.compare(QLatin1String("fechahorafinromaneo"), CI) == 0)
        ordenada += QStringLiteral(" desc ");
    return ordenada;
}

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
