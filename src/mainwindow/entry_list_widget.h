#pragma once

#include "mainwindow/entry_list_view.h"
#include "mainwindow/icon_image_list.h"

#include <QListView>

namespace corvella::mainwindow {

// The list view of entries: large icons with captions. A double click counts anywhere in the
// view, on an item or on empty space, since launching reads whatever is selected then.
// The effect a file drag over the list shows: copy when the source allows it, else move, else
// link; Shift asks for move, Ctrl for copy, both together refuse the drop.
Qt::DropAction dropFeedback(Qt::DropActions possible, Qt::KeyboardModifiers keys);

// The local files a drag carries; empty when it carries anything else.
QStringList droppedFiles(const QMimeData* data);

class EntryListModel;

class EntryListWidget final : public QListView, public EntryListView {
    Q_OBJECT
public:
    EntryListWidget(const IconImageList& images, QWidget* parent);

    void removeAllItems() override;
    void appendItem(const std::string& caption, int imageIndex) override;
    void appendItems(std::vector<ListedEntry> entries) override;
    void appendListing(std::vector<std::string> captions, const ListingImages& images) override;
    int selectedIndex() const override;
    std::string itemCaption(int index) const override;
    void removeItem(int index) override;
    int count() const;

    // Files dropped on the view reach filesDropped; nothing else is taken.
    void acceptFileDrops(bool accept)
    {
        setAcceptDrops(accept);
        viewport()->setAcceptDrops(accept);
    }

signals:
    void doubleClickedAnywhere();
    // Return or Enter on a selected entry, which starts it as a double click does.
    void launchWanted();
    // The Delete key, which asks as the menu's delete command does.
    void deleteWanted();
    void contextMenuWanted(const QPoint& globalPosition);
    void filesDropped(const QStringList& paths);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    EntryListModel* entries_;
};

} // namespace corvella::mainwindow
