/*
 * Tells the operator about a runtime error and appends one line to a log. Tratar shows the dialog
 * and logs the answer, while Anotar only logs. Both build the line with LineaLog, encode it in
 * Windows-1252 and append it with CR LF. Neither does anything for error number 0. The Variante
 * chooses the file, the title marker and whether the file is opened before the dialog.
 */
#include "RegistroErrores.h"

#include "suite/DialogoOperador.h"
#include "suite/LibreriaSuite.h"
#include "suite/Plataforma.h"
#include "suite/Windows1252.h"

#include <QFile>
#include <optional>

namespace RegistroErrores {

// For example, number 5 with the description " Sin datos " gives "Ha ocurrido el Siguiente Error
// (5) Sin datos".
QString TextoMensaje(const ErrorEjecucion &error)
{
    return QStringLiteral("Ha ocurrido el Siguiente Error (") + QString::number(error.Number) + QStringLiteral(") ")
        + error.Description.trimmed();
}

// Any code not listed gives an empty text.
QString TextoRespuesta(int respuesta)
{
    switch (respuesta) {
    case DialogoOperador::vbRetry: return QStringLiteral("Reintentar");
    case DialogoOperador::vbIgnore: return QStringLiteral("Ignorar");
    case DialogoOperador::vbAbort: return QStringLiteral("Abortar");
    case DialogoOperador::vbCancel: return QStringLiteral("Cancelar");
    case DialogoOperador::vbYes: return QStringLiteral("Sí");
    case DialogoOperador::vbNo: return QStringLiteral("No");
    default: return {};
    }
}

static QString textoRutina(const QString &rutina)
{
    return rutina.isEmpty() ? QString() : QStringLiteral(" - ") + rutina;
}

QString LineaLog(const QString &rutina, const ErrorEjecucion &error, int respuesta)
{
    // The log's date is the platform's fixed text, month-day-year, whatever the
    // regional settings: other programs of the suite read these lines.
    const QDateTime ahora = Plataforma::Ahora();
    // The rutina part is trimmed, so "Cargar" appears as "Rutina: - Cargar", and an empty rutina
    // leaves "Rutina:" followed directly by " Mensaje".
    QString rutinaTrim = textoRutina(rutina).trimmed();
    return ahora.toString(QStringLiteral("MM-dd-yyyy")) + u' ' + ahora.toString(QStringLiteral("HH:mm:ss"))
        + QStringLiteral(" Rutina: ") + rutinaTrim + QStringLiteral(" Mensaje ") + TextoMensaje(error)
        + QStringLiteral(" Respondió : ") + TextoRespuesta(respuesta);
}

// The TMP value is read only when TEMP is not empty. A blank result falls back to the system
// folder.
QString CarpetaLogAplicacion()
{
    QString carpeta;
    if (!qEnvironmentVariable("TEMP").isEmpty())
        carpeta = qEnvironmentVariable("TMP");
    carpeta = carpeta.trimmed();
    if (carpeta.isEmpty())
        carpeta = Equipo::Compartido().CarpetaSistema();
    return Cadenas::Compartida().CarpetaConBarra(carpeta);
}

// The log is held in an optional, so a file that fails to open is dropped and the error is still
// shown.
int Tratar(const ErrorEjecucion &error, int botones, const QString &rutina, const Variante &variante)
{
    std::optional<QFile> log;
    auto abrir = [&] {
        log.emplace(variante.rutaLog);
        if (!log->open(QIODevice::WriteOnly | QIODevice::Append))
            log.reset();
    };
    // Opened before the error-0 check, such a file is closed unwritten when the optional goes out
    // of scope.
    if (variante.abrirAlComienzo)
        abrir();

    const QString titulo = error.Source + textoRutina(rutina) + variante.marcaTitulo;
    if (error.Number == 0)
        return 0;

    // The dialog blocks until the operator answers, and the logged line carries that answer.
    const int respuesta = Operador().MsgBox(TextoMensaje(error), botones, titulo);

    if (!variante.abrirAlComienzo)
        abrir();
    if (log) {
        // One write for the whole line, so another program appending to the
        // same log never splits it.
        log->write(Windows1252::Codificar(LineaLog(rutina, error, respuesta)) + "\r\n");
        log->close();
    }
    return respuesta;
}

// Writes no dialog. The line is written with answer 0, and the QFile closes when it goes out of
// scope.
void Anotar(const ErrorEjecucion &error, const QString &rutina, const Variante &variante)
{
    QFile log(variante.rutaLog);
    if (error.Number == 0 || !log.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    log.write(Windows1252::Codificar(LineaLog(rutina, error, 0)) + "\r\n");
}

} // namespace RegistroErrores
