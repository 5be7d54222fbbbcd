/*
 * Shows a caption and passes the focus on to the linked control. It sees keys both before and
 * after the focused view: Alt+letter works on either pass, a plain letter only on the second.
 * Focus broadcasts keep Light in step with the link.
 */
#include "platform/ui/label.h"

#include "platform/ui/group.h"
#include "platform/ui/hot_key.h"

TLabel::TLabel(const TRect& bounds, const std::string& text, TView* link)
    : TStaticText(bounds, text), Link(link) {
    Options |= ofPreProcess | ofPostProcess;
    EventMask |= evBroadcast;
}

TPalette TLabel::GetPalette() const {
    return VL_PALETTE(cpLabel);
}

void TLabel::Draw() {
    uint16_t color = Light ? GetColor(0x0402) : GetColor(0x0301);
    TDrawBuffer b;
    // The cast keeps the low byte of the colour pair, the one for ordinary text.
    b.MoveChar(0, ' ', static_cast<uint8_t>(color), Size.X);
    // One column of room before the text, as every label has.
    b.MoveCStr(1, Text, color);
    WriteLine(0, 0, Size.X, 1, b);
}

void TLabel::FocusLink(TEvent& event) {
    // A control with its options cleared cannot be focused, by a label
    // neither.
    if (Link && (Link->Options & ofSelectable) && !(Link->State & sfDisabled)) Link->Focus();
    ClearEvent(event);
}

void TLabel::HandleEvent(TEvent& event) {
    TStaticText::HandleEvent(event);
    if (event.What == evMouseDown) {
        FocusLink(event);
    } else if (event.What == evKeyDown) {
        if (!Link) return;
        char c = HotKey(Text);
        uint16_t alt = GetAltCode(c);
        // Waiting for the post-process pass lets a focused input line take the letter as text
        // first.
        if ((alt != 0 && event.KeyDown.KeyCode == alt) ||
            (Owner && Owner->Phase == phPostProcess && IsHotChar(event.KeyDown.CharCode, c)))
            FocusLink(event);
    } else if (event.What == evBroadcast && Link &&
               (event.Message.Command == cmReceivedFocus ||
                event.Message.Command == cmReleasedFocus)) {
        // Reads the link's own state, so focus broadcasts about other controls change nothing.
        bool light = (Link->State & sfFocused) != 0;
        if (light != Light) {
            Light = light;
            DrawView();
        }
    }
}
