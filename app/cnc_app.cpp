#include "app/cnc_app.h"

#include <algorithm>
#include <vector>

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
#include "dialogs/input_boxes.h"
#include "dialogs/message_boxes.h"
#include "platform/dos/memory.h"
#include "platform/ui/button.h"
#include "platform/ui/collections.h"
#include "platform/ui/desktop.h"
#include "platform/ui/dialog.h"
#include "platform/ui/list_box.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/editor/edit_window.h"
#include "platform/ui/editor/editor.h"
#include "platform/ui/editor/editor_dialog.h"
#include "platform/ui/editor/editor_recovery.h"
#include "platform/ui/editor/file_editor.h"
#include "platform/ui/editor/std_editor_dialog.h"
#include "platform/ui/format_str.h"
#include "platform/ui/menu.h"
#include "platform/ui/menu_view.h"
#include "platform/ui/message_box.h"
#include "platform/ui/status_line.h"
#include "platform/ui/std_menus.h"
#include "platform/ui/stddlg/chdir_dialog.h"
#include "platform/ui/stddlg/file_dialog.h"
#include "platform/ui/stddlg/history.h"
#include "platform/ui/window.h"

TEditWindow* ClipboardWindow = nullptr;

namespace {

// The first event of a session: the recovery files of the last one named.
constexpr uint16_t cmNameRecoveryFiles = 0x7F31;
// Beside the settings: the names of the recovery files the program wrote
// when it was last ended from outside.
constexpr char RecoveryListFileName[] = "VARDLINK.rcv";
TView* WithHelp(TView* dialog, uint16_t helpCtx) {
    dialog->HelpCtx = helpCtx;
    return dialog;
}

} // namespace

TCncApp::TCncApp(Terminal& terminal)
    : TApplication(terminal, &TCncApp::InitStatusLine, &TCncApp::InitMenuBar) {
    // The framework's own memory test is the DOS layer's.
    LowMemoryTest = [] { return LowMemory(); };

    TRect r = GetExtent();
    DateView = new TDateView(TRect(r.B.X - 18, r.A.Y, r.B.X, r.A.Y + 1));
    Insert(DateView);
    ClockView = new TClockView(TRect(r.B.X - 6, r.A.Y, r.B.X, r.A.Y + 1));
    Insert(ClockView);
    ShowIndicatorsThatFit();

    DisableCommands({cmCut, cmCopy, cmPaste, cmUndo, cmClear, cmSave, cmFind, cmReplace,
                     cmSearchAgain, cmGotoLine});
    EditorDialog = StdEditorDialog;
    ClipboardWindow = OpenEditorWindow("", false);
    if (ClipboardWindow) {
        Clipboard = ClipboardWindow->Editor;
        Clipboard->CanUndo = false;
    }
    InstallEditorRecovery(ProgramDir + RecoveryListFileName);
    TEvent first = TEvent::Command(cmNameRecoveryFiles);
    PutEvent(first);
}

TCncApp::~TCncApp() {
    // Nothing is deleted here, because the inserted views belong to the group and go with it in
    // the base destructor. Clearing the pointers first keeps Idle and users of the globals off
    // views that are gone.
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
                        NewItem("~S~earch again", "F9", kbF9, cmSearchAgain, hcNoContext,
                                NewItem("~G~o to line...", "Alt-G", kbAltG, cmGotoLine,
                                        hcNoContext))));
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
                                                        NewMenu(StdWindowMenuItems(NewLine(
                                                            NewItem("~L~ist...", "Alt+0", kbAlt0,
                                                                    cmWindowList,
                                                                    hcNoContext)))))))))));
}

TStatusLine* TCncApp::InitStatusLine(TRect r) {
    r.A.Y = r.B.Y - 1;
    // In a modal dialog the desktop's keys would do nothing (its commands
    // are dropped there): only help, and the keyboard's move for a dialog
    // the screen is too small for.
    TStatusDef* inDialog =
        new TStatusDef(hcFirstDialog, 0xFFFF,
                       new TStatusItem("~F1~ Help", kbF1, cmHelpHere,
                                       new TStatusItem("", kbCtrlF5, cmResize)));
    // The calculator's clear, whichever of its buttons has the focus (Space
    // presses the focused one).
    TStatusDef* inCalculator = new TStatusDef(
        hcCalculatorDialog, hcCalculatorDialog,
        new TStatusItem("~F1~ Help", kbF1, cmHelpHere,
                        new TStatusItem("~Del~ Clear", kbDel, cmCalcClear,
                                        new TStatusItem("", kbCtrlF5, cmResize))),
        inDialog);
    return new TStatusLine(
        r, new TStatusDef(
               0, hcFirstDialog - 1,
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
                                           // Shown where the line has room for it
                                           // whole (not at 80 columns).
                                           new TStatusItem(
                                               "~F1~ Help", kbF1, cmHelpHere,
                                               new TStatusItem(
                                                   "", kbCtrlF5, cmResize,
                                                   new TStatusItem(
                                                       "", kbCtrlF10, cmSetup,
                                                       new TStatusItem("", kbCtrlF8,
                                                                       cmPortTest))))))))))),
               inCalculator));
}

void TCncApp::ChangeBounds(const TRect& bounds) {
    TApplication::ChangeBounds(bounds);
    ShowIndicatorsThatFit();
}

void TCncApp::ShowIndicatorsThatFit() {
    // The menu titles come first: an indicator that would cover one (on a
    // narrow screen) is hidden until the screen is wide enough again.
    int titlesEnd = 0;
    if (auto* bar = dynamic_cast<TMenuBar*>(MenuBar); bar && bar->Menu)
        for (TMenuItem* i = bar->Menu->Items; i; i = i->Next)
            if (!i->IsSeparator()) titlesEnd = std::max(titlesEnd, bar->GetItemRect(i).B.X);
    for (TView* v : {static_cast<TView*>(DateView), static_cast<TView*>(ClockView)}) {
        if (!v) continue;
        const bool fits = v->Origin.X >= titlesEnd;
        if (fits != ((v->State & sfVisible) != 0)) v->SetState(sfVisible, fits);
    }
}

void TCncApp::OutOfMemory() {
    MessageBox("Not enough memory for this operation!", mfError | mfOKButton);
}

void TCncApp::GetEvent(TEvent& event) {
    TApplication::GetEvent(event);
    // F1 is taken here, at every level of modal loops, so that the help
    // opens over the dialog in front, at its section, instead of reaching a
    // dialog that would drop the command.
    if (event.What == evCommand && event.Message.Command == cmHelpHere) {
        ClearEvent(event);
        TView* front = TopView();
        ShowProgramHelpAt(front ? front->GetHelpCtx() : hcNoContext);
    }
}

void TCncApp::Idle() {
    // Go to line belongs with the editor's own search commands.
    if (CommandEnabled(cmFind) != CommandEnabled(cmGotoLine)) {
        if (CommandEnabled(cmFind))
            EnableCommand(cmGotoLine);
        else
            DisableCommand(cmGotoLine);
    }
    TApplication::Idle();
    if (ClockView) ClockView->Update();
    if (DateView) DateView->Update();
}

TEditWindow* TCncApp::OpenEditorWindow(const std::string& fileName, bool visible) {
    // The full DOS name is kept: a name cut to the old 79 characters would
    // open some other file, or none.
    if (!Desktop) return nullptr;
    auto* w = new TEditWindow(Desktop->GetExtent(), fileName, wnNoNumber);
    w->HelpCtx = hcEditor;
    if (!visible) w->Hide();
    return static_cast<TEditWindow*>(InsertWindow(w));
}

bool TCncApp::RunTool(uint16_t command) {
    switch (command) {
    case cmCalculator:
        ExecuteDialog(WithHelp(new TCalculatorDialog(), hcCalculatorDialog), nullptr);
        break;
    case cmDateTime:
        ExecuteDialog(WithHelp(new TDateTimeDialog(), hcDateTimeDialog), nullptr);
        break;
    case cmCncDialog:
        ExecuteDialog(WithHelp(new TCncDialog(), hcTransferDialog), nullptr);
        break;
    case cmHelp:
        ShowProgramHelp();
        break;
    case cmSetup:
        RunSetup();
        break;
    case cmPortTest:
        if (MayRunPortTest())
            ExecuteDialog(WithHelp(new TPortTestDialog(), hcPortTestDialog), nullptr);
        break;
    case cmCommander:
        ExecuteDialog(WithHelp(new TCommanderDialog(ProgramDir + "VivEvuz.hlp"), hcCommanderDialog),
                      nullptr);
        break;
    default:
        return false;
    }
    return true;
}

void TCncApp::GoToLine() {
    auto* w = Desktop ? dynamic_cast<TEditWindow*>(Desktop->Current) : nullptr;
    if (!w || !w->Editor) return;
    TEditor* editor = w->Editor;
    std::string typed;
    if (InputBox("Go to line", "~L~ine number", typed, 7) == cmCancel) return;
    int line = 0;
    bool number = !typed.empty();
    for (char c : typed) {
        if (c < '0' || c > '9' || line > 999999) {
            number = false;
            break;
        }
        line = line * 10 + (c - '0');
    }
    if (!number || line < 1 || line > editor->LineCount()) {
        ErrorBox(FormatStr("There is no line %s.\rThe text has lines 1 to %d.",
                           {typed, static_cast<long>(editor->LineCount())}));
        return;
    }
    editor->SetCurPtr(editor->LineToPtr(line - 1), false);
    editor->Update(true);
}

void TCncApp::ShowWindowList() {
    if (!Desktop) return;
    // Front to back, as F6 goes through them; the hidden clipboard is none.
    std::vector<TWindow*> windows;
    for (auto it = Desktop->Subviews.rbegin(); it != Desktop->Subviews.rend(); ++it) {
        auto* w = dynamic_cast<TWindow*>(*it);
        if (w && (w->State & sfVisible) && (w->Options & ofSelectable)) windows.push_back(w);
    }
    if (windows.empty()) {
        InfoBox("No window is open.");
        return;
    }
    auto* names = new TCollection(static_cast<int>(windows.size()), 1, true);
    for (TWindow* w : windows) names->Insert(new std::string(w->GetTitle(60)));
    auto* d = new TDialog(TRect(0, 0, 50, 16), "Windows");
    d->Options |= ofCentered;
    auto* bar = new TScrollBar(TRect(46, 2, 47, 12));
    d->Insert(bar);
    auto* list = new TListBox(TRect(3, 2, 46, 12), 1, bar);
    list->OwnsList = true;
    list->NewList(names);
    d->Insert(list);
    d->Insert(new TButton(TRect(12, 13, 24, 15), "~G~o to", cmOK, bfDefault));
    d->Insert(new TButton(TRect(26, 13, 38, 15), "Cancel", cmCancel, bfNormal));
    d->SelectNext(false);
    if (!ValidView(d)) return;
    const uint16_t ended = Desktop->ExecView(d);
    const int chosen = list->Focused;
    delete d;
    if (ended != cmCancel && chosen >= 0 && chosen < static_cast<int>(windows.size()))
        windows[static_cast<std::size_t>(chosen)]->Select();
}

void TCncApp::OpenFile() {
    std::string name = "*.*";
    // A name that does not exist yet opens an empty editor under it: that
    // is how an operator starts a new program.
    auto* d = new TFileDialog("*.*", "Open file", "~N~ame", fdOpenButton | fdNewFileOk, 100);
    if (ExecuteDialog(d, &name) == cmCancel) return;
    // The list of the name line offers the last eight files opened, by
    // their full names (in place of the name as typed), so that they open
    // again from any folder.
    HistorySetLimit(100, 8);
    HistoryReplaceNewest(100, name);
    // One file, one window: a second window's save would undo the first's.
    if (TFileEditor* open = FindFileEditor(name)) {
        if (open->Owner) open->Owner->Select();
        return;
    }
    OpenEditorWindow(name, true);
}

void TCncApp::NameRecoveryFiles() {
    const std::vector<std::string> files = TakeNotedRecoveryFiles();
    if (files.empty() || !Desktop) return;
    std::string msg = "Unsaved edits were kept in recovery files:";
    size_t widest = msg.size();
    for (const std::string& f : files) {
        msg += "\r" + f;
        widest = std::max(widest, f.size());
    }
    msg += "\rHelp, Editor windows, tells how to use them.";
    const int w = std::clamp(static_cast<int>(widest) + 6, 50, std::max(50, Desktop->Size.X));
    const int h = std::min(static_cast<int>(files.size()) + 8, std::max(9, Desktop->Size.Y));
    TRect r(0, 0, w, h);
    r.Move((Desktop->Size.X - w) / 2, (Desktop->Size.Y - h) / 2);
    MessageBoxRect(r, msg, mfInformation | mfOKButton);
}

void TCncApp::HandleEvent(TEvent& event) {
    TApplication::HandleEvent(event);
    if (event.What != evCommand) return;
    switch (event.Message.Command) {
    case cmNameRecoveryFiles:
        NameRecoveryFiles();
        break;
    case cmOpen:
        OpenFile();
        break;
    case cmNew:
        OpenEditorWindow("", true);
        break;
    case cmGotoLine:
        GoToLine();
        break;
    case cmWindowList:
        ShowWindowList();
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
