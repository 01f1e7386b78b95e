// A recovery journal left by a crash, and the data file changed by something else before the next
// start: the user is told what the journal holds, and it is applied only when all of it lands on the
// nodes it was made on, through the window's own edits, so it can be undone and is kept for recovery.
#include "CrashedSession.h"

#include "zelmara/data/Cp1251.h"

#include <QFile>
#include <QRegularExpression>

namespace {

// The data file as something else wrote it: the fixture book with one text, or one caption, changed.
const QString kOtherText =
    QString(kFixtureBook)
        .replace(QStringLiteral("Текст младшего"), QStringLiteral("Текст младшего, поправленный извне"));
const QString kOtherCaption =
    QString(kFixtureBook)
        .replace(QStringLiteral("<Caption>Вторая</Caption>"),
                 QStringLiteral("<Caption>Вторая, переименованная извне</Caption>"));

QByteArray cp1251(const QString& text) {
    return QByteArray::fromStdString(toCp1251(text).value());
}

// The message starts by telling what the journal holds.
void expectTold(const QString& text) {
    static const QRegularExpression contents(QStringLiteral(
        R"(^Найдены несохранённые изменения \(\d+ изменени[еяй] (от|с) \d\d\.\d\d\.\d{4} \d\d:\d\d)"
        R"(( по \d\d\.\d\d\.\d{4} \d\d:\d\d)?\), записанные для другой версии файла данных)"));
    QVERIFY2(contents.match(text).hasMatch(), qPrintable(text));
}

} // namespace

class OtherVersionRecoveryTest : public QObject {
    Q_OBJECT

private slots:
    void init() { f_ = std::make_unique<WindowFixture>(); }
    void cleanup() { f_.reset(); }

    void fittingJournal_yes_appliesIt_undoable_andRecordedAnew() {
        const QByteArray expected =
            editCrashAndChangeTheFile(kOtherText)
                .replace(cp1251(QStringLiteral("Текст младшего")),
                         cp1251(QStringLiteral("Текст младшего, поправленный извне")));

        f_->prompts.answers = {true};
        f_->openOnFolder();
        QCOMPARE(f_->prompts.questions.size(), 1);
        const QString question = f_->prompts.questions.first();
        expectTold(question);
        QVERIFY2(question.contains(
                     QStringLiteral("Все они подходят к нынешней версии книги. Журнал отложен в файл \"%1\".")
                         .arg(s().asideJournal())),
                 qPrintable(question));
        QVERIFY(f_->prompts.notices.isEmpty());
        QVERIFY(f_->prompts.errors.isEmpty());
        QCOMPARE(s().bookBytes(), expected);
        const QByteArray aside = CrashedSession::bytesOf(s().asideJournal());

        // Kept for recovery in this run's own journal: a second crash brings the same book back.
        s().crash();
        f_->prompts.answers = {true};
        f_->openOnFolder();
        QCOMPARE(f_->prompts.questions.size(), 1);
        QVERIFY2(f_->prompts.questions.first().startsWith(
                     QStringLiteral("Восстановить несохранённые изменения от")),
                 qPrintable(f_->prompts.questions.first()));
        QCOMPARE(s().bookBytes(), expected);
        QCOMPARE(CrashedSession::bytesOf(s().asideJournal()), aside);

        // Undoable as edits of this run: the last one was the text typed in the first article.
        f_->editOn(0);
        f_->undo();
        QVERIFY(!textOf(&f_->node(0, 0)).contains(QStringLiteral("Дописано")));
        QVERIFY(f_->closeAsksToSave());
    }

    void fittingJournal_no_leavesTheBook_andTheJournalAside() {
        editCrashAndChangeTheFile(kOtherText);

        f_->prompts.answers = {false};
        f_->openOnFolder();
        QCOMPARE(f_->prompts.questions.size(), 1);
        QVERIFY(QFile::exists(s().asideJournal()));
        QCOMPARE(textOf(&f_->node(0, 4)), QStringLiteral("Текст младшего, поправленный извне"));
        QCOMPARE(f_->nodes(0).count(), 6);

        s().crash();
        f_->openOnFolder();
        QVERIFY(f_->prompts.questions.isEmpty());
        QVERIFY(f_->prompts.notices.isEmpty());
        QVERIFY(!f_->closeAsksToSave());
    }

    // The first change was made beside "Вторая", whose caption is another one now.
    void journalNotFitting_isNeverApplied_theUserIsToldWhereItIs() {
        editCrashAndChangeTheFile(kOtherCaption);

        f_->openOnFolder();
        QVERIFY(f_->prompts.questions.isEmpty());
        QCOMPARE(f_->prompts.notices.size(), 1);
        const QString notice = f_->prompts.notices.first();
        expectTold(notice);
        QVERIFY2(
            notice.endsWith(
                QStringLiteral("Они не подходят к нынешней версии книги (в ней нет тех же ветвей на тех же "
                               "местах) и не применены. Они отложены в файл \"%1\".")
                    .arg(s().asideJournal())),
            qPrintable(notice));
        QCOMPARE(captionOf(&f_->node(0, 5)), QStringLiteral("Вторая, переименованная извне"));
        QCOMPARE(f_->nodes(0).count(), 6);
        QVERIFY(!f_->closeAsksToSave());
    }

private:
    CrashedSession s() { return CrashedSession(*f_); }

    // Edits, crashes, and writes `book` as the data file; returns what the window held at the crash.
    QByteArray editCrashAndChangeTheFile(const QString& book) {
        f_->open();
        s().editALittleOfEverything();
        const QByteArray held = s().heldBytes();
        s().crash();
        writeDataFile(f_->dir, book);
        return held;
    }

    std::unique_ptr<WindowFixture> f_;
};

QTEST_MAIN(OtherVersionRecoveryTest)
#include "OtherVersionRecoveryTest.moc"
