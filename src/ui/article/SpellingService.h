#pragma once

// Spell-checking for the editor, kept off the window's thread: the dictionaries load on a worker once,
// and each check of the text runs on a worker of its own, stopped when a newer text comes.

#include "zelmara/writing/TextWords.h"

#include <QObject>
#include <QString>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace zelmara {
class SpellChecker;
}

class SpellingService : public QObject {
    Q_OBJECT
public:
    explicit SpellingService(std::filesystem::path personalWordList, QObject* parent = nullptr);
    ~SpellingService() override;

    // Starts loading the dictionaries unless that has begun already; `loaded` follows.
    void load();
    // Null until loaded, and when loading failed.
    zelmara::SpellChecker* checker() const { return checker_.get(); }
    // Why loading failed, empty while it has not.
    const QString& failure() const { return failure_; }

    // Checks `text` (editor bytes) on a worker; `checked` follows unless a newer check or cancel() came.
    void check(std::string text);
    void cancel();

signals:
    void loaded();
    void checked(const std::vector<zelmara::TextWord>& unknown);

private:
    std::filesystem::path personalWordList_;
    std::shared_ptr<zelmara::SpellChecker> checker_;
    QString failure_;
    std::uint64_t generation_ = 0;
    bool loading_ = false;
    // Declared last: joined first when the service goes, before what the workers use.
    std::jthread loader_;
    std::jthread worker_;
};
