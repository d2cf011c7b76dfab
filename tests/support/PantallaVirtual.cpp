/*
 * Runs a private Xvfb X server for tests and runs tools such as xdotool against it. Arrancar
 * starts the server and reads the display number the server prints. Entorno, Ejecutar and the
 * window waits all use m_display, so Arrancar must succeed first. The destructor stops the server
 * only while it is running.
 */
#include "PantallaVirtual.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>

PantallaVirtual::~PantallaVirtual()
{
    if (m_xvfb.state() == QProcess::NotRunning)
        return;
    m_xvfb.terminate();
    m_xvfb.waitForFinished();
}

bool PantallaVirtual::Arrancar()
{
    // -displayfd: the server picks a free display and writes its number.
    m_xvfb.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                          QStringLiteral("0"), QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                                          QStringLiteral("tcp"), QStringLiteral("-noreset")});
    if (!m_xvfb.waitForStarted())
        return false;
    QElapsedTimer reloj;
    reloj.start();
    // Polls in 100 ms slices for up to ten seconds, because the number line only appears once the
    // server is ready.
    while (!m_xvfb.canReadLine() && reloj.elapsed() < 10000)
        m_xvfb.waitForReadyRead(100);
    if (!m_xvfb.canReadLine())
        return false;
    // The server writes only the number, e.g. "99\n", which becomes ":99".
    m_display = u':' + QString::fromLatin1(m_xvfb.readLine()).trimmed();
    return true;
}

QProcessEnvironment PantallaVirtual::Entorno() const
{
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("DISPLAY"), m_display);
    // Removed so a program started with this environment uses the X display, not whatever platform
    // the test process was given.
    entorno.remove(QStringLiteral("QT_QPA_PLATFORM"));
    return entorno;
}

bool PantallaVirtual::Ejecutar(const QString &programa, const QStringList &argumentos) const
{
    QProcess proceso;
    proceso.setProcessEnvironment(Entorno());
    proceso.start(programa, argumentos);
    // A tool still running after ten seconds is killed and counts as a failure.
    if (!proceso.waitForFinished(10000)) {
        proceso.kill();
        proceso.waitForFinished();
        return false;
    }
    return proceso.exitStatus() == QProcess::NormalExit && proceso.exitCode() == 0;
}

bool PantallaVirtual::HayVentana(const QString &titulo) const
{
    // The escaped, anchored title keeps "Buscar" from matching "Buscar clientes"; xdotool reports
    // "no match" through its exit status.
    return Xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                    u'^' + QRegularExpression::escape(titulo) + u'$'});
}

bool PantallaVirtual::EsperarVentana(const QString &titulo, int ms) const
{
    QElapsedTimer reloj;
    reloj.start();
    while (reloj.elapsed() < ms) {
        if (HayVentana(titulo))
            return true;
        // qWait keeps serving the test's events between polls.
        QTest::qWait(50);
    }
    return false;
}

bool PantallaVirtual::EsperarCierre(const QString &titulo, int ms) const
{
    QElapsedTimer reloj;
    reloj.start();
    while (reloj.elapsed() < ms) {
        if (!HayVentana(titulo))
            return true;
        QTest::qWait(50);
    }
    return false;
}
