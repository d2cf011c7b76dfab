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
    return Plataforma::Configuracion().separadorDecimal == u',' ? u';' : u',';
}

namespace {

// A negative amount ("-12,50") is a number to a spreadsheet, not a formula.
bool EsNumeroNegativo(QStringView texto)
{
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
    QFile archivo(parcial);
    if (!archivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
        Fallo(ruta, Archivos::MotivoDelSistema(errno));
    // The system's number of the first failure, read at once: the text the
    // file keeps is the system's own, often English or "Unknown error".
    int error = 0;
    const auto vale = [&error](bool hecho) {
        if (!hecho && error == 0)
            error = errno ? errno : EIO;
        return hecho;
    };

    QString linea;
    const auto terminarLinea = [&] {
        linea += QLatin1String("\r\n");
        const QByteArray bytes = linea.toUtf8();
        linea.clear();
        return vale(archivo.write(bytes) == bytes.size());
    };
    bool bien = vale(archivo.write("\xEF\xBB\xBF") == 3);
    for (qsizetype c = 0; c < encabezados.size(); ++c) {
        if (c > 0)
            linea += separador;
        linea += Campo(encabezados.at(c), separador);
    }
    bien = bien && terminarLinea();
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
    bien = bien && vale(archivo.flush()) && vale(::fsync(archivo.handle()) == 0);
    archivo.close();
    if (!bien) {
        QFile::remove(parcial);
        Fallo(ruta, Archivos::MotivoDelSistema(error));
    }
    if (::rename(QFile::encodeName(parcial).constData(), QFile::encodeName(ruta).constData()) != 0) {
        const int fallo = errno;
        QFile::remove(parcial);
        Fallo(ruta, Archivos::MotivoDelSistema(fallo));
    }
    if (avance)
        avance(modelo.rowCount());
}

}
