/*
 * Supplies a list viewer with the strings of a collection and exchanges list and focused item
 * through a TListBoxRec.
 */
#include "platform/ui/list_box.h"

#include <algorithm>
#include <cstring>

TListBox::TListBox(const TRect& bounds, int numCols, TScrollBar* vScrollBar)
    : TListViewer(bounds, numCols, nullptr, vScrollBar) {
    SetRange(0);
}

TListBox::~TListBox() {
    if (OwnsList) delete Items;
}

std::string TListBox::GetText(int item, int maxLen) {
    if (!Items) return {};
    auto* s = static_cast<const std::string*>(Items->At(item));
    if (!s) return {};
    return s->substr(0, static_cast<std::size_t>(std::max(0, maxLen)));
}

void TListBox::NewList(TCollection* list) {
    // Setting the same list again must not free it, as it stays in use.
    if (OwnsList && Items != list) delete Items;
    Items = list;
    Focused = 0;
    TopItem = 0;
    SetRange(list ? list->Count() : 0);
    if (Range > 0) FocusItem(0);
    DrawView();
}

void TListBox::GetData(void* rec) {
    TListBoxRec r;
    r.Items = Items;
    r.Selection = Focused;
    std::memcpy(rec, &r, sizeof r);
}

void TListBox::SetData(void* rec) {
    TListBoxRec r;
    std::memcpy(&r, rec, sizeof r);
    // NewList comes first because it resets the focus to item 0; FocusItemNum then clamps the
    // stored selection to the new range.
    NewList(r.Items);
    FocusItemNum(r.Selection);
    DrawView();
}
