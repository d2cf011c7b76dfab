#pragma once

#include "access/RegistroBases.h"
#include "data/db/Connection.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// Checks the lookup definitions of CONSULTAS.KVD against the live schema of a
// database, the way the lookup request will meet it: whether the table or view
// it reads is there, which listed columns it lacks, whether the lookup's
// statement runs, and whether an index serves its search column. Then takes
// out of a record the columns its table no longer has, rewriting that record
// alone through the record operations. Nothing here changes a database.
namespace VerificacionDefiniciones {

// One record of the file as it was read.
struct RegistroLeido
{
    qint16 numero = 0;     // counted from 1
    QByteArray bytes;      // the 1202 bytes the file held
    QString nombre;        // as the editor finds it (NULs removed, trimmed)
    QString tabla;         // as the lookup request finds it
    QStringList columnas;  // as the editor loads them
    // Why the record must not be rewritten (a damaged record, one written by
    // another program, one the editor cannot reach by its name); empty when
    // storing it again through the record operations writes its own bytes.
    QString impedimento;
};

struct ArchivoLeido
{
    QList<RegistroLeido> registros;
    qsizetype resto = 0; // bytes of a trailing piece that is no record
};

// Reads every record. Raises ErrorEjecucion as the record operations do.
ArchivoLeido LeerArchivo(const QString &ruta);

// What one connection says about one record.
struct Hallazgo
{
    enum class Consulta { Corre, Falla, SinConfigurar, NoSeProbo };

    QString conexion;
    qint16 numero = 0;
    QString nombre;
    QString tabla;      // as stored
    QString tablaLeida; // the table or view the lookup reads (VT_MA_ARTICULOS for V_MA_ARTICULOS)
    bool objetoExiste = false;
    QStringList faltantes; // listed columns the table or view lacks, as the record spells them
    // The lookup as the record stands: whether its statement runs.
    Consulta consulta = Consulta::NoSeProbo;
    QString mensajeConsulta; // the server's message, or why it was not run
    QString columnaBusqueda; // the first listed column: the lookup searches and orders by it
    db::IndiceColumna indice;
    // With columns missing: the lookup as it will stand once they are taken
    // out of the record, checked at the same time.
    struct Prueba
    {
        Consulta consulta = Consulta::NoSeProbo;
        QString mensajeConsulta;
        QString columnaBusqueda;
        db::IndiceColumna indice;
    };
    std::optional<Prueba> sinFaltantes;
    qint64 filas = -1; // rows of the table or view; -1 when not counted
    QString impedimento;
};

struct Informe
{
    QList<Hallazgo> hallazgos;
    QStringList avisos; // connections that did not open, lines that are no record, the file's tail
    QStringList conexiones; // the connections checked, in order
    bool cancelado = false;
};

// Told before each record and each connection; false stops the verification.
using Progreso = std::function<bool(const QString &conexion, const QString &paso)>;
// The statement as the connection's owner runs it (synonyms, administrator prefix).
using Preparar = std::function<QString(const QString &sentencia)>;

// Checks every record on one open connection and adds what it finds to `informe`.
void VerificarConexion(db::Connection &cn, const QString &conexion, const ArchivoLeido &archivo,
                       const Preparar &preparar, Informe &informe, const Progreso &progreso = {});

// The connection string of a registered connection: server, database, login
// and decoded password, as the data-access class builds it.
QString CadenaDeConexion(const RegistroBase &registro);

// Opens each connection that BASES.TXT (at `rutaBases`) registers, in file
// order, checks every record on it and closes it. A line that is no record and
// a connection that does not open become notices; the others go on.
void VerificarRegistradas(const QString &rutaBases, const ArchivoLeido &archivo, Informe &informe,
                          const Progreso &progreso = {});

// The columns to take out of one record: those missing on every connection
// where its table or view was found. A column missing on one connection and
// present on another stays (the file serves them all) and is named in
// `conservadas`. A record that must not be rewritten comes with its reason.
struct Quita
{
    qint16 numero = 0;
    QString nombre;
    QString tabla; // as stored
    QStringList columnas;
    QStringList conservadas;
    QString impedimento;
};
// For one record, or for every record with something to take out (or a reason not to).
QList<Quita> ColumnasAQuitar(const Informe &informe, std::optional<qint16> numero = std::nullopt);

// Rewrites the record `leido` without `columnas`, through the store of the
// record operations. The record must still hold the bytes it held when read and
// must be rewritable; afterwards only its field list differs. Returns why it
// was not rewritten, or an empty text when it was.
QString QuitarColumnas(const QString &ruta, const RegistroLeido &leido, const QStringList &columnas);

// The same for several records, under one lock and one reading of the file.
// `avance` is told before each record how many were dealt with; false stops
// there, and the records not reached are left untouched. Returns one reason
// (empty when rewritten) for each record dealt with, in order.
QStringList QuitarColumnasDeVarios(const QString &ruta,
                                   const QList<std::pair<const RegistroLeido *, QStringList>> &pedidos,
                                   const std::function<bool(qsizetype hechos)> &avance = {});

}
