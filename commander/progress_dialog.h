#pragma once
// The small window that shows what a copy, move or delete is doing: the
// operation, the source, the target and a bar that grows with the work. It
// lives in the application, in front of the commander, hidden between
// operations; it is never run modally and takes no events.
#include <cstdint>
#include <string>

#include "platform/ui/dialog.h"
#include "platform/ui/input_line.h"

// The bar's cell (light shade) and its full length.
constexpr uint8_t ProgressBarChar = 176;
constexpr int ProgressBarCells = 64;

class TProgressDialog : public TDialog {
public:
    TProgressDialog();
    ~TProgressDialog() override;

    TInputLine* OpLine = nullptr;
    TInputLine* FromLine = nullptr;
    TInputLine* ToLine = nullptr;
    TInputLine* BarLine = nullptr;
    // Wider than the 32 bits a single file needs: a tree's byte total may
    // pass 2 GiB, and the bar must still fill in proportion.
    int64_t Total = 0;
    int64_t Reached = 0;
    uint16_t Step = 0;
};

// The one progress window while a commander exists; null otherwise.
extern TProgressDialog* ProgressDialog;

// Builds the window, hides it and puts it into the application (in front of
// everything the desktop holds). Does nothing without an application or
// when a window exists already.
void CreateProgressDialog();
// Takes the window out of the application and destroys it.
void DestroyProgressDialog();

// All of these do nothing while there is no progress window.
void SetProgressTotals(int64_t total, uint16_t step);
void SetProgressTexts(const std::string& op, const std::string& fromText, const std::string& toText,
                      bool clearBar);
// Steps the bar once, or steps times at once (a block of many kilobytes).
void StepProgress(uint32_t steps = 1);
void ShowProgress();
void HideProgress();

// Cells of the bar for reached of total: 64 * reached / total, truncated;
// a total of 0 or less (one empty file) counts as done.
int ProgressCells(int64_t reached, int64_t total);

// Forgets the window pointer (tests).
void ResetProgressDialog();

// Keeps the progress window out of the way of a box asked while it is
// shown: it stands in front of the desktop, where every box is run, and
// would hide the box and its buttons. Shows it again when it goes.
class TProgressAside {
public:
    TProgressAside();
    ~TProgressAside();
    TProgressAside(const TProgressAside&) = delete;
    TProgressAside& operator=(const TProgressAside&) = delete;

private:
    bool WasShown = false;
};
