#pragma once
// A file written on the operator's behalf: the new bytes go to a hidden
// temporary in the target's folder, which takes the target's place only when
// complete. Until then the old file (or no file) is what the name means; an
// error, a full disk or a signal leaves it so and removes the temporary.

#include "platform/dos/files.h"
#include "platform/dos/host_identity.h"

#include <cstdint>
#include <string>

// As on a file system without unnamed files (network shares, some USB
// sticks): every temporary gets a name. For tests of that path.
void ReplacingFilesUseNamedTemporaries(bool named);

// Removes what writers that no longer run left in a DOS folder (the
// program's own, at start); a write does so in its folder by itself.
void RemoveOrphanedTemporaries(const std::string& dosDir);

enum ReplaceRule {
    rrAny,    // whatever the name holds when the file is complete is replaced
    rrAbsent, // the name must still be free: a file that appeared meanwhile stays
    rrSame,   // the name must still hold the entry the operator was asked about
};

class ReplacingFile {
public:
    ReplacingFile() = default;
    ~ReplacingFile(); // abandons what was not committed
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // The file a DOS path names (its last component looked up as DOS looks
    // names up; a new one is created as typed).
    int Begin(const std::string& dosPath, ReplaceRule rule = rrAny,
              const HostIdentity* expect = nullptr);
    // The file of exactly that host name in a DOS folder: a copy keeps the
    // source's own name rather than the alias it was listed by.
    int BeginHostName(const std::string& dosDir, const std::string& hostName, ReplaceRule rule,
                      const HostIdentity* expect = nullptr);
    // One of the program's own files, at a host path with no link left on
    // its name: no drive holds it, so none confines it.
    int BeginOwnFile(const std::string& hostPath);

    // Fewer bytes than asked with result 0 on a full disk, as DosFile does.
    int Write(const void* buf, uint32_t count, uint32_t& done);
    // The next count bytes of an open file, copied in the kernel where it
    // can (no trip through our memory), else through buf of bufSize bytes.
    // readShort: the source ended first; otherwise done < count is a full disk.
    int CopyFrom(DosFile& in, uint32_t count, uint32_t& done, bool& readShort, char* buf,
                 uint32_t bufSize);

    // Puts the new file in the target's place, with the old one's
    // permissions; flush: on the disk first (a file the program depends on).
    int Commit(bool flush);
    void Abandon();

    bool IsOpen() const { return Fd >= 0; }
    // What failed, in English with the host's word for it.
    const std::string& Reason() const { return Why; }

private:
    int Start(int drive, const std::string& hostDir, const std::string& leaf, bool leafExists,
              ReplaceRule rule, const HostIdentity* expect);
    int Fail(int code, const std::string& what, int err = 0);

    int Fd = -1;
    int DirFd = -1;
    bool Unnamed = false; // an O_TMPFILE file: nothing to remove if we die
    bool DirHeld = false;   // DirFd is the folder an EraseBatch holds: not ours to close
    bool ModeGiven = false; // the named temporary was made with its final mode
    bool KernelCopy = true;
    std::string TempName; // the named temporary in the folder, when not unnamed
    int Slot = -1;        // its place among those removed on a signal
    std::string Folder;   // host folder of the target
    std::string Leaf;     // host name of the target
    ReplaceRule Rule = rrAny;
    HostIdentity Expect;  // for rrSame
    unsigned Mode = 0666; // permissions the new file gets
    bool HaveOwner = false;
    unsigned Uid = 0, Gid = 0;
    std::string Why;
};
