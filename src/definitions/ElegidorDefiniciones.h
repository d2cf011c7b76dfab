#pragma once

#include <QComboBox>

// The definition chooser: a combo box over the definitions' model that shows,
// beside each display name and dimmer, the table or view the entry stands
// for, so that entries named alike (CLIENTES for MA_CLIENTES, V_MA_CLIENTES
// and VT_CLIENTES) are told apart. The entries' texts are the model's, unchanged.
class ElegidorDefiniciones final : public QComboBox
{
    Q_OBJECT

public:
    explicit ElegidorDefiniciones(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *evento) override;
};
