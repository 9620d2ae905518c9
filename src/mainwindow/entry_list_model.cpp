#include "mainwindow/entry_list_model.h"

#include <QPixmap>

namespace corvella::mainwindow {

EntryListModel::EntryListModel(const IconImageList& images, QObject* parent)
    : QAbstractListModel(parent), images_(images)
{
}

int EntryListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

QVariant EntryListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ListedEntry& entry = entries_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        // Bytes that are not UTF-8 show as replacement characters.
        return QString::fromStdString(entry.caption);
    case Qt::DecorationRole: return iconFor(entry.imageIndex);
    case storedCaptionRole: return QByteArray::fromStdString(entry.caption);
    default: return {};
    }
}

void EntryListModel::clear()
{
    beginResetModel();
    entries_.clear();
    endResetModel();
    previousIcons_ = std::move(icons_);
    icons_.clear();
}

void EntryListModel::append(std::vector<ListedEntry> entries)
{
    if (entries.empty())
        return;
    const int first = rowCount();
    beginInsertRows({}, first, first + static_cast<int>(entries.size()) - 1);
    if (entries_.empty())
        entries_ = std::move(entries);
    else
        entries_.insert(entries_.end(), std::make_move_iterator(entries.begin()),
                        std::make_move_iterator(entries.end()));
    endInsertRows();
}

void EntryListModel::remove(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    beginRemoveRows({}, row, row);
    entries_.erase(entries_.begin() + row);
    endRemoveRows();
}

std::string EntryListModel::caption(int row) const
{
    return row >= 0 && row < rowCount() ? entries_[static_cast<std::size_t>(row)].caption
                                        : std::string();
}

QIcon EntryListModel::iconFor(int imageIndex) const
{
    const QImage image = images_.at(imageIndex);
    if (image.isNull())
        return {};
    const qint64 key = image.cacheKey();
    if (const auto known = icons_.find(key); known != icons_.end())
        return known->second;
    const auto previous = previousIcons_.find(key);
    QIcon icon =
        previous != previousIcons_.end() ? previous->second : QIcon(QPixmap::fromImage(image));
    icons_.emplace(key, icon);
    return icon;
}

} // namespace corvella::mainwindow
