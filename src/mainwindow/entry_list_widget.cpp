/*
 * Shows the entry model as a fixed grid of icon cells and turns user input into signals. The
 * constructor sizes each grid cell for an icon and captionLineCount caption lines and gives the
 * delegate a slightly smaller cell; the EntryListView methods pass straight to the model. Return
 * or Enter, Delete, double clicks and context menus only emit signals, and the drag handlers
 * accept a drag only when droppedFiles finds local files and dropFeedback picks an action,
 * emitting filesDropped on the drop.
 */
#include "mainwindow/entry_list_widget.h"

#include "mainwindow/entry_cell_delegate.h"
#include "mainwindow/entry_list_model.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

namespace corvella::mainwindow {

namespace {
constexpr int entryIconSize = 32;
// Grid cell width in pixels; the height follows from the font.
constexpr int cellWidth = 84;
} // namespace

EntryListWidget::EntryListWidget(const IconImageList& images, QWidget* parent)
    : QListView(parent), entries_(new EntryListModel(images, this))
{
    setModel(entries_);
    setViewMode(QListView::IconMode);
    setIconSize(QSize(entryIconSize, entryIconSize));
    // Every entry gets a whole cell of the grid: room for the icon and two lines of caption.
    const int margin = EntryCellDelegate::margin;
    // Margin above the icon, the icon, two margins below it, two caption lines, then two margins
    // at the bottom; with margin 3 and a line spacing of 16 that is 9 + 32 + 32 + 6 = 79.
    const QSize grid(cellWidth,
                     3 * margin + entryIconSize +
                         EntryCellDelegate::captionLineCount * fontMetrics().lineSpacing() +
                         2 * margin);
    setGridSize(grid);
    // The delegate's cell is two pixels narrower and lower than the grid cell.
    setItemDelegate(new EntryCellDelegate(grid - QSize(2, 2), entryIconSize, this));
    // Static movement keeps entries from being dragged around inside the view.
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Uniform sizes, and laying out 500 items per batch, keep a listing of thousands from holding
    // up the first paint.
    setUniformItemSizes(true);
    setLayoutMode(QListView::Batched);
    setBatchSize(500);
}

void EntryListWidget::removeAllItems()
{
    entries_->clear();
}

void EntryListWidget::appendItem(const std::string& caption, int imageIndex)
{
    // One entry goes to the model as a one-element list.
    entries_->append({{caption, imageIndex}});
}

void EntryListWidget::appendItems(std::vector<ListedEntry> entries)
{
    entries_->append(std::move(entries));
}

void EntryListWidget::appendListing(std::vector<std::string> captions, const ListingImages& images)
{
    entries_->appendListing(std::move(captions), images);
}

int EntryListWidget::selectedIndex() const
{
    const auto selected = selectionModel()->selectedIndexes();
    // With single selection there is at most one selected index; its row is the entry's index.
    return selected.isEmpty() ? -1 : selected.front().row();
}

std::string EntryListWidget::itemCaption(int index) const
{
    return entries_->caption(index);
}

void EntryListWidget::removeItem(int index)
{
    entries_->remove(index);
    // The toolkit would select the neighbour; the next delete or change must not hit it unasked.
    clearSelection();
}

int EntryListWidget::count() const
{
    return entries_->rowCount();
}

void EntryListWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The base handler runs first, so a click on an item has selected it before the signal goes
    // out.
    QListView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit doubleClickedAnywhere();
}

void EntryListWidget::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // The keypad modifier is ignored so the keypad's Enter counts as a plain key.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    // Without a selection, Return and Enter go on to the base class.
    if (plain && (key == Qt::Key_Return || key == Qt::Key_Enter) && selectedIndex() >= 0) {
        emit launchWanted();
        return;
    }
    if (plain && key == Qt::Key_Delete) {
        emit deleteWanted();
        return;
    }
    QListView::keyPressEvent(event);
}

void EntryListWidget::contextMenuEvent(QContextMenuEvent* event)
{
    // A right press on empty space selects nothing, as a left one does, so the menu's commands
    // never act on an entry selected long before.
    if (event->reason() == QContextMenuEvent::Mouse && !indexAt(event->pos()).isValid())
        clearSelection();
    // The view shows no menu itself; a menu opened from the keyboard keeps the selection.
    emit contextMenuWanted(event->globalPos());
}

// With copy and move possible and Shift held the result is move; with only link possible and Ctrl
// held it is ignore.
Qt::DropAction dropFeedback(Qt::DropActions possible, Qt::KeyboardModifiers keys)
{
    const bool shift = keys & Qt::ShiftModifier;
    const bool control = keys & Qt::ControlModifier;
    if (shift && control)
        return Qt::IgnoreAction;
    if (shift)
        return possible & Qt::MoveAction ? Qt::MoveAction : Qt::IgnoreAction;
    if (control)
        return possible & Qt::CopyAction ? Qt::CopyAction : Qt::IgnoreAction;
    for (const auto action : {Qt::CopyAction, Qt::MoveAction, Qt::LinkAction})
        if (possible & action)
            return action;
    return Qt::IgnoreAction;
}

QStringList droppedFiles(const QMimeData* data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls()) {
        // One URL that is not a local file refuses the whole drag, not only that URL.
        if (!url.isLocalFile())
            return {};
        files << url.toLocalFile();
    }
    return files;
}

namespace {
template <typename Event> void showFeedback(Event* event)
{
    // Enter and move share one check, so the pointer shows the same verdict dropEvent will reach.
    const auto action = droppedFiles(event->mimeData()).isEmpty()
                            ? Qt::IgnoreAction
                            : dropFeedback(event->possibleActions(), event->modifiers());
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}
} // namespace

void EntryListWidget::dragEnterEvent(QDragEnterEvent* event)
{
    showFeedback(event);
}

void EntryListWidget::dragMoveEvent(QDragMoveEvent* event)
{
    showFeedback(event);
}

void EntryListWidget::dropEvent(QDropEvent* event)
{
    // Checked again at the drop, as the modifier keys may have changed since the last move.
    const auto action = dropFeedback(event->possibleActions(), event->modifiers());
    const auto files = droppedFiles(event->mimeData());
    if (files.isEmpty() || action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
    emit filesDropped(files);
}

} // namespace corvella::mainwindow
