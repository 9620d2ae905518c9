/*
 * Draws each list entry as an icon-view cell and supplies its tooltip. paint lets the style draw
 * the hover panel without selection, centres the icon at the top of the cell, wraps the caption
 * with captionLines into at most captionLineCount lines, and uses captionBox to place and
 * highlight only the area those lines cover. sizeHint returns the same fixed cell for every index,
 * so the view's grid never depends on a caption. helpEvent answers tooltip requests with the full
 * display text, which captionLines may have elided.
 */
#include "mainwindow/entry_cell_delegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QTextLayout>
#include <QToolTip>

#include <algorithm>

namespace corvella::mainwindow {

QStringList captionLines(const QString& caption, const QFont& font, int width, int maxLines)
{
    QString text = caption;
    // Turning breaks and tabs into blanks first keeps the layout from ending lines on its own, so
    // only the width decides where a line ends.
    for (QChar& c : text)
        if (c == '\n' || c == '\r' || c == '\t' || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            c = ' ';
    QStringList lines;
    // An empty caption, a non-positive width or no allowed lines give an empty list; paint then
    // draws no caption and no highlight.
    if (text.isEmpty() || width <= 0 || maxLines <= 0)
        return lines;

    const QFontMetrics metrics(font);
    QTextLayout layout(text, font);
    QTextOption option;
    // Breaks at word boundaries where possible, and inside a word only when one word is wider than
    // the line.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // On the last allowed line the whole rest of the text is taken, not only what fits, and
        // elided to the width; with maxLines 2, a caption needing three lines gives its first
        // line, then the second and third squeezed into one line ending in an ellipsis.
        if (lines.size() + 1 == maxLines) {
            lines << metrics.elidedText(text.mid(line.textStart()).trimmed(), Qt::ElideRight,
                                        width);
            break;
        }
        // Trimming drops the blank left at a word break, so centring is not skewed by it.
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    // endLayout has to close the beginLayout even when the loop stopped early at the line limit.
    layout.endLayout();
    return lines;
}

// cell is what sizeHint reports for every entry; iconSize is the edge of the square the icon is
// drawn in.
EntryCellDelegate::EntryCellDelegate(QSize cell, int iconSize, QObject* parent)
    : QStyledItemDelegate(parent), cell_(cell), iconSize_(iconSize)
{
}

void EntryCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const
{
    QStyleOptionViewItem item(option);
    // initStyleOption fills text, icon, font and state from the model for this index; working on a
    // copy leaves the caller's option unchanged.
    initStyleOption(&item, index);
    const QWidget* widget = item.widget;
    // Falls back to the application style when the option carries no widget.
    QStyle* style = widget ? widget->style() : QApplication::style();
    const bool selected = item.state & QStyle::State_Selected;
    // The style would place the selection where its own layout puts the text, not where the
    // caption below is drawn: the panel shows hovering only, the caption its own selection.
    QStyleOptionViewItem panel(item);
    panel.state &= ~QStyle::State_Selected;
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &panel, painter, widget);

    const QRect cell = item.rect;
    // Centred horizontally, margin pixels below the cell's top; a cell 82 wide with iconSize 32
    // puts the icon's left edge 25 pixels into the cell.
    const QRect iconArea(cell.x() + (cell.width() - iconSize_) / 2, cell.y() + margin, iconSize_,
                         iconSize_);
    // An icon with a selected variant shows it while the entry is selected.
    item.icon.paint(painter, iconArea, Qt::AlignCenter, selected ? QIcon::Selected : QIcon::Normal);

    // The caption leaves margin on each side: an 82-pixel cell gives lines of at most 76 pixels.
    const QStringList lines =
        captionLines(item.text, item.font, cell.width() - 2 * margin, captionLineCount);
    // The caption starts one margin below the icon's last pixel row; bottom() is inclusive, hence
    // the + 1.
    const QRect caption = captionBox(item, lines, iconArea.bottom() + 1 + margin);
    // Disabled wins over everything; otherwise the active window's colours apply, else the
    // inactive ones.
    const QPalette::ColorGroup group = !(item.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (item.state & QStyle::State_Active) ? QPalette::Active
                                                                             : QPalette::Inactive;
    // The highlight covers only the caption box, and only when there is a caption to cover.
    if (selected && !lines.isEmpty())
        painter->fillRect(caption, item.palette.brush(group, QPalette::Highlight));
    // save and restore keep the font and pen set here from reaching whatever paints after this
    // cell.
    painter->save();
    painter->setFont(item.font);
    painter->setPen(
        item.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    const int lineSpacing = QFontMetrics(item.font).lineSpacing();
    int top = caption.top();
    for (const QString& line : lines) {
        // Each line gets its own rectangle one lineSpacing tall, centred in the box;
        // TextSingleLine keeps drawText from wrapping it again.
        painter->drawText(QRect(caption.left(), top, caption.width(), lineSpacing),
                          Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, line);
        top += lineSpacing;
    }
    painter->restore();

    if (item.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        // Copies only the QStyleOption part of the item (rect, state, palette) into the focus
        // option.
        focus.QStyleOption::operator=(item);
        // Tells the style what background the focus frame is drawn against.
        focus.backgroundColor = item.palette.color(group, QPalette::Base);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
}

// Width is the widest line plus a margin on each side, capped at the cell's width, and centred in
// the cell; height is lines × lineSpacing, so an empty list gives a zero-height box. A widest line
// of 50 in an 82-wide cell gives a box 56 wide starting 13 pixels in.
QRect EntryCellDelegate::captionBox(const QStyleOptionViewItem& item, const QStringList& lines,
                                    int top)
{
    const QFontMetrics metrics(item.font);
    int widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    const int width = std::min(widest + 2 * margin, item.rect.width());
    return {item.rect.x() + (item.rect.width() - width) / 2, top, width,
            static_cast<int>(lines.size()) * metrics.lineSpacing()};
}

// The caption as stored, for the entries whose cell shows only part of it.
bool EntryCellDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                  const QStyleOptionViewItem& option, const QModelIndex& index)
{
    // Other help events and invalid indexes go to the base class; a tooltip is shown for every
    // valid entry, elided or not.
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    // option.rect bounds the tooltip, so it closes once the pointer leaves the cell.
    QToolTip::showText(event->globalPos(), index.data(Qt::DisplayRole).toString(), view->viewport(),
                       option.rect);
    return true;
}

} // namespace corvella::mainwindow
