#include "ArticleTreeView.h"

#include "ArticleTreeModel.h"
#include "common/UiLooks.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QMetaProperty>
#include <QMimeData>
#include <QPainter>
#include <QStyleOption>
#include <QStyledItemDelegate>

#include <utility>

// Renaming goes through the window rather than straight into the model: the window remembers the old
// caption when the editor opens and checks the new one before the tree takes it.
class ArticleTreeView::CaptionDelegate : public QStyledItemDelegate {
public:
    explicit CaptionDelegate(ArticleTreeView* view) : QStyledItemDelegate(view), view_(view) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        emit view_->captionEditing(view_, ArticleTreeModel::nodeOf(index));
        return QStyledItemDelegate::createEditor(parent, option, index);
    }

    // Without whole-row highlight the item is painted as wide as its caption, so the selection ends
    // with the text.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (view_->rowSelect_) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem filled = option;
        initStyleOption(&filled, index);
        const QStyle* style = view_->style();
        const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &filled, view_);
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view_) + 1;
        // The style keeps the margin on both sides of the text; a pixel short and the caption is shortened.
        const int width = text.left() - filled.rect.left() +
                          filled.fontMetrics.horizontalAdvance(filled.text) + 2 * margin + 1;
        QStyleOptionViewItem caption = option;
        caption.rect.setWidth(std::min(option.rect.width(), width));
        QStyledItemDelegate::paint(painter, caption, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
        const QString caption = editor->metaObject()->userProperty().read(editor).toString();
        emit view_->captionEdited(view_, ArticleTreeModel::nodeOf(index), caption);
    }

private:
    ArticleTreeView* view_;
};

namespace {

bool isNodeDrag(const QDropEvent* event) {
    return event->mimeData()->hasFormat(ArticleTreeModel::NodeMimeType);
}

} // namespace

ArticleTreeView::ArticleTreeView(QWidget* parent) : QTreeView(parent) {
    setHeaderHidden(true);
    setIndentation(19);
    setFont(formFont());
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new CaptionDelegate(this));
    setReadOnly(true);
    setRowSelect(true);
    setContextMenuEnabled(false);
    setNodeDragging(false);
    // A right click selects the node under the mouse already (QAbstractItemView does so for any button).

    // The selection stays visible when the tree loses the focus.
    QPalette p = palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        p.setColor(QPalette::Inactive, role, p.color(QPalette::Active, role));
    setPalette(p);
}

void ArticleTreeView::setArticleTree(zelmara::ArticleTree& tree) {
    auto* old = model_;
    model_ = new ArticleTreeModel(tree, this);
    setModel(model_);
    // Connected after the view's and the selection model's own handlers, so it runs after them.
    connect(model_, &QAbstractItemModel::rowsRemoved, this, &ArticleTreeView::afterRowsRemoved);
    delete old;
}

zelmara::ArticleTree& ArticleTreeView::articleTree() const {
    return model_->articleTree();
}

zelmara::ArticleNode* ArticleTreeView::selectedNode() const {
    return ArticleTreeModel::nodeOf(currentIndex());
}

void ArticleTreeView::selectNode(const zelmara::ArticleNode& node) {
    selectNodeInPlace(node);
    scrollTo(model_->indexOf(&node));
}

void ArticleTreeView::selectNodeInPlace(const zelmara::ArticleNode& node) {
    selectionModel()->setCurrentIndex(model_->indexOf(&node), QItemSelectionModel::ClearAndSelect);
}

void ArticleTreeView::expandOneLevel(const zelmara::ArticleNode& node) {
    expand(model_->indexOf(&node));
}

bool ArticleTreeView::isNodeExpanded(const zelmara::ArticleNode& node) const {
    return isExpanded(model_->indexOf(&node));
}

void ArticleTreeView::setNodeExpanded(const zelmara::ArticleNode& node, bool expanded) {
    setExpanded(model_->indexOf(&node), expanded);
}

zelmara::ArticleNode* ArticleTreeView::nodeAtRow(QPoint point) const {
    // The first column spans the indentation, so probing at its left edge finds the row at any x.
    return ArticleTreeModel::nodeOf(indexAt(QPoint(columnViewportPosition(0), point.y())));
}

void ArticleTreeView::confirmOpenRename() {
    if (state() != EditingState)
        return;
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void ArticleTreeView::setReadOnly(bool readOnly) {
    // A renaming still open is confirmed, as leaving edit mode commits an article's edit too.
    if (readOnly)
        confirmOpenRename();
    setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                             : QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::DoubleClicked);
}

void ArticleTreeView::setRowSelect(bool rowSelect) {
    rowSelect_ = rowSelect;
    setSelectionBehavior(rowSelect ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    setAllColumnsShowFocus(rowSelect);
    viewport()->update();
}

void ArticleTreeView::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    QTreeView::drawRow(painter, option, index);
    if (rowSelect_ || !selectionModel()->isSelected(index))
        return;
    // The style highlights a selected row's indentation as well; without whole-row highlight it is
    // painted over plain, with its branch lines and arrow.
    const int left = columnViewportPosition(0);
    const QRect indentation(left, option.rect.top(), visualRect(index).left() - left, option.rect.height());
    painter->fillRect(indentation, option.palette.brush(QPalette::Base));
    drawBranches(painter, indentation, index);
}

void ArticleTreeView::setContextMenuEnabled(bool enabled) {
    setContextMenuPolicy(enabled ? Qt::CustomContextMenu : Qt::NoContextMenu);
}

void ArticleTreeView::setNodeDragging(bool enabled) {
    // Qt's own drop handling would ask the model to insert and remove rows; the window moves the node
    // in the tree instead, so the view draws its own drop target.
    setDragDropMode(enabled ? QAbstractItemView::DragDrop : QAbstractItemView::NoDragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setDropIndicatorShown(false);
}

void ArticleTreeView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTreeView::currentChanged(current, previous);
    if (holdNotice_) {
        noticeHeld_ = true;
        return;
    }
    emit nodeChanged(this, ArticleTreeModel::nodeOf(current));
}

// Qt moves the current index off the rows to be removed while they are still in the tree, so a page
// composed then would still list them and number later nodes wrongly. The notice waits until they are gone.
void ArticleTreeView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) {
    holdNotice_ = true;
    QTreeView::rowsAboutToBeRemoved(parent, start, end);
}

void ArticleTreeView::afterRowsRemoved() {
    holdNotice_ = false;
    if (std::exchange(noticeHeld_, false))
        emit nodeChanged(this, selectedNode());
}

void ArticleTreeView::startDrag(Qt::DropActions) {
    const QModelIndex index = currentIndex();
    if (!index.isValid())
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(model_->mimeData({index}));
    drag->setPixmap(viewport()->grab(visualRect(index)));
    // The node is moved by the drop itself; nothing is left for the drag's end to do.
    drag->exec(Qt::MoveAction, Qt::MoveAction);
}

void ArticleTreeView::dragEnterEvent(QDragEnterEvent* event) {
    QTreeView::dragEnterEvent(event);
    dragMoveEvent(event);
}

// Only the trees' own nodes are accepted; the node under the pointer is marked as the drop target.
void ArticleTreeView::dragMoveEvent(QDragMoveEvent* event) {
    QTreeView::dragMoveEvent(event); // scrolls near the edges
    if (!qobject_cast<ArticleTreeView*>(event->source()) || !isNodeDrag(event)) {
        event->ignore();
        endDragOver();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    const QModelIndex target = model_->indexOf(nodeAtRow(event->position().toPoint()));
    if (target != dropTarget_) {
        dropTarget_ = target;
        viewport()->update();
    }
}

void ArticleTreeView::dragLeaveEvent(QDragLeaveEvent* event) {
    QTreeView::dragLeaveEvent(event);
    endDragOver();
}

void ArticleTreeView::dropEvent(QDropEvent* event) {
    endDragOver();
    if (!isNodeDrag(event)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    emit nodeDropped(this, event->position().toPoint());
}

void ArticleTreeView::endDragOver() {
    stopAutoScroll();
    setState(NoState);
    dropTarget_ = QPersistentModelIndex();
    viewport()->update();
}

void ArticleTreeView::paintEvent(QPaintEvent* event) {
    QTreeView::paintEvent(event);
    if (!dropTarget_.isValid())
        return;
    QPainter painter(viewport());
    QStyleOption option;
    option.initFrom(this);
    const QRect caption = visualRect(dropTarget_);
    option.rect =
        QRect(caption.left(), caption.top(), viewport()->width() - caption.left(), caption.height());
    style()->drawPrimitive(QStyle::PE_IndicatorItemViewItemDrop, &option, &painter, this);
}
