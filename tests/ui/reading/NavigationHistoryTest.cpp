// The history of articles seen, on plain trees.
#include "reading/NavigationHistory.h"

#include <QTest>

using zelmara::ArticleNode;
using zelmara::ArticleTree;

class NavigationHistoryTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test, so every test starts from fresh trees. Tree 0 (first_) holds root A
    // with its child A1 and root B, and tree 1 (second_) holds only C.
    void init() {
        first_.clear();
        second_.clear();
        a_ = &first_.addRoot("A", nullptr);
        a1_ = &first_.addChild(*a_, "A1", nullptr);
        b_ = &first_.addRoot("B", nullptr);
        c_ = &second_.addRoot("C", nullptr);
    }

    // Trace: visiting A twice leaves one entry, so the history is A, C, B. Going back makes C
    // current, and visiting A1 from there drops B, which lay ahead, leaving A, C, A1 with nothing
    // forward.
    void visitingAnew_dropsWhatLayAhead_andRepeatsAreOne() {
        NavigationHistory history;
        QVERIFY(!history.back());
        history.visit({0, a_});
        history.visit({0, a_});
        history.visit({1, c_});
        history.visit({0, b_});
        QCOMPARE(history.entries().size(), std::size_t{3});
        QCOMPARE(*history.back(), (HistoryEntry{1, c_}));
        history.visit({0, a1_});
        QVERIFY(!history.canGoForward());
        QCOMPARE(history.entries(), (std::vector<HistoryEntry>{{0, a_}, {1, c_}, {0, a1_}}));
    }

    // Each case: the history (current marked by its index), the branch deleted, what stays and which is
    // current.
    void forgettingABranch_keepsTheNearestEntryCurrent_data() {
        QTest::addColumn<QString>("entries");
        QTest::addColumn<int>("current");
        QTest::addColumn<QString>("branch");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<int>("keptCurrent");
        // Trace: A B A1 C with A1 current. Deleting A1 removes its entry, and the entry before it,
        // B at index 1, becomes current.
        QTest::newRow("current gone, one before stays") << "A B A1 C" << 2 << "A1"
                                                        << "A B C" << 1;
        QTest::newRow("whole branch, first entries") << "A1 A B" << 1 << "A"
                                                     << "B" << 0;
        // Deleting branch A removes A1, which leaves the two B entries side by side; they become
        // one entry, giving B C with C current at index 1.
        QTest::newRow("neighbours merge") << "B A1 B C" << 3 << "A"
                                          << "B C" << 1;
        // C lives in tree 1, so deleting branch A of tree 0 removes only A1, and the two C entries
        // that then meet become one.
        QTest::newRow("the other tree's entries stay") << "C A1 C" << 1 << "A"
                                                       << "C" << 0;
        QTest::newRow("everything") << "A1 A" << 1 << "A"
                                    << "" << 0;
    }
    void forgettingABranch_keepsTheNearestEntryCurrent() {
        QFETCH(QString, entries);
        QFETCH(int, current);
        QFETCH(QString, branch);
        QFETCH(QString, kept);
        QFETCH(int, keptCurrent);
        NavigationHistory history;
        for (const QString& name : entries.split(QLatin1Char(' ')))
            history.visit(entry(name));
        // Each visit leaves the newest entry current, so stepping back one entry at a time reaches
        // the wanted index.
        while (history.currentIndex() > static_cast<std::size_t>(current))
            history.back();
        // Every row names a branch of tree 0, so the tree index is fixed here.
        history.forgetBranch(0, *entry(branch).node);
        QStringList names;
        for (const HistoryEntry& e : history.entries())
            names.append(QString::fromStdString(e.node->caption()));
        QCOMPARE(names.join(QLatin1Char(' ')), kept);
        QCOMPARE(history.currentIndex(), static_cast<std::size_t>(keptCurrent));
    }

private:
    // Any name other than A, A1 or B, C included, maps to C in tree 1.
    HistoryEntry entry(const QString& name) const {
        if (name == QStringLiteral("A"))
            return {0, a_};
        if (name == QStringLiteral("A1"))
            return {0, a1_};
        if (name == QStringLiteral("B"))
            return {0, b_};
        return {1, c_};
    }

    ArticleTree first_;
    ArticleTree second_;
    ArticleNode* a_ = nullptr;
    ArticleNode* a1_ = nullptr;
    ArticleNode* b_ = nullptr;
    ArticleNode* c_ = nullptr;
};

QTEST_GUILESS_MAIN(NavigationHistoryTest)
#include "NavigationHistoryTest.moc"
