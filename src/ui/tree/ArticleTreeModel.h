#pragma once

// A thin item model over one article tree: each index points at its node, and every structural
// change of the tree arrives through the observer and is passed on as Qt's row notices. Captions are
// editable and nodes draggable, but the model changes nothing itself: a rename or a drop is handed to
// the window, which applies it to the tree.

#include "zelmara/data/ArticleTree.h"

#include <QAbstractItemModel>

class ArticleTreeModel : public QAbstractItemModel, public zelmara::TreeObserver {
    Q_OBJECT
public:
    explicit ArticleTreeModel(zelmara::ArticleTree& tree, QObject* parent = nullptr);
    ~ArticleTreeModel() override;

    zelmara::ArticleTree& articleTree() const { return tree_; }
    QModelIndex indexOf(const zelmara::ArticleNode* node) const;
    static zelmara::ArticleNode* nodeOf(const QModelIndex& index);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // A dragged node travels as its tree's selection, not as data; the format only tells a node drag
    // from anything else dropped on the tree.
    static inline const QString NodeMimeType = QStringLiteral("application/x-zelmara-node");
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;

    void aboutToInsert(const zelmara::ArticleNode* parent, int row) override;
    void inserted() override;
    void aboutToRemove(const zelmara::ArticleNode* parent, int row) override;
    void removed() override;
    void aboutToMove(const zelmara::ArticleNode* sourceParent, int sourceRow,
                     const zelmara::ArticleNode* destinationParent, int destinationRow) override;
    void moved() override;
    void captionChanged(const zelmara::ArticleNode& node) override;
    void aboutToReset() override;
    void reset() override;

private:
    void refreshPersistentIndexes();

    zelmara::ArticleTree& tree_;
    // Qt refuses a move that leaves the node where it is; such a move is announced as a layout change.
    bool moveAsLayoutChange_ = false;
};
