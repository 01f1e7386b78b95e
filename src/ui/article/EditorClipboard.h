#pragma once

// The clipboard as the editor uses it.

#include <QString>

class EditorClipboard {
public:
    virtual ~EditorClipboard() = default;
    // Replaces the clipboard's content with the text; throws zelmara::Error when the clipboard refuses.
    virtual void copyText(const QString& text) = 0;
    // The clipboard's plain text, empty when it holds none.
    virtual QString text() const = 0;
};
