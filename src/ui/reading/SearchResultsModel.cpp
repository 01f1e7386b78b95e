/*
 * Holds a copy of the BookSearch hits, with the index and key they came from, and refreshes them
 * in update whenever the search reports new results. data turns a row into its caption path or its
 * snippet through the index held here, not the search's current one. Snippets are made on first
 * request and cached by row until the next reset.
 */
#include "SearchResultsModel.h"

#include "BookSearch.h"
#include "zelmara/search/Snippet.h"

namespace {

QString fromUtf8(const std::string& text) {
    // The whole byte range is read as UTF-8, its length given explicitly.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A caption as the page's heading shows it: its markup is markup, not text.
QString visibleCaption(const std::string& caption) {
    QString text;
    // captionSnippet is given no key here, so it yields the caption's text pieces; joined, they
    // leave out the markup.
    for (const std::string& part : zelmara::captionSnippet(caption, {}).parts)
        text += fromUtf8(part);
    return text;
}

} // namespace

SearchResultsModel::SearchResultsModel(const BookSearch& search, QObject* parent)
    : QAbstractListModel(parent), search_(search) {
    connect(&search, &BookSearch::resultsChanged, this, &SearchResultsModel::update);
}

void SearchResultsModel::update() {
    const std::vector<zelmara::SearchHit>& hits = search_.hits();
    // The complete list of a query begins with the first page already shown: only rows are added,
    // so the row the reader is on stays.
    const bool grows = search_.index() == index_ && search_.key() == key_ && hits.size() > hits_.size() &&
                       std::equal(hits_.begin(), hits_.end(), hits.begin());
    // Rows are only appended when the index and key are unchanged, there are more hits, and the
    // old hits are a prefix of the new, e.g. 20 shown and 200 arriving inserts rows 20 to 199;
    // anything else resets the list.
    if (grows) {
        beginInsertRows({}, static_cast<int>(hits_.size()), static_cast<int>(hits.size()) - 1);
        hits_ = hits;
        endInsertRows();
        return;
    }
    // A reset also empties the snippet cache, since each row number may now name a different hit.
    beginResetModel();
    hits_ = hits;
    index_ = search_.index();
    key_ = search_.key();
    snippets_.clear();
    endResetModel();
}

int SearchResultsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(hits_.size());
}

const zelmara::IndexedArticle* SearchResultsModel::article(int row) const {
    // Null for a row out of range, or before any index is held.
    if (row < 0 || row >= rowCount() || !index_)
        return nullptr;
    return &index_->article(hits_[static_cast<std::size_t>(row)].article);
}

QVariant SearchResultsModel::data(const QModelIndex& index, int role) const {
    const zelmara::IndexedArticle* found = article(index.row());
    if (!found)
        return {};
    // The tooltip gives the same full path, which the delegate may elide in the middle.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        QStringList path;
        for (const std::string& caption : zelmara::captionPath(*found->node))
            path.append(visibleCaption(caption));
        return path.join(QStringLiteral(" › "));
    }
    if (role == SnippetRole)
        return snippet(index.row());
    return {};
}

QStringList SearchResultsModel::snippet(int row) const {
    // Cached by row; the cache is mutable because data is const.
    if (const auto cached = snippets_.constFind(row); cached != snippets_.constEnd())
        return *cached;
    const zelmara::SearchHit& hit = hits_[static_cast<std::size_t>(row)];
    const zelmara::ArticleNode& node = *index_->article(hit.article).node;
    const zelmara::Snippet s =
        hit.inCaption ? zelmara::captionSnippet(node.caption(), key_)
                      : zelmara::textSnippet(node.info() ? std::string_view(node.info()->html) : "", key_);
    QStringList parts;
    for (const std::string& part : s.parts)
        parts.append(fromUtf8(part));
    snippets_.insert(row, parts);
    return parts;
}
