#include "commander/copy_engine.h"

#include <vector>

#include "commander/progress_dialog.h"
#include "dialogs/message_boxes.h"
#include "platform/dos/dos.h"

namespace {

// A partial copy looks like a good one in the listing; a part program cut
// short must never be mistaken for the whole one.
void CopyError(const std::string& msg) {
    TProgressAside aside;
    ErrorBox(msg);
}

void DropPartialTarget(DosFile& out, const std::string& dst) {
    out.Close();
    Erase(dst);
}

} // namespace

bool CopyFileData(const std::string& src, const std::string& dst, int32_t size, bool move) {
    if (LowMemory()) {
        CopyError("Not Enought Memory!");
        return false;
    }
    std::vector<char> buffer(CopyChunkSize);

    uint8_t attr = 0;
    {
        SearchRec rec;
        if (FindFirst(src, faAnyFile, rec) == deOk) attr = rec.Attr;
        FindClose(rec);
    }

    DosFile in;
    if (in.Open(src, fmRead) != deOk) {
        CopyError("Cannot Open\r\n" + src);
        return false;
    }
    DosFile out;
    if (out.Create(dst) != deOk) {
        in.Close();
        CopyError("Cannot Create\r\n" + dst);
        return false;
    }

    // The caller's size may be stale (the listing is older than the file);
    // cutting a grown file at the old size and then erasing the source on
    // a move would lose its end.
    int64_t remaining = size;
    int32_t actual = 0;
    if (in.FileSize(actual) == deOk) remaining = actual;

    do {
        const uint32_t chunk =
            remaining < CopyChunkSize ? static_cast<uint32_t>(remaining) : CopyChunkSize;
        remaining -= chunk;
        uint32_t done = 0;
        if (in.BlockRead(buffer.data(), chunk, done) != deOk || done != chunk) {
            in.Close();
            DropPartialTarget(out, dst);
            CopyError("Error Reading\r\n" + src);
            return false;
        }
        if (out.BlockWrite(buffer.data(), chunk, done) != deOk || done != chunk) {
            in.Close();
            DropPartialTarget(out, dst);
            CopyError("Error Writing\r\n" + dst);
            return false;
        }
        StepProgress();
    } while (remaining > 0);

    in.Close();
    // A network file system may report a lost write only when the file is
    // closed: that is a failed write too.
    if (out.Close() != deOk) {
        Erase(dst);
        CopyError("Error Writing\r\n" + dst);
        return false;
    }

    if (move && attr == faArchive) Erase(src);
    return true;
}
