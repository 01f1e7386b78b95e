#pragma once

// Widgets and actions reached by their object names, as the tests find them.

#include <QObject>
#include <QtGlobal>

// The child of `parent` called `name`, at any depth. Asking for one that is not there stops the test.
template <typename T> T* childNamed(const QObject* parent, const char* name) {
    T* found = parent->findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no child called %s", name);
    return found;
}
