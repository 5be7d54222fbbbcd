#include "cnclink/setup_dialog.h"

#include <cstdio>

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

// Right-aligned in 3 columns. A value of 1000 or more can only come from
// the settings file; the field keeps to its 3 characters and shows the
// first three digits.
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
