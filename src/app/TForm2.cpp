/*
 * Builds a fixed-size, frameless splash widget on black. On the left is a 219-pixel-wide label
 * showing :/splash.png. On the right, filling the rest, is a centred, wrapped white title in
 * formFont(35). The widget is centred on its screen's available area. The two labels stay
 * reachable as the public members Image1 and Label1.
 */
#include "TForm2.h"

#include "UiLooks.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QScreen>

TForm2::TForm2(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("Form2"));
    setFixedSize(440, 319);
    fillBackground(this, Qt::black);
    setFont(formFont());

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedWidth(219);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setPixmap(QPixmap(QStringLiteral(":/splash.png")));
    layout->addWidget(Image1);

    Label1 = new QLabel(QStringLiteral("Зелмара"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    Label1->setFont(formFont(35));
    setTextColour(Label1, Qt::white);
    layout->addWidget(Label1);

    // rect() is in the widget's own coordinates, so this puts the widget's centre on the centre of
    // the available area; with no screen the position is left as it is.
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
}
