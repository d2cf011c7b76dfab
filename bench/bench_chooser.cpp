// bench_chooser [OBJECTS]: fills the definition editor's chooser from a company
// database of OBJECTS tables and views (default 6000) and, side by side, reads
// the same schema rowset in a plain loop that only takes each name and type. In
// alternating rounds; prints the medians, the time the drop-down list takes to
// open, and as last line "ratio R": chooser time over loop time.

#include "data/db/Connection.h"
#include "data/db/Recordset.h"
#include "data/DB_Dll.h"
#include "definitions/FrmDefConsultas.h"
#include "suite/ErrorEjecucion.h"
#include "Medicion.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <sqlite3.h>
#include <vector>

namespace {

// Seven rounds is an odd count, so `mediana` takes the true middle: it sorts the seven times and
// returns index 7/2 = 3, the fourth.
constexpr int kRondas = 7;

// Tables and views under every prefix the chooser knows, and some it leaves out.
void crearEsquema(const QString &archivo, int objetos)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(archivo).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // One `sqlite3_exec` runs the whole script: the journal is off and all the CREATE statements
    // sit in a single transaction.
    QString sql = QStringLiteral("PRAGMA journal_mode = OFF; BEGIN;");
    const char *const prefijos[] = {"MA_", "TA_", "MV_", "AC_", "AUX_", "P_TA_", "VT_", "SS_"};
    for (int i = 0; i < objetos; ++i) {
        // The name is a prefix plus a five-digit index, for example i = 9 gives "TA_Objeto00009".
        const QString nombre = QStringLiteral("%1Objeto%2").arg(QLatin1String(prefijos[i % 8])).arg(i, 5, 10, QLatin1Char('0'));
        // Every third object is a view, named with an extra "V_". For example, i = 2 gives
        // "V_MV_Objeto00002". Of the default 6000 objects, 2000 are views and 4000 are tables.
        if (i % 3 == 2)
            sql += QStringLiteral("CREATE VIEW V_%1 AS SELECT 1 AS CODIGO, 'x' AS DESCRIPCION;").arg(nombre);
        else
            sql += QStringLiteral("CREATE TABLE %1 (CODIGO INT, DESCRIPCION VARCHAR(60));").arg(nombre);
    }
    sql += QStringLiteral("COMMIT;");
    char *mensaje = nullptr;
    // Any SQLite error while building the schema stops the benchmark, with SQLite's message.
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &mensaje) != SQLITE_OK)
        qFatal("no se pudo crear el esquema: %s", mensaje);
    sqlite3_close(db);
}

// Only `Cargar_ListaDefiniciones` is timed. `entradas` is overwritten each round, so the count
// printed is the one from the last round.
double rondaElegidor(FrmDefConsultas &ventana, int &entradas)
{
    QElapsedTimer reloj;
    reloj.start();
    ventana.Cargar_ListaDefiniciones();
    const double ms = reloj.nsecsElapsed() / 1e6;
    entradas = ventana.CmbDefinicion->count();
    return ms;
}

// The two fields are looked up once and then read on every row as the recordset moves. `control`
// adds up text lengths and the name count, so every read has a use.
double rondaLazo(db::Connection &cn, qint64 &control)
{
    QElapsedTimer reloj;
    reloj.start();
    db::Recordset rs = cn.OpenSchema(db::adSchemaTables);
    QStringList nombres;
    db::Field &tabla = rs.Fields(QStringLiteral("TABLE_NAME"));
    db::Field &tipo = rs.Fields(QStringLiteral("TABLE_TYPE"));
    for (; !rs.Eof(); rs.MoveNext()) {
        nombres.append(tabla.Value().toString());
        control += tipo.Value().toString().size();
    }
    rs.Close();
    control += nombres.size();
    return reloj.nsecsElapsed() / 1e6;
}

}

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A non-numeric argument gives 0 from `toInt` and is rejected below.
    const int objetos = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 6000;
    if (objetos < 1)
        qFatal("uso: bench_chooser [OBJETOS]");

    QTemporaryDir carpeta;
    const QString archivo = carpeta.filePath(QStringLiteral("EMPRESA.db"));
    crearEsquema(archivo, objetos);
    const QString cadena = QStringLiteral("PROVIDER=SQLite;Data Source=%1;").arg(archivo);

    // The chooser reads through the shared connection. It is opened directly, so `gOpenFlag` is
    // set here by hand.
    DB_Dll &datos = DB_Dll::Compartido();
    try {
        datos.gCnn().Open(cadena);
    } catch (const ErrorEjecucion &e) {
        qFatal("no se pudo abrir la base: %s", qPrintable(e.Description));
    }
    datos.gOpenFlag = true;
    // The plain loop gets a connection of its own, separate from the one the chooser uses.
    db::Connection lazo;
    lazo.Open(cadena);

    FrmDefConsultas ventana;
    ventana.show();
    std::vector<double> elegidor, directo;
    int entradas = 0;
    qint64 control = 0;
    // The two kinds of round alternate, so any change in machine load falls on both sides alike.
    for (int r = 0; r < kRondas; ++r) {
        elegidor.push_back(rondaElegidor(ventana, entradas));
        directo.push_back(rondaLazo(lazo, control));
    }

    QElapsedTimer reloj;
    reloj.start();
    // The single `processEvents` lets the opened list lay out and paint inside the timed span.
    ventana.CmbDefinicion->showPopup();
    QApplication::processEvents();
    const double popup = reloj.nsecsElapsed() / 1e6;
    ventana.CmbDefinicion->hidePopup();

    const double me = mediana(elegidor), md = mediana(directo);
    QTextStream out(stdout);
    out << "objetos del esquema: " << objetos << ", entradas del elegidor: " << entradas << '\n';
    out << "llenar el elegidor (mediana de " << kRondas << "): " << QString::number(me, 'f', 1) << " ms\n";
    out << "lazo simple sobre el mismo esquema: " << QString::number(md, 'f', 1) << " ms (control " << control << ")\n";
    out << "abrir la lista desplegable: " << QString::number(popup, 'f', 1) << " ms\n";
    // The ratio is the chooser median over the loop median. For example, 30 ms over 10 ms prints
    // "ratio 3.00".
    out << "ratio " << QString::number(me / md, 'f', 2) << Qt::endl;
    return 0;
}
