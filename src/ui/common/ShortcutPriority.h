#pragma once

// Keeps a window's own shortcuts working wherever the focus is in it. A line edit claims Ctrl+E for
// itself on desktops with Emacs-style keys (the end of the line), and every text widget claims some
// keys this way before the shortcuts are looked at. Installed on the application, this filter
// refuses those claims for the given actions' keys, so the shortcut wins.

#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QWidget;

class ShortcutPriority : public QObject {
public:
    // Lives as long as `window`, its parent.
    ShortcutPriority(QWidget* window, QList<QAction*> actions);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    QList<QPointer<QAction>> actions_;
};
