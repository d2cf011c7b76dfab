/*
 * Makes the demo database when the program starts for server LOCAL and database EMPRESA and
 * nothing of its own is there yet. The checks come first and each failing one returns false
 * quietly: a settings file that names a LOCAL server, an EMPRESA.db already in the local data
 * folder, or a generator that cannot be run. Then the progress sign is shown, the generator writes
 * both databases into a temporary folder inside the data folder, and they are moved in. A failure
 * after the sign is shown closes it, tells the operator why and returns false.
 */
#include "DemoInstalada.h"

#include "data/db/Servidores.h"
#include "suite/Archivos.h"
#include "suite/CadenaLanzamiento.h"
#include "suite/CartelProgreso.h"
#include "suite/DialogoOperador.h"
#include "suite/ErrorEjecucion.h"
#include "suite/LibreriaSuite.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// False when the token is missing; otherwise compares the trimmed value without case, so " local "
// matches "LOCAL".
bool esIgual(const std::optional<QString> &valor, const char *esperado)
{
    return valor && valor->trimmed().compare(QLatin1String(esperado), Qt::CaseInsensitive) == 0;
}

// Closes the progress sign before the message, so no failure leaves it open. The reason, trimmed,
// becomes the message's second paragraph under the native form of the folder path.
void informar(const QString &carpeta, const QString &motivo)
{
    Cartel().CartelCerrar();
    Operador().MsgBox(QStringLiteral("No se pudo crear la base de demostración en %1\n\n%2")
                          .arg(QDir::toNativeSeparators(carpeta), motivo.trimmed()),
                      DialogoOperador::vbOKOnly | DialogoOperador::vbExclamation,
                      ErrorEjecucion::FuenteDelPrograma());
}

} // namespace

bool CrearDemoSiFalta(const QString &lineaParametros, const QString &programa)
{
    using CadenaLanzamiento::LeerToken;
    // Both tokens must match; any other launch returns false before anything is read or made.
    if (!esIgual(LeerToken(lineaParametros, CadenaLanzamiento::kServer), "LOCAL")
        || !esIgual(LeerToken(lineaParametros, CadenaLanzamiento::kDbName), "EMPRESA"))
        return false;
    // A LOCAL of the settings file is the administrator's, wherever it leads.
    if (!ArchivoIni::Compartido()
             .LeerIni(ArchivoIni::NombreArchivoSuite(), QStringLiteral("Servidores"), QStringLiteral("LOCAL"))
             .trimmed()
             .isEmpty())
        return false;
    const QString carpeta = db::CarpetaDatosLocal();
    // An existing EMPRESA.db, whatever its contents, is kept and no demo is made.
    if (QFileInfo::exists(Archivos::Ubicar(carpeta, QStringLiteral("EMPRESA.db"))))
        return false;
    if (!QFileInfo(programa).isExecutable())
        return false;

    bool cancelado = false;
    Cartel().CartelInicio(QStringLiteral("Base de demostración"), false);
    Cartel().CartelMostrar(cancelado, QStringLiteral("Creando la base de demostración"),
                           QDir::toNativeSeparators(carpeta), QStringLiteral("Espere por favor"));

    // Made aside and moved in whole, EMPRESA last: a datos/ folder never holds
    // a half-written demo that the next start would take for a made one.
    if (!QDir().mkpath(carpeta)) {
        informar(carpeta, QStringLiteral("No se puede crear la carpeta."));
        return false;
    }
    // Lies inside the data folder, so the final moves stay within that folder; the temporary
    // folder and anything left in it are removed when `aparte` goes out of scope.
    QTemporaryDir aparte(carpeta + QStringLiteral("/.demo-XXXXXX"));
    if (!aparte.isValid()) {
        informar(carpeta, aparte.errorString());
        return false;
    }
    QProcess generador;
    generador.setProcessChannelMode(QProcess::MergedChannels);
    generador.start(programa, {aparte.path()});
    // Polls every 100 ms and handles pending events in between, so the window keeps repainting
    // while the generator runs.
    while (generador.state() != QProcess::NotRunning && !generador.waitForFinished(100))
        QCoreApplication::processEvents();
    if (generador.exitStatus() != QProcess::NormalExit || generador.exitCode() != 0) {
        // With merged channels this text holds both the standard output and the error output of
        // the generator.
        const QString dicho = QString::fromUtf8(generador.readAll());
        informar(carpeta, dicho.isEmpty() ? generador.errorString() : dicho);
        return false;
    }
    // KV_ESTADISTICAS goes first and EMPRESA last, because EMPRESA.db is the file whose presence
    // makes the next start skip the demo.
    for (const char *base : {"KV_ESTADISTICAS.db", "EMPRESA.db"}) {
        const QString destino = QDir(carpeta).filePath(QLatin1String(base));
        // The old file is removed first because QFile::rename does not overwrite an existing
        // target.
        QFile::remove(destino);
        if (!QFile::rename(QDir(aparte.path()).filePath(QLatin1String(base)), destino)) {
            informar(carpeta, QStringLiteral("No se pudo mover %1 a la carpeta.").arg(QLatin1String(base)));
            return false;
        }
    }
    Cartel().CartelCerrar();
    return true;
}
