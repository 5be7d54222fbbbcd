#pragma once
// When the program is ended from outside (a lost terminal, a hang-up, a
// kill), the text of every editor with unsaved changes goes to a recovery
// file beside its file, and the next start names what was written.
#include <string>
#include <vector>

// Registers the recovery as the first clean-up of the program's end;
// listFile (a DOS path; empty: none) is where the names of recovery files
// are noted for the next start.
void InstallEditorRecovery(const std::string& listFile);

// Writes the text of every modified editor (visible ones: the clipboard
// and hidden windows hold nothing of the operator's) to a new recovery file
// (NAME.save, NAME.save.1, ...; an untitled one as UNTITLED in the current
// directory), notes each in the list file, and gives their DOS paths. The
// editors' own files are not touched.
std::vector<std::string> WriteRecoveryFiles();

// The recovery files noted in the list file that are still there; the list
// is emptied, so that each is named once.
std::vector<std::string> TakeNotedRecoveryFiles();
