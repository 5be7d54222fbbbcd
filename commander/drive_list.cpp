#include "commander/drive_list.h"

#include "platform/dos/dos.h"

TStringCollection* DriveList = nullptr;

void ResetDriveList() {
    DriveList = nullptr;
}

TNetDriveCollection* BuildNetworkList() {
    auto* list = new TNetDriveCollection(10, 10, true);
    for (int i = 0; i <= 99; ++i) {
        std::string local, network;
        if (GetRedirection(i, local, network) != 0) break;
        // Printers and the letters A to C are never shown with a remote name.
        if (local.size() >= 2 && local[0] >= 'D' && local[0] <= 'Z' && local[1] == ':') {
            auto* drive = new TNetDrive;
            drive->Letter = local[0];
            drive->RemoteName = new std::string(network.size() > 2 ? network.substr(2) : "");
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
    delete net;
    if (list->Count() == 0) {
        delete list;
        return nullptr;
    }
    return list;
}
