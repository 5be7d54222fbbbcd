// The text viewer: how a file becomes lines, what the window shows and how
// far it scrolls, and the help command with its missing and unreadable
// help file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "app/cnc_app.h"
#include "dialogs/file_viewer.h"
#include "platform/ui/desktop.h"
#include "platform/ui/program.h"
#include "platform/dos/own_files.h"
#include "program/program_state.h"
#include "tests/platform/dos/dos_fixture.h"
#include "tests/support/screen_compare.h"
#include "tests/support/ui_harness.h"

namespace {

std::vector<std::string> LinesOf(const TFileViewer& v) {
    std::vector<std::string> lines;
    for (int i = 0; i < v.FileLines->Count(); ++i) lines.emplace_back(v.FileLines->At(i));
    return lines;
}

class FileViewerRead : public DosTempTest {
protected:
    // Reads content through a viewer that is on no screen.
    std::vector<std::string> Read(const std::string& content, TPoint* limit = nullptr) {
        WriteHost(C + "/TEXT.TXT", content);
        TFileViewer v(TRect(0, 0, 78, 21), nullptr, nullptr, "C:\\TEXT.TXT");
        EXPECT_TRUE(v.IsValid);
        EXPECT_TRUE(v.Valid(cmValid));
        if (limit) *limit = v.Limit;
        EXPECT_EQ(v.Limit.Y, v.FileLines->Count());
        return LinesOf(v);
    }
};

TEST_F(FileViewerRead, LineEndsAndTheEndOfTheFile) {
    using L = std::vector<std::string>;
    struct Case {
        const char* Name;
        std::string Content;
        L Lines;
    };
    const Case cases[] = {
        {"CR LF", "one\r\ntwo\r\n", L{"one", "two"}},
        {"CR alone", "one\rtwo\r", L{"one", "two"}},
        {"lone LF", "one\ntwo\nthree\n", L{"one", "two", "three"}},
        {"mixed line ends", "a\r\nb\nc\rd", L{"a", "b", "c", "d"}},
        {"LF before CR is two line ends", "a\n\rb", L{"a", "", "b"}},
        {"empty LF lines", "a\n\n\nb\n", L{"a", "", "", "b"}},
        {"CR LF LF", "a\r\n\nb", L{"a", "", "b"}},
        {"empty lines", "a\r\n\r\n\r\nb\r\n", L{"a", "", "", "b"}},
        {"CR CR LF", "a\r\r\nb", L{"a", "", "b"}},
        {"last line without an end", "first\r\nlast", L{"first", "last"}},
        {"Ctrl-Z ends the file",
         "a\r\nb\x1A"
         "c\r\nd\r\n",
         L{"a", "b"}},
        {"Ctrl-Z after a line end", "a\r\n\x1A\r\nb", L{"a"}},
        {"Ctrl-Z first",
         "\x1A"
         "abc\r\n",
         L{}},
        {"empty file", "", L{}},
        {"only a line end", "\r\n", L{""}},
        {"tabs and control characters stay", "\tA\x01\x1B[0m\r\n", L{"\tA\x01\x1B[0m"}},
        {"bytes above 127 stay", "\xC9\xCD\xBB\r\n", L{"\xC9\xCD\xBB"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Read(c.Content), c.Lines) << c.Name;
    }
}

TEST_F(FileViewerRead, ExtentIsLongestLineByNumberOfLines) {
    TPoint limit;
    Read("ab\r\nabcdef\r\n\r\nabc", &limit);
    EXPECT_EQ(limit, TPoint(6, 4));
    Read("", &limit);
    EXPECT_EQ(limit, TPoint(0, 0));
}

TEST_F(FileViewerRead, LongLineKeepsItsFirst255Characters) {
    std::string longLine(255, 'a');
    longLine += std::string(45, 'b'); // 300 in all
    TPoint limit;
    auto lines = Read(longLine + "\r\nnext\r\n" + std::string(400, 'c'), &limit);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], std::string(255, 'a'));
    EXPECT_EQ(lines[1], "next");
    EXPECT_EQ(lines[2], std::string(255, 'c'));
    EXPECT_EQ(limit, TPoint(255, 3));
}

// Lines that fill the first 64 KiB read block so that the first byte of
// the last line's end is the block's last byte.
void FillFirstBlock(const std::string& lineEnd, std::string& content,
                    std::vector<std::string>& expected) {
    const std::string line = "aaaaaaaaa" + lineEnd;
    while (content.size() + line.size() <= 65535) {
        content += line;
        expected.push_back("aaaaaaaaa");
    }
    std::string tail(65535 - content.size(), 'b');
    content += tail + lineEnd;
    expected.push_back(tail);
}

TEST_F(FileViewerRead, LfLineEndsSplitAcrossTheReadBlocks) {
    // An LF as the last byte of the first block ends its line alone; the
    // LF that begins the next block ends an empty line.
    std::string content;
    std::vector<std::string> expected;
    FillFirstBlock("\n", content, expected);
    ASSERT_EQ(content.size(), 65536u);
    content += "\nnext\n";
    expected.push_back("");
    expected.push_back("next");
    EXPECT_EQ(Read(content), expected);
}

TEST_F(FileViewerRead, LineEndsAcrossTheReadBlocks) {
    // The file is read in blocks of 64 KiB: put a CR as the last byte of the
    // first block and its LF as the first of the second, then a Ctrl-Z as
    // the first byte of the third.
    std::string content;
    std::vector<std::string> expected;
    FillFirstBlock("\r\n", content, expected);
    ASSERT_EQ(content[65535], '\r');
    std::string second = "z" + std::string(65535 - 3, 'x');
    content += second + "\r\n";
    expected.push_back(second.substr(0, 255));
    ASSERT_EQ(content.size(), 2u * 65536u);
    content += "\x1Anot shown\r\n";
    EXPECT_EQ(Read(content), expected);
}

TEST_F(FileViewerRead, LowMemoryStopsTheReadingWithTheLinesSoFar) {
    // The memory test is made as the index grows by a block: 512 lines of
    // 8 bytes fill one.
    std::string content;
    std::vector<std::string> expected;
    for (int i = 0; i < 5 * 512; ++i) {
        char line[16];
        std::snprintf(line, sizeof line, "L%05d", i);
        content += std::string(line) + "\r\n";
        if (i < 3 * 512) expected.emplace_back(line);
    }
    auto saved = LowMemoryTest;
    int calls = 0;
    LowMemoryTest = [&calls] { return ++calls > 3; };
    std::vector<std::string> lines = Read(content);
    LowMemoryTest = saved;
    EXPECT_EQ(lines, expected);
}

// The lines split the plain way, as the viewer once kept them.
std::vector<std::string> SplitPlainly(const std::string& file) {
    std::vector<std::string> lines;
    const std::string text = file.substr(0, file.find('\x1A'));
    std::string line;
    bool open = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line.substr(0, MaxViewerLine));
            line.clear();
            open = false;
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            continue;
        }
        line += c;
        open = true;
    }
    if (open) lines.push_back(line.substr(0, MaxViewerLine));
    return lines;
}

// A file whose lines end every way, some of them far longer than a block of
// the index, some blocks with no line beginning in them, line ends on the
// blocks' edges: its lines asked for in order, backwards and by leaps, while
// the index is still being made and once it is whole.
TEST_F(FileViewerRead, LinesAreFoundAnywhereWhileTheIndexGrows) {
    std::string content;
    unsigned seed = 7;
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    while (content.size() < 300000) {
        const unsigned kind = next() % 20;
        std::size_t len = kind == 0 ? 5000 + next() % 12000 : kind < 4 ? 0 : next() % 80;
        for (std::size_t i = 0; i < len; ++i) content += static_cast<char>('a' + (i + len) % 26);
        const unsigned end = next() % 4;
        content += end == 0 ? "\r" : end == 1 ? "\n" : "\r\n";
    }
    // A CR as the last byte of a block with its LF the first of the next.
    content[4095] = '\r';
    content[4096] = '\n';
    content += "the end without a line end";
    const std::vector<std::string> expected = SplitPlainly(content);
    WriteHost(C + "/MIXED.TXT", content);

    TFileLines lines;
    ASSERT_EQ(lines.Open("C:\\MIXED.TXT"), 0);
    int rounds = 0;
    while (lines.Scan(3 * TFileLines::IndexBlock + 1)) {
        ++rounds;
        const int n = lines.Count();
        ASSERT_LE(static_cast<std::size_t>(n), expected.size());
        for (int i = n - 1; i >= 0; i -= 1 + n / 50)
            ASSERT_EQ(lines.At(i), expected[static_cast<std::size_t>(i)]) << i << " of " << n;
    }
    EXPECT_GT(rounds, 10);
    ASSERT_EQ(static_cast<std::size_t>(lines.Count()), expected.size());
    for (int i = 0; i < lines.Count(); ++i)
        ASSERT_EQ(lines.At(i), expected[static_cast<std::size_t>(i)]) << i;
    for (int i = lines.Count() - 1; i >= 0; --i)
        ASSERT_EQ(lines.At(i), expected[static_cast<std::size_t>(i)]) << i;
    std::size_t longest = 0;
    for (const auto& l : expected) longest = std::max(longest, l.size());
    EXPECT_EQ(lines.Longest(), static_cast<int>(longest));
    EXPECT_LT(lines.MemoryBytes(), content.size() / 2);
}

// The widest line of files of short lines, where many lines begin in each
// few bytes the scan looks at together: one line wider than the rest,
// starting at each place in those bytes, lines ending every way, and files
// read in slices that end inside line ends.
TEST_F(FileViewerRead, TheWidestOfShortLinesWhereverItIs) {
    struct Case {
        unsigned Widest, Seed;
        uint32_t Slice;
    };
    const Case cases[] = {{1, 1, 4096},  {3, 2, 4097},   {9, 3, 5000},  {15, 4, 3 * 4096 + 1},
                          {16, 5, 4095}, {17, 6, 65536}, {31, 7, 9999}, {70, 8, 1u << 20}};
    for (const Case& c : cases) {
        unsigned seed = c.Seed;
        auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
        for (std::size_t shift = 0; shift < 32; ++shift) {
            std::string content;
            const std::size_t widestAt = 6000 + shift;
            bool placed = false;
            while (content.size() < 20000) {
                std::size_t len = next() % c.Widest;
                if (!placed && content.size() + c.Widest + 3 > widestAt) {
                    // Empty lines up to the place, then the one widest line.
                    content.append(widestAt - content.size(), '\n');
                    len = c.Widest;
                    placed = true;
                }
                content.append(len, static_cast<char>('a' + len % 26));
                const unsigned end = next() % 4;
                content += end == 0 ? "\r" : end == 1 ? "\n" : "\r\n";
            }
            const std::vector<std::string> expected = SplitPlainly(content);
            std::size_t widest = 0;
            for (const auto& l : expected) widest = std::max(widest, l.size());
            WriteHost(C + "/SHORT.TXT", content);
            TFileLines lines;
            ASSERT_EQ(lines.Open("C:\\SHORT.TXT"), 0);
            while (lines.Scan(c.Slice)) {
            }
            ASSERT_EQ(lines.Longest(), static_cast<int>(widest)) << c.Widest << " at " << widestAt;
            ASSERT_EQ(static_cast<std::size_t>(lines.Count()), expected.size()) << c.Widest;
            for (int i = 0; i < lines.Count(); i += 97)
                ASSERT_EQ(lines.At(i), expected[static_cast<std::size_t>(i)]) << c.Widest;
        }
    }
}

// The window on a screen of 80 x 25: title on row 1, the text from row 2,
// column 1, 78 columns by 21 rows.
class FileWindowTest : public DosTempTest {
protected:
    UiHarness ui{80, 25};
    std::string SavedProgramDir;
    bool Returned = false;

    void SetUp() override {
        DosTempTest::SetUp();
        SavedProgramDir = ProgramDir;
        ProgramDir = "C:\\";
        ui.Start();
    }
    void TearDown() override {
        ProgramDir = SavedProgramDir;
        DosTempTest::TearDown();
    }
    void Run(std::function<void()> fn) {
        ui.Exec([this, fn] {
            fn();
            Returned = true;
        });
    }
    void Open(const std::string& dosName) {
        Run([dosName] { Application->ExecuteDialog(new TFileWindow(dosName), nullptr); });
    }
    std::string TextRow(int row) { return ui.Term().RowText(2 + row, 1, 78); }
    static std::string Pad(std::string s) {
        s.resize(78, ' ');
        return s;
    }
};

TEST_F(FileWindowTest, ShowsTheFileUnderItsNameAndEscCloses) {
    WriteHost(C + "/PROG.NC", "%\r\nO1000\r\nG00 X0 Y0\r\n");
    Open("C:\\PROG.NC");
    ASSERT_FALSE(Returned);
    ASSERT_NE(FileViewer, nullptr);
    EXPECT_NE(ui.Row(1).find("C:\\PROG.NC"), std::string::npos) << ui.Row(1);
    EXPECT_EQ(TextRow(0), Pad("%"));
    EXPECT_EQ(TextRow(1), Pad("O1000"));
    EXPECT_EQ(TextRow(2), Pad("G00 X0 Y0"));
    EXPECT_EQ(TextRow(3), Pad(""));
    ui.Key(kbEsc);
    EXPECT_TRUE(Returned);
    EXPECT_EQ(FileViewer, nullptr);
    EXPECT_FALSE(ui.Contains("O1000"));
}

TEST_F(FileWindowTest, PartProgramWithLfLineEndsShowsLineByLine) {
    // Written on this host: LF ends, as editors and tools here write them.
    // Built by appending: g++ 12 warns falsely (-Wrestrict) about a literal
    // put in front of a string.
    auto block = [](int i) {
        std::string b = "N";
        b += std::to_string(i * 10);
        b += " G01 X";
        b += std::to_string(i);
        b += " Y0";
        return b;
    };
    std::string content = "%\nO1000\n";
    for (int i = 1; i <= 30; ++i) content += block(i) + "\n";
    content += "M30\n%\n";
    WriteHost(C + "/LF.NC", content);
    Open("C:\\LF.NC");
    ASSERT_NE(FileViewer, nullptr);
    EXPECT_EQ(FileViewer->Limit, TPoint(15, 34));
    std::vector<std::string> want{Pad("%"), Pad("O1000")};
    for (int i = 1; i <= 19; ++i) want.push_back(Pad(block(i)));
    std::vector<std::string> got;
    for (int r = 0; r < 21; ++r) got.push_back(TextRow(r));
    EXPECT_EQ(got, want) << DumpScreen(ui.Term());
    // The end of the program, scrolled to.
    ui.Key(kbCtrlPgDn);
    EXPECT_EQ(TextRow(19), Pad("M30"));
    EXPECT_EQ(TextRow(20), Pad("%"));
}

TEST_F(FileWindowTest, HelpFileWithLfLineEndsShowsLineByLine) {
    WriteHost(C + "/VARDLINK.hlp", "vardlink help\nsecond line\n\nafter a blank line\n");
    Run([] { ShowProgramHelp(); });
    ASSERT_FALSE(Returned);
    EXPECT_EQ(TextRow(0), Pad("vardlink help"));
    EXPECT_EQ(TextRow(1), Pad("second line"));
    EXPECT_EQ(TextRow(2), Pad(""));
    EXPECT_EQ(TextRow(3), Pad("after a blank line"));
    ui.Key(kbEsc);
    EXPECT_TRUE(Returned);
}

TEST_F(FileWindowTest, ScrollsRightAndDownWithinTheText) {
    // 50 lines; line 10 is 100 characters long, the others short.
    std::string content, longLine;
    for (int k = 0; k < 100; ++k) longLine += static_cast<char>('0' + k % 10);
    for (int i = 1; i <= 50; ++i) {
        if (i == 10) {
            content += longLine + "\r\n";
        } else {
            content.append("L").append(std::to_string(i)).append("\r\n");
        }
    }
    WriteHost(C + "/LONG.TXT", content);
    Open("C:\\LONG.TXT");
    ASSERT_NE(FileViewer, nullptr);
    EXPECT_EQ(FileViewer->Limit, TPoint(100, 50));

    ui.Key(kbRight);
    ui.Key(kbRight);
    EXPECT_EQ(FileViewer->Delta, TPoint(2, 0));
    EXPECT_EQ(TextRow(0), Pad("")); // "L1" lies left of the offset
    EXPECT_EQ(TextRow(9).substr(0, 5), "23456");

    // The right end: the last column of the longest line at the right edge.
    ui.Key(kbEnd);
    EXPECT_EQ(FileViewer->Delta.X, 100 - 78);
    ui.Key(kbRight);
    EXPECT_EQ(FileViewer->Delta.X, 100 - 78);
    EXPECT_EQ(TextRow(9), Pad(longLine.substr(100 - 78)));
    ui.Key(kbHome);
    EXPECT_EQ(FileViewer->Delta.X, 0);

    ui.Key(kbDown);
    EXPECT_EQ(FileViewer->Delta.Y, 1);
    EXPECT_EQ(TextRow(0), Pad("L2"));
    ui.Key(kbPgDn);
    ui.Key(kbPgDn);
    ui.Key(kbPgDn);
    // The last line at the bottom row and no further.
    EXPECT_EQ(FileViewer->Delta.Y, 50 - 21);
    EXPECT_EQ(TextRow(20), Pad("L50"));
    ui.Key(kbDown);
    EXPECT_EQ(FileViewer->Delta.Y, 50 - 21);
    ui.Key(kbCtrlPgUp);
    EXPECT_EQ(FileViewer->Delta.Y, 0);
    EXPECT_EQ(TextRow(0), Pad("L1"));
}

// A file larger than what is indexed before the window shows: its first
// page is there at once, the rest is found between inputs, and a move to
// lines not yet found waits for them, saying how far it is, and Esc stops
// the wait without closing the window.
TEST_F(FileWindowTest, ABigFileShowsAtOnceAndItsLinesAreFoundBetweenInputs) {
    const TViewerScanSlices saved = ViewerScanSlices;
    ViewerScanSlices = {64 * 1024, 64 * 1024, 64 * 1024};
    std::string content;
    const int total = 1 << 17; // 1 MiB of 8-byte lines
    for (int i = 0; i < total; ++i) {
        char line[16];
        std::snprintf(line, sizeof line, "%06d\r\n", i);
        content += line;
    }
    WriteHost(C + "/BIG.NC", content);
    Open("C:\\BIG.NC");
    ASSERT_NE(FileViewer, nullptr);
    EXPECT_EQ(TextRow(0), Pad("000000"));
    EXPECT_LT(FileViewer->FileLines->Count(), total);

    ui.Key(kbCtrlPgDn);
    EXPECT_NE(TextRow(20).find("Reading the file..."), std::string::npos) << DumpScreen(ui.Term());
    EXPECT_EQ(FileViewer->Delta.Y, 0);
    ui.Key(kbEsc);
    EXPECT_FALSE(Returned);
    ASSERT_NE(FileViewer, nullptr);
    EXPECT_EQ(TextRow(20), Pad("000020"));
    EXPECT_LT(FileViewer->FileLines->Count(), total);

    ui.Key(kbCtrlPgDn);
    ui.IdlePasses(40);
    EXPECT_TRUE(FileViewer->FileLines->Complete());
    EXPECT_EQ(FileViewer->Limit.Y, total);
    EXPECT_EQ(FileViewer->Delta.Y, total - 21);
    EXPECT_EQ(TextRow(20), Pad("131071"));
    ui.Key(kbCtrlPgUp);
    EXPECT_EQ(TextRow(0), Pad("000000"));
    ui.Key(kbEsc);
    EXPECT_TRUE(Returned);
    ViewerScanSlices = saved;
}

TEST_F(FileWindowTest, ShortFileDoesNotScroll) {
    WriteHost(C + "/SHORT.TXT", "one\r\ntwo\r\n");
    Open("C:\\SHORT.TXT");
    ASSERT_NE(FileViewer, nullptr);
    ui.Key(kbDown);
    ui.Key(kbRight);
    ui.Key(kbCtrlPgDn);
    ui.Key(kbEnd);
    EXPECT_EQ(FileViewer->Delta, TPoint(0, 0));
    EXPECT_EQ(TextRow(0), Pad("one"));
}

TEST_F(FileWindowTest, EmptyFileGivesAnEmptyViewer) {
    WriteHost(C + "/EMPTY.TXT", "");
    Open("C:\\EMPTY.TXT");
    ASSERT_NE(FileViewer, nullptr);
    EXPECT_TRUE(FileViewer->IsValid);
    EXPECT_EQ(FileViewer->Limit, TPoint(0, 0));
    for (int r = 0; r < 21; ++r) EXPECT_EQ(TextRow(r), Pad("")) << r;
    ui.Key(kbEsc);
    EXPECT_TRUE(Returned);
}

TEST_F(FileWindowTest, FileThatCannotBeOpenedGivesTheErrorAndAnInvalidEmptyViewer) {
    TFileViewer* viewer = nullptr;
    Run([&viewer] {
        auto* w = new TFileWindow("C:\\NOFILE.TXT");
        viewer = w->Viewer;
        EXPECT_FALSE(viewer->IsValid);
        EXPECT_FALSE(w->Valid(cmValid));
        EXPECT_EQ(viewer->Limit, TPoint(0, 0));
        EXPECT_EQ(viewer->FileLines->Count(), 0);
        delete w;
    });
    ASSERT_FALSE(Returned);
    EXPECT_TRUE(ui.Contains("Error"));
    EXPECT_TRUE(ui.Contains("Cannot open file")) << DumpScreen(ui.Term());
    EXPECT_TRUE(ui.Contains("C:\\NOFILE.TXT.")) << DumpScreen(ui.Term());
    ui.Key(kbEnter);
    EXPECT_TRUE(Returned);
}

TEST_F(FileWindowTest, HelpShowsTheProgramsHelpFile) {
    WriteHost(C + "/VARDLINK.hlp", "vardlink help\r\nsecond line\r\n");
    Run([] { ShowProgramHelp(); });
    ASSERT_FALSE(Returned);
    EXPECT_NE(ui.Row(1).find("C:\\VARDLINK.hlp"), std::string::npos) << ui.Row(1);
    EXPECT_EQ(TextRow(0), Pad("vardlink help"));
    EXPECT_EQ(TextRow(1), Pad("second line"));
    ui.Key(kbEsc);
    EXPECT_TRUE(Returned);
    EXPECT_FALSE(ui.Contains("vardlink help"));
}

// The help file is the program's own, not a file on a drive: a link in its
// place is followed out of every drive (a package keeps it elsewhere).
TEST_F(FileWindowTest, HelpBehindALinkOutOfTheDrivesIsShown) {
    const std::string share = Base + "/share"; // on no drive
    ASSERT_EQ(mkdir(share.c_str(), 0755), 0);
    WriteHost(share + "/VARDLINK.hlp", "help from elsewhere\r\n");
    ASSERT_EQ(symlink((share + "/VARDLINK.hlp").c_str(), (C + "/VARDLINK.hlp").c_str()), 0);
    RegisterOwnFile(ProgramDir + "VARDLINK.hlp");
    Run([] { ShowProgramHelp(); });
    ASSERT_FALSE(Returned);
    EXPECT_FALSE(ui.Contains("Help File Not Founded!")) << DumpScreen(ui.Term());
    EXPECT_EQ(TextRow(0), Pad("help from elsewhere")) << DumpScreen(ui.Term());
    ui.Key(kbEsc);
    EXPECT_TRUE(Returned);
    ForgetOwnFiles();
}

TEST_F(FileWindowTest, HelpWithoutTheHelpFileSaysSoAndOpensNothing) {
    Run([] { ShowProgramHelp(); });
    ASSERT_FALSE(Returned);
    EXPECT_TRUE(ui.Contains("Help File Not Founded!")) << DumpScreen(ui.Term());
    EXPECT_EQ(FileViewer, nullptr);
    ui.Key(kbEnter);
    EXPECT_TRUE(Returned);
    EXPECT_FALSE(ui.Contains("Help File Not Founded!"));
}

TEST_F(FileWindowTest, HelpFileThatCannotBeOpenedGivesTheViewersErrorAndNoWindow) {
    // Found by the search, refused by open: a folder of that name.
    ASSERT_EQ(mkdir((C + "/VARDLINK.hlp").c_str(), 0755), 0);
    Run([] { ShowProgramHelp(); });
    ASSERT_FALSE(Returned);
    EXPECT_TRUE(ui.Contains("Cannot open file")) << DumpScreen(ui.Term());
    EXPECT_FALSE(ui.Contains("Help File Not Founded!"));
    ui.Key(kbEnter);
    // No viewer window follows the error: the call is over.
    EXPECT_TRUE(Returned);
    EXPECT_EQ(FileViewer, nullptr);
}

// The help files that ship beside the program: plain text a viewer row can
// hold without scrolling sideways, read by the viewer as the lines they are.
class HelpFiles : public DosTempTest {
protected:
    static std::string DataDir() {
        std::string source = __FILE__;
        return source.substr(0, source.rfind("/tests/")) + "/data/";
    }
    static std::string Load(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(HelpFiles, ArePlainTextThatFits78Columns) {
    for (const char* name : {"VARDLINK.hlp", "VivEvuz.hlp"}) {
        std::string text = Load(DataDir() + name);
        ASSERT_GT(text.size(), 2000u) << name;
        int lineNo = 1, lines = 0;
        std::size_t col = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            unsigned char c = static_cast<unsigned char>(text[i]);
            if (c == '\r') {
                EXPECT_TRUE(i + 1 < text.size() && text[i + 1] == '\n')
                    << name << " line " << lineNo;
                ++lines;
                continue;
            }
            if (c == '\n') {
                ++lineNo;
                col = 0;
                continue;
            }
            EXPECT_TRUE(c >= 0x20 && c != 0x7F) << name << " line " << lineNo << " byte " << int(c);
            ++col;
            EXPECT_LE(col, 78u) << name << " line " << lineNo;
        }
        WriteHost(C + "/HELP.TXT", text);
        TFileViewer v(TRect(0, 0, 78, 21), nullptr, nullptr, "C:\\HELP.TXT");
        EXPECT_EQ(v.FileLines->Count(), lines) << name;
        EXPECT_LE(v.Limit.X, 78) << name;
    }
}

// The viewer shows text as it stands: a hot letter marked as in a button's
// title ("Load~F~ile") would show its tildes to the operator.
TEST_F(HelpFiles, HoldNoHotLetterMarkup) {
    const std::regex markup("~[^~ \\r\\n]{1,3}~");
    for (const char* name : {"VARDLINK.hlp", "VivEvuz.hlp"}) {
        const std::string text = Load(DataDir() + name);
        std::smatch m;
        EXPECT_FALSE(std::regex_search(text, m, markup))
            << name << ": \"" << m.str() << "\" at byte " << m.position();
    }
}

// Tools, "~H~elp......." of the real desktop, with the help file that ships.
TEST_F(HelpFiles, ToolsHelpShowsTheProgramsHelpAndEscClosesIt) {
    std::string saved = ProgramDir;
    ProgramDir = "C:\\";
    WriteHost(C + "/VARDLINK.hlp", Load(DataDir() + "VARDLINK.hlp"));
    {
        UiHarness ui(80, 25);
        ui.Start([](Terminal& t) { return std::make_unique<TCncApp>(t); });
        ui.Key(kbAltT, 0, kbAltShift);
        ui.Type("H");
        EXPECT_NE(ui.Row(1).find("C:\\VARDLINK.hlp"), std::string::npos) << DumpScreen(ui.Term());
        EXPECT_NE(ui.Row(2).find("VARDLINK - HELP FOR THE OPERATOR"), std::string::npos)
            << ui.Row(2);
        ui.Key(kbPgDn);
        EXPECT_FALSE(ui.Contains("HELP FOR THE OPERATOR"));
        ui.Key(kbEsc);
        EXPECT_FALSE(ui.Contains("VARDLINK.hlp")) << DumpScreen(ui.Term());
    }
    ProgramDir = saved;
}

} // namespace
