// Running statements and opening recordsets, with the recovery from a lost
// connection: the failing step runs again after a reconnection, and the
// operator is asked before the program is closed.

#include "DB_Dll.h"

#include "VentanasDatos.h"
#include "db/Comportamiento.h"
#include "suite/DialogoOperador.h"
#include "suite/Pasos.h"
#include "suite/Plataforma.h"

#include <QCoreApplication>

namespace {

constexpr auto CI = Qt::CaseInsensitive;
const QString kCrLf = QStringLiteral("\r\n");
// Error number used both for the raised "no connection" error and for the log entry written during
// termination.
constexpr qint32 kSinConexion = static_cast<qint32>(0x80040001u);

// Case-insensitive substring test used for every keyword check on statements and connection
// strings.
bool contiene(const QString &texto, QStringView buscado)
{
    return texto.contains(buscado, CI);
}

// A truncation warning (one or two entries) on an ordinary statement is not a
// failure; inside a transaction script it is kept for the script to see.
void LimpiarAvisoDeTruncado(db::Errors &errores, const QString &sentencia)
{
    // Only the first entry's native code is checked. With three or more entries, Errors is left
    // alone whatever it holds.
    if ((errores.Count() == 1 || errores.Count() == 2) && !contiene(sentencia, u"TRANS")
        && errores.Item(0).NativeError == db::Nativo::DatosTruncados)
        errores.Clear();
}

} // namespace

// Rewrites a statement before it runs. A statement that lacks CREATE or DROP, or that mentions
// @ADMIN_, goes through SinPrefijoAdmin. The rest go to SS_TSinonimos unless they also contain
// DELETE. All tests are case-insensitive substring matches anywhere in the text.
QString DB_Dll::GuardiaSentencia(const QString &SentenciaSQL) const
{
    if (!(contiene(SentenciaSQL, u"CREATE") && contiene(SentenciaSQL, u"DROP")))
        return DB_Dll::SinPrefijoAdmin(SentenciaSQL);
    if (contiene(SentenciaSQL, u"@ADMIN_"))
        return DB_Dll::SinPrefijoAdmin(SentenciaSQL);
    // A statement that drops and re-creates without deleting reads through the
    // synonym views; one that also deletes is left as it is.
    return contiene(SentenciaSQL, u"DELETE") ? SentenciaSQL : SS_TSinonimos(SentenciaSQL);
}

// When the connection reports a behaviour object, its oracle flag is the answer and the strings
// are not searched. Only without one are gConnString and then the connection's own string checked
// for ORACLE.
bool DB_Dll::EsConexionOracle() const
{
    // An open connection knows its backend; before one is open (or after it
    // was lost) the connection string tells, as the provider's name is in it.
    if (m_cnn)
        if (const db::ComportamientoMotor *c = m_cnn->Comportamiento())
            return c->oracle;
    return contiene(gConnString, u"ORACLE") || (m_cnn && contiene(m_cnn->ConnectionString(), u"ORACLE"));
}

// Decides, after a network error, whether EjecutaConsultaSQL should run the failing step again;
// contador counts the tries of that one call. If the first reconnection opens the connection, the
// answer is yes until the third loss: with contador at 0, 1 and 2 the results are true, true and
// false. Otherwise it keeps reconnecting. After the third failed try, and after each failed try
// from then on, the operator chooses between retrying and closing the program. It returns true
// once a reconnection succeeds.
bool DB_Dll::ProcedimientoConexionPerdida(qint16 &contador)
{
    // On the way out of a program the system asked to end, the statement
    // (the session's egress, most often) is logged as lost: no reconnection
    // to wait for, nobody to ask.
    if (Plataforma::TerminacionPedida()) {
        AnotarPerdidaAlTerminar(QStringLiteral("EjecutaConsultaSQL"));
        return false;
    }
    // The result of this first attempt is read through gOpenFlag, which ReintentaConectar sets.
    ReintentaConectar();
    if (gOpenFlag)
        return ++contador < 3;
    for (;;) {
        if (ReintentaConectar())
            return true;
        if (++contador < 3)
            continue;
        const QString texto = kCrLf + kCrLf + kCrLf + QStringLiteral("Se perdio la conexion con la base de datos ")
            + gDBName + kCrLf + QStringLiteral(" Servidor ") + gServidor + kCrLf + kCrLf
            + QStringLiteral("Elija SI para reintentar conectarse") + kCrLf
            + QStringLiteral("Elija NO para cerrar la aplicacion") + kCrLf + kCrLf + kCrLf;
        if (Operador().MsgBox(texto, DialogoOperador::vbYesNo | DialogoOperador::vbCritical,
                              QStringLiteral("AVISO AL OPERADOR"))
            != DialogoOperador::vbYes)
            Plataforma::TerminarPrograma();
    }
}

// Runs a statement on gCnn as three steps under Pasos::Ejecutar. It rewrites the text with
// GuardiaSentencia, runs it, then drops a harmless truncation warning. Oracle connections run it
// as a script; other connections use Execute and hand the rows to lrcs when given. SentenciaSQL is
// changed in place, so the caller sees the rewritten text.
void DB_Dll::EjecutaConsultaSQL(QString &SentenciaSQL, qint32 &RecordsAffected, db::Recordset *lrcs)
{
    // Shared by all repeats within this call, so ProcedimientoConexionPerdida can cap the retries.
    qint16 contador = 0;
    Pasos::Ejecutar(
        {
            [&] { SentenciaSQL = GuardiaSentencia(SentenciaSQL); },
            [&] {
                if (EsConexionOracle()) {
                    EjecutarScript(SentenciaSQL, RecordsAffected);
                    return;
                }
                db::Recordset filas = gCnn().Execute(SentenciaSQL, &RecordsAffected, -1);
                if (lrcs)
                    *lrcs = std::move(filas);
            },
            [&] { LimpiarAvisoDeTruncado(gCnn().Errors(), SentenciaSQL); },
        },
        [&](const ErrorEjecucion &) {
            db::Errors &errores = gCnn().Errors();
            // Statements containing TRANS get no reconnection and keep all their errors, so this
            // handler never repeats them.
            if (errores.Count() > 0 && !contiene(SentenciaSQL, u"TRANS")) {
                const qint32 nativo = errores.Item(0).NativeError;
                // A network error repeats the failing step only when ProcedimientoConexionPerdida
                // reports a live connection within its limit. Every other case stops.
                if (nativo == db::Nativo::ErrorDeRed)
                    return ProcedimientoConexionPerdida(contador) ? Pasos::Accion::Repetir : Pasos::Accion::Salir;
                if (nativo == db::Nativo::DatosTruncados)
                    errores.Clear();
            }
            return Pasos::Accion::Salir;
        });
}

// Works like EjecutaConsultaSQL with two differences. A non-Oracle run first makes sure the
// connection is open, and when it cannot, it tells the operator and skips the statement. Failures
// are reported, never retried. oracle and sinConexion carry results from one step to the later
// ones.
void DB_Dll::EjecutaConsultaRSQL(QString &SentenciaSQL, qint32 &RecordsAffected, db::Recordset *lrcs)
{
    bool oracle = false, sinConexion = false;
    Pasos::Ejecutar(
        {
            [&] { SentenciaSQL = GuardiaSentencia(SentenciaSQL); },
            [&] {
                oracle = EsConexionOracle();
                if (oracle)
                    EjecutarScript(SentenciaSQL, RecordsAffected);
            },
            [&] {
                if (oracle)
                    return;
                // When AsegurarConexion fails, sinConexion makes the last step skip the truncation
                // cleanup, since no statement ran.
                if (!AsegurarConexion()) {
                    Operador().MsgBox(QStringLiteral("No hay conexión con el servidor. Intentá de nuevo en unos segundos."),
                                      DialogoOperador::vbExclamation, {});
                    sinConexion = true;
                    return;
                }
                db::Recordset filas = gCnn().Execute(SentenciaSQL, &RecordsAffected, -1);
                if (lrcs)
                    *lrcs = std::move(filas);
            },
            [&] {
                if (!sinConexion)
                    LimpiarAvisoDeTruncado(gCnn().Errors(), SentenciaSQL);
            },
        },
        [&](const ErrorEjecucion &e) {
            db::Errors &errores = gCnn().Errors();
            if (errores.Count() > 0 && !contiene(SentenciaSQL, u"TRANS")
                && errores.Item(0).NativeError == db::Nativo::DatosTruncados) {
                errores.Clear();
                return Pasos::Accion::Salir;
            }
            // These error numbers, and any statement containing TRANS, end without a message;
            // every other failure shows its description. No branch repeats the statement.
            const bool silencioso = e.Number == Errores::ErrorNoEspecificado || e.Number == Errores::ErrorEnComando
                || e.Number == Errores::TablaInexistente || e.Number == Errores::ViolacionIntegridad
                || contiene(SentenciaSQL, u"TRANS");
            if (!silencioso)
                Operador().MsgBox(e.Description, DialogoOperador::vbCritical, QStringLiteral("Aviso al operador!!!"));
            return Pasos::Accion::Salir;
        });
}

// Opens lrcs on a statement after closing whatever it held and rewriting the text through
// SS_TSinonimos. The connection is checked first, and an unusable one raises kSinConexion for the
// handler below. ORACLE_Dicc is applied only when ConvOracle is set and the connection is Oracle.
// Conexionactiva, when given, is used instead of gCnn.
void DB_Dll::AbrirRecordset(QString &SentenciaSQL, db::Recordset &lrcs, db::Connection *Conexionactiva,
                            qint32 CursorType, qint32 LockType, qint32 Options, bool ConvOracle)
{
    Pasos::Ejecutar(
        {
            [&] { CierraRecordset(lrcs); },
            [&] { SentenciaSQL = SS_TSinonimos(SentenciaSQL); },
            [&] {
                if (!AsegurarConexion())
                    ErrorEjecucion::Lanzar(kSinConexion, QStringLiteral("No hay conexión con la base de datos."));
            },
            [&] {
                const bool oracle = ConvOracle && EsConexionOracle();
                lrcs.Open(oracle ? ORACLE_Dicc(SentenciaSQL) : SentenciaSQL,
                          Conexionactiva ? *Conexionactiva : gCnn(), CursorType, LockType, Options);
            },
            [&] { QCoreApplication::processEvents(); },
        },
        [&](const ErrorEjecucion &e) {
            // The operator stopped the statement: nothing to tell, the
            // recordset stays closed for the caller to see.
            if (e.Number == Errores::OperacionCancelada)
                return Pasos::Accion::Salir;
            // The m_intentosAbrir counter persists across calls. Result 1 repeats the failing step
            // and 2 ends the program. Result 0 means an ordinary error, answered by
            // ResponderError, whose reply Pasos::SegunRespuesta turns into an action.
            switch (ResolverPerdidaConexion(e.Number, m_intentosAbrir, QStringLiteral("AbrirRecordset"))) {
            case 1: return Pasos::Accion::Repetir;
            case 2: Plataforma::TerminarPrograma();
            default:
                return Pasos::SegunRespuesta(Cadenas::Compartida().ResponderError(e, -1, QStringLiteral("AbrirRecordset")));
            }
        });
}

// Closes a recordset unless it is already closed. An "operation not allowed" error is taken as a
// pending edit: the edit is cancelled and the close tried once more, with any further error
// ignored. Other errors go to TratamientoErrores, whose answer decides whether to repeat.
void DB_Dll::CierraRecordset(db::Recordset &LrcsTemp)
{
    Pasos::Ejecutar({[&] {
                        if (LrcsTemp.State() != db::adStateClosed)
                            LrcsTemp.Close();
                    }},
                    [&](const ErrorEjecucion &e) {
                        if (e.Number == Errores::OperacionNoPermitida) {
                            // An edit is pending: drop it, then close.
                            try {
                                LrcsTemp.CancelUpdate();
                                if (LrcsTemp.State() != db::adStateClosed)
                                    LrcsTemp.Close();
                            } catch (const ErrorEjecucion &) {
                            }
                            return Pasos::Accion::Salir;
                        }
                        return Pasos::SegunRespuesta(TratamientoErrores(e, RegistroErrores::kEstiloPorDefecto,
                                                                        QStringLiteral("CierraRecordset")));
                    });
}

// Opens gCnn with gConnString if it is not open, and returns whether it is open afterwards,
// storing the same value in gOpenFlag. On failure the connection-loss rules run with
// m_intentosAsegurar. Other errors go through ResponderError, where a Retry answer repeats the
// open and anything else returns false.
bool DB_Dll::AsegurarConexion()
{
    bool resultado = false;
    Pasos::Ejecutar(
        {
            [&] {
                if (gCnn().State() != db::adStateOpen)
                    gCnn().Open(gConnString, {}, {}, -1);
            },
            [&] { resultado = gOpenFlag = gCnn().State() == db::adStateOpen; },
        },
        [&](const ErrorEjecucion &e) {
            switch (ResolverPerdidaConexion(e.Number, m_intentosAsegurar, QStringLiteral("AsegurarConexion"))) {
            case 1: return Pasos::Accion::Repetir;
            case 2: Plataforma::TerminarPrograma();
            default:
                if (Cadenas::Compartida().ResponderError(e, -1, QStringLiteral("AsegurarConexion"))
                    == DialogoOperador::vbRetry)
                    return Pasos::Accion::Repetir;
                resultado = false;
                return Pasos::Accion::Salir;
            }
        });
    return resultado;
}

// Writes the connection loss to the error log under the routine's name instead of asking anyone.
// When there is a provider error, its first description is added, trimmed and in parentheses; for
// example " timeout " becomes " (timeout)".
void DB_Dll::AnotarPerdidaAlTerminar(const QString &rutina)
{
    const QList<db::Error> &entradas = gCnn().Errors().Entradas();
    const QString proveedor = entradas.isEmpty() ? QString() : QStringLiteral(" (") + entradas.first().Description.trimmed() + u')';
    AnotarError({kSinConexion,
                 QStringLiteral("Se perdio la conexion con la base de datos ") + gDBName + QStringLiteral(", servidor ")
                     + gServidor + proveedor + QStringLiteral("; el programa termina sin reintentar."),
                 ErrorEjecucion::FuenteDelPrograma()},
                rutina);
}

// Returns 0 for an ordinary error, 1 to repeat, or 2 to end the program. Only the closed-object,
// unusable-connection and unspecified-error numbers count as a loss. During termination the loss
// is logged and 2 returned. The first two calls sharing a counter each try one quick reconnection,
// and a success resets it. After that the operator chooses, and Yes opens the reconnection window
// with ten tries.
int DB_Dll::ResolverPerdidaConexion(qint32 numero, qint16 &contador, const QString &rutina)
{
    if (numero != Errores::ObjetoCerrado && numero != Errores::ConexionNoUsable && numero != Errores::ErrorNoEspecificado)
        return 0;
    if (Plataforma::TerminacionPedida()) {
        AnotarPerdidaAlTerminar(rutina);
        return 2;
    }
    if (contador < 2) {
        ++contador;
        if (ReintentaConectar()) {
            contador = 0;
            return 1;
        }
    }
    // A failure inside the question's own work is an ordinary error.
    if (m_mostrandoDialogo)
        return 0;
    m_mostrandoDialogo = true;
    const int respuesta = Operador().MsgBox(
        QStringLiteral("SE PERDIÓ LA CONEXION CON EL SERVIDOR. (") + gServidor + QStringLiteral(") ")
            + kCrLf + kCrLf + QStringLiteral("¿Querés que intentemos reconectar (Sí) ") + kCrLf
            + QStringLiteral("o cerrar la aplicación (No)?"),
        DialogoOperador::vbYesNo | DialogoOperador::vbCritical, QStringLiteral("Conexión a la base de datos"));
    m_mostrandoDialogo = false;
    // A No answer, or a reconnection window that ends without a connection, gives 2.
    if (respuesta == DialogoOperador::vbYes && MostrarReconexion(10, rutina)) {
        contador = 0;
        return 1;
    }
    return 2;
}

// Shows the reconnection window and tries up to intentos times, about half a second apart,
// updating a progress bar. Without a window, a single ReintentaConectar decides. Rounds repeat
// until the operator cancels or the connection is open.
bool DB_Dll::MostrarReconexion(qint16 intentos, const QString &mensaje)
{
    VentanaReconexion *ventana = VentanasDatos::Reconexion();
    if (!ventana)
        return ReintentaConectar();
    for (;;) {
        bool repuesta = false;
        ventana->Mostrar(mensaje + kCrLf + QStringLiteral("Intentando reconectar con el servidor..."));
        for (int i = 1; i <= intentos; ++i) {
            if (ventana->Cancelar() || ventana->Reintentar())
                break;
            // Percentage of tries used: intentos 10 and i 3 give 30; intentos 3 and i 1 give
            // qRound(33.3), which is 33.
            ventana->Progreso(qRound(i * 100.0 / intentos));
            // The retry button is enabled only on the last try of a round.
            ventana->HabilitarReintentar(i == intentos);
            ventana->ProcesarEventos(0);
            if (ReintentaConectar()) {
                repuesta = true;
                break;
            }
            ventana->ProcesarEventos(500);
        }
        // Cancel returns whether this round connected. A pressed retry button or an exhausted
        // round without a connection starts a new round.
        if (ventana->Cancelar()) {
            ventana->Cerrar();
            return repuesta;
        }
        if (gOpenFlag) {
            ventana->Cerrar();
            return true;
        }
        // Later rounds always get ten tries, whatever the caller passed.
        intentos = 10;
    }
}
