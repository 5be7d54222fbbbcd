#pragma once
// The options dialog of one panel: its drive, from the drive list, and the
// order of its files.
#include <cstdint>
#include <string>

class TFilePanel;

// The data record of the dialog.
struct TPanelOptionsRec {
    uint16_t SortMode = 0;
    uint16_t DriveIndex = 0;
};

// Runs the dialog with its top-left corner at (x, y) on the desktop and
// applies what was chosen: a new order re-sorts the files, a new drive moves
// the panel to that drive's root when it can be read.
void PanelOptions(const std::string& title, TFilePanel* panel, int x, int y);
