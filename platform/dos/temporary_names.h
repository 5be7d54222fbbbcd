#pragma once
// For platform/ only: the names of the hidden temporaries of replacing
// writes, and the removal of those their writer left behind (a SIGKILL or a
// power cut before the final rename, a file server that went away).
//
// A name says who wrote it: the process id, and tags of the machine and of
// its boot, so that a temporary on a shared drive that another PC is writing
// is never taken for an orphan, and one of an earlier boot of this machine
// always is.

#include <string>

// ".vdtmp-PID-MACHINE-BOOT-..."; unique within the process.
std::string NewTemporaryName();

// Whether a temporary's writer is gone for certain: this machine wrote it,
// and in an earlier boot or by a process that no longer runs. Names of
// other forms (another machine's, an older program's) are never stale.
bool TemporaryIsStale(const std::string& hostName);

// Removes the stale temporaries of a host folder, inside the drive given
// (-1: the program's own folder, no drive rule). A folder is looked at once
// in a while, not at every write: a tree copy writes thousands of files in
// one folder. Returns how many were removed.
int RemoveStaleTemporaries(const std::string& hostDir, int drive);

// A folder the program has just made holds nothing to look for.
void NoteFolderMade(const std::string& hostDir);

// For tests: every folder may be looked at again.
void ForgetTemporarySweeps();
