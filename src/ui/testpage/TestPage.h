#pragma once

// The constitution test as the right-hand side shows it while the test tab is active: the statement,
// the three answers, the score bars and the result. It holds the test's state: the answers given so
// far and the statements.
//
// By keyboard: the answers have the focus whenever the page appears and after each answer; the digits
// 1, 2 and 3 answer at once, the arrow keys choose the answer they reach, Space answers with the focused
// answer and Enter with the chosen one. The restart button is reached only on purpose (Tab, or a click).

#include "zelmara/constitution/TestEngine.h"

#include <QStringList>
#include <QWidget>

class BevelPanel;
class QButtonGroup;
class QLabel;
class QPushButton;
class UserPrompts;

class TestPage : public QWidget {
    Q_OBJECT
public:
    // The program's test on its 138 statements, at its start.
    explicit TestPage(UserPrompts& prompts, QWidget* parent = nullptr);
    // A test run on `engine` and `statements`, which outlive the page.
    TestPage(zelmara::TestEngine& engine, const QStringList& statements, UserPrompts& prompts,
             QWidget* parent = nullptr);

    // Back to the first statement with no answers given; start-up runs it without asking.
    void restart();
    // Centres the test frame horizontally; its distance from the top stays.
    void centreFrame();

    // The chosen answer, -1 when none.
    int chosenAnswer() const;

    // Room for the whole test frame at its place.
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildFrame();
    void buildResultPanel();
    void onRestartClicked();
    void onNextClicked();
    void onAnswerChosen();
    // Chooses answer `index` and goes on to the next statement, as a click and "Далее" would.
    void answerWith(int index);
    // The chosen answer, else the first, takes the focus; once the test is finished the page itself.
    void focusAnswers();
    void setAnswersEnabled(bool enabled);
    void showKeyboardFocus();
    void clearChoice();
    void showStatement();
    void showScores();

    zelmara::TestEngine ownEngine_; // the program's: before the references that may name them
    QStringList ownStatements_;
    zelmara::TestEngine& engine_;
    const QStringList& statements_;
    UserPrompts& prompts_;

    QLabel* title_;
    QLabel* questionLabel_;
    QLabel* statementLabel_;
    BevelPanel* frame_;
    QButtonGroup* answers_;
    QLabel* progressLabel_;
    QPushButton* nextButton_;
    QWidget* vataBar_;
    QWidget* pittaBar_;
    QWidget* kaphaBar_;
    QWidget* resultPanel_;
    QLabel* resultLabel_;
    QLabel* rareResultLabel_;
};
