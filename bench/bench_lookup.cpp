// bench_lookup [--sin-millon]: the list lookup window on the demo database.
//
// Makes, in a temporary folder, the demo company of 100,000 customers and
// articles (and, unless --sin-millon, one of 1,000,000) with crear_demo, and
// measures side by side in one run, in alternating rounds, taking medians and
// giving the spread of the rounds:
//   - opening the window on 6 article columns (statement to every row in the
//     model and the list painted) at 10,000, 100,000 and 1,000,000 rows,
//     beside a bare sqlite3_step loop that reads each cell in its own type
//     (texts as QString, numbers as numbers), QSqlQueryModel of Qt's QSQLITE
//     driver fetched to the end and painted in a QTableView, and a QTreeWidget
//     filled from a bare loop and painted;
//   - the highest resident growth while the first window loads beside what
//     stays, and what the allocator holds for the window and for the painted
//     QSqlQueryModel of the same rows;
//   - one incremental-search keystroke that finds the last row, until the list
//     has painted it; the first accent-blind one after a load apart;
//   - a header click that sorts by DESCRIPCION (keys made on the first click
//     and kept) beside std::sort on keys prepared once;
//   - F5 on DESCRIPCION through the backend's LIKE beside SQLite's built-in
//     LIKE, accent-blind beside plain, and a prefix F5 beside the same
//     statement forced to read the table (NOT INDEXED);
//   - "Vista Previa" of the definition editor and the tree window;
//   - through bench_verificacion, "Verificar definiciones" beside the bare
//     catalog work and "Quitarlas de todas" on 1,000 records.
// A few minutes on two cores. Runs on the offscreen platform unless
// QT_QPA_PLATFORM says otherwise. The last lines are "name value", at
// 100,000 rows unless the name says otherwise, for scripts to read.

#include "data/db/Dialecto.h"
#include "data/db/MotorSqlite.h"
#include "data/DB_Dll.h"
#include "records/ArchivoConsultas.h"
#include "definitions/FrmDefConsultas.h"
#include "definitions/ListaDefiniciones.h"
#include "definitions/ModeloDefiniciones.h"
#include "lookup/Lib_ClsCons3.h"
#include "lookup/Lib_FrmCons3.h"
#include "lookup/Lib_FrmCons3Tree.h"
#include "lookup/ModeloArbol.h"
#include "lookup/ModeloConsulta.h"
#include "lookup/VentanasConsulta.h"
#include "suite/ClavesOrden.h"
#include "suite/LibreriaSuite.h"
#include "suite/Plataforma.h"
#include "suite/Sesion.h"
#include "Medicion.h"

#include <QApplication>
#include <QCollator>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <algorithm>
#include <functional>
#include <malloc.h>
#include <memory>
#include <numeric>
#include <sqlite3.h>
#include <vector>

namespace {

constexpr int kFilas = 100000;
const char *const kColumnas = "IDARTICULO, DESCRIPCION, Stock, PUNTOPEDIDO, PRECIO1, PRECIO2";
const char *const kVistaPreviaSqlite =
    "SELECT RAZON_SOCIAL,CODIGO,CONTACTO FROM VT_CLIENTES WHERE Dada_De_Baja = 0 ORDER BY RAZON_SOCIAL LIMIT 100000";

QTextStream out(stdout);

// Bytes the allocator has handed out and not got back, whatever pages hold them.
double enUso()
{
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd);
}

// Resident set of the process, in kB.
qint64 residenteKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &linea : f.readAll().split('\n'))
        if (linea.startsWith("VmRSS:"))
            return linea.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// The articles statement in the suite's dialect (what a caller gives the window)
// and in SQLite's (what the hand-written loops run).
QString sentenciaSuite(int filas)
{
    return QStringLiteral("SELECT TOP %1 %2 FROM MA_ARTICULOS").arg(filas).arg(QLatin1String(kColumnas));
}

QByteArray sentenciaSqlite(int filas)
{
    return QStringLiteral("SELECT %1 FROM MA_ARTICULOS LIMIT %2").arg(QLatin1String(kColumnas)).arg(filas).toUtf8();
}

// Demo company in `carpeta`/datos, as the program finds its local database.
void crearDemo(const QString &carpeta, int filas)
{
    QElapsedTimer reloj;
    reloj.start();
    const int rc = QProcess::execute(QStringLiteral(CREAR_DEMO),
                                     {carpeta + QStringLiteral("datos"), QString::number(filas)});
    if (rc != 0)
        qFatal("crear_demo falló (%d)", rc);
    out << "demo de " << filas << " filas hecha en " << f1(reloj.elapsed() / 1000.0) << " s" << Qt::endl;
}

void conectar(const QString &carpeta)
{
    DB_Dll::Compartido() = DB_Dll{};
    ContextoAplicacion::Compartido().AsignarCarpeta(carpeta);
    // The windows take the program's default look, as they do beside the program.
    const QDir estilos(QCoreApplication::applicationDirPath() + QStringLiteral("/Styles"));
    QDir().mkpath(carpeta + QStringLiteral("Styles"));
    for (const QString &archivo : estilos.entryList(QDir::Files))
        QFile::copy(estilos.filePath(archivo), carpeta + QStringLiteral("Styles/") + archivo);
    DB_Dll &db = DB_Dll::Compartido();
    db.gServidor = QStringLiteral("LOCAL");
    db.gDBName = db.gUsuario = db.gUserPassWord = QStringLiteral("EMPRESA");
    db.OpenServerADODB(false, 3, {}, true, true);
    if (!db.gOpenFlag)
        qFatal("no se pudo abrir la base de %s", qPrintable(carpeta));
}

sqlite3 *abrirSqlite(const QString &carpeta)
{
    sqlite3 *db = nullptr;
    const QByteArray archivo = QFile::encodeName(carpeta + QStringLiteral("datos/EMPRESA.db"));
    if (sqlite3_open_v2(archivo.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        qFatal("no se pudo abrir %s", archivo.constData());
    // The demo's text columns sort by the backend's own collation: the bare
    // loop needs it as much as the program's sessions do.
    db::MotorSqlite::PrepararConexion(db);
    return db;
}

// ---- The four ways of opening the list ----

struct Ronda
{
    double ms = 0;
    int filas = 0;
};

// The window as its callers use it, until its list has painted.
Ronda rondaVentana(const QString &sql)
{
    QElapsedTimer reloj;
    reloj.start();
    auto w = std::make_unique<Lib_FrmCons3>();
    Pintura pintura;
    w->ListView1->viewport()->installEventFilter(&pintura);
    w->Sql = sql;
    w->OrdenarPorLwv = false;
    w->show();
    esperarPintura(pintura);
    const Ronda r{ms(reloj), w->Modelo()->rowCount()};
    w->Descargar();
    return r;
}

// The loop one writes by hand on SQLite's C library, reading each cell in its
// own type: texts as QString, numbers as numbers (what the window keeps).
Ronda rondaBucle(sqlite3 *db, const QByteArray &sql, qint64 &control)
{
    QElapsedTimer reloj;
    reloj.start();
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
        qFatal("%s", sqlite3_errmsg(db));
    const int columnas = sqlite3_column_count(st);
    int filas = 0;
    double suma = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < columnas; ++c) {
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER:
                control += sqlite3_column_int64(st, c);
                break;
            case SQLITE_FLOAT:
                suma += sqlite3_column_double(st, c);
                break;
            case SQLITE_NULL:
                break;
            default: {
                const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st, c));
                const QString celda = QString::fromUtf8(p, sqlite3_column_bytes(st, c));
                control += celda.size();
            }
            }
        }
        ++filas;
    }
    sqlite3_finalize(st);
    control += qint64(suma) & 1;
    return {ms(reloj), filas};
}

// The stock Qt way a peer would build the window: QSqlQueryModel fetched to the
// end and shown in a QTableView, until the view has painted. `retenido`, when
// given, gets what the allocator holds for the model and its view.
Ronda rondaQSql(const QSqlDatabase &db, const QString &sql, double *retenido = nullptr)
{
    const double usoAntes = enUso();
    QElapsedTimer reloj;
    reloj.start();
    auto modelo = std::make_unique<QSqlQueryModel>();
    modelo->setQuery(sql, db);
    while (modelo->canFetchMore())
        modelo->fetchMore();
    auto vista = std::make_unique<QTableView>();
    vista->setModel(modelo.get());
    vista->verticalHeader()->hide();
    Pintura pintura;
    vista->viewport()->installEventFilter(&pintura);
    vista->resize(640, 480);
    vista->show();
    esperarPintura(pintura);
    const Ronda r{ms(reloj), modelo->rowCount()};
    vista->viewport()->removeEventFilter(&pintura);
    if (retenido)
        *retenido = enUso() - usoAntes;
    return r;
}

// A connection of Qt's QSQLITE driver on the company file, with the backend's
// collation and functions registered on its handle as the program does.
QSqlDatabase abrirQSql(const QString &carpeta)
{
    QSqlDatabase qdb = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
    qdb.setDatabaseName(carpeta + QStringLiteral("datos/EMPRESA.db"));
    qdb.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!qdb.open())
        qFatal("QSQLITE no abre la base");
    const QVariant mango = qdb.driver()->handle();
    if (qstrcmp(mango.typeName(), "sqlite3*") != 0)
        qFatal("QSQLITE no da su sqlite3*");
    db::MotorSqlite::PrepararConexion(*static_cast<sqlite3 *const *>(mango.data()));
    return qdb;
}

void cerrarQSql(QSqlDatabase &qdb)
{
    qdb.close();
    qdb = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));
}

// The straight port of a list of items: one QTreeWidgetItem per row, added as read.
Ronda rondaArbol(sqlite3 *db, const QByteArray &sql)
{
    QElapsedTimer reloj;
    reloj.start();
    auto arbol = std::make_unique<QTreeWidget>();
    arbol->setRootIsDecorated(false);
    arbol->setUniformRowHeights(true);
    arbol->setHeaderLabels(QString::fromLatin1(kColumnas).split(QStringLiteral(", ")));
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
    const int columnas = sqlite3_column_count(st);
    QStringList celdas;
    while (sqlite3_step(st) == SQLITE_ROW) {
        celdas.clear();
        for (int c = 0; c < columnas; ++c) {
            const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st, c));
            celdas.append(p ? QString::fromUtf8(p, sqlite3_column_bytes(st, c)) : QString());
        }
        new QTreeWidgetItem(arbol.get(), celdas);
    }
    sqlite3_finalize(st);
    Pintura pintura;
    arbol->viewport()->installEventFilter(&pintura);
    arbol->resize(640, 480);
    arbol->show();
    esperarPintura(pintura);
    return {ms(reloj), arbol->topLevelItemCount()};
}

struct Apertura
{
    double ventana, bucle, qsql, arbol;
    double ventanaMin, ventanaMax, bucleMin, bucleMax, qsqlMin, qsqlMax;
};

Apertura medirApertura(const QString &carpeta, int filas, int rondas)
{
    sqlite3 *db = abrirSqlite(carpeta);
    QSqlDatabase qdb = abrirQSql(carpeta);
    const QString suite = sentenciaSuite(filas);
    const QByteArray sqlite = sentenciaSqlite(filas);
    const QString sqliteTexto = QString::fromUtf8(sqlite);

    std::vector<double> ventana, bucle, qsql, arbol, relVentana, relQSql;
    qint64 control = 0;
    for (int i = -1; i < rondas; ++i) { // round -1 warms the caches for all four
        const Ronda v = rondaVentana(suite);
        const Ronda b = rondaBucle(db, sqlite, control);
        const Ronda q = rondaQSql(qdb, sqliteTexto);
        const Ronda a = rondaArbol(db, sqlite);
        if (v.filas != filas || b.filas != filas || q.filas != filas || a.filas != filas)
            qFatal("filas leídas: ventana %d, bucle %d, QSqlQueryModel %d, QTreeWidget %d", v.filas, b.filas, q.filas,
                   a.filas);
        if (i < 0)
            continue;
        ventana.push_back(v.ms);
        bucle.push_back(b.ms);
        qsql.push_back(q.ms);
        arbol.push_back(a.ms);
        relVentana.push_back(v.ms / b.ms);
        relQSql.push_back(q.ms / v.ms);
        out << QStringLiteral("  ronda %1: ventana %2 ms, sqlite3_step tipado %3 ms, QSqlQueryModel pintado %4 ms, "
                              "QTreeWidget %5 ms")
                   .arg(i + 1)
                   .arg(f1(v.ms), f1(b.ms), f1(q.ms), f1(a.ms))
            << Qt::endl;
    }
    sqlite3_close(db);
    cerrarQSql(qdb);

    const auto [vMin, vMax] = std::minmax_element(relVentana.begin(), relVentana.end());
    const auto [qMin, qMax] = std::minmax_element(relQSql.begin(), relQSql.end());
    const Apertura a{mediana(ventana), mediana(bucle), mediana(qsql), mediana(arbol), *vMin, *vMax, 0, 0, *qMin, *qMax};
    out << QStringLiteral("apertura, %1 filas x 6 columnas, mediana de %2 rondas (control %3):")
               .arg(filas)
               .arg(rondas)
               .arg(control)
        << Qt::endl;
    out << QStringLiteral("  ventana %1 ms; sqlite3_step tipado %2 ms (ventana/bucle %3, rondas %4-%5); "
                          "QSqlQueryModel pintado %6 ms (la ventana %7 veces más rápida, rondas %8-%9); "
                          "QTreeWidget %10 ms")
               .arg(f1(a.ventana), f1(a.bucle), f2(a.ventana / a.bucle), f2(a.ventanaMin), f2(a.ventanaMax),
                    f1(a.qsql), f2(a.qsql / a.ventana), f2(a.qsqlMin), f2(a.qsqlMax))
               .arg(f1(a.arbol))
        << Qt::endl;
    return a;
}

// ---- Memory ----

std::unique_ptr<Lib_FrmCons3> ventanaCargada(int filas)
{
    auto w = std::make_unique<Lib_FrmCons3>();
    w->Sql = sentenciaSuite(filas);
    w->OrdenarPorLwv = false;
    Pintura pintura;
    w->ListView1->viewport()->installEventFilter(&pintura);
    w->show();
    esperarPintura(pintura);
    w->ListView1->viewport()->removeEventFilter(&pintura);
    if (w->Modelo()->rowCount() != filas)
        qFatal("la ventana tiene %d filas", w->Modelo()->rowCount());
    return w;
}

// Peak resident set of the process since the last reset, in kB.
qint64 picoKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &linea : f.readAll().split('\n'))
        if (linea.startsWith("VmHWM:"))
            return linea.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// Lets the peak resident set start again from the present one.
void reiniciarPico()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (!f.open(QIODevice::WriteOnly) || f.write("5") != 1)
        qFatal("no se pudo reiniciar el pico de memoria");
}

struct Memoria
{
    double pico = 0, retenido = 0;   // resident growth, MB: highest while loading, and what stays
    double enUsoVentana = 0, enUsoQSql = 0; // what the allocator holds, MB
};

// The first window of the process that holds the rows, measured from before
// it is made: the highest resident growth while it loads and what stays once
// loaded (the allocator's free pages given back). A small window opened and
// unloaded first leaves the style, the fonts and the connection warm. Then the
// painted QSqlQueryModel of the same rows, by what the allocator holds for it.
Memoria medirMemoria(const QString &carpeta, int filas)
{
    rondaVentana(sentenciaSuite(10));
    malloc_trim(0);
    const qint64 antes = residenteKb();
    const double usoAntes = enUso();
    reiniciarPico();
    auto w = ventanaCargada(filas);
    const qint64 pico = picoKb();
    const double usoCargada = enUso();
    malloc_trim(0);
    const qint64 retenido = residenteKb();
    w->Descargar();
    w.reset();
    malloc_trim(0);

    QSqlDatabase qdb = abrirQSql(carpeta);
    double usoQSql = 0;
    rondaQSql(qdb, QString::fromUtf8(sentenciaSqlite(filas)), &usoQSql);
    cerrarQSql(qdb);

    Memoria m;
    m.pico = (pico - antes) / 1024.0;
    m.retenido = (retenido - antes) / 1024.0;
    m.enUsoVentana = (usoCargada - usoAntes) / 1048576.0;
    m.enUsoQSql = usoQSql / 1048576.0;
    out << QStringLiteral("memoria, %1 filas x 6 columnas: residente +%2 MB en el pico de la carga, +%3 MB retenidos "
                          "(pico/retenido %4); en uso según malloc: ventana +%5 MB, QSqlQueryModel pintado +%6 MB "
                          "(ventana/QSqlQueryModel %7)")
               .arg(filas)
               .arg(f1(m.pico), f1(m.retenido), f2(m.pico / m.retenido), f1(m.enUsoVentana), f1(m.enUsoQSql),
                    f2(m.enUsoVentana / m.enUsoQSql))
        << Qt::endl;
    return m;
}

// ---- Keystroke and sort ----

// `sinAcentos`: the suite's accent-blind switch on (its first keystroke folds
// the column's keys once; the median leaves it out).
double medirTecla(Lib_FrmCons3 &w, int rondas, bool sinAcentos = false, double *primera = nullptr)
{
    w.CfgBusquedaSinAcentos = sinAcentos;
    const ModeloConsulta &m = *w.Modelo();
    const int ultima = m.rowCount() - 1;
    const QString texto = m.Texto(ultima, 0).trimmed().toString();
    int iguales = 0;
    for (int r = 0; r < m.rowCount(); ++r)
        iguales += m.Texto(r, 0).trimmed().startsWith(texto, Qt::CaseInsensitive) ? 1 : 0;
    if (iguales != 1)
        qFatal("\"%s\" empieza %d filas", qPrintable(texto), iguales);

    Pintura pintura;
    w.ListView1->viewport()->installEventFilter(&pintura);
    QComboBox *caja = w.CmbSearch.at(0);
    std::vector<double> buscar, tecla;
    for (int i = 0; i < rondas; ++i) {
        // Back to the top of the list, painted, then the keystroke.
        if (!caja->currentText().isEmpty()) {
            pintura.vista = false;
            caja->setEditText(QString());
            esperarPintura(pintura);
        }
        pintura.vista = false;
        QElapsedTimer reloj;
        reloj.start();
        caja->setEditText(texto);
        const double sincrono = ms(reloj);
        esperarPintura(pintura);
        tecla.push_back(ms(reloj));
        buscar.push_back(sincrono);
        if (w.FilaElegida() != ultima)
            qFatal("la búsqueda eligió la fila %d", w.FilaElegida());
    }
    w.ListView1->viewport()->removeEventFilter(&pintura);
    w.CfgBusquedaSinAcentos = false;
    if (primera)
        *primera = tecla.front();
    const auto [menor, mayor] = std::minmax_element(tecla.begin(), tecla.end());
    out << QStringLiteral("  primera tecla %1 ms; rondas %2-%3 ms")
               .arg(f2(tecla.front()), f2(*menor), f2(*mayor))
        << Qt::endl;
    const double t = mediana(tecla);
    out << QStringLiteral("tecla%1 que halla la última de %2 filas (\"%3\"), mediana de %4: %5 ms hasta pintada la "
                          "fila (búsqueda y elección sin pintar %6 ms)")
               .arg(sinAcentos ? QStringLiteral(" sin acentos") : QString())
               .arg(m.rowCount())
               .arg(texto)
               .arg(rondas)
               .arg(QString::number(t, 'f', 2), QString::number(mediana(buscar), 'f', 2))
        << Qt::endl;
    return t;
}

// The floor of a sort: std::sort of the row numbers on keys prepared once.
double rondaOrdenDirecto(const ClavesOrden &claves, Qt::SortOrder orden, qint64 &control)
{
    QElapsedTimer reloj;
    reloj.start();
    std::vector<qint32> filas(size_t(claves.size()));
    std::iota(filas.begin(), filas.end(), 0);
    const bool ascendente = orden == Qt::AscendingOrder;
    std::sort(filas.begin(), filas.end(), [&](qint32 x, qint32 y) {
        const int c = claves.Comparar(x, y);
        if (c != 0)
            return ascendente ? c < 0 : c > 0;
        return x < y;
    });
    control += filas.front();
    return ms(reloj);
}

double medirOrden(Lib_FrmCons3 &w, int rondas)
{
    const int columna = 1; // DESCRIPCION
    const ModeloConsulta &m = *w.Modelo();
    // The same texts, in the order they were read, in one buffer as the model keeps them.
    w.Modelo()->OrdenOriginal();
    QString buffer;
    std::vector<qsizetype> inicio{0};
    for (int r = 0; r < m.rowCount(); ++r) {
        buffer += m.Texto(r, columna);
        inicio.push_back(buffer.size());
    }
    QElapsedTimer preparar;
    preparar.start();
    const ClavesOrden claves = ClavesOrden::DeTextos(qsizetype(inicio.size() - 1), [&](qsizetype r) {
        return QStringView(buffer).sliced(inicio[size_t(r)], inicio[size_t(r) + 1] - inicio[size_t(r)]);
    });
    const double preparadas = ms(preparar);

    std::vector<double> clic, directo, relacion;
    double primerClic = 0;
    qint64 control = 0;
    for (int i = -1; i < rondas; ++i) {
        QElapsedTimer reloj;
        reloj.start();
        w.ListView1_ColumnClick(columna);
        const double c = ms(reloj);
        const Qt::SortOrder orden = w.ListView1->horizontalHeader()->sortIndicatorOrder();
        QCoreApplication::processEvents(); // the repaint the click asked for
        const double d = rondaOrdenDirecto(claves, orden, control);
        if (i < 0) {
            primerClic = c;
            continue;
        }
        clic.push_back(c);
        directo.push_back(d);
        relacion.push_back(c / d);
    }
    const double c = mediana(clic), d = mediana(directo);
    const auto [menor, mayor] = std::minmax_element(relacion.begin(), relacion.end());
    out << QStringLiteral("orden por DESCRIPCION de %1 filas, mediana de %2 (control %3): clic en el encabezado %4 "
                          "ms (el primero, que prepara las claves, %5 ms); std::sort de las claves preparadas %6 ms "
                          "(prepararlas %7 ms, una vez por columna); clic/sort %8, rondas %9-%10")
               .arg(m.rowCount())
               .arg(rondas)
               .arg(control)
               .arg(f1(c), f1(primerClic), f1(d), f1(preparadas), f2(c / d), f2(*menor), f2(*mayor))
        << Qt::endl;
    return c / d;
}

// ---- F5 on the embedded backend ----

struct Relacion
{
    double mediana = 0, menor = 0, mayor = 0;
};

Relacion relacionDe(const std::vector<double> &a, const std::vector<double> &b)
{
    std::vector<double> r;
    for (size_t i = 0; i < a.size(); ++i)
        r.push_back(a[i] / b[i]);
    const auto [menor, mayor] = std::minmax_element(r.begin(), r.end());
    return {mediana(a) / mediana(b), *menor, *mayor};
}

QString rango(const Relacion &r)
{
    return QStringLiteral("%1 (rondas %2-%3)").arg(f2(r.mediana), f2(r.menor), f2(r.mayor));
}

// A statement of the suite as the embedded backend runs it.
QByteArray traducida(const QString &sql)
{
    db::OpcionesDialecto op;
    op.colacion = db::MotorSqlite::kColacion;
    op.tipoColumna = [](const QString &c) {
        return c.compare(u"DESCRIPCION", Qt::CaseInsensitive) == 0 ? db::TipoDeColumna::Texto
                                                                      : db::TipoDeColumna::Desconocido;
    };
    return db::TraducirParaSqlite(sql, op).value(0).texto.toUtf8();
}

struct F5
{
    Relacion contieneVsLike, sinAcentosVsF5, prefijoVsRecorrido;
};

// An F5 of the lookup on DESCRIPCION, run on the program's connection, beside
// the same statement on a connection with SQLite's own LIKE; the accent-blind
// F5 beside the plain one; and a prefix F5 beside the same statement forced to
// read the whole table (NOT INDEXED).
F5 medirF5(const QString &carpeta, int rondas)
{
    sqlite3 *db = abrirSqlite(carpeta);
    sqlite3 *propio = abrirSqlite(carpeta);
    // The pragma puts SQLite's built-in LIKE back in place of the backend's.
    if (sqlite3_exec(propio, "PRAGMA case_sensitive_like = OFF", nullptr, nullptr, nullptr) != SQLITE_OK)
        qFatal("%s", sqlite3_errmsg(propio));

    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "SELECT DESCRIPCION, COUNT(*) OVER () FROM MA_ARTICULOS LIMIT 1 OFFSET 7", -1, &st, nullptr);
    sqlite3_step(st);
    const QString descripcion =
        QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))).trimmed();
    const int filas = sqlite3_column_int(st, 1);
    sqlite3_finalize(st);
    const QString medio = descripcion.mid(descripcion.size() / 2 - 2, 4).toLower();
    // What an operator types before the row shows: most of a description.
    const QString inicio = descripcion.left(descripcion.size() * 2 / 3).trimmed();
    const QString base = QStringLiteral("SELECT %1 FROM MA_ARTICULOS where ").arg(QLatin1String(kColumnas));
    const QByteArray contiene = traducida(base + QStringLiteral("DESCRIPCION like '%%1%' ").arg(medio));
    const QByteArray sinAcentos = traducida(
        base + QStringLiteral("DESCRIPCION COLLATE Modern_Spanish_CI_AI like '%%1%' ").arg(medio));
    const QByteArray prefijo = traducida(base + QStringLiteral("DESCRIPCION like '%1%' ").arg(inicio));
    QByteArray recorrido = prefijo;
    recorrido.replace("FROM MA_ARTICULOS", "FROM MA_ARTICULOS NOT INDEXED");
    out << "F5 en " << filas << " filas: " << contiene << " | " << sinAcentos << " | " << prefijo << Qt::endl;

    std::vector<double> f5, like, acentos, pre, rec;
    qint64 control = 0;
    for (int i = -1; i < rondas; ++i) {
        const Ronda a = rondaBucle(db, contiene, control);
        const Ronda b = rondaBucle(propio, contiene, control);
        const Ronda c = rondaBucle(db, sinAcentos, control);
        const Ronda d = rondaBucle(db, prefijo, control);
        const Ronda e = rondaBucle(db, recorrido, control);
        if (a.filas != b.filas || a.filas == 0 || d.filas != e.filas || d.filas == 0 || c.filas < a.filas)
            qFatal("filas halladas: F5 %d, LIKE %d, sin acentos %d, prefijo %d, recorrido %d", a.filas, b.filas,
                   c.filas, d.filas, e.filas);
        if (i < 0) {
            out << QStringLiteral("  \"%1\" halla %2 filas, \"%3\" al comienzo %4").arg(medio).arg(a.filas).arg(inicio).arg(d.filas)
                << Qt::endl;
            continue;
        }
        f5.push_back(a.ms);
        like.push_back(b.ms);
        acentos.push_back(c.ms);
        pre.push_back(d.ms);
        rec.push_back(e.ms);
    }
    sqlite3_close(db);
    sqlite3_close(propio);
    F5 r{relacionDe(f5, like), relacionDe(acentos, f5), relacionDe(pre, rec)};
    out << QStringLiteral("F5 en %1 filas, mediana de %2: contiene %3 ms, LIKE de SQLite %4 ms (F5/LIKE %5); sin "
                          "acentos %6 ms (sin acentos/F5 %7); prefijo %8 ms, el mismo sin índice %9 ms (prefijo/"
                          "recorrido %10)")
               .arg(filas)
               .arg(rondas)
               .arg(f1(mediana(f5)), f1(mediana(like)), rango(r.contieneVsLike), f1(mediana(acentos)),
                    rango(r.sinAcentosVsF5), f2(mediana(pre)), f1(mediana(rec)))
               .arg(rango(r.prefijoVsRecorrido))
        << Qt::endl;
    return r;
}

// ---- Preview from the definition editor ----

// Catches the lookup window when it is shown, and stops the clock once its
// list has painted with rows; then cancels it, as the operator would.
class VigiaVistaPrevia : public QObject
{
public:
    QElapsedTimer reloj;
    double ms = -1;
    int filas = 0;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (evento->type() == QEvent::Show) {
            auto *w = qobject_cast<Lib_FrmCons3 *>(objeto);
            if (w && !m_pintura) {
                m_pintura = std::make_unique<Pintura>();
                m_pintura->despues = [this, w] {
                    ms = ::ms(reloj);
                    filas = w->Modelo()->rowCount();
                    w->CmdCancelar_Click();
                };
                w->ListView1->viewport()->installEventFilter(m_pintura.get());
            }
        }
        return QObject::eventFilter(objeto, evento);
    }

private:
    std::unique_ptr<Pintura> m_pintura;
};

Ronda rondaVistaPrevia(FrmDefConsultas &editor, double &clicCompleto)
{
    VigiaVistaPrevia vigia;
    qApp->installEventFilter(&vigia);
    vigia.reloj.start();
    editor.cmdVer->click();
    clicCompleto = ms(vigia.reloj);
    qApp->removeEventFilter(&vigia);
    if (vigia.ms < 0)
        qFatal("la vista previa no mostró la ventana de consulta");
    return {vigia.ms, vigia.filas};
}

double medirVistaPrevia(const QString &carpeta, int rondas)
{
    ArchivoConsultas::CrearDefinicionesDefault(carpeta + ArchivoConsultas::kNombreArchivo);
    Lib_ClsCons3 &consultas = Lib_ClsCons3::Compartido();
    consultas.gUsarMascarasConsultas = true;
    consultas.gRutaMascaraConsultas = carpeta + QStringLiteral("consultas.kvd");
    VentanasConsulta::EstablecerFabricaLista([] { return std::make_unique<Lib_FrmCons3>(); });

    // The editor is the program's main window: closing it would end the
    // program, so it is never closed and lives until the process ends.
    auto *editor = new FrmDefConsultas;
    editor->show();
    QCoreApplication::processEvents();
    const QStringList &entradas = editor->Definiciones()->Entradas();
    int indice = -1;
    for (int i = 0; i < entradas.size() && indice < 0; ++i)
        if (ListaDefiniciones::TablaDeEntrada(entradas.at(i)) == u"VT_CLIENTES")
            indice = i;
    if (indice < 0)
        qFatal("el editor no ofrece VT_CLIENTES");
    editor->CmbDefinicion->setCurrentIndex(indice);
    emit editor->CmbDefinicion->activated(indice);
    editor->txtFields->setText(QString::number(kFilas));

    sqlite3 *db = abrirSqlite(carpeta);
    std::vector<double> vista, bucle, completo;
    qint64 control = 0;
    for (int i = -1; i < rondas; ++i) {
        double clic = 0;
        const Ronda v = rondaVistaPrevia(*editor, clic);
        const Ronda b = rondaBucle(db, kVistaPreviaSqlite, control);
        if (v.filas != b.filas)
            qFatal("la vista previa mostró %d filas; el bucle leyó %d", v.filas, b.filas);
        if (i < 0) {
            out << "vista previa: " << consultas.UltimaSentencia() << " -> " << v.filas << " filas" << Qt::endl;
            continue;
        }
        vista.push_back(v.ms);
        bucle.push_back(b.ms);
        completo.push_back(clic);
    }
    sqlite3_close(db);
    const double v = mediana(vista), b = mediana(bucle);
    out << QStringLiteral("vista previa, mediana de %1 (control %2): %3 ms hasta pintada la lista, %4 ms el clic "
                          "entero (con la descarga); sqlite3_step %5 ms")
               .arg(rondas)
               .arg(control)
               .arg(f1(v), f1(mediana(completo)), f1(b))
        << Qt::endl;
    return v / b;
}

// ---- The tree window ----

// An account plan of 20,055 codes in four levels (1, 1.01, 1.01.01,
// 1.01.01.001), written into the company file beside the demo's tables.
void crearPlan(const QString &carpeta)
{
    sqlite3 *db = nullptr;
    const QByteArray archivo = QFile::encodeName(carpeta + QStringLiteral("datos/EMPRESA.db"));
    if (sqlite3_open_v2(archivo.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        qFatal("no se pudo abrir %s", archivo.constData());
    db::MotorSqlite::PrepararConexion(db);
    sqlite3_exec(db,
                 "BEGIN; CREATE TABLE PLAN (CODIGO VARCHAR(20) COLLATE DC_TEXTO, DESCRIPCION VARCHAR(60) COLLATE "
                 "DC_TEXTO);",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO PLAN VALUES (?, ?)", -1, &st, nullptr);
    const auto agregar = [&](const QString &codigo, const QString &descripcion) {
        const QByteArray c = codigo.toUtf8(), d = descripcion.toUtf8();
        sqlite3_bind_text(st, 1, c.constData(), int(c.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, d.constData(), int(d.size()), SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
    };
    for (int a = 1; a <= 5; ++a) {
        const QString ca = QString::number(a);
        agregar(ca, QStringLiteral("Rubro %1").arg(a));
        for (int b = 1; b <= 10; ++b) {
            const QString cb = ca + QStringLiteral(".%1").arg(b, 2, 10, QLatin1Char('0'));
            agregar(cb, QStringLiteral("Capítulo %1").arg(cb));
            for (int c = 1; c <= 20; ++c) {
                const QString cc = cb + QStringLiteral(".%1").arg(c, 2, 10, QLatin1Char('0'));
                agregar(cc, QStringLiteral("Cuenta %1").arg(cc));
                for (int d = 1; d <= 19; ++d)
                    agregar(cc + QStringLiteral(".%1").arg(d, 3, 10, QLatin1Char('0')),
                            QStringLiteral("Subcuenta %1 de la cuenta %2").arg(d).arg(cc));
            }
        }
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// The tree window on the plan: statement to every node in the tree and the
// tree painted, beside the bare loop over the same statement.
double medirArbol(const QString &carpeta, int rondas)
{
    const char *const sql = "SELECT CODIGO, DESCRIPCION FROM PLAN ORDER BY CODIGO";
    sqlite3 *db = abrirSqlite(carpeta);
    std::vector<double> arbol, bucle;
    qint64 control = 0;
    int nodos = 0;
    for (int i = -1; i < rondas; ++i) {
        QElapsedTimer reloj;
        reloj.start();
        auto w = std::make_unique<Lib_FrmCons3Tree>();
        Pintura pintura;
        w->TreeV->viewport()->installEventFilter(&pintura);
        w->Sql = QString::fromLatin1(sql);
        w->Form_Load();
        w->show();
        esperarPintura(pintura);
        const double a = ms(reloj);
        nodos = w->Modelo()->Cantidad();
        w->Descargar();
        const Ronda b = rondaBucle(db, sql, control);
        if (i < 0)
            continue;
        arbol.push_back(a);
        bucle.push_back(b.ms);
    }
    sqlite3_close(db);
    const double a = mediana(arbol);
    out << QStringLiteral("árbol de %1 nodos (plan de cuentas), mediana de %2: %3 ms hasta pintado; sqlite3_step %4 ms")
               .arg(nodos)
               .arg(rondas)
               .arg(f1(a), f1(mediana(bucle)))
        << Qt::endl;
    return a;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool millon = !app.arguments().contains(QStringLiteral("--sin-millon"));
    QElapsedTimer total;
    total.start();

    // A lookup or the editor that tried to end the program would stop here.
    Plataforma::EstablecerTerminacion([] { throw ProgramaTerminado{}; });
    ContextoAplicacion::Compartido().AsignarNombreEjecutable(QStringLiteral("DefConsultas"));
    gUsuarioLogeado = QStringLiteral("ADMIN");

    QTemporaryDir temporal;
    const QString carpeta = temporal.filePath(QStringLiteral("cien_mil")) + u'/';
    crearDemo(carpeta, kFilas);
    crearPlan(carpeta);
    conectar(carpeta);

    const Memoria memoria = medirMemoria(carpeta, kFilas);
    const Apertura a100 = medirApertura(carpeta, kFilas, 5);

    double tecla = 0, primeraSinAcentos = 0, orden = 0;
    {
        auto w = ventanaCargada(kFilas);
        tecla = medirTecla(*w, 21);
        medirTecla(*w, 21, true, &primeraSinAcentos);
        orden = medirOrden(*w, 7);
        w->Descargar();
    }
    const F5 f5 = medirF5(carpeta, 5);

    const double vistaPrevia = medirVistaPrevia(carpeta, 5);
    const double arbol = medirArbol(carpeta, 5);
    medirApertura(carpeta, 10000, 9);

    F5 f5Millon;
    if (millon) {
        const QString grande = temporal.filePath(QStringLiteral("millon")) + u'/';
        crearDemo(grande, 1000000);
        conectar(grande);
        medirApertura(grande, 1000000, 3);
        medirMemoria(grande, 1000000);
        f5Millon = medirF5(grande, 3);
        QDir(grande).removeRecursively();
    }

    // The verification and its repairs have a benchmark of their own beside
    // this one; its figures close this list too.
    QStringList verificacion;
    {
        QProcess p;
        p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/bench_verificacion"), {});
        if (!p.waitForFinished(300000) || p.exitCode() != 0)
            qFatal("bench_verificacion falló");
        for (const QString &linea : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
            if (linea.startsWith(QLatin1String("quitar_todas_")) || linea.startsWith(QLatin1String("verificar_vs_")))
                verificacion << linea;
            else
                out << linea << Qt::endl;
        }
    }

    out << "duración total " << f1(total.elapsed() / 1000.0) << " s" << Qt::endl;
    out << "apertura_vs_bucle_tipado " << f2(a100.ventana / a100.bucle) << '\n';
    out << "apertura_vs_qsqlquerymodel_pintado " << f2(a100.qsql / a100.ventana) << '\n';
    out << "pico_vs_retenido " << f2(memoria.pico / memoria.retenido) << '\n';
    out << "memoria_vs_qsqlquerymodel " << f2(memoria.enUsoVentana / memoria.enUsoQSql) << '\n';
    out << "f5_contiene_vs_like " << f2(f5.contieneVsLike.mediana) << '\n';
    if (millon)
        out << "f5_prefijo_vs_recorrido_1m " << f2(f5Millon.prefijoVsRecorrido.mediana) << '\n';
    out << "f5_sin_acentos_vs_f5 " << f2(f5.sinAcentosVsF5.mediana) << '\n';
    out << "orden_vs_sort_claves " << f2(orden) << '\n';
    out << "primera_tecla_sin_acentos_vs_tecla " << f2(primeraSinAcentos / tecla) << '\n';
    for (const QString &linea : verificacion)
        out << linea << '\n';
    out << "tecla_ms " << f2(tecla) << '\n';
    out << "vista_previa_vs_bucle_tipado " << f2(vistaPrevia) << '\n';
    out << "arbol_20000_ms " << f1(arbol) << Qt::endl;
    return 0;
}
