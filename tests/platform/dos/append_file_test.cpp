// The log as a whole record: each line appended whole or not at all, a cut
// tail taken away before the next line, appends and the trim to the newest
// lines safe between programs sharing the log, nothing but a regular file
// written (and nothing waited on), permissions honoured whoever runs the
// program, every refusal with its own reason, and a link in the log's
// place followed wherever it leads.
#include "platform/dos/append_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <future>
#include <string>
#include <vector>

#include "tests/platform/dos/dos_fixture.h"

namespace {

class AppendFileTest : public DosTempTest {
protected:
    std::string Log() { return C + "/VARDLINK.log"; }
    static constexpr const char* DosLog = "C:\\VARDLINK.log";

    static std::vector<std::string> LinesOf(const std::string& bytes) {
        std::vector<std::string> lines;
        std::size_t at = 0;
        while (at < bytes.size()) {
            const std::size_t lf = bytes.find('\n', at);
            if (lf == std::string::npos) {
                lines.push_back(bytes.substr(at) + "<cut>");
                break;
            }
            std::string l = bytes.substr(at, lf - at);
            if (!l.empty() && l.back() == '\r') l.pop_back();
            lines.push_back(l);
            at = lf + 1;
        }
        return lines;
    }
    static std::string Numbered(const char* what, int from, int to) {
        std::string s;
        for (int i = from; i <= to; ++i) s += std::string(what) + " " + std::to_string(i) + "\r\n";
        return s;
    }
};

// A line cut off by a crash or a full disk is not the start of the next.
TEST_F(AppendFileTest, ACutTailIsTakenAwayBeforeTheNextLine) {
    WriteHost(Log(), "old 1\r\nold 2\r\n2027-01-02; 10:00:0");
    std::string reason;
    ASSERT_EQ(AppendLineKeepingLast(DosLog, "new", 1000, reason), 0) << reason;
    EXPECT_EQ(ReadHost(Log()), "old 1\r\nold 2\r\nnew\r\n");
}

// On a full disk the line that does not fit is not left half in the log,
// the reason says so, and the next line after room was made is whole.
TEST_F(AppendFileTest, OnAFullDiskALineIsWholeOrNotThere) {
    const std::string F = Base + "/full";
    ScopedTmpfs disk(F, "64k");
    if (!disk.Mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
    SetDriveTable({{'C', C}, {'F', F}});
    // The log ends 100 bytes short of a page, and the disk is full behind it.
    const std::string old = std::string(3994, 'o') + "\r\n";
    WriteHost(F + "/VARDLINK.log", old);
    ScopedTmpfs::Fill(F);
    const std::string line(300, 'L');
    std::string reason;
    EXPECT_NE(AppendLineKeepingLast("F:\\VARDLINK.log", line, 1000, reason), 0);
    EXPECT_NE(reason.find("No space left on device"), std::string::npos) << reason;
    EXPECT_EQ(ReadHost(F + "/VARDLINK.log").size(), old.size()) << "nothing of the line stays";
    for (int i = 0; unlink((F + "/fill" + std::to_string(i)).c_str()) == 0; ++i) {
    }
    ASSERT_EQ(AppendLineKeepingLast("F:\\VARDLINK.log", "next", 1000, reason), 0) << reason;
    const std::string now = ReadHost(F + "/VARDLINK.log");
    EXPECT_EQ(now.size(), old.size() + 6);
    EXPECT_EQ(now.substr(old.size() - 2), "\r\nnext\r\n");
}

// Two programs sharing the log at its limit: every append of each is in
// the log, in its order, and each was reported as written; the trim drops
// only the oldest lines.
TEST_F(AppendFileTest, TwoProgramsAppendingAtTheLimitLoseNoLine) {
    constexpr int kEach = 200;
    WriteHost(Log(), Numbered("old", 1, 1000));
    int pipes[2];
    ASSERT_EQ(pipe(pipes), 0);
    std::vector<pid_t> kids;
    for (int k = 0; k < 2; ++k) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int failed = 0;
            std::string reason;
            for (int i = 1; i <= kEach; ++i)
                if (AppendLineKeepingLast(DosLog, "p" + std::to_string(k) + " " + std::to_string(i),
                                          1000, reason) != 0)
                    ++failed;
            const ssize_t w = write(pipes[1], &failed, sizeof failed);
            _exit(w == sizeof failed ? 0 : 1);
        }
        kids.push_back(pid);
    }
    close(pipes[1]);
    for (pid_t pid : kids) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (int k = 0; k < 2; ++k) {
        int failed = -1;
        ASSERT_EQ(read(pipes[0], &failed, sizeof failed), static_cast<ssize_t>(sizeof failed));
        EXPECT_EQ(failed, 0) << "an append reported as not written";
    }
    close(pipes[0]);

    const auto lines = LinesOf(ReadHost(Log()));
    EXPECT_EQ(lines.size(), 1000u);
    int next[2] = {1, 1}, old = 0;
    for (const std::string& l : lines) {
        if (l.rfind("old ", 0) == 0) {
            EXPECT_EQ(next[0] + next[1], 2) << "an old line after a new one: " << l;
            ++old;
            continue;
        }
        const int k = l[1] - '0';
        ASSERT_TRUE(l.size() > 3 && l[0] == 'p' && (k == 0 || k == 1)) << l;
        EXPECT_EQ(l, "p" + std::to_string(k) + " " + std::to_string(next[k])) << "out of order";
        next[k] = std::stoi(l.substr(3)) + 1;
    }
    EXPECT_EQ(next[0], kEach + 1) << "lines of the first program lost";
    EXPECT_EQ(next[1], kEach + 1) << "lines of the second program lost";
    EXPECT_EQ(old, 1000 - 2 * kEach);
    EXPECT_EQ(lines.front(), "old " + std::to_string(2 * kEach + 1)) << "the oldest went";
}

// Nothing but a regular file is written, and none is waited on: a FIFO of
// the log's name would hold the whole program in its open.
TEST_F(AppendFileTest, AFifoIsRefusedWithoutWaitingOnIt) {
    ASSERT_EQ(mkfifo(Log().c_str(), 0644), 0);
    auto append = std::async(std::launch::async, [] {
        std::string reason;
        const int rc = AppendLineKeepingLast(DosLog, "line", 1000, reason);
        return std::make_pair(rc, reason);
    });
    if (append.wait_for(std::chrono::seconds(3)) != std::future_status::ready) {
        // Free it, or the test would never end.
        const int fd = open(Log().c_str(), O_RDONLY | O_NONBLOCK);
        append.wait();
        if (fd >= 0) close(fd);
        FAIL() << "the append waits on the FIFO";
    }
    const auto [rc, reason] = append.get();
    EXPECT_NE(rc, 0);
    EXPECT_EQ(reason, "It is not a plain file");
}

// Each refusal says its own reason in full; a read-only log is not
// written even by a program that could (the superuser).
TEST_F(AppendFileTest, EachRefusalSaysWhyAndAReadOnlyLogIsNotWritten) {
    WriteHost(Log(), "kept\r\n");
    ASSERT_EQ(chmod(Log().c_str(), 0444), 0);
    std::string reason;
    EXPECT_NE(AppendLineKeepingLast(DosLog, "line", 1000, reason), 0);
    EXPECT_EQ(reason, "It is read-only");
    EXPECT_EQ(ReadHost(Log()), "kept\r\n");

    ASSERT_EQ(mkdir((C + "/DIR.LOG").c_str(), 0755), 0);
    EXPECT_NE(AppendLineKeepingLast("C:\\DIR.LOG", "line", 1000, reason), 0);
    EXPECT_EQ(reason, "It is a directory");

    EXPECT_NE(AppendLineKeepingLast("C:\\NOWHERE\\VARDLINK.log", "line", 1000, reason), 0);
    EXPECT_EQ(reason, "Path not found");

    ASSERT_EQ(symlink("VARDLINK.log", (C + "/LOOP.LOG").c_str()), 0);
    ASSERT_EQ(unlink(Log().c_str()), 0);
    ASSERT_EQ(symlink("LOOP.LOG", Log().c_str()), 0);
    EXPECT_NE(AppendLineKeepingLast(DosLog, "line", 1000, reason), 0);
    EXPECT_EQ(reason, "Cannot follow the link: Too many levels of symbolic links");
}

// The log is the program's own file: a link in its place is followed out
// of every drive, and the trim replaces the file it leads to, not the link.
TEST_F(AppendFileTest, ALogBehindALinkIsWrittenWhereItLeadsAndTheLinkStays) {
    const std::string var = Base + "/var-log"; // on no drive
    ASSERT_EQ(mkdir(var.c_str(), 0755), 0);
    ASSERT_EQ(symlink((var + "/vardlink.log").c_str(), Log().c_str()), 0);
    std::string reason;
    ASSERT_EQ(AppendLineKeepingLast(DosLog, "first", 3, reason), 0) << reason;
    EXPECT_EQ(ReadHost(var + "/vardlink.log"), "first\r\n") << "created where the link leads";
    for (const char* l : {"second", "third", "fourth"})
        ASSERT_EQ(AppendLineKeepingLast(DosLog, l, 3, reason), 0) << reason;
    EXPECT_EQ(ReadHost(var + "/vardlink.log"), "second\r\nthird\r\nfourth\r\n");
    struct stat st {};
    ASSERT_EQ(lstat(Log().c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the trim keeps the link";
}

} // namespace
