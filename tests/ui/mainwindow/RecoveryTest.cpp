// Unsaved changes kept on disk while the window works, and offered back after a crash.
#include "CrashedSession.h"

#include "zelmara/data/Backups.h"
#include "zelmara/data/JournalFormat.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

// Each slot opens a window through WindowFixture, edits, then uses CrashedSession to end the run
// abruptly and reopen on the same folder; the checks read what the fixture's prompts recorded and
// the bytes of the book and its journal.
class RecoveryTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls init before every slot and cleanup after it, so each slot gets its own fixture
    // and folder and no journal or lock carries over from the slot before.
    void init() { f_ = std::make_unique<WindowFixture>(); }
    void cleanup() { f_.reset(); }

    void crash_thenYes_bringsBackEveryChangeAndTheTypedText_markedUnsaved() {
        // The reference is what s().heldBytes() returns just before the crash; recovery passes
        // only if the reopened book has exactly those bytes.
        f_->open();
        s().editALittleOfEverything();
        const QByteArray held = s().heldBytes();
        s().crash();

        // One queued true answers the single recovery question with yes; a second question would
        // find no answer left, and the size check below catches it.
        f_->prompts.answers = {true};
        f_->openOnFolder();
        QCOMPARE(f_->prompts.questions.size(), 1);
        // The pattern is anchored at both ends and expects a date as dd.mm.yyyy followed by hh:mm,
        // so any extra text or another date format fails and the actual question is printed.
        QVERIFY2(
            QRegularExpression(
                QStringLiteral(R"(^Восстановить несохранённые изменения от \d\d\.\d\d\.\d{4} \d\d:\d\d\?$)"))
                .match(f_->prompts.questions.first())
                .hasMatch(),
            qPrintable(f_->prompts.questions.first()));
        QVERIFY(f_->prompts.notices.isEmpty());
        QCOMPARE(s().bookBytes(), held);

        // The recovered changes are unsaved: closing asks to save, and the saved book is the recovered
        // one; the journal goes with the save.
        f_->prompts.answers = {true};
        // The next queued yes answers the save question; close returning true shows the window
        // really closed, which means the recovered state counted as unsaved.
        QVERIFY(w().close());
        QCOMPARE(f_->prompts.questions.last(), QStringLiteral("Сохранить изменения?"));
        QCOMPARE(s().fileBytes(), held);
        QVERIFY(!QFile::exists(s().journal()));
    }

    void crash_thenNo_setsTheJournalAsideUnderTheNameInTheNotice() {
        // Here answering no must leave the book as it was opened, and the journal must end up
        // under the name asideJournal reports, quoted in the single notice.
        f_->open();
        const QByteArray original = s().bookBytes();
        s().editALittleOfEverything();
        s().crash();

        f_->prompts.answers = {false};
        f_->openOnFolder();
        QCOMPARE(f_->prompts.notices.size(), 1);
        const QString aside = s().asideJournal();
        QVERIFY2(f_->prompts.notices.first().contains(
                     QStringLiteral("не восстановлены и отложены в файл \"") + aside + QLatin1Char('"')),
                 qPrintable(f_->prompts.notices.first()));
        QCOMPARE(s().bookBytes(), original);
        QVERIFY(!QFile::exists(s().journal()));

        // A crash with no edits since the reopen must bring no question and no notice, so the
        // set-aside journal is not picked up again, and closing asks nothing.
        s().crash(); // nothing changed since: nothing to offer
        f_->openOnFolder();
        QVERIFY(f_->prompts.questions.isEmpty());
        QVERIFY(f_->prompts.notices.isEmpty());
        QCOMPARE(s().bookBytes(), original);
        QVERIFY(!f_->closeAsksToSave());
    }

    void journalOfAnotherVersionOfTheFile_isNeverApplied_butSetAside() {
        f_->open();
        s().editALittleOfEverything();
        s().crash();
        // Replacing the data file after the crash means the journal was written against different
        // file contents; the reopen must ask nothing, give one notice naming the set-aside file,
        // and show the replacement's only root.
        writeDataFile(f_->dir, QStringLiteral("<Morlenka><Item><Caption>Другая</Caption></Item></Morlenka>"));

        f_->openOnFolder();
        QVERIFY(f_->prompts.questions.isEmpty());
        QCOMPARE(f_->prompts.notices.size(), 1);
        QVERIFY2(f_->prompts.notices.first().contains(QStringLiteral("для другой версии файла данных")),
                 qPrintable(f_->prompts.notices.first()));
        QVERIFY(f_->prompts.notices.first().contains(s().asideJournal()));
        QCOMPARE(captionOf(f_->nodes(0).root(0)), QStringLiteral("Другая"));
    }

    void damagedEnd_isAppliedUpToTheLastWholeEntry_andTheUserIsTold() {
        f_->open();
        s().editALittleOfEverything();
        const QByteArray held = s().heldBytes();
        s().crash();
        QFile file(s().journal());
        QVERIFY(file.open(QIODevice::Append));
        // Only the first 11 bytes of an encoded Rename entry are appended, leaving a record that
        // cannot be whole; the entries before it must still rebuild held, and one notice must say
        // so.
        file.write(QByteArray::fromStdString(
            zelmara::encodeEntry({.op = zelmara::JournalOp::Rename, .caption = "cut short"}).substr(0, 11)));
        file.close();

        f_->prompts.answers = {true};
        f_->openOnFolder();
        QCOMPARE(f_->prompts.notices.size(), 1);
        QVERIFY2(f_->prompts.notices.first().contains(QStringLiteral("до последней целой записи")),
                 qPrintable(f_->prompts.notices.first()));
        QCOMPARE(s().bookBytes(), held);
    }

    // One flipped byte in the third entry: the two before it are applied, and nothing after it is lost.
    void damageInTheMiddle_appliesWhatPrecedesIt_andKeepsTheWholeJournalInTheFileNamed() {
        f_->open();
        s().editALittleOfEverything();
        s().crash();
        QByteArray damaged = s().journalBytes();
        // decodeEntries returns the entries and their end offsets; ends[1] is where the second
        // entry ends, so ends[1] + 5 falls inside the third entry, and XOR with 0x10 flips one bit
        // there. More than four entries are required so some come after the damage.
        const zelmara::DecodedEntries entries = zelmara::decodeEntries(damaged.toStdString());
        QVERIFY(entries.entries.size() > 4);
        damaged[static_cast<qsizetype>(entries.ends[1] + 5)] ^= 0x10;
        // The damaged bytes replace the journal on disk before the reopen reads it.
        CrashedSession::writeFile(s().journal(), damaged);

        f_->prompts.answers = {true};
        f_->openOnFolder();
        QCOMPARE(f_->prompts.notices.size(), 1);
        const QString notice = f_->prompts.notices.first();
        // Damage in the middle needs its own notice: it must start with the damaged-journal
        // sentence, lack the word checked next, and end by naming the copy.
        QVERIFY2(notice.startsWith(QStringLiteral("Журнал несохранённых изменений повреждён")),
                 qPrintable(notice));
        QVERIFY2(!notice.contains(QStringLiteral("прервалась")), qPrintable(notice));
        const QString copy = s().asideJournal();
        QVERIFY2(notice.endsWith(QStringLiteral("Весь журнал сохранён в файле \"%1\".").arg(copy)),
                 qPrintable(notice));
        // The copy holds every byte of the damaged journal, including the entries after the damage
        // that were not applied.
        QCOMPARE(CrashedSession::bytesOf(copy), damaged);
        // The branch added and renamed; the deletion came after the damage.
        QCOMPARE(captionOf(&f_->node(0, 6)), QStringLiteral("Переименованная"));
        QCOMPARE(captionOf(&f_->node(0, 1)), QStringLiteral("Дочь"));
    }

    // The save wrote the book and took the name; the kill came before the journal went.
    void killAfterTheSaveBeforeTheJournalWent_offersNothing_andRemovesTheJournal() {
        f_->open();
        s().editALittleOfEverything();
        QByteArray atTheKill;
        {
            // The hook runs during the save steps; each call overwrites atTheKill, so it keeps the
            // journal as it stood at the last step. It is in force only until the block ends.
            const zelmara::SaveStepHook hook([&](int) { atTheKill = s().journalBytes(); });
            QVERIFY(f_->closeAsksToSave(true));
        }
        const QByteArray saved = s().fileBytes();
        QVERIFY(!atTheKill.isEmpty());
        // Putting the snapshot back and crashing leaves the book already saved next to a journal.
        // The reopen must remove that journal without any question or notice, and show the saved
        // book unchanged.
        CrashedSession::writeFile(s().journal(), atTheKill);
        s().crash();

        f_->openOnFolder();
        QVERIFY(f_->prompts.questions.isEmpty());
        QVERIFY2(f_->prompts.notices.isEmpty(), qPrintable(f_->prompts.notices.join(u'\n')));
        QVERIFY(!QFile::exists(s().journal()));
        QCOMPARE(s().bookBytes(), saved);
        QVERIFY(!f_->closeAsksToSave());
    }

    void recoveredSessionCrashingAgain_bringsBackBothSessions() {
        f_->open();
        s().editALittleOfEverything();
        s().crash();
        f_->prompts.answers = {true};
        f_->openOnFolder();

        // These edits are made in the recovered run; the second crash's journal must carry both
        // the first run's recovered changes and these, since held is taken after both.
        f_->editOn(1);
        f_->select(1, 2);
        f_->addSubBranch();
        f_->typeAtEnd(QStringLiteral("Вторая сессия"));
        // held is taken only after waitForTheDraft returns, so the typed text is included in what
        // the second recovery must reproduce.
        s().waitForTheDraft();
        const QByteArray held = s().heldBytes();
        s().crash();

        f_->prompts.answers = {true};
        f_->openOnFolder();
        QCOMPARE(s().bookBytes(), held);
    }

    // The journal never holds a later change without the typing that came before it.
    void typingJustBeforeAChangeOfTheTree_isKeptWithIt() {
        f_->open();
        // The text is typed and the rename follows at once, with no wait in between; recovery
        // reproducing held shows the typing went into the journal together with the rename.
        f_->editOn(0);
        f_->select(0, 3);
        f_->typeAtEnd(QStringLiteral("Набрано только что"));
        f_->rename(QStringLiteral("Сын, переименованный"));
        const QByteArray held = s().heldBytes();
        s().crash();

        f_->prompts.answers = {true};
        f_->openOnFolder();
        QCOMPARE(s().bookBytes(), held);
    }

    // Undoing and redoing are kept too, and the recovered edits can still be undone.
    void undoneAndRedoneEdits_areRecovered_andCanStillBeUndone() {
        f_->open();
        const QByteArray original = s().bookBytes();
        f_->editOn(0);
        f_->select(0, 1);
        f_->addSubBranch(); // at 3, below Внучка
        f_->rename(QStringLiteral("Внучка вторая"));
        // Two undos remove the rename and then the added branch; the redo adds the branch again
        // without its new caption, and that is the state held records.
        f_->undo();
        f_->undo();
        f_->redo();
        const QByteArray held = s().heldBytes();
        s().crash();

        f_->prompts.answers = {true};
        f_->openOnFolder();
        QCOMPARE(s().bookBytes(), held);
        f_->editOn(0);
        // After recovery one undo removes the re-added branch and brings back the original bytes,
        // which shows the recovered edits sit on the undo stack.
        f_->undo(); // the branch the crashed run added
        QCOMPARE(s().bookBytes(), original);
    }

    // A move rewrites the links of other articles; the recovered texts have the links rewritten alike.
    void linksRewrittenByTheEdits_areRecoveredAsTheWindowHadThem() {
        f_->open();
        f_->editOn(0);
        f_->select(0, 5);
        // Article 5 gets two links, one to tree3 and one to tree2; selecting another article at
        // 216 stores the typed text before the tree is changed.
        f_->typeAtEnd(QStringLiteral(" <a href=\"tree3\">к сыну</a> и <a href=\"tree2\">к внучке</a>"));
        f_->select(0, 3); // commits it
        ArticleTreeView* tree = f_->tree(0);
        const QModelIndex second = tree->articleModel()->indexOf(f_->nodes(0).root(1));
        f_->drop(tree->visualRect(second).center()); // Сын goes below Вторая
        f_->select(0, 1);
        f_->deleteBranch(); // Дочь with Внучка: the link to Внучка now leads to Первая
        const QByteArray held = s().heldBytes();
        // held must no longer contain the tree3 link text as typed, so the move and deletion
        // rewrote it before the crash and recovery must rewrite it the same way.
        QVERIFY(!held.contains("tree3\">к сыну"));
        s().crash();

        f_->prompts.answers = {true};
        f_->openOnFolder();
        QCOMPARE(s().bookBytes(), held);
    }

    void closing_removesTheJournal_whetherSavedOrGivenUp() {
        for (const bool save : {true, false}) {
            // init() runs again on each pass and its assignment destroys the previous fixture, so
            // the save pass and the give-up pass each start from an unedited book.
            init();
            f_->open();
            s().editALittleOfEverything();
            QVERIFY(QFile::exists(s().journal()));
            f_->prompts.answers = {save};
            QVERIFY(w().close());
            QVERIFY2(!QFile::exists(s().journal()), save ? "saved" : "given up");
        }
    }

    void savedBook_journalsLaterChangesAgainstTheSavedFile() {
        f_->open();
        f_->editOn(0);
        f_->addBranch();
        f_->prompts.answers = {true};
        // The yes saves the first branch and closes; after the reopen, the second branch is
        // journaled against the file as saved, and recovery must end at held.
        QVERIFY(w().close());
        f_->openOnFolder();
        f_->editOn(0);
        f_->addBranch();
        const QByteArray held = s().heldBytes();
        s().crash();

        f_->prompts.answers = {true};
        f_->openOnFolder();
        QCOMPARE(s().bookBytes(), held);
    }

    void journalHoldingNothing_isRemovedWithoutAQuestion() {
        f_->open();
        s().crash();
        // The header carries the stamp of the current data file and 0 as its second field, and
        // nothing is written after it; such a journal must be removed with no question and no
        // notice.
        const std::filesystem::path dataFile = folderPath(f_->dir) / "Morlenka.dat";
        QFile file(s().journal());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(zelmara::encodeHeader({zelmara::stampOf(dataFile), 0})));
        file.close();

        f_->openOnFolder();
        QVERIFY(f_->prompts.questions.isEmpty());
        QVERIFY(f_->prompts.notices.isEmpty());
        QVERIFY(!QFile::exists(s().journal()));
    }

    void secondWindowOnTheSameBook_isTold_andLeavesTheFirstOnesJournalAlone() {
        f_->open();
        s().editALittleOfEverything();
        const QByteArray journalBefore = s().journalBytes();

        ScriptedPrompts prompts;
        // The second window opens while the first still holds the lock; one choice, no question,
        // and one notice about another running copy are expected.
        prompts.chosen = {QStringLiteral("Открыть всё равно")}; // past the lock the first window holds
        std::unique_ptr<MainWindow> second = openMainWindow(folderPath(f_->dir), prompts, f_->clipboard);
        QCOMPARE(prompts.choices.size(), 1);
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
        // The first window's journal keeps exactly the bytes it had before the second window
        // opened, edited and closed.
        QCOMPARE(s().journalBytes(), journalBefore);
    }

private:
    MainWindow& w() { return f_->w(); }

    // Each call builds a new CrashedSession from the current fixture, so after init() replaces f_
    // the helpers work on the new one.
    CrashedSession s() { return CrashedSession(*f_); }

    std::unique_ptr<WindowFixture> f_;
};

// QTEST_MAIN supplies main, which runs every private slot in order between init and cleanup.
QTEST_MAIN(RecoveryTest)
#include "RecoveryTest.moc"
