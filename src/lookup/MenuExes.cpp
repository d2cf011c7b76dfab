#include "MenuExes.h"

#include "data/DB_Dll.h"
#include "data/ManejarError.h"
#include "suite/CadenaLanzamiento.h"
#include "suite/DialogoOperador.h"
#include "suite/LibreriaSuite.h"
#include "suite/Sesion.h"

#include <QProcess>

void MenuExes(const QString &Programa, QString &Parametro, qint32 &IdProceso)
{
    IdProceso = 0;
    const qsizetype blanco = Parametro.indexOf(u' ');
    if (blanco >= 0)
        Parametro = Parametro.mid(blanco + 1);

    const DB_Dll &db = DB_Dll::Compartido();
    const QString cadena = CadenaLanzamiento::Armar(db.gServidor, db.gDBName, gUsuarioLogeado, gPassword,
                                                    Parametro, gCaja);
    const QString programa = ContextoAplicacion::Compartido().CarpetaAplicacion() + Programa.mid(6);

    for (;;) {
        try {
            qint64 pid = 0;
            // The launch string travels as one argument, as the started program
            // reads its command line as one string.
            if (!QProcess::startDetached(programa, {cadena}, {}, &pid) || pid <= 0)
                ErrorEjecucion::Lanzar(Errores::ArchivoNoEncontrado, QStringLiteral("No se encontró el archivo"));
            IdProceso = qint32(pid);
            break;
        } catch (const ErrorEjecucion &e) {
            const int respuesta = ManejarError(e, 18, QStringLiteral("MenuExes"));
            if (respuesta == DialogoOperador::vbRetry)
                continue;
            if (respuesta == DialogoOperador::vbIgnore)
                break;
            return;
        }
    }

    if (IdProceso == 0)
        Operador().MsgBox(QStringLiteral("Opcion no Implementada!\rComuniquese con su proveedor de sistemas"),
                          DialogoOperador::vbCritical, QStringLiteral("Atención"));
}
