#pragma once
// The engine under every copy and move of the commander: the bytes of one
// file to another, stepping the progress window by the kilobyte, and for a
// move the source erased afterwards.
#include <cstdint>
#include <string>

#include "platform/dos/host_identity.h"

// What one step of the progress window stands for.
constexpr uint32_t CopyChunkSize = 1024;
// What moves at once: large blocks keep a copy at the speed of the disk.
constexpr uint32_t CopyBlockSize = 1u << 20;

// Where a copy goes: a folder and the host name the new file gets there
// (the source's own, so a long name stays long). A name that is taken is
// replaced only when the operator agreed to replace that very entry.
struct TCopyTarget {
    std::string Dir;      // DOS folder, ending in "\"
    std::string HostName; // the name made there
    bool Replace = false;
    HostIdentity Existing; // the entry agreed to, when Replace
    // A file of a tree walk: one gone since it was listed is counted by the
    // walk (TMoveOutcome::Vanished), not an error of its own.
    bool MayVanish = false;
    std::string Shown() const { return Dir + HostName; }
};

// How a move ended for its source.
struct TMoveOutcome {
    bool SourceKept = false;
    std::string Why; // why it stayed, for the operator
    bool Vanished = false; // the source was gone (MayVanish): nothing done
};

// Copies the listed entry src (a full DOS name bound to srcEntry) to dst.
// Size is what the caller's listing reported; the file is copied whole as it
// stands when opened, so a file that grew since is not cut short. The new
// bytes take the target's place only when complete: a failure or a signal
// leaves the old target (or none). When moving, src is erased after a good
// copy, but only a plain file (attribute exactly 20h); outcome says whether
// it stayed. Every failure shows its error box and returns false.
bool CopyFileData(const std::string& src, const HostIdentity& srcEntry, const TCopyTarget& dst,
                  int32_t size, bool move, TMoveOutcome* outcome = nullptr);

// The name a copy gives to an entry listed as dosName: its host name, unless
// that cannot stand in a DOS path (then the alias it was listed by). A file
// is made by its host name, which keeps whatever the host can hold (control
// characters too); a folder is made through its DOS path, which takes only
// what an operator could type.
std::string CopyTargetName(const HostIdentity& entry, const std::string& dosName,
                           bool folder = false);
