#pragma once

#include "mainwindow/entry_list_view.h"
#include "mainwindow/icon_image_list.h"

#include <QIcon>
#include <QListWidget>

#include <unordered_map>

namespace corvella::mainwindow {

// The list view of entries: large icons with captions. A double click counts anywhere in the
// view, on an item or on empty space, since launching reads whatever is selected then.
class EntryListWidget final : public QListWidget, public EntryListView {
    Q_OBJECT
public:
    EntryListWidget(const IconImageList& images, QWidget* parent);

    void removeAllItems() override;
    void appendItem(const std::string& caption, int imageIndex) override;
    int selectedIndex() const override;
    std::string itemCaption(int index) const override;
    void removeItem(int index) override;

signals:
    void doubleClickedAnywhere();
    void contextMenuWanted(const QPoint& globalPosition);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QIcon iconFor(int imageIndex);

    const IconImageList& images_;
    // Several items often show one decoded image; convert each image to an icon once.
    std::unordered_map<qint64, QIcon> icons_;
    std::unordered_map<qint64, QIcon> previousIcons_;
};

} // namespace corvella::mainwindow
