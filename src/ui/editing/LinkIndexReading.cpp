#include "LinkIndexReading.h"

#include "EditedBook.h"

#include <QElapsedTimer>

namespace {

// Well under the 30 ms a window may stall; an article is read whole, however long.
constexpr qint64 kSliceNanoseconds = 2'000'000;
constexpr std::size_t kReadBytes = 32 << 10;

} // namespace

LinkIndexReading::LinkIndexReading(EditedBook& book, QObject* parent) : QObject(parent), book_(book) {
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, &LinkIndexReading::readSlice);
}

void LinkIndexReading::start() {
    timer_.start();
}

void LinkIndexReading::readSlice() {
    QElapsedTimer clock;
    clock.start();
    for (Subject subject : kSubjects) {
        zelmara::LinkIndex& links = book_.links(subject);
        while (!links.buildSome(kReadBytes))
            if (clock.nsecsElapsed() >= kSliceNanoseconds)
                return;
    }
    timer_.stop();
    done_ = true;
}
