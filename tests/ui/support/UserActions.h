#pragma once

// What a user does to the window, done the same way: keys to the focused widget, the trees' context
// menu opened by a right click and an item clicked in it, renaming in place with F2, typing and Enter,
// and the drop a drag of a node ends with. Each returns false when the user could not have done it.

#include "tree/ArticleTreeView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTimer>

#include <memory>

// Shortcuts reach only the active window, as they do for the user. (isActiveWindow() would also
// say so while a closed menu of the window still holds the activation.)
inline bool makeActive(QWidget* window) {
    if (QApplication::activeWindow() == window)
        return true;
    window->activateWindow();
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
}

// Keys as the user types them, to the widget that has the focus.
inline bool pressKeys(QWidget* window, const QKeySequence& keys) {
    if (!makeActive(window))
        return false;
    QWidget* focused = QApplication::focusWidget();
    QTest::keySequence(focused ? focused : window, keys);
    return true;
}

// The same with the focus put in `widget` first, as a click into it would.
inline bool pressKeysIn(QWidget* widget, const QKeySequence& keys) {
    if (!makeActive(widget->window()))
        return false;
    widget->setFocus();
    QTest::keySequence(widget, keys);
    return true;
}

// Where a right click on the tree hits the selected node, brought into view first; an empty tree's
// top-left corner otherwise.
inline QPoint selectedRowPoint(ArticleTreeView* tree) {
    const QModelIndex selected = tree->currentIndex();
    if (!selected.isValid())
        return {5, 5};
    tree->scrollTo(selected);
    return tree->visualRect(selected).center();
}

// Right-clicks the tree at `point` (viewport coordinates) and, in the menu that opens, clicks the item
// called `action`, or with none closes the menu unused. False when no menu opened or the item was
// disabled (the menu is then closed).
inline bool chooseFromTreeMenu(ArticleTreeView* tree, QPoint point, const char* action) {
    bool chosen = false;
    QObject whileOpen;
    // The menu runs a loop of its own: the item is clicked from within it, once the menu shows.
    QTimer::singleShot(0, &whileOpen, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        chosen = !action;
        for (QAction* item : menu->actions()) {
            if (action && item->objectName() == QLatin1String(action) && item->isEnabled() &&
                item->isVisible()) {
                chosen = true;
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
                return;
            }
        }
        menu->close();
    });
    QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, point);
    // The platform follows a right click with a context menu event; QTest does not.
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, point, tree->viewport()->mapToGlobal(point));
    QCoreApplication::sendEvent(tree->viewport(), &menuEvent);
    // The window the menu came from is the active one again, as on a desktop (the offscreen
    // platform leaves none active after a popup).
    return makeActive(tree->window()) && chosen;
}

inline bool chooseFromTreeMenu(ArticleTreeView* tree, const char* action) {
    return chooseFromTreeMenu(tree, selectedRowPoint(tree), action);
}

// F2 on the selected node, the caption typed over the old one, and `finish` (Enter confirms, Escape
// cancels). QTest types Latin-1 only, so the caption goes in as the line edit's own typing does.
inline bool renameSelected(ArticleTreeView* tree, const QString& caption, Qt::Key finish = Qt::Key_Return) {
    if (!makeActive(tree->window()))
        return false;
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_F2);
    auto* editor = tree->findChild<QLineEdit*>();
    if (!editor)
        return false;
    editor->selectAll();
    editor->insert(caption);
    QTest::keyClick(editor, finish);
    QCoreApplication::processEvents(); // the caption is committed from the event loop
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return !tree->findChild<QLineEdit*>();
}

// The drop that ends a drag of the selected node, at `point` of the tree's viewport. A drag belongs to
// the platform (the offscreen one has none), and the application passes a drop only to where its
// drag entered, so the drop event is handed to the tree's own handler.
struct TreeDropHandler : ArticleTreeView {
    static constexpr void (ArticleTreeView::*drop)(QDropEvent*) = &TreeDropHandler::dropEvent;
};

inline bool dropSelectedNode(ArticleTreeView* tree, QPoint point) {
    const std::unique_ptr<QMimeData> node(tree->model()->mimeData({tree->currentIndex()}));
    QDropEvent drop(point, Qt::MoveAction, node.get(), Qt::LeftButton, {});
    (tree->*TreeDropHandler::drop)(&drop);
    return drop.isAccepted();
}

// Below the last row the tree shows, where a drop moves the dragged node to the end of the tree.
inline QPoint belowLastRow(ArticleTreeView* tree) {
    QModelIndex last = tree->model()->index(tree->model()->rowCount() - 1, 0);
    while (tree->isExpanded(last) && tree->model()->rowCount(last) > 0)
        last = tree->model()->index(tree->model()->rowCount(last) - 1, 0, last);
    const QRect row = tree->visualRect(last);
    return {row.center().x(), row.bottom() + 30};
}

// Types Cyrillic as a keyboard layout delivers it: key events carrying the text (QTest types Latin-1
// only).
inline void typeText(QWidget* widget, const QString& text) {
    QVERIFY(widget);
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}
