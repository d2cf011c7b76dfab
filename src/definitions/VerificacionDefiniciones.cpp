/*
 * Checks stored lookup definitions against database schemas and takes missing columns out of their
 * records. LeerArchivo reads the definitions file once into numbered records, each with the
 * reason, if any, it must not be rewritten. VerificarConexion and VerificarRegistradas then turn
 * each record, per connection, into a finding appended to an Informe, together with notices for
 * what could not be checked. ColumnasAQuitar reduces the findings to the columns to take out per
 * record. QuitarColumnasDeVarios rewrites those records only while their bytes still equal the
 * ones read before checking.
 */
#include "VerificacionDefiniciones.h"

#include "records/ArchivoConsultas.h"
#include "data/db/Dialecto.h"
#include "data/DB_Dll.h"
#include "lookup/Lib_ClsCons3.h"
#include "suite/Archivos.h"
#include "suite/BloqueoArchivo.h"
#include "suite/LibreriaSuite.h"
#include "suite/Windows1252.h"

#include <QFile>
#include <QHash>
#include <QMap>
#include <QSet>
#include <optional>

namespace VerificacionDefiniciones {

namespace {

constexpr auto CI = Qt::CaseInsensitive;

QString recortar(QStringView texto)
{
    return Cadenas::Compartida().Recortar(texto);
}

QString sinNulos(const QString &texto)
{
    return Cadenas::Compartida().QuitarCaracteres(texto, QChar(0));
}

// A name as the schema lists it: without its brackets or quotes and without
// the owner in front ("dbo.[VT_CLIENTES]" is VT_CLIENTES).
QString nombreSimple(const QString &nombre)
{
    const QString n = nombre.trimmed();
    qsizetype desde = 0;
    bool entreCorchetes = false;
    // Only the last dot outside brackets starts the name. So "srv.db.dbo.T" gives "T", while
    // "[a.b]" is kept whole and yields "a.b".
    for (qsizetype i = 0; i < n.size(); ++i) {
        if (n.at(i) == u'[')
            entreCorchetes = true;
        else if (n.at(i) == u']')
            entreCorchetes = false;
        else if (n.at(i) == u'.' && !entreCorchetes)
            desde = i + 1;
    }
    QString parte = n.mid(desde).trimmed();
    // Only one pair of enclosing brackets or double quotes is removed, and a name of one character
    // is left as it is.
    if (parte.size() > 1
        && ((parte.startsWith(u'[') && parte.endsWith(u']')) || (parte.startsWith(u'"') && parte.endsWith(u'"'))))
        parte = parte.mid(1, parte.size() - 2);
    return parte;
}

// A listed column that is a plain name (bracketed or not) is checked against
// the table; anything else (an expression, "X AS Y") is left to the statement.
std::optional<QString> nombreDeColumna(const QString &columna)
{
    const QString n = columna.trimmed();
    // "[Nombre de cliente]" yields the name inside, spaces and all. "[]" is too short for this
    // branch, falls through to the character test and is rejected there.
    if (n.size() > 2 && n.startsWith(u'[') && n.endsWith(u']'))
        return n.mid(1, n.size() - 2);
    if (n.isEmpty())
        return std::nullopt;
    // A space, dot or parenthesis makes the entry an expression, so "X AS Y" and "dbo.X" are both
    // left to the statement.
    for (const QChar c : n)
        if (!c.isLetterOrNumber() && c != u'_' && c != u'@' && c != u'#' && c != u'$')
            return std::nullopt;
    return n;
}

bool contiene(const QStringList &lista, const QString &nombre)
{
    // Membership is tested after trimming and without regard to case, so lists that keep the
    // record's own spelling still match.
    for (const QString &x : lista)
        if (x.trimmed().compare(nombre.trimmed(), CI) == 0)
            return true;
    return false;
}

// The provider's own words for a failure, which name the column or object at fault.
QString mensajeDe(const db::Connection &cn, const ErrorEjecucion &e)
{
    // When the connection's error collection has entries, the first one is used; otherwise the
    // exception's own description.
    const QList<db::Error> &entradas = cn.Errors().Entradas();
    const QString texto = entradas.isEmpty() ? e.Description : entradas.first().Description;
    return texto.trimmed();
}

const char *const kCampos[] = {"Nombre", "Tabla", "Campos", "Condicion", "FinRegistro"};
// Six bounds for five fields: field c spans from kInicios[c] up to kInicios[c + 1], and the last
// field ends at the record length. kCampos names the fields in the same order for the message.
constexpr qsizetype kInicios[] = {RegistroConsulta::kPosNombre, RegistroConsulta::kPosTabla,
                                  RegistroConsulta::kPosCampos, RegistroConsulta::kPosCondicion,
                                  RegistroConsulta::kPosFinRegistro, RegistroConsulta::kLargo};

// Why a record must not be rewritten, or an empty text. A record is rewritten
// only when storing it again, unchanged, through the record operations writes
// exactly the bytes it holds: then taking columns out changes its field list
// and nothing else. `primero` is the number of the first record of its name.
QString impedimentoDe(const QByteArray &bytes, const RegistroConsulta &r, const QString &nombre,
                      const QStringList &columnas, qint16 primero)
{
    // Checked first, because a record without its terminator means the fixed positions of its
    // fields cannot be relied on.
    if (r.FinRegistro != u"\r\n")
        return QStringLiteral("no termina en CR LF: el registro está dañado o el archivo desplazado");
    if (nombre.isEmpty())
        return QStringLiteral("no tiene nombre, y el editor guarda las definiciones por su nombre");
    // primero is nonzero only for a later record repeating an earlier name; for example, a third
    // record named like the first gets 1.
    if (primero != 0)
        return QStringLiteral("el registro %1 lleva el mismo nombre y es el que el editor guarda").arg(primero);
    const QString lista = recortar(sinNulos(r.Campos));
    if (!lista.isEmpty() && !lista.startsWith(u'|'))
        return QStringLiteral("su lista de columnas no empieza con \"|\"");
    if (!lista.isEmpty() && !lista.endsWith(u'|'))
        return QStringLiteral("su lista de columnas está cortada");
    // The store is given the name as the editor finds it, and the other fields as they stand.
    const QByteArray propio = ArchivoConsultas::RegistroDeDefinicion(nombre, r.Tabla, columnas, r.Condicion).Bytes();
    // All five fields are compared, the field list included, so the list rebuilt from the parsed
    // columns must reproduce the stored bytes too. The message names the first field that differs.
    for (int c = 0; c < 5; ++c) {
        const qsizetype desde = kInicios[c], largo = kInicios[c + 1] - kInicios[c];
        if (propio.mid(desde, largo) != bytes.mid(desde, largo))
            return QStringLiteral("no está escrito como lo escribe este programa (campo %1)")
                .arg(QLatin1String(kCampos[c]));
    }
    return {};
}

// The column the lookup searches and orders by: the first listed one.
QString columnaDeBusqueda(const Lib_ClsCons3::SentenciaDefinicion &tal)
{
    // When the lookup needs configuring, its single listed column is the search column, unless it
    // is "*", which gives none.
    return tal.sinConfigurar ? (tal.columnas == u"*" ? QString() : tal.columnas) : tal.campoBusqueda;
}

// Whether the lookup of `registro` runs (its statement with TOP 0) and
// whether an index serves its search column. `propias`: the table's columns, lower case.
Hallazgo::Prueba probarDefinicion(db::Connection &cn, const RegistroConsulta &registro, const QString &objeto,
                                        const QSet<QString> &propias, const Preparar &preparar)
{
    // Called twice for a finding with missing columns: once for the record as stored and once for
    // its reduced copy.
    Hallazgo::Prueba p;
    const Lib_ClsCons3::SentenciaDefinicion prueba = Lib_ClsCons3::ComponerDefinicion(registro, {}, {}, 0);
    p.columnaBusqueda = columnaDeBusqueda(prueba);
    if (prueba.sinConfigurar) {
        p.consulta = Hallazgo::Consulta::SinConfigurar;
        p.mensajeConsulta = QStringLiteral("lista una sola columna: sin una columna de búsqueda dada, pide "
                                           "configurarla y no se muestra");
    } else if (!db::EsSoloLectura(prueba.sentencia)) {
        p.consulta = Hallazgo::Consulta::NoSeProbo;
        p.mensajeConsulta = QStringLiteral("sus columnas o su condición no forman una sola consulta de lectura; no se "
                                           "ejecuta");
    } else {
        try {
            // preparar, when given, rewrites the statement before it runs; the registered
            // connections pass DB_Dll::SinPrefijoAdmin.
            cn.Execute(preparar ? preparar(prueba.sentencia) : prueba.sentencia);
            p.consulta = Hallazgo::Consulta::Corre;
        } catch (const ErrorEjecucion &e) {
            p.consulta = Hallazgo::Consulta::Falla;
            p.mensajeConsulta = mensajeDe(cn, e);
        }
    }

    // The index is queried only when the search column is a plain name the table has. Every other
    // case leaves a detail saying why, which the tooltip shows.
    const std::optional<QString> busqueda = nombreDeColumna(p.columnaBusqueda);
    if (p.columnaBusqueda.isEmpty()) {
        p.indice.detalle = QStringLiteral("no lista columnas");
    } else if (!busqueda) {
        p.indice.detalle = QStringLiteral("la primera columna no es un nombre de columna");
    } else if (!propias.contains(busqueda->toLower())) {
        p.indice.detalle = QStringLiteral("la columna no existe");
    } else {
        try {
            // A failure here affects only the index part of the test; the statement's outcome
            // above stands.
            p.indice = cn.IndiceDeColumna(objeto, *busqueda);
        } catch (const ErrorEjecucion &e) {
            p.indice.detalle = mensajeDe(cn, e);
        }
    }
    return p;
}

// The columns of every table and view of a connection, by lower-case name;
// read once per connection, not once per definition.
using Catalogo = QHash<QString, QSet<QString>>;

Hallazgo verificarRegistro(db::Connection &cn, const QString &conexion, const RegistroLeido &leido,
                           const QSet<QString> &objetos, const std::optional<Catalogo> &catalogo,
                           const Preparar &preparar)
{
    Hallazgo h;
    h.conexion = conexion;
    h.numero = leido.numero;
    h.nombre = leido.nombre;
    h.tabla = leido.tabla;
    h.impedimento = leido.impedimento;
    RegistroConsulta registro;
    registro.Leer(leido.bytes);
    const Lib_ClsCons3::SentenciaDefinicion tal = Lib_ClsCons3::ComponerDefinicion(registro, {}, {}, 0);
    // The names used below come from the composed statement, which may read another table than the
    // one in h.tabla.
    h.tablaLeida = tal.tabla;
    h.columnaBusqueda = columnaDeBusqueda(tal);

    const QString objeto = nombreSimple(h.tablaLeida);
    // The lookup is by simple lower-case name, so owner and brackets do not matter:
    // "dbo.[Clientes]" matches the table "clientes".
    h.objetoExiste = !objeto.isEmpty() && objetos.contains(objeto.toLower());
    // Without the table nothing else is tried: no columns, no statement and no count.
    if (!h.objetoExiste) {
        h.mensajeConsulta = QStringLiteral("no existe la tabla o vista %1").arg(h.tablaLeida);
        return h;
    }

    QSet<QString> propias;
    // The connection-wide catalog is used when it was read; otherwise only this table's columns
    // are asked for.
    if (catalogo) {
        propias = catalogo->value(objeto.toLower());
    } else try {
        db::Recordset rs = cn.OpenSchema(db::adSchemaColumns, {QVariant(), QVariant(), objeto});
        for (; !rs.Eof(); rs.MoveNext())
            propias.insert(rs.Fields(QStringLiteral("COLUMN_NAME")).Value().toString().toLower());
    } catch (const ErrorEjecucion &e) {
        h.mensajeConsulta = QStringLiteral("no se pudieron leer sus columnas: %1").arg(mensajeDe(cn, e));
        return h;
    }
    QStringList quedan;
    // Only plain names are checked, and expressions always stay in quedan. Missing entries keep
    // their stored spelling, so they match the record's list when taken out later.
    for (const QString &columna : leido.columnas) {
        const std::optional<QString> nombre = nombreDeColumna(columna);
        if (nombre && !propias.contains(nombre->toLower()))
            h.faltantes.append(columna);
        else
            quedan.append(columna);
    }

    // The statement as the lookup runs it today; with columns missing, also
    // as it will stand once they are taken out of the record.
    const Hallazgo::Prueba hoy = probarDefinicion(cn, registro, objeto, propias, preparar);
    h.consulta = hoy.consulta;
    h.mensajeConsulta = hoy.mensajeConsulta;
    h.columnaBusqueda = hoy.columnaBusqueda;
    h.indice = hoy.indice;
    // The second test uses a field list built from quedan, which is what the rewrite would store
    // if every missing column were taken out.
    if (!h.faltantes.isEmpty()) {
        RegistroConsulta reducido = registro;
        reducido.Campos = ArchivoConsultas::ArmarListaCampos(quedan);
        h.sinFaltantes = probarDefinicion(cn, reducido, objeto, propias, preparar);
    }

    // The table name goes in as read from the definition, and the count runs only if
    // db::EsSoloLectura accepts the resulting statement.
    const QString conteo = QStringLiteral("SELECT COUNT(*) FROM ") + h.tablaLeida + QStringLiteral(" with(nolock)");
    if (db::EsSoloLectura(conteo)) {
        try {
            db::Recordset rs = cn.Execute(preparar ? preparar(conteo) : conteo);
            // A closed or empty recordset leaves filas untouched.
            if (rs.State() == db::adStateOpen && !rs.Eof())
                h.filas = rs.Fields(0).Value().toLongLong();
        } catch (const ErrorEjecucion &) {
            // -1 marks the count as unknown; the model shows a dash for any negative count.
            h.filas = -1;
        }
    }
    return h;
}

} // namespace

ArchivoLeido LeerArchivo(const QString &ruta)
{
    ArchivoLeido archivo;
    const QList<QByteArray> registros = ArchivoConsultas::LeerRegistros(ruta, &archivo.resto);
    QHash<QString, qint16> primeros;
    // Records are numbered from 1 in file order. The rewrite later uses these numbers to find them
    // again.
    qint16 numero = 0;
    for (const QByteArray &bytes : registros) {
        ++numero;
        RegistroConsulta r;
        r.Leer(bytes);
        RegistroLeido leido;
        leido.numero = numero;
        leido.bytes = bytes;
        leido.nombre = recortar(sinNulos(r.Nombre));
        // The table field loses both NUL and character 255 before trimming, while the name and
        // field list lose only NUL.
        leido.tabla = Cadenas::Compartida().QuitarCaracteres(r.Tabla, QChar(0), QChar(255)).trimmed();
        const QString lista = recortar(sinNulos(r.Campos));
        // A list of just "|" counts as no columns.
        if (!lista.isEmpty() && lista != u"|")
            leido.columnas = ArchivoConsultas::SepararListaCampos(lista);
        const QString clave = leido.nombre.toLower();
        // primeros remembers the first record of each lower-case name. For records "A", "B", "a",
        // the third gets primero = 1 and the first two get 0; nameless records never enter it.
        const qint16 primero = primeros.value(clave, 0);
        if (primero == 0 && !clave.isEmpty())
            primeros.insert(clave, numero);
        leido.impedimento = impedimentoDe(bytes, r, leido.nombre, leido.columnas, primero);
        archivo.registros.append(leido);
    }
    return archivo;
}

void VerificarConexion(db::Connection &cn, const QString &conexion, const ArchivoLeido &archivo,
                       const Preparar &preparar, Informe &informe, const Progreso &progreso)
{
    // The connection is listed even when its check fails below, so the report names every
    // connection tried.
    informe.conexiones.append(conexion);
    QSet<QString> objetos;
    try {
        db::Recordset rs = cn.OpenSchema(db::adSchemaTables);
        for (; !rs.Eof(); rs.MoveNext())
            objetos.insert(rs.Fields(QStringLiteral("TABLE_NAME")).Value().toString().toLower());
    } catch (const ErrorEjecucion &e) {
        // Without the table list no record can be judged, so the whole connection is skipped with
        // a notice.
        informe.avisos.append(QStringLiteral("%1: no se pudo leer la lista de tablas y vistas (%2); no se verificó.")
                                  .arg(conexion, mensajeDe(cn, e)));
        return;
    }
    // Every column at once; should the provider refuse, each definition asks
    // for its own table's, and says so when that fails too.
    std::optional<Catalogo> catalogo;
    // A failure here is silent because verificarRegistro falls back to one table at a time and
    // reports its own failure there.
    try {
        Catalogo leido;
        db::Recordset rs = cn.OpenSchema(db::adSchemaColumns);
        for (; !rs.Eof(); rs.MoveNext())
            leido[rs.Fields(QStringLiteral("TABLE_NAME")).Value().toString().toLower()].insert(
                rs.Fields(QStringLiteral("COLUMN_NAME")).Value().toString().toLower());
        catalogo = std::move(leido);
    } catch (const ErrorEjecucion &) {
    }
    for (const RegistroLeido &leido : archivo.registros) {
        // progreso is called before each record with the connection and definition name. Returning
        // false stops the whole check and marks the report cancelled, keeping the findings already
        // made.
        if (progreso && !progreso(conexion, leido.nombre)) {
            informe.cancelado = true;
            return;
        }
        informe.hallazgos.append(verificarRegistro(cn, conexion, leido, objetos, catalogo, preparar));
    }
}

QString CadenaDeConexion(const RegistroBase &registro)
{
    DB_Dll datos;
    datos.gServidor = recortar(registro.Servidor);
    datos.gDBName = recortar(registro.DbName);
    datos.gUsuario = recortar(registro.Login);
    // The stored password is decoded through the shared Cadenas helper before the connection
    // string is built; the other fields are only trimmed.
    datos.gUserPassWord = Cadenas::Compartida().Decodificar(recortar(registro.Password));
    return datos.ArmarCadenaServidor();
}

void VerificarRegistradas(const QString &rutaBases, const ArchivoLeido &archivo, Informe &informe,
                          const Progreso &progreso)
{
    QFile bases(rutaBases);
    if (!bases.exists()) {
        informe.avisos.append(QStringLiteral("No hay conexiones registradas: no existe %1.").arg(rutaBases));
        return;
    }
    if (!bases.open(QIODevice::ReadOnly)) {
        informe.avisos.append(QStringLiteral("No se pudo leer %1: %2.").arg(rutaBases, bases.errorString()));
        return;
    }
    const QString texto = Windows1252::Decodificar(bases.readAll());
    bases.close();
    const QString archivoBases = RegistroBases::NombreArchivo();
    for (const RegistroBases::LineaBases &linea : RegistroBases::LeerLineas(texto)) {
        const RegistroBase &r = linea.registro;
        // A registered line needs exactly five fields. Any other count is reported with its number
        // of fields, in the singular for one, and the line is skipped.
        if (linea.campos != 5) {
            informe.avisos.append(QStringLiteral("%1, línea %2: tiene %3 y una conexión registrada tiene 5 (nombre, "
                                                 "base, usuario, clave y servidor); no se verificó.")
                                      .arg(archivoBases)
                                      .arg(linea.numero)
                                      .arg(linea.campos == 1 ? QStringLiteral("1 campo")
                                                             : QStringLiteral("%1 campos").arg(linea.campos)));
            continue;
        }
        // A line without a name is called by file and line number, so its notices and findings can
        // still be told apart.
        const QString nombre = recortar(r.Nombre).isEmpty() ? QStringLiteral("%1, línea %2").arg(archivoBases).arg(linea.numero)
                                                            : recortar(r.Nombre);
        if (recortar(r.Servidor).isEmpty() || recortar(r.DbName).isEmpty()) {
            informe.avisos.append(QStringLiteral("%1 (%2, línea %3): no nombra el servidor o la base; no se verificó.")
                                      .arg(nombre, archivoBases)
                                      .arg(linea.numero));
            continue;
        }
        // A cancel between connections takes effect before the next one is opened.
        if (progreso && !progreso(nombre, QStringLiteral("abriendo la conexión"))) {
            informe.cancelado = true;
            return;
        }
        db::Connection cn;
        cn.SetConnectionTimeout(5);
        try {
            // Failing to open a connection only skips that line with a notice; the remaining lines
            // are still checked.
            cn.Open(CadenaDeConexion(r));
        } catch (const ErrorEjecucion &e) {
            informe.avisos.append(QStringLiteral("%1 (%2, línea %3): no se pudo abrir la conexión: %4")
                                      .arg(nombre, archivoBases)
                                      .arg(linea.numero)
                                      .arg(mensajeDe(cn, e)));
            continue;
        }
        // The same progreso reaches VerificarConexion, so a cancel inside it ends this loop at the
        // check below.
        VerificarConexion(cn, nombre, archivo, &DB_Dll::SinPrefijoAdmin, informe, progreso);
        try {
            // Errors on closing are ignored, since the findings are already in the report.
            cn.Close();
        } catch (const ErrorEjecucion &) {
        }
        if (informe.cancelado)
            return;
    }
}

QList<Quita> ColumnasAQuitar(const Informe &informe, std::optional<qint16> numero)
{
    // QMap keeps records in ascending number order, so the quitas come out sorted by record.
    QMap<qint16, QList<const Hallazgo *>> porRegistro;
    for (const Hallazgo &h : informe.hallazgos)
        if (!numero || h.numero == *numero)
            porRegistro[h.numero].append(&h);
    QList<Quita> quitas;
    for (auto it = porRegistro.cbegin(); it != porRegistro.cend(); ++it) {
        Quita q;
        q.numero = it.key();
        // Name, table and impediment come from the file rather than the connection, so the first
        // row of the record serves for all.
        q.nombre = it.value().first()->nombre;
        q.tabla = it.value().first()->tabla;
        q.impedimento = it.value().first()->impedimento;
        QStringList todas;
        std::optional<QStringList> comunes;
        // A connection without the table says nothing about its columns.
        for (const Hallazgo *h : it.value()) {
            if (!h->objetoExiste)
                continue;
            for (const QString &f : h->faltantes)
                if (!contiene(todas, f))
                    todas.append(f);
            // The first connection with the table starts the intersection, and each later one
            // keeps only the columns it also lacks.
            if (!comunes) {
                comunes = h->faltantes;
                continue;
            }
            QStringList siguen;
            for (const QString &f : std::as_const(*comunes))
                if (contiene(h->faltantes, f))
                    siguen.append(f);
            comunes = siguen;
        }
        // Example: connection A lacks X and Y, and connection B lacks Y. Then columnas = [Y] and
        // conservadas = [X], because B still has X. If no connection had the table, comunes stays
        // empty and the record yields nothing.
        q.columnas = comunes.value_or(QStringList());
        for (const QString &f : std::as_const(todas))
            if (!contiene(q.columnas, f))
                q.conservadas.append(f);
        // Records with nothing missing on any connection are left out of the result.
        if (!q.columnas.isEmpty() || !q.conservadas.isEmpty())
            quitas.append(q);
    }
    return quitas;
}

QString QuitarColumnas(const QString &ruta, const RegistroLeido &leido, const QStringList &columnas)
{
    // A single request; an empty text back means the record was rewritten.
    return QuitarColumnasDeVarios(ruta, {{&leido, columnas}}).value(0);
}

QStringList QuitarColumnasDeVarios(const QString &ruta, const QList<std::pair<const RegistroLeido *, QStringList>> &pedidos,
                                   const std::function<bool(qsizetype hechos)> &avance)
{
    // motivos receives one entry per request handled, in order: empty on success, the reason
    // otherwise. A stop by avance leaves it shorter than pedidos.
    QStringList motivos;
    motivos.reserve(pedidos.size());
    const auto cual = [](const RegistroLeido &leido) {
        return QStringLiteral("El registro %1 (%2)").arg(leido.numero).arg(leido.nombre);
    };
    // Each record is read, compared and rewritten under one lock: an editor
    // saving it meanwhile in another instance must not be undone. The file is
    // read once for all of them; each record is written whole in one write,
    // so stopping between two leaves every record rewritten or untouched.
    std::optional<BloqueoArchivo> bloqueo;
    ArchivoLeido actual;
    QString fallaLectura;
    try {
        // The lock is taken before the file is reread and lasts until the function returns.
        bloqueo.emplace(Archivos::UbicarRuta(ruta));
        actual = LeerArchivo(ruta);
    } catch (const ErrorEjecucion &e) {
        // A failure to lock or read is not rethrown. Instead, every request that gets past its own
        // impediment reports this same text.
        fallaLectura = QStringLiteral("No se pudo leer %1: %2").arg(ruta, e.Description.trimmed());
    }
    // One opening of the file for every record rewritten, under the same lock.
    std::optional<ArchivoConsultas::EscrituraRegistros> escritura;
    // Nothing is opened for writing when the reread failed.
    if (fallaLectura.isEmpty())
        escritura.emplace(ruta);
    // fuera keeps every byte except the field list: the part before Campos and everything from
    // Condicion on.
    const auto fuera = [](const QByteArray &b) {
        return b.first(RegistroConsulta::kPosCampos) + b.sliced(RegistroConsulta::kPosCondicion);
    };
    for (qsizetype i = 0; i < pedidos.size(); ++i) {
        if (avance && !avance(i))
            break;
        const RegistroLeido &leido = *pedidos.at(i).first;
        const QStringList &columnas = pedidos.at(i).second;
        // An impediment found at verification time is reported before the reread is consulted.
        if (!leido.impedimento.isEmpty()) {
            motivos.append(QStringLiteral("%1 no se reescribe: %2.").arg(cual(leido), leido.impedimento));
            continue;
        }
        if (!fallaLectura.isEmpty()) {
            motivos.append(fallaLectura);
            continue;
        }
        // The record is found again by its number, counted from 1; a number beyond the reread file
        // means the record is gone.
        RegistroLeido *ahora = leido.numero >= 1 && leido.numero <= actual.registros.size()
            ? &actual.registros[leido.numero - 1]
            : nullptr;
        // Any change to the bytes since they were read for the check refuses the rewrite.
        if (!ahora || ahora->bytes != leido.bytes) {
            motivos.append(QStringLiteral("%1 cambió desde que se verificó; verifique de nuevo.").arg(cual(leido)));
            continue;
        }
        if (!ahora->impedimento.isEmpty()) {
            motivos.append(QStringLiteral("%1 no se reescribe: %2.").arg(cual(leido), ahora->impedimento));
            continue;
        }
        QStringList quedan;
        for (const QString &c : ahora->columnas)
            if (!contiene(columnas, c))
                quedan.append(c);
        // If none of the requested columns is listed, there is nothing to write.
        if (quedan.size() == ahora->columnas.size()) {
            motivos.append(QStringLiteral("%1 no lista ninguna de esas columnas.").arg(cual(leido)));
            continue;
        }
        // Being the first record of its name, it is the one the store would
        // find and write; only its field list may change.
        RegistroConsulta registro;
        registro.Leer(ahora->bytes);
        const QByteArray nuevos =
            ArchivoConsultas::RegistroDeDefinicion(ahora->nombre, registro.Tabla, quedan, registro.Condicion).Bytes();
        // Confirms that the rebuilt record differs from the stored one only in its field list.
        if (fuera(nuevos) != fuera(ahora->bytes)) {
            motivos.append(QStringLiteral("%1 no quedaría como se espera; no se reescribió.").arg(cual(leido)));
            continue;
        }
        try {
            escritura->Escribir(leido.numero, nuevos);
        } catch (const ErrorEjecucion &e) {
            motivos.append(QStringLiteral("No se pudo reescribir el registro %1 (%2) en %3: %4")
                               .arg(QString::number(leido.numero), leido.nombre, ruta, e.Description.trimmed()));
            continue;
        }
        // After a write, the reread copy is updated to the bytes just written.
        ahora->bytes = nuevos;
        ahora->columnas = quedan;
        motivos.append(QString());
    }
    return motivos;
}

}
