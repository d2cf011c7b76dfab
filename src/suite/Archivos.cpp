/*
 * Matches file names to a folder's entries regardless of letter case, turns system error numbers
 * into reasons for the operator, and replaces a file whole through an auxiliary file.
 * EscribirEntero's FalloEscritura carries the system number that MotivoDelSistema puts into words.
 */
#include "Archivos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

QString Archivos::Ubicar(const QString &carpeta, const QString &nombre)
{
    // An empty folder means the current directory.
    QDir dir(carpeta.isEmpty() ? QStringLiteral(".") : carpeta);
    const QString exacto = dir.filePath(nombre);
    // The exact name is tried first, sparing a folder listing in the usual case.
    if (QFileInfo::exists(exacto) || nombre.isEmpty())
        return exacto;
    // Hidden and system entries count too; the first case-insensitive match in listing order wins.
    const QStringList entradas = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &entrada : entradas)
        if (entrada.compare(nombre, Qt::CaseInsensitive) == 0)
            return dir.filePath(entrada);
    return exacto;
}

QString Archivos::MotivoDelSistema(int numeroError)
{
    switch (numeroError) {
    case ENOSPC: return QStringLiteral("el disco está lleno");
    case EDQUOT: return QStringLiteral("se agotó el espacio en disco asignado al usuario");
    case EFBIG: return QStringLiteral("el archivo supera el tamaño que el sistema permite");
    case EACCES:
    case EPERM: return QStringLiteral("no hay permiso para escribir allí");
    case EROFS: return QStringLiteral("el disco es de solo lectura");
    case ENOENT: return QStringLiteral("la carpeta no existe");
    case ENOTDIR: return QStringLiteral("una parte de la ruta no es una carpeta");
    case EISDIR: return QStringLiteral("la ruta es una carpeta");
    case ENAMETOOLONG: return QStringLiteral("la ruta es demasiado larga");
    case EIO: return QStringLiteral("el disco no respondió (error de lectura o escritura)");
    case EBUSY:
    case ETXTBSY: return QStringLiteral("el archivo está en uso");
    case 0: return QStringLiteral("error desconocido del sistema");
    default:
        return QStringLiteral("error del sistema %1 (%2)")
            .arg(numeroError)
            .arg(QString::fromLocal8Bit(std::strerror(numeroError)));
    }
}

QString Archivos::UbicarRuta(const QString &ruta)
{
    const QFileInfo info(ruta);
    return Ubicar(info.path(), info.fileName());
}

std::optional<Archivos::FalloEscritura> Archivos::EscribirEntero(const QString &ruta, const QString &auxiliar,
                                                                 const std::function<bool(QFile &)> &escribir)
{
    // Each failure after creation removes the auxiliary file; a number of 0 becomes EIO.
    const auto fallo = [&auxiliar](const QString &refusada, int numero) {
        QFile::remove(auxiliar);
        return FalloEscritura{refusada, numero ? numero : EIO};
    };
    QFile nuevo(auxiliar);
    if (!nuevo.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return FalloEscritura{auxiliar, errno ? errno : EIO};
    // Cleared so a callback returning false without a system error reports EIO, not an older
    // number.
    errno = 0;
    // fsync before the rename keeps a crash from leaving the renamed file with unwritten data.
    if (!escribir(nuevo) || !nuevo.flush() || ::fsync(nuevo.handle()) != 0) {
        const int numero = errno;
        nuevo.close();
        return fallo(auxiliar, numero);
    }
    // Who may read or write the file stays as it was (a file kept private stays private).
    struct stat viejo {};
    // A missing ruta makes stat fail, leaving the auxiliary's mode as created; only permission
    // bits are copied.
    if (::stat(QFile::encodeName(ruta).constData(), &viejo) == 0 && ::fchmod(nuevo.handle(), viejo.st_mode & 07777) != 0) {
        const int numero = errno;
        nuevo.close();
        return fallo(auxiliar, numero);
    }
    nuevo.close();
    // A failed rename reports ruta itself as the refused path.
    if (::rename(QFile::encodeName(auxiliar).constData(), QFile::encodeName(ruta).constData()) != 0)
        return fallo(ruta, errno);
    return std::nullopt;
}
