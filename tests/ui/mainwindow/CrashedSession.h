#pragma once

// A window that edits, goes as in a crash, and is opened again on what it left: the recovery journal.

#include "WindowFixture.h"

#include "editing/EditJournal.h"
#include "zelmara/data/Cp1251.h"
#include "zelmara/data/DataFileWriter.h"

#include <QDir>
#include <QFile>

#include <utility>

struct CrashedSession {
    explicit CrashedSession(WindowFixture& fixture) : f(fixture) {}

    // A structural change of each kind, a renaming, a commit and text typed but never committed.
    void editALittleOfEverything() {
        f.editOn(0);
        f.select(0, 5);
        f.addBranch();
        f.rename(QStringLiteral("Переименованная"));
        f.typeAtEnd(QStringLiteral("<p>Текст новой ветви</p>"));
        f.select(0, 1); // commits it
        f.deleteBranch();
        f.select(0, 0);
        f.typeAtEnd(QStringLiteral("\r\nДописано, не сохранено ☺ "));
        waitForTheDraft();
    }

    static void waitForTheDraft() { QTest::qWait(EditJournal::kDraftDelayMs + 200); }

    // The window goes as in a crash: no question, no save.
    void crash() {
        f.window.reset();
        f.prompts.questions.clear();
        f.prompts.notices.clear();
        f.prompts.errors.clear();
    }

    QByteArray bookBytes() { return QByteArray::fromStdString(zelmara::bookBytes(f.nodes(0), f.nodes(1))); }

    // What a save would write now: the trees, with the editor's text committed to its article.
    QByteArray heldBytes() {
        zelmara::ArticleNode* node = f.activeTree()->selectedNode();
        if (!node || !f.editor()->isArticleModified())
            return bookBytes();
        std::string kept =
            std::exchange(node->info()->html, zelmara::trim(toCp1251WithCharRefs(f.editor()->articleText())));
        const QByteArray bytes = bookBytes();
        node->info()->html = std::move(kept);
        return bytes;
    }

    QString inFolder(const QString& name) { return QDir(f.dir.path()).filePath(name); }
    QString journal() { return inFolder(QStringLiteral("Morlenka.dat.journal")); }
    static QByteArray bytesOf(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static void writeFile(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), bytes.size());
    }
    QByteArray journalBytes() { return bytesOf(journal()); }
    QByteArray fileBytes() { return bytesOf(inFolder(QStringLiteral("Morlenka.dat"))); }
    // The one journal set aside in the folder.
    QString asideJournal() {
        const QStringList found = QDir(f.dir.path()).entryList({QStringLiteral("Morlenka.dat.journal-*")});
        if (found.size() != 1)
            return QStringLiteral("one journal set aside, not %1").arg(found.size());
        return inFolder(found.first());
    }

    WindowFixture& f;
};
