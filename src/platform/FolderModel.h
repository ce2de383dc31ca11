#pragma once

#include <QStandardItemModel>
#include <QString>

namespace plova {

// The folders of one drive for a folder list: the drive's folders at the top, each folder's own
// read when it is first opened. Reading happens at once, never in the background, so rows never
// appear above or below the one the user is aiming at while the list is in use.
class FolderModel : public QStandardItemModel
{
public:
    explicit FolderModel(QObject* parent = nullptr);

    // Shows the folders of the drive (or any folder) `root`.
    void setRoot(const QString& root);
    const QString& root() const { return m_root; }

    // The row of a folder below the root, its parent folders read on the way; invalid for a path
    // outside the root or one that does not exist.
    QModelIndex index(const QString& path);
    using QStandardItemModel::index;
    // The folder a row stands for.
    QString filePath(const QModelIndex& index) const;

    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    void read(QStandardItem* item, const QString& folder);

    QString m_root;
};

} // namespace plova
