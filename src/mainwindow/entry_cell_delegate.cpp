#include "mainwindow/entry_cell_delegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QTextLayout>
#include <QToolTip>

namespace corvella::mainwindow {

QStringList captionLines(const QString& caption, const QFont& font, int width, int maxLines)
{
    QString text = caption;
    for (QChar& c : text)
        if (c == '\n' || c == '\r' || c == '\t' || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            c = ' ';
    QStringList lines;
    if (text.isEmpty() || width <= 0 || maxLines <= 0)
        return lines;

    const QFontMetrics metrics(font);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (lines.size() + 1 == maxLines) {
            lines << metrics.elidedText(text.mid(line.textStart()).trimmed(), Qt::ElideRight,
                                        width);
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

EntryCellDelegate::EntryCellDelegate(QSize cell, int iconSize, QObject* parent)
    : QStyledItemDelegate(parent), cell_(cell), iconSize_(iconSize)
{
}

void EntryCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const
{
    QStyleOptionViewItem item(option);
    initStyleOption(&item, index);
    const QWidget* widget = item.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &item, painter, widget);

    const QRect cell = item.rect;
    const bool selected = item.state & QStyle::State_Selected;
    const QRect iconArea(cell.x() + (cell.width() - iconSize_) / 2, cell.y() + margin, iconSize_,
                         iconSize_);
    item.icon.paint(painter, iconArea, Qt::AlignCenter, selected ? QIcon::Selected : QIcon::Normal);

    const int textWidth = cell.width() - 2 * margin;
    const QFontMetrics metrics(item.font);
    painter->save();
    painter->setFont(item.font);
    painter->setPen(item.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    int top = iconArea.bottom() + 1 + margin;
    for (const QString& line : captionLines(item.text, item.font, textWidth, captionLineCount)) {
        painter->drawText(QRect(cell.x() + margin, top, textWidth, metrics.lineSpacing()),
                          Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, line);
        top += metrics.lineSpacing();
    }
    painter->restore();

    if (item.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(item);
        focus.backgroundColor = item.palette.color(selected ? QPalette::Highlight : QPalette::Base);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
}

// The caption as stored, for the entries whose cell shows only part of it.
bool EntryCellDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                  const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    QToolTip::showText(event->globalPos(), index.data(Qt::DisplayRole).toString(), view->viewport(),
                       option.rect);
    return true;
}

} // namespace corvella::mainwindow
