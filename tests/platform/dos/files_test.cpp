#include "dos_fixture.h"

#include "platform/dos/dos_error.h"
#include "platform/dos/files.h"
#include "platform/dos/find.h"
#include "platform/dos/host_path.h"

#include <csignal>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>

namespace {

using Files = DosTempTest;

TEST_F(Files, OpenReadWriteSeek) {
    WriteHost(C + "/PROG.NC", "0123456789");
    DosFile f;
    ASSERT_EQ(f.Open("C:\\prog.nc", fmReadWrite), deOk);
    int32_t size = 0;
    ASSERT_EQ(f.FileSize(size), deOk);
    EXPECT_EQ(size, 10);
    ASSERT_EQ(f.Seek(4), deOk);
    uint32_t done = 0;
    ASSERT_EQ(f.BlockWrite("AB", 2, done), deOk);
    EXPECT_EQ(done, 2u);
    ASSERT_EQ(f.Seek(8), deOk);
    char buf[16];
    // The end of the file makes a short read, not an error.
    ASSERT_EQ(f.BlockRead(buf, sizeof buf, done), deOk);
    EXPECT_EQ(std::string(buf, done), "89");
    ASSERT_EQ(f.Close(), deOk);
    EXPECT_EQ(ReadHost(C + "/PROG.NC"), "0123AB6789");
    EXPECT_EQ(f.BlockRead(buf, 1, done), deFileNotOpen);

    ASSERT_EQ(f.Open("C:\\PROG.NC", fmRead), deOk);
    EXPECT_EQ(f.BlockWrite("x", 1, done), deAccessDenied);
    EXPECT_EQ(done, 0u);
}

TEST_F(Files, OpenFailures) {
    WriteHost(C + "/RO.NC", "r");
    ASSERT_EQ(chmod((C + "/RO.NC").c_str(), 0444), 0);
    ASSERT_EQ(mkdir((C + "/DIR").c_str(), 0755), 0);
    struct Case {
        const char* path;
        int mode;
        int rc;
    } cases[] = {
        {"C:\\NONE.NC", fmRead, deFileNotFound},
        {"C:\\NODIR\\X.NC", fmRead, dePathNotFound},
        {"C:\\RO.NC\\X.NC", fmRead, dePathNotFound},
        {"Q:\\X.NC", fmRead, deInvalidDrive},
        {"C:\\DIR", fmRead, deAccessDenied},
        {"C:\\", fmRead, deAccessDenied},
        {"C:\\RO.NC", fmWrite, deAccessDenied},
        {"C:\\RO.NC", fmReadWrite, deAccessDenied},
        {"C:\\RO.NC", fmRead, deOk},
        {"C:\\RO.NC", 7, deInvalidAccess},
    };
    for (const auto& c : cases) {
        DosFile f;
        EXPECT_EQ(f.Open(c.path, c.mode), c.rc) << c.path << " mode " << c.mode;
        EXPECT_EQ(f.IsOpen(), c.rc == deOk) << c.path;
    }
}

TEST_F(Files, CreateMakesOrTruncates) {
    DosFile f;
    ASSERT_EQ(f.Create("C:\\New.nc"), deOk);
    uint32_t done = 0;
    ASSERT_EQ(f.BlockWrite("hello", 5, done), deOk);
    ASSERT_EQ(f.Close(), deOk);
    EXPECT_EQ(ReadHost(C + "/New.nc"), "hello"); // spelled as given
    ASSERT_EQ(f.Create("C:\\NEW.NC"), deOk);     // the same file, truncated
    ASSERT_EQ(f.Close(), deOk);
    EXPECT_EQ(ReadHost(C + "/New.nc"), "");
    EXPECT_FALSE(HostExists(C + "/NEW.NC"));
    EXPECT_EQ(f.Create("C:\\A*.NC"), dePathNotFound);
    EXPECT_EQ(f.Create("C:\\NODIR\\A.NC"), dePathNotFound);
    WriteHost(C + "/RO.NC", "keep");
    ASSERT_EQ(chmod((C + "/RO.NC").c_str(), 0444), 0);
    EXPECT_EQ(f.Create("C:\\RO.NC"), deAccessDenied);
    EXPECT_EQ(ReadHost(C + "/RO.NC"), "keep");
}

TEST_F(Files, CreatingTheSourceThroughAnotherDriveIsRefused) {
    // E: shows the same folder as C:, as two names of one disk would.
    SetDriveTable({{'C', C}, {'D', D}, {'E', C}});
    WriteHost(C + "/SRC.NC", "the source");
    DosFile src, dst;
    ASSERT_EQ(src.Open("C:\\SRC.NC", fmRead), deOk);
    EXPECT_EQ(dst.Create("E:\\SRC.NC"), deAccessDenied);
    EXPECT_FALSE(dst.IsOpen());
    EXPECT_EQ(ReadHost(C + "/SRC.NC"), "the source");
    // A hard link is the same file under another name, too.
    ASSERT_EQ(link((C + "/SRC.NC").c_str(), (D + "/LINKED.NC").c_str()), 0);
    EXPECT_EQ(dst.Create("D:\\LINKED.NC"), deAccessDenied);
    ASSERT_EQ(src.Close(), deOk);
    EXPECT_EQ(dst.Create("E:\\SRC.NC"), deOk);
}

TEST_F(Files, EraseRefusesReadOnlyFiles) {
    WriteHost(C + "/RO.NC", "r");
    ASSERT_EQ(chmod((C + "/RO.NC").c_str(), 0444), 0);
    uint8_t attr = 0;
    ASSERT_EQ(GetFileAttr("C:\\RO.NC", attr), deOk);
    EXPECT_EQ(attr, faArchive | faReadOnly);
    EXPECT_EQ(Erase("C:\\RO.NC"), deAccessDenied);
    EXPECT_TRUE(HostExists(C + "/RO.NC"));
    ASSERT_EQ(SetFileAttr("C:\\RO.NC", faArchive), deOk);
    ASSERT_EQ(GetFileAttr("C:\\RO.NC", attr), deOk);
    EXPECT_EQ(attr, faArchive);
    EXPECT_EQ(Erase("C:\\RO.NC"), deOk);
    EXPECT_FALSE(HostExists(C + "/RO.NC"));
    EXPECT_EQ(Erase("C:\\RO.NC"), deFileNotFound);
    ASSERT_EQ(mkdir((C + "/DIR").c_str(), 0755), 0);
    EXPECT_EQ(Erase("C:\\DIR"), deAccessDenied);
    WriteHost(C + "/W.NC", "w");
    ASSERT_EQ(SetFileAttr("C:\\W.NC", faArchive | faReadOnly), deOk);
    struct stat st {};
    ASSERT_EQ(stat((C + "/W.NC").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & S_IWUSR, 0u);
}

TEST_F(Files, RenameRules) {
    WriteHost(C + "/A.NC", "a");
    WriteHost(C + "/B.NC", "b");
    ASSERT_EQ(mkdir((C + "/SUB").c_str(), 0755), 0);
    EXPECT_EQ(Rename("C:\\A.NC", "C:\\B.NC"), deAccessDenied);
    EXPECT_EQ(Rename("C:\\A.NC", "C:\\b.nc"), deAccessDenied);
    EXPECT_EQ(Rename("C:\\A.NC", "D:\\A.NC"), deNotSameDevice);
    EXPECT_EQ(Rename("C:\\NONE.NC", "C:\\X.NC"), deFileNotFound);
    EXPECT_EQ(Rename("C:\\A.NC", "C:\\A?.NC"), dePathNotFound);
    EXPECT_EQ(ReadHost(C + "/B.NC"), "b");
    ASSERT_EQ(Rename("C:\\A.NC", "C:\\Long new name.nc"), deOk);
    EXPECT_EQ(ReadHost(C + "/Long new name.nc"), "a");
    ASSERT_EQ(Rename("C:\\LONGNE~1.NC", "C:\\SUB\\a.nc"), deOk); // by its alias, into a folder
    EXPECT_EQ(ReadHost(C + "/SUB/a.nc"), "a");
    ASSERT_EQ(Rename("C:\\SUB\\a.nc", "C:\\SUB\\A.NC"), deOk); // only the spelling changes
    EXPECT_EQ(ReadHost(C + "/SUB/A.NC"), "a");
    EXPECT_FALSE(HostExists(C + "/SUB/a.nc"));
    ASSERT_EQ(Rename("C:\\SUB", "C:\\SUB2"), deOk);
    EXPECT_TRUE(HostExists(C + "/SUB2/A.NC"));
}

// A small file system of its own where we may mount one, else a file size
// limit does what a full disk does to a write.
class FullDisk : public DosTempTest {
protected:
    std::string F;
    bool Mounted = false;
    bool Limited = false;
    struct rlimit Saved {};

    void SetUp() override {
        DosTempTest::SetUp();
        F = Base + "/f";
        ASSERT_EQ(mkdir(F.c_str(), 0755), 0);
        Mounted = mount("vardlink", F.c_str(), "tmpfs", 0, "size=64k") == 0;
        SetDriveTable({{'C', C}, {'D', D}, {'F', F}});
    }

    // Past this many bytes a file cannot grow.
    void LimitFileSizeUnlessMounted() {
        if (Mounted) return;
        signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &Saved);
        struct rlimit rl = Saved;
        rl.rlim_cur = 64 * 1024;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &rl), 0);
        Limited = true;
    }

    void Unlimit() {
        if (Limited) setrlimit(RLIMIT_FSIZE, &Saved);
        Limited = false;
    }

    void TearDown() override {
        Unlimit();
        if (Mounted) umount2(F.c_str(), MNT_DETACH);
        DosTempTest::TearDown();
    }
};

TEST_F(FullDisk, AWriteThatDoesNotFitIsShort) {
    LimitFileSizeUnlessMounted();
    std::string big(256 * 1024, 'x');
    DosFile f;
    ASSERT_EQ(f.Create("F:\\BIG.NC"), deOk);
    uint32_t done = 0;
    EXPECT_EQ(f.BlockWrite(big.data(), uint32_t(big.size()), done), deOk);
    EXPECT_LT(done, big.size());
    EXPECT_FALSE(LastHostError().empty());
    uint32_t more = 1;
    EXPECT_EQ(f.BlockWrite("y", 1, more), deOk);
    EXPECT_EQ(more, 0u);
    Unlimit();
    f.Close();
}

// What an open inside a drive reaches: a path without links in one call, a
// link that stays inside as before, and nothing outside, however the path
// got there (a link, a folder swapped for one, "..").
TEST_F(Files, AnOpenInsideADriveNeverReachesOutside) {
    WriteHost(C + "/PLAIN.TXT", "in");
    WriteHost(Base + "/OUTSIDE.TXT", "out");
    mkdir((Base + "/elsewhere").c_str(), 0755);
    WriteHost(Base + "/elsewhere/F.TXT", "out");
    ASSERT_EQ(symlink("PLAIN.TXT", (C + "/INLINK").c_str()), 0);
    ASSERT_EQ(symlink((Base + "/OUTSIDE.TXT").c_str(), (C + "/OUTLINK").c_str()), 0);
    ASSERT_EQ(symlink((Base + "/elsewhere").c_str(), (C + "/SUB").c_str()), 0);
    mkdir((C + "/DIR").c_str(), 0755);
    const struct {
        std::string path;
        bool opens, outside;
        int drive = 2;
    } cases[] = {
        {C + "/PLAIN.TXT", true, false},
        {C + "/INLINK", true, false},
        {C + "/OUTLINK", false, true},
        {C + "/SUB/F.TXT", false, true},
        {C + "/DIR/../../OUTSIDE.TXT", false, true},
        {C + "/MISSING.TXT", false, false},
        {C + "/PLAIN.TXT", false, true, 25}, // Z: is no drive
    };
    for (const auto& c : cases) {
        bool outside = !c.outside;
        const int fd = OpenInsideDrive(c.path, c.drive, O_RDONLY | O_CLOEXEC, 0, outside);
        EXPECT_EQ(fd >= 0, c.opens) << c.path;
        EXPECT_EQ(outside, c.outside) << c.path;
        if (fd >= 0) {
            char got[4] = {};
            EXPECT_EQ(read(fd, got, 3), 2) << c.path;
            EXPECT_STREQ(got, "in") << c.path;
            close(fd);
        }
    }
    // Resolved while it was a folder, then swapped for a link out.
    ASSERT_EQ(rename((Base + "/elsewhere").c_str(), (C + "/REAL").c_str()), 0);
    DosFile f;
    ASSERT_EQ(f.Open("C:\\REAL\\F.TXT", fmRead), deOk);
    f.Close();
    ASSERT_EQ(rename((C + "/REAL").c_str(), (Base + "/elsewhere").c_str()), 0);
    ASSERT_EQ(symlink((Base + "/elsewhere").c_str(), (C + "/REAL").c_str()), 0);
    EXPECT_NE(f.Open("C:\\REAL\\F.TXT", fmRead), deOk);
}

// Erases in a batch go by name in the folder held open, and keep every rule
// of a single erase: only the listed entry, never a read-only file, never
// one that replaced it; another folder is taken in turn, and nothing stays
// open once the batch is over.
TEST_F(Files, ABatchOfErasesKeepsTheRulesAndHoldsNothingAfterwards) {
    for (const char* dir : {"/A", "/B"}) mkdir((C + dir).c_str(), 0755);
    for (const char* f : {"/A/ONE.NC", "/A/TWO.NC", "/A/RO.NC", "/A/KEEP.NC", "/B/THREE.NC"})
        WriteHost(C + f, f);
    ASSERT_EQ(chmod((C + "/A/RO.NC").c_str(), 0444), 0);
    auto listed = [](const std::string& dos) {
        SearchRec rec;
        EXPECT_EQ(FindFirst(dos, faArchive | faReadOnly, rec), deOk) << dos;
        const HostIdentity host = rec.Host;
        FindClose(rec);
        return host;
    };
    const HostIdentity one = listed("C:\\A\\ONE.NC"), two = listed("C:\\A\\TWO.NC"),
                       ro = listed("C:\\A\\RO.NC"), keep = listed("C:\\A\\KEEP.NC"),
                       three = listed("C:\\B\\THREE.NC");
    // KEEP.NC is replaced by another file after it was listed (made while
    // the old one exists, so it cannot get the old one's inode).
    WriteHost(Base + "/NEW", "new");
    ASSERT_EQ(rename((Base + "/NEW").c_str(), (C + "/A/KEEP.NC").c_str()), 0);
    auto openHere = [&] {
        int n = 0;
        for (const std::string& l : Entries("/proc/self/fd")) {
            char target[PATH_MAX] = {};
            if (readlink(("/proc/self/fd/" + l).c_str(), target, sizeof target - 1) > 0 &&
                std::string(target).rfind(C, 0) == 0)
                ++n;
        }
        return n;
    };
    {
        const EraseBatch batch;
        EXPECT_EQ(Erase("C:\\A\\ONE.NC", &one), deOk);
        EXPECT_EQ(Erase("C:\\A\\RO.NC", &ro), deAccessDenied);
        EXPECT_EQ(Erase("C:\\A\\KEEP.NC", &keep), deFileNotFound);
        EXPECT_EQ(Erase("C:\\B\\THREE.NC", &three), deOk);
        EXPECT_EQ(Erase("C:\\A\\TWO.NC", &two), deOk);
        EXPECT_EQ(openHere(), 1) << "one folder held while the batch runs";
    }
    EXPECT_EQ(openHere(), 0) << "nothing of the drive open after the batch";
    EXPECT_FALSE(HostExists(C + "/A/ONE.NC"));
    EXPECT_FALSE(HostExists(C + "/A/TWO.NC"));
    EXPECT_FALSE(HostExists(C + "/B/THREE.NC"));
    EXPECT_TRUE(HostExists(C + "/A/RO.NC"));
    EXPECT_EQ(ReadHost(C + "/A/KEEP.NC"), "new");
}

} // namespace
