#pragma once
// The caption of a control. Its hot letter (Alt+letter, or the plain letter
// when no focused control took it) and a click focus the linked control;
// it lights up while that control has the focus. Without a link it is only
// a caption.
#include <string>

#include "platform/ui/static_text.h"

class TLabel : public TStaticText {
public:
    TLabel(const TRect& bounds, const std::string& text, TView* link);

    TView* Link;
    bool Light = false;

    void Draw() override;
    TPalette GetPalette() const override;
    void HandleEvent(TEvent& event) override;

protected:
    void FocusLink(TEvent& event);
};
