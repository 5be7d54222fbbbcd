#pragma once
// A fixed text. It wraps at spaces, breaks at CR (a LF after it is skipped;
// a lone LF breaks too), and cuts what does not fit. A line that begins with
// ^C (byte 3) is centred, up to the next break.
#include <string>

#include "platform/ui/view.h"

class TStaticText : public TView {
public:
    TStaticText(const TRect& bounds, const std::string& text);

    std::string Text;

    void Draw() override;
    TPalette GetPalette() const override;
    virtual void GetText(std::string& s);
};

// A static text made from a format and its arguments, set by SetText.
class TParamText : public TStaticText {
public:
    explicit TParamText(const TRect& bounds);
    void SetText(const std::string& text);
};
