/*
 * Launches a suite program as a detached process and hands its process id back through IdProceso.
 * The parameter is trimmed, a launch string is built from the shared database settings and the
 * logged-in session, and the start runs as a step whose errors go to ManejarError. When the step
 * goes on but no process id was stored, the operator sees a critical message.
 */
#include "MenuExes.h"

#include "data/DB_Dll.h"
#include "data/ManejarError.h"
#include "suite/CadenaLanzamiento.h"
#include "suite/DialogoOperador.h"
#include "suite/LibreriaSuite.h"
#include "suite/Pasos.h"
#include "suite/Sesion.h"

#include <QProcess>

void MenuExes(const QString &Programa, QString &Parametro, qint32 &IdProceso)
{
    // Zero marks "nothing started" and stays so if the start throws and the operator ignores it.
    IdProceso = 0;
    const qsizetype blanco = Parametro.indexOf(u' ');
    if (blanco >= 0)
        Parametro = Parametro.mid(blanco + 1);

    const DB_Dll &db = DB_Dll::Compartido();
    const QString cadena = CadenaLanzamiento::Armar(db.gServidor, db.gDBName, gUsuarioLogeado, gPassword,
                                                    Parametro, gCaja);
    // mid(6) drops the six characters of the "SHELL:" prefix, so "SHELL:X.exe" runs X.exe from the
    // application folder.
    const QString programa = ContextoAplicacion::Compartido().CarpetaAplicacion() + Programa.mid(6);

    // Retry starts the program again; ignore goes on as if it had not started.
    const bool seguir = Pasos::Ejecutar(
        {[&] {
            qint64 pid = 0;
            // The launch string travels as one argument, as the started program
            // reads its command line as one string.
            if (!QProcess::startDetached(programa, {cadena}, {}, &pid) || pid <= 0)
                ErrorEjecucion::Lanzar(Errores::ArchivoNoEncontrado, QStringLiteral("No se encontró el archivo"));
            IdProceso = qint32(pid);
        }},
        [](const ErrorEjecucion &e) {
            return Pasos::SegunRespuesta(ManejarError(e, RegistroErrores::kEstiloPorDefecto,
                                                      QStringLiteral("MenuExes")));
        });
    if (!seguir)
        return;

    if (IdProceso == 0)
        Operador().MsgBox(QStringLiteral("Opcion no Implementada!\rComuniquese con su proveedor de sistemas"),
                          DialogoOperador::vbCritical, QStringLiteral("Atención"));
}
