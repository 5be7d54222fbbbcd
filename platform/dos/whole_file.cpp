#include "platform/dos/whole_file.h"

#include "platform/dos/attributes.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/files.h"
#include "platform/dos/folder_names.h"
#include "platform/dos/host_entry.h"
#include "platform/dos/host_error.h"
#include "platform/dos/host_path.h"
#include "platform/dos/names.h"
#include "platform/dos/replacing_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

int SaveFileReplacing(const std::string& dosPath, const void* data, size_t size,
                      std::string& reason) {
    reason.clear();
    ReplacingFile out;
    return FinishReplacing(out, out.Begin(dosPath, rrAny), data, size, reason);
}

int FinishReplacing(ReplacingFile& out, int rc, const void* data, size_t size,
                    std::string& reason) {
    const char* p = static_cast<const char*>(data);
    size_t left = size;
    while (rc == deOk && left > 0) {
        const uint32_t chunk = left > (1u << 30) ? (1u << 30) : uint32_t(left);
        uint32_t done = 0;
        rc = out.Write(p, chunk, done);
        if (rc == deOk && done != chunk) rc = deDiskWrite;
        p += done;
        left -= done;
    }
    // Settings and programs the operator depends on go to the disk before
    // they take the old file's place.
    if (rc == deOk) rc = out.Commit(true);
    if (rc != deOk) reason = out.Reason();
    return rc;
}

int ReadWholeFile(const std::string& dosPath, std::string& bytes) {
    bytes.clear();
    DosFile f;
    int rc = f.Open(dosPath, fmRead);
    if (rc) return rc;
    constexpr uint32_t kChunk = 65536;
    for (;;) {
        size_t at = bytes.size();
        bytes.resize(at + kChunk);
        uint32_t got = 0;
        rc = f.BlockRead(bytes.data() + at, kChunk, got);
        bytes.resize(at + got);
        if (rc) {
            bytes.clear();
            return rc;
        }
        // A short block marks the end: 70000 bytes arrive as 65536 and 4464, while exactly 65536
        // need a second read that returns 0.
        if (got < kChunk) break;
    }
    return f.Close();
}
