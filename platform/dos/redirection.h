#pragma once
// The redirection list: drives whose folder is the mount point of a network
// file system, with the network name behind them.

#include <string>

// Entry index (0, 1, ...): localName "F:", networkName "\\SERVER\SHARE".
// Returns 0, or 18 when there is no such entry. Index 0 reads the mount
// table again.
int GetRedirection(int index, std::string& localName, std::string& networkName);

// The mount table read (the host's own by default); empty restores it.
void SetMountTablePath(const std::string& path);

// "\\server\share" from a mount source ("//server/share", "server:/path",
// "user@host:/path"); empty when it is none of these.
std::string NetworkNameOfSource(const std::string& source);
