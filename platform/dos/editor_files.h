#pragma once
// What an editor needs of its file beyond reading it and a replacing save:
// how the file stood when it was loaded (so that a save never writes over
// what another program did meanwhile), an in-place save for a file that has
// more than one name, and the recovery files written when the program is
// ended with unsaved edits.
#include <cstddef>
#include <cstdint>
#include <string>

struct FileStamp {
    bool Exists = false;
    uint64_t Dev = 0, Ino = 0;
    int64_t Size = 0;
    int64_t MTimeNs = 0; // modification time, nanoseconds since the epoch
    uint64_t Links = 0;  // names the file has
    bool SameEntry(const FileStamp& o) const {
        return Exists && o.Exists && Dev == o.Dev && Ino == o.Ino;
    }
    // Nothing about the file changed: the same entry, size and time, or absent both times.
    bool Unchanged(const FileStamp& o) const {
        return Exists == o.Exists &&
               (!Exists || (SameEntry(o) && Size == o.Size && MTimeNs == o.MTimeNs));
    }
};

// The stamp of the file a DOS path names (a link followed). A missing file
// gives Exists false and file not found; any other failure its DOS code.
int GetFileStamp(const std::string& dosPath, FileStamp& stamp);

// Writes data over the existing file's own bytes, so that every name of it
// sees the new text. Its old text is first kept in a backup beside it
// (NAME.bak, NAME.bak.1, ...; never over another file, written by a
// replacing write), which is removed once the new text is on the disk. A
// new text that cannot be written whole (a full disk) leaves the old one in
// place where it can be put back, else the backup stays and reason names it.
int SaveFileInPlace(const std::string& dosPath, const void* data, size_t size, std::string& reason);

// Writes data to a new recovery file beside the file dosPath names (which
// need not exist): NAME.save, else NAME.save.1, NAME.save.2, ...; never over
// any file. recovery receives its DOS path, every component by its host
// name (which reaches it as long as it is there; an alias may come to mean
// another entry once others come and go). 0 or a DOS code.
int SaveRecoveryFile(const std::string& dosPath, const void* data, size_t size,
                     std::string& recovery);
