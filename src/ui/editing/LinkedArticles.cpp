/*
 * Builds the window's texts about incoming links from the link index, decoding captions and
 * article text from Cp1251. It makes one row per linking article, with its caption path and a
 * snippet around its first link. It also makes one line for the delete question, which names up to
 * three linking articles and says where their links will lead.
 */
#include "LinkedArticles.h"

#include "common/Cp1251Codec.h"
#include "zelmara/viewer/LinkContext.h"

namespace {

// How many captions the delete question names before "и другие".
constexpr std::size_t kNamedInQuestion = 3;

QString quoted(const zelmara::ArticleNode& node) {
    return QLatin1Char('"') + fromCp1251(node.caption()) + QLatin1Char('"');
}

// "1 статья", "3 статьи", "5 статей", with the verb that goes with the number.
QString articlesLinking(std::size_t n) {
    // The Russian plural is picked from the last two digits: 21 gives "статья", 22 gives "статьи",
    // and 25, 11 to 14 and 0 all give "статей".
    const std::size_t lastTwo = n % 100;
    const std::size_t last = n % 10;
    QString count = QString::number(n);
    if (last == 1 && lastTwo != 11)
        return QStringLiteral("ссылается ") + count + QStringLiteral(" статья");
    if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14))
        return QStringLiteral("ссылаются ") + count + QStringLiteral(" статьи");
    return QStringLiteral("ссылаются ") + count + QStringLiteral(" статей");
}

} // namespace

std::vector<LinkedArticleRow> linkedArticleRows(zelmara::LinkIndex& links,
                                                const zelmara::ArticleNode& target) {
    std::vector<LinkedArticleRow> rows;
    for (const zelmara::LinkingArticle& linking : links.linksTo(target)) {
        const zelmara::LinkSnippet s =
            zelmara::linkSnippet(linking.article->info()->html, linking.firstLinkAt);
        QString snippet = fromCp1251(s.before);
        // A space is added only after non-empty text before the link, so the snippet never starts
        // with one.
        if (!snippet.isEmpty())
            snippet += QLatin1Char(' ');
        snippet += QStringLiteral("«") + fromCp1251(s.link) + QStringLiteral("»");
        if (!s.after.empty())
            snippet += QLatin1Char(' ') + fromCp1251(s.after);
        rows.push_back({linking.article, fromCp1251(zelmara::captionPath(*linking.article, " / ")), snippet});
    }
    return rows;
}

QString linksIntoBranchLine(zelmara::LinkIndex& links, const zelmara::ArticleNode& branch) {
    const std::vector<zelmara::LinkingArticle> linking = links.linksInto(branch);
    if (linking.empty())
        return {};
    QString line = QStringLiteral("На эту ветвь ") + articlesLinking(linking.size()) + QStringLiteral(": ");
    // With five linking articles, the line names the first three, separated by commas, and then
    // adds "и другие".
    for (std::size_t i = 0; i < linking.size() && i < kNamedInQuestion; ++i)
        line += (i ? QStringLiteral(", ") : QString()) + quoted(*linking[i].article);
    if (linking.size() > kNamedInQuestion)
        line += QStringLiteral(" и другие");
    if (const zelmara::ArticleNode* parent = branch.parent())
        line += QStringLiteral(" — ссылки будут вести на ") + quoted(*parent) + QLatin1Char('.');
    else
        line += QStringLiteral(" — ссылки станут простым текстом.");
    return line;
}
