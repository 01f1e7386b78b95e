#pragma once

// The constitution test as Panel3 shows it: the statement, the three answers, the score bars and the
// result. The engine and the statements belong to the window; this page shows them and passes the
// user's choices on.

#include <QStringList>
#include <QWidget>

class BevelPanel;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;
class UserPrompts;
namespace zelmara {
class TestEngine;
}

class TestPage : public QWidget {
    Q_OBJECT
public:
    TestPage(zelmara::TestEngine& engine, const QStringList& questions, UserPrompts& prompts,
             QWidget* parent = nullptr);

    // Restart. Asks first when `sender` is given (a click); start-up calls it without one.
    void Button1Click(QObject* sender);
    void Button2Click();
    void RadioGroup1Click();
    // Centres the test frame horizontally; its distance from the top stays.
    void centreFrame();

    // The chosen answer, -1 when none.
    int itemIndex() const;

    QLabel* Label1;
    QLabel* Label8;
    QLabel* Label2;
    BevelPanel* Panel7;
    QGroupBox* RadioGroup1;
    QButtonGroup* radioItems;
    QLabel* Label7;
    QPushButton* Button2;
    BevelPanel* Panel4;
    BevelPanel* Panel5;
    BevelPanel* Panel6;
    QWidget* Shape1;
    QWidget* Shape2;
    QWidget* Shape3;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QPushButton* Button1;
    QWidget* Panel8;
    QLabel* Label9;
    QLabel* Label10;
    QLabel* Label20;
    QLabel* Label21;
    QLabel* Label22;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildFrame();
    void buildResultPanel();
    void clearChoice();
    void showStatement();
    void showScores();

    zelmara::TestEngine& engine_;
    const QStringList& questions_;
    UserPrompts& prompts_;
};
