#include "ArticleBrowser.h"

#include "ChildListDocument.h"
#include "LinkTarget.h"
#include "LocalFile.h"
#include "LocalPage.h"
#include "LongParagraphs.h"
#include "MarkupDepth.h"
#include "common/Cp1251Codec.h"
#include "zelmara/viewer/PageComposer.h"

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

// Images larger than this are left as the missing image's placeholder; they would only stall the page.
constexpr qint64 kImageLimit = 8LL << 20;

// Given for an image that is not read: nothing empty, as the document would then read the file itself.
QImage missingImage() {
    static const QImage image = [] {
        QImage drawn(16, 16, QImage::Format_RGB32);
        drawn.fill(QColor(0xc0, 0xc0, 0xc0));
        QPainter painter(&drawn);
        painter.setPen(QColor(0x80, 0x80, 0x80));
        painter.drawRect(0, 0, 15, 15);
        return drawn;
    }();
    return image;
}

// Pages from this many characters on are read into a document of their own before the view lays them
// out; below it the view's own document is simply refilled.
constexpr qsizetype kLongPage = 64 * 1024;

QString tooDeepNotice(std::size_t depth) {
    return QStringLiteral("<p><i>Разметка страницы вложена слишком глубоко (глубина %1), поэтому страница "
                          "показана упрощённой.</i></p>")
        .arg(depth);
}

} // namespace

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
    openWeb_ = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    connect(this, &QTextEdit::textChanged, this, [this] { shownPage_.clear(); });
}

void ArticleBrowser::showPage(std::string_view body) {
    localPageUrl_.clear();
    showsArticlePage_ = true;
    std::string page = zelmara::pageBytes(body);
    if (const std::size_t depth = markupDepth(body); depth > kShownMarkupDepth) {
        const std::string notice = toCp1251(tooDeepNotice(depth)).value_or(std::string());
        showHtml(fromCp1251(zelmara::pageBytes(notice + flattenMarkup(body, kShownMarkupDepth))));
    } else {
        const std::optional<zelmara::SplitChildList> list = zelmara::splitPlainChildList(body);
        if (!list || !showLongChildList(*this, body, *list))
            showHtml(fromCp1251(page));
    }
    shownPage_ = std::move(page);
}

void ArticleBrowser::showHtml(const QString& html) {
    if (html.size() < kLongPage) {
        setHtml(html);
        return;
    }
    // Filled while no view lays it out, so its long paragraphs are broken before anything measures
    // them; its images still come through loadResource, as the browser is its parent.
    QTextDocument* previous = document();
    auto* page = new QTextDocument(this);
    page->setUndoRedoEnabled(false);
    page->setDefaultFont(previous->defaultFont());
    page->setDefaultStyleSheet(previous->defaultStyleSheet());
    page->setDefaultTextOption(previous->defaultTextOption());
    page->setDocumentMargin(previous->documentMargin());
    page->setIndentWidth(previous->indentWidth());
    page->setUseDesignMetrics(previous->useDesignMetrics());
    page->setBaseUrl(previous->baseUrl());
    page->setHtml(html);
    breakLongParagraphs(*page);
    // The view frees the document it made when it lets it go; one made here is freed here.
    const bool madeHere = previous->parent() == this;
    setDocument(page);
    if (madeHere)
        delete previous;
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
    if (type != QTextDocument::ImageResource)
        return QTextBrowser::loadResource(type, name);
    // A path without a scheme is a file as well, relative to the working folder as the base class takes it.
    const QString path = name.isLocalFile()        ? name.toLocalFile()
                         : name.scheme().isEmpty() ? name.path()
                                                   : QString();
    if (path.isEmpty())
        return QTextBrowser::loadResource(type, name);
    LocalFile image = readLocalFile(path, kImageLimit);
    if (image.problem != LocalFile::Problem::None)
        return missingImage();
    return image.bytes;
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
