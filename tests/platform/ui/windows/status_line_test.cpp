// The status line: its picture, keys that become commands (hidden ones
// too), clicks, dimmed and inert items, and definitions by help context.
#include <gtest/gtest.h>

#include "tests/platform/ui/windows/win_fixture.h"

namespace {

using namespace win_attr;

// Items on row 24: " F2 Save " 0-8, " F3 Open " 9-17, " Alt-F3 Close "
// 18-31, " F5 Zoom " 32-40, " F6 Next " 41-49, " Alt-D CNCDialog " 50-66,
// " F10 Menu " 67-76.
struct StatusLineTest : WinFixture {
    void SetUp() override { StartApp(); }
};

TEST_F(StatusLineTest, ItemsWithHotKeysHighlightedHiddenOnesNotShown) {
    EXPECT_TRUE(RegionMatches(
        ui.Term(), 0, 24,
        {" F2 Save  F3 Open  Alt-F3 Close  F5 Zoom  F6 Next  Alt-D CNCDialog  F10 Menu    "}));
    EXPECT_TRUE(AttrsMatch(ui.Term(), 0, 24, {"707474707070707070"}));
    EXPECT_TRUE(AttrsMatch(ui.Term(), 67, 24, {"70747474707070707070"}));
    // No window yet: its commands are off and their items dimmed.
    EXPECT_TRUE(AttrIs(ui.Term(), 18, 24, 32, 1, MenuDisabled));
    EXPECT_EQ(Attr(51, 24), MenuShortcut);
}

TEST_F(StatusLineTest, KeysBecomeTheirCommands) {
    const struct {
        uint16_t Key;
        uint16_t Command;
    } cases[] = {
        {kbF2, cmSave}, {kbF3, cmOpen}, {kbAltD, 247}, {kbCtrlF10, 1066}, {kbCtrlF8, 1012},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Command);
        app->Commands.clear();
        ui.Key(c.Key);
        EXPECT_EQ(app->Commands, std::vector<uint16_t>{c.Command});
    }
}

TEST_F(StatusLineTest, DisabledItemsAreDimmedAndTheirKeysInert) {
    ui.Call([] { TView::DisableCommand(cmSave); });
    EXPECT_TRUE(AttrIs(ui.Term(), 0, 24, 9, 1, MenuDisabled));
    ui.Key(kbF2);
    ui.Click(3, 24);
    EXPECT_TRUE(app->Commands.empty());
    // A window turns its commands on, and the items light up.
    Open(new TWindow(TRect(0, 0, 30, 10), "W", 0));
    EXPECT_EQ(Attr(19, 24), MenuShortcut);
    EXPECT_EQ(Attr(25, 24), MenuNormal);
    ui.Key(kbAltF3);
    EXPECT_EQ(Desktop->Current, nullptr) << "the window closed";
    EXPECT_EQ(Attr(19, 24), MenuDisabled);
}

TEST_F(StatusLineTest, PressHighlightsReleaseOnItSendsReleaseElsewhereDoesNot) {
    ui.Input([](HeadlessTerminal& t) { t.PushMouseDown(12, 24); });
    EXPECT_TRUE(AttrsMatch(ui.Term(), 9, 24, {"202424202020"})) << Dump();
    ui.Input([](HeadlessTerminal& t) { t.PushMouseUp(12, 24); });
    EXPECT_EQ(app->Commands, std::vector<uint16_t>{cmOpen});
    EXPECT_EQ(Attr(9, 24), MenuNormal);

    ui.Drag(3, 24, 40, 10);
    ui.Click(79, 24); // past the items
    EXPECT_EQ(app->Commands.size(), 1u);
}

TStatusDef* TwoDefs() {
    return new TStatusDef(0, 9, new TStatusItem("~F1~ Help", kbF1, 400),
                          new TStatusDef(10, 0xFFFF, new TStatusItem("~F4~ Other", kbF4, 401)));
}

struct StatusDefsTest : WinFixture {
    void SetUp() override {
        StatusMaker = TwoDefs;
        StartApp();
    }
};

TEST_F(StatusDefsTest, HelpContextOfTheViewInUseChoosesTheItems) {
    EXPECT_TRUE(RegionMatches(ui.Term(), 0, 24, {" F1 Help   "}));
    auto* w = new TWindow(TRect(0, 0, 30, 10), "W", 0);
    w->HelpCtx = 10;
    Open(w);
    EXPECT_TRUE(RegionMatches(ui.Term(), 0, 24, {" F4 Other   "})) << Dump();
    ui.Key(kbF1);
    ui.Key(kbF4);
    EXPECT_EQ(app->Commands, std::vector<uint16_t>{401});
}

} // namespace
