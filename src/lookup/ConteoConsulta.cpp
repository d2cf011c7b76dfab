#include "ConteoConsulta.h"

#include "SentenciasConsulta.h"
#include "data/db/Connection.h"
#include "data/db/Dialecto.h"
#include "data/db/Recordset.h"
#include "data/db/Vigia.h"
#include "suite/ErrorEjecucion.h"

#include <QCoreApplication>
#include <QEvent>

namespace {

constexpr qint64 kEntreMiradas = 15; // ms between two looks at the window's events

bool EsEntrada(QEvent::Type t)
{
    switch (t) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}

} // namespace

ConteoConsulta::ConteoConsulta(QObject *parent)
    : QObject(parent)
{
    m_temporizador.setSingleShot(true);
    connect(&m_temporizador, &QTimer::timeout, this, &ConteoConsulta::Contar);
}

ConteoConsulta::~ConteoConsulta() = default;

void ConteoConsulta::Comenzar(const QString &sql, std::function<db::Connection &()> conexion, int demora)
{
    Cancelar();
    // Only one SELECT that reads is ever run by itself.
    if (!db::EsSoloLectura(sql))
        return;
    m_sql = sql;
    m_conexion = std::move(conexion);
    m_temporizador.start(demora);
}

void ConteoConsulta::Cancelar()
{
    m_temporizador.stop();
    // A count running (a load started from inside it) stops at its next look.
    m_interrumpido = m_contando;
}

void ConteoConsulta::Contar()
{
    if (m_contando || !m_conexion)
        return;
    m_contando = true;
    m_interrumpido = false;
    qint64 total = -1;
    db::Connection &cn = m_conexion();
    const qint32 tiempoAnterior = cn.CommandTimeout();
    m_reloj.start();
    m_ultimaMirada.start();
    qApp->installEventFilter(this);
    try {
        // A server that runs the statement without a word until it ends is
        // stopped by its own time-out; the embedded backend asks the watch.
        cn.SetCommandTimeout(qMax<qint32>(1, qint32((presupuesto + 999) / 1000)));
        const db::VigiaSentencia vigia([this] { return Seguir(); });
        db::Recordset rs = cn.Execute(SentenciasConsulta::SentenciaDeConteo(m_sql));
        if (!rs.Eof() && Seguir())
            total = rs.Fields(0).Value().toLongLong();
        rs.Close();
    } catch (const ErrorEjecucion &) {
        // Stopped, timed out or refused: the total stays unknown, nobody is told.
    } catch (...) {
    }
    cn.SetCommandTimeout(tiempoAnterior);
    qApp->removeEventFilter(this);
    m_contando = false;
    if (total >= 0 && !m_interrumpido)
        emit contado(total);
    else
        emit sinTotal();
    Devolver();
}

bool ConteoConsulta::Seguir()
{
    if (m_interrumpido || m_reloj.elapsed() > presupuesto)
        return false;
    if (m_ultimaMirada.elapsed() >= kEntreMiradas) {
        // The window keeps painting; what the operator does is kept for after.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        m_ultimaMirada.start();
    }
    return !m_interrumpido;
}

bool ConteoConsulta::eventFilter(QObject *objeto, QEvent *evento)
{
    if (!m_contando || !objeto->isWidgetType())
        return false;
    if (evento->type() == QEvent::ShortcutOverride) {
        // No shortcut fires while the count runs; the key comes back after it.
        evento->accept();
        return true;
    }
    if (!EsEntrada(evento->type()))
        return false;
    m_interrumpido = true;
    m_retenidos.push_back({objeto, std::unique_ptr<QEvent>(evento->clone())});
    return true;
}

void ConteoConsulta::Devolver()
{
    // The operator's input, in its order, as if it had come now.
    std::vector<Retenido> retenidos;
    retenidos.swap(m_retenidos);
    for (Retenido &r : retenidos)
        if (r.destino)
            QCoreApplication::postEvent(r.destino, r.evento.release());
}
