/*
 * Shows a range of items in one or more columns and keeps the focused item in view. The text comes
 * from GetText, which a derived class overrides. Keys, wheel and mouse compute a new item number
 * and pass it to FocusItemNum, which clamps it before FocusItem scrolls and sets the scroll bar.
 * The bar reports back by broadcast, so Focused and the bar's value follow each other in both
 * directions. Items run down a column first and then into the next.
 */
#include "platform/ui/list_viewer.h"

#include <algorithm>

#include "platform/ui/group.h"

namespace {
constexpr uint8_t Divider = 0xB3;
constexpr const char* EmptyText = "<empty>";
} // namespace

TListViewer::TListViewer(const TRect& bounds, int numCols, TScrollBar* hScrollBar,
                         TScrollBar* vScrollBar)
    : TView(bounds), HScrollBar(hScrollBar), VScrollBar(vScrollBar), NumCols(std::max(1, numCols)) {
    Options |= ofFirstClick | ofSelectable;
    EventMask |= evBroadcast | evMouseWheel;
    UpdateSteps();
    // An empty range until SetRange is called. The steps passed back are those UpdateSteps has
    // just set, so it has to run first.
    if (VScrollBar) VScrollBar->SetParams(0, 0, 0, VScrollBar->PgStep, VScrollBar->ArStep);
}

void TListViewer::UpdateSteps() {
    if (VScrollBar) {
        // One column pages by a screen less one line, so that a line of the
        // old page stays in view; several columns page by all of them.
        int pg = NumCols == 1 ? Size.Y - 1 : ItemsPerPage();
        VScrollBar->SetStep(std::max(1, pg), 1);
    }
    if (HScrollBar) HScrollBar->SetStep(std::max(1, Size.X / NumCols), 1);
}

TPalette TListViewer::GetPalette() const {
    return VL_PALETTE(cpListViewer);
}

std::string TListViewer::GetText(int, int) {
    return {};
}
// By default the focused item is the one selected; an override can mark others too.
bool TListViewer::IsSelected(int item) {
    return item == Focused;
}

void TListViewer::Draw() {
    bool active = GetState(sfSelected | sfActive);
    uint8_t normal = MapColor(active ? 1 : 2);
    uint8_t focusedColor = MapColor(3);
    uint8_t selectedColor = MapColor(4);
    uint8_t dividerColor = MapColor(5);
    int indent = HScrollBar ? HScrollBar->Value : 0;
    // The extra column holds the divider. Width 20 with 2 columns gives 11, so a divider stands at
    // column 10 and the last one, at 21, falls outside the view. With a single column none is
    // visible.
    int colWidth = Size.X / NumCols + 1;
    TDrawBuffer b;
    for (int i = 0; i < Size.Y; ++i) {
        for (int j = 0; j < NumCols; ++j) {
            // With Size.Y 5 and TopItem 10, row 2 of the second column is item 1 * 5 + 2 + 10 =
            // 17.
            int item = j * Size.Y + i + TopItem;
            int curCol = j * colWidth;
            uint8_t color = normal;
            if (active && item == Focused && Range > 0) {
                color = focusedColor;
                SetCursor(curCol + 1, i);
            } else if (item < Range && IsSelected(item)) {
                color = selectedColor;
            }
            b.MoveChar(curCol, ' ', color, colWidth);
            if (item < Range) {
                // Asks for indent more characters than the column is wide, because that many are
                // cut off the front when scrolled sideways.
                std::string text = GetText(item, colWidth + indent);
                if (static_cast<int>(text.size()) > indent)
                    b.MoveStr(curCol + 1,
                              std::string_view(text).substr(static_cast<std::size_t>(indent),
                                                            static_cast<std::size_t>(colWidth - 2)),
                              color);
            } else if (i == 0 && j == 0) {
                b.MoveStr(curCol + 1, EmptyText, MapColor(1));
            }
            b.MoveChar(curCol + colWidth - 1, Divider, dividerColor, 1);
        }
        WriteLine(0, i, Size.X, 1, b);
    }
}

// Scrolls no further than needed. With one column of 5 rows, item 7 below the page gives TopItem
// 3. With two columns the top stays at a column start: item 12 gives 12 - 2 - 5 = 5, so items 5 to
// 14 are shown. The item is not clamped here; FocusItemNum does that.
void TListViewer::FocusItem(int item) {
    // Set before the scroll bar is touched: its broadcast then finds Value equal to Focused and
    // redraws instead of focusing again.
    Focused = item;
    int perPage = ItemsPerPage();
    if (item < TopItem) {
        TopItem = NumCols == 1 ? item : item - item % std::max(1, Size.Y);
    } else if (item >= TopItem + perPage) {
        if (NumCols == 1)
            TopItem = item - Size.Y + 1;
        else
            TopItem = item - item % std::max(1, Size.Y) - Size.Y * (NumCols - 1);
    }
    TopItem = std::max(0, TopItem);
    if (VScrollBar && VScrollBar->Value != item)
        VScrollBar->SetValue(item); // redraws us through cmScrollBarChanged
    DrawView();
}

void TListViewer::FocusItemNum(int item) {
    // An empty list has no valid item, and std::clamp needs a lower bound no greater than the
    // upper one.
    if (Range <= 0) return;
    item = std::clamp(item, 0, Range - 1);
    FocusItem(item);
}

void TListViewer::SelectItem(int) {
    // The owner learns which list was used from InfoPtr, and the item from that list's Focused.
    if (Owner) Message(Owner, evBroadcast, cmListItemSelected, this);
}

void TListViewer::SetRange(int range) {
    Range = std::max(0, range);
    // A shorter list pulls the focus back to its last item: with Focused 7, a new range of 4 gives
    // 3. An empty list leaves it at 0.
    if (Focused >= Range) Focused = std::max(0, Range - 1);
    if (TopItem > Focused) TopItem = Focused;
    if (VScrollBar)
        VScrollBar->SetParams(Focused, 0, std::max(0, Range - 1), VScrollBar->PgStep,
                              VScrollBar->ArStep);
    DrawView();
}

void TListViewer::ChangeBounds(const TRect& bounds) {
    TView::ChangeBounds(bounds);
    // The page steps depend on Size, so they are worked out again after the resize.
    UpdateSteps();
}

void TListViewer::ShowScrollBars() {
    // The scroll bars are shown only while the list is both active and visible.
    bool show = GetState(sfActive) && GetState(sfVisible);
    ShowViews({HScrollBar, VScrollBar}, show);
}

void TListViewer::SetState(uint16_t aState, bool enable) {
    TView::SetState(aState, enable);
    if (aState & (sfSelected | sfActive | sfVisible)) {
        if (aState & (sfActive | sfVisible)) ShowScrollBars();
        DrawView();
    }
}

void TListViewer::HandleEvent(TEvent& event) {
    TView::HandleEvent(event);
    if (event.What == evMouseDown) {
        int colWidth = Size.X / NumCols + 1;
        // Kept now, because MouseEvent overwrites event in the loop below.
        bool doubleClick = event.Mouse.DoubleClick;
        int newItem = Focused;
        do {
            TPoint m = MakeLocal(event.Mouse.Where);
            if (GetExtent().Contains(m)) {
                // The reverse of the formula in Draw: with 5 rows, column width 11 and TopItem 10,
                // the point (13, 2) is item 2 + 5 * 1 + 10 = 17.
                newItem = m.Y + Size.Y * (m.X / colWidth) + TopItem;
            } else if (event.What == evMouseAuto || event.What == evMouseMove) {
                // Held above or below the list: it scrolls that way.
                if (m.Y < 0)
                    newItem = Focused - 1;
                else if (m.Y >= Size.Y)
                    newItem = Focused + 1;
                else if (NumCols > 1 && m.X < 0)
                    newItem = Focused - Size.Y;
                else if (NumCols > 1 && m.X >= Size.X)
                    newItem = Focused + Size.Y;
            }
            if (newItem != Focused && Range > 0) {
                FocusItemNum(newItem);
                // FocusItemNum may have clamped the number, so newItem takes the item that really
                // got the focus.
                newItem = Focused;
            }
        } while (MouseEvent(event, evMouseMove | evMouseAuto));
        // A click past the last item does not count as a choice.
        if (doubleClick && Range > 0 && Focused == newItem) {
            // Worked out afresh from the release point, since the clamped focus no longer shows
            // whether the mouse was past the last item.
            TPoint m = MakeLocal(event.Mouse.Where);
            int clicked = m.Y + Size.Y * (m.X / colWidth) + TopItem;
            if (clicked < Range) SelectItem(Focused);
        }
        ClearEvent(event);
        return;
    }
    if (event.What == evMouseWheel) {
        int step = 3;
        if (event.Mouse.Wheel & mwWheelUp)
            FocusItemNum(Focused - step);
        else if (event.Mouse.Wheel & mwWheelDown)
            FocusItemNum(Focused + step);
        ClearEvent(event);
        return;
    }
    if (event.What == evKeyDown) {
        // In an empty list Focused and Range are both 0, so the space bar chooses nothing.
        if (event.KeyDown.CharCode == ' ' && Focused < Range) {
            SelectItem(Focused);
            ClearEvent(event);
            return;
        }
        int newItem;
        int perPage = ItemsPerPage();
        switch (event.KeyDown.KeyCode) {
        case kbUp:
            newItem = Focused - 1;
            break;
        case kbDown:
            newItem = Focused + 1;
            break;
        case kbRight:
            // With one column the sideways keys have no use here and stay unconsumed for other
            // views.
            if (NumCols <= 1) return;
            newItem = Focused + Size.Y;
            break;
        case kbLeft:
            if (NumCols <= 1) return;
            newItem = Focused - Size.Y;
            break;
        case kbPgDn:
            newItem = Focused + perPage;
            break;
        case kbPgUp:
            newItem = Focused - perPage;
            break;
        case kbHome:
            // Home and End move within the visible page: with TopItem 10 and 5 items per page they
            // go to 10 and 14. Ctrl+PgUp and Ctrl+PgDn reach the ends of the whole list.
            newItem = TopItem;
            break;
        case kbEnd:
            newItem = TopItem + perPage - 1;
            break;
        case kbCtrlPgDn:
            newItem = Range - 1;
            break;
        case kbCtrlPgUp:
            newItem = 0;
            break;
        default:
            return;
        }
        // The cases above may give numbers below 0 or past the end; the clamp in FocusItemNum
        // takes care of both.
        FocusItemNum(newItem);
        ClearEvent(event);
        return;
    }
    if (event.What == evBroadcast) {
        // A list that cannot be selected ignores its scroll bars.
        if (!(Options & ofSelectable)) return;
        if (event.Message.Command == cmScrollBarClicked && event.Message.InfoPtr &&
            (event.Message.InfoPtr == HScrollBar || event.Message.InfoPtr == VScrollBar)) {
            Focus();
        } else if (event.Message.Command == cmScrollBarChanged && event.Message.InfoPtr) {
            if (event.Message.InfoPtr == VScrollBar) {
                // A different value means the bar was moved, so the focus follows it. An equal one
                // comes from FocusItem or SetRange, and a redraw is enough.
                if (VScrollBar->Value != Focused)
                    FocusItemNum(VScrollBar->Value);
                else
                    DrawView();
            } else if (event.Message.InfoPtr == HScrollBar) {
                DrawView();
            }
        }
    }
}
