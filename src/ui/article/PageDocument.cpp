/*
 * settingsOf copies a displayed document's formatting so that a PageDocument built from it lays
 * out the same way. fill loads HTML and then breaks long paragraphs, in that order. loadResource
 * asks safePageResource first.
 */
#include "PageDocument.h"

#include "LongParagraphs.h"
#include "PageResources.h"

PageSettings settingsOf(const QTextDocument& document) {
    return {document.defaultFont(),    document.defaultStyleSheet(), document.defaultTextOption(),
            document.documentMargin(), document.indentWidth(),       document.useDesignMetrics(),
            document.baseUrl()};
}

PageDocument::PageDocument(const PageSettings& settings, QObject* parent) : QTextDocument(parent) {
    // A page is only shown, so setHtml keeps no undo history.
    setUndoRedoEnabled(false);
    setDefaultFont(settings.font);
    setDefaultStyleSheet(settings.styleSheet);
    setDefaultTextOption(settings.textOption);
    setDocumentMargin(settings.margin);
    setIndentWidth(settings.indentWidth);
    setUseDesignMetrics(settings.designMetrics);
    setBaseUrl(settings.baseUrl);
}

void PageDocument::fill(const QString& html) {
    setHtml(html);
    // Must follow setHtml, which replaces every block.
    breakLongParagraphs(*this);
}

QVariant PageDocument::loadResource(int type, const QUrl& name) {
    // What is no local file (data and resource addresses) is left to the document as usual.
    const QVariant resource = safePageResource(type, name);
    return resource.isValid() ? resource : QTextDocument::loadResource(type, name);
}
