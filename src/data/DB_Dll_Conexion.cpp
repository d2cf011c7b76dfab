// Opening the data-access class's connection: the SQL Server, Oracle and
// local-file forms, the access window when data are missing, and reopening.

#include "DB_Dll.h"

#include "VentanasDatos.h"
#include "suite/DialogoOperador.h"
#include "suite/Sesion.h"

namespace {

// Short alias for the case-insensitive flag used by the connection-string tests below.
constexpr auto CI = Qt::CaseInsensitive;
const QString kCrLf = QStringLiteral("\r\n");
// Provider name stored in gProveedor when the access window reports a platform index above zero.
const QString kProveedorOracle = QStringLiteral("OraOLEDB.Oracle.1");

double numeroDe(const QVariant &v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    if (v.typeId() == QMetaType::QString)
        return Cadenas::Compartida().ValorNumerico(v.toString());
    return v.toDouble();
}

} // namespace

// Builds the connection string from the g-fields. A '#' anywhere in gServidor selects the Oracle
// form, which uses gDBName as the Data Source and adds neither the time-out nor gExtended.
// Otherwise the SQL Server form takes its provider from pSQLOLEDB(), gets a five-second Connect
// Timeout clause and ends with gExtended. Example: server SRV, database Ventas, user u, password p
// give "PROVIDER=...;Server=SRV;Database =Ventas;UId=u;Pwd=p;Connect Timeout=5;" followed by
// gExtended.
QString DB_Dll::ArmarCadenaServidor() const
{
    if (gServidor.contains(u'#'))
        return QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=") + gDBName + QStringLiteral(";User Id=")
            + gUsuario + QStringLiteral(";Password=") + gUserPassWord + u';';
    QString cadena = QStringLiteral("PROVIDER=") + pSQLOLEDB() + QStringLiteral(";Server=") + gServidor
        + QStringLiteral(";Database =") + gDBName + QStringLiteral(";UId=") + gUsuario + QStringLiteral(";Pwd=")
        + gUserPassWord + u';';
    // The time-out test comes before gExtended, so a time-out inside it does
    // not take the place of the default clause.
    if (!cadena.contains(QStringLiteral("Connect Timeout="), CI))
        cadena += QStringLiteral("Connect Timeout=5;");
    return cadena + gExtended;
}

// Asks the operator for database, server, user and password, starting from the current values. A
// missing window counts as a cancel. On a cancel it returns false with gOpenFlag cleared and
// leaves the g-fields untouched.
bool DB_Dll::PedirDatosConexion()
{
    // The window is seeded from gUsuarioLogeado and gPassword, but its answers are stored in
    // gUsuario and gUserPassWord, which ArmarCadenaServidor reads.
    DatosAcceso datos{gDBName, gServidor, gUsuarioLogeado, gPassword, 0};
    VentanaAccesoDatos *ventana = VentanasDatos::Acceso();
    if (!ventana || !ventana->Pedir(datos)) {
        gOpenFlag = false;
        return false;
    }
    gOpenFlag = true;
    gDBName = datos.TxtDbName;
    gServidor = datos.TxtServidor;
    gUsuario = datos.TxtUserId;
    gUserPassWord = datos.TxtUserPassword;
    // A platform index above zero means Oracle. The '#' prefix is added only if absent, so
    // ArmarCadenaServidor later picks the Oracle form. Index 0 keeps the SQL Server provider.
    if (datos.CboPlataformaDB > 0) {
        gProveedor = kProveedorOracle;
        if (!gServidor.contains(u'#'))
            gServidor = u'#' + gServidor;
    } else {
        gProveedor = pSQLOLEDB();
    }
    return true;
}

// Opens gCnn with the given string, or with one built from the g-fields when the given one is
// blank, optionally asking the operator first. The loop runs in two stages, opening and then
// checking administrator rights, so a retry after an error repeats only the stage that failed. It
// ends when both stages have run or when the error handler returns. gOpenFlag is set true at
// entry, and several give-up paths clear it.
void DB_Dll::OpenServerADODB(bool PideParametrosSQL, qint32 lCursor, const QString &ConnString, bool ValidaAdmin,
                             bool MuestraError)
{
    gOpenFlag = true;
    // Limits the close-and-retry of an already open connection to once per call, so that error
    // cannot keep the loop cycling.
    bool cerradoUnaVez = false;
    // An empty provider falls back to SQLOLEDB. ArmarCadenaServidor takes its SQL Server provider
    // from pSQLOLEDB(), not from this field.
    if (gProveedor.isEmpty())
        gProveedor = QStringLiteral("SQLOLEDB");
    gConnString = ConnString.trimmed().isEmpty() ? ArmarCadenaServidor() : ConnString;
    // Asking for parameters replaces whatever string was passed, because the string is rebuilt
    // from the operator's answers. A cancel returns with gOpenFlag false.
    if (PideParametrosSQL) {
        if (!PedirDatosConexion())
            return;
        gConnString = ArmarCadenaServidor();
    }

    enum { Abrir, Administrador, Listo } paso = Abrir;
    while (paso != Listo) {
        try {
            if (paso == Abrir) {
                // Three-second connect time-out for this open; ReintentaConectar later uses five.
                gCnn().SetConnectionTimeout(3);
                gCnn().SetCursorLocation(lCursor);
                gCnn().Open(gConnString, {}, {}, -1);
                paso = Administrador;
            }
            // With ValidaAdmin false the caller counts as administrator. With it true and a
            // database name set, the users table decides when that table exists. Without the table
            // or the name, gEsAdmin keeps its previous value.
            if (paso == Administrador) {
                if (!ValidaAdmin) {
                    gEsAdmin = true;
                } else if (!gDBName.trimmed().isEmpty()) {
                    gCnn().SetDefaultDatabase(gDBName);
                    if (Compartido().ExisteTablaDB(QStringLiteral("TA_USUARIOS"))) {
                        // With MuestraError false the lookup is skipped and the user counts as
                        // administrator. Otherwise the Administrador column of the row whose
                        // nombre is gUsuarioLogeado must read as 1.
                        gEsAdmin = !MuestraError
                            || numeroDe(DatosTabla(QStringLiteral("ta_usuarios"), gUsuarioLogeado,
                                                   QStringLiteral("Administrador"), QStringLiteral("nombre"), 8, {},
                                                   true, false))
                                == 1;
                    }
                }
                paso = Listo;
            }
        } catch (const ErrorEjecucion &e) {
            // Worked out before the handlers below, which may continue the loop. Only the first
            // "object already open" error of the call leads to a close and retry.
            const bool yaAbierta = e.Number == Errores::ObjetoAbierto && !cerradoUnaVez;
            const db::Errors &errores = gCnn().Errors();
            // A lock time-out native code gets its own question. Yes clears the errors and repeats
            // the current stage with the same login data; No gives up with gOpenFlag false.
            if (MuestraError && errores.Count() > 0 && errores.Item(0).NativeError == db::Nativo::TiempoDeBloqueo) {
                // Another program holds the database: the login data are not at fault.
                const int respuesta = Operador().MsgBox(
                    QStringLiteral("La base de datos %1 está ocupada: otro programa la está modificando y no la "
                                   "liberó en %2 segundos.\r\n\r\n - Desea Intentarlo Nuevamente??? ")
                        .arg(gDBName)
                        .arg(gCnn().CommandTimeout()),
                    DialogoOperador::vbYesNo | DialogoOperador::vbExclamation,
                    QStringLiteral(" Base de Datos Ocupada"));
                if (respuesta != DialogoOperador::vbYes) {
                    gOpenFlag = false;
                    return;
                }
                gCnn().Errors().Clear();
                continue;
            }
            // Any other provider error, when errors are shown, produces a report with the SQL
            // state, error numbers, description, process name and hints. Yes asks for the login
            // data again and rebuilds the string before the current stage runs again.
            if (MuestraError && errores.Count() > 0) {
                const db::Error &primero = errores.Item(0);
                const DB_Dll &compartido = Compartido();
                const QString texto = QStringLiteral(" Estado de Sql: ") + primero.SQLState + u'\r'
                    + QStringLiteral("Numero de Error: ") + QString::number(primero.Number) + u'\r'
                    + QStringLiteral("Descripcion: ") + primero.Description + u'\r'
                    + QStringLiteral("Codigo Nativo: ") + QString::number(primero.NativeError) + u'\r' + kCrLf
                    + QStringLiteral("Nombre de Proceso: ") + ContextoAplicacion::Compartido().NombreEjecutable()
                    + u'\r' + kCrLf + kCrLf + QStringLiteral("1. Verifique el Usuario, contraseña y base de datos")
                    + kCrLf
                    + QStringLiteral("2. Verifique el nombre del servidor, quizas necesite agregarle el nombre de la "
                                     "instancia, por ejemplo : ")
                    + compartido.gServidor + QStringLiteral("\\VELDRANO") + kCrLf
                    + QStringLiteral("3. Verifique si el inicio de sesion para el usuario ") + compartido.gUsuario
                    + QStringLiteral(" existe") + kCrLf + kCrLf + kCrLf
                    + QStringLiteral(" - Desea Intentarlo Nuevamente??? ");
                const int respuesta = Operador().MsgBox(texto, DialogoOperador::vbYesNo | DialogoOperador::vbCritical,
                                                        QStringLiteral(" Error de Conexion a Base de Datos"));
                if (respuesta != DialogoOperador::vbYes) {
                    gOpenFlag = false;
                    return;
                }
                gCnn().Errors().Clear();
                // A cancel in the access window ends here; PedirDatosConexion has already cleared
                // gOpenFlag.
                if (!PedirDatosConexion())
                    return;
                gConnString = ArmarCadenaServidor();
                continue;
            }
            // The connection was already open, so it is closed, ignoring any failure to close, and
            // the stage runs again.
            if (yaAbierta) {
                cerradoUnaVez = true;
                try {
                    gCnn().Close();
                } catch (const ErrorEjecucion &) {
                }
                continue;
            }
            // Silent callers give up quietly. Otherwise the description is shown once and the call
            // ends without clearing gOpenFlag.
            if (!MuestraError) {
                gOpenFlag = false;
                return;
            }
            Operador().MsgBox(e.Description, DialogoOperador::vbOKOnly, {});
            return;
        }
    }
}

// Opens a local Access file through gCnn, looping until an open succeeds or the operator cancels a
// file dialog. With no database name it first asks for an .MDB file. The string is ConnString when
// given; otherwise it is built from gProveedor, gDBName, the caller's key names for user and
// password, and gExtended. Only a successful open stores the string used in gConnString.
void DB_Dll::OpenLocalADODB(const QString &ConnString, const QString &CadenaID, const QString &CadenaPWD)
{
    // Password clause set after a "3031" state. It lives outside the loop, so every later attempt
    // in this call includes it.
    QString clausulaPassword;
    for (;;) {
        try {
            if (gDBName.trimmed().isEmpty()) {
                CmdDlg().DialogTitle = QStringLiteral("Buscar Base de Datos");
                CmdDlg().Filter = QStringLiteral("Base de Datos de Microsoft Access |*.MDB");
                if (!CmdDlg().ShowOpen())
                    return;
                gDBName = CmdDlg().FileName;
            }
            // The password clause is appended to a caller-supplied string as well as to the built
            // one.
            QString cadena = !ConnString.isEmpty()
                ? ConnString
                : QStringLiteral("PROVIDER=") + gProveedor + QStringLiteral(";Data Source =") + gDBName + u';'
                    + CadenaID + u'=' + gUsuario + u';' + CadenaPWD + u'=' + gUserPassWord + u';' + gExtended;
            cadena += clausulaPassword;
            gCnn().Open(cadena, {}, {}, -1);
            gConnString = cadena;
            return;
        } catch (const ErrorEjecucion &e) {
            const db::Errors &errores = gCnn().Errors();
            const QString estado = errores.Count() > 0 ? errores.Item(0).SQLState : QString();
            // These SQL states send the operator back to the file dialog to pick another file. A
            // cancel there ends the call without an open connection.
            if (errores.Count() > 0 && (estado == u"3024" || estado == u"3051" || estado == u"3044")) {
                CmdDlg().DialogTitle = QStringLiteral("Buscar Base de Datos");
                CmdDlg().Filter = QStringLiteral("Base de Datos de Microsoft Access |*.MDB");
                if (!CmdDlg().ShowOpen())
                    return;
                gDBName = CmdDlg().FileName;
                continue;
            }
            // State "3031" gets a database password: gUserPassWord when gIgnoraPassWord holds
            // true, otherwise whatever the operator types. The new clause replaces any earlier one
            // rather than adding to it, and the open is tried again.
            if (errores.Count() > 0 && estado == u"3031") {
                if (gIgnoraPassWord.toBool()) {
                    clausulaPassword = QStringLiteral("Jet OLEDB:Database Password=") + gUserPassWord + u';';
                } else {
                    const QString tecleado = Operador().InputBox(QStringLiteral("ingrese el password:"),
                                                                 QStringLiteral("Password Access"));
                    clausulaPassword = QStringLiteral(" Jet OLEDB:Database Password=") + tecleado + u';';
                }
                continue;
            }
            // Any other failure shows the error number and description and ends the call.
            Operador().MsgBox(QString::number(e.Number) + QStringLiteral("  ") + e.Description,
                              DialogoOperador::vbCritical, {});
            return;
        }
    }
}

// Closes gCnn unless it is already closed and reopens it with the last string, returning whether
// it ends up open; gOpenFlag mirrors the result. Errors from closing are ignored, and a failed
// reopen gives false rather than an exception.
bool DB_Dll::ReintentaConectar()
{
    gOpenFlag = false;
    // Copied before closing. When gConnString is empty the connection's own string is used, and
    // with neither there is nothing to reopen.
    QString cadena = gConnString;
    try {
        if (gCnn().State() != db::adStateClosed)
            gCnn().Close();
    } catch (const ErrorEjecucion &) {
    }
    try {
        if (cadena.isEmpty())
            cadena = gCnn().ConnectionString();
        if (cadena.isEmpty())
            return false;
        // The SQL Server form from ArmarCadenaServidor already carries a time-out, so this mostly
        // reaches Oracle and caller-supplied strings. The leading ';' separates it from a string
        // that may not end in one.
        if (!cadena.contains(QStringLiteral("Connect Timeout="), CI))
            cadena += QStringLiteral(";Connect Timeout=5");
        // Five-second connect and ten-second command time-outs for the reopened connection.
        gCnn().SetConnectionTimeout(5);
        gCnn().SetCommandTimeout(10);
        gCnn().Open(cadena, {}, {}, -1);
        gOpenFlag = gCnn().State() == db::adStateOpen;
    } catch (const ErrorEjecucion &) {
        gOpenFlag = false;
    }
    return gOpenFlag;
}
