#include "zelmara/viewer/PageStart.h"

#include "zelmara/viewer/HtmlScan.h"

#include <string>

namespace zelmara {

std::size_t shownStartEnd(std::string_view body, std::size_t least) {
    if (least >= body.size() - body.size() / 10)
        return std::string_view::npos;
    OpenElements open;
    for (std::size_t pos = 0; pos < body.size();) {
        const HtmlToken token = nextHtmlToken(body, pos);
        pos = token.end;
        if (token.kind != HtmlToken::Kind::Tag)
            continue;
        const std::string name = lowerLatinName(token.name);
        const bool selfClosing = token.end - token.begin >= 2 && body[token.end - 2] == '/';
        if (token.closing)
            open.close(name);
        else if (!selfClosing)
            open.open(name);
        if (!isLineBreakingElement(name))
            continue;
        // After a closing tag or a line break with nothing left open; or before an opening tag that
        // closed everything else, as a paragraph left unclosed is closed by the next one.
        std::size_t end = std::string_view::npos;
        if ((token.closing || name == "br") && !open.inArticleElement())
            end = token.end;
        else if (!token.closing && open.onlyOpen(name))
            end = token.begin;
        if (end == std::string_view::npos || end < least)
            continue;
        return end + body.size() / 10 < body.size() ? end : std::string_view::npos;
    }
    return std::string_view::npos;
}

} // namespace zelmara
