/*
 * Joins, expands, splits and checks DOS paths for the dialogs that browse directories. It works on
 * strings, apart from the two checks at the end, which ask DOS for an entry's attributes.
 */
#include "platform/ui/stddlg/dialog_paths.h"

#include "platform/dos/attributes.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/files.h"

std::string AddBackslash(const std::string& dir) {
    // An empty path stays empty; a lone backslash would mean the root.
    if (dir.empty() || dir.back() == '\\') return dir;
    return dir + '\\';
}

// With "C:\CNC" as dir, "PROG" gives "C:\CNC\PROG" and "\PROG" gives "C:\PROG".
std::string ExpandInDir(const std::string& dir, const std::string& name) {
    if (name.size() >= 2 && name[1] == ':') return FExpand(name);
    if (!name.empty() && (name[0] == '\\' || name[0] == '/'))
        return dir.size() >= 2 ? FExpand(dir.substr(0, 2) + name) : FExpand(name);
    return FExpand(AddBackslash(dir) + name);
}

void SplitFullPath(const std::string& full, std::string& dir, std::string& name) {
    // The colon counts as well, so "C:A.NC" splits into "C:" and "A.NC". Without either mark the
    // whole text is the name.
    auto p = full.find_last_of("\\:");
    if (p == std::string::npos) {
        dir.clear();
        name = full;
        return;
    }
    dir = full.substr(0, p + 1);
    name = full.substr(p + 1);
}

bool IsDirectory(const std::string& full) {
    uint8_t attr = 0;
    // A link to a directory is never entered, whatever it is typed as.
    return !full.empty() && GetFileAttr(full, attr) == 0 && (attr & faDirectory) &&
           !(attr & faDirLink);
}

// Volume labels and system files do not count as plain files; a failed lookup gives false.
bool IsPlainFile(const std::string& full) {
    uint8_t attr = 0;
    return !full.empty() && GetFileAttr(full, attr) == 0 &&
           !(attr & (faDirectory | faVolumeID | faSysFile));
}
