// The search bar as the book changes, reached as a reader does: typing in the bar right after the
// window opens, while the index is being built in the background, and after every kind of edit, with
// the results right each time.
#include "WindowFixture.h"
#include "reading/SearchIndexKeeper.h"
#include "reading/SearchResultsModel.h"

#include <QLabel>
#include <QLineEdit>

namespace {

// A branch of `children` articles alike, "Ёж 1"..., under "Глава", then "Погода".
QString branchBook(int children) {
    QString book = QStringLiteral("<Morlenka><Item><Caption>Глава</Caption><Text>глава</Text>");
    for (int i = 1; i <= children; ++i)
        book += QStringLiteral("<Item><Caption>Ёж %1</Caption><Text>лес</Text></Item>").arg(i);
    return book + QStringLiteral("</Item><Item><Caption>Погода</Caption><Text>ясно</Text></Item>"
                                 "</Morlenka><Dorv></Dorv>");
}

// Large enough that its index takes many turns of the event loop to build.
QString largeBook() {
    QString book = QStringLiteral("<Morlenka>");
    const QString text = QStringLiteral("лес поле река гора озеро ").repeated(12);
    for (int i = 0; i < 40'000; ++i)
        book += QStringLiteral("<Item><Caption>Статья %1</Caption><Text>%2</Text></Item>").arg(i).arg(text);
    return book + QStringLiteral("</Morlenka><Dorv></Dorv>");
}

QStringList sorted(QStringList list) {
    list.sort();
    return list;
}

} // namespace

class SearchKeptCurrentTest : public QObject {
    Q_OBJECT

private slots:
    void init() { f_ = std::make_unique<WindowFixture>(); }
    void cleanup() { f_.reset(); }

    void opening_buildsTheIndexBeforeAnyQuery() {
        f_->open(kSearchBook);
        QTRY_VERIFY(keeper()->index());
        openBar();
        typeText(field(), QStringLiteral("ёж"));
        QCOMPARE(count()->text(), QStringLiteral("Поиск…"));
        QTRY_COMPARE(count()->text(), QStringLiteral("Найдено: 4"));
    }

    void typedRightAfterStart_waitsForTheIndexSayingSo_andAnEditMeanwhileIsFound() {
        f_->open(largeBook());
        openBar();
        typeText(field(), QStringLiteral("статья 3999 "));
        QVERIFY(keeper()->isBuilding());
        QCOMPARE(count()->text(), QStringLiteral("Книга готовится к поиску…"));

        // Articles deleted and added while the index is built, the first one of the tree among them
        // (the build read from it), are searched as they are now.
        f_->editOn(0);
        f_->select(0, 0);
        f_->deleteBranch();
        QVERIFY(keeper()->isBuilding());
        f_->select(0, 0);
        f_->addBranch();
        f_->rename(QStringLiteral("Статья 3999 бис"));
        QTRY_COMPARE_WITH_TIMEOUT(count()->text(), QStringLiteral("Найдено: 2"), 20'000);
        QCOMPARE(sorted(resultPaths()),
                 (QStringList{QStringLiteral("Статья 3999"), QStringLiteral("Статья 3999 бис")}));
        field()->clear();
        typeText(field(), QStringLiteral("статья 0 "));
        QTRY_COMPARE(count()->text(), QStringLiteral("Ничего не найдено"));
    }

    void quittingWhileTheIndexIsBuilt_closesAtOnce() {
        f_->open(largeBook());
        QTRY_VERIFY(keeper()->isBuilding()); // once the first article is painted
        QVERIFY(!f_->closeAsksToSave());
        f_->window.reset();
    }

    void eachEdit_keepsTheResultsShownRight_data() {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QStringList>("found"); // by "еж", in any order
        const QString island = QStringLiteral("Остров");
        const QString blackberry = QStringLiteral("Остров › Ежевика");
        const QString weather = QStringLiteral("Погода");
        const QString yard = QStringLiteral("Дорв › Ёжкин двор");
        QTest::newRow("add") << "add"
                             << QStringList{island, blackberry, weather, yard, QStringLiteral("Ёж морской")};
        QTest::newRow("rename") << "rename"
                                << QStringList{island, blackberry, QStringLiteral("Лисья погода"), yard};
        QTest::newRow("rename away") << "rename away" << QStringList{island, weather, yard};
        QTest::newRow("delete") << "delete" << QStringList{island, blackberry, yard};
        QTest::newRow("undo delete") << "undo delete" << QStringList{island, blackberry, weather, yard};
        QTest::newRow("move") << "move" << QStringList{island, QStringLiteral("Ежевика"), weather, yard};
        QTest::newRow("undo move") << "undo move" << QStringList{island, blackberry, weather, yard};
        QTest::newRow("commit") << "commit"
                                << QStringList{island, blackberry, weather, yard, QStringLiteral("Дорв")};
        QTest::newRow("undo commit") << "undo commit" << QStringList{island, blackberry, weather, yard};
        QTest::newRow("redo commit") << "redo commit"
                                     << QStringList{island, blackberry, weather, yard,
                                                    QStringLiteral("Дорв")};
    }

    void eachEdit_keepsTheResultsShownRight() {
        QFETCH(QString, edit);
        QFETCH(QStringList, found);
        f_->open(kSearchBook);
        openBar();
        typeText(field(), QStringLiteral("еж"));
        QTRY_COMPARE(count()->text(), QStringLiteral("Найдено: 4"));

        const int tree = edit.contains(QLatin1String("commit")) ? 1 : 0;
        f_->editOn(tree);
        if (edit == QLatin1String("add")) {
            f_->select(0, 2);
            f_->addBranch();
            f_->rename(QStringLiteral("Ёж морской"));
        } else if (edit == QLatin1String("rename")) {
            f_->select(0, 2);
            f_->rename(QStringLiteral("Лисья погода"));
        } else if (edit == QLatin1String("rename away")) {
            f_->select(0, 1);
            f_->rename(QStringLiteral("Малина"));
        } else if (edit.endsWith(QLatin1String("delete"))) {
            f_->select(0, 2);
            f_->deleteBranch();
        } else if (edit.endsWith(QLatin1String("move"))) {
            f_->select(0, 1);
            f_->drop(belowLastRow(f_->tree(0)));
        } else {
            f_->select(1, 0);
            f_->typeAtEnd(QStringLiteral(" и ежата"));
            f_->select(1, 1); // commits the text
        }
        if (edit.startsWith(QLatin1String("undo")) || edit.startsWith(QLatin1String("redo")))
            f_->undo();
        if (edit.startsWith(QLatin1String("redo")))
            f_->redo();

        // The results shown follow the book without a key typed, and a query typed anew finds the same.
        QTRY_COMPARE(sorted(resultPaths()), sorted(found));
        QTRY_COMPARE(count()->text(), QStringLiteral("Найдено: %1").arg(found.size()));
        field()->clear();
        typeText(field(), QStringLiteral("еж"));
        QTRY_COMPARE(count()->text(), QStringLiteral("Найдено: %1").arg(found.size()));
        QCOMPARE(sorted(resultPaths()), sorted(found));
    }

    // Undoing the removal of a large branch brings it back node by node: every article is found in
    // its place again, alike ones in the order of the tree.
    void undoingALargeRemoval_findsTheBranchInTreeOrder() {
        const int children = 60;
        f_->open(branchBook(children));
        openBar();
        typeText(field(), QStringLiteral("ёж"));
        QTRY_COMPARE(count()->text(), QStringLiteral("Найдено: %1").arg(children));
        QStringList inOrder;
        for (int i = 1; i <= children; ++i)
            inOrder.append(QStringLiteral("Глава › Ёж %1").arg(i));
        QCOMPARE(resultPaths(), inOrder);

        f_->editOn(0);
        f_->select(0, 0);
        f_->deleteBranch();
        QTRY_COMPARE(count()->text(), QStringLiteral("Ничего не найдено"));
        f_->undo();
        QTRY_COMPARE(resultPaths(), inOrder);

        // The places are right for the edits after it too: "Ёж 1" dropped onto "Ёж 2" goes below it.
        f_->select(0, 1);
        f_->drop(f_->rowOf(0, 2));
        inOrder.swapItemsAt(0, 1);
        inOrder[1] = QStringLiteral("Глава › Ёж 2 › Ёж 1");
        QTRY_COMPARE(resultPaths(), inOrder);
    }

    // Read anew, the book is searched as it is on disk now, the query in the bar run again on it.
    void bookReadAgainAfterAnotherProgramChangedIt_isSearchedAsItIsNow() {
        f_->open(branchBook(3));
        openBar();
        typeText(field(), QStringLiteral("ёж"));
        QTRY_COMPARE(count()->text(), QStringLiteral("Найдено: 3"));

        f_->prompts.answers = {true}; // "Перечитать его?"
        writeDataFile(f_->dir, branchBook(5));
        QTRY_COMPARE(f_->prompts.questions.size(), 1);
        QTRY_COMPARE(count()->text(), QStringLiteral("Найдено: 5"));
        QCOMPARE(resultPaths().last(), QStringLiteral("Глава › Ёж 5"));
    }

private:
    SearchIndexKeeper* keeper() { return f_->window->findChild<SearchIndexKeeper*>(); }
    void openBar() { QVERIFY(pressKeys(f_->window.get(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F))); }
    QLineEdit* field() { return f_->child<QLineEdit>("searchField"); }
    QLabel* count() { return f_->child<QLabel>("searchCount"); }
    SearchResultsModel* results() {
        return qobject_cast<SearchResultsModel*>(f_->child<QAbstractItemView>("searchResults")->model());
    }
    QStringList resultPaths() {
        QStringList paths;
        for (int row = 0; row < results()->rowCount(); ++row)
            paths.append(results()->index(row).data().toString());
        return paths;
    }

    std::unique_ptr<WindowFixture> f_;
};

QTEST_MAIN(SearchKeptCurrentTest)
#include "SearchKeptCurrentTest.moc"
