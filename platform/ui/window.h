#pragma once
// A framed, movable group on the desktop: editor windows, viewers and, as
// TDialog, every dialog of the program.
#include <cstdint>
#include <string>

#include "platform/ui/group.h"

class TFrame;
class TScrollBar;

// Window flags.
constexpr uint8_t wfMove = 0x01;
constexpr uint8_t wfGrow = 0x02;
constexpr uint8_t wfClose = 0x04;
constexpr uint8_t wfZoom = 0x08;

// Window palettes.
constexpr short wpBlueWindow = 0;
constexpr short wpCyanWindow = 1;
constexpr short wpGrayWindow = 2;

constexpr short wnNoNumber = 0;

// The smallest a window can be made by dragging or zooming.
inline const TPoint MinWinSize{16, 6};

class TWindow : public TGroup {
public:
    TWindow(const TRect& bounds, const std::string& title, short number);

    uint8_t Flags = wfMove | wfGrow | wfClose | wfZoom;
    std::string Title;
    short Number = wnNoNumber;
    TRect ZoomRect;
    short Palette = wpBlueWindow;
    TFrame* Frame = nullptr;

    static TFrame* InitFrame(TRect r);
    virtual std::string GetTitle(int maxSize);
    // Asks Valid(cmClose), then takes the window away. Safe to call from
    // inside the window's own HandleEvent: the object is deleted only
    // after the event has been handled.
    virtual void Close();
    virtual void Zoom();
    // True while the window fills all the room its owner gives it.
    bool Zoomed();
    // A scroll bar on the right frame (sbVertical) or the bottom frame
    // (sbHorizontal), inserted into the window; sbHandleKeyboard lets it
    // take its keys after the focused view. Null when the scroll bar
    // class is not part of this build.
    TScrollBar* StandardScrollBar(uint16_t options);

    TPalette GetPalette() const override;
    void HandleEvent(TEvent& event) override;
    void SetState(uint16_t aState, bool enable) override;
    // A window that cannot be resized (a dialog) keeps its size whatever the
    // screen: its controls are laid out for it.
    void SizeLimits(TPoint& min, TPoint& max) override;
    // Centred again where it was centred, else moved in as far as its size
    // lets it: what does not fit lies past the right and bottom edges, where
    // the keyboard's move (Ctrl+F5) reaches it.
    void FitInOwner(TRect& bounds, TPoint ownerSize) override;
};

// Asks every visible window of the group whether it may close
// (Valid(cmClose)); when all agree, closes them all and returns true.
// Hidden windows (the clipboard editor) are left alone.
bool CloseAllWindows(TGroup* owner);
