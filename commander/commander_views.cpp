#include "commander/commander_views.h"

#include "commander/file_panel.h"
#include "dialogs/file_viewer.h"
#include "dialogs/message_boxes.h"
#include "platform/dos/dos.h"
#include "platform/dos/own_files.h"
#include "platform/ui/desktop.h"
#include "platform/ui/program.h"

#include <cstdio>

bool ViewableFile(std::string& full, TFileEntry*& entry) {
    TFilePanel* panel = SelectedPanel();
    if (!panel) return false;
    entry = panel->FocusedEntry();
    if (!entry || (entry->Attr & faDirectory)) return false;
    if (entry->Size == 0) {
        ErrorBox("Nothing To View!\r\nFile Size Is Zero!");
        return false;
    }
    full = panel->Path + EntryFullName(*entry);
    // What is shown must be the file the operator chose, not whatever the
    // name has come to mean since it was listed.
    if (CheckListedEntry(full, entry->Host) != deOk) {
        ErrorBox("Cannot Open\r\n" + full);
        return false;
    }
    // Neither viewer reaches past 2 GiB: say so rather than fail to open.
    int64_t bytes = 0;
    if (entry->Size == 0x7FFFFFFF && GetHostFileSize(full, entry->Host, bytes) == deOk &&
        bytes > 0x7FFFFFFF) {
        char size[32];
        std::snprintf(size, sizeof size, "%.1f GB", double(bytes) / 1e9);
        ErrorBox(std::string("Too big to view: ") + size);
        return false;
    }
    return true;
}

static void RunViewer(const std::string& fileName) {
    if (!Desktop) return;
    auto* window = new TFileWindow(fileName);
    // Control returns here only when the window is closed, and it is then deleted.
    Desktop->ExecView(window);
    delete window;
}

void ViewText() {
    std::string full;
    TFileEntry* entry = nullptr;
    if (!ViewableFile(full, entry)) return;
    RunViewer(full);
}

void ShowCommanderHelp(const std::string& helpFile) {
    // The program's own file: looked for wherever a link in its place leads.
    if (!OwnFileThere(helpFile)) {
        ErrorBox("Help File Not Founded!");
        return;
    }
    RunViewer(helpFile);
}
