#pragma once
// A list of Range items in NumCols columns, one focused. Subclasses say what
// an item's text is. A vertical scroll bar, when given, follows the focused
// item and moves it; a horizontal one shifts the texts.
#include <string>

#include "platform/ui/scroll_bar.h"

class TListViewer : public TView {
public:
    TListViewer(const TRect& bounds, int numCols, TScrollBar* hScrollBar, TScrollBar* vScrollBar);

    TScrollBar* HScrollBar;
    TScrollBar* VScrollBar;
    int NumCols;
    int TopItem = 0;
    int Focused = 0;
    int Range = 0;

    void Draw() override;
    TPalette GetPalette() const override;
    void HandleEvent(TEvent& event) override;
    void SetState(uint16_t aState, bool enable) override;
    void ChangeBounds(const TRect& bounds) override;

    virtual std::string GetText(int item, int maxLen);
    virtual bool IsSelected(int item);
    // Focuses item and scrolls so that it is visible.
    virtual void FocusItem(int item);
    // The item was chosen (Space, double click): tells the owner with a
    // cmListItemSelected broadcast.
    virtual void SelectItem(int item);
    void SetRange(int range);
    // FocusItem with item clamped into the list.
    void FocusItemNum(int item);

protected:
    int ItemsPerPage() const { return Size.Y * NumCols; }
    void ShowScrollBars();
    void UpdateSteps();
};
