// The main window's controls, their places and looks.
#include "TForm1.h"

#include "ArticleBrowser.h"
#include "ArticleEditor.h"
#include "ArticleTreeView.h"
#include "EditorToolbar.h"
#include "InfoSheets.h"
#include "PageControl.h"
#include "TestPage.h"
#include "UiLooks.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The window's starting size, given to resize in the constructor.
constexpr int kClientWidth = 810;
constexpr int kClientHeight = 599;
// The left column's starting width, used in setSizes.
constexpr int kPageControlWidth = 222;
constexpr int kSplitterWidth = 3;

// Holds the article panel and the test page over the same area, laid out whether shown or not, so a
// panel that is shown has its final size at once.
class ClientPane : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Every direct child gets the whole pane, so the article panel and the test page overlap, and
    // visibility alone decides which one is seen.
    void resizeEvent(QResizeEvent*) override {
        for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            child->setGeometry(rect());
    }
};

QWidget* tabSheet(QTabWidget* pages, const char* name, const QString& caption) {
    // The sheet is made without a parent; addTab reparents it into the tab widget.
    auto* sheet = new QWidget;
    sheet->setObjectName(QLatin1String(name));
    pages->addTab(sheet, caption);
    return sheet;
}

void fillWith(QWidget* sheet, QWidget* content) {
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
}

} // namespace

// The order matters: buildLayout creates the widgets, buildMenus the actions, and connectEditing
// wires both, so it must run last.
TForm1::TForm1(UserPrompts& prompts, EditorClipboard& clipboard, QWidget* parent)
    : QMainWindow(parent), prompts_(prompts), clipboard_(clipboard) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Зелмара."));
    setFont(formFont());
    buildLayout();
    buildMenus();
    connectEditing();
    resize(kClientWidth, kClientHeight);
}

void TForm1::buildLayout() {
    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto* layout = new QHBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);

    Splitter1 = new QSplitter(Qt::Horizontal, central);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setHandleWidth(kSplitterWidth);
    // Neither side of the splitter can be dragged down to nothing.
    Splitter1->setChildrenCollapsible(false);
    layout->addWidget(Splitter1);

    PageControl1 = new PageControl(Splitter1);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = tabSheet(PageControl1, "TabSheet1", QStringLiteral("Морленка"));
    TabSheet2 = tabSheet(PageControl1, "TabSheet2", QStringLiteral("Дорв"));
    TabSheet3 = tabSheet(PageControl1, "TabSheet3", QStringLiteral("Тест"));
    TabSheet4 = tabSheet(PageControl1, "TabSheet4", QStringLiteral("About"));

    TreeView1 = new ArticleTreeView;
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    // book_ is a member built before the constructor body runs, so its trees exist here. The
    // destructor deletes the views before book_ goes.
    TreeView1->setArticleTree(book_.first);
    fillWith(TabSheet1, TreeView1);
    TreeView2 = new ArticleTreeView;
    TreeView2->setObjectName(QStringLiteral("TreeView2"));
    TreeView2->setArticleTree(book_.second);
    fillWith(TabSheet2, TreeView2);
    buildTestInstruction(TabSheet3);
    buildAboutPage(TabSheet4);

    // The pane holds Panel1 and Panel3 over the same area.
    auto* clientPane = new ClientPane(Splitter1);
    buildArticlePanel(clientPane);
    Panel3 = new TestPage(engine_, Questions, prompts_, clientPane);
    // The test page stays hidden until the test tab is chosen in PageControl1Change.
    Panel3->hide();

    Splitter1->addWidget(PageControl1);
    Splitter1->addWidget(clientPane);
    // Extra width goes to the right-hand pane, and the left column keeps its size.
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    // Here 222 for the column and 810 - 222 - 3 = 585 for the pane, so the two sizes plus the
    // handle fill the starting width.
    Splitter1->setSizes({kPageControlWidth, kClientWidth - kPageControlWidth - kSplitterWidth});

    // currentChanged carries the tab index, which PageControl1Change does not take; Qt allows a
    // slot with fewer arguments.
    connect(PageControl1, &QTabWidget::currentChanged, this, &TForm1::PageControl1Change);
    for (ArticleTreeView* tree : {TreeView1, TreeView2})
        connect(tree, &ArticleTreeView::nodeChanged, this, &TForm1::TreeView1Change);
}

void TForm1::buildArticlePanel(QWidget* parent) {
    Panel1 = new QWidget(parent);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    fillBackground(Panel1, windowColour());
    auto* layout = new QVBoxLayout(Panel1);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Label23 = new QLabel(QStringLiteral("РЕЖИМ РЕДАКТИРОВАНИЯ"), Panel1);
    Label23->setObjectName(QStringLiteral("Label23"));
    // A fixed 20-pixel band above the editor, shown only in edit mode.
    Label23->setFixedHeight(20);
    Label23->setAlignment(Qt::AlignCenter);
    Label23->setFont(boldFont(13));
    setTextColour(Label23, kRed);
    Label23->hide();
    layout->addWidget(Label23);

    Memo1 = new ArticleEditor(prompts_, clipboard_, Panel1);
    Memo1->hide();
    // The editor and the browser share stretch 1, and edit mode shows only one of them at a time.
    layout->addWidget(Memo1, 1);

    WebBrowser1 = new ArticleBrowser(Panel1);
    layout->addWidget(WebBrowser1, 1);

    Panel2 = new EditorToolbar(Panel1);
    Panel2->hide();
    // The toolbar sits at the bottom of the panel, under the editor.
    layout->addWidget(Panel2);
}

void TForm1::buildMenus() {
    // The menu bar stays hidden; its one item exists for Ctrl+E, which works anywhere in the window
    // because the action belongs to the window as well.
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    MainMenu1->hide();
    mEdit1 = MainMenu1->addAction(QStringLiteral("Edit"));
    mEdit1->setObjectName(QStringLiteral("mEdit1"));
    mEdit1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    mEdit1->setShortcutContext(Qt::WindowShortcut);
    addAction(mEdit1);
    connect(mEdit1, &QAction::triggered, this, &TForm1::EditClick);

    // The trees' context menu in edit mode; attached when edit mode is entered.
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    mAdd = PopupMenu2->addAction(QStringLiteral("Добавить ветвь"));
    mAdd->setObjectName(QStringLiteral("mAdd"));
    mAddSub = PopupMenu2->addAction(QStringLiteral("Добавить подчиненную ветвь"));
    mAddSub->setObjectName(QStringLiteral("mAddSub"));
    // The separator is itself an action, so it can carry an object name.
    N3 = PopupMenu2->addSeparator();
    N3->setObjectName(QStringLiteral("N3"));
    mDel = PopupMenu2->addAction(QStringLiteral("Удалить"));
    mDel->setObjectName(QStringLiteral("mDel"));
}

// Edit mode's commands. Both trees share every handler; the trees' context menu and dragging are
// switched on only in edit mode (EditClick).
void TForm1::connectEditing() {
    for (ArticleTreeView* tree : {TreeView1, TreeView2}) {
        connect(tree, &QWidget::customContextMenuRequested, this,
                [this, tree](QPoint point) { showPopupMenu2(tree, point); });
        connect(tree, &ArticleTreeView::captionEditing, this, &TForm1::TreeView1Editing);
        connect(tree, &ArticleTreeView::captionEdited, this, &TForm1::TreeView1Edited);
        connect(tree, &ArticleTreeView::nodeDropped, this, &TForm1::TreeView1EndDrag);
    }
    // PopupMenu2Popup runs every time the menu is about to appear.
    connect(PopupMenu2, &QMenu::aboutToShow, this, &TForm1::PopupMenu2Popup);
    connect(mAdd, &QAction::triggered, this, &TForm1::mAddClick);
    connect(mAddSub, &QAction::triggered, this, &TForm1::mAddSubClick);
    connect(mDel, &QAction::triggered, this, &TForm1::mDelClick);

    connect(Panel2->SpeedButton1, &QToolButton::clicked, this, &TForm1::SpeedButton1Click);
    connect(Panel2->SpeedButton2, &QToolButton::clicked, this, &TForm1::SpeedButton2Click);
    connect(Panel2->SpeedButton3, &QToolButton::clicked, this, &TForm1::SpeedButton3Click);
    connect(Panel2->SpeedButton4, &QToolButton::clicked, this, &TForm1::SpeedButton4Click);
    connect(Panel2->SpeedButton5, &QToolButton::clicked, this, &TForm1::SpeedButton5Click);
    connect(Panel2->SpeedButton6, &QToolButton::clicked, this, &TForm1::SpeedButton6Click);
    connect(Panel2->SpeedButton8, &QToolButton::clicked, this, &TForm1::SpeedButton8Click);
    // The view-mode button toggles through EditClick, the same as Ctrl+E.
    connect(Panel2->SpeedButton7, &QToolButton::clicked, this, &TForm1::EditClick);
}
