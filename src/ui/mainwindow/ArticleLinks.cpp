// A click on a link in an article page: an article link selects its node in the active tree.
#include "MainWindow.h"

#include "article/ArticlePanel.h"
#include "common/Cp1251Codec.h"
#include "common/FailureReason.h"
#include "common/UserPrompts.h"
#include "editing/EditedBook.h"
#include "tree/ArticleTreeView.h"
#include "zelmara/data/Error.h"
#include "zelmara/viewer/ArticleLink.h"

#include <QTabWidget>

// The selection shows the target's page at once, inside this notice; the browser then navigates nowhere.
// Any other address is left to the browser.
void MainWindow::onBeforeNavigate(const QString& address, bool* cancel) {
    const auto index = zelmara::articleLinkIndex(toCp1251WithCharRefs(address));
    if (!index)
        return;
    const Subject subject = tabs_->currentIndex() == SecondSubjectTab ? Subject::Second : Subject::First;
    try {
        const zelmara::ArticleNode& node = book_->tree(subject).nodeAt(*index);
        view(subject)->selectNode(node);
        view(subject)->expandOneLevel(node);
    } catch (const zelmara::Error& e) {
        // A link to a node that is not there: say so, and neither select nor navigate anywhere.
        prompts_.showError(errorText(e));
    }
    *cancel = true;
}

void MainWindow::lendTreeToWritingAids() {
    auto activeTree = [this]() -> const zelmara::ArticleTree& {
        return book_->tree(tabs_->currentIndex() == SecondSubjectTab ? Subject::Second : Subject::First);
    };
    auto caption = [activeTree](const QString& address) {
        const auto index = zelmara::articleLinkIndex(toCp1251WithCharRefs(address));
        const zelmara::ArticleTree& tree = activeTree();
        if (!index || *index < 0 || *index >= tree.count())
            return index ? QStringLiteral("Нет статьи с номером %1").arg(*index) : QString();
        return fromCp1251(tree.nodeAt(*index).caption());
    };
    articlePanel_->setBookLookup([activeTree] { return activeTree().count(); }, caption);
}
