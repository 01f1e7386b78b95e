#pragma once

// The file name a PDF of an article is offered under, and the name it is written to.

#include <QString>

#include <string_view>

// The caption's visible text (windows-1251 source in), with the characters that file systems refuse
// or shells misread replaced, ending in ".pdf".
QString suggestedPdfName(std::string_view caption);

// `path` as chosen in the save dialog, given the ".pdf" ending when it has none.
QString withPdfSuffix(const QString& path);
