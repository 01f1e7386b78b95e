// The colours that follow the desktop's palette, and the fixed ones that give way where they would not read.
#include "common/UiLooks.h"
#include "DarkPalette.h"

#include <QApplication>
#include <QTest>

class UiLooksTest : public QObject {
    Q_OBJECT

private slots:
    // Puts the default palette back after each test, since the tests below set the application
    // palette.
    void cleanup() { QApplication::setPalette(QPalette()); }

    void contrastRatio_followsTheWcagFormula_data() {
        QTest::addColumn<QColor>("a");
        QTest::addColumn<QColor>("b");
        QTest::addColumn<double>("ratio");
        // 21 is the largest ratio, black against white; the order of the two colours does not
        // matter, and a colour against itself gives 1.
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("either order") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
        QTest::newRow("the same colour") << QColor(kNavy) << QColor(kNavy) << 1.0;
        QTest::newRow("red on white") << QColor(kRed) << QColor(Qt::white) << 3.998;
        QTest::newRow("navy on white") << QColor(kNavy) << QColor(Qt::white) << 16.01;
        QTest::newRow("navy on dark grey") << QColor(kNavy) << QColor(42, 42, 42) << 1.115;
    }
    void contrastRatio_followsTheWcagFormula() {
        QFETCH(QColor, a);
        QFETCH(QColor, b);
        QFETCH(double, ratio);
        // The result must lie within 0.01 of the listed ratio; a failure prints the computed
        // ratio.
        QVERIFY2(qAbs(contrastRatio(a, b) - ratio) < 0.01, qPrintable(QString::number(contrastRatio(a, b))));
    }

    void designColour_keptOnALightPalette_linkColourOnADarkOne_textColourWhenTheLinkDoesNotRead() {
        QPalette light;
        light.setColor(QPalette::Base, Qt::white);
        light.setColor(QPalette::Text, Qt::black);
        QApplication::setPalette(light);
        QCOMPARE(designTextColour(kNavy), kNavy);
        QCOMPARE(windowTextColour(), QColor(Qt::black));

        QPalette dark = darkPalette();
        QApplication::setPalette(dark);
        // On the dark palette navy gives way to the palette's link colour, while red is kept.
        QCOMPARE(designTextColour(kNavy), dark.color(QPalette::Link));
        QCOMPARE(designTextColour(kRed), kRed);

        // A dark blue link would not read on the dark palette, so the text colour is taken
        // instead.
        dark.setColor(QPalette::Link, QColor(0, 0, 160));
        QApplication::setPalette(dark);
        QCOMPARE(designTextColour(kNavy), dark.color(QPalette::Text));
    }
};

QTEST_MAIN(UiLooksTest)
#include "UiLooksTest.moc"
