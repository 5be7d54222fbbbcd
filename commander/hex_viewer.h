#pragma once
// The hexadecimal dump of a file: 16 bytes a line, offset, hex pairs and
// the bytes themselves, in a list that fills the desktop. The lines are made
// from the file as they come into view, so a file of any size the DOS view
// allows (up to 2 GiB - 1) is shown whole in the same small memory.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos/files.h"
#include "platform/ui/list_viewer.h"

class TFilePanel;
struct TFileEntry;

// One line of 75 characters: offset in 8 hex digits, a space, " XX" for each
// byte, two spaces, the 16 bytes as they are.
std::string HexDumpLine(int32_t offset, const uint8_t bytes[16]);

// The dump of an open file of Size bytes; line I shows bytes 16 I to
// 16 I + 15, those past the end as 00. Reads a page of lines at a time from
// the file and keeps only that page.
class THexDumpList : public TListViewer {
public:
    THexDumpList(const TRect& bounds, TScrollBar* vScrollBar, DosFile& file, int32_t size);
    std::string GetText(int item, int maxLen) override;

    static constexpr int PageLines = 4096; // 64 KiB of the file

private:
    void LoadPage(int64_t first);

    DosFile& File;
    int32_t FileBytes;
    int64_t PageFirst = -1; // line of the page's first byte; -1: none read
    std::vector<uint8_t> Page;
};

// Opens the file of a listed entry for the dump, read only. The one place the
// viewer reaches the file through the entry, so the entry is checked here.
int OpenViewedFile(const TFilePanel& panel, const TFileEntry& entry, const std::string& full,
                   DosFile& file);

// Shows the focused file of the selected panel as a dump; nothing for an
// empty listing or a directory.
void ViewHex();
