#pragma once
// Whole files at once: the editor's safe save and reading a file into memory.

#include <cstddef>
#include <string>

// Writes data to a new file beside the old one, flushes it to the disk, gives
// it the old file's permissions and only then puts it in the old file's place.
// On any failure the old file is as it was, no temporary file is left, and
// the result (a DOS code) and reason (English, with the host's word for it)
// say what failed.
int SaveFileReplacing(const std::string& dosPath, const void* data, size_t size,
                      std::string& reason);

class ReplacingFile;
// The rest of such a save once `out` was begun with result rc: the bytes,
// the flush and the commit.
int FinishReplacing(ReplacingFile& out, int rc, const void* data, size_t size, std::string& reason);

int ReadWholeFile(const std::string& dosPath, std::string& bytes);
