/*
 * Lists the drives whose root folder is itself a network mount point, by looking up each drive's
 * root in the host's mount table. Asking GetRedirection for index 0 rebuilds the shared List;
 * higher indexes only read that snapshot, so an enumeration starts at 0 and counts up to the first
 * deNoMoreFiles. NetworkNameOfSource supplies the name shown, and a mount for which it returns an
 * empty string is left out.
 */
#include "platform/dos/redirection.h"

#include "platform/dos/dos_error.h"
#include "platform/dos/host_path.h"

#include <cstdio>
#include <map>
#include <sstream>
#include <vector>

namespace {

const char* const kHostMounts = "/proc/self/mounts";
std::string MountTable = kHostMounts;

struct Redirection {
    std::string Local, Network;
};
std::vector<Redirection> List;

// The table writes blanks and backslashes in names as \040 and \134.
std::string Unescape(const std::string& s) {
    std::string r;
    for (size_t i = 0; i < s.size(); ++i) {
        // The first digit stops at 3 so that the value fits a byte: \134 gives 1*64 + 3*8 + 4 =
        // 92, the backslash. Anything else is copied unchanged.
        if (s[i] == '\\' && i + 3 < s.size() + 0 && s[i + 1] >= '0' && s[i + 1] <= '3' &&
            s[i + 2] >= '0' && s[i + 2] <= '7' && s[i + 3] >= '0' && s[i + 3] <= '7') {
            r += char((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0'));
            i += 3;
        } else {
            r += s[i];
        }
    }
    return r;
}

bool IsNetworkType(const std::string& type) {
    return type == "cifs" || type == "smb3" || type == "nfs" || type == "nfs4" ||
           type == "fuse.sshfs";
}

std::string Backslashed(std::string s) {
    for (char& c : s)
        if (c == '/') c = '\\';
    while (!s.empty() && s.back() == '\\') s.pop_back();
    return s;
}

void ReadList() {
    List.clear();
    FILE* f = std::fopen(MountTable.c_str(), "r");
    // A table that cannot be opened leaves List empty, so the caller sees no entries rather than
    // an error.
    if (!f) return;
    // The last mount on a folder is the one that is seen there.
    std::map<std::string, std::pair<std::string, std::string>> byPoint;
    char buf[8192];
    while (std::fgets(buf, sizeof buf, f)) {
        std::istringstream in(buf);
        std::string source, point, type;
        if (!(in >> source >> point >> type)) continue;
        // Unescaping comes after the split into fields; done earlier, a blank in a folder name
        // would cut the name in two.
        byPoint[Unescape(point)] = {Unescape(source), type};
    }
    std::fclose(f);
    for (int n = 3; n < 26; ++n) { // D to Z
        std::string root = DriveRoot(n);
        if (root.empty()) continue;
        auto it = byPoint.find(root);
        if (it == byPoint.end() || !IsNetworkType(it->second.second)) continue;
        std::string net = NetworkNameOfSource(it->second.first);
        if (net.empty()) continue;
        List.push_back(Redirection{std::string(1, char('A' + n)) + ":", net});
    }
}

} // namespace

std::string NetworkNameOfSource(const std::string& source) {
    if (source.size() > 2 && source[0] == '/' && source[1] == '/')
        return Backslashed("\\\\" + source.substr(2));
    size_t colon = source.find(':');
    if (colon == std::string::npos || colon == 0) return std::string();
    std::string host = source.substr(0, colon);
    // "user@host:/srv/data" loses the user here and the leading slash below, giving
    // "\\host\srv\data".
    size_t at = host.rfind('@');
    if (at != std::string::npos) host = host.substr(at + 1);
    if (host.empty()) return std::string();
    std::string path = source.substr(colon + 1);
    size_t start = path.find_first_not_of('/');
    path = start == std::string::npos ? std::string() : path.substr(start);
    return Backslashed("\\\\" + host + (path.empty() ? "" : "\\" + path));
}

void SetMountTablePath(const std::string& path) {
    MountTable = path.empty() ? kHostMounts : path;
    // Entries from the former table are dropped; until index 0 is asked for again, every other
    // index gives deNoMoreFiles.
    List.clear();
}

int GetRedirection(int index, std::string& localName, std::string& networkName) {
    localName.clear();
    networkName.clear();
    if (index == 0) ReadList();
    if (index < 0 || size_t(index) >= List.size()) return deNoMoreFiles;
    localName = List[size_t(index)].Local;
    networkName = List[size_t(index)].Network;
    return deOk;
}
