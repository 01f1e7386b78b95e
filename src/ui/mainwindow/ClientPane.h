#pragma once

// The right-hand side of the main window: holds the article panel and the test page over the same
// area, laid out whether shown or not, so a panel that is shown has its final size at once. Its minimum
// is what either panel needs.

#include <QWidget>

class ClientPane : public QWidget {
public:
    using QWidget::QWidget;

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
};
