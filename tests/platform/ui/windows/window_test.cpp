// Frames and windows on the desktop: the pictures, and move, resize, zoom,
// close, next and window numbers by keys and mouse.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/lpt/virtual_clock.h"
#include "platform/ui/button.h"
#include "platform/ui/editor/edit_window.h"
#include "platform/ui/frame.h"
#include "tests/platform/ui/windows/win_fixture.h"

namespace {

using namespace win_attr;

std::string Repeat(const std::string& s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i) r += s;
    return r;
}

// A window that may refuse to close.
class TStubborn : public TWindow {
public:
    using TWindow::TWindow;
    bool MayClose = true;
    int Asked = 0;
    bool Valid(uint16_t command) override {
        if (command == cmClose) {
            ++Asked;
            return MayClose;
        }
        return TWindow::Valid(command);
    }
};

// Screen rows of the desktop start at 1.
struct WindowTest : WinFixture {
    TStubborn* a = nullptr;
    TStubborn* b = nullptr;
    void TwoWindows() {
        StartApp();
        a = Open(new TStubborn(TRect(0, 0, 30, 10), "Alpha", 1));
        b = Open(new TStubborn(TRect(35, 0, 65, 10), "Beta", 2));
    }
    bool Active(int x, int y) { return ui.Term().CharAt(x, y) == frame_chars::DoubleTL; }
};

TEST_F(WindowTest, ActiveFrameIsDoubleWithIconsPassiveIsSingleWithout) {
    TwoWindows();
    EXPECT_TRUE(RegionMatches(
        ui.Term(), 35, 1, {"╔═[■]═══════ Beta ═════2═[↑]═╗", "║                            ║"}));
    EXPECT_TRUE(RegionMatches(ui.Term(), 35, 10, {"╚═══════════════════════════─┘"}));
    EXPECT_TRUE(RegionMatches(
        ui.Term(), 0, 1, {"┌────────── Alpha ─────1─────┐", "│                            │"}));
    EXPECT_TRUE(RegionMatches(ui.Term(), 0, 10, {"└────────────────────────────┘"}));
    // Lines and title in the frame colour; the icons and the resize corner
    // in the icon colour.
    EXPECT_TRUE(AttrsMatch(ui.Term(), 35, 1, {"1F1F1F1A1F1F"}));
    EXPECT_EQ(Attr(61, 1), BlueIcons);       // the zoom arrow
    EXPECT_EQ(Attr(48, 1), BlueFrameActive); // the title
    EXPECT_TRUE(AttrsMatch(ui.Term(), 63, 10, {"1A1A"}));
    EXPECT_EQ(Attr(10, 1), BlueFramePassive);
    // The shadow darkens the desktop to the right and below.
    EXPECT_EQ(Attr(65, 2), ShadowAttr);
    EXPECT_EQ(Attr(50, 11), ShadowAttr);
    EXPECT_EQ(Attr(65, 1), DesktopBack);
}

TEST_F(WindowTest, NarrowTitleIsCutAndNoNumberAboveNine) {
    StartApp();
    Open(new TWindow(TRect(0, 0, 20, 6), "A very long title indeed", 12));
    // The title is cut to stay clear of the icons; number 12 is not shown.
    EXPECT_TRUE(RegionMatches(ui.Term(), 0, 1, {"╔═[■] A very l [↑]═╗"})) << Dump();
}

TEST_F(WindowTest, DragOnTopLineMovesAndDragOnCornerResizes) {
    TwoWindows();
    ui.Drag(45, 1, 40, 5); // by (-5, +4)
    EXPECT_TRUE(Active(30, 5)) << Dump();
    EXPECT_EQ(b->GetBounds(), TRect(30, 4, 60, 14));
    // The corner is now at (59, 14); drag it 5 right and 3 down.
    ui.Drag(59, 14, 64, 17);
    EXPECT_EQ(ui.Term().CharAt(64, 17), frame_chars::SingleBR) << Dump();
    EXPECT_EQ(b->GetBounds(), TRect(30, 4, 65, 17));
    // Not below the minimum size.
    ui.Drag(64, 17, 31, 5);
    EXPECT_EQ(b->Size, MinWinSize);
}

TEST_F(WindowTest, ClickOnPassiveWindowSelectsItWithoutMoving) {
    TwoWindows();
    ui.Click(10, 1);
    EXPECT_TRUE(Active(0, 1));
    EXPECT_FALSE(Active(35, 1));
    EXPECT_EQ(a->GetBounds(), TRect(0, 0, 30, 10));
}

TEST_F(WindowTest, KeyboardSizeMoveModeMovesResizesEndsAndRestores) {
    TwoWindows();
    ui.Key(kbCtrlF5); // the hidden status key: cmResize
    ui.Key(kbRight);
    ui.Key(kbDown);
    ui.Key(kbRight, 0, kbLeftShift);
    ui.Key(kbEnter);
    EXPECT_EQ(b->GetBounds(), TRect(36, 1, 67, 11));
    EXPECT_TRUE(RegionMatches(ui.Term(), 36, 2, {"╔"}));
    // Enter ended the mode: arrows now go elsewhere.
    ui.Key(kbRight);
    EXPECT_EQ(b->GetBounds(), TRect(36, 1, 67, 11));

    ui.Key(kbCtrlF5);
    ui.Key(kbLeft);
    ui.Key(kbLeft);
    ui.Key(kbUp, 0, kbLeftShift);
    ui.Key(kbEsc);
    EXPECT_EQ(b->GetBounds(), TRect(36, 1, 67, 11));
    EXPECT_TRUE(RegionMatches(ui.Term(), 36, 2, {"╔"})) << Dump();
}

TEST_F(WindowTest, ZoomFillsTheDesktopAndBackByKeyIconAndDoubleClick) {
    TwoWindows();
    ui.Key(kbF5);
    EXPECT_EQ(b->GetBounds(), TRect(0, 0, 80, 23));
    EXPECT_TRUE(RegionMatches(ui.Term(), 75, 1, {"[↕]═╗"})) << Dump();
    EXPECT_TRUE(RegionMatches(ui.Term(), 78, 23, {"─┘"}));
    ui.Key(kbF5);
    EXPECT_EQ(b->GetBounds(), TRect(35, 0, 65, 10));
    EXPECT_TRUE(RegionMatches(ui.Term(), 60, 1, {"[↑]"}));

    ui.Click(61, 1); // the zoom icon
    EXPECT_EQ(b->GetBounds(), TRect(0, 0, 80, 23));
    ui.DoubleClick(40, 1); // the top line
    EXPECT_EQ(b->GetBounds(), TRect(35, 0, 65, 10)) << Dump();
}

TEST_F(WindowTest, CloseByIconAndKeyAsksValidAndPassesTheFocusOn) {
    TwoWindows();
    b->MayClose = false;
    ui.Click(38, 1); // the close icon
    EXPECT_EQ(b->Asked, 1);
    EXPECT_TRUE(Active(35, 1));

    b->MayClose = true;
    ui.Click(38, 1);
    EXPECT_EQ(Desktop->IndexOf(b), -1);
    EXPECT_EQ(Text(35, 1, 30), Repeat("░", 30));
    EXPECT_TRUE(Active(0, 1)) << Dump();

    ui.Key(kbAltF3); // the status key
    EXPECT_EQ(Desktop->IndexOf(a), -1);
    // No window left: the window commands are off, their status keys dim.
    EXPECT_FALSE(TView::CommandEnabled(cmClose));
    int x, y;
    ASSERT_TRUE(ui.Term().Find("Alt-F3", x, y));
    EXPECT_EQ(Attr(x, y), MenuDisabled);
}

TEST_F(WindowTest, ReleasingOffTheCloseIconDoesNotClose) {
    TwoWindows();
    ui.Drag(38, 1, 45, 6);
    EXPECT_EQ(b->Asked, 0);
    EXPECT_EQ(b->GetBounds(), TRect(35, 0, 65, 10));
}

TEST_F(WindowTest, NextAndPreviousCycleAndNumbersSelect) {
    StartApp();
    a = Open(new TStubborn(TRect(0, 0, 30, 10), "Alpha", 1));
    b = Open(new TStubborn(TRect(35, 0, 65, 10), "Beta", 2));
    auto* c = Open(new TStubborn(TRect(10, 11, 40, 21), "Gamma", 3));
    ASSERT_EQ(Desktop->Current, c);
    ui.Key(kbF6); // front window to the back
    EXPECT_EQ(Desktop->Current, b);
    EXPECT_TRUE(Active(35, 1));
    EXPECT_FALSE(Active(10, 12));
    ui.Key(kbF6);
    EXPECT_EQ(Desktop->Current, a);
    ui.Key(kbShiftF6); // back to the window behind all
    EXPECT_EQ(Desktop->Current, b) << Dump();

    ui.Key(kbAlt3);
    EXPECT_EQ(Desktop->Current, c);
    EXPECT_TRUE(Active(10, 12));
    ui.Key(kbAlt1);
    EXPECT_EQ(Desktop->Current, a);
    ui.Key(kbAlt7); // no such window
    EXPECT_EQ(Desktop->Current, a);
}

TEST_F(WindowTest, CloseAllAsksEveryWindowFirst) {
    TwoWindows();
    auto* hidden = Open(new TStubborn(TRect(5, 5, 25, 10), "Hidden", 0));
    ui.Call([hidden] { hidden->Hide(); });
    a->MayClose = false;
    bool closed = true;
    ui.Call([&] { closed = CloseAllWindows(Desktop); });
    EXPECT_FALSE(closed);
    EXPECT_EQ(a->Asked, 1);
    EXPECT_NE(Desktop->IndexOf(a), -1) << "nothing closed";
    EXPECT_NE(Desktop->IndexOf(b), -1);

    a->MayClose = true;
    ui.Call([&] { closed = CloseAllWindows(Desktop); });
    EXPECT_TRUE(closed);
    EXPECT_EQ(Desktop->IndexOf(a), -1);
    EXPECT_EQ(Desktop->IndexOf(b), -1);
    EXPECT_NE(Desktop->IndexOf(hidden), -1);
    EXPECT_EQ(hidden->Asked, 0);
    EXPECT_EQ(Text(0, 1, 3), "░░░");
}

// Tile gives every window at least its minimum size and keeps it on the
// desktop: when the grid would make the windows too narrow it takes fewer
// columns and more rows. Windows in different columns never overlap, and
// while the desktop has room for all of them, none overlaps another.
TEST_F(WindowTest, TileKeepsMinimumSizesAndStaysOnTheDesktop) {
    StartApp();
    const TRect desk(0, 0, 80, 23);
    const TPoint minSize{24, 6}; // the editor window's
    const int roomFor = (80 / minSize.X) * (23 / minSize.Y);
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 16}) {
        SCOPED_TRACE(testing::Message() << n << " windows");
        std::vector<TEditWindow*> wins;
        for (int i = 0; i < n; ++i) wins.push_back(Open(new TEditWindow(desk, "", 0)));
        ui.Command(cmTile);
        for (std::size_t i = 0; i < wins.size(); ++i) {
            const TRect b = wins[i]->GetBounds();
            EXPECT_GE(b.B.X - b.A.X, minSize.X) << "window " << i;
            EXPECT_GE(b.B.Y - b.A.Y, minSize.Y) << "window " << i;
            EXPECT_TRUE(b.A.X >= 0 && b.A.Y >= 0 && b.B.X <= 80 && b.B.Y <= 23)
                << "window " << i << " at " << b.A.X << "," << b.A.Y << "-" << b.B.X << ","
                << b.B.Y;
            for (std::size_t k = 0; k < i; ++k) {
                TRect o = wins[k]->GetBounds();
                const bool sameColumn = o.A.X == b.A.X;
                o.Intersect(b);
                if (!sameColumn || n <= roomFor) {
                    EXPECT_TRUE(o.Empty()) << "windows " << k << " and " << i << " overlap";
                }
            }
        }
        // On the screen: the last column holds the right frame edge of the
        // windows there (nothing runs off), and with room for all, every
        // window shows its top-left corner.
        EXPECT_NE(ui.Term().CharAt(79, 2), ' ') << Dump();
        if (n <= roomFor) {
            int corners = 0;
            for (int y = 1; y < 24; ++y)
                for (int x = 0; x < 80; ++x) {
                    uint8_t c = ui.Term().CharAt(x, y);
                    corners += c == frame_chars::DoubleTL || c == frame_chars::SingleTL;
                }
            EXPECT_EQ(corners, n) << Dump();
        }
        ui.Call([] { CloseAllWindows(Desktop); });
    }
}

// The second that ends a drag whose release never came is a second of the
// program's monotonic clock, the one tests replace: a real second passing
// on a clock that stands still ends nothing, a second of that clock does.
TEST_F(WindowTest, TheSecondThatEndsALostDragIsOnTheProgramsClock) {
    VirtualClock clock(5'000'000);
    struct Installed {
        explicit Installed(VirtualClock* c) { DelayInstall(c); }
        ~Installed() { DelayInstall(nullptr); }
    } installed(&clock);
    TwoWindows();
    ui.Input([](HeadlessTerminal& t) {
        t.PushMouseDown(45, 1);
        t.PushMouseMove(47, 3);
    });
    EXPECT_EQ(b->Origin, TPoint(37, 2)) << "the drag moves the window";
    EXPECT_TRUE(b->GetState(sfDragging));
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    ui.IdlePasses(3);
    EXPECT_TRUE(b->GetState(sfDragging)) << "a real second is not the program's";
    ui.Call([&] { clock.Advance(1'000'000); });
    ui.IdlePasses(3);
    EXPECT_FALSE(b->GetState(sfDragging));
    ui.Input([](HeadlessTerminal& t) { t.PushMouseMove(60, 12); });
    EXPECT_EQ(b->Origin, TPoint(37, 2)) << "the window stays where the drag ended";
}

// Some terminals drop the release when the pointer leaves the window. A
// press whose release never comes must not hold the program: a key ends the
// drag (and is handled), and so does a second without any mouse report;
// then the idle passes (the clock) and the keys go on.
TEST_F(WindowTest, ADragWhoseReleaseNeverComesEndsOnAKeyOrAfterASecond) {
    TwoWindows(); // Beta, in front, spans columns 35-64 of rows 1-10
    // Ended by a key.
    ui.Input([](HeadlessTerminal& t) {
        t.PushMouseDown(45, 1);
        t.PushMouseMove(47, 3);
    });
    EXPECT_EQ(b->Origin, TPoint(37, 2)) << "the drag moves the window";
    ui.Key(kbAltD, 0, kbAltShift);
    EXPECT_TRUE(Saw(247)) << "the key that ended the drag is handled";
    EXPECT_FALSE(b->GetState(sfDragging));
    ui.Input([](HeadlessTerminal& t) { t.PushMouseMove(60, 12); });
    EXPECT_EQ(b->Origin, TPoint(37, 2)) << "the window stays where the drag ended";

    // Ended by a second without a report.
    ui.Input([](HeadlessTerminal& t) {
        t.PushMouseDown(47, 3);
        t.PushMouseMove(45, 2);
    });
    EXPECT_EQ(b->Origin, TPoint(35, 1));
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    ui.IdlePasses(3);
    EXPECT_FALSE(b->GetState(sfDragging));
    const uint64_t idle = app->EmptyEvents;
    ui.IdlePasses(3);
    EXPECT_GT(app->EmptyEvents, idle) << "idle passes go on";
    ui.Key(kbAltD, 0, kbAltShift);
    EXPECT_EQ(Count(247), 2);
    ui.Input([](HeadlessTerminal& t) { t.PushMouseMove(60, 12); });
    EXPECT_EQ(b->Origin, TPoint(35, 1));

    // A button whose release is lost is not pressed: only a release says
    // the operator meant it.
    auto* go = new TButton(TRect(2, 2, 12, 4), "~G~o", 300, bfNormal);
    ui.Call([&] { b->Insert(go); });
    ui.Input([](HeadlessTerminal& t) { t.PushMouseDown(40, 4); });
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    ui.IdlePasses(3);
    ui.Key(kbAltD, 0, kbAltShift);
    EXPECT_EQ(Count(247), 3);
    EXPECT_EQ(Count(300), 0);
    ui.Click(40, 4);
    EXPECT_EQ(Count(300), 1) << "a click presses it";
}

} // namespace
