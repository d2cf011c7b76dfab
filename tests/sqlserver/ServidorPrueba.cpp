/*
 * Finds the SQL Server for the tests in DC_SQLSERVER and checks that it accepts the
 * administrator's login on EMPRESA. It also builds the connection strings and launch names the
 * tests use. Buscar keeps buscar's result and reason in function statics, and EsSqlServer uses
 * Buscar to ask the server for its version once. Controlar runs the optional control script
 * through bash.
 */
#include "ServidorPrueba.h"

#include "data/db/Connection.h"
#include "data/BasePrueba.h"
#include "data/db/Recordset.h"
#include "suite/ErrorEjecucion.h"

#include <QProcess>

namespace servidor {

namespace {

// Wraps a value in braces for an ODBC string and doubles each closing brace, so a login or
// password holding ';' or '}' stays one value: a}b becomes {a}}b}.
QString llaves(const QString &v)
{
    return u'{' + QString(v).replace(u'}', QLatin1String("}}")) + u'}';
}

std::optional<Servidor> buscar(QString &motivo)
{
    const QString valor = qEnvironmentVariable("DC_SQLSERVER").trimmed();
    if (valor.isEmpty()) {
        motivo = QStringLiteral("DC_SQLSERVER is not set: no SQL Server to test against "
                                "(\"host,port,login,password\"; scripts/servidor-tsql.sh arrancar starts one)");
        return std::nullopt;
    }
    // Exactly four comma-separated parts are needed, so a password holding a comma is refused; ok
    // then also carries whether the port parsed as a number.
    const QStringList partes = valor.split(u',');
    bool ok = partes.size() == 4;
    Servidor s;
    if (ok) {
        s.host = partes[0].trimmed();
        s.puerto = partes[1].trimmed().toInt(&ok);
        s.login = partes[2];
        s.clave = partes[3];
    }
    if (!ok) {
        motivo = QStringLiteral("DC_SQLSERVER=\"%1\" is not \"host,port,login,password\"").arg(valor);
        return std::nullopt;
    }
    db::Connection cn;
    // Five seconds bound the trial login, so a server that never answers ends the search instead
    // of stalling it.
    cn.SetConnectionTimeout(5);
    try {
        cn.Open(s.CadenaAdmin(QStringLiteral("EMPRESA")));
        cn.Close();
    } catch (const ErrorEjecucion &e) {
        motivo = QStringLiteral("the SQL Server at %1 does not answer a login on EMPRESA: %2 "
                                "(is it started, and was the demo made by the sqlserver_demo test?)")
                     .arg(s.Nombre(), e.Description);
        return std::nullopt;
    }
    return s;
}

} // namespace

QString Servidor::CadenaAdmin(const QString &base) const
{
    return QStringLiteral("Driver=FreeTDS;Server=%1;Port=%2;Database=%3;UID=%4;PWD=%5;ClientCharset=UTF-8;TDS_Version=7.4;")
        .arg(host)
        .arg(puerto)
        .arg(base, llaves(login), llaves(clave));
}

QString Servidor::NombreLanzamiento(const QString &carpetaAplicacion) const
{
    // On port 1433 the host alone names the server. On any other port, a SERVIDORPRUEBA entry with
    // host and port is written to the folder's settings file, and that name is returned.
    if (puerto == 1433)
        return host;
    prueba::EscribirServidores(carpetaAplicacion,
                               QStringLiteral("SERVIDORPRUEBA=odbc:Driver=FreeTDS;Server=%1;Port=%2;Database={base};"
                                              "UID={usuario};PWD={clave};ClientCharset=UTF-8;TDS_Version=7.4;")
                                   .arg(host)
                                   .arg(puerto));
    return QStringLiteral("SERVIDORPRUEBA");
}

QString Servidor::CadenaEmpresa(const QString &base) const
{
    // Database, UId and Pwd all take %2, the database name, and Server takes Nombre()'s host:port.
    return QStringLiteral("PROVIDER=SQLOLEDB;Server=%1;Database =%2;UId=%2;Pwd=%2;Connect Timeout=5;")
        .arg(Nombre(), base);
}

std::optional<Servidor> Buscar(QString &motivo)
{
    // The statics run buscar on the first call only; later calls get the same server or reason,
    // whatever the environment says by then.
    static QString motivoGuardado;
    static const std::optional<Servidor> hallado = buscar(motivoGuardado);
    motivo = motivoGuardado;
    return hallado;
}

bool EsSqlServer()
{
    static const bool es = [] {
        QString motivo;
        const auto s = Buscar(motivo);
        if (!s)
            return false;
        db::Connection cn;
        try {
            cn.Open(s->CadenaAdmin(QStringLiteral("master")));
            db::Recordset rs = cn.Execute(QStringLiteral("SELECT @@VERSION"));
            return rs.Fields().Item(0).Value().toString().startsWith(QLatin1String("Microsoft SQL Server"));
        } catch (const ErrorEjecucion &) {
            return false;
        }
    }();
    return es;
}

QString ScriptControl()
{
    return qEnvironmentVariable("DC_SQLSERVER_SCRIPT");
}

bool Controlar(const QString &orden)
{
    // Without DC_SQLSERVER_SCRIPT nothing runs and the order counts as failed; otherwise exit
    // status 0 means it worked.
    if (ScriptControl().isEmpty())
        return false;
    return QProcess::execute(QStringLiteral("bash"), {ScriptControl(), orden}) == 0;
}

}
