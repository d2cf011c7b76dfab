// The installed program's demo: made in the application folder's datos/ only
// when the demo's launch string asks for it and it is missing; a generator that
// fails is told and leaves nothing that a later start would take for a demo.

#include "app/DemoInstalada.h"
#include "data/BasePrueba.h"
#include "support/EntornoPrueba.h"
#include "support/OperadorGuionado.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

const QString kDemo = QStringLiteral("@Server=LOCAL; @DbName=EMPRESA; @Usuario=ADMIN; @Password=EMPRESA;");

}

class TstDemoInstalada : public QObject
{
    Q_OBJECT

private slots:
    void soloConLaCadenaDeLaDemo_data();
    void soloConLaCadenaDeLaDemo();
    void generadorQueFalla();
};

void TstDemoInstalada::soloConLaCadenaDeLaDemo_data()
{
    QTest::addColumn<QString>("linea");
    QTest::addColumn<QString>("servidores"); // [Servidores] of the settings file
    QTest::addColumn<bool>("yaEsta");
    QTest::addColumn<bool>("crea");
    QTest::newRow("demo missing") << kDemo << QString() << false << true;
    QTest::newRow("any letter case and blanks")
        << QStringLiteral("@Server= local ; @DbName=empresa; @Usuario=JUAN; @Password=juan;") << QString() << false
        << true;
    QTest::newRow("demo there is kept") << kDemo << QString() << true << false;
    QTest::newRow("another database") << QStringLiteral("@Server=LOCAL; @DbName=VENTAS; @Usuario=ADMIN;")
                                      << QString() << false << false;
    QTest::newRow("another server") << QStringLiteral("@Server=SRV01; @DbName=EMPRESA; @Usuario=ADMIN;")
                                    << QString() << false << false;
    QTest::newRow("LOCAL named by the administrator") << kDemo << QStringLiteral("LOCAL=sqlite:otra") << false
                                                      << false;
    QTest::newRow("no launch string") << QString() << QString() << false << false;
}

void TstDemoInstalada::soloConLaCadenaDeLaDemo()
{
    QFETCH(QString, linea);
    QFETCH(QString, servidores);
    QFETCH(bool, yaEsta);
    QFETCH(bool, crea);
    EntornoPrueba entorno;
    OperadorGuionado operador;
    if (!servidores.isEmpty())
        prueba::EscribirServidores(entorno.carpeta(), servidores);
    const QString empresa = entorno.carpeta() + QStringLiteral("datos/EMPRESA.db");
    if (yaEsta)
        QVERIFY(EscribirArchivo(empresa, "la del operador"));

    QCOMPARE(CrearDemoSiFalta(linea, QStringLiteral(CREAR_DEMO)), crea);
    QCOMPARE_OPERADOR(operador, operador.mostrados().size(), 0);
    if (yaEsta)
        QCOMPARE(LeerArchivo(empresa), QByteArray("la del operador"));
    else
        QCOMPARE(QFileInfo::exists(empresa), crea);
    if (crea) {
        QVERIFY(QFileInfo::exists(entorno.carpeta() + QStringLiteral("datos/KV_ESTADISTICAS.db")));
        // Nothing of the making is left beside the databases.
        QCOMPARE(QDir(entorno.carpeta() + QStringLiteral("datos")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(), 2);
    }
}

void TstDemoInstalada::generadorQueFalla()
{
    EntornoPrueba entorno;
    OperadorGuionado operador;
    operador.responder(DialogoOperador::vbOK);
    // A generator that writes part of the company database and dies.
    const QString generador = entorno.carpeta() + QStringLiteral("generador.sh");
    QVERIFY(EscribirArchivo(generador, "#!/bin/sh\necho mitad > \"$1/EMPRESA.db\"\necho 'crear_demo: disco lleno' >&2\nexit 1\n"));
    QFile::setPermissions(generador, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QVERIFY(!CrearDemoSiFalta(kDemo, generador));
    QCOMPARE_OPERADOR(operador, operador.mostrados().size(), 1);
    QVERIFY2(operador.ultimo().texto.startsWith(QStringLiteral("No se pudo crear la base de demostración en ")),
             qPrintable(operador.ultimo().texto));
    QVERIFY(operador.ultimo().texto.endsWith(QStringLiteral("crear_demo: disco lleno")));
    QCOMPARE(QDir(entorno.carpeta() + QStringLiteral("datos")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
}

QTEST_GUILESS_MAIN(TstDemoInstalada)
#include "tst_demo_instalada.moc"
