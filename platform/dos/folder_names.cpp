#include "platform/dos/folder_names.h"

#include "platform/dos/host_path.h"
#include "platform/dos/names.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

uint64_t UpperKey(const std::string& name) {
    return std::hash<std::string>{}(DosUpper(name));
}

} // namespace

void FolderNames::Index() const {
    if (Indexed) return;
    DosKeys.resize(Host.size());
    HostKeys.resize(Host.size());
    for (size_t i = 0; i < Host.size(); ++i) {
        DosKeys[i] = {UpperKey(Dos[i]), uint32_t(i)};
        HostKeys[i] = {UpperKey(Host[i]), uint32_t(i)};
    }
    std::sort(DosKeys.begin(), DosKeys.end());
    std::sort(HostKeys.begin(), HostKeys.end());
    Indexed = true;
}

template <class F>
void FolderNames::Matches(const Keys& keys, const std::string& up, F&& found) const {
    const uint64_t key = std::hash<std::string>{}(up);
    const bool dos = &keys == &DosKeys;
    for (auto it = std::lower_bound(keys.begin(), keys.end(), std::make_pair(key, uint32_t(0)));
         it != keys.end() && it->first == key; ++it)
        if (DosUpper(dos ? Dos[it->second] : Host[it->second]) == up && !found(long(it->second)))
            return;
}

long FolderNames::ByDos(const std::string& dosName) const {
    Index();
    long at = -1;
    Matches(DosKeys, DosUpper(dosName), [&](long i) {
        at = i;
        return false;
    });
    return at;
}

long FolderNames::ByHost(const std::string& hostName) const {
    auto exact = std::lower_bound(Host.begin(), Host.end(), hostName);
    return exact != Host.end() && *exact == hostName ? long(exact - Host.begin()) : -1;
}

long FolderNames::Lookup(const std::string& typed) const {
    if (IsValid83(typed)) return ByDos(typed);
    if (const long i = ByHost(typed); i >= 0) return i;
    // The one entry spelled so but for case; several are no answer.
    Index();
    long at = -1;
    int seen = 0;
    Matches(HostKeys, DosUpper(typed), [&](long i) {
        at = i;
        return ++seen < 2;
    });
    return seen == 1 ? at : -1;
}

long FolderNames::Twin(const std::string& name) const {
    Index();
    long at = -1;
    Matches(HostKeys, DosUpper(name), [&](long i) {
        at = i;
        return false;
    });
    return at;
}

const std::string* AliasBook::DosFor(const std::string& host) const {
    if (First)
        if (const long i = First->ByHost(host); i >= 0) return &First->Dos[size_t(i)];
    auto known = DosOf.find(host);
    return known == DosOf.end() ? nullptr : &known->second;
}

const std::string* AliasBook::HolderFor(const std::string& dosUpper) const {
    if (First)
        if (const long i = First->ByDos(dosUpper); i >= 0) return &First->Host[size_t(i)];
    auto holder = HolderOf.find(dosUpper);
    return holder == HolderOf.end() ? nullptr : &holder->second;
}

namespace {

// The DOS names of hosts (byte order) from a book that has read the folder
// before, the book updated: later entries take the lowest alias number
// never held there.
std::vector<std::string> AssignLaterDosNames(AliasBook& book,
                                             const std::vector<std::string>& hosts) {
    std::vector<std::string> dos(hosts.size());
    // Names shown now, so that a newcomer cannot take one, even one whose
    // entry came back under a name the book knew.
    std::vector<size_t> fresh;
    for (size_t i = 0; i < hosts.size(); ++i) {
        if (const std::string* known = book.DosFor(hosts[i]))
            dos[i] = *known;
        else
            fresh.push_back(i);
    }
    if (fresh.empty()) return dos;
    // A name is free for a host entry when no entry of the folder has held
    // it and no other host name there is spelled so (typed back, that host
    // name would win).
    std::unordered_map<std::string, const std::string*> hostUpper;
    hostUpper.reserve(hosts.size());
    for (const std::string& h : hosts) hostUpper.emplace(DosUpper(h), &h);
    auto freeFor = [&](const std::string& candidate, const std::string& host) {
        const std::string up = DosUpper(candidate);
        const std::string* holder = book.HolderFor(up);
        if (holder && *holder != host) return false;
        auto spelled = hostUpper.find(up);
        return spelled == hostUpper.end() || *spelled->second == host;
    };
    for (size_t i : fresh) {
        const std::string& host = hosts[i];
        std::string name;
        if (IsValid83(host) && freeFor(host, host)) {
            name = host;
        } else {
            for (unsigned n = 1; name.empty(); ++n) {
                std::string candidate = AliasWithNumber(host, n);
                if (freeFor(candidate, host)) name = candidate;
            }
        }
        dos[i] = name;
        book.DosOf.emplace(host, name);
        book.HolderOf.emplace(DosUpper(name), host);
    }
    return dos;
}

} // namespace

std::vector<std::string> AssignStableDosNames(AliasBook& book,
                                              const std::vector<std::string>& hosts) {
    if (!book.Empty()) return AssignLaterDosNames(book, hosts);
    auto first = std::make_shared<FolderNames>();
    first->Host = hosts;
    first->Dos = AssignDosNames(hosts);
    book.First = first;
    return first->Dos;
}

std::shared_ptr<const FolderNames> MakeFolderNames(std::vector<std::string> sortedHost,
                                                   AliasBook* book) {
    // A folder read again as it was shows the names of the first reading:
    // one copy of them, whatever holds it.
    if (book && book->First && book->First->Host == sortedHost) return book->First;
    auto names = std::make_shared<FolderNames>();
    if (book && book->Empty()) {
        names->Dos = AssignDosNames(sortedHost);
        names->Host = std::move(sortedHost);
        book->First = names;
        return names;
    }
    names->Dos = book ? AssignLaterDosNames(*book, sortedHost) : AssignDosNames(sortedHost);
    names->Host = std::move(sortedHost);
    return names;
}

bool IsReplacingTemporary(const std::string& hostName) {
    return hostName.compare(0, std::strlen(ReplacingTemporaryPrefix), ReplacingTemporaryPrefix) ==
           0;
}

namespace {

struct CacheEntry {
    std::string Dir;
    dev_t Dev;
    ino_t Ino;
    struct timespec Mtime;
    std::shared_ptr<const FolderNames> Names;
};

constexpr size_t kCacheSize = 8;
std::vector<CacheEntry> Cache;

// By the folder's device and inode: the same folder reached through two
// drive letters, a link or a mount shows the same names.
std::map<std::pair<dev_t, ino_t>, AliasBook> Books;

bool SameTime(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// A folder's change time has the file system's coarse granularity: a change
// made in the same tick as our read would leave it equal. So a listing is
// kept only when the folder had not changed for a while before it was read.
bool SettledLongEnough(const struct stat& st) {
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec - st.st_mtim.tv_sec > 2;
}

void Store(const std::string& dir, const struct stat& st,
           std::shared_ptr<const FolderNames> names) {
    if (!SettledLongEnough(st)) return;
    for (auto& e : Cache)
        if (e.Dir == dir) {
            e = CacheEntry{dir, st.st_dev, st.st_ino, st.st_mtim, std::move(names)};
            return;
        }
    if (Cache.size() >= kCacheSize) Cache.erase(Cache.begin());
    Cache.push_back(CacheEntry{dir, st.st_dev, st.st_ino, st.st_mtim, std::move(names)});
}

} // namespace

std::shared_ptr<const FolderNames> ReadFolderNames(const std::string& hostDir, int& err, int dirFd,
                                                   struct stat* seen) {
    err = 0;
    auto keep = [](std::vector<std::string>& hosts, const char* name) {
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return;
        if (IsReplacingTemporary(name)) return;
        hosts.emplace_back(name);
    };
    struct stat st {};
    std::vector<std::string> hosts;
    if (dirFd >= 0) {
        // A folder open already is read straight from its descriptor: no
        // second walk down its path, and none of the calls a second
        // descriptor and a directory stream would cost in every folder of a
        // tree.
        if (fstat(dirFd, &st) != 0) {
            err = errno;
            return nullptr;
        }
        alignas(dirent64) char buf[32768];
        for (;;) {
            const ssize_t n = getdents64(dirFd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                err = errno;
                return nullptr;
            }
            if (n == 0) break;
            for (ssize_t at = 0; at < n;) {
                const auto* de = reinterpret_cast<const dirent64*>(buf + at);
                at += de->d_reclen;
                keep(hosts, de->d_name);
            }
        }
    } else {
        DIR* d = opendir(hostDir.c_str());
        if (!d) {
            err = errno;
            return nullptr;
        }
        if (fstat(dirfd(d), &st) != 0) {
            err = errno;
            closedir(d);
            return nullptr;
        }
        while (struct dirent* de = readdir(d)) keep(hosts, de->d_name);
        closedir(d);
    }
    if (seen) *seen = st;
    std::sort(hosts.begin(), hosts.end());
    hosts.shrink_to_fit(); // kept for the life of the program, in the alias book
    return MakeFolderNames(std::move(hosts), &Books[{st.st_dev, st.st_ino}]);
}

namespace {

// What FindTwin keeps of a folder: the upper-cased host names as hashes,
// sorted (a few bytes an entry, even for a folder of 200,000).
struct TwinIndex {
    std::string Dir;
    dev_t Dev;
    ino_t Ino;
    struct timespec Mtime;
    std::vector<uint64_t> Upper;
};
std::vector<TwinIndex> Twins;
constexpr size_t kTwinIndexes = 4;

} // namespace

bool FindTwin(const std::string& hostDir, const std::string& name, std::string& twin, int* err) {
    if (err) *err = 0;
    struct stat st {};
    if (stat(hostDir.c_str(), &st) != 0) {
        if (err) *err = errno;
        return false;
    }
    TwinIndex* index = nullptr;
    for (auto& t : Twins)
        if (t.Dir == hostDir) index = &t;
    if (!index || index->Dev != st.st_dev || index->Ino != st.st_ino ||
        !SameTime(index->Mtime, st.st_mtim)) {
        int readErr = 0;
        auto names = ReadFolderNames(hostDir, readErr);
        if (!names) {
            if (err) *err = readErr;
            return false;
        }
        if (!index) {
            if (Twins.size() >= kTwinIndexes) Twins.erase(Twins.begin());
            Twins.push_back(TwinIndex{});
            index = &Twins.back();
        }
        index->Dir = hostDir;
        index->Dev = st.st_dev;
        index->Ino = st.st_ino;
        index->Mtime = st.st_mtim;
        index->Upper.clear();
        index->Upper.reserve(names->Host.size());
        for (const std::string& h : names->Host) index->Upper.push_back(UpperKey(h));
        std::sort(index->Upper.begin(), index->Upper.end());
    }
    if (!std::binary_search(index->Upper.begin(), index->Upper.end(), UpperKey(name)))
        return false;
    // Rare: the folder itself says which entry it is.
    int readErr = 0;
    auto names = GetFolderNames(hostDir, readErr);
    if (!names) {
        if (err) *err = readErr;
        return false;
    }
    const long i = names->Twin(name);
    if (i < 0 || names->Host[size_t(i)] == name) return false;
    twin = names->Host[size_t(i)];
    return true;
}

void NoteEntryMade(const std::string& hostDir, const std::string& name) {
    for (auto& t : Twins) {
        if (t.Dir != hostDir) continue;
        struct stat st {};
        if (stat(hostDir.c_str(), &st) != 0) return;
        const uint64_t h = UpperKey(name);
        t.Upper.insert(std::upper_bound(t.Upper.begin(), t.Upper.end(), h), h);
        t.Mtime = st.st_mtim;
        return;
    }
}

bool ShownAsItself(const struct stat& folder, const std::string& hostName) {
    auto book = Books.find({folder.st_dev, folder.st_ino});
    if (book == Books.end()) return false;
    const std::string* holder = book->second.HolderFor(DosUpper(hostName));
    return holder && *holder == hostName;
}

void ForgetAliasBooks() {
    Books.clear();
    Cache.clear();
    Twins.clear();
    ForgetResolvedFolders();
}

std::shared_ptr<const FolderNames> GetFolderNames(const std::string& hostDir, int& err) {
    err = 0;
    struct stat st {};
    if (stat(hostDir.c_str(), &st) != 0) {
        err = errno;
        return nullptr;
    }
    for (auto& e : Cache)
        if (e.Dir == hostDir && e.Dev == st.st_dev && e.Ino == st.st_ino &&
            SameTime(e.Mtime, st.st_mtim))
            return e.Names;
    auto names = ReadFolderNames(hostDir, err);
    if (names) Store(hostDir, st, names);
    return names;
}

void RememberFolderNames(const std::string& hostDir, std::shared_ptr<const FolderNames> names,
                         const struct stat& seen) {
    Store(hostDir, seen, std::move(names));
}

void ForgetFolderNames() {
    Cache.clear();
    ForgetResolvedFolders();
}

void ForgetFolderNames(const std::string& hostDir) {
    for (auto it = Cache.begin(); it != Cache.end(); ++it)
        if (it->Dir == hostDir) {
            Cache.erase(it);
            return;
        }
}

std::string DosNameIn(const std::string& hostDir, const std::string& hostName) {
    int err = 0;
    auto names = GetFolderNames(hostDir, err);
    if (!names) return hostName;
    auto it = std::lower_bound(names->Host.begin(), names->Host.end(), hostName);
    if (it != names->Host.end() && *it == hostName)
        return names->Dos[size_t(it - names->Host.begin())];
    return hostName;
}
