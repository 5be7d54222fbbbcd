#include "commander/hex_viewer.h"

#include <cstring>

#include "commander/commander_views.h"
#include "commander/file_panel.h"
#include "dialogs/message_boxes.h"
#include "dialogs/text_routines.h"
#include "platform/dos/dos.h"
#include "platform/ui/collections.h"
#include "platform/ui/desktop.h"
#include "platform/ui/dialog.h"
#include "platform/ui/list_box.h"
#include "platform/ui/program.h"
#include "platform/ui/scroll_bar.h"

std::string HexDumpLine(int32_t offset, const uint8_t bytes[16]) {
    std::string line = HexStr8(offset);
    line += ' ';
    for (int i = 0; i < 16; ++i) {
        line += ' ';
        line += HexStr2(bytes[i]);
    }
    line += "  ";
    line.append(reinterpret_cast<const char*>(bytes), 16);
    return line;
}

// Reads the whole file into dump lines. Stops early with a message when
// memory runs low, when the list is full or when the file gives fewer bytes
// than it had when it was listed; what was read so far is still shown.
static void BuildDump(DosFile& file, int32_t size, const std::string& full, TCollection* lines) {
    int32_t offset = 0;
    int32_t remaining = size;
    do {
        uint8_t buf[16];
        std::memset(buf, 0, sizeof buf);
        uint32_t want = remaining > 16 ? 16u : static_cast<uint32_t>(remaining);
        remaining -= static_cast<int32_t>(want);
        uint32_t done = 0;
        int rc = file.BlockRead(buf, want, done);
        bool shortRead = rc != 0 || done < want;
        std::string line = HexDumpLine(offset, buf);
        offset += 16;
        if (LowMemoryTest && LowMemoryTest()) {
            ErrorBox("Not Enough Memory to Complete This Operation!");
            return;
        }
        if (done > 0 || !shortRead) {
            auto* item = new std::string(line);
            if (lines->Insert(item) < 0) {
                delete item;
                ErrorBox("Not Enough Memory to Complete This Operation!");
                return;
            }
        }
        if (shortRead) {
            ErrorBox("Error Reading\r\n" + full);
            return;
        }
    } while (remaining > 0);
}

void ViewHex() {
    std::string full;
    TFileEntry* entry = nullptr;
    if (!ViewableFile(full, entry) || !Desktop) return;
    DosFile file;
    if (file.Open(full, fmRead) != 0) {
        ErrorBox("Cannot Open\r\n" + full);
        return;
    }
    auto* dialog = new TDialog(TRect(0, 0, 80, 23), full);
    auto* bar = new TScrollBar(TRect(78, 1, 79, 22));
    dialog->Insert(bar);
    auto* list = new TListBox(TRect(1, 1, 78, 22), 1, bar);
    dialog->Insert(list);

    auto* lines = new TCollection(5, 5, true);
    BuildDump(file, entry->Size, full, lines);
    file.Close();

    list->NewList(lines);
    Desktop->ExecView(dialog);
    list->NewList(nullptr);
    delete dialog;
    delete lines;
}
