#pragma once
// A view onto something larger than itself: Delta is the scroll offset,
// Limit the size of what is shown. Two scroll bars (either may be null)
// drive the offset; the view redraws when they change.
#include "platform/ui/scroll_bar.h"

class TScroller : public TView {
public:
    TScroller(const TRect& bounds, TScrollBar* hScrollBar, TScrollBar* vScrollBar);

    TScrollBar* HScrollBar;
    TScrollBar* VScrollBar;
    TPoint Delta;
    TPoint Limit;

    TPalette GetPalette() const override;
    void HandleEvent(TEvent& event) override;
    void ChangeBounds(const TRect& bounds) override;
    void SetState(uint16_t aState, bool enable) override;
    // Takes the offset from the scroll bars and redraws when it moved.
    virtual void ScrollDraw();
    void ScrollTo(int x, int y);
    void SetLimit(int x, int y);

private:
    int DrawLock = 0;
    bool DrawFlag = false;
    void CheckDraw();
    void ShowScrollBars();
};
