#pragma once
// The window of a file editor: blue, with both scroll bars and the
// line:column indicator on its bottom frame line, titled with the file's
// name or "Untitled".
#include <string>

#include "platform/ui/editor/file_editor.h"
#include "platform/ui/window.h"

class TEditWindow : public TWindow {
public:
    // An empty file name makes an untitled window.
    TEditWindow(const TRect& bounds, const std::string& fileName, short number);

    TFileEditor* Editor;

    // The clipboard's window only hides.
    void Close() override;
    std::string GetTitle(int maxSize) override;
    void HandleEvent(TEvent& event) override;
    void SizeLimits(TPoint& min, TPoint& max) override;
};
