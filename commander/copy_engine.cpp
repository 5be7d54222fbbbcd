#include "commander/copy_engine.h"

#include <vector>

#include "commander/progress_dialog.h"
#include "dialogs/message_boxes.h"
#include "platform/dos/dos.h"
#include "platform/dos/file_buffer.h"

namespace {

void CopyError(const std::string& msg) {
    TProgressAside aside;
    ErrorBox(msg);
}

// Every kilobyte counts as one full step, as the bar always counted it.
void StepBytes(uint32_t bytes) {
    const uint32_t steps = (bytes + CopyChunkSize - 1) / CopyChunkSize;
    StepProgress(steps == 0 ? 1 : steps);
}

std::string KeptReason(uint8_t attr) {
    if (attr & faReadOnly) return "It is read-only.";
    if (attr & (faHidden | faSysFile)) return "It is a hidden or system file.";
    return "It is not a plain file.";
}

} // namespace

std::string CopyTargetName(const HostIdentity& entry, const std::string& dosName, bool folder) {
    const std::string& host = entry.Name;
    const bool usable = folder ? IsCreatableName(host) : !host.empty();
    if (!usable || host.find('\\') != std::string::npos) return dosName;
    return host;
}

bool CopyFileData(const std::string& src, const HostIdentity& srcEntry, const TCopyTarget& dst,
                  int32_t size, bool move, TMoveOutcome* outcome) {
    if (outcome) *outcome = TMoveOutcome{};
    if (LowMemory()) {
        CopyError("Not Enought Memory!");
        return false;
    }
    const std::string shown = dst.Shown();

    DosFile in;
    const int opened = in.Open(src, fmRead, &srcEntry);
    if (opened == deFileNotFound && dst.MayVanish && outcome) {
        outcome->Vanished = true;
        return false;
    }
    if (opened != deOk) {
        CopyError("Cannot Open\r\n" + src);
        return false;
    }
    const uint8_t attr = in.OpenedAttr();
    ReplacingFile out;
    const int begun = out.BeginHostName(dst.Dir, dst.HostName, dst.Replace ? rrSame : rrAbsent,
                                        dst.Replace ? &dst.Existing : nullptr);
    if (begun != deOk) {
        in.Close();
        // A drive that went away must not look like a file that would not be made.
        CopyError("Cannot Create\r\n" + shown + (begun == deDriveNotReady ? "\r\n" + out.Reason() : ""));
        return false;
    }

    // The caller's size may be stale (the listing is older than the file);
    // cutting a grown file at the old size and then erasing the source on
    // a move would lose its end.
    int64_t remaining = size;
    if (in.IsOpen()) remaining = in.OpenedSize();

    // Kept from copy to copy: a tree copy would otherwise map and unmap a
    // megabyte for every file. Used only where the kernel cannot copy.
    static std::vector<char, FileBufferAllocator<char>> buffer;
    if (buffer.empty()) buffer.resize(CopyBlockSize);
    do {
        const uint32_t block =
            remaining < CopyBlockSize ? static_cast<uint32_t>(remaining) : CopyBlockSize;
        remaining -= block;
        uint32_t done = 0;
        bool readShort = false;
        const int rc = out.CopyFrom(in, block, done, readShort, buffer.data(), CopyBlockSize);
        if (readShort || rc == deDiskRead) {
            in.Close();
            CopyError("Error Reading\r\n" + src);
            return false;
        }
        if (rc != deOk || done != block) {
            in.Close();
            CopyError("Error Writing\r\n" + shown);
            return false;
        }
        StepBytes(block);
    } while (remaining > 0);
    in.Close();

    const int committed = out.Commit(false);
    if (committed != deOk) {
        CopyError((committed == deDiskWrite ? "Error Writing\r\n" : "Cannot Create\r\n") + shown);
        return false;
    }

    if (move) {
        bool kept = true;
        std::string why = KeptReason(attr);
        if (attr == faArchive) {
            kept = Erase(src, &srcEntry) != deOk;
            why = LastHostError().empty() ? "It cannot be erased." : LastHostError() + ".";
        }
        if (outcome && kept) *outcome = TMoveOutcome{true, why};
    }
    return true;
}
