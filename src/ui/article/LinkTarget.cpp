/*
 * Classifies a link address by its text alone as empty, in-page anchor, web or mail, about:blank,
 * local page or unsupported. Relative links are resolved only against a local-file base. localPage
 * does the file checks shared by relative links and file: addresses.
 */
#include "LinkTarget.h"

#include <QFileInfo>
#include <QStringList>

namespace {

LinkTarget unsupported(const QUrl& url = {}) {
    return {.kind = LinkTarget::Kind::Unsupported, .url = url};
}

// Only the kinds of file the article panel can show; anything else is refused, never handed on.
LinkTarget localPage(QUrl url) {
    const QString anchor = url.fragment();
    // Fragment and query are stripped before the path is taken, so "page.htm?x#top" yields the
    // file page.htm with the anchor "top".
    url.setFragment(QString());
    url.setQuery(QString());
    const QString path = url.toLocalFile();
    // An address that gives no absolute local path is refused.
    if (!QFileInfo(path).isAbsolute())
        return unsupported(url);
    // The suffix is lower-cased, so PAGE.HTM counts as HTML.
    const QString suffix = QFileInfo(path).suffix().toLower();
    static const QStringList html = {QStringLiteral("htm"), QStringLiteral("html"), QStringLiteral("xhtml")};
    static const QStringList text = {QStringLiteral("txt"), QStringLiteral("text")};
    if (!html.contains(suffix) && !text.contains(suffix))
        return unsupported(url);
    return {.kind = LinkTarget::Kind::LocalPage,
            .url = url,
            .filePath = path,
            .isHtml = html.contains(suffix),
            .anchor = anchor};
}

} // namespace

LinkTarget resolveLinkTarget(const QString& address, const QUrl& base) {
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        return {};
    if (trimmed.startsWith(QLatin1Char('#')))
        return {.kind = LinkTarget::Kind::Anchor, .anchor = trimmed.mid(1)};

    // Tolerant mode accepts addresses as people type them; one that is still invalid is refused
    // without a URL.
    const QUrl written(trimmed, QUrl::TolerantMode);
    if (!written.isValid())
        return unsupported();
    // A relative link against a web base is refused rather than resolved.
    if (written.isRelative())
        return base.isLocalFile() ? localPage(base.resolved(written)) : unsupported(written);

    const QString scheme = written.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
        scheme == QLatin1String("mailto"))
        return {.kind = LinkTarget::Kind::WebAddress, .url = written};
    if (scheme == QLatin1String("about") &&
        written.path().compare(QLatin1String("blank"), Qt::CaseInsensitive) == 0)
        return {.kind = LinkTarget::Kind::BlankPage, .url = written};
    if (scheme == QLatin1String("file"))
        return localPage(written);
    return unsupported(written);
}
