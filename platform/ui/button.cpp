#include "platform/ui/button.h"

#include <algorithm>

#include "platform/ui/group.h"
#include "platform/ui/hot_key.h"

namespace {
constexpr uint8_t ShadowLower = 0xDC; // lower half block, beside the top face row
constexpr uint8_t ShadowFull = 0xDB;  // beside the other face rows of a tall button
constexpr uint8_t ShadowUpper = 0xDF; // upper half block, the row below
} // namespace

TButton::TButton(const TRect& bounds, const std::string& title, uint16_t command, uint16_t flags)
    : TView(bounds), Title(title), Command(command), Flags(flags),
      AmDefault((flags & bfDefault) != 0) {
    // First click: a click both focuses the button and presses it. Pre- and
    // post-processing: Alt+hot letter works while another control is
    // focused, and the plain hot letter when nothing focused took it.
    Options |= ofSelectable | ofFirstClick | ofPreProcess | ofPostProcess;
    EventMask |= evBroadcast;
    if (!CommandEnabled(command)) State |= sfDisabled;
}

TPalette TButton::GetPalette() const {
    return VL_PALETTE(cpButton);
}

void TButton::Draw() {
    DrawState(false);
}

void TButton::DrawState(bool down) {
    uint16_t cButton;
    if (State & sfDisabled) {
        cButton = GetColor(0x0404);
    } else {
        cButton = GetColor(0x0501);
        if (State & sfActive) {
            if (State & sfSelected)
                cButton = GetColor(0x0703);
            else if (AmDefault)
                cButton = GetColor(0x0602);
        }
    }
    uint8_t cShadow = MapColor(8);
    int s = Size.X - 1;
    int titleRow = Size.Y / 2 - 1;
    TDrawBuffer b;
    for (int y = 0; y <= Size.Y - 2; ++y) {
        b.MoveChar(0, ' ', static_cast<uint8_t>(cButton), Size.X);
        b.PutAttribute(0, cShadow);
        int face; // first column of the face
        if (down) {
            // Pressed: the face moves onto its shadow, one column right.
            b.PutAttribute(1, cShadow);
            face = 2;
        } else {
            b.PutAttribute(s, cShadow);
            b.PutChar(s, y == 0 ? ShadowLower : ShadowFull);
            face = 1;
        }
        if (y == titleRow && !Title.empty()) {
            int l = 1;
            if (!(Flags & bfLeftJust)) l = std::max(1, (s - CStrLen(Title) - 1) / 2);
            b.MoveCStr(face + l, Title, cButton);
        }
        WriteLine(0, y, Size.X, 1, b);
    }
    b.MoveChar(0, ' ', cShadow, Size.X);
    if (!down) b.MoveChar(2, ShadowUpper, cShadow, s - 1);
    WriteLine(0, Size.Y - 1, Size.X, 1, b);
}

void TButton::HandleEvent(TEvent& event) {
    TView::HandleEvent(event);
    switch (event.What) {
    case evMouseDown: {
        if (!(State & sfDisabled)) {
            // The face and the shadow column beside it; the shadow row below
            // does not count.
            TRect clickRect(1, 0, Size.X, Size.Y - 1);
            bool down = false;
            do {
                bool in = clickRect.Contains(MakeLocal(event.Mouse.Where));
                if (in != down) {
                    down = in;
                    DrawState(down);
                }
            } while (MouseEvent(event, evMouseMove));
            // Released outside: nothing happens.
            if (down &&
                (event.Mouse.ReleaseLost || !clickRect.Contains(MakeLocal(event.Mouse.Where))))
                down = false;
            DrawState(false);
            if (down) Press();
        }
        ClearEvent(event);
        break;
    }
    case evKeyDown: {
        if (State & sfDisabled) break;
        char c = HotKey(Title);
        uint16_t alt = GetAltCode(c);
        bool hit =
            (alt != 0 && event.KeyDown.KeyCode == alt) ||
            (Owner && Owner->Phase == phPostProcess && IsHotChar(event.KeyDown.CharCode, c)) ||
            ((State & sfFocused) &&
             (event.KeyDown.CharCode == ' ' || event.KeyDown.KeyCode == kbEnter));
        if (hit) {
            if (Flags & bfGrabFocus) Focus();
            Press();
            ClearEvent(event);
        }
        break;
    }
    case evBroadcast:
        switch (event.Message.Command) {
        case cmDefault:
            if (AmDefault && !(State & sfDisabled)) {
                Press();
                ClearEvent(event);
            }
            break;
        case cmGrabDefault:
        case cmReleaseDefault:
            if (Flags & bfDefault) {
                AmDefault = event.Message.Command == cmReleaseDefault;
                DrawView();
            }
            break;
        case cmCommandSetChanged:
            UpdateEnabled();
            break;
        }
        break;
    }
}

void TButton::UpdateEnabled() {
    bool disabled = !CommandEnabled(Command);
    if (disabled == GetState(sfDisabled)) return;
    SetState(sfDisabled, disabled);
    DrawView();
}

void TButton::SetState(uint16_t aState, bool enable) {
    TView::SetState(aState, enable);
    if (aState & (sfSelected | sfActive)) {
        if (!enable && !(Flags & bfDefault) && AmDefault) MakeDefault(false);
        DrawView();
    }
    if (aState & sfFocused) MakeDefault(enable);
}

void TButton::MakeDefault(bool enable) {
    // The bfDefault button keeps its mark; another button takes it over
    // while it has the focus and gives it back when it loses it.
    if (Flags & bfDefault) return;
    if (AmDefault == enable) return;
    if (Owner) Message(Owner, evBroadcast, enable ? cmGrabDefault : cmReleaseDefault, this);
    AmDefault = enable;
    DrawView();
}

void TButton::Press() {
    if (Owner) Message(Owner, evBroadcast, cmRecordHistory, nullptr);
    if (Flags & bfBroadcast) {
        if (Owner) Message(Owner, evBroadcast, Command, this);
    } else {
        TEvent e = TEvent::Command(Command, this);
        PutEvent(e);
    }
}
