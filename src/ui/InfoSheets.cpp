/*
 * Builds the fixed content of two tab sheets from labels stacked in vertical layouts. stackPanel
 * makes a gap-free panel in window colour. addLabel appends a centred label whose height, vertical
 * alignment, font, colour and wrapping come from a LabelLooks. fill makes a panel cover its sheet
 * with no margin. Labels appear in the order they are added, and a trailing stretch takes the
 * leftover height, so the fixed-height labels stay packed at the top.
 */
#include "InfoSheets.h"

#include "UiLooks.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// A vertical stack without gaps that fills its sheet, in window colour.
QWidget* stackPanel(QWidget* parent, const char* name, int border = 0) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(QLatin1String(name));
    fillBackground(panel, windowColour());
    auto* layout = new QVBoxLayout(panel);
    // border is the margin on all four sides. Panel12 passes 5, and the others use none.
    layout->setContentsMargins(border, border, border, border);
    layout->setSpacing(0);
    return panel;
}

void fill(QWidget* sheet, QWidget* panel) {
    // The sheet must have no layout yet, because Qt refuses to give a widget a second one.
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
}

// Fields left out of a designated initializer keep these defaults: a free height, vertical
// centring, the form font, black, and no wrapping.
struct LabelLooks {
    int height = 0; // 0: one line
    Qt::Alignment vertical = Qt::AlignVCenter;
    // formFont() is called each time a LabelLooks is made, not once.
    QFont font = formFont();
    QColor colour = Qt::black;
    bool wordWrap = false;
};

QLabel* addLabel(QWidget* panel, const char* name, const QString& text, const LabelLooks& looks) {
    auto* label = new QLabel(text, panel);
    label->setObjectName(QLatin1String(name));
    // Text is always centred horizontally; only the vertical part varies.
    label->setAlignment(Qt::AlignHCenter | looks.vertical);
    label->setFont(looks.font);
    setTextColour(label, looks.colour);
    label->setWordWrap(looks.wordWrap);
    // A height of 0 or less leaves the label at its natural height.
    if (looks.height > 0)
        label->setFixedHeight(looks.height);
    // The panel must already have a layout, which stackPanel always gives it.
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
    QWidget* Panel10 = stackPanel(sheet, "Panel10");
    // Designated initializers must name fields in declaration order. Here height, font and
    // wordWrap are set, and the rest keep their defaults.
    addLabel(
        Panel10, "Label6",
        QStringLiteral("Тщательно обдумывайте свои ответы, не лукавьте. Если есть сомнения в том, что "
                       "отвечать, укажите ответ, который можно было бы применить к вам  для  вашей  жизни,  "
                       "по крайней мере, за последние несколько лет. "),
        {.height = 193, .font = boldFont(), .wordWrap = true});
    // stackPanel always makes a QVBoxLayout, the type that has addStretch, so the cast holds.
    static_cast<QVBoxLayout*>(Panel10->layout())->addStretch();
    fill(sheet, Panel10);
}

void buildAboutPage(QWidget* sheet) {
    QWidget* Panel9 = stackPanel(sheet, "Panel9");
    // A 48-pixel band with bottom alignment leaves empty space above the first credit line.
    addLabel(Panel9, "Label11", QStringLiteral("Идея и содержание:"),
             {.height = 48, .vertical = Qt::AlignBottom, .font = italicFont()});
    addLabel(Panel9, "Label12", QStringLiteral("Составители книги Зелмара"), {.font = boldFont()});
    addLabel(Panel9, "Label13", QStringLiteral("(г. Зелмара)"), {});
    addLabel(Panel9, "Label14", QStringLiteral("book@zelmara.example"),
             {.height = 39, .vertical = Qt::AlignTop, .font = boldFont(), .colour = kNavy});
    addLabel(Panel9, "Label15", QStringLiteral("Программирование:"), {.font = italicFont()});
    addLabel(Panel9, "Label16", QStringLiteral("Команда разработки Зелмары"), {.font = boldFont()});
    addLabel(Panel9, "Label17", QStringLiteral("zelmara.example/dev"),
             {.height = 38, .vertical = Qt::AlignTop, .font = boldFont(), .colour = kNavy});
    addLabel(Panel9, "Label18", QStringLiteral("Специально для сайта"), {.font = boldFont()});
    addLabel(Panel9, "Label19", QStringLiteral("zelmara.example"), {.font = boldFont(12), .colour = kNavy});

    // Panel12 is a child of Panel9 and also the last item in Panel9's layout, after the credits.
    // It has a 5-pixel margin.
    QWidget* Panel12 = stackPanel(Panel9, "Panel12", 5);
    Panel9->layout()->addWidget(Panel12);

    // Bevel1: empty space closed by a line along its bottom edge.
    auto* Bevel1 = new QWidget(Panel12);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFixedHeight(36);
    auto* bevelLayout = new QVBoxLayout(Bevel1);
    bevelLayout->setContentsMargins(0, 0, 0, 0);
    // The stretch above the line pushes it to the bottom of Bevel1's 36 pixels.
    bevelLayout->addStretch();
    auto* line = new QFrame(Bevel1);
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    bevelLayout->addWidget(line);
    Panel12->layout()->addWidget(Bevel1);

    // The three hint labels share this look, and only the height changes between them: 112, then
    // 88, then 48.
    const LabelLooks hint{.vertical = Qt::AlignBottom, .wordWrap = true};
    LabelLooks looks = hint;
    looks.height = 112;
    addLabel(
        Panel12, "Label24",
        QStringLiteral("В программе имеется возможность добавлять новые записи, писать свои комментарии, "
                       "исправлять существующие записи и т.д. Для перехода в режим редактирования и обратно "
                       "нажмите Ctrl+E"),
        looks);
    looks.height = 88;
    addLabel(
        Panel12, "Label25",
        QStringLiteral("Подсказка: для добавления/удаления разделов, воспользуйтесь меню по клику правой "
                       "кнопки мыши на древовидной структуре данных (в режиме редактирования). "),
        looks);
    looks.height = 48;
    addLabel(Panel12, "Label26",
             QStringLiteral("Для форматирования текста возможно использование HTML-тэгов."), looks);
    // This stretch takes any height left below the hints.
    static_cast<QVBoxLayout*>(Panel12->layout())->addStretch();
    fill(sheet, Panel9);
}
