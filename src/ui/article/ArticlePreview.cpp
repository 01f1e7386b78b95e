#include "ArticlePreview.h"

#include "ArticleBrowser.h"
#include "ArticleEditor.h"
#include "common/Cp1251Codec.h"
#include "zelmara/data/Cp1251.h"

#include <QCursor>
#include <QScrollBar>
#include <QTextBlock>
#include <QToolTip>

ArticlePreview::ArticlePreview(ArticleEditor& editor, ArticleBrowser& browser, QObject* parent)
    : QObject(parent), editor_(editor), browser_(browser) {
    // The preview scrolls to the caret's place at once, which the start of a long page may not reach.
    browser_.setShowsStartFirst(false);
    browser_.setObjectName(QStringLiteral("previewBrowser"));
    browser_.setMouseTracking(true);
    connect(&browser_, &ArticleBrowser::beforeNavigate, this,
            [](const QString&, bool* cancel) { *cancel = true; });
    connect(&browser_, &QTextBrowser::highlighted, this,
            [this](const QUrl& url) { onLinkHovered(url.toString()); });
}

// The same text and the same composition as the commit on leaving edit mode.
void ArticlePreview::update() {
    browser_.showPage(zelmara::trim(toCp1251WithCharRefs(editor_.articleText())));
    followCaret();
}

// Source and page do not line up line by line; the share of the text above the caret is a fair guide
// and costs nothing on a large article.
void ArticlePreview::followCaret() {
    const int lines = editor_.document()->blockCount();
    if (lines <= 1)
        return;
    const double share = static_cast<double>(editor_.textCursor().blockNumber()) / (lines - 1);
    QScrollBar* bar = browser_.verticalScrollBar();
    bar->setValue(bar->minimum() + static_cast<int>(share * (bar->maximum() - bar->minimum())));
}

void ArticlePreview::onLinkHovered(const QString& address) {
    if (address.isEmpty()) {
        QToolTip::hideText();
        browser_.setToolTip(QString());
        return;
    }
    const QString caption = caption_ ? caption_(address) : QString();
    const QString text = caption.isEmpty() ? address : caption;
    browser_.setToolTip(text);
    QToolTip::showText(QCursor::pos(), text, &browser_);
}
