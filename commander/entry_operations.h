#pragma once
// Copy, move, delete, rename, make directory and up: the six commands of the
// commander that change a directory or move a panel. They all enter through
// FileOperation, which takes the selected panel as the source and the other
// one as the target.
#include <cstdint>

#include "commander/file_panel.h"

// Operation codes of FileOperation; copy, move and delete double as the
// operation codes of TreeOperation.
constexpr int foCopy = 1;
constexpr int foMove = 2;
constexpr int foDelete = 3;
constexpr int foMakeDir = 4;
constexpr int foRename = 5;
constexpr int foUp = 6;

// The operation of a commander command (cmCopyEntry, cmMoveEntry,
// cmDeleteEntry, cmMakeDir, cmRenameEntry, cmDirUp); 0 for any other.
int FileOperationOf(uint16_t command);

// The entry point of the six commands; does nothing without a commander.
void FileOperation(int op);

// Steps of FileOperation on the focused file E of Source.
void CopyOneFile(TFilePanel* source, TFilePanel* target, const TFileEntry& e);
void MoveOneFile(TFilePanel* source, TFilePanel* target, const TFileEntry& e);
void DeleteOneFile(TFilePanel* source, TFilePanel* target, const TFileEntry& e);
// Files and directories alike; both work on Source's focused entry.
void RenameEntry(TFilePanel* source, TFilePanel* target);
void MakeDirectory(TFilePanel* source, TFilePanel* target);
