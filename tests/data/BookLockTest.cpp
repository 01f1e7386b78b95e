/*
 * Checks BookLock, the "<book>.lock" file that marks a book as open and records "pid", "host" and
 * "since". Competing copies are real child processes made by SecondCopy, which talks to each child
 * over two pipes. The child reports its outcome as one digit and holds the lock until the parent
 * closes its pipe end, or until it is killed and leaves its record behind. The cases cover the
 * record's content, takeovers decided by host and age, a symbolic link at the lock's place, and a
 * book reached through a link.
 */
#include "zelmara/data/BookLock.h"

#include "OrdinaryUser.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <ctime>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

using namespace zelmara;

namespace {

// One byte less than the buffer is passed, so the zero-filled last byte still ends the string if
// the name is cut short.
std::string thisHost() {
    char name[256] = {};
    ::gethostname(name, sizeof name - 1);
    return name;
}

// A second copy of the program: a child process that takes the book's lock, says how that went, and
// holds it until it is told to go or is killed.
class SecondCopy {
public:
    // If a pipe cannot be made, no child is forked; pid_ stays -1 and outcome_ stays NoLock.
    explicit SecondCopy(const std::filesystem::path& book) {
        int toParent[2];
        int toChild[2];
        if (::pipe(toParent) != 0 || ::pipe(toChild) != 0)
            return;
        pid_ = ::fork();
        // The child keeps only its own pipe ends and takes the lock. It then blocks in read until
        // the parent closes its write end, releases the lock and calls _exit, so the forked copy
        // runs none of the test framework's teardown.
        if (pid_ == 0) {
            ::close(toParent[0]);
            ::close(toChild[1]);
            BookLock lock = BookLock::take(book);
            // The outcome travels as the character '0' plus its enumerator value, and the parent
            // subtracts '0' to decode it.
            const char outcome = static_cast<char>('0' + static_cast<int>(lock.outcome()));
            [[maybe_unused]] const ssize_t told = ::write(toParent[1], &outcome, 1);
            char go;
            [[maybe_unused]] const ssize_t heard = ::read(toChild[0], &go, 1);
            lock.release();
            ::_exit(0);
        }
        ::close(toParent[1]);
        ::close(toChild[0]);
        fromChild_ = toParent[0];
        toChild_ = toChild[1];
        // This read blocks until the child has taken the lock, so the constructor returns only
        // once the outcome is known. If the child dies before writing, read returns 0 and outcome_
        // stays NoLock.
        char outcome = '?';
        if (::read(fromChild_, &outcome, 1) == 1)
            outcome_ = static_cast<BookLock::Outcome>(outcome - '0');
    }
    // The pipes must close before the wait: the child is blocked reading them, and waiting first
    // would never return.
    ~SecondCopy() {
        close();
        if (pid_ > 0)
            ::waitpid(pid_, nullptr, 0);
    }

    pid_t pid() const { return pid_; }
    BookLock::Outcome outcome() const { return outcome_; }
    // Ends the child as a closed program would: its lock released.
    void close() {
        if (toChild_ >= 0) {
            ::close(toChild_);
            ::close(fromChild_);
            toChild_ = fromChild_ = -1;
        }
    }
    // Ends it as a crash would: its lock file left behind.
    void kill() {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
        close();
    }

private:
    pid_t pid_ = -1;
    int fromChild_ = -1;
    int toChild_ = -1;
    BookLock::Outcome outcome_ = BookLock::Outcome::NoLock;
};

class BookLockTest : public zelmara::test::TempFolder {
protected:
    void SetUp() override {
        TempFolder::SetUp();
        book = folder / "book.dat";
        writeFile(book, "a book");
    }
    std::filesystem::path book;
};

TEST_F(BookLockTest, secondProcess_isToldWhoHoldsTheBook_untilTheFirstCloses) {
    const auto before = static_cast<std::int64_t>(std::time(nullptr));
    BookLock lock = BookLock::take(book);
    ASSERT_EQ(lock.outcome(), BookLock::Outcome::Taken);
    EXPECT_TRUE(lock.held());
    EXPECT_EQ(BookLock::lockFileOf(book), folder / "book.dat.lock");
    // The "since" value is read back from the file itself, so only the pid and host lines are
    // fixed by the test.
    EXPECT_EQ(
        readFile(folder / "book.dat.lock"),
        "pid " + std::to_string(::getpid()) + "\nhost " + thisHost() + "\nsince " +
            readFile(folder / "book.dat.lock").substr(readFile(folder / "book.dat.lock").rfind(' ') + 1));

    {
        const SecondCopy second(book);
        EXPECT_EQ(second.outcome(), BookLock::Outcome::HeldByOther);
    }
    // Within this process a second take is another copy too.
    const BookLock again = BookLock::take(book);
    ASSERT_EQ(again.outcome(), BookLock::Outcome::HeldByOther);
    ASSERT_TRUE(again.owner());
    EXPECT_EQ(again.owner()->pid, ::getpid());
    EXPECT_EQ(again.owner()->host, thisHost());
    EXPECT_GE(again.owner()->since, before);
    EXPECT_FALSE(again.held());

    lock.release();
    EXPECT_FALSE(std::filesystem::exists(folder / "book.dat.lock"));
    SecondCopy second(book);
    EXPECT_EQ(second.outcome(), BookLock::Outcome::Taken);
    // Once the child holds the lock, a take in this process reports HeldByOther.
    EXPECT_EQ(BookLock::take(book).outcome(), BookLock::Outcome::HeldByOther);
    second.close();
}

// The killed child's record names a process that is gone. The lock is taken over, the old pid is
// reported, and the record is rewritten with this process's pid.
TEST_F(BookLockTest, lockOfAKilledProcess_isTakenOver_andTheCallerToldWhose) {
    SecondCopy crashed(book);
    ASSERT_EQ(crashed.outcome(), BookLock::Outcome::Taken);
    const pid_t crashedPid = crashed.pid();
    crashed.kill();
    ASSERT_TRUE(std::filesystem::exists(folder / "book.dat.lock"));

    const BookLock lock = BookLock::take(book);
    EXPECT_EQ(lock.outcome(), BookLock::Outcome::TakenOverStale);
    ASSERT_TRUE(lock.owner());
    EXPECT_EQ(lock.owner()->pid, crashedPid);
    EXPECT_TRUE(lock.held());
    EXPECT_EQ(readFile(folder / "book.dat.lock").rfind("pid " + std::to_string(::getpid()) + "\n", 0), 0u);
}

// Lock files left as a record alone, held by no process here.
TEST_F(BookLockTest, recordWithoutAHolder_isStaleUnlessAnotherHostsAndRecent) {
    const auto now = static_cast<std::int64_t>(std::time(nullptr));
    struct Case {
        const char* what;
        std::string record;
        BookLock::Outcome outcome;
    };
    const Case cases[] = {
        {"this host, its process gone",
         "pid 999999\nhost " + thisHost() + "\nsince " + std::to_string(now) + "\n",
         BookLock::Outcome::TakenOverStale},
        {"another host, an hour ago", "pid 42\nhost elsewhere\nsince " + std::to_string(now - 3600) + "\n",
         BookLock::Outcome::HeldByOther},
        {"another host, two days ago",
         "pid 42\nhost elsewhere\nsince " + std::to_string(now - 2 * 86400) + "\n",
         BookLock::Outcome::TakenOverStale},
        {"damaged", "pid x\nhost\n", BookLock::Outcome::TakenOverStale},
        {"empty", "", BookLock::Outcome::Taken},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(folder / "book.dat.lock", c.record);
        BookLock lock = BookLock::take(book);
        EXPECT_EQ(lock.outcome(), c.outcome);
        if (c.outcome == BookLock::Outcome::HeldByOther) {
            ASSERT_TRUE(lock.owner());
            EXPECT_EQ(lock.owner()->host, "elsewhere");
            EXPECT_EQ(readFile(folder / "book.dat.lock"), c.record);
        }
        lock.release();
    }
}

// A symbolic link at the lock's place yields NoLock with a reason, and the file it points to keeps
// its bytes.
TEST_F(BookLockTest, whereNoLockCanBeMade_theBookIsNotBlocked) {
    // A symbolic link at the lock's place is not followed: it could lead to any file.
    writeFile(folder / "other", "untouched");
    std::filesystem::create_symlink(folder / "other", folder / "book.dat.lock");
    const BookLock throughLink = BookLock::take(book);
    EXPECT_EQ(throughLink.outcome(), BookLock::Outcome::NoLock);
    EXPECT_FALSE(throughLink.reason().empty());
    EXPECT_EQ(readFile(folder / "other"), "untouched");
    std::filesystem::remove(folder / "book.dat.lock");

    // A folder this user may not write: no lock, and said why; one held there is still seen.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all |
                                             std::filesystem::perms::others_read |
                                             std::filesystem::perms::others_exec);
    // Runs as another user: the outcome as its enumerator number, then the reason.
    const auto asUser = [&] {
        const BookLock lock = BookLock::take(book);
        return std::to_string(static_cast<int>(lock.outcome())) + " " + lock.reason();
    };
    // The folder's mode lets other users read and enter it but not create files in it. An empty
    // optional means no other user could be run as.
    const std::optional<std::string> closed = zelmara::test::asOrdinaryUser(asUser);
    if (!closed)
        GTEST_SKIP() << "no ordinary user to run as";
    EXPECT_EQ(*closed, std::to_string(static_cast<int>(BookLock::Outcome::NoLock)) + " Permission denied");
    // While this process holds the lock, the other user still sees HeldByOther, even though it
    // could not have created the file itself.
    const BookLock held = BookLock::take(book);
    ASSERT_EQ(held.outcome(), BookLock::Outcome::Taken);
    EXPECT_EQ(*zelmara::test::asOrdinaryUser(asUser),
              std::to_string(static_cast<int>(BookLock::Outcome::HeldByOther)) + " Permission denied");
}

// The link is followed to the real book, so the lock file is made beside "book.dat", and taking
// the real path then finds it held.
TEST_F(BookLockTest, bookThroughASymbolicLink_isLockedBesideItsFile) {
    std::filesystem::create_directory(folder / "elsewhere");
    std::filesystem::create_symlink(book, folder / "elsewhere" / "link.dat");
    const BookLock lock = BookLock::take(folder / "elsewhere" / "link.dat");
    EXPECT_EQ(lock.outcome(), BookLock::Outcome::Taken);
    EXPECT_TRUE(std::filesystem::exists(folder / "book.dat.lock"));
    EXPECT_EQ(BookLock::take(book).outcome(), BookLock::Outcome::HeldByOther);
}

} // namespace
