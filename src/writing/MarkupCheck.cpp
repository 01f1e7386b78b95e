#include "zelmara/writing/MarkupCheck.h"

#include "OpenElements.h"
#include "zelmara/data/Cp1251.h"
#include "zelmara/viewer/HtmlScan.h"
#include "zelmara/viewer/LinkScanner.h"

#include <algorithm>
#include <optional>
#include <set>

namespace zelmara {
namespace {

using markup::Element;
using markup::kOptionalEnd;
using markup::kRawText;
using markup::kVoid;
using markup::OpenElement;
using Kind = MarkupProblem::Kind;

std::string tagText(std::string_view name, bool closing) {
    return (closing ? "</" : "<") + cp1251ToUtf8(name) + ">";
}

// Whether an attribute value of `tag` opens a quote that the tag never closes; values are read as the
// page's HTML reader reads them.
bool hasUnclosedQuote(std::string_view tag) {
    for (std::size_t i = 1; i < tag.size() && tag[i] != '>'; ++i) {
        if (tag[i] != '=')
            continue;
        const std::size_t value = tag.find_first_not_of(" \t\r\n\f", i + 1);
        if (value == std::string_view::npos || (tag[value] != '"' && tag[value] != '\''))
            continue;
        const std::size_t close = tag.find(tag[value], value + 1);
        if (close == std::string_view::npos)
            return true;
        i = close;
    }
    return false;
}

// The tags of one article in order, against a stack of the elements open at each point.
class MarkupChecker {
public:
    MarkupChecker(std::string_view html, std::vector<MarkupProblem>& problems)
        : html_(html), problems_(problems) {}

    void run() {
        for (std::size_t pos = 0; pos < html_.size();) {
            const HtmlToken token = nextHtmlToken(html_, pos);
            pos = token.end;
            if (token.kind == HtmlToken::Kind::Comment)
                checkComment(token);
            else if (token.kind == HtmlToken::Kind::Tag)
                pos = tag(token);
        }
        for (const OpenElement& open : open_) {
            if (!open.reported && !open.element->has(kOptionalEnd))
                reportUnclosed(open);
        }
    }

private:
    void checkComment(const HtmlToken& token) {
        const std::string_view text = html_.substr(token.begin, token.end - token.begin);
        if (text.starts_with("<!--") && (text.size() < 7 || !text.ends_with("-->")))
            report(Kind::UnclosedComment, token.begin, 4, "Не закрыт комментарий <!--");
    }

    // Where reading goes on after the tag.
    std::size_t tag(const HtmlToken& token) {
        if (token.end == html_.size()) {
            // A tag cut off by the end of the text is dropped by browsers, and with it all that follows an
            // opening quote never closed.
            const std::string_view text = html_.substr(token.begin);
            std::string message;
            if (hasUnclosedQuote(text))
                message = "Не закрыта кавычка в теге " + tagText(token.name, token.closing);
            else if (!text.ends_with('>'))
                message = "Тег " + tagText(token.name, token.closing) + " не закончен знаком >";
            if (!message.empty()) {
                report(Kind::UnfinishedTag, token.begin, text.size(), std::move(message));
                return token.end;
            }
        }
        if (token.name.empty())
            return token.end; // "</>" is dropped by browsers
        const Element* element = markup::findElement(token.name);
        if (!element) {
            unknown(token);
            return token.end;
        }
        if (token.closing) {
            if (!element->has(kVoid))
                end(token, *element);
            return token.end;
        }
        for (const markup::ImplicitEnd& rule : element->implicitEnds)
            endImplicitly(rule);
        if (element->has(kRawText))
            return skipRawText(token, *element);
        const bool selfClosing = token.end - token.begin > 2 && html_[token.end - 2] == '/';
        if (!element->has(kVoid) && !selfClosing)
            open_.push({element, token.begin, token.end - token.begin, token.name});
        return token.end;
    }

    // Each unknown start tag is told; an end tag only when no start tag of its name came before.
    void unknown(const HtmlToken& token) {
        std::string lower(token.name);
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
        if (token.closing && unknownOpened_.contains(lower))
            return;
        if (!token.closing)
            unknownOpened_.insert(std::move(lower));
        report(Kind::UnknownTag, token.begin, token.end - token.begin,
               "Неизвестный тег " + tagText(token.name, token.closing));
    }

    void endImplicitly(const markup::ImplicitEnd& rule) {
        const std::optional<std::size_t> target = open_.implicitlyEnded(rule);
        if (!target)
            return;
        for (std::size_t i = *target + 1; i < open_.size(); ++i) {
            if (!open_[i].reported && !open_[i].element->has(kOptionalEnd))
                reportUnclosed(open_[i]);
        }
        open_.truncate(*target);
    }

    // Elements left open inside the one that ends are told and stay open, so their own end tag, when it
    // comes later, still finds them; one of each kind is enough for that.
    void end(const HtmlToken& token, const Element& element) {
        const std::optional<std::size_t> ended = open_.innermost(element);
        if (!ended) {
            if (!element.has(kOptionalEnd))
                report(Kind::StrayEndTag, token.begin, token.end - token.begin,
                       "Лишний закрывающий тег " + tagText(token.name, true));
            return;
        }
        std::vector<OpenElement> inside;
        for (std::size_t i = *ended + 1; i < open_.size(); ++i) {
            OpenElement open = open_[i];
            if (open.element->has(kOptionalEnd))
                continue;
            if (!open.reported) {
                report(Kind::Misnested, token.begin, token.end - token.begin,
                       "Неверная вложенность: " + tagText(open.name, false) + " не закрыт до " +
                           tagText(token.name, true));
                open.reported = true;
            }
            inside.push_back(open);
        }
        open_.truncate(*ended);
        for (const OpenElement& open : inside) {
            if (!open_.hasReported(*open.element))
                open_.push(open);
        }
    }

    // The content of a script or a style runs to its end tag, whatever it holds.
    std::size_t skipRawText(const HtmlToken& token, const Element& element) {
        for (std::size_t close = html_.find("</", token.end); close != std::string_view::npos;
             close = html_.find("</", close + 2)) {
            const HtmlToken next = nextHtmlToken(html_, close);
            if (next.kind == HtmlToken::Kind::Tag && next.closing &&
                markup::findElement(next.name) == &element)
                return next.end;
        }
        reportUnclosed({&element, token.begin, token.end - token.begin, token.name});
        return html_.size();
    }

    void reportUnclosed(const OpenElement& open) {
        report(Kind::UnclosedTag, open.offset, open.length, "Не закрыт тег " + tagText(open.name, false));
    }

    void report(Kind kind, std::size_t offset, std::size_t length, std::string message) {
        MarkupProblem problem;
        problem.kind = kind;
        problem.offset = offset;
        problem.length = length;
        problem.message = std::move(message);
        problems_.push_back(std::move(problem));
    }

    std::string_view html_;
    std::vector<MarkupProblem>& problems_;
    markup::OpenElements open_;
    std::set<std::string> unknownOpened_;
};

void checkLinks(std::string_view html, int nodeCount, std::vector<MarkupProblem>& problems) {
    for (const ArticleLinkAt& link : findArticleLinks(html)) {
        if (link.number >= 0 && link.number < nodeCount)
            continue;
        MarkupProblem problem;
        problem.kind = Kind::BrokenLink;
        problem.offset = link.addressBegin;
        problem.length = link.addressEnd - link.addressBegin;
        problem.message = "Ссылка на несуществующую статью " + std::to_string(link.number);
        problems.push_back(std::move(problem));
    }
}

// Lines and columns of problems sorted by offset, in one pass over the text.
void placeOnLines(std::string_view html, std::vector<MarkupProblem>& problems) {
    std::size_t pos = 0;
    std::size_t lineStart = 0;
    int line = 1;
    for (MarkupProblem& problem : problems) {
        for (; pos < problem.offset; ++pos) {
            const char c = html[pos];
            // "\r\n" ends one line, at its "\n".
            if (c == '\n' || (c == '\r' && (pos + 1 == html.size() || html[pos + 1] != '\n'))) {
                ++line;
                lineStart = pos + 1;
            }
        }
        problem.line = line;
        problem.column = static_cast<int>(problem.offset - lineStart) + 1;
    }
}

} // namespace

std::vector<MarkupProblem> checkMarkup(std::string_view html, int nodeCount) {
    std::vector<MarkupProblem> problems;
    MarkupChecker(html, problems).run();
    checkLinks(html, nodeCount, problems);
    std::stable_sort(problems.begin(), problems.end(),
                     [](const MarkupProblem& a, const MarkupProblem& b) { return a.offset < b.offset; });
    placeOnLines(html, problems);
    return problems;
}

} // namespace zelmara
