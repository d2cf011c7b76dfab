#pragma once

#include <QString>

// The installed program brings no database. Started with the demo's launch
// string (server LOCAL, database EMPRESA) while the built-in LOCAL server has
// no EMPRESA in its datos/ folder, it has the demo made there first by the
// generator `programa` (crear_demo), so that the start-up finds it. Anything
// else is left to the start-up, which says what it cannot open. A generator
// that fails is told to the operator and leaves no half-made database behind.
// Whether the demo was made.
bool CrearDemoSiFalta(const QString &lineaParametros, const QString &programa);
