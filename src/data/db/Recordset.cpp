/*
 * Keeps a query's result in memory as a recordset that can be browsed and edited. DesdeResultado
 * takes over the columns and the row-major cells, builds one Field per column and a lower-case
 * name lookup, and starts on the first row. Fields read through the shared DatosRecordset and see
 * the edit buffer while an edit is in progress. AddNew, or a first SetValue, opens an edit. Any
 * move, or Update, writes the changed columns to the table through the session, then stores the
 * values in the cached row. Edits are accepted only under a lock other than read-only, and only if
 * TablaDeConsulta found a table.
 */
#include "Recordset.h"

#include "Comportamiento.h"
#include "Connection.h"
#include "Dialecto.h"
#include "Sesion.h"
#include "Valores.h"
#include "suite/ErrorEjecucion.h"

#include <QHash>

namespace db {

namespace detail {

// Held by Recordset through a unique_ptr. Field and Fields keep pointers to it, and the heap
// allocation keeps its address fixed when the Recordset is moved.
struct DatosRecordset
{
    std::shared_ptr<Sesion> sesion;
    QList<ColumnaResultado> columnas;
    Celdas celdas;
    qsizetype filas = 0;
    // DesdeResultado starts at 0, so with no rows both Bof and Eof are true.
    qsizetype pos = 0; // -1 before the first row, `filas` after the last
    std::vector<Field> campos;
    db::Fields fields{this};
    // Keys are lower-cased names. When two columns share a name, the first column wins.
    QHash<QString, int> porNombre;
    QString fuente;
    qint32 cursor = adOpenForwardOnly;
    qint32 bloqueo = adLockReadOnly;
    // The edit in progress.
    int modo = adEditNone;
    // The position that CancelUpdate returns to when it drops an added row.
    qsizetype posAntesDeAgregar = 0;
    // A full copy of the row being edited. cambiado marks the columns SetValue touched, and only
    // those are written.
    std::vector<QVariant> edicion;
    std::vector<bool> cambiado;
    QString tabla; // the one table a SELECT opened for update reads

    qsizetype n() const { return columnas.size(); }
    bool enFila() const { return pos >= 0 && pos < filas; }

    // During an edit this returns the buffer, including for an added row that has no stored values
    // yet. Outside an edit, reading off a row raises RegistroNoActual.
    const QVariant &celda(int i) const
    {
        if (modo != adEditNone)
            return edicion[size_t(i)];
        if (!enFila())
            ErrorEjecucion::Lanzar(Errores::RegistroNoActual,
                                   QStringLiteral("BOF o EOF es True, o el registro actual se eliminó. La operación "
                                                  "solicitada requiere un registro actual."));
        return celdas[size_t(pos * n() + i)];
    }
};

} // namespace detail

using detail::DatosRecordset;

namespace {

const QString kFuente = QStringLiteral("DefConsultas.Datos");

[[noreturn]] void noActualizable()
{
    ErrorEjecucion::Lanzar(Errores::RecordsetNoActualizable,
                           QStringLiteral("El Recordset actual no admite actualizaciones. Puede deberse a una "
                                          "limitación del proveedor o del tipo de bloqueo seleccionado."),
                           kFuente);
}

// Gives an edited value the form a read of the column would have, so the cache matches a re-read.
// In an integer column "42" becomes int 42, while 5000000000 stays qlonglong. A value that does
// not convert is kept as it was.
QVariant coaccionar(const QVariant &v, Naturaleza naturaleza)
{
    if (v.isNull())
        return {};
    switch (naturaleza) {
    case Naturaleza::Texto: return v.toString();
    case Naturaleza::Entero: {
        bool ok = false;
        const qlonglong k = v.toLongLong(&ok);
        if (!ok)
            return v;
        return k >= INT_MIN && k <= INT_MAX ? QVariant(int(k)) : QVariant(k);
    }
    case Naturaleza::Real: {
        bool ok = false;
        const double d = v.toDouble(&ok);
        return ok ? QVariant(d) : v;
    }
    case Naturaleza::Logico:
        if (v.metaType().id() == QMetaType::QString)
            return ValorDesdeTexto(v.toString(), Naturaleza::Logico);
        return v.toBool();
    case Naturaleza::Fecha:
        if (v.metaType().id() == QMetaType::QString)
            return ValorDesdeTexto(v.toString(), Naturaleza::Fecha);
        return v;
    case Naturaleza::Binario: return v;
    }
    return v;
}

QString citado(const QString &nombre)
{
    return u'"' + QString(nombre).replace(u'"', QLatin1String("\"\"")) + u'"';
}

} // namespace

// ---- Field ----

QString Field::Name() const { return m_d->columnas.at(m_i).nombre; }
QVariant Field::Value() const { return m_d->celda(m_i); }
const QVariant &Field::ValorActual() const { return m_d->celda(m_i); }

// Reads the cached row and ignores the edit buffer. Off a row it returns null instead of raising.
QVariant Field::OriginalValue() const
{
    if (!m_d->enFila())
        return {};
    return m_d->celdas[size_t(m_d->pos * m_d->n() + m_i)];
}

qint32 Field::Type() const { return m_d->columnas.at(m_i).tipo.tipo; }
qint32 Field::DefinedSize() const { return m_d->columnas.at(m_i).tipo.tamano; }

// Text reports its length in characters, other non-null values their defined size, and null 0.
qint32 Field::ActualSize() const
{
    const QVariant v = Value();
    if (v.isNull())
        return 0;
    if (m_d->columnas.at(m_i).tipo.naturaleza == Naturaleza::Texto)
        return qint32(v.toString().size());
    return DefinedSize();
}

void Field::SetValue(const QVariant &valor)
{
    // Refused unless the lock allows updates and a table was found for the query.
    if (m_d->bloqueo == adLockReadOnly || m_d->tabla.isEmpty())
        noActualizable();
    // The first change copies the current row into the buffer; later changes only overwrite one
    // column of it.
    if (m_d->modo == adEditNone) {
        if (!m_d->enFila())
            m_d->celda(m_i); // raises 3021
        m_d->modo = adEditInProgress;
        m_d->edicion.clear();
        for (qsizetype i = 0; i < m_d->n(); ++i)
            m_d->edicion.push_back(m_d->celdas[size_t(m_d->pos * m_d->n() + i)]);
        m_d->cambiado.assign(size_t(m_d->n()), false);
    }
    m_d->edicion[size_t(m_i)] = valor;
    m_d->cambiado[size_t(m_i)] = true;
}

// ---- Fields ----

qint32 Fields::Count() const { return qint32(m_d->n()); }

Field &Fields::Item(qint32 indice)
{
    if (indice < 0 || indice >= m_d->n())
        ErrorEjecucion::Lanzar(Errores::ElementoNoEncontrado,
                               QStringLiteral("No se encontró el elemento en la colección que corresponde al "
                                              "nombre o al ordinal pedido."),
                               kFuente);
    return m_d->campos[size_t(indice)];
}

Field &Fields::Item(const QString &nombre)
{
    // The name is trimmed and lower-cased, so " ID " finds the column id.
    const auto it = m_d->porNombre.constFind(nombre.trimmed().toLower());
    if (it == m_d->porNombre.constEnd())
        ErrorEjecucion::Lanzar(Errores::ElementoNoEncontrado,
                               QStringLiteral("No se encontró el elemento en la colección que corresponde al "
                                              "nombre o al ordinal pedido (%1).")
                                   .arg(nombre),
                               kFuente);
    return m_d->campos[size_t(*it)];
}

// ---- Recordset ----

Recordset::Recordset() = default;
Recordset::~Recordset() = default;
Recordset::Recordset(Recordset &&) noexcept = default;
Recordset &Recordset::operator=(Recordset &&) noexcept = default;

Recordset Recordset::DesdeResultado(std::shared_ptr<detail::Sesion> sesion, Resultado &&filas,
                                    const QString &fuente, qint32 cursor, qint32 bloqueo)
{
    Recordset rs;
    rs.m_d = std::make_unique<DatosRecordset>();
    DatosRecordset &d = *rs.m_d;
    d.sesion = std::move(sesion);
    d.columnas = std::move(filas.columnas);
    d.celdas = std::move(filas.celdas);
    // The row count is cells divided by columns: 12 cells over 3 columns give 4 rows. With no
    // columns there are no rows.
    d.filas = d.n() ? qsizetype(d.celdas.size()) / d.n() : 0;
    d.pos = 0;
    d.fuente = fuente;
    d.cursor = cursor;
    d.bloqueo = bloqueo;
    // The Recordset keeps its own copy of cursor, lock and source, so these still read after
    // Close.
    rs.m_cursorType = cursor;
    rs.m_lockType = bloqueo;
    rs.m_source = fuente;
    d.campos.reserve(size_t(d.n()));
    for (int i = 0; i < d.n(); ++i) {
        d.campos.push_back(Field(&d, i));
        const QString clave = d.columnas.at(i).nombre.toLower();
        if (!d.porNombre.contains(clave))
            d.porNombre.insert(clave, i);
    }
    return rs;
}

DatosRecordset &Recordset::abierto() const
{
    if (!m_d)
        ErrorEjecucion::Lanzar(Errores::ObjetoCerrado,
                               QStringLiteral("La operación no está permitida si el objeto está cerrado."), kFuente);
    return *m_d;
}

void Recordset::Open(const QString &Source, Connection &ActiveConnection, qint32 CursorType, qint32 LockType,
                     qint32 Options)
{
    if (m_d)
        ErrorEjecucion::Lanzar(Errores::ObjetoAbierto,
                               QStringLiteral("La operación no está permitida si el objeto está abierto."), kFuente);
    // The source is a table name when the low byte of Options is adCmdTable or the
    // adCmdTableDirect bit is set. The name is placed after SELECT * FROM as given, without
    // quoting.
    const bool tabla = Options != adCmdUnspecified
        && ((Options & 0xFF) == adCmdTable || (Options & adCmdTableDirect));
    const QString sql = tabla ? QStringLiteral("SELECT * FROM ") + Source : Source;
    auto sesion = ActiveConnection.Sesion();
    Resultado r;
    sesion->Ejecutar(sql, &r);
    // A statement without columns leaves the cursor and lock settings unchanged.
    if (r.columnas.isEmpty())
        return; // a statement without rows leaves the recordset closed
    if (CursorType != adOpenUnspecified)
        m_cursorType = CursorType;
    if (LockType != adLockUnspecified)
        m_lockType = LockType;
    // Copied to locals because the assignment below replaces *this; DesdeResultado stores them
    // back.
    const qint32 cursor = m_cursorType;
    const qint32 bloqueo = m_lockType;
    *this = DesdeResultado(std::move(sesion), std::move(r), Source, cursor, bloqueo);
    // The table to write to is looked for only when the lock allows updates.
    if (bloqueo != adLockReadOnly)
        m_d->tabla = TablaDeConsulta(sql);
}

void Recordset::Close()
{
    DatosRecordset &d = abierto();
    // Closing with an edit pending is refused, so the edit must be written with Update or dropped
    // with CancelUpdate first.
    if (d.modo != adEditNone)
        ErrorEjecucion::Lanzar(Errores::OperacionNoPermitida,
                               QStringLiteral("La operación solicitada por la aplicación no está permitida en este "
                                              "contexto."),
                               kFuente);
    m_d.reset();
}

qint32 Recordset::State() const { return m_d ? adStateOpen : adStateClosed; }
bool Recordset::Bof() const
{
    const DatosRecordset &d = abierto();
    return d.filas == 0 || d.pos < 0;
}
bool Recordset::Eof() const
{
    const DatosRecordset &d = abierto();
    return d.filas == 0 || d.pos >= d.filas;
}

namespace {
[[noreturn]] void sinRegistroActual()
{
    ErrorEjecucion::Lanzar(Errores::RegistroNoActual,
                           QStringLiteral("BOF o EOF es True, o el registro actual se eliminó. La operación "
                                          "solicitada requiere un registro actual."),
                           kFuente);
}
}

void Recordset::MoveFirst()
{
    DatosRecordset &d = abierto();
    // A pending edit is written before moving. If that write throws, the position does not change.
    if (d.modo != adEditNone)
        Update();
    if (d.filas == 0)
        sinRegistroActual();
    d.pos = 0;
}

void Recordset::MoveNext()
{
    DatosRecordset &d = abierto();
    if (d.modo != adEditNone)
        Update();
    // From the last row this moves to pos == filas, which is EOF; a further call raises.
    if (d.pos >= d.filas)
        sinRegistroActual();
    ++d.pos;
}

void Recordset::MovePrevious()
{
    DatosRecordset &d = abierto();
    if (d.modo != adEditNone)
        Update();
    // From the first row this moves to -1, which is BOF; a further call raises.
    if (d.pos < 0 || d.filas == 0)
        sinRegistroActual();
    --d.pos;
}

void Recordset::MoveLast()
{
    DatosRecordset &d = abierto();
    if (d.modo != adEditNone)
        Update();
    if (d.filas == 0)
        sinRegistroActual();
    d.pos = d.filas - 1;
}

qint32 Recordset::RecordCount() const { return qint32(abierto().filas); }

qint32 Recordset::AbsolutePosition() const
{
    const DatosRecordset &d = abierto();
    // Returns -2 when there are no rows or the position is before the first row, -3 after the
    // last, and otherwise a position counted from 1.
    if (d.filas == 0 || d.pos < 0)
        return -2;
    if (d.pos >= d.filas)
        return -3;
    return qint32(d.pos + 1);
}

db::Fields &Recordset::Fields() { return abierto().fields; }

void Recordset::AddNew()
{
    DatosRecordset &d = abierto();
    if (d.bloqueo == adLockReadOnly || d.tabla.isEmpty())
        noActualizable();
    if (d.modo != adEditNone)
        Update();
    d.posAntesDeAgregar = d.pos;
    // An empty row is appended and becomes current. filas grows at once, so RecordCount and Eof
    // count it during the add.
    d.celdas.resize(d.celdas.size() + size_t(d.n()));
    d.pos = d.filas++;
    d.modo = adEditAdd;
    d.edicion.assign(size_t(d.n()), QVariant());
    d.cambiado.assign(size_t(d.n()), false);
}

void Recordset::CancelUpdate()
{
    DatosRecordset &d = abierto();
    // An added row is removed, and the position returns to where it was before AddNew.
    if (d.modo == adEditAdd) {
        d.celdas.resize(d.celdas.size() - size_t(d.n()));
        --d.filas;
        d.pos = d.posAntesDeAgregar;
    }
    d.modo = adEditNone;
    d.edicion.clear();
    d.cambiado.clear();
}

qint32 Recordset::EditMode() const { return abierto().modo; }

void Recordset::Update()
{
    // With no edit pending, Update does nothing.
    DatosRecordset &d = abierto();
    if (d.modo == adEditNone)
        return;
    detail::Sesion &s = *d.sesion;
    s.ExigirAbierta();
    s.errores.Clear();

    const auto nombreBase = [&](int i) {
        const QString &b = d.columnas.at(i).columnaBase;
        return b.isEmpty() ? d.columnas.at(i).nombre : b;
    };
    // A text longer than its column is refused as the server refuses it.
    for (int i = 0; i < d.n(); ++i) {
        const TipoCampo &t = d.columnas.at(i).tipo;
        // Length is counted in characters. Sizes of 2^30 or more are treated as unbounded, which
        // covers the largest-int size given to binary and long columns.
        if (d.cambiado[size_t(i)] && t.naturaleza == Naturaleza::Texto && t.tamano > 0 && t.tamano < (1 << 30)
            && !d.edicion[size_t(i)].isNull() && d.edicion[size_t(i)].toString().size() > t.tamano)
            s.Lanzar(Fallo(Errores::DatosTruncados, QStringLiteral("Los datos de cadena o binarios se truncarían."),
                           QStringLiteral("22001"), Nativo::DatosTruncados, kFuente));
    }
    // Chooses between the rowid forms of the statements and the UPDATE TOP form.
    const bool porRowid = s.motor->Comportamiento().filasPorRowid;
    QStringList nombres;
    QVariantList valores;
    for (int i = 0; i < d.n(); ++i)
        if (d.cambiado[size_t(i)]) {
            nombres.append(citado(nombreBase(i)));
            QVariant v = d.edicion[size_t(i)];
            // Text columns are sent as strings, so a number set in a text column is stored as
            // text.
            if (d.columnas.at(i).tipo.naturaleza == Naturaleza::Texto && !v.isNull())
                v = v.toString();
            valores.append(v);
        }

    if (d.modo == adEditAdd) {
        QString sql;
        // An added row with no values set is inserted with all its defaults.
        if (nombres.isEmpty()) {
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(citado(d.tabla));
        } else {
            QStringList marcas;
            for (qsizetype k = 0; k < nombres.size(); ++k)
                marcas.append(QStringLiteral("?"));
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(citado(d.tabla), nombres.join(QLatin1String(", ")), marcas.join(QLatin1String(", ")));
        }
        s.EjecutarPropia(sql, valores, nullptr);
        // The row as the database stored it: defaults and the row number included.
        std::vector<QVariant> fila(size_t(d.n()));
        for (int i = 0; i < d.n(); ++i)
            fila[size_t(i)] = coaccionar(d.edicion[size_t(i)], d.columnas.at(i).tipo.naturaleza);
        // The new row is read back by last_insert_rowid to pick up defaults and generated values.
        // A failure of that read is ignored and its errors cleared, so the coerced edit values
        // stay.
        if (porRowid) {
            QStringList cols;
            for (int i = 0; i < d.n(); ++i)
                cols.append(citado(nombreBase(i)));
            Resultado r;
            try {
                s.EjecutarPropia(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = last_insert_rowid()")
                                     .arg(cols.join(QLatin1String(", ")), citado(d.tabla)),
                                 {}, &r);
            } catch (const ErrorEjecucion &) {
                s.errores.Clear();
            }
            // The read-back values replace the edit values only when exactly one row came back.
            if (r.Filas() == 1)
                for (int i = 0; i < d.n(); ++i)
                    fila[size_t(i)] = coaccionar(r.celdas[size_t(i)], d.columnas.at(i).tipo.naturaleza);
        }
        // The values go into the row that AddNew appended at pos.
        for (int i = 0; i < d.n(); ++i)
            d.celdas[size_t(d.pos * d.n() + i)] = std::move(fila[size_t(i)]);
    } else {
        // The row is found by its key when the recordset holds it, otherwise by
        // every value it was read with; only that one row is changed.
        QStringList claves;
        try {
            // A failure reading the schema leaves the key list empty, so the fallback below
            // applies.
            for (const ColumnaEsquema &c : s.motor->Columnas(d.tabla))
                if (c.clave)
                    claves.append(c.nombre);
        } catch (const FalloProveedor &) {
        }
        QList<int> criterio;
        for (int i = 0; i < d.n(); ++i)
            for (const QString &k : claves)
                if (nombreBase(i).compare(k, Qt::CaseInsensitive) == 0)
                    criterio.append(i);
        // The key is used only when every key column is in the recordset; with key (a, b) and only
        // a selected, the fallback applies. The fallback matches on every text, integer and
        // boolean column. Real, date and binary columns are not used in the match.
        if (criterio.isEmpty() || criterio.size() != claves.size()) {
            criterio.clear();
            for (int i = 0; i < d.n(); ++i) {
                const Naturaleza nat = d.columnas.at(i).tipo.naturaleza;
                if (nat == Naturaleza::Texto || nat == Naturaleza::Entero || nat == Naturaleza::Logico)
                    criterio.append(i);
            }
        }
        QStringList asignaciones;
        for (const QString &nm : nombres)
            asignaciones.append(nm + QStringLiteral(" = ?"));
        QStringList condiciones;
        QVariantList parametros = valores;
        for (int i : criterio) {
            const QVariant original = d.celdas[size_t(d.pos * d.n() + i)];
            // A NULL original is matched with IS NULL, because = NULL matches no row.
            if (original.isNull()) {
                condiciones.append(citado(nombreBase(i)) + QStringLiteral(" IS NULL"));
            } else {
                condiciones.append(citado(nombreBase(i)) + QStringLiteral(" = ?"));
                parametros.append(original);
            }
        }
        // With no criteria every row qualifies, and the one-row limit then picks a single row.
        const QString donde = condiciones.isEmpty() ? QStringLiteral("1 = 1") : condiciones.join(QLatin1String(" AND "));
        qint64 n = 0;
        // An edit with no changed columns runs no statement.
        if (!asignaciones.isEmpty()) {
            // With rowids, the one-row limit goes through a rowid subquery with LIMIT 1; otherwise
            // UPDATE TOP (1) is used.
            const QString sql = porRowid
                ? QStringLiteral("UPDATE %1 SET %2 WHERE rowid IN (SELECT rowid FROM %1 WHERE %3 LIMIT 1)")
                      .arg(citado(d.tabla), asignaciones.join(QLatin1String(", ")), donde)
                : QStringLiteral("UPDATE TOP (1) %1 SET %2 WHERE %3")
                      .arg(citado(d.tabla), asignaciones.join(QLatin1String(", ")), donde);
            n = s.EjecutarPropia(sql, parametros, nullptr);
            // Zero changed rows means no row still holds the values it was read with.
            if (n == 0)
                s.Lanzar(Fallo(Errores::FilaNoEncontrada,
                               QStringLiteral("No se encuentra la fila para actualizarla. Algunos valores pueden "
                                              "haber cambiado desde la última lectura."),
                               QString(), 0, kFuente));
        }
        // The cache is updated only after the statement succeeds. A throw leaves the edit in
        // progress.
        for (int i = 0; i < d.n(); ++i)
            if (d.cambiado[size_t(i)])
                d.celdas[size_t(d.pos * d.n() + i)] =
                    coaccionar(d.edicion[size_t(i)], d.columnas.at(i).tipo.naturaleza);
    }
    d.modo = adEditNone;
    d.edicion.clear();
    d.cambiado.clear();
}

void Recordset::SetCursorType(qint32 tipo)
{
    // The cursor type can be changed only while the recordset is closed; SetLockType follows the
    // same rule.
    if (m_d)
        ErrorEjecucion::Lanzar(Errores::ObjetoAbierto,
                               QStringLiteral("La operación no está permitida si el objeto está abierto."), kFuente);
    m_cursorType = tipo;
}

void Recordset::SetLockType(qint32 tipo)
{
    if (m_d)
        ErrorEjecucion::Lanzar(Errores::ObjetoAbierto,
                               QStringLiteral("La operación no está permitida si el objeto está abierto."), kFuente);
    m_lockType = tipo;
}

}
