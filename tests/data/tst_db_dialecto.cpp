// The statements the system composes in SQL Server's dialect, run on SQLite
// files (directly and through ODBC) and compared with the rows SQL Server gives.

#include "BasePrueba.h"
#include "data/db/Dialecto.h"
#include "support/EntornoPrueba.h"

#include <QTest>
#include <memory>

using namespace db;

// Every test runs once for each server in initTestCase_data. init builds a fresh EMPRESA base
// before every data row and cleanup throws it away, so rows never see one another's changes.
class TstDbDialecto : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data();
    void init();
    void cleanup();

    void sentenciasDelSistema_data();
    void sentenciasDelSistema();
    void cambiosDeEsquema_data();
    void cambiosDeEsquema();
    void rechazaLoQueNoPuedeTraducir_data();
    void rechazaLoQueNoPuedeTraducir();
    void respetaTextosYComentarios_data();
    void respetaTextosYComentarios();
    void soloLectura_data();
    void soloLectura();

private:
    // Held by pointer so each row can build a new environment and connection, and release them
    // again.
    std::unique_ptr<EntornoPrueba> m_entorno;
    std::unique_ptr<Connection> m_cn;
};

void TstDbDialecto::initTestCase_data()
{
    QTest::addColumn<QString>("servidor");
    // The direct round; QFETCH_GLOBAL gives every test its server name from here.
    QTest::newRow("sqlite direct") << QStringLiteral("LOCAL");
    // The ODBC round, skipped when the SQLite ODBC driver is missing.
    QTest::newRow("sqlite through odbc") << QStringLiteral("PRUEBAODBC");
}

void TstDbDialecto::init()
{
    QFETCH_GLOBAL(QString, servidor);
    // A skip in init skips the current row of whatever test is running.
    if (servidor == QLatin1String("PRUEBAODBC") && !prueba::HayOdbcSqlite())
        QSKIP("The SQLite ODBC driver (libsqliteodbc) is not installed");
    m_entorno = std::make_unique<EntornoPrueba>();
    prueba::RegistrarServidorOdbc(m_entorno->carpeta());
    // The file path is kept so the trigger below can be written straight into this file.
    const QString archivo =
        prueba::CrearBase(m_entorno->carpeta() + QStringLiteral("datos"), QStringLiteral("EMPRESA"));
    m_cn = std::make_unique<Connection>();
    QVERIFY_DB(*m_cn, m_cn->Open(prueba::CadenaSqlServer(servidor, QStringLiteral("EMPRESA"))));
    // The schema and rows are written in SQL Server's dialect (IDENTITY, BIT, MONEY, DEFAULT)
    // inside one transaction. The data the later rows count on: three users, four clients (one
    // lowercase code 'c004', one dropped 'C003', two null ALTA), two access records so the next
    // identity is 3, one task row, and names that differ only by accent or ñ.
    QVERIFY_DB(*m_cn, m_cn->Execute(QStringLiteral(R"(
BEGIN TRANSACTION
CREATE TABLE TA_CONFIGURACION (GRUPO VARCHAR(20) NULL, CLAVE VARCHAR(40) NOT NULL, VALOR VARCHAR(255) NULL,
  valoraux VARCHAR(255) NULL, PoliticaNegocio BIT NULL)
CREATE TABLE TA_USUARIOS (NOMBRE VARCHAR(30) NOT NULL PRIMARY KEY, SISTEMA VARCHAR(10) NULL,
  PassWord VARCHAR(30) NULL, Administrador BIT NOT NULL DEFAULT 0)
CREATE TABLE MA_CLIENTES (CODIGO VARCHAR(10) NOT NULL PRIMARY KEY, RAZON_SOCIAL VARCHAR(40) NOT NULL,
  CONTACTO VARCHAR(40) NULL, ALTA DATETIME NULL, Dada_De_Baja BIT NOT NULL DEFAULT 0)
CREATE VIEW VT_CLIENTES AS SELECT RAZON_SOCIAL, CODIGO, CONTACTO, ALTA, Dada_De_Baja FROM MA_CLIENTES
CREATE TABLE TA_FAMILIAS (IdFamilia VARCHAR(10) NOT NULL PRIMARY KEY, Descripcion VARCHAR(40) NULL)
CREATE VIEW V_TA_FAMILIAS AS SELECT IdFamilia, Descripcion FROM TA_FAMILIAS
CREATE TABLE ARTICULOS (IDARTICULO VARCHAR(25) NOT NULL PRIMARY KEY, DESCRIPCION VARCHAR(60) NULL,
  Stock DECIMAL(12,2) NULL, PUNTOPEDIDO DECIMAL(12,2) NULL, PRECIO1 MONEY NULL, SUSPENDIDO BIT NOT NULL DEFAULT 0)
CREATE VIEW V_MA_ARTICULOS AS SELECT * FROM ARTICULOS
CREATE TABLE TA_TAREAS (USUARIO VARCHAR(30) NULL, TAREA VARCHAR(10) NULL)
CREATE TABLE TA_MENU (Clave VARCHAR(10) NULL, Proceso VARCHAR(60) NULL, Nombre VARCHAR(60) NULL)
CREATE TABLE Control_Acceso (id INT IDENTITY(1,1) NOT NULL, Maquina VARCHAR(50) NULL, Usuario VARCHAR(50) NULL,
  Formulario VARCHAR(50) NULL, Tarea VARCHAR(60) NULL, Ingreso VARCHAR(20) NULL, NombreUsuario VARCHAR(50) NULL,
  EGRESO VARCHAR(20) NULL)
CREATE TABLE MV_CPTEACCIONES (TC VARCHAR(4), IdComprobante VARCHAR(20), IdComplemento INT, Tipo_accion VARCHAR(2),
  FECHAHORA VARCHAR(30), Usuario VARCHAR(50), PC VARCHAR(50), SYSTEMUSER VARCHAR(255), Proceso VARCHAR(255),
  ProcesoLote VARCHAR(255), Cuenta VARCHAR(15))
CREATE VIEW V_MV_CPTEACCIONES AS SELECT * FROM MV_CPTEACCIONES
INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'TOPCONSART', '250')
INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'DESHABILITABUSQUEDACODIGO', 'SI')
INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR, valoraux) VALUES ('BaseDeDatos', 'TIMEOUT', '30', 'x')
INSERT INTO TA_USUARIOS VALUES ('JUAN', 'MX200PS', 'bcd', 0)
INSERT INTO TA_USUARIOS VALUES ('ADMIN', 'VEXA', 'xyz', 1)
INSERT INTO TA_USUARIOS VALUES ('PEDRO', 'TALVEX', 'p', 0)
INSERT INTO MA_CLIENTES VALUES ('C001', 'Ropa Perez', 'Ana', '2024-03-01 10:00:00', 0)
INSERT INTO MA_CLIENTES VALUES ('C002', 'almacen sur', NULL, NULL, 0)
INSERT INTO MA_CLIENTES VALUES ('C003', 'Bazar Oeste', 'Luis', NULL, 1)
INSERT INTO MA_CLIENTES VALUES ('c004', 'ROPERIA PEÑA', NULL, NULL, 0)
INSERT INTO TA_FAMILIAS VALUES ('01', 'Bebidas')
INSERT INTO TA_FAMILIAS VALUES ('0101', 'Gaseosas')
INSERT INTO TA_FAMILIAS VALUES ('0102', 'Aguas')
INSERT INTO TA_FAMILIAS VALUES ('02', 'Almacen')
INSERT INTO TA_FAMILIAS VALUES ('0201', 'Harinas')
INSERT INTO TA_FAMILIAS VALUES ('020101', 'Harina 000')
CREATE TABLE NOMBRES (N VARCHAR(30) NULL)
INSERT INTO NOMBRES VALUES ('José Pérez')
INSERT INTO NOMBRES VALUES ('MÉNDEZ')
INSERT INTO NOMBRES VALUES ('Peña')
INSERT INTO NOMBRES VALUES ('Pena')
INSERT INTO NOMBRES VALUES (NULL)
INSERT INTO ARTICULOS VALUES ('001', 'Agua 2L', 10, 5, 1.5, 0)
INSERT INTO ARTICULOS VALUES ('100', 'Harina', 0, 3, 2.25, 0)
INSERT INTO ARTICULOS VALUES ('099', 'Yerba', 7, 2, 4, 1)
INSERT INTO TA_TAREAS VALUES ('JUAN', 'T1')
INSERT INTO TA_MENU VALUES ('T1', 'DEFCONSULTAS', 'Definir consultas')
INSERT INTO Control_Acceso (Maquina, Usuario, Ingreso) VALUES ('PC1', 'JUAN', '24/03/24 10:00')
INSERT INTO Control_Acceso (Maquina, Usuario, Ingreso) VALUES ('PC2', 'ANA', '24/03/24 11:00')
COMMIT TRANSACTION
)")));
    // The audit view takes inserts as the server's view does.
    m_cn->Close();
    // SQLite views refuse inserts unless an INSTEAD OF trigger exists, so one is created here. It
    // is written directly into the file while the connection is closed.
    QVERIFY(prueba::EjecutarSqlite(archivo, QStringLiteral(
        "CREATE TRIGGER V_MV_CPTEACCIONES_ALTA INSTEAD OF INSERT ON V_MV_CPTEACCIONES BEGIN "
        "INSERT INTO MV_CPTEACCIONES VALUES (NEW.TC, NEW.IdComprobante, NEW.IdComplemento, NEW.Tipo_accion,"
        " NEW.FECHAHORA, NEW.Usuario, NEW.PC, NEW.SYSTEMUSER, NEW.Proceso, NEW.ProcesoLote, NEW.Cuenta); END;")));
    // Open takes no string here, so it relies on the one given to the earlier Open.
    QVERIFY_DB(*m_cn, m_cn->Open());
}

void TstDbDialecto::cleanup()
{
    // The connection is released before the environment that holds its file.
    m_cn.reset();
    m_entorno.reset();
}

void TstDbDialecto::sentenciasDelSistema_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("filas");

    // The ordering ignores case: 'almacen sur' comes first, and 'Ropa' sorts before 'ROPERIA'
    // because 'a' < 'e'. C003 is left out by Dada_De_Baja.
    QTest::newRow("lookup with TOP, condition and order")
        << "SELECT TOP 1000 RAZON_SOCIAL,CODIGO,CONTACTO FROM VT_CLIENTES  with(nolock)  WHERE Dada_De_Baja = 0 "
           "ORDER BY RAZON_SOCIAL"
        << "almacen sur|C002|NULL;Ropa Perez|C001|Ana;ROPERIA PEÑA|c004|NULL";
    // Two of the four codes, highest first.
    QTest::newRow("TOP below the row count") << "SELECT TOP 2 CODIGO FROM VT_CLIENTES  with(nolock)  ORDER BY CODIGO DESC"
                                             << "c004;C003";
    // 'vexa' matches the stored 'VEXA', and the BIT column reads back as true.
    QTest::newRow("TOP without order") << "SELECT TOP 1 * FROM TA_USUARIOS with(nolock)  WHERE SISTEMA = 'vexa'"
                                   << "ADMIN|VEXA|xyz|true";
    QTest::newRow("F5 search with like and blanks as wildcards")
        << "SELECT TOP 1000 RAZON_SOCIAL,CODIGO FROM VT_CLIENTES  with(nolock)  WHERE Dada_De_Baja = 0  and "
           "RAZON_SOCIAL like '%ro%pe%' ORDER BY RAZON_SOCIAL "
        << "Ropa Perez|C001;ROPERIA PEÑA|c004";
    // Each relative is the highest shorter code below the family. '020101' gets '0201' rather than
    // '0102'. '02' gets NULL, since '01' is no shorter than it.
    QTest::newRow("family tree with a nested TOP 1")
        << "SELECT     TOP 100 PERCENT IdFamilia, Descripcion, (SELECT     TOP 1 idfamilia FROM v_ta_familias a  "
           " Where a.IdFamilia < b.IdFamilia And (Len(LTrim(RTrim(a.IdFamilia))) < Len(LTrim(RTrim(b.IdFamilia)))) "
           " ORDER BY idfamilia DESC) AS [relative] FROM dbo.V_TA_FAMILIAS b Where IdFamilia<>'' ORDER BY IdFamilia"
        << "01|Bebidas|NULL;0101|Gaseosas|01;0102|Aguas|01;02|Almacen|NULL;0201|Harinas|02;020101|Harina 000|0201";
    // '%peña%' finds 'ROPERIA PEÑA' only when Ñ folds to ñ. 'ALM_C%' matches 'almacen sur' without
    // regard to case.
    QTest::newRow("case-blind like with eñe")
        << "SELECT CODIGO FROM VT_CLIENTES  with(nolock)  WHERE RAZON_SOCIAL like '%peña%' OR RAZON_SOCIAL LIKE 'ALM_C%'"
           " ORDER BY CODIGO"
        << "C002;c004";
    // The pattern asks for names starting with a literal 'J%'. No user has one, so the count is 0.
    QTest::newRow("like with escape") << "SELECT COUNT(*) FROM TA_USUARIOS WHERE NOMBRE LIKE 'J!%%' ESCAPE '!'" << "0";
    // A pattern that starts with letters is also looked up as a range of the
    // column: the rows found stay those the LIKE alone finds.
    QTest::newRow("prefix like, any case") << "SELECT N FROM NOMBRES WHERE N like 'PE%' ORDER BY N" << "Pena;Peña";
    // The first pattern finds 'Ropa Perez'. The second matches no client name.
    QTest::newRow("prefix like with a blank and a wildcard")
        << "SELECT CODIGO FROM MA_CLIENTES WHERE RAZON_SOCIAL like 'ropa %' OR RAZON_SOCIAL LIKE 'Harina_0%'"
        << "C001";
    // The escaped pattern wants a literal underscore, which 'Harina 000' lacks. The row comes from
    // the second pattern, where '_' takes the middle '0'.
    QTest::newRow("prefix like, escaped wildcard and a letter after")
        << "SELECT IdFamilia FROM TA_FAMILIAS WHERE Descripcion LIKE 'Harina!_0%' ESCAPE '!' OR Descripcion LIKE "
           "'harina _00' ORDER BY IdFamilia"
        << "020101";
    // Stock is decimal: 10 starts with '1', while 0 and 7 do not.
    QTest::newRow("prefix like on a number column") << "SELECT IDARTICULO FROM ARTICULOS WHERE Stock LIKE '1%'"
                                                    << "001";
    // The first test drops C001 and c004 and the second drops C003, which leaves C002.
    QTest::newRow("prefix like negated") << "SELECT CODIGO FROM MA_CLIENTES WHERE NOT RAZON_SOCIAL like 'ro%' AND "
                                            "RAZON_SOCIAL NOT LIKE 'B%'"
                                         << "C002";
    // 'ménd%' finds MÉNDEZ because case folds É. 'pén%' matches nothing, since neither Pena nor
    // Peña has é. 'peñ%' finds Peña but not Pena.
    QTest::newRow("prefix like folds accented capitals, ñ apart")
        << "SELECT N FROM NOMBRES WHERE N like 'ménd%' OR N like 'peñ%' OR N like 'pén%'" << "MÉNDEZ;Peña";
    // 'LUIS  ' equals 'Luis' once trailing blanks are ignored. C003 is included because nothing
    // filters out dropped clients here.
    QTest::newRow("equality blind to case and trailing blanks")
        << "SELECT CODIGO FROM MA_CLIENTES WHERE RAZON_SOCIAL = 'roperia peña' OR CONTACTO = 'LUIS  '" << "C003;c004";
    QTest::newRow("settings read in another case")
        << "SELECT VALOR, valoraux FROM ta_configuracion with(nolock)  WHERE CLAVE = 'TopConsArt'" << "250|NULL";
    // Both the key and the group are stored in a different case from the one written here.
    QTest::newRow("settings read with a group")
        << "SELECT VALOR, valoraux FROM ta_configuracion with(nolock)  WHERE CLAVE = 'TIMEOUT' AND GRUPO ='basededatos'"
        << "30|x";
    QTest::newRow("the editor's read without a hint")
        << "SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'DeshabilitaBusquedaCodigo'" << "SI";
    // PEDRO's system matches neither value, so only JUAN is returned.
    QTest::newRow("user validation")
        << "SELECT NOMBRE, SISTEMA FROM TA_USUARIOS WHERE NOMBRE = 'juan' AND (SISTEMA = 'mx200ps' OR SISTEMA = 'VEXA')"
        << "JUAN|MX200PS";
    QTest::newRow("search by trimmed text")
        << "SELECT TOP 1  NOMBRE FROM TA_USUARIOS with(nolock)  WHERE LTRIM(RTRIM(NOMBRE)) ='admin'" << "ADMIN";
    // The trailing blank in 'JUAN ' and the case of the LIKE pattern must both be ignored.
    QTest::newRow("permissions with a trailing blank")
        << "SELECT TA_TAREAS.USUARIO, TA_MENU.Proceso, TA_MENU.Clave , TA_MENU.Nombre  FROM TA_TAREAS  with(nolock) "
           "INNER JOIN TA_MENU ON TA_TAREAS.TAREA = TA_MENU.Clave  WHERE (TA_TAREAS.USUARIO = 'JUAN ') AND "
           "(TA_MENU.Proceso LIKE '%DefConsultas%')"
        << "JUAN|DEFCONSULTAS|T1|Definir consultas";
    // The codes are '001', '099' and '100'. The filter drops the two that start with '0'.
    QTest::newRow("highest article, codes starting with zero left out")
        << "SELECT MAX(IDARTICULO) AS MAYOR FROM V_MA_ARTICULOS WHERE  substring(ltrim(idarticulo),1,1)<>'0'" << "100";
    QTest::newRow("lowest with a hint") << "SELECT MIN(IDARTICULO) AS MENOR FROM V_MA_ARTICULOS  with(nolock) "
                                           << "001";
    // The direct round gives a fixed moment. The test method skips this row through ODBC.
    QTest::newRow("server date") << "select  getDate() as fecha" << "25/03/2024 14:07:55";
    QTest::newRow("date in style 103") << "SELECT CONVERT(NVARCHAR, ALTA, 103) FROM VT_CLIENTES WHERE CODIGO = 'C001'"
                                          << "01/03/2024";
    // For 'almacen sur', 'a' is first at position 1. LEN does not count the trailing blanks of 'ab
    // ', giving 2. The null contact becomes '-'.
    QTest::newRow("text functions")
        << "SELECT CHARINDEX('a', RAZON_SOCIAL), SUBSTRING(RAZON_SOCIAL, 1, 3), LEN('ab  '), ISNULL(CONTACTO, '-'),"
           " LEFT(CODIGO, 2), RIGHT(CODIGO, 2) FROM VT_CLIENTES WHERE CODIGO = 'C002'"
        << "1|alm|2|-|C0|02";
    // In 'Ropa Perez' the search from position 8 lands on 'r' and finds the next 'e' at 9. No 'x'
    // gives 0.
    QTest::newRow("search from a position and date parts")
        << "SELECT CHARINDEX('e', RAZON_SOCIAL, 8), CHARINDEX('x', RAZON_SOCIAL, 2), YEAR(ALTA), MONTH(ALTA)"
           " FROM VT_CLIENTES WHERE CODIGO = 'C001'"
        << "9|0|2024|3";
    QTest::newRow("plus between texts joins")
        << "SELECT CODIGO + ' - ' + RAZON_SOCIAL, ISNULL(CONTACTO, '') + CODIGO FROM VT_CLIENTES WHERE CODIGO = 'C001'"
        << "C001 - Ropa Perez|AnaC001";
    QTest::newRow("plus between text columns joins")
        << "SELECT RAZON_SOCIAL + CODIGO FROM MA_CLIENTES WHERE CODIGO = 'C003'" << "Bazar OesteC003";
    // Stock 10 plus PUNTOPEDIDO 5 plus 1 gives 16, and (10+1)*2 gives 22. Numbers are added, not
    // joined.
    QTest::newRow("plus between numbers adds")
        << "SELECT Stock + PUNTOPEDIDO + 1, (Stock + 1) * 2 FROM V_MA_ARTICULOS WHERE IDARTICULO = '001'" << "16|22";
    QTest::newRow("bracketed names with an owner")
        << "SELECT [RAZON_SOCIAL] FROM [dbo].[VT_CLIENTES] WHERE [CODIGO] = 'c001'" << "Ropa Perez";
    // The inner TOP 1 with DESC gives 'c004'.
    QTest::newRow("subquery with TOP in the condition")
        << "SELECT CODIGO FROM MA_CLIENTES WHERE CODIGO = (SELECT TOP 1 CODIGO FROM MA_CLIENTES ORDER BY CODIGO DESC)"
        << "c004";
    // Literals are read day first: 1 March up to but not including 2 March, which takes in C001's
    // 10:00.
    QTest::newRow("date written day first in the condition")
        << "SELECT CODIGO FROM VT_CLIENTES WHERE ALTA >= '01/03/2024' AND ALTA < '2/3/2024'" << "C001";
    // The upper end equals C001's time exactly, so BETWEEN includes its ends.
    QTest::newRow("date between two literals") << "SELECT CODIGO FROM MA_CLIENTES WHERE ALTA BETWEEN '28/02/2024'"
                                                  " AND '01/03/2024 10:00'"
                                               << "C001";
    // Dates come back as day/month/year with seconds. C002 and c004 have a null ALTA and drop out.
    QTest::newRow("date written by an insert and an update")
        << "INSERT INTO MA_CLIENTES (CODIGO, RAZON_SOCIAL, ALTA) VALUES ('C005', 'Nuevo', '25/03/2024 14:07')\n"
           "UPDATE MA_CLIENTES SET ALTA = '26/03/2024' WHERE CODIGO = 'C003'\n"
           "SELECT CODIGO, ALTA FROM MA_CLIENTES WHERE ALTA > '01/03/2024' ORDER BY CODIGO"
        << "C001|01/03/2024 10:00:00;C003|26/03/2024 00:00:00;C005|25/03/2024 14:07:00";
    // The column is text, so the literal stays text and matches no contact.
    QTest::newRow("text that looks like a date in a text column")
        << "SELECT COUNT(*) FROM MA_CLIENTES WHERE CONTACTO = '01/03/2024'" << "0";
    // Two records exist in the fresh base, so the new identity is 3. Statements here are separated
    // by CR LF.
    QTest::newRow("access record inserted and its number")
        << "INSERT INTO Control_Acceso (Maquina,Usuario,Formulario,Tarea,Ingreso,NombreUsuario) VALUES "
           "('PC3','JUAN','DEFCONSULTAS','','25/03/24 14:07','juan')\r\nSELECT @@IDENTITY AS id"
        << "3";
    // Also 3, because this row starts again from the two seeded records.
    QTest::newRow("number with SCOPE_IDENTITY")
        << "INSERT INTO Control_Acceso (Maquina) VALUES ('PC4'); SELECT SCOPE_IDENTITY()" << "3";
    // The table is named in another case. Only record 2 is closed.
    QTest::newRow("access record closed")
        << "UPDATE CONTROL_ACCESO  SET EGRESO = '25/03/24 15:00' WHERE EGRESO IS NULL AND  ID = 2\n"
           "SELECT id, EGRESO FROM Control_Acceso ORDER BY id"
        << "1|NULL;2|25/03/24 15:00";
    // The leading blank must be tolerated. The insert reaches the table through the trigger made
    // in init.
    QTest::newRow("audit through the view")
        << " INSERT INTO V_MV_CPTEACCIONES (TC,IdComprobante,IdComplemento,Tipo_accion,FECHAHORA,Usuario,PC,"
           "SYSTEMUSER,Proceso,ProcesoLote,Cuenta) VALUES ('    ','',0,'A','25/03/2024 14:07:55','JUAN','PC1',"
           "'Intento de inicio de sesion fallido','DefConsultas ','','')\nSELECT Tipo_accion, SYSTEMUSER FROM "
           "MV_CPTEACCIONES"
        << "A|Intento de inicio de sesion fallido";
    QTest::newRow("settings written")
        << "UPDATE ta_configuracion SET VALOR = 'NO' WHERE CLAVE = 'deshabilitabusquedacodigo'\n"
           "SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'DESHABILITABUSQUEDACODIGO'"
        << "NO";
    // Lone CRs and blank lines separate the statements. One seeded task plus two new ones gives 3.
    QTest::newRow("batch with its transaction committed")
        << "BEGIN TRANSACTION \r\r\rINSERT INTO TA_TAREAS VALUES ('ANA', 'T1')\rINSERT INTO TA_TAREAS VALUES ('LUIS',"
           " 'T1')\rCOMMIT TRANSACTION\rSELECT COUNT(*) FROM TA_TAREAS"
        << "3";
    // The CI_AI collation ignores accents on vowels, but ñ and n stay distinct in both directions,
    // as the next rows show.
    QTest::newRow("accent-blind: jose finds José")
        << "SELECT N FROM NOMBRES WHERE N COLLATE Modern_Spanish_CI_AI like '%jose%'" << "José Pérez";
    QTest::newRow("accent-blind: mendez finds MÉNDEZ")
        << "SELECT N FROM NOMBRES WHERE dbo.NOMBRES.N COLLATE Modern_Spanish_CI_AI like 'mendez%'" << "MÉNDEZ";
    QTest::newRow("accent-blind: peña is not pena")
        << "SELECT N FROM NOMBRES WHERE [N] COLLATE Modern_Spanish_CI_AI like '%peña%'" << "Peña";
    QTest::newRow("accent-blind: pena is not peña")
        << "SELECT N FROM NOMBRES WHERE N COLLATE Modern_Spanish_CI_AI like 'pena%'" << "Pena";
    // Accents typed count: case is ignored, the accent is not.
    QTest::newRow("accents typed: méndez finds MÉNDEZ")
        << "SELECT N FROM NOMBRES WHERE N COLLATE Modern_Spanish_CI_AS like 'méndez%'" << "MÉNDEZ";
    // 'jose%' misses 'José Pérez' because the accent counts under CI_AS. The row comes from
    // '%JOSÉ%'.
    QTest::newRow("accents typed: josé pérez, no other form")
        << "SELECT N FROM NOMBRES WHERE dbo.NOMBRES.N COLLATE Modern_Spanish_CI_AS like '%JOSÉ%' OR "
           "N COLLATE Modern_Spanish_CI_AS like 'jose%'" << "José Pérez";
    QTest::newRow("accents typed: PEÑA is Peña only")
        << "SELECT N FROM NOMBRES WHERE [N] COLLATE Modern_Spanish_CI_AS like 'PEÑA%'" << "Peña";
    // In the first pattern, '_' takes the é and ' p' matches ' P'. The second wants a literal 'm%'
    // and finds nothing.
    QTest::newRow("accent-blind: a wildcard and an escaped one")
        << "SELECT N FROM NOMBRES WHERE N COLLATE Modern_Spanish_CI_AI like 'jos_ p%' OR N COLLATE "
           "Modern_Spanish_CI_AI like 'm!%%' ESCAPE '!'"
        << "José Pérez";
    // The rollback restores the single seeded task.
    QTest::newRow("batch rolled back") << "BEGIN TRAN\nDELETE FROM TA_TAREAS\nROLLBACK TRAN\nSELECT COUNT(*) FROM TA_TAREAS"
                                   << "1";
    QTest::newRow("no row count") << "SET NOCOUNT ON\nSELECT COUNT(*) FROM TA_USUARIOS" << "3";
}

void TstDbDialecto::sentenciasDelSistema()
{
    QFETCH_GLOBAL(QString, servidor);
    QFETCH(QString, sql);
    QFETCH(QString, filas);
    // Through ODBC the date comes from the real clock, so the fixed expected value cannot hold.
    if (servidor != QLatin1String("LOCAL") && sql.contains(QLatin1String("getDate")))
        QSKIP("Through ODBC the date is the real clock's");
    // The check is on the statement text, so every row with ñ is skipped in this round unless it
    // uses a Modern_Spanish_CI_AI or _CI_AS collation.
    if (servidor != QLatin1String("LOCAL") && sql.contains(QStringLiteral("ñ"))
        && !sql.contains(QLatin1String("Modern_Spanish_CI_A")))
        QSKIP("SQLite's LIKE through ODBC folds ASCII letters only");
    Recordset rs;
    QVERIFY_DB(*m_cn, rs = m_cn->Execute(sql));
    QCOMPARE(prueba::Filas(rs), filas);
}

void TstDbDialecto::cambiosDeEsquema_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("consulta");
    QTest::addColumn<QString>("filas");

    // A NOT NULL column with a default fills the three existing articles with 0.
    QTest::newRow("new non-null column with a default")
        << "ALTER TABLE dbo.ARTICULOS ADD PESO FLOAT Not Null  CONSTRAINT DF_ARTICULOS_PESO DEFAULT (0)"
        << "SELECT IDARTICULO, PESO FROM ARTICULOS ORDER BY IDARTICULO" << "001|0;099|0;100|0";
    QTest::newRow("new nullable column without a default")
        << "ALTER TABLE dbo.ARTICULOS ADD NOTA VARCHAR(20) Null "
        << "SELECT COUNT(*) FROM ARTICULOS WHERE NOTA IS NULL" << "3";
    // The quoted default keeps its leading blanks, and all three users get the same single value.
    QTest::newRow("text column with a quoted default")
        << "ALTER TABLE dbo.TA_USUARIOS ADD UNegocio VARCHAR(4) Null  CONSTRAINT DF_TA_USUARIOS_UNegocio DEFAULT ('   1')"
        << "SELECT DISTINCT UNegocio FROM TA_USUARIOS" << "   1";
    // Identity starts at 1, and an NVARCHAR column still compares without regard to case.
    QTest::newRow("table created with identity, its text case-blind")
        << "CREATE TABLE dbo.AUX_LOTES (ID INT IDENTITY(1,1) NOT NULL, NOMBRE NVARCHAR(10) NOT NULL)\n"
           "INSERT INTO AUX_LOTES (NOMBRE) VALUES ('Lote A')"
        << "SELECT ID, NOMBRE FROM AUX_LOTES WHERE NOMBRE = 'LOTE a'" << "1|Lote A";
}

void TstDbDialecto::cambiosDeEsquema()
{
    QFETCH(QString, sql);
    QFETCH(QString, consulta);
    QFETCH(QString, filas);
    // The change and the query run as separate Execute calls, so the query sees the committed
    // change.
    QVERIFY_DB(*m_cn, m_cn->Execute(sql));
    Recordset rs;
    QVERIFY_DB(*m_cn, rs = m_cn->Execute(consulta));
    QCOMPARE(prueba::Filas(rs), filas);
}

void TstDbDialecto::rechazaLoQueNoPuedeTraducir_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("motivo");

    // Each reason is a piece of text the error description must contain.
    QTest::newRow("TOP with percent") << "SELECT TOP 10 PERCENT * FROM TA_USUARIOS" << "PERCENT";
    QTest::newRow("TOP with ties") << "SELECT TOP 1 WITH TIES * FROM TA_USUARIOS ORDER BY NOMBRE" << "TIES";
    QTest::newRow("TOP with UNION") << "SELECT TOP 1 NOMBRE FROM TA_USUARIOS UNION SELECT CODIGO FROM MA_CLIENTES"
                                   << "UNION";
    QTest::newRow("function without an equivalent") << "SELECT DATEDIFF(d, ALTA, getdate()) FROM MA_CLIENTES" << "DATEDIFF";
    QTest::newRow("control of flow") << "IF NOT EXISTS (SELECT 1 FROM TA_MENU) CREATE TABLE X (A INT)" << "IF";
    QTest::newRow("plus between unknown values") << "SELECT @a + @b" << "+";
    QTest::newRow("unclosed text") << "SELECT 'abc FROM TA_USUARIOS" << "sin cerrar";
    QTest::newRow("computed default when adding a column")
        << "ALTER TABLE dbo.ARTICULOS ADD ALTA DATETIME Null  CONSTRAINT DF_A DEFAULT (getdate())" << "constante";
}

void TstDbDialecto::rechazaLoQueNoPuedeTraducir()
{
    QFETCH(QString, sql);
    QFETCH(QString, motivo);
    ErrorEjecucion e;
    // Execute must fail with ErrorEnComando, and the error is captured in e.
    QEXPECT_ERROR(Errores::ErrorEnComando, m_cn->Execute(sql), e);
    QVERIFY2(e.Description.contains(motivo), qPrintable(e.Description));
    // Exactly one error is recorded for the rejected statement.
    QCOMPARE(m_cn->Errors().Count(), 1);
}

void TstDbDialecto::respetaTextosYComentarios_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("traducida");

    QTest::newRow("words inside a text")
        << "SELECT 'TOP 5 with(nolock) dbo.X getdate()' AS T FROM TA_USUARIOS"
        << "SELECT 'TOP 5 with(nolock) dbo.X getdate()' AS T FROM TA_USUARIOS";
    // TOP becomes a LIMIT at the end. Comments are kept as written, TOP inside them included.
    QTest::newRow("comments") << "SELECT TOP 3 /* TOP 4 */ A -- TOP 5\nFROM T"
                                 << "SELECT /* TOP 4 */ A -- TOP 5\nFROM T LIMIT 3";
    // The doubled quote does not end the text. The comparison literal gets COLLATE NOCASE in this
    // row.
    QTest::newRow("text with a doubled quote") << "SELECT A FROM T WHERE B = 'O''Brien'"
                                             << "SELECT A FROM T WHERE B = 'O''Brien' COLLATE NOCASE";
    QTest::newRow("TOP in parentheses") << "SELECT TOP (5) A FROM T" << "SELECT A FROM T LIMIT (5)";
    // The bracketed (NOLOCK) hint is removed along with its parentheses.
    QTest::newRow("old-style hint") << "SELECT A FROM T (NOLOCK) WHERE A = 1" << "SELECT A FROM T WHERE A = 1";
}

void TstDbDialecto::respetaTextosYComentarios()
{
    QFETCH(QString, sql);
    QFETCH(QString, traducida);
    const auto sentencias = TraducirParaSqlite(sql);
    // Each input here is one statement, so translation must not split it.
    QCOMPARE(sentencias.size(), 1);
    QCOMPARE(sentencias.first().texto, traducida);
}

void TstDbDialecto::soloLectura_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("soloLectura");

    // TOP 0, the view name and the hint form the shared start; each row only adds what follows the
    // WHERE.
    const QString consulta = QStringLiteral("SELECT TOP 0 A,B FROM VT_X  with(nolock)  WHERE ");
    QTest::newRow("lookup statement") << consulta + "B > 0 ORDER BY A" << true;
    QTest::newRow("subquery and union in the condition")
        << consulta + "A IN (SELECT A FROM T UNION SELECT A FROM U) ORDER BY A" << true;
    // Statement words inside quotes or brackets must not count as statements.
    QTest::newRow("statement words inside a text or a bracketed name")
        << consulta + "[Update] = 'DELETE FROM T; EXEC x' ORDER BY A" << true;
    QTest::newRow("second statement after a semicolon") << consulta + "1=1; DELETE FROM T" << false;
    // A second statement counts even without a semicolon.
    QTest::newRow("second statement without a semicolon") << consulta + "1=1 DELETE FROM T" << false;
    QTest::newRow("procedure call") << consulta + "1=1 EXEC sp_who" << false;
    QTest::newRow("wait") << consulta + "1=1 WAITFOR DELAY '00:10:00'" << false;
    // Everything after the -- is comment, so the text left is SELECT ... INTO, which writes a
    // table.
    QTest::newRow("copy into a new table") << "SELECT TOP 0 A INTO COPIA FROM VT_X --,B FROM VT_X" << false;
    QTest::newRow("batch separator") << consulta + "1=1\nGO\nDROP TABLE T" << false;
    // Text that is never closed counts as not read-only.
    QTest::newRow("unclosed text") << consulta + "B = 'abc" << false;
    QTest::newRow("no SELECT") << "UPDATE T SET A = 1" << false;
}

void TstDbDialecto::soloLectura()
{
    // A text check: the backend of the round plays no part in it.
    QFETCH(QString, sql);
    QFETCH(bool, soloLectura);
    // EsSoloLectura works on the text alone, with no connection involved.
    QCOMPARE(EsSoloLectura(sql), soloLectura);
}

// The class is declared in this file, so its moc output is included here.
QTEST_GUILESS_MAIN(TstDbDialecto)
#include "tst_db_dialecto.moc"
