// What a file panel lists and how: which entries, in which order, the text
// of its lines and of its info line, and its moves up and down the tree.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "commander/entry_sort.h"
#include "commander/file_panel.h"
#include "platform/terminal/keys.h"
#include "tests/commander/commander_ui_fixture.h"

namespace {

// Checks a file panel at two levels. The first tests call the text and order functions directly on
// entries built by Packed and Entry, with no screen and no disk. The FilePanelTest ones make real
// files first, then open the commander, press keys or click, and compare what the panel shows.
// Where a key would not reach a state, they set the panel's fields inside ui->Call and then run
// ReadDirectory, BuildLines or GoUp themselves, since a changed field alone does not alter the
// listing.
uint32_t Packed(int y, int mo, int d, int h, int mi) {
    DateTime dt;
    dt.Year = static_cast<uint16_t>(y);
    dt.Month = static_cast<uint16_t>(mo);
    dt.Day = static_cast<uint16_t>(d);
    dt.Hour = static_cast<uint16_t>(h);
    dt.Min = static_cast<uint16_t>(mi);
    uint32_t t = 0;
    // The packed form holds the years since 1980 in its top seven bits, then month, day, hour and
    // minute, so a later time is a larger unsigned number. With zero seconds, 1 January 1996 09:30
    // gives 0x20214BC0.
    PackTime(dt, t);
    return t;
}

// Name and Ext are kept apart, without a dot. In attr, 0x10 marks a directory, 0x20 the archive
// bit and 0x01 read-only, so 0x21 is a read-only file with the archive bit.
TFileEntry Entry(const char* name, const char* ext, uint16_t attr, int32_t size, uint32_t time) {
    TFileEntry e;
    e.Name = name;
    e.Ext = ext;
    e.Attr = attr;
    e.Size = size;
    e.Time = time;
    return e;
}

// One entry with both of its texts. Line pads the name to eight columns and sets the extension
// after a blank; Info joins the two with a dot and pads them to twelve. Both put the date at the
// same column, show files in lower case and directories in capitals.
struct LineCase {
    TFileEntry E;
    const char* Line;
    const char* Info;
};

TEST(FilePanelTextTest, DisplayAndInfoLines) {
    // Day and month differ here, so the expected 05/03/95 pins the order as day first; the other
    // date, 1 January, could not tell.
    uint32_t t95 = Packed(1995, 3, 5, 14, 7);
    uint32_t t96 = Packed(1996, 1, 1, 9, 30);
    const LineCase cases[] = {
        {Entry("README", "TXT", 0x20, 700, t95), "readme   txt 05/03/95 14:07       1k",
         "readme.txt   05/03/95 14:07       1k"},
        {Entry("PROGS", "", 0x10, 0, t96), "PROGS        01/01/96 09:30 ",
         "PROGS        01/01/96 09:30      DIR"},
        {Entry("ONE", "", 0x20, 1, t96), "one          01/01/96 09:30       1k",
         "one          01/01/96 09:30       1k"},
        {Entry("EMPTY", "NC", 0x21, 0, t96), "empty    nc  01/01/96 09:30       0k",
         "empty.nc     01/01/96 09:30       0k"},
        {Entry("ABCDEFGH", "IJK", 0x20, 1025, t96), "abcdefgh ijk 01/01/96 09:30       2k",
         "abcdefgh.ijk 01/01/96 09:30       2k"},
        {Entry("D", "X", 0x10, 0, t96), "D        X   01/01/96 09:30 ",
         "D.X          01/01/96 09:30      DIR"},
    };
    for (const LineCase& c : cases) {
        EXPECT_EQ(EntryLine(c.E), c.Line) << c.E.Name;
        EXPECT_EQ(EntryInfo(c.E), c.Info) << c.E.Name;
    }
}

TEST(FilePanelTextTest, KilobytesAreRoundedUp) {
    // The values lie on both sides of a whole kilobyte: 1024 stays 1 and 1025 becomes 2. The
    // largest size must give 2097152, which rules out rounding by adding 1023 in 32 signed bits,
    // as that sum would overflow.
    const std::pair<int32_t, int32_t> cases[] = {
        {0, 0}, {1, 1}, {1023, 1}, {1024, 1}, {1025, 2}, {2048, 2}, {0x7FFFFFFF, 2097152}};
    for (auto [bytes, k] : cases) EXPECT_EQ(SizeInK(bytes), k) << bytes;
}

TEST(FilePanelTextTest, FileOrderOfEachSortMode) {
    // The three entries tie in pairs, so each mode is tested on its main field and on the tie: a
    // and b share the size, a and ab the time, b and ab the extension.
    TFileEntry a = Entry("A", "Z", 0x20, 10, 100);
    TFileEntry b = Entry("B", "Y", 0x20, 10, 200);
    TFileEntry ab = Entry("AB", "Y", 0x20, 20, 100);
    struct Case {
        int16_t Mode;
        const TFileEntry *X, *Y;
        bool Before;
    };
    // Sizes and times run downwards: AB with 20 bytes goes before A with 10, and B at time 200
    // before A at 100. Ties fall back to the name going up. Mode 7 is no sort mode, and there
    // neither entry goes before the other.
    const Case cases[] = {
        {SortByName, &a, &ab, true}, {SortByName, &ab, &b, true}, {SortByName, &b, &a, false},
        {SortByExt, &b, &a, true},   {SortByExt, &ab, &b, true},  {SortByExt, &a, &b, false},
        {SortBySize, &ab, &a, true}, {SortBySize, &a, &b, true},  {SortBySize, &b, &a, false},
        {SortByTime, &b, &a, true},  {SortByTime, &a, &ab, true}, {SortByTime, &a, &b, false},
        {7, &a, &b, false},          {7, &b, &a, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileGoesBefore(*c.X, *c.Y, c.Mode), c.Before)
            << c.Mode << " " << c.X->Name << " " << c.Y->Name;
    // Times compare as unsigned numbers: a packed time with its top bit set
    // (a year past 2043) is newer than any earlier one.
    TFileEntry late = Entry("L", "", 0x20, 0, 0x80000000u);
    EXPECT_TRUE(FileGoesBefore(late, a, SortByTime));
    EXPECT_FALSE(FileGoesBefore(a, late, SortByTime));
}

// Adds nothing to the fixture; it gives the tests that need a running commander a suite of their
// own.
class FilePanelTest : public CommanderUiTest {};

TEST_F(FilePanelTest, BothPanelsStartInTheRootOfTheCurrentDrive) {
    MakeDir("CNC");
    File("CNC/P1.NC", "x");
    ASSERT_EQ(ChDir("C:\\CNC"), 0);
    Open();
    EXPECT_TRUE(ui->Contains("Commander"));
    EXPECT_EQ(LeftPath(), "C:\\");
    EXPECT_EQ(RightPath(), "C:\\");
    EXPECT_EQ(LeftLines().size(), 1u) << DumpScreen(ui->Term());
    EXPECT_EQ(Selected(), Left());
}

TEST_F(FilePanelTest, ListsOnlyPlainDirectoriesAndFilesWithTheArchiveBit) {
    MakeDir("SUB");
    MakeDir("SUB/INNER");
    MakeDir("SUB/.HIDDIR");
    File("SUB/PLAIN.TXT", "abc", 1996, 1, 1, 9, 30);
    File("SUB/.hidden", "h");
    File("SUB/RO.TXT", "r", 1996, 1, 1, 9, 30);
    // Read-only does not hide a file: RO.TXT is expected in the listing, while the dot names, the
    // pipe and the link are not.
    ASSERT_EQ(chmod((C + "/SUB/RO.TXT").c_str(), 0444), 0);
    ASSERT_EQ(mkfifo((C + "/SUB/PIPE").c_str(), 0644), 0);
    // The link leads to a real directory, so following it would list LINK as a second directory
    // beside INNER.
    ASSERT_EQ(symlink((C + "/SUB/INNER").c_str(), (C + "/SUB/LINK").c_str()), 0);
    SetTime("SUB/INNER", 1996, 1, 1, 9, 30);
    Open();
    // The root has neither "." nor "..".
    ASSERT_EQ(LeftLines().size(), 1u) << DumpScreen(ui->Term());
    // Only the name columns are compared, because the time of SUB is that of its last change,
    // which this test does not set.
    EXPECT_EQ(LeftLines()[0].substr(0, 13), "SUB          ");
    ui->Type(" ");
    EXPECT_EQ(LeftPath(), "C:\\SUB\\");
    EXPECT_EQ(LeftLines(), (std::vector<std::string>{"INNER        01/01/96 09:30",
                                                     "plain    txt 01/01/96 09:30       1k",
                                                     "ro       txt 01/01/96 09:30       1k"}))
        << DumpScreen(ui->Term());
}

TEST_F(FilePanelTest, DirectoriesComeFirstByNameAndFilesFollowInTheirOrder) {
    for (const char* d : {"ZED", "ALPHA", "MID"}) {
        MakeDir(d);
        SetTime(d, 1996, 1, 1, 9, 30);
    }
    // A.NC and B.TXT have the same size, so the size order also needs the tie on the name. The
    // three years differ, which gives the time order without a tie.
    File("B.TXT", std::string(3000, 'b'), 1997, 1, 1, 0, 0);
    File("A.NC", std::string(3000, 'a'), 1995, 1, 1, 0, 0);
    File("C.BAK", std::string(5000, 'c'), 1996, 1, 1, 0, 0);
    Open();
    auto names = [&] {
        std::vector<std::string> out;
        for (const std::string& l : LeftLines()) out.push_back(l.substr(0, 13));
        return out;
    };
    EXPECT_EQ(names(),
              (std::vector<std::string>{"ALPHA        ", "MID          ", "ZED          ",
                                        "a        nc  ", "b        txt ", "c        bak "}));
    struct Case {
        int16_t Mode;
        std::vector<std::string> Files;
    };
    const Case cases[] = {
        {SortByExt, {"c        bak ", "a        nc  ", "b        txt "}},
        {SortBySize, {"c        bak ", "a        nc  ", "b        txt "}},
        {SortByTime, {"b        txt ", "c        bak ", "a        nc  "}},
        {SortByName, {"a        nc  ", "b        txt ", "c        bak "}},
    };
    for (const Case& c : cases) {
        // The new mode takes effect through BuildLines alone, without reading the directory again,
        // so it has to sort the entries the panel already holds.
        ui->Call([&] {
            LeftPanel->SortMode = c.Mode;
            BuildLines(LeftPanel);
        });
        // The directories are expected in the same name order under each mode; only the files
        // after them move.
        std::vector<std::string> want{"ALPHA        ", "MID          ", "ZED          "};
        want.insert(want.end(), c.Files.begin(), c.Files.end());
        EXPECT_EQ(names(), want) << c.Mode;
    }
}

TEST_F(FilePanelTest, SpaceAndDoubleClickEnterDirectoriesOnly) {
    MakeDir("PROGS");
    MakeDir("PROGS/OLD");
    File("PROGS/OLD/X.NC", "x");
    File("README.TXT", "r");
    Open();
    ui->Key(kbDown);
    ui->Type(" ");
    EXPECT_EQ(LeftPath(), "C:\\") << "a file is not entered";
    // The focus is still on the file in the second row, so the double click has to act on the row
    // under the mouse and not on the focused one.
    TPoint first = At(LeftX, FirstRow);
    ui->DoubleClick(first.X, first.Y);
    EXPECT_EQ(LeftPath(), "C:\\PROGS\\");
    ui->Type(" ");
    EXPECT_EQ(LeftPath(), "C:\\PROGS\\OLD\\");
    EXPECT_EQ(LeftLines().size(), 1u);
    EXPECT_EQ(RightPath(), "C:\\") << "the other panel stays";
}

TEST_F(FilePanelTest, UpGoesToTheParentAndDoesNothingAtTheRoot) {
    MakeDir("PROGS");
    MakeDir("PROGS/OLD");
    MakeDir("PROGS/A");
    MakeDir("PROGS/Z");
    Open();
    // The path is set by hand, so the directory must be read before GoUp for the listing to match
    // it.
    ui->Call([&] {
        LeftPanel->Path = "C:\\PROGS\\OLD\\";
        ReadDirectory(LeftPanel);
        GoUp(LeftPanel);
    });
    EXPECT_EQ(PathOf(true), "C:\\PROGS\\");
    int focused = -1;
    ui->Call([&] { focused = LeftPanel->Focused; });
    // PROGS lists A, OLD and Z, so index 0 is A: the focus goes to the first entry and not to OLD,
    // the directory just left.
    EXPECT_EQ(focused, 0);
    EXPECT_EQ(LeftInfo().substr(0, 5), "A    ") << "the info line follows the new listing";
    ui->Call([&] { GoUp(LeftPanel); });
    EXPECT_EQ(PathOf(true), "C:\\");
    ui->Call([&] { GoUp(LeftPanel); });
    EXPECT_EQ(PathOf(true), "C:\\");
    EXPECT_EQ(LeftLines().size(), 1u);
}

TEST_F(FilePanelTest, TabMovesBetweenThePanelsAndRefreshesTheInfoLine) {
    File("ONE.TXT", "1", 1996, 1, 1, 9, 30);
    File("TWO.TXT", "2", 1996, 1, 1, 9, 30);
    Open();
    // Opening the commander focuses the left panel, which fills its info line.
    EXPECT_EQ(LeftInfo(), "one.txt      01/01/96 09:30       1k");
    ui->Key(kbDown);
    EXPECT_EQ(LeftInfo(), "two.txt      01/01/96 09:30       1k");
    // The right panel has not had the focus yet, so its info line is still blank; Tab fills it
    // from that panel's own first entry.
    EXPECT_EQ(RightInfo(), "");
    ui->Key(kbTab);
    EXPECT_EQ(Selected(), Right());
    EXPECT_EQ(RightInfo(), "one.txt      01/01/96 09:30       1k");
    ui->Key(kbTab);
    EXPECT_EQ(Selected(), Left());
    EXPECT_EQ(LeftInfo(), "two.txt      01/01/96 09:30       1k");
}

TEST_F(FilePanelTest, AnEmptyListingLeavesThePanelEmpty) {
    MakeDir("EMPTY");
    Open();
    ui->Type(" ");
    ui->Key(kbDown);
    EXPECT_EQ(LeftPath(), "C:\\EMPTY\\");
    EXPECT_EQ(LeftInfo(), "");
    // Both start at -1, so the zeros checked below can come only from the panel.
    int dirs = -1, range = -1;
    ui->Call([&] {
        dirs = LeftPanel->DirCount;
        range = LeftPanel->Range;
    });
    EXPECT_EQ(dirs, 0);
    EXPECT_EQ(range, 0);
}

TEST_F(FilePanelTest, ALongPathIsListedWhole) {
    // A pattern cut short would list another directory, or nothing, here.
    std::string rel = "DIRONE/DIRTWO/DIRTHREE/DIRFOUR/DIRFIVE";
    std::string so_far;
    for (const char* d : {"DIRONE", "DIRTWO", "DIRTHREE", "DIRFOUR", "DIRFIVE"}) {
        // Each step adds one level, DIRONE and then DIRONE/DIRTWO, so every parent exists before
        // its child is made.
        so_far += (so_far.empty() ? "" : "/") + std::string(d);
        MakeDir(so_far);
    }
    File(rel + "/DEEP.NC", "x");
    Open();
    ui->Call([&] {
        // The path is given without its last backslash, and the check below expects it with one:
        // ReadDirectory has to complete it.
        LeftPanel->Path = "C:\\DIRONE\\DIRTWO\\DIRTHREE\\DIRFOUR\\DIRFIVE";
        ReadDirectory(LeftPanel);
    });
    EXPECT_EQ(PathOf(true), "C:\\DIRONE\\DIRTWO\\DIRTHREE\\DIRFOUR\\DIRFIVE\\");
    ASSERT_EQ(LeftLines().size(), 1u);
    EXPECT_EQ(LeftLines()[0].substr(0, 12), "deep     nc ");
}

} // namespace
