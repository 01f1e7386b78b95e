// Opening a book nested so deeply that its save would grow huge: the user is told once, before editing.
#include "WindowFixture.h"

#include "zelmara/data/DataFileReader.h"

class DeepBookTest : public QObject {
    Q_OBJECT

private slots:
    void init() { f_ = std::make_unique<WindowFixture>(); }
    void cleanup() { f_.reset(); }

    // The threshold row uses kDeeplyNested + 1 levels and must warn; one level fewer must not. The
    // third row repeats the deep case with readAhead on, so the warning does not depend on that
    // option.
    void opening_warnsOnlyFromTheDepthWorthIt_data() {
        QTest::addColumn<int>("levels");
        QTest::addColumn<bool>("readAhead");
        QTest::addColumn<bool>("warned");
        const int deep = static_cast<int>(zelmara::kDeeplyNested) + 1;
        QTest::newRow("one level short") << deep - 1 << false << false;
        QTest::newRow("deep") << deep << false << true;
        QTest::newRow("deep, read ahead") << deep << true << true;
    }
    void opening_warnsOnlyFromTheDepthWorthIt() {
        QFETCH(int, levels);
        QFETCH(bool, readAhead);
        QFETCH(bool, warned);
        // Every Item opens before any closes, so the nesting depth equals `levels`. For example,
        // two levels gives <Item>…<Item>…</Item></Item>.
        QString book = QStringLiteral("<Morlenka>");
        for (int i = 0; i < levels; ++i)
            book += QStringLiteral("<Item><Caption>У</Caption><Text></Text>");
        for (int i = 0; i < levels; ++i)
            book += QStringLiteral("</Item>");
        book += QStringLiteral("</Morlenka><Dorv></Dorv>");
        // readAhead is set before open so the fixture opens the book with that setting.
        f_->readAhead = readAhead;
        f_->open(book);

        QVERIFY2(f_->prompts.errors.isEmpty(), qPrintable(f_->prompts.errors.join(u'\n')));
        if (!warned) {
            QVERIFY(f_->prompts.notices.isEmpty());
            return;
        }
        // Exactly one notice is expected, and its first sentence states the depth that was read.
        QCOMPARE(f_->prompts.notices.size(), 1);
        QVERIFY2(f_->prompts.notices.first().startsWith(
                     QStringLiteral("Уровней вложения статей в этой книге: %1.").arg(levels)),
                 qPrintable(f_->prompts.notices.first()));
    }

private:
    std::unique_ptr<WindowFixture> f_;
};

QTEST_MAIN(DeepBookTest)
#include "DeepBookTest.moc"
