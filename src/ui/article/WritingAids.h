#pragma once

// The writing aids of edit mode, run a short pause after the last change of the editor's text: the
// markup check (marks in the editor and the problems panel), spell-checking (red wavy underlines and
// the context menu's corrections) and the preview beside the editor. Both toggles are remembered.

#include "zelmara/writing/MarkupCheck.h"
#include "zelmara/writing/TextWords.h"

#include <QObject>
#include <QPoint>
#include <QTimer>

#include <functional>
#include <vector>

class ArticleBrowser;
class ArticleEditor;
class ArticlePreview;
class MarkupProblemsPanel;
class QAction;
class QMenu;
class SpellingService;
class UserPrompts;

class WritingAids : public QObject {
    Q_OBJECT
public:
    WritingAids(ArticleEditor& editor, ArticleBrowser& preview, MarkupProblemsPanel& problems,
                UserPrompts& prompts, QObject* parent = nullptr);
    ~WritingAids() override;

    QAction* previewAction() const { return previewAction_; }
    QAction* spellingAction() const { return spellingAction_; }
    ArticlePreview& preview() const { return *preview_; }

    // How many nodes article links may name; every number is taken until the window says.
    void setNodeCount(std::function<int()> nodeCount) { nodeCount_ = std::move(nodeCount); }
    // On while in edit mode; off, nothing runs and nothing is marked.
    void setActive(bool active);
    // Whether the text was changed in edit mode since it was loaded: the modified flag is cleared by the
    // commit before the editor's text is replaced.
    bool articleEdited() const { return edited_; }
    void forgetEdits() { edited_ = false; }
    // The markup problems of the editor's text as it is now.
    std::size_t problemCountNow() const;

private:
    void onTextChanged();
    void runChecks();
    void onSpellingChecked(const std::vector<zelmara::TextWord>& unknown);
    void onSpellingLoaded();
    void setPreviewShown(bool shown);
    void setSpellingOn(bool on);
    void refreshMarks();
    void addSpellingEntries(QMenu* menu, QPoint position);
    void replaceWord(int begin, int end, const QString& word);

    ArticleEditor& editor_;
    ArticleBrowser& previewBrowser_;
    MarkupProblemsPanel& problemsPanel_;
    UserPrompts& prompts_;
    ArticlePreview* preview_;
    SpellingService* spelling_;
    QAction* previewAction_;
    QAction* spellingAction_;
    QTimer pause_;
    std::function<int()> nodeCount_;
    bool active_ = false;
    bool edited_ = false;
    std::vector<zelmara::MarkupProblem> problems_;
    std::vector<zelmara::TextWord> unknown_;
    // The positions above are the editor's until its text changes; the marks made from them move along.
    bool positionsCurrent_ = false;
    QList<QAction*> spellingEntries_;
};
