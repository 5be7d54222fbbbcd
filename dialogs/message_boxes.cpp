/*
 * Builds a message dialog from a set of option bits, runs it modally and returns the command that
 * closed it. MessageBox centres a fixed-size rectangle and passes it to MessageBoxRect, which does
 * the building; the one-line helpers go through MessageBox with fixed options. Without a host
 * group to run in, the answer is cmCancel and nothing is shown.
 */
#include "dialogs/message_boxes.h"

#include "platform/ui/button.h"
#include "platform/ui/desktop.h"
#include "platform/ui/dialog.h"
#include "platform/ui/program.h"
#include "platform/ui/static_text.h"

const char* const MessageTitles[4] = {"Warning", "Error", "Information", "Confirm"};
const char* const MessageButtonTexts[4] = {"~Y~es", "~N~o", "O~K~", "Cancel"};

namespace {

// Indexed like MessageButtonTexts and by the shift of mfYesButton, so the order of all three must
// match.
const uint16_t MessageButtonCommands[4] = {cmYes, cmNo, cmOK, cmCancel};
constexpr int ButtonWidth = 10;
constexpr int ButtonGap = 2;

TGroup* Host(uint16_t options) {
    if (options & mfInsertInApp) return Application;
    return Desktop;
}

} // namespace

uint16_t MessageBoxRect(const TRect& r, const std::string& msg,
                        std::initializer_list<TFormatArg> params, uint16_t options) {
    TGroup* host = Host(options);
    if (!host) return cmCancel;
    auto* box = new TDialog(r, MessageTitles[options & 3]);
    const int w = box->Size.X, h = box->Size.Y;
    box->Insert(
        new TStaticText(TRect(3, 2, w - 2, h - 3), params.size() ? FormatStr(msg, params) : msg));

    int buttons[4];
    int count = 0;
    // Starting at minus one gap cancels the extra gap counted with the first button: two buttons
    // give 22 columns, so in a box 40 wide they start at columns 9 and 21.
    int x = -ButtonGap;
    for (int i = 0; i < 4; ++i)
        if (options & (mfYesButton << i)) {
            buttons[count++] = i;
            x += ButtonWidth + ButtonGap;
        }
    // Taken in 16 bits: a box too narrow for its buttons pushes them off to
    // the right, never to negative columns.
    int col = static_cast<uint16_t>(w - x) >> 1;
    for (int k = 0; k < count; ++k) {
        const int i = buttons[k];
        box->Insert(new TButton(TRect(col, h - 3, col + ButtonWidth, h - 1), MessageButtonTexts[i],
                                MessageButtonCommands[i], bfNormal));
        col += ButtonWidth + ButtonGap;
    }
    box->SelectNext(false);
    const uint16_t result = host->ExecView(box);
    delete box;
    return result;
}

uint16_t MessageBox(const std::string& msg, std::initializer_list<TFormatArg> params,
                    uint16_t options) {
    TGroup* host = Host(options);
    // Tested here too, because the centring below reads the host's size.
    if (!host) return cmCancel;
    TRect r(0, 0, 40, 9);
    r.Move((host->Size.X - 40) / 2, (host->Size.Y - 9) / 2);
    return MessageBoxRect(r, msg, params, options);
}

void ErrorBox(std::string msg) {
    MessageBox(msg, {}, mfError | mfOKButton);
}

void InfoBox(std::string msg) {
    MessageBox(msg, {}, mfInformation | mfOKButton);
}

uint16_t ConfirmBox(std::string msg) {
    return MessageBox(msg, {}, mfConfirmation | mfOKButton | mfCancelButton);
}
