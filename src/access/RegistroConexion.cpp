#include "RegistroConexion.h"

#include "AccesoDirecto.h"
#include "RegistroBases.h"
#include "data/DB_Dll.h"
#include "suite/Archivos.h"
#include "suite/LibreriaSuite.h"

#include <QFileInfo>
#include <QProcess>
#include <functional>

namespace RegistroConexion {

namespace {

QString recortar(QStringView texto)
{
    return Cadenas::Compartida().Recortar(texto);
}

// Failures the registration passes over: closing a connection that is already
// closed, and the answers of a database service that is already running.
constexpr qint32 kErrorDeAutomatizacion = 440;          // the service manager's generic answer
constexpr qint32 kServicioYaIniciado = 1056;            // "an instance of the service is already running"
constexpr qint32 kServicioYaIniciadoHr = static_cast<qint32>(0x80070420u); // the same, as an HRESULT
constexpr qint32 kServidorYaIniciado = 20480;           // the database server's own "already started"

bool FallaIgnorada(qint32 numero)
{
    return numero == Errores::ObjetoCerrado || numero == kErrorDeAutomatizacion || numero == kServicioYaIniciado
        || numero == kServicioYaIniciadoHr || numero == kServidorYaIniciado;
}

bool ConectarConUsuario(const Datos &d)
{
    DB_Dll &datos = DB_Dll::Compartido();
    if (datos.gCnn().State() == db::adStateOpen)
        datos.gCnn().Close();
    datos.gServidor = d.servidor;
    datos.gUsuario = d.usuario;
    datos.gUserPassWord = d.clave;
    datos.gDBName = d.base;
    datos.OpenServerADODB(false, db::adUseClient, QString(), true, true);
    return datos.gCnn().State() == db::adStateOpen;
}

// The optional ODBC set-up program beside this one, started on its own; the
// registration does not wait for it.
void IniciarOdbc(const QString &servidor)
{
    const QString programa = Archivos::Ubicar(ContextoAplicacion::Compartido().CarpetaAplicacion(),
                                              QStringLiteral("ODBC.exe"));
    if (!QFileInfo::exists(programa))
        return;
    const QString argumentos =
        QStringLiteral("Server=") + servidor + QStringLiteral(";DB=") + DB_Dll::Compartido().gDBName + u';';
    if (!QProcess::startDetached(programa, {argumentos}))
        ErrorEjecucion::Lanzar(Errores::ArchivoNoEncontrado, QStringLiteral("No se pudo ejecutar ") + programa);
}

} // namespace

QString Nombre(const QString &servidor, const QString &base)
{
    // The server as a registered connection is named after it: upper-cased
    // and without its port.
    QString parte = recortar(servidor).toUpper();
    const qsizetype dosPuntos = parte.indexOf(u':');
    if (dosPuntos >= 0)
        parte = parte.left(dosPuntos);
    return recortar(base).toUpper() + QStringLiteral(" / ") + parte;
}

bool ExisteBaseDeDatos(const QString &Servidor, const QString &DbName, const QString &Login, const QString &Password,
                       const QString &Proveedor)
{
    DB_Dll &datos = DB_Dll::Compartido();
    // Every step runs whatever became of the one before; a failure only means
    // the database cannot be reached this way.
    if (datos.gOpenFlag) {
        try {
            datos.gCnn().Close();
        } catch (const ErrorEjecucion &) {
        }
    }
    const QString cadena = QStringLiteral("PROVIDER=") + Proveedor + QStringLiteral(";Server=") + Servidor
        + QStringLiteral(";Database =") + DbName + QStringLiteral(";UId=") + Login + QStringLiteral(";Pwd=")
        + Password + u';';
    try {
        datos.gCnn().Open(cadena);
        datos.gCnn().Close();
        return true;
    } catch (const ErrorEjecucion &) {
        return false;
    }
}

Resultado Registrar(const Datos &tecleados)
{
    const Datos d{recortar(tecleados.servidor), recortar(tecleados.base), recortar(tecleados.usuario),
                  recortar(tecleados.clave)};
    Resultado r;
    r.nombre = Nombre(d.servidor, d.base);
    QString servidorRegistrado, baseRegistrada;
    RegistroBases::BuscarBase(RegistroBases::Ruta(), r.nombre, servidorRegistrado, baseRegistrada);
    if (!servidorRegistrado.isEmpty()) {
        r.estado = Resultado::Estado::YaExiste;
        return r;
    }

    // Each step returns false to end the registration. A step that fails
    // (a failure not passed over is told) does not stop the ones after it.
    const std::function<bool()> pasos[] = {
        [&] {
            // The suite's convention first: the database's own login, named
            // and keyed like the database.
            const QString convencion = d.base.toUpper();
            if (!ExisteBaseDeDatos(d.servidor, convencion, convencion, convencion, DB_Dll::pSQLOLEDB())
                && !ConectarConUsuario(d)) {
                r.estado = Resultado::Estado::NoConecta;
                return false;
            }
            RegistroBases::AgregarBase(r.nombre, d.base, d.base, d.base, d.servidor);
            return true;
        },
        [&] {
            IniciarOdbc(d.servidor);
            return true;
        },
        [&] {
            DB_Dll::Compartido().gCnn().Close();
            return true;
        },
    };
    for (const auto &paso : pasos) {
        try {
            if (!paso())
                return r;
        } catch (const ErrorEjecucion &e) {
            if (!FallaIgnorada(e.Number))
                r.fallas.append(QStringLiteral("SQL Server start failed.  ") + u'\r' + QStringLiteral("SQL-DMO error:  ")
                                + QString::number(e.Number) + u' ' + e.Description);
        }
    }
    return r;
}

}
