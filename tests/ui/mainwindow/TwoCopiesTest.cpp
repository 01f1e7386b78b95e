// Two copies of the program on one book, each a process of its own: this test's window and a second
// copy driven through its standard input (SecondCopyDriver.cpp); and the book rewritten by the
// command-line tool while the window is open. Whichever saves last is asked first, and no change is
// lost but by the user's choice.
#include "CancelledSaveOver.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <unistd.h>

namespace {

// Both edits are captions, so savedCaptions can show which copy's change reached a file.
const QString kMine = QStringLiteral("Правка этой копии");
const QString kTheirs = QStringLiteral("Правка второй копии");

// The second copy: each command is sent, and events of this process pass (this window's watcher among
// them) until the copy has done it.
class SecondCopy {
public:
    SecondCopy() {
        // SECOND_COPY_DRIVER is a path given by the build. The driver's error output is forwarded,
        // while its standard output is read by run.
        process_.setProgram(QStringLiteral(SECOND_COPY_DRIVER));
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start();
    }
    ~SecondCopy() {
        // Closing its input makes the driver read end of file and quit; it is killed if it has not
        // finished within 5 seconds.
        process_.closeWriteChannel();
        if (!process_.waitForFinished(5000))
            process_.kill();
    }
    // The messages it showed while doing `command`; "failed" when it could not.
    QStringList run(const QString& command) {
        // run reads lines until the driver reports the same command as "ok" or "failed", turning
        // each escaped "\n" back into a line break. It waits 20 ms at a time so this window's
        // events run too, and gives up after 30 s. For example, closing with changes returns the
        // single line "question: Сохранить изменения?".
        process_.write((command + QLatin1Char('\n')).toUtf8());
        QStringList said;
        for (QDeadlineTimer deadline(30'000); !deadline.hasExpired();) {
            while (process_.canReadLine()) {
                // chopped(1) removes the newline that ends every line the driver writes.
                const QString line = QString::fromUtf8(process_.readLine()).chopped(1);
                if (line == QStringLiteral("ok ") + command)
                    return said;
                if (line == QStringLiteral("failed ") + command)
                    return said << QStringLiteral("failed");
                said.append(QString(line).replace(QStringLiteral("\\n"), QStringLiteral("\n")));
            }
            QTest::qWait(20);
        }
        return said << QStringLiteral("failed: no answer");
    }

private:
    QProcess process_;
};

} // namespace

class TwoCopiesTest : public QObject {
    Q_OBJECT

private slots:
    void init() { f_ = std::make_unique<WindowFixture>(); }
    void cleanup() { f_.reset(); }

    // Each copy renames a different node: this one node 0, the second node 3. The second copy
    // saves first, answering yes when closing asks.
    void secondCopySavesFirst_thisOneIsToldAndAsked_itsSaveGoesElsewhere() {
        f_->open();
        renameHere(0, kMine);
        SecondCopy second;
        QStringList said = openSecond(second);
        QCOMPARE(second.run(QStringLiteral("rename 0 3 ") + kTheirs), QStringList());
        second.run(QStringLiteral("answer yes"));
        QCOMPARE(second.run(QStringLiteral("close")),
                 QStringList{QStringLiteral("question: Сохранить изменения?")});
        QVERIFY(savedCaptions().contains(kTheirs));

        // Told once, with the changes of this window still its own.
        QTRY_COMPARE(f_->prompts.notices.size(), 1);
        QVERIFY2(f_->prompts.notices.first().contains(QStringLiteral("а ваши изменения ещё не сохранены")),
                 qPrintable(f_->prompts.notices.first()));
        QVERIFY(f_->prompts.questions.isEmpty());

        // Cancelled, the other copy's save stays; saved under another name, both are kept.
        closeCancellingSaveOver(*f_, dataFile());
        QVERIFY(savedCaptions().contains(kTheirs));
        const QString mine = QDir(f_->dir.path()).filePath(QStringLiteral("mine.dat"));
        f_->prompts.chosen = {QStringLiteral("Сохранить как…")};
        f_->prompts.fileNames = {mine};
        QVERIFY(f_->closeAsksToSave(true));
        QVERIFY(!f_->w().isVisible());
        QVERIFY(savedCaptions().contains(kTheirs));
        QVERIFY(!savedCaptions().contains(kMine));
        QVERIFY(captionsIn(mine).contains(kMine));
    }

    void thisCopySavesFirst_theSecondIsToldAndAsked_overItKeepsThisOneAsBackup() {
        f_->open();
        renameHere(0, kMine);
        SecondCopy second;
        openSecond(second);
        QCOMPARE(second.run(QStringLiteral("rename 0 3 ") + kTheirs), QStringList());
        // Here this window saves first, while the second copy still holds an unsaved change.
        QVERIFY(f_->closeAsksToSave(true));
        QVERIFY(!f_->w().isVisible());
        QVERIFY(savedCaptions().contains(kMine));

        // The second copy gets a second of events for its watcher to notice the save, and shows
        // exactly one notice.
        const QStringList told = second.run(QStringLiteral("wait 1000"));
        QCOMPARE(told.size(), 1);
        QCOMPARE(told.first(), QStringLiteral("notice: Файл «%1» изменён на диске другой программой, а ваши "
                                              "изменения ещё не сохранены. При сохранении программа спросит, "
                                              "записать ли их поверх или в другой файл.")
                                   .arg(dataFile()));
        second.run(QStringLiteral("answer yes"));
        // The second copy answers yes to saving and chooses to overwrite. The rows below show that
        // the version it overwrites is kept as Morlenka.dat.1.
        second.run(QStringLiteral("choose Сохранить поверх"));
        const QStringList asked = second.run(QStringLiteral("close"));
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked.first(), QStringLiteral("question: Сохранить изменения?"));
        QVERIFY2(asked.last().startsWith(
                     QStringLiteral("choice: Файл «%1» изменён другой программой после того, как "
                                    "был открыт.")
                         .arg(dataFile())),
                 qPrintable(asked.last()));
        QVERIFY(savedCaptions().contains(kTheirs));
        QVERIFY(!savedCaptions().contains(kMine));
        QVERIFY(captionsIn(dataFile() + QStringLiteral(".1")).contains(kMine));
    }

    void secondCopyReadOnly_changesNothing_andOffersToReadTheSavedBook() {
        f_->open();
        SecondCopy second;
        // Opened read-only, the second copy refuses the rename, so its command reports "failed".
        second.run(QStringLiteral("choose Открыть только для чтения"));
        second.run(QStringLiteral("open ") + f_->dir.path());
        QVERIFY(second.run(QStringLiteral("rename 0 3 ") + kTheirs).contains(QStringLiteral("failed")));
        renameHere(0, kMine);
        QVERIFY(f_->closeAsksToSave(true));
        // The copy that only reads is offered the saved book, and closes without a word.
        second.run(QStringLiteral("answer yes"));
        // After this window saves, the read-only copy is asked only whether to read the file
        // again. Answered yes, it closes without asking to save.
        QCOMPARE(second.run(QStringLiteral("wait 1000")),
                 QStringList{
                     QStringLiteral("question: Файл «%1» изменён на диске другой программой. Перечитать его?")
                         .arg(dataFile())});
        QCOMPARE(second.run(QStringLiteral("close")), QStringList());
        QVERIFY(savedCaptions().contains(kMine));
    }

    void toolRewritesTheBook_offeredToReadItAgain() {
        f_->open();
        const QString other = QDir(f_->dir.path()).filePath(QStringLiteral("other.dat"));
        // A copy of the book with one caption changed is written back over the book by the
        // command-line tool, as another program would do.
        QVERIFY(QFile::copy(dataFile(), other));
        {
            // The other book differs in one caption.
            QFile file(other);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QByteArray bytes = file.readAll();
            // The file stores text in cp1251, so the captions are converted before their bytes are
            // replaced.
            bytes.replace(toCp1251(QStringLiteral("Раздел Б")).value().c_str(),
                          toCp1251(QStringLiteral("Раздел В")).value().c_str());
            file.resize(0);
            file.write(bytes);
        }
        // The answer is queued before the tool runs, because the window's question may come as
        // soon as the file changes.
        f_->prompts.answers = {true};
        QCOMPARE(
            QProcess::execute(QStringLiteral(ZELMARA_DAT), {QStringLiteral("resave"), other, dataFile()}), 0);
        QTRY_COMPARE(f_->prompts.questions.size(), 1);
        QCOMPARE(
            f_->prompts.questions.first(),
            QStringLiteral("Файл «%1» изменён на диске другой программой. Перечитать его?").arg(dataFile()));
        // Node 2 of the second tree is Раздел Б, so after reading the file again it shows the
        // changed caption, and the window has nothing to save.
        QCOMPARE(captionOf(&f_->node(1, 2)), QStringLiteral("Раздел В"));
        QVERIFY(!f_->closeAsksToSave());
    }

private:
    // The fixture's book file, opened by both copies and rewritten by the tool.
    QString dataFile() { return QDir(f_->dir.path()).filePath(QStringLiteral("Morlenka.dat")); }
    void renameHere(int index, const QString& caption) {
        // Edit mode is switched on only when it is off, so a second call does not switch it off
        // again.
        if (!f_->w().isEditMode())
            f_->editOn(0);
        f_->select(0, index);
        f_->rename(caption);
    }
    // Opens the second copy past this window's lock, checking the question it asked.
    QStringList openSecond(SecondCopy& second) {
        second.run(QStringLiteral("choose Открыть всё равно"));
        const QStringList said = second.run(QStringLiteral("open ") + f_->dir.path());
        // QVERIFY returns void on failure, so it is wrapped in a void lambda to compile inside a
        // function that returns a QStringList.
        [&] {
            QVERIFY(!said.isEmpty());
            QVERIFY2(
                said.first().startsWith(
                    QStringLiteral("choice: Книга «%1» уже открыта в другой копии программы (процесс %2, ")
                        .arg(dataFile())
                        .arg(::getpid())),
                qPrintable(said.first()));
        }();
        return said;
    }
    // Loads both trees of a book file from disk and lists every caption in preorder, the first
    // tree before the second.
    QStringList captionsIn(const QString& file) {
        zelmara::ArticleTree first;
        zelmara::ArticleTree second;
        zelmara::BookFile::named(std::filesystem::path(QFile::encodeName(file).toStdString()))
            .load(first, second);
        QStringList captions;
        for (const zelmara::ArticleTree* tree : {&first, &second})
            for (int i = 0; i < tree->count(); ++i)
                captions.append(captionOf(&tree->nodeAt(i)));
        return captions;
    }
    QStringList savedCaptions() { return captionsIn(dataFile()); }

    std::unique_ptr<WindowFixture> f_;
};

// QTEST_MAIN creates the QApplication that the window, the QProcess waits and the file watcher all
// need.
QTEST_MAIN(TwoCopiesTest)
#include "TwoCopiesTest.moc"
