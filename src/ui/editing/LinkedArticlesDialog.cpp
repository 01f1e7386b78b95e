/*
 * Shows the articles that link to one article as a two-column list of path and snippet, with the
 * first row selected and "Показать" enabled only while a row is current. Double click, Enter or
 * the accept button all lead to choose, which closes the dialog and emits the chosen row's
 * article. rows_ is kept beside the list so that a row's position in the list finds its article.
 */
#include "LinkedArticlesDialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

LinkedArticlesDialog::LinkedArticlesDialog(const QString& caption, std::vector<LinkedArticleRow> rows,
                                           QWidget* parent)
    : QDialog(parent), rows_(std::move(rows)) {
    setObjectName(QStringLiteral("linkedArticlesDialog"));
    setWindowTitle(QStringLiteral("Ссылки на статью \"") + caption + QLatin1Char('"'));
    auto* layout = new QVBoxLayout(this);

    // With no rows this label stands in for the list; the list is still built and added, only
    // hidden.
    if (rows_.empty()) {
        auto* none = new QLabel(QStringLiteral("На эту статью нет ссылок."), this);
        none->setObjectName(QStringLiteral("noLinkedArticles"));
        layout->addWidget(none);
    }
    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("linkedArticles"));
    list_->setHeaderLabels({QStringLiteral("Статья"), QStringLiteral("Ссылка")});
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    for (const LinkedArticleRow& row : rows_)
        list_->addTopLevelItem(new QTreeWidgetItem({row.path, row.snippet}));
    list_->setVisible(!rows_.empty());
    layout->addWidget(list_);

    auto* buttons = new QDialogButtonBox(this);
    show_ = buttons->addButton(QStringLiteral("Показать"), QDialogButtonBox::AcceptRole);
    show_->setObjectName(QStringLiteral("showLinkedArticle"));
    show_->setEnabled(false);
    buttons->addButton(QStringLiteral("Закрыть"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);

    // The first row is selected before currentItemChanged is connected, so the lambda does not see
    // it and the button is set by hand just below.
    if (!rows_.empty())
        list_->setCurrentItem(list_->topLevelItem(0));
    show_->setEnabled(list_->currentItem() != nullptr);
    connect(list_, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { show_->setEnabled(current != nullptr); });
    connect(list_, &QTreeWidget::itemActivated, this, &LinkedArticlesDialog::choose);
    connect(buttons, &QDialogButtonBox::accepted, this, &LinkedArticlesDialog::choose);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(640, 360);
}

void LinkedArticlesDialog::choose() {
    // Items were added in rows_ order and the list is never sorted, so the item's index is also
    // its index in rows_; -1 means nothing is current.
    const int row = list_->indexOfTopLevelItem(list_->currentItem());
    if (row < 0)
        return;
    // The dialog closes first, and then the article is passed on.
    accept();
    emit articleChosen(rows_[static_cast<std::size_t>(row)].article);
}
