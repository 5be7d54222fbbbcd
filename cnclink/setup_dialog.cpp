#include "cnclink/setup_dialog.h"

#include <cstdio>
#include <string>

#include "program/commands.h"
#include "program/program_state.h"
#include "dialogs/message_boxes.h"
#include "dialogs/number_dialog.h"
#include "platform/ui/button.h"
#include "platform/ui/desktop.h"
#include "platform/ui/input_line.h"
#include "platform/ui/program.h"
#include "platform/ui/static_text.h"

TInputLine* StrobeLine = nullptr;
TInputLine* NotLFLine = nullptr;
TInputLine* IsLFLine = nullptr;

namespace {

constexpr int16_t MinDelay = 1;
constexpr int16_t MaxDelay = 999;

// Right-aligned in 3 columns; a larger value never reaches a field (see
// AcceptDelaysTheFieldsHold).
void ShowValue(TInputLine* line, uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "%3u", static_cast<unsigned>(value));
    line->SetText(text);
}

TInputLine* ValueField(int y, uint16_t value) {
    auto* line = new TInputLine(TRect(20, y, 25, y + 1), 3);
    line->Options = 0;
    ShowValue(line, value);
    return line;
}

// The number dialog works on a signed scratch copy; only an accepted,
// different value reaches the settings.
void EditValue(uint16_t& setting, TInputLine* line, const char* title) {
    int16_t scratch = static_cast<int16_t>(setting);
    auto* d = new TNumberDialog(title, MinDelay, MaxDelay, scratch);
    const uint16_t result = Desktop->ExecView(d);
    if (result != cmCancel && scratch != static_cast<int16_t>(setting)) {
        setting = static_cast<uint16_t>(scratch);
        ShowValue(line, setting);
        SettingsModified = true;
    }
    delete d;
}

void RestoreDefaults() {
    SettingsModified = true;
    Settings = DefaultSettings;
    ShowValue(StrobeLine, Settings.StrobeDelay);
    ShowValue(NotLFLine, Settings.NotLFDelay);
    ShowValue(IsLFLine, Settings.IsLFDelay);
}

// A stored delay above what the 3-column fields hold (only the settings
// file can hold one) would be shown as another number. The operator is
// told first: Cancel keeps the stored delays in use and opens nothing; OK
// takes what the fields then show (the largest they hold), to be stored.
bool AcceptDelaysTheFieldsHold() {
    struct Stored {
        uint16_t& Value;
        const char* Name;
    } delays[] = {{Settings.StrobeDelay, "strobe delay"},
                  {Settings.NotLFDelay, "delay for chr<>LF"},
                  {Settings.IsLFDelay, "delay for chr=LF"}};
    std::string text;
    for (const Stored& d : delays)
        if (d.Value > MaxDelay)
            text +=
                "The stored " + std::string(d.Name) + " is " + std::to_string(d.Value) + " ms;\r";
    if (text.empty()) return true;
    TRect r(0, 0, 50, 10);
    r.Move((Desktop->Size.X - r.B.X) / 2, (Desktop->Size.Y - r.B.Y) / 2);
    if (MessageBoxRect(r, text + "OK will store what the fields show", {},
                       mfConfirmation | mfOKCancel) == cmCancel)
        return false;
    for (const Stored& d : delays)
        if (d.Value > MaxDelay) d.Value = MaxDelay;
    SettingsModified = true;
    return true;
}

} // namespace

TSetupDialog::TSetupDialog() : TDialog(TRect(0, 0, 34, 11), "SetUp Dialog") {
    Options |= ofCentered;
    HelpCtx = hcSetupDialog;
    Insert(new TStaticText(TRect(2, 2, 20, 3), "Delay for Strobe  :"));
    Insert(StrobeLine = ValueField(2, Settings.StrobeDelay));
    Insert(new TButton(TRect(27, 2, 32, 4), "~1~", cmStrobeDelay, bfNormal));
    Insert(new TStaticText(TRect(2, 4, 21, 5), "Delay for chr<>LF:"));
    Insert(NotLFLine = ValueField(4, Settings.NotLFDelay));
    Insert(new TButton(TRect(27, 4, 32, 6), "~2~", cmNotLfDelay, bfNormal));
    Insert(new TStaticText(TRect(2, 6, 21, 7), "Delay for chr=LF :"));
    Insert(IsLFLine = ValueField(6, Settings.IsLFDelay));
    Insert(new TButton(TRect(27, 6, 32, 8), "~3~", cmIsLfDelay, bfNormal));
    Insert(new TButton(TRect(10, 8, 24, 10), "~D~efault", cmDefaults, bfNormal));
    SelectNext(false);
}

TSetupDialog::~TSetupDialog() {
    // The fields go with the dialog's subviews.
    StrobeLine = NotLFLine = IsLFLine = nullptr;
}

void TSetupDialog::HandleEvent(TEvent& event) {
    TDialog::HandleEvent(event);
    if (event.What != evCommand) return;
    switch (event.Message.Command) {
    case cmStrobeDelay:
        EditValue(Settings.StrobeDelay, StrobeLine, "StrobeDelay");
        break;
    case cmNotLfDelay:
        EditValue(Settings.NotLFDelay, NotLFLine, "NotLFDelay");
        break;
    case cmIsLfDelay:
        EditValue(Settings.IsLFDelay, IsLFLine, "IsLFDelay");
        break;
    case cmDefaults:
        RestoreDefaults();
        break;
    default:
        return;
    }
    ClearEvent(event);
}

void RunSetup() {
    SettingsModified = false;
    if (!AcceptDelaysTheFieldsHold()) return;
    Application->ExecuteDialog(new TSetupDialog(), nullptr);
    if (!SettingsModified) return;
    SettingsModified = false;
    std::string reason;
    // Ending the program here would take the operator's unsaved editor
    // windows with it; the new values stay live and the operator is told.
    if (!SaveSettings(reason))
        ErrorBox("Settings not saved to\r" + ProgramDir + SettingsFileName + "\r" + reason);
}

void ResetSetupDialog() {
    StrobeLine = NotLFLine = IsLFLine = nullptr;
}
