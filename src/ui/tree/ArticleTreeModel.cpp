/*
 * Presents an article tree as a one-column Qt item model whose indexes carry node pointers. The
 * tree reports each change through the observer calls, and each change is bracketed in Qt's begin
 * and end notices. A move that Qt refuses is announced as a layout change instead, with the
 * persistent indexes rebuilt from their nodes. A drag carries its node's absolute index in the
 * tree under the node MIME type, and only moves are offered.
 */
#include "ArticleTreeModel.h"

#include "common/Cp1251Codec.h"

#include <QMimeData>

using zelmara::ArticleNode;

ArticleTreeModel::ArticleTreeModel(zelmara::ArticleTree& tree, QObject* parent)
    : QAbstractItemModel(parent), tree_(tree) {
    // Registers the model so the tree's changes reach it; the destructor clears the registration
    // again.
    tree_.setObserver(this);
}

ArticleTreeModel::~ArticleTreeModel() {
    tree_.setObserver(nullptr);
}

QModelIndex ArticleTreeModel::indexOf(const ArticleNode* node) const {
    // The node's row within its parent becomes the index row. A null node gives the invalid index
    // that top-level rows hang under.
    return node ? createIndex(node->row(), 0, node) : QModelIndex();
}

ArticleNode* ArticleTreeModel::nodeOf(const QModelIndex& index) {
    // An invalid index stands for the top level and yields null.
    return index.isValid() ? static_cast<ArticleNode*>(index.internalPointer()) : nullptr;
}

QModelIndex ArticleTreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (!hasIndex(row, column, parent))
        return {};
    const ArticleNode* parentNode = nodeOf(parent);
    // Top-level rows have no parent node, so they are fetched from the tree itself.
    return createIndex(row, column, parentNode ? parentNode->child(row) : tree_.root(row));
}

QModelIndex ArticleTreeModel::parent(const QModelIndex& index) const {
    const ArticleNode* node = nodeOf(index);
    return node ? indexOf(node->parent()) : QModelIndex();
}

int ArticleTreeModel::rowCount(const QModelIndex& parent) const {
    // Only column 0 has children, which is what Qt's tree views expect.
    if (parent.column() > 0)
        return 0;
    const ArticleNode* node = nodeOf(parent);
    return node ? node->childCount() : tree_.rootCount();
}

int ArticleTreeModel::columnCount(const QModelIndex&) const {
    return 1;
}

QVariant ArticleTreeModel::data(const QModelIndex& index, int role) const {
    const ArticleNode* node = nodeOf(index);
    // Only the display and edit roles carry the caption, decoded from CP1251.
    if (!node || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return fromCp1251(node->caption());
}

Qt::ItemFlags ArticleTreeModel::flags(const QModelIndex& index) const {
    // The view decides when captions may be edited and nodes dragged (edit mode only).
    if (!index.isValid())
        return Qt::ItemIsDropEnabled; // below the last node
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled |
           Qt::ItemIsDropEnabled;
}

QStringList ArticleTreeModel::mimeTypes() const {
    return {NodeMimeType};
}

QMimeData* ArticleTreeModel::mimeData(const QModelIndexList& indexes) const {
    if (indexes.isEmpty())
        return nullptr;
    auto* data = new QMimeData;
    // Only the first index is encoded: its node's absolute index in the tree, as decimal text.
    data->setData(NodeMimeType, QByteArray::number(tree_.absoluteIndex(*nodeOf(indexes.first()))));
    return data;
}

Qt::DropActions ArticleTreeModel::supportedDragActions() const {
    return Qt::MoveAction;
}

Qt::DropActions ArticleTreeModel::supportedDropActions() const {
    return Qt::MoveAction;
}

void ArticleTreeModel::aboutToInsert(const ArticleNode* parent, int row) {
    beginInsertRows(indexOf(parent), row, row);
}

void ArticleTreeModel::inserted() {
    endInsertRows();
}

void ArticleTreeModel::aboutToRemove(const ArticleNode* parent, int row) {
    beginRemoveRows(indexOf(parent), row, row);
}

void ArticleTreeModel::removed() {
    endRemoveRows();
}

void ArticleTreeModel::aboutToMove(const ArticleNode* sourceParent, int sourceRow,
                                   const ArticleNode* destinationParent, int destinationRow) {
    // beginMoveRows returns false when the move would leave the node in place. For example, moving
    // row 2 to destination 2 or 3 under the same parent is refused. In that case no move is begun,
    // and a layout change is announced in its place.
    moveAsLayoutChange_ = !beginMoveRows(indexOf(sourceParent), sourceRow, sourceRow,
                                         indexOf(destinationParent), destinationRow);
    if (moveAsLayoutChange_)
        emit layoutAboutToBeChanged();
}

void ArticleTreeModel::moved() {
    if (!moveAsLayoutChange_) {
        endMoveRows();
        return;
    }
    // The flag is cleared first, so the next move starts from the row-move path.
    moveAsLayoutChange_ = false;
    // Persistent indexes must point at the nodes' new rows before the views hear layoutChanged.
    refreshPersistentIndexes();
    emit layoutChanged();
}

void ArticleTreeModel::captionChanged(const ArticleNode& node) {
    const QModelIndex index = indexOf(&node);
    // Both roles return the caption, so both are reported as changed.
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
}

void ArticleTreeModel::aboutToReset() {
    beginResetModel();
}

void ArticleTreeModel::reset() {
    endResetModel();
}

// Node pointers outlive any move, so every persistent index can be rebuilt from its node.
void ArticleTreeModel::refreshPersistentIndexes() {
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before)
        after.append(createIndex(nodeOf(index)->row(), index.column(), index.internalPointer()));
    changePersistentIndexList(before, after);
}
