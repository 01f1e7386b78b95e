#include "ShownArticle.h"

#include "article/ArticlePanel.h"
#include "common/Cp1251Codec.h"
#include "common/Cp1251Encoder.h"
#include "editing/EditedBook.h"
#include "zelmara/data/Cp1251.h"
#include "zelmara/viewer/PageComposer.h"

ShownArticle::ShownArticle(EditedBook& book, ArticlePanel& panel, QObject* parent)
    : QObject(parent), book_(book), panel_(panel) {}

void ShownArticle::show(Subject subject, zelmara::ArticleNode* node) {
    commitEdit();
    if (node) {
        panel_.loadArticle(fromCp1251(node->info()->html));
        panel_.showPages(zelmara::selectionPageBodies(book_.tree(subject), node));
    } else {
        panel_.loadArticle(QString());
        panel_.showPage({});
    }
    subject_ = subject;
    node_ = node;
    emit shown(subject, node);
}

void ShownArticle::commitEdit() {
    if (!panel_.isArticleModified() || !node_)
        return;
    // Characters the code page lacks are kept as character references rather than lost. The editor
    // keeps the untrimmed text. Through the book, for undo and for the links the text holds.
    book_.commitText(*node_, zelmara::trim(toCp1251WithCharRefs(panel_.editedText())));
    // The stored text alone, without the heading or the child links, until the page is next composed.
    panel_.showPage(node_->info()->html);
    panel_.clearArticleModified();
    emit textCommitted();
}

void ShownArticle::forget(bool dropEdit) {
    node_ = nullptr;
    if (dropEdit)
        panel_.clearArticleModified();
}

EditJournal::Draft ShownArticle::draft() const {
    if (!node_ || !panel_.isArticleModified())
        return {};
    // The bytes the commit would store, converted fast enough to be taken while the user types.
    return {node_, encodeCp1251WithCharRefs(panel_.editedRawText(), LineBreaks::CrLf)};
}
