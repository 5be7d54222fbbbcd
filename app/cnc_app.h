#pragma once
// The application: the desktop with its menu bar, status line, date and
// clock, editor windows, and the table that opens every tool.
#include <string>

#include "platform/ui/program.h"

class TEditWindow;
class TMenuView;
class TStatusLine;

class TCncApp : public TApplication {
public:
    explicit TCncApp(Terminal& terminal);
    ~TCncApp() override;

    void HandleEvent(TEvent& event) override;
    void GetEvent(TEvent& event) override;
    void Idle() override;
    static TMenuView* InitMenuBar(TRect r);
    static TStatusLine* InitStatusLine(TRect r);
    void OutOfMemory() override;
    void ChangeBounds(const TRect& bounds) override;

    // An editor window covering the desktop on fileName (empty: untitled),
    // inserted through the memory check; null when it could not be.
    TEditWindow* OpenEditorWindow(const std::string& fileName, bool visible);

protected:
    void OpenFile();
    // The recovery files the last session's end wrote, in a box.
    void NameRecoveryFiles();
    // The cursor of the editor in front to the line the operator names.
    void GoToLine();
    // The open windows in a list; the one chosen comes to the front.
    void ShowWindowList();
    void ShowIndicatorsThatFit();
    // Opens the tool of a tool command; false for any other command. Tests
    // override it to see which commands arrive.
    virtual bool RunTool(uint16_t command);
};

// The hidden editor window whose editor is the clipboard; null when there
// was no room for it at start-up.
extern TEditWindow* ClipboardWindow;
