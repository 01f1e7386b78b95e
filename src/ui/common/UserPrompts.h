#pragma once

// Every modal message of the program goes through here, so tests can answer them.

#include <QString>
#include <QStringList>

class QWidget;

class UserPrompts {
public:
    virtual ~UserPrompts() = default;
    // A question with Yes and No and the question icon; true for Yes.
    virtual bool ask(const QString& text) = 0;
    // A notice with an OK button.
    virtual void notify(const QString& text) = 0;
    // The standard error box.
    virtual void showError(const QString& text) = 0;
    // A warning with one button per choice; the index of the one pressed, -1 when the box was closed
    // without a choice. Prompts that offer no choice close it so. The last choice should be the one that
    // changes nothing: Enter and Escape give it.
    virtual int choose(const QString& text, const QStringList& choices);
    // The file dialog for saving a file, starting at `suggested`; empty when cancelled.
    virtual QString saveFileName(const QString& caption, const QString& suggested);
};

// Message boxes with the application title as caption.
class QtUserPrompts : public UserPrompts {
public:
    explicit QtUserPrompts(QWidget* owner) : owner_(owner) {}
    bool ask(const QString& text) override;
    void notify(const QString& text) override;
    void showError(const QString& text) override;
    int choose(const QString& text, const QStringList& choices) override;
    QString saveFileName(const QString& caption, const QString& suggested) override;

private:
    QWidget* owner_;
};

// The executable's file name without folder, cut at its first full stop, every character after the
// first lower-cased: "/opt/zelmara/Zelmara.bin" gives "Zelmara".
QString applicationTitle(const QString& executablePath);
