#pragma once

// "Ссылки на эту статью…": the articles linking to one, each with its path of captions and the text
// around the link. Choosing one (double click, Enter or "Показать") passes it on and closes the list.

#include "LinkedArticles.h"

#include <QDialog>

class QPushButton;
class QTreeWidget;

class LinkedArticlesDialog : public QDialog {
    Q_OBJECT
public:
    LinkedArticlesDialog(const QString& caption, std::vector<LinkedArticleRow> rows,
                         QWidget* parent = nullptr);

signals:
    void articleChosen(const zelmara::ArticleNode* article);

private:
    void choose();

    std::vector<LinkedArticleRow> rows_;
    QTreeWidget* list_ = nullptr;
    QPushButton* show_ = nullptr;
};
