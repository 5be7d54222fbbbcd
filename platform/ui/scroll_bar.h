#pragma once
// A scroll bar: vertical when one column wide, horizontal otherwise. Arrows
// at the ends, page areas, a thumb that can be dragged. It tells its owner
// when it is clicked (cmScrollBarClicked) and when its value changes
// (cmScrollBarChanged), both broadcasts with InfoPtr = the bar.
#include "platform/ui/view.h"

// Parts of a scroll bar, as ScrollStep and the mouse see them.
constexpr int sbLeftArrow = 0;
constexpr int sbRightArrow = 1;
constexpr int sbPageLeft = 2;
constexpr int sbPageRight = 3;
constexpr int sbUpArrow = 4;
constexpr int sbDownArrow = 5;
constexpr int sbPageUp = 6;
constexpr int sbPageDown = 7;
constexpr int sbIndicator = 8;

// Options of a window's standard scroll bars.
constexpr uint16_t sbHorizontal = 0x0000;
constexpr uint16_t sbVertical = 0x0001;
constexpr uint16_t sbHandleKeyboard = 0x0002;

class TScrollBar : public TView {
public:
    explicit TScrollBar(const TRect& bounds);

    int Value = 0;
    int Min = 0;
    int Max = 0;
    int PgStep = 1;
    int ArStep = 1;

    void Draw() override;
    TPalette GetPalette() const override;
    // Mouse always; keys when an owner hands them over (a window's bars
    // with sbHandleKeyboard get them in the post-process phase).
    void HandleEvent(TEvent& event) override;
    // Tells the owner that the value changed.
    virtual void ScrollDraw();
    // The change of value a part stands for.
    virtual int ScrollStep(int part);
    void SetParams(int value, int min, int max, int pgStep, int arStep);
    void SetRange(int min, int max);
    void SetStep(int pgStep, int arStep);
    void SetValue(int value);

    bool Vertical() const { return Size.X == 1; }

protected:
    // Length along the bar, arrows included (at least 3).
    int GetSize() const;
    // Thumb position along the bar, between 1 and GetSize() - 2.
    int GetPos() const;
    void DrawPos(int pos);
    int PartAt(TPoint local, int thumb) const;
};
