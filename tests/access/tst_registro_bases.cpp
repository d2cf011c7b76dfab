/*
 * Tests the BASES.TXT registry in RegistroBases and the connection registration in
 * RegistroConexion. The tests cover the exact bytes AgregarBase appends and the quoting
 * LineaRegistro applies. They also cover how LeerRegistros and LeerLineas split arbitrary text
 * into five-field records, and how ListarNombres and BuscarBase behave on real, missing, garbled
 * and unreadable files. Each file-based test builds a fresh EntornoPrueba folder and an
 * OperadorGuionado that answers dialogs from a script and records what was shown. Most tests end
 * by checking that no dialog appeared. Data-driven slots pair a _data method that adds rows with a
 * body that fetches one row per run.
 */
#include "access/RegistroBases.h"
#include "access/RegistroConexion.h"
#include "data/DB_Dll.h"
#include "suite/ErrorEjecucion.h"
#include "suite/LibreriaSuite.h"
#include "support/EntornoPrueba.h"
#include "support/OperadorGuionado.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTest>

// BASES.TXT: the bytes the registration appends, how the readers split any
// text into records, and the list and lookup on real files.
class TstRegistroBases : public QObject
{
    Q_OBJECT

private slots:
    void agregarEscribeBytesExactos_data();
    void agregarEscribeBytesExactos();
    void lectura_data();
    void lectura();
    void camposConComaVuelvenEnteros();
    void lineaSinSaltoYNuevoRegistroSeLeenSeparados();
    void listaYBusquedaEnArchivo();
    void archivoAusente();
    void nombreDeArchivoSinDistinguirMayusculas();
    void basuraBinariaNoRompeNada();
    void existeArchivo();
    void agregarFallaSiNoPuedeEscribir();
    void fallaDeLecturaSeInformaAlOperador();
    void registrarConexion_data();
    void registrarConexion();
    void lineaPorLinea_data();
    void lineaPorLinea();

private:
    // Flattens a record to "name|database|login|password|server" so a whole record compares as one
    // string; empty fields show as adjacent bars, e.g. "A|B|||" for a record with only two fields
    // filled.
    static QString unir(const RegistroBase &r)
    {
        return QStringList{r.Nombre, r.DbName, r.Login, r.Password, r.Servidor}.join(u'|');
    }
};

void TstRegistroBases::agregarEscribeBytesExactos_data()
{
    // The file bytes before the append; only written when existe is true, so the first row starts
    // with no file at all.
    QTest::addColumn<QByteArray>("antes");
    QTest::addColumn<bool>("existe");
    QTest::addColumn<QStringList>("campos"); // name, database, login, password, server
    QTest::addColumn<QByteArray>("despues"); // {P}: the encoded password

    const QStringList ventas{"VENTAS / SRV01", "VENTAS", "VENTAS", "VENTAS", "SRV01:1433"};
    const QByteArray previo = "COMPRAS / SRV02,COMPRAS,COMPRAS,xyz,SRV02";
    QTest::newRow("missing file: created with one line")
        << QByteArray() << false << ventas << QByteArray("VENTAS / SRV01,VENTAS,VENTAS,{P},SRV01:1433\r\n");
    QTest::newRow("empty file") << QByteArray() << true << ventas
                                   << QByteArray("VENTAS / SRV01,VENTAS,VENTAS,{P},SRV01:1433\r\n");
    QTest::newRow("last line with its break") << previo + "\r\n" << true << ventas
                                            << previo + "\r\nVENTAS / SRV01,VENTAS,VENTAS,{P},SRV01:1433\r\n";
    // With no break after the last line, a lone CR is written first so the old line and the new
    // record stay apart; the reader treats a lone CR as a line end.
    QTest::newRow("last line without a break: a lone CR before")
        << previo << true << ventas << previo + "\rVENTAS / SRV01,VENTAS,VENTAS,{P},SRV01:1433\r\n";
    // Trailing blanks are left in place and the record follows them directly; the reader trims
    // unquoted fields, so the name still reads back without them.
    QTest::newRow("only blanks after the last break")
        << previo + "\r\n   " << true << ventas << previo + "\r\n   VENTAS / SRV01,VENTAS,VENTAS,{P},SRV01:1433\r\n";
    // A file ending in LF alone still gets a CR before the record, giving "\n\r", which the reader
    // sees as an LF line end followed by a lone CR line end.
    QTest::newRow("LF-only breaks count as an open line")
        << QByteArray("A,B,C,D,E\n") << true << ventas
        << QByteArray("A,B,C,D,E\n\rVENTAS / SRV01,VENTAS,VENTAS,{P},SRV01:1433\r\n");
    QTest::newRow("fields trimmed")
        << QByteArray() << false << QStringList{"  VENTAS / SRV01 ", " VENTAS", "VENTAS ", "VENTAS", " SRV01  "}
        << QByteArray("VENTAS / SRV01,VENTAS,VENTAS,{P},SRV01\r\n");
    // Ñ and € each become a single byte, so the line is written in a one-byte code page and not as
    // UTF-8.
    QTest::newRow("text in the ANSI code page")
        << QByteArray() << false << QStringList{u"AÑO€ / SRV"_qs, u"AÑO€"_qs, u"AÑO€"_qs, "X", "SRV"}
        << QByteArray("A\xD1O\x80 / SRV,A\xD1O\x80,A\xD1O\x80,{P},SRV\r\n");
}

void TstRegistroBases::agregarEscribeBytesExactos()
{
    QFETCH(QByteArray, antes);
    QFETCH(bool, existe);
    QFETCH(QStringList, campos);
    QFETCH(QByteArray, despues);
    EntornoPrueba entorno;
    OperadorGuionado operador;
    const QString ruta = entorno.ruta(QStringLiteral("BASES.TXT"));
    if (existe)
        QVERIFY(EscribirArchivo(ruta, antes));

    // The expected bytes hold {P}, so the password is encoded with the shared Cadenas instance
    // first; the check guarantees the encoded form needs no quoting, which lets the expected line
    // show it bare.
    const QString codificada = Cadenas::Compartida().Codificar(campos[3]);
    QVERIFY2(!codificada.contains(u',') && !codificada.startsWith(u'"') && codificada.trimmed() == codificada,
             "the line's password must be encoded without commas, quotes or blanks");
    RegistroBases::AgregarBase(ruta, campos[0], campos[1], campos[2], campos[3], campos[4]);
    // QByteArray::replace edits despues in place and returns it, so the comparison uses the
    // filled-in line.
    QCOMPARE(LeerArchivo(ruta), despues.replace("{P}", codificada.toLatin1()));
    QCOMPARE(operador.mostrados().size(), 0);
}

void TstRegistroBases::lectura_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("registros");

    // CR LF, a lone CR and a lone LF each end a line, so all three rows give the same two records.
    QTest::newRow("CR LF") << "A,B,C,D,E\r\nF,G,H,I,J\r\n" << QStringList{"A|B|C|D|E", "F|G|H|I|J"};
    QTest::newRow("lone CR") << "A,B,C,D,E\rF,G,H,I,J\r\n" << QStringList{"A|B|C|D|E", "F|G|H|I|J"};
    QTest::newRow("lone LF") << "A,B,C,D,E\nF,G,H,I,J" << QStringList{"A|B|C|D|E", "F|G|H|I|J"};
    QTest::newRow("blanks and tabs around")
        << " A / S ,\tB\t,  C,D  , E \r\n" << QStringList{"A / S|B|C|D|E"};
    // Quoting keeps inner blanks and commas, and "" yields an empty field rather than a quote
    // character.
    QTest::newRow("quoted field with a comma and blanks inside")
        << "\" A, X \",B,\"C\",\"\",E\r\n" << QStringList{" A, X |B|C||E"};
    QTest::newRow("doubled quote inside quotes") << "\"A\"\"B\",B,C,D,E" << QStringList{"A\"B|B|C|D|E"};
    QTest::newRow("quote in the middle of an unquoted field") << "A\"B,B,C,D,E" << QStringList{"A\"B|B|C|D|E"};
    // Characters between the closing quote and the next comma are discarded, so "A"xx reads as A.
    QTest::newRow("text after the closing quote dropped") << "\"A\"xx,B,C,D,E" << QStringList{"A|B|C|D|E"};
    QTest::newRow("quotes with a line break inside") << "\"A\r\nB\",B,C,D,E" << QStringList{"A\r\nB|B|C|D|E"};
    // The open quote swallows the rest of the text, breaks included, into the first field, and the
    // four missing fields come back empty.
    QTest::newRow("unclosed quote runs to the end") << "\"A,B,C\r\nD" << QStringList{"A,B,C\r\nD||||"};
    // A record keeps collecting fields across lines until it has five, so "A,B,C" and "D,E" join
    // into one record.
    QTest::newRow("short line goes on in the next")
        << "A,B,C\r\nD,E\r\nF,G,H,I,J\r\n" << QStringList{"A|B|C|D|E", "F|G|H|I|J"};
    // Once five fields are read, the sixth starts the next record, so F and G join H, I, J.
    QTest::newRow("long line runs into the next record")
        << "A,B,C,D,E,F,G\r\nH,I,J\r\n" << QStringList{"A|B|C|D|E", "F|G|H|I|J"};
    QTest::newRow("empty field at the end of the line")
        << "A,B,C,D,\r\nF,G,H,I,J\r\n" << QStringList{"A|B|C|D|", "F|G|H|I|J"};
    // Lines holding only breaks or blanks produce no fields and so never start a record.
    QTest::newRow("blank lines have no fields")
        << "\r\n\r\nA,B,C,D,E\r\n  \r\n\r\nF,G,H,I,J\r\n\r\n" << QStringList{"A|B|C|D|E", "F|G|H|I|J"};
    QTest::newRow("unfinished record: the missing fields empty") << "A,B" << QStringList{"A|B|||"};
    QTest::newRow("an empty name is a record too") << ",B,C,D,E\r\n" << QStringList{"|B|C|D|E"};
    QTest::newRow("only blanks and breaks") << "  \r\n \r \n" << QStringList{};
    QTest::newRow("empty") << "" << QStringList{};
}

void TstRegistroBases::lectura()
{
    QFETCH(QString, texto);
    QFETCH(QStringList, registros);
    QStringList leidos;
    for (const RegistroBase &r : RegistroBases::LeerRegistros(texto))
        leidos << unir(r);
    QCOMPARE(leidos, registros);
}

void TstRegistroBases::camposConComaVuelvenEnteros()
{
    // An encoded password may hold any printable character, and a server may
    // be written "SRV01,1433": such fields must not shift the ones after them.
    const RegistroBase r{"VENTAS / SRV01", "VENTAS", "VENTAS", "a,\"b", "SRV01,1433"};
    // The expected bytes show that a field containing a comma or a quote is wrapped in quotes,
    // with each inner quote doubled, while plain fields stay bare.
    const QByteArray linea = RegistroBases::LineaRegistro(r);
    QCOMPARE(linea, QByteArray("VENTAS / SRV01,VENTAS,VENTAS,\"a,\"\"b\",\"SRV01,1433\""));
    // fromLatin1 keeps each byte as one character, matching how the line's bytes were built.
    const QString texto = QString::fromLatin1(linea + "\r\nX,Y,Z,W,V\r\n");
    const QList<RegistroBase> leidos = RegistroBases::LeerRegistros(texto);
    QCOMPARE(leidos.size(), 2);
    QCOMPARE(unir(leidos[0]), unir(r));
    QCOMPARE(unir(leidos[1]), QStringLiteral("X|Y|Z|W|V"));
    // A field that merely starts with a quote would otherwise read as quoted.
    QCOMPARE(RegistroBases::LineaRegistro({"\"A", "B", "C", "D", "E"}), QByteArray("\"\"\"A\",B,C,D,E"));
}

void TstRegistroBases::lineaSinSaltoYNuevoRegistroSeLeenSeparados()
{
    EntornoPrueba entorno;
    OperadorGuionado operador;
    const QString ruta = entorno.ruta(QStringLiteral("BASES.TXT"));
    // The file ends without a break, so the first append must add the separating CR; the second
    // append then follows a proper CR LF.
    QVERIFY(EscribirArchivo(ruta, "COMPRAS / SRV02,COMPRAS,COMPRAS,xyz,SRV02"));
    RegistroBases::AgregarBase(ruta, "VENTAS / SRV01", "VENTAS", "VENTAS", "VENTAS", "SRV01:1433");
    RegistroBases::AgregarBase(ruta, "STOCK / SRV03", "STOCK", "STOCK", "STOCK", "SRV03");
    QCOMPARE(RegistroBases::ListarNombres(ruta),
             QStringList({"COMPRAS / SRV02", "VENTAS / SRV01", "STOCK / SRV03"}));
    QString servidor, base;
    QVERIFY(RegistroBases::BuscarBase(ruta, "VENTAS / SRV01", servidor, base));
    QCOMPARE(servidor, QStringLiteral("SRV01:1433"));
    QCOMPARE(base, QStringLiteral("VENTAS"));
    QVERIFY(RegistroBases::BuscarBase(ruta, "COMPRAS / SRV02", servidor, base));
    QCOMPARE(servidor, QStringLiteral("SRV02"));
}

void TstRegistroBases::listaYBusquedaEnArchivo()
{
    EntornoPrueba entorno;
    OperadorGuionado operador;
    const QString ruta = entorno.ruta(QStringLiteral("BASES.TXT"));
    // The rows are a normal record, a blank name, a name differing only in letter case, an exact
    // duplicate with other data, and a quoted name of two blanks.
    QVERIFY(EscribirArchivo(ruta, "VENTAS / SRV01,VENTAS,VENTAS,p,SRV01\r\n"
                                  " ,NADA,NADA,p,NADIE\r\n"
                                  "ventas / SRV01,minus,minus,p,SRVMIN\r\n"
                                  "VENTAS / SRV01,SEGUNDA,SEGUNDA,p,SRV09\r\n"
                                  "\"  \",COMILLAS,C,p,S\r\n"));

    // Records with an empty name are left out of the list.
    QCOMPARE(RegistroBases::ListarNombres(ruta),
             QStringList({"VENTAS / SRV01", "ventas / SRV01", "VENTAS / SRV01"}));

    // Outputs are preset to "antes" so the test can tell which calls overwrite them.
    QString servidor = QStringLiteral("antes"), base = QStringLiteral("antes");
    // The searched name is trimmed before matching, and the first matching record wins over the
    // later duplicate.
    QVERIFY(RegistroBases::BuscarBase(ruta, "  VENTAS / SRV01 ", servidor, base));
    QCOMPARE(servidor + u'|' + base, QStringLiteral("SRV01|VENTAS")); // the first of two
    QVERIFY(RegistroBases::BuscarBase(ruta, "ventas / SRV01", servidor, base));
    QCOMPARE(servidor + u'|' + base, QStringLiteral("SRVMIN|minus")); // letter case counts

    servidor = base = QStringLiteral("antes");
    // A failed lookup leaves both outputs exactly as they were.
    QVERIFY(!RegistroBases::BuscarBase(ruta, "Ventas / Srv01", servidor, base));
    QCOMPARE(servidor + u'|' + base, QStringLiteral("antes|antes"));
    QCOMPARE(operador.mostrados().size(), 0);
}

void TstRegistroBases::archivoAusente()
{
    EntornoPrueba entorno;
    OperadorGuionado operador;
    const QString ruta = entorno.ruta(QStringLiteral("BASES.TXT"));
    // A missing file reads as an empty list, without a dialog.
    QCOMPARE(RegistroBases::ListarNombres(ruta), QStringList());
    QString servidor = QStringLiteral("antes"), base = QStringLiteral("antes");
    QVERIFY(!RegistroBases::BuscarBase(ruta, "VENTAS / SRV01", servidor, base));
    QCOMPARE(servidor, QStringLiteral("antes"));
    QVERIFY(!QFile::exists(ruta)); // reading never creates the file
    QCOMPARE(operador.mostrados().size(), 0);
}

void TstRegistroBases::nombreDeArchivoSinDistinguirMayusculas()
{
    EntornoPrueba entorno;
    OperadorGuionado operador;
    // Before any file exists, Ruta gives the upper-case name inside the test folder.
    QCOMPARE(RegistroBases::Ruta(), entorno.ruta(QStringLiteral("BASES.TXT")));
    QVERIFY(EscribirArchivo(entorno.ruta(QStringLiteral("bases.txt")), "A / S,A,A,p,S\r\n"));
    // Once only a lower-case bases.txt exists, Ruta returns that file, and the append without a
    // path writes into it instead of creating a second file.
    QCOMPARE(RegistroBases::Ruta(), entorno.ruta(QStringLiteral("bases.txt")));
    RegistroBases::AgregarBase("B / S", "B", "B", "B", "S");
    QCOMPARE(RegistroBases::ListarNombres(RegistroBases::Ruta()), QStringList({"A / S", "B / S"}));
    QCOMPARE(QDir(entorno.carpeta()).entryList(QDir::Files), QStringList{"bases.txt"});
}

void TstRegistroBases::basuraBinariaNoRompeNada()
{
    EntornoPrueba entorno;
    OperadorGuionado operador;
    const QString ruta = entorno.ruta(QStringLiteral("BASES.TXT"));
    // A fixed seed makes the garbage, and so any failure, the same on every run.
    QRandomGenerator azar(20240325);
    QByteArray basura(64 * 1024, Qt::Uninitialized);
    for (char &b : basura)
        b = char(azar.bounded(256));
    // Dense in the bytes the reader reacts to.
    for (int i = 0; i < basura.size(); i += 7)
        basura[i] = "\",\r\n\0 "[azar.bounded(6)];
    QVERIFY(EscribirArchivo(ruta, basura));

    const QStringList nombres = RegistroBases::ListarNombres(ruta);
    // Even garbage must yield at least one name, so the lookup below has something to search for.
    QVERIFY(!nombres.isEmpty());
    QString servidor, base;
    // The result is ignored; the call must only complete without crashing or showing a dialog.
    RegistroBases::BuscarBase(ruta, nombres.constLast(), servidor, base);
    RegistroBases::AgregarBase(ruta, "VENTAS / SRV01", "VENTAS", "VENTAS", "VENTAS", "SRV01");
    // Appending keeps every earlier byte; the new record goes only after the garbage.
    QVERIFY(LeerArchivo(ruta).startsWith(basura));
    // What was added after the garbage reads back whole.
    QCOMPARE(RegistroBases::ListarNombres(ruta).constLast(), QStringLiteral("VENTAS / SRV01"));
    servidor.clear();
    base.clear();
    QVERIFY(RegistroBases::BuscarBase(ruta, QStringLiteral("VENTAS / SRV01"), servidor, base));
    QCOMPARE(servidor, QStringLiteral("SRV01"));
    QCOMPARE(base, QStringLiteral("VENTAS"));
    QCOMPARE(operador.mostrados().size(), 0);
}

void TstRegistroBases::existeArchivo()
{
    EntornoPrueba entorno;
    const QString ruta = entorno.ruta(QStringLiteral("datos.txt"));
    QVERIFY(EscribirArchivo(ruta, "x"));
    QVERIFY(ExisteArchivo(ruta));
    // A path wrapped in double quotes is still found.
    QVERIFY(ExisteArchivo(u'"' + ruta + u'"'));
    QVERIFY(!ExisteArchivo(entorno.ruta(QStringLiteral("otro.txt"))));
    QVERIFY(!ExisteArchivo(entorno.carpeta())); // a folder cannot be read as a file
    QVERIFY(!ExisteArchivo(QString()));
}

void TstRegistroBases::agregarFallaSiNoPuedeEscribir()
{
    EntornoPrueba entorno;
    const QString ruta = entorno.ruta(QStringLiteral("BASES.TXT"));
    // A folder created at the file's path makes opening it for writing fail.
    QVERIFY(QDir().mkpath(ruta));
    try {
        RegistroBases::AgregarBase(ruta, "A / S", "A", "A", "A", "S");
        // Reached only if AgregarBase returned normally instead of throwing.
        QFAIL("AgregarBase did not report the failure");
    } catch (const ErrorEjecucion &e) {
        QCOMPARE(e.Number, Errores::ErrorAccesoArchivo);
    }
}

void TstRegistroBases::fallaDeLecturaSeInformaAlOperador()
{
    // A file that opens but cannot be read: the process's own memory, read
    // from address 0, fails with an I/O error.
    EntornoPrueba entorno;
    const QString ruta = entorno.ruta(QStringLiteral("BASES.TXT"));
    // Where the link cannot be made or the file does not count as existing, no such file is
    // available and the test is skipped.
    if (!QFile::link(QStringLiteral("/proc/self/mem"), ruta) || !ExisteArchivo(ruta))
        QSKIP("no file here opens and then cannot be read");

    OperadorGuionado operador;
    // The list: retry reads again, ignore goes on without names.
    operador.responder(DialogoOperador::vbRetry).responder(DialogoOperador::vbIgnore);
    QCOMPARE(RegistroBases::ListarNombres(ruta), QStringList());
    // Two dialogs prove that Retry read the file again and failed again before Ignore ended the
    // listing.
    QCOMPARE_OPERADOR(operador, operador.mostrados().size(), 2);
    QVERIFY(operador.ultimo().titulo.contains(QStringLiteral("FormLoad")));
    QCOMPARE(operador.ultimo().botones(), int(DialogoOperador::vbAbortRetryIgnore));

    // The lookup reports once and leaves, whatever the answer.
    operador.limpiar();
    operador.responder(DialogoOperador::vbRetry);
    QString servidor = QStringLiteral("antes"), base = QStringLiteral("antes");
    // The lookup returns false after a single dialog even though the answer was Retry.
    QVERIFY(!RegistroBases::BuscarBase(ruta, QStringLiteral("VENTAS / SRV01"), servidor, base));
    QCOMPARE_OPERADOR(operador, operador.mostrados().size(), 1);
    QVERIFY(operador.ultimo().titulo.contains(QStringLiteral("DatosBase")));
    QCOMPARE(servidor, QStringLiteral("antes"));
}

void TstRegistroBases::registrarConexion_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<int>("estado");
    // The expected start of the appended bytes; the rest of the line holds the encoded password
    // and the server.
    QTest::addColumn<QByteArray>("agregado");

    using E = RegistroConexion::Resultado::Estado;
    // The typed name " stock " is trimmed. The record name is upper-cased with the trimmed,
    // upper-cased server, giving "STOCK / LOCAL", while the database and login stay "stock".
    QTest::newRow("the database's own login opens it") << " stock " << int(E::Registrada)
                                                       << QByteArray("STOCK / LOCAL,stock,stock,");
    // "ventas" maps to "VENTAS / LOCAL", which the starting file already holds, so nothing is
    // written.
    QTest::newRow("a name already registered") << "ventas" << int(E::YaExiste) << QByteArray();
    // Only STOCK has a data file in the folder, and the scripted No declines the data layer's
    // offer to retry.
    QTest::newRow("no login opens it") << "nada" << int(E::NoConecta) << QByteArray();
}

void TstRegistroBases::registrarConexion()
{
    // The registration on its own, without the access window: what it did
    // comes back for the window to tell, and only a connection that opens is written.
    QFETCH(QString, base);
    QFETCH(int, estado);
    QFETCH(QByteArray, agregado);
    EntornoPrueba entorno;
    OperadorGuionado operador;
    const QByteArray antes = "VENTAS / LOCAL,VENTAS,VENTAS,x,local\r\n";
    const QString ruta = entorno.ruta(QStringLiteral("BASES.TXT"));
    QVERIFY(EscribirArchivo(ruta, antes));
    // An empty datos/STOCK.db file is enough for the "stock" row to connect.
    QVERIFY(EscribirArchivo(entorno.ruta(QStringLiteral("datos/STOCK.db")), {}));
    if (estado == int(RegistroConexion::Resultado::Estado::NoConecta))
        operador.responder(DialogoOperador::vbNo); // the data layer asks whether to try the typed user again
    // The shared data layer is reset before and after the run so its state does not leak between
    // rows or into later tests.
    DB_Dll::Compartido() = DB_Dll{};

    const RegistroConexion::Resultado r =
        RegistroConexion::Registrar({QStringLiteral("local "), base, QStringLiteral("ana"), QString()});
    QCOMPARE(int(r.estado), estado);
    // The name is built the same way in every state, including when nothing is written.
    QCOMPARE(r.nombre, base.trimmed().toUpper() + QStringLiteral(" / LOCAL"));
    QVERIFY(r.fallas.isEmpty());
    // Every scripted answer must have been used, so a NoConecta row that never asked would fail
    // here.
    QCOMPARE_OPERADOR(operador, operador.pendientes(), qsizetype(0));
    const QByteArray despues = LeerArchivo(ruta);
    QVERIFY(despues.startsWith(antes));
    // The original bytes stay in front, the appended part starts with agregado, and the file
    // changes exactly when agregado is non-empty.
    QVERIFY2(despues.mid(antes.size()).startsWith(agregado) && (agregado.isEmpty() == (despues == antes)),
             despues.constData());
    DB_Dll::Compartido() = DB_Dll{};
}

void TstRegistroBases::lineaPorLinea_data()
{
    QTest::addColumn<QString>("texto");
    // number is the line's position counting blank lines, fields is how many fields that line
    // held, and record is the five-field result.
    QTest::addColumn<QStringList>("lineas"); // "number:fields:record" per line

    // Unlike LeerRegistros, a one-field line is not merged with the next one; it becomes its own
    // record with the rest empty.
    QTest::newRow("garbage line stays one line")
        << "esto no es una conexion\r\nVENTAS / SRV,VENTAS,VENTAS,x,SRV\r\n"
        << QStringList{"1:1:esto no es una conexion||||", "2:5:VENTAS / SRV|VENTAS|VENTAS|x|SRV"};
    QTest::newRow("blank lines counted, not listed; lone CR and LF end lines")
        << "\r\n  \r\nA,B,C,D,E\rF,G,H,I,J\nK,L"
        << QStringList{"3:5:A|B|C|D|E", "4:5:F|G|H|I|J", "5:2:K|L|||"};
    QTest::newRow("comma and line break inside quotes")
        << "\"A, B\",\"x\r\ny\",C,D,E\r\n" << QStringList{"1:5:A, B|x\r\ny|C|D|E"};
    // All six fields are counted, but the record keeps only the first five.
    QTest::newRow("too many fields") << "A,B,C,D,E,F" << QStringList{"1:6:A|B|C|D|E"};
}

void TstRegistroBases::lineaPorLinea()
{
    QFETCH(QString, texto);
    QFETCH(QStringList, lineas);
    QStringList leidas;
    for (const RegistroBases::LineaBases &l : RegistroBases::LeerLineas(texto))
        leidas << QStringLiteral("%1:%2:%3").arg(l.numero).arg(l.campos).arg(unir(l.registro));
    QCOMPARE(leidas, lineas);
}

// Runs the suite under a console application, since no test opens a real window.
QTEST_GUILESS_MAIN(TstRegistroBases)
#include "tst_registro_bases.moc"
