#include "ModeloVerificacion.h"

#include "lookup/SentenciasConsulta.h"

#include <QColor>

using VerificacionDefiniciones::Hallazgo;

namespace {

const QString kNada = QStringLiteral("—");

bool sinFaltantes(const Hallazgo &h)
{
    return h.consultaSinFaltantes && !h.faltantes.isEmpty();
}

int rangoIndice(const Hallazgo &h)
{
    if (!h.objetoExiste || h.columnaBusqueda.isEmpty())
        return 3;
    switch (h.indice.estado) {
    case db::IndiceColumna::Estado::SinIndice: return 0;
    case db::IndiceColumna::Estado::Desconocido: return 1;
    case db::IndiceColumna::Estado::ConIndice: return 2;
    }
    return 3;
}

} // namespace

void ModeloVerificacion::Asignar(QList<Hallazgo> hallazgos)
{
    beginResetModel();
    m_hallazgos = std::move(hallazgos);
    endResetModel();
}

void ModeloVerificacion::Quitadas(qint16 numero, const QStringList &columnas)
{
    for (int f = 0; f < m_hallazgos.size(); ++f) {
        Hallazgo &h = m_hallazgos[f];
        if (h.numero != numero)
            continue;
        for (const QString &c : columnas)
            h.faltantes.removeIf([&c](const QString &x) { return x.trimmed().compare(c.trimmed(), Qt::CaseInsensitive) == 0; });
        emit dataChanged(index(f, 0), index(f, kColumnas - 1));
    }
}

int ModeloVerificacion::Gravedad(const Hallazgo &h)
{
    if (!h.objetoExiste)
        return 0;
    if (h.consulta == Hallazgo::Consulta::Falla)
        return 1;
    if (!h.faltantes.isEmpty())
        return 2;
    if (h.consulta == Hallazgo::Consulta::SinConfigurar)
        return 3;
    if (h.consulta == Hallazgo::Consulta::NoSeProbo)
        return 4;
    if (h.indice.estado == db::IndiceColumna::Estado::SinIndice)
        return 5;
    return 6;
}

QString ModeloVerificacion::TextoResultado(const Hallazgo &h)
{
    switch (Gravedad(h)) {
    case 0: return QStringLiteral("Falta la tabla o vista");
    case 1: return QStringLiteral("La consulta falla");
    case 2: return h.faltantes.size() == 1 ? QStringLiteral("Falta una columna") : QStringLiteral("Faltan columnas");
    case 3: return QStringLiteral("Pide configurarla");
    case 4: return QStringLiteral("Consulta sin probar");
    case 5: return QStringLiteral("Búsqueda sin índice");
    default: return QStringLiteral("Correcta");
    }
}

QString ModeloVerificacion::TextoConsulta(const Hallazgo &h)
{
    switch (h.consulta) {
    case Hallazgo::Consulta::Corre:
        return sinFaltantes(h) ? QStringLiteral("Corre sin las columnas que faltan") : QStringLiteral("Corre");
    case Hallazgo::Consulta::Falla:
        return (sinFaltantes(h) ? QStringLiteral("Falla aun sin las columnas que faltan: ") : QStringLiteral("Falla: "))
            + h.mensajeConsulta;
    case Hallazgo::Consulta::SinConfigurar:
        return QStringLiteral("Pide configurarla (una sola columna)");
    case Hallazgo::Consulta::NoSeProbo:
        return h.objetoExiste ? QStringLiteral("No se probó: ") + h.mensajeConsulta : kNada;
    }
    return {};
}

QString ModeloVerificacion::TextoIndice(const Hallazgo &h)
{
    if (!h.objetoExiste || h.columnaBusqueda.isEmpty())
        return kNada;
    if (h.faltantes.contains(h.columnaBusqueda))
        return QStringLiteral("%1: falta la columna").arg(h.columnaBusqueda);
    switch (h.indice.estado) {
    case db::IndiceColumna::Estado::ConIndice:
        return QStringLiteral("%1: sí, %2").arg(h.columnaBusqueda, h.indice.indice);
    case db::IndiceColumna::Estado::SinIndice:
        return QStringLiteral("%1: no").arg(h.columnaBusqueda);
    case db::IndiceColumna::Estado::Desconocido:
        return QStringLiteral("%1: desconocido").arg(h.columnaBusqueda);
    }
    return {};
}

QString ModeloVerificacion::Detalle(const Hallazgo &h)
{
    QStringList lineas;
    QString cabeza = QStringLiteral("%1 (registro %2) en %3: ").arg(h.nombre).arg(h.numero).arg(h.conexion);
    if (!h.objetoExiste) {
        lineas << cabeza + h.mensajeConsulta + u'.';
    } else {
        cabeza += QStringLiteral("la consulta lee %1").arg(h.tablaLeida);
        if (h.filas >= 0)
            cabeza += QStringLiteral(", de %1 filas").arg(SentenciasConsulta::ConMiles(h.filas));
        lineas << cabeza + u'.';
        if (!h.faltantes.isEmpty())
            lineas << QStringLiteral("Columnas que la tabla o vista no tiene: %1.").arg(h.faltantes.join(QStringLiteral(", ")));
        switch (h.consulta) {
        case Hallazgo::Consulta::Corre:
            lineas << (sinFaltantes(h) ? QStringLiteral("Sin esas columnas, la consulta corre.")
                                       : QStringLiteral("La consulta corre."));
            break;
        case Hallazgo::Consulta::Falla:
            lineas << (sinFaltantes(h) ? QStringLiteral("Aun sin esas columnas, la consulta falla: %1")
                                       : QStringLiteral("La consulta falla: %1"))
                          .arg(h.mensajeConsulta);
            break;
        case Hallazgo::Consulta::SinConfigurar:
            lineas << QStringLiteral("La definición %1.").arg(h.mensajeConsulta);
            break;
        case Hallazgo::Consulta::NoSeProbo:
            lineas << QStringLiteral("No se probó la consulta: %1.").arg(h.mensajeConsulta);
            break;
        }
        const QVariant indice = ayuda(h, Indice);
        if (indice.isValid())
            lineas << indice.toString();
    }
    lineas << ayuda(h, Registro).toString();
    return lineas.join(u'\n');
}

int ModeloVerificacion::rowCount(const QModelIndex &padre) const
{
    return padre.isValid() ? 0 : int(m_hallazgos.size());
}

int ModeloVerificacion::columnCount(const QModelIndex &padre) const
{
    return padre.isValid() ? 0 : kColumnas;
}

QVariant ModeloVerificacion::headerData(int seccion, Qt::Orientation orientacion, int rol) const
{
    if (orientacion != Qt::Horizontal || rol != Qt::DisplayRole)
        return {};
    switch (seccion) {
    case Conexion: return QStringLiteral("Conexión");
    case Numero: return QStringLiteral("Reg.");
    case Definicion: return QStringLiteral("Definición");
    case Tabla: return QStringLiteral("Tabla o vista");
    case Resultado: return QStringLiteral("Resultado");
    case Faltantes: return QStringLiteral("Columnas que faltan");
    case Consulta: return QStringLiteral("Consulta");
    case Indice: return QStringLiteral("Índice de la búsqueda");
    case Filas: return QStringLiteral("Filas");
    case Registro: return QStringLiteral("Registro");
    }
    return {};
}

QVariant ModeloVerificacion::data(const QModelIndex &indice, int rol) const
{
    if (!indice.isValid() || indice.row() >= m_hallazgos.size())
        return {};
    const Hallazgo &h = m_hallazgos.at(indice.row());
    switch (rol) {
    case Qt::DisplayRole: return texto(h, indice.column());
    case Qt::ToolTipRole: return ayuda(h, indice.column());
    case kRolOrden: return orden(h, indice.column());
    case Qt::TextAlignmentRole:
        if (indice.column() == Numero || indice.column() == Filas)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case Qt::ForegroundRole:
        if (indice.column() != Resultado)
            return {};
        // Findings that break the lookup in red; one that only slows it in amber.
        if (Gravedad(h) <= 2)
            return QColor(176, 0, 32);
        if (Gravedad(h) <= 5)
            return QColor(150, 90, 0);
        return QColor(0, 110, 40);
    default: return {};
    }
}

QVariant ModeloVerificacion::texto(const Hallazgo &h, int columna) const
{
    switch (columna) {
    case Conexion: return h.conexion;
    case Numero: return QString::number(h.numero);
    case Definicion: return h.nombre;
    case Tabla:
        return h.tablaLeida.compare(h.tabla, Qt::CaseInsensitive) == 0 ? h.tabla
                                                                         : h.tabla + QStringLiteral(" → ") + h.tablaLeida;
    case Resultado: return TextoResultado(h);
    case Faltantes: return h.objetoExiste ? h.faltantes.join(QStringLiteral(", ")) : kNada;
    case Consulta: return TextoConsulta(h);
    case Indice: return TextoIndice(h);
    case Filas: return h.filas < 0 ? kNada : SentenciasConsulta::ConMiles(h.filas);
    case Registro: return h.impedimento.isEmpty() ? QStringLiteral("Correcto") : QStringLiteral("No se reescribe");
    }
    return {};
}

QVariant ModeloVerificacion::ayuda(const Hallazgo &h, int columna)
{
    switch (columna) {
    case Tabla:
        if (h.tablaLeida.compare(h.tabla, Qt::CaseInsensitive) != 0)
            return QStringLiteral("La definición nombra %1; la consulta lee %2.").arg(h.tabla, h.tablaLeida);
        return {};
    case Resultado:
        return h.objetoExiste ? QVariant() : QVariant(h.mensajeConsulta);
    case Consulta: return h.consulta == Hallazgo::Consulta::SinConfigurar ? h.mensajeConsulta : TextoConsulta(h);
    case Indice: {
        if (!h.objetoExiste || h.columnaBusqueda.isEmpty())
            return {};
        QString texto = QStringLiteral("La consulta busca y ordena por %1.").arg(h.columnaBusqueda);
        if (!h.indice.tablaBase.isEmpty())
            texto += QStringLiteral(" La columna es %1.%2.").arg(h.indice.tablaBase, h.indice.columnaBase);
        if (!h.indice.indice.isEmpty())
            texto += QStringLiteral(" Índice: %1.").arg(h.indice.indice);
        if (h.faltantes.contains(h.columnaBusqueda))
            texto += QStringLiteral(" La columna falta.");
        else if (!h.indice.detalle.isEmpty())
            texto += u' ' + h.indice.detalle.left(1).toUpper() + h.indice.detalle.mid(1) + u'.';
        return texto;
    }
    case Registro:
        return h.impedimento.isEmpty() ? QStringLiteral("El registro se puede reescribir sin tocar nada más que su lista de columnas.")
                                       : QStringLiteral("No se reescribe: %1.").arg(h.impedimento);
    default: return {};
    }
}

QVariant ModeloVerificacion::orden(const Hallazgo &h, int columna) const
{
    switch (columna) {
    case Numero: return int(h.numero);
    case Resultado: return Gravedad(h);
    case Faltantes: return h.objetoExiste ? h.faltantes.join(u',').toLower() : QStringLiteral("\uffff");
    case Indice: return rangoIndice(h);
    case Filas: return qlonglong(h.filas);
    case Registro: return h.impedimento.isEmpty() ? 1 : 0;
    default: return texto(h, columna).toString().toLower();
    }
}
