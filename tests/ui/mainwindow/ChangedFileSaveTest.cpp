// Closing the window with unsaved changes when something else wrote the data file after it was read:
// nothing is written until the user chooses, and each choice leaves on disk what it says.
#include "WindowFixture.h"

#include "zelmara/data/Backups.h"
#include "zelmara/data/DataFileLocation.h"
#include "zelmara/data/DataFileWriter.h"

#include <QFile>

#include <cstdio>

namespace {

// A whole book in the data file's format, with CRLF line ends, that another program leaves in
// place of the one that was read. The test's last check confirms it differs from the bytes read at
// open.
const QByteArray kOtherBook = QByteArrayLiteral(
    "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<MorlenkaDorv>\r\n<Morlenka>\r\n<Item>\r\n"
    "  <Caption>Other</Caption>\r\n  <Text>\r\n  </Text>\r\n</Item>\r\n</Morlenka>\r\n\r\n<Dorv>\r\n"
    "</Dorv>\r\n</MorlenkaDorv>\r\n");

// OtherWriter gives the three ways the file is disturbed: it is rewritten in place, a new file is
// renamed over it, or it is deleted. Answer gives the four replies to the follow-up choice.
// SaveAsCancelled presses the same "Сохранить как…" button as SaveAs but supplies no file name for
// the dialog.
enum class OtherWriter { InPlace, ByRename, RemovesIt };
enum class Answer { SaveOver, SaveAs, SaveAsCancelled, Cancel };

// Gives an empty array when the file cannot be opened, so a removed file reads as empty. In the
// RemovesIt rows `theirs` is therefore empty, and an existence check is needed to tell "still
// absent" from "written empty".
QByteArray bytesOf(const std::filesystem::path& path) {
    QFile file(QFile::decodeName(path.c_str()));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Truncates before writing, so the previous content is fully replaced. The write must report every
// byte written.
void writeBytes(const std::filesystem::path& path, const QByteArray& bytes) {
    QFile file(QFile::decodeName(path.c_str()));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

// QTest::addColumn and QFETCH carry values through QVariant, so both enums must be registered
// metatypes.
Q_DECLARE_METATYPE(OtherWriter)
Q_DECLARE_METATYPE(Answer)

class ChangedFileSaveTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs init before each test function and each data row, so each row gets a fresh
    // folder, window and prompt log.
    void init() { f_ = std::make_unique<WindowFixture>(); }
    void cleanup() { f_.reset(); }

    // Seven rows pair a way of disturbing the file with an answer. The removed-file rows expect
    // the "удалён или переименован" wording, and the other rows expect "изменён".
    void fileChangedWhileOpen_closing_asksAndDoesWhatWasChosen_data() {
        QTest::addColumn<OtherWriter>("writer");
        QTest::addColumn<Answer>("answer");
        QTest::newRow("written in place, save over") << OtherWriter::InPlace << Answer::SaveOver;
        QTest::newRow("replaced by rename, save over") << OtherWriter::ByRename << Answer::SaveOver;
        QTest::newRow("replaced by rename, save as") << OtherWriter::ByRename << Answer::SaveAs;
        QTest::newRow("written in place, save as cancelled")
            << OtherWriter::InPlace << Answer::SaveAsCancelled;
        QTest::newRow("replaced by rename, cancel") << OtherWriter::ByRename << Answer::Cancel;
        QTest::newRow("removed, cancel") << OtherWriter::RemovesIt << Answer::Cancel;
        QTest::newRow("removed, save over") << OtherWriter::RemovesIt << Answer::SaveOver;
    }
    void fileChangedWhileOpen_closing_asksAndDoesWhatWasChosen() {
        QFETCH(OtherWriter, writer);
        QFETCH(Answer, answer);
        // The path is taken right after open, under the name the opened file has, so the other
        // writer disturbs exactly that file.
        f_->open();
        const std::filesystem::path data = zelmara::dataFileForReading(folderPath(f_->dir));
        const QByteArray original = bytesOf(data);
        // Adding a branch in edit mode leaves an unsaved change, so the close has to ask whether
        // to save.
        f_->editOn(0);
        f_->addBranch();

        switch (writer) {
        case OtherWriter::InPlace:
            writeBytes(data, kOtherBook);
            break;
        case OtherWriter::ByRename: {
            // The temporary file sits in the same folder and is renamed onto the data file, which
            // replaces it with a different file rather than rewriting its bytes.
            const std::filesystem::path temporary = folderPath(f_->dir) / "other.tmp";
            writeBytes(temporary, kOtherBook);
            // std::rename returns 0 on success.
            QCOMPARE(std::rename(temporary.c_str(), data.c_str()), 0);
            break;
        }
        case OtherWriter::RemovesIt:
            // std::filesystem::remove returns true only if a file was actually removed.
            QVERIFY(std::filesystem::remove(data));
            break;
        }
        // What the other program left behind. This is kOtherBook after a rewrite or rename, and
        // empty after a removal.
        const QByteArray theirs = bytesOf(data);
        // With the file gone, the save creates it under the name a new book gets.
        const std::filesystem::path written = zelmara::dataFileForWriting(folderPath(f_->dir));
        // The target offered to "Сохранить как…". The cancel rows check that it was never created.
        const std::filesystem::path elsewhere = folderPath(f_->dir) / "mine.dat";
        // Maps each answer to the button label the fake prompt picks. Both Save-as answers press
        // the same button.
        const QMap<Answer, QString> button{{Answer::SaveOver, QStringLiteral("Сохранить поверх")},
                                           {Answer::SaveAs, QStringLiteral("Сохранить как…")},
                                           {Answer::SaveAsCancelled, QStringLiteral("Сохранить как…")},
                                           {Answer::Cancel, QStringLiteral("Отмена")}};
        // The first entry answers "yes" to "Сохранить изменения?". The button in `chosen` is then
        // picked in the choice that follows.
        f_->prompts.answers = {true};
        f_->prompts.chosen = {button[answer]};
        if (answer == Answer::SaveAs)
            f_->prompts.fileNames = {QFile::decodeName(elsewhere.c_str())};

        // Taken before closing: the bytes a save of the current trees produces. The save-over and
        // save-as rows compare the disk against them.
        const std::string mine = zelmara::bookBytes(f_->nodes(0), f_->nodes(1));
        // `closed` records whether the window accepted the close. It is true for a completed save
        // and false when the user backs out.
        const bool closed = w().close();

        // Exactly one yes/no question and exactly one choice are asked, whichever way the file was
        // disturbed.
        QCOMPARE(f_->prompts.questions, QStringList{QStringLiteral("Сохранить изменения?")});
        QCOMPARE(f_->prompts.choices.size(), 1);
        // The message names `written`, so in the removed rows it names the file the save would
        // create.
        const QString file = QFile::decodeName(written.c_str());
        const QString expected =
            writer == OtherWriter::RemovesIt
                ? QStringLiteral(
                      "Файл «%1» удалён или переименован другой программой после того, как был открыт.")
                : QStringLiteral("Файл «%1» изменён другой программой после того, как был открыт.");
        QVERIFY2(f_->prompts.choices.first().startsWith(expected.arg(file)),
                 qPrintable(f_->prompts.choices.first()));
        // No row may raise an error prompt, including a save over a deleted file.
        QVERIFY2(f_->prompts.errors.isEmpty(), qPrintable(f_->prompts.errors.join(u'\n')));
        // A file dialog opens only for the two Save-as answers.
        QCOMPARE(f_->prompts.fileDialogs.size(),
                 answer == Answer::SaveAs || answer == Answer::SaveAsCancelled ? 1 : 0);

        switch (answer) {
        case Answer::SaveOver:
            // Saving over writes `mine` to `written`.
            QVERIFY(closed);
            QCOMPARE(bytesOf(written), QByteArray::fromStdString(mine));
            // The other writer's version is kept, as any version a save replaces.
            if (writer != OtherWriter::RemovesIt)
                QCOMPARE(bytesOf(zelmara::backupPath(data, 1)), theirs);
            break;
        case Answer::SaveAs:
            QVERIFY(closed);
            // Save as leaves the other program's file as it found it and puts `mine` only in
            // `elsewhere`.
            QCOMPARE(bytesOf(data), theirs);
            QCOMPARE(bytesOf(elsewhere), QByteArray::fromStdString(mine));
            break;
        case Answer::SaveAsCancelled:
        case Answer::Cancel:
            // Nothing written; the window stays open with the changes, and the next close asks again.
            QVERIFY(!closed);
            // For both the cancelled Save as and the plain cancel, the data file still holds the
            // other program's bytes, or stays absent if it was removed.
            QVERIFY(w().isVisible());
            QCOMPARE(bytesOf(data), theirs);
            QCOMPARE(std::filesystem::exists(data), writer != OtherWriter::RemovesIt);
            QVERIFY(!std::filesystem::exists(elsewhere));
            // Answering "no" to the repeated question lets the window close without writing
            // anything, so the row ends with the window closed.
            f_->prompts.answers = {false};
            QVERIFY(w().close());
            break;
        }
        // A sanity check that the disturbance really changed the bytes. For RemovesIt it holds
        // because `theirs` is empty.
        QVERIFY(original != theirs);
    }

    // The control case: with the file untouched since it was read, the save goes ahead with no
    // choice shown.
    void fileUntouched_closing_savesWithoutAnyOtherQuestion() {
        f_->open();
        f_->editOn(0);
        f_->addBranch();
        f_->prompts.answers = {true};
        const std::string mine = zelmara::bookBytes(f_->nodes(0), f_->nodes(1));

        QVERIFY(w().close());
        QVERIFY(f_->prompts.choices.isEmpty());
        // The save lands under the same name the file was read from, and it holds exactly `mine`.
        QCOMPARE(bytesOf(zelmara::dataFileForReading(folderPath(f_->dir))), QByteArray::fromStdString(mine));
    }

private:
    MainWindow& w() { return f_->w(); }

    std::unique_ptr<WindowFixture> f_;
};

// QTEST_MAIN builds the main function that runs every private slot of the class.
QTEST_MAIN(ChangedFileSaveTest)
#include "ChangedFileSaveTest.moc"
