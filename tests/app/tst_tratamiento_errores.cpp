/*
 * Drives both error reporters with a scripted operator that answers dialogs in queue order and
 * records what each one showed. The reporters are DB_Dll::TratamientoErrores on the shared
 * instance and the module function ManejarError. Each report shows the error number and trimmed
 * description, returns the operator's answer and appends one line to a log. The data reporter
 * writes its log in EntornoPrueba's folder or at gLogErr; the application reporter writes in TMP
 * or the system folder. init clears gLogErr so that a path set by one slot does not redirect the
 * next.
 */
#include "data/DB_Dll.h"
#include "data/ManejarError.h"
#include "support/EntornoPrueba.h"
#include "support/OperadorGuionado.h"

#include <QDir>
#include <QFile>
#include <QTest>

// Both error treatments: the data-access class's (log beside the program or at
// gLogErr) and the application module's (log in TMP or the system folder).
class TstTratamientoErrores : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void lineaDelLog_data();
    void lineaDelLog();
    void errorCeroNoMuestraNada();
    void rutaDelLogDeDatos();
    void rutaDelLogDeAplicacion_data();
    void rutaDelLogDeAplicacion();
    void logInescribibleSoloPierdeLaLinea();

private:
    // Builds the error every slot reports, always with the same source, which appears at the head
    // of each dialog title; a zero number makes both reporters do nothing.
    static ErrorEjecucion error(qint32 n, const char *desc)
    {
        return {n, QString::fromUtf8(desc), QStringLiteral("DefConsultas")};
    }
};

void TstTratamientoErrores::init()
{
    DB_Dll::Compartido().gLogErr.clear();
}

// Columns are which reporter, button style, routine, scripted answer, exact log bytes and title.
// The line holds the pinned time, 'Rutina: - ' with the routine, the message and the answer word.
// An empty routine drops the dash, leaving two blanks in the line and none in the title. The digit
// ending the title follows the reporter, not the button style.
void TstTratamientoErrores::lineaDelLog_data()
{
    QTest::addColumn<bool>("deDatos");
    QTest::addColumn<int>("botones");
    QTest::addColumn<QString>("rutina");
    QTest::addColumn<int>("respuesta");
    QTest::addColumn<QByteArray>("linea");
    QTest::addColumn<QString>("titulo");

    QTest::newRow("application, ignore")
        << false << 18 << "Cfg" << int(DialogoOperador::vbIgnore)
        << QByteArray("03-25-2024 14:07:55 Rutina: - Cfg Mensaje Ha ocurrido el Siguiente Error (13) Type mismatch Respondi\xF3 : Ignorar\r\n")
        << "DefConsultas - Cfg Aviso al operador!!! - 2 ";
    QTest::newRow("data, retry")
        << true << 18 << "AbrirRecordset" << int(DialogoOperador::vbRetry)
        << QByteArray("03-25-2024 14:07:55 Rutina: - AbrirRecordset Mensaje Ha ocurrido el Siguiente Error (13) Type mismatch Respondi\xF3 : Reintentar\r\n")
        << "DefConsultas - AbrirRecordset Aviso al operador!!! - 5 ";
    QTest::newRow("no routine: two blanks")
        << false << 18 << "" << int(DialogoOperador::vbAbort)
        << QByteArray("03-25-2024 14:07:55 Rutina:  Mensaje Ha ocurrido el Siguiente Error (13) Type mismatch Respondi\xF3 : Abortar\r\n")
        << "DefConsultas Aviso al operador!!! - 2 ";
    // With the OK-only style the answer part after the colon is empty.
    QTest::newRow("OK only: empty answer")
        << true << 16 << "X" << int(DialogoOperador::vbOK)
        << QByteArray("03-25-2024 14:07:55 Rutina: - X Mensaje Ha ocurrido el Siguiente Error (13) Type mismatch Respondi\xF3 : \r\n")
        << "DefConsultas - X Aviso al operador!!! - 5 ";
    QTest::newRow("yes in Windows-1252")
        << false << 4 << "Y" << int(DialogoOperador::vbYes)
        << QByteArray("03-25-2024 14:07:55 Rutina: - Y Mensaje Ha ocurrido el Siguiente Error (13) Type mismatch Respondi\xF3 : S\xED\r\n")
        << "DefConsultas - Y Aviso al operador!!! - 2 ";
}

void TstTratamientoErrores::lineaDelLog()
{
    QFETCH(bool, deDatos);
    QFETCH(int, botones);
    QFETCH(QString, rutina);
    QFETCH(int, respuesta);
    QFETCH(QByteArray, linea);
    QFETCH(QString, titulo);
    EntornoPrueba entorno;
    OperadorGuionado operador;
    operador.responder(respuesta);

    // The description is padded with blanks; the dialog text expects it trimmed.
    const ErrorEjecucion e = error(13, "  Type mismatch ");
    const int r = deDatos ? DB_Dll::Compartido().TratamientoErrores(e, botones, rutina)
                          : ManejarError(e, botones, rutina);
    QCOMPARE(r, respuesta);
    QCOMPARE(operador.ultimo().texto, QStringLiteral("Ha ocurrido el Siguiente Error (13) Type mismatch"));
    QCOMPARE(operador.ultimo().titulo, titulo);
    QCOMPARE(operador.ultimo().estilo, botones);

    // The data reporter logs in EntornoPrueba's folder and the application one in its system
    // folder; the comparison is on raw bytes.
    const QString log = (deDatos ? entorno.carpeta() : entorno.carpetaSistema()) + QStringLiteral("KVERR.LOG");
    QCOMPARE(LeerArchivo(log), linea);
    // A second report appends.
    operador.responder(respuesta);
    deDatos ? DB_Dll::Compartido().TratamientoErrores(e, botones, rutina) : ManejarError(e, botones, rutina);
    QCOMPARE(LeerArchivo(log), linea + linea);
}

// Error number 0 returns 0 with no dialog and no log line: the system-folder log reads empty and
// no log appears beside the program.
void TstTratamientoErrores::errorCeroNoMuestraNada()
{
    EntornoPrueba entorno;
    OperadorGuionado operador;
    QCOMPARE(ManejarError(error(0, "nada")), 0);
    QCOMPARE(DB_Dll::Compartido().TratamientoErrores(error(0, "nada")), 0);
    QVERIFY(operador.mostrados().isEmpty());
    QCOMPARE(LeerArchivo(entorno.carpetaSistema() + QStringLiteral("KVERR.LOG")), QByteArray());
    QVERIFY(!QFile::exists(entorno.carpeta() + QStringLiteral("KVERR.LOG")));
}

void TstTratamientoErrores::rutaDelLogDeDatos()
{
    EntornoPrueba entorno;
    OperadorGuionado operador;
    operador.responder(DialogoOperador::vbIgnore);
    const QString ruta = entorno.carpetaSistema() + QStringLiteral("otro.txt");
    // SetArchivoErrores redirects the data reporter's log and ArchivoErrores reads the path back;
    // the default KVERR.LOG is then never created.
    DB_Dll::Compartido().SetArchivoErrores(ruta);
    QCOMPARE(DB_Dll::Compartido().ArchivoErrores().toString(), ruta);
    DB_Dll::Compartido().TratamientoErrores(error(3709, "Conexión perdida"));
    QVERIFY(LeerArchivo(ruta).contains("(3709) Conexi\xF3n perdida"));
    QVERIFY(!QFile::exists(entorno.carpeta() + QStringLiteral("KVERR.LOG")));
}

// In these rows TMP is used only when TEMP is non-empty and TMP is set; otherwise the log goes to
// the system folder.
void TstTratamientoErrores::rutaDelLogDeAplicacion_data()
{
    QTest::addColumn<QString>("temp");
    QTest::addColumn<bool>("conTmp");
    QTest::addColumn<bool>("enTmp");
    QTest::newRow("TEMP and TMP: goes to TMP") << "/no/importa" << true << true;
    QTest::newRow("empty TEMP and TMP: system folder") << "" << true << false;
    QTest::newRow("TEMP without TMP: system folder") << "/no/importa" << false << false;
}

void TstTratamientoErrores::rutaDelLogDeAplicacion()
{
    QFETCH(QString, temp);
    QFETCH(bool, conTmp);
    QFETCH(bool, enTmp);
    EntornoPrueba entorno;
    OperadorGuionado operador;
    operador.responder(DialogoOperador::vbIgnore);
    const QString tmp = entorno.carpeta() + QStringLiteral("tmp");
    QDir().mkpath(tmp);
    qputenv("TEMP", temp.toUtf8());
    if (conTmp)
        qputenv("TMP", (QStringLiteral("  ") + tmp + QStringLiteral("  ")).toUtf8());
    ManejarError(error(53, "No se encontró el archivo"), 18, QStringLiteral("MenuExes"));
    const QString esperado = (enTmp ? tmp + u'/' : entorno.carpetaSistema()) + QStringLiteral("KVERR.LOG");
    QVERIFY2(QFile::exists(esperado), qPrintable(esperado));
}

// A log folder that does not exist, or a TMP that cannot be written, loses only the log line: each
// reporter still shows its dialog and returns its scripted answer.
void TstTratamientoErrores::logInescribibleSoloPierdeLaLinea()
{
    EntornoPrueba entorno;
    OperadorGuionado operador;
    // responder returns the operator, so answers chain; the data reporter takes the first and the
    // application reporter the second.
    operador.responder(DialogoOperador::vbRetry).responder(DialogoOperador::vbIgnore);
    DB_Dll::Compartido().gLogErr = entorno.carpeta() + QStringLiteral("no/existe/KVERR.LOG");
    QCOMPARE(DB_Dll::Compartido().TratamientoErrores(error(5, "x")), int(DialogoOperador::vbRetry));
    qputenv("TEMP", "x");
    qputenv("TMP", "/proc/no-se-puede");
    QCOMPARE(ManejarError(error(5, "x")), int(DialogoOperador::vbIgnore));
    QCOMPARE(operador.mostrados().size(), 2);
}

QTEST_GUILESS_MAIN(TstTratamientoErrores)
#include "tst_tratamiento_errores.moc"
