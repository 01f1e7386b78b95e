#pragma once

// The article browser: shows the composed pages and announces every link the user follows before
// anything happens, so the window can turn article links into selections.

#include <QTextBrowser>

#include <string>
#include <string_view>
#include <vector>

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
    // to that anchor in this page, web and mail addresses open in the user's browser, and anything
    // else does nothing.
    void followLink(const QString& address);

signals:
    void beforeNavigate(const QString& address, bool* cancel);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The browser's own entries, then the actions the window added to the browser.
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void onAnchorClicked(const QUrl& url);

    void showFromTheTop();

    // The href exactly as the page wrote it, while the event that activates it is handled;
    // the QUrl of anchorClicked has it normalised.
    QString activatedHref_;
    // The bytes of the page on display, while nothing else has changed the document.
    std::string shownPage_;
};
