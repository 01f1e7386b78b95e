#pragma once

// Two independent jobs on a large book (reading its two sections, writing its two trees) run at once
// on two cores.

#include <exception>
#include <thread>

namespace zelmara::detail {

// Runs `one` here and `other` on a thread of its own when `together`, else one after the other; an
// exception from either is rethrown here once both are done.
template <class One, class Other> void runBoth(bool together, One one, Other other) {
    if (!together) {
        one();
        other();
        return;
    }
    std::exception_ptr failed;
    {
        std::jthread helper([&] {
            try {
                other();
            } catch (...) {
                failed = std::current_exception();
            }
        });
        one();
    }
    if (failed)
        std::rethrow_exception(failed);
}

} // namespace zelmara::detail
