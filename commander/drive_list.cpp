/*
 * Builds and formats the lines that name the available drives. BuildDriveList tries A to Z and
 * looks up each existing letter in a temporary collection from BuildNetworkList, so that a
 * redirected drive also shows its remote name. The caller owns the finished list.
 */
#include "commander/drive_list.h"

#include <algorithm>

#include "platform/dos/dos.h"
#include "platform/ui/format_str.h"

TStringCollection* DriveList = nullptr;

void ResetDriveList() {
    DriveList = nullptr;
}

std::string DriveLineText(const std::string& line, std::size_t width) {
    constexpr std::size_t head = 4; // "F:  "
    // A width of 4 or less leaves no room for a shortened name, so the line is simply cut. At
    // width 15, "F:  SERVER\SHARE" (16 characters) keeps its head and gives KeepEnd 11 cells for
    // the 12-character name.
    if (line.size() <= width || width <= head) return line.substr(0, width);
    return line.substr(0, head) + KeepEnd(line.substr(head), width - head);
}

std::string TDriveListBox::GetText(int item, int maxLen) {
    const std::string* line = Items ? static_cast<const std::string*>(Items->At(item)) : nullptr;
    if (!line) return {};
    // The text starts one cell in, and the list's last cell is its own.
    return DriveLineText(*line,
                         static_cast<std::size_t>(std::max(0, std::min(maxLen, Size.X) - 1)));
}

TNetDriveCollection* BuildNetworkList() {
    auto* list = new TNetDriveCollection(10, 10, true);
    for (int i = 0; i <= 99; ++i) {
        std::string local, network;
        // Entries are numbered from 0, and the first failure marks the end of the list.
        if (GetRedirection(i, local, network) != 0) break;
        // Printers and the letters A to C are never shown with a remote name.
        if (local.size() >= 2 && local[0] >= 'D' && local[0] <= 'Z' && local[1] == ':') {
            auto* drive = new TNetDrive;
            drive->Letter = local[0];
            drive->RemoteName = new std::string(network.size() > 2 ? network.substr(2) : "");
            // A negative index means the collection did not take the entry, so it is still ours to
            // delete.
            if (list->Insert(drive) < 0) delete drive;
        }
    }
    if (list->Count() == 0) {
        delete list;
        return nullptr;
    }
    return list;
}

TStringCollection* BuildDriveList() {
    auto* list = new TStringCollection(26, 0, true);
    TNetDriveCollection* net = BuildNetworkList();
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        if (!DriveExists(letter)) continue;
        std::string line{letter, ':'};
        if (net) {
            for (int i = 0; i < net->Count(); ++i) {
                TNetDrive* drive = net->ItemAt(i);
                if (drive->Letter == letter) {
                    line += "  " + *drive->RemoteName;
                    break;
                }
            }
        }
        auto* item = new std::string(line);
        if (list->Insert(item) < 0) delete item;
    }
    // The lines hold copies of the remote names, so the collection can go; null is fine here.
    delete net;
    if (list->Count() == 0) {
        delete list;
        return nullptr;
    }
    return list;
}
