#include "commander/hex_viewer.h"

#include <algorithm>
#include <cstring>

#include "commander/commander_views.h"
#include "commander/file_panel.h"
#include "dialogs/message_boxes.h"
#include "dialogs/text_routines.h"
#include "platform/dos/dos.h"
#include "platform/ui/desktop.h"
#include "platform/ui/dialog.h"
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

static int LinesOf(int32_t size) {
    // A file of 0 bytes is never dumped; 1 to 16 bytes make one line.
    return size <= 0 ? 0 : static_cast<int>((static_cast<int64_t>(size) + 15) / 16);
}

THexDumpList::THexDumpList(const TRect& bounds, TScrollBar* vScrollBar, DosFile& file, int32_t size)
    : TListViewer(bounds, 1, nullptr, vScrollBar), File(file), FileBytes(size) {
    SetRange(LinesOf(size));
    if (Range > 0) FocusItem(0);
}

void THexDumpList::LoadPage(int64_t first) {
    PageFirst = first;
    const int64_t from = first * 16;
    const int64_t want = std::min<int64_t>(int64_t{PageLines} * 16, FileBytes - from);
    Page.assign(static_cast<std::size_t>(std::max<int64_t>(want, 0)), 0);
    uint32_t done = 0;
    // A file that shrank while it is shown gives 00 for what is gone, as
    // bytes past the end do.
    if (want > 0 && File.Seek(from) == deOk)
        File.BlockRead(Page.data(), static_cast<uint32_t>(want), done);
    std::fill(Page.begin() + done, Page.end(), 0);
}

std::string THexDumpList::GetText(int item, int) {
    if (item < 0 || item >= Range) return {};
    const int64_t first = item - item % PageLines;
    if (first != PageFirst) LoadPage(first);
    uint8_t bytes[16] = {};
    const std::size_t at = static_cast<std::size_t>(item - first) * 16;
    if (at < Page.size())
        std::memcpy(bytes, Page.data() + at, std::min<std::size_t>(16, Page.size() - at));
    return HexDumpLine(static_cast<int32_t>(int64_t{item} * 16), bytes);
}

int OpenViewedFile(const TFilePanel&, const TFileEntry& entry, const std::string& full,
                   DosFile& file) {
    // The entry shown, or nothing: a name that now leads to another file
    // gives file not found.
    return file.Open(full, fmRead, &entry.Host);
}

void ViewHex() {
    std::string full;
    TFileEntry* entry = nullptr;
    if (!ViewableFile(full, entry) || !Desktop) return;
    DosFile file;
    if (OpenViewedFile(*SelectedPanel(), *entry, full, file) != deOk) {
        ErrorBox("Cannot Open\r\n" + full);
        return;
    }
    // The dump covers the size the listing showed. A file that has shrunk
    // since is said so once and shown as it is now.
    int32_t size = entry->Size;
    int32_t now = 0;
    if (file.FileSize(now) != deOk || now < size) {
        ErrorBox("Error Reading\r\n" + full);
        size = std::max(0, std::min(size, now));
    }
    auto* dialog = new TDialog(TRect(0, 0, 80, 23), full);
    auto* bar = new TScrollBar(TRect(78, 1, 79, 22));
    dialog->Insert(bar);
    dialog->Insert(new THexDumpList(TRect(1, 1, 78, 22), bar, file, size));
    Desktop->ExecView(dialog);
    delete dialog;
}
