/*
 * Builds two fixed tabs, the test instruction and the About page, each a panel of labels stacked
 * without spacing. Every sheet gets a margin-free layout holding its one panel. Labels are centred
 * horizontally, and their fixed heights and vertical alignments make the gaps between them. The
 * helpers in the anonymous namespace are local to this file.
 */
#include "InfoSheets.h"

#include "UiLooks.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// A vertical stack without gaps that fills its sheet, in window colour.
QWidget* stackPanel(QWidget* parent, const char* name, int border = 0) {
    // The panel is painted in the window colour, has the same border on all four sides, and uses
    // no spacing, so only label heights set the gaps.
    auto* panel = new QWidget(parent);
    panel->setObjectName(QLatin1String(name));
    fillBackground(panel, windowColour());
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(border, border, border, border);
    layout->setSpacing(0);
    return panel;
}

void fill(QWidget* sheet, QWidget* panel) {
    // A new layout on the sheet with no margins, so the panel reaches every edge.
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
}

// The defaults give one line centred vertically, in the form font and the window-text colour,
// unwrapped; call sites override single fields with designated initialisers.
struct LabelLooks {
    int height = 0; // 0: one line
    Qt::Alignment vertical = Qt::AlignVCenter;
    QFont font = formFont();
    QColor colour = windowTextColour();
    bool wordWrap = false;
};

QLabel* addLabel(QWidget* panel, const char* name, const QString& text, const LabelLooks& looks) {
    auto* label = new QLabel(text, panel);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignHCenter | looks.vertical);
    label->setFont(looks.font);
    setTextColour(label, looks.colour);
    label->setWordWrap(looks.wordWrap);
    // A positive height fixes the box whatever the text needs, wrapped or not; zero leaves the
    // label its own height.
    if (looks.height > 0)
        label->setFixedHeight(looks.height);
    panel->layout()->addWidget(label);
    return label;
}

QFont italicFont() {
    QFont font = formFont();
    font.setItalic(true);
    return font;
}

} // namespace

void buildTestInstruction(QWidget* sheet) {
    QWidget* panel = stackPanel(sheet, "testInstructionPanel");
    // One wrapped bold label in a 193-pixel box.
    addLabel(
        panel, "testInstruction",
        QStringLiteral("Тщательно обдумывайте свои ответы, не лукавьте. Если есть сомнения в том, что "
                       "отвечать, укажите ответ, который можно было бы применить к вам  для  вашей  жизни,  "
                       "по крайней мере, за последние несколько лет. "),
        {.height = 193, .font = boldFont(), .wordWrap = true});
    // The stretch below keeps the instruction at the top of a taller sheet.
    static_cast<QVBoxLayout*>(panel->layout())->addStretch();
    fill(sheet, panel);
}

void buildAboutPage(QWidget* sheet) {
    QWidget* credits = stackPanel(sheet, "aboutPanel");
    // A 48-pixel box with its text at the bottom leaves room above the first heading.
    addLabel(credits, "ideaHeading", QStringLiteral("Идея и содержание:"),
             {.height = 48, .vertical = Qt::AlignBottom, .font = italicFont()});
    addLabel(credits, "authors", QStringLiteral("Составители книги Зелмара"), {.font = boldFont()});
    addLabel(credits, "authorsTown", QStringLiteral("(г. Зелмара)"), {});
    // With the text at the top of the box, the room below it separates this group from the next
    // heading.
    addLabel(credits, "authorsMail", QStringLiteral("book@zelmara.example"),
             {.height = 39, .vertical = Qt::AlignTop, .font = boldFont(), .colour = designTextColour(kNavy)});
    addLabel(credits, "programmingHeading", QStringLiteral("Программирование:"), {.font = italicFont()});
    addLabel(credits, "developers", QStringLiteral("Команда разработки Зелмары"), {.font = boldFont()});
    addLabel(credits, "developersSite", QStringLiteral("zelmara.example/dev"),
             {.height = 38, .vertical = Qt::AlignTop, .font = boldFont(), .colour = designTextColour(kNavy)});
    addLabel(credits, "madeForHeading", QStringLiteral("Специально для сайта"), {.font = boldFont()});
    addLabel(credits, "site", QStringLiteral("zelmara.example"),
             {.font = boldFont(12), .colour = designTextColour(kNavy)});

    // The hints panel, with its 5-pixel border, is nested inside the credits stack.
    QWidget* hints = stackPanel(credits, "hintsPanel", 5);
    credits->layout()->addWidget(hints);

    // Empty space closed by a line along its bottom edge.
    auto* rule = new QWidget(hints);
    rule->setObjectName(QStringLiteral("hintsRule"));
    rule->setFixedHeight(36);
    auto* ruleLayout = new QVBoxLayout(rule);
    ruleLayout->setContentsMargins(0, 0, 0, 0);
    // The stretch pushes the sunken line to the bottom of the 36-pixel rule.
    ruleLayout->addStretch();
    auto* line = new QFrame(rule);
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    ruleLayout->addWidget(line);
    hints->layout()->addWidget(rule);

    // Only the height changes between the three hints; here addLabel fixes each box's height even
    // though the text wraps.
    const LabelLooks hint{.vertical = Qt::AlignBottom, .wordWrap = true};
    LabelLooks looks = hint;
    looks.height = 112;
    addLabel(
        hints, "editModeHint",
        QStringLiteral("В программе имеется возможность добавлять новые записи, писать свои комментарии, "
                       "исправлять существующие записи и т.д. Для перехода в режим редактирования и обратно "
                       "нажмите Ctrl+E"),
        looks);
    looks.height = 88;
    addLabel(
        hints, "treeMenuHint",
        QStringLiteral("Подсказка: для добавления/удаления разделов, воспользуйтесь меню по клику правой "
                       "кнопки мыши на древовидной структуре данных (в режиме редактирования). "),
        looks);
    looks.height = 48;
    addLabel(hints, "markupHint",
             QStringLiteral("Для форматирования текста возможно использование HTML-тэгов."), looks);
    // The stretch keeps the hints at the top when the sheet is taller than they need.
    static_cast<QVBoxLayout*>(hints->layout())->addStretch();
    // The credits panel goes straight into the sheet's layout, so the sheet's own height bounds
    // the labels.
    fill(sheet, credits);
}
