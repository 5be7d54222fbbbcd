/*
 * Turns typed paths into full DOS names by working on the text, without looking up the entries
 * named. A path is split into drive and components, and a relative one is put behind its drive's
 * current directory. The dots are resolved over the joined list before it is written out again,
 * with the spelling kept.
 */
#include "platform/dos/dos_path.h"

#include "platform/dos/dos_error.h"
#include "platform/dos/drives.h"
#include "platform/dos/host_path.h"

void SplitDosPath(const std::string& path, int& drive, bool& absolute,
                  std::vector<std::string>& comps) {
    drive = -1;
    comps.clear();
    size_t i = 0;
    if (path.size() >= 2 && path[1] == ':') {
        char l = path[0];
        if (l >= 'a' && l <= 'z') l = char(l - 'a' + 'A');
        // A colon after anything but a letter leaves no drive the path could
        // mean; it is kept as an impossible drive, never taken for the current one.
        drive = (l >= 'A' && l <= 'Z') ? l - 'A' : 26;
        i = 2;
    }
    // "C:PROG" has no separator at index 2, so it is relative to the current directory of C;
    // "C:\PROG" starts at the root.
    absolute = i < path.size() && (path[i] == '\\' || path[i] == '/');
    while (i < path.size()) {
        if (path[i] == '\\' || path[i] == '/') {
            ++i;
            continue;
        }
        size_t j = path.find_first_of("\\/", i);
        if (j == std::string::npos) j = path.size();
        comps.push_back(path.substr(i, j - i));
        i = j;
    }
}

void NormalizeComps(std::vector<std::string>& comps) {
    std::vector<std::string> out;
    out.reserve(comps.size());
    for (auto& c : comps) {
        if (c == ".") continue;
        if (c == "..") {
            if (!out.empty()) out.pop_back();
            continue;
        }
        out.push_back(std::move(c));
    }
    comps = std::move(out);
}

int ExpandDosPath(const std::string& path, std::string& full) {
    int drive;
    bool absolute;
    std::vector<std::string> typed;
    SplitDosPath(path, drive, absolute, typed);
    if (drive < 0) drive = GetCurrentDrive();
    full.clear();
    if (drive > 25) return deInvalidDrive;
    std::vector<std::string> comps;
    // Joining before normalizing lets a typed ".." climb out of the current directory: "..\X" in
    // C:\CNC\PROG gives C:\CNC\X.
    if (!absolute) comps = DriveCurrentDosComps(drive);
    comps.insert(comps.end(), typed.begin(), typed.end());
    NormalizeComps(comps);
    full = std::string(1, char('A' + drive)) + ":\\";
    for (size_t i = 0; i < comps.size(); ++i) {
        if (i) full += '\\';
        full += comps[i];
    }
    // The limit counts the three characters of "C:\" too.
    if (full.size() > kMaxDosPath) {
        full.clear();
        return dePathNotFound;
    }
    return deOk;
}

std::string FExpand(const std::string& path) {
    std::string full;
    ExpandDosPath(path, full);
    return full;
}
