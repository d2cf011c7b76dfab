#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

class QEvent;
namespace db {
class Connection;
}

// The count of a cut list's whole statement, made by itself once the window
// is idle: within a short budget (about a second) it gives the total; past it,
// or when the operator types or clicks meanwhile, the count is dropped and
// the input goes on where it was meant to, so typing never waits for it. A
// statement that is not one read-only SELECT is never counted. A new count
// replaces the one pending or running.
class ConteoConsulta final : public QObject
{
    Q_OBJECT

public:
    explicit ConteoConsulta(QObject *parent = nullptr);
    ~ConteoConsulta() override;

    // Counts the rows of `sql` (its row limit and ordering left out) on the
    // connection `conexion` gives, after `demora` ms of idle event loop.
    void Comenzar(const QString &sql, std::function<db::Connection &()> conexion, int demora = 50);
    void Cancelar();
    bool Pendiente() const { return m_temporizador.isActive(); }

    // Time the count may take, in ms.
    qint64 presupuesto = 1000;

signals:
    // The total of rows.
    void contado(qint64 total);
    // The budget ran out or the operator acted first: the total is unknown.
    void sinTotal();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void Contar();
    bool Seguir();
    void Devolver();

    QTimer m_temporizador;
    QString m_sql;
    std::function<db::Connection &()> m_conexion;
    QElapsedTimer m_reloj;
    QElapsedTimer m_ultimaMirada;
    bool m_interrumpido = false;
    bool m_contando = false;
    struct Retenido
    {
        QPointer<QObject> destino;
        std::unique_ptr<QEvent> evento;
    };
    std::vector<Retenido> m_retenidos;
};
