#pragma once
// A one-line text field of a maximum length: cursor, selection, insert and
// overwrite, horizontal scrolling with arrow marks at the ends. With its
// options cleared to 0 it only shows its text and never takes the focus.
#include <string>

#include "platform/ui/view.h"

class TInputLine : public TView {
public:
    TInputLine(const TRect& bounds, int maxLen);

    std::string Data;
    int MaxLen;
    int CurPos = 0;
    int FirstPos = 0; // first character shown
    int SelStart = 0; // selection [SelStart, SelEnd)
    int SelEnd = 0;

    void Draw() override;
    TPalette GetPalette() const override;
    void HandleEvent(TEvent& event) override;
    void SetState(uint16_t aState, bool enable) override;
    // Selects the whole text (cursor at its end), or nothing (cursor at the
    // start).
    void SelectAll(bool enable);
    // Replaces the text (cut to MaxLen) and redraws; nothing is selected.
    void SetText(const std::string& text);

    std::size_t DataSize() override { return sizeof(std::string); }
    std::size_t DataAlign() override { return alignof(std::string); }
    void GetData(void* rec) override;
    void SetData(void* rec) override;

protected:
    bool CanScroll(int delta) const;
    // Keys and mouse only reach a line that can take the focus.
    bool Editable() const { return (Options & ofSelectable) && (State & sfSelected); }

private:
    int Anchor = 0;
    int MouseDelta(const TEvent& event) const;
    int MousePos(const TEvent& event) const;
    void AdjustSelectBlock();
    void DeleteSelect();
    void MakeCursorVisible();
};
