/*
 * Fills the session's shared state when the program starts. Each setting is read with Cfg and
 * turned into a flag, a text or a number by the small helpers, then stored in gValoresSesion or a
 * global. CargarConfiguracion hands its work to Pasos::Ejecutar as an ordered list of steps, so
 * later steps see what earlier ones stored. The logged user's row supplies the business unit, and
 * DatosUnidadNegocio then sets gCondicionIva from that unit's record or from the company-wide
 * settings. Both functions use Pasos::Omitir as their error handler.
 */
#include "SesionConfiguracion.h"

#include "ModConfiguracion.h"
#include "suite/Pasos.h"
#include "suite/Sesion.h"

#include <QDateTime>
#include <cstdlib>
#include <cmath>
#include <optional>

namespace {

constexpr auto CI = Qt::CaseInsensitive;

// Every setting is looked up through Cfg by its key, converted from Latin-1.
QString leer(const char *clave)
{
    return Cfg(QString::fromLatin1(clave));
}

// Only the text SI passes, in any letter case; blanks around it make it false unless the caller
// trims first.
bool si(const QString &valor)
{
    return valor.compare(QStringLiteral("SI"), CI) == 0;
}
// The yes/no readers differ on padded and empty values: " si " is true for siRecortado but false
// for siClave, and an empty setting is true for noEsNo but false for puestoYNoNo.
bool siRecortado(const char *clave) { return si(leer(clave).trimmed()); }
bool siClave(const char *clave) { return si(leer(clave)); }
// A missing or blank setting counts as on here; only NO turns it off.
bool noEsNo(const char *clave) { return leer(clave).trimmed().compare(QStringLiteral("NO"), CI) != 0; }
// A setting counts as on only when it holds some text other than NO, so a blank one is off.
bool puestoYNoNo(const char *clave)
{
    const QString v = leer(clave);
    return !v.trimmed().isEmpty() && v.trimmed().compare(QStringLiteral("NO"), CI) != 0;
}
QString textoRecortado(const char *clave) { return leer(clave).trimmed(); }
double numero(const char *clave) { return Cadenas::Compartida().ValorNumerico(leer(clave).trimmed()); }

// A whole number of 16 bits; a value out of range fails like the suite's
// conversion does, and the step keeps what it had.
qint16 entero16(double valor)
{
    // nearbyint follows the current rounding mode, so with the default mode 2.5 becomes 2, 3.5
    // becomes 4 and 40000 raises the overflow error.
    const double redondo = std::nearbyint(valor);
    if (redondo < -32768 || redondo > 32767)
        ErrorEjecucion::Lanzar(Errores::Desbordamiento, QStringLiteral("Desbordamiento"));
    return qint16(redondo);
}
// Unlike numero, the text is converted without trimming and must fit in 16 bits.
qint16 entero(const char *clave) { return entero16(Cadenas::Compartida().ValorNumerico(leer(clave))); }

// Programs of the suite that keep their own number of decimals for sales.
bool esProgramaDeVentas()
{
    static const char *const kVentas[] = {"Facturacion", "PuntoDeVenta", "Pedidos", "Presupuestos", "Remitos",
                                          "NotasDeCredito", "VentasMostrador", "Proformas", "Cobranzas", "Devoluciones"};
    // The running executable's name is compared with each listed name, ignoring letter case.
    const QString propio = ContextoAplicacion::Compartido().NombreEjecutable();
    for (const char *nombre : kVentas)
        if (propio.compare(QLatin1String(nombre), CI) == 0)
            return true;
    return false;
}

} // namespace

void CargarConfiguracion(const QString &CarpetaAplicacion)
{
    ValoresSesion &v = gValoresSesion;
    const Cadenas &cadenas = Cadenas::Compartida();
    // The steps run in the listed order, and several depend on it: the sales decimals override the
    // general ones, the user row can only narrow the proforma flag read before it, and the colour
    // fix-ups work on the colours loaded just before them.
    Pasos::Ejecutar(
        {
            [] { std::srand(unsigned(QDateTime::currentMSecsSinceEpoch())); },
            [] { gTablaConfiguracion = QStringLiteral("ta_configuracion"); },
            [&] { v.MostrarStockenConsultas = si(cadenas.ValorCampo(leer("MostrarStockenConsultas")).toString()); },
            [&] { v.TituloClientes = textoRecortado("TituloClientes"); },
            [&] { v.TituloProveedores = textoRecortado("TituloProveedores"); },
            [&] { gRutaDocTareas = CarpetaAplicacion + QStringLiteral("KVDOCTareas.kvd"); },
            [&] { v.EXIGECLAVECONSULTALIKEARTICULOS = siClave("EXIGECLAVECONSULTALIKEARTICULOS"); },
            [&] { v.UsaConsultaLike = siClave("UsaConsultaLike"); },
            [&] { v.CantidadDecimales = leer("CantidadDecimales"); },
            [&] { gConfidencialidad = siClave("SS_CONFIDENCIALIDAD"); },
            [&] {
                // For example, with CantidadDecimales 2 and CantidadDecimalesVentas 3, Facturacion
                // works with 3 and a program outside the list works with 2. A sales value of 0 or
                // less keeps 2.
                if (!esProgramaDeVentas())
                    return;
                const QString ventas = leer("CantidadDecimalesVentas");
                if (cadenas.ValorNumerico(ventas) > 0)
                    v.CantidadDecimales = ventas;
            },
            [&] { v.UsaMultilesMonedas = siClave("UsaMultilesMonedas"); },
            [&] { v.UsaFacturaProforma = siClave("UsaFacturaProforma"); },
            [&] { v.USACCOSTO = siClave("USACCOSTO"); },
            [&] { v.USA_STK_STOCK_UDKG = siClave("USA_STK_STOCK_UDKG"); },
            [&] {
                DB_Dll &db = DB_Dll::Compartido();
                db::Recordset rs;
                // Quotes in the user name are doubled, so a name that holds an apostrophe stays a
                // single text literal.
                QString sentencia = QStringLiteral("Select * from ta_usuarios  with(nolock)  where Nombre = '")
                    + QString(gUsuarioLogeado).replace(u'\'', QStringLiteral("''")) + u'\'';
                db.AbrirRecordset(sentencia, rs, nullptr, db::adOpenForwardOnly, db::adLockReadOnly, -1, true);
                // With no matching row, the unit, the proforma flag and the price class keep their
                // earlier values; the recordset is closed either way.
                if (rs.State() == db::adStateOpen && !rs.Eof()) {
                    Pasos::Ejecutar(
                        {
                            [&] { gUnidadNegocio = cadenas.ValorCampo(rs.Fields(QStringLiteral("UNegocio")).Value()).toString(); },
                            [&] {
                                // The user's verproforma field is read only when the configuration
                                // already allows proformas, so the user row can switch the flag
                                // off but never on.
                                if (v.UsaFacturaProforma)
                                    v.UsaFacturaProforma = rs.Fields(QStringLiteral("verproforma")).Value().toBool();
                            },
                            [&] {
                                // Commas are removed from the user's trimmed price class.
                                v.ClasePUsa = cadenas.QuitarCaracteres(
                                    cadenas.ValorCampo(rs.Fields(QStringLiteral("clasepusa")).Value()).toString().trimmed(), u',');
                            },
                        },
                        Pasos::Omitir);
                }
                db.CierraRecordset(rs);
            },
            [] {
                // A user without a unit, or with no row at all, falls back to unit code "   1",
                // which the DatosUnidadNegocio step below then looks up.
                if (gUnidadNegocio.isEmpty())
                    gUnidadNegocio = QStringLiteral("   1");
            },
            [&] { v.UNIDADDEMEDIDA_M3 = textoRecortado("UNIDADDEMEDIDA_M3"); },
            [&] { v.UNIDADDEMEDIDA_BL = textoRecortado("UNIDADDEMEDIDA_BL"); },
            [&] { v.UNIDADDEMEDIDA_KG = textoRecortado("UNIDADDEMEDIDA_KG"); },
            [&] { v.PERIODO = entero("PERIODO"); },
            [&] { v.RazonSocialPorUneg = siRecortado("RazonSocialPorUneg"); },
            [&] { v.VALIDACODIGOBARRA = siRecortado("VALIDACODIGOBARRA"); },
            [&] {
                gColorFondo = quint32(cadenas.ValorNumerico(leer("CFondo")));
                gColorLetra = quint32(cadenas.ValorNumerico(leer("CLetra")));
            },
            [&] {
                // An unreadable pair (text the colour of its background) is reset
                // in the table too, so the suite's other programs show it right.
                if (gColorFondo != gColorLetra)
                    return;
                // Both settings are written back to the table with GrabaDfg: the background as
                // ColorRGB(230, 243, 255) and the text colour as 0.
                GrabaDfg(QStringLiteral("CFondo"), ColorRGB(230, 243, 255), {}, false, kGrupoDatos, true);
                GrabaDfg(QStringLiteral("CLetra"), 0, {}, false, kGrupoDatos, true);
                gColorFondo = ColorRGB(230, 243, 255);
            },
            [&] {
                // Two more background values are replaced. For example, background 0 with text 0
                // was already reset by the step above and ends light blue, while background 0 with
                // any other text ends ColorRGB(255, 252, 229).
                if (gColorFondo == 0xFFFF00u)
                    gColorFondo = ColorRGB(230, 243, 255);
                else if (gColorFondo == 0)
                    gColorFondo = ColorRGB(255, 252, 229);
            },
            [&] { v.ModuloOrdenDeTrabajo = noEsNo("ModuloOrdenDeTrabajo"); },
            [&] { v.V_ModificaCPrecio = puestoYNoNo("V_ModificaCPrecio"); },
            [&] { v.C_ModificaCPrecio = puestoYNoNo("C_ModificaCPrecio"); },
            [&] { v.MADERERA = puestoYNoNo("MADERERA"); },
            [&] {
                v.MAD_TIRAS = textoRecortado("MAD_TIRAS");
                v.MAD_P2 = textoRecortado("MAD_P2");
                v.MAD_ML = textoRecortado("MAD_ML");
                v.MAD_M2 = textoRecortado("MAD_M2");
                v.MAD_HOJAS = textoRecortado("MAD_HOJAS");
                v.MAD_ML_P2 = textoRecortado("MAD_ML_P2");
                v.MAD_M2_P2 = textoRecortado("MAD_M2_P2");
                v.MAD_ML_M2 = textoRecortado("MAD_ML_M2");
                v.CuentaCtroDist = textoRecortado("CuentaCtroDist");
            },
            [&] { v.MaxDto = numero("MaxDto"); },
            [&] { v.MaxDtoProforma = numero("MaxDtoProforma"); },
            [&] { v.PideClave_StockNeg = puestoYNoNo("PideClave_StockNeg"); },
            [&] { v.PideClave_MarkUpBase = puestoYNoNo("PideClave_MarkUpBase"); },
            [&] { v.PideClave_LimiteCredito = puestoYNoNo("PideClave_LimiteCredito"); },
            [&] { v.SS_BloqueoActivo = siClave("SS_BloqueoActivo"); },
            [&] { gUtilizarFechaDia = siClave("UTILIZARFECHADIA"); },
            [&] { v.AsignacionAutomaticaDeLoteING = siClave("AsignacionAutomaticaDeLoteING"); },
            [&] { v.AsignacionAutomaticaDeLoteINGOP = siClave("AsignacionAutomaticaDeLoteINGOP"); },
            [&] { gCondicionIva = entero("CONDIVAEMPRESA"); },
            [&] {
                QString nombre, cuit, inicio, ingresos, condicion, domicilio, puntoDeVenta;
                // Only the side effect is wanted: the call sets gCondicionIva, and the texts it
                // returns are dropped with these locals.
                DatosUnidadNegocio(gUnidadNegocio, nombre, cuit, inicio, ingresos, condicion, domicilio, puntoDeVenta);
            },
            [] {
                if (gCondicionIva == 0)
                    gCondicionIva = 1;
            },
            [&] {
                // A blank setting becomes "1000"; any other text is kept with its blanks.
                v.Top_Default = leer("Top_Default");
                if (v.Top_Default.trimmed().isEmpty())
                    v.Top_Default = QStringLiteral("1000");
            },
        },
        Pasos::Omitir);
}

// Fills the seven outputs for a business unit. They come from the unit's row in v_ta_unidadNegocio
// and the per-unit settings when the row exists and has a Cuit; any output still empty then comes
// from the company-wide settings. Finally it sets gCondicionIva from the resulting condition.
void DatosUnidadNegocio(const QString &Codigo, QString &RazonSocial, QString &Cuit, QString &InicioActividades,
                        QString &IngresosBrutos, QString &CondicionIva, QString &Domicilio, QString &PuntoDeVenta)
{
    const Cadenas &cadenas = Cadenas::Compartida();
    DB_Dll &db = DB_Dll::Compartido();
    db::Recordset rs;
    bool existe = false;
    // The trimmed code builds the per-unit setting keys; for example, "   1" gives
    // INICIO_ACTIVIDADES_UN_1.
    const QString unidad = Codigo.trimmed();
    auto campo = [&](const char *nombre) {
        return cadenas.ValorCampo(rs.Fields(QString::fromLatin1(nombre)).Value()).toString();
    };
    // Fills an output only when no earlier step set it, so unit data wins over company data.
    auto siVacio = [](QString &valor, const QString &respaldo) {
        if (valor.isEmpty())
            valor = respaldo;
    };
    Pasos::Ejecutar(
        {
            [&] {
                // An empty code skips the lookup, so every output except PuntoDeVenta comes from
                // the company settings. The code goes through Formatear with 4, and the found row
                // is left in rs for the next steps.
                if (!Codigo.isEmpty())
                    existe = db.ExisteEnTabla(QStringLiteral("v_ta_unidadNegocio"), cadenas.Formatear(Codigo, 4),
                                              QStringLiteral("codigo"), &rs);
            },
            [&] {
                if (!existe)
                    return;
                RazonSocial = campo("razon_social");
                Cuit = campo("Cuit");
            },
            [&] {
                if (!existe)
                    return;
                // A unit row without a Cuit clears all its data, so the company settings fill
                // every field below, the Cuit included; PuntoDeVenta is still read from the row.
                if (Cuit.isEmpty()) {
                    RazonSocial.clear();
                    InicioActividades.clear();
                    IngresosBrutos.clear();
                    CondicionIva.clear();
                    Domicilio.clear();
                    return;
                }
                InicioActividades = Cfg(QStringLiteral("INICIO_ACTIVIDADES_UN_") + unidad).trimmed();
                IngresosBrutos = Cfg(QStringLiteral("INGRESOS_BRUTOS_UN_") + unidad).trimmed();
                CondicionIva = Cfg(QStringLiteral("CONDICIONIVA_UN_") + unidad).trimmed();
                Domicilio = Cfg(QStringLiteral("DOMICILIO_UN_") + unidad).trimmed();
            },
            [&] {
                // PuntoDeVenta has no company fallback: when no unit row exists it keeps what the
                // caller passed in.
                if (existe)
                    PuntoDeVenta = campo("PDV").trimmed();
            },
            [&] { db.CierraRecordset(rs); },
            [&] { siVacio(RazonSocial, Cfg(QStringLiteral("NOMBRE"))); },
            [&] { siVacio(Cuit, Cfg(QStringLiteral("cuit"))); },
            [&] { siVacio(CondicionIva, Cfg(QStringLiteral("CONDIVAEMPRESA"))); },
            [&] { siVacio(InicioActividades, Cfg(QStringLiteral("INICIOACTIVIDADES")).trimmed()); },
            [&] { siVacio(IngresosBrutos, Cfg(QStringLiteral("NROINGRESOSBRUTOS")).trimmed()); },
            [&] {
                // The fallback address always holds at least its separating blanks, so the address
                // is never left empty, even when all four parts are.
                siVacio(Domicilio, Cfg(QStringLiteral("CALLE")) + u' ' + Cfg(QStringLiteral("NUMERO")) + QStringLiteral("  ")
                                       + Cfg(QStringLiteral("PISO")) + u' ' + Cfg(QStringLiteral("Departamento")));
            },
            [&] {
                // The final condition must read as a number. Text that does not parse raises the
                // type-mismatch error, and a value outside 16 bits raises overflow through
                // entero16. For example, "1" sets gCondicionIva to 1.
                bool ok = false;
                const double valor = CondicionIva.trimmed().toDouble(&ok);
                if (!ok)
                    ErrorEjecucion::Lanzar(Errores::TiposNoCoinciden, QStringLiteral("No coinciden los tipos"));
                gCondicionIva = entero16(valor);
            },
        },
        Pasos::Omitir);
}
