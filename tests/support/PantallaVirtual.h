#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// A real X server of its own (Xvfb) for the tests that drive the program as a
// person does, with xdotool: started on a free display, ended with the object.
class PantallaVirtual
{
public:
    ~PantallaVirtual();

    // Starts the server; false when it did not come up within ten seconds.
    bool Arrancar();
    QString Display() const { return m_display; }

    // The environment a program on this display runs in: the system's, with
    // DISPLAY set and Qt's platform left to its default.
    QProcessEnvironment Entorno() const;
    // Runs a tool (xdotool, import) against the display; true when it ends well.
    bool Ejecutar(const QString &programa, const QStringList &argumentos) const;
    bool Xdotool(const QStringList &argumentos) const { return Ejecutar(QStringLiteral("xdotool"), argumentos); }

    // Waits until a visible window has exactly this title (true), or until it has none (true).
    bool EsperarVentana(const QString &titulo, int ms) const;
    bool EsperarCierre(const QString &titulo, int ms) const;

private:
    bool HayVentana(const QString &titulo) const;

    QProcess m_xvfb;
    QString m_display;
};
