#pragma once

// The document of a long page, filled before any view lays it out and on any thread.

#include <QFont>
#include <QString>
#include <QTextDocument>
#include <QTextOption>
#include <QUrl>

// What a new page document takes over from the one on display.
struct PageSettings {
    QFont font;
    QString styleSheet;
    QTextOption textOption;
    qreal margin = 0;
    qreal indentWidth = 0;
    bool designMetrics = false;
    QUrl baseUrl;
};
PageSettings settingsOf(const QTextDocument& document);

class PageDocument : public QTextDocument {
    Q_OBJECT
public:
    explicit PageDocument(const PageSettings& settings, QObject* parent = nullptr);

    // Fills the document with `html` and breaks its long paragraphs, which are what a view would
    // otherwise take seconds to lay out.
    void fill(const QString& html);

protected:
    // Local files only as safePageResource reads them: the document may be filled where no browser
    // answers.
    QVariant loadResource(int type, const QUrl& name) override;
};
