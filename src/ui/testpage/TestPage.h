#pragma once

// The constitution test as the right-hand side shows it while the test tab is active: the statement,
// the three answers, the score bars and the result. The engine and the statements belong to the
// window; this page shows them and passes the user's choices on.

#include <QStringList>
#include <QWidget>

class BevelPanel;
class QButtonGroup;
class QLabel;
class QPushButton;
class UserPrompts;
namespace zelmara {
class TestEngine;
}

class TestPage : public QWidget {
    Q_OBJECT
public:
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

private:
    void buildFrame();
    void buildResultPanel();
    void onRestartClicked();
    void onNextClicked();
    void onAnswerChosen();
    void clearChoice();
    void showStatement();
    void showScores();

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
