/*
 * Sends a list of statements to the shared connection as one transaction. It commits when the
 * connection's error collection stays empty. Otherwise it builds a message from every error, rolls
 * back, records the batch in AUX_ERR and may show the message to the operator. RegistrarAuxErr
 * appends that error row by opening AUX_ERR for update and filling one new record field by field.
 * Each routine runs its work as Pasos steps, and each step's failure goes to the routine's
 * handler.
 */
#include "ModScript.h"

#include "ModSesion.h"
#include "data/DB_Dll.h"
#include "data/ManejarError.h"
#include "suite/DialogoOperador.h"
#include "suite/LibreriaSuite.h"
#include "suite/Pasos.h"
#include "suite/Sesion.h"

void GActualizarDatoScript(QStringList &Sentencias, bool &HuboError, qint32 &ErrorNativo, bool ClaveDuplicada,
                           bool Restriccion, QString &Script, QString &MensajeError, bool MostrarMensaje)
{
    DB_Dll &db = DB_Dll::Compartido();
    QString lote;
    qint32 nativo = 0;
    Pasos::Ejecutar(
        {
            [&] {
                // Blank statements are skipped and each kept one is prefixed with a carriage
                // return. For example, {"A", "  ", "B"} gives "\rA\rB".
                HuboError = false;
                for (const QString &s : Sentencias)
                    if (!s.trimmed().isEmpty())
                        lote += u'\r' + s;
            },
            [&] {
                // With nothing to send, HuboError stays false and the last step sets ErrorNativo
                // to 0.
                if (lote.isEmpty())
                    return;
                lote = QStringLiteral("BEGIN TRANSACTION \r\r") + lote + u'\r';
                Script = lote;
                // An exception from the batch is swallowed here. Success or failure is judged only
                // by the connection's Errors collection.
                try {
                    qint32 afectadas = 0;
                    QString enviado = lote;
                    db.EjecutaConsultaSQL(enviado, afectadas);
                } catch (const ErrorEjecucion &) {
                }
                db::Errors &errores = db.gCnn().Errors();
                if (errores.Count() == 0) {
                    QString confirmar = QStringLiteral("COMMIT TRANSACTION");
                    qint32 afectadas = 0;
                    db.EjecutaConsultaSQL(confirmar, afectadas);
                    return;
                }
                HuboError = true;
                // The native code reported back is that of the first error. The message lists
                // every error as "code : description" lines.
                nativo = errores.Item(0).NativeError;
                QString mensaje;
                for (const db::Error &e : errores.Entradas())
                    mensaje += QString::number(e.NativeError) + QStringLiteral(" : ") + e.Description + QStringLiteral("\r\n");
                // When the caller asks for it, a duplicate-key or constraint conflict shows only
                // the first error's description instead of the full list.
                if ((ClaveDuplicada && nativo == db::Nativo::ClaveDuplicada)
                    || (Restriccion && nativo == db::Nativo::ConflictoRestriccion))
                    mensaje = errores.Item(0).Description;
                MensajeError = mensaje;
                errores.Clear();
                try {
                    QString deshacer = QStringLiteral("ROLLBACK TRANSACTION");
                    qint32 afectadas = 0;
                    db.EjecutaConsultaSQL(deshacer, afectadas);
                } catch (const ErrorEjecucion &) {
                }
                QString proceso = ContextoAplicacion::Compartido().NombreEjecutable();
                // The batch is logged whether or not the message is shown.
                RegistrarAuxErr(lote, proceso, nativo, mensaje);
                if (!mensaje.trimmed().isEmpty() && MostrarMensaje)
                    Operador().MsgBox(mensaje, DialogoOperador::vbCritical, QStringLiteral("Aviso al Operador!"));
            },
            [&] { ErrorNativo = nativo; },
        },
        [](const ErrorEjecucion &e) {
            // Retry repeats the failing step; any other answer leaves the sequence.
            return ManejarError(e, RegistroErrores::kEstiloPorDefecto,
                                QStringLiteral("GActualizarDatoScript")) == DialogoOperador::vbRetry
                ? Pasos::Accion::Repetir
                : Pasos::Accion::Salir;
        });
}

void RegistrarAuxErr(const QString &Sentencia, QString &Proceso, const QVariant &ErrorNativo, const QString &TextoError)
{
    DB_Dll &db = DB_Dll::Compartido();
    db::Recordset rs;
    // Only the first row is read: the recordset is opened dynamic and optimistic just so AddNew
    // can append to it.
    QString sentencia = QStringLiteral("select  top 1 * from AUX_ERR  with(nolock) ");
    Pasos::Ejecutar(
        {
            [&] {
                // Proceso is a reference, so the caller also sees the filled-in program name.
                if (Proceso.isEmpty())
                    Proceso = ContextoAplicacion::Compartido().NombreEjecutable();
            },
            [&] { db.AbrirRecordset(sentencia, rs, nullptr, db::adOpenDynamic, db::adLockOptimistic, -1, false); },
            [&] { rs.AddNew(); },
            [&] { rs.Fields(QStringLiteral("Proceso")).SetValue(Proceso); },
            [&] { rs.Fields(QStringLiteral("fecha")).SetValue(FormatoFechaHora()); },
            [&] { rs.Fields(QStringLiteral("Error")).SetValue(ErrorNativo.toString()); },
            [&] { rs.Fields(QStringLiteral("Descripcion")).SetValue(Cadenas::Compartida().Rellenar(TextoError, 250)); },
            [&] { rs.Fields(QStringLiteral("Sql")).SetValue(Sentencia); },
            [&] { rs.Fields(QStringLiteral("PC")).SetValue(Equipo::Compartido().NombreEquipo()); },
            [&] { rs.Fields(QStringLiteral("Usuario")).SetValue(gUsuarioLogeado); },
            [&] { rs.Update(); },
            [&] { db.CierraRecordset(rs); },
        },
        Pasos::Omitir);
}
