#pragma once
// Drive letters over host folders, the current drive and the current
// directory of every drive, kept as DOS keeps them.

#include <string>
#include <vector>

struct DriveMapping {
    char Letter;        // 'A' to 'Z'
    std::string Folder; // host folder
};

// "C=/;D=/media/usb": letters and absolute folders. An entry that cannot be
// read (no letter, an empty or relative folder, a letter named twice) is
// skipped; the result is then false and error names the first such entry.
bool ParseDriveTable(const std::string& text, std::vector<DriveMapping>& table,
                     std::string* error = nullptr);

// Takes the table from VARDLINK_DRIVES (default C=/), then picks the current
// drive as the one whose folder holds the working folder most closely, with
// that folder as its current directory. False, with one line for the
// operator, when the value cannot be read or leaves no drive at all: the
// program must not start on a table it did not understand.
bool InitDrives(std::string* error = nullptr);

// Maps the highest letter no drive uses to a host folder; the letter, or 0
// when there is none left or the folder does not exist.
char MapFreeDrive(const std::string& hostFolder);

// The same from a given table; every drive's current directory is its root
// except the one holding the working folder.
void SetDriveTable(const std::vector<DriveMapping>& table);

// A letter is a drive while its folder exists, and, if it was a mount point
// at start, while it still is one.
bool DriveExists(char letter);
// True for a drive that was a mount point at start and no longer is.
bool DriveNotMounted(int drive);

int GetCurrentDrive();          // 0 = A
int SetCurrentDrive(int drive); // 0 = A; an invalid drive changes nothing (15)

// drive: 0 = current, 1 = A. Gives "C:\" or "C:\CNC".
int GetDir(int drive, std::string& dir);

// Changes the current directory of the path's drive. Like the runtime the
// program was written for, a path with a drive letter also makes that drive
// current. The process's working folder follows the current drive's current
// directory, so that a shell started from the program starts there.
int ChDir(const std::string& path);
