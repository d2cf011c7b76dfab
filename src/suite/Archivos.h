#pragma once

#include <QString>

#include <functional>
#include <optional>

class QFile;

// The suite names its files without regard to letter case ("CONSULTAS.KVD" and
// "consultas.kvd" are one file). On a case-sensitive file system the name is
// matched against what the folder really holds.
namespace Archivos {

// The path of `nombre` inside `carpeta`: the existing entry whose name equals
// it ignoring letter case (an exact match first), or the name as given when
// there is none, so that a new file is created under the name the caller used.
QString Ubicar(const QString &carpeta, const QString &nombre);

// Same for a full path: only the file name part is matched.
QString UbicarRuta(const QString &ruta);

// Why the system refused a file operation, in the operator's words, from the
// system's error number ("el disco está lleno"). The system's own text (which
// may be English, or "Unknown error") is only the last resort.
QString MotivoDelSistema(int numeroError);

// Where and why writing a file whole failed: the path refused (the auxiliary
// file, or the file itself when the rename failed) and the system's number.
struct FalloEscritura
{
    QString ruta;
    int numeroError = 0;
};

// Writes a file whole: `escribir` fills the open auxiliary file `auxiliar`
// (returning false at its first failed write), which is then flushed to disk
// and renamed over `ruta` in one step, so a crash or a full disk leaves the old
// file or the new one, never half of one. The new file keeps the old one's
// permissions. On failure the auxiliary file is removed and the old file left.
std::optional<FalloEscritura> EscribirEntero(const QString &ruta, const QString &auxiliar,
                                             const std::function<bool(QFile &)> &escribir);

}
