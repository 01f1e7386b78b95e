#pragma once

// Edits made to the main window the way a user makes them, each chosen by a seeded generator from the
// window's state alone: the same seed on the same book gives the same edits in any run, so a later
// run can tell what the window held after any step of an earlier one.

#include <QByteArray>

#include <random>

class ArticleEditor;
class ArticleTreeView;
class QTabWidget;
class QWidget;

class ScriptedEdits {
public:
    ScriptedEdits(QWidget& window, unsigned seed);

    // Enters edit mode on the first subject, the state before the first step.
    void begin();
    void step();
    // What a save would write now: the trees, with the editor's text committed to its article.
    QByteArray held() const;

private:
    int pick(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }
    QString randomText(int maxLength, bool caption);
    void type();
    void selectSomeNode();
    void rename();
    void deleteSomeBranch();
    void dropOnSomeNode();
    void toggleEditMode();
    // The tree of the subject tab on show.
    ArticleTreeView* tree() const;

    QWidget& window_;
    ArticleEditor* editor_;
    QTabWidget* tabs_;
    std::mt19937 rng_;
};
