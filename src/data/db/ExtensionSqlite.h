#pragma once

struct sqlite3;
struct sqlite3_api_routines;

// The embedded backend's own SQL, given to one SQLite connection: the collation
// DC_TEXTO of the text columns it creates (any letter's case and trailing blanks
// ignored, as the server's default collation compares), LIKE ignoring the case of
// every letter, dc_sin_acentos() and dc_como_sin_acentos() (that text's LIKE,
// folded as it compares) for the accent-blind search and dc_ahora() (the
// machine's local time; the program puts its own clock in its place).
//
// The program calls it on each of its connections; the same code, built as the
// loadable extension `defconsultas` (beside the program, or in the installed
// lib/defconsultas/), lets SQLite's own tools read and write the files as the
// program does:  sqlite3 -cmd ".load defconsultas" EMPRESA.db
// Without it they can read the rows but refuse to write the indexes.
#if defined(__GNUC__)
#define DC_EXTENSION_EXPORTA __attribute__((visibility("default")))
#else
#define DC_EXTENSION_EXPORTA
#endif

extern "C" DC_EXTENSION_EXPORTA int sqlite3_defconsultas_init(sqlite3 *db, char **error,
                                                               const sqlite3_api_routines *api);
