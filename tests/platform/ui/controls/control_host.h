#pragma once
// A grey modal box to run controls in, the way a dialog runs them: the
// dialog colours, Tab and Shift+Tab between controls, Enter offered to the
// default button as a cmDefault broadcast, Esc ends it. It records the
// commands and list notifications that reach it, for the tests to read.
#include <functional>
#include <vector>

#include "platform/ui/desktop.h"
#include "platform/ui/group.h"
#include "platform/ui/program.h"
#include "tests/support/screen_compare.h"
#include "tests/support/ui_harness.h"

struct TSeenMessage {
    uint16_t What;
    uint16_t Command;
    void* Info;
};

class TControlHost : public TGroup {
public:
    explicit TControlHost(const TRect& r) : TGroup(r) {}

    std::vector<TSeenMessage> Seen;

    TPalette GetPalette() const override { return VL_PALETTE(cpDialog); }
    void Draw() override {
        TDrawBuffer b;
        b.MoveChar(0, ' ', MapColor(1), Size.X);
        WriteLine(0, 0, Size.X, Size.Y, b);
        TGroup::Draw();
    }
    void HandleEvent(TEvent& ev) override {
        TGroup::HandleEvent(ev);
        if (ev.What == evKeyDown) {
            switch (ev.KeyDown.KeyCode) {
            case kbTab:
                SelectNext(false);
                ClearEvent(ev);
                break;
            case kbShiftTab:
                SelectNext(true);
                ClearEvent(ev);
                break;
            case kbEnter: {
                TEvent d = TEvent::Broadcast(cmDefault);
                TGroup::HandleEvent(d);
                ClearEvent(ev);
                break;
            }
            case kbEsc:
                EndModal(cmCancel);
                ClearEvent(ev);
                break;
            }
        } else if (ev.What == evCommand) {
            Seen.push_back({ev.What, ev.Message.Command, ev.Message.InfoPtr});
            ClearEvent(ev);
        } else if (ev.What == evBroadcast &&
                   (ev.Message.Command == cmListItemSelected || ev.Message.Command >= 100 ||
                    ev.Message.Command == cmScrollBarChanged ||
                    ev.Message.Command == cmScrollBarClicked)) {
            Seen.push_back({ev.What, ev.Message.Command, ev.Message.InfoPtr});
        }
    }
    int CountOf(uint16_t what, uint16_t command) const {
        int n = 0;
        for (const auto& m : Seen) n += m.What == what && m.Command == command;
        return n;
    }
};

// Runs a host of the given size at (0, 0) of the desktop with the controls
// that build() inserts, and gives screen positions of its cells.
struct ControlsFixture : ::testing::Test {
    UiHarness ui{60, 16};
    TControlHost* host = nullptr;

    void Open(int w, int h, const std::function<void(TControlHost*)>& build) {
        ui.Start();
        ui.Exec([this, w, h, build] {
            host = new TControlHost(TRect(0, 0, w, h));
            build(host);
            Desktop->ExecView(host);
            delete host;
            host = nullptr;
        });
    }
    // The screen cell of the host's cell (x, y).
    TPoint At(int x, int y) const { return {x, y + 1}; }
    std::string Text(int x, int y, int len) {
        TPoint p = At(x, y);
        return ui.Term().RowText(p.Y, p.X, len);
    }
    uint8_t Attr(int x, int y) {
        TPoint p = At(x, y);
        return ui.Term().AttrAt(p.X, p.Y);
    }
    void Click(int x, int y) { ui.Click(At(x, y).X, At(x, y).Y); }
    void DoubleClick(int x, int y) { ui.DoubleClick(At(x, y).X, At(x, y).Y); }
    int Commands(uint16_t cmd) const { return host ? host->CountOf(evCommand, cmd) : -1; }
    int Broadcasts(uint16_t cmd) const { return host ? host->CountOf(evBroadcast, cmd) : -1; }
};

// Attributes of the classic colour scheme as the controls show them in a
// grey box.
namespace ctl_attr {
constexpr uint8_t Background = 0x70;
constexpr uint8_t ButtonNormal = 0x20;
constexpr uint8_t ButtonDefault = 0x2B;
constexpr uint8_t ButtonSelected = 0x2F;
constexpr uint8_t ButtonDisabled = 0x78;
constexpr uint8_t ButtonShortcut = 0x2E;
constexpr uint8_t ButtonShadow = 0x70;
} // namespace ctl_attr
