#pragma once

// The one place where windows-1251 bytes of the core become QString and back.

#include <QString>

#include <optional>
#include <string>
#include <string_view>

QString fromCp1251(std::string_view bytes);
// Characters the code page lacks become HTML numeric character references ("&#8364;").
std::string toCp1251WithCharRefs(const QString& text);
// Nothing when the text holds a character the code page lacks.
std::optional<std::string> toCp1251(const QString& text);
