/*
 * Checks DB_Dll's text-only helpers against exact expected strings. These are the Oracle rewrite
 * ORACLE_Dicc and the free function ConvertirTopOracle, the SS_ synonym rewrite driven by gEsAdmin
 * and the global gConfidencialidad, the ADO type predicates, the name helpers, SQLValue literals
 * and the ModSentencias statement builders. Data slots feed each row through QFETCH into a single
 * comparison. init replaces the member DB_Dll and clears gConfidencialidad before every slot, so
 * flags set by one row do not reach the next. Expected strings keep every blank the code emits, so
 * any change in spacing fails the comparison.
 */
#include "app/ModSentencias.h"
#include "data/DB_Dll.h"
#include "suite/Sesion.h"
#include "support/EntornoPrueba.h"

#include <QTest>

// The pure text operations of data access: Oracle dialect, synonym views, type
// tests, object names, SQL literals and statement builders, compared character
// for character (double blanks included).
class TstTextosSql : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void oracle_data();
    void oracle();
    void oracleComillasImpares();
    void topOracle_data();
    void topOracle();
    void sinonimos_data();
    void sinonimos();
    void tiposAdo();
    void nombres();
    void sqlValue_data();
    void sqlValue();
    void constructores();
    void addField();

private:
    // Instance under test for the non-static methods; rows set its gConnString and gEsAdmin, and
    // init discards both.
    DB_Dll db;
};

void TstTextosSql::init()
{
    // Assigning a default-constructed DB_Dll drops the connection string and admin flag left by
    // the previous row; gConfidencialidad is global and needs its own reset.
    db = DB_Dll{};
    gConfidencialidad = false;
}

// Columns are connection string, input SQL and exact output. Only connections the rows treat as
// Oracle are rewritten, so the SQL Server row passes through untouched even with top. TOP n is
// removed from after SELECT, leaving two blanks. ROWNUM <= n is then joined to an existing WHERE
// with AND, or added as a new WHERE ahead of GROUP BY or ORDER BY.
void TstTextosSql::oracle_data()
{
    QTest::addColumn<QString>("conexion");
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<QString>("salida");
    const QString ora = QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=VENTAS;");
    QTest::newRow("not Oracle: unchanged") << "PROVIDER=SQLOLEDB;" << "SELECT top 10 * FROM T" << "SELECT top 10 * FROM T";
    // A bare word 'len' becomes LENGTH, but LEN(X) on its own stays: the LEN( rewrite needs text
    // before it, as the start-of-text row below also shows.
    QTest::newRow("the single word len") << ora << "len" << "LENGTH";
    QTest::newRow("the single word LEN(X)") << ora << "LEN(X)" << "LEN(X)";
    // The output keeps four blanks before AND and two before ORDER BY; these counts are part of
    // what is compared.
    QTest::newRow("top with where and order")
        << ora << "SELECT top 10 CODIGO FROM MA_CLIENTES WHERE ACTIVO = 1 ORDER BY CODIGO"
        << "SELECT  CODIGO FROM MA_CLIENTES WHERE ACTIVO = 1    AND ROWNUM <= 10  ORDER BY CODIGO";
    // With no WHERE the condition is appended at the end, with two blanks before WHERE and two
    // trailing blanks.
    QTest::newRow("top without where") << ora << "SELECT TOP 5 * FROM T" << "SELECT  * FROM T  WHERE ROWNUM <= 5  ";
    QTest::newRow("top with group by")
        << ora << "SELECT top 3 A, COUNT(*) FROM T GROUP BY A"
        << "SELECT  A, COUNT(*) FROM T    WHERE ROWNUM <= 3  GROUP BY A ";
    QTest::newRow("without top stays the same") << ora << "SELECT A FROM T" << "SELECT A FROM T";
    // Blanks between LEN and its parenthesis are absorbed, so LEN (A) and LEN    (B) both become
    // LENGTH(.
    QTest::newRow("LEN with blanks") << ora << "SELECT LEN (A), LEN    (B) FROM T" << "SELECT LENGTH(A), LENGTH(B) FROM T";
    QTest::newRow("LEN at the very start is not translated") << ora << "LEN(A) FROM T" << "LEN(A) FROM T";
    QTest::newRow("brackets") << ora << "SELECT [MI CAMPO] FROM T" << "SELECT \"MI CAMPO\" FROM T";
    // Every quoted value shaped like dd/mm/yyyy is wrapped in TO_DATE with a DD/MM/YYYY mask;
    // 'ABC' stays a plain literal.
    QTest::newRow("quoted date")
        << ora << "SELECT * FROM T WHERE F = '25/03/2024' OR G = '25/03/2024' OR H = 'ABC'"
        << "SELECT * FROM T WHERE F = TO_DATE('25/03/2024','DD/MM/YYYY') OR G = TO_DATE('25/03/2024','DD/MM/YYYY') OR H = 'ABC'";
    // A date already inside TO_DATE is not wrapped a second time.
    QTest::newRow("TO_DATE already written")
        << ora << "SELECT * FROM T WHERE F = TO_DATE('01/02/2024','DD/MM/YYYY')"
        << "SELECT * FROM T WHERE F = TO_DATE('01/02/2024','DD/MM/YYYY')";
    // Charindex is matched regardless of case. CONVERT(INT, x) becomes TO_NUMBER and
    // CONVERT(NVARCHAR, x, 103) becomes TO_CHAR with a DD/MM/YYYY mask, keeping the blank that
    // followed the comma.
    QTest::newRow("charindex and convert")
        << ora << "SELECT Charindex('a',B), CONVERT(INT, C), CONVERT(NVARCHAR, F, 103) FROM T"
        << "SELECT InStr('a',B), TO_NUMBER( C), TO_CHAR( F, 'DD/MM/YYYY') FROM T";
    // An equality with '' becomes IS NULL padded with blanks, whether or not there are blanks
    // around the equals sign.
    QTest::newRow("empty texts to IS NULL")
        << ora << "SELECT A FROM T WHERE A = '' AND B=''" << "SELECT A FROM T WHERE A  IS NULL  AND B IS NULL ";
    // 103 is only replaced inside the CONVERT form; a bare 103 in a condition stays.
    QTest::newRow("103 outside TO_CHAR stays") << ora << "SELECT A FROM T WHERE X = 103" << "SELECT A FROM T WHERE X = 103";
    QTest::newRow("substring and isnull")
        << ora << "SELECT SUBSTRING(A,1,2), ISNULL(B,0) FROM T" << "SELECT SUBSTR(A,1,2), NVL(B,0) FROM T";
}

void TstTextosSql::oracle()
{
    QFETCH(QString, conexion);
    QFETCH(QString, entrada);
    QFETCH(QString, salida);
    EntornoPrueba entorno;
    db.gConnString = conexion;
    // ORACLE_Dicc reads the member's gConnString, so each row's connection string decides whether
    // anything is rewritten.
    QCOMPARE(db.ORACLE_Dicc(entrada), salida);
}

void TstTextosSql::oracleComillasImpares()
{
    db.gConnString = QStringLiteral("Provider=OraOLEDB.Oracle.1;");
    // An unpaired quote makes ORACLE_Dicc throw ErrorEjecucion instead of returning partial text.
    QVERIFY_THROWS_EXCEPTION(ErrorEjecucion, db.ORACLE_Dicc(QStringLiteral("SELECT * FROM T WHERE A = 'x")));
}

// ConvertirTopOracle takes no connection; it reads DB_Dll::Compartido()'s string. The provider
// check ignores case, and the bare word 'oracle' is enough to count as Oracle.
void TstTextosSql::topOracle_data()
{
    QTest::addColumn<QString>("conexion");
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<QString>("salida");
    QTest::newRow("SQL Server unchanged") << "PROVIDER=SQLOLEDB;" << "SELECT top 1 * FROM T" << "SELECT top 1 * FROM T";
    QTest::newRow("oracle") << "provider=oraoledb.oracle.1;" << "SELECT top 1 * FROM Control_Acceso ORDER BY ID DESC"
                            << "SELECT  *  FROM Control_Acceso ORDER BY ID DESC WHERE ROWNUM <=  1 ";
    QTest::newRow("a single word") << "oracle" << "len" << "LENGTH";
}

void TstTextosSql::topOracle()
{
    QFETCH(QString, conexion);
    QFETCH(QString, entrada);
    QFETCH(QString, salida);
    DB_Dll::Compartido().gConnString = conexion;
    QCOMPARE(ConvertirTopOracle(entrada), salida);
    // The shared instance lives for the whole process, so its connection string is cleared after
    // the comparison.
    DB_Dll::Compartido().gConnString.clear();
}

// Columns are admin flag, confidentiality flag, input and output. In these rows a name gets SS_
// when followed by a blank or a dot, after a blank, parenthesis, brace or comma. A name at the
// very end of the text is left alone.
void TstTextosSql::sinonimos_data()
{
    QTest::addColumn<bool>("admin");
    QTest::addColumn<bool>("confidencial");
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<QString>("salida");
    // For an administrator only the @admin_ marker is stripped and no SS_ prefix is added.
    QTest::newRow("administrator only loses the prefix")
        << true << false << "SELECT * FROM @admin_MA_CUENTAS " << "SELECT * FROM MA_CUENTAS ";
    QTest::newRow("accounts followed by a blank") << false << false << "SELECT * FROM MA_CUENTAS WHERE X=1"
                                        << "SELECT * FROM SS_MA_CUENTAS WHERE X=1";
    QTest::newRow("accounts at the very end are not") << false << false << "SELECT * FROM MA_CUENTAS" << "SELECT * FROM MA_CUENTAS";
    QTest::newRow("accounts with dot, parenthesis, comma and brace")
        << false << false << "SELECT MA_CUENTAS.A,(MA_CUENTAS.B),{MA_CUENTAS.C} FROM T,MA_CUENTAS.X"
        << "SELECT SS_MA_CUENTAS.A,(SS_MA_CUENTAS.B),{SS_MA_CUENTAS.C} FROM T,SS_MA_CUENTAS.X";
    // The @Admin_ marker is stripped in any case. Once it is present, the output carries no SS_ at
    // all, not even on the plain MA_CUENTAS that follows it.
    QTest::newRow("accounts of the administration database")
        << false << false << "SELECT * FROM @Admin_MA_CUENTAS JOIN MA_CUENTAS ON 1=1"
        << "SELECT * FROM MA_CUENTAS JOIN MA_CUENTAS ON 1=1";
    QTest::newRow("journal entries without confidentiality") << false << false << "SELECT * FROM MV_ASIENTOS WHERE V_TA_CAJAS "
                                                   << "SELECT * FROM MV_ASIENTOS WHERE V_TA_CAJAS ";
    // MV_ASIENTOS only gets SS_ when gConfidencialidad is true.
    QTest::newRow("journal entries with confidentiality") << false << true << "SELECT * FROM MV_ASIENTOS "
                                                   << "SELECT * FROM SS_MV_ASIENTOS ";
    QTest::newRow("warehouses, families and cash desks")
        << false << false << "SELECT * FROM V_TA_DEPOSITO ,(V_TA_FAMILIAS.A) , V_TA_CAJAS "
        << "SELECT * FROM SS_V_TA_DEPOSITO ,(SS_V_TA_FAMILIAS.A) , SS_V_TA_CAJAS ";
    // The longer journal name maps to SS_AC_CUENTAS_DIARIO_CCOSTO, with an extra underscore, so it
    // is not treated as the shorter name plus a suffix.
    QTest::newRow("journal and journal by cost centre")
        << false << false << "SELECT * FROM AC_CUENTASDIARIO , AC_CUENTASDIARIO_CCOSTO "
        << "SELECT * FROM SS_AC_CUENTASDIARIO , SS_AC_CUENTAS_DIARIO_CCOSTO ";
    // Matching ignores case, but the replacement is written in upper case.
    QTest::newRow("lower case") << false << false << "select * from ma_cuentas " << "select * from SS_MA_CUENTAS ";
}

void TstTextosSql::sinonimos()
{
    QFETCH(bool, admin);
    QFETCH(bool, confidencial);
    QFETCH(QString, entrada);
    QFETCH(QString, salida);
    db.gEsAdmin = admin;
    gConfidencialidad = confidencial;
    QCOMPARE(db.SS_TSinonimos(entrada), salida);
}

// The predicates accept a type code as an int or as its decimal text; a non-numeric string gives
// false rather than an error. ADOComilla returns a single quote for the text and date codes tested
// and an empty string for the numeric one.
void TstTextosSql::tiposAdo()
{
    QVERIFY(DB_Dll::adodate(7) && DB_Dll::adodate(QStringLiteral("135")) && !DB_Dll::adodate(8));
    QVERIFY(DB_Dll::ADOText(QStringLiteral("8")) && DB_Dll::ADOText(202) && !DB_Dll::ADOText(3));
    QVERIFY(DB_Dll::ADONumeric(131) && DB_Dll::ADONumeric(3) && !DB_Dll::ADONumeric(6));
    QVERIFY(DB_Dll::ADOCurrency(6) && DB_Dll::ADOBoolean(11) && !DB_Dll::ADOBoolean(QStringLiteral("x")));
    QCOMPARE(DB_Dll::ADOComilla(200), QStringLiteral("'"));
    QCOMPARE(DB_Dll::ADOComilla(7), QStringLiteral("'"));
    QCOMPARE(DB_Dll::ADOComilla(3), QString());
}

// For a two-part name, false gives the first part and true the second. A three-part name loses its
// first part, both in the returned text and in the argument, which is taken by reference. A name
// without a dot comes back whole for true.
void TstTextosSql::nombres()
{
    QString a = QStringLiteral("dbo.TABLA"), b = QStringLiteral("BASE.dbo.TABLA"), c = QStringLiteral("TABLA");
    QCOMPARE(DB_Dll::stSTF(a, false), QStringLiteral("dbo"));
    QCOMPARE(DB_Dll::stSTF(a, true), QStringLiteral("TABLA"));
    QCOMPARE(DB_Dll::stSTF(b, false), QStringLiteral("dbo.TABLA"));
    QCOMPARE(b, QStringLiteral("dbo.TABLA"));
    QCOMPARE(DB_Dll::stSTF(c, true), QStringLiteral("TABLA"));
    // AddBrackets wraps only names containing a blank and leaves an already bracketed name as it
    // is.
    QCOMPARE(DB_Dll::AddBrackets(QStringLiteral("MI TABLA")), QStringLiteral("[MI TABLA]"));
    QCOMPARE(DB_Dll::AddBrackets(QStringLiteral("[MI TABLA]")), QStringLiteral("[MI TABLA]"));
    QCOMPARE(DB_Dll::AddBrackets(QStringLiteral("TABLA")), QStringLiteral("TABLA"));
    QCOMPARE(DB_Dll::StripBrackets(QStringLiteral("[MI TABLA]")), QStringLiteral("MI TABLA"));
    // StripConnect keeps the text before '->' without the trailing blank; with nothing before the
    // arrow the result is empty.
    QCOMPARE(DB_Dll::StripConnect(QStringLiteral("TABLA ->X")), QStringLiteral("TABLA"));
    QCOMPARE(DB_Dll::StripConnect(QStringLiteral("->X")), QString());
    // StripFileName accepts both separators and drops the last one together with the file name; a
    // bare file name gives an empty string.
    QCOMPARE(DB_Dll::StripFileName(QStringLiteral("C:\\DATOS\\A.MDB")), QStringLiteral("C:\\DATOS"));
    QCOMPARE(DB_Dll::StripFileName(QStringLiteral("/srv/datos/A.db")), QStringLiteral("/srv/datos"));
    QCOMPARE(DB_Dll::StripFileName(QStringLiteral("A.MDB")), QString());
}

// The mark picks the literal form: '@' numeric, a quote for text, an empty mark leaves the value
// as written. Numbers take a comma as decimal separator and write a dot, so '12,5' gives 12.5. A
// null or non-numeric value gives 0. A null text becomes the bare word NULL.
void TstTextosSql::sqlValue_data()
{
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<QString>("marca");
    QTest::addColumn<QString>("literal");
    QTest::newRow("number with the regional comma") << QVariant(QStringLiteral("12,5")) << "@" << "12.5";
    QTest::newRow("null number is zero") << QVariant() << "@" << "0";
    QTest::newRow("whole number") << QVariant(1234) << "@" << "1234";
    QTest::newRow("number that is not numeric") << QVariant(QStringLiteral("abc")) << "@" << "0";
    QTest::newRow("text") << QVariant(QStringLiteral("JUAN")) << "'" << "'JUAN'";
    QTest::newRow("null text without quotes") << QVariant() << "'" << "NULL";
    QTest::newRow("apostrophe doubled") << QVariant(QStringLiteral("O'Brien")) << "'" << "'O''Brien'";
    // Each apostrophe is doubled, so the whole value stays inside one literal: the four inner
    // quotes become eight, plus the two enclosing ones.
    QTest::newRow("injection attempt") << QVariant(QStringLiteral("x' OR '1'='1")) << "'"
                                          << "'x'' OR ''1''=''1'";
    QTest::newRow("another mark") << QVariant(QStringLiteral("GETDATE()")) << "" << "GETDATE()";
}

void TstTextosSql::sqlValue()
{
    QFETCH(QVariant, valor);
    QFETCH(QString, marca);
    QFETCH(QString, literal);
    EntornoPrueba entorno;
    // SQLValue and SQLValue2 must give the same literal for every row.
    QCOMPARE(DB_Dll::SQLValue(valor, marca).toString(), literal);
    QCOMPARE(DB_Dll::SQLValue2(valor, marca).toString(), literal);
}

// AgregarCampoValor takes the value by reference and queues the field in the global
// gCamposValores, which ArmarSentencia and ArmarValores then read. Each ArmarSentencia call
// appends its statement and then an empty entry, so the single starting entry grows to five. The
// statements show 41,5 written as 41.5 and the text null written as the keyword Null.
void TstTextosSql::constructores()
{
    EntornoPrueba entorno;
    QString nombre = QStringLiteral("D'Angelo"), edad = QStringLiteral("41,5"), nulo = QStringLiteral("null");
    AgregarCampoValor(QStringLiteral("NOMBRE"), nombre, QStringLiteral("'"), true);
    AgregarCampoValor(QStringLiteral("EDAD"), edad, QStringLiteral("@"), false);
    AgregarCampoValor(QStringLiteral("BAJA"), nulo, QStringLiteral("'"), false);
    // The apostrophe is removed from the text value, not doubled.
    QCOMPARE(nombre, QStringLiteral("DAngelo"));

    QStringList sentencias{QString()};
    QString condicion = QStringLiteral("ID = 5");
    // With true the statement is an UPDATE, and a condition lacking WHERE is rewritten in place to
    // ' WHERE ID = 5'.
    ArmarSentencia(gCamposValores, sentencias, QStringLiteral("MA_PERSONAS"), true, condicion, true);
    QCOMPARE(condicion, QStringLiteral(" WHERE ID = 5"));
    QString yaTiene = QStringLiteral("where ID = 6");
    // With false the statement is an INSERT, and a condition already starting with lower-case
    // where is left as it is.
    ArmarSentencia(gCamposValores, sentencias, QStringLiteral("MA_PERSONAS"), false, yaTiene, false);
    QCOMPARE(yaTiene, QStringLiteral("where ID = 6"));
    QCOMPARE(sentencias,
             (QStringList{QString(),
                          QStringLiteral("UPDATE MA_PERSONAS SET NOMBRE = 'DAngelo',EDAD = 41.5,BAJA = Null  WHERE ID = 5"),
                          QString(),
                          QStringLiteral("INSERT INTO MA_PERSONAS (NOMBRE,EDAD,BAJA) VALUES ('DAngelo',41.5,Null)"),
                          QString()}));
    QCOMPARE(gCamposValores.size(), 1);

    QString uno = QStringLiteral("1");
    AgregarCampoValor(QStringLiteral("A"), uno, QStringLiteral("@"), true);
    QString texto = QStringLiteral("INSERT INTO T ");
    // ArmarValores appends '(fields) VALUES (values)' to the text given and, with true, empties
    // gCamposValores afterwards.
    ArmarValores(texto, gCamposValores, true);
    QCOMPARE(texto, QStringLiteral("INSERT INTO T (A) VALUES (1)"));
    QVERIFY(gCamposValores.isEmpty());
}

// Both cases prefix the table with dbo. A non-nullable column gets Not Null and a default
// constraint named DF_<table>_<column> with the value in parentheses. A nullable column with no
// default ends at 'Null ' with no constraint.
void TstTextosSql::addField()
{
    QCOMPARE(DB_Dll::SentenciaAddField(QStringLiteral("ARTICULOS"), QStringLiteral("PESO"), QStringLiteral("FLOAT"),
                                       false, QStringLiteral("0")),
             QStringLiteral("ALTER TABLE dbo.ARTICULOS ADD PESO FLOAT Not Null  CONSTRAINT DF_ARTICULOS_PESO DEFAULT (0)"));
    QCOMPARE(DB_Dll::SentenciaAddField(QStringLiteral("T"), QStringLiteral("C"), QStringLiteral("VARCHAR(20)"), true,
                                       std::nullopt),
             QStringLiteral("ALTER TABLE dbo.T ADD C VARCHAR(20) Null "));
}

QTEST_GUILESS_MAIN(TstTextosSql)
#include "tst_textos_sql.moc"
