#pragma once

// Every modal message of the program goes through here, so tests can answer them.

#include <QString>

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
};

// Message boxes with the application title as caption.
class QtUserPrompts : public UserPrompts {
public:
    explicit QtUserPrompts(QWidget* owner) : owner_(owner) {}
    bool ask(const QString& text) override;
    void notify(const QString& text) override;
    void showError(const QString& text) override;

private:
    QWidget* owner_;
};

// The executable's file name without folder, cut at its first full stop, every character after the
// first lower-cased: "/opt/zelmara/Zelmara.bin" gives "Zelmara".
QString applicationTitle(const QString& executablePath);
