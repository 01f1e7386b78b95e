#pragma once

// What the window says about the links into an article or a branch: the rows of the "what links here"
// list, and the delete question's line about the articles that link into the branch.

#include "zelmara/viewer/LinkIndex.h"

#include <QString>

#include <vector>

struct LinkedArticleRow {
    const zelmara::ArticleNode* article = nullptr;
    QString path;    // the captions from the root down, "Раздел / Глава / Статья"
    QString snippet; // the text around the first link, the link's own text in «»
};

// The articles linking to `target`, in tree order.
std::vector<LinkedArticleRow> linkedArticleRows(zelmara::LinkIndex& links,
                                                const zelmara::ArticleNode& target);

// "На эту ветвь ссылаются 3 статьи: "А", "Б", "В" — ссылки будут вести на "Родитель"." Empty when no
// article outside the branch links into it.
QString linksIntoBranchLine(zelmara::LinkIndex& links, const zelmara::ArticleNode& branch);
