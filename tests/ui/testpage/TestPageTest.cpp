// The test page driven through its own controls, as the user drives it.
#include "testpage/TestPage.h"
#include "ChildNamed.h"
#include "ScriptedPrompts.h"
#include "zelmara/constitution/TestEngine.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

// Each test starts from a fresh page built in init over a default engine, 138 numbered statements
// and scripted prompts. The helpers below find widgets by object name, and a missing name stops
// the run.
class TestPageTest : public QObject {
    Q_OBJECT

private slots:
    // The page is shown at 585 by 599 and restarted, so every test begins on statement 1 with no
    // answer chosen. 138 is the count that the progress texts and loops below count up to.
    void init() {
        for (int i = 1; i <= 138; ++i)
            questions_.append(QStringLiteral("Утверждение %1").arg(i));
        page_ = std::make_unique<TestPage>(engine_, questions_, prompts_);
        page_->resize(585, 599);
        page_->show();
        page_->restart();
    }
    // The page is destroyed before the engine, questions and prompts it was built over are cleared
    // or set back to default values for the next init.
    void cleanup() {
        page_.reset();
        questions_.clear();
        engine_ = {};
        prompts_ = {};
    }

    // The restarted state: progress reads "1 из 138", chosenAnswer is -1, Next stays disabled
    // until a choice is made, and no question was asked.
    void start_firstStatementNoChoiceNextDisabled() {
        QCOMPARE(label("progressLabel")->text(), QStringLiteral("1 из 138"));
        QCOMPARE(label("statementLabel")->text(), QStringLiteral("Утверждение 1"));
        QCOMPARE(page_->chosenAnswer(), -1);
        QVERIFY(!button("nextButton")->isEnabled());
        QVERIFY(widget("resultPanel")->isHidden());
        QVERIFY(prompts_.questions.isEmpty());
    }

    void choosing_enablesNext_answeringClearsChoiceAndMovesOn() {
        choose(1);
        QVERIFY(button("nextButton")->isEnabled());
        QTest::mouseClick(button("nextButton"), Qt::LeftButton);
        QCOMPARE(page_->chosenAnswer(), -1);
        QVERIFY(!button("nextButton")->isEnabled());
        QCOMPARE(label("progressLabel")->text(), QStringLiteral("2 из 138"));
        QCOMPARE(label("statementLabel")->text(), QStringLiteral("Утверждение 2"));
        // Answer 1 on the first statement adds 1 to vata, as the digit tests read from
        // engine_.vataPoints, so the vata bar is 1 pixel tall while pitta's stays hidden.
        QCOMPARE(widget("vataBar")->height(), 1);
        QVERIFY(widget("vataBar")->isVisibleTo(page_.get()));
        QVERIFY(!widget("pittaBar")->isVisibleTo(page_.get())); // a bar of height 0 is not drawn
    }

    // Answering 0 every time ends in "Вата" with no bar drawn. Answering 2 every time ends in the
    // rare three-part result, with all three bars 92 pixels tall.
    void wholeTest_endsInResult_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("result");
        QTest::addColumn<bool>("rare");
        QTest::addColumn<int>("barHeight");
        QTest::newRow("all 0") << 0 << QStringLiteral("Вата") << false << 0;
        QTest::newRow("all 2") << 2 << QStringLiteral("Вата-Питта-Капха") << true << 92;
    }
    // The last statement stays on screen after the final answer, and a further choice leaves Next
    // disabled.
    void wholeTest_endsInResult() {
        QFETCH(int, answer);
        QFETCH(QString, result);
        QFETCH(bool, rare);
        QFETCH(int, barHeight);
        answerAll(answer);

        QVERIFY(widget("resultPanel")->isVisibleTo(page_.get()));
        QCOMPARE(label("resultLabel")->text(), result);
        QCOMPARE(label("rareResultLabel")->isVisibleTo(page_.get()), rare);
        QCOMPARE(label("progressLabel")->text(), QStringLiteral("138 из 138"));
        QCOMPARE(label("statementLabel")->text(), QStringLiteral("Утверждение 138"));
        for (QWidget* bar : {widget("vataBar"), widget("pittaBar"), widget("kaphaBar")}) {
            QCOMPARE(bar->isVisibleTo(page_.get()), barHeight > 0);
            if (barHeight > 0) {
                QCOMPARE(bar->height(), barHeight);
                // A drawn bar sits on its parent's bottom edge less 2 pixels, so it grows upward
                // from a fixed baseline.
                QCOMPARE(bar->geometry().bottom(),
                         bar->parentWidget()->height() - 2); // on the inner bottom edge
            }
        }
        choose(0);
        QVERIFY(!button("nextButton")->isEnabled()); // finished: no more answers
    }

    // One true answer to the single confirmation sends the page back to statement 1. It hides the
    // result and every bar and sets the engine's statementIndex to 0.
    void restart_yes_backToStatementOne() {
        answerAll(2);
        prompts_.answers = {true};
        QTest::mouseClick(button("restartButton"), Qt::LeftButton);
        QCOMPARE(prompts_.questions, QStringList{QStringLiteral("Начать тест заново?")});
        QCOMPARE(label("progressLabel")->text(), QStringLiteral("1 из 138"));
        QCOMPARE(label("statementLabel")->text(), QStringLiteral("Утверждение 1"));
        QVERIFY(widget("resultPanel")->isHidden());
        for (QWidget* bar : {widget("vataBar"), widget("pittaBar"), widget("kaphaBar")})
            QVERIFY(!bar->isVisibleTo(page_.get()));
        QCOMPARE(engine_.statementIndex, 0);
    }

    // A restart answered false keeps the partial run: statement 2 is showing, answer 1 is still
    // chosen, and vata keeps the 2 points of the first answer, drawn as a 2-pixel bar.
    void restart_no_changesNothing() {
        choose(2);
        QTest::mouseClick(button("nextButton"), Qt::LeftButton);
        choose(1);
        prompts_.answers = {false};
        QTest::mouseClick(button("restartButton"), Qt::LeftButton);
        QCOMPARE(prompts_.questions.size(), 1);
        QCOMPARE(label("progressLabel")->text(), QStringLiteral("2 из 138"));
        QCOMPARE(page_->chosenAnswer(), 1);
        QVERIFY(button("nextButton")->isEnabled());
        QCOMPARE(widget("vataBar")->height(), 2);
        QCOMPARE(engine_.vataPoints, 2);
    }

    // The expected left edge is (pageWidth - frame width) / 2 in C++ integer division. With a
    // frame 313 wide, as "one pixel narrower" implies, 585 gives 272/2 = 136 and 300 gives -13/2 =
    // -6. 312 gives -1/2 = 0, where rounding down would give -1.
    void centreFrame_truncatesTowardZero_data() {
        QTest::addColumn<int>("pageWidth");
        QTest::addColumn<int>("left");
        QTest::newRow("design size") << 585 << 136;
        QTest::newRow("narrower than the frame") << 300 << -6;
        QTest::newRow("one pixel narrower") << 312 << 0;
    }
    // Only the left edge depends on the page width. The top stays at 130 in every row.
    void centreFrame_truncatesTowardZero() {
        QFETCH(int, pageWidth);
        QFETCH(int, left);
        page_->resize(pageWidth, 599);
        page_->centreFrame();
        QCOMPARE(widget("testFrame")->pos(), QPoint(left, 130));
    }

    // The test by keyboard.
    void showingThePage_focusesTheFirstAnswer() {
        // Hiding and showing the page again brings the show handling into play, which puts the
        // focus on the first answer.
        page_->hide();
        page_->show();
        activate();
        QCOMPARE(QApplication::focusWidget(), answer(0));
    }

    // Keys 1, 2 and 3 score 0, 1 and 2 points, on the main row or on the keypad. Each answers at
    // once, clears the choice and gives the focus back to answer 0.
    void digit_answersAtOnce_focusBackOnTheAnswers_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<int>("points");
        QTest::newRow("1") << int(Qt::Key_1) << Qt::KeyboardModifiers() << 0;
        QTest::newRow("2") << int(Qt::Key_2) << Qt::KeyboardModifiers() << 1;
        QTest::newRow("3") << int(Qt::Key_3) << Qt::KeyboardModifiers() << 2;
        QTest::newRow("keypad 3") << int(Qt::Key_3) << Qt::KeyboardModifiers(Qt::KeypadModifier) << 2;
    }
    void digit_answersAtOnce_focusBackOnTheAnswers() {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(int, points);
        activate();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
        QCOMPARE(label("progressLabel")->text(), QStringLiteral("2 из 138"));
        QCOMPARE(engine_.vataPoints, points);
        QCOMPARE(page_->chosenAnswer(), -1);
        QCOMPARE(QApplication::focusWidget(), answer(0));
    }

    // 0 and 4 name no answer, Ctrl+2 carries a modifier, and Enter has nothing chosen. With each
    // of them the page stays on statement 1.
    void keysThatDoNotAnswer_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("0") << int(Qt::Key_0) << Qt::KeyboardModifiers();
        QTest::newRow("4") << int(Qt::Key_4) << Qt::KeyboardModifiers();
        QTest::newRow("Ctrl+2") << int(Qt::Key_2) << Qt::KeyboardModifiers(Qt::ControlModifier);
        QTest::newRow("Enter with nothing chosen") << int(Qt::Key_Return) << Qt::KeyboardModifiers();
    }
    void keysThatDoNotAnswer() {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        activate();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
        QCOMPARE(label("progressLabel")->text(), QStringLiteral("1 из 138"));
    }

    // One real press is followed by two auto-repeat presses of the same key. Only the first
    // answers, so progress reads 2, not 4.
    void heldDigit_answersOnce() {
        activate();
        QTest::keyPress(answer(0), Qt::Key_2);
        for (int i = 0; i < 2; ++i) {
            // The final true marks the event as auto-repeat, as a held key produces it.
            QKeyEvent repeat(QEvent::KeyPress, Qt::Key_2, Qt::NoModifier, QStringLiteral("2"), true);
            QApplication::sendEvent(QApplication::focusWidget(), &repeat);
        }
        QCOMPARE(label("progressLabel")->text(), QStringLiteral("2 из 138"));
    }

    // Down moves the focus to answer 1. Space answers with it for 1 point, and the focus returns
    // to answer 0 for the next statement.
    void arrowsAndSpace_answerTheAnswerReached() {
        activate();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), answer(1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(label("progressLabel")->text(), QStringLiteral("2 из 138"));
        QCOMPARE(engine_.vataPoints, 1);
        QCOMPARE(QApplication::focusWidget(), answer(0));
    }

    // The arrows stop at the ends rather than wrapping: a third Down stays on answer 2 and Up
    // stays on answer 0. Right and Left step like Down and Up, so Right, Right, Left lands on 1.
    void arrows_chooseTheAnswerTheyReach_enterAnswersWithIt_data() {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("chosen");
        QTest::newRow("down") << QList<int>{Qt::Key_Down} << 1;
        QTest::newRow("down twice") << QList<int>{Qt::Key_Down, Qt::Key_Down} << 2;
        QTest::newRow("past the last") << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down} << 2;
        QTest::newRow("up from the first") << QList<int>{Qt::Key_Up} << 0;
        QTest::newRow("right then left") << QList<int>{Qt::Key_Right, Qt::Key_Right, Qt::Key_Left} << 1;
    }
    // The answer an arrow reaches is chosen as well as focused, so Next becomes enabled and Enter
    // scores the answer's index in points.
    void arrows_chooseTheAnswerTheyReach_enterAnswersWithIt() {
        QFETCH(QList<int>, keys);
        QFETCH(int, chosen);
        activate();
        for (const int key : keys)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QCOMPARE(page_->chosenAnswer(), chosen);
        QCOMPARE(QApplication::focusWidget(), answer(chosen));
        QVERIFY(button("nextButton")->isEnabled());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(label("progressLabel")->text(), QStringLiteral("2 из 138"));
        QCOMPARE(engine_.vataPoints, chosen);
    }

    // The frame around the focused answer is what tells the reader where Space and the arrows act.
    void afterADigit_theFocusFrameShows() {
        // The answer is grabbed before and after a digit. The two images must differ while
        // chosenAnswer stays -1, so the change comes from the focus frame and not from a
        // selection.
        activate();
        const QImage before = answer(0)->grab().toImage();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_2);
        QCOMPARE(QApplication::focusWidget(), answer(0));
        QCOMPARE(page_->chosenAnswer(), -1);
        QVERIFY2(answer(0)->grab().toImage() != before, "the focused answer looks as before");
    }

    // Pressing 3 138 times finishes the test. After that, each of three Tabs lands on the restart
    // button, the only control the tests can reach in sight.
    void afterTheLastAnswer_tabReachesOnlyWhatIsInSight() {
        activate();
        for (int i = 0; i < 138; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_3);
        QVERIFY(widget("resultPanel")->isVisible());
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), button("restartButton"));
        }
        // Back to the start, the answers take the keys again.
        prompts_.answers = {true};
        // Once the restart is confirmed, answer 0 has the focus again and Down chooses answer 1,
        // so the keys act on the answers once more.
        QTest::mouseClick(button("restartButton"), Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), answer(0));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(page_->chosenAnswer(), 1);
    }

    // Answer 2 is chosen by a click, and Enter answers with it for 2 points.
    void enter_answersWithTheChosenAnswer() {
        activate();
        choose(2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(label("progressLabel")->text(), QStringLiteral("2 из 138"));
        QCOMPARE(engine_.vataPoints, 2);
    }

    // Enter never restarts the test: not after the last answer, not with the focus on the button.
    void afterTheLastAnswer_enterAndSpaceAskNothing() {
        // 138 answers of 1 point each leave 46 in vata. The Enter, Space and 1 pressed after the
        // end add nothing and ask no question.
        activate();
        for (int i = 0; i < 138; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_2);
        QVERIFY(widget("resultPanel")->isVisible());
        QVERIFY(QApplication::focusWidget() != button("restartButton"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_1);
        QVERIFY(prompts_.questions.isEmpty());
        QCOMPARE(engine_.vataPoints, 46);

        // Even with the focus on the restart button, Enter does not trigger it, where a mouse
        // click asks.
        button("restartButton")->setFocus();
        QTest::keyClick(button("restartButton"), Qt::Key_Return);
        QVERIFY(prompts_.questions.isEmpty());
    }

private:
    // Keys reach the focused widget only in the active window. A failed wait ends this helper
    // through QVERIFY and records the failure for the running test.
    void activate() {
        page_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(page_.get()));
    }
    // The answers are named answer0 to answer2 in order. Any other index stops the run in
    // childNamed.
    QRadioButton* answer(int index) {
        return childNamed<QRadioButton>(page_.get(), ("answer" + QByteArray::number(index)).constData());
    }
    QLabel* label(const char* name) { return childNamed<QLabel>(page_.get(), name); }
    QPushButton* button(const char* name) { return childNamed<QPushButton>(page_.get(), name); }
    QWidget* widget(const char* name) { return childNamed<QWidget>(page_.get(), name); }
    // QAbstractButton::click() selects the radio button as a user's click would and needs no
    // active window.
    void choose(int item) {
        childNamed<QRadioButton>(page_.get(), ("answer" + QByteArray::number(item)).constData())->click();
    }
    // Choose, then Next, 138 times, which carries the page to its result. Both are clicked
    // directly, not through mouse events.
    void answerAll(int item) {
        for (int i = 0; i < 138; ++i) {
            choose(item);
            button("nextButton")->click();
        }
    }

    // The tests read statementIndex and vataPoints back from this engine to check what the page
    // recorded.
    zelmara::TestEngine engine_;
    QStringList questions_;
    ScriptedPrompts prompts_;
    std::unique_ptr<TestPage> page_;
};

// QTEST_MAIN creates the QApplication that the widgets need and runs every private slot as a test.
QTEST_MAIN(TestPageTest)
#include "TestPageTest.moc"
