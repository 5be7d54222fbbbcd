#include "calc/stack_dialog.h"

#include "program/commands.h"
#include "calc/calc_engine.h"
#include "dialogs/message_boxes.h"
#include "platform/dos/memory.h"
#include "platform/ui/button.h"
#include "platform/ui/collections.h"
#include "platform/ui/desktop.h"
#include "platform/ui/input_line.h"
#include "platform/ui/list_box.h"
#include "platform/ui/program.h"
#include "platform/ui/scroll_bar.h"

TCollection* CalcStack = nullptr;
std::string CurrentText;

namespace {

// Longest entry: the width of the calculator's display.
constexpr int StackTextMax = static_cast<int>(CalcDisplayMax);

uint16_t RunOnDesktop(TView* Dialog) {
    TGroup* Host = Desktop ? static_cast<TGroup*>(Desktop) : static_cast<TGroup*>(Application);
    return Host ? Host->ExecView(Dialog) : cmCancel;
}

} // namespace

TStackDialog::TStackDialog(const std::string& Title, const std::string& InitialText, bool ReadOnly)
    : TDialog(TRect(0, 0, 40, 15), Title) {
    Options |= ofCentered;
    HelpCtx = hcCalcStackDialog;

    auto* Bar = new TScrollBar(TRect(37, 2, 38, 7));
    Insert(Bar);
    StackList = new TListBox(TRect(2, 2, 37, 7), 1, Bar);
    Insert(StackList);

    StackLine = new TInputLine(TRect(2, 8, 38, 9), StackTextMax);
    StackLine->SetText(InitialText);
    CurrentText = InitialText;
    Insert(StackLine);
    StackLine->Options = 0;

    StackList->NewList(CalcStack);

    if (!ReadOnly) {
        Insert(new TButton(TRect(5, 10, 12, 12), "~A~dd", cmStackAdd, bfNormal));
        Insert(new TButton(TRect(12, 10, 19, 12), "~I~ns", cmStackIns, bfNormal));
        Insert(new TButton(TRect(19, 10, 26, 12), "~R~ep", cmStackRep, bfNormal));
        Insert(new TButton(TRect(26, 10, 33, 12), "~D~el", cmStackDel, bfNormal));
    }
    Insert(new TButton(TRect(10, 12, 20, 14), "~O~k", cmOK, bfDefault));
    Insert(new TButton(TRect(20, 12, 30, 14), "~C~ancel", cmCancel, bfNormal));

    // On from the last button wraps round to the first selectable control,
    // the list.
    SelectNext(false);
}

void TStackDialog::HandleEvent(TEvent& event) {
    TDialog::HandleEvent(event);
    if (event.What == evCommand) {
        switch (event.Message.Command) {
        case cmStackAdd:
            Add();
            break;
        case cmStackIns:
            Ins();
            break;
        case cmStackRep:
            Rep();
            break;
        case cmStackDel:
            Del();
            break;
        default:
            return;
        }
        ClearEvent(event);
    } else if (event.What == evBroadcast && event.Message.Command == cmListItemSelected &&
               event.Message.InfoPtr == StackList) {
        CurrentText = HighlightedText();
        StackLine->SetText(CurrentText);
        // Only the notification we acted on is taken: a broadcast cleared
        // here would never reach the views after this dialog (the status
        // line misses a changed command set).
        ClearEvent(event);
    }
}

std::string TStackDialog::HighlightedText() const {
    if (!CalcStack || CalcStack->Count() == 0) return {};
    return StackList->GetText(StackList->Focused, StackTextMax);
}

bool TStackDialog::RoomForEntry() {
    // A full list is as much an end of memory to the user as a low heap.
    if (LowMemory() || CalcStack->Full()) {
        ErrorBox("LowMemory!");
        return false;
    }
    return true;
}

void TStackDialog::Add() {
    if (!CalcStack || !RoomForEntry()) return;
    const int N = CalcStack->Count();
    auto* Entry = new std::string(CurrentText);
    if (!CalcStack->AtInsert(N, Entry)) {
        delete Entry;
        return;
    }
    StackList->SetRange(N + 1);
    StackList->DrawView();
}

void TStackDialog::Ins() {
    if (!CalcStack) return;
    if (CalcStack->Count() == 0) {
        Add();
        return;
    }
    if (!RoomForEntry()) return;
    const int N = CalcStack->Count();
    auto* Entry = new std::string(CurrentText);
    if (!CalcStack->AtInsert(StackList->Focused, Entry)) {
        delete Entry;
        return;
    }
    StackList->SetRange(N + 1);
    StackList->DrawView();
}

void TStackDialog::Rep() {
    if (!CalcStack || CalcStack->Count() == 0) return;
    const int At = StackList->Focused;
    CalcStack->AtFree(At);
    auto* Entry = new std::string(CurrentText);
    if (!CalcStack->AtInsert(At, Entry)) delete Entry;
    StackList->DrawView();
}

void TStackDialog::Del() {
    if (!CalcStack || CalcStack->Count() == 0) return;
    const int N = CalcStack->Count();
    CalcStack->AtFree(StackList->Focused);
    StackList->SetRange(N - 1);
    StackList->DrawView();
}

void StackWrite(TCalcEngine& Engine) {
    if (Engine.EntryState == esError) return;
    // The result does not matter: the list was edited in place.
    auto* Dialog = new TStackDialog("StackWrite", Engine.DisplayText, false);
    RunOnDesktop(Dialog);
    delete Dialog;
}

void StackRead(TCalcEngine& Engine) {
    if (Engine.EntryState == esError) return;
    auto* Dialog = new TStackDialog("StackRead", "", true);
    // Enter and "~O~k" mean the entry the user sees highlighted, picked or
    // not; with nothing in the list there is nothing to recall.
    if (RunOnDesktop(Dialog) != cmCancel && CalcStack && CalcStack->Count() > 0) {
        CurrentText = Dialog->HighlightedText();
        // Only the text changes: the sign shown and the state of the entry
        // stay, so a number being typed goes on from the recalled text.
        Engine.DisplayText = CurrentText.substr(0, CalcDisplayMax);
        Engine.RefreshDisplay();
    }
    delete Dialog;
}
