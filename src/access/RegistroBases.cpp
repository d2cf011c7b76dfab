/*
 * Reads and appends the registered-connections file. The text is decoded from Windows-1252 and
 * walked by LectorBases, whose position carries over between calls, so each Siguiente takes the
 * next five fields. ListarNombres and BuscarBase read the whole file through a step runner; when a
 * read fails, it reports the failure to the operator and can repeat the read. LeerLineas splits
 * the same text by physical lines for diagnostics. AgregarBase inspects the file's tail, then
 * appends one line with an encoded password and fields quoted as needed. The helpers throw
 * ErrorEjecucion on failed reads or writes.
 */
#include "RegistroBases.h"

#include "data/ManejarError.h"
#include "suite/Archivos.h"
#include "suite/DialogoOperador.h"
#include "suite/LibreriaSuite.h"
#include "suite/Pasos.h"
#include "suite/Windows1252.h"

#include <QFile>

namespace {

// Trims through the suite's shared string helper, which decides the characters removed; the byte
// version below drops only spaces.
QString recortarEspacios(QStringView texto)
{
    return Cadenas::Compartida().Recortar(texto);
}

// Only space and tab count as blanks; line ends are kept apart because they end fields.
bool esBlanco(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool esFinDeLinea(QChar c)
{
    return c == u'\r' || c == u'\n';
}


// Byte-level trim for the raw file tail: only ASCII spaces are dropped, so a tail holding a tab or
// a lone CR is not empty. Example: "  ab " gives "ab"; "   " gives an empty array.
QByteArray recortarEspacios(const QByteArray &bytes)
{
    qsizetype inicio = 0, fin = bytes.size();
    while (inicio < fin && bytes.at(inicio) == ' ')
        ++inicio;
    while (fin > inicio && bytes.at(fin - 1) == ' ')
        --fin;
    return bytes.mid(inicio, fin - inicio);
}

// Never returns; the message carries the file name as the QFile holds it.
[[noreturn]] void fallaAcceso(const QFile &archivo)
{
    ErrorEjecucion::Lanzar(Errores::ErrorAccesoArchivo,
                           QStringLiteral("Error de acceso a la ruta o el archivo: ") + archivo.fileName());
}

// The whole file as text; a missing file is an empty text.
QString leerTexto(const QString &ruta)
{
    QFile archivo(ruta);
    // Checked before opening, so a missing file reads as empty text rather than as an access
    // error.
    if (!archivo.exists())
        return {};
    if (!archivo.open(QIODevice::ReadOnly))
        fallaAcceso(archivo);
    const QByteArray bytes = archivo.readAll();
    // readAll has no failure result of its own, so the device's error state is checked after it.
    if (archivo.error() != QFileDevice::NoError)
        fallaAcceso(archivo);
    // The file is kept in the ANSI code page, so the bytes are decoded as Windows-1252, not as
    // UTF-8.
    return Windows1252::Decodificar(bytes);
}

// Reads the file for a routine of the access window: a failure is told to the
// operator; when `reintentable`, retry reads again. Empty when the routine goes
// on without the file.
QString leerParaRutina(const QString &ruta, const QString &rutina, bool reintentable)
{
    QString texto;
    // When the step throws, ManejarError reports it under the routine's name. Repetir is chosen
    // only for a retry answer on a retryable read; otherwise the runner leaves with texto
    // unchanged, which is empty because the failed assignment never happened.
    Pasos::Ejecutar({[&] { texto = leerTexto(ruta); }}, [&](const ErrorEjecucion &e) {
        return ManejarError(e, RegistroErrores::kEstiloPorDefecto, rutina) == DialogoOperador::vbRetry && reintentable
            ? Pasos::Accion::Repetir
            : Pasos::Accion::Salir;
    });
    return texto;
}

// Mirrors LeerCampo's rules. The value is trimmed, then quoted only when it holds a comma, CR or
// LF or starts with a quote, and inner quotes are doubled. Example: A,"B" becomes "A,""B""", while
// VENTAS stays unquoted.
QByteArray campoEscrito(const QString &valor)
{
    const QString campo = recortarEspacios(valor);
    const bool entreComillas = campo.contains(u',') || campo.contains(u'\r') || campo.contains(u'\n')
        || campo.startsWith(u'"');
    if (!entreComillas)
        return Windows1252::Codificar(campo);
    return '"' + Windows1252::Codificar(QString(campo).replace(u'"', QStringLiteral("\"\""))) + '"';
}

} // namespace

// ---- LectorBases ----

LectorBases::LectorBases(const QString &texto)
    : m_texto(texto)
{
}

// Leaves the cursor on a line end when one follows, so the field ends there.
void LectorBases::SaltarBlancos()
{
    while (m_pos < m_texto.size() && esBlanco(m_texto.at(m_pos)))
        ++m_pos;
}

// Spaces, tabs and line ends are skipped together, so any run of empty or blank-only lines is
// passed over.
void LectorBases::SaltarLineasEnBlanco()
{
    while (m_pos < m_texto.size() && (esBlanco(m_texto.at(m_pos)) || esFinDeLinea(m_texto.at(m_pos))))
        ++m_pos;
}

// Scans with a local index so that testing the end does not move m_pos; the next LeerCampo skips
// the same characters itself.
bool LectorBases::Fin()
{
    qsizetype p = m_pos;
    while (p < m_texto.size() && (esBlanco(m_texto.at(p)) || esFinDeLinea(m_texto.at(p))))
        ++p;
    return p >= m_texto.size();
}

QString LectorBases::LeerCampo()
{
    // A field that begins a line may be preceded by blank lines; one that
    // follows a comma ends at the line end, empty if nothing is in between.
    const bool inicioDeLinea = m_pos == 0 || esFinDeLinea(m_texto.at(m_pos - 1));
    if (inicioDeLinea)
        SaltarLineasEnBlanco();
    else
        SaltarBlancos();

    QString campo;
    const qsizetype total = m_texto.size();
    // Quoted field: characters are copied up to a lone quote, and a doubled quote adds one quote
    // and goes on. A quote never closed runs to the end of the text.
    if (m_pos < total && m_texto.at(m_pos) == u'"') {
        ++m_pos;
        while (m_pos < total) {
            const QChar c = m_texto.at(m_pos++);
            if (c != u'"') {
                campo.append(c);
            } else if (m_pos < total && m_texto.at(m_pos) == u'"') {
                campo.append(c);
                ++m_pos;
            } else {
                break;
            }
        }
        // Whatever stands between the closing quote and the separator is dropped.
        while (m_pos < total && m_texto.at(m_pos) != u',' && !esFinDeLinea(m_texto.at(m_pos)))
            ++m_pos;
    } else {
        // Unquoted field: it runs up to a comma or line end, and its trailing blanks are cut here.
        // Example: "  abc  ,x" gives "abc" and leaves m_pos on the comma.
        const qsizetype inicio = m_pos;
        while (m_pos < total && m_texto.at(m_pos) != u',' && !esFinDeLinea(m_texto.at(m_pos)))
            ++m_pos;
        qsizetype fin = m_pos;
        while (fin > inicio && esBlanco(m_texto.at(fin - 1)))
            --fin;
        campo = m_texto.mid(inicio, fin - inicio);
    }

    // Exactly one separator is consumed, and CR LF counts as one, so the next field's line-start
    // test sees the LF. At the end of the text nothing is consumed and later fields read as empty.
    if (m_pos < total) {
        const QChar separador = m_texto.at(m_pos++);
        if (separador == u'\r' && m_pos < total && m_texto.at(m_pos) == u'\n')
            ++m_pos;
    }
    return campo;
}

// The record boundary is only this count of five fields, not the line structure.
RegistroBase LectorBases::Siguiente()
{
    RegistroBase r;
    r.Nombre = LeerCampo();
    r.DbName = LeerCampo();
    r.Login = LeerCampo();
    r.Password = LeerCampo();
    r.Servidor = LeerCampo();
    return r;
}

// ---- RegistroBases ----

QString RegistroBases::Ruta()
{
    return Archivos::Ubicar(ContextoAplicacion::Compartido().CarpetaAplicacion(), NombreArchivo());
}

// Each field is written as given, so the password must already be encoded; AgregarBase encodes it
// before building the line.
QByteArray RegistroBases::LineaRegistro(const RegistroBase &r)
{
    return campoEscrito(r.Nombre) + ',' + campoEscrito(r.DbName) + ',' + campoEscrito(r.Login) + ','
        + campoEscrito(r.Password) + ',' + campoEscrito(r.Servidor);
}

void RegistroBases::AgregarBase(const QString &ruta, const QString &Nombre, const QString &DbName,
                                const QString &Login, const QString &Password, const QString &Servidor)
{
    const QString codificado = Cadenas::Compartida().Codificar(Password);

    // The old content is read only to inspect its tail; the write below appends instead of
    // rewriting the file.
    QByteArray anterior;
    {
        QFile archivo(ruta);
        if (archivo.exists()) {
            if (!archivo.open(QIODevice::ReadOnly))
                fallaAcceso(archivo);
            anterior = archivo.readAll();
        }
    }
    // The text after the last CR LF: anything but blanks there is a last line
    // still waiting for its line break.
    const qsizetype ultimoSalto = anterior.lastIndexOf("\r\n");
    const QByteArray ultimaPieza = ultimoSalto < 0 ? anterior : anterior.mid(ultimoSalto + 2);

    QByteArray linea;
    // Example: a file ending in "X,db,l,p,s" with no CR LF gets the new line prefixed by CR, which
    // both LectorBases and LeerLineas take as a line end. A file ending in CR LF, or in spaces
    // after it, gets no prefix.
    if (!recortarEspacios(ultimaPieza).isEmpty())
        linea += '\r';
    linea += LineaRegistro({Nombre, DbName, Login, codificado, Servidor}) + "\r\n";

    QFile archivo(ruta);
    // Append mode leaves the earlier records untouched; a short write counts as a failure.
    if (!archivo.open(QIODevice::WriteOnly | QIODevice::Append) || archivo.write(linea) != linea.size())
        fallaAcceso(archivo);
    archivo.close();
    // Closing flushes buffered data, so the error state is checked again after close.
    if (archivo.error() != QFileDevice::NoError)
        fallaAcceso(archivo);
}

void RegistroBases::AgregarBase(const QString &Nombre, const QString &DbName, const QString &Login,
                                const QString &Password, const QString &Servidor)
{
    AgregarBase(Ruta(), Nombre, DbName, Login, Password, Servidor);
}

QList<RegistroBase> RegistroBases::LeerRegistros(const QString &texto)
{
    QList<RegistroBase> registros;
    LectorBases lector(texto);
    // Fin is tested before each record, so trailing blank lines add no empty record; a partial
    // last record still yields one, with its missing fields empty.
    while (!lector.Fin())
        registros.append(lector.Siguiente());
    return registros;
}

QList<RegistroBases::LineaBases> RegistroBases::LeerLineas(const QString &texto)
{
    QList<LineaBases> lineas;
    int numero = 1;
    qsizetype inicio = 0;
    // The state flips on every quote, so a doubled quote inside a field flips twice and leaves it
    // unchanged; a line end while quoted belongs to the field.
    bool entreComillas = false;
    int comas = 0;
    // Blank lines are counted in numero but not listed, and each kept line is parsed alone by a
    // fresh reader. Example: "a,b,c" gives campos 3, with Password and Servidor empty.
    const auto cerrar = [&](qsizetype fin) {
        const QString linea = texto.mid(inicio, fin - inicio);
        if (!linea.trimmed().isEmpty()) {
            LineaBases l;
            l.numero = numero;
            l.campos = comas + 1;
            l.registro = LectorBases(linea).Siguiente();
            lineas.append(l);
        }
        // Reset for blank lines too, so each line counts only its own commas.
        comas = 0;
    };
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (c == u'"') {
            entreComillas = !entreComillas;
        } else if (!entreComillas && c == u',') {
            ++comas;
        } else if (!entreComillas && esFinDeLinea(c)) {
            cerrar(i);
            // CR LF is stepped over as one line end; a lone CR or a lone LF also ends a line.
            if (c == u'\r' && i + 1 < texto.size() && texto.at(i + 1) == u'\n')
                ++i;
            inicio = i + 1;
            ++numero;
        }
    }
    // The last line may lack a line end, so it is closed here as well.
    cerrar(texto.size());
    return lineas;
}

QStringList RegistroBases::ListarNombres(const QString &ruta)
{
    QStringList nombres;
    // ExisteArchivo counts an unreadable file as absent, so such a file gives an empty list
    // without a report.
    if (!ExisteArchivo(ruta))
        return nombres;
    LectorBases lector(leerParaRutina(ruta, QStringLiteral("FormLoad"), true));
    while (!lector.Fin()) {
        const RegistroBase r = lector.Siguiente();
        // The name is tested trimmed but kept as it was read.
        if (!recortarEspacios(r.Nombre).isEmpty())
            nombres.append(r.Nombre);
    }
    return nombres;
}

bool RegistroBases::BuscarBase(const QString &ruta, const QString &nombre, QString &Servidor, QString &DbName)
{
    if (!ExisteArchivo(ruta))
        return false;
    const QString buscado = recortarEspacios(nombre);
    // Read without retry. A failed read leaves the text empty, so the search finds nothing and
    // returns false.
    LectorBases lector(leerParaRutina(ruta, QStringLiteral("DatosBase"), false));
    while (!lector.Fin()) {
        const RegistroBase r = lector.Siguiente();
        // Exact comparison, letter case included; the first match wins over later records of the
        // same name.
        if (recortarEspacios(r.Nombre) == buscado) {
            // Outputs are written only on a match, so otherwise callers keep the values they
            // passed in.
            Servidor = r.Servidor;
            DbName = r.DbName;
            return true;
        }
    }
    return false;
}

bool ExisteArchivo(const QString &ruta)
{
    QString limpia = ruta;
    // Quotes are removed wherever they stand in the path, not only at its ends.
    limpia.remove(u'"');
    if (limpia.isEmpty())
        return false;
    QFile archivo(limpia);
    // Judged by opening; the QFile closes the file when it goes out of scope.
    return archivo.open(QIODevice::ReadOnly);
}
