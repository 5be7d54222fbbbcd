// The menu bar and its boxes, by keyboard and mouse, read on the screen.
#include <gtest/gtest.h>

#include "platform/ui/dialog.h"
#include "tests/platform/ui/windows/win_fixture.h"

namespace {

using namespace win_attr;

// Title columns on the bar: " File " 1-6, " Edit " 7-12, " Search " 13-20,
// " Tools " 21-27, " Windows " 28-36. The File box spans columns 1-17 and
// rows 1-11, the Search box 13-33 and rows 1-5.
struct MenuTest : WinFixture {
    void SetUp() override { StartApp(); }
    bool BoxOpen() { return ui.Term().CharAt(1, 1) == 0xDA || ui.Term().CharAt(13, 1) == 0xDA; }
    bool DesktopAt(int x, int y) { return ui.Term().CharAt(x, y) == DefaultBkgrnd; }
};

TEST_F(MenuTest, BarShowsTitlesWithRedHotLetters) {
    EXPECT_TRUE(RegionMatches(ui.Term(), 0, 0, {"  File  Edit  Search  Tools  Windows  "}));
    EXPECT_TRUE(AttrsMatch(ui.Term(), 0, 0, {"707074707070707074707070"}));
    EXPECT_EQ(Attr(79, 0), MenuNormal);
}

TEST_F(MenuTest, F10HighlightsDownOpensArrowsMoveEnterChooses) {
    ui.Key(kbF10);
    EXPECT_TRUE(AttrsMatch(ui.Term(), 1, 0, {"202420202020"}));
    EXPECT_TRUE(DesktopAt(1, 1)) << "no box yet";
    ui.Key(kbDown);
    EXPECT_TRUE(RegionMatches(ui.Term(), 1, 1,
                              {"┌───────────────┐", "│ New           │", "│ Open...    F3 │",
                               "│ Save       F2 │", "│ Save as...    │", "│ Save all      │",
                               "├───────────────┤", "│ Change dir... │", "│ DOS shell     │",
                               "│ Exit    Alt+X │", "└───────────────┘"}))
        << Dump();
    // The first item is selected: green, the hot letter red on green.
    EXPECT_TRUE(AttrsMatch(ui.Term(), 1, 2, {"7020242020"}));
    EXPECT_EQ(Attr(3, 3), MenuShortcut);
    EXPECT_EQ(Attr(4, 3), MenuNormal);
    EXPECT_EQ(Attr(19, 3), ShadowAttr);
    ui.Key(kbDown);
    EXPECT_TRUE(AttrsMatch(ui.Term(), 2, 3, {"202420"}));
    EXPECT_EQ(Attr(2, 2), MenuNormal);
    ui.Key(kbEnter);
    EXPECT_EQ(app->Commands, std::vector<uint16_t>{cmOpen});
    EXPECT_TRUE(DesktopAt(1, 1)) << Dump();
    EXPECT_EQ(Attr(1, 0), MenuNormal) << "the bar is left";
}

TEST_F(MenuTest, ArrowsWrapAndSkipSeparators) {
    ui.Key(kbAltF);
    ui.Key(kbUp); // from the first to the last
    EXPECT_EQ(Attr(2, 10), MenuSelected);
    ui.Key(kbUp);
    ui.Key(kbUp);
    ui.Key(kbUp); // Change dir... -> Save all, over the separator
    EXPECT_EQ(Attr(2, 6), MenuSelected) << Dump();
    ui.Key(kbDown);
    EXPECT_EQ(Attr(2, 8), MenuSelected);
    ui.Key(kbEnd);
    EXPECT_EQ(Attr(2, 10), MenuSelected);
    ui.Key(kbHome);
    EXPECT_EQ(Attr(2, 2), MenuSelected);
}

TEST_F(MenuTest, EscClosesOneLevelAtATime) {
    ui.Key(kbAltF);
    ASSERT_TRUE(BoxOpen());
    ui.Key(kbEsc);
    EXPECT_FALSE(BoxOpen());
    EXPECT_EQ(Attr(1, 0), MenuSelected) << "still on the bar";
    ui.Key(kbEsc);
    EXPECT_EQ(Attr(1, 0), MenuNormal);
    EXPECT_TRUE(app->Commands.empty());
}

TEST_F(MenuTest, LeftAndRightGoToTheNeighbourMenuWithItsBoxOpen) {
    ui.Key(kbAltF);
    ui.Key(kbRight);
    EXPECT_TRUE(RegionMatches(ui.Term(), 7, 2, {"│ Undo"})) << Dump();
    EXPECT_EQ(Attr(7, 0), MenuSelected);
    EXPECT_TRUE(DesktopAt(1, 11)) << "the File box closed";
    ui.Key(kbLeft);
    ui.Key(kbLeft); // wraps to the last menu
    EXPECT_EQ(Attr(28, 0), MenuSelected);
    EXPECT_TRUE(ui.Contains("│ Tile")) << Dump();
    // On the bar alone the arrows move the highlight only.
    ui.Key(kbEsc);
    ui.Key(kbRight);
    EXPECT_EQ(Attr(1, 0), MenuSelected);
    EXPECT_FALSE(BoxOpen());
}

TEST_F(MenuTest, HotLettersOpenAndChoose) {
    ui.Key(kbAltS);
    ui.Key('r', 'r');
    EXPECT_EQ(app->Commands, std::vector<uint16_t>{cmReplace});
    ui.Key(kbF10);
    ui.Key('s', 's'); // on the bar a letter opens its menu
    EXPECT_TRUE(RegionMatches(ui.Term(), 13, 2, {"│ Find........   F7 │"})) << Dump();
    ui.Key(kbAltE, 0, kbAltShift); // Alt+letter in a box goes to the bar's menus
    EXPECT_TRUE(RegionMatches(ui.Term(), 7, 2, {"│ Undo"})) << Dump();
    ui.Key('c', 'c');
    EXPECT_EQ(app->Commands, (std::vector<uint16_t>{cmReplace, cmCopy}));
}

TEST_F(MenuTest, DisabledItemsAreDimmedAndInert) {
    ui.Call([] { TView::DisableCommand(cmFind); });
    ui.Key(kbAltS);
    EXPECT_TRUE(AttrsMatch(ui.Term(), 14, 2, {"282828"})) << Dump();
    EXPECT_TRUE(AttrsMatch(ui.Term(), 14, 3, {"707470"}));
    ui.Key(kbEnter);
    ui.Key('f', 'f');
    EXPECT_TRUE(BoxOpen()) << "nothing chosen";
    ui.Key(kbDown);
    EXPECT_TRUE(AttrsMatch(ui.Term(), 14, 2, {"787878"}));
    EXPECT_TRUE(AttrsMatch(ui.Term(), 14, 3, {"202420"}));
    ui.Key(kbEsc);
    ui.Key(kbEsc);
    ui.Key(kbF7); // the item's hot key is inert as well
    ui.Click(15, 0);
    ui.Click(15, 2); // a click on it too
    EXPECT_TRUE(BoxOpen());
    ui.Key(kbEsc);
    ui.Key(kbEsc);
    EXPECT_TRUE(app->Commands.empty());

    ui.Call([] { TView::EnableCommand(cmFind); });
    ui.Key(kbF7);
    EXPECT_EQ(app->Commands, std::vector<uint16_t>{cmFind});
}

TEST_F(MenuTest, ItemHotKeysWorkWithoutOpeningTheMenu) {
    ui.Key(kbF7);
    ui.Key(kbShiftDel);
    EXPECT_EQ(app->Commands, (std::vector<uint16_t>{cmFind, cmCut}));
    EXPECT_FALSE(BoxOpen());
    ui.Key(kbAltX);
    EXPECT_TRUE(ui.Finished());
}

TEST_F(MenuTest, HotKeysAreOffWhileADialogIsModal) {
    RunModal(new TDialog(TRect(30, 5, 60, 12), "Modal"));
    ui.Key(kbF7);
    ui.Key(kbAltS);
    ui.Click(15, 0);
    EXPECT_FALSE(BoxOpen());
    EXPECT_FALSE(modal.Ended);
    ui.Key(kbEsc);
    EXPECT_TRUE(modal.Ended);
    EXPECT_TRUE(app->Commands.empty());
}

TEST_F(MenuTest, MouseClickOpensClickChoosesClickOutsideCloses) {
    ui.Click(15, 0);
    EXPECT_TRUE(RegionMatches(ui.Term(), 13, 1, {"┌───────────────────┐"})) << Dump();
    ui.Click(16, 3);
    EXPECT_EQ(app->Commands, std::vector<uint16_t>{cmReplace});
    EXPECT_FALSE(BoxOpen());

    ui.Click(15, 0);
    ui.Click(50, 15); // outside every menu
    EXPECT_FALSE(BoxOpen());
    EXPECT_EQ(Attr(13, 0), MenuNormal);

    ui.Click(15, 0);
    ui.Click(15, 0); // the title of the open menu
    EXPECT_FALSE(BoxOpen());
    EXPECT_EQ(app->Commands.size(), 1u);
}

TEST_F(MenuTest, PressDragReleaseChooses) {
    ui.Drag(9, 0, 10, 4); // press on Edit, release on Copy
    EXPECT_EQ(app->Commands, std::vector<uint16_t>{cmCopy});
    // Dragging along the bar opens each box in turn; releasing outside
    // closes it all.
    ui.Input([](HeadlessTerminal& t) {
        t.PushMouseDown(3, 0);
        t.PushMouseMove(9, 0);
        t.PushMouseMove(15, 0);
    });
    EXPECT_TRUE(RegionMatches(ui.Term(), 13, 2, {"│ Find"})) << Dump();
    EXPECT_TRUE(DesktopAt(1, 11));
    ui.Input([](HeadlessTerminal& t) { t.PushMouseUp(60, 20); });
    EXPECT_FALSE(BoxOpen());
    EXPECT_EQ(app->Commands.size(), 1u);
}

TEST_F(MenuTest, StatusKeyWhileMenuIsOpenClosesItAndWorks) {
    ui.Key(kbAltF);
    ui.Key(kbF2); // the status line makes it cmSave
    EXPECT_FALSE(BoxOpen());
    EXPECT_EQ(app->Commands, std::vector<uint16_t>{cmSave});
}

// A menu with a sub-menu inside a box.
// clang-format off
TMenu* NestedMenu() {
    return NewMenu(NewSubMenu("~O~ptions", hcNoContext, NewMenu(
        NewSubMenu("~C~olours", hcNoContext, NewMenu(
            NewItem("~R~ed", "", kbNoKey, 300, hcNoContext,
            NewItem("~G~reen", "", kbNoKey, 301, hcNoContext))),
        NewItem("~Q~uiet", "", kbNoKey, 302, hcNoContext)))));
}

// clang-format on

struct SubMenuTest : WinFixture {
    void SetUp() override {
        MenuMaker = NestedMenu;
        StartApp();
    }
};

TEST_F(SubMenuTest, SubMenuOpensBesideItsItemAndClosesOneLevel) {
    ui.Key(kbAltO);
    EXPECT_TRUE(RegionMatches(
        ui.Term(), 1, 1, {"┌────────────┐", "│ Colours  ► │", "│ Quiet      │", "└────────────┘"}))
        << Dump();
    ui.Key(kbEnter);
    EXPECT_TRUE(RegionMatches(
        ui.Term(), 13, 2, {"┌────────────┐", "│ Red        │", "│ Green      │", "└────────────┘"}))
        << Dump();
    ui.Key(kbEsc); // only the inner box
    EXPECT_TRUE(RegionMatches(ui.Term(), 1, 2, {"│ Colours  ► │░"})) << Dump();
    ui.Key(kbRight); // opens it again
    ui.Key(kbLeft);  // and closes it: its parent is a box
    EXPECT_EQ(ui.Term().CharAt(20, 3), DefaultBkgrnd);
    ui.Key(kbRight);
    ui.Key(kbDown);
    ui.Key(kbEnter);
    EXPECT_EQ(app->Commands, std::vector<uint16_t>{301});
    EXPECT_EQ(ui.Term().CharAt(1, 1), DefaultBkgrnd);
}

TEST_F(SubMenuTest, MouseReachesTheInnerBoxAndBack) {
    ui.Click(3, 0);
    ui.Click(4, 2);  // Colours
    ui.Click(15, 4); // Green
    EXPECT_EQ(app->Commands, std::vector<uint16_t>{301});
    ui.Click(3, 0);
    ui.Click(4, 2);
    ui.Click(4, 3); // Quiet, in the outer box, while the inner one is open
    EXPECT_EQ(app->Commands, (std::vector<uint16_t>{301, 302})) << Dump();
}

// On a terminal without colours the monochrome palette is drawn: in an open
// menu the selected item, a disabled one and the others differ, shortcut
// letters differ from their item, and nothing on the screen is drawn in an
// attribute a monochrome terminal cannot show apart.
struct MonochromeMenuTest : WinFixture {
    void SetUp() override {
        ui.Term().SetMonochrome(true);
        StartApp();
    }
};

TEST_F(MonochromeMenuTest, SelectedDisabledAndShortcutsDiffer) {
    ui.Call([] { TView::DisableCommand(cmFind); });
    ui.Key(kbAltS);
    ui.Key(kbDown); // Replace selected, Find disabled, Search again neither
    const uint8_t disabled = Attr(15, 2), selected = Attr(15, 3), normal = Attr(15, 4);
    const uint8_t selectedHot = Attr(14, 3), normalHot = Attr(14, 4);
    EXPECT_NE(selected, normal) << Dump();
    EXPECT_NE(disabled, normal);
    EXPECT_NE(disabled, selected);
    EXPECT_NE(selectedHot, selected);
    EXPECT_NE(normalHot, normal);
    EXPECT_NE(normalHot, disabled);
    // Normal or reverse, with or without bold and underline; shadows stay
    // dark grey on black.
    const std::string mono = std::string("\x07\x0F\x01\x09\x70\x78\x71\x79") + char(ShadowAttr);
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 80; ++x)
            EXPECT_NE(mono.find(static_cast<char>(Attr(x, y))), std::string::npos)
                << "colour attribute " << std::hex << int(Attr(x, y)) << " at " << std::dec << x
                << "," << y;
    ui.Key(kbEsc);
    ui.Key(kbEsc);
    ui.Call([] { TView::EnableCommand(cmFind); });
}

} // namespace
