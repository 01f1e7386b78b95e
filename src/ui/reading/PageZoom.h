#pragma once

// The size of the article page's text: Ctrl+Plus, Ctrl+Minus, Ctrl+0 and Ctrl with the mouse wheel,
// remembered between runs in the user's settings. Only the page grows; the trees and the editor keep
// their sizes.

#include <QFont>
#include <QObject>

class QTextEdit;

class PageZoom : public QObject {
    Q_OBJECT
public:
    // Takes the page's font as it is now for the normal size and applies the remembered zoom.
    explicit PageZoom(QTextEdit* page);

    static constexpr int kMinSteps = -5;
    static constexpr int kMaxSteps = 12;
    int steps() const { return steps_; }
    void zoomIn() { setSteps(steps_ + 1); }
    void zoomOut() { setSteps(steps_ - 1); }
    void reset() { setSteps(0); }
    void setSteps(int steps);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTextEdit* page_;
    QFont normalFont_;
    int steps_ = 0;
};
