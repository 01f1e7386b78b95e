/*
 * Matches Latin letters in either case by upper-casing a-z in both the needle and each line, then
 * searching case-sensitively.
 */
#include "TextFinder.h"

#include <algorithm>

namespace {

// Upper-cases the Latin letters only, so that no other character, whatever its case rules, is folded.
QString foldLatin(const QString& s) {
    QString folded = s;
    for (QChar& c : folded) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    }
    return folded;
}

} // namespace

std::optional<TextPosition> findForward(const QStringList& lines, TextPosition from, const QString& text) {
    if (text.isEmpty())
        return std::nullopt;
    const QString needle = foldLatin(text);
    for (int line = std::max(from.line, 0); line < lines.size(); ++line) {
        const int start = line == from.line ? std::max(from.column, 0) : 0;
        if (start > lines[line].size())
            continue;
        // Folding keeps the length unchanged, so the index found is also valid in the unfolded
        // line.
        const qsizetype found = foldLatin(lines[line]).indexOf(needle, start, Qt::CaseSensitive);
        if (found >= 0)
            return TextPosition{line, static_cast<int>(found)};
    }
    return std::nullopt;
}
