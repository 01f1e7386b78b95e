#pragma once

// The editor's forward search, kept apart from the widget so it can be checked on plain lines.

#include <QString>
#include <QStringList>

#include <optional>

struct TextPosition {
    int line = 0;
    int column = 0;
    bool operator==(const TextPosition&) const = default;
};

// The first occurrence of `text` that starts at or after `from` in its line, else in a following
// line from its start. A match never spans a line break. Latin a-z and A-Z match either case;
// every other character, Cyrillic included, must match exactly. Nothing for an empty `text`.
std::optional<TextPosition> findForward(const QStringList& lines, TextPosition from, const QString& text);
