/*
 * Asks the operator for one line of text in a modal dialog and hands it back through the caller's
 * string. The short forms only work out a centred rectangle and pass it to the Rect forms. Those
 * insert the input line and the buttons, then leave filling, running and deleting the dialog to
 * RunBox.
 */
#include "dialogs/input_boxes.h"

#include "platform/ui/button.h"
#include "platform/ui/desktop.h"
#include "platform/ui/dialog.h"
#include "platform/ui/input_line.h"
#include "platform/ui/label.h"
#include "platform/ui/program.h"

namespace {

TRect CentredOnDesktop(int w, int h) {
    TRect r(0, 0, w, h);
    // On an 80 x 23 desktop a 60 x 8 box moves right by 10 and down by 7.
    if (Desktop) r.Move((Desktop->Size.X - w) / 2, (Desktop->Size.Y - h) / 2);
    return r;
}

// The common end of both boxes: focus on the input line, S in, run, S out.
uint16_t RunBox(TDialog* d, std::string& s) {
    // RunBox owns d from here and deletes it on both paths, so the caller must not use it
    // afterwards.
    if (!Desktop) {
        delete d;
        return cmCancel;
    }
    d->SelectNext(false);
    d->SetData(&s);
    uint16_t result = Desktop->ExecView(d);
    if (result != cmCancel) d->GetData(&s);
    delete d;
    return result;
}

} // namespace

uint16_t SmallInputBox(const std::string& title, std::string& s, int limit) {
    return SmallInputBoxRect(CentredOnDesktop(23, 7), title, s, limit);
}

uint16_t SmallInputBoxRect(const TRect& bounds, const std::string& title, std::string& s,
                           int limit) {
    auto* d = new TDialog(bounds, title);
    d->Insert(new TInputLine(TRect(2, 2, 21, 3), limit));
    d->Insert(new TButton(TRect(1, 4, 11, 6), "O~K~", cmOK, bfDefault));
    d->Insert(new TButton(TRect(11, 4, 21, 6), "Cancel", cmCancel, bfNormal));
    return RunBox(d, s);
}

uint16_t InputBox(const std::string& title, const std::string& label, std::string& s, int limit) {
    return InputBoxRect(CentredOnDesktop(60, 8), title, label, s, limit);
}

uint16_t InputBoxRect(const TRect& bounds, const std::string& title, const std::string& label,
                      std::string& s, int limit) {
    auto* d = new TDialog(bounds, title);
    int w = d->Size.X, h = d->Size.Y;
    int l = CStrLen(label);
    auto* line = new TInputLine(TRect(l + 4, 2, w - 3, 3), limit);
    d->Insert(line);
    d->Insert(new TLabel(TRect(2, 2, l + 3, 3), label, line));
    d->Insert(new TButton(TRect(w - 24, h - 4, w - 14, h - 2), "O~K~", cmOK, bfDefault));
    d->Insert(new TButton(TRect(w - 12, h - 4, w - 2, h - 2), "Cancel", cmCancel, bfNormal));
    return RunBox(d, s);
}
