#include "PdfFileName.h"

#include "zelmara/search/VisibleText.h"

namespace {

constexpr qsizetype kMaxNameLength = 120; // well inside the 255 bytes a file name may take in UTF-8

bool unsafeInFileName(QChar c) {
    return c.unicode() < 0x20 || c.unicode() == 0x7F || QStringView(u"/\\:*?\"<>|").contains(c);
}

} // namespace

QString suggestedPdfName(std::string_view caption) {
    std::string visible;
    zelmara::VisibleTextSource source;
    zelmara::appendVisibleText(caption, visible, &source);
    QString name = QString::fromStdString(zelmara::visibleTextToUtf8(visible, 0, source));
    for (QChar& c : name) {
        if (unsafeInFileName(c))
            c = QLatin1Char('_');
    }
    name = name.left(kMaxNameLength).trimmed();
    // A leading dot would hide the file; a trailing one would run into the ending.
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    while (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    if (name.trimmed().isEmpty())
        name = QStringLiteral("статья");
    return name.trimmed() + QStringLiteral(".pdf");
}

QString withPdfSuffix(const QString& path) {
    return path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive) ? path : path + QStringLiteral(".pdf");
}
