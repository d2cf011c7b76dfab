#pragma once

#include <QString>

// Starts another program of the suite ("SHELL:" + name, from the application
// folder) with a launch string built from the session. `Parametro` loses what
// stands before its first blank; `IdProceso` gets the process id, 0 on failure.
void MenuExes(const QString &Programa, QString &Parametro, qint32 &IdProceso);
