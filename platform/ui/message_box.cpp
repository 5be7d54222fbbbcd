/*
 * Builds a small dialog from a bounds rectangle, a text and a word of option bits, runs it modally
 * and hands back the command that closed it. MessageBox only works out centred bounds and passes
 * them to MessageBoxRect, which does the rest.
 */
#include "platform/ui/message_box.h"

#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/desktop.h"
#include "platform/ui/dialog.h"
#include "platform/ui/program.h"
#include "platform/ui/static_text.h"

namespace {

const char* const MessageTitles[4] = {"Warning", "Error", "Information", "Confirm"};
const char* const MessageButtonTexts[4] = {"~Y~es", "~N~o", "O~K~", "Cancel"};
const uint16_t MessageButtonCommands[4] = {cmYes, cmNo, cmOK, cmCancel};

// The application also serves when there is no desktop, so null means that there is no program at
// all; the callers then answer cmCancel.
TGroup* Host(uint16_t options) {
    if (!(options & mfInsertInApp) && Desktop) return Desktop;
    return Application;
}

} // namespace

uint16_t MessageBoxRect(const TRect& r, const std::string& msg, uint16_t options) {
    TGroup* host = Host(options);
    if (!host) return cmCancel;
    auto* d = new TDialog(r, MessageTitles[options & 3]);
    const int w = d->Size.X, h = d->Size.Y;
    d->Insert(new TStaticText(TRect(3, 2, w - 2, h - 3), msg));

    std::vector<int> chosen;
    // A button takes 10 columns and a gap of 2; starting at -2 drops the gap after the last one.
    // Two buttons give 22, so in a box 40 wide the first starts at column 9.
    int x = -2;
    for (int i = 0; i < 4; ++i) {
        if (options & (0x0100 << i)) {
            chosen.push_back(i);
            x += 12;
        }
    }
    // Computed in 16 bits as the box always was: a box too narrow for its
    // buttons pushes them off to the right rather than to the left.
    int col = static_cast<uint16_t>(w - x) >> 1;
    for (int i : chosen) {
        d->Insert(new TButton(TRect(col, h - 3, col + 10, h - 1), MessageButtonTexts[i],
                              MessageButtonCommands[i], bfNormal));
        col += 12;
    }
    d->SelectNext(false);
    uint16_t c = host->ExecView(d);
    delete d;
    return c;
}

uint16_t MessageBox(const std::string& msg, uint16_t options) {
    TGroup* host = Host(options);
    if (!host) return cmCancel;
    TRect r(0, 0, 40, 9);
    r.Move((host->Size.X - 40) / 2, (host->Size.Y - 9) / 2);
    return MessageBoxRect(r, msg, options);
}
