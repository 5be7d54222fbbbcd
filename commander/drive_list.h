#pragma once
// The drives a panel can be moved to: every letter DOS accepts, with the
// network name behind a redirected one. Built once per commander.
#include "platform/ui/collections.h"
#include "platform/ui/list_box.h"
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

// Shows DriveList in the panel options: a network name too long for the
// list keeps its end (the share), after "..." in place of its start.
class TDriveListBox : public TListBox {
public:
    TDriveListBox(const TRect& bounds, TScrollBar* vScrollBar) : TListBox(bounds, 1, vScrollBar) {}
    std::string GetText(int item, int maxLen) override;
};

// What a line of DriveList shows in width cells.
std::string DriveLineText(const std::string& line, std::size_t width);

// The redirections of the drives D to Z; null when there is none.
TNetDriveCollection* BuildNetworkList();
// The new list, or null when no drive exists at all.
TStringCollection* BuildDriveList();

// Forgets the list pointer (tests).
void ResetDriveList();
