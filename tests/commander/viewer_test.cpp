// The commander's hexadecimal dump and text view of the focused file.
#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <string>
#include <unistd.h>

#include "commander/hex_viewer.h"
#include "platform/terminal/keys.h"
#include "platform/ui/program.h"
#include "tests/commander/commander_ui_fixture.h"

namespace {

// Gives each byte as a blank and two hex digits, the form used in a dump line. The buffer of four
// holds exactly these and the terminator. Reading through unsigned char matters: 0xFF as a
// negative char would print as eight digits.
std::string Pairs(const std::string& bytes) {
    std::string s;
    for (unsigned char c : bytes) {
        char buf[4];
        std::snprintf(buf, sizeof buf, " %02X", c);
        s += buf;
    }
    return s;
}

// A line has 8 offset digits, one blank and 16 groups of three columns, together 57; two blanks
// and 16 characters bring it to 75. The last offset, 7FFFFFF0, is the highest line start that an
// int32_t can hold.
TEST(HexDumpLineTest, OffsetPairsAndCharacters) {
    struct Case {
        int32_t Offset;
        std::string Bytes; // 16
        std::string Head;  // the first 57 columns
    };
    const Case cases[] = {
        {0, std::string("Hello\r\n", 7) + std::string(9, '\0'),
         "00000000  48 65 6C 6C 6F 0D 0A" + Pairs(std::string(9, '\0'))},
        {0x10, std::string(1, 'A') + std::string(15, '\0'),
         "00000010  41" + Pairs(std::string(15, '\0'))},
        {0x10000, std::string(16, '\xFF'), "00010000 " + Pairs(std::string(16, '\xFF'))},
        {0x7FFFFFF0, "0123456789ABCDEF", "7FFFFFF0 " + Pairs("0123456789ABCDEF")},
    };
    for (const Case& c : cases) {
        // HexDumpLine gets no length, so each case supplies a full 16 bytes, padded with zeros
        // where its text is shorter.
        std::string line = HexDumpLine(c.Offset, reinterpret_cast<const uint8_t*>(c.Bytes.data()));
        ASSERT_EQ(line.size(), 75u);
        EXPECT_EQ(line.substr(0, 57), c.Head);
        EXPECT_EQ(line.substr(57, 2), "  ");
        EXPECT_EQ(line.substr(59), c.Bytes) << "the bytes themselves, unchanged";
    }
}

class ViewerTest : public CommanderUiTest {
protected:
    // LowMemoryTest is a global hook that a test may replace. It is saved here so that the
    // replacement does not reach later tests.
    std::function<bool()> savedLowMemory;
    void SetUp() override {
        CommanderUiTest::SetUp();
        savedLowMemory = LowMemoryTest;
    }
    void TearDown() override {
        // The UI goes first, while the hook it ran with is still in place; the base fixture is
        // taken down last.
        ui.reset();
        LowMemoryTest = savedLowMemory;
        CommanderUiTest::TearDown();
    }
    // Dump line i as shown, without its character column.
    std::string DumpRow(int i) { return DesktopText(2, 1 + i, 57); }
};

TEST_F(ViewerTest, SeventeenBytesGiveTwoLines) {
    File("F17.BIN", "0123456789ABCDEFG");
    Open();
    ui->Type("x");
    EXPECT_TRUE(ui->Contains("C:\\F17.BIN")) << DumpScreen(ui->Term());
    EXPECT_EQ(DumpRow(0), "00000000 " + Pairs("0123456789ABCDEF"));
    // The seventeenth byte, G or 47, opens the second line, and zeros fill the other 15 places.
    EXPECT_EQ(DumpRow(1), "00000010  47" + Pairs(std::string(15, '\0')));
    EXPECT_EQ(DesktopText(2, 3, 8), "        ") << "no third line";
    ui->Key(kbEsc);
    EXPECT_FALSE(ui->Contains("00000010"));
    EXPECT_FALSE(ended) << "back in the commander";
}

TEST_F(ViewerTest, TheLineOfByte65536ShowsItsOffset) {
    std::string data(65536 + 5, 'z');
    // Byte 65536 is the first whose offset needs five hex digits, 10000. Its value differs from
    // the z around it, so the line can be recognised.
    data[65536] = '\x0A';
    File("BIG.BIN", data);
    Open();
    ui->Type("X");
    ui->Key(kbCtrlPgDn);
    bool found = false;
    // The line is searched for in all 21 visible rows. It holds the marked byte, the four z left
    // in the file and 11 zeros.
    for (int i = 0; i < 21 && !found; ++i)
        found = DumpRow(i) == "00010000  0A" + Pairs("zzzz") + Pairs(std::string(11, '\0'));
    EXPECT_TRUE(found) << DumpScreen(ui->Term());
    ui->Key(kbEsc);
}

TEST_F(ViewerTest, AnEmptyFileIsRefusedByBothViewers) {
    File("EMPTY.TXT", "");
    Open();
    for (const char* key : {"x", "t"}) {
        ui->Type(key);
        EXPECT_TRUE(ui->Contains("Nothing To View!")) << key << DumpScreen(ui->Term());
        EXPECT_TRUE(ui->Contains("File Size Is Zero!")) << key;
        ui->Key(kbEnter);
        EXPECT_FALSE(ui->Contains("Nothing To View!"));
        EXPECT_FALSE(ui->Contains("C:\\EMPTY.TXT")) << "no viewer after the box";
    }
}

TEST_F(ViewerTest, ADirectoryIsNotViewed) {
    MakeDir("PROGS");
    Open();
    std::string before = ui->Text();
    ui->Type("x");
    // Comparing the whole screen rules out an error box as well as a viewer.
    EXPECT_EQ(ui->Text(), before);
    ui->Type("t");
    EXPECT_EQ(ui->Text(), before);
}

TEST_F(ViewerTest, AFileThatCannotBeOpenedIsNamed) {
    File("GONE.TXT", "soon gone");
    Open();
    // Removed after the panel was listed, so the entry can still be chosen although opening it
    // must fail.
    ASSERT_EQ(std::remove((C + "/GONE.TXT").c_str()), 0);
    ui->Type("x");
    EXPECT_TRUE(ui->Contains("Cannot Open")) << DumpScreen(ui->Term());
    EXPECT_TRUE(ui->Contains("C:\\GONE.TXT"));
    ui->Key(kbEnter);
    EXPECT_FALSE(ui->Contains("Cannot Open"));
    EXPECT_FALSE(ui->Contains("C:\\GONE.TXT")) << "no dump dialog";
}

TEST_F(ViewerTest, AFileThatShrankSinceItWasListedIsReportedAndShownAsFarAsItGoes) {
    File("SHRINK.BIN", std::string(40, 'q'));
    Open();
    // The panel still has the size 40, which would make three lines, while only 20 bytes can be
    // read.
    ASSERT_EQ(truncate((C + "/SHRINK.BIN").c_str(), 20), 0);
    ui->Type("x");
    EXPECT_TRUE(ui->Contains("Error Reading")) << DumpScreen(ui->Term());
    ui->Key(kbEnter);
    EXPECT_EQ(DumpRow(0).substr(0, 8), "00000000") << DumpScreen(ui->Term());
    // Bytes 16 to 19 are the last ones left, followed by 12 zeros. The third line, expected from
    // the listed size, stays blank.
    EXPECT_EQ(DumpRow(1), "00000010 " + Pairs("qqqq") + Pairs(std::string(12, '\0')));
    EXPECT_EQ(DumpRow(2).substr(0, 8), "        ");
    ui->Key(kbEsc);
}

TEST_F(ViewerTest, LowMemoryNoLongerCutsTheDump) {
    // The dump keeps one page of the file whatever its size, so there is
    // nothing for low memory to stop.
    File("THREE.BIN", std::string(40, 'q'));
    Open();
    ui->Call([] { LowMemoryTest = [] { return true; }; });
    ui->Type("x");
    EXPECT_FALSE(ui->Contains("Not Enough Memory")) << DumpScreen(ui->Term());
    EXPECT_EQ(DumpRow(0).substr(0, 8), "00000000") << DumpScreen(ui->Term());
    EXPECT_EQ(DumpRow(1).substr(0, 8), "00000010");
    // All three lines are there: 40 bytes are 16 + 16 + 8, and the last line is filled with eight
    // zeros.
    EXPECT_EQ(DumpRow(2), "00000020 " + Pairs("qqqqqqqq") + Pairs(std::string(8, '\0')));
    ui->Key(kbEsc);
}

TEST_F(ViewerTest, AFileBeyondTheOldListLimitIsDumpedToItsEnd) {
    // 16,380 lines of 16 bytes was all the dump could hold: 262,080 bytes.
    // One byte more, and the last line must still be there.
    std::string data(262081, '\0');
    // The letters repeat every 26 bytes, not every 16, so neighbouring lines differ and a dump
    // shifted by a line would be noticed.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>('a' + i % 26);
    File("LIMIT.BIN", data);
    Open();
    ui->Type("x");
    EXPECT_FALSE(ui->Contains("Not Enough Memory")) << DumpScreen(ui->Term());
    ui->Key(kbCtrlPgDn);
    const char last = static_cast<char>('a' + 262080 % 26);
    EXPECT_EQ(DumpRow(20), "0003FFC0 " + Pairs(std::string(1, last)) + Pairs(std::string(15, '\0')))
        << DumpScreen(ui->Term());
    EXPECT_EQ(DumpRow(19).substr(0, 8), "0003FFB0");
    // Column 61 is the dump's column 2 plus 59, where the characters begin; screen row 20 is dump
    // row 19, offset 3FFB0 or 262,064.
    EXPECT_EQ(DesktopText(61, 20, 16), data.substr(262064, 16)) << "the character column";
    ui->Key(kbEsc);
}

TEST_F(ViewerTest, TheLargestFileTheDosViewAllowsIsDumpedWhole) {
    // 2 GiB - 1 bytes, sparse: only the marked bytes take room on the disk.
    const off_t size = 0x7FFFFFFF;
    const std::string path = C + "/HUGE.BIN";
    int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    // Sets the length without writing data; the gaps read back as zeros.
    ASSERT_EQ(ftruncate(fd, size), 0);
    ASSERT_EQ(pwrite(fd, "HEAD", 4, 0), 4);
    ASSERT_EQ(pwrite(fd, "MIDDLE", 6, 0x40000000), 6);
    // The last 15 bytes start at 7FFFFFF0, exactly on a line boundary, so the final line has 15
    // bytes and one zero of padding.
    ASSERT_EQ(pwrite(fd, "ENDS HERE-14BYT", 15, size - 15), 15);
    close(fd);
    Open();
    ui->Type("x");
    EXPECT_EQ(DumpRow(0), "00000000 " + Pairs("HEAD") + Pairs(std::string(12, '\0')))
        << DumpScreen(ui->Term());
    ui->Key(kbCtrlPgDn);
    EXPECT_EQ(DumpRow(20), "7FFFFFF0  45" + Pairs("NDS HERE-14BYT") + Pairs(std::string(1, '\0')))
        << DumpScreen(ui->Term());
    EXPECT_EQ(DumpRow(19).substr(0, 8), "7FFFFFE0");
    // The scroll bar's thumb stands at the bottom.
    EXPECT_EQ(DesktopText(78, 20, 1), "■") << DumpScreen(ui->Term());
    ui->Key(kbCtrlPgUp);
    EXPECT_EQ(DumpRow(0).substr(0, 8), "00000000");
    ui->Key(kbEsc);
}

TEST_F(ViewerTest, TextViewShowsTheFile) {
    File("NOTE.TXT", "G01 X10 Y20\r\nM30\r\n");
    Open();
    ui->Type("T");
    EXPECT_TRUE(ui->Contains("G01 X10 Y20")) << DumpScreen(ui->Term());
    EXPECT_TRUE(ui->Contains("C:\\NOTE.TXT"));
    ui->Key(kbEsc);
    // Esc closes only the text view; the commander itself keeps running.
    EXPECT_FALSE(ui->Contains("G01 X10 Y20"));
    EXPECT_FALSE(ended);
}

} // namespace
