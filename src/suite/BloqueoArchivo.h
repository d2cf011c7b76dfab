#pragma once

#include <QString>

// An exclusive lock on a file shared by several instances of the program (or
// of the suite) on one folder: whoever reads, checks and writes it under this
// lock never loses what another instance wrote in between. The lock is the
// system's advisory lock on the file itself (flock), so it ends with the
// process however that ends. Within one process it nests: a second lock on the
// same file while the first is held just counts, so a locked operation may
// call another that locks the same file. On a file system that keeps no locks
// the file is used unguarded, as it always was.
class BloqueoArchivo
{
public:
    // Waits until the file is locked. The file is created empty when it is
    // missing (a missing file and an empty one read alike to its readers).
    // `seReemplaza` is for a file that writers replace by renaming a new one
    // over it: the lock is then taken again until it holds the file the path
    // names, not one a writer has just replaced. Raises ErrorEjecucion 75 when
    // the file can neither be opened nor created.
    explicit BloqueoArchivo(const QString &ruta, bool seReemplaza = false);
    ~BloqueoArchivo();

    BloqueoArchivo(const BloqueoArchivo &) = delete;
    BloqueoArchivo &operator=(const BloqueoArchivo &) = delete;

private:
    QString m_clave;
};
