#include "app/cnc_app.h"

#include "program/commands.h"
#include "program/program_state.h"
#include "calc/calculator_dialog.h"
#include "cnclink/port_test_dialog.h"
#include "cnclink/setup_dialog.h"
#include "cnclink/transfer_dialog.h"
#include "commander/commander_dialog.h"
#include "datetime/datetime_dialog.h"
#include "datetime/indicators.h"
#include "dialogs/file_viewer.h"
#include "platform/dos/memory.h"
#include "platform/ui/desktop.h"
#include "platform/ui/editor/edit_window.h"
#include "platform/ui/editor/editor.h"
#include "platform/ui/editor/editor_dialog.h"
#include "platform/ui/editor/file_editor.h"
#include "platform/ui/editor/std_editor_dialog.h"
#include "platform/ui/menu.h"
#include "platform/ui/menu_view.h"
#include "platform/ui/message_box.h"
#include "platform/ui/status_line.h"
#include "platform/ui/std_menus.h"
#include "platform/ui/stddlg/chdir_dialog.h"
#include "platform/ui/stddlg/file_dialog.h"
#include "platform/ui/window.h"

TEditWindow* ClipboardWindow = nullptr;

TCncApp::TCncApp(Terminal& terminal)
    : TApplication(terminal, &TCncApp::InitStatusLine, &TCncApp::InitMenuBar) {
    // The framework's own memory test is the DOS layer's.
    LowMemoryTest = [] { return LowMemory(); };

    TRect r = GetExtent();
    DateView = new TDateView(TRect(r.B.X - 18, r.A.Y, r.B.X, r.A.Y + 1));
    Insert(DateView);
    ClockView = new TClockView(TRect(r.B.X - 6, r.A.Y, r.B.X, r.A.Y + 1));
    Insert(ClockView);

    DisableCommands(
        {cmCut, cmCopy, cmPaste, cmUndo, cmClear, cmSave, cmFind, cmReplace, cmSearchAgain});
    EditorDialog = StdEditorDialog;
    ClipboardWindow = OpenEditorWindow("", false);
    if (ClipboardWindow) {
        Clipboard = ClipboardWindow->Editor;
        Clipboard->CanUndo = false;
    }
}

TCncApp::~TCncApp() {
    DateView = nullptr;
    ClockView = nullptr;
    ClipboardWindow = nullptr;
    Clipboard = nullptr;
}

TMenuView* TCncApp::InitMenuBar(TRect r) {
    r.B.Y = r.A.Y + 1;
    TMenuItem* search =
        NewItem("~F~ind........", "F7", kbF7, cmFind, hcNoContext,
                NewItem("~R~eplace.....", "F8", kbF8, cmReplace, hcNoContext,
                        NewItem("~S~earch again", "F9", kbF9, cmSearchAgain, hcNoContext)));
    TMenuItem* tools =
        NewItem("Comma~n~der..", "", kbNoKey, cmCommander, hcNoContext,
                NewItem("~D~ate_Time..", "", kbNoKey, cmDateTime, hcNoContext,
                        NewItem("~C~alculator.", "", kbNoKey, cmCalculator, hcNoContext,
                                NewItem("~H~elp.......", "", kbNoKey, cmHelp, hcNoContext))));
    return new TMenuBar(
        r,
        NewMenu(NewSubMenu(
            "~F~ile", hcNoContext, NewMenu(StdFileMenuItems(nullptr)),
            NewSubMenu("~E~dit", hcNoContext, NewMenu(StdEditMenuItems(nullptr)),
                       NewSubMenu("~S~earch", hcNoContext, NewMenu(search),
                                  NewSubMenu("~T~ools", hcNoContext, NewMenu(tools),
                                             NewSubMenu("~W~indows", hcNoContext,
                                                        NewMenu(StdWindowMenuItems(nullptr)))))))));
}

TStatusLine* TCncApp::InitStatusLine(TRect r) {
    r.A.Y = r.B.Y - 1;
    return new TStatusLine(
        r, new TStatusDef(
               0, 0xFFFF,
               new TStatusItem(
                   "~F2~ Save", kbF2, cmSave,
                   new TStatusItem(
                       "~F3~ Open", kbF3, cmOpen,
                       new TStatusItem(
                           "~Alt-F3~ Close", kbAltF3, cmClose,
                           new TStatusItem(
                               "~F5~ Zoom", kbF5, cmZoom,
                               new TStatusItem(
                                   "~F6~ Next", kbF6, cmNext,
                                   new TStatusItem(
                                       "~Alt-D~ CNCDialog", kbAltD, cmCncDialog,
                                       new TStatusItem(
                                           "~F10~ Menu", kbF10, cmMenu,
                                           new TStatusItem(
                                               "", kbCtrlF5, cmResize,
                                               new TStatusItem("", kbCtrlF10, cmSetup,
                                                               new TStatusItem("", kbCtrlF8,
                                                                               cmPortTest)))))))))),
               nullptr));
}

void TCncApp::OutOfMemory() {
    MessageBox("Not enough memory for this operation!", mfError | mfOKButton);
}

void TCncApp::Idle() {
    TApplication::Idle();
    if (ClockView) ClockView->Update();
    if (DateView) DateView->Update();
}

TEditWindow* TCncApp::OpenEditorWindow(const std::string& fileName, bool visible) {
    // The full DOS name is kept: a name cut to the old 79 characters would
    // open some other file, or none.
    if (!Desktop) return nullptr;
    auto* w = new TEditWindow(Desktop->GetExtent(), fileName, wnNoNumber);
    if (!visible) w->Hide();
    return static_cast<TEditWindow*>(InsertWindow(w));
}

bool TCncApp::RunTool(uint16_t command) {
    switch (command) {
    case cmCalculator:
        ExecuteDialog(new TCalculatorDialog(), nullptr);
        break;
    case cmDateTime:
        ExecuteDialog(new TDateTimeDialog(), nullptr);
        break;
    case cmCncDialog:
        ExecuteDialog(new TCncDialog(), nullptr);
        break;
    case cmHelp:
        ShowProgramHelp();
        break;
    case cmSetup:
        RunSetup();
        break;
    case cmPortTest:
        if (MayRunPortTest()) ExecuteDialog(new TPortTestDialog(), nullptr);
        break;
    case cmCommander:
        ExecuteDialog(new TCommanderDialog(ProgramDir + "VivEvuz.hlp"), nullptr);
        break;
    default:
        return false;
    }
    return true;
}

void TCncApp::OpenFile() {
    std::string name = "*.*";
    // A name that does not exist yet opens an empty editor under it: that
    // is how an operator starts a new program.
    auto* d = new TFileDialog("*.*", "Open file", "~N~ame", fdOpenButton | fdNewFileOk, 100);
    if (ExecuteDialog(d, &name) == cmCancel) return;
    // One file, one window: a second window's save would undo the first's.
    if (TFileEditor* open = FindFileEditor(name)) {
        if (open->Owner) open->Owner->Select();
        return;
    }
    OpenEditorWindow(name, true);
}

void TCncApp::HandleEvent(TEvent& event) {
    TApplication::HandleEvent(event);
    if (event.What != evCommand) return;
    switch (event.Message.Command) {
    case cmOpen:
        OpenFile();
        break;
    case cmNew:
        OpenEditorWindow("", true);
        break;
    case cmChangeDir:
        ExecuteDialog(new TChDirDialog(cdNormal, 0), nullptr);
        break;
    case cmCalculator:
    case cmDateTime:
    case cmCncDialog:
    case cmCommander:
    case cmHelp:
    case cmSetup:
    case cmPortTest:
        RunTool(event.Message.Command);
        break;
    default:
        return;
    }
    ClearEvent(event);
}
