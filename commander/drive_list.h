#pragma once
// The drives a panel can be moved to: every letter DOS accepts, with the
// network name behind a redirected one. Built once per commander.
#include "platform/ui/collections.h"
#include <string>

// One redirection of the DOS list, kept only while the drive list is built.
struct TNetDrive {
    char Letter = 0;
    std::string* RemoteName = nullptr; // SERVER\SHARE for \\SERVER\SHARE
    ~TNetDrive() { delete RemoteName; }
};

using TNetDriveCollection = TObjCollection<TNetDrive>;

// Lines "C:" or "F:  SERVER\SHARE" in drive order, room for 26 and no
// growth; a panel's DriveIndex points into it. Null without a commander.
extern TStringCollection* DriveList;

// The redirections of the drives D to Z; null when there is none.
TNetDriveCollection* BuildNetworkList();
// The new list, or null when no drive exists at all.
TStringCollection* BuildDriveList();

// Forgets the list pointer (tests).
void ResetDriveList();
