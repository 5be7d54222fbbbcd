// The commander's hexadecimal dump and text view of the focused file.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <unistd.h>

#include "commander/hex_viewer.h"
#include "platform/terminal/keys.h"
#include "platform/ui/program.h"
#include "tests/commander/commander_ui_fixture.h"

namespace {

std::string Pairs(const std::string& bytes) {
    std::string s;
    for (unsigned char c : bytes) {
        char buf[4];
        std::snprintf(buf, sizeof buf, " %02X", c);
        s += buf;
    }
    return s;
}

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
        std::string line = HexDumpLine(c.Offset, reinterpret_cast<const uint8_t*>(c.Bytes.data()));
        ASSERT_EQ(line.size(), 75u);
        EXPECT_EQ(line.substr(0, 57), c.Head);
        EXPECT_EQ(line.substr(57, 2), "  ");
        EXPECT_EQ(line.substr(59), c.Bytes) << "the bytes themselves, unchanged";
    }
}

class ViewerTest : public CommanderUiTest {
protected:
    std::function<bool()> savedLowMemory;
    void SetUp() override {
        CommanderUiTest::SetUp();
        savedLowMemory = LowMemoryTest;
    }
    void TearDown() override {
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
    EXPECT_EQ(DumpRow(1), "00000010  47" + Pairs(std::string(15, '\0')));
    EXPECT_EQ(DesktopText(2, 3, 8), "        ") << "no third line";
    ui->Key(kbEsc);
    EXPECT_FALSE(ui->Contains("00000010"));
    EXPECT_FALSE(ended) << "back in the commander";
}

TEST_F(ViewerTest, TheLineOfByte65536ShowsItsOffset) {
    std::string data(65536 + 5, 'z');
    data[65536] = '\x0A';
    File("BIG.BIN", data);
    Open();
    ui->Type("X");
    ui->Key(kbCtrlPgDn);
    bool found = false;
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
    EXPECT_EQ(ui->Text(), before);
    ui->Type("t");
    EXPECT_EQ(ui->Text(), before);
}

TEST_F(ViewerTest, AFileThatCannotBeOpenedIsNamed) {
    File("GONE.TXT", "soon gone");
    Open();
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
    ASSERT_EQ(truncate((C + "/SHRINK.BIN").c_str(), 20), 0);
    ui->Type("x");
    EXPECT_TRUE(ui->Contains("Error Reading")) << DumpScreen(ui->Term());
    ui->Key(kbEnter);
    EXPECT_EQ(DumpRow(0).substr(0, 8), "00000000") << DumpScreen(ui->Term());
    EXPECT_EQ(DumpRow(1), "00000010 " + Pairs("qqqq") + Pairs(std::string(12, '\0')));
    EXPECT_EQ(DumpRow(2).substr(0, 8), "        ");
    ui->Key(kbEsc);
}

TEST_F(ViewerTest, LowMemoryStopsTheDumpAndShowsWhatWasBuilt) {
    File("THREE.BIN", std::string(40, 'q'));
    Open();
    int calls = 0;
    ui->Call([&calls] { LowMemoryTest = [&calls] { return ++calls == 3; }; });
    ui->Type("x");
    EXPECT_TRUE(ui->Contains("Not Enough Memory to Complete")) << DumpScreen(ui->Term());
    ui->Key(kbEnter);
    EXPECT_EQ(DumpRow(0).substr(0, 8), "00000000") << DumpScreen(ui->Term());
    EXPECT_EQ(DumpRow(1).substr(0, 8), "00000010");
    EXPECT_EQ(DumpRow(2).substr(0, 8), "        ")
        << "the line built when memory ran low is dropped";
    ui->Key(kbEsc);
}

TEST_F(ViewerTest, TextViewShowsTheFile) {
    File("NOTE.TXT", "G01 X10 Y20\r\nM30\r\n");
    Open();
    ui->Type("T");
    EXPECT_TRUE(ui->Contains("G01 X10 Y20")) << DumpScreen(ui->Term());
    EXPECT_TRUE(ui->Contains("C:\\NOTE.TXT"));
    ui->Key(kbEsc);
    EXPECT_FALSE(ui->Contains("G01 X10 Y20"));
    EXPECT_FALSE(ended);
}

} // namespace
