// A book another copy of the program has open, or a file that is no book: what the window asks at
// start, and the read-only mode that leaves the file and the other copy's journal alone.
#include "WindowFixture.h"

#include "zelmara/data/BookLock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <unistd.h>

namespace {

// Captions of the two choices in the start-up question; a test picks one by putting it in
// prompts.chosen.
const QString kReadOnly = QStringLiteral("Открыть только для чтения");
const QString kAnyway = QStringLiteral("Открыть всё равно");

// The buffer starts zeroed and gethostname gets one byte less than its size, so the name stays
// terminated even if cut.
QString hostName() {
    char name[256] = {};
    ::gethostname(name, sizeof name - 1);
    return QString::fromLocal8Bit(name);
}

} // namespace

class OtherCopyTest : public QObject {
    Q_OBJECT

private slots:
    // The window is opened in each test only after the folder holds what that test needs: a book,
    // a lock, or a folder in a file's place.
    void init() { f_ = std::make_unique<WindowFixture>(); }
    void cleanup() { f_.reset(); }

    void bookHeldByOtherCopy_asksNamingIt_readOnlyChangesNothing() {
        writeDataFile(f_->dir, kFixtureBook);
        const QByteArray before = fileBytes();
        const QDateTime taken = QDateTime::currentDateTime();
        // This process takes the lock first, so the window finds the book held by another process.
        const zelmara::BookLock other = zelmara::BookLock::take(dataFile());
        QCOMPARE(other.outcome(), zelmara::BookLock::Outcome::Taken);
        // The answer the start-up question gets.
        f_->prompts.chosen = {kReadOnly};
        f_->openOnFolder();

        QCOMPARE(f_->prompts.choices.size(), 1);
        const QString question = f_->prompts.choices.first();
        // The question must name the file, the holder's process id (this process), its host, the
        // day the lock was taken, and both choices.
        for (const QString& part :
             {QStringLiteral("Книга «%1» уже открыта в другой копии программы").arg(dataFileName()),
              QStringLiteral("процесс %1").arg(::getpid()),
              QStringLiteral("на компьютере «%1»").arg(hostName()),
              QStringLiteral("с %1").arg(taken.toString(QStringLiteral("dd.MM.yyyy"))), kReadOnly, kAnyway})
            QVERIFY2(question.contains(part), qPrintable(question + QStringLiteral("\nlacks: ") + part));
        expectReadOnly();
        // The other copy's lock is left as it was.
        QVERIFY(other.held());
        QVERIFY(QFile::exists(lockFileName()));

        QVERIFY(f_->w().close());
        QVERIFY(f_->prompts.questions.isEmpty());
        // Closing asks nothing, and the file's bytes are unchanged.
        QCOMPARE(fileBytes(), before);
        QVERIFY(QFile::exists(lockFileName()));
    }

    void bookHeldByOtherCopy_openAnyway_editsAndSaves() {
        writeDataFile(f_->dir, kFixtureBook);
        const zelmara::BookLock other = zelmara::BookLock::take(dataFile());
        f_->prompts.chosen = {kAnyway};
        f_->openOnFolder();
        // Opening anyway gives a window that is not read-only.
        QVERIFY(!f_->w().windowTitle().contains(QStringLiteral("только для чтения")));
        f_->editOn(0);
        f_->select(0, 0);
        f_->addBranch();
        QVERIFY(f_->closeAsksToSave(true));
        QVERIFY(!f_->w().isVisible());
        // The saved first tree has as many nodes as the window's first tree, including the added
        // branch.
        QCOMPARE(f_->savedBook()->first.count(), f_->nodes(0).count());
    }

    // Each start says what it found of the lock: nothing when it took it or could make none.
    void lockAtStart_noteOnlyForAStaleOne_data() {
        // record is what the lock file holds before start (empty for no file), folderInItsPlace
        // puts a folder where the lock file goes, and note is the expected end of the notice
        // (empty for none).
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<bool>("folderInItsPlace");
        QTest::addColumn<QString>("note");
        // A process id no process has (above the kernel's limit of 2^22).
        QTest::newRow("left by a copy that is gone")
            << QByteArray("pid 99999999\nhost " + hostName().toLocal8Bit() + "\nsince 1700000000\n") << false
            << QStringLiteral("осталась отмеченной как открытая в копии программы, которая уже не работает "
                              "(процесс 99999999, на компьютере «%1», с %2); теперь она открыта здесь.")
                   .arg(hostName(), QDateTime::fromSecsSinceEpoch(1700000000)
                                        .toString(QStringLiteral("dd.MM.yyyy HH:mm")));
        // Neither a missing lock nor one that cannot be made produces a notice.
        QTest::newRow("none") << QByteArray() << false << QString();
        QTest::newRow("none can be made there") << QByteArray() << true << QString();
    }
    void lockAtStart_noteOnlyForAStaleOne() {
        QFETCH(QByteArray, record);
        QFETCH(bool, folderInItsPlace);
        QFETCH(QString, note);
        // An empty record writes no lock file at all.
        if (!record.isEmpty()) {
            QFile lock(lockFileName());
            QVERIFY(lock.open(QIODevice::WriteOnly));
            lock.write(record);
        }
        if (folderInItsPlace)
            QVERIFY(QDir(f_->dir.path()).mkdir(QStringLiteral("Morlenka.dat.lock")));
        f_->open();

        // No row asks the start-up question, not even the stale lock's.
        QVERIFY(f_->prompts.choices.isEmpty());
        if (note.isEmpty()) {
            QVERIFY(f_->prompts.notices.isEmpty());
        } else {
            QCOMPARE(f_->prompts.notices.size(), 1);
            QVERIFY2(f_->prompts.notices.first().endsWith(note), qPrintable(f_->prompts.notices.first()));
        }
        // Edit mode is still entered in each case, the one where no lock could be made too.
        f_->editOn(0);
    }

    void lockHeldWhileOpen_releasedWhenTheWindowCloses() {
        f_->open();
        // While the window is open, a second take reports the book as held by another.
        QCOMPARE(zelmara::BookLock::take(dataFile()).outcome(), zelmara::BookLock::Outcome::HeldByOther);
        QVERIFY(f_->w().close());
        // Closing the window removes the lock file, and a new take then succeeds.
        QVERIFY(!QFile::exists(lockFileName()));
        QCOMPARE(zelmara::BookLock::take(dataFile()).outcome(), zelmara::BookLock::Outcome::Taken);
    }

    void fileThatIsNoBook_saidByName_openedReadOnly_neverWritten() {
        QFile file(dataFileName());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Plain text that does not read as a book.
        file.write("Список покупок: хлеб, молоко.\n");
        file.close();
        const QByteArray before = fileBytes();
        f_->openOnFolder();

        // One error, naming the file.
        QCOMPARE(f_->prompts.errors.size(), 1);
        QVERIFY2(f_->prompts.errors.first().startsWith(
                     QStringLiteral("Файл \"%1\" не похож на книгу").arg(dataFileName())),
                 qPrintable(f_->prompts.errors.first()));
        expectReadOnly();
        QVERIFY(f_->w().close());
        QVERIFY(f_->prompts.questions.isEmpty());
        QCOMPARE(fileBytes(), before);
        // The folder still holds only the data file: no lock, journal or other file was made.
        QCOMPARE(QDir(f_->dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList{QStringLiteral("Morlenka.dat")});
    }

private:
    std::filesystem::path dataFile() { return folderPath(f_->dir) / "Morlenka.dat"; }
    QString dataFileName() { return QDir(f_->dir.path()).filePath(QStringLiteral("Morlenka.dat")); }
    QString lockFileName() { return dataFileName() + QStringLiteral(".lock"); }
    // Gives an empty array when the file cannot be opened.
    QByteArray fileBytes() {
        QFile file(dataFileName());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Ctrl+E does not enter edit mode, its action says why, the title says so, and no journal is kept.
    void expectReadOnly() {
        QVERIFY2(f_->w().windowTitle().endsWith(QStringLiteral(" — только для чтения")),
                 qPrintable(f_->w().windowTitle()));
        QAction* editMode = f_->action("editModeAction");
        // The action is disabled, and its tooltip gives the reason after a fixed opening.
        QVERIFY(!editMode->isEnabled());
        QVERIFY2(editMode->toolTip().startsWith(QStringLiteral("Книга открыта только для чтения: ")),
                 qPrintable(editMode->toolTip()));
        // Toggling is tried anyway, and the window stays in view mode.
        f_->toggleEditMode();
        QVERIFY(!f_->editModeShown());
        QVERIFY(!f_->w().isEditMode());
        // No journal file was made next to the book.
        QVERIFY(!QFile::exists(dataFileName() + QStringLiteral(".journal")));
    }

    std::unique_ptr<WindowFixture> f_;
};

QTEST_MAIN(OtherCopyTest)
#include "OtherCopyTest.moc"
