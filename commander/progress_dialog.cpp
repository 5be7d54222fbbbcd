#include "commander/progress_dialog.h"

#include "platform/lpt/delay.h"
#include "platform/ui/label.h"
#include "platform/ui/program.h"

TProgressDialog* ProgressDialog = nullptr;

namespace {
struct {
    std::string Op, From, To;
    bool Set = false;
} Pending;
} // namespace

TProgressDialog::TProgressDialog() : TDialog(TRect(0, 0, 70, 7), "DavOzuridura") {
    Options |= ofCentered;
    OpLine = new TInputLine(TRect(29, 1, 41, 2), 10);
    Insert(OpLine);
    Insert(new TLabel(TRect(1, 2, 8, 3), "From:", nullptr));
    FromLine = new TInputLine(TRect(7, 2, 68, 3), 255);
    Insert(FromLine);
    Insert(new TLabel(TRect(1, 3, 8, 4), "To  :", nullptr));
    ToLine = new TInputLine(TRect(7, 3, 68, 4), 255);
    Insert(ToLine);
    BarLine = new TInputLine(TRect(2, 5, 68, 6), 255);
    Insert(BarLine);
    ToLine->Options = 0;
    FromLine->Options = 0;
    OpLine->Options = 0;
    BarLine->Options = 0;
}

TProgressDialog::~TProgressDialog() {
    if (ProgressDialog == this) ProgressDialog = nullptr;
}

void CreateProgressDialog() {
    if (!Application || ProgressDialog) return;
    auto* p = new TProgressDialog();
    // Hidden before it goes in, so it never flashes up; and not selectable,
    // so that going in does not take the focus away from the desktop and the
    // commander running there.
    p->Hide();
    p->Options &= static_cast<uint16_t>(~ofSelectable);
    Application->Insert(p);
    ProgressDialog = p;
}

void DestroyProgressDialog() {
    Pending.Set = false;
    TProgressDialog* p = ProgressDialog;
    ProgressDialog = nullptr;
    if (!p) return;
    if (p->Owner) p->Owner->Remove(p);
    delete p;
}

namespace {

// The operations run inside one event of the commander, and the screen
// reaches the terminal only between events: without this the window would
// never be seen while it has something to say.
//
// A tree copy changes the texts for every file, thousands a second; nobody
// reads faster than a few frames a second, and drawing each one would cost
// more than copying a small file. So between shows, a frame at most every
// 40 ms, and the texts are put in the window only for a frame
// (Pending holds them till then).
void PutPendingTexts() {
    if (!Pending.Set || !ProgressDialog) return;
    // The lines that stay as they were (the operation, an empty target) are
    // not drawn again.
    auto put = [](TInputLine* line, const std::string& text) {
        if (line->Data != text) line->SetText(text);
    };
    put(ProgressDialog->OpLine, Pending.Op);
    put(ProgressDialog->FromLine, Pending.From);
    put(ProgressDialog->ToLine, Pending.To);
    Pending.Set = false;
}

void ShowNow(bool force = false) {
    static bool shown = false;
    static uint64_t last = 0;
    const uint64_t now = DelayNowMicros();
    if (!force && shown && now - last < 40'000) return;
    if (Application && ProgressDialog && ProgressDialog->GetState(sfVisible)) {
        PutPendingTexts();
        Application->FlushScreen();
        last = now;
        shown = true;
    }
}

} // namespace

void SetProgressTotals(int64_t total, uint16_t step) {
    if (!ProgressDialog) return;
    ProgressDialog->Total = total;
    ProgressDialog->Step = step;
    ProgressDialog->Reached = 0;
}

void SetProgressTexts(const std::string& op, const std::string& fromText, const std::string& toText,
                      bool clearBar) {
    if (!ProgressDialog) return;
    Pending.Op = op;
    Pending.From = fromText;
    Pending.To = toText;
    Pending.Set = true;
    if (clearBar && !ProgressDialog->BarLine->Data.empty()) ProgressDialog->BarLine->SetText("");
    ShowNow();
}

int ProgressCells(int64_t reached, int64_t total) {
    if (total <= 0) return ProgressBarCells;
    if (reached <= 0) return 0;
    if (reached >= total) return ProgressBarCells;
    // In floating point: 64 times a 64-bit count may not fit an integer.
    return static_cast<int>(static_cast<long double>(reached) * ProgressBarCells /
                            static_cast<long double>(total));
}

void StepProgress(uint32_t steps) {
    TProgressDialog* p = ProgressDialog;
    if (!p) return;
    p->Reached += static_cast<int64_t>(p->Step) * steps;
    if (p->Reached > p->Total) p->Reached = p->Total;
    // The bar is made of nothing else, so its length says what it shows. A
    // copy steps once per kilobyte; only a grown bar is worth a redraw.
    const auto cells = static_cast<std::size_t>(ProgressCells(p->Reached, p->Total));
    if (cells == p->BarLine->Data.size()) return;
    p->BarLine->SetText(std::string(cells, static_cast<char>(ProgressBarChar)));
    ShowNow();
}

void ShowProgress() {
    if (ProgressDialog) ProgressDialog->Show();
    ShowNow(true);
}

void HideProgress() {
    if (ProgressDialog) ProgressDialog->Hide();
}

void ResetProgressDialog() {
    ProgressDialog = nullptr;
    Pending.Set = false;
}

TProgressAside::TProgressAside() {
    WasShown = ProgressDialog && ProgressDialog->GetState(sfVisible);
    if (WasShown) ProgressDialog->Hide();
}

TProgressAside::~TProgressAside() {
    if (WasShown && ProgressDialog) ShowProgress();
}
