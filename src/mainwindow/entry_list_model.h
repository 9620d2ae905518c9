#pragma once

#include "mainwindow/entry_list_view.h"
#include "mainwindow/icon_image_list.h"

#include <QAbstractListModel>
#include <QIcon>

#include <unordered_map>
#include <vector>

namespace corvella::mainwindow {

// The entries the list view shows: a caption and the index of its image in the icon image
// list. A listing of thousands arrives in one piece, and captions and icons are made only
// for the entries the view asks about, that is the ones on screen; so are the images of a
// listing, read as far as its rows on screen.
class EntryListModel final : public QAbstractListModel {
public:
    // The caption as stored, byte for byte, as a QByteArray.
    static constexpr int storedCaptionRole = Qt::UserRole;

    EntryListModel(const IconImageList& images, QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void clear();
    void append(std::vector<ListedEntry> entries);
    void appendListing(std::vector<std::string> captions, ListingImages images);
    void remove(int row);
    std::string caption(int row) const;

private:
    // An entry and, until its image index is asked for, the listing row that finds it.
    struct Row {
        ListedEntry entry;
        std::size_t listingRow = 0;
        bool imageKnown = true;
    };
    void appendRows(std::vector<Row> rows);
    int imageIndexOf(std::size_t row) const;
    QIcon iconFor(int imageIndex) const;

    const IconImageList& images_;
    mutable std::vector<Row> rows_;
    ListingImages listingImages_;
    // Several entries often show one decoded image; each image becomes an icon once. Icons of
    // the listing before stay at hand for the next one; older ones go.
    mutable std::unordered_map<qint64, QIcon> icons_;
    std::unordered_map<qint64, QIcon> previousIcons_;
};

} // namespace corvella::mainwindow
