/*
 * Shows the keys that apply to the current help context and turns their presses and clicks into
 * commands. Update compares the top view's context with the stored one; on a change FindItems
 * points Items at the matching definition's list. Drawing, hit testing and key lookup all walk
 * that list. HandleEvent rewrites the event in place rather than sending a new one, so whoever
 * handles it next sees a command.
 */
#include "platform/ui/status_line.h"

#include "platform/ui/group.h"

// Items do not delete their successors, so the list is walked here, reading Next before each
// delete. Two definitions must therefore not share an item list.
TStatusDef::~TStatusDef() {
    while (Items) {
        TStatusItem* next = Items->Next;
        delete Items;
        Items = next;
    }
}

TStatusLine::TStatusLine(const TRect& bounds, TStatusDef* defs) : TView(bounds), Defs(defs) {
    Options |= ofPreProcess;
    EventMask |= evBroadcast;
    // The line keeps its height and follows the owner's bottom edge, while its right end follows
    // the owner's width.
    GrowMode = gfGrowLoY | gfGrowHiX | gfGrowHiY;
    FindItems();
}

TStatusLine::~TStatusLine() {
    while (Defs) {
        TStatusDef* next = Defs->Next;
        delete Defs;
        Defs = next;
    }
}

TPalette TStatusLine::GetPalette() const {
    return VL_PALETTE(cpStatusLine);
}

std::string TStatusLine::Hint(uint16_t) {
    return {};
}

// The first range that holds the context wins, so a narrow range must stand before a wide one that
// includes it. Without a match the line has no items.
void TStatusLine::FindItems() {
    Items = nullptr;
    for (TStatusDef* d = Defs; d; d = d->Next) {
        if (HelpCtx >= d->Min && HelpCtx <= d->Max) {
            Items = d->Items;
            return;
        }
    }
}

void TStatusLine::Update() {
    TView* p = TopView();
    uint16_t h = p ? p->GetHelpCtx() : hcNoContext;
    if (h != HelpCtx) {
        HelpCtx = h;
        FindItems();
        DrawView();
    }
}

TStatusItem* TStatusLine::ItemAt(int x) {
    int i = 0;
    for (TStatusItem* t = Items; t; t = t->Next) {
        if (t->Text.empty()) continue;
        // An item takes its text and a blank on each side: a text of 7 covers columns 0 to 8 and
        // the next item starts at 9. DrawSelect must use the same step, or clicks hit the wrong
        // item.
        int k = i + CStrLen(t->Text) + 2;
        if (x >= i && x < k) return t;
        i = k;
    }
    return nullptr;
}

void TStatusLine::DrawSelect(TStatusItem* selected) {
    // Each pair holds the plain text's colour in the low byte and that of the ~marked~ part in the
    // high byte; the casts below keep the plain one.
    const uint16_t cNormal = GetColor(0x0301), cDisabled = GetColor(0x0202),
                   cSelected = GetColor(0x0604), cSelDisabled = GetColor(0x0505);
    TDrawBuffer b;
    b.MoveChar(0, ' ', static_cast<uint8_t>(cNormal), Size.X);
    int i = 0;
    for (TStatusItem* t = Items; t; t = t->Next) {
        if (t->Text.empty()) continue;
        int l = CStrLen(t->Text);
        // The first item that does not fit ends the row, even if a shorter one follows.
        if (i + l >= Size.X) break;
        bool dis = !CommandEnabled(t->Command);
        uint16_t c = t == selected ? (dis ? cSelDisabled : cSelected) : (dis ? cDisabled : cNormal);
        b.MoveChar(i, ' ', static_cast<uint8_t>(c), 1);
        b.MoveCStr(i + 1, t->Text, c);
        b.MoveChar(i + l + 1, ' ', static_cast<uint8_t>(c), 1);
        i += l + 2;
    }
    std::string hint = Hint(HelpCtx);
    // The hint gets what is left after a separator and a blank: with 80 columns and items up to
    // column 30, at most 48 characters.
    if (!hint.empty() && i + 2 < Size.X) {
        b.MoveChar(i, 0xB3, static_cast<uint8_t>(cNormal), 1);
        b.MoveStr(i + 2, hint.substr(0, Size.X - i - 2), static_cast<uint8_t>(cNormal));
    }
    WriteLine(0, 0, Size.X, 1, b);
}

void TStatusLine::Draw() {
    DrawSelect(nullptr);
}

void TStatusLine::HandleEvent(TEvent& event) {
    TView::HandleEvent(event);
    switch (event.What) {
    // Follows the mouse until the button is released, repainting only when the item under it
    // changes. Sliding off before the release cancels the choice, and the click is then cleared so
    // that no other view acts on it.
    case evMouseDown: {
        auto under = [&] {
            return MouseInView(event.Mouse.Where) ? ItemAt(MakeLocal(event.Mouse.Where).X)
                                                  : nullptr;
        };
        TStatusItem* t = under();
        DrawSelect(t);
        while (MouseEvent(event, evMouseMove)) {
            if (TStatusItem* u = under(); u != t) DrawSelect(t = u);
        }
        // Released on an item whose command is enabled.
        t = event.Mouse.ReleaseLost ? nullptr : under();
        DrawSelect(nullptr);
        if (t && CommandEnabled(t->Command)) {
            event.What = evCommand;
            event.Message.Command = t->Command;
            event.Message.InfoPtr = nullptr;
        } else {
            ClearEvent(event);
        }
        break;
    }
    // Items without text are searched too. A disabled item does not use up its key: a later item
    // may match it, and otherwise the event goes on unchanged.
    case evKeyDown:
        for (TStatusItem* t = Items; t; t = t->Next) {
            if (t->KeyCode == event.KeyDown.KeyCode && CommandEnabled(t->Command)) {
                event.What = evCommand;
                event.Message.Command = t->Command;
                event.Message.InfoPtr = nullptr;
                return;
            }
        }
        break;
    case evBroadcast:
        // Enabled and disabled items differ in colour, so a change of the command set needs a
        // repaint.
        if (event.Message.Command == cmCommandSetChanged) DrawView();
        break;
    default:
        break;
    }
}
