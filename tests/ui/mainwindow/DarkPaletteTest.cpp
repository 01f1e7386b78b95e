// Under a dark desktop palette every text of the window reads: what follows the palette, the design's
// fixed colours that give way there, and the red banner that stays.
#include "DarkPalette.h"
#include "WindowFixture.h"
#include "common/UiLooks.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextLayout>

namespace {

constexpr double kReadable = 3.0;

// The colour painted behind `widget`: the first of it and its parents that fills its background, a
// scroll area's viewport filling with its base colour.
QColor backgroundOf(const QWidget* widget) {
    for (const QWidget* at = widget; at; at = at->parentWidget()) {
        const auto* area = qobject_cast<const QAbstractScrollArea*>(at->parentWidget());
        if (area && area->viewport() == at)
            return at->palette().color(QPalette::Base);
        if (at->autoFillBackground() || at->isWindow())
            return at->palette().color(at->backgroundRole());
    }
    return {};
}

QString textOf(const QWidget* widget) {
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return qobject_cast<const QRadioButton*>(widget) || qobject_cast<const QCheckBox*>(widget)
                   ? button->text()
                   : QString();
    return {};
}

// Every enabled label and check or radio button on screen whose text reads poorly on its background, one
// a line.
QString poorlyReadable(const QWidget* window) {
    QStringList poor;
    for (const QWidget* widget : window->findChildren<QWidget*>()) {
        const QString text = textOf(widget);
        if (text.trimmed().isEmpty() || !widget->isVisible() || !widget->isEnabled())
            continue;
        const QColor colour = widget->palette().color(widget->foregroundRole());
        const double ratio = contrastRatio(colour, backgroundOf(widget));
        if (ratio < kReadable)
            poor << QStringLiteral("%1 \"%2\": %3")
                        .arg(widget->objectName(), text.left(30))
                        .arg(ratio, 0, 'f', 2);
    }
    return poor.join(QLatin1Char('\n'));
}

} // namespace

class DarkPaletteTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setPalette(darkPalette()); }

    void everyTextReads_onEveryTabAndInEditMode() {
        WindowFixture f;
        f.open();
        for (int tab = 0; tab < f.tabs()->count(); ++tab) {
            f.tabs()->setCurrentIndex(tab);
            QCOMPARE(poorlyReadable(&f.w()), QString());
        }

        // The result of the whole test, answered "not applicable" throughout.
        f.tabs()->setCurrentIndex(2);
        for (int i = 0; i < 138; ++i) {
            f.child<QRadioButton>("answer0")->click();
            f.child<QPushButton>("nextButton")->click();
        }
        QVERIFY(f.child<QWidget>("resultPanel")->isVisible());
        QVERIFY(!f.child<QLabel>("resultLabel")->text().isEmpty());
        QCOMPARE(poorlyReadable(&f.w()), QString());

        f.editOn(0);
        const auto* banner = f.child<QLabel>("editModeBanner");
        QVERIFY(banner->isVisible());
        QCOMPARE(banner->palette().color(QPalette::WindowText), kRed);
        QCOMPARE(poorlyReadable(&f.w()), QString());

        // The highlighted tags and the plain text of the article source.
        const QColor base = f.editor()->viewport()->palette().color(QPalette::Base);
        QVERIFY(contrastRatio(f.editor()->palette().color(QPalette::Text), base) >= kReadable);
        int coloured = 0;
        for (QTextBlock block = f.editor()->document()->begin(); block.isValid(); block = block.next())
            for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
                ++coloured;
                const QColor colour = range.format.foreground().color();
                QVERIFY2(contrastRatio(colour, base) >= kReadable, qPrintable(colour.name()));
            }
        QVERIFY(coloured > 0);
        f.toggleEditMode();
    }
};

QTEST_MAIN(DarkPaletteTest)
#include "DarkPaletteTest.moc"
