#include "ArticleBrowser.h"

#include "ChildListDocument.h"
#include "LinkTarget.h"
#include "LocalFile.h"
#include "LocalPage.h"
#include "MarkupDepth.h"
#include "PageDocument.h"
#include "PageImport.h"
#include "PageResources.h"
#include "common/Cp1251Codec.h"
#include "zelmara/viewer/PageComposer.h"
#include "zelmara/viewer/PageStart.h"

#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextCursor>
#include <QUrl>

#include <memory>

namespace {

// Pages from this many characters on are read into a document of their own before the view lays them
// out; below it the view's own document is simply refilled.
constexpr qsizetype kLongPage = 64 * 1024;
// Pages from this many bytes on show their start at once and the whole page when it has been read on
// the importer's thread; the start is at least this many bytes of the article.
constexpr std::size_t kPageReadInBackground = 256 * 1024;
constexpr std::size_t kShownStart = 16 * 1024;

QString tooDeepNotice(std::size_t depth) {
    return QStringLiteral("<p><i>Разметка страницы вложена слишком глубоко (глубина %1), поэтому страница "
                          "показана упрощённой.</i></p>")
        .arg(depth);
}

} // namespace

ArticleBrowser::ArticleBrowser(QWidget* parent) : QTextBrowser(parent), import_(new PageImport(this)) {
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
    openWeb_ = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    connect(this, &QTextEdit::textChanged, this, [this] { shownPage_.clear(); });
    connect(import_, &PageImport::ready, this, &ArticleBrowser::onPageRead);
}

void ArticleBrowser::showPage(std::string_view body) {
    import_->cancel();
    localPageUrl_.clear();
    showsArticlePage_ = true;
    std::string page = zelmara::pageBytes(body);
    if (const std::size_t depth = markupDepth(body); depth > kShownMarkupDepth) {
        const std::string notice = toCp1251(tooDeepNotice(depth)).value_or(std::string());
        showHtml(fromCp1251(zelmara::pageBytes(notice + flattenMarkup(body, kShownMarkupDepth))));
    } else {
        const std::optional<zelmara::SplitChildList> list = zelmara::splitPlainChildList(body);
        if (!list || !showLongChildList(*this, body, *list))
            showArticle(body, page);
    }
    shownPage_ = std::move(page);
}

void ArticleBrowser::showArticle(std::string_view body, const std::string& page) {
    if (showsStartFirst_ && page.size() >= kPageReadInBackground) {
        if (const std::size_t start = zelmara::shownStartEnd(body, kShownStart);
            start != std::string_view::npos) {
            showHtml(fromCp1251(zelmara::pageBytes(body.substr(0, start))));
            import_->start(fromCp1251(page), settingsOf(*document()));
            return;
        }
    }
    showHtml(fromCp1251(page));
}

void ArticleBrowser::onPageRead(PageDocument* page) {
    // Anything shown meanwhile has cancelled the import; the reader's place in the start is kept.
    std::string shown = std::move(shownPage_);
    const int scrolled = verticalScrollBar()->value();
    adopt(page);
    verticalScrollBar()->setValue(scrolled);
    shownPage_ = std::move(shown);
}

void ArticleBrowser::adopt(QTextDocument* page) {
    page->setParent(this);
    // The view frees the document it made when it lets it go; one made here is freed here.
    QTextDocument* previous = document();
    const bool madeHere = previous->parent() == this;
    setDocument(page);
    if (madeHere)
        delete previous;
}

void ArticleBrowser::showHtml(const QString& html) {
    if (html.size() < kLongPage) {
        setHtml(html);
        return;
    }
    // Filled while no view lays it out, so its long paragraphs are broken before anything measures them.
    auto* page = new PageDocument(settingsOf(*document()), this);
    page->fill(html);
    adopt(page);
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

void ArticleBrowser::setLinkFolder(const QString& folder) {
    linkFolder_ = QUrl::fromLocalFile(QDir(folder).absolutePath() + QLatin1Char('/'));
}

void ArticleBrowser::followLink(const QString& address) {
    bool cancel = false;
    emit beforeNavigate(address, &cancel);
    if (cancel)
        return;
    const LinkTarget target =
        resolveLinkTarget(address, localPageUrl_.isEmpty() ? linkFolder_ : localPageUrl_);
    switch (target.kind) {
    case LinkTarget::Kind::None:
        return;
    case LinkTarget::Kind::Anchor:
        scrollToAnchor(target.anchor);
        return;
    case LinkTarget::Kind::BlankPage:
        import_->cancel();
        localPageUrl_.clear();
        showsArticlePage_ = false;
        clear();
        return;
    case LinkTarget::Kind::WebAddress:
        if (!openWeb_(target.url))
            emit cannotOpen(
                QStringLiteral("Не удалось открыть «%1»: в системе не найдена программа для таких "
                               "адресов.")
                    .arg(address));
        return;
    case LinkTarget::Kind::LocalPage:
        showLocalPage(target, address);
        return;
    case LinkTarget::Kind::Unsupported:
        emit cannotOpen(QStringLiteral("Не удалось открыть «%1»: по ссылкам открываются только веб-адреса, "
                                       "страницы HTML и текстовые файлы.")
                            .arg(address));
        return;
    }
}

void ArticleBrowser::showLocalPage(const LinkTarget& target, const QString& address) {
    const LocalPage page = readLocalPage(target.filePath, target.isHtml);
    if (!page.error.isEmpty()) {
        emit cannotOpen(
            QStringLiteral("Не удалось открыть «%1» (%2): %3.").arg(address, target.filePath, page.error));
        return;
    }
    import_->cancel();
    localPageUrl_ = target.url;
    showsArticlePage_ = false;
    if (target.isHtml) {
        const std::string html = page.text.toStdString();
        if (const std::size_t depth = markupDepth(html); depth > kShownMarkupDepth)
            showHtml(tooDeepNotice(depth) + QString::fromStdString(flattenMarkup(html, kShownMarkupDepth)));
        else
            showHtml(page.text);
    } else {
        // Plain text takes the caret's format, which is still the clicked link's.
        setCurrentCharFormat(QTextCharFormat());
        setPlainText(page.text);
    }
    if (!target.anchor.isEmpty())
        scrollToAnchor(target.anchor);
}

QVariant ArticleBrowser::loadResource(int type, const QUrl& name) {
    const QVariant resource = safePageResource(type, name);
    return resource.isValid() ? resource : QTextBrowser::loadResource(type, name);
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
