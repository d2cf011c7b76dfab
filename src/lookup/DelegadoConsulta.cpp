/*
 * Paints a lookup cell in two strokes: the style draws the item's panel (selection, hover, focus)
 * with the text emptied, then the text is drawn by hand on one line inside the style's text
 * rectangle, elided only when it is wider. Cells with a check box or an icon go whole to the stock
 * paint.
 */
#include "DelegadoConsulta.h"

#include <QApplication>
#include <QPainter>

void DelegadoConsulta::paint(QPainter *pintor, const QStyleOptionViewItem &opcion, const QModelIndex &indice) const
{
    QStyleOptionViewItem o = opcion;
    initStyleOption(&o, indice);
    // Check boxes and icons keep the stock delegate's layout, which is given the untouched option.
    if (o.features & (QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration)) {
        QStyledItemDelegate::paint(pintor, opcion, indice);
        return;
    }
    const QWidget *vista = o.widget;
    QStyle *estilo = vista ? vista->style() : QApplication::style();
    // The panel: selection and hover, as the look draws them.
    const QString texto = o.text;
    o.text.clear();
    estilo->drawControl(QStyle::CE_ItemViewItem, &o, pintor, vista);

    const QRect area = estilo->subElementRect(QStyle::SE_ItemViewItemText, &o, vista);
    // The text keeps the focus frame's margin plus one pixel off each side: with a metric of 2 the
    // line is 3 px narrower at either end.
    const int margen = estilo->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, vista) + 1;
    const QRect linea = area.adjusted(margen, 0, -margen, 0);
    const QPalette::ColorGroup grupo = !(o.state & QStyle::State_Enabled) ? QPalette::Disabled
        : (o.state & QStyle::State_Active)                                 ? QPalette::Normal
                                                                           : QPalette::Inactive;
    pintor->save();
    pintor->setFont(o.font);
    pintor->setPen(o.state & QStyle::State_Selected ? o.palette.color(grupo, QPalette::HighlightedText)
                                                    : o.palette.color(grupo, QPalette::Text));
    const QFontMetrics medida(o.font);
    const QString visible = medida.horizontalAdvance(texto) > linea.width()
        ? medida.elidedText(texto, o.textElideMode, linea.width())
        : texto;
    pintor->drawText(linea, int(o.displayAlignment) | Qt::TextSingleLine, visible);
    pintor->restore();
}
