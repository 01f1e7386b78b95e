// The book's file changed by another program while the window is open: written in place or replaced
// by a rename, with or without changes of the window's own that are not saved yet.
#include "CancelledSaveOver.h"

#include "mainwindow/BookFileWatcher.h"

#include <QDir>
#include <QFile>

namespace {

const QString kAnswerReload = QStringLiteral("Перечитать его?");

// The fixture book with the text of "Внучка" and the caption of "Раздел Б" changed, and "Вторая" gone.
QString changedBook() {
    QString book = kFixtureBook;
    book.replace(QStringLiteral("Текст внучки"), QStringLiteral("Внучку переписала другая программа"));
    book.replace(QStringLiteral("<Caption>Раздел Б</Caption>"),
                 QStringLiteral("<Caption>Раздел В</Caption>"));
    const qsizetype second = book.indexOf(QStringLiteral("<Item>\n  <Caption>Вторая"));
    book.remove(second, book.indexOf(QStringLiteral("</Morlenka>")) - second);
    return book;
}

enum class Writer { InPlace, ByRename };

} // namespace

Q_DECLARE_METATYPE(Writer)

class BookOnDiskTest : public QObject {
    Q_OBJECT

private slots:
    void init() { f_ = std::make_unique<WindowFixture>(); }
    void cleanup() { f_.reset(); }

    void changedOnDisk_yesReadsItAgain_keepingTabAndArticle_data() { writerRows(); }
    void changedOnDisk_yesReadsItAgain_keepingTabAndArticle() {
        QFETCH(Writer, writer);
        f_->open();
        f_->showTab(0);
        f_->select(0, 2); // Внучка
        f_->showTab(1);
        f_->select(1, 1); // Раздел А, on display

        f_->prompts.answers = {true};
        write(changedBook(), writer);
        QTRY_COMPARE(f_->prompts.questions.size(), 1);
        QCOMPARE(
            f_->prompts.questions.first(),
            QStringLiteral("Файл «%1» изменён на диске другой программой. Перечитать его?").arg(dataFile()));
        QCOMPARE(f_->tabs()->currentIndex(), 1);
        f_->expectShown(1, 1);
        QCOMPARE(f_->selectedCaption(1), QStringLiteral("Раздел А"));
        QCOMPARE(captionOf(&f_->node(1, 2)), QStringLiteral("Раздел В"));
        QCOMPARE(f_->nodes(0).count(), 5);
        f_->showTab(0);
        f_->expectShown(0, 2);
        QVERIFY2(f_->page().contains(QStringLiteral("Внучку переписала другая программа")),
                 qPrintable(f_->page()));

        // Read again, the book is the one on disk: nothing to save, nothing more to ask.
        write(changedBook().replace(QStringLiteral("Текст А"), QStringLiteral("Снова другой")), writer);
        f_->prompts.answers = {false};
        QTRY_COMPARE(f_->prompts.questions.size(), 2);
        QVERIFY(!f_->closeAsksToSave());
    }

    void changedOnDisk_no_keepsTheBook_andAsksOnlyForTheNextChange() {
        f_->open();
        f_->prompts.answers = {false};
        write(changedBook(), Writer::ByRename);
        QTRY_COMPARE(f_->prompts.questions.size(), 1);
        QCOMPARE(f_->nodes(0).count(), 6);
        // Coming back to the window looks at the file again: the same version is not offered twice.
        f_->w().activateWindow();
        QTest::qWait(3 * BookFileWatcher::kPauseMs);
        QCOMPARE(f_->prompts.questions.size(), 1);

        // The article on display is gone from the book read anew: the first one shows.
        f_->select(0, 5);
        f_->prompts.answers = {true};
        write(changedBook().replace(QStringLiteral("Текст А"), QStringLiteral("Снова другой")),
              Writer::InPlace);
        QTRY_COMPARE(f_->prompts.questions.size(), 2);
        QCOMPARE(f_->nodes(0).count(), 5);
        f_->expectShown(0, 0);
    }

    void changedUnderUnsavedEdits_toldOnce_theSaveAsks() {
        f_->open();
        f_->editOn(0);
        f_->select(0, 0);
        f_->rename(QStringLiteral("Моя правка"));
        write(changedBook(), Writer::ByRename);
        QTRY_COMPARE(f_->prompts.notices.size(), 1);
        QCOMPARE(f_->prompts.notices.first(),
                 QStringLiteral("Файл «%1» изменён на диске другой программой, а ваши изменения ещё не "
                                "сохранены. При сохранении программа спросит, записать ли их поверх или в "
                                "другой файл.")
                     .arg(dataFile()));
        write(changedBook().replace(QStringLiteral("Текст А"), QStringLiteral("Снова другой")),
              Writer::InPlace);
        QTest::qWait(3 * BookFileWatcher::kPauseMs);
        QCOMPARE(f_->prompts.notices.size(), 1);
        QVERIFY(f_->prompts.questions.isEmpty());
        QCOMPARE(captionOf(&f_->node(0, 0)), QStringLiteral("Моя правка"));

        // Cancelled, the file keeps the other program's version; over it, that one becomes the backup.
        const QByteArray theirs = fileBytes();
        closeCancellingSaveOver(*f_, dataFile());
        QCOMPARE(fileBytes(), theirs);
        f_->prompts.chosen = {QStringLiteral("Сохранить поверх")};
        QVERIFY(f_->closeAsksToSave(true));
        QVERIFY(!f_->w().isVisible());
        QCOMPARE(captionOf(&f_->savedBook()->first.nodeAt(0)), QStringLiteral("Моя правка"));
        QFile backup(dataFile() + QStringLiteral(".1"));
        QVERIFY(backup.open(QIODevice::ReadOnly));
        QCOMPARE(backup.readAll(), theirs);
    }

    void removedFromDisk_toldOnce_theBookStays() {
        f_->open();
        QVERIFY(QFile::remove(dataFile()));
        QTRY_COMPARE(f_->prompts.notices.size(), 1);
        QCOMPARE(
            f_->prompts.notices.first(),
            QStringLiteral("Файл «%1» удалён или переименован на диске другой программой. В окне остаётся "
                           "книга, как она была прочитана.")
                .arg(dataFile()));
        f_->w().activateWindow();
        QTest::qWait(3 * BookFileWatcher::kPauseMs);
        QCOMPARE(f_->prompts.notices.size(), 1);
        QCOMPARE(f_->nodes(0).count(), 6);
        QVERIFY(!f_->closeAsksToSave());
    }

    void ownSave_offersNothing() {
        f_->open();
        f_->editOn(0);
        f_->select(0, 0);
        f_->rename(QStringLiteral("Моя правка"));
        write(changedBook(), Writer::InPlace);
        QTRY_COMPARE(f_->prompts.notices.size(), 1);
        f_->prompts.answers = {true};
        f_->prompts.chosen = {QStringLiteral("Сохранить поверх")};
        QVERIFY(f_->w().close());
        f_->w().show();
        f_->w().activateWindow();
        QTest::qWait(3 * BookFileWatcher::kPauseMs);
        QCOMPARE(f_->prompts.questions, QStringList{QStringLiteral("Сохранить изменения?")});
        QCOMPARE(f_->prompts.notices.size(), 1);
    }

private:
    static void writerRows() {
        QTest::addColumn<Writer>("writer");
        QTest::newRow("written in place") << Writer::InPlace;
        QTest::newRow("replaced by a rename") << Writer::ByRename;
    }
    QString dataFile() { return QDir(f_->dir.path()).filePath(QStringLiteral("Morlenka.dat")); }
    QByteArray fileBytes() {
        QFile file(dataFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // As another program writes the book: into the file itself, or into a new file renamed over it.
    void write(const QString& book, Writer writer) {
        const std::string bytes = toCp1251(book).value();
        const QString target = writer == Writer::InPlace ? dataFile() : dataFile() + QStringLiteral(".new");
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes.data(), static_cast<qint64>(bytes.size())),
                 static_cast<qint64>(bytes.size()));
        file.close();
        if (writer == Writer::ByRename)
            QVERIFY(std::rename(QFile::encodeName(target).constData(),
                                QFile::encodeName(dataFile()).constData()) == 0);
    }

    std::unique_ptr<WindowFixture> f_;
};

QTEST_MAIN(BookOnDiskTest)
#include "BookOnDiskTest.moc"
