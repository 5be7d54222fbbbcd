#pragma once
// The status panel of the transfer dialog, in the free space right of the
// buttons: what the transfer is doing, how far it is and how long it takes.
// Not selectable; it only shows.
#include <array>
#include <string>

#include "platform/ui/static_text.h"

class TTransferPanel : public TStaticText {
public:
    explicit TTransferPanel(const TRect& bounds);

    // Brings the texts up to date; redraws only when one changed. Rings
    // the bell once when a transfer completes while the panel shows.
    void Refresh();

    // The texts as they stand, a line each (for the screen and for tests).
    static std::array<std::string, 6> Lines();

private:
    bool sawRunning_ = false;
};
