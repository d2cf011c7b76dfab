#pragma once

#include "VerificacionDefiniciones.h"

#include <QDialog>
#include <QHash>

class ModeloVerificacion;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableView;

// The report of the definitions checked against the live schema: one row per
// definition and connection, sortable by any column, the notices of what could
// not be checked below it, and the removal of the missing columns of the chosen
// definition or of all of them. Opened from the definition editor.
class FrmVerificarDefiniciones final : public QDialog
{
    Q_OBJECT

public:
    FrmVerificarDefiniciones(const QString &RutaConsultas, QWidget *parent = nullptr);
    ~FrmVerificarDefiniciones() override;

    QLabel *lblOrigen;
    QCheckBox *chkRegistradas;
    QPushButton *cmdVerificar;
    QLabel *lblResumen;
    QTableView *grdInforme;
    QLabel *lblDetalle;
    QPlainTextEdit *txtDetalle;
    QLabel *lblAvisos;
    QPlainTextEdit *txtAvisos;
    QPushButton *cmdQuitar;
    QPushButton *cmdQuitarTodas;
    QPushButton *cmdCerrar;

    // Checks the current connection (and the registered ones when the box is
    // ticked) and shows the report.
    void cmdVerificar_Click();
    // Takes the missing columns out of the chosen row's definition.
    void cmdQuitar_Click();
    // Takes the missing columns out of every definition that has any.
    void cmdQuitarTodas_Click();

    const VerificacionDefiniciones::Informe &Informe() const { return m_informe; }
    ModeloVerificacion *Modelo() const { return m_modelo; }
    // The columns this window took out of the definition of that name stored
    // for that table; none when it rewrote no such record.
    QStringList ColumnasQuitadas(const QString &definicion, const QString &tabla) const;

    static QString TituloMensajes() { return QStringLiteral("Verificar definiciones"); }

protected:
    void showEvent(QShowEvent *evento) override;

private:
    void ArmarControles();
    void ArmarDisposicion();
    void MostrarInforme();
    void AnchoParaElInforme();
    // The chosen row's buttons and its findings in full.
    void FilaElegida();
    // Asks the operator, rewrites the records and updates the report.
    void Quitar(const QList<VerificacionDefiniciones::Quita> &quitas);
    std::optional<qint16> RegistroElegido() const;

    QString m_ruta;
    VerificacionDefiniciones::ArchivoLeido m_archivo;
    VerificacionDefiniciones::Informe m_informe;
    ModeloVerificacion *m_modelo;
    // The operator's sort, kept when the report is made again.
    int m_columnaOrden;
    Qt::SortOrder m_direccion = Qt::AscendingOrder;
    // Columns taken out, by definition name and table, lower case, joined by "|".
    QHash<QString, QStringList> m_quitadas;
    bool m_cargada = false;
};
