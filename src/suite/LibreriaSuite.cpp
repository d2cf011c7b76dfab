/*
 * Provides the suite's shared runtime services, each a function-local static made on its first
 * Compartido or Compartida call. ContextoAplicacion decides the folders depending on whether the
 * program runs from its own folder or installed under bin/. ArchivoIni resolves bare file names
 * against CarpetaAplicacion and reads settings from them. Cadenas holds the string helpers and the
 * reversible password encoding. Every box and dialog goes through Operador(), so the operator sees
 * whatever DialogoOperador is installed.
 */
#include "LibreriaSuite.h"

#include "Archivos.h"
#include "DialogoOperador.h"
#include "Plataforma.h"
#include "Windows1252.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <QStandardPaths>
#include <QSysInfo>
#include <QUrl>
#include <QtMath>

#include <cmath>
#include <limits>
#include <pwd.h>
#include <unistd.h>

// ---- ContextoAplicacion ----

ContextoAplicacion &ContextoAplicacion::Compartido()
{
    static ContextoAplicacion contexto;
    return contexto;
}

namespace {

// Where the installed program's shared files and helpers are, from its bin/.
#ifndef DC_DATOS_INSTALADOS
#define DC_DATOS_INSTALADOS "../share/defconsultas"
#endif
#ifndef DC_AUXILIARES_INSTALADOS
#define DC_AUXILIARES_INSTALADOS "../lib/defconsultas"
#endif

// The program folder ends in '/', so joining it to a path relative to bin/ and cleaning it gives,
// for example, "/usr/bin/" + "../share/defconsultas" → "/usr/share/defconsultas/".
QString carpetaInstalada(const QString &programa, const char *relativa)
{
    return Cadenas::Compartida().CarpetaConBarra(QDir::cleanPath(programa + QLatin1String(relativa)));
}

} // namespace

QString ContextoAplicacion::CarpetaPrograma() const
{
    // applicationDirPath needs a QCoreApplication; without one, the current directory is used.
    const QString carpeta = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                         : QDir::currentPath();
    return Cadenas::Compartida().CarpetaConBarra(carpeta);
}

bool ContextoAplicacion::Instalado() const
{
    const QString programa = CarpetaPrograma();
    // Installed means three things hold: a QCoreApplication exists, no Styles sits beside the
    // program, and the shared data folder has a Styles folder. A build tree with Styles beside the
    // binary therefore never counts as installed.
    return QCoreApplication::instance() && !QFileInfo::exists(Archivos::Ubicar(programa, QStringLiteral("Styles")))
        && QFileInfo(carpetaInstalada(programa, DC_DATOS_INSTALADOS) + QStringLiteral("Styles")).isDir();
}

QString ContextoAplicacion::CarpetaAplicacion() const
{
    // A folder set by AsignarCarpeta takes precedence over both rules below.
    if (!m_carpeta.isEmpty())
        return Cadenas::Compartida().CarpetaConBarra(m_carpeta);
    if (Instalado()) {
        const QString datos = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        // If the data location is empty or cannot be created, the program folder is used even when
        // the program is installed.
        if (!datos.isEmpty() && QDir().mkpath(datos))
            return Cadenas::Compartida().CarpetaConBarra(datos);
    }
    return CarpetaPrograma();
}

QString ContextoAplicacion::CarpetaDe(const QString &nombre) const
{
    const QString aplicacion = CarpetaAplicacion();
    // When not installed, this always answers the application folder. When installed, it answers
    // that folder only if it holds nombre, so files an administrator copies there take the place
    // of the shared ones.
    if (!Instalado() || QFileInfo::exists(Archivos::Ubicar(aplicacion, nombre)))
        return aplicacion;
    return carpetaInstalada(CarpetaPrograma(), DC_DATOS_INSTALADOS);
}

QString ContextoAplicacion::CarpetaAuxiliares() const
{
    return Instalado() ? carpetaInstalada(CarpetaPrograma(), DC_AUXILIARES_INSTALADOS) : CarpetaPrograma();
}

QString ContextoAplicacion::NombreEjecutable() const
{
    if (!m_ejecutable.isEmpty())
        return m_ejecutable;
    // completeBaseName drops only the last suffix, so "DefConsultas.bin" gives "DefConsultas".
    if (QCoreApplication::instance())
        return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return QStringLiteral("DefConsultas");
}

void ContextoAplicacion::AsignarCarpeta(const QString &carpeta)
{
    m_carpeta = carpeta;
}

QString ContextoAplicacion::ArchivoIcono() const
{
    // The folder is chosen by where iconos is found, then the file's path inside it is appended.
    return CarpetaDe(QStringLiteral("iconos")) + QStringLiteral("iconos/defconsultas.svg");
}

void ContextoAplicacion::AsignarNombreEjecutable(const QString &nombre)
{
    m_ejecutable = nombre;
}

// ---- ArchivoIni ----

ArchivoIni &ArchivoIni::Compartido()
{
    static ArchivoIni ini;
    return ini;
}

namespace {

QString rutaIni(const QString &archivo)
{
    // Absolute names go through Archivos::UbicarRuta; relative ones go through Archivos::Ubicar in
    // the application folder.
    if (QFileInfo(archivo).isAbsolute())
        return Archivos::UbicarRuta(archivo);
    return Archivos::Ubicar(ContextoAplicacion::Compartido().CarpetaAplicacion(), archivo);
}

template <typename F>
void recorrerSeccion(const QString &archivo, const QString &seccion, F &&alEncontrar)
{
    // Calls alEncontrar with each trimmed key and value of the section, in file order, until it
    // returns false. A missing or unreadable file never calls it, so callers keep their defaults.
    QFile f(rutaIni(archivo));
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QString texto = Windows1252::DecodificarArchivo(f.readAll());
    bool dentro = false;
    // Splitting on '\n' and then trimming each line also drops the '\r' of CRLF files.
    for (QStringView linea : QStringView(texto).split(u'\n')) {
        linea = linea.trimmed();
        if (linea.isEmpty() || linea.startsWith(u';') || linea.startsWith(u'#'))
            continue;
        if (linea.startsWith(u'[')) {
            const qsizetype cierre = linea.indexOf(u']');
            // Every header decides afresh, so a section written in several places in the file is
            // read in all of them. A '[' with no ']' leaves the keys after it outside any section
            // until the next header.
            dentro = cierre > 0 && linea.mid(1, cierre - 1).trimmed().compare(seccion, Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype igual = linea.indexOf(u'=');
        if (!dentro || igual <= 0)
            continue; // a line without "=" or without a key is passed over
        // Only the first '=' splits the line: "a = b=c" gives key "a" and value "b=c".
        if (!alEncontrar(linea.left(igual).trimmed().toString(), linea.mid(igual + 1).trimmed().toString()))
            return;
    }
}

} // namespace

QString ArchivoIni::LeerIni(const QString &archivo, const QString &seccion, const QString &clave,
                            const QString &porDefecto) const
{
    QString valor = porDefecto;
    // The first matching key wins and stops the walk; an empty value still replaces porDefecto.
    recorrerSeccion(archivo, seccion, [&](const QString &k, const QString &v) {
        if (k.compare(clave, Qt::CaseInsensitive) != 0)
            return true;
        valor = v;
        return false;
    });
    return valor;
}

QList<QPair<QString, QString>> ArchivoIni::LeerSeccion(const QString &archivo, const QString &seccion) const
{
    QList<QPair<QString, QString>> pares;
    recorrerSeccion(archivo, seccion, [&](const QString &k, const QString &v) {
        // Duplicate keys are all kept, each in its own pair.
        pares.append({k, v});
        return true;
    });
    return pares;
}

// ---- Equipo ----

Equipo &Equipo::Compartido()
{
    static Equipo equipo;
    return equipo;
}

QString Equipo::NombreEquipo() const
{
    return QSysInfo::machineHostName();
}

QString Equipo::UsuarioEquipo() const
{
    // USER and LOGNAME may be unset (services, CI): ask the password database.
    if (const passwd *pw = ::getpwuid(::geteuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    // Reached only when the password database has no entry; the result is empty if USER is unset
    // too.
    return qEnvironmentVariable("USER");
}

QString Equipo::CarpetaSistema() const
{
    if (!m_carpetaSistema.isEmpty())
        return m_carpetaSistema;
    // The machine-wide folder that survives restarts and every user may write.
    const QFileInfo varTmp(QStringLiteral("/var/tmp"));
    // /var/tmp is used only if it is a writable folder; otherwise Qt's temporary folder is used.
    if (varTmp.isDir() && varTmp.isWritable())
        return varTmp.absoluteFilePath();
    return QDir::tempPath();
}

void Equipo::AsignarCarpetaSistema(const QString &carpeta)
{
    m_carpetaSistema = carpeta;
}

bool Equipo::AbrirDocumento(int, const QString &, const QString &destino, const QString &,
                            const QString &, int) const
{
    // Only destino is read. Surrounding double quotes are removed, so "\"my file.pdf\"" becomes my
    // file.pdf.
    QString ruta = destino.trimmed();
    if (ruta.size() >= 2 && ruta.startsWith(u'"') && ruta.endsWith(u'"'))
        ruta = ruta.mid(1, ruta.size() - 2);
    // An existing path opens as an absolute local file URL. Anything else is read by
    // QUrl::fromUserInput, which turns text such as a web address into a URL.
    const QUrl url = QFileInfo::exists(ruta) ? QUrl::fromLocalFile(QFileInfo(ruta).absoluteFilePath())
                                             : QUrl::fromUserInput(ruta);
    // The result is QDesktopServices' answer on whether some program took the URL.
    return QDesktopServices::openUrl(url);
}

// ---- Cadenas ----

Cadenas &Cadenas::Compartida()
{
    static Cadenas cadenas;
    return cadenas;
}

QString Cadenas::CarpetaConBarra(const QString &carpeta) const
{
    QString c = carpeta;
    // All trailing '/' and '\' are dropped before one '/' is added, so "datos//" and "datos\" both
    // give "datos/"; the root "/" stays as it is.
    while (c.size() > 1 && (c.endsWith(u'/') || c.endsWith(u'\\')))
        c.chop(1);
    if (c == u"/")
        return c;
    return c + u'/';
}

namespace {

// Passwords are encoded within two alphabets so the stored form stays the same
// length and of the same kind of characters: printable ASCII without the
// apostrophe (so an ordinary stored password never needs quoting), and the rest
// of the Basic Multilingual Plane below the surrogates. Other code units
// (controls, the apostrophe, surrogates, private use) are kept as they are.
constexpr char16_t kAsciiDesde = 0x20, kAsciiHasta = 0x7E, kApostrofe = u'\'';
// 0x7E - 0x20 is 94, which is the 95 printable characters less the apostrophe.
constexpr int kAsciiTamano = kAsciiHasta - kAsciiDesde; // 95 characters less the apostrophe
constexpr char16_t kAmplioDesde = 0xA0, kAmplioHasta = 0xD7FF;
constexpr int kAmplioTamano = kAmplioHasta - kAmplioDesde + 1;

// indiceAscii and caracterAscii map between the alphabet and 0-93, skipping the apostrophe: '('
// (0x28) is index 7, and index 7 gives back '('.
int indiceAscii(char16_t c) { return c - kAsciiDesde - (c > kApostrofe ? 1 : 0); }
char16_t caracterAscii(int i) { char16_t c = char16_t(kAsciiDesde + i); return c >= kApostrofe ? c + 1 : c; }

// The shift depends only on the position: 29 at position 0, 49 at 1, 75 at 2. qint64 keeps 3·p²
// from overflowing on long texts.
int desplazamiento(qsizetype posicion)
{
    const qint64 p = posicion;
    return int((29 + 17 * p + 3 * p * p) % 9973);
}

QString rotar(const QString &texto, int signo)
{
    QString r = texto;
    for (qsizetype i = 0; i < r.size(); ++i) {
        const char16_t c = r.at(i).unicode();
        const int d = desplazamiento(i) * signo;
        if (c >= kAsciiDesde && c <= kAsciiHasta && c != kApostrofe) {
            // The double modulo keeps the index non-negative when signo is -1. For example, 'A' at
            // position 0 is index 32; 32 + 29 = 61 gives '^', and decoding 61 - 29 = 32 gives 'A'
            // back.
            const int n = ((indiceAscii(c) + d) % kAsciiTamano + kAsciiTamano) % kAsciiTamano;
            r[i] = QChar(caracterAscii(n));
        } else if (c >= kAmplioDesde && c <= kAmplioHasta) {
            // The wrap keeps each character of the wide range inside it, so encoding never
            // produces surrogates or characters from the other alphabet.
            const int n = ((c - kAmplioDesde + d) % kAmplioTamano + kAmplioTamano) % kAmplioTamano;
            r[i] = QChar(char16_t(kAmplioDesde + n));
        }
    }
    return r;
}

} // namespace

QString Cadenas::Codificar(const QString &texto) const
{
    return rotar(texto, +1);
}

QString Cadenas::Decodificar(const QString &codificado) const
{
    return rotar(codificado, -1);
}

QVariant Cadenas::ValorCampo(const QVariant &valor) const
{
    return valor.isNull() ? QVariant(QString()) : valor;
}

QString Cadenas::QuitarCaracteres(const QString &texto, QChar c1, QChar c2, QChar c3) const
{
    QString r;
    r.reserve(texto.size());
    for (QChar c : texto)
        if (c != c1 && c != c2 && c != c3)
            r.append(c);
    return r;
}

QString Cadenas::Reemplazar(const QString &texto, const QString &buscado, const QString &reemplazo) const
{
    // An empty search text returns the text unchanged; QString::replace would otherwise insert the
    // replacement between every pair of characters.
    if (buscado.isEmpty())
        return texto;
    return QString(texto).replace(buscado, reemplazo);
}

qint32 Cadenas::ValorEntero(const QString &texto) const
{
    // ValorNumerico already gives 0 for a non-number, so no NaN reaches the clamp. With ',' as the
    // regional separator, "2,5" gives 3 and "-2,5" gives -3.
    const double v = std::round(ValorNumerico(texto));
    return qint32(qBound(double(std::numeric_limits<qint32>::min()), v, double(std::numeric_limits<qint32>::max())));
}

QString Cadenas::TextoPantalla(const QString &texto, int largo) const
{
    qsizetype fin = texto.size();
    // Trailing blanks are dropped before the cut to largo, and the replacements come after, so a
    // trailing tab becomes a blank that stays: "ab\t " gives "ab ".
    while (fin > 0 && texto.at(fin - 1) == u' ')
        --fin;
    if (largo > 0 && fin > largo)
        fin = largo;
    QString r = fin == texto.size() ? texto : texto.left(fin);
    for (qsizetype i = 0; i < r.size(); ++i) {
        const QChar c = r.at(i);
        // Each break character becomes one blank, so "a\r\nb" shows as "a  b".
        if (c == u'\r' || c == u'\n' || c == u'\t')
            r[i] = u' ';
    }
    return r;
}

QString Cadenas::Recortar(QStringView texto) const
{
    qsizetype inicio = 0, fin = texto.size();
    while (inicio < fin && texto.at(inicio) == u' ')
        ++inicio;
    while (fin > inicio && texto.at(fin - 1) == u' ')
        --fin;
    return texto.mid(inicio, fin - inicio).toString();
}

QString Cadenas::Rellenar(const QString &texto, int ancho) const
{
    // A width of zero or less gives an empty text.
    if (ancho <= 0)
        return {};
    return texto.left(ancho).leftJustified(ancho, u' ');
}

QString Cadenas::Formatear(const QString &texto, int ancho) const
{
    return texto.rightJustified(qMax(ancho, 0), u' ', false);
}

double Cadenas::ValorNumerico(const QString &texto) const
{
    const QChar regional = Plataforma::Configuracion().separadorDecimal;
    QString t = texto.trimmed();
    // Inner blanks and '$' are removed too, so "$ 1 234" reads as 1234.
    t.remove(u' ');
    t.remove(u'$');
    if (t.isEmpty())
        return 0;
    // With the regional separator present, any other "." or "," groups thousands.
    // Without it, a single point is the decimal point and repeated ones group.
    QChar decimal = regional;
    // With ',' as the regional separator, "1.234,56" gives 1234.56. If the text lacks the regional
    // separator, a single occurrence of the other one is the decimal point: "1.5" gives 1.5. With
    // two or more, they only group digits, so "1.234.567" gives 1234567.
    if (!t.contains(regional)) {
        const QChar otro = regional == u'.' ? u',' : u'.';
        decimal = t.count(otro) == 1 ? otro : QChar();
    }
    QString normal;
    normal.reserve(t.size());
    for (QChar c : t) {
        if (c == decimal)
            normal.append(u'.');
        else if (c == u'.' || c == u',')
            continue;
        else
            normal.append(c);
    }
    bool ok = false;
    const double v = normal.toDouble(&ok);
    if (!ok || !qIsFinite(v))
        return 0;
    // Rounds to four decimals: 1.23456 gives 1.2346.
    return std::round(v * 10000.0) / 10000.0;
}

int Cadenas::ContarPalabras(const QString &texto) const
{
    int palabras = 0;
    bool enPalabra = false;
    for (QChar c : texto) {
        // Only space and tab separate words; a line break counts as part of a word, so "a\nb" is
        // one word.
        const bool blanco = c == u' ' || c == u'\t';
        if (!blanco && !enPalabra)
            ++palabras;
        enPalabra = !blanco;
    }
    return palabras;
}

int Cadenas::ResponderError(const ErrorEjecucion &error, int estilo, const QString &contexto) const
{
    if (estilo < 0)
        estilo = DialogoOperador::vbAbortRetryIgnore | DialogoOperador::vbCritical;
    // The database's own text stays (it is what support asks for), but the
    // operator reads first, in Spanish, what could not be done.
    static const QHash<QString, QString> queFallo = {
        {QStringLiteral("AbrirRecordset"), QStringLiteral("No se pudo abrir la consulta")},
        {QStringLiteral("AsegurarConexion"), QStringLiteral("No se pudo conectar con la base de datos")},
        {QStringLiteral("VerificaCampos"), QStringLiteral("No se pudieron leer las columnas de la tabla")},
        {QStringLiteral("Cfg"), QStringLiteral("No se pudo leer la configuración")},
    };
    // A context not in the table gives an empty action, which selects the plain "Error N: text"
    // form.
    const QString accion = queFallo.value(contexto);
    // For contexto "Cfg", error 53 and description "x", the text is "Cfg\rNo se pudo leer la
    // configuración: x (error 53)" under the title "Error en la base de datos". An unlisted
    // context "Ctx" gives "Ctx\rError 53: x" under error.Source.
    QString texto = accion.isEmpty()
        ? QStringLiteral("Error %1: %2").arg(error.Number).arg(error.Description.trimmed())
        : QStringLiteral("%1: %2 (error %3)").arg(accion, error.Description.trimmed()).arg(error.Number);
    // Any non-empty context, listed or not, is put on its own line above the message.
    if (!contexto.isEmpty())
        texto = contexto + u'\r' + texto;
    return Operador().MsgBox(texto, estilo,
                             accion.isEmpty() ? error.Source : QStringLiteral("Error en la base de datos"));
}

// ---- DialogoArchivo ----

bool DialogoArchivo::ShowOpen()
{
    // FileName is overwritten even when the dialog is cancelled, so it is empty then.
    FileName = Operador().AbrirArchivo(DialogTitle, Filter, InitDir);
    return !FileName.isEmpty();
}

// ---- Teclado ----

Teclado &Teclado::Compartido()
{
    static Teclado teclado;
    return teclado;
}

bool Teclado::TeclaAceptar(int codigoTecla) const
{
    // 13 is the carriage-return key code. Qt::Key_Return and Qt::Key_Enter are Qt's codes for the
    // main Enter key and the keypad one.
    constexpr int vbKeyReturn = 13;
    return codigoTecla == vbKeyReturn || codigoTecla == Qt::Key_Return || codigoTecla == Qt::Key_Enter;
}
