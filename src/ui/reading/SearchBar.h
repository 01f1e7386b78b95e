#pragma once

// The bar that searches the whole book: a field, the count of results and a close button along the
// top of the article panel, and below them the results, while there are any. Open, it takes its room
// above the page; closed, it takes none, so the window at rest looks as it always did.

#include <QWidget>

#include <string>

class BookSearch;
class QLabel;
class QLineEdit;
class QListView;
class SearchResultsModel;

class SearchBar : public QWidget {
    Q_OBJECT
public:
    // Goes first in `panel`'s layout, above the page.
    SearchBar(BookSearch& search, QWidget* panel);

    // Shows the bar with its text selected, ready for typing.
    void open();
    void close();

    SearchResultsModel* results() const { return model_; }
    int currentResult() const;
    // Makes `row` the current result and asks for its article; F3 and Shift+F3 step this way.
    void activateResult(int row);
    void activateNext() { step(+1); }
    void activatePrevious() { step(-1); }

signals:
    // The reader chose the result in `row` of results().
    void resultActivated(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void step(int direction);
    void showList(bool shown);
    void onResultsChanged();
    void fitList();

    BookSearch& search_;
    QWidget* panel_;
    QLineEdit* field_;
    QLabel* count_;
    QListView* list_;
    SearchResultsModel* model_;
    std::string listedKey_;
    bool listFolded_ = false; // the reader chose a result, and the list made way for the page
};
