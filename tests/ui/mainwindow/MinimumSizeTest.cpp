// The window at its smallest: every control of edit mode's toolbar and all four tabs stay whole and
// usable, at the window's minimum size and with the splitter dragged as far as it goes either way.
#include "WindowFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSplitter>
#include <QTabBar>
#include <QToolButton>

namespace {

QRect rectIn(const QWidget* widget, const QWidget* ancestor) {
    return QRect(widget->mapTo(ancestor, QPoint(0, 0)), widget->size());
}

} // namespace

class MinimumSizeTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        f_ = std::make_unique<WindowFixture>();
        f_->open();
    }
    void cleanup() { f_.reset(); }

    void minimumSize_smallerThanTheDesignSize() {
        const QSize minimum = w().minimumSize();
        QVERIFY2(minimum.width() < 810 && minimum.height() < 599, qPrintable(sizeText(minimum)));
        QVERIFY(minimum.width() > 0 && minimum.height() > 0);
    }

    void minimumSize_editModeToolbarWhole() {
        shrinkToMinimum();
        f_->editOn(0);
        checkToolbarWhole();
    }

    void minimumSize_allFourTabsWhole() {
        shrinkToMinimum();
        checkTabsWhole();
    }

    void minimumSize_testFrameAndInfoPagesWhole() {
        shrinkToMinimum();
        f_->tabs()->setCurrentIndex(2);
        QWidget* page = f_->testPage();
        const QRect frame = f_->child<QWidget>("testFrame")->geometry();
        QVERIFY2(page->rect().contains(frame), qPrintable(sizeText(page->size())));

        // The About page scrolls when the window is short; no label is squeezed, cut, or runs over the next.
        for (int tab : {2, 3}) {
            f_->tabs()->setCurrentIndex(tab);
            for (QLabel* label : f_->tabs()->currentWidget()->findChildren<QLabel*>()) {
                const int needed = label->wordWrap() ? label->heightForWidth(label->width())
                                                     : label->minimumSizeHint().height();
                QVERIFY2(label->width() >= label->minimumSizeHint().width(), qPrintable(label->objectName()));
                QVERIFY2(label->height() >= needed, qPrintable(label->objectName()));
            }
        }
    }

    void splitter_draggedEitherWay_keepsBothSidesWhole() {
        shrinkToMinimum();
        f_->editOn(0);
        auto* splitter = f_->child<QSplitter>("splitter");
        for (const QList<int>& sizes : {QList<int>{0, 10000}, QList<int>{10000, 0}}) {
            splitter->setSizes(sizes);
            checkTabsWhole();
            checkToolbarWhole();
            if (QTest::currentTestFailed())
                return;
        }
    }

private:
    MainWindow& w() { return f_->w(); }

    static QString sizeText(QSize size) {
        return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    }

    void shrinkToMinimum() {
        w().resize(1, 1);
        QTRY_COMPARE(w().size(), w().minimumSize());
    }

    // Every control lies inside the toolbar and the window, and none covers another.
    void checkToolbarWhole() {
        EditorToolbar* toolbar = f_->toolbar();
        QVERIFY(toolbar->isVisible());
        QVERIFY(w().rect().contains(rectIn(toolbar, &w())));
        QList<QWidget*> controls;
        for (QWidget* child : toolbar->findChildren<QWidget*>())
            if (qobject_cast<QToolButton*>(child) || qobject_cast<QLineEdit*>(child))
                controls.append(child);
        QCOMPARE(controls.size(), 9);
        for (int i = 0; i < controls.size(); ++i) {
            const QRect r = rectIn(controls[i], toolbar);
            QVERIFY2(controls[i]->isVisible(), qPrintable(controls[i]->objectName()));
            QVERIFY2(toolbar->rect().contains(r), qPrintable(controls[i]->objectName()));
            // The markup buttons' design puts neighbours one pixel into each other; nothing more.
            for (int j = i + 1; j < controls.size(); ++j)
                QVERIFY2(
                    r.intersected(rectIn(controls[j], toolbar)).width() <= 1,
                    qPrintable(controls[i]->objectName() + QLatin1Char('/') + controls[j]->objectName()));
        }
    }

    // All four tabs in the bar, each as wide as its caption, no scroll arrows.
    void checkTabsWhole() {
        QTabBar* bar = f_->tabs()->tabBar();
        QCOMPARE(bar->count(), 4);
        for (int i = 0; i < bar->count(); ++i) {
            const QRect tab = bar->tabRect(i);
            QVERIFY2(bar->rect().contains(tab), qPrintable(bar->tabText(i)));
            QVERIFY2(tab.width() >= bar->fontMetrics().horizontalAdvance(bar->tabText(i)),
                     qPrintable(bar->tabText(i)));
        }
        QVERIFY(rectIn(f_->tabs(), &w()).contains(rectIn(bar, &w())));
        for (QToolButton* arrow : bar->findChildren<QToolButton*>())
            QVERIFY(!arrow->isVisible());
    }

    std::unique_ptr<WindowFixture> f_;
};

QTEST_MAIN(MinimumSizeTest)
#include "MinimumSizeTest.moc"
