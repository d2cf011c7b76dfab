/*
 * Implements the engine interface over the ODBC C API, one environment handle and one connection
 * handle per object. The constructor connects with the destination's connection string, and the
 * destructor disconnects and frees both handles. Ejecutar, the transaction calls and the catalog
 * queries start with verificarVigencia, which reopens the link after a timed-out statement left it
 * dead and checks that a watched file is still the same one. Ejecutar prepares, binds, runs and
 * reads rows into a Resultado typed by tipoOdbc. Every failing driver call goes through comprobar
 * to fallar, which turns the diagnostic records into a thrown FalloProveedor and flags lost
 * connections.
 */
#include "MotorOdbc.h"

#include "Comportamiento.h"

#include "IndicesSqlite.h"
#include "Valores.h"
#include "Vigia.h"
#include "suite/ErrorEjecucion.h"

#include <QFile>
#include <QFileInfo>
#include <sql.h>
#include <sqlext.h>
#include <sys/stat.h>

namespace db {

namespace {


// SQL_SUCCESS_WITH_INFO counts as success; SQL_NO_DATA does not, so callers that accept it
// (comprobar, the fetch and chunk loops) test for it separately.
bool exito(SQLRETURN rc)
{
    return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO;
}

// With tiposDeclarados set and a non-empty type name, what TipoDeclarado makes of the name wins
// unless it gives adEmpty; otherwise the ODBC type code and the reported size decide.
TipoCampo tipoOdbc(SQLSMALLINT tipo, SQLULEN tamano, const QString &nombreTipo, bool tiposDeclarados)
{
    const QString nt = nombreTipo.toUpper();
    TipoCampo t;
    if (tiposDeclarados && !nt.isEmpty()) {
        t = TipoDeclarado(nombreTipo);
        if (t.tipo != adEmpty) {
            // A text type named without a length takes the driver's size: "VARCHAR" reported with
            // size 50 becomes 50, while "VARCHAR(20)" keeps what TipoDeclarado gave.
            if (t.naturaleza == Naturaleza::Texto && !nombreTipo.contains(u'(') && tamano > 0)
                t.tamano = int(qMin<SQLULEN>(tamano, 2147483647));
            return t;
        }
    }
    // Money names are matched even when tiposDeclarados is off, so such columns never reach the
    // code switch.
    if (nt.startsWith(QLatin1String("MONEY")) || nt.startsWith(QLatin1String("SMALLMONEY")))
        return TipoDeclarado(QStringLiteral("MONEY"));
    // The size is unsigned and may be huge, so it is clamped before the int cast: a reported
    // 4294967295 becomes 2147483647 instead of wrapping negative.
    const int n = int(qMin<SQLULEN>(tamano, 2147483647));
    switch (tipo) {
    case SQL_CHAR: t.tipo = adChar; t.tamano = n; break;
    case SQL_VARCHAR: t.tipo = adVarChar; t.tamano = n; break;
    // The long types ignore the reported size and take fixed sizes.
    case SQL_LONGVARCHAR: t.tipo = adLongVarChar; t.tamano = 2147483647; break;
    case SQL_WCHAR: t.tipo = adWChar; t.tamano = n; break;
    case SQL_WVARCHAR: t.tipo = adVarWChar; t.tamano = n; break;
    case SQL_WLONGVARCHAR: t.tipo = adLongVarWChar; t.tamano = 1073741823; break;
    case SQL_DECIMAL: case SQL_NUMERIC: t.tipo = adNumeric; t.tamano = 19; break;
    case SQL_INTEGER: t.tipo = adInteger; t.tamano = 4; break;
    case SQL_SMALLINT: t.tipo = adSmallInt; t.tamano = 2; break;
    case SQL_TINYINT: t.tipo = adUnsignedTinyInt; t.tamano = 1; break;
    case SQL_BIGINT: t.tipo = adBigInt; t.tamano = 8; break;
    case SQL_REAL: t.tipo = adSingle; t.tamano = 4; break;
    case SQL_FLOAT: case SQL_DOUBLE: t.tipo = adDouble; t.tamano = 8; break;
    case SQL_BIT: t.tipo = adBoolean; t.tamano = 2; break;
    case SQL_TYPE_DATE: case SQL_DATE: t.tipo = adDate; t.tamano = 8; break;
    case SQL_TYPE_TIME: case SQL_TIME: t.tipo = adDBTime; t.tamano = 8; break;
    case SQL_TYPE_TIMESTAMP: case SQL_TIMESTAMP: t.tipo = adDBTimeStamp; t.tamano = 16; break;
    case SQL_BINARY: t.tipo = adBinary; t.tamano = n; break;
    case SQL_VARBINARY: t.tipo = adVarBinary; t.tamano = n; break;
    case SQL_LONGVARBINARY: t.tipo = adLongVarBinary; t.tamano = 2147483647; break;
    // Unknown codes fall back to variable text, sized 255 when the driver reports size 0.
    default: t.tipo = adVarChar; t.tamano = n > 0 ? n : 255; break;
    }
    // Ejecutar reads this naturaleza to choose the C type for SQLGetData, so it must agree with
    // tipo.
    t.naturaleza = NaturalezaDeTipo(t.tipo);
    return t;
}

// Reads a NUL-terminated buffer as UTF-8; callers zero their buffers first, so a call that wrote
// nothing yields an empty string.
QString textoOdbc(const SQLCHAR *p)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(p));
}

} // namespace

// Owns one statement handle and frees it when the scope ends, including when comprobar throws, so
// no path through Ejecutar, Tablas, Columnas or enlaceVivo leaks a handle.
struct MotorOdbc::Sentencia
{
    SQLHSTMT h = SQL_NULL_HSTMT;
    ~Sentencia()
    {
        if (h != SQL_NULL_HSTMT)
            SQLFreeHandle(SQL_HANDLE_STMT, h);
    }
};

// Order matters: the watched file's identity is taken before any handle exists, then the
// environment, the ODBC 3 version, the connection handle, the time-outs and finally the connect.
MotorOdbc::MotorOdbc(const Destino &destino, int tiempoConexion, int tiempoComando)
    : m_destino(destino)
    , m_tiempoComando(tiempoComando)
    , m_tiempoConexion(tiempoConexion > 0 ? tiempoConexion : 15)
    , m_baseInicial(destino.baseDatos)
{
    m_fuente = QStringLiteral("ODBC");
    // The identity read here is what verificarVigencia later compares against. A failure throws
    // before any handle is allocated, so there is nothing to free.
    if (!m_destino.archivoVigilado.isEmpty()
        && !IdentidadArchivo(m_destino.archivoVigilado, m_dispositivo, m_nodo))
        throw Fallo(Errores::ErrorNoEspecificado,
                    QStringLiteral("No se puede abrir la base de datos \"%1\" solicitada por el inicio de sesión. "
                                   "Error de inicio de sesión.")
                        .arg(m_destino.baseDatos),
                    QStringLiteral("42000"), Nativo::BaseNoDisponible, m_fuente);
    SQLHENV env = SQL_NULL_HENV;
    // On failure m_env stays null and the object is never built, so nothing needs releasing.
    if (!exito(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        throw Fallo(Errores::ErrorNoEspecificado, QStringLiteral("No se pudo iniciar el administrador ODBC."),
                    QStringLiteral("HY000"), 0, m_fuente);
    m_env = env;
    // ODBC requires the version attribute on the environment before a connection handle is
    // allocated from it.
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    m_dbc = dbc;
    // Without a login time-out a silent server keeps the program waiting for ever.
    const SQLULEN espera = SQLULEN(tiempoConexion > 0 ? tiempoConexion : 15);
    // The login time-out only takes effect when set before SQLDriverConnect; the connection
    // time-out covers later requests on the link.
    SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(espera), 0);
    SQLSetConnectAttr(dbc, SQL_ATTR_CONNECTION_TIMEOUT, reinterpret_cast<SQLPOINTER>(espera), 0);
    const QByteArray cadena = m_destino.cadenaOdbc.toUtf8();
    SQLCHAR salida[2048];
    SQLSMALLINT largo = 0;
    // SQL_DRIVER_NOPROMPT: the driver shows no dialog, so an incomplete string simply fails.
    const SQLRETURN rc = SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR *>(const_cast<char *>(cadena.constData())),
                                          SQLSMALLINT(cadena.size()), salida, sizeof salida, &largo,
                                          SQL_DRIVER_NOPROMPT);
    if (!exito(rc)) {
        try {
            // fallar always throws; alConectar is true so a failed login is never reported as a
            // lost link.
            fallar(SQL_HANDLE_DBC, dbc, true);
        } catch (FalloProveedor &f) {
            // Every entry gets the same generic number. The handles are freed here because a
            // throwing constructor means the destructor never runs.
            f.Number = Errores::ErrorNoEspecificado;
            for (Error &e : f.Entradas)
                e.Number = f.Number;
            SQLFreeHandle(SQL_HANDLE_DBC, dbc);
            SQLFreeHandle(SQL_HANDLE_ENV, env);
            m_dbc = m_env = nullptr;
            throw;
        }
    }
    char nombre[256] = {};
    SQLSMALLINT n = 0;
    // The driver name is appended for all later errors: a driver reporting "drv.so" makes the
    // source "ODBC drv.so". Errors raised before this point say only "ODBC".
    if (exito(SQLGetInfo(dbc, SQL_DRIVER_NAME, nombre, sizeof nombre, &n)))
        m_fuente = QStringLiteral("ODBC %1").arg(QString::fromUtf8(nombre));
}

// The connection is disconnected and freed before the environment it was allocated from; null
// members, left by a failed connect, are skipped.
MotorOdbc::~MotorOdbc()
{
    if (m_dbc) {
        SQLDisconnect(m_dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
    }
    if (m_env)
        SQLFreeHandle(SQL_HANDLE_ENV, m_env);
}

// Reads diagnostic records from number 1 upward until SQLGetDiagRec stops succeeding, one Error
// per record, then throws. e.SQLState keeps the driver's text, while the copy sqlState is what
// goes to Nativo and NumeroParaNativo.
void MotorOdbc::fallar(short tipoManija, void *manija, bool alConectar)
{
    FalloProveedor f;
    for (SQLSMALLINT i = 1;; ++i) {
        // Five SQLSTATE characters plus the terminating NUL.
        SQLCHAR estado[6] = {};
        SQLCHAR mensaje[2048] = {};
        SQLINTEGER nativo = 0;
        SQLSMALLINT largo = 0;
        if (!exito(SQLGetDiagRec(tipoManija, manija, i, estado, &nativo, mensaje, sizeof mensaje, &largo)))
            break;
        Error e;
        e.SQLState = textoOdbc(estado);
        e.Description = textoOdbc(mensaje);
        e.Source = m_fuente;
        QString sqlState = e.SQLState;
        e.NativeError = Comportamiento().Nativo(qint32(nativo), e.Description, sqlState);
        // Once a link-failure state is seen, that record and every later one in the loop get the
        // generic number. Earlier records keep theirs: records [42000, 08S01] give a mapped number
        // first, then the generic one.
        if (!alConectar
            && (e.SQLState.startsWith(QLatin1String("08S")) || e.SQLState == QLatin1String("08003")
                || e.SQLState == QLatin1String("08007"))) {
            e.NativeError = Nativo::ErrorDeRed;
            f.ConexionPerdida = true;
        }
        e.Number = f.ConexionPerdida ? Errores::ErrorNoEspecificado : NumeroParaNativo(e.NativeError, sqlState);
        // Flags the time-out so the next verificarVigencia probes whether the server dropped the
        // link while cancelling.
        if (e.SQLState == QLatin1String("HYT00") && !alConectar)
            m_tiempoAgotado = true;
        f.Entradas.append(e);
    }
    // With no records at all a generic HY000 entry is added, so Entradas.first() below always
    // exists.
    if (f.Entradas.isEmpty())
        f.Entradas.append(Error{Errores::ErrorNoEspecificado, QStringLiteral("Error no especificado del controlador ODBC."),
                                QStringLiteral("HY000"), 0, m_fuente});
    // A server that went away mid-session is not always told as a link
    // failure: FreeTDS says "Unknown error" (HY000) for the statement that
    // found the connection closed. The driver knows the link is dead; so must
    // the caller, to reconnect. A time-out stays a time-out.
    if (!alConectar && !f.ConexionPerdida && m_dbc && f.Entradas.first().SQLState != QLatin1String("HYT00")) {
        SQLUINTEGER muerta = SQL_CD_FALSE;
        if (exito(SQLGetConnectAttr(m_dbc, SQL_ATTR_CONNECTION_DEAD, &muerta, 0, nullptr)) && muerta == SQL_CD_TRUE) {
            f.ConexionPerdida = true;
            for (Error &e : f.Entradas) {
                e.NativeError = Nativo::ErrorDeRed;
                e.Number = Errores::ErrorNoEspecificado;
            }
        }
    }
    // The exception's number is the first entry's, so in the [42000, 08S01] case it is the mapped
    // one even though ConexionPerdida is set.
    f.Number = f.Entradas.first().Number;
    throw f;
}

// SQL_NO_DATA passes as well as success, so an empty result or an exhausted batch does not throw.
// Anything else throws through fallar with alConectar false.
void MotorOdbc::comprobar(short rc, short tipoManija, void *manija)
{
    if (!exito(rc) && rc != SQL_NO_DATA)
        fallar(tipoManija, manija);
}

// Runs three checks in order: a closed connection, recovery after a time-out, and the watched
// file's identity.
void MotorOdbc::verificarVigencia()
{
    if (!m_dbc)
        throw Fallo(Errores::ConexionNoUsable, QStringLiteral("La conexión está cerrada."), QStringLiteral("08003"),
                    Nativo::ErrorDeRed, m_fuente);
    if (m_tiempoAgotado) {
        // A server may end the session when it cancels a statement that ran
        // out of time: the link is opened again rather than every later
        // statement failing. Inside a transaction its work is gone, and that
        // is a lost connection for the caller to handle.
        m_tiempoAgotado = false;
        if (!enlaceVivo()) {
            // Inside a transaction the link is not reopened: the flag is cleared and the caller
            // gets a lost-link error to handle its own way.
            if (m_enTransaccion) {
                m_enTransaccion = false;
                throw Fallo(Errores::ErrorNoEspecificado,
                            QStringLiteral("Error general de red: el servidor cerró la conexión al cancelar una "
                                           "instrucción que agotó su tiempo de espera."),
                            QStringLiteral("08S01"), Nativo::ErrorDeRed, m_fuente);
            }
            reabrir();
        }
    }
    if (m_destino.archivoVigilado.isEmpty())
        return;
    quint64 d, n;
    // Any difference from the two numbers taken at construction, or failing to read them at all,
    // ends the session with 08S01, for example when the file was replaced after the connection
    // opened.
    if (!IdentidadArchivo(m_destino.archivoVigilado, d, n) || d != m_dispositivo || n != m_nodo)
        throw Fallo(Errores::ErrorNoEspecificado,
                    QStringLiteral("Error general de red: la base de datos \"%1\" ya no está disponible (%2).")
                        .arg(m_destino.baseDatos, m_destino.archivoVigilado),
                    QStringLiteral("08S01"), Nativo::ErrorDeRed, m_fuente);
}

// Never throws. A driver that already reports the link dead gives false without a round trip;
// otherwise a trivial query with the login time-out must succeed for true.
bool MotorOdbc::enlaceVivo()
{
    SQLUINTEGER muerta = SQL_CD_FALSE;
    if (exito(SQLGetConnectAttr(m_dbc, SQL_ATTR_CONNECTION_DEAD, &muerta, 0, nullptr)) && muerta == SQL_CD_TRUE)
        return false;
    Sentencia st;
    if (!exito(SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &st.h)))
        return false;
    SQLSetStmtAttr(st.h, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(m_tiempoConexion)), 0);
    static const char prueba[] = "SELECT 1";
    if (!exito(SQLExecDirect(st.h, reinterpret_cast<SQLCHAR *>(const_cast<char *>(prueba)), SQL_NTS)))
        return false;
    SQLCloseCursor(st.h);
    return true;
}

// Reuses the same connection handle: disconnect, reset the login time-out, connect again with the
// same string.
void MotorOdbc::reabrir()
{
    SQLDisconnect(m_dbc);
    const SQLULEN espera = SQLULEN(m_tiempoConexion);
    SQLSetConnectAttr(m_dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(espera), 0);
    const QByteArray cadena = m_destino.cadenaOdbc.toUtf8();
    SQLCHAR salida[2048];
    SQLSMALLINT largo = 0;
    const SQLRETURN rc = SQLDriverConnect(m_dbc, nullptr,
                                          reinterpret_cast<SQLCHAR *>(const_cast<char *>(cadena.constData())),
                                          SQLSMALLINT(cadena.size()), salida, sizeof salida, &largo,
                                          SQL_DRIVER_NOPROMPT);
    if (!exito(rc)) {
        // Not there again: the link is lost, for the caller's reconnect procedure.
        try {
            fallar(SQL_HANDLE_DBC, m_dbc, true);
        } catch (FalloProveedor &f) {
            // A failed reconnect is reported as a lost link with the generic number, unlike a
            // failed first login in the constructor.
            f.ConexionPerdida = true;
            f.Number = Errores::ErrorNoEspecificado;
            for (Error &e : f.Entradas) {
                e.Number = f.Number;
                e.NativeError = Nativo::ErrorDeRed;
            }
            throw;
        }
    }
    const QString base = m_destino.baseDatos;
    // The server is now back in the string's database, so baseDatos is reset to it before
    // CambiarBase. Opened in A and switched to B, this runs USE [B]; still in A, CambiarBase
    // returns early. That Ejecutar calls verificarVigencia again is harmless because
    // m_tiempoAgotado is already false.
    m_destino.baseDatos = m_baseInicial;
    CambiarBase(base);
}

// Returns the summed changed-row count, or -1 when no statement reported one or a result set was
// found. Rows go into resultado only when it is non-null.
qint64 MotorOdbc::Ejecutar(const QString &sql, const QVariantList &parametros, Resultado *resultado)
{
    verificarVigencia();
    Sentencia st;
    comprobar(SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &st.h), SQL_HANDLE_DBC, m_dbc);
    // A zero or negative command time-out sets nothing, so the driver's default applies.
    if (m_tiempoComando > 0)
        SQLSetStmtAttr(st.h, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(m_tiempoComando)), 0);
    const QByteArray texto = sql.toUtf8();
    comprobar(SQLPrepare(st.h, reinterpret_cast<SQLCHAR *>(const_cast<char *>(texto.constData())), SQLINTEGER(texto.size())),
              SQL_HANDLE_STMT, st.h);

    // Parameter buffers live until the statement has run.
    std::vector<QByteArray> textos(size_t(parametros.size()));
    // The vectors are sized once and never resized, so the addresses handed to SQLBindParameter
    // stay valid up to SQLExecute.
    std::vector<SQLBIGINT> enteros(size_t(parametros.size()));
    std::vector<double> reales(size_t(parametros.size()));
    std::vector<SQLLEN> largos(size_t(parametros.size()));
    for (int i = 0; i < parametros.size(); ++i) {
        // Values are converted by ValorParaBase first, then bound by their type: null, Int or
        // LongLong as a 64-bit integer, Double, and anything else as UTF-8 text. Parameter markers
        // are numbered from 1.
        const QVariant v = ValorParaBase(parametros.at(i));
        const SQLUSMALLINT k = SQLUSMALLINT(i + 1);
        SQLRETURN rc;
        if (v.isNull()) {
            largos[size_t(i)] = SQL_NULL_DATA;
            // A null needs no buffer: the SQL_NULL_DATA indicator carries it, with a nominal
            // VARCHAR(1) type.
            rc = SQLBindParameter(st.h, k, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 1, 0, nullptr, 0, &largos[size_t(i)]);
        } else if (v.metaType().id() == QMetaType::Int || v.metaType().id() == QMetaType::LongLong) {
            enteros[size_t(i)] = v.toLongLong();
            largos[size_t(i)] = 0;
            rc = SQLBindParameter(st.h, k, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, &enteros[size_t(i)], 0,
                                  &largos[size_t(i)]);
        } else if (v.metaType().id() == QMetaType::Double) {
            reales[size_t(i)] = v.toDouble();
            largos[size_t(i)] = 0;
            rc = SQLBindParameter(st.h, k, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, &reales[size_t(i)], 0,
                                  &largos[size_t(i)]);
        } else {
            textos[size_t(i)] = v.toString().toUtf8();
            largos[size_t(i)] = SQLLEN(textos[size_t(i)].size());
            // An empty string still declares a column size of 1, while its length indicator stays
            // 0.
            rc = SQLBindParameter(st.h, k, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR,
                                  SQLULEN(qMax<qsizetype>(1, textos[size_t(i)].size())), 0,
                                  textos[size_t(i)].data(), largos[size_t(i)], &largos[size_t(i)]);
        }
        comprobar(rc, SQL_HANDLE_STMT, st.h);
    }
    comprobar(SQLExecute(st.h), SQL_HANDLE_STMT, st.h);

    // A batch gives one result per statement: the rows changed are added up
    // until the first one with rows ("UPDATE ...; SELECT ..." gives the SELECT's).
    SQLSMALLINT columnas = 0;
    qint64 cambiadas = -1;
    for (;;) {
        SQLNumResultCols(st.h, &columnas);
        if (columnas > 0)
            break;
        SQLLEN filas = -1;
        SQLRowCount(st.h, &filas);
        // A count of -1 (unknown, as for DDL) is not added. UPDATE of 3 rows then DELETE of 2
        // returns 5; a lone CREATE TABLE returns -1.
        if (filas >= 0)
            cambiadas = (cambiadas < 0 ? 0 : cambiadas) + filas;
        const SQLRETURN mas = SQLMoreResults(st.h);
        if (mas == SQL_NO_DATA)
            return cambiadas;
        comprobar(mas, SQL_HANDLE_STMT, st.h);
    }
    // Rows exist but no one wants them: nothing is fetched, and freeing the statement discards
    // them.
    if (!resultado)
        return -1;
    resultado->columnas.clear();
    resultado->celdas.clear();
    // Describes each column. The base table and base column names come from SQLColAttribute
    // without checks, so an unsupported attribute leaves the zeroed buffer and an empty string.
    for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(columnas); ++c) {
        SQLCHAR nombre[512] = {};
        SQLSMALLINT largoNombre = 0, tipo = 0, decimales = 0, nulos = 0;
        SQLULEN tamano = 0;
        comprobar(SQLDescribeCol(st.h, c, nombre, sizeof nombre, &largoNombre, &tipo, &tamano, &decimales, &nulos),
                  SQL_HANDLE_STMT, st.h);
        SQLCHAR nombreTipo[128] = {}, tabla[512] = {}, base[512] = {};
        SQLSMALLINT l = 0;
        SQLColAttribute(st.h, c, SQL_DESC_TYPE_NAME, nombreTipo, sizeof nombreTipo, &l, nullptr);
        SQLColAttribute(st.h, c, SQL_DESC_BASE_TABLE_NAME, tabla, sizeof tabla, &l, nullptr);
        SQLColAttribute(st.h, c, SQL_DESC_BASE_COLUMN_NAME, base, sizeof base, &l, nullptr);
        ColumnaResultado col;
        col.nombre = textoOdbc(nombre);
        col.tablaBase = textoOdbc(tabla);
        col.columnaBase = textoOdbc(base);
        col.tipo = tipoOdbc(tipo, tamano, textoOdbc(nombreTipo), Comportamiento().tiposDeclarados);
        resultado->columnas.append(col);
    }
    // One 4096-byte buffer is reused for every chunk of every variable-length cell.
    QByteArray buffer(4096, Qt::Uninitialized);
    SQLRETURN rc;
    qint64 leidas = 0;
    while ((rc = SQLFetch(st.h)) != SQL_NO_DATA) {
        comprobar(rc, SQL_HANDLE_STMT, st.h);
        // The statement watch is asked every few rows; a cancel stops the
        // server's work on the statement too.
        if (++leidas % 512 == 0 && !SeguirSentencia()) {
            SQLCancel(st.h);
            throw Fallo(Errores::OperacionCancelada, QStringLiteral("La consulta fue cancelada por el operador."),
                        QStringLiteral("HY008"), 0, Fuente());
        }
        // Cells are appended row by row, so row r, column c sits at celdas[r * columnas + c];
        // indiceSqlServer reads celdas[1] as the first row's second column.
        for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(columnas); ++c) {
            const TipoCampo &t = resultado->columnas.at(c - 1).tipo;
            SQLLEN indicador = 0;
            QVariant v;
            switch (t.naturaleza) {
            case Naturaleza::Entero: {
                SQLBIGINT k = 0;
                comprobar(SQLGetData(st.h, c, SQL_C_SBIGINT, &k, 0, &indicador), SQL_HANDLE_STMT, st.h);
                if (indicador != SQL_NULL_DATA)
                    v = (t.tipo != adBigInt && k >= INT_MIN && k <= INT_MAX) ? QVariant(int(k)) : QVariant(qlonglong(k));
                break;
            }
            case Naturaleza::Real: {
                double d = 0;
                comprobar(SQLGetData(st.h, c, SQL_C_DOUBLE, &d, 0, &indicador), SQL_HANDLE_STMT, st.h);
                if (indicador != SQL_NULL_DATA)
                    v = d;
                break;
            }
            case Naturaleza::Logico: {
                SQLBIGINT k = 0;
                comprobar(SQLGetData(st.h, c, SQL_C_SBIGINT, &k, 0, &indicador), SQL_HANDLE_STMT, st.h);
                // A boolean is read as an integer; any nonzero value is true.
                if (indicador != SQL_NULL_DATA)
                    v = k != 0;
                break;
            }
            case Naturaleza::Binario: {
                QByteArray datos;
                for (;;) {
                    // SQL_SUCCESS_WITH_INFO means more data remains, and the indicator then holds
                    // the total left or SQL_NO_TOTAL. For 10000 bytes the loop reads 4096
                    // (indicator 10000), 4096 (5904), then 1808 with SQL_SUCCESS.
                    rc = SQLGetData(st.h, c, SQL_C_BINARY, buffer.data(), buffer.size(), &indicador);
                    if (rc == SQL_NO_DATA)
                        break;
                    comprobar(rc, SQL_HANDLE_STMT, st.h);
                    if (indicador == SQL_NULL_DATA)
                        break;
                    const qsizetype leidos = (indicador == SQL_NO_TOTAL || indicador > buffer.size()) ? buffer.size()
                                                                                                   : indicador;
                    datos.append(buffer.constData(), leidos);
                    if (rc == SQL_SUCCESS)
                        break;
                }
                if (indicador != SQL_NULL_DATA)
                    v = datos;
                break;
            }
            default: {
                QByteArray datos;
                for (;;) {
                    rc = SQLGetData(st.h, c, SQL_C_CHAR, buffer.data(), buffer.size(), &indicador);
                    if (rc == SQL_NO_DATA)
                        break;
                    comprobar(rc, SQL_HANDLE_STMT, st.h);
                    if (indicador == SQL_NULL_DATA)
                        break;
                    // SQL_C_CHAR keeps room for a NUL, so a full chunk holds 4095 bytes, and an
                    // indicator equal to 4096 also means truncated. 5000 bytes arrive as 4095 plus
                    // 905. Chunks may split a UTF-8 character, which is why bytes are joined
                    // before decoding.
                    const qsizetype leidos = (indicador == SQL_NO_TOTAL || indicador >= buffer.size())
                        ? buffer.size() - 1
                        : indicador;
                    datos.append(buffer.constData(), leidos);
                    if (rc == SQL_SUCCESS)
                        break;
                }
                if (indicador != SQL_NULL_DATA) {
                    const QString s = QString::fromUtf8(datos);
                    // Dates are read as text and parsed; every other kind reaching this branch
                    // stays a QString.
                    v = t.naturaleza == Naturaleza::Fecha ? ValorDesdeTexto(s, Naturaleza::Fecha) : QVariant(s);
                }
            }
            }
            resultado->celdas.push_back(v);
        }
    }
    return -1;
}

void MotorOdbc::Comenzar()
{
    verificarVigencia();
    // In ODBC, turning autocommit off starts the transaction; the flag is set only after the
    // driver accepts it.
    comprobar(SQLSetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0),
              SQL_HANDLE_DBC, m_dbc);
    m_enTransaccion = true;
}

void MotorOdbc::finTransaccion(bool confirmar)
{
    verificarVigencia();
    // The flag is cleared before SQLEndTran, so a failing commit or rollback does not leave it
    // set.
    m_enTransaccion = false;
    comprobar(SQLEndTran(SQL_HANDLE_DBC, m_dbc, confirmar ? SQL_COMMIT : SQL_ROLLBACK), SQL_HANDLE_DBC, m_dbc);
    comprobar(SQLSetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0),
              SQL_HANDLE_DBC, m_dbc);
}

void MotorOdbc::Confirmar()
{
    finTransaccion(true);
}

void MotorOdbc::Deshacer()
{
    finTransaccion(false);
}

QList<TablaEsquema> MotorOdbc::Tablas()
{
    verificarVigencia();
    Sentencia st;
    comprobar(SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &st.h), SQL_HANDLE_DBC, m_dbc);
    // Null patterns list every table; per the ODBC result layout, column 3 is the name and column
    // 4 the type. The loop stops at the first fetch that is not a success, without throwing.
    comprobar(SQLTables(st.h, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0), SQL_HANDLE_STMT, st.h);
    QList<TablaEsquema> tablas;
    SQLCHAR nombre[512], tipo[128];
    SQLLEN l1 = 0, l2 = 0;
    while (exito(SQLFetch(st.h))) {
        nombre[0] = tipo[0] = 0;
        SQLGetData(st.h, 3, SQL_C_CHAR, nombre, sizeof nombre, &l1);
        SQLGetData(st.h, 4, SQL_C_CHAR, tipo, sizeof tipo, &l2);
        QString t = textoOdbc(tipo).toUpper();
        if (t == QLatin1String("SYSTEM VIEW"))
            t = QStringLiteral("SYSTEM VIEW");
        const QString n = textoOdbc(nombre);
        // Names beginning "sqlite_", in any case, are reported as system tables whatever type the
        // driver gave.
        if (n.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
            t = QStringLiteral("SYSTEM TABLE");
        tablas.append({n, t});
    }
    return tablas;
}

QList<ColumnaEsquema> MotorOdbc::Columnas(const QString &tabla)
{
    verificarVigencia();
    QStringList claves;
    {
        Sentencia st;
        comprobar(SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &st.h), SQL_HANDLE_DBC, m_dbc);
        const QByteArray t = tabla.toUtf8();
        if (exito(SQLPrimaryKeys(st.h, nullptr, 0, nullptr, 0,
                                 reinterpret_cast<SQLCHAR *>(const_cast<char *>(t.constData())), SQLSMALLINT(t.size())))) {
            SQLCHAR col[512];
            SQLLEN l = 0;
            while (exito(SQLFetch(st.h))) {
                col[0] = 0;
                SQLGetData(st.h, 4, SQL_C_CHAR, col, sizeof col, &l);
                claves.append(textoOdbc(col));
            }
        }
    }
    Sentencia st;
    comprobar(SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &st.h), SQL_HANDLE_DBC, m_dbc);
    const QByteArray t = tabla.toUtf8();
    // Result columns read below, per the ODBC layout: 4 name, 5 data type, 6 type name, 7 size, 11
    // nullability, 13 default.
    comprobar(SQLColumns(st.h, nullptr, 0, nullptr, 0, reinterpret_cast<SQLCHAR *>(const_cast<char *>(t.constData())),
                         SQLSMALLINT(t.size()), nullptr, 0),
              SQL_HANDLE_STMT, st.h);
    QList<ColumnaEsquema> columnas;
    int ordinal = 0;
    while (exito(SQLFetch(st.h))) {
        SQLCHAR nombre[512] = {}, nombreTipo[128] = {}, porDefecto[512] = {};
        SQLINTEGER tamano = 0;
        // nulos starts at 1 (nullable), so a column whose nullability cannot be read is reported
        // as nullable.
        SQLSMALLINT tipo = 0, nulos = 1;
        SQLLEN l = 0;
        SQLGetData(st.h, 4, SQL_C_CHAR, nombre, sizeof nombre, &l);
        SQLGetData(st.h, 5, SQL_C_SSHORT, &tipo, 0, &l);
        SQLGetData(st.h, 6, SQL_C_CHAR, nombreTipo, sizeof nombreTipo, &l);
        SQLGetData(st.h, 7, SQL_C_SLONG, &tamano, 0, &l);
        SQLGetData(st.h, 11, SQL_C_SSHORT, &nulos, 0, &l);
        SQLGetData(st.h, 13, SQL_C_CHAR, porDefecto, sizeof porDefecto, &l);
        ColumnaEsquema c;
        c.nombre = textoOdbc(nombre);
        c.ordinal = ++ordinal;
        c.declarado = textoOdbc(nombreTipo);
        // A negative reported size becomes 0, which for an unknown type code ends up as 255 in
        // tipoOdbc.
        c.tipo = tipoOdbc(tipo, SQLULEN(qMax(0, int(tamano))), c.declarado, Comportamiento().tiposDeclarados);
        c.admiteNulos = nulos != SQL_NO_NULLS;
        // l is shared by every read, so this tests the indicator of the last one, the default
        // value: a null default gives an empty QString.
        c.porDefecto = l == SQL_NULL_DATA ? QString() : textoOdbc(porDefecto);
        c.clave = claves.contains(c.nombre, Qt::CaseInsensitive);
        columnas.append(c);
    }
    return columnas;
}

void MotorOdbc::AsignarAislamiento(int nivel)
{
    // Read committed is the fallback for every level not listed, including unrecognised values.
    SQLULEN odbc = SQL_TXN_READ_COMMITTED;
    if (nivel == adXactReadUncommitted)
        odbc = SQL_TXN_READ_UNCOMMITTED;
    else if (nivel == adXactRepeatableRead)
        odbc = SQL_TXN_REPEATABLE_READ;
    else if (nivel == adXactSerializable)
        odbc = SQL_TXN_SERIALIZABLE;
    // A driver that has no such level keeps its own, as the provider would.
    SQLSetConnectAttr(m_dbc, SQL_ATTR_TXN_ISOLATION, reinterpret_cast<SQLPOINTER>(odbc), 0);
}

void MotorOdbc::CambiarBase(const QString &nombre)
{
    // A blank name, or one equal to the current database after trimming and ignoring case, does
    // nothing.
    if (nombre.trimmed().isEmpty() || nombre.trimmed().compare(m_destino.baseDatos, Qt::CaseInsensitive) == 0)
        return;
    if (!Comportamiento().cambiaDeBase)
        throw Fallo(Errores::ErrorNoEspecificado,
                    QStringLiteral("No se puede cambiar a la base de datos \"%1\" en esta conexión.").arg(nombre),
                    QStringLiteral("HYC00"), 0, m_fuente);
    Ejecutar(QStringLiteral("USE [%1]").arg(nombre.trimmed()), {}, nullptr);
    // baseDatos changes only after USE succeeds; a failing USE throws and leaves it as it was.
    m_destino.baseDatos = nombre.trimmed();
}

IndiceColumna MotorOdbc::IndiceDeColumna(const QString &tabla, const QString &columna)
{
    // The engine behaviour for this dialect picks the lookup. The SQLite path runs its queries
    // through Ejecutar; unknown dialects use Motor's default answer.
    switch (Comportamiento().indices) {
    case ComportamientoMotor::Indices::CatalogoSqlServer:
        return indiceSqlServer(tabla, columna);
    case ComportamientoMotor::Indices::ListaSqlite: {
        FuenteIndicesSqlite fuente;
        fuente.ejecutar = [this](const QString &sql, Resultado &filas) { Ejecutar(sql, {}, &filas); };
        return IndiceSqlite(fuente, tabla, columna);
    }
    case ComportamientoMotor::Indices::Desconocidos:
        break;
    }
    return Motor::IndiceDeColumna(tabla, columna);
}

const ComportamientoMotor &MotorOdbc::Comportamiento() const
{
    // Looked up from the dialect on every call, not cached.
    return ComportamientoDe(m_destino.dialecto, false);
}

// Looks for an index whose first key is the column. If none and the object is a view, it asks the
// server which base column feeds the view's column and repeats the search on that table.
IndiceColumna MotorOdbc::indiceSqlServer(const QString &tabla, const QString &columna)
{
    // An index counts when the column is its first key: a filtered, disabled
    // or hypothetical one does not serve every search.
    const auto indiceQueEmpieza = [this](const QString &objeto, const QString &col) {
        Resultado r;
        Ejecutar(QStringLiteral(
                     "SELECT TOP 1 i.name, i.is_primary_key FROM sys.indexes i "
                     "JOIN sys.index_columns ic ON ic.object_id = i.object_id AND ic.index_id = i.index_id "
                     "AND ic.key_ordinal = 1 "
                     "JOIN sys.columns c ON c.object_id = ic.object_id AND c.column_id = ic.column_id "
                     "WHERE i.object_id = OBJECT_ID(?) AND c.name = ? AND i.is_disabled = 0 "
                     "AND i.is_hypothetical = 0 AND i.has_filter = 0 ORDER BY i.is_primary_key DESC, i.index_id"),
                 {objeto, col}, &r);
        if (r.Filas() == 0)
            return QString();
        // The query orders the primary key first, so a column leading the primary key reports
        // "clave primaria" rather than another index's name.
        return r.celdas[1].toBool() ? QStringLiteral("clave primaria") : r.celdas[0].toString();
    };

    IndiceColumna r;
    r.tablaBase = tabla;
    r.columnaBase = columna;
    r.indice = indiceQueEmpieza(tabla, columna);
    if (!r.indice.isEmpty()) {
        r.estado = IndiceColumna::Estado::ConIndice;
        return r;
    }
    Resultado tipo;
    Ejecutar(QStringLiteral("SELECT type FROM sys.objects WHERE object_id = OBJECT_ID(?)"), {tabla}, &tipo);
    // The type column is padded, so "V " is trimmed before comparison.
    const bool vista = tipo.Filas() > 0 && tipo.celdas[0].toString().trimmed() == u"V";
    if (vista) {
        // The server tells which table a view's column comes from when it
        // describes a query on the view with browse information.
        Resultado origen;
        try {
            Ejecutar(QStringLiteral("SELECT source_schema, source_table, source_column "
                                    "FROM sys.dm_exec_describe_first_result_set(?, NULL, 1) WHERE name = ?"),
                     {QStringLiteral("SELECT [%1] FROM %2").arg(QString(columna).replace(u']', QLatin1String("]]")), tabla),
                      columna},
                     &origen);
        } catch (const FalloProveedor &f) {
            // A lost link must still reach the caller. Any other failure returns with base table
            // and column cleared and the server's message in detalle, leaving estado at its
            // default.
            if (f.ConexionPerdida)
                throw;
            r.tablaBase.clear();
            r.columnaBase.clear();
            r.detalle = QStringLiteral("el servidor no dice de qué tabla viene la columna (%1)").arg(f.Descripcion());
            return r;
        }
        const QString esquema = origen.Filas() > 0 ? origen.celdas[0].toString() : QString();
        r.tablaBase = origen.Filas() > 0 ? origen.celdas[1].toString() : QString();
        r.columnaBase = origen.Filas() > 0 ? origen.celdas[2].toString() : QString();
        // No source table or column means the column is computed, so no index can order it.
        if (r.tablaBase.isEmpty() || r.columnaBase.isEmpty()) {
            r.tablaBase.clear();
            r.columnaBase.clear();
            r.estado = IndiceColumna::Estado::SinIndice;
            r.detalle = QStringLiteral("columna calculada: ningún índice la ordena");
            return r;
        }
        // The name is bracketed for OBJECT_ID, schema-qualified when the server gave a schema: dbo
        // and T give [dbo].[T].
        const QString objeto = esquema.isEmpty() ? QStringLiteral("[%1]").arg(r.tablaBase)
                                                 : QStringLiteral("[%1].[%2]").arg(esquema, r.tablaBase);
        r.indice = indiceQueEmpieza(objeto, r.columnaBase);
        if (!r.indice.isEmpty()) {
            r.estado = IndiceColumna::Estado::ConIndice;
            return r;
        }
    }
    // Reached by a table with no leading index and by a view whose base column has none.
    r.estado = IndiceColumna::Estado::SinIndice;
    r.detalle = QStringLiteral("ningún índice empieza por la columna");
    return r;
}

}
