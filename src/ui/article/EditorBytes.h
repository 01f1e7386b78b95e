#pragma once

// The editor's text as the writing aids read it: one windows-1251 byte for each of the document's
// UTF-16 units, its line breaks as "\n", so a byte offset is an editor position. A character the code
// page lacks becomes one placeholder byte, never a character reference that would shift the offsets.

#include <QString>

#include <string>

inline constexpr char kMissingCharacterByte = '?';

std::string editorBytes(const QString& plainText);
