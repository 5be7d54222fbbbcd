/*
 * Runs a modal dialog over one panel's sort order and drive, then applies the result. The panel's
 * values go into a record and from there into the controls; after OK they are read back, and the
 * panel is touched only once the dialog is gone. The order is applied before the drive, so a
 * refused drive does not undo a new order.
 */
#include "commander/panel_options.h"

#include "commander/drive_list.h"
#include "commander/file_panel.h"
#include "platform/dos/dos.h"
#include "platform/ui/button.h"
#include "platform/ui/cluster.h"
#include "platform/ui/desktop.h"
#include "platform/ui/dialog.h"
#include "platform/ui/label.h"
#include "platform/ui/list_box.h"
#include "platform/ui/program.h"
#include "platform/ui/scroll_bar.h"

void PanelOptions(const std::string& title, TFilePanel* panel, int x, int y) {
    if (!panel || !Desktop) return;
    TPanelOptionsRec data;
    data.SortMode = static_cast<uint16_t>(panel->SortMode);
    data.DriveIndex = static_cast<uint16_t>(panel->DriveIndex);

    auto* dialog = new TDialog(TRect(x, y, x + 17, y + 17), title);
    auto* bar = new TScrollBar(TRect(14, 2, 15, 6));
    dialog->Insert(bar);
    auto* drives = new TDriveListBox(TRect(2, 2, 14, 6), bar);
    dialog->Insert(drives);
    drives->NewList(DriveList);
    drives->FocusItemNum(data.DriveIndex);
    dialog->Insert(new TLabel(TRect(2, 1, 15, 2), "~D~rive", drives));
    auto* order = new TRadioButtons(TRect(2, 7, 15, 11), {"~N~ame", "~E~xt", "~S~ize", "~T~ime"});
    // Value is the marked button and Sel the one the cursor stands on; both start at the panel's
    // order, so sort mode 2 opens on Size.
    order->Value = data.SortMode;
    order->Sel = data.SortMode;
    dialog->Insert(order);
    dialog->Insert(new TLabel(TRect(2, 6, 15, 7), "So~r~tBy", order));
    dialog->Insert(new TButton(TRect(3, 12, 13, 14), "~O~K", cmOK, bfDefault));
    dialog->Insert(new TButton(TRect(3, 14, 13, 16), "~C~ancel", cmCancel, bfNormal));
    drives->Select(); // the focus starts on the drive list

    uint16_t result = Desktop->ExecView(dialog);
    bool chosen = result == cmOK;
    // The controls belong to the dialog, so their values are copied out before it is deleted.
    if (chosen) {
        data.SortMode = order->Value;
        data.DriveIndex = static_cast<uint16_t>(drives->Focused);
    }
    // The list only shows the drive list; it stays the commander's.
    drives->NewList(nullptr);
    delete dialog;
    if (!chosen) return;

    if (static_cast<int16_t>(data.SortMode) != panel->SortMode) {
        panel->SortMode = static_cast<int16_t>(data.SortMode);
        BuildLines(panel);
    }
    // Choosing the drive the panel already has keeps its current path instead of jumping to the
    // root.
    if (static_cast<int16_t>(data.DriveIndex) != panel->DriveIndex && DriveList) {
        const std::string* line = DriveList->StrAt(data.DriveIndex);
        if (line && !line->empty()) {
            // The entry's first character is the drive letter: a line starting with C gives "C:\".
            std::string root = std::string(1, (*line)[0]) + ":\\";
            SearchRec rec;
            int rc = FindFirst(root + "*.*", faDirectory, rec);
            FindClose(rec);
            // A drive that cannot be read is not taken: the panel stays where
            // it was, silently. An empty root is a drive to copy onto.
            if (rc == deOk || rc == deNoMoreFiles) {
                panel->DriveIndex = static_cast<int16_t>(data.DriveIndex);
                panel->Path = root;
                panel->DriveLetter = root[0];
                ReadDirectory(panel);
            }
        }
    }
    FocusPanel(panel);
}
