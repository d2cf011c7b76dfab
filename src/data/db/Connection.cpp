/*
 * Gives callers an ADO-like connection over a shared Sesion. The Sesion holds the engine,
 * connection string, timeouts, isolation level, transaction depth, lost-link flag and error
 * collection, and Recordsets share it too. Open resolves the string into a Destino and builds
 * either the SQLite or the ODBC engine. Execute goes through Sesion::Ejecutar, which translates
 * the batch when the backend's behaviour asks for it and handles transaction statements with the
 * session's own counted Comenzar, Confirmar and Deshacer. Every provider failure passes through
 * Sesion::Lanzar, which fills Errors and throws ErrorEjecucion; a lost link keeps the session
 * unusable until Open.
 */
#include "Connection.h"

#include "Comportamiento.h"
#include "MotorOdbc.h"
#include "MotorSqlite.h"
#include "Sesion.h"
#include "suite/ErrorEjecucion.h"

namespace db {

namespace detail {

namespace {
// The source given to errors raised by this layer itself.
const QString kFuente = QStringLiteral("DefConsultas.Datos");

bool esDeSentencia(const FalloProveedor &f)
{
    // The server ends only the failing statement of a batch for these.
    const qint32 n = f.Entradas.isEmpty() ? 0 : f.Entradas.first().NativeError;
    return n == Nativo::ClaveDuplicada || n == Nativo::ConflictoRestriccion || n == Nativo::ValorNuloNoPermitido
        || n == Nativo::DatosTruncados;
}
}

// The lost link is checked first, so Errors also holds the network error, 08S01, for every use
// after the break.
void Sesion::ExigirAbierta()
{
    if (perdida) {
        // After the link broke, every use reports it until the connection is reopened.
        errores.Reemplazar({Error{Errores::ConexionNoUsable,
                                  QStringLiteral("Error general de red: se perdió la conexión con la base de datos."),
                                  QStringLiteral("08S01"), Nativo::ErrorDeRed, kFuente}});
        ErrorEjecucion::Lanzar(Errores::ConexionNoUsable,
                               QStringLiteral("La conexión no se puede usar para realizar esta operación. Está "
                                              "cerrada o no es válida en este contexto."),
                               kFuente);
    }
    if (!motor)
        ErrorEjecucion::Lanzar(Errores::ConexionNoUsable,
                               QStringLiteral("La conexión no se puede usar para realizar esta operación. Está "
                                              "cerrada o no es válida en este contexto."),
                               kFuente);
}

void Sesion::Lanzar(const FalloProveedor &f)
{
    // When the link is lost, the backend's transaction is gone, so the depth is reset along with
    // marking the session lost.
    if (f.ConexionPerdida && motor) {
        perdida = true;
        nivelTransaccion = 0;
    }
    errores.Reemplazar(f.Entradas);
    // The thrown error takes its source from the first entry, or this layer's source when there
    // are none.
    const QString fuente = f.Entradas.isEmpty() ? kFuente : f.Entradas.first().Source;
    throw ErrorEjecucion{f.Number, f.Descripcion(), fuente};
}

// On first use, builds a map over every table and view from each lower-cased column name to its
// kind. A name whose kind differs between tables becomes Ambiguo; for example, "fecha" as a date
// in one table and as text in another. An unknown name gives Desconocido. The map is rebuilt after
// a schema change, an Open or a change of database.
TipoDeColumna Sesion::tipoColumna(const QString &columna)
{
    if (!tiposCargados) {
        tiposColumnas.clear();
        for (const TablaEsquema &tabla : motor->Tablas()) {
            if (tabla.tipo != QLatin1String("TABLE") && tabla.tipo != QLatin1String("VIEW"))
                continue;
            for (const ColumnaEsquema &c : motor->Columnas(tabla.nombre)) {
                const TipoDeColumna tipo = c.tipo.naturaleza == Naturaleza::Texto ? TipoDeColumna::Texto
                    : c.tipo.naturaleza == Naturaleza::Fecha                       ? TipoDeColumna::Fecha
                                                                                   : TipoDeColumna::Numero;
                const QString clave = c.nombre.toLower();
                const auto it = tiposColumnas.constFind(clave);
                if (it == tiposColumnas.constEnd())
                    tiposColumnas.insert(clave, tipo);
                else if (*it != tipo)
                    tiposColumnas.insert(clave, TipoDeColumna::Ambiguo);
            }
        }
        tiposCargados = true;
    }
    return tiposColumnas.value(columna.toLower(), TipoDeColumna::Desconocido);
}

qint64 Sesion::Ejecutar(const QString &sql, Resultado *filas)
{
    ExigirAbierta();
    errores.Clear();
    QList<SentenciaTraducida> sentencias;
    if (motor->Comportamiento().traducir) {
        OpcionesDialecto op = motor->Comportamiento().opciones;
        // A failure while reading the schema only leaves that column's type unknown, so it never
        // stops the translation.
        op.tipoColumna = [this](const QString &c) {
            try {
                return tipoColumna(c);
            } catch (const FalloProveedor &) {
                return TipoDeColumna::Desconocido;
            }
        };
        try {
            sentencias = TraducirParaSqlite(sql, op);
        } catch (const ErrorTraduccion &e) {
            // A statement the translator rejects is reported as a syntax error, state 42000.
            Lanzar(Fallo(Errores::ErrorEnComando, e.mensaje, QStringLiteral("42000"), Nativo::ErrorDeSintaxis,
                         kFuente));
        }
    } else {
        // Without translation the whole batch runs as one ordinary statement.
        sentencias.append({sql, ClaseSentencia::Comun, false});
    }

    // The total stays -1 until some statement reports a count. After that, only non-negative
    // counts are added: 3, -1 and 2 give 5.
    qint64 total = -1;
    bool conFilas = false;
    FalloProveedor acumulado;
    bool fallo = false;
    for (const SentenciaTraducida &s : sentencias) {
        try {
            switch (s.clase) {
            case ClaseSentencia::Comenzar: Comenzar(); break;
            case ClaseSentencia::Confirmar: Confirmar(true); break;
            case ClaseSentencia::Deshacer: Deshacer(true); break;
            case ClaseSentencia::Nada: break;
            case ClaseSentencia::Comun: {
                Resultado r;
                // Only the first statement that returns columns fills `filas`. Later statements
                // run without asking for rows.
                const bool quiere = filas && !conFilas;
                const qint64 n = motor->Ejecutar(s.texto, {}, quiere ? &r : nullptr);
                if (n >= 0)
                    total = (total < 0 ? 0 : total) + n;
                if (quiere && !r.columnas.isEmpty()) {
                    *filas = std::move(r);
                    conFilas = true;
                }
                if (s.cambiaEsquema)
                    tiposCargados = false;
                break;
            }
            }
        } catch (const FalloProveedor &f) {
            // The first failure keeps its number and description, and later ones only add their
            // entries.
            if (!fallo)
                acumulado = f;
            else
                acumulado.Entradas += f.Entradas;
            acumulado.ConexionPerdida = acumulado.ConexionPerdida || f.ConexionPerdida;
            fallo = true;
            // Like the server, the batch goes on after a failure that ends one statement, such as
            // a duplicate key. Any other failure, or a lost link, stops it.
            if (f.ConexionPerdida || !esDeSentencia(f))
                break;
        }
    }
    if (fallo)
        Lanzar(acumulado);
    return total;
}

// Runs the text as given, with parameters and no translation. Unlike Ejecutar, it does not clear
// Errors first.
qint64 Sesion::EjecutarPropia(const QString &sql, const QVariantList &parametros, Resultado *filas)
{
    ExigirAbierta();
    try {
        return motor->Ejecutar(sql, parametros, filas);
    } catch (const FalloProveedor &f) {
        Lanzar(f);
    }
}

void Sesion::Comenzar()
{
    // The depth is always counted. A backend that does not nest transactions sees only the
    // outermost BEGIN.
    if (motor->Comportamiento().anidaTransacciones || nivelTransaccion == 0)
        motor->Comenzar();
    ++nivelTransaccion;
}

void Sesion::Confirmar(bool desdeSql)
{
    if (nivelTransaccion == 0) {
        // From a SQL statement, a COMMIT with nothing open fails as the server would, with state
        // 25000. From the API it fails with SinTransaccion.
        if (desdeSql)
            throw Fallo(Errores::ErrorEnComando,
                        QStringLiteral("La solicitud COMMIT TRANSACTION no tiene la correspondiente BEGIN "
                                       "TRANSACTION."),
                        QStringLiteral("25000"), Nativo::SinTransaccionAbierta, kFuente);
        throw Fallo(Errores::SinTransaccion, QStringLiteral("No hay ninguna transacción activa."), QString(), 0,
                    kFuente);
    }
    // Without nesting, only the step from depth 1 to 0 reaches the backend, so inner commits only
    // count down.
    if (motor->Comportamiento().anidaTransacciones || nivelTransaccion == 1)
        motor->Confirmar();
    --nivelTransaccion;
}

void Sesion::Deshacer(bool desdeSql)
{
    if (nivelTransaccion == 0) {
        if (desdeSql)
            throw Fallo(Errores::ErrorEnComando,
                        QStringLiteral("La solicitud ROLLBACK TRANSACTION no tiene la correspondiente BEGIN "
                                       "TRANSACTION."),
                        QStringLiteral("25000"), 3903, kFuente);
        throw Fallo(Errores::SinTransaccion, QStringLiteral("No hay ninguna transacción activa."), QString(), 0,
                    kFuente);
    }
    // A rollback at any depth undoes everything and resets the depth to 0, as ROLLBACK does in SQL
    // Server.
    motor->Deshacer();
    nivelTransaccion = 0;
}

} // namespace detail

using detail::Sesion;

Connection::Connection()
    : m_s(std::make_shared<detail::Sesion>())
{
}

Connection::~Connection()
{
    // An open transaction is rolled back, and any exception is swallowed so the destructor never
    // throws. The session itself may live on in Recordsets that share it, but without its engine.
    if (m_s->motor) {
        try {
            if (m_s->nivelTransaccion > 0)
                m_s->motor->Deshacer();
        } catch (...) {
        }
        m_s->motor.reset();
    }
}

void Connection::Open(const QString &ConnectionString, const QString &UserID, const QString &Password, qint32)
{
    // Opening an open connection fails. An empty string reuses the stored one.
    if (m_s->motor)
        ErrorEjecucion::Lanzar(Errores::ObjetoAbierto,
                               QStringLiteral("La operación no está permitida si el objeto está abierto."),
                               detail::kFuente);
    const QString cadena = ConnectionString.isEmpty() ? m_s->cadena : ConnectionString;
    m_s->errores.Clear();
    try {
        Destino d = ResolverDestino(cadena, UserID, Password);
        std::unique_ptr<Motor> motor;
        if (d.via == Destino::Via::Sqlite)
            motor = std::make_unique<MotorSqlite>(d.archivo, d.baseDatos, m_s->tiempoComando);
        else
            motor = std::make_unique<MotorOdbc>(d, d.tiempoConexion > 0 ? d.tiempoConexion : m_s->tiempoConexion,
                                                m_s->tiempoComando);
        motor->AsignarAislamiento(m_s->aislamiento);
        // The session's state changes only after the engine was built, so a failed Open leaves the
        // connection closed with its previous string.
        m_s->motor = std::move(motor);
        m_s->destino = d;
        m_s->cadena = cadena;
        m_s->perdida = false;
        m_s->nivelTransaccion = 0;
        m_s->tiposCargados = false;
    } catch (const FalloProveedor &f) {
        m_s->Lanzar(f);
    }
}

void Connection::Close()
{
    if (!m_s->motor)
        ErrorEjecucion::Lanzar(Errores::ObjetoCerrado,
                               QStringLiteral("La operación no está permitida si el objeto está cerrado."),
                               detail::kFuente);
    try {
        // The rollback is skipped when the link is lost, and a failure there does not stop the
        // close.
        if (m_s->nivelTransaccion > 0 && !m_s->perdida)
            m_s->motor->Deshacer();
    } catch (const FalloProveedor &) {
    }
    m_s->motor.reset();
    m_s->perdida = false;
    m_s->nivelTransaccion = 0;
}

qint32 Connection::State() const
{
    return m_s->motor ? adStateOpen : adStateClosed;
}

Recordset Connection::Execute(const QString &CommandText, qint32 *RecordsAffected, qint32 Options)
{
    // Options -1 means none were given. Bit 128 asks for no rows, and a table command becomes a
    // query: with adCmdTable, "Clientes" runs as "SELECT * FROM Clientes".
    const bool sinFilas = Options != -1 && (Options & 128);
    const bool tabla = Options != -1 && ((Options & 0xFF) == adCmdTable || (Options & adCmdTableDirect));
    const QString sql = tabla ? QStringLiteral("SELECT * FROM ") + CommandText : CommandText;
    Resultado r;
    const qint64 n = m_s->Ejecutar(sql, sinFilas ? nullptr : &r);
    if (RecordsAffected)
        *RecordsAffected = qint32(n);
    // A batch with no result set gives an empty Recordset.
    if (r.columnas.isEmpty())
        return Recordset();
    return Recordset::DesdeResultado(m_s, std::move(r), CommandText, adOpenForwardOnly, adLockReadOnly);
}

qint32 Connection::BeginTrans()
{
    m_s->ExigirAbierta();
    m_s->errores.Clear();
    try {
        m_s->Comenzar();
    } catch (const FalloProveedor &f) {
        m_s->Lanzar(f);
    }
    // Returns the depth after the new BEGIN, counting nested ones.
    return m_s->nivelTransaccion;
}

void Connection::CommitTrans()
{
    m_s->ExigirAbierta();
    m_s->errores.Clear();
    try {
        m_s->Confirmar(false);
    } catch (const FalloProveedor &f) {
        m_s->Lanzar(f);
    }
}

void Connection::RollbackTrans()
{
    m_s->ExigirAbierta();
    m_s->errores.Clear();
    try {
        m_s->Deshacer(false);
    } catch (const FalloProveedor &f) {
        m_s->Lanzar(f);
    }
}

namespace {

// A restriction that is absent, null or empty matches anything. Otherwise it is trimmed and
// compared to the value, ignoring case.
bool cumple(const QVariantList &restricciones, int i, const QString &valor)
{
    if (i >= restricciones.size() || restricciones.at(i).isNull() || restricciones.at(i).toString().isEmpty())
        return true;
    return restricciones.at(i).toString().trimmed().compare(valor, Qt::CaseInsensitive) == 0;
}

ColumnaResultado columna(const char *nombre, const char *tipo)
{
    ColumnaResultado c;
    c.nombre = QLatin1String(nombre);
    c.tipo = TipoDeclarado(QLatin1String(tipo));
    return c;
}

} // namespace

Recordset Connection::OpenSchema(qint32 Schema, const QVariantList &Restrictions)
{
    m_s->ExigirAbierta();
    m_s->errores.Clear();
    Resultado r;
    const QString catalogo = m_s->motor->BaseDatos();
    const QString esquema = m_s->motor->Comportamiento().propietario;
    try {
        if (Schema == adSchemaTables) {
            r.columnas = {columna("TABLE_CATALOG", "NVARCHAR(128)"), columna("TABLE_SCHEMA", "NVARCHAR(128)"),
                          columna("TABLE_NAME", "NVARCHAR(128)"), columna("TABLE_TYPE", "NVARCHAR(32)"),
                          columna("DESCRIPTION", "NVARCHAR(255)")};
            QList<TablaEsquema> tablas = m_s->motor->Tablas();
            // Tables are ordered by type, then by name ignoring case.
            std::stable_sort(tablas.begin(), tablas.end(), [](const TablaEsquema &a, const TablaEsquema &b) {
                return a.tipo != b.tipo ? a.tipo < b.tipo : a.nombre.compare(b.nombre, Qt::CaseInsensitive) < 0;
            });
            for (const TablaEsquema &t : tablas) {
                // Restriction 2 filters the table name and restriction 3 filters the type.
                if (!cumple(Restrictions, 2, t.nombre) || !cumple(Restrictions, 3, t.tipo))
                    continue;
                r.celdas.agregar({catalogo, esquema, t.nombre, t.tipo, QVariant()});
            }
        } else if (Schema == adSchemaColumns) {
            r.columnas = {columna("TABLE_CATALOG", "NVARCHAR(128)"), columna("TABLE_SCHEMA", "NVARCHAR(128)"),
                          columna("TABLE_NAME", "NVARCHAR(128)"), columna("COLUMN_NAME", "NVARCHAR(128)"),
                          columna("ORDINAL_POSITION", "INT"), columna("COLUMN_HASDEFAULT", "BIT"),
                          columna("COLUMN_DEFAULT", "NVARCHAR(255)"), columna("IS_NULLABLE", "BIT"),
                          columna("DATA_TYPE", "SMALLINT"), columna("CHARACTER_MAXIMUM_LENGTH", "INT")};
            QStringList tablas;
            // For columns, restriction 2 picks the table and restriction 3 the column. System
            // tables are never listed.
            const QString restringida = Restrictions.size() > 2 ? Restrictions.at(2).toString().trimmed() : QString();
            for (const TablaEsquema &t : m_s->motor->Tablas())
                if ((restringida.isEmpty() || t.nombre.compare(restringida, Qt::CaseInsensitive) == 0)
                    && t.tipo != QLatin1String("SYSTEM TABLE"))
                    tablas.append(t.nombre);
            for (const QString &tabla : tablas) {
                for (const ColumnaEsquema &c : m_s->motor->Columnas(tabla)) {
                    if (!cumple(Restrictions, 3, c.nombre))
                        continue;
                    const bool texto = c.tipo.naturaleza == Naturaleza::Texto;
                    // A default is reported only when it is not empty. A length is reported only
                    // for text columns.
                    r.celdas.agregar({catalogo, esquema, tabla, c.nombre, c.ordinal, !c.porDefecto.isEmpty(),
                                     c.porDefecto.isEmpty() ? QVariant() : QVariant(c.porDefecto), c.admiteNulos,
                                     c.tipo.tipo, texto ? QVariant(c.tipo.tamano) : QVariant()});
                }
            }
        } else {
            // Any other schema fails with ErrorNoEspecificado.
            throw Fallo(Errores::ErrorNoEspecificado,
                        QStringLiteral("El proveedor no admite el conjunto de esquema %1.").arg(Schema), QString(),
                        0, detail::kFuente);
        }
    } catch (const FalloProveedor &f) {
        m_s->Lanzar(f);
    }
    return Recordset::DesdeResultado(m_s, std::move(r), QString(), adOpenStatic, adLockReadOnly);
}

IndiceColumna Connection::IndiceDeColumna(const QString &tabla, const QString &columna)
{
    m_s->ExigirAbierta();
    m_s->errores.Clear();
    try {
        return m_s->motor->IndiceDeColumna(tabla, columna);
    } catch (const FalloProveedor &f) {
        m_s->Lanzar(f);
    }
}

// An engine that does not override this reports no index, only this explanation.
IndiceColumna Motor::IndiceDeColumna(const QString &, const QString &)
{
    IndiceColumna r;
    r.detalle = QStringLiteral("el origen de datos no informa sus índices");
    return r;
}

QString Connection::ConnectionString() const
{
    return m_s->cadena;
}

void Connection::SetConnectionString(const QString &valor)
{
    // The string can change only while the connection is closed.
    if (m_s->motor)
        ErrorEjecucion::Lanzar(Errores::ObjetoAbierto,
                               QStringLiteral("La operación no está permitida si el objeto está abierto."),
                               detail::kFuente);
    m_s->cadena = valor;
}

qint32 Connection::ConnectionTimeout() const { return m_s->tiempoConexion; }
// The connection timeout takes effect only at the next Open.
void Connection::SetConnectionTimeout(qint32 segundos) { m_s->tiempoConexion = segundos; }
qint32 Connection::CommandTimeout() const { return m_s->tiempoComando; }

// Also applied to an open engine, so it affects the statements that follow.
void Connection::SetCommandTimeout(qint32 segundos)
{
    m_s->tiempoComando = segundos;
    if (m_s->motor)
        m_s->motor->AsignarTiempoComando(segundos);
}

qint32 Connection::IsolationLevel() const { return m_s->aislamiento; }
void Connection::SetIsolationLevel(qint32 nivel)
{
    m_s->aislamiento = nivel;
    if (m_s->motor)
        m_s->motor->AsignarAislamiento(nivel);
}
qint32 Connection::CursorLocation() const { return m_s->ubicacionCursor; }
void Connection::SetCursorLocation(qint32 ubicacion) { m_s->ubicacionCursor = ubicacion; }

QString Connection::DefaultDatabase() const
{
    // While open, this is the engine's current database; while closed, it is the one stored in the
    // destination.
    return m_s->motor ? m_s->motor->BaseDatos() : m_s->destino.baseDatos;
}

void Connection::SetDefaultDatabase(const QString &base)
{
    if (!m_s->motor) {
        // While closed, the name is only stored.
        m_s->destino.baseDatos = base;
        return;
    }
    m_s->ExigirAbierta();
    m_s->errores.Clear();
    try {
        m_s->motor->CambiarBase(base);
        // Column kinds belong to the previous database, so the cache is marked stale.
        m_s->tiposCargados = false;
    } catch (const FalloProveedor &f) {
        m_s->Lanzar(f);
    }
}

db::Errors &Connection::Errors() { return m_s->errores; }
const db::Errors &Connection::Errors() const { return m_s->errores; }

}

namespace db {

const ComportamientoMotor *Connection::Comportamiento() const
{
    // Null when the session is not open or the link was lost.
    return m_s->Abierta() && !m_s->perdida ? &m_s->motor->Comportamiento() : nullptr;
}

}
