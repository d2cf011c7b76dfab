/*
 * Presents verification findings as a ten-column Qt table model and ranks each finding by how
 * badly it breaks the lookup. Asignar replaces the whole list at once. Quitadas edits in place the
 * rows of one record after its columns were taken out. sort reorders the list itself and moves the
 * persistent indexes with it. The static text helpers feed the cell texts, the tooltips and the
 * full description from the same code, so a finding reads alike in each place.
 */
#include "ModeloVerificacion.h"

#include "lookup/SentenciasConsulta.h"
#include "suite/ClavesOrden.h"

#include <QColor>

using VerificacionDefiniciones::Hallazgo;

namespace {

// Shown in a cell with nothing to report, such as the missing columns or row count of a table that
// does not exist.
const QString kNada = QStringLiteral("—");

// Column names match after trimming and without regard to case, so "Codigo " and "CODIGO" are the
// same column.
bool mismaColumna(const QString &a, const QString &b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// The sort key of the index column. No index sorts first (0), then unknown (1), then an index (2),
// and last (3) any row with no table or no search column. Ascending order therefore brings the
// searches that lack an index to the top.
int rangoIndice(const Hallazgo &h)
{
    if (!h.objetoExiste || h.columnaBusqueda.isEmpty())
        return 3;
    switch (h.indice.estado) {
    case db::IndiceColumna::Estado::SinIndice: return 0;
    case db::IndiceColumna::Estado::Desconocido: return 1;
    case db::IndiceColumna::Estado::ConIndice: return 2;
    }
    return 3;
}

} // namespace

void ModeloVerificacion::Asignar(QList<Hallazgo> hallazgos)
{
    // A reset rather than row signals, because the whole list and its length may change; views
    // reread every row.
    beginResetModel();
    m_hallazgos = std::move(hallazgos);
    endResetModel();
}

void ModeloVerificacion::Quitadas(qint16 numero, const QStringList &columnas)
{
    // Each connection checked gives its own row for the same record, so every row with that number
    // is updated, not just the first.
    for (int f = 0; f < m_hallazgos.size(); ++f) {
        Hallazgo &h = m_hallazgos[f];
        if (h.numero != numero)
            continue;
        for (const QString &c : columnas)
            h.faltantes.removeIf([&c](const QString &x) { return mismaColumna(x, c); });
        // The row takes on the reduced test only when no missing column is left. The copy is then
        // dropped, so Gravedad and TextoSinFaltantes stop reporting what taking them out would do.
        if (h.sinFaltantes && h.faltantes.isEmpty()) {
            // The record now holds the statement that was checked without them.
            h.consulta = h.sinFaltantes->consulta;
            h.mensajeConsulta = h.sinFaltantes->mensajeConsulta;
            h.columnaBusqueda = h.sinFaltantes->columnaBusqueda;
            h.indice = h.sinFaltantes->indice;
            h.sinFaltantes.reset();
        } else if (h.consulta == Hallazgo::Consulta::Falla && !h.faltantes.isEmpty()) {
            // Some stay (another connection has them): the statement still
            // lists columns this table lacks, whichever the server named first.
            h.mensajeConsulta = QStringLiteral("la tabla o vista no tiene %1").arg(h.faltantes.join(QStringLiteral(", ")));
        }
        // The whole row is signalled, since the result, missing-columns, statement and index cells
        // may all change together.
        emit dataChanged(index(f, 0), index(f, kColumnas - 1));
    }
}

// The checks run in order and the first that holds gives the rank, so a row is ranked by its worst
// finding alone.
int ModeloVerificacion::Gravedad(const Hallazgo &h)
{
    if (!h.objetoExiste)
        return 0;
    // A statement that fails only for the missing columns is mended by taking them out.
    if (h.consulta == Hallazgo::Consulta::Falla
        && (h.faltantes.isEmpty() || !h.sinFaltantes || h.sinFaltantes->consulta == Hallazgo::Consulta::Falla))
        return 1;
    // Example: a failing statement with two missing columns whose reduced test runs skips rank 1
    // and lands here at 2, because taking the columns out mends it. Had the reduced test failed
    // too, it would have stopped at 1.
    if (!h.faltantes.isEmpty())
        return 2;
    if (h.consulta == Hallazgo::Consulta::SinConfigurar)
        return 3;
    if (h.consulta == Hallazgo::Consulta::NoSeProbo)
        return 4;
    // Rank 5 only for a known lack of index; an unknown index state counts as sound.
    if (h.indice.estado == db::IndiceColumna::Estado::SinIndice)
        return 5;
    return 6;
}

QString ModeloVerificacion::TextoResultado(const Hallazgo &h)
{
    // The labels follow Gravedad's ranks one for one, and rank 6 falls to the default.
    switch (Gravedad(h)) {
    case 0: return QStringLiteral("Falta la tabla o vista");
    case 1: return QStringLiteral("La consulta falla");
    case 2: return h.faltantes.size() == 1 ? QStringLiteral("Falta una columna") : QStringLiteral("Faltan columnas");
    case 3: return QStringLiteral("Pide configurarla");
    case 4: return QStringLiteral("Consulta sin probar");
    case 5: return QStringLiteral("Búsqueda sin índice");
    default: return QStringLiteral("Correcta");
    }
}

QString ModeloVerificacion::TextoConsulta(const Hallazgo &h)
{
    switch (h.consulta) {
    case Hallazgo::Consulta::Corre: return QStringLiteral("Corre");
    case Hallazgo::Consulta::Falla: return QStringLiteral("Falla: ") + h.mensajeConsulta;
    case Hallazgo::Consulta::SinConfigurar: return QStringLiteral("Pide configurarla (una sola columna)");
    case Hallazgo::Consulta::NoSeProbo:
        // For a missing table the cell shows only the dash; the result column already says the
        // table is missing.
        return h.objetoExiste ? QStringLiteral("No se probó: ") + h.mensajeConsulta : kNada;
    }
    return {};
}

QString ModeloVerificacion::TextoSinFaltantes(const Hallazgo &h)
{
    // Also empty once every missing column has been taken out, so the hint disappears with them.
    if (!h.sinFaltantes || h.faltantes.isEmpty())
        return {};
    const Hallazgo::Prueba &p = *h.sinFaltantes;
    switch (p.consulta) {
    case Hallazgo::Consulta::Corre: return QStringLiteral("Sin las columnas que faltan, la consulta corre.");
    case Hallazgo::Consulta::Falla:
        return QStringLiteral("Sin las columnas que faltan, la consulta falla igual: %1").arg(p.mensajeConsulta);
    case Hallazgo::Consulta::SinConfigurar:
        return QStringLiteral("Sin las columnas que faltan, la definición %1.").arg(p.mensajeConsulta);
    case Hallazgo::Consulta::NoSeProbo:
        return QStringLiteral("Sin las columnas que faltan, la consulta no se probaría: %1.").arg(p.mensajeConsulta);
    }
    return {};
}

QString ModeloVerificacion::TextoIndice(const Hallazgo &h)
{
    if (!h.objetoExiste || h.columnaBusqueda.isEmpty())
        return kNada;
    // When the search column is itself among the missing ones, the index state says nothing useful
    // about it and is not shown.
    if (h.faltantes.contains(h.columnaBusqueda))
        return QStringLiteral("%1: falta la columna").arg(h.columnaBusqueda);
    switch (h.indice.estado) {
    case db::IndiceColumna::Estado::ConIndice:
        return QStringLiteral("%1: sí, %2").arg(h.columnaBusqueda, h.indice.indice);
    case db::IndiceColumna::Estado::SinIndice:
        return QStringLiteral("%1: no").arg(h.columnaBusqueda);
    case db::IndiceColumna::Estado::Desconocido:
        return QStringLiteral("%1: desconocido").arg(h.columnaBusqueda);
    }
    return {};
}

QString ModeloVerificacion::Detalle(const Hallazgo &h)
{
    QStringList lineas;
    // Every description opens with name, record number and connection, for example "X (registro 3)
    // en Y: ".
    QString cabeza = QStringLiteral("%1 (registro %2) en %3: ").arg(h.nombre).arg(h.numero).arg(h.conexion);
    if (!h.objetoExiste) {
        lineas << cabeza + h.mensajeConsulta + u'.';
    } else {
        cabeza += QStringLiteral("la consulta lee %1").arg(h.tablaLeida);
        // A negative count marks the count as not obtained, and the sentence then stops at the
        // table name.
        if (h.filas >= 0)
            cabeza += QStringLiteral(", de %1 filas").arg(SentenciasConsulta::ConMiles(h.filas));
        lineas << cabeza + u'.';
        if (!h.faltantes.isEmpty())
            lineas << QStringLiteral("Columnas que la tabla o vista no tiene: %1.").arg(h.faltantes.join(QStringLiteral(", ")));
        switch (h.consulta) {
        case Hallazgo::Consulta::Corre: lineas << QStringLiteral("La consulta corre."); break;
        case Hallazgo::Consulta::Falla:
            lineas << QStringLiteral("La consulta, tal como está guardada, falla: %1").arg(h.mensajeConsulta);
            break;
        case Hallazgo::Consulta::SinConfigurar: lineas << QStringLiteral("La definición %1.").arg(h.mensajeConsulta); break;
        case Hallazgo::Consulta::NoSeProbo:
            lineas << QStringLiteral("No se probó la consulta: %1.").arg(h.mensajeConsulta);
            break;
        }
        if (const QString sin = TextoSinFaltantes(h); !sin.isEmpty())
            lineas << sin;
        // The index sentence reuses the tooltip text. It is left out when the tooltip has none,
        // that is, with no table or no search column.
        const QVariant indice = ayuda(h, Indice);
        if (indice.isValid())
            lineas << indice.toString();
    }
    // The record line closes every description, including the one for a missing table.
    lineas << ayuda(h, Registro).toString();
    return lineas.join(u'\n');
}

int ModeloVerificacion::rowCount(const QModelIndex &padre) const
{
    // A flat table: only the invisible root has children.
    return padre.isValid() ? 0 : int(m_hallazgos.size());
}

int ModeloVerificacion::columnCount(const QModelIndex &padre) const
{
    return padre.isValid() ? 0 : kColumnas;
}

QVariant ModeloVerificacion::headerData(int seccion, Qt::Orientation orientacion, int rol) const
{
    if (orientacion != Qt::Horizontal || rol != Qt::DisplayRole)
        return {};
    switch (seccion) {
    case Conexion: return QStringLiteral("Conexión");
    case Numero: return QStringLiteral("Reg.");
    case Definicion: return QStringLiteral("Definición");
    case Tabla: return QStringLiteral("Tabla o vista");
    case Resultado: return QStringLiteral("Resultado");
    case Faltantes: return QStringLiteral("Columnas que faltan");
    case Consulta: return QStringLiteral("Consulta");
    case Indice: return QStringLiteral("Índice de la búsqueda");
    case Filas: return QStringLiteral("Filas");
    case Registro: return QStringLiteral("Registro");
    }
    return {};
}

QVariant ModeloVerificacion::data(const QModelIndex &indice, int rol) const
{
    // A row past the end of the list yields nothing rather than an out-of-range access.
    if (!indice.isValid() || indice.row() >= m_hallazgos.size())
        return {};
    const Hallazgo &h = m_hallazgos.at(indice.row());
    switch (rol) {
    case Qt::DisplayRole: return texto(h, indice.column());
    case Qt::ToolTipRole: return ayuda(h, indice.column());
    case Qt::TextAlignmentRole:
        if (indice.column() == Numero || indice.column() == Filas)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case Qt::ForegroundRole:
        if (indice.column() != Resultado)
            return {};
        // Findings that break the lookup in red; one that only slows it in amber.
        if (Gravedad(h) <= 2)
            return QColor(176, 0, 32);
        // Ranks 0 to 2 are red, 3 to 5 amber and 6 green. For example, an unconfigured lookup (3)
        // and a search without an index (5) are both amber.
        if (Gravedad(h) <= 5)
            return QColor(150, 90, 0);
        return QColor(0, 110, 40);
    default: return {};
    }
}

QVariant ModeloVerificacion::texto(const Hallazgo &h, int columna) const
{
    switch (columna) {
    case Conexion: return h.conexion;
    case Numero: return QString::number(h.numero);
    case Definicion: return h.nombre;
    case Tabla:
        // When the statement reads another table than the one the definition names, both are shown
        // joined by an arrow; a difference of case alone does not count.
        return h.tablaLeida.compare(h.tabla, Qt::CaseInsensitive) == 0 ? h.tabla
                                                                         : h.tabla + QStringLiteral(" → ") + h.tablaLeida;
    case Resultado: return TextoResultado(h);
    case Faltantes: return h.objetoExiste ? h.faltantes.join(QStringLiteral(", ")) : kNada;
    case Consulta: return TextoConsulta(h);
    case Indice: return TextoIndice(h);
    case Filas: return h.filas < 0 ? kNada : SentenciasConsulta::ConMiles(h.filas);
    case Registro: return h.impedimento.isEmpty() ? QStringLiteral("Correcto") : QStringLiteral("No se reescribe");
    }
    return {};
}

QVariant ModeloVerificacion::ayuda(const Hallazgo &h, int columna)
{
    switch (columna) {
    case Tabla:
        if (h.tablaLeida.compare(h.tabla, Qt::CaseInsensitive) != 0)
            return QStringLiteral("La definición nombra %1; la consulta lee %2.").arg(h.tabla, h.tablaLeida);
        return {};
    case Resultado:
        // Only a missing table gets a tip here, carrying the reason built during verification.
        return h.objetoExiste ? QVariant() : QVariant(h.mensajeConsulta);
    case Consulta: {
        // For an unconfigured lookup the tip gives the full explanation instead of the short cell
        // text.
        QString texto = h.consulta == Hallazgo::Consulta::SinConfigurar ? h.mensajeConsulta : TextoConsulta(h);
        if (const QString sin = TextoSinFaltantes(h); !sin.isEmpty())
            texto += u'\n' + sin;
        return texto;
    }
    case Indice: {
        if (!h.objetoExiste || h.columnaBusqueda.isEmpty())
            return {};
        QString texto = QStringLiteral("La consulta busca y ordena por %1.").arg(h.columnaBusqueda);
        if (!h.indice.tablaBase.isEmpty())
            texto += QStringLiteral(" La columna es %1.%2.").arg(h.indice.tablaBase, h.indice.columnaBase);
        if (!h.indice.indice.isEmpty())
            texto += QStringLiteral(" Índice: %1.").arg(h.indice.indice);
        // A missing search column replaces the index detail, which would only explain its absence.
        // Otherwise the detail is capitalised and closed with a period.
        if (h.faltantes.contains(h.columnaBusqueda))
            texto += QStringLiteral(" La columna falta.");
        else if (!h.indice.detalle.isEmpty())
            texto += u' ' + h.indice.detalle.left(1).toUpper() + h.indice.detalle.mid(1) + u'.';
        return texto;
    }
    case Registro:
        return h.impedimento.isEmpty() ? QStringLiteral("El registro se puede reescribir sin tocar nada más que su lista de columnas.")
                                       : QStringLiteral("No se reescribe: %1.").arg(h.impedimento);
    default: return {};
    }
}

// Columns that have a key here are sorted by number; every other column falls back to its
// displayed text.
std::optional<double> ModeloVerificacion::orden(const Hallazgo &h, int columna)
{
    switch (columna) {
    case Numero: return h.numero;
    case Resultado: return Gravedad(h);
    case Indice: return rangoIndice(h);
    case Filas: return double(h.filas);
    // Rewritable records rank 1, so ascending order lists first those that cannot be rewritten.
    case Registro: return h.impedimento.isEmpty() ? 1 : 0;
    default: return std::nullopt;
    }
}

void ModeloVerificacion::sort(int columna, Qt::SortOrder direccion)
{
    if (columna < 0 || columna >= kColumnas)
        return;
    const qsizetype n = m_hallazgos.size();
    std::optional<ClavesOrden> claves;
    // A default finding is enough to ask whether the column sorts by number, because orden decides
    // that by the column alone.
    if (orden(Hallazgo{}, columna)) {
        std::vector<double> numeros;
        numeros.reserve(size_t(n));
        for (const Hallazgo &h : std::as_const(m_hallazgos))
            numeros.push_back(*orden(h, columna));
        claves.emplace(std::move(numeros));
    } else {
        QStringList textos;
        textos.reserve(n);
        for (const Hallazgo &h : std::as_const(m_hallazgos))
            textos << texto(h, columna).toString();
        claves.emplace(ClavesOrden::DeTextos(n, [&textos](qsizetype f) { return QStringView(textos.at(f)); }));
    }
    // nuevo[p] is the index, in the current list, of the row that goes to position p.
    const std::vector<qint32> nuevo = claves->Ordenar(direccion);

    // The rows are moved between the two layout signals, so views never see a half-sorted list.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    QList<Hallazgo> ordenados;
    ordenados.reserve(n);
    // posicion is the inverse of nuevo, mapping each old row to its new row. For example, nuevo =
    // {2,0,1} gives posicion = {1,2,0}, so a selection on old row 0 moves to row 1.
    std::vector<int> posicion(static_cast<size_t>(n));
    for (size_t p = 0; p < nuevo.size(); ++p) {
        ordenados.append(std::move(m_hallazgos[nuevo[p]]));
        posicion[size_t(nuevo[p])] = int(p);
    }
    m_hallazgos = std::move(ordenados);
    // The chosen row and the selection follow their rows.
    const QModelIndexList antes = persistentIndexList();
    QModelIndexList despues;
    despues.reserve(antes.size());
    // Persistent indexes still carry their old row numbers here, since only the list has changed;
    // each is mapped through posicion to where its row now stands.
    for (const QModelIndex &i : antes)
        despues.append(index(posicion[size_t(i.row())], i.column()));
    changePersistentIndexList(antes, despues);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
