#include "EsperaConsulta.h"

#include "ui/Dll_Display.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {

constexpr qint64 kAntesDelCartel = 1000; // ms a statement runs before the sign shows
constexpr qint64 kEntreAvisos = 100;     // ms between two looks at the sign

} // namespace

EsperaConsulta::EsperaConsulta(const QString &titulo)
    : m_titulo(titulo)
    , m_vigia([this] { return Seguir(); })
{
    m_reloj.start();
    qApp->installEventFilter(this);
}

EsperaConsulta::~EsperaConsulta()
{
    qApp->removeEventFilter(this);
    if (m_conCartel)
        Dll_Display::Compartido().CartelCerrar();
}

bool EsperaConsulta::Seguir()
{
    if (m_cancelada)
        return false;
    if (m_reloj.elapsed() < kAntesDelCartel)
        return true;
    if (m_ultimoAviso.isValid() && m_ultimoAviso.elapsed() < kEntreAvisos)
        return true;
    Dll_Display &cartel = Dll_Display::Compartido();
    if (!m_conCartel) {
        cartel.CartelInicio(m_titulo, true);
        m_conCartel = true;
    }
    bool cancelado = false;
    cartel.CartelMostrar(cancelado, QStringLiteral("Leyendo la consulta") + QChar(0x2026),
                         QStringLiteral("Esc para cancelar"), QString());
    m_ultimoAviso.start();
    if (cancelado)
        m_cancelada = true;
    return !m_cancelada;
}

bool EsperaConsulta::eventFilter(QObject *objeto, QEvent *evento)
{
    switch (evento->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
        if (static_cast<QKeyEvent *>(evento)->key() == Qt::Key_Escape) {
            m_cancelada = true;
            return true;
        }
        [[fallthrough]];
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel: {
        // The sign's own cancel button still answers; nothing else does.
        const QWidget *ventana = Dll_Display::Compartido().Ventana();
        const auto *destino = qobject_cast<const QWidget *>(objeto);
        return !(ventana && destino && (destino == ventana || ventana->isAncestorOf(destino)));
    }
    default:
        return false;
    }
}
