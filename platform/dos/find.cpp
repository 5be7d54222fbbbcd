#include "platform/dos/find.h"

#include "platform/dos/dos_error.h"
#include "platform/dos/dos_time.h"
#include "platform/dos/folder_names.h"
#include "platform/dos/host_entry.h"
#include "platform/dos/host_error.h"
#include "platform/dos/host_path.h"
#include "platform/dos/names.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

struct FindState {
    struct Result {
        std::string Name;
        uint8_t Attr;
        int32_t Size;
        uint32_t Time;
        HostIdentity Host;
    };
    std::vector<Result> Results;
    size_t Next = 0;
    int LeftOut = 0;
};

namespace {

bool MaskAdmits(uint8_t entryAttr, uint8_t mask) {
    return (entryAttr & (faHidden | faSysFile | faDirectory) & ~mask) == 0;
}

// "." and "..": the folder searched (open as dirFd) and the one above it;
// `seen` is the folder searched as its listing found it, when it was read.
void AddDotEntry(FindState& state, const char* name, int dirFd,
                 const struct stat* seen = nullptr) {
    struct stat st {};
    uint32_t time = 0;
    if (!name[1] && seen)
        time = PackHostTime(seen->st_mtime);
    else if (fstatat(dirFd, name[1] ? ".." : ".", &st, 0) == 0)
        time = PackHostTime(st.st_mtime);
    state.Results.push_back(FindState::Result{name, faDirectory, 0, time, {}});
}

// Looking at every entry is most of a search's time, and mostly waiting for
// the kernel (or the server, on a network drive); a big folder is looked at
// by a few workers at once.
void StatAll(int dirFd, const FolderNames& names, const std::vector<size_t>& picked,
             std::vector<HostEntryInfo>& infos, std::vector<char>& present) {
    auto work = [&](size_t from, size_t to) {
        for (size_t k = from; k < to; ++k)
            present[k] = StatHostEntry(dirFd, names.Host[picked[k]].c_str(), infos[k]) == 0;
    };
    constexpr size_t kPerWorker = 2048;
    size_t workers = std::min<size_t>(4, picked.size() / kPerWorker);
    if (workers < 2) {
        work(0, picked.size());
        return;
    }
    std::vector<std::thread> pool;
    size_t step = (picked.size() + workers - 1) / workers;
    for (size_t w = 1; w < workers; ++w) {
        size_t from = w * step, to = std::min(picked.size(), from + step);
        try {
            pool.emplace_back(work, from, to);
        } catch (...) {
            work(from, to); // no thread to be had: do it here
        }
    }
    work(0, std::min(picked.size(), step));
    for (auto& t : pool) t.join();
}

int Deliver(SearchRec& rec) {
    FindState& s = *rec.State;
    if (s.Next >= s.Results.size()) {
        FindClose(rec);
        return deNoMoreFiles;
    }
    // Each result is given once: its strings move rather than being copied
    // (a folder of 200,000 would otherwise leave twice its names behind).
    auto& r = s.Results[s.Next++];
    rec.Name = std::move(r.Name);
    rec.Attr = r.Attr;
    rec.Size = r.Size;
    rec.Time = r.Time;
    rec.Host = std::move(r.Host);
    rec.LeftOut = s.LeftOut;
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
    int rc = ResolveDosFolder(dirPart, dir);
    if (rc) return rc;
    // No volume label is ever reported, and a search for it alone finds nothing.
    if (pattern.empty() || attr == faVolumeID) return deNoMoreFiles;

    const bool wild = HasWildcards(pattern);
    std::shared_ptr<const FolderNames> names;
    bool outside = false;
    int dirFd =
        OpenInsideDrive(dir.HostPath, dir.Drive, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0, outside);
    if (outside) return dePathNotFound;
    if (dirFd < 0) return HostFailure(errno, false);
    struct stat seen {};
    if (wild) {
        // A listing reads the folder as it is now, and leaves it for lookups.
        int err = 0;
        names = ReadFolderNames(dir.HostPath, err, dirFd, &seen);
        if (!names) {
            close(dirFd);
            return HostFailure(err, false);
        }
        RememberFolderNames(dir.HostPath, names, seen);
    } else {
        // One name is looked up so often (once per file of a tree copy) that
        // the folder's names are taken from the cache while it is unchanged.
        int err = 0;
        names = GetFolderNames(dir.HostPath, err);
        if (!names) {
            close(dirFd);
            return HostFailure(err, false);
        }
    }

    auto state = std::make_shared<FindState>();
    if (!dir.IsRoot() && (attr & faDirectory)) {
        if (wild ? MatchDosPattern(pattern, ".") : pattern == ".")
            AddDotEntry(*state, ".", dirFd, wild ? &seen : nullptr);
        if (wild ? MatchDosPattern(pattern, "..") : pattern == "..")
            AddDotEntry(*state, "..", dirFd);
    }
    std::vector<size_t> picked;
    if (wild) {
        picked.reserve(names->Host.size());
        for (size_t i = 0; i < names->Host.size(); ++i)
            if (MatchDosPattern(pattern, names->Dos[i])) picked.push_back(i);
    } else if (pattern != "." && pattern != "..") {
        const long i = names->Lookup(pattern);
        if (i >= 0) picked.push_back(size_t(i));
    }
    std::vector<HostEntryInfo> infos(picked.size());
    std::vector<char> present(picked.size(), 0);
    StatAll(dirFd, *names, picked, infos, present);
    state->Results.reserve(state->Results.size() + picked.size());
    const std::string& root = DriveRootAsResolved(dir.Drive);
    for (size_t k = 0; k < picked.size(); ++k) {
        if (!present[k] || !MaskAdmits(infos[k].Attr, attr)) continue; // gone meanwhile, or masked
        // A link that leads out of the drive is not there at all.
        if (infos[k].Link &&
            !StaysInsideDrive(root, JoinHost(dir.HostPath, names->Host[picked[k]]))) {
            ++state->LeftOut;
            continue;
        }
        const size_t i = picked[k];
        state->Results.push_back(FindState::Result{
            names->Dos[i], infos[k].Attr, infos[k].Size, infos[k].Time,
            HostIdentity{names->Host[i], uint64_t(infos[k].Dev), uint64_t(infos[k].Ino),
                         infos[k].Stamp}});
    }
    close(dirFd);
    rec.State = std::move(state);
    return Deliver(rec);
}

int FindHostEntry(const std::string& dosDir, const std::string& hostName, SearchRec& rec) {
    ClearHostError();
    FindClose(rec);
    ResolvedPath dir;
    int rc = ResolveDosFolder(dosDir, dir);
    if (rc) return rc;
    if (hostName.empty() || hostName.find('/') != std::string::npos ||
        IsReplacingTemporary(hostName))
        return deFileNotFound;
    // A new entry of that name would be one DOS name with an entry spelled
    // so but for case: that entry is the one a copy meets.
    std::string name = hostName, twin;
    HostEntryInfo info;
    if (StatHostEntry(AT_FDCWD, JoinHost(dir.HostPath, name).c_str(), info) != 0) {
        if (!FindTwin(dir.HostPath, name, twin)) return deFileNotFound;
        name = twin;
        if (StatHostEntry(AT_FDCWD, JoinHost(dir.HostPath, name).c_str(), info) != 0)
            return deFileNotFound;
    }
    const std::string path = JoinHost(dir.HostPath, name);
    if (info.Link && !StaysInsideDrive(DriveRootAsResolved(dir.Drive), path)) return deFileNotFound;
    rec.Name = DosNameIn(dir.HostPath, name);
    rec.Attr = info.Attr;
    rec.Size = info.Size;
    rec.Time = info.Time;
    rec.Host = HostIdentity{name, uint64_t(info.Dev), uint64_t(info.Ino), info.Stamp};
    return deOk;
}

int FindNext(SearchRec& rec) {
    if (!rec.State) return deNoMoreFiles;
    return Deliver(rec);
}

void FindClose(SearchRec& rec) {
    rec.State.reset();
}
