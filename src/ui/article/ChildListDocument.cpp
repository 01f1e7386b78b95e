#include "ChildListDocument.h"

#include "common/Cp1251Codec.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>

#include <optional>

namespace {

// Below this many items the HTML import is quick enough.
constexpr std::size_t kLongList = 64;
// Qt's list revisits all its items for each one added, so the items go into lists of this many.
constexpr int kItemsPerList = 32;

// One item of the list as the HTML import made it: its line, and the line its "<br>" adds below it.
struct ItemLook {
    QTextBlockFormat item;
    QTextCharFormat itemChars;
    QTextCharFormat link;
    QTextListFormat list;
    QTextBlockFormat lineBreak;
    QTextCharFormat lineBreakChars;
    QTextCharFormat lineBreakText;
};

// The look of the last item of the document, when the document ends with an item and its line break
// as expected and an item carries a link to copy.
std::optional<ItemLook> lastItemLook(const QTextDocument& document) {
    const QTextBlock lineBreak = document.lastBlock();
    const QTextBlock item = lineBreak.previous();
    const QTextBlock earlier = item.previous().previous();
    if (!item.isValid() || !item.textList() || lineBreak.textList() ||
        lineBreak.text() != QString(QChar::LineSeparator))
        return std::nullopt;
    QTextCharFormat link;
    for (const QTextBlock& withLink : {item, earlier}) {
        if (withLink.isValid() && withLink.textList() == item.textList() &&
            withLink.begin() != withLink.end()) {
            link = withLink.begin().fragment().charFormat();
            break;
        }
    }
    if (!link.isAnchor())
        return std::nullopt;
    QTextBlockFormat itemFormat = item.blockFormat();
    itemFormat.clearProperty(QTextFormat::ObjectIndex);
    return ItemLook{itemFormat,
                    item.charFormat(),
                    link,
                    item.textList()->format(),
                    lineBreak.blockFormat(),
                    lineBreak.charFormat(),
                    lineBreak.begin().fragment().charFormat()};
}

// The items from `first` on, appended as copies of `look` with their own link and caption.
void appendItems(QTextCursor& end, const ItemLook& look, QTextList* list,
                 const std::vector<zelmara::ChildListItem>& items, std::size_t first) {
    int inList = static_cast<int>(list->count());
    for (std::size_t i = first; i < items.size(); ++i) {
        QTextBlockFormat item = look.item;
        if (inList < kItemsPerList)
            item.setObjectIndex(list->objectIndex());
        end.insertBlock(item, look.itemChars);
        if (inList == kItemsPerList) {
            list = end.createList(look.list);
            inList = 0;
        }
        ++inList;
        QTextCharFormat link = look.link;
        link.setAnchorHref(
            QString::fromLatin1(items[i].address.data(), static_cast<qsizetype>(items[i].address.size())));
        end.insertText(fromCp1251(items[i].caption), link);
        end.insertBlock(look.lineBreak, look.lineBreakChars);
        end.insertText(QString(QChar::LineSeparator), look.lineBreakText);
    }
}

} // namespace

bool showLongChildList(QTextEdit& view, std::string_view body, const zelmara::SplitChildList& list) {
    if (list.items.size() < kLongList)
        return false;
    // The page with only its first two items goes through the import; the document is laid out once, as
    // after setHtml, when the outermost edit block ends with everything in it.
    constexpr std::size_t kImported = 2;
    std::string start(list.before);
    start += "<ul>";
    for (std::size_t i = 0; i < kImported; ++i)
        start += list.items[i].whole;
    start += "</ul>";

    QTextDocument& document = *view.document();
    QTextCursor wholePage(&document);
    wholePage.beginEditBlock();
    view.setHtml(fromCp1251(zelmara::pageBytes(start)));
    const std::optional<ItemLook> look = lastItemLook(document);
    if (!look) {
        view.setHtml(fromCp1251(zelmara::pageBytes(body)));
        wholePage.endEditBlock();
        return true;
    }
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    QTextCursor end(&document);
    end.movePosition(QTextCursor::End);
    appendItems(end, *look, document.lastBlock().previous().textList(), list.items, kImported);
    document.setUndoRedoEnabled(undo);
    wholePage.endEditBlock();
    return true;
}
