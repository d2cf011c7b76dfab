#include "BloqueoArchivo.h"

#include "Archivos.h"
#include "ErrorEjecucion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Tenido
{
    int fd = -1;
    int veces = 0;
};

// The locks this process holds, by file. A second open of the same file would
// be a second owner to the system and wait on the first forever.
QMutex gMutex;
QHash<QString, Tenido> &tenidos()
{
    static QHash<QString, Tenido> mapa;
    return mapa;
}

QString claveDe(const QString &ruta)
{
    const QFileInfo info(ruta);
    const QString carpeta = info.absoluteDir().canonicalPath();
    return (carpeta.isEmpty() ? info.absolutePath() : carpeta) + u'/' + info.fileName();
}

[[noreturn]] void fallo(const QString &ruta, int error)
{
    ErrorEjecucion::Lanzar(Errores::ErrorAccesoArchivo, QStringLiteral("Error de acceso a la ruta o el archivo %1: %2")
                                                            .arg(ruta, Archivos::MotivoDelSistema(error)));
}

int abrirYBloquear(const QString &ruta, bool seReemplaza)
{
    const QByteArray nombre = QFile::encodeName(ruta);
    for (;;) {
        int fd = ::open(nombre.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0)
            fd = ::open(nombre.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            fallo(ruta, errno);
        int rc;
        do
            rc = ::flock(fd, LOCK_EX);
        while (rc != 0 && errno == EINTR);
        if (rc != 0) {
            const int error = errno;
            // A file system that keeps no locks (some network shares) still
            // lets the file be written as before, unguarded.
            if (error == ENOLCK || error == EOPNOTSUPP || error == EINVAL)
                return fd;
            ::close(fd);
            fallo(ruta, error);
        }
        if (!seReemplaza)
            return fd;
        // A writer that held the lock may have renamed a new file over this
        // one: the lock then guards a file nobody reads any more.
        struct stat abierto {}, nombrado {};
        if (::fstat(fd, &abierto) == 0 && ::stat(nombre.constData(), &nombrado) == 0
            && abierto.st_dev == nombrado.st_dev && abierto.st_ino == nombrado.st_ino)
            return fd;
        ::close(fd);
    }
}

} // namespace

BloqueoArchivo::BloqueoArchivo(const QString &ruta, bool seReemplaza)
    : m_clave(claveDe(ruta))
{
    QMutexLocker cerrojo(&gMutex);
    Tenido &t = tenidos()[m_clave];
    if (t.veces == 0) {
        try {
            t.fd = abrirYBloquear(ruta, seReemplaza);
        } catch (...) {
            tenidos().remove(m_clave);
            throw;
        }
    }
    ++t.veces;
}

BloqueoArchivo::~BloqueoArchivo()
{
    QMutexLocker cerrojo(&gMutex);
    auto it = tenidos().find(m_clave);
    if (it == tenidos().end())
        return;
    if (--it->veces == 0) {
        ::close(it->fd); // closing the last descriptor releases the lock
        tenidos().erase(it);
    }
}
