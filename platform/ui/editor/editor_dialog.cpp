/*
 * Starts the dialog hook with a default that cancels every question.
 */
#include "platform/ui/editor/editor_dialog.h"

#include "platform/ui/commands.h"

TEditorDialog EditorDialog = DefEditorDialog;

uint16_t DefEditorDialog(int, void*) {
    return cmCancel;
}
