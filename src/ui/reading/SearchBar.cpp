#include "SearchBar.h"

#include "BookSearch.h"
#include "SearchResultDelegate.h"
#include "SearchResultsModel.h"
#include "common/Cp1251Codec.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kVisibleRows = 8;

// Why a query that is not blank found nothing at once: the first character the book's code page lacks.
QString missingCharacterNote(const QString& query) {
    for (const char32_t c : query.toUcs4()) {
        const QString character = QString::fromUcs4(&c, 1);
        if (!toCp1251(character))
            return QStringLiteral("Символ «%1» не встречается в книге").arg(character);
    }
    return QStringLiteral("Введите слово для поиска");
}

} // namespace

SearchBar::SearchBar(BookSearch& search, QWidget* panel) : QWidget(panel), search_(search), panel_(panel) {
    setObjectName(QStringLiteral("searchBar"));
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(2);

    auto* row = new QHBoxLayout;
    field_ = new QLineEdit(this);
    field_->setObjectName(QStringLiteral("searchField"));
    field_->setPlaceholderText(QStringLiteral("Поиск по всей книге"));
    field_->setClearButtonEnabled(true);
    field_->installEventFilter(this);
    row->addWidget(field_, 1);
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("searchCount"));
    row->addWidget(count_);
    auto* closeButton = new QToolButton(this);
    closeButton->setObjectName(QStringLiteral("searchClose"));
    closeButton->setText(QStringLiteral("✕"));
    closeButton->setToolTip(QStringLiteral("Закрыть (Esc)"));
    closeButton->setAutoRaise(true);
    row->addWidget(closeButton);
    layout->addLayout(row);

    model_ = new SearchResultsModel(search, this);
    list_ = new QListView(this);
    list_->setObjectName(QStringLiteral("searchResults"));
    list_->setModel(model_);
    list_->setItemDelegate(new SearchResultDelegate(list_));
    list_->setUniformItemSizes(true);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The rows cut their text at the list's width, so a horizontal bar would only hide the last row.
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->installEventFilter(this);
    list_->hide();
    layout->addWidget(list_);

    connect(field_, &QLineEdit::textChanged, &search_, &BookSearch::search);
    connect(field_, &QLineEdit::returnPressed, this,
            [this] { activateResult(currentResult() < 0 ? 0 : currentResult()); });
    connect(list_, &QListView::clicked, this,
            [this](const QModelIndex& index) { activateResult(index.row()); });
    connect(list_, &QListView::activated, this,
            [this](const QModelIndex& index) { activateResult(index.row()); });
    connect(closeButton, &QToolButton::clicked, this, &SearchBar::close);
    connect(&search_, &BookSearch::resultsChanged, this, &SearchBar::onResultsChanged);

    // The bar takes its own room at the top of the panel, so the page's heading stays in view below it.
    if (auto* panelLayout = qobject_cast<QBoxLayout*>(panel_->layout()))
        panelLayout->insertWidget(0, this);
    panel_->installEventFilter(this);
    hide();
}

void SearchBar::open() {
    fitList();
    show();
    field_->setFocus();
    field_->selectAll();
}

void SearchBar::close() {
    hide();
    panel_->setFocus();
}

int SearchBar::currentResult() const {
    return list_->currentIndex().isValid() ? list_->currentIndex().row() : -1;
}

void SearchBar::activateResult(int row) {
    if (row < 0 || row >= model_->rowCount())
        return;
    list_->setCurrentIndex(model_->index(row));
    // A click leaves the focus in the bar, so Escape still closes it once the list has folded.
    if (list_->hasFocus())
        field_->setFocus();
    // The list folds away so the page shows; a new query or the arrow keys bring it back.
    listFolded_ = true;
    showList(false);
    emit resultActivated(row);
}

void SearchBar::showList(bool shown) {
    list_->setVisible(shown && model_->rowCount() > 0);
    fitList();
}

void SearchBar::step(int direction) {
    const int rows = model_->rowCount();
    if (rows == 0)
        return;
    const int current = currentResult();
    activateResult(current < 0 ? (direction > 0 ? 0 : rows - 1) : (current + direction + rows) % rows);
}

void SearchBar::onResultsChanged() {
    const int rows = model_->rowCount();
    if (search_.key().empty())
        count_->setText(field_->text().isEmpty() ? QString() : missingCharacterNote(field_->text()));
    else if (rows == 0 && search_.isWaitingForIndex())
        count_->setText(QStringLiteral("Книга готовится к поиску…"));
    else if (!search_.isComplete())
        count_->setText(rows == 0 ? QStringLiteral("Поиск…") : QStringLiteral("Найдено: %1…").arg(rows));
    else
        count_->setText(rows == 0 ? QStringLiteral("Ничего не найдено")
                                  : QStringLiteral("Найдено: %1").arg(rows));
    // A new query shows its results as they come, even when its first answer has none yet; the rest of
    // a query's results leave the list as the reader set it.
    if (search_.key() != listedKey_) {
        listedKey_ = search_.key();
        listFolded_ = false;
    }
    showList(!listFolded_);
}

void SearchBar::fitList() {
    const int rows = std::min(model_->rowCount(), kVisibleRows);
    const int rowHeight = rows > 0 ? list_->sizeHintForRow(0) : 0;
    list_->setFixedHeight(std::min(rows * rowHeight + 2 * list_->frameWidth(), panel_->height() / 2));
}

bool SearchBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == panel_ && event->type() == QEvent::Resize && isVisible())
        fitList();
    if (event->type() == QEvent::KeyPress && (watched == field_ || watched == list_)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (watched == field_ && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) &&
            model_->rowCount() > 0) {
            // The arrows move through the results while the typing goes on in the field.
            const int current = currentResult();
            const int next = key->key() == Qt::Key_Down ? std::min(current + 1, model_->rowCount() - 1)
                                                        : std::max(current - 1, 0);
            list_->setCurrentIndex(model_->index(next));
            listFolded_ = false;
            showList(true);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SearchBar::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
