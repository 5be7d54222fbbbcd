/*
 * Puts one file editor in a window: the constructor makes the scroll bars and indicator first
 * because the editor takes pointers to them, and all three stay hidden until the editor becomes
 * active and shows them.
 */
#include "platform/ui/editor/edit_window.h"

#include "platform/ui/editor/indicator.h"
#include "platform/ui/format_str.h"
#include "platform/ui/frame.h"
#include "platform/ui/scroll_bar.h"

TEditWindow::TEditWindow(const TRect& bounds, const std::string& fileName, short number)
    : TWindow(bounds, std::string(), number) {
    Palette = wpBlueWindow;
    Options |= ofTileable;
    auto* h = new TScrollBar(TRect(18, Size.Y - 1, Size.X - 2, Size.Y));
    h->Hide();
    Insert(h);
    auto* v = new TScrollBar(TRect(Size.X - 1, 1, Size.X, Size.Y - 1));
    v->Hide();
    Insert(v);
    auto* ind = new TIndicator(TRect(2, Size.Y - 1, 18, Size.Y));
    ind->Hide();
    Insert(ind);
    TRect r = GetExtent();
    r.Grow(-1, -1);
    Editor = new TFileEditor(r, h, v, ind, fileName);
    Insert(Editor);
    Editor->Update(false);
}

void TEditWindow::Close() {
    // Hiding keeps the text that cut, copy and paste share.
    if (Editor == Clipboard)
        Hide();
    else
        TWindow::Close();
}

std::string TEditWindow::GetTitle(int maxSize) {
    std::string t;
    if (Editor == Clipboard)
        t = "Clipboard";
    else if (Editor->FileName.empty())
        t = "Untitled";
    else
        t = Editor->FileName;
    // A negative width would turn into a huge size_t in the cast below.
    if (maxSize <= 0) return {};
    // A long path keeps its end, where the file's own name is.
    return KeepEnd(t, static_cast<size_t>(maxSize));
}

void TEditWindow::HandleEvent(TEvent& event) {
    TWindow::HandleEvent(event);
    // The broadcast may concern another window's editor, so InfoPtr must match before the event is
    // used up.
    if (event.What == evBroadcast && event.Message.Command == cmUpdateTitle &&
        event.Message.InfoPtr == Editor) {
        if (Frame) Frame->DrawView();
        ClearEvent(event);
    }
}

void TEditWindow::SizeLimits(TPoint& min, TPoint& max) {
    TWindow::SizeLimits(min, max);
    // Room for the indicator and a bit of the horizontal bar.
    min = {24, 6};
}
