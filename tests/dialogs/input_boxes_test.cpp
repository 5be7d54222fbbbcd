// The two one-line input boxes: where they stand, what they start with,
// what they give back for OK, Enter and Esc, and the length limit.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "dialogs/input_boxes.h"
#include "platform/ui/desktop.h"
#include "platform/ui/program.h"
#include "tests/support/screen_compare.h"
#include "tests/support/ui_harness.h"

namespace {

// 80 x 25: the desktop covers rows 1 to 23, so a box at desktop row y is on
// screen row y + 1.
class InputBoxTest : public ::testing::Test {
protected:
    UiHarness ui{80, 25};
    std::string S;
    uint16_t Result = 0;
    bool Returned = false;

    void SetUp() override { ui.Start(); }

    void Small(const std::string& start) {
        S = start;
        ui.Exec([this] {
            Result = SmallInputBox("DirName", S, 12);
            Returned = true;
        });
    }
    void Labelled(const std::string& start, const std::string& label = "PROG.NC to:") {
        S = start;
        ui.Exec([this, label] {
            Result = InputBox("RenameFile", label, S, 12);
            Returned = true;
        });
    }
    std::string At(int x, int y, int len) { return ui.Term().RowText(y, x, len); }
};

TEST_F(InputBoxTest, SmallBoxIs23By7CentredWithItsButtons) {
    Small("");
    ASSERT_FALSE(Returned);
    // ((80 - 23) / 2, (23 - 7) / 2) = (28, 8) on the desktop.
    EXPECT_EQ(At(28, 9, 1), "╔") << DumpScreen(ui.Term());
    EXPECT_EQ(At(50, 9, 1), "╗");
    EXPECT_EQ(At(28, 15, 1), "╚");
    EXPECT_EQ(At(50, 15, 1), "╝");
    EXPECT_NE(At(29, 9, 21).find("DirName"), std::string::npos) << At(29, 9, 21);
    // Buttons at (1, 4, 11, 6) and (11, 4, 21, 6) of the box.
    EXPECT_NE(At(29, 13, 10).find("OK"), std::string::npos) << At(29, 13, 10);
    EXPECT_NE(At(39, 13, 10).find("Cancel"), std::string::npos) << At(39, 13, 10);
    // The input line at (2, 2, 21, 3) has the focus: the cursor is in it.
    EXPECT_EQ(ui.Term().CursorY(), 11);
    EXPECT_EQ(ui.Term().CursorX(), 31);
    EXPECT_TRUE(ui.Term().CursorVisible());
}

TEST_F(InputBoxTest, LabelledBoxIs60By8CentredWithItsButtons) {
    Labelled("");
    ASSERT_FALSE(Returned);
    // ((80 - 60) / 2, (23 - 8) / 2) = (10, 7) on the desktop.
    EXPECT_EQ(At(10, 8, 1), "╔") << DumpScreen(ui.Term());
    EXPECT_EQ(At(69, 8, 1), "╗");
    EXPECT_EQ(At(10, 15, 1), "╚");
    EXPECT_NE(At(11, 8, 58).find("RenameFile"), std::string::npos);
    // The label from column 2 (its text one further); "PROG.NC to:" is 11
    // long, so the input line starts at column 15 and its text at 16.
    EXPECT_EQ(At(13, 10, 11), "PROG.NC to:");
    // Buttons at (36, 4, 46, 6) and (48, 4, 58, 6).
    EXPECT_NE(At(46, 12, 10).find("OK"), std::string::npos) << At(46, 12, 10);
    EXPECT_NE(At(58, 12, 10).find("Cancel"), std::string::npos) << At(58, 12, 10);
    ui.Type("NEW.NC");
    EXPECT_EQ(At(26, 10, 6), "NEW.NC");
}

TEST_F(InputBoxTest, LabelWithHotLetterCountsWithoutTildes) {
    Labelled("", "~N~ame");
    ASSERT_FALSE(Returned);
    EXPECT_EQ(At(13, 10, 4), "Name");
    // L = 4: the input line starts at column 8 of the box, its text at 9.
    ui.Type("X");
    EXPECT_EQ(At(10 + 9, 10, 1), "X");
}

TEST_F(InputBoxTest, ResultsForOkEnterAndEsc) {
    struct Case {
        const char* Name;
        bool Labelled;
        std::string Start;
        std::function<void(UiHarness&)> Keys;
        uint16_t Result;
        std::string S;
    };
    const Case cases[] = {
        {"Enter on an empty line", false, "", [](UiHarness& u) { u.Key(kbEnter); }, cmOK, ""},
        {"Enter on an empty line, labelled", true, "", [](UiHarness& u) { u.Key(kbEnter); }, cmOK,
         ""},
        {"typed name", false, "",
         [](UiHarness& u) {
             u.Type("NEWDIR");
             u.Key(kbEnter);
         },
         cmOK, "NEWDIR"},
        {"the OK button by Tab and Space", true, "",
         [](UiHarness& u) {
             u.Type("A.TXT");
             u.Key(kbTab);
             u.Type(" ");
         },
         cmOK, "A.TXT"},
        {"start text comes back unchanged", true, "OLD.NC", [](UiHarness& u) { u.Key(kbEnter); },
         cmOK, "OLD.NC"},
        {"Esc keeps S", false, "keep",
         [](UiHarness& u) {
             u.Type("zzz");
             u.Key(kbEsc);
         },
         cmCancel, "keep"},
        {"Esc keeps S, labelled", true, "keep",
         [](UiHarness& u) {
             u.Type("zzz");
             u.Key(kbEsc);
         },
         cmCancel, "keep"},
        {"the Cancel button keeps S", true, "keep",
         [](UiHarness& u) {
             u.Type("zzz");
             u.Key(kbTab);
             u.Key(kbTab);
             u.Key(kbEnter);
         },
         cmCancel, "keep"},
    };
    for (const auto& c : cases) {
        Returned = false;
        if (c.Labelled)
            Labelled(c.Start);
        else
            Small(c.Start);
        ASSERT_FALSE(Returned) << c.Name;
        c.Keys(ui);
        ASSERT_TRUE(Returned) << c.Name;
        EXPECT_EQ(Result, c.Result) << c.Name;
        EXPECT_EQ(S, c.S) << c.Name;
    }
}

TEST_F(InputBoxTest, TheLineTakesAtMost12Characters) {
    for (bool labelled : {false, true}) {
        Returned = false;
        if (labelled)
            Labelled("");
        else
            Small("");
        ui.Type("ABCDEFGHIJKLMNOP");
        ui.Key(kbEnter);
        ASSERT_TRUE(Returned);
        EXPECT_EQ(Result, cmOK);
        EXPECT_EQ(S, "ABCDEFGHIJKL") << labelled;
    }
}

TEST_F(InputBoxTest, StartTextIsShownInTheLine) {
    Small("OLDDIR");
    EXPECT_EQ(At(31, 11, 6), "OLDDIR");
    ui.Key(kbEsc);
}

} // namespace
