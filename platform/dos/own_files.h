#pragma once
// The program's own files beside it: the settings file, the log and the
// help files. They are named by DOS paths (ProgramDir and a name), but they
// are not files on a drive, and no drive rule applies to them: a link in
// their place is followed wherever it leads (a package keeps its state and
// its log elsewhere that way), a save replaces the file the link leads to
// and keeps the link, and anything but a regular file is refused without
// blocking (a FIFO or a device is never opened).
#include <cstddef>
#include <string>

// The host path a DOS path beside the program names: its folder through
// the drive table, its name as the folder has it (looked up as DOS looks
// names up) or as typed. Links on the name are not followed.
int OwnFileHostPath(const std::string& dosPath, std::string& hostPath);

// Up to maxBytes of the file. deFileNotFound when there is none (a folder
// of that name is none either, and nor is a link that leads nowhere): the
// caller's defaults apply, and a save creates what the link names. Any
// other failure is a DOS code with reason saying what failed in plain words.
int ReadOwnFile(const std::string& dosPath, std::string& bytes, std::size_t maxBytes,
                std::string& reason);

// A replacing write of the whole file (flushed to the disk first) at the
// end of the links on its name.
int SaveOwnFile(const std::string& dosPath, const void* data, std::size_t size,
                std::string& reason);

// The program's own files that the file services open by name (the help
// files, shown in the viewer): once their folder is known, their DOS paths
// are registered, and DosFile::Open reads such a path as ReadOwnFile does.
void RegisterOwnFile(const std::string& dosPath);
void ForgetOwnFiles();
bool IsOwnFile(const std::string& dosPath);
// Whether anything stands at the end of the links on an own file's name
// (a folder too: opening it then says why not).
bool OwnFileThere(const std::string& dosPath);

// For platform/ only.
// Opens an own file for reading, not blocking: the descriptor, or a DOS
// code with reason.
int OpenOwnFileForReading(const std::string& dosPath, int& fd, std::string& reason);
// The host path at the end of the links on hostPath's name: where the file
// is, or would be created. 0 or an errno.
int OwnFileTarget(const std::string& hostPath, std::string& target);
// The refusal of what stands at an existing target, before anything opens
// it: empty for a regular file; forWriting also refuses one whose owner
// may not write it (the DOS read-only attribute), whoever runs the program.
std::string OwnFileRefusal(const std::string& target, bool forWriting);
