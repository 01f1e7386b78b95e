#include "PageResources.h"

#include "LocalFile.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QTextDocument>

namespace {

// Images larger than this are left as the missing image's placeholder; they would only stall the page.
constexpr qint64 kImageLimit = 8LL << 20;
// A style sheet larger than this is left unread, as a page of that size would be.
constexpr qint64 kStyleSheetLimit = 1LL << 20;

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

} // namespace

QVariant safePageResource(int type, const QUrl& name) {
    const bool image = type == QTextDocument::ImageResource;
    if (!image && type != QTextDocument::StyleSheetResource)
        return {};
    // A path without a scheme is a file as well, relative to the working folder as Qt takes it.
    const QString path = name.isLocalFile()        ? name.toLocalFile()
                         : name.scheme().isEmpty() ? name.path()
                                                   : QString();
    if (path.isEmpty())
        return {};
    LocalFile file = readLocalFile(path, image ? kImageLimit : kStyleSheetLimit);
    if (file.problem != LocalFile::Problem::None)
        // Nothing empty for a style sheet either, for the same reason as the missing image.
        return image ? QVariant(missingImage()) : QVariant(QStringLiteral("/* not read */"));
    return file.bytes;
}
