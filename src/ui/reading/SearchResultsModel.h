#pragma once

// The results of the book search as a list: each row shows its article's path of captions, as the
// pages' headings show them, and a snippet with the match, made when the row is first shown.

#include "zelmara/search/SearchRun.h"

#include <QAbstractListModel>
#include <QHash>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

class BookSearch;

class SearchResultsModel : public QAbstractListModel {
    Q_OBJECT
public:
    // data() for this role: the snippet as strings plain and marked by turns, plain first.
    static constexpr int SnippetRole = Qt::UserRole + 1;

    explicit SearchResultsModel(const BookSearch& search, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // The article of a row, with its tree (0 or 1); null when the row is gone.
    const zelmara::IndexedArticle* article(int row) const;

private:
    void update();
    QStringList snippet(int row) const;

    const BookSearch& search_;
    std::vector<zelmara::SearchHit> hits_;
    std::shared_ptr<const zelmara::SearchIndex> index_;
    std::string key_;
    mutable QHash<int, QStringList> snippets_;
};
