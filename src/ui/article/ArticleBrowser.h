#pragma once

// The article browser: shows the composed pages and announces every link the user follows before
// anything happens, so the window can turn article links into selections.

#include <QTextBrowser>
#include <QUrl>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct LinkTarget;
class PageDocument;
class PageImport;

class ArticleBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit ArticleBrowser(QWidget* parent = nullptr);

    // Replaces the document with the page around `body` (windows-1251), as the browser receives it.
    void showPage(std::string_view body);
    // Shows the pages of `bodies` one after the other; the last one stays. When it is the page on
    // display already, the browser only goes back to its top, as loading it again would.
    void showPages(const std::vector<std::string>& bodies);

    // What a click on a link with this href does: beforeNavigate first; unless cancelled, "#name" scrolls
    // to that anchor in this page, web and mail addresses go to the desktop, a local HTML or text file
    // is shown here as the page until the next article, and whatever cannot be opened is reported
    // through cannotOpen.
    void followLink(const QString& address);

    // Whether a long article shows its start at once and the whole page a moment later, when it has
    // been read in the background (on by default). Off where the page is scrolled at once to a place
    // the start may not reach.
    void setShowsStartFirst(bool first) { showsStartFirst_ = first; }

    // False while a page opened from a link is on display instead of an article page.
    bool showsArticlePage() const { return showsArticlePage_; }

    // Relative links in article pages lead into this folder, the book's own.
    void setLinkFolder(const QString& folder);
    // How web and mail addresses are handed on; the desktop's handler unless a test says otherwise.
    // False when nothing took the address.
    void setWebOpener(std::function<bool(const QUrl&)> open) { openWeb_ = std::move(open); }

signals:
    void beforeNavigate(const QString& address, bool* cancel);
    // A followed link led nowhere; the message names the address and says why.
    void cannotOpen(const QString& message);

protected:
    // Images and style sheets from local files are read only when that can neither block nor exhaust
    // memory; any other image is shown as the missing image's placeholder, any other style sheet ignored.
    QVariant loadResource(int type, const QUrl& name) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The browser's own entries, then the actions the window added to the browser.
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void onAnchorClicked(const QUrl& url);
    void showLocalPage(const LinkTarget& target, const QString& address);
    // Replaces the document with `html`; a long page is read into a new document whose long
    // paragraphs are broken at their line breaks before the view lays it out.
    void showHtml(const QString& html);
    // The article page `page` around `body`: a long one in two steps, see setShowsStartFirst.
    void showArticle(std::string_view body, const std::string& page);
    void onPageRead(PageDocument* page);
    // Shows `page` instead of the document on display, which is freed.
    void adopt(QTextDocument* page);

    QUrl linkFolder_;
    // The local file on display, empty while an article page is; its links start from it.
    QUrl localPageUrl_;
    bool showsArticlePage_ = true;
    bool showsStartFirst_ = true;
    PageImport* import_;
    std::function<bool(const QUrl&)> openWeb_;

    void showFromTheTop();

    // The href exactly as the page wrote it, while the event that activates it is handled;
    // the QUrl of anchorClicked has it normalised.
    QString activatedHref_;
    // The bytes of the page on display, while nothing else has changed the document.
    std::string shownPage_;
};
