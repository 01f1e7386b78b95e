// zelmara-start-timer PROGRAM [ARGUMENTS...]: starts a fresh process of the program, asks it to say
// when its first article has been painted (ZELMARA_REPORT_FIRST_PAINT), ends it there and prints what
// the start cost: the wall time from just before the process was created to that moment, and the
// process's peak resident memory and CPU time as the kernel counted them (wait4).
//
// Output, one line: seconds_to_first_paint peak_rss_kb user_seconds system_seconds

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr std::string_view kReport = "zelmara: first article painted at ";

double monotonicSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: zelmara-start-timer PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        std::perror("pipe");
        return 1;
    }
    const double started = monotonicSeconds();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        return 1;
    }
    if (child == 0) {
        // The program's errors and the report share its standard error.
        dup2(pipeFds[1], STDERR_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        setenv("ZELMARA_REPORT_FIRST_PAINT", "1", 1);
        execv(argv[1], argv + 1);
        std::perror("exec");
        _exit(127);
    }
    close(pipeFds[1]);

    FILE* childErr = fdopen(pipeFds[0], "r");
    double painted = -1;
    char* line = nullptr;
    std::size_t capacity = 0;
    while (getline(&line, &capacity, childErr) > 0) {
        const std::string_view text(line);
        if (text.starts_with(kReport)) {
            painted = std::strtod(line + kReport.size(), nullptr);
            break;
        }
        std::fputs(line, stderr);
    }
    std::free(line);
    kill(child, SIGKILL);
    fclose(childErr);

    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    if (painted < 0) {
        std::fprintf(stderr, "the program ended without painting an article\n");
        return 1;
    }
    std::printf("%.3f %ld %.2f %.2f\n", painted - started, usage.ru_maxrss, seconds(usage.ru_utime),
                seconds(usage.ru_stime));
    return 0;
}
