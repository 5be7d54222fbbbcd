// What a killed writer leaves (SIGKILL or a power cut just before the final
// rename) is removed the next time the program writes in that folder, or at
// start in its own folder; a temporary whose writer still runs, or that
// another machine is writing on a shared drive, is never touched.
#include "dos_fixture.h"

#include "platform/dos/dos_error.h"
#include "platform/dos/replacing_file.h"
#include "platform/dos/temporary_names.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class OrphanedTemporaries : public DosTempTest {
protected:
    void SetUp() override {
        DosTempTest::SetUp();
        ForgetTemporarySweeps();
    }
    void TearDown() override {
        ReplacingFilesUseNamedTemporaries(false);
        DosTempTest::TearDown();
    }
    // A child that writes a megabyte over D:\PROG.NC through a named
    // temporary and then stops (SIGSTOP: still running) or dies by SIGKILL.
    pid_t Writer(int sig) {
        const pid_t pid = fork();
        if (pid == 0) {
            ReplacingFilesUseNamedTemporaries(true);
            ReplacingFile f;
            if (f.Begin("D:\\PROG.NC") != deOk) _exit(2);
            std::string mb(1 << 20, 'x');
            uint32_t done = 0;
            f.Write(mb.data(), uint32_t(mb.size()), done);
            raise(sig);
            _exit(3);
        }
        return pid;
    }
    std::vector<std::string> Temporaries(const std::string& dir) {
        std::vector<std::string> out;
        for (const std::string& e : Entries(dir))
            if (e.rfind(".vd", 0) == 0) out.push_back(e);
        return out;
    }
    int SaveIn(const std::string& dosPath) {
        ReplacingFile f;
        int rc = f.Begin(dosPath);
        uint32_t done = 0;
        if (rc == deOk) rc = f.Write("new", 3, done);
        return rc ? rc : f.Commit(false);
    }
};

TEST_F(OrphanedTemporaries, AKilledWritersTemporaryGoesAtTheNextWriteThereARunningOnesStays) {
    WriteHost(D + "/PROG.NC", "old");
    const pid_t stopped = Writer(SIGSTOP);
    ASSERT_GT(stopped, 0);
    int status = 0;
    ASSERT_EQ(waitpid(stopped, &status, WUNTRACED), stopped);
    ASSERT_TRUE(WIFSTOPPED(status));
    const std::vector<std::string> running = Temporaries(D);
    ASSERT_EQ(running.size(), 1u);

    const pid_t killed = Writer(SIGKILL);
    ASSERT_EQ(waitpid(killed, &status, 0), killed);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(Temporaries(D).size(), 2u) << "a SIGKILL leaves its temporary";
    // Another machine's (a shared drive) and one of a form this program
    // never made stay as they are.
    WriteHost(D + "/.vdtmp-1-00000000-00000000-1-1", "another machine's");
    WriteHost(D + "/.vdtmp-999999-1-1", "unknown form");

    EXPECT_EQ(SaveIn("D:\\OTHER.NC"), deOk);
    std::vector<std::string> expected = running;
    expected.push_back(".vdtmp-1-00000000-00000000-1-1");
    expected.push_back(".vdtmp-999999-1-1");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Temporaries(D), expected);
    EXPECT_EQ(ReadHost(D + "/PROG.NC"), "old");

    kill(stopped, SIGKILL);
    waitpid(stopped, &status, 0);
}

// The program's own folder is cleaned at start, before anything is written.
TEST_F(OrphanedTemporaries, TheProgramsOwnFolderIsCleanedAtStart) {
    WriteHost(C + "/VARDLINK.CFG", "settings");
    int status = 0;
    const pid_t pid = fork();
    if (pid == 0) {
        ReplacingFilesUseNamedTemporaries(true);
        ReplacingFile f;
        if (f.Begin("C:\\VARDLINK.CFG") != deOk) _exit(2);
        uint32_t done = 0;
        f.Write("0123456789ab", 12, done);
        raise(SIGKILL);
        _exit(3);
    }
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_EQ(Temporaries(C).size(), 1u);
    RemoveOrphanedTemporaries("C:\\");
    EXPECT_EQ(Temporaries(C), std::vector<std::string>{});
    EXPECT_EQ(ReadHost(C + "/VARDLINK.CFG"), "settings");
}

} // namespace
