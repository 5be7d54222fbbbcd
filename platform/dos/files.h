#pragma once
// Files: open, create, block reads and writes, seek, close; erase, rename
// and the attribute byte.

#include "platform/dos/host_identity.h"

#include <cstdint>
#include <string>

enum DosOpenMode : int { fmRead = 0, fmWrite = 1, fmReadWrite = 2 };

// One open file. Every operation returns a DOS code. Not copyable; closes
// itself when it goes away.
class DosFile {
public:
    DosFile() = default;
    ~DosFile();
    DosFile(const DosFile&) = delete;
    DosFile& operator=(const DosFile&) = delete;
    DosFile(DosFile&& other) noexcept;
    DosFile& operator=(DosFile&& other) noexcept;

    // An existing file. Directories, devices, FIFOs, sockets and files of
    // 2 GiB or more are refused (access denied), and so is writing to a
    // read-only file. With an identity (a listed entry) the file opened is
    // that host entry, and file not found when the name now means another.
    int Open(const std::string& path, int mode, const HostIdentity* entry = nullptr);

    // Creates the file, or truncates the existing one it names, for reading
    // and writing. Refused (access denied) for a read-only file and for a
    // file that is open for reading here under any name: copying a file onto
    // itself would otherwise destroy it.
    int Create(const std::string& path);

    // Fewer bytes than asked leaves done < count with result 0, as DOS does
    // at the end of a file and on a full disk (LastHostError then names the
    // reason); only a failure of the device itself gives a code.
    int BlockRead(void* buf, uint32_t count, uint32_t& done);
    int BlockWrite(const void* buf, uint32_t count, uint32_t& done);

    int Seek(int64_t pos);
    int FilePos(int64_t& pos);
    int FileSize(int32_t& size);
    int Close();

    bool IsOpen() const { return Fd >= 0; }
    // The DOS attribute of the file when Open found it.
    uint8_t OpenedAttr() const { return Attr; }
    // Its size when opened.
    int32_t OpenedSize() const { return Size; }

private:
    int OpenOwn(const std::string& path); // one of the program's own files
    // A listed file to read while an EraseBatch holds its folder: by its name
    // there; kUseWholePath where that cannot decide.
    static constexpr int kUseWholePath = -1;
    int OpenHeld(const std::string& path, const HostIdentity& entry);
    // What an open found, kept; the file noted as open for reading.
    int Opened(const struct HostEntryInfo& st, uint8_t attr, bool reading);
    friend class ReplacingFile; // copies from our descriptor in the kernel
    int Fd = -1;
    bool Reading = false;
    uint64_t Dev = 0, Ino = 0;
    uint8_t Attr = 0;
    int32_t Size = 0;
};

// With an identity, as DosFile::Open: that entry or nothing is erased.
int Erase(const std::string& path, const HostIdentity* entry = nullptr);

// While one lives, Erase keeps open the folder it last erased a listed
// entry in, and erases the next one there by its name in that folder rather
// than walking its whole path twice: what a tree delete does for thousands
// of files. A listed file opened for reading and the folder a replacing
// write puts its file in are held the same way (a tree copy). The folders
// are closed when the batch goes, so that nothing held keeps a drive busy.
class EraseBatch {
public:
    EraseBatch();
    ~EraseBatch();
    EraseBatch(const EraseBatch&) = delete;
    EraseBatch& operator=(const EraseBatch&) = delete;
};

// Same drive only (17 otherwise); a target that exists is refused (5). The
// new name is created exactly as spelled. With an identity, as Erase.
int Rename(const std::string& oldPath, const std::string& newPath,
           const HostIdentity* entry = nullptr);

int GetFileAttr(const std::string& path, uint8_t& attr);

// 0 while the path still names that listed entry, 2 when it names another
// or none.
int CheckListedEntry(const std::string& path, const HostIdentity& entry);

// The whole size of a listed file, also past the 2 GiB - 1 a DOS size holds
// (a file that big cannot be opened; the operator is told its size).
int GetHostFileSize(const std::string& path, const HostIdentity& entry, int64_t& size);

// Only the read-only bit can be changed: it is the owner's write bit.
int SetFileAttr(const std::string& path, uint8_t attr);
