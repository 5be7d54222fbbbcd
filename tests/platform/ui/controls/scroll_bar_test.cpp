// Scroll bars: arrows, page areas, the thumb, keys handed to them,
// auto-repeat, and what they tell their owner.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/ui/scroll_bar.h"
#include "platform/ui/scroller.h"
#include "tests/platform/ui/controls/control_host.h"

namespace {

struct ScrollBarTest : ControlsFixture {
    TScrollBar* h = nullptr;
    TScrollBar* v = nullptr;

    void SetUp() override {
        Open(40, 8, [this](TControlHost* host) {
            host->Insert(h = new TScrollBar(TRect(2, 1, 14, 2)));
            h->SetParams(0, 0, 10, 5, 1);
            host->Insert(v = new TScrollBar(TRect(20, 1, 21, 6)));
            v->SetParams(0, 0, 100, 10, 1);
            // Both take keys after the focused view, as a window's do.
            h->Options |= ofPostProcess;
            v->Options |= ofPostProcess;
        });
    }
    std::string Vertical() {
        std::string s;
        for (int y = 1; y <= 5; ++y) s += Text(20, y, 1);
        return s;
    }
    int Changes() { return Broadcasts(cmScrollBarChanged); }
};

TEST_F(ScrollBarTest, ArrowsPagesAndThumbOnTheScreen) {
    EXPECT_EQ(Text(2, 1, 12), "◄■▒▒▒▒▒▒▒▒▒►");
    EXPECT_EQ(Vertical(), "▲■▒▒▼");
    EXPECT_EQ(Attr(2, 1), 0x13);
    struct Step {
        int X;
        int Value;
        const char* Shown;
    };
    const Step steps[] = {
        {13, 1, "◄▒■▒▒▒▒▒▒▒▒►"},                           // right arrow
        {13, 2, "◄▒▒■▒▒▒▒▒▒▒►"},  {10, 7, "◄▒▒▒▒▒▒■▒▒▒►"}, // page right
        {10, 10, "◄▒▒▒▒▒▒▒▒▒■►"},                          // page right, stops at the end
        {13, 10, "◄▒▒▒▒▒▒▒▒▒■►"}, {5, 5, "◄▒▒▒▒▒■▒▒▒▒►"},  // page left
        {2, 4, "◄▒▒▒▒■▒▒▒▒▒►"},                            // left arrow
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.Shown);
        Click(s.X, 1);
        EXPECT_EQ(h->Value, s.Value);
        EXPECT_EQ(Text(2, 1, 12), s.Shown);
    }
    // Each change told the owner once; a click that changed nothing did not.
    EXPECT_EQ(Changes(), 6);
    EXPECT_EQ(Broadcasts(cmScrollBarClicked), 7);
    EXPECT_EQ(host->Seen.back().Info, h);
}

TEST_F(ScrollBarTest, DraggingTheThumb) {
    TPoint a = At(3, 1), b = At(8, 1);
    ui.Drag(a.X, a.Y, b.X, b.Y);
    EXPECT_EQ(h->Value, 6); // cell 6 of 9 along the track
    EXPECT_EQ(Text(2, 1, 12), "◄▒▒▒▒▒■▒▒▒▒►");
    // Let go far from the bar: the thumb springs back.
    a = At(8, 1);
    b = At(30, 6);
    ui.Drag(a.X, a.Y, b.X, b.Y);
    EXPECT_EQ(h->Value, 6);
    EXPECT_EQ(Text(2, 1, 12), "◄▒▒▒▒▒■▒▒▒▒►");
}

TEST_F(ScrollBarTest, KeysHandedToTheBars) {
    struct KeyStep {
        uint16_t Key;
        int H, V;
    };
    const KeyStep steps[] = {
        {kbRight, 1, 0},     {kbDown, 1, 1},        {kbPgDn, 1, 11},    {kbCtrlRight, 6, 11},
        {kbEnd, 10, 11},     {kbCtrlPgDn, 10, 100}, {kbPgUp, 10, 90},   {kbHome, 0, 90},
        {kbCtrlLeft, 0, 90}, {kbUp, 0, 89},         {kbCtrlPgUp, 0, 0}, {kbLeft, 0, 0},
    };
    for (const auto& s : steps) {
        ui.Key(s.Key);
        EXPECT_EQ(h->Value, s.H) << s.Key;
        EXPECT_EQ(v->Value, s.V) << s.Key;
    }
    ui.Key(kbCtrlPgDn);
    EXPECT_EQ(Vertical(), "▲▒▒■▼");
}

TEST_F(ScrollBarTest, HeldArrowRepeats) {
    TPoint p = At(20, 5);
    ui.Input([p](HeadlessTerminal& t) { t.PushMouseDown(p.X, p.Y); });
    EXPECT_EQ(v->Value, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(450));
    for (int i = 0; i < 3; ++i) {
        ui.IdlePasses(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
    ui.IdlePasses(1);
    ui.Input([p](HeadlessTerminal& t) { t.PushMouseUp(p.X, p.Y); });
    EXPECT_GE(v->Value, 3);
    int held = v->Value;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ui.IdlePasses(2);
    EXPECT_EQ(v->Value, held); // released: no more
}

TEST_F(ScrollBarTest, NothingToScrollShowsAnEvenBar) {
    ui.Exec([this] { h->SetParams(0, 0, 0, 1, 1); });
    EXPECT_EQ(Text(2, 1, 12), "◄▓▓▓▓▓▓▓▓▓▓►");
    ui.Exec([this] { h->SetParams(50, 20, 10, 1, 1); }); // max below min, value clamped
    EXPECT_EQ(h->Max, 20);
    EXPECT_EQ(h->Value, 20);
}

// A scroller that shows its offset, to see it follow its bars.
class TOffsetView : public TScroller {
public:
    using TScroller::TScroller;
    void Draw() override {
        TDrawBuffer b;
        b.MoveChar(0, ' ', MapColor(1), Size.X);
        std::string s = std::to_string(Delta.X) + "," + std::to_string(Delta.Y);
        b.MoveStr(0, s, MapColor(1));
        WriteLine(0, 0, Size.X, Size.Y, b);
    }
};

TEST_F(ScrollBarTest, ScrollerFollowsItsBars) {
    TOffsetView* view = nullptr;
    ui.Exec([&] {
        view = new TOffsetView(TRect(24, 1, 34, 4), h, v);
        host->Insert(view);
        view->SetLimit(30, 20); // 10 x 3 cells of 30 x 20
    });
    EXPECT_EQ(h->Max, 20);
    EXPECT_EQ(v->Max, 17);
    EXPECT_EQ(v->PgStep, 2);
    ui.Key(kbPgDn);
    ui.Key(kbRight);
    EXPECT_EQ(Text(24, 1, 5), "1,2  ");
    ui.Exec([&] { view->ScrollTo(25, 99); });
    EXPECT_EQ(Text(24, 1, 6), "20,17 ");
    EXPECT_EQ(view->Delta, TPoint(20, 17));
}

} // namespace
