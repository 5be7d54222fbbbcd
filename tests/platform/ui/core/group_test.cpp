// Focus order, event phases, modal execution and the idle policy of the
// framework's core, seen through the screen and through recorded events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/desktop.h"
#include "platform/ui/group.h"
#include "platform/ui/program.h"
#include "tests/support/fixed_clock.h"
#include "tests/support/ui_harness.h"

namespace {

// A selectable cell that shows whether it has the focus and records the
// keys it sees, in order, with the phase.
class TProbe : public TView {
public:
    TProbe(const TRect& r, char name, std::vector<std::string>* log,
           uint16_t options = ofSelectable)
        : TView(r), Name(name), Log(log) {
        Options |= options;
    }
    // One filled row is written to all Size.Y lines, so a probe of any size shows a single
    // character: '*' with focus, its name without. The fixed attribute 0x07 is what the drawing
    // tests compare unshadowed cells with.
    void Draw() override {
        TDrawBuffer b;
        b.MoveChar(0, (State & sfFocused) ? '*' : Name, 0x07, Size.X);
        WriteLine(0, 0, Size.X, Size.Y, b);
    }
    void SetState(uint16_t s, bool e) override {
        TView::SetState(s, e);
        // The character drawn depends on sfFocused, so a change of that bit has to repaint the
        // cell; the tests read the focus from the screen, not from State.
        if (s & sfFocused) DrawView();
    }
    void HandleEvent(TEvent& ev) override {
        TView::HandleEvent(ev);
        if (ev.What == evKeyDown && Log) {
            // An entry is the name and the owner's phase at that moment, such as "P:1". The tests
            // expect 1 for pre-process, 0 for the focused view and 2 for post-process. Owner is
            // dereferenced, so a logging probe must sit in a group.
            Log->push_back(std::string(1, Name) + ":" + std::to_string(Owner->Phase));
            // Zero means the probe consumes nothing; testing it first keeps keys whose CharCode is
            // 0 from matching. The entry is already logged, so a consumed key still shows up once.
            if (Consume && ev.KeyDown.CharCode == Consume) ClearEvent(ev);
        }
        if (ev.What == evNothing && CountIdle) ++Idle;
    }
    char Name;
    std::vector<std::string>* Log;
    uint8_t Consume = 0;
    bool CountIdle = false;
    int Idle = 0;
};

// A modal group that records empty events and ends on a key.
class TModalBox : public TGroup {
public:
    explicit TModalBox(const TRect& r) : TGroup(r) {}
    void HandleEvent(TEvent& ev) override {
        if (ev.What == evNothing) ++Empty;
        TGroup::HandleEvent(ev);
        if (ev.What == evKeyDown) {
            if (ev.KeyDown.KeyCode == kbEsc) {
                EndModal(cmCancel);
                ClearEvent(ev);
            } else if (ev.KeyDown.KeyCode == kbEnter) {
                EndModal(cmOK);
                ClearEvent(ev);
            } else if (ev.KeyDown.KeyCode == kbTab) {
                SelectNext(false);
                ClearEvent(ev);
            } else if (ev.KeyDown.KeyCode == kbShiftTab) {
                SelectNext(true);
                ClearEvent(ev);
            }
        }
        if (ev.What == evNothing && Continuous) Application->RequestIdleEvents(0);
        if (ev.What == evNothing && AskMicros >= 0) Application->RequestIdleEvents(AskMicros);
    }
    int Empty = 0;
    bool Continuous = false;
    int AskMicros = -1; // a wait to ask for at every empty event
};

// An empty modal box running on the desktop of a started harness, for the
// idle policy's tests to count and steer its empty events.
TModalBox* RunEmptyModalBox(UiHarness& ui) {
    TModalBox* box = nullptr;
    ui.Start();
    // The box outlives this call: the lambda keeps its own pointer to it.
    ui.Exec([&box] {
        auto* modal = new TModalBox(TRect(0, 0, 20, 3));
        box = modal;
        Desktop->ExecView(modal);
        delete modal;
    });
    return box;
}

struct FocusFixture : ::testing::Test {
    UiHarness ui{40, 10};
    std::vector<std::string> log;
    TModalBox* box = nullptr;
    uint16_t result = 0;

    // ExecView keeps running its modal loop while ui.Exec returns to the test, which then sends
    // keys. The lines after ExecView run once the box has ended, when OpenBox itself is long over,
    // so they touch members only.
    void OpenBox(int probes, bool selectFirst) {
        ui.Start();
        ui.Exec([this, probes, selectFirst] {
            box = new TModalBox(TRect(0, 0, 20, 3));
            // Probe i stands at column 2 * i and is named 'a' + i: three probes give a, b and c at
            // columns 0, 2 and 4, the cells that Cells() samples.
            for (int i = 0; i < probes; ++i)
                box->Insert(
                    new TProbe(TRect(i * 2, 0, i * 2 + 1, 1), static_cast<char>('a' + i), &log));
            // The last probe inserted is current, so one step forward wraps to the first.
            if (selectFirst) box->SelectNext(false);
            result = Desktop->ExecView(box);
            delete box;
            box = nullptr;
        });
    }
    // Row 1 (under the absent menu bar the desktop starts at row 1).
    std::string Cells() {
        std::string s;
        for (int x = 0; x < 6; x += 2) s += static_cast<char>(ui.Term().CharAt(x, 1));
        return s;
    }
};

TEST_F(FocusFixture, LastInsertedSelectableIsCurrentAndSelectNextFalseGoesToFirst) {
    OpenBox(3, false);
    EXPECT_EQ(Cells(), "ab*");
    ui.Key(kbTab);
    EXPECT_EQ(Cells(), "*bc") << "Tab wraps from the last to the first";
    ui.Key(kbShiftTab);
    EXPECT_EQ(Cells(), "ab*") << "Shift+Tab wraps back";
    ui.Key(kbShiftTab);
    EXPECT_EQ(Cells(), "a*c");
}

TEST_F(FocusFixture, SelectNextFalseAfterInsertsFocusesFirst) {
    OpenBox(3, true);
    EXPECT_EQ(Cells(), "*bc");
}

TEST_F(FocusFixture, ExecViewReturnsTheEndingCommand) {
    OpenBox(2, false);
    ui.Key(kbEnter);
    EXPECT_EQ(result, cmOK);
    // A null box shows that the code after ExecView has run, not just that the key was accepted.
    EXPECT_EQ(box, nullptr);
}

TEST_F(FocusFixture, ExecViewWithoutViewIsCancel) {
    ui.Start();
    EXPECT_TRUE(ui.Call([this] { result = Desktop->ExecView(nullptr); }));
    EXPECT_EQ(result, cmCancel);
}

TEST(GroupPhases, PreProcessSeesKeysBeforeFocusedAndPostProcessAfter) {
    UiHarness ui(40, 10);
    std::vector<std::string> log;
    ui.Start();
    ui.Exec([&] {
        auto* box = new TModalBox(TRect(0, 0, 20, 3));
        box->Insert(new TProbe(TRect(0, 0, 1, 1), 'P', &log, ofPreProcess));
        box->Insert(new TProbe(TRect(2, 0, 3, 1), 'F', &log));
        box->Insert(new TProbe(TRect(4, 0, 5, 1), 'Q', &log, ofPostProcess));
        box->SelectNext(true); // focus F, the only plain selectable after P and Q
        Desktop->ExecView(box);
        delete box;
    });
    // Drops anything logged while the box opened, so the log holds just the key typed next.
    log.clear();
    ui.Type("x");
    // P is selectable too, so focus landed on one of them; what matters is
    // the order of phases for a key that nobody consumes.
    ASSERT_GE(log.size(), 3u);
    // front() and back() need a non-empty log, which the size assertion guarantees. The entries
    // between them depend on where the focus landed and are left unchecked.
    EXPECT_EQ(log.front(), "P:1");
    EXPECT_EQ(log.back(), "Q:2");
}

TEST(GroupPhases, ConsumedKeyStopsTheLaterPhases) {
    UiHarness ui(40, 10);
    std::vector<std::string> log;
    TProbe* pre = nullptr;
    ui.Start();
    ui.Exec([&] {
        auto* box = new TModalBox(TRect(0, 0, 20, 3));
        pre = new TProbe(TRect(0, 0, 1, 1), 'P', &log, ofPreProcess);
        // Keeps the focus off P, so P sees a key in the pre-process phase alone and the exact log
        // can be predicted.
        pre->Options &= ~ofSelectable;
        box->Insert(pre);
        box->Insert(new TProbe(TRect(2, 0, 3, 1), 'F', &log));
        box->Insert(new TProbe(TRect(4, 0, 5, 1), 'Q', &log, ofPostProcess));
        pre->Consume = 'y';
        Desktop->ExecView(box);
        delete box;
    });
    log.clear();
    ui.Type("y");
    EXPECT_EQ(log, std::vector<std::string>({"P:1"}));
    log.clear();
    ui.Type("z");
    // 'z' is not P's Consume character, so it passes through all three phases.
    EXPECT_EQ(log, std::vector<std::string>({"P:1", "F:0", "Q:2"}));
}

TEST(IdlePolicy, EmptyEventsReachTheModalViewAndWaitUnlessAsked) {
    UiHarness ui(40, 10);
    TModalBox* box = RunEmptyModalBox(ui);
    int before = box->Empty;
    ui.IdlePasses(5);
    EXPECT_EQ(box->Empty - before, 5 + 0) << "each idle pass is one empty event";
    EXPECT_GT(ui.Term().LastReadTimeout(), 0) << "nobody asked: the loop waits for input";
    ui.Call([&] { box->Continuous = true; });
    ui.IdlePasses(3);
    EXPECT_EQ(ui.Term().LastReadTimeout(), 0) << "continuous empty events: no wait";
}

// A view that lets the loop sleep long between its looks (a silent
// controller's ready line) does not hold up the clock on the top line: the
// wait still ends just after the next second of the time of day.
TEST(IdlePolicy, ALongWaitAskedForEndsAtTheClocksNextSecond) {
    TFixedClock clock;
    clock.Set(2027, 1, 2, 12, 0, 0, 600'000'000);
    SetClockService(&clock);
    {
        UiHarness ui(40, 10);
        TModalBox* box = RunEmptyModalBox(ui);
        ui.Call([&] { box->AskMicros = 5'000'000; });
        ui.IdlePasses(3);
        EXPECT_GT(ui.Term().LastReadTimeoutMicros(), 300'000);
        EXPECT_LE(ui.Term().LastReadTimeoutMicros(), 401'000) << "0.4 s to the clock's next second";
        ui.Call([&] { box->AskMicros = 20'000; });
        ui.IdlePasses(3);
        EXPECT_EQ(ui.Term().LastReadTimeoutMicros(), 20'000) << "a shorter wait stands";
    }
    SetClockService(nullptr);
}

TEST(Drawing, ViewsInFrontHideAndShadowsDarken) {
    UiHarness ui(20, 6);
    ui.Start();
    ui.Call([] {
        auto* back = new TProbe(TRect(0, 0, 10, 3), 'b', nullptr, 0);
        auto* front = new TProbe(TRect(2, 0, 5, 1), 'f', nullptr, 0);
        // The front view covers columns 2 to 4 of screen row 1. Moved two columns right and one
        // row down, its shadow falls on columns 4 to 6 of row 2.
        front->State |= sfShadow;
        Desktop->Insert(back);
        Desktop->Insert(front);
    });
    // Desktop starts at row 1 with no menu bar... it is the whole screen
    // minus one row at the top and the bottom.
    EXPECT_EQ(ui.Term().RowText(1, 0, 10), "bbfffbbbbb");
    EXPECT_EQ(ui.Term().AttrAt(5, 1), 0x07) << "the shadow starts one row down";
    EXPECT_EQ(ui.Term().AttrAt(6, 2), ShadowAttr) << "right edge, a row down";
    EXPECT_EQ(ui.Term().AttrAt(4, 2), ShadowAttr) << "below, shifted right by two";
    EXPECT_EQ(ui.Term().AttrAt(3, 2), 0x07) << "below the first columns: no shadow";
    EXPECT_EQ(ui.Term().CharAt(4, 2), 'b') << "a shadow keeps the character";
}

TEST(Drawing, SmallScreenClipsWithoutHarm) {
    UiHarness ui(10, 3);
    ui.Start();
    // The probe is 25 cells wide and 10 high, but the desktop has one row of 10 cells, so just
    // columns 5 to 9 of its first line can show.
    ui.Call([] { Desktop->Insert(new TProbe(TRect(5, 0, 30, 10), 'x', nullptr, 0)); });
    EXPECT_EQ(ui.Term().RowText(1, 0, 10),
              "\xE2\x96\x91\xE2\x96\x91\xE2\x96\x91\xE2\x96\x91\xE2\x96\x91xxxxx");
}

} // namespace
