/*
 * Holds the rows the entry list shows and builds their data only when asked. Rows come from
 * append, with image indexes already set, or from appendListing, whose rows keep only their
 * listing row until data asks for an icon; imageIndexOf then calls the ListingImages function once
 * for that row and keeps the answer. iconFor turns an image of the shared IconImageList into a
 * QIcon once per image cache key, and clear sets the current icons aside so the next listing can
 * reuse those of images it shares.
 */
#include "mainwindow/entry_list_model.h"

#include <QPixmap>

namespace corvella::mainwindow {

EntryListModel::EntryListModel(const IconImageList& images, QObject* parent)
    : QAbstractListModel(parent), images_(images)
{
}

int EntryListModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: only the invisible root has children.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant EntryListModel::data(const QModelIndex& index, int role) const
{
    // checkIndex turns away indexes of another model, out of range or with a parent, so rows_ is
    // only read within bounds.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const auto row = static_cast<std::size_t>(index.row());
    const ListedEntry& entry = rows_[row].entry;
    switch (role) {
    case Qt::DisplayRole:
        // Bytes that are not UTF-8 show as replacement characters.
        return QString::fromStdString(entry.caption);
    // Asking for the icon is what makes a listing row's image get read.
    case Qt::DecorationRole: return iconFor(imageIndexOf(row));
    case storedCaptionRole: return QByteArray::fromStdString(entry.caption);
    default: return {};
    }
}

void EntryListModel::clear()
{
    beginResetModel();
    rows_.clear();
    listingImages_ = nullptr;
    endResetModel();
    // Done after the reset: the icons of this listing replace those kept from the one before,
    // which are dropped here, so an icon survives one clear.
    previousIcons_ = std::move(icons_);
    icons_.clear();
}

void EntryListModel::append(std::vector<ListedEntry> entries)
{
    std::vector<Row> rows;
    rows.reserve(entries.size());
    for (auto& entry : entries)
        rows.push_back({std::move(entry)});
    appendRows(std::move(rows));
}

void EntryListModel::appendListing(std::vector<std::string> captions, ListingImages images)
{
    std::vector<Row> rows;
    rows.reserve(captions.size());
    for (std::size_t row = 0; row < captions.size(); ++row)
        rows.push_back({{std::move(captions[row])}, row, false});
    listingImages_ = std::move(images);
    appendRows(std::move(rows));
}

void EntryListModel::appendRows(std::vector<Row> rows)
{
    if (rows.empty())
        return;
    const int first = rowCount();
    beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
    if (rows_.empty())
        rows_ = std::move(rows);
    else
        rows_.insert(rows_.end(), std::make_move_iterator(rows.begin()),
                     std::make_move_iterator(rows.end()));
    endInsertRows();
}

int EntryListModel::imageIndexOf(std::size_t index) const
{
    Row& row = rows_[index];
    if (!row.imageKnown) {
        // Without a listing function an unread row gets −1, no image.
        row.entry.imageIndex = listingImages_ ? listingImages_(row.listingRow) : -1;
        row.imageKnown = true;
    }
    return row.entry.imageIndex;
}

void EntryListModel::remove(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    beginRemoveRows({}, row, row);
    rows_.erase(rows_.begin() + row);
    endRemoveRows();
}

std::string EntryListModel::caption(int row) const
{
    return row >= 0 && row < rowCount() ? rows_[static_cast<std::size_t>(row)].entry.caption
                                        : std::string();
}

QIcon EntryListModel::iconFor(int imageIndex) const
{
    // at returns a null image for −1 or a released index, and that gives an empty icon.
    const QImage image = images_.at(imageIndex);
    if (image.isNull())
        return {};
    // Keyed by QImage::cacheKey, so rows sharing one image share one icon.
    const qint64 key = image.cacheKey();
    if (const auto known = icons_.find(key); known != icons_.end())
        return known->second;
    const auto previous = previousIcons_.find(key);
    // An icon kept from the previous listing is carried into the current map, so it also survives
    // the next clear.
    QIcon icon =
        previous != previousIcons_.end() ? previous->second : QIcon(QPixmap::fromImage(image));
    icons_.emplace(key, icon);
    return icon;
}

} // namespace corvella::mainwindow
