/*
 * Adds a dimmed, right-aligned tool-tip text over the normal painting of each entry. It does this
 * both in the drop-down rows, through a delegate, and in the closed box's edit field. PintarTabla
 * is the routine both share; it draws nothing when that text is empty.
 */
#include "ElegidorDefiniciones.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QStylePainter>

namespace {

// The table of an entry is its tool tip (ModeloDefiniciones).
QString Tabla(const QModelIndex &indice)
{
    return indice.data(Qt::ToolTipRole).toString();
}

void PintarTabla(QPainter *pintor, const QRect &area, const QString &tabla, const QPalette &paleta, bool elegida)
{
    if (tabla.isEmpty())
        return;
    QColor tenue = elegida ? paleta.color(QPalette::HighlightedText) : paleta.color(QPalette::Text);
    // Same hue as the entry's own text, selected or not, at 55% opacity so it reads as secondary.
    tenue.setAlphaF(0.55);
    pintor->save();
    pintor->setPen(tenue);
    // Eliding on the left keeps the end of the text: a 300-pixel-wide row gives it at most 150
    // pixels.
    const QString texto = pintor->fontMetrics().elidedText(tabla, Qt::ElideLeft, area.width() / 2);
    pintor->drawText(area.adjusted(0, 0, -6, 0), Qt::AlignRight | Qt::AlignVCenter, texto);
    pintor->restore();
}

class DelegadoEntradas final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *pintor, const QStyleOptionViewItem &opcion, const QModelIndex &indice) const override
    {
        QStyledItemDelegate::paint(pintor, opcion, indice);
        PintarTabla(pintor, opcion.rect, Tabla(indice), opcion.palette, opcion.state & QStyle::State_Selected);
    }
};

} // namespace

ElegidorDefiniciones::ElegidorDefiniciones(QWidget *parent) : QComboBox(parent)
{
    view()->setItemDelegate(new DelegadoEntradas(this));
}

void ElegidorDefiniciones::paintEvent(QPaintEvent *evento)
{
    QComboBox::paintEvent(evento);
    // With no current entry (the placeholder showing) there is nothing to add.
    if (currentIndex() < 0)
        return;
    QStyleOptionComboBox opcion;
    initStyleOption(&opcion);
    const QRect texto = style()->subControlRect(QStyle::CC_ComboBox, &opcion, QStyle::SC_ComboBoxEditField, this);
    QPainter pintor(this);
    PintarTabla(&pintor, texto, Tabla(model()->index(currentIndex(), 0)), palette(), false);
}
