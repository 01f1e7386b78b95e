#include "SplashWindow.h"

#include "UiLooks.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QScreen>

SplashWindow::SplashWindow(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    // The picture lives in this static library; its resources are registered only on request.
    Q_INIT_RESOURCE(app);
    setObjectName(QStringLiteral("splashWindow"));
    setFixedSize(440, 319);
    fillBackground(this, Qt::black);
    setFont(formFont());

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("splashPicture"));
    picture->setFixedWidth(219);
    picture->setAlignment(Qt::AlignCenter);
    picture->setPixmap(QPixmap(QStringLiteral(":/splash.png")));
    layout->addWidget(picture);

    auto* title = new QLabel(QStringLiteral("Зелмара"), this);
    title->setObjectName(QStringLiteral("splashTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    title->setFont(formFont(35));
    setTextColour(title, Qt::white);
    layout->addWidget(title);

    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
}
