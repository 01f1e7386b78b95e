/*
 * Holds a table of the element names the markup check knows, with flags for each and the rules for
 * which open elements its start tag ends. The rule arrays are static, and each Element refers to
 * them through spans, so the table holds no copies. Each ImplicitEnd pairs a list of names to end
 * with a list of names that stop the search. findElement folds the name to lower case in a fixed
 * buffer and binary-searches the table. The table's sort order is checked when compiling.
 */
#include "HtmlElements.h"

#include <algorithm>
#include <array>

namespace zelmara::markup {
namespace {

// A paragraph ends where a block starts, unless a table cell or the like lies between them.
constexpr std::string_view kParagraph[] = {"p"};
// With these as stops, a "p" open outside a table is not ended by a block started inside a "td".
// The walk meets the "td" first and stops there.
constexpr std::string_view kParagraphScope[] = {"applet", "button", "caption", "html",
                                                "object", "table",  "td",      "th"};
// A new "li" ends the open "li" of its own list. "ol" and "ul" among the stops keep an item of an
// outer list open while a nested list gets new items.
constexpr std::string_view kListItems[] = {"li"};
constexpr std::string_view kListScope[] = {"applet", "blockquote", "body", "button", "caption", "dir", "html",
                                           "menu",   "object",     "ol",   "table",  "td",      "th",  "ul"};
// A new "dd" or "dt" ends either kind of open item. The "dl" stop keeps the items of an outer
// definition list open.
constexpr std::string_view kDefinitionItems[] = {"dd", "dt"};
constexpr std::string_view kDefinitionScope[] = {"applet", "blockquote", "body",  "button", "caption", "dl",
                                                 "html",   "object",     "table", "td",     "th"};
// A new "tr" ends the open row together with its cell. For example, with "table", "tbody", "tr",
// "td" open, the walk picks "td" and then "tr", stops at "tbody", and ends everything from the
// "tr" up.
constexpr std::string_view kRowParts[] = {"td", "th", "tr"};
constexpr std::string_view kRowScope[] = {"table", "tbody", "tfoot", "thead"};
// A new cell ends the open cell of its own row. "tr" is a stop, so a cell in a row of an outer
// table stays open.
constexpr std::string_view kCells[] = {"td", "th"};
constexpr std::string_view kCellScope[] = {"table", "tbody", "tfoot", "thead", "tr"};
// A caption, a column group or a section ends any open table part up to the nearest "table",
// including its rows and cells.
constexpr std::string_view kTableParts[] = {"caption", "colgroup", "tbody", "td",
                                            "tfoot",   "th",       "thead", "tr"};
constexpr std::string_view kTableScope[] = {"table"};
// A new option ends the open option, but not across an "optgroup" or a "select". "optgroup" below
// uses a wider list, so it also ends an open "optgroup".
constexpr std::string_view kOptions[] = {"option"};
constexpr std::string_view kOptionScope[] = {"optgroup", "select"};
constexpr std::string_view kOptionGroups[] = {"optgroup", "option"};
constexpr std::string_view kSelectScope[] = {"select"};
// "body" ends an open "head", unless an "html" lies between them on the stack.
constexpr std::string_view kHead[] = {"head"};
constexpr std::string_view kDocumentScope[] = {"html"};

// An element's rules are applied in order, each one cutting the stack before the next looks at it.
constexpr ImplicitEnd kEndsParagraph[] = {{kParagraph, kParagraphScope}};
// The list-item rule runs first and ends the old item along with any "p" inside it. The paragraph
// rule then only catches a "p" that no open "li" encloses.
constexpr ImplicitEnd kEndsListItem[] = {{kListItems, kListScope}, {kParagraph, kParagraphScope}};
constexpr ImplicitEnd kEndsDefinitionItem[] = {{kDefinitionItems, kDefinitionScope},
                                               {kParagraph, kParagraphScope}};
constexpr ImplicitEnd kEndsRow[] = {{kRowParts, kRowScope}};
constexpr ImplicitEnd kEndsCell[] = {{kCells, kCellScope}};
constexpr ImplicitEnd kEndsTablePart[] = {{kTableParts, kTableScope}};
constexpr ImplicitEnd kEndsOption[] = {{kOptions, kOptionScope}};
constexpr ImplicitEnd kEndsOptionGroup[] = {{kOptionGroups, kSelectScope}};
constexpr ImplicitEnd kEndsHead[] = {{kHead, kDocumentScope}};

// Has no flags at all, so the check reports the element when it is left open.
constexpr unsigned kNeedsEnd = 0; // ends only at its end tag
// Short alias so that the table rows line up.
constexpr unsigned kOptional = kOptionalEnd;

// Sorted by name for the binary search.
constexpr std::array kElements = {
    Element{"a", kNeedsEnd, {}},
    Element{"abbr", kNeedsEnd, {}},
    Element{"acronym", kNeedsEnd, {}},
    Element{"address", kNeedsEnd, kEndsParagraph},
    Element{"applet", kNeedsEnd, {}},
    Element{"area", kVoid, {}},
    Element{"b", kNeedsEnd, {}},
    Element{"base", kVoid, {}},
    Element{"basefont", kVoid, {}},
    Element{"bdo", kNeedsEnd, {}},
    Element{"big", kNeedsEnd, {}},
    Element{"blockquote", kNeedsEnd, kEndsParagraph},
    Element{"body", kOptional, kEndsHead},
    Element{"br", kVoid, {}},
    Element{"button", kNeedsEnd, {}},
    Element{"caption", kNeedsEnd, kEndsTablePart},
    Element{"center", kNeedsEnd, kEndsParagraph},
    Element{"cite", kNeedsEnd, {}},
    Element{"code", kNeedsEnd, {}},
    Element{"col", kVoid, {}},
    Element{"colgroup", kOptional, kEndsTablePart},
    Element{"dd", kOptional, kEndsDefinitionItem},
    Element{"del", kNeedsEnd, {}},
    Element{"dfn", kNeedsEnd, {}},
    Element{"dir", kNeedsEnd, kEndsParagraph},
    Element{"div", kNeedsEnd, kEndsParagraph},
    Element{"dl", kNeedsEnd, kEndsParagraph},
    Element{"dt", kOptional, kEndsDefinitionItem},
    Element{"em", kNeedsEnd, {}},
    Element{"fieldset", kNeedsEnd, kEndsParagraph},
    Element{"font", kNeedsEnd, {}},
    Element{"form", kNeedsEnd, kEndsParagraph},
    Element{"frame", kVoid, {}},
    Element{"frameset", kNeedsEnd, {}},
    Element{"h1", kNeedsEnd, kEndsParagraph},
    Element{"h2", kNeedsEnd, kEndsParagraph},
    Element{"h3", kNeedsEnd, kEndsParagraph},
    Element{"h4", kNeedsEnd, kEndsParagraph},
    Element{"h5", kNeedsEnd, kEndsParagraph},
    Element{"h6", kNeedsEnd, kEndsParagraph},
    Element{"head", kOptional, {}},
    Element{"hr", kVoid, kEndsParagraph},
    Element{"html", kOptional, {}},
    Element{"i", kNeedsEnd, {}},
    Element{"iframe", kNeedsEnd, {}},
    Element{"img", kVoid, {}},
    Element{"input", kVoid, {}},
    Element{"ins", kNeedsEnd, {}},
    Element{"isindex", kVoid, {}},
    Element{"kbd", kNeedsEnd, {}},
    Element{"label", kNeedsEnd, {}},
    Element{"legend", kNeedsEnd, {}},
    Element{"li", kOptional, kEndsListItem},
    Element{"link", kVoid, {}},
    Element{"map", kNeedsEnd, {}},
    Element{"menu", kNeedsEnd, kEndsParagraph},
    Element{"meta", kVoid, {}},
    Element{"nobr", kNeedsEnd, {}},
    Element{"noframes", kNeedsEnd, {}},
    Element{"noscript", kNeedsEnd, {}},
    Element{"object", kNeedsEnd, {}},
    Element{"ol", kNeedsEnd, kEndsParagraph},
    Element{"optgroup", kOptional, kEndsOptionGroup},
    Element{"option", kOptional, kEndsOption},
    Element{"p", kOptional, kEndsParagraph},
    Element{"param", kVoid, {}},
    Element{"pre", kNeedsEnd, kEndsParagraph},
    Element{"q", kNeedsEnd, {}},
    Element{"qt", kNeedsEnd, {}},
    Element{"s", kNeedsEnd, {}},
    Element{"samp", kNeedsEnd, {}},
    Element{"script", kRawText, {}},
    Element{"select", kNeedsEnd, {}},
    Element{"small", kNeedsEnd, {}},
    Element{"span", kNeedsEnd, {}},
    Element{"strike", kNeedsEnd, {}},
    Element{"strong", kNeedsEnd, {}},
    Element{"style", kRawText, {}},
    Element{"sub", kNeedsEnd, {}},
    Element{"sup", kNeedsEnd, {}},
    Element{"table", kNeedsEnd, {}},
    Element{"tbody", kOptional, kEndsTablePart},
    Element{"td", kOptional, kEndsCell},
    Element{"textarea", kRawText, {}},
    Element{"tfoot", kOptional, kEndsTablePart},
    Element{"th", kOptional, kEndsCell},
    Element{"thead", kOptional, kEndsTablePart},
    Element{"title", kRawText, {}},
    Element{"tr", kOptional, kEndsRow},
    Element{"tt", kNeedsEnd, {}},
    Element{"u", kNeedsEnd, {}},
    Element{"ul", kNeedsEnd, kEndsParagraph},
    Element{"var", kNeedsEnd, {}},
};

// A new entry put out of order fails the build, instead of letting lower_bound silently miss
// names.
static_assert(std::is_sorted(kElements.begin(), kElements.end(),
                             [](const Element& a, const Element& b) { return a.name < b.name; }));

} // namespace

// Matching is by exact name after folding. Prefixes and unknown names give nullptr.
const Element* findElement(std::string_view name) {
    // "blockquote" is the longest name in the table at ten letters. Any longer name cannot match,
    // and returning early also keeps the copy inside the buffer.
    constexpr std::size_t kLongest = 10;
    if (name.empty() || name.size() > kLongest)
        return nullptr;
    // The buffer is not null-terminated. The key below is given its length explicitly.
    char lower[kLongest];
    for (std::size_t i = 0; i < name.size(); ++i)
        lower[i] = (name[i] >= 'A' && name[i] <= 'Z') ? static_cast<char>(name[i] - 'A' + 'a') : name[i];
    const std::string_view key(lower, name.size());
    const auto found = std::lower_bound(kElements.begin(), kElements.end(), key,
                                        [](const Element& e, std::string_view k) { return e.name < k; });
    // lower_bound gives only the insertion point, so equality is checked here. For example, "bl"
    // lands on "blockquote" and is rejected.
    return found != kElements.end() && found->name == key ? &*found : nullptr;
}

} // namespace zelmara::markup
