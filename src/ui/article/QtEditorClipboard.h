#pragma once

// The system clipboard. A copy offers the text as Unicode and, for receivers that want single-byte
// text, its windows-1251 bytes with a closing zero byte together with the locale identifier that
// tells the code page.

#include "EditorClipboard.h"

#include <QLocale>
#include <QString>
#include <QtGlobal>

class QMimeData;

class QtEditorClipboard : public EditorClipboard {
public:
    // The windows-1251 bytes of the text followed by one zero byte.
    static inline const QString Cp1251Format = QStringLiteral("text/plain;charset=windows-1251");
    // The 32-bit locale identifier, least significant byte first. There is no registered MIME type for
    // it, so it travels under a private one that a receiver asks for by name.
    static inline const QString LocaleFormat = QStringLiteral("application/x-locale-id");

    void copyText(const QString& text) override;
    QString text() const override;

    // The content a copy of `text` puts on the clipboard, with `locale` as the copying user's locale.
    static QMimeData* clipboardData(const QString& text, const QLocale& locale);
};

// The Windows-style locale identifier of the languages written in windows-1251; Russian for any other.
quint32 windowsLocaleId(const QLocale& locale);
