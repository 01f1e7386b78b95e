#pragma once

// What a node's caption may hold. Captions are written to the data file unescaped and read back by
// plain text search, so a caption holding one of the file's tag texts would be taken for structure at
// the next start, and one with a line break would come back changed.

#include <QString>

#include <string>

struct CaptionCheck {
    std::string bytes; // the caption in windows-1251, when it is accepted
    QString refusal;   // why it is not, for the user; empty when it is accepted
    bool accepted() const { return refusal.isEmpty(); }
};

CaptionCheck checkCaption(const QString& caption);
