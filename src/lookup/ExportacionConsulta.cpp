/*
 * Turns a lookup model into a CSV file a spreadsheet opens directly. Separador picks the list
 * separator from the regional decimal one, Campo quotes each value and turns formula-like ones
 * into text with EsFormula's help, and Escribir writes a header and every row through
 * Archivos::EscribirEntero into a side file, turning a write failure into an ErrorEjecucion.
 */
#include "ExportacionConsulta.h"

#include "ModeloConsulta.h"
#include "suite/Archivos.h"
#include "suite/ErrorEjecucion.h"
#include "suite/Plataforma.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace ExportacionConsulta {

QChar Separador()
{
    // A decimal comma takes the semicolon, so "12,50" in a cell is not split in two; any other
    // decimal separator takes the comma.
    return Plataforma::Configuracion().separadorDecimal == u',' ? u';' : u',';
}

namespace {

// A negative amount ("-12,50") is a number to a spreadsheet, not a formula.
bool EsNumeroNegativo(QStringView texto)
{
    // Index 0 is the minus sign. For "-12,50": digits, one comma with digits before it and more
    // after, digits again, so true; "-12," (separator last), "-1.2.3" (a second separator) and "-"
    // (no digit) are false.
    qsizetype i = 1;
    bool digitos = false, separador = false;
    for (; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (c.isDigit() && c.unicode() < 128)
            digitos = true;
        else if ((c == u',' || c == u'.') && digitos && !separador && i + 1 < texto.size())
            separador = true;
        else
            return false;
    }
    return digitos;
}

} // namespace

bool EsFormula(QStringView texto)
{
    if (texto.isEmpty())
        return false;
    const QChar c = texto.front();
    if (c == u'=' || c == u'+' || c == u'@')
        return true;
    return c == u'-' && !EsNumeroNegativo(texto);
}

QString Campo(QStringView texto, QChar separador)
{
    // A cell a spreadsheet would run as a formula goes as text, the way
    // spreadsheets export such cells: a leading apostrophe, between quotes.
    if (EsFormula(texto))
        return QStringLiteral("\"'") + texto.toString().replace(u'"', QLatin1String("\"\"")) + u'"';
    const bool citar = texto.contains(separador) || texto.contains(u'"') || texto.contains(u'\n')
        || texto.contains(u'\r') || texto.startsWith(u' ') || texto.endsWith(u' ');
    if (!citar)
        return texto.toString();
    return u'"' + texto.toString().replace(u'"', QLatin1String("\"\"")) + u'"';
}

namespace {

[[noreturn]] void Fallo(const QString &ruta, const QString &motivo)
{
    ErrorEjecucion::Lanzar(Errores::ErrorAccesoArchivo,
                           QStringLiteral("No se pudo escribir %1: %2").arg(ruta, motivo));
}

} // namespace

void Escribir(const QString &ruta, const ModeloConsulta &modelo, const QList<int> &columnas,
              const QStringList &encabezados, const std::function<void(int)> &avance)
{
    const QChar separador = Separador();
    const QString parcial = ruta + QStringLiteral(".parcial");
    const auto fallo = Archivos::EscribirEntero(ruta, parcial, [&](QFile &archivo) {
        QString linea;
        const auto terminarLinea = [&] {
            linea += QLatin1String("\r\n");
            const QByteArray bytes = linea.toUtf8();
            linea.clear();
            return archivo.write(bytes) == bytes.size();
        };
        // The UTF-8 byte-order mark, three bytes, tells the spreadsheet the encoding; every write
        // after it is checked by comparing the byte counts.
        bool bien = archivo.write("\xEF\xBB\xBF") == 3;
        for (qsizetype c = 0; c < encabezados.size(); ++c) {
            if (c > 0)
                linea += separador;
            linea += Campo(encabezados.at(c), separador);
        }
        bien = bien && terminarLinea();
        // The header takes as many fields as encabezados holds, each row as many as columnas; the
        // loop stops at the first failed write. Progress is reported at 5000, 10000 and so on.
        for (int fila = 0; bien && fila < modelo.rowCount(); ++fila) {
            for (qsizetype c = 0; c < columnas.size(); ++c) {
                if (c > 0)
                    linea += separador;
                linea += Campo(modelo.Texto(fila, columnas.at(c)), separador);
            }
            bien = terminarLinea();
            if (avance && (fila + 1) % 5000 == 0)
                avance(fila + 1);
        }
        return bien;
    });
    // The system's text of the failure is often English or "Unknown error":
    // the operator reads the reason in words of its own.
    if (fallo)
        Fallo(ruta, Archivos::MotivoDelSistema(fallo->numeroError));
    // Reached only when the file was written, since Fallo throws: the last report gives the whole
    // row count.
    if (avance)
        avance(modelo.rowCount());
}

}
