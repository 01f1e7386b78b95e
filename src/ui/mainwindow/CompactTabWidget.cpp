#include "CompactTabWidget.h"

#include "common/UiLooks.h"

#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>

namespace {

// Tabs as wide as their bold captions plus a small margin. The style's own tab label leaves wide
// margins and clips, so the caption is drawn over the style's tab shape here.
class CompactTabBar : public QTabBar {
public:
    using QTabBar::QTabBar;

protected:
    QSize tabSizeHint(int index) const override {
        const QSize styled = QTabBar::tabSizeHint(index);
        const int needed = fontMetrics().horizontalAdvance(tabText(index)) + 2 * kPadding;
        return {std::min(styled.width(), needed), styled.height()};
    }

    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        const auto paintTab = [&](int index) {
            QStyleOptionTab option;
            initStyleOption(&option, index);
            painter.drawControl(QStyle::CE_TabBarTabShape, option);
            painter.drawItemText(option.rect, Qt::AlignCenter, option.palette, isTabEnabled(index),
                                 option.text, QPalette::WindowText);
        };
        // The current tab overlaps its neighbours, so it comes last.
        for (int i = 0; i < count(); ++i)
            if (i != currentIndex())
                paintTab(i);
        if (currentIndex() >= 0)
            paintTab(currentIndex());
    }

private:
    static constexpr int kPadding = 6;
};

} // namespace

CompactTabWidget::CompactTabWidget(QWidget* parent) : QTabWidget(parent) {
    setTabBar(new CompactTabBar(this));
    tabBar()->setFont(boldFont());
    // No scroll arrows and no shortened captions: the bar's full width is the column's minimum.
    tabBar()->setUsesScrollButtons(false);
    tabBar()->setElideMode(Qt::ElideNone);
}
