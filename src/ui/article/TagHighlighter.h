#pragma once

// Marks every tag of the article source, from "<" to the next ">", also when the tag runs over
// several lines.

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

class TagHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    explicit TagHighlighter(QTextDocument* document);

    const QTextCharFormat& tagFormat() const { return tagFormat_; }

protected:
    void highlightBlock(const QString& text) override;

private:
    QTextCharFormat tagFormat_;
};
