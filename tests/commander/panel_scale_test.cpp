// The commander at full scale: folders of any size and depth, the order the
// listing has always had (ties included), dates past 2043, paths and network
// names too long for their fields, and the commander's own help text.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "commander/drive_list.h"
#include "commander/entry_sort.h"
#include "commander/file_panel.h"
#include "platform/terminal/keys.h"
#include "tests/commander/commander_ui_fixture.h"

namespace {

// The listing's order as it was always made, written out from its rule:
// for every place, every later entry that goes before the one standing there
// is exchanged with it.
template <typename Before> void ExchangeSort(std::vector<TFileEntry>& v, Before before) {
    // The order of ties depends on this exact method. From B1, B2, A the first pass exchanges A
    // with B1 and leaves A, B2, B1, where a stable sort would keep B1 ahead of B2. Writing i + 1 <
    // size, and not i < size - 1, keeps an empty list from wrapping round.
    for (std::size_t i = 0; i + 1 < v.size(); ++i)
        for (std::size_t j = i + 1; j < v.size(); ++j)
            if (before(v[j], v[i])) std::swap(v[i], v[j]);
}

// A second statement of the order, independent of the code under test. Sizes and times go down,
// names and extensions up. In modes 2 and 3 two files equal in size or time and in name remain a
// tie, even when their extensions differ.
bool FileBefore(const TFileEntry& a, const TFileEntry& b, int mode) {
    switch (mode) {
    case 0:
        return a.Name < b.Name || (a.Name == b.Name && a.Ext < b.Ext);
    case 1:
        return a.Ext < b.Ext || (a.Ext == b.Ext && a.Name < b.Name);
    case 2:
        return a.Size > b.Size || (a.Size == b.Size && a.Name < b.Name);
    case 3:
        return a.Time > b.Time || (a.Time == b.Time && a.Name < b.Name);
    }
    return false;
}

TEST(ExchangeSortOrderTest, EqualsTheExchangeSortOnRandomTablesWithManyTies) {
    // The seed is fixed, so every run makes the same tables and a failing round number can be
    // found again.
    std::mt19937 rng(1234);
    for (int round = 0; round < 3000; ++round) {
        // The length runs from 0 to 39, which includes the empty table. With at most six first
        // parts and two second parts there are no more than twelve different keys, so long tables
        // are full of ties.
        const int n = static_cast<int>(rng() % 40);
        const int distinct = 1 + static_cast<int>(rng() % 6);
        std::vector<TSortKey> keys(n);
        for (auto& k : keys) k = {rng() % distinct, rng() % 2};
        std::vector<int> expected(n);
        // What is sorted is the positions and not the keys: expected[p] ends as the original index
        // of the entry that belongs in place p, the form ExchangeSortOrder returns.
        for (int i = 0; i < n; ++i) expected[i] = i;
        for (int i = 0; i + 1 < n; ++i)
            for (int j = i + 1; j < n; ++j)
                if (keys[expected[j]] < keys[expected[i]]) std::swap(expected[i], expected[j]);
        ASSERT_EQ(ExchangeSortOrder(keys), expected) << "round " << round;
    }
}

TEST(ExchangeSortOrderTest, KeysOrderAsTheListingRuleInEveryMode) {
    // Bytes above 127, a prefix, equal names, the top bit of the date.
    auto entry = [](const char* name, const char* ext, int32_t size, uint32_t time) {
        TFileEntry e;
        e.Name = name;
        e.Ext = ext;
        e.Attr = 0x20;
        e.Size = size;
        e.Time = time;
        return e;
    };
    // As an unsigned byte 0x82 comes after Z, as a signed one before A, so the wrong reading
    // shows. Size -1 must come last when sizes go down. The entries named A share their name but
    // not their other fields.
    const std::vector<TFileEntry> entries = {
        entry("A", "B", 5, 0x80000000u),  entry("AB", "", 5, 1),
        entry("\x82X", "Z", -1, 7),       entry("A", "", 0x7FFFFFFF, 1),
        entry("ZZZZZZZZ", "ZZZ", 5, ~0u), entry("A", "C", 0, 0)};
    // Every entry is also compared with itself, where both sides must say that it does not go
    // before.
    for (int mode = 0; mode < 4; ++mode)
        for (const TFileEntry& a : entries)
            for (const TFileEntry& b : entries)
                EXPECT_EQ(EntrySortKey(a, mode, false) < EntrySortKey(b, mode, false),
                          FileBefore(a, b, mode))
                    << mode << " " << a.Name << "." << a.Ext << " " << b.Name << "." << b.Ext;
}

class PanelScaleTest : public CommanderUiTest {
protected:
    // Name and Ext of every entry of a panel, in its order.
    std::vector<std::string> EntryNames(bool left) {
        std::vector<std::string> names;
        ui->Call([&] {
            TFilePanel* p = left ? LeftPanel : RightPanel;
            for (int i = 0; i < p->Entries->Count(); ++i)
                names.push_back(EntryFullName(*p->Entries->ItemAt(i)));
        });
        return names;
    }
    int RangeOf(bool left) {
        int r = -1;
        // Range is the number of lines the list believes it has; the starting -1 cannot be taken
        // for a real count.
        ui->Call([&] { r = (left ? LeftPanel : RightPanel)->Range; });
        return r;
    }
};

TEST_F(PanelScaleTest, AFolderOf17000FilesIsListedWhole) {
    MakeDir("BIG");
    for (int i = 0; i < 17000; ++i) {
        char name[32];
        // Five digits with leading zeros make the name order the same as the number order, so the
        // last line must be F16999.
        std::snprintf(name, sizeof name, "BIG/F%05d.NC", i);
        // Each descriptor is closed at once, since 17000 open ones would pass the usual limit of a
        // process.
        int fd = open((C + "/" + name).c_str(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        close(fd);
    }
    Open();
    ui->Type(" ");
    ASSERT_EQ(LeftPath(), "C:\\BIG\\");
    EXPECT_EQ(RangeOf(true), 17000);
    ui->Key(kbCtrlPgDn);
    const std::vector<std::string> lines = LeftLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().substr(0, 12), "f16999   nc ") << DumpScreen(ui->Term());
}

TEST_F(PanelScaleTest, MoreFoldersThanA16BitCountStayAheadOfTheFiles) {
    MakeDir("MANY");
    // A signed 16-bit count ends at 32767. There 32800 would turn into -32736, and the border
    // between directories and files would be lost.
    for (int i = 0; i < 32800; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/MANY/D%05d", i);
        ASSERT_EQ(mkdir((C + name).c_str(), 0755), 0);
    }
    File("MANY/A.NC", "x");
    File("MANY/B.NC", "x");
    Open();
    ui->Type(" ");
    // This has to be an ASSERT, because the fixed indexes below would reach past the end of a
    // shorter list.
    ASSERT_EQ(RangeOf(true), 32802);
    int dirs = 0;
    ui->Call([&] { dirs = LeftPanel->DirCount; });
    EXPECT_EQ(dirs, 32800);
    const std::vector<std::string> names = EntryNames(true);
    EXPECT_EQ(names[0], "D00000");
    EXPECT_EQ(names[32799], "D32799");
    // A.NC comes before D00000 by name, so only the rule that directories go first puts it at
    // place 32800, right after the last of them.
    EXPECT_EQ(names[32800], "A.NC");
    EXPECT_EQ(names[32801], "B.NC");
}

TEST_F(PanelScaleTest, AFolderTooDeepToSearchIsNotEnteredAndSaysSo) {
    // 27 levels of eight letters make a DOS path of 246 characters; one more
    // level would need 258 with "*.*", over the 255 a DOS path may have.
    std::string host, dos = "C:\\";
    // The same tree is built in two spellings: host with slashes and no final one for MakeDir, dos
    // with the backslash at its end that a panel path has.
    for (int i = 0; i < 27; ++i) {
        host += (i ? "/" : "") + std::string("ABCDEFGH");
        dos += "ABCDEFGH\\";
        MakeDir(host);
    }
    MakeDir(host + "/LASTLAST");
    File(host + "/LASTLAST/INSIDE.NC", "x");
    File(host + "/HERE.NC", "x");
    Open();
    ui->Call([&] {
        LeftPanel->Path = dos;
        ReadDirectory(LeftPanel);
    });
    EXPECT_EQ(EntryNames(true), (std::vector<std::string>{"LASTLAST", "HERE.NC"}));
    // The path line has room for 37 characters: three dots and the last 34 of the path.
    EXPECT_EQ(LeftPath(), "..." + dos.substr(dos.size() - 34)) << "the path line shows the end";
    // LASTLAST is the only directory here and so the first entry, which has the focus; Space tries
    // to enter it.
    ui->Type(" ");
    EXPECT_TRUE(ui->Contains("Path Too Long To List:")) << DumpScreen(ui->Term());
    EXPECT_TRUE(ui->Contains("LASTLAST"));
    ui->Key(kbEnter);
    EXPECT_EQ(PathOf(true), dos) << "the panel stays where it was";
    EXPECT_EQ(EntryNames(true), (std::vector<std::string>{"LASTLAST", "HERE.NC"}));
}

TEST_F(PanelScaleTest, TheOrderOfAFolderWithManyTiesIsTheExchangeSortsOrder) {
    // Directories compare by Name alone, so A.1, A.2, ... all tie; files tie
    // on size and name (X.A and X.B of the same size) and on time and name.
    struct Made {
        std::string Name, Ext;
        int Size;
        int Year;
    };
    std::vector<Made> dirs, files;
    std::mt19937 rng(77);
    // The number in the extension keeps the full names apart, while 40 directories share only
    // three values of Name.
    for (int i = 0; i < 40; ++i)
        dirs.push_back({std::string(1, "ABC"[rng() % 3]), std::to_string(i), 0, 1996});
    // There are twelve names and three sizes, so 36 pairs for 120 files: ties on size and name are
    // certain. The extension, 100 to 219, keeps every file name different.
    for (int i = 0; i < 120; ++i)
        files.push_back({std::string(1, "PQRS"[rng() % 4]) + std::to_string(rng() % 3),
                         std::to_string(100 + i), static_cast<int>(rng() % 3) * 1000,
                         2000 + static_cast<int>(rng() % 3)});
    for (const Made& d : dirs) {
        MakeDir(d.Name + "." + d.Ext);
        SetTime(d.Name + "." + d.Ext, d.Year, 1, 1, 0, 0);
    }
    for (const Made& f : files)
        File(f.Name + "." + f.Ext, std::string(static_cast<std::size_t>(f.Size), 'x'), f.Year);
    Open();

    // What the directory search gives: host names in byte order.
    auto asEntries = [this](const std::vector<Made>& made, uint16_t attr) {
        std::vector<TFileEntry> v;
        for (const Made& m : made) {
            TFileEntry e;
            e.Name = m.Name;
            e.Ext = m.Ext;
            e.Attr = attr;
            e.Size = m.Size;
            struct stat st {};
            // The time is read back from the file, so the expected order rests on what the disk
            // really holds, as the listing does.
            EXPECT_EQ(stat((C + "/" + m.Name + "." + m.Ext).c_str(), &st), 0);
            e.Time = PackHostTime(st.st_mtime);
            v.push_back(e);
        }
        // An exchange sort gives ties an order that depends on where they started, so the model
        // must start in the order of the search. The full names all differ, so it does not matter
        // that std::sort is not stable.
        std::sort(v.begin(), v.end(), [](const TFileEntry& a, const TFileEntry& b) {
            return EntryFullName(a) < EntryFullName(b);
        });
        return v;
    };
    std::vector<TFileEntry> d = asEntries(dirs, 0x10);
    // The directories are sorted once, outside the loop, because the sort mode does not apply to
    // them.
    ExchangeSort(d, [](const TFileEntry& a, const TFileEntry& b) { return a.Name < b.Name; });
    for (int mode : {0, 1, 2, 3}) {
        // The files start again from the search order for each mode; going on from the previous
        // mode's result would leave other ties in other places.
        std::vector<TFileEntry> f = asEntries(files, 0x20);
        ExchangeSort(
            f, [mode](const TFileEntry& a, const TFileEntry& b) { return FileBefore(a, b, mode); });
        std::vector<std::string> expected;
        for (const auto* part : {&d, &f})
            for (const TFileEntry& e : *part) expected.push_back(EntryFullName(e));
        ui->Call([mode] {
            LeftPanel->SortMode = static_cast<int16_t>(mode);
            ReadDirectory(LeftPanel);
        });
        EXPECT_EQ(EntryNames(true), expected) << "sort mode " << mode;
        // Sorting again, as the options dialog does, keeps that order.
        ui->Call([] { BuildLines(LeftPanel); });
        // In a list already in order no later entry goes before an earlier one, so a second pass
        // exchanges nothing and the ties stay as they are.
        EXPECT_EQ(EntryNames(true), expected) << "sorted again, mode " << mode;
    }
}

TEST_F(PanelScaleTest, UnderTimeAFileOf2044IsTheNewest) {
    // 2044 is 64 years after 1980, which sets the top bit of the packed time. The last minutes of
    // 2043 still have it clear, so a signed comparison would put NEW.NC last.
    File("OLD.NC", "o", 2020, 6, 1, 12, 0);
    File("NEW.NC", "n", 2044, 6, 1, 12, 0);
    File("MID.NC", "m", 2043, 12, 31, 23, 58);
    Open();
    ui->Call([] {
        LeftPanel->SortMode = SortByTime;
        BuildLines(LeftPanel);
    });
    EXPECT_EQ(EntryNames(true), (std::vector<std::string>{"NEW.NC", "MID.NC", "OLD.NC"}));
    EXPECT_EQ(LeftLines()[0], "new      nc  01/06/44 12:00       1k") << DumpScreen(ui->Term());
}

TEST_F(PanelScaleTest, ALongPathShowsItsEnd) {
    MakeDir("PROGRAMS");
    MakeDir("PROGRAMS/MACHINE1");
    MakeDir("PROGRAMS/MACHINE1/SPINDLES");
    MakeDir("PROGRAMS/MACHINE1/SPINDLES/FINISHED");
    Open();
    for (int i = 0; i < 4; ++i) ui->Type(" ");
    ASSERT_EQ(PathOf(true), "C:\\PROGRAMS\\MACHINE1\\SPINDLES\\FINISHED\\");
    // The path has 39 characters, two more than fit. The last 34 are kept after the dots, which
    // cuts off C:\PR.
    EXPECT_EQ(LeftPath(), "...OGRAMS\\MACHINE1\\SPINDLES\\FINISHED\\") << DumpScreen(ui->Term());
    ui->Type("u");
    EXPECT_EQ(LeftPath(), "C:\\PROGRAMS\\MACHINE1\\SPINDLES\\") << "a path that fits is whole";
}

TEST_F(PanelScaleTest, TheDriveListShowsTheEndOfALongNetworkName) {
    // The letter and its blanks take four of the eleven columns and are always kept in such a
    // line. The name has seven left: three dots and its last four characters. SRV\CNC has exactly
    // seven and stays whole.
    EXPECT_EQ(DriveLineText("F:  SERVER\\SHARE", 11), "F:  ...HARE");
    EXPECT_EQ(DriveLineText("F:  SRV\\CNC", 11), "F:  SRV\\CNC");
    EXPECT_EQ(DriveLineText("C:", 11), "C:");

    const std::string f = Base + "/f";
    ASSERT_EQ(mkdir(f.c_str(), 0755), 0);
    SetDriveTable({{'C', C}, {'F', f}});
    const std::string table = Base + "/mounts";
    std::ofstream(table) << "//workshop/programs " << f << " cifs rw 0 0\n";
    SetMountTablePath(table);
    Open();
    ui->Type("l");
    // With C and F in the table, F: stands in the second row; workshop\programs is cut to its last
    // four letters.
    EXPECT_EQ(DesktopText(5, 5, 11), "F:  ...rams") << DumpScreen(ui->Term());
    ui->Key(kbEsc);
    // The mount table path would otherwise stay set for the tests that run after this one.
    SetMountTablePath("");
}

TEST(CommanderHelpTest, HasNoHotLetterMarkupAndSaysWhereHomeAndEndGo) {
    // The project folder is found by cutting this source file's own path at its last /tests/. If
    // the help file cannot be opened from there, the text stays empty and the size check below
    // stops the test.
    std::string source = __FILE__;
    std::ifstream in(source.substr(0, source.rfind("/tests/")) + "/data/VivEvuz.hlp",
                     std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    const std::string text = s.str();
    ASSERT_GT(text.size(), 2000u);
    // Looks for one character between two tildes, the way a hot letter is marked. Comparing i + 2
    // with the size keeps the look ahead inside the text.
    for (std::size_t i = 0; i + 2 < text.size(); ++i)
        EXPECT_FALSE(text[i] == '~' && text[i + 2] == '~')
            << "markup " << text.substr(i, 3) << " at byte " << i;
    EXPECT_NE(text.find("Home, End            first, last entry in view"), std::string::npos);
    EXPECT_NE(text.find("Ctrl-PgUp, Ctrl-PgDn first, last entry of the panel"), std::string::npos);
    // The plain wording, followed directly by the Ctrl line, must not occur, as it would not tell
    // the two pairs of keys apart.
    EXPECT_EQ(text.find("first, last entry\r\n  Ctrl"), std::string::npos);
}

} // namespace
