/*
 * Keeps named lookup definitions (name, table, column list, condition) in a file of fixed-length
 * Windows-1252 records numbered from 1. RegistroConsulta converts one record between its fields
 * and its bytes, and record n sits at byte (n - 1) × kLargo. The global gRegConsulta is shared:
 * after a successful buscar it holds the found record, which CargarDefinicion reads, and the
 * definition writers leave the written record in it. GuardarDefinicion, EscribirRegistro and
 * CrearDefinicionesDefault hold a BloqueoArchivo on the resolved path for the whole operation.
 */
#include "ArchivoConsultas.h"

#include "suite/Archivos.h"
#include "suite/BloqueoArchivo.h"
#include "suite/LibreriaSuite.h"
#include "suite/Windows1252.h"

#include <QFile>

#include <array>

namespace {

QString recortar(QStringView texto)
{
    return Cadenas::Compartida().Recortar(texto);
}


QString ajustar(const QString &texto, qsizetype ancho)
{
    return Cadenas::Compartida().Rellenar(texto, int(ancho));
}

QString sinNulos(const QString &texto)
{
    return Cadenas::Compartida().QuitarCaracteres(texto, QChar(0));
}

[[noreturn]] void errorDeAcceso()
{
    ErrorEjecucion::Lanzar(Errores::ErrorAccesoArchivo, QStringLiteral("Error de acceso a la ruta o el archivo"));
}

[[noreturn]] void desbordamiento()
{
    ErrorEjecucion::Lanzar(Errores::Desbordamiento, QStringLiteral("Desbordamiento"));
}

// Record access opens the file for reading and writing and creates it when it
// is missing. A search only reads, so a file that may not be written is still
// searched; a writer needs the write access.
void abrir(QFile &archivo, bool paraEscribir)
{
    // ReadWrite creates a missing file. Only readers retry read-only, and any other failure raises
    // the access error.
    if (archivo.open(QIODevice::ReadWrite))
        return;
    if (!paraEscribir && archivo.open(QIODevice::ReadOnly))
        return;
    errorDeAcceso();
}

// Record numbers are 16-bit in the suite: a file with more records than that
// cannot be walked, and a record beyond the last number cannot be written.
qint16 cantidadRegistros(const QFile &archivo)
{
    // Integer division ignores a trailing partial record: a file of 3 × kLargo + 10 bytes holds 3
    // records.
    const qint64 cantidad = archivo.size() / RegistroConsulta::kLargo;
    if (cantidad > ArchivoConsultas::kRegistrosMaximos)
        desbordamiento();
    return qint16(cantidad);
}

// The number of a record appended after the complete records; a trailing piece
// shorter than a record is not one and gets overwritten.
qint16 numeroNuevo(const QFile &archivo)
{
    // The number is computed in 32 bits so that count + 1 past the maximum is caught before it is
    // narrowed.
    const qint32 numero = qint32(cantidadRegistros(archivo)) + 1;
    if (numero > ArchivoConsultas::kRegistrosMaximos)
        desbordamiento();
    return qint16(numero);
}

// Walks the records from the first, each one read into the shared buffer, and
// returns the number of the first whose name matches; 0 when none does.
qint16 buscar(QFile &archivo, const QString &definicion)
{
    const QString buscado = recortar(definicion);
    const qint16 cantidad = cantidadRegistros(archivo);
    if (!archivo.seek(0))
        errorDeAcceso();
    // A read shorter than a record raises the access error.
    for (qint32 numero = 1; numero <= cantidad; ++numero) {
        const QByteArray bytes = archivo.read(RegistroConsulta::kLargo);
        if (bytes.size() != RegistroConsulta::kLargo)
            errorDeAcceso();
        gRegConsulta.Leer(bytes);
        // Names are compared trimmed, without NUL characters and ignoring case; the first match
        // wins, so a later record with the same name is never found.
        if (recortar(sinNulos(gRegConsulta.Nombre)).compare(buscado, Qt::CaseInsensitive) == 0)
            return qint16(numero);
    }
    return 0;
}

void escribir(QFile &archivo, qint16 numero, const RegistroConsulta &registro)
{
    const QByteArray bytes = registro.Bytes();
    // Record 3, for example, starts at byte 2 × kLargo; a failed seek, a short write or a failed
    // flush all raise the access error.
    if (!archivo.seek(qint64(numero - 1) * RegistroConsulta::kLargo) || archivo.write(bytes) != bytes.size()
        || !archivo.flush())
        errorDeAcceso();
}

void llenar(RegistroConsulta &registro, const QString &nombre, const QString &tabla, const QString &campos,
            const QString &condicion)
{
    // Each field goes through Rellenar with its width, and the record ends with CR LF.
    registro.Nombre = ajustar(nombre, RegistroConsulta::kAnchoNombre);
    registro.Tabla = ajustar(tabla, RegistroConsulta::kAnchoTabla);
    registro.Campos = ajustar(campos, RegistroConsulta::kAnchoCampos);
    registro.Condicion = ajustar(condicion, RegistroConsulta::kAnchoCondicion);
    registro.FinRegistro = QStringLiteral("\r\n");
}

struct Predeterminada
{
    const char *nombre;
    const char *tabla;
    const char *campos;
};

// The definitions a new file starts with, in file order.
constexpr std::array<Predeterminada, 11> kPredeterminadas = {{
    {"ARTICULOS", "V_MA_ARTICULOS", "|DESCRIPCION|IDARTICULO|"},
    {"CLIENTES", "VT_CLIENTES", "|RAZON_SOCIAL|CODIGO|CONTACTO|"},
    {"PROVEEDORES", "VT_PROVEEDORES", "|RAZON_SOCIAL|CODIGO|"},
    {"CONTACTOS", "MA_CONTACTOS", "|Nombre_y_Apellido|Domicilio|Localidad|Telefono|"},
    {"VENDEDORES", "V_TA_VENDEDORES", "|NOMBRE|IDVENDEDOR|"},
    {"TECNICOS", "V_TA_TECNICOS", "|NOMBRE|IDTECNICO|"},
    {"MANTENIMIENTOS", "V_MA_MANTENIMIENTOS", "|DESCRIPCION|CODIGO|"},
    {"CUENTAS", "MA_CUENTAS", "|DESCRIPCION|CODIGO|"},
    {"TAREAS", "V_TA_Tareas", "|Descripcion|IdTarea|"},
    {"UnidadNegocio", "V_TA_UnidadNegocio", "|Descripcion|Codigo|"},
    {"DEPOSITO", "V_TA_DEPOSITO", "|Descripcion|IdDeposito|"},
}};

} // namespace

// A new record holds blanks at each field's width and CR LF at the end.
RegistroConsulta::RegistroConsulta()
    : Nombre(kAnchoNombre, u' ')
    , Tabla(kAnchoTabla, u' ')
    , Campos(kAnchoCampos, u' ')
    , Condicion(kAnchoCondicion, u' ')
    , FinRegistro(QStringLiteral("\r\n"))
{
}

QByteArray RegistroConsulta::Bytes() const
{
    QByteArray bytes;
    bytes.reserve(kLargo);
    // Fields are appended in file order: Nombre, Tabla, Campos, Condicion, then the record end.
    bytes += Windows1252::Codificar(ajustar(Nombre, kAnchoNombre));
    bytes += Windows1252::Codificar(ajustar(Tabla, kAnchoTabla));
    bytes += Windows1252::Codificar(ajustar(Campos, kAnchoCampos));
    bytes += Windows1252::Codificar(ajustar(Condicion, kAnchoCondicion));
    bytes += Windows1252::Codificar(ajustar(FinRegistro, kAnchoFinRegistro));
    return bytes;
}

void RegistroConsulta::Leer(QByteArrayView bytes)
{
    // The input is cut to one record and padded with blanks if short, so sliced never runs past
    // the end; an empty view gives blank fields.
    QByteArray completo = bytes.first(qMin(bytes.size(), kLargo)).toByteArray();
    if (completo.size() < kLargo)
        completo.append(kLargo - completo.size(), ' ');
    auto campo = [&completo](qsizetype pos, qsizetype ancho) {
        return Windows1252::Decodificar(QByteArrayView(completo).sliced(pos, ancho));
    };
    Nombre = campo(kPosNombre, kAnchoNombre);
    Tabla = campo(kPosTabla, kAnchoTabla);
    Campos = campo(kPosCampos, kAnchoCampos);
    Condicion = campo(kPosCondicion, kAnchoCondicion);
    FinRegistro = campo(kPosFinRegistro, kAnchoFinRegistro);
}

namespace ArchivoConsultas {

bool ExisteEnAuxiliar(const QString &ruta, const QString &Definicion, qint16 &Indice)
{
    QFile archivo(Archivos::UbicarRuta(ruta));
    // Opens read-only when it must and takes no lock.
    abrir(archivo, false);
    const qint16 numero = buscar(archivo, Definicion);
    if (numero == 0)
        return false;
    // Indice is left as it was when the name is not found.
    Indice = numero;
    return true;
}

qint16 GuardarDefinicion(const QString &ruta, const QString &Definicion, const QString &Tabla,
                         const QStringList &Columnas, const QString &Condicion)
{
    const QString nombre = recortar(Definicion);
    // A blank name writes nothing and returns 0, a number no record has.
    if (nombre.isEmpty())
        return 0;
    const QString real = Archivos::UbicarRuta(ruta);
    // The search and the write go under one lock: two instances appending at
    // once would otherwise both take the same new record number.
    const BloqueoArchivo bloqueo(real);
    // archivo is declared after bloqueo, so the file is closed before the lock is released.
    QFile archivo(real);
    abrir(archivo, true);
    // An existing name is overwritten in place and keeps its number; a new name is appended after
    // the last complete record.
    qint16 numero = buscar(archivo, nombre);
    if (numero == 0)
        numero = numeroNuevo(archivo);
    gRegConsulta = RegistroDeDefinicion(nombre, Tabla, Columnas, Condicion);
    escribir(archivo, numero, gRegConsulta);
    return numero;
}

RegistroConsulta RegistroDeDefinicion(const QString &Definicion, const QString &Tabla, const QStringList &Columnas,
                                      const QString &Condicion)
{
    RegistroConsulta registro;
    // Every part is trimmed, and the column list is built before it is trimmed.
    llenar(registro, recortar(Definicion), recortar(Tabla), recortar(ArmarListaCampos(Columnas)), recortar(Condicion));
    return registro;
}

void EscribirRegistro(const QString &ruta, qint16 numero, const QByteArray &bytes)
{
    // Only whole records at numbers from 1 are accepted, and the bytes are written as given.
    if (numero < 1 || bytes.size() != RegistroConsulta::kLargo)
        ErrorEjecucion::Lanzar(Errores::LlamadaNoValida, QStringLiteral("Llamada a procedimiento o argumento no válido"));
    const QString real = Archivos::UbicarRuta(ruta);
    const BloqueoArchivo bloqueo(real);
    QFile archivo(real);
    abrir(archivo, true);
    if (!archivo.seek(qint64(numero - 1) * RegistroConsulta::kLargo) || archivo.write(bytes) != bytes.size()
        || !archivo.flush())
        errorDeAcceso();
}

EscrituraRegistros::EscrituraRegistros(const QString &ruta)
    : m_ruta(Archivos::UbicarRuta(ruta))
{
}

void EscrituraRegistros::Escribir(qint16 numero, const QByteArray &bytes)
{
    if (numero < 1 || bytes.size() != RegistroConsulta::kLargo)
        ErrorEjecucion::Lanzar(Errores::LlamadaNoValida, QStringLiteral("Llamada a procedimiento o argumento no válido"));
    // The file is opened on the first write and kept open for the later ones; no lock is taken
    // here.
    if (!m_archivo) {
        auto archivo = std::make_unique<QFile>(m_ruta);
        abrir(*archivo, true);
        m_archivo = std::move(archivo);
    }
    if (!m_archivo->seek(qint64(numero - 1) * RegistroConsulta::kLargo) || m_archivo->write(bytes) != bytes.size()
        || !m_archivo->flush())
        errorDeAcceso();
}

QList<QByteArray> LeerRegistros(const QString &ruta, qsizetype *resto)
{
    QList<QByteArray> registros;
    if (resto)
        *resto = 0;
    QFile archivo(Archivos::UbicarRuta(ruta));
    // A missing file gives an empty list and resto 0. Otherwise resto counts the bytes after the
    // last complete record, 10 for a file of 2 × kLargo + 10 bytes.
    if (!archivo.exists())
        return registros;
    if (!archivo.open(QIODevice::ReadOnly))
        errorDeAcceso();
    const qint16 cantidad = cantidadRegistros(archivo);
    for (qint32 numero = 1; numero <= cantidad; ++numero) {
        QByteArray bytes = archivo.read(RegistroConsulta::kLargo);
        if (bytes.size() != RegistroConsulta::kLargo)
            errorDeAcceso();
        registros.append(std::move(bytes));
    }
    if (resto)
        *resto = archivo.size() - qint64(cantidad) * RegistroConsulta::kLargo;
    return registros;
}

std::optional<RegistroConsulta> BuscarPorTabla(const QString &ruta, const QString &Tabla)
{
    QFile archivo(Archivos::UbicarRuta(ruta));
    // This reader raises no error: a missing or unreadable file, or reaching the end, gives
    // nullopt. It reads into a local record and leaves gRegConsulta untouched.
    if (!archivo.exists() || !archivo.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString buscada = Tabla.trimmed();
    RegistroConsulta registro;
    for (;;) {
        const QByteArray bytes = archivo.read(RegistroConsulta::kLargo);
        if (bytes.size() < RegistroConsulta::kLargo)
            return std::nullopt;
        registro.Leer(bytes);
        // Characters 0 and 255 are removed from the table name before it is trimmed and compared
        // ignoring case.
        const QString tabla = Cadenas::Compartida().QuitarCaracteres(registro.Tabla, QChar(0), QChar(255)).trimmed();
        if (tabla.compare(buscada, Qt::CaseInsensitive) == 0)
            return registro;
    }
}

DefinicionCargada CargarDefinicion(const QString &ruta, const QString &Definicion)
{
    DefinicionCargada cargada;
    QFile archivo(Archivos::UbicarRuta(ruta));
    abrir(archivo, false);
    // The search stops at the record found, so the buffer already holds it.
    cargada.existe = buscar(archivo, Definicion) != 0;
    if (!cargada.existe)
        return cargada;
    // A found definition whose column list is empty or a single bar has existe true but no columns
    // and no condition; the condition is returned untrimmed.
    const QString lista = recortar(sinNulos(gRegConsulta.Campos));
    if (lista.isEmpty() || lista == u"|")
        return cargada;
    cargada.columnas = SepararListaCampos(lista);
    cargada.condicion = gRegConsulta.Condicion;
    return cargada;
}

QString ArmarListaCampos(const QStringList &Columnas)
{
    // {"A ", " B"} gives "|A|B|", and no columns gives "|".
    QString lista(1, u'|');
    for (const QString &columna : Columnas)
        lista += recortar(columna) + u'|';
    return lista;
}

QStringList SepararListaCampos(const QString &ListaCampos)
{
    QStringList columnas;
    if (ListaCampos.isEmpty())
        return columnas;
    // The first character is skipped as the leading bar, and names are kept untrimmed with blank
    // ones dropped: "|A||B|" gives A and B, while "|A|B" gives only A.
    QStringView resto = QStringView(ListaCampos).sliced(1);
    while (!resto.isEmpty() && resto != u"|") {
        const qsizetype barra = resto.indexOf(u'|');
        // A list cut at the field's width: what follows the last bar is a name
        // that lost its end, so it is not offered as a column.
        if (barra < 0)
            break;
        const QStringView nombre = resto.first(barra);
        if (!recortar(nombre).isEmpty())
            columnas.append(nombre.toString());
        resto = resto.sliced(barra + 1);
    }
    return columnas;
}

void CrearDefinicionesDefault(const QString &ruta)
{
    const QString real = Archivos::UbicarRuta(ruta);
    const BloqueoArchivo bloqueo(real);
    QFile archivo(real);
    abrir(archivo, true);
    // All eleven definitions are appended after any existing records, with no check for names
    // already present. Each number is taken afresh because the file grows with every write.
    for (const Predeterminada &d : kPredeterminadas) {
        const qint16 numero = numeroNuevo(archivo);
        llenar(gRegConsulta, recortar(QString::fromLatin1(d.nombre)), QString::fromLatin1(d.tabla),
               recortar(QString::fromLatin1(d.campos)), QString());
        escribir(archivo, numero, gRegConsulta);
    }
}

}
