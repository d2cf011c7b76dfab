/*
 * Runs statements against one SQLite file for a session, turning rows into QVariant cells and
 * SQLite failures into provider errors. The constructor opens the file, records its device and
 * inode, and probes the catalogue. Each Ejecutar first checks that the same file is still at the
 * path. It then prepares exactly one statement, binds the parameters, and steps it under a
 * progress handler that stops it on cancellation or timeout. Columns without a declared type are
 * typed afterwards from their values. Failures go through fallar, which reports an interrupt after
 * a cancel as a cancellation and a vanished or replaced file as a lost connection. CambiarBase
 * closes the session and reopens it on a sibling file in the same folder.
 */
#include "MotorSqlite.h"

#include "Comportamiento.h"
#include "ExtensionSqlite.h"
#include "IndicesSqlite.h"
#include "Valores.h"
#include "Vigia.h"
#include "suite/Archivos.h"
#include "suite/ErrorEjecucion.h"
#include "suite/Plataforma.h"

#include <QFileInfo>
#include <sqlite3.h>
#include <sys/stat.h>

namespace db {

namespace {


// getDate() of the embedded server: the program's clock, so that a session
// and its database agree on "now" (and tests can pin it).
void funcionAhora(sqlite3_context *ctx, int, sqlite3_value **)
{
    // Formats the program clock as 'yyyy-MM-dd HH:mm:ss' text. SQLITE_TRANSIENT makes SQLite copy
    // the bytes, because t is destroyed when the function returns.
    const QByteArray t = Plataforma::Ahora().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
    sqlite3_result_text(ctx, t.constData(), int(t.size()), SQLITE_TRANSIENT);
}

// Wraps a name in double quotes and doubles any quote inside it, so a"b becomes "a""b" and cannot
// end the identifier early.
QString citado(const QString &nombre)
{
    return u'"' + QString(nombre).replace(u'"', QLatin1String("\"\"")) + u'"';
}

QString textoColumna(sqlite3_stmt *st, int i)
{
    // The length is read with sqlite3_column_bytes after sqlite3_column_text, so it is the length
    // of the UTF-8 form. A NULL cell gives a null QString.
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st, i));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(st, i)) : QString();
}

// Reads a cell by its stored class alone: integers as qlonglong, reals as double, blobs as
// QByteArray, NULL as an invalid QVariant, and anything else as text.
QVariant valorNatural(sqlite3_stmt *st, int i)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(st, i));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(st, i)),
                                   sqlite3_column_bytes(st, i)));
    case SQLITE_NULL: return QVariant();
    default: return QVariant(textoColumna(st, i));
    }
}

// Reads a cell by the column's declared nature, because SQLite can store any class in any column.
// In an integer column not declared adBigInt, 42 comes back as int 42 and 5000000000 as qlonglong.
// A stored real stays a double, and text goes through ValorDesdeTexto.
QVariant valorDeCelda(sqlite3_stmt *st, int i, const TipoCampo &tipo)
{
    const int clase = sqlite3_column_type(st, i);
    if (clase == SQLITE_NULL)
        return QVariant();
    switch (tipo.naturaleza) {
    case Naturaleza::Texto:
        return QVariant(textoColumna(st, i));
    case Naturaleza::Entero:
        if (clase == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_column_int64(st, i);
            // Narrows to int only when the column is not adBigInt and the value fits in 32 bits.
            if (tipo.tipo != adBigInt && v >= INT_MIN && v <= INT_MAX)
                return QVariant(int(v));
            return QVariant(qlonglong(v));
        }
        if (clase == SQLITE_FLOAT)
            return QVariant(sqlite3_column_double(st, i));
        return ValorDesdeTexto(textoColumna(st, i), Naturaleza::Entero);
    case Naturaleza::Real:
        if (clase == SQLITE_INTEGER || clase == SQLITE_FLOAT)
            return QVariant(sqlite3_column_double(st, i));
        return ValorDesdeTexto(textoColumna(st, i), Naturaleza::Real);
    case Naturaleza::Logico:
        if (clase == SQLITE_INTEGER || clase == SQLITE_FLOAT)
            return QVariant(sqlite3_column_int64(st, i) != 0);
        return ValorDesdeTexto(textoColumna(st, i), Naturaleza::Logico);
    case Naturaleza::Fecha:
        // Text that LeerFechaIso accepts becomes a QDateTime, and text it rejects is kept as a
        // string. Non-text classes fall back to their natural value.
        if (clase == SQLITE_TEXT) {
            QDateTime f;
            const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st, i));
            if (LeerFechaIso(p, sqlite3_column_bytes(st, i), f))
                return QVariant(f);
            return QVariant(textoColumna(st, i));
        }
        return valorNatural(st, i);
    case Naturaleza::Binario:
        return valorNatural(st, i);
    }
    return valorNatural(st, i);
}

// A column without a declared type (an expression): its type follows the values
// it gave, the way the server types an expression.
void deducirTipo(Resultado &r, int c)
{
    // Cells are row-major, so cell (f, c) is at index f * n + c. With 3 columns, row 2 column 1 is
    // index 7.
    const qsizetype n = r.columnas.size();
    const qsizetype filas = r.Filas();
    TipoCampo &t = r.columnas[c].tipo;
    // A column holding only NULLs keeps this one-character varchar.
    t.tipo = adVarChar;
    t.tamano = 1;
    t.naturaleza = Naturaleza::Texto;
    int primero = -1;
    // The type comes from the first non-null cell only; later cells of another class do not change
    // it.
    for (qsizetype f = 0; f < filas && primero < 0; ++f)
        if (!r.celdas[size_t(f * n + c)].isNull())
            primero = int(f);
    if (primero < 0)
        return;
    const QVariant &v = r.celdas[size_t(primero * n + c)];
    switch (v.metaType().id()) {
    case QMetaType::LongLong: {
        bool grande = false;
        // All rows are scanned. One value outside the 32-bit range makes the column adBigInt with
        // size 8. Otherwise it becomes adInteger with size 4, and every qlonglong cell is narrowed
        // to int to match that type.
        for (qsizetype f = 0; f < filas; ++f) {
            const QVariant &x = r.celdas[size_t(f * n + c)];
            if (x.metaType().id() == QMetaType::LongLong) {
                const qlonglong k = x.toLongLong();
                grande = grande || k < INT_MIN || k > INT_MAX;
            }
        }
        t.tipo = grande ? adBigInt : adInteger;
        t.tamano = grande ? 8 : 4;
        t.naturaleza = Naturaleza::Entero;
        if (!grande)
            for (qsizetype f = 0; f < filas; ++f) {
                QVariant &x = r.celdas[size_t(f * n + c)];
                if (x.metaType().id() == QMetaType::LongLong)
                    x = QVariant(int(x.toLongLong()));
            }
        return;
    }
    case QMetaType::Double:
        t.tipo = adDouble;
        t.tamano = 8;
        t.naturaleza = Naturaleza::Real;
        return;
    case QMetaType::QByteArray:
        t.tipo = adLongVarBinary;
        // Binary columns report the largest int as their size.
        t.tamano = 2147483647;
        t.naturaleza = Naturaleza::Binario;
        return;
    default:
        break;
    }
    QDateTime fecha;
    // Text becomes a timestamp only if the first non-null value parses and has at least 19
    // characters, a full 'yyyy-MM-dd HH:mm:ss'. A bare date without a time stays text.
    if (LeerFechaIso(v.toString(), fecha) && v.toString().size() >= 19) {
        t.tipo = adDBTimeStamp;
        t.tamano = 16;
        t.naturaleza = Naturaleza::Fecha;
        // Every string cell that parses is then replaced by its QDateTime; cells that do not parse
        // stay strings.
        for (qsizetype f = 0; f < filas; ++f) {
            QVariant &x = r.celdas[size_t(f * n + c)];
            if (x.metaType().id() == QMetaType::QString && LeerFechaIso(x.toString(), fecha))
                x = fecha;
        }
        return;
    }
    // Otherwise the size is the longest string length, and at least 1. Values 'ab' and 'abcde'
    // give 5.
    int largo = 1;
    for (qsizetype f = 0; f < filas; ++f) {
        const QVariant &x = r.celdas[size_t(f * n + c)];
        if (!x.isNull())
            largo = qMax(largo, int(x.toString().size()));
    }
    t.tamano = largo;
}

} // namespace

MotorSqlite::MotorSqlite(const QString &archivo, const QString &nombreBase, int tiempoComando)
    : m_archivo(archivo)
    , m_nombreBase(nombreBase)
    , m_tiempoComando(tiempoComando)
{
    abrir();
}

MotorSqlite::~MotorSqlite()
{
    cerrar();
}

// With a handle, the extended code and the handle's message are used; without one, rc and SQLite's
// generic text for it. The low byte of an extended code is its primary code, which the switch
// tests. For example, SQLITE_CONSTRAINT_UNIQUE falls under SQLITE_CONSTRAINT.
FalloProveedor MotorSqlite::FalloDe(sqlite3 *db, int rc, const QString &fuente)
{
    const int ext = db ? sqlite3_extended_errcode(db) : rc;
    const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    qint32 nativo = ext;
    QString estado = QStringLiteral("HY000");
    bool perdida = false;
    switch (ext & 0xff) {
    case SQLITE_CONSTRAINT:
        estado = QStringLiteral("23000");
        if (ext == SQLITE_CONSTRAINT_UNIQUE || ext == SQLITE_CONSTRAINT_PRIMARYKEY) {
            nativo = Nativo::ClaveDuplicada;
        } else if (ext == SQLITE_CONSTRAINT_NOTNULL) {
            nativo = Nativo::ValorNuloNoPermitido;
        } else if (ext == SQLITE_CONSTRAINT_CHECK && msg.contains(QLatin1String("LARGO_"))) {
            // The declared length of a text column is kept by a check named LARGO_.
            nativo = Nativo::DatosTruncados;
            estado = QStringLiteral("22001");
        } else {
            nativo = Nativo::ConflictoRestriccion;
        }
        break;
    case SQLITE_ERROR:
        estado = QStringLiteral("42000");
        // These matches depend on the wording of SQLite's messages.
        if (msg.startsWith(QLatin1String("no such table"))) {
            nativo = Nativo::ObjetoInexistente;
            estado = QStringLiteral("42S02");
        } else if (msg.startsWith(QLatin1String("no such column"))) {
            nativo = Nativo::ColumnaInexistente;
            estado = QStringLiteral("42S22");
        } else if (msg.contains(QLatin1String("syntax error")) || msg.startsWith(QLatin1String("unrecognized token"))
                   || msg.startsWith(QLatin1String("incomplete input"))) {
            nativo = Nativo::ErrorDeSintaxis;
        }
        break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        nativo = Nativo::TiempoDeBloqueo;
        estado = QStringLiteral("HYT00");
        break;
    case SQLITE_INTERRUPT:
        nativo = 0;
        estado = QStringLiteral("HYT00");
        break;
    // I/O and cannot-open errors mean the file can no longer be reached, so they mark the
    // connection lost.
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
        nativo = Nativo::ErrorDeRed;
        estado = QStringLiteral("08S01");
        perdida = true;
        break;
    case SQLITE_READONLY:
        // Only a read-only error caused by the file being moved counts as a lost connection; other
        // read-only errors keep state HY000.
        if (ext == SQLITE_READONLY_DBMOVED) {
            nativo = Nativo::ErrorDeRed;
            estado = QStringLiteral("08S01");
            perdida = true;
        }
        break;
    case SQLITE_CORRUPT:
        nativo = Nativo::ArchivoDanado; // ErrorDeRed would mean a lost link
        break;
    case SQLITE_MISMATCH:
        nativo = Nativo::ConversionFallida;
        estado = QStringLiteral("22018");
        break;
    default:
        break;
    }
    FalloProveedor f;
    // A lost connection always gets ErrorNoEspecificado; otherwise NumeroParaNativo picks the
    // number from the native code and the state. An interrupt reaching this point is reported as
    // TiempoAgotado, because fallar handles a cancelled interrupt before calling here.
    f.Number = perdida ? Errores::ErrorNoEspecificado : NumeroParaNativo(nativo, estado);
    if ((ext & 0xff) == SQLITE_INTERRUPT)
        f.Number = Errores::TiempoAgotado;
    f.ConexionPerdida = perdida;
    f.Entradas.append(Error{f.Number, msg, estado, nativo, fuente});
    return f;
}

// Never returns. The interrupt is a cancellation only if m_cancelada is set. std::exchange clears
// the flag, so a later timeout interrupt is not mistaken for a cancellation.
void MotorSqlite::fallar(int rc)
{
    if (rc == SQLITE_INTERRUPT && std::exchange(m_cancelada, false))
        throw Fallo(Errores::OperacionCancelada, QStringLiteral("La consulta fue cancelada por el operador."),
                    QStringLiteral("HY008"), 0, Fuente());
    FalloProveedor f = FalloDe(m_db, rc, Fuente());
    if (!f.ConexionPerdida) {
        // A statement that fails because the file went away reports it as such.
        quint64 d, n;
        // The path is checked again. If it is gone, or its device and inode differ from those
        // recorded at open, the failure becomes a lost connection with state 08S01, whatever
        // SQLite said.
        if (!IdentidadArchivo(m_archivo, d, n) || d != m_dispositivo || n != m_nodo) {
            f.ConexionPerdida = true;
            f.Number = Errores::ErrorNoEspecificado;
            f.Entradas.first().NativeError = Nativo::ErrorDeRed;
            f.Entradas.first().SQLState = QStringLiteral("08S01");
        }
    }
    throw f;
}

void MotorSqlite::abrir()
{
    // The device and inode recorded here are what verificarVigencia and fallar compare against
    // later. The file is opened without SQLITE_OPEN_CREATE, so a missing file is never created.
    if (!IdentidadArchivo(m_archivo, m_dispositivo, m_nodo) || !QFileInfo(m_archivo).isFile())
        throw Fallo(Errores::ErrorNoEspecificado,
                    QStringLiteral("No se puede abrir la base de datos \"%1\" solicitada por el inicio de "
                                   "sesión. Error de inicio de sesión.")
                        .arg(m_nombreBase),
                    QStringLiteral("42000"), Nativo::BaseNoDisponible, Fuente());
    const int rc = sqlite3_open_v2(QFile::encodeName(m_archivo).constData(), &m_db, SQLITE_OPEN_READWRITE,
                                   nullptr);
    if (rc != SQLITE_OK) {
        // FalloDe reads the handle's message before cerrar releases it. The handle can be non-null
        // even when the open failed.
        FalloProveedor f = FalloDe(m_db, rc, Fuente());
        cerrar();
        throw f;
    }
    // Extended codes let FalloDe tell unique, not-null and check violations apart.
    sqlite3_extended_result_codes(m_db, 1);
    // Another program (or another instance of this one) may be writing the
    // file right now: the wait for it applies from the very first statement.
    AsignarTiempoComando(m_tiempoComando);
    // Reading the catalogue proves that the file is a database at all.
    char *msg = nullptr;
    // Foreign key enforcement in SQLite is set per connection, so it is turned on at every open,
    // including after CambiarBase.
    const int rc2 = sqlite3_exec(m_db, "SELECT count(*) FROM sqlite_master; PRAGMA foreign_keys = ON;", nullptr,
                                 nullptr, &msg);
    sqlite3_free(msg);
    if (rc2 != SQLITE_OK) {
        FalloProveedor f = FalloDe(m_db, rc2, Fuente());
        const QString archivo = QFileInfo(m_archivo).fileName();
        // For a not-a-database or corrupt file, the message says so and names the file; for other
        // errors the file name is only prefixed to SQLite's text.
        f.Entradas.first().Description =
            (rc2 & 0xff) == SQLITE_NOTADB || (rc2 & 0xff) == SQLITE_CORRUPT
            ? QStringLiteral("El archivo %1 no es una base de datos o está dañado (%2).")
                  .arg(archivo, f.Entradas.first().Description)
            : QStringLiteral("%1: %2").arg(archivo, f.Entradas.first().Description);
        cerrar();
        throw f;
    }
    PrepararConexion(m_db);
    // SQLite calls the handler every 10000 virtual machine instructions and passes it this object.
    sqlite3_progress_handler(m_db, 10000, &MotorSqlite::alProgresar, this);
}

const ComportamientoMotor &MotorSqlite::Comportamiento() const
{
    return ComportamientoDe(Dialecto::Sqlite, true);
}

void MotorSqlite::PrepararConexion(sqlite3 *db)
{
    // Static, so it can be applied to any sqlite3 handle and not only this session's.
    sqlite3_defconsultas_init(db, nullptr, nullptr);
    // getDate() reads the program's clock, not the machine's.
    sqlite3_create_function_v2(db, "dc_ahora", 0, SQLITE_UTF8, nullptr, funcionAhora, nullptr, nullptr, nullptr);
}

void MotorSqlite::cerrar()
{
    if (m_db) {
        // sqlite3_close_v2 defers the real close until all statements are finalized. Clearing m_db
        // makes a second call, and the destructor, do nothing.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

// A nonzero return makes SQLite abort the statement with SQLITE_INTERRUPT. The statement watch is
// asked first, and a stop sets m_cancelada so fallar reports a cancellation. Otherwise the handler
// interrupts once the clock exceeds the timeout; a timeout of 30 means more than 30000 ms. A zero
// timeout, or an invalid clock outside Ejecutar's step loop, never interrupts.
int MotorSqlite::alProgresar(void *yo)
{
    auto *m = static_cast<MotorSqlite *>(yo);
    if (!SeguirSentencia()) {
        m->m_cancelada = true;
        return 1;
    }
    return m->m_tiempoComando > 0 && m->m_reloj.isValid() && m->m_reloj.elapsed() > m->m_tiempoComando * 1000LL;
}

void MotorSqlite::AsignarTiempoComando(int segundos)
{
    // Negative values count as 0, which means no command limit. With 0, the wait for a lock is
    // still capped at one hour; with a positive value it equals the timeout in milliseconds.
    m_tiempoComando = qMax(0, segundos);
    if (m_db)
        sqlite3_busy_timeout(m_db, m_tiempoComando > 0 ? m_tiempoComando * 1000 : 3600 * 1000);
}

void MotorSqlite::verificarVigencia()
{
    quint64 d, n;
    // Comparing device and inode catches a file deleted and replaced by another of the same name,
    // not only a missing one.
    if (!m_db || !IdentidadArchivo(m_archivo, d, n) || d != m_dispositivo || n != m_nodo)
        throw Fallo(Errores::ErrorNoEspecificado,
                    QStringLiteral("Error general de red: la base de datos \"%1\" ya no está disponible (%2).")
                        .arg(m_nombreBase, m_archivo),
                    QStringLiteral("08S01"), Nativo::ErrorDeRed, Fuente());
}

// Returns the number of changed rows, or -1 for a read-only statement or for text with no
// statement.
qint64 MotorSqlite::Ejecutar(const QString &sql, const QVariantList &parametros, Resultado *resultado)
{
    verificarVigencia();
    const QByteArray texto = sql.toUtf8();
    sqlite3_stmt *st = nullptr;
    const char *resto = nullptr;
    // Only the first statement is compiled; resto points just after it.
    int rc = sqlite3_prepare_v2(m_db, texto.constData(), int(texto.size()), &st, &resto);
    if (rc != SQLITE_OK)
        fallar(rc);
    // The guard finalizes the statement on every exit, including the throws below.
    // sqlite3_finalize does nothing for a null statement.
    struct Finalizar
    {
        sqlite3_stmt *s;
        ~Finalizar() { sqlite3_finalize(s); }
    } finalizar{st};
    if (!st)
        return -1; // only blanks or a comment
    // Anything after the first statement except blanks or a single ';' is refused. 'SELECT 1;'
    // passes, but 'SELECT 1; SELECT 2' does not.
    if (resto && QByteArray(resto).trimmed().size() > 0 && QByteArray(resto).trimmed() != ";")
        throw Fallo(Errores::ErrorEnComando, QStringLiteral("Se esperaba una sola instrucción: %1").arg(sql),
                    QStringLiteral("42000"), Nativo::ErrorDeSintaxis, Fuente());

    // Parameters bind by position starting at 1, after ValorParaBase. Integers bind as int64,
    // floating values as double, byte arrays as blobs, and everything else as UTF-8 text.
    // SQLITE_TRANSIENT copies each buffer, because b is local.
    for (int i = 0; i < parametros.size(); ++i) {
        const QVariant v = ValorParaBase(parametros.at(i));
        int r = SQLITE_OK;
        if (v.isNull()) {
            r = sqlite3_bind_null(st, i + 1);
        } else {
            switch (v.metaType().id()) {
            case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::Short:
                r = sqlite3_bind_int64(st, i + 1, v.toLongLong());
                break;
            case QMetaType::Double: case QMetaType::Float:
                r = sqlite3_bind_double(st, i + 1, v.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray b = v.toByteArray();
                r = sqlite3_bind_blob(st, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                break;
            }
            default: {
                const QByteArray b = v.toString().toUtf8();
                r = sqlite3_bind_text(st, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            }
            }
        }
        if (r != SQLITE_OK)
            fallar(r);
    }

    const int columnas = sqlite3_column_count(st);
    std::vector<int> sinTipo;
    // Columns are described from the prepared statement before stepping. Table and origin names
    // are null for expressions, so tablaBase and columnaBase stay empty. A statement without
    // columns leaves *resultado as it was.
    if (resultado && columnas > 0) {
        resultado->columnas.clear();
        resultado->celdas.clear();
        for (int c = 0; c < columnas; ++c) {
            ColumnaResultado col;
            col.nombre = QString::fromUtf8(sqlite3_column_name(st, c));
            if (const char *t = sqlite3_column_table_name(st, c))
                col.tablaBase = QString::fromUtf8(t);
            if (const char *o = sqlite3_column_origin_name(st, c))
                col.columnaBase = QString::fromUtf8(o);
            const char *decl = sqlite3_column_decltype(st, c);
            col.tipo = TipoDeclarado(decl ? QString::fromUtf8(decl) : QString());
            // TipoDeclarado gave no type, so the column is typed by deducirTipo after all rows are
            // read.
            if (col.tipo.tipo == adEmpty)
                sinTipo.push_back(c);
            resultado->columnas.append(col);
        }
    }
    // A copy of the column types, indexed by column, is read for every cell in the loop below.
    std::vector<TipoCampo> tipos;
    if (resultado)
        for (const ColumnaResultado &c : resultado->columnas)
            tipos.push_back(c.tipo);

    // The clock starts just before stepping, so the timeout covers execution only. m_cancelada is
    // reset so a stale flag cannot turn a timeout into a cancellation.
    m_reloj.start();
    m_cancelada = false;
    // Rows are stepped to the end even without a result, so the statement runs fully. Cells are
    // appended row by row.
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        if (!resultado || columnas == 0)
            continue;
        for (int c = 0; c < columnas; ++c) {
            if (tipos[size_t(c)].tipo == adEmpty)
                resultado->celdas.push_back(valorNatural(st, c));
            else
                resultado->celdas.push_back(valorDeCelda(st, c, tipos[size_t(c)]));
        }
    }
    // An invalid clock stops alProgresar from timing anything outside this loop.
    m_reloj.invalidate();
    if (rc != SQLITE_DONE)
        fallar(rc);
    // Types are deduced only after every row is read, so deducirTipo sees all the values.
    if (resultado)
        for (int c : sinTipo)
            deducirTipo(*resultado, c);
    return sqlite3_stmt_readonly(st) ? -1 : qint64(sqlite3_changes(m_db));
}

void MotorSqlite::Comenzar()
{
    Ejecutar(QStringLiteral("BEGIN"), {}, nullptr);
}

void MotorSqlite::Confirmar()
{
    // sqlite3_get_autocommit is nonzero when no transaction is open. In that case COMMIT is
    // skipped instead of raising SQLite's error.
    if (!sqlite3_get_autocommit(m_db))
        Ejecutar(QStringLiteral("COMMIT"), {}, nullptr);
}

void MotorSqlite::Deshacer()
{
    // When no transaction is open, ROLLBACK is skipped the same way.
    if (!sqlite3_get_autocommit(m_db))
        Ejecutar(QStringLiteral("ROLLBACK"), {}, nullptr);
}

QList<TablaEsquema> MotorSqlite::Tablas()
{
    Resultado r;
    Ejecutar(QStringLiteral("SELECT name, type FROM sqlite_master WHERE type IN ('table','view') ORDER BY name"),
             {}, &r);
    QList<TablaEsquema> tablas;
    for (qsizetype f = 0; f < r.Filas(); ++f) {
        // The query returns two columns, so row f's name is at f*2 and its type at f*2+1. Names
        // starting with sqlite_ are SQLite's own tables and are reported as SYSTEM TABLE.
        const QString nombre = r.celdas[size_t(f * 2)].toString();
        QString tipo = r.celdas[size_t(f * 2 + 1)].toString().toUpper();
        if (nombre.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
            tipo = QStringLiteral("SYSTEM TABLE");
        tablas.append({nombre, tipo});
    }
    return tablas;
}

QList<ColumnaEsquema> MotorSqlite::Columnas(const QString &tabla)
{
    Resultado r;
    Ejecutar(QStringLiteral("PRAGMA table_info(%1)").arg(citado(tabla)), {}, &r);
    QList<ColumnaEsquema> columnas;
    for (qsizetype f = 0; f < r.Filas(); ++f) {
        const auto celda = [&](int c) { return r.celdas[size_t(f * r.columnas.size() + c)]; };
        ColumnaEsquema c;
        // cid starts at 0, so the ordinal starts at 1.
        c.ordinal = celda(0).toInt() + 1;
        c.nombre = celda(1).toString();
        c.declarado = celda(2).toString();
        c.tipo = TipoDeclarado(c.declarado);
        if (c.tipo.tipo == adEmpty)
            c.tipo = TipoDeclarado(QStringLiteral("VARCHAR(255)"));
        c.admiteNulos = celda(3).toInt() == 0;
        // A column without a default gives an empty string here.
        c.porDefecto = celda(4).toString();
        // pk is above zero for each column of the key, so a composite key marks several columns.
        c.clave = celda(5).toInt() > 0;
        columnas.append(c);
    }
    return columnas;
}

void MotorSqlite::CambiarBase(const QString &nombre)
{
    // A blank name, or the current name in any letter case, does nothing.
    if (nombre.trimmed().isEmpty() || nombre.trimmed().compare(m_nombreBase, Qt::CaseInsensitive) == 0)
        return;
    const QString carpeta = QFileInfo(m_archivo).absolutePath();
    const QString otro = Archivos::Ubicar(carpeta, nombre.trimmed() + QStringLiteral(".db"));
    // The target is checked before the current connection closes, so a missing file leaves the
    // session on its current database.
    if (!QFileInfo(otro).isFile())
        throw Fallo(Errores::ErrorNoEspecificado,
                    QStringLiteral("La base de datos \"%1\" no existe. Compruebe el nombre.").arg(nombre.trimmed()),
                    QStringLiteral("42000"), 911, Fuente());
    // After cerrar, m_archivo and m_nombreBase name the new file, even if abrir then throws.
    cerrar();
    m_archivo = otro;
    m_nombreBase = nombre.trimmed();
    abrir();
}

IndiceColumna MotorSqlite::IndiceDeColumna(const QString &tabla, const QString &columna)
{
    FuenteIndicesSqlite fuente;
    fuente.ejecutar = [this](const QString &sql, Resultado &filas) { Ejecutar(sql, {}, &filas); };
    // Returns an empty string when the column's metadata cannot be read or it has no collation.
    fuente.colacionDe = [this](const QString &t, const QString &c) {
        const char *colacion = nullptr;
        if (sqlite3_table_column_metadata(m_db, nullptr, t.toUtf8().constData(), c.toUtf8().constData(), nullptr,
                                          &colacion, nullptr, nullptr, nullptr)
                != SQLITE_OK
            || !colacion)
            return QString();
        return QString::fromUtf8(colacion);
    };
    fuente.informaOrigen = true;
    // Both callbacks capture this; IndiceSqlite calls them before this method returns.
    return IndiceSqlite(fuente, tabla, columna);
}

bool IdentidadArchivo(const QString &ruta, quint64 &dispositivo, quint64 &nodo)
{
    // stat follows symbolic links. Device and inode together identify the file behind the path.
    struct stat st;
    if (::stat(QFile::encodeName(ruta).constData(), &st) != 0)
        return false;
    dispositivo = quint64(st.st_dev);
    nodo = quint64(st.st_ino);
    return true;
}

}
