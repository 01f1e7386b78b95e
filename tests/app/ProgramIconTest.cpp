// The program's icon comes from its own resources, whatever the desktop's icon theme holds.
#include "ProgramIcon.h"

#include <QImage>
#include <QTest>

class ProgramIconTest : public QObject {
    Q_OBJECT

private slots:
    void everyPackagedSize_isThere_andDrawn() {
        const QIcon icon = programIcon();
        QVERIFY(!icon.isNull());
        // Each listed size must be one the icon itself holds; the failure message names the size.
        for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
            QVERIFY2(icon.availableSizes().contains(QSize(size, size)), qPrintable(QString::number(size)));
            const QImage image = icon.pixmap(QSize(size, size)).toImage();
            QCOMPARE(image.size(), QSize(size, size));
            int opaque = 0;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    opaque += qAlpha(image.pixel(x, y)) > 0;
            // More than a quarter of the pixels must be at least partly opaque: at 16 that is at
            // least 65 of 256.
            QVERIFY2(opaque > size * size / 4, qPrintable(QString::number(size)));
        }
    }
};

QTEST_MAIN(ProgramIconTest)
#include "ProgramIconTest.moc"
