#pragma once

// The article browser: shows the composed pages and announces every link the user follows before
// anything happens, so the window can turn article links into selections.

#include <QTextBrowser>

#include <string_view>

class ArticleBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit ArticleBrowser(QWidget* parent = nullptr);

    // Replaces the document with the page around `body` (windows-1251), as the browser receives it.
    void showPage(std::string_view body);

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

    // The href exactly as the page wrote it, while the event that activates it is handled;
    // the QUrl of anchorClicked has it normalised.
    QString activatedHref_;
};
