/*
 * Formats the current date and time with the platform's separators and records a program's use in
 * the database. RegistrarIngreso maps the process name, looks up the menu task the user holds for
 * it, and fills gCamposValores. It then has ArmarSentencia build an insert into Control_Acceso,
 * runs it through GActualizarDatoScript, and keeps the new row's id in gIdControlAcceso.
 * RegistrarEgreso stamps the exit time on that same row, so it relies on RegistrarIngreso having
 * run first. RegistrarAccion writes one audit row per document action into V_MV_CPTEACCIONES.
 */
#include "ModSesion.h"

#include "suite/Plataforma.h"

// Day, month and two-digit year, each zero-padded and joined by the regional date separator. For
// example, day 5 of month 3 with '/' gives "05/03/" followed by the last two digits of the year.
QString FormatoFecha()
{
    const QDate hoy = Plataforma::Ahora().date();
    const QString s(Plataforma::Configuracion().separadorFecha);
    return hoy.toString(QStringLiteral("dd")) + s + hoy.toString(QStringLiteral("MM")) + s
        + hoy.toString(QStringLiteral("yy"));
}

// 24-hour hours and minutes with no seconds. For example, 9:07 with ':' gives "09:07".
QString FormatoHora()
{
    return Plataforma::Ahora().time().toString(QStringLiteral("HH")) + Plataforma::Configuracion().separadorHora
        + Plataforma::Ahora().time().toString(QStringLiteral("mm"));
}

QString FormatoFechaHora()
{
    return FormatoFecha() + u' ' + FormatoHora();
}

#include "ModScript.h"
#include "ModSentencias.h"
#include "config/ModConfiguracion.h"
#include "data/DB_Dll.h"
#include "suite/DialogoOperador.h"
#include "suite/LibreriaSuite.h"
#include "suite/Pasos.h"
#include "suite/Sesion.h"

namespace {

constexpr auto CI = Qt::CaseInsensitive;

// The suite's programs whose permissions are kept under another program's
// name, those that are not looked up in the menu, and the launcher, which
// keeps no access row at all.
struct NombreProceso
{
    const char *alias;
    const char *destino;
};
// A process listed here is replaced by its destination. The menu lookup and the access row then
// both use the destination, so "CajaDiaria" is recorded as "Caja".
constexpr NombreProceso kAlias[] = {
    {"FacturacionA", "Facturacion"}, {"FacturacionB", "Facturacion"}, {"FacturacionMostrador", "Facturacion"},
    {"PedidosWeb", "Pedidos"},       {"PedidosMostrador", "Pedidos"}, {"RemitosCompras", "Remitos"},
    {"ListaPreciosMayorista", "ListaPrecios"}, {"CajaDiaria", "Caja"}, {"Cobranza", "Cobranzas"},
    {"StockDepositos", "Stock"},     {"ComprasImportacion", "Compras"}, {"AsientosManuales", "Contabilidad"},
};
// These processes skip the menu lookup. Their access row is still written, with an empty task.
constexpr const char *kSinPermisos[] = {"Actualizador", "Respaldo",      "Sincronizador", "Monitor",
                                        "Etiquetas",    "Reportes",      "Calculadora",   "Agenda",
                                        "Mensajeria",   "Notificaciones", "Importador"};
constexpr const char *kSinRegistro = "Lanzador";

// Case-insensitive comparison against a fixed Latin-1 name.
bool igual(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), CI) == 0;
}

QString ejecutable()
{
    return ContextoAplicacion::Compartido().NombreEjecutable();
}

// A text literal of the audit row; its own apostrophes are doubled, so an
// apostrophe in a user name or an action is written as it is.
QString literal(const QString &texto)
{
    return u'\'' + QString(texto).replace(u'\'', QStringLiteral("''")) + u'\'';
}

// A value of a session or audit row as the login compared it (without its
// blanks), cut to the column's width: the row is always written whole.
QString ajustado(const QString &valor, int ancho)
{
    // Trimmed, fitted to the width, then trimmed again so no padding is stored. For example, "
    // abc " at width 50 is stored as "abc".
    return Cadenas::Compartida().Rellenar(valor.trimmed(), ancho).trimmed();
}

// Widths of the columns of Control_Acceso and MV_CPTEACCIONES.
constexpr int kAnchoNombre = 50;
constexpr int kAnchoTarea = 100;
constexpr int kAnchoComprobante = 20;

} // namespace

// Runs as ordered steps: fill in defaults, map the name, find the task, build the row, insert it,
// then read its id. A Terminar in any step stops everything after it.
void RegistrarIngreso(QString Proceso)
{
    DB_Dll &db = DB_Dll::Compartido();
    const Cadenas &cadenas = Cadenas::Compartida();
    QString tarea;
    bool buscarPermisos = true;
    Pasos::Ejecutar(
        {
            [&] {
                // An empty process becomes the executable's name, and an empty logged user falls
                // back to the connection's user.
                if (Proceso.isEmpty())
                    Proceso = ejecutable();
                if (gUsuarioLogeado.isEmpty())
                    gUsuarioLogeado = db.gUsuario;
            },
            [&] {
                // An alias match ends this step right away, so a mapped name is never checked
                // against the lists below.
                for (const NombreProceso &n : kAlias)
                    if (igual(Proceso, n.alias)) {
                        Proceso = QLatin1String(n.destino);
                        return;
                    }
                for (const char *n : kSinPermisos)
                    if (igual(Proceso, n)) {
                        buscarPermisos = false;
                        return;
                    }
                // The launcher stops here, before any query or row.
                if (igual(Proceso, kSinRegistro))
                    Pasos::Terminar();
            },
            [&] {
                if (!buscarPermisos)
                    return;
                // The user value is matched with a trailing blank appended. The process is matched
                // with LIKE '%name%', so any menu process containing the name matches, and only
                // the first row returned is used.
                QString sentencia = QStringLiteral("SELECT TA_TAREAS.USUARIO, TA_MENU.Proceso, TA_MENU.Clave , TA_MENU.Nombre ")
                    + QStringLiteral(" FROM TA_TAREAS  with(nolock) INNER JOIN TA_MENU ON TA_TAREAS.TAREA = TA_MENU.Clave ")
                    + QStringLiteral(" WHERE (TA_TAREAS.USUARIO = ") + literal(gUsuarioLogeado + u' ')
                    + QStringLiteral(") AND (TA_MENU.Proceso LIKE ") + literal(u'%' + Proceso + u'%') + u')';
                db::Recordset rs;
                db.AbrirRecordset(sentencia, rs, nullptr, db::adOpenForwardOnly, db::adLockReadOnly, -1, true);
                // Fallbacks when no task is found: the main menu program gets "Menu Principal". A
                // user named like the database, or one other fixed user, gets the executable's
                // name. Anyone else gets an empty task.
                if (rs.State() == db::adStateOpen && !rs.Eof())
                    tarea = cadenas.ValorCampo(rs.Fields(QStringLiteral("Nombre")).Value()).toString();
                else if (igual(ejecutable(), "MX200PS"))
                    tarea = QStringLiteral("Menu Principal");
                else if (db.gUsuario.compare(db.gDBName, CI) == 0 || igual(db.gUsuario, "SUPERVISOR KORVAN MC"))
                    tarea = ejecutable();
                db.CierraRecordset(rs);
            },
            [&] {
                // The main menu program takes its task but writes no access row.
                if (igual(ejecutable(), "MX200PS"))
                    Pasos::Terminar();
            },
            [&] {
                // Each value is quoted with an apostrophe. Only the first call passes true, which
                // starts a new field list.
                auto agregar = [](const char *campo, QString valor, bool nueva) {
                    AgregarCampoValor(QLatin1String(campo), valor, QStringLiteral("'"), nueva);
                };
                agregar("Maquina", ajustado(Equipo::Compartido().NombreEquipo().toUpper(), kAnchoNombre), true);
                agregar("Usuario", ajustado(gUsuarioLogeado.toUpper(), kAnchoNombre), false);
                agregar("Formulario", ajustado(Proceso.toUpper(), kAnchoNombre), false);
                agregar("Tarea", ajustado(tarea.toUpper(), kAnchoTarea), false);
                // The entry time is written as the full date and time text, without being fitted
                // to a width.
                agregar("Ingreso", FormatoFecha() + u' ' + FormatoHora(), false);
                // NombreUsuario keeps the user's case, while Usuario above is upper-cased.
                agregar("NombreUsuario", ajustado(gUsuarioLogeado, kAnchoNombre), false);
            },
            [&] {
                QStringList sentencias{QString()};
                QString condicion;
                ArmarSentencia(gCamposValores, sentencias, QStringLiteral("Control_Acceso"), false, condicion, false);
                bool error = false;
                qint32 nativo = 0;
                QString script, mensaje;
                // If the insert fails, the error has already been shown, and gIdControlAcceso
                // keeps its previous value because the id is never read.
                GActualizarDatoScript(sentencias, error, nativo, false, false, script, mensaje, true);
                if (error)
                    Pasos::Terminar();
            },
            [&] {
                // The id of the row this connection just inserted, whoever else
                // is writing access rows at the same time.
                db::Recordset rs;
                QString sentencia = QStringLiteral("SELECT @@IDENTITY AS id");
                db.AbrirRecordset(sentencia, rs);
                if (rs.State() == db::adStateOpen && !rs.Eof())
                    gIdControlAcceso = rs.Fields(0).Value().toInt();
                db.CierraRecordset(rs);
            },
        },
        Pasos::Omitir);
}

// Only the access row with the kept id is touched, and only while its exit is still empty, so a
// second call changes nothing. While gIdControlAcceso is still 0, the statement looks for ID = 0.
void RegistrarEgreso()
{
    try {
        QString sentencia = QStringLiteral("UPDATE CONTROL_ACCESO ") + QStringLiteral(" SET EGRESO = '") + FormatoFecha()
            + u' ' + FormatoHora() + u'\'' + QStringLiteral(" WHERE EGRESO IS NULL AND ") + QStringLiteral(" ID = ")
            + QString::number(gIdControlAcceso);
        qint32 afectadas = 0;
        DB_Dll::Compartido().EjecutaConsultaSQL(sentencia, afectadas);
    } catch (const ErrorEjecucion &e) {
        // On the way out of a program the system asked to end, the failure is
        // logged and the program goes on ending.
        if (Plataforma::TerminacionPedida())
            DB_Dll::Compartido().AnotarError(e, QStringLiteral("RegistrarEgreso"));
        else
            Operador().MsgBox(e.Description, DialogoOperador::vbOKOnly, {});
    }
}

// Builds the column/value pairs for one audit row, then has ArmarValores append them to the insert
// that is sent.
void RegistrarAccion(const QString &TipoComprobante, const QString &IdComprobante, QString IdComplemento, bool EsAlta,
                     bool EsModificacion, const QString &Accion, const QString &Cuenta, bool EsError)
{
    const Cadenas &cadenas = Cadenas::Compartida();
    QList<ParCampoValor> pares;
    Pasos::Ejecutar(
        {
            [&] {
                // An empty complement becomes "0". It is written unquoted, as a number.
                if (IdComplemento.isEmpty())
                    IdComplemento = QStringLiteral("0");
            },
            [&] {
                // The timestamp is the server's clock, formatted with the regional short-date and
                // long-time formats.
                const QDateTime servidor = FechaServidor();
                const Regional &regional = Plataforma::Configuracion();
                // Precedence is error, then new, then modified, otherwise 'B'. For example, EsAlta
                // and EsModificacion both true give 'A'.
                const QString tipo = EsError ? QStringLiteral("'ER'")
                    : EsAlta                 ? QStringLiteral("'A'")
                    : EsModificacion         ? QStringLiteral("'M'")
                                             : QStringLiteral("'B'");
                pares = {
                    {QStringLiteral("TC"), literal(cadenas.Formatear(TipoComprobante.trimmed(), 4))},
                    {QStringLiteral("IdComprobante"), literal(ajustado(IdComprobante, kAnchoComprobante))},
                    {QStringLiteral("IdComplemento"), IdComplemento},
                    {QStringLiteral("Tipo_accion"), tipo},
                    {QStringLiteral("FECHAHORA"),
                     literal(regional.FechaCorta(servidor.date()) + u' ' + regional.HoraLarga(servidor.time()))},
                    {QStringLiteral("Usuario"), literal(ajustado(gUsuarioLogeado, kAnchoNombre))},
                    {QStringLiteral("PC"), literal(ajustado(Equipo::Compartido().NombreEquipo(), kAnchoNombre))},
                    {QStringLiteral("SYSTEMUSER"), literal(cadenas.Rellenar(Accion, 255).trimmed())},
                    {QStringLiteral("Proceso"),
                     literal(cadenas.Rellenar(ejecutable().trimmed() + u' ' + gParametroAdicional, 255))},
                    {QStringLiteral("ProcesoLote"), QStringLiteral("''")},
                    {QStringLiteral("Cuenta"), literal(cadenas.Rellenar(Cuenta.trimmed(), 15).trimmed())},
                };
            },
            [&] {
                QString sentencia = QStringLiteral(" INSERT INTO V_MV_CPTEACCIONES ");
                ArmarValores(sentencia, pares, true);
                qint32 afectadas = 0;
                DB_Dll::Compartido().EjecutaConsultaSQL(sentencia, afectadas);
            },
        },
        Pasos::Omitir);
}
