#include "ArticleBrowser.h"

#include "ChildListDocument.h"
#include "Cp1251Codec.h"
#include "zelmara/viewer/PageComposer.h"

#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextCursor>
#include <QUrl>

#include <memory>

ArticleBrowser::ArticleBrowser(QWidget* parent) : QTextBrowser(parent) {
    setObjectName(QStringLiteral("articleBrowser"));
    setOpenLinks(false);
    setFrameShape(QFrame::NoFrame);

    // The pages ask for black text and black links on white; the rich-text engine ignores the body's
    // link colours, so the palette and the default style sheet carry them.
    QPalette p = palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Base, Qt::white);
        p.setColor(group, QPalette::Text, Qt::black);
        p.setColor(group, QPalette::Link, Qt::black);
        p.setColor(group, QPalette::LinkVisited, Qt::black);
    }
    setPalette(p);
    document()->setDefaultStyleSheet(QStringLiteral("a { color: #000000; }"));

    connect(this, &QTextBrowser::anchorClicked, this, &ArticleBrowser::onAnchorClicked);
    connect(this, &QTextEdit::textChanged, this, [this] { shownPage_.clear(); });
}

void ArticleBrowser::showPage(std::string_view body) {
    std::string page = zelmara::pageBytes(body);
    const std::optional<zelmara::SplitChildList> list = zelmara::splitPlainChildList(body);
    if (!list || !showLongChildList(*this, body, *list))
        setHtml(fromCp1251(page));
    shownPage_ = std::move(page);
}

void ArticleBrowser::showPages(const std::vector<std::string>& bodies) {
    if (!bodies.empty() && !shownPage_.empty() && zelmara::pageBytes(bodies.back()) == shownPage_) {
        showFromTheTop();
        return;
    }
    for (const std::string& body : bodies)
        showPage(body);
}

// Where a page loaded afresh starts: scrolled to its top, the caret at its start, nothing selected.
void ArticleBrowser::showFromTheTop() {
    setTextCursor(QTextCursor(document()));
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
}

void ArticleBrowser::followLink(const QString& address) {
    bool cancel = false;
    emit beforeNavigate(address, &cancel);
    if (cancel)
        return;
    if (address.startsWith(QLatin1Char('#'))) {
        scrollToAnchor(address.mid(1));
        return;
    }
    const QUrl url(address);
    static const QStringList external = {QStringLiteral("http"), QStringLiteral("https"),
                                         QStringLiteral("mailto"), QStringLiteral("ftp")};
    if (external.contains(url.scheme(), Qt::CaseInsensitive))
        QDesktopServices::openUrl(url);
}

void ArticleBrowser::mouseReleaseEvent(QMouseEvent* event) {
    activatedHref_ = anchorAt(event->position().toPoint());
    QTextBrowser::mouseReleaseEvent(event);
    activatedHref_.clear();
}

void ArticleBrowser::keyPressEvent(QKeyEvent* event) {
    activatedHref_ = textCursor().charFormat().anchorHref();
    QTextBrowser::keyPressEvent(event);
    activatedHref_.clear();
}

void ArticleBrowser::contextMenuEvent(QContextMenuEvent* event) {
    std::unique_ptr<QMenu> menu(createStandardContextMenu(event->pos()));
    if (!actions().isEmpty()) {
        menu->addSeparator();
        menu->addActions(actions());
    }
    menu->exec(event->globalPos());
}

void ArticleBrowser::onAnchorClicked(const QUrl& url) {
    followLink(activatedHref_.isEmpty() ? url.toString() : activatedHref_);
}
