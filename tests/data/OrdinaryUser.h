#pragma once

// File permissions do not stop root, so checks of them mean nothing when the tests run as root.
// Then they run in a child process that has become the ordinary user "nobody".

#include <exception>
#include <functional>
#include <optional>
#include <string>

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zelmara::test {

// Runs `action` as an ordinary user and returns what it returns; nothing when the tests run as root
// and there is no user "nobody" to become. Files the action uses must be open to that user.
inline std::optional<std::string> asOrdinaryUser(const std::function<std::string()>& action) {
    if (::geteuid() != 0)
        return action();
    const passwd* user = ::getpwnam("nobody");
    if (!user)
        return std::nullopt;
    const uid_t uid = user->pw_uid;
    const gid_t gid = user->pw_gid;
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return "no pipe to the child";
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return "no child process";
    }
    if (child == 0) {
        ::close(pipeFds[0]);
        std::string result;
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) {
            result = "could not become nobody";
        } else {
            try {
                result = action();
            } catch (const std::exception& e) {
                result = std::string("exception: ") + e.what();
            }
        }
        for (std::size_t at = 0; at < result.size();) {
            const ssize_t n = ::write(pipeFds[1], result.data() + at, result.size() - at);
            if (n <= 0)
                break;
            at += static_cast<std::size_t>(n);
        }
        ::_exit(0); // nothing of the test program's own ending may run twice
    }
    ::close(pipeFds[1]);
    std::string result;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        result.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return result;
}

} // namespace zelmara::test
