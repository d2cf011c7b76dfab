#pragma once

#include "data/db/Vigia.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>

// A lookup waiting on its statement (the first load, an F5, a count): after a
// second the progress sign shows, Escape or the sign's cancel button stops the
// statement, and no other keystroke or click reaches the windows meanwhile, so
// nothing can act on a list that is being filled. A load shorter than a second
// shows nothing and lets nothing in.
class EsperaConsulta final : public QObject
{
public:
    explicit EsperaConsulta(const QString &titulo);
    ~EsperaConsulta() override;

    // The operator asked to stop.
    bool Cancelada() const { return m_cancelada; }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    bool Seguir();

    QString m_titulo;
    QElapsedTimer m_reloj;
    QElapsedTimer m_ultimoAviso;
    bool m_conCartel = false;
    bool m_cancelada = false;
    db::VigiaSentencia m_vigia;
};
