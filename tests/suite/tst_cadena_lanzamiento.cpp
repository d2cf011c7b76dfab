/*
 * Tests the launch string, which carries the connection and user between suite programs, and the
 * MenuExes call that starts a program with it. LeerToken finds one key's value in a line; Leer
 * gathers every key into a Datos. Armar and ArmarAccesoDirecto build the string, and
 * DesdeArgumentos rebuilds it from a program's arguments. MenuExes reads the shared connection and
 * the logged-in globals set just before it, and every operator dialog is answered in order from
 * the OperadorGuionado queue.
 */
#include "data/DB_Dll.h"
#include "lookup/MenuExes.h"
#include "suite/CadenaLanzamiento.h"
#include "suite/Sesion.h"
#include "support/EntornoPrueba.h"
#include "support/OperadorGuionado.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

using namespace CadenaLanzamiento;

// Lets the data table carry std::optional<QString>, so an absent key (nullopt) and a key with an
// empty value stay different.
Q_DECLARE_METATYPE(std::optional<QString>)

class TstCadenaLanzamiento : public QObject
{
    Q_OBJECT

private slots:
    void leerToken_data();
    void leerToken();
    void posicionesDeDieciseisBits();
    void entradaMaliciosaNoRompe();
    void escribirYLeer();
    void menuExesLanzaElPrograma();
    void menuExesProgramaInexistente_data();
    void menuExesProgramaInexistente();
};

void TstCadenaLanzamiento::leerToken_data()
{
    QTest::addColumn<QString>("linea");
    QTest::addColumn<QString>("clave");
    QTest::addColumn<std::optional<QString>>("valor");
    const auto ausente = std::optional<QString>();
    auto v = [](const char *s) { return std::optional<QString>(QString::fromUtf8(s)); };

    QTest::newRow("blanks and the equals sign go") << "@UsuarioLogeado = JUAN;" << kUsuarioLogeado << v("JUAN");
    // Every "=" is dropped, not just the first, so "a=b" reads back as "ab".
    QTest::newRow("every equals sign is removed") << "@Password=a=b;" << kPassword << v("ab");
    QTest::newRow("empty Caja is not 1") << "@Caja=;" << kCaja << v("");
    QTest::newRow("no Caja") << "@Server=S;" << kCaja << ausente;
    // With no ";" after the last key its value comes back empty, not "SRV".
    QTest::newRow("no final semicolon") << "@DbName=X; @Server=SRV" << kServer << v("");
    QTest::newRow("key regardless of case") << "@SERVER=srv1;" << kServer << v("srv1");
    // Without a closing ";" a long value is cut: 26 letters give A through R, while a short tail
    // such as "abc" is kept whole.
    QTest::newRow("unclosed parameter takes 19") << "@ParametroAdicional=ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                  << kParametroAdicional << v("ABCDEFGHIJKLMNOPQR");
    QTest::newRow("unclosed parameter at the end") << "@ParametroAdicional=abc" << kParametroAdicional << v("abc");
    QTest::newRow("parameter with an asterisk") << "@ParametroAdicional=*V_TA_RUBROS;" << kParametroAdicional
                                             << v("*V_TA_RUBROS");
    QTest::newRow("@Usuario before @UsuarioLogeado") << "@usuario=ANA; @UsuarioLogeado=JUAN;" << kUsuario << v("ANA");
    // Keys are matched as a substring: "@Usuario" is found at the start of
    // "@UsuarioLogeado=JUAN;", and once the "=" is removed what is left is "LogeadoJUAN".
    QTest::newRow("only @UsuarioLogeado: @Usuario found inside it") << "@UsuarioLogeado=JUAN;" << kUsuario << v("LogeadoJUAN");
    QTest::newRow("only @UsuarioLogeado: @UsuarioLogeado") << "@UsuarioLogeado=JUAN;" << kUsuarioLogeado << v("JUAN");
    QTest::newRow("first occurrence wins") << "@Caja=2; @Caja=3;" << kCaja << v("2");
    // The "vexa@" marker and the empty leading segment, both written by Armar, do not disturb the
    // keys after them.
    QTest::newRow("vexa mark ignored") << " ; @server=S; vexa@ ; @Caja=4;" << kCaja << v("4");
    // Only spaces are trimmed; tabs stay in the value.
    QTest::newRow("tabs not trimmed") << "@Server=\tS\t;" << kServer << v("\tS\t");
    QTest::newRow("non-ASCII") << "@Usuario=Muñoz; @Server=Ñandú;" << kServer << v("Ñandú");
    QTest::newRow("empty") << "" << kServer << ausente;
}

void TstCadenaLanzamiento::leerToken()
{
    QFETCH(QString, linea);
    QFETCH(QString, clave);
    QFETCH(std::optional<QString>, valor);
    QCOMPARE(LeerToken(linea, clave), valor);
}

// Positions must fit in a signed 16-bit number, at most 32,767.
void TstCadenaLanzamiento::posicionesDeDieciseisBits()
{
    const QString relleno(32766, u'x');
    // Key and its ";" just inside the range: readable.
    QCOMPARE(LeerToken(relleno.left(32750) + QStringLiteral("@Caja=7;"), kCaja), std::optional<QString>(QStringLiteral("7")));
    // A key at position 32,768: the reading fails with an overflow.
    bool fallo = false;
    try {
        // 32,766 fillers plus one "x" put the "@" at 1-based position 32,768, one past the limit.
        LeerToken(relleno + QStringLiteral("x@Caja=7;"), kCaja);
    } catch (const ErrorEjecucion &e) {
        fallo = e.Number == Errores::Desbordamiento;
    }
    QVERIFY(fallo);
    // A key early in a long string reads, as long as its ";" is in range too.
    QCOMPARE(LeerToken(QStringLiteral("@Caja=9;") + relleno + relleno, kCaja), std::optional<QString>(QStringLiteral("9")));
    // Here the key is early, but its ";" lands at position 32,774, so the reading still overflows.
    QVERIFY_THROWS_EXCEPTION(ErrorEjecucion, LeerToken(QStringLiteral("@Caja=9") + relleno + u';', kCaja));
}

void TstCadenaLanzamiento::entradaMaliciosaNoRompe()
{
    // 40,000 characters of tokens, then a seeded random loop over keys, separators,
    // blanks and arbitrary code units: every reading ends in a value or an overflow.
    QString larga;
    while (larga.size() < 40000)
        larga += QStringLiteral("@Server=S; @x=;==;;");
    // This string is over 40,000 characters, so Leer may overflow; the overflow is the only error
    // accepted.
    try {
        Leer(larga);
    } catch (const ErrorEjecucion &e) {
        QCOMPARE(e.Number, Errores::Desbordamiento);
    }

    const QStringList piezas = {kParametroAdicional, kServer, kDbName, kUsuario, kUsuarioLogeado, kPassword, kCaja,
                                QStringLiteral(";"), QStringLiteral("="), QStringLiteral(" "), QStringLiteral("@"),
                                QStringLiteral("vexa@"), QStringLiteral("ñ"), QStringLiteral("\xF0\x9F\x98\x80")};
    // A fixed seed makes every run build the same lines, so a failure can be reproduced.
    QRandomGenerator azar(20261210);
    QElapsedTimer reloj;
    reloj.start();
    int vueltas = 0;
    while (reloj.elapsed() < 1500) {
        QString linea;
        // 1 to 39 pieces, the longest about 20 characters, keep each line far below the 16-bit
        // limit, which is why Leer here is not wrapped in a try.
        const int n = azar.bounded(1, 40);
        for (int i = 0; i < n; ++i) {
            // One piece in three is a random UTF-16 code unit, lone surrogates included.
            if (azar.bounded(3) == 0)
                linea.append(QChar(char16_t(azar.bounded(0, 0xFFFF))));
            else
                linea.append(piezas.at(azar.bounded(piezas.size())));
        }
        const Datos d = Leer(linea);
        if (d.parametroAdicional)
            QVERIFY(d.parametroAdicional->size() <= linea.size());
        // Whatever the input, these values never keep an "=" or a ";".
        for (const auto *campo : {&d.server, &d.dbName, &d.usuario, &d.password, &d.caja})
            if (*campo) {
                QVERIFY(!(*campo)->contains(u'='));
                QVERIFY(!(*campo)->contains(u';'));
            }
        ++vueltas;
    }
    // Fewer than 1,000 rounds in 1.5 seconds would mean a reading got slow on odd input.
    QVERIFY(vueltas > 1000);
}

void TstCadenaLanzamiento::escribirYLeer()
{
    // Arguments: server, database, user, password, extra parameter, till; the user is written
    // twice, the second time as @UsuarioLogeado.
    const QString cadena = Armar(QStringLiteral("SRV01"), QStringLiteral("EMPRESA"), QStringLiteral("JUAN"),
                                 QStringLiteral("* *"), QStringLiteral("Y"), QStringLiteral("1"));
    QCOMPARE(cadena, QStringLiteral(" ; @server=SRV01; @dbname=EMPRESA; @usuario=JUAN; @Password=* *; "
                                    "@ParametroAdicional=Y; vexa@ ; @UsuarioLogeado = JUAN; @Caja=1;"));
    const Datos d = Leer(cadena);
    QCOMPARE(d.server, std::optional<QString>(QStringLiteral("SRV01")));
    QCOMPARE(d.dbName, std::optional<QString>(QStringLiteral("EMPRESA")));
    QCOMPARE(d.usuario, std::optional<QString>(QStringLiteral("JUAN")));
    QCOMPARE(d.usuarioLogeado, std::optional<QString>(QStringLiteral("JUAN")));
    QCOMPARE(d.password, std::optional<QString>(QStringLiteral("* *")));
    QCOMPARE(d.parametroAdicional, std::optional<QString>(QStringLiteral("Y")));
    QCOMPARE(d.caja, std::optional<QString>(QStringLiteral("1")));

    const QString acceso = ArmarAccesoDirecto(QStringLiteral("SRV"), QStringLiteral("DB"), QStringLiteral("U"));
    QCOMPARE(acceso, QStringLiteral(" ; @server=SRV; @dbname=DB; @usuario=U; @Password=; @ParametroAdicional=; "
                                    "vexa@ ; @UsuarioLogeado = ; @Caja=;"));
    // An empty password reads back as an empty string, not as absent.
    QCOMPARE(Leer(acceso).password, std::optional<QString>(QString()));
    // The program's own path, the first argument, is dropped, and the rest are joined with one
    // space.
    QCOMPARE(DesdeArgumentos({QStringLiteral("/ruta/DefConsultas"), QStringLiteral("@Server=A;"), QStringLiteral("@DbName=B;")}),
             QStringLiteral("@Server=A; @DbName=B;"));
}

void TstCadenaLanzamiento::menuExesLanzaElPrograma()
{
    // MenuExes builds the launch string from these globals and the shared connection, so they must
    // be set before it runs.
    EntornoPrueba entorno;
    OperadorGuionado operador;
    DB_Dll::Compartido().gServidor = QStringLiteral("LOCAL");
    DB_Dll::Compartido().gDBName = QStringLiteral("EMPRESA");
    gUsuarioLogeado = QStringLiteral("ADMIN");
    gPassword = QStringLiteral("* *");
    gCaja = QStringLiteral("1");

    // A suite program that writes down the arguments it was given.
    const QString salida = entorno.carpeta() + QStringLiteral("argumentos.txt");
    const QString programa = entorno.ruta(QStringLiteral("V_TA_TABLAS"));
    // The script writes to a temporary file and renames it, so the output file only ever appears
    // complete and QTRY_VERIFY cannot read half of it.
    QVERIFY(EscribirArchivo(programa, QStringLiteral("#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '%1.tmp'\nmv '%1.tmp' '%1'\n")
                                          .arg(salida).toUtf8()));
    QFile::setPermissions(programa, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QString parametro = QStringLiteral("X Y");
    qint32 id = 0;
    MenuExes(QStringLiteral("SHELL:V_TA_TABLAS"), parametro, id);
    // From "X Y" only "Y" is passed on as @ParametroAdicional.
    QCOMPARE(parametro, QStringLiteral("Y"));
    QVERIFY(id > 0);
    QTRY_VERIFY(QFile::exists(salida));
    // The leading "1|" is the argument count: the whole launch string arrives as one argument.
    QCOMPARE(QString::fromUtf8(LeerArchivo(salida)),
             QStringLiteral("1| ; @server=LOCAL; @dbname=EMPRESA; @usuario=ADMIN; @Password=* *; "
                            "@ParametroAdicional=Y; vexa@ ; @UsuarioLogeado = ADMIN; @Caja=1;|"));
    QCOMPARE(operador.mostrados().size(), 0);
}

void TstCadenaLanzamiento::menuExesProgramaInexistente_data()
{
    QTest::addColumn<QList<int>>("respuestas");
    QTest::addColumn<int>("avisosDeError");
    QTest::addColumn<bool>("opcionNoImplementada");
    // Ignore gives up on the program and then shows the "not implemented" notice; retry shows the
    // error once more; abort leaves without the notice.
    QTest::newRow("ignore goes on to the notice") << QList<int>{DialogoOperador::vbIgnore} << 1 << true;
    QTest::newRow("retry, then ignore") << QList<int>{DialogoOperador::vbRetry, DialogoOperador::vbIgnore} << 2 << true;
    QTest::newRow("abort leaves without the notice") << QList<int>{DialogoOperador::vbAbort} << 1 << false;
}

void TstCadenaLanzamiento::menuExesProgramaInexistente()
{
    QFETCH(QList<int>, respuestas);
    QFETCH(int, avisosDeError);
    QFETCH(bool, opcionNoImplementada);
    EntornoPrueba entorno;
    OperadorGuionado operador;
    for (int r : respuestas)
        operador.responder(r);
    // The notice that follows an ignore needs its own OK in the queue.
    if (opcionNoImplementada)
        operador.responder(DialogoOperador::vbOK);

    QString parametro = QStringLiteral("P");
    qint32 id = -1;
    MenuExes(QStringLiteral("SHELL:NO_EXISTE"), parametro, id);
    // A program that could not start leaves the id at 0, overwriting the -1 set before the call.
    QCOMPARE(id, 0);
    // No unused answer may be left, so each scripted answer was asked for exactly once.
    QCOMPARE(operador.pendientes(), 0);
    QCOMPARE(operador.mostrados().size(), avisosDeError + (opcionNoImplementada ? 1 : 0));
    QCOMPARE(operador.mostrados().first().titulo, QStringLiteral("DefConsultas - MenuExes Aviso al operador!!! - 2 "));
    if (opcionNoImplementada) {
        QCOMPARE(operador.ultimo().texto, QStringLiteral("Opcion no Implementada!\rComuniquese con su proveedor de sistemas"));
        QCOMPARE(operador.ultimo().titulo, QStringLiteral("Atención"));
        QCOMPARE(operador.ultimo().icono(), int(DialogoOperador::vbCritical));
    }
}

QTEST_GUILESS_MAIN(TstCadenaLanzamiento)
#include "tst_cadena_lanzamiento.moc"
