#include "platform/dos/drives.h"

#include "platform/dos/dos_error.h"
#include "platform/dos/folder_names.h"
#include "platform/dos/host_error.h"
#include "platform/dos/host_path.h"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Drive {
    std::string Folder;           // as configured
    std::string Root;             // canonical, found once the folder exists
    std::vector<std::string> Cur; // current directory, host names
    std::string CurDos;           // the same as DOS shows it, "" at the root
    // A folder that was a mount point at start (a file server, a stick) and
    // shows the device of the folder above it has lost what was mounted:
    // what lies underneath is the PC's own disk, not the drive.
    bool MountAtStart = false;
    dev_t ParentDev = 0;
};

Drive Drives[26];
int Current = 2;
bool Ready = false;

bool IsFolder(const std::string& path) {
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string Canonical(const std::string& path) {
    char buf[PATH_MAX];
    if (!realpath(path.c_str(), buf)) return std::string();
    return buf;
}

std::string HostOfComps(const std::string& root, const std::vector<std::string>& comps) {
    std::string p = root;
    for (const auto& c : comps) p = JoinHost(p, c);
    return p;
}

// The walk goes folder by folder because a DOS name is looked up in the folder that holds the
// entry; dir advances by host names while dos collects the DOS ones.
std::string DosOfComps(const std::string& root, const std::vector<std::string>& comps) {
    std::string dos, dir = root;
    for (const auto& c : comps) {
        dos += '\\';
        dos += DosNameIn(dir, c);
        dir = JoinHost(dir, c);
    }
    return dos;
}

void EnsureDrives() {
    if (!Ready) InitDrives();
}

// The comps of path below root, if root holds it.
bool Below(const std::string& root, const std::string& path, std::vector<std::string>& comps) {
    comps.clear();
    // The root "/" already ends in the separator, so it needs its own test. For other roots the
    // next character must be a slash or the end: /media/usb holds /media/usb/CNC, giving CNC, but
    // not /media/usb2.
    if (root == "/") {
        if (path.empty() || path[0] != '/') return false;
    } else if (path.compare(0, root.size(), root) != 0 ||
               (path.size() > root.size() && path[root.size()] != '/')) {
        return false;
    }
    size_t i = root == "/" ? 1 : root.size();
    while (i < path.size()) {
        if (path[i] == '/') {
            ++i;
            continue;
        }
        size_t j = path.find('/', i);
        if (j == std::string::npos) j = path.size();
        comps.push_back(path.substr(i, j - i));
        i = j;
    }
    return true;
}

} // namespace

bool ParseDriveTable(const std::string& text, std::vector<DriveMapping>& table,
                     std::string* error) {
    table.clear();
    std::string firstError;
    auto bad = [&](const std::string& item, const char* why) {
        if (firstError.empty()) firstError = "\"" + item + "\" " + why;
    };
    bool seen[26] = {};
    size_t i = 0;
    while (i <= text.size()) {
        size_t j = text.find(';', i);
        if (j == std::string::npos) j = text.size();
        std::string item = text.substr(i, j - i);
        i = j + 1;
        if (item.empty()) continue;
        char l = item[0];
        if (l >= 'a' && l <= 'z') l = char(l - 'a' + 'A');
        if (item.size() < 2 || item[1] != '=') {
            bad(item, "is not LETTER=/folder");
            continue;
        }
        if (l < 'A' || l > 'Z') {
            bad(item, "is not a drive letter");
            continue;
        }
        if (item.size() == 2) {
            bad(item, "has no folder");
            continue;
        }
        if (item[2] != '/') {
            bad(item, "is not an absolute folder");
            continue;
        }
        if (seen[l - 'A']) {
            bad(item, "names its drive a second time");
            continue;
        }
        // Marked only once the entry has passed every check, so in "D=;D=/x" the first entry is an
        // error but the second still gets the letter.
        seen[l - 'A'] = true;
        table.push_back(DriveMapping{l, item.substr(2)});
    }
    if (error) *error = firstError;
    return firstError.empty();
}

bool InitDrives(std::string* error) {
    std::vector<DriveMapping> table;
    const char* env = std::getenv("VARDLINK_DRIVES");
    std::string why;
    bool good = true;
    if (env && *env)
        good = ParseDriveTable(env, table, &why);
    else
        table.push_back(DriveMapping{'C', "/"});
    // The readable entries are installed even when another one was bad; the result is then still
    // false, and the search for an existing drive is skipped so that the parse error is kept.
    SetDriveTable(table);
    if (good) {
        good = false;
        for (int n = 0; n < 26 && !good; ++n) good = DriveExists(char('A' + n));
        if (!good) why = "no drive's folder exists";
    }
    if (!good && error) *error = std::string("VARDLINK_DRIVES=") + (env ? env : "") + ": " + why;
    return good;
}

char MapFreeDrive(const std::string& hostFolder) {
    EnsureDrives();
    std::string root = Canonical(hostFolder);
    if (root.empty()) return 0;
    for (int n = 25; n >= 0; --n) {
        // Folder is tested, not Root, so a letter configured for a folder that is absent just now
        // is not given away.
        if (!Drives[n].Folder.empty()) continue;
        Drives[n].Folder = hostFolder;
        Drives[n].Root = root;
        return char('A' + n);
    }
    return 0;
}

void SetDriveTable(const std::vector<DriveMapping>& table) {
    Ready = true;
    for (auto& d : Drives) d = Drive{};
    for (const auto& m : table) {
        if (m.Letter < 'A' || m.Letter > 'Z') continue;
        Drive& d = Drives[m.Letter - 'A'];
        d.Folder = m.Folder;
        d.Root = Canonical(m.Folder);
        struct stat st {}, up {};
        if (!d.Root.empty() && d.Root != "/" && stat(d.Root.c_str(), &st) == 0 &&
            stat((d.Root + "/..").c_str(), &up) == 0 && st.st_dev != up.st_dev) {
            d.MountAtStart = true;
            d.ParentDev = up.st_dev;
        }
    }
    ForgetFolderNames();
    Current = -1;
    char cwd[PATH_MAX];
    size_t best = 0;
    std::vector<std::string> comps;
    if (getcwd(cwd, sizeof cwd)) {
        for (int n = 0; n < 26; ++n) {
            const std::string& root = Drives[n].Root;
            if (root.empty() || !IsFolder(root) || root.size() < best) continue;
            if (Current >= 0 && root.size() == best) continue;
            if (Below(root, cwd, comps)) {
                best = root.size();
                Current = n;
                Drives[n].Cur = comps;
            }
        }
    }
    for (int n = 0; n < 26; ++n)
        if (n != Current) Drives[n].Cur.clear();
    if (Current < 0) {
        Current = 2;
        for (int n = 0; n < 26; ++n)
            if (DriveExists(char('A' + n))) {
                Current = n;
                break;
            }
    } else {
        Drives[Current].CurDos = DosOfComps(Drives[Current].Root, Drives[Current].Cur);
    }
}

bool DriveExists(char letter) {
    EnsureDrives();
    if (letter >= 'a' && letter <= 'z') letter = char(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'Z') return false;
    Drive& d = Drives[letter - 'A'];
    struct stat st {};
    if (d.Folder.empty() || stat(d.Folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    if (d.MountAtStart && st.st_dev == d.ParentDev) {
        SetHostErrorText(std::string("Drive ") + letter + ": is not mounted");
        return false;
    }
    if (d.Root.empty()) d.Root = Canonical(d.Folder);
    return !d.Root.empty();
}

bool DriveNotMounted(int drive) {
    if (drive < 0 || drive > 25 || !Drives[drive].MountAtStart) return false;
    struct stat st {};
    return stat(Drives[drive].Folder.c_str(), &st) == 0 && st.st_dev == Drives[drive].ParentDev;
}

std::string DriveRoot(int drive) {
    if (drive < 0 || drive > 25 || !DriveExists(char('A' + drive))) return std::string();
    return Drives[drive].Root;
}

// Returns the recorded root without looking at the host or setting up the table, so it is empty
// until the drive has been resolved. The static string gives the reference something lasting to
// refer to.
const std::string& DriveRootAsResolved(int drive) {
    static const std::string none;
    if (drive < 0 || drive > 25) return none;
    return Drives[drive].Root;
}

std::vector<std::string> DriveCurrentComps(int drive) {
    EnsureDrives();
    if (drive < 0 || drive > 25) return {};
    return Drives[drive].Cur;
}

std::vector<std::string> DriveCurrentDosComps(int drive) {
    EnsureDrives();
    std::vector<std::string> comps;
    if (drive < 0 || drive > 25) return comps;
    // CurDos starts with a backslash, so each component runs from after one to the next:
    // "\CNC\PROG" gives CNC and PROG.
    const std::string& s = Drives[drive].CurDos;
    size_t i = 0;
    while (i < s.size()) {
        size_t j = s.find('\\', i + 1);
        if (j == std::string::npos) j = s.size();
        comps.push_back(s.substr(i + 1, j - i - 1));
        i = j;
    }
    return comps;
}

// Compares host paths over all drives, so a directory that is current on D is also found when it
// is reached through C. Drives at their root are passed over.
bool IsSomeCurrentDir(const std::string& hostPath) {
    EnsureDrives();
    for (int n = 0; n < 26; ++n)
        if (!Drives[n].Root.empty() && !Drives[n].Cur.empty() &&
            HostOfComps(Drives[n].Root, Drives[n].Cur) == hostPath)
            return true;
    return false;
}

int GetCurrentDrive() {
    EnsureDrives();
    return Current;
}

int SetCurrentDrive(int drive) {
    EnsureDrives();
    if (drive < 0 || drive > 25 || !DriveExists(char('A' + drive))) return deInvalidDrive;
    Drive& d = Drives[drive];
    if (chdir(HostOfComps(d.Root, d.Cur).c_str()) != 0) {
        // Its directory went away meanwhile: DOS would be at the root again.
        d.Cur.clear();
        d.CurDos.clear();
        if (chdir(d.Root.c_str()) != 0) return HostFailure(errno, false);
    }
    Current = drive;
    return deOk;
}

int GetDir(int drive, std::string& dir) {
    EnsureDrives();
    // Here 0 means the current drive and 1 means A, unlike the other functions, where 0 is A.
    int n = drive == 0 ? Current : drive - 1;
    if (n < 0 || n > 25) {
        dir.clear();
        return deInvalidDrive;
    }
    dir = std::string(1, char('A' + n)) + ":\\";
    // For a letter without an existing folder dir still holds its root, such as "E:\", beside the
    // error code.
    if (!DriveExists(char('A' + n))) return deInvalidDrive;
    if (!Drives[n].CurDos.empty()) dir += Drives[n].CurDos.substr(1);
    return deOk;
}

int ChDir(const std::string& path) {
    EnsureDrives();
    ClearHostError();
    ResolvedPath r;
    if (path.empty()) return dePathNotFound;
    int rc = ResolveDosPath(path, r);
    if (rc) return rc;
    if (!r.LeafExists || !IsFolder(r.HostPath)) return dePathNotFound;
    bool namesDrive = path.size() >= 2 && path[1] == ':';
    int target = namesDrive ? r.Drive : Current;
    if (r.Drive == target) {
        // The host is asked before the table is touched, so a folder that cannot be entered leaves
        // the drive and its directory as they were.
        if (chdir(r.HostPath.c_str()) != 0) return HostFailure(errno, false);
        Current = target;
    }
    Drive& d = Drives[r.Drive];
    d.Cur = r.Comps;
    d.CurDos = DosOfComps(d.Root, d.Cur);
    return deOk;
}
