/*
 * Builds the editor's toolbar at fixed pixel positions: six markup buttons left to right, then the
 * search box and its find button, then a child panel holding the view-mode button. Every button
 * comes from speedButton, which names it, sets its caption and hint, takes away its focus and
 * places it at the shared top and height. Only the right-hand panel moves: resizeEvent keeps it
 * pinned to the right edge at a fixed width, while the rest stays where the constructor put it.
 */
#include "EditorToolbar.h"

#include <QLineEdit>
#include <QToolButton>

namespace {

// The y offset of every toolbar button except the one inside Panel11.
constexpr int kButtonTop = 6;
constexpr int kButtonHeight = 22;
// The fixed width of the right-edge panel; resizeEvent subtracts it from the toolbar's width.
constexpr int kPanel11Width = 71;

// left, top and width are pixels in parent's coordinates. The height is always kButtonHeight.
QToolButton* speedButton(QWidget* parent, const char* name, const QString& caption, const QString& hint,
                         int left, int width, int top = kButtonTop) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    button->setToolTip(hint);
    button->setFocusPolicy(Qt::NoFocus);
    button->setGeometry(left, top, width, kButtonHeight);
    return button;
}

} // namespace

EditorToolbar::EditorToolbar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Panel2"));
    // 34 pixels leaves 6 pixels below the 22-pixel buttons, matching the 6 above them.
    setFixedHeight(34);

    SpeedButton4 = speedButton(this, "SpeedButton4", QStringLiteral("<center>"),
                               QStringLiteral("Выравнивание по центру"), 6, 58);
    SpeedButton5 = speedButton(this, "SpeedButton5", QStringLiteral("<ul>"),
                               QStringLiteral("Неупорядоченный список"), 70, 38);
    SpeedButton6 =
        speedButton(this, "SpeedButton6", QStringLiteral("<li>"), QStringLiteral("Элемент списка"), 107, 38);
    SpeedButton3 =
        speedButton(this, "SpeedButton3", QStringLiteral("<i>"), QStringLiteral("Наклонный шрифт"), 150, 38);
    SpeedButton2 =
        speedButton(this, "SpeedButton2", QStringLiteral("<b>"), QStringLiteral("Жирный шрифт"), 187, 38);
    SpeedButton1 =
        speedButton(this, "SpeedButton1", QStringLiteral("<br>"), QStringLiteral("Навая строка"), 230, 38);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setToolTip(QStringLiteral("Текст для поиска"));
    // The same top as the buttons, one pixel shorter.
    Edit1->setGeometry(307, kButtonTop, 102, 21);

    SpeedButton8 = speedButton(this, "SpeedButton8", QStringLiteral("Найти"),
                               QStringLiteral("Поиск текста в открытой статье"), 415, 65);

    // No geometry is set here. resizeEvent places the panel, and Qt sends that event before the
    // toolbar is first shown.
    Panel11 = new QWidget(this);
    Panel11->setObjectName(QStringLiteral("Panel11"));
    // These coordinates are inside Panel11, 2 in and 5 down, not in the toolbar.
    SpeedButton7 = speedButton(Panel11, "SpeedButton7", QStringLiteral("Просмотр"),
                               QStringLiteral("Переход в режим просмотра"), 2, 65, 5);
}

void EditorToolbar::resizeEvent(QResizeEvent*) {
    // For a toolbar 600 wide, the panel sits at x 529, is 71 wide and takes the full height.
    Panel11->setGeometry(width() - kPanel11Width, 0, kPanel11Width, height());
}
