/*
 * An application-wide filter that handles shortcut-override events for widgets in one window. When
 * an enabled action listed here has the pressed key, the filter ignores the event and consumes it,
 * so no widget takes the key and the shortcut runs.
 */
#include "ShortcutPriority.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

ShortcutPriority::ShortcutPriority(QWidget* window, QList<QAction*> actions)
    : QObject(window), window_(window) {
    // Kept as guarded pointers: an action deleted later reads as null and is skipped.
    for (QAction* action : actions)
        actions_.append(action);
    QCoreApplication::instance()->installEventFilter(this);
}

bool ShortcutPriority::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride)
        return false;
    const auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != window_)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const QKeySequence pressed(key->keyCombination());
    for (const QAction* action : actions_) {
        if (action && action->isEnabled() && action->shortcuts().contains(pressed)) {
            // Not accepted: no widget claims the key, so the shortcut map gets it.
            key->ignore();
            return true;
        }
    }
    return false;
}
