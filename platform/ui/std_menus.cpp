/*
 * Builds the usual File, Edit and Window menus as linked lists. In the nested calls the innermost
 * item is made first and each outer one is linked in front of it, so the caller's next ends up
 * behind the last item. The key name is only the text shown; the kb constant beside it is the key
 * that works, so the two must be changed together.
 */
#include "platform/ui/std_menus.h"

// One item a line, as the menus read.
// clang-format off
TMenuItem* StdFileMenuItems(TMenuItem* next) {
    // The letters between tildes pick an item and differ within the menu. Items added through next
    // should avoid N, O, S, A, L, C, D and X.
    return NewItem("~N~ew", "", kbNoKey, cmNew, hcNoContext,
           NewItem("~O~pen...", "F3", kbF3, cmOpen, hcNoContext,
           NewItem("~S~ave", "F2", kbF2, cmSave, hcNoContext,
           NewItem("S~a~ve as...", "", kbNoKey, cmSaveAs, hcNoContext,
           NewItem("Save a~l~l", "", kbNoKey, cmSaveAll, hcNoContext,
           NewLine(
           NewItem("~C~hange dir...", "", kbNoKey, cmChangeDir, hcNoContext,
           NewItem("~D~OS shell", "", kbNoKey, cmDosShell, hcNoContext,
           NewItem("E~x~it", "Alt+X", kbAltX, cmQuit, hcNoContext, next)))))))));
}

TMenuItem* StdEditMenuItems(TMenuItem* next) {
    // U, T, C, P and L are taken here.
    return NewItem("~U~ndo", "", kbNoKey, cmUndo, hcNoContext,
           NewItem("Cu~t~", "Shift+Del", kbShiftDel, cmCut, hcNoContext,
           NewItem("~C~opy", "Ctrl+Ins", kbCtrlIns, cmCopy, hcNoContext,
           NewItem("~P~aste", "Shift+Ins", kbShiftIns, cmPaste, hcNoContext,
           NewItem("C~l~ear", "Ctrl+Del", kbCtrlDel, cmClear, hcNoContext, next)))));
}

TMenuItem* StdWindowMenuItems(TMenuItem* next) {
    // T, A, O, S, Z, N, P and C are taken here.
    return NewItem("~T~ile", "", kbNoKey, cmTile, hcNoContext,
           NewItem("C~a~scade", "", kbNoKey, cmCascade, hcNoContext,
           NewItem("Cl~o~se all", "", kbNoKey, cmCloseAll, hcNoContext,
           NewItem("~S~ize/Move", "Ctrl+F5", kbCtrlF5, cmResize, hcNoContext,
           NewItem("~Z~oom", "F5", kbF5, cmZoom, hcNoContext,
           NewItem("~N~ext", "F6", kbF6, cmNext, hcNoContext,
           NewItem("~P~revious", "Shift+F6", kbShiftF6, cmPrev, hcNoContext,
           NewItem("~C~lose", "Alt+F3", kbAltF3, cmClose, hcNoContext, next))))))));
}
// clang-format on
