#include "platform/ui/stddlg/history.h"

#include <algorithm>
#include <deque>
#include <map>

#include "platform/ui/input_line.h"
#include "platform/ui/scroll_bar.h"

namespace {

std::map<uint8_t, std::deque<std::string>>& Store() {
    static std::map<uint8_t, std::deque<std::string>> lists;
    return lists;
}

std::map<uint8_t, int>& Limits() {
    static std::map<uint8_t, int> limits;
    return limits;
}

std::size_t Bytes(const std::deque<std::string>& list) {
    std::size_t n = 0;
    for (const auto& s : list) n += s.size();
    return n;
}

// The drop-down is drawn in the input line's colours so that it reads as
// part of the line it belongs to: frame and text like the line, the
// focused entry like selected text, the bars in the history bar colours.
constexpr char cpHistoryWindow[] = "\x13\x13\x15\x18\x19\x13\x14\x13";
constexpr char cpHistoryViewer[] = "\x06\x06\x07\x06\x06";
constexpr char cpHistoryButton[] = "\x16\x17";

constexpr int MaxListRows = 7;

} // namespace

void HistoryAdd(uint8_t id, const std::string& str) {
    if (str.empty()) return;
    auto& list = Store()[id];
    list.erase(std::remove(list.begin(), list.end(), str), list.end());
    list.push_front(str);
    const auto limit = Limits().find(id);
    const int entries = limit == Limits().end() ? HistoryMaxEntries : limit->second;
    // The newest entry stays even when it alone is over the byte limit:
    // what the user just typed is what they most likely want again.
    while (list.size() > 1 &&
           (list.size() > static_cast<std::size_t>(entries) || Bytes(list) > HistoryMaxBytes))
        list.pop_back();
}

void HistoryReplaceNewest(uint8_t id, const std::string& str) {
    auto& list = Store()[id];
    if (!list.empty()) list.pop_front();
    HistoryAdd(id, str);
}

void HistorySetLimit(uint8_t id, int entries) {
    Limits()[id] = std::clamp(entries, 1, HistoryMaxEntries);
}

int HistoryCount(uint8_t id) {
    auto it = Store().find(id);
    return it == Store().end() ? 0 : static_cast<int>(it->second.size());
}

std::string HistoryStr(uint8_t id, int index) {
    auto it = Store().find(id);
    if (it == Store().end() || index < 0 || index >= static_cast<int>(it->second.size())) return {};
    return it->second[static_cast<std::size_t>(index)];
}

void ClearHistory() {
    Store().clear();
    Limits().clear();
}

// --- THistoryViewer ----------------------------------------------------------

THistoryViewer::THistoryViewer(const TRect& bounds, TScrollBar* hScrollBar, TScrollBar* vScrollBar,
                               uint8_t historyId)
    : TListViewer(bounds, 1, hScrollBar, vScrollBar), HistoryId(historyId) {
    SetRange(HistoryCount(historyId));
    // The newest entry is what the line holds already: the one before it
    // is the likely choice.
    if (Range > 1) FocusItem(1);
    if (HScrollBar) HScrollBar->SetRange(0, std::max(0, HistoryWidth() - Size.X + 3));
}

TPalette THistoryViewer::GetPalette() const {
    return VL_PALETTE(cpHistoryViewer);
}

std::string THistoryViewer::GetText(int item, int) {
    return HistoryStr(HistoryId, item);
}

int THistoryViewer::HistoryWidth() {
    int w = 0;
    for (int i = 0; i < HistoryCount(HistoryId); ++i)
        w = std::max(w, static_cast<int>(HistoryStr(HistoryId, i).size()));
    return w;
}

void THistoryViewer::SelectItem(int) {
    EndModal(cmOK);
}

void THistoryViewer::HandleEvent(TEvent& event) {
    if (event.What == evKeyDown && event.KeyDown.KeyCode == kbEnter) {
        EndModal(cmOK);
        ClearEvent(event);
        return;
    }
    if ((event.What == evKeyDown && event.KeyDown.KeyCode == kbEsc) ||
        (event.What == evCommand && event.Message.Command == cmCancel)) {
        EndModal(cmCancel);
        ClearEvent(event);
        return;
    }
    TListViewer::HandleEvent(event);
}

// --- THistoryWindow ----------------------------------------------------------

THistoryWindow::THistoryWindow(const TRect& bounds, uint8_t historyId)
    : TWindow(bounds, std::string(), wnNoNumber) {
    Flags = wfClose;
    TRect r = GetExtent();
    auto* v = new TScrollBar(TRect(r.B.X - 1, r.A.Y + 1, r.B.X, r.B.Y - 1));
    auto* h = new TScrollBar(TRect(r.A.X + 2, r.B.Y - 1, r.B.X - 2, r.B.Y));
    for (TScrollBar* bar : {v, h}) {
        bar->Options |= ofPostProcess;
        Insert(bar);
    }
    r.Grow(-1, -1);
    Viewer = new THistoryViewer(r, h, v, historyId);
    Insert(Viewer);
}

TPalette THistoryWindow::GetPalette() const {
    return VL_PALETTE(cpHistoryWindow);
}

void THistoryWindow::HandleEvent(TEvent& event) {
    // A click beside the drop-down gives it up, as it does in every list
    // of this kind.
    if (event.What == evMouseDown && !MouseInView(event.Mouse.Where)) {
        EndModal(cmCancel);
        ClearEvent(event);
        return;
    }
    TWindow::HandleEvent(event);
}

std::string THistoryWindow::GetSelection() {
    if (!Viewer || Viewer->Range == 0) return {};
    return Viewer->GetText(Viewer->Focused, 255);
}

// --- THistory ------------------------------------------------------------------

THistory::THistory(const TRect& bounds, TInputLine* link, uint8_t historyId)
    : TView(bounds), Link(link), HistoryId(historyId) {
    // Down reaches us after the input line has let it pass.
    Options |= ofPostProcess;
    EventMask |= evBroadcast;
}

TPalette THistory::GetPalette() const {
    return VL_PALETTE(cpHistoryButton);
}

void THistory::Draw() {
    TDrawBuffer b;
    // Half blocks on both sides make the arrow look like a small button.
    b.MoveCStr(0, "\xDE~\x19~\xDD", GetColor(0x0102));
    WriteLine(0, 0, Size.X, Size.Y, b);
}

THistoryWindow* THistory::InitHistoryWindow(const TRect& bounds) {
    auto* w = new THistoryWindow(bounds, HistoryId);
    w->HelpCtx = Link ? Link->HelpCtx : hcNoContext;
    return w;
}

void THistory::RecordHistory(const std::string& s) {
    HistoryAdd(HistoryId, s);
}

void THistory::OpenList() {
    if (!Owner || !Link) return;
    TRect line = Link->GetBounds();
    TRect extent = Owner->GetExtent();
    int rows = std::clamp(HistoryCount(HistoryId), 1, MaxListRows) + 2;
    TRect r(line.A.X - 1, line.B.Y, std::max(line.B.X + 1, Origin.X + Size.X), line.B.Y + rows);
    // Under the line when there is room, otherwise above it.
    if (r.B.Y > extent.B.Y && line.A.Y - rows >= extent.A.Y) r.Move(0, line.A.Y - rows - r.A.Y);
    r.Intersect(extent);
    if (r.B.Y - r.A.Y < 3 || r.B.X - r.A.X < 5) return;
    THistoryWindow* w = InitHistoryWindow(r);
    if (!w) return;
    uint16_t c = Owner->ExecView(w);
    if (c == cmOK) {
        std::string s = w->GetSelection();
        if (!s.empty()) {
            Link->SetText(s);
            Link->SelectAll(true);
        }
        Link->DrawView();
    }
    delete w;
}

void THistory::HandleEvent(TEvent& event) {
    TView::HandleEvent(event);
    if (!Link) return;
    bool open =
        event.What == evMouseDown ||
        (event.What == evKeyDown && event.KeyDown.KeyCode == kbDown && (Link->State & sfFocused));
    if (open) {
        if (!Link->Focus()) {
            ClearEvent(event);
            return;
        }
        // What stands in the line now is offered as well, so that the user
        // who opens the list does not lose it.
        RecordHistory(Link->Data);
        ClearEvent(event);
        OpenList();
        return;
    }
    if (event.What == evBroadcast) {
        // The line losing the focus to another control of a dialog that
        // stays counts; the line losing it because its dialog goes away
        // does not, or Esc would record what was typed.
        bool movedOn = event.Message.Command == cmReleasedFocus && event.Message.InfoPtr == Link &&
                       Owner && Owner->GetState(sfFocused);
        if (movedOn || event.Message.Command == cmRecordHistory) RecordHistory(Link->Data);
    }
}
