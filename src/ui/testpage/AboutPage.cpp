/*
 * Builds the About tab with the helpers from SheetBuilding: a stack of centred credit labels, then
 * a nested panel of usage hints, all inside a scroll area that fills the sheet. The panels have no
 * spacing, so every gap comes from a label's height and its vertical alignment.
 */
#include "AboutPage.h"

#include "SheetBuilding.h"

#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The two headings use an italic form of the form font.
QFont italicFont() {
    QFont font = formFont();
    font.setItalic(true);
    return font;
}

} // namespace

void buildAboutPage(QWidget* sheet) {
    QWidget* credits = stackPanel(sheet, "aboutPanel");
    addLabel(credits, "ideaHeading", QStringLiteral("Идея и содержание:"),
             {.height = 48, .vertical = Qt::AlignBottom, .font = italicFont()});
    addLabel(credits, "authors", QStringLiteral("Составители книги Зелмара"), {.font = boldFont()});
    addLabel(credits, "authorsTown", QStringLiteral("(г. Зелмара)"), {});
    // The text sits at the top of a taller box, so the room beneath it is the gap before the next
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

    // The hints panel has a 5-pixel border and lives inside the credits panel, so it scrolls with
    // the credits.
    QWidget* hints = stackPanel(credits, "hintsPanel", 5);
    credits->layout()->addWidget(hints);

    // Empty space closed by a line along its bottom edge.
    auto* rule = new QWidget(hints);
    rule->setObjectName(QStringLiteral("hintsRule"));
    rule->setFixedHeight(36);
    auto* ruleLayout = new QVBoxLayout(rule);
    ruleLayout->setContentsMargins(0, 0, 0, 0);
    // The stretch above the line pushes it down to the 36-pixel box's bottom edge.
    ruleLayout->addStretch();
    auto* line = new QFrame(rule);
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    ruleLayout->addWidget(line);
    hints->layout()->addWidget(rule);

    // All three hints share these looks and differ only in height; since they wrap, addLabel gives
    // them a minimum height rather than a fixed one, so a narrow page makes a box taller instead
    // of cutting its text.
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
    // The final stretch keeps the hints at the top when the page is taller than they need.
    static_cast<QVBoxLayout*>(hints->layout())->addStretch();

    // A short window scrolls the page rather than squeezing its labels.
    auto* scroller = new QScrollArea(sheet);
    scroller->setObjectName(QStringLiteral("aboutScroller"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The credits take the viewport's width, and with the horizontal bar off, long hints wrap
    // rather than scroll sideways.
    scroller->setWidgetResizable(true);
    scroller->setWidget(credits);
    // The sheet gets a margin-free layout whose one widget is the scroller.
    fill(sheet, scroller);
}
