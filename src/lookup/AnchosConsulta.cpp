#include "AnchosConsulta.h"

#include "suite/Archivos.h"
#include "suite/BloqueoArchivo.h"
#include "suite/ErrorEjecucion.h"
#include "suite/LibreriaSuite.h"
#include "suite/Plataforma.h"
#include "suite/Windows1252.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <cerrno>
#include <optional>
#include <unistd.h>

namespace AnchosConsulta {

namespace {

// One field of a line as the suite's sequential files write them: a text in
// double quotes (a doubled quote inside stands for one), or a bare piece up to
// the next comma. `pos` ends after the comma that closes the field.
std::optional<QString> Campo(QStringView linea, qsizetype &pos)
{
    while (pos < linea.size() && linea.at(pos) == u' ')
        ++pos;
    if (pos >= linea.size())
        return std::nullopt;
    QString valor;
    if (linea.at(pos) == u'"') {
        ++pos;
        for (;;) {
            if (pos >= linea.size())
                return std::nullopt; // quote never closed
            const QChar c = linea.at(pos++);
            if (c != u'"') {
                valor.append(c);
                continue;
            }
            if (pos < linea.size() && linea.at(pos) == u'"') {
                valor.append(u'"');
                ++pos;
                continue;
            }
            break;
        }
        while (pos < linea.size() && linea.at(pos) == u' ')
            ++pos;
    } else {
        const qsizetype coma = linea.indexOf(u',', pos);
        const qsizetype fin = coma < 0 ? linea.size() : coma;
        valor = linea.mid(pos, fin - pos).trimmed().toString();
        pos = fin;
    }
    if (pos < linea.size() && linea.at(pos) == u',')
        ++pos;
    return valor;
}

QString Citado(const QString &texto)
{
    return u'"' + QString(texto).replace(u'"', QLatin1String("\"\"")) + u'"';
}

[[noreturn]] void FalloArchivo(const QString &ruta, const QString &motivo)
{
    ErrorEjecucion::Lanzar(Errores::ErrorAccesoArchivo,
                           QStringLiteral("Error de acceso a la ruta o el archivo %1: %2").arg(ruta, motivo));
}

} // namespace

QList<Entrada> Leer(const QString &rutaArchivo, bool *completo)
{
    if (completo)
        *completo = true;
    QFile archivo(rutaArchivo);
    if (!archivo.open(QIODevice::ReadOnly))
        return {};
    const QString texto = Windows1252::Decodificar(archivo.readAll());
    QList<Entrada> entradas;
    for (QStringView linea : QStringView(texto).split(u'\n')) {
        if (linea.endsWith(u'\r'))
            linea.chop(1);
        if (linea.trimmed().isEmpty())
            continue;
        qsizetype pos = 0;
        const std::optional<QString> tabla = Campo(linea, pos);
        std::optional<QString> anchos = Campo(linea, pos);
        // A comma that closes the line stands before an empty field.
        if (tabla && !anchos && linea.trimmed().endsWith(u','))
            anchos = QString();
        if (!tabla || !anchos) {
            if (completo)
                *completo = false;
            break;
        }
        entradas.append({*tabla, *anchos});
    }
    return entradas;
}

QList<double> Anchos(const QString &lista, int columnas, bool *completa)
{
    QList<double> anchos;
    QStringView resto(lista);
    bool ok = true;
    for (int i = 0; i < columnas; ++i) {
        const qsizetype barra = resto.indexOf(u'|');
        if (barra < 0) {
            ok = false;
            break;
        }
        const QString pieza = resto.left(barra).trimmed().toString();
        // A piece that is no number at all is a broken entry, not a zero width:
        // the column keeps the width its field gives it.
        bool esNumero = false;
        QString normal = pieza;
        normal.replace(Plataforma::Configuracion().separadorDecimal, u'.');
        const double valor = normal.toDouble(&esNumero);
        if (!esNumero || !std::isfinite(valor)) {
            ok = false;
            break;
        }
        anchos.append(Cadenas::Compartida().ValorEntero(pieza));
        resto = resto.mid(barra + 1);
    }
    if (completa)
        *completa = ok;
    return anchos;
}

QString ListaAnchos(const QList<double> &anchosTwips)
{
    const QChar decimal = Plataforma::Configuracion().separadorDecimal;
    QString lista;
    for (double ancho : anchosTwips)
        lista += QString::number(float(ancho), 'g', 7).replace(u'.', decimal) + u'|';
    return lista;
}

QString Linea(const Entrada &entrada)
{
    return Citado(entrada.tabla) + u',' + Citado(entrada.anchos);
}

namespace {

// The lines of the width file as they stand, each with its own line end. A
// file that does not end in a line end gets one after its last line, so an
// entry written after it starts a line of its own.
QList<QByteArray> LineasCrudas(const QByteArray &bytes)
{
    QList<QByteArray> lineas;
    qsizetype desde = 0;
    while (desde < bytes.size()) {
        const qsizetype fin = bytes.indexOf('\n', desde);
        if (fin < 0) {
            lineas.append(bytes.mid(desde) + "\r\n");
            break;
        }
        lineas.append(bytes.mid(desde, fin + 1 - desde));
        desde = fin + 1;
    }
    return lineas;
}

// The entry a line holds when it holds exactly one, two fields and nothing
// after them; a line that says more or less than that is no entry this
// program can rewrite.
std::optional<Entrada> EntradaExacta(const QByteArray &cruda)
{
    QString texto = Windows1252::Decodificar(cruda);
    if (texto.endsWith(u'\n'))
        texto.chop(1);
    if (texto.endsWith(u'\r'))
        texto.chop(1);
    QStringView linea(texto);
    qsizetype pos = 0;
    const std::optional<QString> tabla = Campo(linea, pos);
    if (!tabla || pos >= linea.size() || linea.at(pos - 1) != u',')
        return std::nullopt;
    const std::optional<QString> anchos = Campo(linea, pos);
    if (!anchos || pos != linea.size() || linea.endsWith(u','))
        return std::nullopt;
    return Entrada{*tabla, *anchos};
}

} // namespace

void Grabar(const QString &carpeta, const QString &tabla, const QList<double> &anchosTwips)
{
    // A list without columns (a reload that failed) has no widths to remember;
    // storing it would erase the ones the table has.
    if (anchosTwips.isEmpty())
        return;
    const QString ruta = Archivos::Ubicar(carpeta, kArchivo);
    // Each instance writes through a name of its own, so two of them closing
    // lookups at the same moment never write or rename one another's file.
    const QString auxiliar =
        Archivos::Ubicar(carpeta, QStringLiteral("CONSULTASLEN.%1.AUX").arg(QCoreApplication::applicationPid()));

    // The file is read again under the lock, just before it is written, so an
    // entry another instance stored meanwhile is carried over, not lost.
    const BloqueoArchivo bloqueo(ruta, true);
    QByteArray anteriores;
    {
        QFile viejo(ruta);
        if (viejo.exists()) {
            if (!viejo.open(QIODevice::ReadOnly))
                FalloArchivo(ruta, viejo.errorString());
            anteriores = viejo.readAll();
        }
    }

    QByteArray bytes;
    for (const QByteArray &cruda : LineasCrudas(anteriores)) {
        if (cruda.trimmed().isEmpty())
            continue;
        const std::optional<Entrada> e = EntradaExacta(cruda);
        // What cannot be read is kept as it stands, and so is all after it:
        // it may be another program's, and the entries after it are still good.
        if (!e)
            bytes += cruda;
        else if (e->tabla.compare(tabla, Qt::CaseInsensitive) != 0)
            bytes += Windows1252::Codificar(Linea(*e)) + "\r\n";
    }
    bytes += Windows1252::Codificar(Linea({tabla, ListaAnchos(anchosTwips)})) + "\r\n";

    // Written whole through the auxiliary file: a crash or a full disk leaves
    // either the old widths or the new ones, never half a file.
    if (const auto fallo = Archivos::EscribirEntero(ruta, auxiliar, [&bytes](QFile &f) { return f.write(bytes) == bytes.size(); }))
        FalloArchivo(fallo->ruta, Archivos::MotivoDelSistema(fallo->numeroError));
}

Geometria CalcularAncho(const QList<double> &anchosTwips, double anchoPantallaTwips)
{
    Geometria g;
    for (double ancho : anchosTwips)
        g.total += ancho;
    g.anchoLista = g.total + 360;
    // Whole numbers are rounded half to even, as the suite's conversions do.
    g.anchoCampos = qint32(std::nearbyint(g.total)) + 360;
    g.anchoBarra = g.total;
    g.maximoBarra = g.anchoCampos > 32700 ? 32700 : qint32(std::nearbyint((g.anchoCampos + 480) * 0.6));
    g.anchoVentana = g.anchoLista + 360 >= anchoPantallaTwips ? anchoPantallaTwips - 480 : g.anchoLista + 280;
    return g;
}

}
