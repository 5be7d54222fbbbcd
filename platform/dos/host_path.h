#pragma once
// For platform/ only (the editor's save, the port capture, the file
// services): DOS paths turned into host paths and back. Code above platform/
// speaks DOS paths alone.

#include <string>
#include <vector>

struct ResolvedPath {
    int Drive = -1;                 // 0 = A
    std::vector<std::string> Comps; // host names below the drive's root
    std::string HostDir;            // the folder holding the last component
    std::string Leaf;               // host name of the last component; as typed when missing
    bool LeafExists = false;
    // Missing, yet a host entry spelled so but for case is there, listed
    // under another DOS name: no new entry may take the name.
    bool LeafTaken = false;
    std::string HostPath; // the whole host path
    bool IsRoot() const { return Comps.empty(); }
};

// Every folder on the way must exist (else 3, path not found; 15 for a drive
// that is not there); the last component may be missing, for a create.
// lookUpLeaf false: the caller names the last component's host entry itself
// (a listed entry), so only the folders are looked up.
int ResolveDosPath(const std::string& dosPath, ResolvedPath& resolved, bool lookUpLeaf = true);

// A DOS path that must name an existing folder (3 otherwise), resolved once
// and then kept while the folder is the same: what a tree operation asks for
// every file it writes.
int ResolveDosFolder(const std::string& dosPath, ResolvedPath& resolved);

// The host path of a DOS path (last component as typed if it does not exist).
int DosToHostPath(const std::string& dosPath, std::string& hostPath);

// The DOS path of a host path inside some drive (the drive with the longest
// matching folder), each component by the name its folder shows for it.
int HostToDosPath(const std::string& hostPath, std::string& dosPath);

// False when hostPath is a symbolic link whose real target lies outside the
// drive root (canonical); such a link is treated as not there.
bool StaysInsideDrive(const std::string& root, const std::string& hostPath);

// Opens a host path of the drive (as resolved: the drive's folder and host
// names below it) as open(2) would, but only what lies inside the drive:
// -1 with `outside` set when it leads out of it, -1 with errno on any other
// failure. Where the kernel can refuse links on the way, a path without any
// is opened and known to be inside in one call; a path with a link on it is
// opened and then checked where it ended up.
int OpenInsideDrive(const std::string& hostPath, int drive, int flags, unsigned mode,
                    bool& outside);

// Drops every folder resolution kept for speed (a folder was renamed).
void ForgetResolvedFolders();

std::string JoinHost(const std::string& dir, const std::string& name);

// The host name of the entry a typed name means in a host folder, as a
// path's last component is looked up (exactly, by its DOS name, ignoring
// case); 0, ENOENT or another errno. No drive rule is applied.
int FindHostName(const std::string& hostDir, const std::string& typed, std::string& host);

// The canonical host folder of a drive, or empty when it is not a drive.
std::string DriveRoot(int drive);
// The same without looking whether the folder still exists, for a path
// that was just resolved on that drive.
const std::string& DriveRootAsResolved(int drive);

// The current directory of a drive as host names below its root.
std::vector<std::string> DriveCurrentComps(int drive);

// The same as the DOS names shown for it.
std::vector<std::string> DriveCurrentDosComps(int drive);

// True when hostPath is the current directory of some drive.
bool IsSomeCurrentDir(const std::string& hostPath);
