#pragma once
// The editor questions as the framework's dialogs and message boxes: the
// program installs it with `EditorDialog = StdEditorDialog;`.
#include <cstdint>

class TDialog;

uint16_t StdEditorDialog(int dialog, void* info);

// The find dialog (record TFindDialogRec) and the replace dialog (record
// TReplaceDialogRec), not yet run.
TDialog* CreateFindDialog();
TDialog* CreateReplaceDialog();

// History ids of the dialogs' lines.
constexpr uint8_t hiFindText = 10;
constexpr uint8_t hiReplaceText = 11;
constexpr uint8_t hiSaveAs = 101;
