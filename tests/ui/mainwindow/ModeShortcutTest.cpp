// Ctrl+E switches between view mode and edit mode wherever the focus is in the window, also in the
// widgets that claim the key for themselves before the shortcuts are looked at: on desktops with
// Emacs-style keys a line edit takes Ctrl+E as "end of line", and so does the source editor. The
// offscreen platform has no such keys, so a stand-in widget claims every key the same way; on X11
// (this test also runs under Xvfb) the search box and the rename box claim it for real.
#include "WindowFixture.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTabBar>

namespace {

// Claims every key it is offered, as a line edit claims its editing keys.
class KeyClaimingEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        return QLineEdit::event(event);
    }
};

} // namespace

class ModeShortcutTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        f_ = std::make_unique<WindowFixture>();
        f_->open();
        w().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w()));
    }
    void cleanup() { f_.reset(); }

    void ctrlE_switchesModeWhereverTheFocusIs_data() {
        QTest::addColumn<bool>("fromEditMode");
        QTest::addColumn<QString>("focus");
        QTest::newRow("view mode, tree") << false << QStringLiteral("tree");
        QTest::newRow("view mode, page") << false << QStringLiteral("browser");
        QTest::newRow("view mode, tabs") << false << QStringLiteral("tab bar");
        QTest::newRow("view mode, widget claiming the key") << false << QStringLiteral("claiming");
        QTest::newRow("edit mode, tree") << true << QStringLiteral("tree");
        QTest::newRow("edit mode, source editor") << true << QStringLiteral("editor");
        QTest::newRow("edit mode, search box") << true << QStringLiteral("search box");
        QTest::newRow("edit mode, rename box") << true << QStringLiteral("rename box");
        QTest::newRow("edit mode, widget claiming the key") << true << QStringLiteral("claiming");
    }
    void ctrlE_switchesModeWhereverTheFocusIs() {
        QFETCH(bool, fromEditMode);
        QFETCH(QString, focus);
        if (fromEditMode)
            f_->editOn(0);
        QWidget* target = focusTarget(focus);
        QVERIFY(target);
        target->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), target);

        QTest::keyClick(target, Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(f_->editModeShown(), !fromEditMode);
    }

    // Leaving edit mode with a renaming open confirms it, as the "Просмотр" button does.
    void ctrlE_inRenameBox_keepsTheNewCaption() {
        f_->editOn(0);
        QLineEdit* box = renameBox();
        QVERIFY(box);
        box->setText(QStringLiteral("Новое имя"));
        QTest::keyClick(box, Qt::Key_E, Qt::ControlModifier);
        QVERIFY(!f_->editModeShown());
        QCOMPARE(captionOf(&f_->node(0, 0)), QStringLiteral("Новое имя"));
        QVERIFY(f_->closeAsksToSave(true));
        QCOMPARE(f_->savedBook()->shape(0).section(QLatin1Char('('), 0, 0), QStringLiteral("Новое имя"));
    }

    void ctrlE_inSearchBox_leavesItsTextAndCaretAlone() {
        f_->editOn(0);
        auto* search = f_->child<QLineEdit>("searchText");
        search->setFocus();
        search->setText(QStringLiteral("abc"));
        search->setCursorPosition(0);
        QTest::keyClick(search, Qt::Key_E, Qt::ControlModifier);
        QVERIFY(!f_->editModeShown());
        QCOMPARE(search->text(), QStringLiteral("abc"));
        QCOMPARE(search->cursorPosition(), 0);
    }

private:
    MainWindow& w() { return f_->w(); }

    // Opens the renaming of the current node of the first tree and returns its box.
    QLineEdit* renameBox() {
        ArticleTreeView* tree = f_->tree(0);
        tree->edit(tree->currentIndex());
        return qobject_cast<QLineEdit*>(tree->indexWidget(tree->currentIndex()));
    }

    QWidget* focusTarget(const QString& name) {
        if (name == QLatin1String("tree"))
            return f_->tree(0);
        if (name == QLatin1String("browser"))
            return f_->browser();
        if (name == QLatin1String("tab bar"))
            return f_->tabs()->tabBar();
        if (name == QLatin1String("editor"))
            return f_->editor();
        if (name == QLatin1String("search box"))
            return f_->child<QLineEdit>("searchText");
        if (name == QLatin1String("rename box"))
            return renameBox();
        auto* claiming = new KeyClaimingEdit(w().centralWidget());
        claiming->setGeometry(0, 0, 60, 20);
        claiming->show();
        claiming->raise();
        return claiming;
    }

    std::unique_ptr<WindowFixture> f_;
};

QTEST_MAIN(ModeShortcutTest)
#include "ModeShortcutTest.moc"
