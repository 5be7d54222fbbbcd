#pragma once
// For platform/ only: the host names of one folder with the DOS names they
// are shown by, kept for a while so that a walk over a folder does not read
// it again for every name it looks up.

#include <cstdint>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unordered_map>
#include <utility>
#include <vector>

struct FolderNames {
    std::vector<std::string> Host; // byte order
    std::vector<std::string> Dos;  // parallel to Host

    // The entry a typed name reaches. A valid 8.3 name is a DOS name: it
    // reaches the entry listed under it (ignoring case) and no other, even
    // one whose host name is spelled so (a twin listed by its alias). Any
    // other name reaches the host entry of exactly that name, else the one
    // entry equal to it ignoring case. Returns the index or -1.
    long Lookup(const std::string& typed) const;
    // An entry whose host name equals name ignoring case, or -1: a new entry
    // of that name would be a second host entry under one DOS name.
    long Twin(const std::string& name) const;
    // The entry shown under dosName (ignoring case), or -1.
    long ByDos(const std::string& dosName) const;
    // The entry of exactly that host name, or -1.
    long ByHost(const std::string& hostName) const;

private:
    // Built on the first lookup: a directory search never needs them. The
    // upper-case names' hashes with the entry, sorted: 16 bytes an entry
    // where tables of strings took hundreds in a folder of 200,000.
    using Keys = std::vector<std::pair<uint64_t, uint32_t>>;
    void Index() const;
    // The entries of keys whose name (by nameOf) is up in upper case, first
    // in byte order first.
    template <class F> void Matches(const Keys& keys, const std::string& up, F&& found) const;
    mutable bool Indexed = false;
    mutable Keys DosKeys, HostKeys;
};

// The DOS names a folder has given, kept for the life of the program: an
// alias stays with its host entry, and one whose entry vanished is given to
// no other, so a name on a screen always means what it meant when shown.
// The folder's first reading is the book itself (shared with the listing
// while the folder is as it was); only names given since are kept apart.
struct AliasBook {
    std::shared_ptr<const FolderNames> First;
    std::unordered_map<std::string, std::string> DosOf;    // host name -> DOS name
    std::unordered_map<std::string, std::string> HolderOf; // DOS name, upper case -> host name
    // No name given yet (a folder read empty has given none).
    bool Empty() const { return (!First || First->Host.empty()) && DosOf.empty(); }
    const std::string* DosFor(const std::string& host) const;
    const std::string* HolderFor(const std::string& dosUpper) const;
};

// Builds the lookup tables over names already in byte order; with a book,
// names it knows keep theirs and new ones get names no entry has held.
std::shared_ptr<const FolderNames> MakeFolderNames(std::vector<std::string> sortedHost,
                                                   AliasBook* book = nullptr);

// The DOS names for sortedHost (byte order) that book allows, the book
// updated: the first reading of a folder names its entries in byte order,
// later entries take the lowest alias number never held there.
std::vector<std::string> AssignStableDosNames(AliasBook& book,
                                              const std::vector<std::string>& sortedHost);

// The names of hostDir read afresh, the cache neither asked nor filled. On
// failure returns null with errno's value in err. A caller that has the
// folder open already passes its descriptor (not taken over; it is read
// from where it stands, the start for one just opened), and gets what the
// folder looked like when read in `seen`.
std::shared_ptr<const FolderNames> ReadFolderNames(const std::string& hostDir, int& err,
                                                   int dirFd = -1, struct stat* seen = nullptr);

// The names of hostDir, from the cache when the folder has not changed since.
// On failure returns null with errno's value in err.
std::shared_ptr<const FolderNames> GetFolderNames(const std::string& hostDir, int& err);

// A listing read by someone else (the directory search) offered to the
// cache; `seen`: the folder when it was read.
void RememberFolderNames(const std::string& hostDir, std::shared_ptr<const FolderNames> names,
                         const struct stat& seen);

// Names of the program's own temporaries (a replacing write in progress):
// no listing or lookup ever shows them.
bool IsReplacingTemporary(const std::string& hostName);
constexpr const char* ReplacingTemporaryPrefix = ".vdtmp-";

// Whether the folder (as stat gave it) has shown hostName as its DOS name
// before: an alias stays with its entry for the life of the program, so
// that name still reaches that entry, without reading the folder again.
bool ShownAsItself(const struct stat& folder, const std::string& hostName);

// The host name of an entry of hostDir spelled as name but for case (not
// name itself), in twin. A copy into a big folder asks for every file, so
// the folder is read again only when it changed in a way NoteEntryMade was
// not told of.
// False with errno's value in *err when the folder could not be read.
bool FindTwin(const std::string& hostDir, const std::string& name, std::string& twin,
              int* err = nullptr);
// The program made name in hostDir.
void NoteEntryMade(const std::string& hostDir, const std::string& name);

// Forgets every alias book as well (tests that start over).
void ForgetAliasBooks();

// Called by every service that changes a folder (with that folder), and
// with no folder when everything may have changed.
void ForgetFolderNames();
void ForgetFolderNames(const std::string& hostDir);

// The DOS name hostName shows in hostDir (the name itself when it cannot be
// read).
std::string DosNameIn(const std::string& hostDir, const std::string& hostName);
