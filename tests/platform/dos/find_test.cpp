/*
 * Lists host folders through FindFirst and FindNext and checks the DOS view of them: short names,
 * order, attributes, sizes and times. Tests create real files, links and pipes, then list them
 * with a pattern and an attribute mask, often through the helpers that run a search to its end.
 * Some go on to open the listed name with DosFile, so that listing and opening are shown to agree.
 */
#include "dos_fixture.h"

#include "platform/dos/dos_error.h"
#include "platform/dos/files.h"
#include "platform/dos/find.h"
#include "tests/support/local_time.h"

#include <fcntl.h>
#include <map>
#include <set>

namespace {

using Find = DosTempTest;

// Keeps the order of the search. Any nonzero code ends the loop, so a missing folder and a folder
// without matches both give an empty list; tests that care call FindFirst themselves.
std::vector<std::string> Names(const std::string& pattern, uint8_t attr) {
    std::vector<std::string> names;
    SearchRec sr;
    for (int rc = FindFirst(pattern, attr, sr); rc == 0; rc = FindNext(sr))
        names.push_back(sr.Name);
    return names;
}

// Keyed by shown name, so order is lost and a name listed twice would count once.
std::map<std::string, uint8_t> Attrs(const std::string& pattern, uint8_t attr) {
    std::map<std::string, uint8_t> out;
    SearchRec sr;
    for (int rc = FindFirst(pattern, attr, sr); rc == 0; rc = FindNext(sr)) out[sr.Name] = sr.Attr;
    return out;
}

TEST_F(Find, AliasesAreStableAndOpenTheirOwnFile) {
    struct Case {
        const char* host;
        const char* alias;
    } cases[] = {
        {"A very long name.txt", "AVERYL~1.TXT"},
        {"two.dots.nc", "TWODOT~1.NC"},
        {".hidden", "HIDDEN~1"},
        {"README.TXT", "README~1.TXT"},
        {"Readme.txt", "README~2.TXT"},
    };
    // The content holds the host name, so reading through an alias proves which file it reached,
    // even for the two README files that differ only in case.
    for (const auto& c : cases) WriteHost(C + "/" + c.host, std::string("content of ") + c.host);
    auto first = Names("C:\\*.*", faAnyFile);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Names("C:\\*.*", faAnyFile), first);
    std::set<std::string> listed(first.begin(), first.end());
    for (const auto& c : cases) {
        EXPECT_TRUE(listed.count(c.alias)) << c.alias;
        DosFile f;
        ASSERT_EQ(f.Open(std::string("C:\\") + c.alias, fmRead), deOk) << c.alias;
        char buf[64];
        uint32_t got = 0;
        ASSERT_EQ(f.BlockRead(buf, sizeof buf, got), deOk);
        EXPECT_EQ(std::string(buf, got), std::string("content of ") + c.host) << c.alias;
        // Lower case finds it as well: lookups ignore case.
        std::string lower = c.alias;
        for (char& ch : lower) ch = char(tolower(ch));
        EXPECT_EQ(f.Open("C:\\" + lower, fmRead), deOk) << lower;
    }
}

TEST_F(Find, DotEntriesComeFirstInASubdirectoryOnly) {
    ASSERT_EQ(mkdir((C + "/SUB").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((C + "/SUB/ZED").c_str(), 0755), 0);
    WriteHost(C + "/SUB/beta", "b");
    WriteHost(C + "/SUB/Alpha", "a");
    // Names after the dot entries sort by character code, capitals first, which puts ZED before
    // beta. Directories are not grouped apart from files.
    EXPECT_EQ(Names("C:\\SUB\\*.*", faDirectory),
              (std::vector<std::string>{".", "..", "Alpha", "ZED", "beta"}));
    EXPECT_EQ(Names("C:\\SUB\\*.*", 0), (std::vector<std::string>{"Alpha", "beta"}));
    EXPECT_EQ(Names("C:\\*.*", faDirectory), (std::vector<std::string>{"SUB"}));
    SearchRec sr;
    ASSERT_EQ(FindFirst("C:\\SUB\\*.*", faDirectory, sr), deOk);
    EXPECT_EQ(sr.Attr, faDirectory);
    FindClose(sr);
    EXPECT_EQ(FindNext(sr), deNoMoreFiles);
}

TEST_F(Find, AttributeMasks) {
    ASSERT_EQ(mkdir((C + "/SUB").c_str(), 0755), 0);
    std::string f = C + "/SUB/";
    WriteHost(f + "PLAIN.NC", "p");
    WriteHost(f + "RO.NC", "r");
    ASSERT_EQ(chmod((f + "RO.NC").c_str(), 0444), 0);
    WriteHost(f + ".dotfile", "h");
    ASSERT_EQ(mkdir((f + "DIR").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((f + ".git").c_str(), 0755), 0);
    ASSERT_EQ(mkfifo((f + "PIPE").c_str(), 0644), 0);
    ASSERT_EQ(symlink((C + "/SUB/DIR").c_str(), (f + "LINK").c_str()), 0);
    // Out of the drive: not there at all, for any mask.
    ASSERT_EQ(symlink(D.c_str(), (f + "OUTSIDE").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", (f + "DANGLE").c_str()), 0);

    // Bits add up: RO.NC is archive 20h plus read-only 01h, GIT~1 is directory 10h plus hidden
    // 02h, and LINK is a directory with the link bit 40h. The pipe and the dangling link count as
    // system entries, 04h.
    auto all = Attrs("C:\\SUB\\*.*", faAnyFile);
    std::map<std::string, uint8_t> expectAll = {
        {".", 0x10},   {"..", 0x10},    {"PLAIN.NC", 0x20}, {"RO.NC", 0x21}, {"DOTFIL~1", 0x22},
        {"DIR", 0x10}, {"GIT~1", 0x12}, {"PIPE", 0x04},     {"LINK", 0x50},  {"DANGLE", 0x04},
    };
    EXPECT_EQ(all, expectAll);

    struct Case {
        uint8_t mask;
        std::set<std::string> names;
    } cases[] = {
        {0x00, {"PLAIN.NC", "RO.NC"}},
        {0x10, {".", "..", "PLAIN.NC", "RO.NC", "DIR", "LINK"}},
        {0x2F, {"PLAIN.NC", "RO.NC", "DOTFIL~1", "PIPE", "DANGLE"}},
        {0x02, {"PLAIN.NC", "RO.NC", "DOTFIL~1"}},
        {0x12, {".", "..", "PLAIN.NC", "RO.NC", "DOTFIL~1", "DIR", "GIT~1", "LINK"}},
        {0x08, {}}, // no volume label, ever
    };
    // Hidden, system and directory bits must be in the mask for an entry to show; read-only and
    // archive do not matter, so RO.NC appears even for 00h. GIT~1 carries 12h, so mask 10h leaves
    // it out and 12h lets it in.
    for (const auto& c : cases) {
        auto got = Names("C:\\SUB\\*.*", c.mask);
        EXPECT_EQ(std::set<std::string>(got.begin(), got.end()), c.names) << int(c.mask);
    }
    SearchRec sr;
    EXPECT_EQ(FindFirst("C:\\SUB\\*.*", faVolumeID, sr), deNoMoreFiles);
    // An existing folder without a match, a missing folder and a missing drive give three
    // different codes.
    EXPECT_EQ(FindFirst("C:\\SUB\\*.BAS", faAnyFile, sr), deNoMoreFiles);
    EXPECT_EQ(FindFirst("C:\\NOPE\\*.*", faAnyFile, sr), dePathNotFound);
    EXPECT_EQ(FindFirst("Q:\\*.*", faAnyFile, sr), deInvalidDrive);
    // One name, no wildcard: found by its exact host name or its alias.
    ASSERT_EQ(FindFirst("C:\\SUB\\.dotfile", 0x2F, sr), deOk);
    EXPECT_EQ(sr.Name, "DOTFIL~1");
    EXPECT_EQ(FindFirst("C:\\SUB\\DOTFIL~1", 0x00, sr), deNoMoreFiles); // hidden needs 02h
    ASSERT_EQ(FindFirst("C:\\SUB\\plain.nc", 0x2F, sr), deOk);
    EXPECT_EQ(sr.Name, "PLAIN.NC");
    EXPECT_EQ(sr.Size, 1);
    EXPECT_EQ(FindNext(sr), deNoMoreFiles);
}

// The tree walk of the commander: into entries of attribute exactly 10h only.
void CollectTree(const std::string& p, std::vector<std::string>& files, int depth) {
    // A failing ASSERT returns from this call only, which is why the function is void and the
    // depth limit stops a loop without ending the caller's walk.
    ASSERT_LT(depth, 10) << "walked into a loop at " << p;
    SearchRec sr;
    for (int rc = FindFirst(p + "*.*", 0x2F, sr); rc == 0; rc = FindNext(sr))
        if (sr.Attr != faDirectory) files.push_back(p + sr.Name);
    // This mask still returns plain files, hence the test of the attribute. It compares for
    // equality because a linked directory has 50h: testing only the 10h bit would follow the link.
    for (int rc = FindFirst(p + "*.*", faDirectory, sr); rc == 0; rc = FindNext(sr))
        if (sr.Attr == faDirectory && sr.Name != "." && sr.Name != "..")
            CollectTree(p + sr.Name + "\\", files, depth + 1);
}

TEST_F(Find, ATreeWalkNeverEntersALinkedDirectory) {
    ASSERT_EQ(mkdir((C + "/TREE").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((C + "/TREE/SUB").c_str(), 0755), 0);
    WriteHost(C + "/TREE/SUB/IN.NC", "1");
    WriteHost(D + "/OUTSIDE.NC", "2");
    ASSERT_EQ(symlink(D.c_str(), (C + "/TREE/SUB/TOD").c_str()), 0);
    ASSERT_EQ(symlink("..", (C + "/TREE/SUB/UP").c_str()), 0); // a loop
    std::vector<std::string> files;
    CollectTree("C:\\TREE\\", files, 0);
    EXPECT_EQ(files, (std::vector<std::string>{"C:\\TREE\\SUB\\IN.NC"}));
    auto attrs = Attrs("C:\\TREE\\SUB\\*.*", faDirectory);
    EXPECT_EQ(attrs.count("TOD"), 0u) << "a link out of the drive is not there";
    EXPECT_EQ(attrs["UP"], faDirectory | faDirLink);
}

TEST_F(Find, AFifoIsASystemEntryAndOpeningItDoesNotBlock) {
    ASSERT_EQ(mkfifo((C + "/PIPE").c_str(), 0666), 0);
    // Opening a pipe for reading normally waits for a writer. The alarm's signal would end the
    // process after ten seconds, so it is cancelled once the opens have returned.
    alarm(10); // a blocked open would otherwise hang the whole run
    DosFile f;
    EXPECT_EQ(f.Open("C:\\PIPE", fmRead), deAccessDenied);
    EXPECT_EQ(f.Open("C:\\PIPE", fmReadWrite), deAccessDenied);
    EXPECT_EQ(f.Create("C:\\PIPE"), deAccessDenied);
    alarm(0);
    EXPECT_FALSE(f.IsOpen());
    auto attrs = Attrs("C:\\*.*", faAnyFile);
    EXPECT_EQ(attrs["PIPE"], faSysFile);
}

TEST_F(Find, FilesOfTwoGigabytesShowTheLargestSizeAndCannotBeOpened) {
    int fd = open((C + "/BIG.DAT").c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    // The size is 2147483648, one more than a signed 32-bit size can hold, so the listing shows
    // 2147483647. The cast comes before the shift to keep it out of int.
    ASSERT_EQ(ftruncate(fd, off_t(1) << 31), 0); // sparse: costs no space
    close(fd);
    SearchRec sr;
    ASSERT_EQ(FindFirst("C:\\BIG.DAT", faAnyFile, sr), deOk);
    EXPECT_EQ(sr.Size, 0x7FFFFFFF);
    DosFile f;
    EXPECT_EQ(f.Open("C:\\BIG.DAT", fmRead), deAccessDenied);
}

TEST_F(Find, ResultsCarryTheLastChangeInLocalTime) {
    WriteHost(C + "/T.NC", "12345");
    const struct timespec when = LocalTime(2021, 3, 5, 9, 5, 7);
    struct timespec times[2] = {when, when};
    ASSERT_EQ(utimensat(AT_FDCWD, (C + "/T.NC").c_str(), times, 0), 0);
    SearchRec sr;
    ASSERT_EQ(FindFirst("C:\\T.NC", faAnyFile, sr), deOk);
    // The date is in the high word, with the year counted from 1980, so 2021 gives 41. The time is
    // in the low word with seconds in steps of two, so 7 is stored as 3.
    EXPECT_EQ(sr.Time, (uint32_t(41 << 9 | 3 << 5 | 5) << 16) | (9 << 11 | 5 << 5 | 3));
    EXPECT_EQ(sr.Size, 5);
}

} // namespace

namespace {

// A temporary of a replacing write that was never renamed (the program was
// killed) is nobody's file: no listing shows it, no name reaches it.
TEST_F(Find, TemporariesOfReplacingWritesAreNeverShown) {
    WriteHost(C + "/PROG.NC", "p");
    WriteHost(C + "/.vdtmp-1234-5678-1", "half a program");
    EXPECT_EQ(Names("C:\\*.*", faAnyFile), (std::vector<std::string>{"PROG.NC"}));
    SearchRec sr;
    // Unlike .dotfile above, this entry is not found even by its exact host name.
    EXPECT_EQ(FindFirst("C:\\.vdtmp-1234-5678-1", faAnyFile, sr), deNoMoreFiles);
    DosFile f;
    EXPECT_EQ(f.Open("C:\\.vdtmp-1234-5678-1", fmRead), deFileNotFound);
}

} // namespace
