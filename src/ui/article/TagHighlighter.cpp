/*
 * Colours HTML-like tags in the editor one block at a time. The block state carries over whether a
 * line ended inside a tag that is still open.
 */
#include "TagHighlighter.h"

#include "common/UiLooks.h"

namespace {

// Block state: whether the line ends inside an unclosed tag.
constexpr int OutsideTag = 0;
constexpr int InsideTag = 1;

} // namespace

TagHighlighter::TagHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {
    tagFormat_.setForeground(designTextColour(QColor(0, 0, 255)));
}

void TagHighlighter::highlightBlock(const QString& text) {
    const auto length = static_cast<int>(text.size());
    // A tag continued from the previous line is coloured from column 0.
    int tagStart = previousBlockState() == InsideTag ? 0 : static_cast<int>(text.indexOf(QLatin1Char('<')));
    while (tagStart >= 0) {
        const auto tagEnd = static_cast<int>(text.indexOf(QLatin1Char('>'), tagStart));
        if (tagEnd < 0) {
            setFormat(tagStart, length - tagStart, tagFormat_);
            setCurrentBlockState(InsideTag);
            return;
        }
        // The span includes the '>': for "a <b>c", tagStart 2 and tagEnd 4 give a length of 3.
        setFormat(tagStart, tagEnd - tagStart + 1, tagFormat_);
        tagStart = static_cast<int>(text.indexOf(QLatin1Char('<'), tagEnd + 1));
    }
    setCurrentBlockState(OutsideTag);
}
