// The message boxes: their caption, icon and buttons, and the application title they carry.
#include "common/UserPrompts.h"
#include "common/FailureReason.h"

#include "zelmara/data/ArticleTree.h"
#include "zelmara/data/DataFileReader.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

class UserPromptsTest : public QObject {
    Q_OBJECT

private slots:
    // Worked: "/opt/ZELMARA.bin" takes the file name up to its first dot, ZELMARA, keeps the first
    // letter and lowers the rest, giving Zelmara; a dot in a folder name is never a cut point.
    void applicationTitle_cutsAtFirstDotAndLowersTheRest_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("plain") << QStringLiteral("/usr/bin/zelmara") << QStringLiteral("zelmara");
        QTest::newRow("capitals after the first")
            << QStringLiteral("/opt/ZELMARA.bin") << QStringLiteral("Zelmara");
        QTest::newRow("first dot counts") << QStringLiteral("/x/Book.v2.exe") << QStringLiteral("Book");
        QTest::newRow("dot in the folder is ignored")
            << QStringLiteral("/a.b/Prog") << QStringLiteral("Prog");
        QTest::newRow("lower first letter stays")
            << QStringLiteral("/x/mOrLeNkA") << QStringLiteral("morlenka");
        QTest::newRow("Cyrillic") << QStringLiteral("/x/ЗЕЛМАРА.exe") << QStringLiteral("Зелмара");
    }
    void applicationTitle_cutsAtFirstDotAndLowersTheRest() {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QCOMPARE(applicationTitle(path), title);
    }

    void ask_isYesNoQuestionWithApplicationTitle_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void ask_isYesNoQuestionWithApplicationTitle() {
        QFETCH(bool, yes);
        QtUserPrompts prompts(nullptr);
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString title;
        QString text;
        QMessageBox::StandardButtons buttons;
        // Set up before ask, since ask does not return until its modal box is closed; the handler
        // records the box and then clicks the wanted button.
        answerNextBox([&](QMessageBox* box) {
            icon = box->icon();
            title = box->windowTitle();
            text = box->text();
            buttons = box->standardButtons();
            box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        // The answer must follow the button clicked: Yes gives true, No gives false.
        QCOMPARE(prompts.ask(QStringLiteral("Начать тест заново?")), yes);
        QCOMPARE(icon, QMessageBox::Question);
        // The expected caption is the title made from the running test's own executable path.
        QCOMPARE(title, applicationTitle(QCoreApplication::applicationFilePath()));
        QCOMPARE(text, QStringLiteral("Начать тест заново?"));
        QCOMPARE(buttons, QMessageBox::Yes | QMessageBox::No);
    }

    void showError_isCriticalBoxWithOk() {
        QtUserPrompts prompts(nullptr);
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        answerNextBox([&](QMessageBox* box) {
            icon = box->icon();
            buttons = box->standardButtons();
            box->button(QMessageBox::Ok)->click();
        });
        prompts.showError(QStringLiteral("Invalid index"));
        QCOMPARE(icon, QMessageBox::Critical);
        // Wrapped in StandardButtons so that both sides of the comparison have the same type.
        QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }

    // Enter and Escape give the last choice, the one that changes nothing; a click gives its own.
    void choose_keysGiveTheLastChoice_aClickItsOwn_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("chosen");
        // A key of 0 stands for a click on the first button; index 2 is the third choice, the one
        // that changes nothing.
        QTest::newRow("Enter") << int(Qt::Key_Return) << 2;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << 2;
        QTest::newRow("a click on the first") << 0 << 0;
    }
    void choose_keysGiveTheLastChoice_aClickItsOwn() {
        QFETCH(int, key);
        QFETCH(int, chosen);
        QtUserPrompts prompts(nullptr);
        // The key is captured by value because the handler runs later, from the timer.
        answerNextBox([key](QMessageBox* box) {
            if (key != 0)
                QTest::keyClick(box, Qt::Key(key));
            else
                box->buttons().first()->click();
        });
        QCOMPARE(prompts.choose(QStringLiteral("Файл изменён."),
                                {QStringLiteral("Поверх"), QStringLiteral("Как…"), QStringLiteral("Отмена")}),
                 chosen);
    }

    // A book in a folder with Cyrillic letters, as a user's documents folder is: the box names the file
    // as the file manager does.
    void showError_coreErrorNamesTheFileAsTheFileManagerDoes() {
        QTemporaryDir home;
        const QString folder = home.filePath(QStringLiteral("Документы"));
        QVERIFY(QDir().mkpath(folder));
        // This book file is never created, so reading it must throw zelmara::Error; reaching QFAIL
        // means it did not.
        const QString book = folder + QStringLiteral("/Мой справочник.dat");
        QString shown;
        try {
            zelmara::ArticleTree first, second;
            // encodeName gives the path in the local 8-bit file name encoding, the form the reader
            // takes as a std::string.
            zelmara::readBookFile(QFile::encodeName(book).toStdString(), first, second);
            QFAIL("a missing book was read");
        } catch (const zelmara::Error& error) {
            QtUserPrompts prompts(nullptr);
            answerNextBox([&](QMessageBox* box) {
                shown = box->text();
                box->button(QMessageBox::Ok)->click();
            });
            prompts.showError(errorText(error));
        }
        // The box text must hold the path in quotes, just as QString gives it, Cyrillic folder and
        // all.
        QVERIFY2(shown.contains(QStringLiteral("\"%1\"").arg(book)), qPrintable(shown));
    }

    // However short the message, the box leaves room for the whole title in its caption, beside the
    // caption's icon and three buttons (a good 20 pixels each on common desktops).
    void boxes_wideEnoughForTheWholeTitle_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("question") << 0;
        QTest::newRow("notice") << 1;
        QTest::newRow("error") << 2;
    }
    void boxes_wideEnoughForTheWholeTitle() {
        // Kinds 0, 1 and 2 call ask, notify and showError in turn.
        QFETCH(int, kind);
        QtUserPrompts prompts(nullptr);
        int width = 0;
        QString title;
        answerNextBox([&](QMessageBox* box) {
            width = box->width();
            title = box->windowTitle();
            // done closes the box whatever its kind and buttons.
            box->done(QMessageBox::No);
        });
        const QString text = QStringLiteral("Invalid index");
        if (kind == 0)
            prompts.ask(text);
        else if (kind == 1)
            prompts.notify(text);
        else
            prompts.showError(text);
        // The caption is measured in a bold form of the application font; 4 * 20 leaves 80 pixels
        // for the icon and three buttons.
        QFont captionFont = QApplication::font();
        captionFont.setBold(true);
        const int titleWidth = QFontMetrics(captionFont).horizontalAdvance(title);
        QVERIFY2(width >= titleWidth + 4 * 20,
                 qPrintable(QStringLiteral("%1 < %2 + 80").arg(width).arg(titleWidth)));
    }

private:
    // Acts on the next message box once it is open.
    template <typename F> void answerNextBox(F act) {
        // A zero-delay timer fires once an event loop turns, and the modal box runs its own loop;
        // if no modal box is active yet, the lambda schedules itself again and so polls until one
        // opens.
        QTimer::singleShot(0, this, [this, act] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                answerNextBox(act); // not open yet
                return;
            }
            act(box);
        });
    }
};

// QTEST_MAIN builds the QApplication that the message boxes need.
QTEST_MAIN(UserPromptsTest)
#include "UserPromptsTest.moc"
