// The demo databases that crear_demo writes: the same every time, with every
// table and view the program reads, and a user that can log in.

#include "BasePrueba.h"
#include "suite/LibreriaSuite.h"
#include "support/EntornoPrueba.h"

#include <QFileInfo>
#include <QProcess>
#include <QTest>

using namespace db;

// Each test reads the demo bases that one run of the CREAR_DEMO program writes in initTestCase.
// The row tests share one connection to the EMPRESA base, opened there.
class TstDbDemo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void esSiempreLaMisma();
    void tieneLasTablasYVistasDelPrograma_data();
    void tieneLasTablasYVistasDelPrograma();
    void consultasDelPrograma_data();
    void consultasDelPrograma();
    void usuarioAdministrador();
    void argumentosMalos();

private:
    // Starts CREAR_DEMO with the given arguments and waits up to two minutes. It returns the exit
    // code, or -1 when the process did not exit normally, so a crashed run never passes as 0 or 2.
    static int crear(const QStringList &argumentos);
    EntornoPrueba m_entorno;
    Connection m_cn;
};

int TstDbDemo::crear(const QStringList &argumentos)
{
    QProcess p;
    p.start(QStringLiteral(CREAR_DEMO), argumentos);
    p.waitForFinished(120000);
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

void TstDbDemo::initTestCase()
{
    // Writes the demo into the "datos" folder, giving 400 as the FILAS argument of the usage line.
    // It must exit with 0 here, because every later test reads the bases this run leaves behind.
    QCOMPARE(crear({m_entorno.carpeta() + QStringLiteral("datos"), QStringLiteral("400")}), 0);
    QVERIFY_DB(m_cn, m_cn.Open(prueba::CadenaSqlServer(QStringLiteral("LOCAL"), QStringLiteral("EMPRESA"))));
}

void TstDbDemo::esSiempreLaMisma()
{
    // A second run, with the same FILAS, writes into another folder so the two results can be
    // compared.
    const QString otra = m_entorno.carpeta() + QStringLiteral("otra");
    QCOMPARE(crear({otra, QStringLiteral("400")}), 0);
    for (const char *base : {"EMPRESA.db", "KV_ESTADISTICAS.db"}) {
        const QByteArray a = LeerArchivo(m_entorno.carpeta() + QStringLiteral("datos/") + QLatin1String(base));
        // Checking for content first keeps two empty reads from passing as equal.
        QVERIFY(!a.isEmpty());
        // Each base must match its twin byte for byte, so anything that varies between runs fails
        // here. The message names the file that differed.
        QVERIFY2(a == LeerArchivo(otra + u'/' + QLatin1String(base)), base);
    }
}

// One row per expected object, tagged with the TABLE_TYPE the schema lookup has to report for it.
void TstDbDemo::tieneLasTablasYVistasDelPrograma_data()
{
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("tipo");
    const char *const tablas[] = {"TA_USUARIOS", "TA_CONFIGURACION", "Control_Acceso", "TA_TAREAS", "TA_MENU",
                                  "AUX_ERR", "MA_CLIENTES", "MA_PROVEEDORES", "MA_ARTICULOS", "MA_CONTACTOS",
                                  "MA_VEHICULOS", "MA_CUENTAS", "TA_CCOSTO", "MA_POSICIONES", "P_MA_CLIENTES",
                                  "AUX_ARTICULOS", "AUX_LOTES", "MV_ASIENTOS", "AC_CUENTASDIARIO",
                                  "AC_CUENTASDIARIO_CCOSTO"};
    const char *const vistas[] = {"VT_CLIENTES", "VT_ClientesVs", "VT_PROVEEDORES", "V_MA_ARTICULOS",
                                  "VT_MA_ARTICULOS", "V_MV_CPTEACCIONES", "V_MV_FALTANTES", "V_TA_FAMILIAS",
                                  "V_TA_Unidad", "V_TA_DEPOSITO", "V_TA_STATUS", "V_TA_RUBROS", "V_TA_VENDEDORES",
                                  "V_TA_Tecnicos", "v_ma_mantenimientos", "VT_MANTENIMIENTOS", "V_MA_CUENTAS",
                                  "V_TA_CAJAS", "v_ta_unidadNegocio", "VT_V_MV_FORMPEDIDOS", "VT_V_MV_FORMTOMASTOCK",
                                  "SS_MA_CUENTAS", "SS_V_TA_DEPOSITO", "SS_MV_ASIENTOS", "SS_V_TA_FAMILIAS",
                                  "SS_V_TA_CAJAS", "SS_AC_CUENTASDIARIO", "SS_AC_CUENTAS_DIARIO_CCOSTO"};
    for (const char *t : tablas)
        QTest::newRow(t) << QString::fromLatin1(t) << QStringLiteral("TABLE");
    for (const char *v : vistas)
        QTest::newRow(v) << QString::fromLatin1(v) << QStringLiteral("VIEW");
}

void TstDbDemo::tieneLasTablasYVistasDelPrograma()
{
    QFETCH(QString, nombre);
    QFETCH(QString, tipo);
    Recordset rs;
    // The restriction list leaves catalog and schema null and filters on the name, so the lookup
    // finds the object whatever its owner.
    QVERIFY_DB(m_cn, rs = m_cn.OpenSchema(adSchemaTables, {QVariant(), QVariant(), nombre}));
    // An empty schema result means the object was not created at all.
    QVERIFY2(!rs.Eof(), qPrintable(nombre));
    QCOMPARE(rs.Fields(QStringLiteral("TABLE_TYPE")).Value().toString(), tipo);
    // TOP 1 asks for just one row, enough to tell whether the object holds data.
    QVERIFY_DB(m_cn, rs = m_cn.Execute(QStringLiteral("SELECT TOP 1 * FROM ") + nombre));
    // Only the error table, the shortage and audit views and the access log may be empty. Because
    // the check uses contains, V_MV_FALTANTES and V_MV_CPTEACCIONES fall under this exception too.
    QVERIFY2(!rs.Eof() || nombre.startsWith(QLatin1String("AUX_ERR")) || nombre.contains(QLatin1String("FALTANTES"))
                 || nombre.contains(QLatin1String("Control_Acceso")) || nombre.contains(QLatin1String("CPTEACCIONES")),
             qPrintable(nombre + QStringLiteral(" has no rows")));
}

// The expected results use the form the rows are compared in: fields joined by '|', rows by ';',
// and NULL for a null.
void TstDbDemo::consultasDelPrograma_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("filas");

    QTest::newRow("customers of the default lookup")
        << "SELECT COUNT(*) FROM (SELECT TOP 1000 RAZON_SOCIAL,CODIGO,CONTACTO FROM VT_CLIENTES  with(nolock)  WHERE "
           "Dada_De_Baja = 0 ORDER BY RAZON_SOCIAL) X"
        << "377";
    // Only three families are checked. For '0203' the candidates are the shorter codes below it,
    // '01' and '02', and DESC picks '02'. '01' has no shorter code, so its relative is NULL.
    QTest::newRow("root and parent in the family tree")
        << "SELECT IdFamilia, relative FROM (SELECT     TOP 100 PERCENT IdFamilia, Descripcion, (SELECT     TOP 1 "
           "idfamilia FROM v_ta_familias a   Where a.IdFamilia < b.IdFamilia And (Len(LTrim(RTrim(a.IdFamilia))) < "
           "Len(LTrim(RTrim(b.IdFamilia))))  ORDER BY idfamilia DESC) AS [relative] FROM dbo.V_TA_FAMILIAS b Where "
           "IdFamilia<>'' ORDER BY IdFamilia) X WHERE IdFamilia IN ('01', '0203', '020302')"
        << "01|NULL;0203|02;020302|0203";
    // The key is compared with its leading blanks, so codes are stored padded.
    QTest::newRow("business unit with blanks") << "SELECT TOP 1 * FROM v_ta_unidadNegocio with(nolock)  WHERE "
                                                      "codigo = '   1'"
                                                   << "   1|Distribuidora Veldrano S.A.|30-71234567-8|0001";
    QTest::newRow("wide articles view") << "SELECT COUNT(*) FROM (SELECT TOP 1 * FROM VT_MA_ARTICULOS) X"
                                              << "1";
    // The insert and the read run as one batch. The result must be exactly this one row, so the
    // view has to start out empty.
    QTest::newRow("shortage reported through the view")
        << "INSERT INTO V_MV_FALTANTES (FechaHora,IdArticulo,Descripcion,Usuario) values('25/03/2024 14:07:55',"
           "'100001','Taladro','ADMIN')\nSELECT IdArticulo, Usuario FROM V_MV_FALTANTES"
        << "100001|ADMIN";
    // The user is written in lower case with a trailing blank, and the pattern is in mixed case.
    // The one expected row is the menu entry's name.
    QTest::newRow("the administrator's permission")
        << "SELECT TA_MENU.Nombre FROM TA_TAREAS  with(nolock) INNER JOIN TA_MENU ON TA_TAREAS.TAREA = TA_MENU.Clave  "
           "WHERE (TA_TAREAS.USUARIO = 'admin ') AND (TA_MENU.Proceso LIKE '%DefConsultas%')"
        << "Definición de consultas";
}

void TstDbDemo::consultasDelPrograma()
{
    QFETCH(QString, sql);
    QFETCH(QString, filas);
    Recordset rs;
    QVERIFY_DB(m_cn, rs = m_cn.Execute(sql));
    QCOMPARE(prueba::Filas(rs), filas);
}

void TstDbDemo::usuarioAdministrador()
{
    Recordset rs;
    QVERIFY_DB(m_cn, rs = m_cn.Execute(QStringLiteral(
        "SELECT * FROM TA_USUARIOS WHERE NOMBRE = 'ADMIN' AND (SISTEMA = 'mx200ps' OR SISTEMA = 'VEXA')")));
    QVERIFY(!rs.Eof());
    // The stored password only reads as ADMIN once it goes through the shared decoder.
    QCOMPARE(Cadenas::Compartida().Decodificar(rs.Fields(QStringLiteral("PassWord")).Value().toString()),
             QStringLiteral("ADMIN"));
    QCOMPARE(rs.Fields(QStringLiteral("Administrador")).Value(), QVariant(true));

    // The statistics base is opened with its own login string, not through CadenaSqlServer.
    Connection estadisticas;
    QVERIFY_DB(estadisticas, estadisticas.Open(QStringLiteral(
        "PROVIDER=SQLOLEDB;Server=LOCAL;Database =KV_ESTADISTICAS;UId=KV_ESTADISTICAS;Pwd=ZB_TEMPORIZADOR;"
        "Connect Timeout=5;")));
    QVERIFY_DB(estadisticas, rs = estadisticas.Execute(QStringLiteral(
        "SELECT VALOR, valoraux FROM TA_CONFIGURACION with(nolock)  WHERE CLAVE = 'TimeOut'")));
    // The TimeOut key has to come back with value 45 and a null valoraux.
    QCOMPARE(prueba::Filas(rs), QStringLiteral("45|NULL"));
}

void TstDbDemo::argumentosMalos()
{
    // No arguments, FILAS of 0, FILAS of 1000001 and an extra word each end with exit code 2. The
    // FILAS bound is therefore checked on both sides.
    QCOMPARE(crear({}), 2);
    QCOMPARE(crear({m_entorno.carpeta() + QStringLiteral("x"), QStringLiteral("0")}), 2);
    QCOMPARE(crear({m_entorno.carpeta() + QStringLiteral("x"), QStringLiteral("1000001")}), 2);
    QCOMPARE(crear({m_entorno.carpeta() + QStringLiteral("x"), QStringLiteral("10"), QStringLiteral("sobra")}), 2);

    // Asking for help prints the usage; an option-like word is never taken for a folder.
    for (const QString &opcion : {QStringLiteral("--help"), QStringLiteral("-h"), QStringLiteral("--ayuda")}) {
        QProcess p;
        // The working folder is the test folder, so an option wrongly taken as a folder would be
        // created where the final check looks for it.
        p.setWorkingDirectory(m_entorno.carpeta());
        p.start(QStringLiteral(CREAR_DEMO), {opcion});
        QVERIFY(p.waitForFinished(30000));
        // --help and -h exit with 0. --ayuda still prints the usage but exits with 2.
        QCOMPARE(p.exitCode(), opcion == u"--ayuda" ? 2 : 0);
        // Both streams are joined, so the usage counts whichever stream it is printed to.
        const QString dicho = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        QVERIFY2(dicho.startsWith(QStringLiteral("Uso: crear_demo CARPETA [FILAS]")), qPrintable(dicho));
        QVERIFY(!QFileInfo::exists(m_entorno.carpeta() + opcion));
    }
}

// The class is declared in this file, so its moc output is included here.
QTEST_GUILESS_MAIN(TstDbDemo)
#include "tst_db_demo.moc"
