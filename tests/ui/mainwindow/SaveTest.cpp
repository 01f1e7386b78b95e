// Closing the main window: the question whether to save, and what reaches the data file.
#include "WindowFixture.h"

#include "zelmara/data/DataFileLocation.h"
#include "zelmara/data/DataFileReader.h"
#include "zelmara/data/DataFileWriter.h"
#include "zelmara/data/FreeSpace.h"

#include <QFile>
#include <QFileInfo>

#include <fstream>
#include <new>
#include <stdexcept>

namespace {

// A book with one article captioned Один holding the text Т, and an empty Dorv part; the tests
// that use it expect a first tree with one node.
const QString kOneArticle =
    QStringLiteral("<Morlenka><Item><Caption>Один</Caption><Text>Т</Text></Item></Morlenka><Dorv></Dorv>");

// The enumerators are cast to int to index the expected messages, so their order must match that
// array.
enum class SaveFault { DoesNotFit, AllocationFails, SomethingElseFails };

} // namespace

// Registering the enum lets QTest::addColumn and QFETCH carry it as a data column.
Q_DECLARE_METATYPE(SaveFault)

class SaveTest : public QObject {
    Q_OBJECT

private slots:
    void init() { f_ = std::make_unique<WindowFixture>(); }
    void cleanup() { f_.reset(); }

    // Entering and leaving edit mode and changing the selection must not count as changes: the
    // close asks nothing and the file keeps its bytes.
    void nothingChanged_closesWithoutAsking_fileUntouched() {
        f_->open();
        const QByteArray before = fileBytes();
        f_->toggleEditMode(); // in and out of edit mode, typing nothing
        f_->toggleEditMode();
        f_->select(0, 3);

        QVERIFY(w().close());
        QVERIFY(f_->prompts.questions.isEmpty());
        QCOMPARE(fileBytes(), before);
    }

    void answerNo_closes_fileUntouched() {
        f_->open();
        const QByteArray before = fileBytes();
        f_->editOn(0);
        f_->addBranch();
        f_->prompts.answers = {false};

        QVERIFY(w().close());
        QCOMPARE(f_->prompts.questions, QStringList{QStringLiteral("Сохранить изменения?")});
        QCOMPARE(fileBytes(), before);
    }

    void onlyTheEditorChanged_asks_andYesWritesTheEditedText() {
        f_->open(kOneArticle);
        f_->editOn(0);
        // The text is only in the editor, not yet stored in the article; the save must take it
        // from the editor. It contains markup characters and two trailing CRLFs.
        f_->editor()->setArticleText(QStringLiteral("Новый <b>текст</b> & всё\r\n\r\n"));
        QVERIFY(f_->editor()->isArticleModified()); // typed, not yet stored in the article
        f_->prompts.answers = {true};

        QVERIFY(w().close());

        QCOMPARE(f_->prompts.questions.size(), 1);
        // The expected file is a windows-1251 XML document with CRLF line ends. In it the angle
        // brackets are escaped, the ampersand stays as typed, and the two trailing CRLFs become
        // one line end before the closing Text tag.
        const QString expected = QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n"
                                                "<MorlenkaDorv>\r\n"
                                                "<Morlenka>\r\n"
                                                "<Item>\r\n"
                                                "  <Caption>Один</Caption>\r\n"
                                                "  <Text>\r\n"
                                                "Новый &lt;b&gt;текст&lt;/b&gt; & всё\r\n"
                                                "  </Text>\r\n"
                                                "</Item>\r\n"
                                                "</Morlenka>\r\n"
                                                "\r\n"
                                                "<Dorv>\r\n"
                                                "</Dorv>\r\n"
                                                "</MorlenkaDorv>\r\n");
        // The comparison is on bytes, so the expected text is converted to CP1251 first.
        QCOMPARE(fileBytes(), QByteArray::fromStdString(toCp1251(expected).value()));
        QVERIFY(!f_->editor()->isArticleModified());
        QVERIFY(!f_->closeAsksToSave()); // nothing is left unsaved
    }

    void answerYes_writesBothTreesAsTheyNowAre() {
        f_->open();
        f_->editOn(0);
        f_->select(0, 5);
        f_->addSubBranch();
        f_->typeAtEnd(QStringLiteral("Статья <i>новой</i> ветви"));
        f_->select(0, 1);
        f_->deleteBranch();
        f_->showTab(1);
        f_->select(1, 1);
        f_->rename(QStringLiteral("Раздел первый"));

        // The same changes made to the trees read from the original file.
        zelmara::ArticleTree first;
        // The reference trees get the same three edits through the tree API. Their bytes match the
        // window's only if the window gives the new branch the caption Новая ветвь at the same
        // place.
        zelmara::ArticleTree second;
        zelmara::loadBook(toCp1251(kFixtureBook).value(), first, second);
        auto info = std::make_unique<zelmara::ArticlePayload>();
        info->html = toCp1251(QStringLiteral("Статья <i>новой</i> ветви")).value();
        first.addChild(first.nodeAt(5), toCp1251(QStringLiteral("Новая ветвь")).value(), std::move(info));
        first.remove(first.nodeAt(1));
        second.setCaption(second.nodeAt(1), toCp1251(QStringLiteral("Раздел первый")).value());

        f_->prompts.answers = {true};
        QVERIFY(w().close());
        QCOMPARE(fileBytes(), QByteArray::fromStdString(zelmara::bookBytes(first, second)));
    }

    void failedWrite_showsError_keepsWindowOpen_andTheNextCloseAsksAgain() {
        f_->open();
        f_->editOn(0);
        f_->addBranch();
        QVERIFY(f_->dir.remove()); // the folder is gone, so nothing can be created in it

        f_->prompts.answers = {true};
        f_->prompts.chosen = {QStringLiteral("Сохранить поверх")}; // the file went with the folder
        // The save fails because the folder was removed, so close returns false and the window
        // stays up with one error.
        QVERIFY(!w().close());
        QVERIFY(w().isVisible());
        QCOMPARE(f_->prompts.errors.size(), 1);
        QVERIFY2(f_->prompts.errors.first().startsWith(QStringLiteral("Cannot create file")),
                 qPrintable(f_->prompts.errors.first()));

        // The changes are still unsaved: the next close asks again.
        f_->prompts.answers = {false};
        // The second close asks again, so the failed save left the changes unsaved; a no answer
        // then closes the window without writing.
        QVERIFY(w().close());
        QCOMPARE(f_->prompts.questions.size(), 2);
    }

    void unreadableDataFile_isNeverReplaced() {
        // A folder in the data file's place cannot be read, whoever runs the test.
        QVERIFY(QDir(f_->dir.path()).mkdir(QStringLiteral("Morlenka.dat")));
        // Opening fails once with an error; edit mode then cannot be entered, so nothing can be
        // changed.
        f_->openOnFolder();
        QCOMPARE(f_->prompts.errors.size(), 1);
        // Read-only: no edit mode, and the close neither asks nor writes.
        f_->toggleEditMode();
        QVERIFY(!f_->editModeShown());

        QVERIFY(w().close());
        QVERIFY(f_->prompts.questions.isEmpty());
        QCOMPARE(f_->prompts.errors.size(), 1);
        QVERIFY(QFileInfo(QDir(f_->dir.path()).filePath(QStringLiteral("Morlenka.dat"))).isDir());
        // The folder still holds only the directory in the data file's place: no lock, journal or
        // temporary file was left.
        QCOMPARE(QDir(f_->dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList{QStringLiteral("Morlenka.dat")});
    }

    void openingTheWindow_removesWhatKilledSavesLeft_andNothingElse() {
        // Two leftover files are planted next to the book. After the open, the .zelmara-Kill01
        // file is gone, the .old file is still there, and the window's lock has appeared, sorted
        // by name with hidden files listed.
        writeDataFile(f_->dir, kOneArticle);
        QDir dir(f_->dir.path());
        for (const QString& name :
             {QStringLiteral(".Morlenka.dat.zelmara-Kill01"), QStringLiteral(".Morlenka.dat.old")}) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("partial");
        }
        f_->openOnFolder();
        QCOMPARE(dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
                 (QStringList{QStringLiteral(".Morlenka.dat.old"), QStringLiteral("Morlenka.dat"),
                              QStringLiteral("Morlenka.dat.lock")}));
        QCOMPARE(f_->nodes(0).count(), 1);
    }

    void saveThatFails_saysWhy_keepsWindowOpenAndChangesUnsaved_data() {
        // Each row picks one way for the free-space probe to fail during the save.
        QTest::addColumn<SaveFault>("fault");
        QTest::newRow("the book does not fit on the disk") << SaveFault::DoesNotFit;
        QTest::newRow("an allocation fails") << SaveFault::AllocationFails;
        QTest::newRow("something else fails") << SaveFault::SomethingElseFails;
    }
    void saveThatFails_saysWhy_keepsWindowOpenAndChangesUnsaved() {
        QFETCH(SaveFault, fault);
        f_->open();
        const QByteArray before = fileBytes();
        f_->editOn(0);
        f_->addBranch();
        // The book's size is computed after the added branch, because the not-enough-space message
        // must quote this number.
        const std::uintmax_t size = zelmara::bookSize(f_->nodes(0), f_->nodes(1));
        const QString cannotCreate =
            QStringLiteral("Cannot create file \"%1\". ")
                .arg(QFile::decodeName(zelmara::dataFileForWriting(folderPath(f_->dir)).c_str()));
        {
            // The override replaces the free-space probe until the block ends. Returning 10 bytes
            // makes the book too big to fit, and the two throws test how allocation failures and
            // other failures are reported.
            const zelmara::FreeSpaceOverride probe(
                [fault](const std::filesystem::path&) -> std::optional<std::uintmax_t> {
                    if (fault == SaveFault::AllocationFails)
                        throw std::bad_alloc();
                    if (fault == SaveFault::SomethingElseFails)
                        throw std::runtime_error("the probe broke");
                    return 10;
                });
            f_->prompts.answers = {true};
            QVERIFY(!w().close());
        }
        // The first two messages share the cannot-create prefix naming the write path. The third
        // is a separate sentence ending in the exception's text and a period.
        const QString expected[] = {
            cannotCreate +
                QStringLiteral("No space left on device: the book takes %1 bytes, and only 10 bytes "
                               "are free there")
                    .arg(size),
            cannotCreate + QStringLiteral("Cannot allocate memory"),
            QStringLiteral("Изменения не сохранены: the probe broke."),
        };
        QCOMPARE(f_->prompts.errors, QStringList{expected[static_cast<int>(fault)]});
        QVERIFY(w().isVisible());
        QCOMPARE(fileBytes(), before);
        // Nothing stray; the journal of the changes, still unsaved, stays, and the open window's lock.
        QCOMPARE(QDir(f_->dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{QStringLiteral("Morlenka.dat"), QStringLiteral("Morlenka.dat.journal"),
                              QStringLiteral("Morlenka.dat.lock")}));

        // Once the fault is gone, the next close asks again and saves; the old version is kept aside.
        f_->prompts.answers = {true};
        // With the override gone, the same close succeeds: the second question is answered yes and
        // the file equals the current trees. The previous version is kept as Morlenka.dat.1, and
        // the journal and lock are gone.
        QVERIFY(w().close());
        QCOMPARE(f_->prompts.questions.size(), 2);
        QCOMPARE(fileBytes(), QByteArray::fromStdString(zelmara::bookBytes(f_->nodes(0), f_->nodes(1))));
        QCOMPARE(QDir(f_->dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{QStringLiteral("Morlenka.dat"), QStringLiteral("Morlenka.dat.1")}));
    }

    // zelmara FILE: that file is read and saved, whatever the folder beside it holds.
    void namedFile_isOpened_andTheSaveGoesBackToIt() {
        // The folder's own book is written first, so that the save going to the named file can be
        // shown to leave it byte for byte unchanged.
        writeDataFile(f_->dir, kFixtureBook);
        const QByteArray folderBook = fileBytes();
        const std::filesystem::path named = folderPath(f_->dir) / "книга.dat";
        std::ofstream(named, std::ios::binary) << toCp1251(kOneArticle).value();
        // Opening by the named file with a Cyrillic name shows its single article, not the
        // folder's book.
        f_->window = openMainWindow(zelmara::BookFile::named(named), f_->prompts, f_->clipboard);
        QCOMPARE(f_->shape(0), QStringLiteral("Один"));
        f_->editOn(0);
        f_->addBranch();

        f_->prompts.answers = {true};
        QVERIFY(w().close());
        zelmara::ArticleTree first, second;
        // Reloading the named file gives 2 nodes, the original one and the added branch.
        QVERIFY(zelmara::BookFile::named(named).load(first, second));
        QCOMPARE(first.count(), 2);
        QCOMPARE(fileBytes(), folderBook);
    }

    void missingNamedFile_cannotOpenFile_treesStartEmpty_andTheSaveCreatesIt() {
        const std::filesystem::path named = folderPath(f_->dir) / "new.dat";
        // A missing named file gives one Cannot open file error and two empty trees. Saving
        // creates the file without a further error, and the created file holds the one added
        // branch.
        f_->window = openMainWindow(zelmara::BookFile::named(named), f_->prompts, f_->clipboard);
        QCOMPARE(f_->prompts.errors.size(), 1);
        QVERIFY2(f_->prompts.errors.first().startsWith(QStringLiteral("Cannot open file")),
                 qPrintable(f_->prompts.errors.first()));
        QCOMPARE(f_->nodes(0).count() + f_->nodes(1).count(), 0);
        f_->editOn(0);
        f_->addBranch();

        f_->prompts.answers = {true};
        QVERIFY(w().close());
        QCOMPARE(f_->prompts.errors.size(), 1);
        zelmara::ArticleTree first, second;
        QVERIFY(zelmara::BookFile::named(named).load(first, second));
        QCOMPARE(first.count(), 1);
    }

private:
    MainWindow& w() { return f_->w(); }
    QByteArray fileBytes() {
        // The file is read from the reading path for the folder; if it cannot be opened, for
        // example after the folder was removed, an empty array is returned.
        QFile file(QFile::decodeName(zelmara::dataFileForReading(folderPath(f_->dir)).c_str()));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    std::unique_ptr<WindowFixture> f_;
};

// QTEST_MAIN supplies main, which runs the data function before its test for each row.
QTEST_MAIN(SaveTest)
#include "SaveTest.moc"
