#include "platform/ui/editor/std_editor_dialog.h"

#include <algorithm>
#include <string>

#include "platform/ui/button.h"
#include "platform/ui/cluster.h"
#include "platform/ui/desktop.h"
#include "platform/ui/dialog.h"
#include "platform/ui/editor/editor_dialog.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/input_line.h"
#include "platform/ui/label.h"
#include "platform/ui/message_box.h"
#include "platform/ui/program.h"
#include "platform/ui/static_text.h"
#include "platform/ui/stddlg/history.h"

namespace {

// Shared by the search lines of both dialogs, which also share a history, so a text remembered
// from one fits the other.
constexpr int MaxSearchLen = 80;

// A box wide enough for the file name on a line of its own, as far as the
// desktop allows; the name is what the user must recognise.
uint16_t FileBox(const std::string& msg, const std::string& name, uint16_t options) {
    // The box is centred on the desktop, or on the application when there is no desktop; with
    // neither, the answer is cmCancel.
    TGroup* host = Desktop ? static_cast<TGroup*>(Desktop) : static_cast<TGroup*>(Application);
    if (!host) return cmCancel;
    // A name of 50 characters gives a width of 56. The inner max keeps the upper limit from
    // falling below 40 on a narrow host, since clamp needs its limits in order.
    int w = std::clamp(static_cast<int>(name.size()) + 6, 40, std::max(40, host->Size.X));
    TRect r(0, 0, w, 10);
    r.Move((host->Size.X - w) / 2, (host->Size.Y - 10) / 2);
    return MessageBoxRect(r, msg, options);
}

uint16_t FileError(const char* head, void* info) {
    auto* e = static_cast<TEditorFileError*>(info);
    // The head, the name and the reason each get a line, parted by "\r". Without a reason the full
    // stop follows the name directly.
    std::string name = e ? e->FileName : std::string();
    std::string msg = std::string(head) + "\r" + name;
    if (e && !e->Reason.empty())
        msg += ":\r" + e->Reason + ".";
    else
        msg += ".";
    return FileBox(msg, name, mfError | mfOKButton);
}

uint16_t ReplacePrompt(const TPoint* where) {
    TGroup* host = Desktop ? static_cast<TGroup*>(Desktop) : static_cast<TGroup*>(Application);
    if (!host) return cmCancel;
    // Above or below the found text, never on it.
    constexpr int W = 40, H = 7;
    TRect r(0, 0, W, H);
    // Starts at the bottom: on a host of 23 rows y is 15. Text found in row 11 or lower moves the
    // box up to rows 1 to 7.
    int y = host->Size.Y - H - 1;
    if (where) {
        // The point comes in screen cells and must be made local before it is compared with the
        // host's height.
        TPoint local = host->MakeLocal(*where);
        if (local.Y >= host->Size.Y / 2) y = 1;
    }
    // On a host of fewer than 8 rows y would be negative; the box then starts at the top.
    r.Move((host->Size.X - W) / 2, std::max(0, y));
    return MessageBoxRect(r, "Replace this occurrence?", mfYesNoCancel | mfInformation);
}

// A question whose answers are named for what they do.
struct TChoice {
    const char* Text;
    uint16_t Command;
};

uint16_t ChoiceBox(const char* title, const std::string& msg, const std::string& name,
                   std::initializer_list<TChoice> choices) {
    TGroup* host = Desktop ? static_cast<TGroup*>(Desktop) : static_cast<TGroup*>(Application);
    if (!host || !Application) return cmCancel;
    // A button is its title (the tildes aside) with room on either side.
    auto widthOf = [](const char* text) {
        const std::string t(text);
        return static_cast<int>(t.size() - static_cast<size_t>(std::count(t.begin(), t.end(), '~'))) + 4;
    };
    int buttons = 0;
    for (const TChoice& c : choices) buttons += widthOf(c.Text) + 1;
    const int w = std::clamp(std::max(static_cast<int>(name.size()), buttons) + 6, 52,
                             std::max(52, host->Size.X));
    auto* d = new TDialog(TRect(0, 0, w, 9), title);
    d->Options |= ofCentered;
    d->Insert(new TStaticText(TRect(3, 2, w - 2, 5), msg));
    int x = std::max(2, (w - buttons) / 2);
    bool first = true;
    for (const TChoice& c : choices) {
        const int bw = widthOf(c.Text);
        d->Insert(new TButton(TRect(x, 6, x + bw, 8), c.Text, c.Command,
                              first ? bfDefault : bfNormal));
        x += bw + 1;
        first = false;
    }
    d->SelectNext(false);
    return Application->ExecuteDialog(d, nullptr);
}

uint16_t Run(TDialog* d, void* rec) {
    return Application ? Application->ExecuteDialog(d, rec) : cmCancel;
}

} // namespace

// OK with nothing to find would only bring the dialog back: it says why
// and stays.
class TSearchDialog : public TDialog {
public:
    using TDialog::TDialog;
    TInputLine* FindText = nullptr;
    bool Valid(uint16_t command) override {
        if (command == cmOK && FindText && FindText->Data.empty()) {
            MessageBox("Type the text to find.", mfError | mfOKButton);
            FindText->Select();
            return false;
        }
        return TDialog::Valid(command);
    }
};

TDialog* CreateFindDialog() {
    auto* d = new TSearchDialog(TRect(0, 0, 38, 12), "Find");
    d->Options |= ofCentered;
    auto* text = new TInputLine(TRect(3, 3, 32, 4), MaxSearchLen);
    d->FindText = text;
    d->Insert(text);
    d->Insert(new TLabel(TRect(2, 2, 15, 3), "~T~ext to find", text));
    d->Insert(new THistory(TRect(32, 3, 35, 4), text, hiFindText));
    d->Insert(new TCheckBoxes(TRect(3, 5, 35, 7), {"~C~ase sensitive", "~W~hole words only"}));
    d->Insert(new TButton(TRect(14, 9, 24, 11), "O~K~", cmOK, bfDefault));
    d->Insert(new TButton(TRect(26, 9, 36, 11), "Cancel", cmCancel, bfNormal));
    d->SelectNext(false);
    return d;
}

TDialog* CreateReplaceDialog() {
    auto* d = new TSearchDialog(TRect(0, 0, 40, 16), "Replace");
    d->Options |= ofCentered;
    auto* text = new TInputLine(TRect(3, 3, 34, 4), MaxSearchLen);
    d->FindText = text;
    d->Insert(text);
    d->Insert(new TLabel(TRect(2, 2, 15, 3), "~T~ext to find", text));
    d->Insert(new THistory(TRect(34, 3, 37, 4), text, hiFindText));
    auto* repl = new TInputLine(TRect(3, 6, 34, 7), MaxSearchLen);
    d->Insert(repl);
    d->Insert(new TLabel(TRect(2, 5, 12, 6), "~N~ew text", repl));
    d->Insert(new THistory(TRect(34, 6, 37, 7), repl, hiReplaceText));
    d->Insert(new TCheckBoxes(TRect(3, 8, 37, 12), {"~C~ase sensitive", "~W~hole words only",
                                                    "~P~rompt on replace", "~R~eplace all"}));
    d->Insert(new TButton(TRect(17, 13, 27, 15), "O~K~", cmOK, bfDefault));
    d->Insert(new TButton(TRect(28, 13, 38, 15), "Cancel", cmCancel, bfNormal));
    d->SelectNext(false);
    return d;
}

uint16_t StdEditorDialog(int dialog, void* info) {
    switch (dialog) {
    case edOutOfMemory:
        return MessageBox("Not enough memory for this operation.", mfError | mfOKButton);
    case edReadError:
        return FileError("Error reading file", info);
    case edWriteError:
        return FileError("Error writing file", info);
    case edCreateError:
        return FileError("Error creating file", info);
    case edSaveModify: {
        std::string name = info ? *static_cast<const std::string*>(info) : std::string();
        return FileBox(name + "\rhas been modified. Save?", name, mfConfirmation | mfYesNoCancel);
    }
    case edReplaceFile: {
        std::string name = info ? *static_cast<const std::string*>(info) : std::string();
        return FileBox(name + "\ralready exists. Replace it?", name,
                       mfConfirmation | mfYesButton | mfNoButton);
    }
    case edFileChanged: {
        std::string name = info ? *static_cast<const std::string*>(info) : std::string();
        // Cancel first: the safe answer is the one Enter gives.
        return ChoiceBox("Warning", name + "\rhas changed on disk since it was opened.", name,
                         {{"Cancel", cmCancel}, {"~O~verwrite", cmYes}});
    }
    case edSendUnsaved: {
        std::string name = info ? *static_cast<const std::string*>(info) : std::string();
        return ChoiceBox("Information", name + "\rhas unsaved changes in an editor window.", name,
                         {{"~S~ave and send", cmYes}, {"Send the file on ~d~isk", cmNo},
                          {"Cancel", cmCancel}});
    }
    case edSaveUntitled:
        return MessageBox("Save untitled file?", mfConfirmation | mfYesNoCancel);
    case edSaveAs: {
        auto* name = static_cast<std::string*>(info);
        std::string rec = name && !name->empty() ? *name : std::string("*.*");
        uint16_t r =
            Run(new TFileDialog("*.*", "Save file as", "~N~ame", fdOKButton, hiSaveAs), &rec);
        if (r != cmCancel && name) *name = rec;
        return r;
    }
    case edFind:
        return Run(CreateFindDialog(), info);
    case edSearchFailed:
        return MessageBox("Search string not found.", mfError | mfOKButton);
    case edReplace:
        return Run(CreateReplaceDialog(), info);
    case edReplacePrompt:
        return ReplacePrompt(static_cast<const TPoint*>(info));
    default:
        return cmCancel;
    }
}
