#include "IndicesSqlite.h"

namespace db {

namespace {

QString citado(const QString &nombre)
{
    return u'"' + QString(nombre).replace(u'"', QLatin1String("\"\"")) + u'"';
}

QString literal(const QString &texto)
{
    // The index name reaches index_xinfo as a string literal, inner single quotes doubled.
    return u'\'' + QString(texto).replace(u'\'', QLatin1String("''")) + u'\'';
}

bool igual(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Finds the column by name, ignoring case, in the row-major cells; a result without that column
// gives a null QVariant, read by callers as 0 or empty text.
QVariant celda(const Resultado &r, qsizetype fila, const char *columna)
{
    for (qsizetype c = 0; c < r.columnas.size(); ++c)
        if (igual(r.columnas.at(c).nombre, QLatin1String(columna)))
            return r.celdas[size_t(fila * r.columnas.size() + c)];
    return {};
}

// An INTEGER PRIMARY KEY is the table's rowid: the table itself is ordered by it.
bool esRowid(const FuenteIndicesSqlite &fuente, const QString &tabla, const QString &columna)
{
    Resultado info;
    fuente.ejecutar(QStringLiteral("PRAGMA table_info(%1)").arg(citado(tabla)), info);
    // True only for exactly one key column declared INTEGER: a two-column key gives claves 2 and
    // so false.
    int claves = 0;
    bool esta = false;
    for (qsizetype f = 0; f < info.Filas(); ++f) {
        if (celda(info, f, "pk").toInt() == 0)
            continue;
        ++claves;
        esta = igual(celda(info, f, "name").toString(), columna)
            && igual(celda(info, f, "type").toString().trimmed(), QLatin1String("INTEGER"));
    }
    return claves == 1 && esta;
}

} // namespace

IndiceColumna IndiceSqlite(const FuenteIndicesSqlite &fuente, const QString &tabla, const QString &columna)
{
    IndiceColumna r;
    Resultado origen;
    // LIMIT 0 returns no rows but still the column metadata, where the backend names the origin of
    // a view's column.
    fuente.ejecutar(QStringLiteral("SELECT %1 FROM %2 LIMIT 0").arg(citado(columna), citado(tabla)), origen);
    if (!origen.columnas.isEmpty()) {
        r.tablaBase = origen.columnas.first().tablaBase;
        r.columnaBase = origen.columnas.first().columnaBase;
    }
    // A backend that names every origin it can leaves a column without one only when it is
    // computed; otherwise the state stays Desconocido.
    if (r.tablaBase.isEmpty() || r.columnaBase.isEmpty()) {
        r.tablaBase.clear();
        r.columnaBase.clear();
        if (fuente.informaOrigen) {
            r.estado = IndiceColumna::Estado::SinIndice;
            r.detalle = QStringLiteral("columna calculada: ningún índice la ordena");
        } else {
            r.detalle = QStringLiteral("el controlador no dice de qué tabla viene la columna");
        }
        return r;
    }

    if (esRowid(fuente, r.tablaBase, r.columnaBase)) {
        r.estado = IndiceColumna::Estado::ConIndice;
        r.indice = QStringLiteral("clave primaria");
        return r;
    }

    const QString colacionColumna = fuente.colacionDe ? fuente.colacionDe(r.tablaBase, r.columnaBase) : QString();
    Resultado lista;
    fuente.ejecutar(QStringLiteral("PRAGMA index_list(%1)").arg(citado(r.tablaBase)), lista);
    QStringList inutiles;
    for (qsizetype f = 0; f < lista.Filas(); ++f) {
        const QString nombre = celda(lista, f, "name").toString();
        Resultado claves;
        fuente.ejecutar(QStringLiteral("PRAGMA index_xinfo(%1)").arg(literal(nombre)), claves);
        // Only the first row of index_xinfo, the leading key, counts: an index on (a, b) serves a
        // but not b.
        if (claves.Filas() == 0 || !igual(celda(claves, 0, "name").toString(), r.columnaBase))
            continue;
        // A partial index leaves rows out; one of another collation orders
        // the texts otherwise than the column compares them.
        if (celda(lista, f, "partial").toInt() != 0) {
            inutiles << QStringLiteral("%1 es parcial").arg(nombre);
            continue;
        }
        const QString colacion = celda(claves, 0, "coll").toString();
        // With the column's collation unknown, any index collation is accepted.
        if (!colacionColumna.isEmpty() && !igual(colacion, colacionColumna)) {
            inutiles << QStringLiteral("%1 ordena con la colación %2 y la columna compara con %3")
                            .arg(nombre, colacion, colacionColumna);
            continue;
        }
        r.estado = IndiceColumna::Estado::ConIndice;
        // SQLite marks the primary key's automatic index with origin pk; it is reported as the
        // key, not by its own name.
        r.indice = celda(lista, f, "origin").toString() == u"pk" ? QStringLiteral("clave primaria") : nombre;
        if (!fuente.colacionDe)
            r.detalle = QStringLiteral("la colación de la columna no se puede comprobar por este medio; el índice "
                                       "ordena con %1")
                            .arg(colacion);
        return r;
    }
    r.estado = IndiceColumna::Estado::SinIndice;
    // Every set-aside index is listed, joined by semicolons.
    r.detalle = inutiles.isEmpty() ? QStringLiteral("ningún índice empieza por la columna") : inutiles.join(u"; ");
    return r;
}

}
