#pragma once

// Reads the book's article links into both trees' link indices in the background, a slice of a few
// milliseconds between events, so that the first change of a tree, or the first list of the articles
// linking to one, does not pay for reading every text. A change that comes first reads the rest at once.

#include <QObject>
#include <QTimer>

class EditedBook;

class LinkIndexReading : public QObject {
    Q_OBJECT
public:
    explicit LinkIndexReading(EditedBook& book, QObject* parent = nullptr);

    void start();
    bool isDone() const { return done_; }

private:
    void readSlice();

    EditedBook& book_;
    QTimer timer_;
    bool done_ = false;
};
