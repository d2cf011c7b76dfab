#include "VentanaAyuda.h"

#include "PrepararVentana.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QTextBrowser>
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
