// bench_lookup [--sin-millon]: the list lookup window on the demo database.
//
// Makes, in a temporary folder, the demo company of 100,000 customers and
// articles (and, unless --sin-millon, one of 1,000,000) with crear_demo, and
// measures in one run, in alternating rounds, taking medians:
//   - opening the window on 6 article columns (statement to every row in the
//     model and the list painted) at 100,000 rows, at 10,000 (the first rows of
//     the same demo) and at 1,000,000, beside a bare sqlite3_step loop that
//     makes a QString of every cell, QSqlQueryModel fetched to the end with
//     every cell read through data(), and a QTreeWidget filled from the bare
//     loop with one item per row and painted;
//   - one incremental-search keystroke that finds the last row (100,000 rows),
//     from the top of the list until the list has painted the row;
//   - a header click that sorts by DESCRIPCION (keys made on the first click
//     and kept) beside a std::sort of the row numbers that asks the Spanish
//     collator to compare the same texts at every comparison;
//   - the resident growth of the first loaded window of 100,000 x 6 rows, and
//     what malloc has handed out for it and for a second one;
//   - "Vista Previa" of the definition editor on the customers, with the row
//     limit at 100,000, until the lookup window has painted its rows, beside the
//     bare loop over the same statement.
// About 80 s on two cores, half of it making the 1,000,000-row demo. Runs on
// the offscreen platform unless QT_QPA_PLATFORM says otherwise. The last lines
// are "name value", all at 100,000 rows, for scripts to read.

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
#include "suite/LibreriaSuite.h"
#include "suite/Plataforma.h"
#include "suite/Sesion.h"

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

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double ms(const QElapsedTimer &reloj)
{
    return reloj.nsecsElapsed() / 1e6;
}

QString f1(double v)
{
    return QString::number(v, 'f', 1);
}

QString f2(double v)
{
    return QString::number(v, 'f', 2);
}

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

// Notes the first paint of a widget; the paint has run once the event that
// carried it returns, so a loop that sees the flag stops after it.
class Pintura : public QObject
{
public:
    bool vista = false;
    std::function<void()> despues; // run from the event loop after the first paint

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (evento->type() == QEvent::Paint && !vista) {
            vista = true;
            if (despues)
                QTimer::singleShot(0, this, despues);
        }
        return QObject::eventFilter(objeto, evento);
    }
};

void esperarPintura(const Pintura &p)
{
    QElapsedTimer limite;
    limite.start();
    while (!p.vista) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (limite.elapsed() > 30000)
            qFatal("la ventana no se pintó");
    }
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

// The loop one writes by hand on SQLite's C library.
Ronda rondaBucle(sqlite3 *db, const QByteArray &sql, qint64 &control)
{
    QElapsedTimer reloj;
    reloj.start();
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
        qFatal("%s", sqlite3_errmsg(db));
    const int columnas = sqlite3_column_count(st);
    int filas = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < columnas; ++c) {
            const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st, c));
            const QString celda = p ? QString::fromUtf8(p, sqlite3_column_bytes(st, c)) : QString();
            control += celda.size();
        }
        ++filas;
    }
    sqlite3_finalize(st);
    return {ms(reloj), filas};
}

Ronda rondaQSql(const QSqlDatabase &db, const QString &sql, qint64 &control)
{
    QElapsedTimer reloj;
    reloj.start();
    QSqlQueryModel modelo;
    modelo.setQuery(sql, db);
    while (modelo.canFetchMore())
        modelo.fetchMore();
    const int filas = modelo.rowCount(), columnas = modelo.columnCount();
    for (int r = 0; r < filas; ++r)
        for (int c = 0; c < columnas; ++c)
            control += modelo.data(modelo.index(r, c)).toString().size();
    return {ms(reloj), filas};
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
};

Apertura medirApertura(const QString &carpeta, int filas, int rondas)
{
    sqlite3 *db = abrirSqlite(carpeta);
    QSqlDatabase qdb = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
    qdb.setDatabaseName(carpeta + QStringLiteral("datos/EMPRESA.db"));
    qdb.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!qdb.open())
        qFatal("QSQLITE no abre la base");
    const QString suite = sentenciaSuite(filas);
    const QByteArray sqlite = sentenciaSqlite(filas);
    const QString sqliteTexto = QString::fromUtf8(sqlite);

    std::vector<double> ventana, bucle, qsql, arbol;
    qint64 control = 0;
    for (int i = -1; i < rondas; ++i) { // round -1 warms the caches for all four
        const Ronda v = rondaVentana(suite);
        const Ronda b = rondaBucle(db, sqlite, control);
        const Ronda q = rondaQSql(qdb, sqliteTexto, control);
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
        out << QStringLiteral("  ronda %1: ventana %2 ms, sqlite3_step %3 ms, QSqlQueryModel %4 ms, QTreeWidget %5 ms")
                   .arg(i + 1)
                   .arg(f1(v.ms), f1(b.ms), f1(q.ms), f1(a.ms))
            << Qt::endl;
    }
    sqlite3_close(db);
    qdb.close();
    qdb = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));

    const Apertura a{mediana(ventana), mediana(bucle), mediana(qsql), mediana(arbol)};
    out << QStringLiteral("apertura, %1 filas x 6 columnas, mediana de %2 rondas (control %3):")
               .arg(filas)
               .arg(rondas)
               .arg(control)
        << Qt::endl;
    out << QStringLiteral("  ventana %1 ms; sqlite3_step %2 ms (ventana/bucle %3); QSqlQueryModel %4 ms (la ventana "
                          "%5 veces más rápida); QTreeWidget %6 ms (la ventana %7 veces más rápida)")
               .arg(f1(a.ventana), f1(a.bucle), f2(a.ventana / a.bucle), f1(a.qsql), f2(a.qsql / a.ventana),
                    f1(a.arbol), f2(a.arbol / a.ventana))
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

// Resident growth of the first window of the process that holds the rows,
// measured from before it is made to after its load (the recordset closed by
// then). A small window opened and unloaded first leaves the style, the fonts
// and the connection warm. Besides, what the allocator has handed out and not
// got back, for that window and for a second one made after it.
double medirMemoria(int filas)
{
    rondaVentana(sentenciaSuite(10));
    const qint64 antes = residenteKb();
    const double usoAntes = enUso();
    auto w = ventanaCargada(filas);
    const qint64 cargada = residenteKb();
    const double usoCargada = enUso();
    // What the rows need at the least: the texts in UTF-16, an offset per cell,
    // and per row its place in the order, its check and its colour.
    const ModeloConsulta &m = *w->Modelo();
    double carga = 0;
    for (int r = 0; r < m.rowCount(); ++r)
        for (int c = 0; c < m.columnCount(); ++c)
            carga += 2.0 * m.Texto(r, c).size() + 4;
    carga += m.rowCount() * 9.0;
    malloc_trim(0);
    const qint64 recortada = residenteKb();
    w->Descargar();
    w.reset();
    const qint64 despues = residenteKb();
    const double usoDespues = enUso();
    w = ventanaCargada(filas);
    const double usoSegunda = enUso();
    w->Descargar();

    const double mb = (cargada - antes) / 1024.0;
    out << QStringLiteral("memoria, %1 filas x 6 columnas: residente %2 MB antes de la ventana, %3 MB con ella "
                          "cargada (+%4 MB); tras malloc_trim %5 MB (+%6 MB); %7 MB con la ventana destruida")
               .arg(filas)
               .arg(f1(antes / 1024.0), f1(cargada / 1024.0), f1(mb), f1(recortada / 1024.0),
                    f1((recortada - antes) / 1024.0), f1(despues / 1024.0))
        << Qt::endl;
    out << QStringLiteral("  en uso según malloc: +%1 MB con la ventana cargada, +%2 MB con ella destruida, +%3 MB "
                          "una segunda ventana igual; mínimo que piden las filas %4 MB")
               .arg(f1((usoCargada - usoAntes) / 1048576.0), f1((usoDespues - usoAntes) / 1048576.0),
                    f1((usoSegunda - usoDespues) / 1048576.0), f1(carga / 1048576.0))
        << Qt::endl;
    return mb;
}

// ---- Keystroke and sort ----

// `sinAcentos`: the suite's accent-blind switch on (its first keystroke folds
// the column's keys once; the median leaves it out).
double medirTecla(Lib_FrmCons3 &w, int rondas, bool sinAcentos = false)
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

double rondaOrdenDirecto(const std::vector<QStringView> &textos, Qt::SortOrder orden, qint64 &control)
{
    QElapsedTimer reloj;
    reloj.start();
    std::vector<qint32> filas(textos.size());
    std::iota(filas.begin(), filas.end(), 0);
    const bool ascendente = orden == Qt::AscendingOrder;
    QCollator colacion{QLocale(QLocale::Spanish, QLocale::Spain)};
    colacion.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(filas.begin(), filas.end(), [&](qint32 x, qint32 y) {
        const int c = colacion.compare(textos[size_t(x)], textos[size_t(y)]);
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
    std::vector<QStringView> textos;
    for (size_t r = 0; r + 1 < inicio.size(); ++r)
        textos.push_back(QStringView(buffer).sliced(inicio[r], inicio[r + 1] - inicio[r]));

    std::vector<double> clic, directo;
    qint64 control = 0;
    for (int i = -1; i < rondas; ++i) {
        QElapsedTimer reloj;
        reloj.start();
        w.ListView1_ColumnClick(columna);
        const double c = ms(reloj);
        const Qt::SortOrder orden = w.ListView1->horizontalHeader()->sortIndicatorOrder();
        QCoreApplication::processEvents(); // the repaint the click asked for
        const double d = rondaOrdenDirecto(textos, orden, control);
        if (i < 0)
            continue;
        clic.push_back(c);
        directo.push_back(d);
    }
    const double c = mediana(clic), d = mediana(directo);
    out << QStringLiteral("orden por DESCRIPCION de %1 filas, mediana de %2 (control %3): clic en el encabezado %4 "
                          "ms, std::sort de los números de fila comparando con el cotejo %5 ms")
               .arg(m.rowCount())
               .arg(rondas)
               .arg(control)
               .arg(f1(c), f1(d))
        << Qt::endl;
    return c / d;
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

    const double memoria = medirMemoria(kFilas);
    const Apertura a100 = medirApertura(carpeta, kFilas, 5);

    double tecla = 0, teclaSinAcentos = 0, orden = 0;
    {
        auto w = ventanaCargada(kFilas);
        tecla = medirTecla(*w, 21);
        teclaSinAcentos = medirTecla(*w, 21, true);
        orden = medirOrden(*w, 7);
        w->Descargar();
    }

    const double vistaPrevia = medirVistaPrevia(carpeta, 5);
    const double arbol = medirArbol(carpeta, 5);
    medirApertura(carpeta, 10000, 9);

    if (millon) {
        const QString grande = temporal.filePath(QStringLiteral("millon")) + u'/';
        crearDemo(grande, 1000000);
        conectar(grande);
        medirApertura(grande, 1000000, 3);
        QDir(grande).removeRecursively();
    }

    out << "duración total " << f1(total.elapsed() / 1000.0) << " s" << Qt::endl;
    out << "apertura_vs_bucle " << f2(a100.ventana / a100.bucle) << '\n';
    out << "apertura_vs_qsqlquerymodel " << f2(a100.qsql / a100.ventana) << '\n';
    out << "tecla_ms " << f2(tecla) << '\n';
    out << "tecla_sin_acentos_vs_tecla " << f2(teclaSinAcentos / tecla) << '\n';
    out << "orden_vs_sort " << f2(orden) << '\n';
    out << "memoria_mb " << f1(memoria) << '\n';
    out << "vista_previa_vs_bucle " << f2(vistaPrevia) << '\n';
    out << "arbol_20000_ms " << f1(arbol) << Qt::endl;
    return 0;
}
