#include "platform/dos/find.h"

#include "platform/dos/dos_error.h"
#include "platform/dos/dos_time.h"
#include "platform/dos/folder_names.h"
#include "platform/dos/host_entry.h"
#include "platform/dos/host_error.h"
#include "platform/dos/host_path.h"
#include "platform/dos/names.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <vector>

struct FindState {
    struct Result {
        std::string Name;
        uint8_t Attr;
        int32_t Size;
        uint32_t Time;
    };
    std::vector<Result> Results;
    size_t Next = 0;
};

namespace {

bool MaskAdmits(uint8_t entryAttr, uint8_t mask) {
    return (entryAttr & (faHidden | faSysFile | faDirectory) & ~mask) == 0;
}

void AddDotEntry(FindState& state, const char* name, const std::string& hostDir) {
    struct stat st {};
    uint32_t time = 0;
    if (stat(hostDir.c_str(), &st) == 0) time = PackHostTime(st.st_mtime);
    state.Results.push_back(FindState::Result{name, faDirectory, 0, time});
}

int Deliver(SearchRec& rec) {
    FindState& s = *rec.State;
    if (s.Next >= s.Results.size()) {
        FindClose(rec);
        return deNoMoreFiles;
    }
    const auto& r = s.Results[s.Next++];
    rec.Name = r.Name;
    rec.Attr = r.Attr;
    rec.Size = r.Size;
    rec.Time = r.Time;
    return deOk;
}

} // namespace

int FindFirst(const std::string& path, uint8_t attr, SearchRec& rec) {
    ClearHostError();
    FindClose(rec);
    size_t cut = path.find_last_of("\\/");
    if (cut == std::string::npos && path.size() >= 2 && path[1] == ':') cut = 1;
    std::string dirPart = cut == std::string::npos ? std::string(".") : path.substr(0, cut + 1);
    std::string pattern = cut == std::string::npos ? path : path.substr(cut + 1);
    if (dirPart.size() == 2 && dirPart[1] == ':') dirPart += '.';

    ResolvedPath dir;
    int rc = ResolveDosPath(dirPart, dir);
    if (rc) return rc;
    struct stat dst {};
    if (!dir.LeafExists || stat(dir.HostPath.c_str(), &dst) != 0 || !S_ISDIR(dst.st_mode))
        return dePathNotFound;
    // No volume label is ever reported, and a search for it alone finds nothing.
    if (pattern.empty() || attr == faVolumeID) return deNoMoreFiles;

    DIR* d = opendir(dir.HostPath.c_str());
    if (!d) return HostFailure(errno, false);
    std::vector<std::string> hosts;
    while (struct dirent* de = readdir(d)) {
        if (std::strcmp(de->d_name, ".") == 0 || std::strcmp(de->d_name, "..") == 0) continue;
        hosts.emplace_back(de->d_name);
    }
    std::sort(hosts.begin(), hosts.end());
    auto names = MakeFolderNames(std::move(hosts));

    auto state = std::make_shared<FindState>();
    const bool wild = HasWildcards(pattern);
    if (!dir.IsRoot() && (attr & faDirectory)) {
        if (wild ? MatchDosPattern(pattern, ".") : pattern == ".") AddDotEntry(*state, ".", dir.HostPath);
        if (wild ? MatchDosPattern(pattern, "..") : pattern == "..") AddDotEntry(*state, "..", dir.HostDir);
    }
    auto add = [&](size_t i) {
        HostEntryInfo info;
        if (StatHostEntry(dirfd(d), names->Host[i].c_str(), info) != 0) return; // gone meanwhile
        if (!MaskAdmits(info.Attr, attr)) return;
        state->Results.push_back(FindState::Result{names->Dos[i], info.Attr, info.Size, info.Time});
    };
    if (wild) {
        state->Results.reserve(state->Results.size() + names->Host.size());
        for (size_t i = 0; i < names->Host.size(); ++i)
            if (MatchDosPattern(pattern, names->Dos[i])) add(i);
    } else if (pattern != "." && pattern != "..") {
        // One name: the host entry of exactly that name, else the one it
        // stands for by DOS name or by host name ignoring case.
        auto it = std::lower_bound(names->Host.begin(), names->Host.end(), pattern);
        long i = (it != names->Host.end() && *it == pattern) ? long(it - names->Host.begin())
                                                             : names->Lookup(pattern);
        if (i >= 0) add(size_t(i));
    }
    closedir(d);
    RememberFolderNames(dir.HostPath, names);
    rec.State = std::move(state);
    return Deliver(rec);
}

int FindNext(SearchRec& rec) {
    if (!rec.State) return deNoMoreFiles;
    return Deliver(rec);
}

void FindClose(SearchRec& rec) { rec.State.reset(); }
