#pragma once

#include <QString>
#include <QTest>
#include <optional>

// The SQL Server the sqlserver tests run against, named by the environment
// variable DC_SQLSERVER as "host,port,login,password" (an administrator's
// login). Without it, or when the server does not answer a login, each test
// skips with the reason. The demo company (EMPRESA and KV_ESTADISTICAS, made by
// `crear_demo --servidor`) is filled by the CTest fixture before these tests.
namespace servidor {

struct Servidor
{
    QString host;
    int puerto = 1433;
    QString login, clave;

    // The name the program is given for it ("@Server=host:port").
    QString Nombre() const { return host + u':' + QString::number(puerto); }
    // The server's name in a launch string, which keeps no port: the bare host
    // on SQL Server's default port, else a name the settings file of
    // `carpetaAplicacion` leads to host and port ([Servidores]).
    QString NombreLanzamiento(const QString &carpetaAplicacion) const;
    // An ODBC connection string of the administrator's login on `base`.
    QString CadenaAdmin(const QString &base) const;
    // The string the data-access class builds for a database by the suite's
    // convention (its login and password are the database name).
    QString CadenaEmpresa(const QString &base = QStringLiteral("EMPRESA")) const;
};

// The server, or the reason there is none (asked once per process).
std::optional<Servidor> Buscar(QString &motivo);

// Whether the server is Microsoft's own (else a server of the same protocol
// and dialect, whose differences the tests name).
bool EsSqlServer();

// The script that stops and starts the project's own server
// (DC_SQLSERVER_SCRIPT); empty when the server is someone else's.
QString ScriptControl();
// Runs the script's order ("parar" / "arrancar"); true when it worked.
bool Controlar(const QString &orden);

}

// Leaves the test (skipped, with the reason) when there is no server.
#define SERVIDOR_O_SALTAR(variable)                                                                  \
    do {                                                                                             \
        QString motivo_;                                                                             \
        const auto hallado_ = servidor::Buscar(motivo_);                                             \
        if (!hallado_)                                                                               \
            QSKIP(qPrintable(motivo_));                                                              \
        variable = *hallado_;                                                                        \
    } while (false)
