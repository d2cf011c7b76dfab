// bench_servidor [host,port,login,password]: the list lookup window over TDS.
//
// On the SQL Server that DC_SQLSERVER (or the argument) names, holding the demo
// company, makes a table of 100,000 rows x 6 article columns (once) and measures,
// in alternating rounds, taking medians:
//   - opening the window on the whole table (statement to every row in the
//     model and the list painted), as the program does it through FreeTDS;
//   - a bare ODBC loop on the same statement: SQLFetch and SQLGetData of every
//     cell as text, made into a QString;
//   - the same loop fetching 1,000 rows at a time (ODBC row arrays, bound
//     columns);
//   - QSqlQueryModel on Qt's QODBC driver fetched to the end, in a QTableView
//     shown until it has painted.
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise. The last
// lines are "name value" for scripts to read.

#include "data/DB_Dll.h"
#include "lookup/Lib_FrmCons3.h"
#include "lookup/ModeloConsulta.h"
#include "suite/ErrorEjecucion.h"
#include "suite/LibreriaSuite.h"
#include "Medicion.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <sql.h>
#include <sqlext.h>
#include <vector>

namespace {

// Times loading 100,000 six-column rows from SQL Server four ways: the program's lookup window, a
// per-cell ODBC loop, a 1,000-row array fetch, and QSqlQueryModel in a QTableView. Servidor turns
// the host, port, login and password into a FreeTDS connection string shared by the program's
// connection, the raw ODBC handles and QODBC. main makes the DC_BENCH_ARTICULOS table if it is
// absent, opens all three connections, runs one unrecorded window round, then five rounds calling
// each method in turn. Every round checks that it read kFilas rows, and the ODBC and
// QSqlQueryModel rounds add to a shared control counter that is printed.
constexpr int kFilas = 100000;
const char *const kSentencia =
    "SELECT IDARTICULO, DESCRIPCION, Stock, PUNTOPEDIDO, PRECIO1, PRECIO2 FROM DC_BENCH_ARTICULOS";

QTextStream out(stdout);

struct Servidor
{
    QString host, puerto, login, clave;
    QString odbc(const QString &base) const
    {
        // Login and password are wrapped in braces so that a semicolon inside them does not end
        // the attribute in the ODBC connection string.
        return QStringLiteral("Driver=FreeTDS;Server=%1;Port=%2;Database=%3;UID={%4};PWD={%5};ClientCharset=UTF-8;")
            .arg(host, puerto, base, login, clave);
    }
};

// ---- The bare ODBC loops ----

struct Odbc
{
    // Handles are made in the constructor and freed in the destructor, so one Odbc object serves
    // every round's statements.
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    explicit Odbc(const QString &cadena)
    {
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
        // The ODBC version must be set on the environment before a connection handle is allocated
        // from it.
        SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
        QByteArray c = cadena.toUtf8();
        const SQLRETURN rc = SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR *>(c.data()), SQLSMALLINT(c.size()),
                                              nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
        if (!SQL_SUCCEEDED(rc))
            qFatal("no se pudo conectar por ODBC");
    }
    ~Odbc()
    {
        // Torn down in reverse order of creation: disconnect, then the connection handle, then the
        // environment.
        SQLDisconnect(dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, env);
    }
};

double rondaBucle(Odbc &o, qint64 &control)
{
    QElapsedTimer reloj;
    reloj.start();
    SQLHSTMT st = SQL_NULL_HSTMT;
    SQLAllocHandle(SQL_HANDLE_STMT, o.dbc, &st);
    SQLExecDirect(st, reinterpret_cast<SQLCHAR *>(const_cast<char *>(kSentencia)), SQL_NTS);
    SQLSMALLINT columnas = 0;
    SQLNumResultCols(st, &columnas);
    // One 512-byte buffer is reused for every cell; SQLGetData writes a terminating null, so at
    // most 511 bytes of text fit.
    char buffer[512];
    int filas = 0;
    while (SQL_SUCCEEDED(SQLFetch(st))) {
        for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(columnas); ++c) {
            SQLLEN largo = 0;
            // Columns are numbered from 1 in ODBC. largo receives the value's full length or
            // SQL_NULL_DATA.
            SQLGetData(st, c, SQL_C_CHAR, buffer, sizeof buffer, &largo);
            // largo can exceed what fitted, so it is capped at 511: a 600-byte value yields its
            // first 511 bytes.
            const QString celda = largo == SQL_NULL_DATA ? QString() : QString::fromUtf8(buffer, qMin<SQLLEN>(largo, 511));
            control += celda.size();
        }
        ++filas;
    }
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    if (filas != kFilas)
        qFatal("el bucle leyó %d filas", filas);
    return ms(reloj);
}

double rondaBloques(Odbc &o, qint64 &control)
{
    constexpr SQLULEN kBloque = 1000, kAncho = 128;
    QElapsedTimer reloj;
    reloj.start();
    SQLHSTMT st = SQL_NULL_HSTMT;
    SQLAllocHandle(SQL_HANDLE_STMT, o.dbc, &st);
    // Column-wise binding: each column gets its own array of kBloque cells of kAncho bytes, plus a
    // length array. These attributes are set before SQLExecDirect so the whole result is fetched
    // in blocks.
    SQLSetStmtAttr(st, SQL_ATTR_ROW_BIND_TYPE, SQL_BIND_BY_COLUMN, 0);
    SQLSetStmtAttr(st, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(kBloque), 0);
    SQLULEN leidas = 0;
    // The driver writes into leidas on every SQLFetch how many rows that block holds; 100,000 rows
    // give 100 blocks of 1,000.
    SQLSetStmtAttr(st, SQL_ATTR_ROWS_FETCHED_PTR, &leidas, 0);
    SQLExecDirect(st, reinterpret_cast<SQLCHAR *>(const_cast<char *>(kSentencia)), SQL_NTS);
    SQLSMALLINT columnas = 0;
    SQLNumResultCols(st, &columnas);
    const size_t n = static_cast<size_t>(columnas);
    // Sized only after execution, because the column count comes from the result set.
    std::vector<std::vector<char>> datos(n, std::vector<char>(kBloque * kAncho));
    std::vector<std::vector<SQLLEN>> largos(n, std::vector<SQLLEN>(kBloque));
    for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(columnas); ++c)
        SQLBindCol(st, c, SQL_C_CHAR, datos[c - 1].data(), kAncho, largos[c - 1].data());
    int filas = 0;
    while (SQL_SUCCEEDED(SQLFetch(st))) {
        for (SQLULEN f = 0; f < leidas; ++f)
            for (size_t c = 0; c < size_t(columnas); ++c) {
                // Row f of column c sits at offset f × 128 in that column's buffer; its length is
                // capped at 127 because of the terminating null.
                const SQLLEN l = largos[c][f];
                const QString celda = l == SQL_NULL_DATA
                    ? QString()
                    : QString::fromUtf8(datos[c].data() + f * kAncho, qMin<SQLLEN>(l, SQLLEN(kAncho - 1)));
                control += celda.size();
            }
        // Counting by leidas rather than kBloque keeps a shorter final block from overcounting.
        filas += int(leidas);
    }
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    if (filas != kFilas)
        qFatal("el bucle por bloques leyó %d filas", filas);
    return ms(reloj);
}

// ---- The window and Qt's model ----

double rondaVentana()
{
    QElapsedTimer reloj;
    reloj.start();
    // The clock covers creating the window, running the statement and painting, and stops once
    // esperarPintura returns.
    auto w = std::make_unique<Lib_FrmCons3>();
    Pintura pintura;
    // The filter goes on the list's viewport before show(), so the first paint after showing is
    // seen.
    w->ListView1->viewport()->installEventFilter(&pintura);
    w->Sql = QString::fromLatin1(kSentencia);
    w->OrdenarPorLwv = false;
    w->show();
    esperarPintura(pintura);
    const double t = ms(reloj);
    // The row-count check comes after t is taken, so it is not part of the measured time.
    if (w->Modelo()->rowCount() != kFilas)
        qFatal("la ventana cargó %d filas", w->Modelo()->rowCount());
    // Descargar is called before the window is destroyed on return.
    w->Descargar();
    return t;
}

// -1 when Qt's driver cannot run the statement (FreeTDS refuses the
// scrollable cursor QODBC asks for), with the reason in `fallo`.
double rondaQSql(const QSqlDatabase &db, qint64 &control, QString &fallo)
{
    QElapsedTimer reloj;
    reloj.start();
    QSqlQueryModel modelo;
    modelo.setQuery(QString::fromLatin1(kSentencia), db);
    if (modelo.lastError().isValid()) {
        fallo = modelo.lastError().text();
        return -1;
    }
    // QSqlQueryModel fetches rows in batches, so the loop drives it to the end of the result
    // before the view is shown, matching the window, which holds every row.
    while (modelo.canFetchMore())
        modelo.fetchMore();
    QTableView vista;
    Pintura pintura;
    vista.viewport()->installEventFilter(&pintura);
    vista.setModel(&modelo);
    vista.resize(800, 500);
    vista.show();
    esperarPintura(pintura);
    // The row count is added to control because the cells themselves are not read here.
    control += modelo.rowCount();
    if (modelo.rowCount() != kFilas)
        qFatal("QSqlQueryModel leyó %d filas: %s", modelo.rowCount(), qPrintable(modelo.lastError().text()));
    return ms(reloj);
}

void prepararTabla(const Servidor &s)
{
    db::Connection cn;
    // A long command timeout, because the SELECT INTO below copies 100,000 rows.
    cn.SetCommandTimeout(600);
    cn.Open(s.odbc(QStringLiteral("EMPRESA")));
    db::Recordset rs = cn.Execute(QStringLiteral("SELECT COUNT(*) FROM INFORMATION_SCHEMA.TABLES "
                                                 "WHERE TABLE_NAME = 'DC_BENCH_ARTICULOS'"));
    // If the table already exists, it is left as is, so it is built once per server and later runs
    // skip straight to the rounds.
    if (rs.Fields().Item(0).Value().toInt() > 0)
        return;
    QElapsedTimer reloj;
    reloj.start();
    // The cross join of MA_ARTICULOS with itself gives n² rows cut to 100,000, so at least 317
    // articles are needed (317² = 100,489). Row numbers padded to six digits form the key, for
    // example row 42 becomes '000042'.
    cn.Execute(QStringLiteral(
        "SELECT TOP %1 RIGHT('000000' + CAST(ROW_NUMBER() OVER (ORDER BY A.IDARTICULO, B.IDARTICULO) AS VARCHAR(10)), 6) "
        "AS IDARTICULO, CAST(A.DESCRIPCION + ' ' + B.IDARTICULO AS VARCHAR(100)) AS DESCRIPCION, A.Stock, "
        "B.PUNTOPEDIDO, A.PRECIO1, B.PRECIO2 INTO DC_BENCH_ARTICULOS FROM MA_ARTICULOS A CROSS JOIN MA_ARTICULOS B")
                   .arg(kFilas));
    out << "tabla de " << kFilas << " filas hecha en " << f2(reloj.elapsed() / 1000.0) << " s" << Qt::endl;
}

} // namespace

int main(int argc, char *argv[])
{
    // Set before QApplication is built, since the platform plugin is chosen then; an existing
    // value is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString nombre = app.arguments().size() > 1 ? app.arguments().at(1) : qEnvironmentVariable("DC_SQLSERVER");
    const QStringList p = nombre.split(u',');
    // Exactly four comma-separated parts are required; anything else prints the usage line and
    // exits with code 2.
    if (p.size() != 4) {
        QTextStream(stderr) << "Uso: bench_servidor host,puerto,login,clave   (o DC_SQLSERVER)" << Qt::endl;
        return 2;
    }
    const Servidor s{p[0], p[1], p[2], p[3]};
    QTemporaryDir carpeta;
    // The program's shared context gets a temporary folder ending in a slash before any connection
    // is opened.
    ContextoAplicacion::Compartido().AsignarCarpeta(carpeta.path() + u'/');
    try {
        prepararTabla(s);
    } catch (const ErrorEjecucion &e) {
        qFatal("no se pudo preparar la tabla: %s", qPrintable(e.Description));
    }

    DB_Dll &db = DB_Dll::Compartido();
    // The program's shared connection is pointed at host:port with EMPRESA as database, user and
    // password; gOpenFlag tells whether it opened.
    db.gServidor = s.host + u':' + s.puerto;
    db.gDBName = db.gUsuario = db.gUserPassWord = QStringLiteral("EMPRESA");
    db.OpenServerADODB(false, 3, {}, false, false);
    if (!db.gOpenFlag)
        qFatal("no se pudo abrir EMPRESA en %s", qPrintable(db.gServidor));
    Odbc odbc(s.odbc(QStringLiteral("EMPRESA")));
    QSqlDatabase qdb = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), QStringLiteral("bench"));
    qdb.setDatabaseName(s.odbc(QStringLiteral("EMPRESA")));
    // Extra QODBC connect options come from DC_QODBC_OPCIONES, empty when unset.
    qdb.setConnectOptions(qEnvironmentVariable("DC_QODBC_OPCIONES"));
    if (!qdb.open())
        qFatal("QODBC: %s", qPrintable(qdb.lastError().text()));

    qint64 control = 0;
    QString falloQSql;
    std::vector<double> ventana, bucle, bloques, qsql;
    // Only the window gets an unrecorded first round, before any timed round of the other methods.
    rondaVentana(); // the first round warms the server's caches
    for (int i = 0; i < 5; ++i) {
        ventana.push_back(rondaVentana());
        bucle.push_back(rondaBucle(odbc, control));
        bloques.push_back(rondaBloques(odbc, control));
        qsql.push_back(rondaQSql(qdb, control, falloQSql));
    }
    // q is negative when the QODBC rounds returned -1, and the lines below then print falloQSql or
    // "-" instead of a time.
    const double v = mediana(ventana), b = mediana(bucle), k = mediana(bloques), q = mediana(qsql);
    out << "ventana " << f2(v) << " ms, bucle ODBC " << f2(b) << " ms, por bloques " << f2(k) << " ms, "
        << (q < 0 ? QStringLiteral("QSqlQueryModel (QODBC) no pudo: ") + falloQSql
                  : QStringLiteral("QSqlQueryModel (QODBC) en QTableView ") + f2(q) + QStringLiteral(" ms"))
        << " (control " << control << ")" << Qt::endl;
    out << "apertura_tds_ms " << f2(v) << '\n';
    out << "apertura_tds_vs_bucle_odbc " << f2(v / b) << '\n';
    // This ratio is QSqlQueryModel over the window, the reverse of the window-over-loop ratio
    // above, so a value above 1 means the window was faster.
    out << "apertura_tds_vs_qsqlquerymodel " << (q < 0 ? QStringLiteral("-") : f2(q / v)) << '\n';
    out << "bloques_vs_bucle_odbc " << f2(k / b) << Qt::endl;
    return 0;
}
