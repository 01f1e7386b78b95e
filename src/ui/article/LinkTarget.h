#pragma once

// Where a link that is not an article link leads, decided from its address alone. Nothing here opens
// anything, and no address ever names a program to run: web and mail addresses go to the desktop's
// own handler for them, and local HTML and text files are read and shown as pages.

#include <QString>
#include <QUrl>

struct LinkTarget {
    enum class Kind {
        None,       // an empty address: nothing to follow
        Anchor,     // "#name": a place in the page on screen
        BlankPage,  // "about:blank"
        WebAddress, // http, https and mailto, for the desktop to open
        LocalPage,  // an HTML or text file on this computer, for the article panel
        Unsupported // any other scheme, a file of another kind, or a relative link with no folder to go by
    };
    Kind kind = Kind::None;
    QUrl url{};         // the address resolved (web addresses, local pages)
    QString filePath{}; // LocalPage: the file
    bool isHtml = false;
    QString anchor{}; // Anchor, and a place within a local page: the name after "#"
};

// `base` is the address relative links start from: the book's folder for article pages, the file
// itself while a local page is on screen.
LinkTarget resolveLinkTarget(const QString& address, const QUrl& base);
