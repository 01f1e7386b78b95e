// What stands at the recovery journal's place beside the data file and is no journal of this run: named
// at start and left as it is, while the changes are kept at the fallback place, which the user is told
// once, and offered back from there after a crash.
#include "CrashedSession.h"

#include "zelmara/data/JournalFormat.h"
#include "zelmara/data/RecoveryJournal.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <filesystem>
#include <functional>

#include <sys/stat.h>

namespace {

// Makes something at the journal's place, and checks afterwards that it is still just that.
struct Thing {
    // Builds the object at the journal's place. Only the symbolic-link row uses the second path,
    // as the link's target.
    std::function<void(const QString& place, const QString& outside)> make;
    // Returns true when the object at the place, and the link target where there is one, are as
    // make left them.
    std::function<bool(const QString& place, const QString& outside)> unchanged;
};

} // namespace

// Lets Thing go into a QTest data column and come back out through QFETCH.
Q_DECLARE_METATYPE(Thing)

class JournalPlacesTest : public QObject {
    Q_OBJECT

private slots:
    // XDG_STATE_HOME is set before the fixture exists, so anything resolved from it during the
    // test lands in state_. One test object runs every slot, so state_ is one folder for all of
    // them.
    void init() {
        QVERIFY(state_.isValid());
        qputenv("XDG_STATE_HOME", QFile::encodeName(state_.path()));
        f_ = std::make_unique<WindowFixture>();
    }
    void cleanup() { f_.reset(); }

    void somethingElseAtThePlace_isNamed_leftAlone_andTheChangesAreKeptElsewhere_data() {
        QTest::addColumn<Thing>("thing");
        // The four rows are a folder, a FIFO, a symbolic link to a file outside the folder, and a
        // regular file one byte over journalSizeLimit().
        QTest::newRow("folder") << Thing{
            [](const QString& place, const QString&) { QVERIFY(QDir().mkdir(place)); },
            [](const QString& place, const QString&) { return QFileInfo(place).isDir(); }};
        QTest::newRow("pipe") << Thing{[](const QString& place, const QString&) {
                                           QCOMPARE(::mkfifo(QFile::encodeName(place).constData(), 0600), 0);
                                       },
                                       [](const QString& place, const QString&) {
                                           // lstat reports on the entry itself rather than on
                                           // anything it points to.
                                           struct stat st {};
                                           return ::lstat(QFile::encodeName(place).constData(), &st) == 0 &&
                                                  S_ISFIFO(st.st_mode);
                                       }};
        QTest::newRow("symbolic link") << Thing{
            [](const QString& place, const QString& outside) {
                CrashedSession::writeFile(outside, "someone's file");
                QVERIFY(QFile::link(outside, place));
            },
            [](const QString& place, const QString& outside) {
                // Checks both that the link is still a link and that its target's bytes are
                // untouched.
                return QFileInfo(place).isSymLink() && CrashedSession::bytesOf(outside) == "someone's file";
            }};
        QTest::newRow("file larger than any journal") << Thing{
            [](const QString& place, const QString&) {
                QFile file(place);
                QVERIFY(file.open(QIODevice::WriteOnly));
                // resize makes the file one byte over the limit without writing its contents.
                QVERIFY(file.resize(static_cast<qint64>(zelmara::journalSizeLimit()) + 1));
            },
            [](const QString& place, const QString&) {
                return QFileInfo(place).size() == static_cast<qint64>(zelmara::journalSizeLimit()) + 1;
            }};
    }
    void somethingElseAtThePlace_isNamed_leftAlone_andTheChangesAreKeptElsewhere() {
        QFETCH(Thing, thing);
        writeDataFile(f_->dir, kFixtureBook);
        const QString outside = QDir(state_.path()).filePath(QStringLiteral("outside.txt"));
        // The object is in place before the first start, so the start finds it.
        thing.make(s().journal(), outside);
        const QString namedAtStart =
            QStringLiteral("Журнал несохранённых изменений \"%1\" не прочитан и оставлен как есть: ")
                .arg(s().journal());

        f_->openOnFolder();
        // Exactly one error names the place. No recovery question follows, because nothing there
        // was read.
        QCOMPARE(f_->prompts.errors.size(), 1);
        QVERIFY2(f_->prompts.errors.first().startsWith(namedAtStart), qPrintable(f_->prompts.errors.first()));
        QVERIFY(f_->prompts.questions.isEmpty());
        // However many edits follow, the notice about the fallback place comes once, and no
        // further error is added.
        s().editALittleOfEverything();
        f_->select(0, 3);
        f_->rename(QStringLiteral("Ещё одна правка"));
        QCOMPARE(f_->prompts.notices.size(), 1); // once, however many edits follow
        const QString notice = f_->prompts.notices.first();
        QVERIFY2(notice.startsWith(
                     QStringLiteral(
                         "Несохранённые изменения записываются для восстановления после сбоя в файл \"%1\", "
                         "потому что рядом с файлом данных журнал вести нельзя: ")
                         .arg(fallback())),
                 qPrintable(notice));
        QVERIFY(f_->prompts.errors.size() == 1);
        // heldBytes is taken before the crash and is what the recovered book must equal after
        // restart.
        const QByteArray held = s().heldBytes();
        s().crash();
        QVERIFY(thing.unchanged(s().journal(), outside));

        // The single queued answer accepts the recovery question.
        f_->prompts.answers = {true};
        f_->openOnFolder();
        // The second start names the same object again and offers the changes from the fallback
        // place. The recovered book matches what was held, and the object is still left as it was.
        QCOMPARE(f_->prompts.errors.size(), 1);
        QVERIFY2(f_->prompts.errors.first().startsWith(namedAtStart), qPrintable(f_->prompts.errors.first()));
        QCOMPARE(f_->prompts.questions.size(), 1);
        QVERIFY(
            f_->prompts.questions.first().startsWith(QStringLiteral("Восстановить несохранённые изменения")));
        QCOMPARE(s().bookBytes(), held);
        QVERIFY(thing.unchanged(s().journal(), outside));
    }

    // Another copy of the program, killed after this one started, left its journal at the place.
    void killedCopysJournalAtThePlace_isSetAside_underTheNameTold() {
        f_->open();
        const std::filesystem::path dataFile = folderPath(f_->dir) / "Morlenka.dat";
        // The header is stamped with the current data file's stamp and holds one rename entry for
        // node 5.
        const QByteArray left = QByteArray::fromStdString(
            zelmara::encodeHeader({zelmara::stampOf(dataFile), 0}) +
            zelmara::encodeEntry(
                {.op = zelmara::JournalOp::Rename, .node = 5, .caption = "x", .nodeCaption = "y"}));
        CrashedSession::writeFile(s().journal(), left);

        f_->editOn(0);
        // The first edit after the foreign journal appears is what makes the program touch the
        // place.
        f_->select(0, 5);
        f_->addBranch();
        // QTRY_COMPARE polls, so the notice may come after addBranch returns.
        QTRY_COMPARE(f_->prompts.notices.size(), 1);
        QCOMPARE(
            f_->prompts.notices.first(),
            QStringLiteral("На месте журнала несохранённых изменений оказался журнал другой копии программы, "
                           "прерванной до сохранения. Он не применён и отложен в файл \"%1\".")
                .arg(s().asideJournal()));
        // The set-aside file holds the foreign bytes exactly. The place now holds this run's own
        // journal instead.
        QCOMPARE(CrashedSession::bytesOf(s().asideJournal()), left);
        QVERIFY(s().journalBytes() != left);
    }

private:
    // A CrashedSession is built on each call around the current fixture.
    CrashedSession s() { return CrashedSession(*f_); }
    QString fallback() {
        // The path derives from the data file's path and is turned into a QString with
        // QFile::decodeName.
        return QFile::decodeName(
            zelmara::fallbackJournalPathFor(folderPath(f_->dir) / "Morlenka.dat").c_str());
    }

    QTemporaryDir state_;
    std::unique_ptr<WindowFixture> f_;
};

QTEST_MAIN(JournalPlacesTest)
#include "JournalPlacesTest.moc"
