#pragma once
// Whether two DOS folders are one host folder, or one lies inside the other,
// by device and inode: two drive letters, a link or a mount may show the
// same folder under names that share nothing.

#include <string>

// Both must exist as folders (3 otherwise).
int SameHostFolder(const std::string& dosA, const std::string& dosB, bool& same);

// True when inner is outer itself or any folder below it.
int FolderWithin(const std::string& dosInner, const std::string& dosOuter, bool& within);
