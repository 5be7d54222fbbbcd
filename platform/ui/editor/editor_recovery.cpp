/*
 * Saves unsaved text when the program ends in order and passes the names of the saved files to the
 * next start. InstallEditorRecovery sets the list file's name, which the other two functions read,
 * so it must run before them. The clean-up calls WriteRecoveryFiles, which appends to the list;
 * TakeNotedRecoveryFiles later reads and erases it.
 */
#include "platform/ui/editor/editor_recovery.h"

#include "platform/dos/append_file.h"
#include "platform/dos/dos.h"
#include "platform/dos/editor_files.h"
#include "platform/signals/end_signals.h"
#include "platform/ui/editor/file_editor.h"

namespace {

std::string g_listFile;

void RecoverOnEnd(const EndCause&) {
    WriteRecoveryFiles();
}

} // namespace

void InstallEditorRecovery(const std::string& listFile) {
    g_listFile = listFile;
    // Writing files is no work for a signal handler: the recovery runs only
    // when the program ends in order (the event loop saw the signal, or the
    // terminal went away).
    EndSignalsSetCleanup(esEditorRecovery, {RecoverOnEnd, nullptr});
}

std::vector<std::string> WriteRecoveryFiles() {
    std::vector<std::string> written;
    for (TFileEditor* ed : FileEditors()) {
        if (!ed->Modified || ed->Silent()) continue;
        std::string name = ed->FileName;
        if (name.empty()) name = FExpand("UNTITLED");
        const std::string text = ed->Text();
        std::string recovery;
        // A failed save skips only this editor; the others still get their turn.
        if (SaveRecoveryFile(name, text.data(), text.size(), recovery) != deOk) continue;
        written.push_back(recovery);
        if (!g_listFile.empty()) {
            std::string reason;
            AppendLineKeepingLast(g_listFile, recovery, 100, reason);
        }
    }
    return written;
}

std::vector<std::string> TakeNotedRecoveryFiles() {
    std::vector<std::string> found;
    if (g_listFile.empty()) return found;
    std::string list;
    if (ReadWholeFile(g_listFile, list) != deOk) return found;
    size_t at = 0;
    while (at < list.size()) {
        size_t end = list.find('\n', at);
        // A last line without a line break still counts; at then passes the size and ends the
        // loop.
        if (end == std::string::npos) end = list.size();
        std::string line = list.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        at = end + 1;
        uint8_t attr = 0;
        if (!line.empty() && GetFileAttr(line, attr) == deOk) found.push_back(line);
    }
    Erase(g_listFile);
    return found;
}
