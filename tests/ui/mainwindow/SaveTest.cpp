// Closing the main window: the question whether to save, and what reaches the data file.
#include "WindowFixture.h"

#include "zelmara/data/DataFileLocation.h"
#include "zelmara/data/DataFileReader.h"
#include "zelmara/data/DataFileWriter.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QString kOneArticle =
    QStringLiteral("<Morlenka><Item><Caption>Один</Caption><Text>Т</Text></Item></Morlenka><Dorv></Dorv>");

} // namespace

class SaveTest : public QObject {
    Q_OBJECT

private slots:
    void init() { f_ = std::make_unique<WindowFixture>(); }
    void cleanup() { f_.reset(); }

    void nothingChanged_closesWithoutAsking_fileUntouched() {
        f_->open();
        const QByteArray before = fileBytes();
        w().toggleEditMode(); // in and out of edit mode, typing nothing
        w().toggleEditMode();
        f_->select(0, 3);

        QVERIFY(w().close());
        QVERIFY(f_->prompts.questions.isEmpty());
        QCOMPARE(fileBytes(), before);
    }

    void answerNo_closes_fileUntouched() {
        f_->open();
        const QByteArray before = fileBytes();
        f_->editOn(0);
        w().addBranch();
        f_->prompts.answers = {false};

        QVERIFY(w().close());
        QCOMPARE(f_->prompts.questions, QStringList{QStringLiteral("Сохранить изменения?")});
        QCOMPARE(fileBytes(), before);
    }

    void onlyTheEditorChanged_asks_andYesWritesTheEditedText() {
        f_->open(kOneArticle);
        f_->editOn(0);
        f_->editor()->setArticleText(QStringLiteral("Новый <b>текст</b> & всё\r\n\r\n"));
        QVERIFY(!w().book().unsavedChanges);
        f_->prompts.answers = {true};

        QVERIFY(w().close());

        QCOMPARE(f_->prompts.questions.size(), 1);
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
        QCOMPARE(fileBytes(), QByteArray::fromStdString(toCp1251(expected).value()));
        QVERIFY(!w().book().unsavedChanges);
        QVERIFY(!f_->editor()->isArticleModified());
    }

    void answerYes_writesBothTreesAsTheyNowAre() {
        f_->open();
        f_->editOn(0);
        f_->select(0, 5);
        w().addSubBranch();
        f_->typeAtEnd(QStringLiteral("Статья <i>новой</i> ветви"));
        f_->select(0, 1);
        f_->prompts.answers = {true};
        w().deleteBranch();
        f_->tabs()->setCurrentIndex(1);
        f_->select(1, 1);
        w().onRenameStarted(f_->tree(1), &f_->node(1, 1));
        w().onRenamed(f_->tree(1), &f_->node(1, 1), QStringLiteral("Раздел первый"));

        // The same changes made to the trees read from the original file.
        zelmara::ArticleTree first;
        zelmara::ArticleTree second;
        zelmara::loadBook(toCp1251(kFixtureBook).value(), first, second);
        auto info = std::make_unique<zelmara::TInfo>();
        info->ArticleText = toCp1251(QStringLiteral("Статья <i>новой</i> ветви")).value();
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
        w().addBranch();
        QVERIFY(f_->dir.remove()); // the folder is gone, so nothing can be created in it

        f_->prompts.answers = {true};
        QVERIFY(!w().close());
        QVERIFY(w().isVisible());
        QCOMPARE(f_->prompts.errors.size(), 1);
        QVERIFY2(f_->prompts.errors.first().startsWith(QStringLiteral("Cannot create file")),
                 qPrintable(f_->prompts.errors.first()));
        QVERIFY(w().book().unsavedChanges);

        f_->prompts.answers = {false};
        QVERIFY(w().close());
        QCOMPARE(f_->prompts.questions.size(), 2);
    }

    void unreadableDataFile_isNeverReplaced() {
        // A folder in the data file's place cannot be read, whoever runs the test.
        QVERIFY(QDir(f_->dir.path()).mkdir(QStringLiteral("Morlenka.dat")));
        f_->openOnFolder();
        QCOMPARE(f_->prompts.errors.size(), 1);
        f_->editOn(0);
        w().addBranch();

        f_->prompts.answers = {true};
        QVERIFY(!w().close());
        QCOMPARE(f_->prompts.errors.size(), 2);
        QVERIFY2(f_->prompts.errors.last().contains(QStringLiteral("не будет перезаписан")),
                 qPrintable(f_->prompts.errors.last()));
        QVERIFY(QFileInfo(QDir(f_->dir.path()).filePath(QStringLiteral("Morlenka.dat"))).isDir());
        QCOMPARE(QDir(f_->dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList{QStringLiteral("Morlenka.dat")});

        f_->prompts.answers = {false};
        QVERIFY(w().close());
    }

private:
    MainWindow& w() { return f_->w(); }
    QByteArray fileBytes() {
        QFile file(QFile::decodeName(zelmara::dataFileForReading(folderPath(f_->dir)).c_str()));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    std::unique_ptr<WindowFixture> f_;
};

QTEST_MAIN(SaveTest)
#include "SaveTest.moc"
