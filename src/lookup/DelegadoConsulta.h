#pragma once

#include <QStyledItemDelegate>

// How the lookup list paints a cell: the row's selection and the cell's text
// on one line, cut with an ellipsis only when it does not fit. The stock
// delegate lays every cell's text out as a paragraph at each paint, which is
// most of what a keystroke that scrolls the list costs; cells with a check box
// are left to it.
class DelegadoConsulta final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *pintor, const QStyleOptionViewItem &opcion, const QModelIndex &indice) const override;
};
