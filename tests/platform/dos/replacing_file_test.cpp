// Replacing writes: the old file, or none, until the new one is complete;
// the entry the operator agreed to and no other; nothing left behind by a
// process that dies halfway.
#include "dos_fixture.h"

#include "platform/dos/dos_error.h"
#include "platform/dos/find.h"
#include "platform/dos/replacing_file.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Replacing = DosTempTest;

int WriteAll(ReplacingFile& f, const std::string& data) {
    uint32_t done = 0;
    int rc = f.Write(data.data(), uint32_t(data.size()), done);
    return rc ? rc : done == data.size() ? deOk : deDiskWrite;
}

TEST_F(Replacing, TheTargetIsTheOldFileUntilCommitAndKeepsItsPermissions) {
    WriteHost(C + "/PROG.NC", "old");
    ASSERT_EQ(chmod((C + "/PROG.NC").c_str(), 0604), 0);
    ReplacingFile f;
    ASSERT_EQ(f.Begin("C:\\PROG.NC"), deOk);
    ASSERT_EQ(WriteAll(f, "new program"), deOk);
    EXPECT_EQ(ReadHost(C + "/PROG.NC"), "old");
    EXPECT_EQ(Entries(C), std::vector<std::string>{"PROG.NC"}) << "the temporary has no name";
    ASSERT_EQ(f.Commit(true), deOk);
    EXPECT_EQ(ReadHost(C + "/PROG.NC"), "new program");
    struct stat st {};
    ASSERT_EQ(stat((C + "/PROG.NC").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
}

// The rules of the commander's copies: a name free when asked must still be
// free, an entry agreed to must still be that entry.
TEST_F(Replacing, WhatAppearedOrChangedMeanwhileIsNeverReplaced) {
    {
        ReplacingFile f;
        ASSERT_EQ(f.BeginHostName("C:\\", "Long Name.nc", rrAbsent), deOk);
        ASSERT_EQ(WriteAll(f, "ours"), deOk);
        WriteHost(C + "/Long Name.nc", "appeared meanwhile");
        EXPECT_EQ(f.Commit(false), deAccessDenied);
        EXPECT_EQ(ReadHost(C + "/Long Name.nc"), "appeared meanwhile");
    }
    WriteHost(C + "/T.NC", "agreed to");
    SearchRec rec;
    ASSERT_EQ(FindHostEntry("C:\\", "T.NC", rec), deOk);
    {
        ReplacingFile f;
        ASSERT_EQ(f.BeginHostName("C:\\", "T.NC", rrSame, &rec.Host), deOk);
        ASSERT_EQ(WriteAll(f, "ours"), deOk);
        WriteHost(C + "/OTHER", "another file");
        ASSERT_EQ(rename((C + "/OTHER").c_str(), (C + "/T.NC").c_str()), 0);
        EXPECT_EQ(f.Commit(false), deFileNotFound);
        EXPECT_EQ(ReadHost(C + "/T.NC"), "another file");
    }
    EXPECT_EQ(Entries(C), (std::vector<std::string>{"Long Name.nc", "T.NC"}));
}

// A process killed in the middle of a replacing write (SIGKILL, or a signal
// it does not catch) leaves the old file and nothing else; where temporaries
// must have names, every signal that can be caught removes it, and the one
// SIGKILL leaves is hidden and shown by no listing.
TEST_F(Replacing, AProcessKilledHalfwayLeavesTheOldFileAndNothingElse) {
    WriteHost(C + "/PROG.NC", "the old program");
    for (bool named : {false, true})
        for (int sig : {SIGKILL, SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
            pid_t pid = fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                ReplacingFilesUseNamedTemporaries(named);
                ReplacingFile f;
                if (f.Begin("C:\\PROG.NC") != deOk) _exit(2);
                std::string half(100000, 'x');
                uint32_t done = 0;
                f.Write(half.data(), uint32_t(half.size()), done);
                raise(sig);
                _exit(3);
            }
            int status = 0;
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
            ASSERT_TRUE(WIFSIGNALED(status)) << sig;
            EXPECT_EQ(ReadHost(C + "/PROG.NC"), "the old program") << sig;
            std::vector<std::string> left = Entries(C);
            if (named && sig == SIGKILL) {
                ASSERT_EQ(left.size(), 2u);
                EXPECT_EQ(left[0].rfind(".vdtmp-", 0), 0u) << left[0];
                std::vector<std::string> listed;
                SearchRec rec;
                for (int rc = FindFirst("C:\\*.*", faAnyFile, rec); rc == deOk; rc = FindNext(rec))
                    listed.push_back(rec.Name);
                EXPECT_EQ(listed, std::vector<std::string>{"PROG.NC"});
                unlink((C + "/" + left[0]).c_str());
            } else {
                EXPECT_EQ(left, std::vector<std::string>{"PROG.NC"})
                    << sig << (named ? " named" : "");
            }
        }
}

} // namespace
