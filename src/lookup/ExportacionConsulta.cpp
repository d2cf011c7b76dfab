#include "ExportacionConsulta.h"

#include "ModeloConsulta.h"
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

QString Campo(QStringView texto, QChar separador)
{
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
        Fallo(ruta, archivo.errorString());

    QString linea;
    const auto terminarLinea = [&] {
        linea += QLatin1String("\r\n");
        const QByteArray bytes = linea.toUtf8();
        linea.clear();
        return archivo.write(bytes) == bytes.size();
    };
    bool bien = archivo.write("\xEF\xBB\xBF") == 3;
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
    bien = bien && archivo.flush() && ::fsync(archivo.handle()) == 0;
    const QString motivo = archivo.errorString();
    archivo.close();
    if (!bien) {
        QFile::remove(parcial);
        Fallo(ruta, motivo);
    }
    if (::rename(QFile::encodeName(parcial).constData(), QFile::encodeName(ruta).constData()) != 0) {
        const QString error = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(parcial);
        Fallo(ruta, error);
    }
    if (avance)
        avance(modelo.rowCount());
}

}
