#include "VentanaAyuda.h"

#include "PrepararVentana.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QShortcut>
#include <QTextBrowser>
#include <QWindow>
#include <QUrl>
#include <QVBoxLayout>

VentanaAyuda::VentanaAyuda(QWidget *parent) : QWidget(parent, Qt::Window), m_pagina(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("VentanaAyuda"));
    setWindowTitle(QStringLiteral("Ayuda - Definición de Consultas"));
    m_pagina->setObjectName(QStringLiteral("Pagina"));
    m_pagina->setOpenLinks(true);
    m_pagina->setOpenExternalLinks(false);
    auto *disposicion = new QVBoxLayout(this);
    disposicion->setContentsMargins(0, 0, 0, 0);
    disposicion->addWidget(m_pagina);
    resize(680, 600);
    // Escape closes the page wherever in it the keyboard is.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

VentanaAyuda::~VentanaAyuda()
{
    if (m_atiendeF1)
        qApp->removeEventFilter(this);
}

void VentanaAyuda::AtenderF1(const QString &archivo)
{
    m_archivo = archivo;
    if (!m_atiendeF1)
        qApp->installEventFilter(this);
    m_atiendeF1 = true;
}

void VentanaAyuda::Sobre(QWidget *ventana)
{
    QWidget *dueno = ventana ? ventana->window() : nullptr;
    if (dueno == this)
        return;
    m_dueno = dueno;
    // The window system's owner, not the widget's parent: the page stays the
    // editor's child and is not closed with the lookup.
    if (m_dueno && m_dueno->windowHandle() && windowHandle())
        windowHandle()->setTransientParent(m_dueno->windowHandle());
}

bool VentanaAyuda::eventFilter(QObject *objeto, QEvent *evento)
{
    if (!objeto->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(objeto);
    if (evento->type() == QEvent::KeyPress) {
        const auto *tecla = static_cast<QKeyEvent *>(evento);
        if (tecla->key() == Qt::Key_F1 && (tecla->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier
            && widget->window() != this) {
            Sobre(widget->window());
            Mostrar(m_archivo);
            return true;
        }
    } else if (evento->type() == QEvent::Show && widget->isWindow() && widget != this && isVisible()
               && (widget->windowModality() != Qt::NonModal || widget->testAttribute(Qt::WA_ShowModal))) {
        // A modal window opens while the page is read: the page goes over it
        // before the modal window blocks the others.
        Sobre(widget);
    }
    return false;
}

void VentanaAyuda::Mostrar(const QString &archivo)
{
    if (QFileInfo::exists(archivo)) {
        m_pagina->setSource(QUrl::fromLocalFile(QFileInfo(archivo).absoluteFilePath()));
    } else {
        m_pagina->setHtml(QStringLiteral("<h2>Ayuda no disponible</h2><p>No se encontró la página de ayuda en "
                                         "<code>%1</code>. Vuelva a instalar el programa con su carpeta "
                                         "<code>htmlhelp</code>.</p>")
                              .arg(archivo.toHtmlEscaped()));
    }
    if (!isVisible())
        PrepararVentana(this, false);
    show();
    // Showing gives the page back to its parent's window; over a modal window
    // it must belong to that one, or the modal window blocks it.
    Sobre(m_dueno ? m_dueno.data() : QApplication::activeModalWidget());
    raise();
    activateWindow();
    m_pagina->setFocus();
}

void VentanaAyuda::keyPressEvent(QKeyEvent *evento)
{
    if (evento->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(evento);
}
