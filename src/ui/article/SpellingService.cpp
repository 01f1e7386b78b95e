#include "SpellingService.h"

#include "common/FailureReason.h"
#include "zelmara/data/Error.h"
#include "zelmara/writing/SpellChecker.h"

#include <QMetaObject>

namespace {

// Dictionaries installed elsewhere are found as Hunspell's own tools find them: the first folder
// of DICPATH.
std::filesystem::path dictionaryFolder() {
    const QString listed = qEnvironmentVariable("DICPATH").section(QLatin1Char(':'), 0, 0);
    return listed.isEmpty() ? std::filesystem::path(zelmara::kSystemDictionaryFolder)
                            : std::filesystem::path(listed.toStdString());
}

} // namespace

SpellingService::SpellingService(std::filesystem::path personalWordList, QObject* parent)
    : QObject(parent), personalWordList_(std::move(personalWordList)) {}

SpellingService::~SpellingService() = default;

void SpellingService::load() {
    if (loading_)
        return;
    loading_ = true;
    loader_ = std::jthread([this, path = personalWordList_, folder = dictionaryFolder()] {
        std::shared_ptr<zelmara::SpellChecker> checker;
        QString failure;
        // The one place a loading failure is caught: it reaches the window's thread as text.
        try {
            checker = std::make_shared<zelmara::SpellChecker>(path, folder);
        } catch (const zelmara::Error& error) {
            failure = errorText(error);
        } catch (const std::exception& error) {
            failure = failureReason(error);
        }
        QMetaObject::invokeMethod(
            this,
            [this, checker = std::move(checker), failure = std::move(failure)]() mutable {
                checker_ = std::move(checker);
                failure_ = std::move(failure);
                emit loaded();
            },
            Qt::QueuedConnection);
    });
}

void SpellingService::check(std::string text) {
    cancel();
    if (!checker_)
        return;
    const std::uint64_t generation = ++generation_;
    worker_ =
        std::jthread([this, generation, checker = checker_, text = std::move(text)](std::stop_token stop) {
            std::vector<zelmara::TextWord> unknown = checker->unknownWords(text, stop);
            if (stop.stop_requested())
                return;
            QMetaObject::invokeMethod(
                this,
                [this, generation, unknown = std::move(unknown)] {
                    if (generation == generation_)
                        emit checked(unknown);
                },
                Qt::QueuedConnection);
        });
}

// No wait here: a keystroke only asks the running check to stop; the next check joins it.
void SpellingService::cancel() {
    ++generation_;
    worker_.request_stop();
}
