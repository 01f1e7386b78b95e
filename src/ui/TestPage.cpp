/*
 * Builds the constitution test page and drives its widgets from the engine. The constructor lays
 * out the headings, a frame holding the three answers, the Next and restart buttons and three
 * score bars, plus a result panel that stays hidden on top of the answers. Picking an answer
 * enables Next only when the engine will take it; Next passes the answer on, clears the choice and
 * redraws the bars, then shows either the next statement or the result. Restart resets the engine
 * and hides the result again, and resizing stretches only the three headings to the page's width.
 */
#include "TestPage.h"

#include "BevelPanel.h"
#include "Cp1251Codec.h"
#include "UiLooks.h"
#include "UserPrompts.h"
#include "zelmara/constitution/TestEngine.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Vertical offset of the frame on the page; centreFrame moves it sideways only, so this stays.
constexpr int kFrameTop = 130;
// Outer size of each bar frame; setBarHeight derives the bar's area from it, 87 wide and standing
// on the 95th pixel row.
constexpr int kBarFrameWidth = 89;
constexpr int kBarFrameHeight = 96;

// Makes a named child label with its text, alignment, font and geometry; centred text in the form
// font unless told otherwise.
QLabel* label(QWidget* parent, const char* name, const QString& text, const QRect& geometry,
              Qt::Alignment alignment = Qt::AlignHCenter | Qt::AlignVCenter, const QFont& font = formFont()) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setAlignment(alignment);
    l->setFont(font);
    l->setGeometry(geometry);
    return l;
}

QPushButton* button(QWidget* parent, const char* name, const QString& text, const QRect& geometry) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(geometry);
    return b;
}

// A bar frame with its bar along the bottom inner edge.
BevelPanel* barFrame(QWidget* parent, const char* name, int left, const char* barName, QWidget*& bar) {
    auto* frame = new BevelPanel(BevelPanel::Bevel::Raised, BevelPanel::Bevel::None, kMoneyGreen, parent);
    frame->setObjectName(QLatin1String(name));
    // All three frames share the same top inside Panel7; only `left` differs, 16, 110 or 205.
    frame->setGeometry(left, 175, kBarFrameWidth, kBarFrameHeight);
    bar = new QWidget(frame);
    bar->setObjectName(QLatin1String(barName));
    fillBackground(bar, kGreen);
    // Stays hidden until showScores gives it a height above zero.
    bar->hide();
    return frame;
}

// Height = score, standing on the frame's bottom inner edge; a bar of height 0 is not drawn.
void setBarHeight(QWidget* bar, int height) {
    // Example: height 40 gives geometry (1, 55, 87, 40), so the bar's bottom sits on row 95
    // whatever its height.
    const int inner = kBarFrameHeight - 1;
    bar->setGeometry(1, inner - height, kBarFrameWidth - 2, height);
    bar->setVisible(height > 0);
}

} // namespace

TestPage::TestPage(zelmara::TestEngine& engine, const QStringList& questions, UserPrompts& prompts,
                   QWidget* parent)
    : QWidget(parent), engine_(engine), questions_(questions), prompts_(prompts) {
    setObjectName(QStringLiteral("Panel3"));
    fillBackground(this, windowColour());

    // Width 0 here is a placeholder; resizeEvent stretches Label1, Label8 and Label2 to the page's
    // width.
    Label1 = label(this, "Label1", QStringLiteral("Тест на определение своей конституции"), {0, 0, 0, 57},
                   Qt::AlignCenter, boldFont(19));
    Label1->setWordWrap(true);
    Label8 = label(this, "Label8", QStringLiteral("На сколько применимо к Вам следующее утверждение?"),
                   {0, 57, 0, 24}, Qt::AlignHCenter | Qt::AlignTop);
    Label2 = label(this, "Label2", {}, {0, 81, 0, 32}, Qt::AlignCenter, boldFont(12));
    Label2->setWordWrap(true);

    buildFrame();
    buildResultPanel();
}

void TestPage::buildFrame() {
    Panel7 = new BevelPanel(BevelPanel::Bevel::Lowered, BevelPanel::Bevel::Raised, windowColour(), this);
    Panel7->setObjectName(QStringLiteral("Panel7"));
    Panel7->setGeometry(0, kFrameTop, 313, 329);

    RadioGroup1 = new QGroupBox(QStringLiteral(" Ваш ответ: "), Panel7);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->setGeometry(15, 15, 281, 105);
    // Button ids 0 to 2 follow the order of the texts and are what itemIndex hands to the engine.
    radioItems = new QButtonGroup(RadioGroup1);
    auto* items = new QVBoxLayout(RadioGroup1);
    const QString texts[] = {QStringLiteral("Не применимо ко мне"),
                             QStringLiteral("Применимо иногда или лишь отчасти"),
                             QStringLiteral("Практически всегда применимо")};
    for (int i = 0; i < 3; ++i) {
        auto* item = new QRadioButton(texts[i], RadioGroup1);
        radioItems->addButton(item, i);
        items->addWidget(item);
    }
    connect(radioItems, &QButtonGroup::idClicked, this, &TestPage::RadioGroup1Click);

    Label7 = label(Panel7, "Label7", {}, {17, 133, 80, 25}, Qt::AlignLeft | Qt::AlignVCenter);
    setTextColour(Label7, grayTextColour());
    Button2 = button(Panel7, "Button2", QStringLiteral("Далее"), {221, 134, 75, 25});
    // Stays disabled until RadioGroup1Click finds that the engine can take the chosen answer.
    Button2->setEnabled(false);
    connect(Button2, &QPushButton::clicked, this, &TestPage::Button2Click);

    Panel4 = barFrame(Panel7, "Panel4", 16, "Shape1", Shape1);
    Panel5 = barFrame(Panel7, "Panel5", 110, "Shape2", Shape2);
    Panel6 = barFrame(Panel7, "Panel6", 205, "Shape3", Shape3);
    Label3 = label(Panel7, "Label3", QStringLiteral("Вата"), {17, 272, 87, 13});
    Label4 = label(Panel7, "Label4", QStringLiteral("Питта"), {110, 272, 87, 13});
    Label5 = label(Panel7, "Label5", QStringLiteral("Капха"), {205, 272, 87, 13});

    Button1 = button(Panel7, "Button1", QStringLiteral("Начать заново"), {96, 290, 121, 25});
    // Passes the button as sender so a click asks before restarting; start-up calls Button1Click
    // with no sender and skips the question.
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(Button1); });
}

void TestPage::buildResultPanel() {
    Panel8 = new QWidget(Panel7);
    Panel8->setObjectName(QStringLiteral("Panel8"));
    fillBackground(Panel8, windowColour());
    Panel8->setGeometry(8, 15, 297, 154);
    Panel8->raise(); // covers the answers while shown, leaves the bars in sight
    Panel8->hide();

    // 297, the width just set, so each result label spans the whole panel.
    const int w = Panel8->width();
    Label9 =
        label(Panel8, "Label9", QStringLiteral("Тест пройден!"), {0, 0, w, 13}, Qt::AlignHCenter, boldFont());
    setTextColour(Label9, kRed);
    Label10 =
        label(Panel8, "Label10",
              QStringLiteral("Посмотрите по графику внизу соотношение различных дош в Вашей конституции."),
              {0, 13, w, 60});
    Label10->setWordWrap(true);
    Label20 = label(Panel8, "Label20", QStringLiteral("В соответствии с ответами, Вы:"), {0, 73, w, 13},
                    Qt::AlignHCenter);
    // Left empty until Button2Click writes the engine's result into it.
    Label21 = label(Panel8, "Label21", {}, {0, 86, w, 27}, Qt::AlignHCenter | Qt::AlignBottom, boldFont(13));
    setTextColour(Label21, kNavy);
    Label22 = label(Panel8, "Label22", QStringLiteral("(Это очень редкое сочетание!)"), {0, 113, w, 13},
                    Qt::AlignHCenter);
    Label22->hide();
}

void TestPage::Button1Click(QObject* sender) {
    if (sender && !prompts_.ask(QStringLiteral("Начать тест заново?")))
        return;
    // The engine is reset first so the statement, progress and bars shown next read its fresh
    // state.
    engine_.restart();
    clearChoice();
    Button2->setEnabled(false);
    showStatement();
    showScores();
    Panel8->hide();
}

void TestPage::Button2Click() {
    // When the engine refuses the answer, the choice and the enabled Next button are left as they
    // are.
    if (!engine_.answer(itemIndex()))
        return;
    clearChoice();
    Button2->setEnabled(false);
    showScores();
    // On finishing no new statement is shown; Label2 and Label7 keep the last ones beneath the
    // result panel.
    if (engine_.finished()) {
        const std::string result = engine_.result();
        Label21->setText(fromCp1251(result));
        // Only the results naming all three types are this long.
        Label22->setVisible(result.size() == 16);
        Panel8->show();
    } else {
        showStatement();
    }
}

void TestPage::RadioGroup1Click() {
    Button2->setEnabled(engine_.canAnswer(itemIndex()));
}

void TestPage::centreFrame() {
    // Integer division truncates toward zero: a page narrower than the frame cuts it on both sides.
    Panel7->move((width() - Panel7->width()) / 2, Panel7->y());
}

int TestPage::itemIndex() const {
    return radioItems->checkedId();
}

void TestPage::resizeEvent(QResizeEvent*) {
    // Each heading keeps its own top and height; only its width follows the page.
    for (QLabel* l : {Label1, Label8, Label2})
        l->setGeometry(0, l->y(), width(), l->height());
}

void TestPage::clearChoice() {
    // An exclusive group cannot be left without a choice; lift that for the moment of clearing.
    radioItems->setExclusive(false);
    // Nothing is checked when no answer was chosen, so there is nothing to undo.
    if (QAbstractButton* checked = radioItems->checkedButton())
        checked->setChecked(false);
    radioItems->setExclusive(true);
}

void TestPage::showStatement() {
    Label7->setText(fromCp1251(engine_.progressText()));
    // QStringList::value gives an empty string for an index out of range, so the statement label
    // is then blank.
    Label2->setText(questions_.value(engine_.QuestionIndex));
}

void TestPage::showScores() {
    // Scores are used directly as pixel heights; a score of 0 hides its bar.
    setBarHeight(Shape1, engine_.VataScore);
    setBarHeight(Shape2, engine_.PittaScore);
    setBarHeight(Shape3, engine_.KaphaScore);
}
