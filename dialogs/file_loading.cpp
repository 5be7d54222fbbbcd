#include "dialogs/file_loading.h"

#include <cstring>
#include <vector>

#include "dialogs/message_boxes.h"
#include "platform/dos/dos.h"
#include "platform/ui/desktop.h"
#include "platform/ui/editor/file_editor.h"
#include "platform/ui/program.h"
#include "platform/ui/stddlg/chdir_dialog.h"
#include "platform/ui/stddlg/file_dialog.h"

namespace {

// Shared with the desktop's File Open dialog, so names typed in one are
// offered in the other.
constexpr uint8_t FileHistory = 100;

// The text handed to the file dialog, and the search that gives the size.
std::string LoadName;
SearchRec LoadSearch;

std::string Reason(int code) {
    std::string reason = DosErrorText(code);
    if (!LastHostError().empty()) reason += " (" + LastHostError() + ")";
    return reason;
}

std::string LoadError(const char* what, const std::string& fileName, const std::string& reason) {
    return std::string(what) + "\r" + fileName + "\r" + reason;
}

} // namespace

uint16_t ChooseDirectory() {
    auto* d = new TChDirDialog(cdNormal, FileHistory);
    const uint16_t result = Desktop->ExecView(d);
    delete d;
    return result;
}

uint16_t ChooseOpenFile(std::string& name) {
    if (ChooseDirectory() == cmCancel) return cmCancel;
    auto* d = new TFileDialog(name, "Open file", "~N~ame", fdOpenButton, FileHistory);
    const uint16_t result = Desktop->ExecView(d);
    if (result != cmCancel) d->GetData(&name);
    delete d;
    return result;
}

bool ReadFileToBuffer(const std::string& fileName, uint8_t* buffer, uint16_t bufferSize,
                      int32_t& fileSize, std::string& refusal) {
    refusal.clear();
    int rc = FindFirst(fileName, faAnyFile, LoadSearch);
    const int32_t found = rc == deOk ? LoadSearch.Size : 0;
    FindClose(LoadSearch);
    // A file that is not there has no size; 0 keeps the count of a later
    // InitTransfer from belonging to some earlier file.
    fileSize = found;
    if (rc != deOk) {
        refusal = LoadError("Cannot find file", fileName, Reason(rc));
        return false;
    }
    if (fileSize > static_cast<int32_t>(bufferSize)) {
        refusal = "File longer then buffer(" + std::to_string(bufferSize) + ")!";
        return false;
    }

    // Read aside first: a file that breaks off halfway must not leave the
    // buffer half old and half new for the next transfer.
    const auto count = static_cast<uint16_t>(fileSize);
    std::vector<uint8_t> data(count);
    DosFile f;
    rc = f.Open(fileName, fmRead);
    if (rc != deOk) {
        refusal = LoadError("Cannot open file", fileName, Reason(rc));
        return false;
    }
    uint32_t done = 0;
    rc = f.BlockRead(data.data(), count, done);
    if (rc == deOk && done != count) rc = deDiskRead;
    // The reason is taken before the close, which would forget it.
    std::string reason = rc != deOk ? Reason(rc) : std::string();
    const int closeRc = f.Close();
    if (rc == deOk && closeRc != deOk) {
        rc = closeRc;
        reason = Reason(rc);
    }
    if (rc != deOk) {
        refusal = LoadError("Cannot read file", fileName, reason);
        return false;
    }
    if (count) std::memcpy(buffer, data.data(), count);
    return true;
}

bool LoadFileToBuffer(uint8_t* buffer, uint16_t bufferSize, std::string& fileName,
                      int32_t& fileSize) {
    LoadName = "*.*";
    if (ChooseOpenFile(LoadName) == cmCancel) return false;
    if (!OfferToSaveEdits(LoadName)) return false;
    fileName = LoadName;
    std::string refusal;
    if (ReadFileToBuffer(fileName, buffer, bufferSize, fileSize, refusal)) return true;
    ErrorBox(refusal);
    return false;
}
