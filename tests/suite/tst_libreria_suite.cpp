/*
 * Qt Test suite for the library's shared helpers: text padding, number parsing and printing,
 * screen text, word counting, password encoding, accent folding, Windows-1252, INI reading,
 * case-blind file lookup, whole-file writes, the error dialog, the accept key and program
 * termination. Each slot either fetches rows from its `_data` table or checks fixed cases. Most
 * slots that touch regional settings, files, the clock or termination first create an
 * `EntornoPrueba`. The tests use its folder (`ruta`, `carpeta`), its fixed clock and regional
 * settings, and its termination counter.
 */
#include "suite/Archivos.h"
#include "suite/LibreriaSuite.h"
#include "suite/Plegado.h"
#include "suite/Windows1252.h"
#include "support/EntornoPrueba.h"
#include "support/OperadorGuionado.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTest>
#include <cerrno>
#include <limits>

#include <sys/wait.h>
#include <unistd.h>

class TstLibreriaSuite : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs slots in declaration order, so this slot runs first even though its body is
    // defined further down.
    void archivoEscritoEntero();
    void rellenarYFormatear_data();
    void rellenarYFormatear();
    void valorNumerico_data();
    void valorNumerico();
    void valorEntero_data();
    void valorEntero();
    void textoPantalla_data();
    void textoPantalla();
    void textoDeValor_data();
    void textoDeValor();
    void numerosComoLosEscribeLaSuite();
    void contarPalabras_data();
    void contarPalabras();
    void codificarIdaYVuelta_data();
    void codificarIdaYVuelta();
    void textoSimple();
    void windows1252CadaByte();
    void sinAcentos_data();
    void sinAcentos();
    void leerIni();
    void archivoSinImportarMayusculas();
    void responderErrorPorElOperador();
    void teclaAceptar();
    void terminarProgramaDeInmediato();
    void relojYRegionalFijados();
};

// Each row holds both helpers' expectations for one input. `Rellenar` pads on the right and cuts
// to the width. `Formatear` pads on the left and never cuts. For example, "ABCDEF" at width 4
// gives "ABCD" and "ABCDEF".
void TstLibreriaSuite::rellenarYFormatear_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("ancho");
    QTest::addColumn<QString>("rellenado");
    QTest::addColumn<QString>("formateado");
    QTest::newRow("short") << "1" << 4 << "1   " << "   1";
    QTest::newRow("exact") << "ABCD" << 4 << "ABCD" << "ABCD";
    QTest::newRow("long: cut when padding, not when formatting") << "ABCDEF" << 4 << "ABCD" << "ABCDEF";
    QTest::newRow("empty") << "" << 3 << "   " << "   ";
    QTest::newRow("zero width") << "AB" << 0 << "" << "AB";
    // "Año" is three QChars, so width 5 adds two blanks; width is counted in characters, not
    // encoded bytes.
    QTest::newRow("accented letters count one") << "Año" << 5 << "Año  " << "  Año";
}

void TstLibreriaSuite::rellenarYFormatear()
{
    QFETCH(QString, texto);
    QFETCH(int, ancho);
    QFETCH(QString, rellenado);
    QFETCH(QString, formateado);
    QCOMPARE(Cadenas::Compartida().Rellenar(texto, ancho), rellenado);
    QCOMPARE(Cadenas::Compartida().Formatear(texto, ancho), formateado);
}

// The separator column becomes the regional decimal mark before parsing. The rows expect the other
// symbol to act as a decimal mark when it appears once alone, and as a thousands mark when
// repeated or followed by the regional mark. So "1.234.567" with a comma region is 1234567, and
// "7,25" with a point region is 7.25.
void TstLibreriaSuite::valorNumerico_data()
{
    QTest::addColumn<QString>("separador");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<double>("valor");
    QTest::newRow("regional comma") << "," << "12,5" << 12.5;
    QTest::newRow("point with the regional comma") << "," << "12.5" << 12.5;
    QTest::newRow("thousands and comma") << "," << "1.234,56" << 1234.56;
    QTest::newRow("several points are thousands") << "," << "1.234.567" << 1234567.0;
    QTest::newRow("regional point, lone comma") << "." << "7,25" << 7.25;
    QTest::newRow("thousands with a comma and the regional point") << "." << "1,234.5" << 1234.5;
    QTest::newRow("negative and blanks") << "," << "  -3,75 " << -3.75;
    QTest::newRow("currency") << "," << "$ 10,00" << 10.0;
    // The expected value implies rounding to four decimals: 0,123456 becomes 0.1235.
    QTest::newRow("currency precision") << "," << "0,123456" << 0.1235;
    QTest::newRow("not a number") << "," << "abc" << 0.0;
    QTest::newRow("empty") << "," << "" << 0.0;
    // An overflowing literal is expected to read as 0, not as infinity.
    QTest::newRow("infinity") << "," << "1e999" << 0.0;
}

void TstLibreriaSuite::valorNumerico()
{
    QFETCH(QString, separador);
    QFETCH(QString, texto);
    QFETCH(double, valor);
    EntornoPrueba entorno;
    Regional r;
    // `at(0)` needs a non-empty separator, which every row supplies.
    r.separadorDecimal = separador.at(0);
    Plataforma::EstablecerRegional(r);
    // QCOMPARE on doubles uses a fuzzy comparison, so results like 1234.56 need not match bit for
    // bit.
    QCOMPARE(Cadenas::Compartida().ValorNumerico(texto), valor);
}

void TstLibreriaSuite::valorEntero_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<qint32>("valor");
    QTest::newRow("integer") << "2400" << 2400;
    // Halves round away from zero: 1234,5 gives 1235, and the next row's -7,5 gives -8.
    QTest::newRow("half rounds up") << "1234,5" << 1235;
    QTest::newRow("negative") << "-7,5" << -8;
    // Out-of-range values saturate at the qint32 maximum instead of wrapping.
    QTest::newRow("huge, held to the limit") << "99999999999999" << std::numeric_limits<qint32>::max();
    QTest::newRow("not a number") << "x12" << 0;
}

void TstLibreriaSuite::valorEntero()
{
    QFETCH(QString, texto);
    QFETCH(qint32, valor);
    EntornoPrueba entorno;
    QCOMPARE(Cadenas::Compartida().ValorEntero(texto), valor);
}

// Trailing blanks are trimmed, and CR, LF and tab each become one blank: "a\r\nb\tc" gives "a  b
// c", two blanks for CR LF. A length of 0 means no cut. A positive length cuts first, then trims,
// so "0000025    " at 5 gives "00000".
void TstLibreriaSuite::textoPantalla_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("largo");
    QTest::addColumn<QString>("visto");
    QTest::newRow("trailing padding removed") << "ABC   " << 0 << "ABC";
    QTest::newRow("leading blanks stay") << "  ABC" << 0 << "  ABC";
    QTest::newRow("breaks and tabs as blanks") << "a\r\nb\tc" << 0 << "a  b c";
    QTest::newRow("cut to the length") << "0000025    " << 5 << "00000";
    QTest::newRow("shorter than the length") << "A1" << 25 << "A1";
}

void TstLibreriaSuite::textoPantalla()
{
    QFETCH(QString, texto);
    QFETCH(int, largo);
    QFETCH(QString, visto);
    QCOMPARE(Cadenas::Compartida().TextoPantalla(texto, largo), visto);
}

// A default `Regional` is expected to write a comma decimal, "Verdadero" for true, and
// day/month/year dates. The time is added only when it is not midnight.
void TstLibreriaSuite::textoDeValor_data()
{
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<QString>("texto");
    QTest::newRow("null") << QVariant() << "";
    QTest::newRow("text") << QVariant(QStringLiteral(" a ")) << " a ";
    QTest::newRow("integer") << QVariant(-12) << "-12";
    QTest::newRow("amount") << QVariant(1234.5) << "1234,5";
    QTest::newRow("four decimals") << QVariant(0.0001) << "0,0001";
    QTest::newRow("fifteen digits") << QVariant(1.0 / 3) << "0,333333333333333";
    // Values whose 15-digit form would need an exponent are written in fixed notation with four
    // decimals.
    QTest::newRow("no exponent") << QVariant(1e20) << "100000000000000000000,0000";
    QTest::newRow("true") << QVariant(true) << "Verdadero";
    QTest::newRow("date without time") << QVariant(QDateTime(QDate(2024, 3, 5), QTime(0, 0))) << "05/03/2024";
    QTest::newRow("date and time") << QVariant(QDateTime(QDate(2024, 3, 5), QTime(8, 30))) << "05/03/2024 08:30:00";
}

void TstLibreriaSuite::textoDeValor()
{
    QFETCH(QVariant, valor);
    QFETCH(QString, texto);
    QCOMPARE(Regional().Texto(valor), texto);
}

// The quick way for amounts and the general conversion write the same digits.
void TstLibreriaSuite::numerosComoLosEscribeLaSuite()
{
    Regional r;
    // A point separator lets the written digits be compared directly with asprintf's output.
    r.separadorDecimal = u'.';
    // The fixed seed makes the 200000 values identical on every run.
    QRandomGenerator azar(7);
    for (int i = 0; i < 200000; ++i) {
        const double divisores[] = {1, 10, 100, 1000, 10000, 3, 7};
        // The modulo and subtraction give an integer in [-1e12, 1e12). Cycling through the
        // divisors yields whole numbers, up to four exact decimals, and repeating fractions from 3
        // and 7.
        const double v = double(qint64(azar.generate64() % 2000000000000ULL) - 1000000000000LL) / divisores[i % 7];
        QChar cifras[40];
        // `TextoNumero` fills the 40-QChar buffer and returns how many it wrote, which sizes the
        // QString.
        const QString escrito(cifras, r.TextoNumero(v, cifras));
        QString general = QString::asprintf("%.15g", v);
        // The same fixed four-decimal fallback as the "no exponent" row of `textoDeValor`.
        if (general.contains(u'e'))
            general = QString::asprintf("%.4f", v);
        QCOMPARE(escrito, general);
    }
    QChar cifras[40];
    // Negative zero must keep its sign.
    QCOMPARE(QString(cifras, r.TextoNumero(-0.0, cifras)), QStringLiteral("-0"));
}

// Words are runs of non-blank characters, where spaces and tabs both count as blanks, so leading,
// trailing and repeated blanks add no words.
void TstLibreriaSuite::contarPalabras_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("palabras");
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("blanks only") << "   \t " << 0;
    QTest::newRow("one") << "CODIGO" << 1;
    QTest::newRow("repeated blanks and blanks at the ends") << "  SELECT  *   FROM T " << 4;
    QTest::newRow("a tab separates") << "A\tB" << 2;
}

void TstLibreriaSuite::contarPalabras()
{
    QFETCH(QString, texto);
    QFETCH(int, palabras);
    QCOMPARE(Cadenas::Compartida().ContarPalabras(texto), palabras);
}

// The rows cover inputs that could break a character mapping: empty, quotes, non-ASCII letters,
// surrogate pairs, NUL and control characters, and a long string.
void TstLibreriaSuite::codificarIdaYVuelta_data()
{
    QTest::addColumn<QString>("texto");
    QTest::newRow("empty") << QString();
    QTest::newRow("ordinary password") << "EMPRESA";
    QTest::newRow("apostrophe and quotes") << "a'b\"c";
    QTest::newRow("accents and eñe") << "contraseña-Ñandú";
    QTest::newRow("emoji (surrogate pairs)") << QString::fromUtf8("clave\xF0\x9F\x94\x91");
    QTest::newRow("control characters and NUL") << QString::fromUtf16(u"a\0b\r\n\x7f", 6);
    QTest::newRow("long") << QString(3000, u'z');
}

void TstLibreriaSuite::codificarIdaYVuelta()
{
    QFETCH(QString, texto);
    const Cadenas &c = Cadenas::Compartida();
    const QString guardado = c.Codificar(texto);
    // The stored form has exactly as many UTF-16 units as the input, including each surrogate
    // half.
    QCOMPARE(guardado.size(), texto.size());
    QCOMPARE(c.Decodificar(guardado), texto);
}

void TstLibreriaSuite::textoSimple()
{
    const Cadenas &c = Cadenas::Compartida();
    // The stored form of a password is not the password, and keeps no quote
    // that a statement would have to escape.
    for (const QString &clave : {QStringLiteral("EMPRESA"), QStringLiteral("1234"), QStringLiteral("aaaa")}) {
        const QString guardado = c.Codificar(clave);
        QVERIFY2(guardado != clave, qPrintable(guardado));
        // No apostrophe may appear in the stored form, so it can go into a quoted statement
        // unescaped.
        QVERIFY(!guardado.contains(u'\''));
    }
    // The explicit length of 6 keeps the embedded NULs that a literal would otherwise end at;
    // `QuitarCaracteres` accepts one or several characters to remove.
    QCOMPARE(c.QuitarCaracteres(QString::fromUtf16(u"A\0B\0\0C", 6), QChar(0)), QStringLiteral("ABC"));
    QCOMPARE(c.QuitarCaracteres(QStringLiteral("a=b;c"), u'=', u';'), QStringLiteral("abc"));
    // Replacing with an empty string removes the prefix.
    QCOMPARE(c.Reemplazar(QStringLiteral("@Admin_T"), QStringLiteral("@Admin_"), {}), QStringLiteral("T"));
    QCOMPARE(c.CarpetaConBarra(QStringLiteral("/opt/app")), QStringLiteral("/opt/app/"));
    // Repeated trailing slashes collapse to a single one.
    QCOMPARE(c.CarpetaConBarra(QStringLiteral("/opt/app//")), QStringLiteral("/opt/app/"));
    QCOMPARE(c.ValorCampo(QVariant()).toString(), QString());
    // `ValorCampo` turns a null variant into an empty but non-null value.
    QVERIFY(!c.ValorCampo(QVariant()).isNull());
}

void TstLibreriaSuite::sinAcentos_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("plegado");

    // Folding lower-cases and drops marks from vowels and ç but keeps ñ as its own letter. Signs
    // such as ¿ and $ pass unchanged, and Greek is lower-cased and stripped the same way.
    QTest::newRow("accents and case") << "José MÉNDEZ" << "jose mendez";
    QTest::newRow("every vowel mark") << "áàäâ ÉÈËÊ íìïî ÓÒÖÔ úùüû" << "aaaa eeee iiii oooo uuuu";
    QTest::newRow("ñ stays a letter") << "Peña PEÑA" << "peña peña";
    QTest::newRow("cedilla") << "Çç" << "cc";
    QTest::newRow("digits, signs and blanks") << " 12-3 ¿?$ " << " 12-3 ¿?$ ";
    QTest::newRow("beyond Latin") << "日本 Ωμέγα" << "日本 ωμεγα";
}

void TstLibreriaSuite::sinAcentos()
{
    QFETCH(QString, texto);
    QFETCH(QString, plegado);
    QCOMPARE(Plegado::SinAcentos(texto), plegado);
}

void TstLibreriaSuite::windows1252CadaByte()
{
    // All 256 byte values in order, so index b of the decoded text corresponds to byte b.
    QByteArray todos;
    for (int b = 0; b < 256; ++b)
        todos.append(char(b));
    const QString texto = Windows1252::Decodificar(todos);
    // Each byte decodes to exactly one QChar.
    QCOMPARE(texto.size(), 256);
    QCOMPARE(texto.at(0x80), QChar(0x20AC));
    QCOMPARE(texto.at(0xF3), QChar(u'ó'));
    // Encoding the decoded text must give back every byte unchanged.
    QCOMPARE(Windows1252::Codificar(texto), todos);
    // A character with no Windows-1252 byte encodes as "?".
    QCOMPARE(Windows1252::Codificar(u"\u4e2d"), QByteArray("?"));
}

void TstLibreriaSuite::leerIni()
{
    // `entorno` supplies the folder the INI is written into and is read from.
    EntornoPrueba entorno;
    // Lower-case name on disk, broken lines, comments, blanks and a Latin-1 byte.
    QByteArray ini = "; comentario\r\n"
                     "[Fuentes]\r\n"
                     "Nombre = Tahoma \r\n"
                     "linea rota sin igual\r\n"
                     "=sin clave\r\n"
                     "[servidores\r\n"
                     "DEMO=roto\r\n"
                     "[Servidores]\r\n"
                     "DEMO=sqlite:datos\r\n"
                     "Compa\xF1\x69\x61=x\r\n";
    // The file is written with a lower-case name; `NombreArchivoSuite` must still lead `LeerIni`
    // to it.
    QVERIFY(EscribirArchivo(entorno.ruta(QStringLiteral("mx200ps.ini")), ini));
    const ArchivoIni &i = ArchivoIni::Compartido();
    const QString nombre = ArchivoIni::NombreArchivoSuite();
    // Section and key match regardless of case, and the value's surrounding blanks are trimmed.
    QCOMPARE(i.LeerIni(nombre, QStringLiteral("FUENTES"), QStringLiteral("nombre"), QStringLiteral("x")),
             QStringLiteral("Tahoma"));
    // The unclosed "[servidores" header starts no section, so "DEMO=roto" is not found here.
    QCOMPARE(i.LeerIni(nombre, QStringLiteral("Servidores"), QStringLiteral("demo")), QStringLiteral("sqlite:datos"));
    // The Latin-1 byte in the key line must match the ñ in this lookup.
    QCOMPARE(i.LeerIni(nombre, QStringLiteral("Servidores"), QStringLiteral("Compañia")), QStringLiteral("x"));
    QCOMPARE(i.LeerIni(nombre, QStringLiteral("Fuentes"), QStringLiteral("falta"), QStringLiteral("def")),
             QStringLiteral("def"));
    QCOMPARE(i.LeerIni(QStringLiteral("NOEXISTE.INI"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("d")),
             QStringLiteral("d"));
    // Only the well-formed header's two keys belong to the section.
    QCOMPARE(i.LeerSeccion(nombre, QStringLiteral("servidores")).size(), 2);

    // Pure garbage reads as an empty file.
    QByteArray basura(4096, '\0');
    for (int k = 0; k < basura.size(); ++k)
        basura[k] = char((k * 131 + 7) % 256);
    QVERIFY(EscribirArchivo(entorno.ruta(QStringLiteral("mx200ps.ini")), basura));
    QCOMPARE(i.LeerIni(nombre, QStringLiteral("Fuentes"), QStringLiteral("Nombre"), QStringLiteral("d")),
             QStringLiteral("d"));
}

void TstLibreriaSuite::archivoSinImportarMayusculas()
{
    EntornoPrueba entorno;
    QVERIFY(EscribirArchivo(entorno.ruta(QStringLiteral("consultas.kvd")), "x"));
    // An existing file is found whatever the case of the name asked for, and the name as stored on
    // disk is returned.
    QCOMPARE(Archivos::Ubicar(entorno.carpeta(), QStringLiteral("CONSULTAS.KVD")),
             entorno.ruta(QStringLiteral("consultas.kvd")));
    // A file that is not there keeps the name the caller gave, to be created so.
    QCOMPARE(Archivos::Ubicar(entorno.carpeta(), QStringLiteral("BASES.TXT")), entorno.ruta(QStringLiteral("BASES.TXT")));
    // Once both spellings exist, `UbicarRuta` returns the exact-case path.
    QVERIFY(EscribirArchivo(entorno.ruta(QStringLiteral("CONSULTAS.KVD")), "y"));
    QCOMPARE(Archivos::UbicarRuta(entorno.ruta(QStringLiteral("CONSULTAS.KVD"))),
             entorno.ruta(QStringLiteral("CONSULTAS.KVD")));
}

// A file written whole keeps the old one's permissions; a write that fails
// leaves the old file as it was and no auxiliary file behind.
void TstLibreriaSuite::archivoEscritoEntero()
{
    EntornoPrueba entorno;
    const QString ruta = entorno.ruta(QStringLiteral("CONSULTASLEN.KVD"));
    const QString auxiliar = entorno.ruta(QStringLiteral("CONSULTASLEN.AUX"));
    QVERIFY(EscribirArchivo(ruta, "viejo"));
    // Non-default permissions make it observable whether the replacement keeps them.
    QVERIFY(QFile::setPermissions(ruta, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    // Reads back what the file system actually stored, which may differ from what was requested.
    const QFile::Permissions privado = QFile::permissions(ruta);

    // `EscribirEntero` returns an empty result on success, hence the negation. The callback
    // reports whether its write succeeded.
    QVERIFY(!Archivos::EscribirEntero(ruta, auxiliar, [](QFile &f) { return f.write("nuevo") == 5; }));
    QCOMPARE(LeerArchivo(ruta), QByteArray("nuevo"));
    QCOMPARE(QFile::permissions(ruta), privado);
    QVERIFY(!QFile::exists(auxiliar));

    const auto fallo = Archivos::EscribirEntero(ruta, auxiliar, [](QFile &f) {
        f.write("a medias");
        // The errno left by a failing callback is what the failure reports as `numeroError`.
        errno = ENOSPC;
        return false;
    });
    QVERIFY(fallo);
    // The failure names the auxiliary file, the one being written, not the target.
    QCOMPARE(fallo->ruta, auxiliar);
    QCOMPARE(fallo->numeroError, ENOSPC);
    QCOMPARE(LeerArchivo(ruta), QByteArray("nuevo"));
    QVERIFY(!QFile::exists(auxiliar));
}

void TstLibreriaSuite::responderErrorPorElOperador()
{
    OperadorGuionado operador;
    // The scripted operator answers the next dialog with Ignore, and that answer becomes
    // `ResponderError`'s return value.
    operador.responder(DialogoOperador::vbIgnore);
    const int r = Cadenas::Compartida().ResponderError({13, QStringLiteral("No coinciden los tipos"), QStringLiteral("DefConsultas")});
    QCOMPARE(r, int(DialogoOperador::vbIgnore));
    // The dialog title is the error's source, and its text carries both the number and the
    // description.
    QCOMPARE(operador.ultimo().titulo, QStringLiteral("DefConsultas"));
    QVERIFY(operador.ultimo().texto.contains(QStringLiteral("13")));
    QVERIFY(operador.ultimo().texto.contains(QStringLiteral("No coinciden los tipos")));
    QCOMPARE(operador.ultimo().botones(), int(DialogoOperador::vbAbortRetryIgnore));
    QCOMPARE(operador.ultimo().icono(), int(DialogoOperador::vbCritical));
}

void TstLibreriaSuite::teclaAceptar()
{
    const Teclado &t = Teclado::Compartido();
    // 13 is the carriage-return code; the Return and Enter keys are both accepted too.
    QVERIFY(t.TeclaAceptar(13));
    QVERIFY(t.TeclaAceptar(Qt::Key_Return));
    QVERIFY(t.TeclaAceptar(Qt::Key_Enter));
    QVERIFY(!t.TeclaAceptar(Qt::Key_Escape));
    // 65 is an ordinary letter code and is rejected.
    QVERIFY(!t.TeclaAceptar(65));
}

namespace {
// Write end of the pipe, set only in the child.
int gTuberia = -1;
void alSalir()
{
    (void)!::write(gTuberia, "x", 1);
}
}

void TstLibreriaSuite::terminarProgramaDeInmediato()
{
    // In a child process: no exit handler may run, and nothing after the call.
    int tubo[2];
    // The pipe carries the only evidence of whether the child's exit handler ran.
    QCOMPARE(::pipe(tubo), 0);
    const pid_t hijo = ::fork();
    if (hijo == 0) {
        ::close(tubo[0]);
        gTuberia = tubo[1];
        std::atexit(alSalir);
        Plataforma::TerminarPrograma();
    }
    ::close(tubo[1]);
    int estado = 0;
    QCOMPARE(::waitpid(hijo, &estado, 0), hijo);
    char c;
    // Zero bytes means end of file with nothing written, so the handler never ran; one byte would
    // mean it did.
    QCOMPARE(::read(tubo[0], &c, 1), ssize_t(0));
    ::close(tubo[0]);
    // The child must end through a normal exit, not a signal.
    QVERIFY(WIFEXITED(estado));

    // Under a test's seam the call unwinds instead of ending the process.
    EntornoPrueba entorno;
    // With `EntornoPrueba` in place, `TerminarPrograma` throws `ProgramaTerminado`, and `entorno`
    // counts the call.
    QVERIFY_THROWS_EXCEPTION(ProgramaTerminado, Plataforma::TerminarPrograma());
    QCOMPARE(entorno.terminaciones(), 1);
}

void TstLibreriaSuite::relojYRegionalFijados()
{
    EntornoPrueba entorno;
    // `EntornoPrueba` fixes the clock at this instant.
    QCOMPARE(Plataforma::Ahora(), QDateTime(QDate(2024, 3, 25), QTime(14, 7, 55)));
    const Regional &r = Plataforma::Configuracion();
    // The fixed regional settings use day/month/year with slashes and two-digit fields, and long
    // times are zero-padded in 24-hour form.
    QCOMPARE(r.FechaCorta(QDate(2024, 3, 5)), QStringLiteral("05/03/2024"));
    QCOMPARE(r.LeerFechaCorta(QStringLiteral("05/03/2024")), QDate(2024, 3, 5));
    QCOMPARE(r.HoraLarga(QTime(9, 5, 1)), QStringLiteral("09:05:01"));
    QCOMPARE(r.HoraLarga(QTime(14, 7, 55)), QStringLiteral("14:07:55"));
    Regional mdy;
    // Order and separator are fields of `Regional`; writing and reading both follow them.
    mdy.ordenFecha = QStringLiteral("mdy");
    mdy.separadorFecha = u'-';
    QCOMPARE(mdy.FechaCorta(QDate(2024, 3, 5)), QStringLiteral("03-05-2024"));
    QCOMPARE(mdy.LeerFechaCorta(QStringLiteral("03-05-2024")), QDate(2024, 3, 5));
    // Text that is not a date gives an invalid QDate rather than a default date.
    QVERIFY(!r.LeerFechaCorta(QStringLiteral("no es fecha")).isValid());
}

// Builds a main around a QCoreApplication; the moc include is needed because the Q_OBJECT class is
// declared in this .cpp.
QTEST_GUILESS_MAIN(TstLibreriaSuite)
#include "tst_libreria_suite.moc"
