// bench_verificacion: "Verificar definiciones" and "Quitarlas de todas" on
// large files.
//
// Makes a small demo company and adds to it 2,000 tables of 6 columns; writes
// 200 definitions on 200 of them, each listing a column its table lacks, and
// checks them on the program's connection beside the bare catalog work (the
// table list and every table's columns, read once). Then writes 1,000 records
// each listing a missing column and takes it out of all of them at once. The
// last lines are "name value" for scripts to read.

#include "data/DB_Dll.h"
#include "data/db/MotorSqlite.h"
#include "data/db/Recordset.h"
#include "records/ArchivoConsultas.h"
#include "definitions/VerificacionDefiniciones.h"
#include "suite/LibreriaSuite.h"
#include "suite/Sesion.h"
#include "Medicion.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <sqlite3.h>
#include <vector>

using namespace VerificacionDefiniciones;

namespace {

// Measures checking definitions against a catalog of 2,000 tables and removing a missing column
// from 1,000 records in one call. Tables are added straight through SQLite to a freshly made demo
// database before the program's shared connection opens it, so the catalog includes them.
// escribirRegistros builds a definitions file whose records each name FALTA, a column no table
// has, and LeerArchivo reads it back for VerificarConexion or QuitarColumnasDeVarios. Each
// verification round is timed beside catalogo, a bare read of table names and columns, and a
// round's verification time over its catalog time is kept as that round's ratio.
QTextStream out(stdout);

constexpr int kTablas = 2000;
constexpr int kDefiniciones = 200;
constexpr int kRegistros = 1000;

QString tabla(int n)
{
    // Four digits with leading zeros, so table 7 is TB_0007 and all 2,000 names sort in creation
    // order.
    return QStringLiteral("TB_%1").arg(n, 4, 10, QLatin1Char('0'));
}

void agregarTablas(const QString &archivo)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(archivo).constData(), &db) != SQLITE_OK)
        qFatal("no se pudo abrir %s", qPrintable(archivo));
    // Called before the statements, whose text columns name the DC_TEXTO collation.
    db::MotorSqlite::PrepararConexion(db);
    // All 2,000 CREATE TABLE statements run in one transaction through a single sqlite3_exec; any
    // error ends the run with SQLite's message.
    QByteArray sql = "BEGIN;";
    for (int n = 0; n < kTablas; ++n)
        sql += QStringLiteral("CREATE TABLE %1 (CODIGO VARCHAR(10) COLLATE DC_TEXTO, DESCRIPCION VARCHAR(40) COLLATE "
                              "DC_TEXTO, PRECIO MONEY, STOCK DECIMAL(12,2), ALTA DATETIME, NOTA VARCHAR(20) COLLATE "
                              "DC_TEXTO);")
                   .arg(tabla(n))
                   .toUtf8();
    sql += "COMMIT;";
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        qFatal("%s", sqlite3_errmsg(db));
    sqlite3_close(db);
}

// `cantidad` records, the n-th on table n (cycling), each listing FALTA too.
void escribirRegistros(const QString &ruta, int cantidad)
{
    QByteArray bytes;
    // With n % kTablas, the 1,000 records of the second part still fall on 1,000 different tables.
    for (int n = 0; n < cantidad; ++n)
        bytes += ArchivoConsultas::RegistroDeDefinicion(QStringLiteral("DEF_%1").arg(n), tabla(n % kTablas),
                                                        {QStringLiteral("CODIGO"), QStringLiteral("DESCRIPCION"),
                                                         QStringLiteral("FALTA")},
                                                        {})
                     .Bytes();
    QFile f(ruta);
    // Truncate replaces the previous file, so each call leaves exactly cantidad records.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("no se pudo escribir %s", qPrintable(ruta));
}

// What the catalog asks of the backend at the least: the table list and every
// table's columns, once.
double catalogo(db::Connection &cn)
{
    QElapsedTimer reloj;
    reloj.start();
    qint64 columnas = 0;
    db::Recordset tablas = cn.OpenSchema(db::adSchemaTables);
    for (; !tablas.Eof(); tablas.MoveNext())
        columnas += tablas.Fields(QStringLiteral("TABLE_NAME")).Value().toString().size() > 0;
    db::Recordset rs = cn.OpenSchema(db::adSchemaColumns);
    for (; !rs.Eof(); rs.MoveNext())
        columnas += rs.Fields(QStringLiteral("COLUMN_NAME")).Value().toString().size() > 0;
    // Each added table gives one table row and six column rows, so 2,000 tables need at least
    // 14,000; the demo's own tables only add to that.
    if (columnas < kTablas * 7)
        qFatal("el catálogo dio %lld filas", columnas);
    return ms(reloj);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Set before any checking or file rewriting runs.
    gUsuarioLogeado = QStringLiteral("ADMIN");
    QTemporaryDir temporal;
    const QString carpeta = temporal.path() + u'/';
    // CREAR_DEMO is a path known at build time; the demo gets 100 rows in the datos subfolder.
    if (QProcess::execute(QStringLiteral(CREAR_DEMO), {carpeta + QStringLiteral("datos"), QStringLiteral("100")}) != 0)
        qFatal("crear_demo falló");
    // Done before the connection opens, so the program sees the 2,000 tables from the first
    // catalog read.
    agregarTablas(carpeta + QStringLiteral("datos/EMPRESA.db"));
    ContextoAplicacion::Compartido().AsignarCarpeta(carpeta);
    DB_Dll &datos = DB_Dll::Compartido();
    datos.gServidor = QStringLiteral("LOCAL");
    datos.gDBName = datos.gUsuario = datos.gUserPassWord = QStringLiteral("EMPRESA");
    datos.OpenServerADODB(false, 3, {}, true, true);
    if (!datos.gOpenFlag)
        qFatal("no se pudo abrir la base");

    const QString ruta = carpeta + ArchivoConsultas::kNombreArchivo;
    escribirRegistros(ruta, kDefiniciones);
    const ArchivoLeido archivo = LeerArchivo(ruta);
    std::vector<double> verificar, crudo, relacion;
    // Round -1 warms caches; its results are checked but, by the continue below, not recorded,
    // leaving five timed rounds.
    for (int i = -1; i < 5; ++i) {
        QElapsedTimer reloj;
        reloj.start();
        Informe informe;
        VerificarConexion(datos.gCnn(), QStringLiteral("EMPRESA"), archivo,
                          [&datos](const QString &s) { return datos.SS_TSinonimos(s); }, informe);
        const double v = ms(reloj);
        // Every one of the 200 definitions must be reported, and the first with exactly FALTA
        // missing, or the timing is void.
        if (informe.hallazgos.size() != kDefiniciones || informe.hallazgos.first().faltantes != QStringList{"FALTA"})
            qFatal("la verificación no halló lo esperado");
        const double c = catalogo(datos.gCnn());
        if (i < 0)
            continue;
        verificar.push_back(v);
        crudo.push_back(c);
        relacion.push_back(v / c);
    }
    // The lowest and highest per-round ratio are printed beside the median ratio to show its
    // spread.
    const auto [rMin, rMax] = std::minmax_element(relacion.begin(), relacion.end());
    out << QStringLiteral("verificar %1 definiciones entre %2 tablas: %3 ms; catálogo leído una vez %4 ms "
                          "(verificar/catálogo %5, rondas %6-%7)")
               .arg(kDefiniciones)
               .arg(kTablas)
               .arg(f1(mediana(verificar)), f1(mediana(crudo)), f1(mediana(verificar) / mediana(crudo)), f1(*rMin),
                    f1(*rMax))
        << Qt::endl;

    std::vector<double> quitar;
    for (int i = 0; i < 5; ++i) {
        // The file is written again each round because QuitarColumnasDeVarios rewrites it in
        // place.
        escribirRegistros(ruta, kRegistros);
        const ArchivoLeido leido = LeerArchivo(ruta);
        QList<std::pair<const RegistroLeido *, QStringList>> pedidos;
        for (const RegistroLeido &r : leido.registros)
            pedidos.append({&r, {QStringLiteral("FALTA")}});
        QElapsedTimer reloj;
        reloj.start();
        // The callback answers true for every index it is given, and only this call is inside the
        // timed span.
        const QStringList motivos = QuitarColumnasDeVarios(ruta, pedidos, [](qsizetype) { return true; });
        quitar.push_back(ms(reloj));
        // One reason per record is expected; the first and last must be empty or the first reason
        // is shown.
        if (motivos.size() != kRegistros || !motivos.first().isEmpty() || !motivos.last().isEmpty())
            qFatal("quitar: %s", qPrintable(motivos.value(0)));
        // After removing FALTA, the last record should keep its two other columns, CODIGO and
        // DESCRIPCION.
        if (LeerArchivo(ruta).registros.last().columnas.size() != 2)
            qFatal("quitar no reescribió el último registro");
    }
    const auto [qMin, qMax] = std::minmax_element(quitar.begin(), quitar.end());
    out << QStringLiteral("quitar la columna que falta de %1 registros: %2 ms (rondas %3-%4)")
               .arg(kRegistros)
               .arg(f1(mediana(quitar)), f1(*qMin), f1(*qMax))
        << Qt::endl;

    out << "quitar_todas_1000_ms " << f1(mediana(quitar)) << '\n';
    out << "verificar_vs_catalogo " << f1(mediana(verificar) / mediana(crudo)) << Qt::endl;
    return 0;
}
