#pragma once
// The calculator's memory: a list of number texts that lives while the
// calculator is open, and the one dialog that serves it twice, as
// "StackWrite" (add, insert, replace or delete the number on the display)
// and as "StackRead" (pick an entry and put it on the display).
#include <string>

#include "platform/ui/dialog.h"

class TCalcEngine;
class TCollection;
class TInputLine;
class TListBox;

// The stack list, heap strings owned by the collection. The calculator
// dialog creates it empty when it opens and destroys it when it closes;
// null while no calculator is open.
extern TCollection* CalcStack;
// The text that Add, Ins and Rep store and that StackRead hands back: the
// offered text at first, then the entry the user picked.
extern std::string CurrentText;

class TStackDialog : public TDialog {
public:
    // ReadOnly leaves out the four editing buttons.
    TStackDialog(const std::string& Title, const std::string& InitialText, bool ReadOnly);

    // Both are owned by the dialog as its subviews; CalcStack is only shown
    // and outlives the dialog.
    TListBox* StackList;
    TInputLine* StackLine; // shows CurrentText; never takes the focus

    void HandleEvent(TEvent& event) override;
    // The text of the entry the list highlights; empty for an empty list.
    std::string HighlightedText() const;

private:
    void Add();
    void Ins();
    void Rep();
    void Del();
    // False, after telling the user, when no entry can be stored now.
    bool RoomForEntry();
};

// The two stack buttons of the calculator. Both do nothing while the engine
// is locked by an error. StackWrite offers the display text without its
// sign; whatever the user changed stays, however the dialog ends. StackRead
// puts the highlighted entry on the display when the dialog ends with Enter
// or "~O~k"; cancelled, or with an empty list, the display stays.
void StackWrite(TCalcEngine& Engine);
void StackRead(TCalcEngine& Engine);
