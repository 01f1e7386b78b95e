#include "TestPage.h"

#include "common/BevelPanel.h"
#include "common/Cp1251Codec.h"
#include "common/UiLooks.h"
#include "common/UserPrompts.h"
#include "zelmara/constitution/Statements.h"
#include "zelmara/constitution/TestEngine.h"

#include <algorithm>

#include <QButtonGroup>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int kFrameTop = 130;
constexpr int kBarFrameWidth = 89;
constexpr int kBarFrameHeight = 96;

QLabel* label(QWidget* parent, const char* name, const QString& text, const QRect& geometry,
              Qt::Alignment alignment = Qt::AlignHCenter | Qt::AlignVCenter, const QFont& font = formFont()) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setAlignment(alignment);
    l->setFont(font);
    l->setGeometry(geometry);
    return l;
}

// Enter never falls to a button with the focus; the page decides what Enter does.
QPushButton* button(QWidget* parent, const char* name, const QString& text, const QRect& geometry) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(geometry);
    b->setAutoDefault(false);
    return b;
}

// 0, 1 or 2 for the digits 1, 2 and 3 (main keyboard or keypad), else -1.
int answerForDigit(const QKeyEvent* event) {
    const Qt::KeyboardModifiers others = event->modifiers() & ~Qt::KeypadModifier;
    if (others != Qt::NoModifier || event->key() < Qt::Key_1 || event->key() > Qt::Key_3)
        return -1;
    return event->key() - Qt::Key_1;
}

// -1 or +1 for the arrow keys that step through the answers, else 0.
int arrowStep(const QKeyEvent* event) {
    if (event->modifiers() & ~Qt::KeypadModifier)
        return 0;
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left:
        return -1;
    case Qt::Key_Down:
    case Qt::Key_Right:
        return +1;
    default:
        return 0;
    }
}

bool isEnter(const QKeyEvent* event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// A score bar in its frame, standing on the frame's bottom inner edge.
QWidget* scoreBar(QWidget* parent, const char* frameName, int left, const char* barName) {
    auto* frame = new BevelPanel(BevelPanel::Bevel::Raised, BevelPanel::Bevel::None, kMoneyGreen, parent);
    frame->setObjectName(QLatin1String(frameName));
    frame->setGeometry(left, 175, kBarFrameWidth, kBarFrameHeight);
    auto* bar = new QWidget(frame);
    bar->setObjectName(QLatin1String(barName));
    fillBackground(bar, kGreen);
    bar->hide();
    return bar;
}

// Height = score, standing on the frame's bottom inner edge; a bar of height 0 is not drawn.
void setBarHeight(QWidget* bar, int height) {
    const int inner = kBarFrameHeight - 1;
    bar->setGeometry(1, inner - height, kBarFrameWidth - 2, height);
    bar->setVisible(height > 0);
}

} // namespace

TestPage::TestPage(UserPrompts& prompts, QWidget* parent)
    : TestPage(ownEngine_, ownStatements_, prompts, parent) {
    for (const std::string& statement : zelmara::statements())
        ownStatements_.append(fromCp1251(statement));
    restart();
}

TestPage::TestPage(zelmara::TestEngine& engine, const QStringList& statements, UserPrompts& prompts,
                   QWidget* parent)
    : QWidget(parent), engine_(engine), statements_(statements), prompts_(prompts) {
    setObjectName(QStringLiteral("testPage"));
    fillBackground(this, windowColour());

    title_ = label(this, "testTitle", QStringLiteral("Тест на определение своей конституции"), {0, 0, 0, 57},
                   Qt::AlignCenter, boldFont(19));
    title_->setWordWrap(true);
    questionLabel_ =
        label(this, "questionLabel", QStringLiteral("На сколько применимо к Вам следующее утверждение?"),
              {0, 57, 0, 24}, Qt::AlignHCenter | Qt::AlignTop);
    statementLabel_ = label(this, "statementLabel", {}, {0, 81, 0, 32}, Qt::AlignCenter, boldFont(12));
    statementLabel_->setWordWrap(true);

    buildFrame();
    buildResultPanel();
}

void TestPage::buildFrame() {
    frame_ = new BevelPanel(BevelPanel::Bevel::Lowered, BevelPanel::Bevel::Raised, windowColour(), this);
    frame_->setObjectName(QStringLiteral("testFrame"));
    frame_->setGeometry(0, kFrameTop, 313, 329);

    auto* answerBox = new QGroupBox(QStringLiteral(" Ваш ответ: "), frame_);
    answerBox->setObjectName(QStringLiteral("answerBox"));
    answerBox->setGeometry(15, 15, 281, 105);
    answers_ = new QButtonGroup(answerBox);
    auto* items = new QVBoxLayout(answerBox);
    const QString texts[] = {QStringLiteral("Не применимо ко мне"),
                             QStringLiteral("Применимо иногда или лишь отчасти"),
                             QStringLiteral("Практически всегда применимо")};
    for (int i = 0; i < 3; ++i) {
        auto* item = new QRadioButton(texts[i], answerBox);
        // Named by the answer's index, which is also the points it gives.
        item->setObjectName(QStringLiteral("answer%1").arg(i));
        item->installEventFilter(this);
        answers_->addButton(item, i);
        items->addWidget(item);
    }
    connect(answers_, &QButtonGroup::idClicked, this, &TestPage::onAnswerChosen);

    progressLabel_ = label(frame_, "progressLabel", {}, {17, 133, 80, 25}, Qt::AlignLeft | Qt::AlignVCenter);
    setTextColour(progressLabel_, grayTextColour());
    nextButton_ = button(frame_, "nextButton", QStringLiteral("Далее"), {221, 134, 75, 25});
    nextButton_->setEnabled(false);
    connect(nextButton_, &QPushButton::clicked, this, &TestPage::onNextClicked);

    vataBar_ = scoreBar(frame_, "vataBarFrame", 16, "vataBar");
    pittaBar_ = scoreBar(frame_, "pittaBarFrame", 110, "pittaBar");
    kaphaBar_ = scoreBar(frame_, "kaphaBarFrame", 205, "kaphaBar");
    label(frame_, "vataCaption", QStringLiteral("Вата"), {17, 272, 87, 13});
    label(frame_, "pittaCaption", QStringLiteral("Питта"), {110, 272, 87, 13});
    label(frame_, "kaphaCaption", QStringLiteral("Капха"), {205, 272, 87, 13});

    QPushButton* restartButton =
        button(frame_, "restartButton", QStringLiteral("Начать заново"), {96, 290, 121, 25});
    connect(restartButton, &QPushButton::clicked, this, &TestPage::onRestartClicked);
}

void TestPage::buildResultPanel() {
    resultPanel_ = new QWidget(frame_);
    resultPanel_->setObjectName(QStringLiteral("resultPanel"));
    fillBackground(resultPanel_, windowColour());
    resultPanel_->setGeometry(8, 15, 297, 154);
    resultPanel_->raise(); // covers the answers while shown, leaves the bars in sight
    resultPanel_->hide();

    const int w = resultPanel_->width();
    QLabel* passed = label(resultPanel_, "passedLabel", QStringLiteral("Тест пройден!"), {0, 0, w, 13},
                           Qt::AlignHCenter, boldFont());
    setTextColour(passed, kRed);
    QLabel* chartHint =
        label(resultPanel_, "chartHint",
              QStringLiteral("Посмотрите по графику внизу соотношение различных дош в Вашей конституции."),
              {0, 13, w, 60});
    chartHint->setWordWrap(true);
    label(resultPanel_, "resultIntro", QStringLiteral("В соответствии с ответами, Вы:"), {0, 73, w, 13},
          Qt::AlignHCenter);
    resultLabel_ = label(resultPanel_, "resultLabel", {}, {0, 86, w, 27}, Qt::AlignHCenter | Qt::AlignBottom,
                         boldFont(13));
    setTextColour(resultLabel_, designTextColour(kNavy));
    rareResultLabel_ = label(resultPanel_, "rareResultLabel", QStringLiteral("(Это очень редкое сочетание!)"),
                             {0, 113, w, 13}, Qt::AlignHCenter);
    rareResultLabel_->hide();
}

void TestPage::onRestartClicked() {
    if (!prompts_.ask(QStringLiteral("Начать тест заново?")))
        return;
    restart();
    focusAnswers();
}

void TestPage::restart() {
    engine_.restart();
    setAnswersEnabled(true);
    clearChoice();
    nextButton_->setEnabled(false);
    showStatement();
    showScores();
    resultPanel_->hide();
}

void TestPage::onNextClicked() {
    if (!engine_.answer(chosenAnswer()))
        return;
    clearChoice();
    nextButton_->setEnabled(false);
    showScores();
    if (engine_.finished()) {
        const std::string result = engine_.result();
        resultLabel_->setText(fromCp1251(result));
        // Only the results naming all three types are this long.
        rareResultLabel_->setVisible(result.size() == 16);
        resultPanel_->show();
        // Covered by the result, the answers take no Tab stop.
        setAnswersEnabled(false);
    } else {
        showStatement();
    }
    focusAnswers();
}

void TestPage::onAnswerChosen() {
    nextButton_->setEnabled(engine_.canAnswer(chosenAnswer()));
}

void TestPage::answerWith(int index) {
    if (engine_.finished())
        return;
    answers_->button(index)->setChecked(true);
    onAnswerChosen();
    onNextClicked();
    showKeyboardFocus();
}

void TestPage::setAnswersEnabled(bool enabled) {
    for (QAbstractButton* answer : answers_->buttons())
        answer->setEnabled(enabled);
}

// After a key the reader sees where the next key acts: the focus frame, as a Tab would show it.
void TestPage::showKeyboardFocus() {
    window()->setAttribute(Qt::WA_KeyboardFocusChange);
    if (QWidget* focused = focusWidget())
        focused->update();
}

void TestPage::focusAnswers() {
    if (!isVisible())
        return;
    if (engine_.finished()) {
        setFocus(Qt::OtherFocusReason);
        return;
    }
    QAbstractButton* answer = answers_->checkedButton();
    (answer ? answer : answers_->button(0))->setFocus(Qt::OtherFocusReason);
}

void TestPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    focusAnswers();
}

// Keys the focused control leaves alone come here: digits answer, Enter answers with the chosen answer.
// A key held down answers once, not a statement for every repeat.
void TestPage::keyPressEvent(QKeyEvent* event) {
    if (const int answer = answerForDigit(event); answer >= 0) {
        if (!event->isAutoRepeat())
            answerWith(answer);
        return;
    }
    if (isEnter(event)) {
        if (!event->isAutoRepeat() && nextButton_->isEnabled())
            onNextClicked();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The arrows choose the answer they reach, as radio buttons do once one is chosen (here also before);
// Space on an answer chooses it and answers. So the arrows with Space or Enter take the test.
bool TestPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const int answer = answers_->id(qobject_cast<QAbstractButton*>(watched));
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier && answer >= 0) {
            if (!key->isAutoRepeat())
                answerWith(answer);
            return true;
        }
        if (const int step = arrowStep(key); step != 0 && answer >= 0) {
            QAbstractButton* reached = answers_->button(std::clamp(answer + step, 0, 2));
            reached->setChecked(true);
            reached->setFocus(Qt::OtherFocusReason);
            onAnswerChosen();
            showKeyboardFocus();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TestPage::centreFrame() {
    // Integer division truncates toward zero: a page narrower than the frame cuts it on both sides.
    frame_->move((width() - frame_->width()) / 2, frame_->y());
}

QSize TestPage::minimumSizeHint() const {
    return {frame_->width(), frame_->y() + frame_->height()};
}

int TestPage::chosenAnswer() const {
    return answers_->checkedId();
}

void TestPage::resizeEvent(QResizeEvent*) {
    for (QLabel* l : {title_, questionLabel_, statementLabel_})
        l->setGeometry(0, l->y(), width(), l->height());
}

void TestPage::clearChoice() {
    // An exclusive group cannot be left without a choice; lift that for the moment of clearing.
    answers_->setExclusive(false);
    if (QAbstractButton* checked = answers_->checkedButton())
        checked->setChecked(false);
    answers_->setExclusive(true);
}

void TestPage::showStatement() {
    progressLabel_->setText(fromCp1251(engine_.progressText()));
    statementLabel_->setText(statements_.value(engine_.statementIndex));
}

void TestPage::showScores() {
    setBarHeight(vataBar_, engine_.vataPoints);
    setBarHeight(pittaBar_, engine_.pittaPoints);
    setBarHeight(kaphaBar_, engine_.kaphaPoints);
}
