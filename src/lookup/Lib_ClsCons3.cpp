/*
 * Runs the suite's lookups through one shared instance that reads the lookup settings when it is
 * built. ConsultaSearch decides how the statement is made: a whole SELECT taken as given, a stored
 * definition through DesdeDefinicion and ComponerDefinicion, or a generic list from the table's
 * own columns through Generica. It then opens the list or tree window modally with the instance's
 * fields and copies the operator's choice back into ValorDevuelto, Valores and Cantidades, after
 * which Restablecer unloads both windows. The choosers without a statement build their options and
 * go through ElegirOpcion, which loads, shows and unloads the list window itself.
 */
#include "Lib_ClsCons3.h"

#include "config/ModConfiguracion.h"
#include "data/DB_Dll.h"
#include "data/db/Dialecto.h"
#include "suite/Archivos.h"
#include "suite/DialogoOperador.h"
#include "suite/LibreriaSuite.h"
#include "suite/Pasos.h"
#include "suite/Plataforma.h"
#include "suite/Windows1252.h"

#include <QFile>
#include <QFileInfo>

namespace {

constexpr auto CI = Qt::CaseInsensitive;
// The file lookup lists lines an operator reads one by one: a file beyond
// this is no such list, and reading it whole would only freeze the window.
constexpr qint64 kMaximoArchivoConsulta = 4 * 1024 * 1024;

std::unique_ptr<Lib_ClsCons3> &instancia()
{
    // Built on first use by Compartido; Reiniciar replaces it.
    static std::unique_ptr<Lib_ClsCons3> unica;
    return unica;
}

// A stock level as the configuration gives it: no value is the number 0.
QVariant Nivel(const QString &valor)
{
    // An empty setting (a null and an empty text compare equal) becomes the number 0; any other is
    // kept as text.
    return valor.compare(QString(), CI) == 0 ? QVariant(0) : QVariant(valor);
}

bool Es(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), CI) == 0;
}

// A table and its column list taken as they stand, for the lookups the suite
// always shows the same way.
struct ListaFija
{
    const char *tabla;
    const char *columnas;
    const char *busqueda;
};
// Each column list ends in a comma, as a generated list does, and loses it when the statement is
// composed; the third member is the search column.
constexpr ListaFija kListasFijas[] = {
    {"V_TA_Unidad", "Descripcion,IdUnidad,", "IdUnidad"},
    {"V_TA_DEPOSITO", "Descripcion,Unidad,IdDeposito,", "IdDeposito"},
    {"V_TA_STATUS", "Descripcion,Tipo,CodigoEstado,", "CodigoEstado"},
};

// The options of a chooser: the arguments themselves, or the array given as the first one.
QStringList Opciones(const QVariantList &Opc)
{
    QVariantList lista = Opc;
    // A single array argument stands for the whole list, and then any other argument is ignored.
    if (!Opc.isEmpty() && (Opc.first().typeId() == QMetaType::QVariantList || Opc.first().typeId() == QMetaType::QStringList))
        lista = Opc.first().toList();
    QStringList textos;
    for (const QVariant &v : std::as_const(lista))
        textos.append(Plataforma::Configuracion().Texto(v));
    return textos;
}

QString Limpio(const QString &campo)
{
    return Cadenas::Compartida().QuitarCaracteres(campo, QChar(0), QChar(255)).trimmed();
}

} // namespace

Lib_ClsCons3 &Lib_ClsCons3::Compartido()
{
    if (!instancia())
        instancia() = std::make_unique<Lib_ClsCons3>();
    return *instancia();
}

// The current instance is dropped before the next is built, and the new constructor reads the
// settings afresh.
void Lib_ClsCons3::Reiniciar()
{
    instancia().reset();
    instancia() = std::make_unique<Lib_ClsCons3>();
}

Lib_ClsCons3::Lib_ClsCons3()
    : CmpsDevueltos(NuevaColeccion()), Valores(NuevaColeccion())
{
    // UsaConsultaLike and BusquedaSinAcentos are on only when the setting is SI, in any letter
    // case; MostrarStockenConsultas is kept as text.
    Pasos::Ejecutar(
        {
            [&] { MuestraStock = Cfg(QStringLiteral("MostrarStockenConsultas")); },
            [&] { StkNivel1 = Nivel(Cfg(QStringLiteral("Stk_Nivel1"))); },
            [&] { StkNivel2 = Nivel(Cfg(QStringLiteral("Stk_Nivel2"))); },
            [&] { StkNivel3 = Nivel(Cfg(QStringLiteral("Stk_Nivel3"))); },
            [&] { StkNivel4 = Nivel(Cfg(QStringLiteral("Stk_Nivel4"))); },
            [&] { m_usaLike = Es(Cfg(QStringLiteral("UsaConsultaLike")), "SI"); },
            [&] { BusquedaSinAcentos = Es(Cfg(QStringLiteral("BusquedaSinAcentos")), "SI"); },
        },
        Pasos::Omitir);
}

Lib_ClsCons3::~Lib_ClsCons3() = default;

// The table or statement in Sql becomes one SELECT shown in the list or the tree; CampoBusqueda
// may be replaced by the column the composed statement searches and orders by.
void Lib_ClsCons3::ConsultaSearch(QString Sql, Coleccion &CmpsDevueltos, QString &Clave, QString &CampoBusqueda,
                                  QString &where, QString &SentenciaOpcional, bool &TreeView,
                                  QString &ValoresDefault)
{
    QString sentencia = Sql;
    qint32 top = 1000;
    Camino camino = Camino::Mostrar;
    Pasos::Ejecutar(
        {
            [&] {
                // A condition of two or more characters is wrapped in parentheses: "a=1 OR b=2"
                // becomes " (a=1 OR b=2) "; one already opening with "(" is left as it is.
                if (where.trimmed().size() > 1 && !where.startsWith(u'('))
                    where = QStringLiteral(" (") + where + QStringLiteral(") ");
            },
            [&] {
                // TopConsArt sets the row limit; a value read as 0 gives 1000.
                top = Cadenas::Compartida().ValorEntero(Cfg(QStringLiteral("TopConsArt")));
                if (top == 0)
                    top = 1000;
            },
            [&] {
                // Any text containing SELECT, in any case, is taken as a whole statement;
                // otherwise it names a table, composed from its definition only when definitions
                // are in use.
                if (sentencia.contains(QLatin1String("SELECT"), CI)) {
                    // A whole statement is shown as it stands, with the caller's condition.
                    if (sentencia.contains(QLatin1String("V_MA_ARTICULOS"), CI))
                        sentencia.replace(QLatin1String("V_MA_ARTICULOS"), QLatin1String("VT_MA_ARTICULOS"), CI);
                    if (!where.trimmed().isEmpty()) {
                        // A condition without the WHERE keyword gets it: "Activo = 1", wrapped
                        // above, is appended as " WHERE  (Activo = 1) ".
                        if (!where.contains(QLatin1String("WHERE"), CI))
                            where = QStringLiteral(" WHERE ") + where;
                        sentencia += where;
                    }
                } else if (!gUsarMascarasConsultas) {
                    camino = Camino::Generica;
                } else {
                    camino = DesdeDefinicion(sentencia, CampoBusqueda, where, top);
                }
            },
            [&] {
                if (camino == Camino::Generica)
                    Generica(sentencia, CampoBusqueda, where, SentenciaOpcional, top);
            },
        },
        Pasos::Omitir);
    // A definition that cannot be shown has already told the operator: no window opens and
    // Restablecer is not run.
    if (camino == Camino::Terminar)
        return;

    m_ultimaSentencia = sentencia;
    // TreeView picks the tree window; the list window also receives the return columns, the filter
    // key and the defaults.
    if (TreeView)
        MostrarArbol(sentencia);
    else
        MostrarLista(sentencia, CmpsDevueltos, Clave, CampoBusqueda, ValoresDefault);
    Restablecer(CmpsDevueltos);
}

Lib_ClsCons3::Camino Lib_ClsCons3::DesdeDefinicion(QString &sentencia, QString &CampoBusqueda, const QString &where,
                                                   qint32 top)
{
    // The definition file went away while the program ran, or holds no record
    // of this table: the lookup is composed as for a table without a definition.
    std::optional<RegistroConsulta> hallado = ArchivoConsultas::BuscarPorTabla(gRutaMascaraConsultas, sentencia);
    if (!hallado)
        return Camino::Generica;
    // The record found is kept in m_registro; its name appears in the read-only warning.
    m_registro = *hallado;

    const SentenciaDefinicion compuesta = ComponerDefinicion(m_registro, CampoBusqueda, where, top);
    // A definition with no search column and a single column (or none) cannot be searched, so the
    // operator is told it is not configured.
    if (compuesta.sinConfigurar) {
        Operador().MsgBox(MensajeSinConfigurar(), DialogoOperador::vbOKOnly | DialogoOperador::vbInformation,
                          TituloAviso());
        return Camino::Terminar;
    }
    // A stored definition is one statement that only reads: a column list or
    // condition that holds a second statement would run it at every lookup.
    if (!db::EsSoloLectura(compuesta.sentencia)) {
        Operador().MsgBox(MensajeNoSoloLectura(Limpio(m_registro.Nombre)),
                          DialogoOperador::vbOKOnly | DialogoOperador::vbCritical, TituloAviso());
        return Camino::Terminar;
    }
    // Only a composed, read-only statement replaces the caller's search column and table name.
    CampoBusqueda = compuesta.campoBusqueda;
    sentencia = compuesta.sentencia;
    return Camino::Mostrar;
}

// Composes the statement from a definition record without showing anything; when no search column
// can be chosen, sinConfigurar comes back set, with only the table and the columns filled.
Lib_ClsCons3::SentenciaDefinicion Lib_ClsCons3::ComponerDefinicion(const RegistroConsulta &registro,
                                                                   const QString &CampoBusqueda, const QString &where,
                                                                   qint32 top)
{
    SentenciaDefinicion r;
    const Cadenas &cadenas = Cadenas::Compartida();
    QString tabla = Limpio(registro.Tabla);
    // The stored column list separates with "|": "|Codigo|Descripcion|" becomes
    // ",Codigo,Descripcion," and, with one comma stripped at each end, "Codigo,Descripcion"; an
    // empty list selects every column.
    QString columnas = cadenas.Reemplazar(registro.Campos, QStringLiteral("|"), QStringLiteral(",")).trimmed();
    if (columnas.startsWith(u','))
        columnas.remove(0, 1);
    if (columnas.endsWith(u','))
        columnas.chop(1);
    if (columnas.isEmpty())
        columnas = QStringLiteral("*");

    QString busqueda = CampoBusqueda;
    if (busqueda.isEmpty()) {
        if (!columnas.contains(u',')) {
            r.sinConfigurar = true;
            r.tabla = tabla;
            r.columnas = columnas;
            return r;
        }
        // Without a caller's search column, the first listed column is searched and ordered by:
        // "Codigo" in the example above.
        busqueda = columnas.left(columnas.indexOf(u','));
    }

    QString condicion = Limpio(registro.Condicion);
    // The definition's own condition wins; the caller's is used only when the definition has none.
    if (condicion.isEmpty() && !where.trimmed().isEmpty())
        condicion = where;
    // Customers and suppliers that left, and suspended articles, are never offered.
    if (Es(tabla, "VT_PROVEEDORES") || Es(tabla, "VT_CLIENTES")) {
        if (condicion.isEmpty())
            condicion = QStringLiteral("Dada_De_Baja = 0");
    } else if (Es(tabla, "V_MA_ARTICULOS")) {
        tabla = QStringLiteral("VT_MA_ARTICULOS");
        if (condicion.isEmpty())
            condicion = QStringLiteral("SUSPENDIDO = 0");
    }

    // With a limit of 1000, table T and condition cond, the example composes "SELECT TOP 1000
    // Codigo,Descripcion FROM T  with(nolock)  WHERE cond ORDER BY Codigo"; an empty condition
    // leaves out the WHERE word.
    const QString w = condicion.trimmed().isEmpty() ? QString() : QStringLiteral(" WHERE ");
    // The double blank before the table hint is what the suite's other programs write.
    const QString sugerencia = busqueda.isEmpty() ? QStringLiteral(" with(nolock) ") : QStringLiteral("  with(nolock) ");
    const QString orden = busqueda.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + busqueda;
    r.tabla = tabla;
    r.columnas = columnas;
    r.campoBusqueda = busqueda;
    r.sentencia = QStringLiteral("SELECT TOP ") + QString::number(top) + u' ' + columnas + QStringLiteral(" FROM ")
        + tabla + sugerencia + w + condicion + orden;
    return r;
}

// Composes a statement for a table with no definition: from the caller's optional statement, from
// a fixed column list, or from the table's own columns read from one row.
void Lib_ClsCons3::Generica(QString &sentencia, QString &CampoBusqueda, const QString &where,
                            const QString &SentenciaOpcional, qint32 top)
{
    // A caller's ready statement replaces everything: no limit, condition or order is added to it.
    if (!SentenciaOpcional.isEmpty()) {
        sentencia = SentenciaOpcional;
        return;
    }
    const QString nombre = sentencia.trimmed();
    QString lista;
    bool fija = false;
    // The fixed tables take their column list and search column from kListasFijas without asking
    // the server.
    for (const ListaFija &f : kListasFijas) {
        if (Es(nombre, f.tabla)) {
            lista = QLatin1String(f.columnas);
            CampoBusqueda = QLatin1String(f.busqueda);
            fija = true;
            break;
        }
    }
    if (!fija) {
        DB_Dll &datos = DB_Dll::Compartido();
        db::Recordset campos;
        // One row of the table is enough to learn its column names.
        QString consulta = QStringLiteral("select top 1 * from ") + nombre;
        Pasos::Ejecutar(
            {
                [&] { datos.AbrirRecordset(consulta, campos, nullptr, db::adOpenForwardOnly, db::adLockReadOnly); },
                [&] {
                    // The list is built from its front, so its columns come in
                    // the reverse of the table's order.
                    const bool conClaves = Es(nombre, "v_mv_mutuales") || Es(nombre, "V_MV_TROPA_STOCK");
                    for (qint32 i = 0; i < campos.Fields().Count(); ++i) {
                        const QString campo = campos.Fields(i).Name();
                        // ID and the two timestamps are left out, except in v_mv_mutuales and
                        // V_MV_TROPA_STOCK, where they are also taken as the search column.
                        const bool clave = Es(campo, "ID") || Es(campo, "FECHAHORA_MODIFICACION")
                            || Es(campo, "FECHAHORA_GRABACION");
                        if (clave && !conClaves)
                            continue;
                        const bool primera = lista.isEmpty();
                        lista = campo + u',' + lista;
                        // Later matches replace earlier ones: the first kept column is searched
                        // unless a DESCRIPCION, NOMBRE or DETALLE (or, in those two views, a key)
                        // comes after it; in that case the last such column is the search column.
                        if (clave || primera || Es(campo, "DESCRIPCION") || Es(campo, "NOMBRE") || Es(campo, "DETALLE"))
                            CampoBusqueda = campo;
                    }
                },
                [&] { datos.CierraRecordset(campos); },
            },
            Pasos::Omitir);
    }
    // Columns A, B, C give "C,B,A,", sent as "C,B,A", and a fixed list loses its trailing comma
    // the same way; a list that stayed empty selects " * ".
    if (lista.trimmed().isEmpty())
        lista = QStringLiteral(" * ");
    else
        lista.chop(1);
    const QString w = where.trimmed().isEmpty() ? QString() : QStringLiteral(" WHERE ");
    sentencia = QStringLiteral("SELECT TOP ") + QString::number(top) + u' ' + lista + QStringLiteral(" FROM ") + nombre
        + w + u' ' + where;
    // Without a search column there is nothing to order by: an ORDER BY
    // naming no column would make every server refuse the statement.
    if (!CampoBusqueda.isEmpty())
        sentencia += QStringLiteral(" ORDER BY ") + CampoBusqueda;
}

void Lib_ClsCons3::MostrarLista(const QString &sentencia, Coleccion &CmpsDevueltos, const QString &Clave,
                                const QString &CampoBusqueda, const QString &ValoresDefault)
{
    // With no list window the lookup shows nothing, and the previous results are left as they
    // were.
    VentanaConsulta *v = VentanasConsulta::Lista();
    if (!v)
        return;
    Pasos::Ejecutar(
        {
            [&] {
                v->StkNivel1 = StkNivel1;
                v->StkNivel2 = StkNivel2;
                v->StkNivel3 = StkNivel3;
                v->StkNivel4 = StkNivel4;
                v->MuestraStock = MuestraStock;
                v->CfgUsaConsultaLIKE = m_usaLike;
                v->OrdenarPorLwv = !sentencia.contains(QLatin1String("ORDER BY"), CI);
                v->FiltroInicial = Clave;
                v->CampoBusqueda = CampoBusqueda;
                // The connection string is taken from the data layer on first need and kept for
                // later lookups.
                if (gConnString.isEmpty())
                    gConnString = DB_Dll::Compartido().gConnString;
                v->Sql = sentencia;
                v->gConnString = gConnString;
                v->CampoDevuelto = CampoDevuelto;
                v->CheckBoxes = Checks;
                v->UsaCantidades = UsaCantidades;
                v->ValoresDefault = ValoresDefault;
                v->CfgBusquedaSinAcentos = BusquedaSinAcentos;
            },
            [&] {
                // The instance's and the window's result collections are dropped before showing,
                // so nothing from an earlier lookup survives into this one's results.
                Valores.reset();
                Cantidades.reset();
                v->CmpsDevueltos.reset();
                v->Valores.reset();
                v->Cantidades.reset();
                v->CmpsDevueltos = CmpsDevueltos;
            },
            [&] {
                // Rows the load checks from the defaults start unchecked when
                // the caller asks for a fresh multiple choice.
                if (Checks)
                    v->DesmarcarTodos();
            },
            [&] { v->MostrarModal(); },
            [&] {
                // Checks goes back to false after every list lookup: a caller that wants multiple
                // choice sets it again each time.
                Checks = false;
                Valores = v->Valores;
                Cantidades = v->Cantidades;
                ValorDevuelto = v->ValorDevuelto;
                // CampoDevuelto is cleared on the window so the next lookup does not inherit it.
                v->CampoDevuelto.clear();
            },
        },
        Pasos::Omitir);
}

void Lib_ClsCons3::MostrarArbol(const QString &sentencia)
{
    // The tree window takes only the statement, the return column, the check mode and the accent
    // switch; its choice comes back in ValorDevuelto and Valores.
    VentanaConsultaArbol *arbol = VentanasConsulta::Arbol();
    if (!arbol)
        return;
    Pasos::Ejecutar(
        {
            [&] {
                arbol->Sql = sentencia;
                arbol->CampoDevuelto = CampoDevuelto;
                arbol->CheckBoxes = Checks;
                arbol->BusquedaSinAcentos = BusquedaSinAcentos;
                Valores.reset();
            },
            [&] { arbol->MostrarModal(); },
            [&] {
                ValorDevuelto = arbol->ValorDevuelto;
                Valores = arbol->Valores;
                Checks = false;
            },
        },
        Pasos::Omitir);
}

void Lib_ClsCons3::Restablecer(Coleccion &CmpsDevueltos)
{
    // Runs after every shown lookup: the caller's return-column collection is emptied and
    // released, and both windows are unloaded and released; an ErrorEjecucion while unloading is
    // swallowed so the release still happens.
    CampoDevuelto.clear();
    if (CmpsDevueltos) {
        CmpsDevueltos->clear();
        CmpsDevueltos.reset();
    }
    if (VentanaConsulta *v = VentanasConsulta::ListaCreada()) {
        v->Valores.reset();
        v->Cantidades.reset();
        try {
            v->Descargar();
        } catch (const ErrorEjecucion &) {
        }
    }
    VentanasConsulta::LiberarLista();
    if (VentanaConsultaArbol *arbol = VentanasConsulta::ArbolCreado()) {
        try {
            arbol->Descargar();
        } catch (const ErrorEjecucion &) {
        }
    }
    VentanasConsulta::LiberarArbol();
}

// ---- Choosers without a statement ----

QString Lib_ClsCons3::ElegirOpcion(const QString &Titulo, bool casillas, const QList<VentanaConsulta::Opcion> &opciones,
                                   qsizetype ancho)
{
    // The list window is loaded here and lists the options given instead of running a statement.
    VentanaConsulta *v = VentanasConsulta::Lista();
    if (!v)
        return {};
    QString elegido;
    Pasos::Ejecutar(
        {
            [&] { v->Cargar(); },
            [&] {
                v->Sql.clear();
                v->CampoDevuelto = Titulo;
                v->CheckBoxes = casillas;
                v->CfgBusquedaSinAcentos = BusquedaSinAcentos;
            },
            [&] { v->PrepararOpciones(Titulo, casillas); },
            [&] { v->ListarOpciones(opciones); },
            [&] {
                // 120 twips a character of the longest text, at most the screen.
                const double ancho120 = double(ancho) * 120;
                const double pantalla = v->AnchoPantalla();
                // For 40 characters the width is 4800, or the screen width if that is less.
                v->FijarAncho(ancho120 < pantalla ? ancho120 : pantalla);
            },
            [&] { v->MostrarModal(); },
            [&] {
                // Check-box mode hands its choices through Valores and returns an empty text;
                // single choice returns the chosen value.
                if (casillas)
                    Valores = v->Valores;
                else
                    elegido = v->ValorDevuelto.toString();
            },
            [&] { v->Descargar(); },
        },
        Pasos::Omitir);
    VentanasConsulta::LiberarLista();
    return elegido;
}

QString Lib_ClsCons3::CheckOpciones(const QString &Titulo, const QVariant &, const QVariantList &Opc)
{
    QList<VentanaConsulta::Opcion> opciones;
    // The width starts at the title's length and grows to the longest option, marker included.
    qsizetype ancho = Titulo.size();
    // Every option is listed, a single one too.
    for (const QString &o : Opciones(Opc)) {
        // The first character is the check marker: "1Rojo" lists Rojo checked, "0Azul" lists Azul
        // unchecked.
        opciones.append({o.mid(1), o.startsWith(u'1')});
        ancho = qMax(ancho, o.size());
    }
    // The checked options are left in Valores.
    ElegirOpcion(Titulo, true, opciones, ancho);
    return {};
}

QString Lib_ClsCons3::MenuOpciones(const QString &Titulo, const QVariantList &Opc)
{
    QList<VentanaConsulta::Opcion> opciones;
    qsizetype ancho = Titulo.size();
    // Menu options are listed as they are, none of them checked; the chosen text is returned.
    for (const QString &o : Opciones(Opc)) {
        opciones.append({o, false});
        ancho = qMax(ancho, o.size());
    }
    return ElegirOpcion(Titulo, false, opciones, ancho);
}

QString Lib_ClsCons3::ConsultaDesdeArchivo(const QString &Titulo, const QString &QueArchivo, const QVariant &)
{
    // Double quotes around the name are removed before the path is resolved.
    const QString ruta = Archivos::UbicarRuta(QString(QueArchivo).remove(u'"'));
    QFile archivo(ruta);
    // A folder, a device or a pipe is no list of lines: reading one may never
    // end, or never stop growing.
    const QFileInfo info(ruta);
    // Only a path that exists and is not a regular file is refused here; a missing one is reported
    // when opening fails.
    if (info.exists() && !info.isFile()) {
        Operador().MsgBox(QStringLiteral("%1 no es un archivo de texto común (es una carpeta, un dispositivo o una "
                                         "tubería): no se puede consultar.")
                              .arg(QueArchivo),
                          DialogoOperador::vbOKOnly | DialogoOperador::vbExclamation);
        return {};
    }
    if (!archivo.open(QIODevice::ReadOnly)) {
        Operador().MsgBox(QStringLiteral("No existe el archivo ") + QueArchivo
                              + QStringLiteral(" que desea consultar consulta "),
                          DialogoOperador::vbOKOnly);
        return {};
    }
    // One byte past the limit is asked for: 4194305 bytes back means the file is larger than 4 MB,
    // and nothing more is read.
    const QByteArray bytes = archivo.read(kMaximoArchivoConsulta + 1);
    archivo.close();
    if (bytes.size() > kMaximoArchivoConsulta) {
        Operador().MsgBox(QStringLiteral("El archivo %1 pesa más de %2 MB: es demasiado grande para elegir una de sus "
                                         "líneas.")
                              .arg(QueArchivo)
                              .arg(kMaximoArchivoConsulta / (1024 * 1024)),
                          DialogoOperador::vbOKOnly | DialogoOperador::vbExclamation);
        return {};
    }
    QString texto = Windows1252::DecodificarArchivo(bytes);
    // Lines end in CR LF, LF or CR; the end of the last line ends the file.
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    if (texto.endsWith(u'\n'))
        texto.chop(1);
    QList<VentanaConsulta::Opcion> opciones;
    qsizetype ancho = Titulo.size();
    // An empty file, or one holding a single line break, lists no option.
    if (!texto.isEmpty()) {
        for (const QString &linea : texto.split(u'\n')) {
            opciones.append({linea, false});
            ancho = qMax(ancho, linea.size());
        }
    }
    return ElegirOpcion(Titulo, false, opciones, ancho);
}
