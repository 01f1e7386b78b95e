// Unsaved changes kept on disk while the window works, and offered back after a crash.
#include "WindowFixture.h"

#include "editing/EditJournal.h"
#include "zelmara/data/Cp1251.h"
#include "zelmara/data/DataFileWriter.h"
#include "zelmara/data/JournalFormat.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

class RecoveryTest : public QObject {
    Q_OBJECT

private slots:
    void init() { f_ = std::make_unique<WindowFixture>(); }
    void cleanup() { f_.reset(); }

    void crash_thenYes_bringsBackEveryChangeAndTheTypedText_markedUnsaved() {
        f_->open();
        editALittleOfEverything();
        const QByteArray held = heldBytes();
        crash();

        f_->prompts.answers = {true};
        f_->openOnFolder();
        QCOMPARE(f_->prompts.questions.size(), 1);
        QVERIFY2(
            QRegularExpression(
                QStringLiteral(R"(^Восстановить несохранённые изменения от \d\d\.\d\d\.\d{4} \d\d:\d\d\?$)"))
                .match(f_->prompts.questions.first())
                .hasMatch(),
            qPrintable(f_->prompts.questions.first()));
        QVERIFY(f_->prompts.notices.isEmpty());
        QCOMPARE(bookBytes(), held);

        // The recovered changes are unsaved: closing asks to save, and the saved book is the recovered
        // one; the journal goes with the save.
        f_->prompts.answers = {true};
        QVERIFY(w().close());
        QCOMPARE(f_->prompts.questions.last(), QStringLiteral("Сохранить изменения?"));
        QCOMPARE(fileBytes(), held);
        QVERIFY(!QFile::exists(journal()));
    }

    void crash_thenNo_setsTheJournalAsideUnderTheNameInTheNotice() {
        f_->open();
        const QByteArray original = bookBytes();
        editALittleOfEverything();
        crash();

        f_->prompts.answers = {false};
        f_->openOnFolder();
        QCOMPARE(f_->prompts.notices.size(), 1);
        const QString aside = asideJournal();
        QVERIFY2(f_->prompts.notices.first().contains(
                     QStringLiteral("не восстановлены и отложены в файл \"") + aside + QLatin1Char('"')),
                 qPrintable(f_->prompts.notices.first()));
        QCOMPARE(bookBytes(), original);
        QVERIFY(!QFile::exists(journal()));

        crash(); // nothing changed since: nothing to offer
        f_->openOnFolder();
        QVERIFY(f_->prompts.questions.isEmpty());
        QVERIFY(f_->prompts.notices.isEmpty());
        QCOMPARE(bookBytes(), original);
        QVERIFY(!f_->closeAsksToSave());
    }

    void journalOfAnotherVersionOfTheFile_isNeverApplied_butSetAside() {
        f_->open();
        editALittleOfEverything();
        crash();
        writeDataFile(f_->dir, QStringLiteral("<Morlenka><Item><Caption>Другая</Caption></Item></Morlenka>"));

        f_->openOnFolder();
        QVERIFY(f_->prompts.questions.isEmpty());
        QCOMPARE(f_->prompts.notices.size(), 1);
        QVERIFY2(f_->prompts.notices.first().contains(QStringLiteral("для другой версии файла данных")),
                 qPrintable(f_->prompts.notices.first()));
        QVERIFY(f_->prompts.notices.first().contains(asideJournal()));
        QCOMPARE(captionOf(f_->nodes(0).root(0)), QStringLiteral("Другая"));
    }

    void damagedEnd_isAppliedUpToTheLastWholeEntry_andTheUserIsTold() {
        f_->open();
        editALittleOfEverything();
        const QByteArray held = heldBytes();
        crash();
        QFile file(journal());
        QVERIFY(file.open(QIODevice::Append));
        file.write(QByteArray::fromStdString(
            zelmara::encodeEntry({.op = zelmara::JournalOp::Rename, .caption = "cut short"}).substr(0, 11)));
        file.close();

        f_->prompts.answers = {true};
        f_->openOnFolder();
        QCOMPARE(f_->prompts.notices.size(), 1);
        QVERIFY2(f_->prompts.notices.first().contains(QStringLiteral("до последней целой записи")),
                 qPrintable(f_->prompts.notices.first()));
        QCOMPARE(bookBytes(), held);
    }

    void recoveredSessionCrashingAgain_bringsBackBothSessions() {
        f_->open();
        editALittleOfEverything();
        crash();
        f_->prompts.answers = {true};
        f_->openOnFolder();

        f_->editOn(1);
        f_->select(1, 2);
        f_->addSubBranch();
        f_->typeAtEnd(QStringLiteral("Вторая сессия"));
        waitForTheDraft();
        const QByteArray held = heldBytes();
        crash();

        f_->prompts.answers = {true};
        f_->openOnFolder();
        QCOMPARE(bookBytes(), held);
    }

    // The journal never holds a later change without the typing that came before it.
    void typingJustBeforeAChangeOfTheTree_isKeptWithIt() {
        f_->open();
        f_->editOn(0);
        f_->select(0, 3);
        f_->typeAtEnd(QStringLiteral("Набрано только что"));
        f_->rename(QStringLiteral("Сын, переименованный"));
        const QByteArray held = heldBytes();
        crash();

        f_->prompts.answers = {true};
        f_->openOnFolder();
        QCOMPARE(bookBytes(), held);
    }

    // Undoing and redoing are kept too, and the recovered edits can still be undone.
    void undoneAndRedoneEdits_areRecovered_andCanStillBeUndone() {
        f_->open();
        const QByteArray original = bookBytes();
        f_->editOn(0);
        f_->select(0, 1);
        f_->addSubBranch(); // at 3, below Внучка
        f_->rename(QStringLiteral("Внучка вторая"));
        f_->undo();
        f_->undo();
        f_->redo();
        const QByteArray held = heldBytes();
        crash();

        f_->prompts.answers = {true};
        f_->openOnFolder();
        QCOMPARE(bookBytes(), held);
        f_->editOn(0);
        f_->undo(); // the branch the crashed run added
        QCOMPARE(bookBytes(), original);
    }

    // A move rewrites the links of other articles; the recovered texts have the links rewritten alike.
    void linksRewrittenByTheEdits_areRecoveredAsTheWindowHadThem() {
        f_->open();
        f_->editOn(0);
        f_->select(0, 5);
        f_->typeAtEnd(QStringLiteral(" <a href=\"tree3\">к сыну</a> и <a href=\"tree2\">к внучке</a>"));
        f_->select(0, 3); // commits it
        ArticleTreeView* tree = f_->tree(0);
        const QModelIndex second = tree->articleModel()->indexOf(f_->nodes(0).root(1));
        f_->drop(tree->visualRect(second).center()); // Сын goes below Вторая
        f_->select(0, 1);
        f_->deleteBranch(); // Дочь with Внучка: the link to Внучка now leads to Первая
        const QByteArray held = heldBytes();
        QVERIFY(!held.contains("tree3\">к сыну"));
        crash();

        f_->prompts.answers = {true};
        f_->openOnFolder();
        QCOMPARE(bookBytes(), held);
    }

    void closing_removesTheJournal_whetherSavedOrGivenUp() {
        for (const bool save : {true, false}) {
            init();
            f_->open();
            editALittleOfEverything();
            QVERIFY(QFile::exists(journal()));
            f_->prompts.answers = {save};
            QVERIFY(w().close());
            QVERIFY2(!QFile::exists(journal()), save ? "saved" : "given up");
        }
    }

    void savedBook_journalsLaterChangesAgainstTheSavedFile() {
        f_->open();
        f_->editOn(0);
        f_->addBranch();
        f_->prompts.answers = {true};
        QVERIFY(w().close());
        f_->openOnFolder();
        f_->editOn(0);
        f_->addBranch();
        const QByteArray held = heldBytes();
        crash();

        f_->prompts.answers = {true};
        f_->openOnFolder();
        QCOMPARE(bookBytes(), held);
    }

    void journalHoldingNothing_isRemovedWithoutAQuestion() {
        f_->open();
        crash();
        const std::filesystem::path dataFile = folderPath(f_->dir) / "Morlenka.dat";
        QFile file(journal());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(zelmara::encodeHeader({zelmara::stampOf(dataFile), 0})));
        file.close();

        f_->openOnFolder();
        QVERIFY(f_->prompts.questions.isEmpty());
        QVERIFY(f_->prompts.notices.isEmpty());
        QVERIFY(!QFile::exists(journal()));
    }

    void secondWindowOnTheSameBook_isTold_andLeavesTheFirstOnesJournalAlone() {
        f_->open();
        editALittleOfEverything();
        const QByteArray journalBefore = journalBytes();

        ScriptedPrompts prompts;
        std::unique_ptr<MainWindow> second = openMainWindow(folderPath(f_->dir), prompts, f_->clipboard);
        QVERIFY(prompts.questions.isEmpty());
        QCOMPARE(prompts.notices.size(), 1);
        QVERIFY2(prompts.notices.first().contains(QStringLiteral("другая запущенная копия")),
                 qPrintable(prompts.notices.first()));
        // An edit in the second window, given up when it closes.
        QVERIFY(pressKeys(second.get(), QKeySequence(Qt::CTRL | Qt::Key_E)));
        QVERIFY(chooseFromTreeMenu(childNamed<ArticleTreeView>(second.get(), "firstSubjectTree"),
                                   "addBranchAction"));
        prompts.answers = {false};
        QVERIFY(second->close());
        QCOMPARE(prompts.questions, QStringList{QStringLiteral("Сохранить изменения?")});
        QCOMPARE(journalBytes(), journalBefore);
    }

private:
    MainWindow& w() { return f_->w(); }

    // A structural change of each kind, a renaming, a commit and text typed but never committed.
    void editALittleOfEverything() {
        f_->editOn(0);
        f_->select(0, 5);
        f_->addBranch();
        f_->rename(QStringLiteral("Переименованная"));
        f_->typeAtEnd(QStringLiteral("<p>Текст новой ветви</p>"));
        f_->select(0, 1); // commits it
        f_->deleteBranch();
        f_->select(0, 0);
        f_->typeAtEnd(QStringLiteral("\r\nДописано, не сохранено ☺ "));
        waitForTheDraft();
    }

    void waitForTheDraft() { QTest::qWait(EditJournal::kDraftDelayMs + 200); }

    // The window goes as in a crash: no question, no save.
    void crash() {
        f_->window.reset();
        f_->prompts.questions.clear();
        f_->prompts.notices.clear();
    }

    QByteArray bookBytes() {
        return QByteArray::fromStdString(zelmara::bookBytes(f_->nodes(0), f_->nodes(1)));
    }

    // What a save would write now: the trees, with the editor's text committed to its article.
    QByteArray heldBytes() {
        zelmara::ArticleNode* node = f_->activeTree()->selectedNode();
        if (!node || !f_->editor()->isArticleModified())
            return bookBytes();
        std::string kept = std::exchange(node->info()->html,
                                         zelmara::trim(toCp1251WithCharRefs(f_->editor()->articleText())));
        const QByteArray bytes = bookBytes();
        node->info()->html = std::move(kept);
        return bytes;
    }

    QString journal() { return QDir(f_->dir.path()).filePath(QStringLiteral("Morlenka.dat.journal")); }
    QByteArray journalBytes() {
        QFile file(journal());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The one journal set aside in the folder.
    QString asideJournal() {
        const QStringList found = QDir(f_->dir.path()).entryList({QStringLiteral("Morlenka.dat.journal-*")});
        if (found.size() != 1)
            return QStringLiteral("one journal set aside, not %1").arg(found.size());
        return QDir(f_->dir.path()).filePath(found.first());
    }
    QByteArray fileBytes() {
        QFile file(QDir(f_->dir.path()).filePath(QStringLiteral("Morlenka.dat")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    std::unique_ptr<WindowFixture> f_;
};

QTEST_MAIN(RecoveryTest)
#include "RecoveryTest.moc"
