#include "dos_fixture.h"

#include "platform/dos/dos_error.h"
#include "platform/dos/host_path.h"
#include "platform/dos/memory.h"
#include "platform/dos/program_path.h"
#include "platform/dos/run_error.h"

namespace {

TEST(Memory, ServicesCanBeReplaced) {
    // 65519 is one below the 65520 that the host's own service reaches at least, so this answer
    // can only come from the replacement.
    SetMemoryService({[] { return int32_t(65519); }, [] { return true; }});
    EXPECT_EQ(MaxAvail(), 65519);
    EXPECT_TRUE(LowMemory());
    SetMemoryService({nullptr, [] { return false; }}); // the host's block size stays
    EXPECT_GE(MaxAvail(), 65520);
    EXPECT_FALSE(LowMemory());
    ResetMemoryService();
    EXPECT_GE(MaxAvail(), 65520);
    EXPECT_FALSE(LowMemory());
}

TEST(RunErrorDeathTest, RestoresTheTerminalPrintsTheLineAndExitsWithTheCode) {
    EXPECT_EQ(RunErrorLine(100, "C:\\CNC\\VARDLINK.ini", "Disk read error"),
              "Runtime error 100: C:\\CNC\\VARDLINK.ini: Disk read error");
    // The statement runs in a child process, so the hook set in it is gone by the next check. The
    // order of the text shows that the hook ran before the line was printed.
    EXPECT_EXIT(
        {
            SetRunErrorHook([] { fputs("terminal restored\n", stderr); });
            RunError(100, "C:\\CNC\\VARDLINK.ini", "Disk read error");
        },
        ::testing::ExitedWithCode(100),
        "terminal restored\nRuntime error 100: C:.CNC.VARDLINK\\.ini: Disk read error");
    EXPECT_EXIT(RunError(5, "C:\\X", "Access denied"), ::testing::ExitedWithCode(5),
                "^Runtime error 5: C:.X: Access denied\n$");
}

using Program = DosTempTest;

TEST_F(Program, ItsPathIsADosPathThroughTheDriveTable) {
    char real[PATH_MAX];
    ASSERT_NE(realpath("/proc/self/exe", real), nullptr);
    SetDriveTable({{'C', "/"}});
    std::string dos;
    ASSERT_EQ(ProgramPath(dos), deOk);
    ASSERT_GE(dos.size(), 4u);
    EXPECT_EQ(dos.substr(0, 3), "C:\\");
    EXPECT_EQ(dos.find('/'), std::string::npos);
    std::string host;
    ASSERT_EQ(DosToHostPath(dos, host), deOk);
    EXPECT_EQ(host, real);
    // No drive holds the program's folder: the highest free letter is
    // mapped to it, so settings and help are still found beside it.
    SetDriveTable({{'C', C}, {'Z', D}});
    // Z is taken, so Y is the highest letter left.
    ASSERT_EQ(ProgramPath(dos), deOk);
    EXPECT_EQ(dos.substr(0, 3), "Y:\\");
    ASSERT_EQ(DosToHostPath(dos, host), deOk);
    EXPECT_EQ(host, real);
}

TEST_F(Program, HostPathsShowTheirAliases) {
    ASSERT_EQ(mkdir((C + "/Long folder name").c_str(), 0755), 0);
    WriteHost(C + "/Long folder name/tool.exe", "");
    char real[PATH_MAX];
    ASSERT_NE(realpath((C + "/Long folder name/tool.exe").c_str(), real), nullptr);
    std::string dos;
    ASSERT_EQ(HostToDosPath(real, dos), deOk);
    // The alias drops the blanks, upper-cases the first six letters and adds ~1; tool.exe fits 8.3
    // and keeps its case.
    EXPECT_EQ(dos, "C:\\LONGFO~1\\tool.exe");
}

// A file named on the command line: relative to the working folder, its
// folder resolved, the file itself named as its folder shows it; outside
// every drive, a free letter takes its folder, as for the program.
TEST_F(Program, CommandLineFilesAreDosPathsOfTheirFolder) {
    ASSERT_EQ(mkdir((C + "/cnc").c_str(), 0755), 0);
    WriteHost(C + "/cnc/prog.nc", "G01\n");
    WriteHost(C + "/cnc/long program name.nc", "G01\n");
    ASSERT_EQ(chdir((C + "/cnc").c_str()), 0);
    std::string dos;
    const std::pair<std::string, std::string> cases[] = {
        {"prog.nc", "C:\\cnc\\prog.nc"},
        {"./prog.nc", "C:\\cnc\\prog.nc"},
        {"../cnc/prog.nc", "C:\\cnc\\prog.nc"},
        {C + "/cnc/prog.nc", "C:\\cnc\\prog.nc"},
        {"long program name.nc", "C:\\cnc\\LONGPR~1.NC"},
        // Not there yet: named as given, for the loader to refuse.
        {"NEW.NC", "C:\\cnc\\NEW.NC"},
    };
    for (const auto& [arg, expected] : cases) {
        EXPECT_EQ(HostFileDosPath(arg, dos), deOk) << arg;
        EXPECT_EQ(dos, expected) << arg;
    }
    EXPECT_EQ(HostFileDosPath("nowhere/prog.nc", dos), dePathNotFound);
    EXPECT_EQ(HostFileDosPath("", dos), deFileNotFound);
    EXPECT_EQ(HostFileDosPath("..", dos), deFileNotFound);
    EXPECT_EQ(HostFileDosPath("cnc/", dos), deFileNotFound);
    WriteHost(Base + "/outside.nc", "");
    ASSERT_EQ(HostFileDosPath(Base + "/outside.nc", dos), deOk);
    EXPECT_EQ(dos, "Z:\\outside.nc");
    std::string host;
    ASSERT_EQ(DosToHostPath(dos, host), deOk);
    char real[PATH_MAX];
    ASSERT_NE(realpath((Base + "/outside.nc").c_str(), real), nullptr);
    EXPECT_EQ(host, real);
}

} // namespace
