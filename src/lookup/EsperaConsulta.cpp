/*
 * Guards a running statement for as long as the object lives. The constructor starts the clock, an
 * application-wide event filter and a statement watch whose callback is Seguir; the destructor
 * removes the filter and closes the sign if one was opened. Seguir is polled while the statement
 * runs and, past the first second, draws the sign and reads its cancel button, while the filter
 * swallows input and turns a pressed Escape into a cancellation.
 */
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
    // Within the first 1000 ms nothing is drawn: a 400 ms statement ends without the sign ever
    // opening.
    if (m_reloj.elapsed() < kAntesDelCartel)
        return true;
    // The sign is redrawn at most every 100 ms: a poll 40 ms after the last one returns at once.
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
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        break;
    default:
        return false;
    }
    // Input reaches a window first and then its widget: it is judged at the widget.
    if (!objeto->isWidgetType())
        return false;
    const bool tecla = evento->type() == QEvent::ShortcutOverride || evento->type() == QEvent::KeyPress
        || evento->type() == QEvent::KeyRelease;
    if (tecla && static_cast<QKeyEvent *>(evento)->key() == Qt::Key_Escape) {
        // Only the press cancels; the override and the release of Escape are swallowed too, so no
        // widget or shortcut sees the key.
        if (evento->type() == QEvent::KeyPress)
            m_cancelada = true;
        evento->accept();
        return true;
    }
    // The sign's own cancel button still answers; nothing else does, and no
    // shortcut fires meanwhile.
    const QWidget *ventana = Dll_Display::Compartido().Ventana();
    const auto *destino = static_cast<const QWidget *>(objeto);
    if (ventana && (destino == ventana || ventana->isAncestorOf(destino)))
        return false;
    if (evento->type() == QEvent::ShortcutOverride)
        evento->accept();
    return true;
}
