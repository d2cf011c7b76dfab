/*
 * A dialog that a reconnection loop drives through the VentanaReconexion calls. Mostrar clears the
 * operator's requests and shows the message centred on the primary screen, Progreso and
 * HabilitarReintentar update it, and ProcesarEventos waits between attempts. The two request
 * flags, m_Cancelar and m_Reintentar, are set by the buttons or by closing the frame, and each
 * setter also ends a wait under way by quitting the loop held in m_espera. The caller reads the
 * flags through Cancelar and Reintentar and clears them with LimpiarPedidos.
 */
#include "frmReconectar.h"

#include "Tema.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

frmReconectar::frmReconectar(QWidget *parent)
    : QDialog(parent)
    , lblMensaje(new QLabel(this))
    , prgIntentos(new QProgressBar(this))
    , CmdReintentar(new QPushButton(QStringLiteral("Reintentar"), this))
    , cmdCancelar(new QPushButton(QStringLiteral("Cerrar Sistema"), this))
{
    setObjectName(QStringLiteral("frmReconectar"));
    setWindowTitle(QStringLiteral("Intentando reconectar con el servidor") + QChar(0x2026));
    QFont fuente(QStringLiteral("Segoe UI"));
    fuente.setPointSize(10);
    setFont(fuente);
    lblMensaje->setObjectName(QStringLiteral("lblMensaje"));
    lblMensaje->setWordWrap(true);
    lblMensaje->setMinimumWidth(360);
    prgIntentos->setObjectName(QStringLiteral("prgIntentos"));
    prgIntentos->setRange(0, 100);
    prgIntentos->setValue(0);
    CmdReintentar->setObjectName(QStringLiteral("CmdReintentar"));
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));

    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(CmdReintentar);
    botones->addWidget(cmdCancelar);
    auto *disposicion = new QVBoxLayout(this);
    disposicion->setContentsMargins(18, 18, 18, 14);
    disposicion->setSpacing(12);
    disposicion->addWidget(lblMensaje);
    disposicion->addWidget(prgIntentos);
    disposicion->addLayout(botones);

    connect(CmdReintentar, &QPushButton::clicked, this, &frmReconectar::CmdReintentar_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &frmReconectar::cmdCancelar_Click);
}

void frmReconectar::Mostrar(const QString &mensaje)
{
    // Made at start-up, before a database is open: the look is the open database's.
    AplicarTema(this);
    // Requests left from an earlier showing are dropped, so an old "Cerrar Sistema" cannot end the
    // new series at once.
    LimpiarPedidos();
    lblMensaje->setText(mensaje);
    prgIntentos->setValue(0);
    // The window is sized to the new message before centring, so the width and height used below
    // are the fitted ones: on a free area 1920 wide starting at x 0, a window 400 wide lands at x
    // 760.
    adjustSize();
    if (const QScreen *pantalla = QApplication::primaryScreen()) {
        const QRect r = pantalla->availableGeometry();
        move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2);
    }
    show();
    raise();
    // A wait of zero only handles pending events, so the window paints before the caller's first
    // attempt runs.
    ProcesarEventos(0);
}

void frmReconectar::Progreso(int valor)
{
    // Values outside 0 to 100 are clamped: 130 shows as 100 and -5 as 0.
    prgIntentos->setValue(qBound(0, valor, 100));
}

void frmReconectar::HabilitarReintentar(bool habilitado)
{
    CmdReintentar->setEnabled(habilitado);
}

void frmReconectar::LimpiarPedidos()
{
    m_Cancelar = false;
    m_Reintentar = false;
}

void frmReconectar::ProcesarEventos(int milisegundos)
{
    // The wait sleeps in the event loop until its time is up or the operator
    // answers: the window stays responsive and no processor time is spent.
    QCoreApplication::processEvents();
    // Zero or a negative time only handles pending events once; an answer given during that pass
    // returns at once instead of starting a wait.
    if (milisegundos <= 0 || m_Cancelar || m_Reintentar)
        return;
    QEventLoop espera;
    QTimer::singleShot(milisegundos, &espera, &QEventLoop::quit);
    // The loop lives on this stack frame; m_espera is cleared as soon as exec returns, so the
    // click handlers and closeEvent only quit a loop that still exists.
    m_espera = &espera;
    espera.exec();
    m_espera = nullptr;
}

void frmReconectar::Cerrar()
{
    // Hidden, not closed: closing would run closeEvent and set m_Cancelar.
    hide();
}

void frmReconectar::CmdReintentar_Click()
{
    m_Reintentar = true;
    if (m_espera)
        m_espera->quit();
}

void frmReconectar::cmdCancelar_Click()
{
    m_Cancelar = true;
    if (m_espera)
        m_espera->quit();
}

void frmReconectar::closeEvent(QCloseEvent *evento)
{
    // Closing the window by its frame means giving up, like "Cerrar Sistema".
    m_Cancelar = true;
    if (m_espera)
        m_espera->quit();
    evento->accept();
}
