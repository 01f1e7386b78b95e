#include "LongParagraphs.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>

#include <vector>

namespace {

void breakParagraph(QTextCursor& cursor, const QTextBlock& block) {
    const QString text = block.text();
    const int start = block.position();
    std::vector<int> breaks;
    for (int i = 0; i < text.size(); ++i)
        if (text[i] == QChar::LineSeparator)
            breaks.push_back(i);
    if (breaks.empty())
        return;

    const QTextBlockFormat original = block.blockFormat();
    QTextBlockFormat inner = original;
    inner.setTopMargin(0);
    inner.setBottomMargin(0);
    inner.setTextIndent(0);
    QTextBlockFormat last = inner;
    last.setBottomMargin(original.bottomMargin());

    // From the end, so the positions still to come stay where they were. The line break is selected
    // rather than deleted: deleting looks for the next grapheme, which analyses the whole paragraph.
    for (auto it = breaks.rbegin(); it != breaks.rend(); ++it) {
        cursor.setPosition(start + *it);
        cursor.setPosition(start + *it + 1, QTextCursor::KeepAnchor);
        cursor.insertBlock(it == breaks.rbegin() ? last : inner, cursor.charFormat());
    }
    QTextBlockFormat first = original;
    first.setBottomMargin(0);
    cursor.setPosition(start);
    cursor.setBlockFormat(first);
}

} // namespace

void breakLongParagraphs(QTextDocument& document) {
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    // Found first and broken from the last: breaking one renumbers only the blocks behind it.
    std::vector<int> longOnes;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        if (block.length() > kLongParagraph && !block.textList() &&
            QTextCursor(block).currentFrame() == document.rootFrame())
            longOnes.push_back(block.blockNumber());
    for (auto it = longOnes.rbegin(); it != longOnes.rend(); ++it)
        breakParagraph(cursor, document.findBlockByNumber(*it));
    cursor.endEditBlock();
}
