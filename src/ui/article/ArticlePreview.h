#pragma once

// The page beside the editor: the article's source composed as the browser shows it after leaving edit
// mode, scrolled to the share of the page that the caret has reached in the source. Its links lead
// nowhere; hovering one shows what it names.

#include <QObject>
#include <QString>

#include <functional>

class ArticleBrowser;
class ArticleEditor;

class ArticlePreview : public QObject {
    Q_OBJECT
public:
    ArticlePreview(ArticleEditor& editor, ArticleBrowser& browser, QObject* parent = nullptr);

    // What a link's hover text says, from its address; the address itself until the window says more.
    void setLinkCaption(std::function<QString(const QString& address)> caption) {
        caption_ = std::move(caption);
    }

    // Composes the page afresh from the editor's text.
    void update();
    // Scrolls the page to the caret's place.
    void followCaret();

private:
    void onLinkHovered(const QString& address);

    ArticleEditor& editor_;
    ArticleBrowser& browser_;
    std::function<QString(const QString&)> caption_;
};
