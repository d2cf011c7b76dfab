#pragma once

#include <QString>
#include <QStringList>

// Registering a connection typed in the access window: the connection is
// tried (first with the suite's convention, the database's own login, then
// with the typed user), written to BASES.TXT under "BASE / SERVER", the
// optional ODBC set-up program is started for it and the shared connection
// is closed. Returns what happened for the window to tell.
namespace RegistroConexion {

struct Datos
{
    QString servidor; // as typed; a ":port" is not part of the name
    QString base;
    QString usuario;
    QString clave;
};

struct Resultado
{
    enum class Estado {
        Registrada, // written to the file
        YaExiste,   // a connection of that name is registered: nothing done
        NoConecta,  // neither login reaches the database: nothing written
    };
    Estado estado = Estado::Registrada;
    QString nombre;       // "BASE / SERVER"
    QStringList fallas;   // later steps that failed and are worth telling, in order
};

// The name a connection is registered under.
QString Nombre(const QString &servidor, const QString &base);

// Whether a database opens with this login through the shared data-access
// object (whose connection is closed before and after).
bool ExisteBaseDeDatos(const QString &Servidor, const QString &DbName, const QString &Login,
                       const QString &Password, const QString &Proveedor);

// `datos` are taken trimmed.
Resultado Registrar(const Datos &datos);

}
