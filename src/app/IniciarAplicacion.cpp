/*
 * Starts the program from its launch string. It reads the tokens into session globals, opens the
 * database and checks that it holds the suite's tables. It then sets up the query definitions and
 * the configuration, validates the user, and records the login. Each step runs through
 * Pasos::Ejecutar with one shared failure handler. The connect-and-validate part repeats when the
 * operator picks another connection in the access window. The progress sign opened by the first
 * step is closed by the last.
 */
#include "IniciarAplicacion.h"

#include "ModLogin.h"
#include "ModSesion.h"
#include "config/ModConfiguracion.h"
#include "config/SesionConfiguracion.h"
#include "data/DB_Dll.h"
#include "data/VentanasDatos.h"
#include "records/ArchivoConsultas.h"
#include "lookup/Lib_ClsCons3.h"
#include "suite/Archivos.h"
#include "suite/CadenaLanzamiento.h"
#include "suite/CartelProgreso.h"
#include "suite/DialogoOperador.h"
#include "suite/LibreriaSuite.h"
#include "suite/Pasos.h"
#include "suite/Plataforma.h"
#include "suite/Sesion.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// Path of the help page, set during start-up; ArchivoAyuda returns it, empty until then.
QString gAyuda;

const QString kCrLf = QStringLiteral("\r\n");

// What the start-up takes from the launch string, and what the access window
// may replace on a login attempt.
struct DatosLanzamiento
{
    QString servidor, baseDatos, usuario, password;
    bool hayPassword = false;
};

// OtraConexion means the caller must reconnect with the database and server now held in the launch
// data.
enum class Validacion { Valida, OtraConexion };

// Up to three attempts in the access window. Ends the program when the window
// is cancelled or the third attempt fails; OtraConexion when the operator chose
// another database or server, which `lanzamiento` then holds.
Validacion IntentosDeIngreso(DatosLanzamiento &lanzamiento)
{
    DB_Dll &db = DB_Dll::Compartido();
    // Shown once before the first attempt, since this runs only after the current credentials were
    // refused.
    Operador().MsgBox(QStringLiteral("El usuario o clave en la base de datos es incorrecto!") + kCrLf
                          + QStringLiteral("Intentelo nuevamente"),
                      DialogoOperador::vbCritical, QStringLiteral("Atencion!"));
    VentanaAccesoDatos *ventana = VentanasDatos::Acceso();
    for (int intento = 1; intento <= 3; ++intento) {
        DatosAcceso datos;
        // Each attempt opens prefilled with the current connection and the session user and
        // password, with platform index 0.
        datos.TxtDbName = db.gDBName;
        datos.TxtServidor = db.gServidor;
        datos.TxtUserId = gUsuarioLogeado;
        datos.TxtUserPassword = gPassword;
        datos.CboPlataformaDB = 0;
        // A missing window or a cancelled one ends the program.
        if (!ventana || !ventana->Pedir(datos))
            Plataforma::TerminarPrograma();
        // The window has made the typed user and password the session's.
        if (ValidarUsuario(gUsuarioLogeado, gPassword)) {
            // Compared without case, so "empresa" against "EMPRESA" counts as the same database
            // and needs no reconnection.
            const QString base = datos.TxtDbName, servidor = datos.TxtServidor;
            if (base.compare(db.gDBName, Qt::CaseInsensitive) == 0
                && servidor.compare(db.gServidor, Qt::CaseInsensitive) == 0)
                return Validacion::Valida;
            lanzamiento.baseDatos = base;
            lanzamiento.servidor = servidor;
            return Validacion::OtraConexion;
        }
        Operador().MsgBox(QStringLiteral("Usuario o Clave incorrecta"), DialogoOperador::vbInformation,
                          QStringLiteral("Atencion"));
        // Every refused attempt is logged as a failed login.
        RegistrarAccion({}, {}, QStringLiteral("0"), true, false, QStringLiteral("Intento de inicio de sesion fallido"),
                        {}, false);
    }
    Operador().MsgBox(QStringLiteral("Demasiados intentos para iniciar sesión!") + kCrLf
                          + QStringLiteral("Comuniquese con el administrador de sistemas"),
                      DialogoOperador::vbCritical, QStringLiteral("Atencion!"));
    Plataforma::TerminarPrograma();
}

} // namespace

// The definitions file the program cannot work without: when it cannot be
// made, the operator is told why and the program ends with a failure status.
// A database that opens but lacks the suite's tables (an empty file, another
// program's database) is not the company's: the operator is told which one,
// instead of a failure for every table the program reads.
static void ExigirTablasDelSistema(DB_Dll &db)
{
    // Only TA_USUARIOS is checked as the sign of a company database.
    if (db.ExisteTablaDB(QStringLiteral("TA_USUARIOS")))
        return;
    Cartel().CartelCerrar();
    Operador().MsgBox(QStringLiteral("La base de datos %1 del servidor %2 no tiene las tablas del sistema (falta "
                                     "TA_USUARIOS): no es la base de una empresa o está vacía.\n\nVerifique el "
                                     "nombre de la base de datos. El programa se cerrará.")
                          .arg(db.gDBName, db.gServidor),
                      DialogoOperador::vbOKOnly | DialogoOperador::vbCritical, ErrorEjecucion::FuenteDelPrograma());
    // Status 1 marks the exit as a failure.
    Plataforma::TerminarPrograma(1);
}

static void CrearArchivoDeDefiniciones(const QString &ruta)
{
    // Only an ErrorEjecucion is caught here; it ends the program with status 1 after the operator
    // is told the path and the reason.
    try {
        ArchivoConsultas::CrearDefinicionesDefault(ruta);
    } catch (const ErrorEjecucion &e) {
        Cartel().CartelCerrar();
        Operador().MsgBox(QStringLiteral("No se pudo crear el archivo de definiciones de consultas\n%1\n\n%2\n\n"
                                         "Verifique que la carpeta del programa se pueda escribir. El programa se "
                                         "cerrará.")
                              .arg(QDir::toNativeSeparators(ruta), e.Description),
                          DialogoOperador::vbOKOnly | DialogoOperador::vbCritical,
                          ErrorEjecucion::FuenteDelPrograma());
        Plataforma::TerminarPrograma(1);
    }
}

QString ArchivoAyuda()
{
    return gAyuda;
}

// An empty LineaParametros means the launch string is rebuilt from the process arguments.
// CadenaConexion may be filled here when the caller passed none.
void IniciarAplicacion(const QString &LineaParametros, QString &CadenaConexion, qint32 UbicacionCursor)
{
    DB_Dll &db = DB_Dll::Compartido();
    CartelProgreso &cartel = Cartel();
    const ContextoAplicacion &contexto = ContextoAplicacion::Compartido();
    QString carpeta, linea;
    DatosLanzamiento lanzamiento;
    CadenaLanzamiento::Datos tokens;
    using CadenaLanzamiento::LeerToken;

    // A failure closes the sign; an invalid argument is passed over, anything
    // else ends the program without a word.
    const Pasos::Tratamiento alFallar = [&cartel](const ErrorEjecucion &e) {
        cartel.CartelCerrar();
        if (e.Number != Errores::LlamadaNoValida)
            Plataforma::TerminarPrograma();
        // Siguiente lets the remaining steps run after an invalid-argument failure.
        return Pasos::Accion::Siguiente;
    };

    // Each token is read in its own step, so a failing read skips only that value.
    Pasos::Ejecutar(
        {
            [&] {
                bool cancelado = false;
                cartel.CartelInicio(QStringLiteral("Conectando Base de Datos"), false);
                cartel.CartelMostrar(cancelado, QStringLiteral("Iniciando Aplicacion"), contexto.NombreEjecutable(),
                                     QStringLiteral("Espere por favor"));
            },
            [&] {
                carpeta = contexto.CarpetaAplicacion();
                gAyuda = contexto.CarpetaDe(QStringLiteral("htmlhelp")) + QStringLiteral("htmlhelp/quorivax.html");
            },
            [&] {
                gColorLetra = 0;
                gColorFondo = 0xFFFFFF;
            },
            [&] {
                // A launch string given by the caller wins over the command line.
                linea = !LineaParametros.isEmpty()
                    ? LineaParametros
                    : CadenaLanzamiento::DesdeArgumentos(QCoreApplication::arguments());
            },
            [&] { gParametroAdicional = LeerToken(linea, CadenaLanzamiento::kParametroAdicional).value_or(QString()); },
            [&] { lanzamiento.servidor = LeerToken(linea, CadenaLanzamiento::kServer).value_or(QString()); },
            [&] { lanzamiento.baseDatos = LeerToken(linea, CadenaLanzamiento::kDbName).value_or(QString()); },
            [&] { lanzamiento.usuario = LeerToken(linea, CadenaLanzamiento::kUsuario).value_or(QString()); },
            [&] { gUsuarioLogeado = LeerToken(linea, CadenaLanzamiento::kUsuarioLogeado).value_or(QString()); },
            [&] { tokens.password = LeerToken(linea, CadenaLanzamiento::kPassword); },
            [&] { tokens.caja = LeerToken(linea, CadenaLanzamiento::kCaja); },
            [&] {
                // With no logged-user token, or a blank one, the launch user becomes the session
                // user.
                if (gUsuarioLogeado.trimmed().isEmpty())
                    gUsuarioLogeado = lanzamiento.usuario.trimmed();
                // A password token, even an empty one, replaces the password; without the token
                // gPassword is left as it was.
                if (tokens.password) {
                    lanzamiento.password = *tokens.password;
                    // A password equal to the database name is swapped for the saved-password
                    // marker. For example, database EMPRESA with password "empresa" gives the
                    // marker, which is resolved after the configuration is loaded.
                    gPassword = lanzamiento.password.compare(lanzamiento.baseDatos, Qt::CaseInsensitive) == 0
                        ? kMarcaPasswordGuardada
                        : lanzamiento.password;
                }
                // Without a caja token the session uses caja "1".
                gCaja = tokens.caja.value_or(QStringLiteral("1"));
            },
            [&] {
                const QString servidor = lanzamiento.servidor.trimmed();
                // A server written with a leading '#', such as "#SRV1", is stored as "SRV1". A
                // provider connection string is then built from the database, user and password,
                // unless the caller passed one.
                if (servidor.isEmpty() || !servidor.startsWith(u'#'))
                    return;
                lanzamiento.servidor = servidor.mid(1);
                if (CadenaConexion.isEmpty())
                    CadenaConexion = QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=") + lanzamiento.baseDatos
                        + QStringLiteral(";User Id=") + lanzamiento.usuario + QStringLiteral(";Password=")
                        + lanzamiento.password + u';';
            },
        },
        alFallar);

    // Repeats only when IntentosDeIngreso returns OtraConexion; every other outcome either ends
    // the program or sets `listo`.
    for (;;) {
        bool listo = false;
        Pasos::Ejecutar(
            {
                [&] {
                    // User, database name and password are all set to the launch string's database
                    // name.
                    db.gUsuario = db.gDBName = db.gUserPassWord = lanzamiento.baseDatos;
                    db.gServidor = ExtraerServidor(lanzamiento.servidor);
                },
                [&] {
                    // Passes true as the first argument when the launch string gave no server or
                    // no user. A connection that does not open ends the program.
                    db.OpenServerADODB(lanzamiento.servidor.trimmed().isEmpty() || lanzamiento.usuario.trimmed().isEmpty(),
                                       UbicacionCursor, CadenaConexion, true, true);
                    if (!db.gOpenFlag)
                        Plataforma::TerminarPrograma();
                    ExigirTablasDelSistema(db);
                    CargarTimeOut();
                    db.gCnn().SetCommandTimeout(gTimeOut);
                    db.gCnn().SetIsolationLevel(db::adXactReadUncommitted);
                },
                [&] {
                    // Without a database name the folder, query definitions and configuration are
                    // not set up.
                    if (db.gDBName.isEmpty())
                        return;
                    ContextoAplicacion::Compartido().AsignarCarpeta(carpeta);
                    db.gCnn().SetDefaultDatabase(db.gDBName);
                    Lib_ClsCons3 &consulta = Lib_ClsCons3::Compartido();
                    consulta.gConnString = db.gConnString;
                    consulta.gUsarMascarasConsultas = true;
                    consulta.gRutaMascaraConsultas = carpeta + QStringLiteral("consultas.kvd");
                    // The definitions file is made only when missing; failing to make it ends the
                    // program.
                    if (!QFileInfo::exists(Archivos::UbicarRuta(consulta.gRutaMascaraConsultas)))
                        CrearArchivoDeDefiniciones(consulta.gRutaMascaraConsultas);
                    db.gCnn().SetDefaultDatabase(db.gDBName);
                    CargarConfiguracion(carpeta);
                },
                [&] {
                    if (gPassword == kMarcaPasswordGuardada)
                        ResolverPasswordGuardada();
                },
                [&] {
                    // The launch credentials are tried first and the access window only when they
                    // fail. OtraConexion leaves `listo` false, so the loop reopens the connection
                    // with the chosen database and server.
                    if (ValidarUsuario(gUsuarioLogeado, gPassword) || IntentosDeIngreso(lanzamiento) == Validacion::Valida)
                        listo = true;
                },
            },
            alFallar);
        if (listo)
            break;
    }

    Pasos::Ejecutar(
        {
            [] {
                // The login is recorded only after validation, and the session's close is set to
                // record the logout.
                RegistrarIngreso({});
                CierreDeSesion() = [] { RegistrarEgreso(); };
            },
            [&] { cartel.CartelCerrar(); },
        },
        alFallar);
}
