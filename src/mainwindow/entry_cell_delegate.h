#pragma once

#include <QStyledItemDelegate>

namespace corvella::mainwindow {

// The caption as a cell `width` pixels wide shows it: wrapped at word boundaries (anywhere in
// words too long for a line), at most `maxLines` lines, the last one elided when the caption
// goes on beyond it. Line breaks and tabs in a caption count as blanks.
QStringList captionLines(const QString& caption, const QFont& font, int width, int maxLines = 2);

// Paints an entry as icon views do: every entry in a cell of the same size, its icon centred
// above its caption, the caption on at most two lines. The whole caption is the tooltip.
class EntryCellDelegate final : public QStyledItemDelegate {
public:
    EntryCellDelegate(QSize cell, int iconSize, QObject* parent);

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return cell_; }
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    static constexpr int margin = 3;
    static constexpr int captionLineCount = 2;

    // Where a cell's caption lines stand, starting at `top`: as wide as the widest line, centred.
    static QRect captionBox(const QStyleOptionViewItem& item, const QStringList& lines, int top);

private:
    QSize cell_;
    int iconSize_;
};

} // namespace corvella::mainwindow
