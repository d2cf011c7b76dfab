#pragma once

// What the benchmarks share to measure and to print their figures.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QString>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <vector>

inline double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

inline double ms(const QElapsedTimer &reloj)
{
    return reloj.nsecsElapsed() / 1e6;
}

inline QString f1(double v)
{
    return QString::number(v, 'f', 1);
}

inline QString f2(double v)
{
    return QString::number(v, 'f', 2);
}

// Notes the first paint of a widget; the paint has run once the event that
// carried it returns, so a loop that sees the flag stops after it.
class Pintura : public QObject
{
public:
    bool vista = false;
    std::function<void()> despues; // run from the event loop after the first paint

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (evento->type() == QEvent::Paint && !vista) {
            vista = true;
            if (despues)
                QTimer::singleShot(0, this, despues);
        }
        return QObject::eventFilter(objeto, evento);
    }
};

inline void esperarPintura(const Pintura &p)
{
    QElapsedTimer limite;
    limite.start();
    while (!p.vista) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (limite.elapsed() > 60000)
            qFatal("la ventana no se pintó");
    }
}
