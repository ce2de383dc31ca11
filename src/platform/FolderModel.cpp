/*
 * Builds a tree of folders on demand, reading one level of the file system at a time. Each folder
 * row carries its path and a flag telling whether its subfolders have been read. hasChildren and
 * canFetchMore consult the flag, fetchMore fills in the level, and index uses the same route while
 * it walks down to a path.
 */
#include "FolderModel.h"

#include <QDir>
#include <QFileInfo>

namespace plova {

namespace {

constexpr int PathRole = Qt::UserRole + 1;
constexpr int ReadRole = Qt::UserRole + 2;

} // namespace

FolderModel::FolderModel(QObject* parent) : QStandardItemModel(parent) {}

void FolderModel::setRoot(const QString& root)
{
    clear();
    m_root = QDir::cleanPath(root);
    read(invisibleRootItem(), m_root);
}

void FolderModel::read(QStandardItem* item, const QString& folder)
{
    // Set before listing, so a folder without subfolders also counts as read and is not fetched
    // again.
    if (item != invisibleRootItem())
        item->setData(true, ReadRole);
    const QFileInfoList folders =
        QDir(folder).entryInfoList(QDir::AllDirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    QList<QStandardItem*> rows;
    rows.reserve(folders.size());
    for (const QFileInfo& info : folders) {
        auto* row = new QStandardItem(info.fileName());
        row->setData(info.absoluteFilePath(), PathRole);
        row->setData(false, ReadRole);
        row->setEditable(false);
        rows << row;
    }
    for (QStandardItem* row : rows)
        item->appendRow(row);
}

QModelIndex FolderModel::index(const QString& path)
{
    const QString wanted = QDir::cleanPath(path);
    if (m_root.isEmpty() || wanted == m_root)
        return {};
    // The closing slash keeps a root /data from matching /database; a root of / already has it.
    const QString prefix = m_root.endsWith(QLatin1Char('/')) ? m_root : m_root + QLatin1Char('/');
    if (!wanted.startsWith(prefix))
        return {};
    QStandardItem* item = invisibleRootItem();
    for (const QString& name : wanted.mid(prefix.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        // A level not read yet has no rows to search, so it is fetched first.
        if (!item->data(ReadRole).toBool() && item != invisibleRootItem())
            fetchMore(item->index());
        QStandardItem* found = nullptr;
        for (int row = 0; row < item->rowCount() && !found; ++row) {
            if (item->child(row)->text() == name)
                found = item->child(row);
        }
        if (!found)
            return {};
        item = found;
    }
    return item->index();
}

QString FolderModel::filePath(const QModelIndex& index) const
{
    // An invalid index stands for the root folder, which has no row of its own.
    return index.isValid() ? index.data(PathRole).toString() : m_root;
}

bool FolderModel::hasChildren(const QModelIndex& parent) const
{
    // A folder not read yet may hold folders; once read it shows what it holds.
    if (parent.isValid() && !parent.data(ReadRole).toBool())
        return true;
    return QStandardItemModel::hasChildren(parent);
}

bool FolderModel::canFetchMore(const QModelIndex& parent) const
{
    return parent.isValid() && !parent.data(ReadRole).toBool();
}

void FolderModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    read(itemFromIndex(parent), filePath(parent));
}

} // namespace plova
