#pragma once
// The commander's text view of a file and its help, both in the program's
// text file viewer.
#include <string>

class TFilePanel;
struct TFileEntry;

// What both viewers start with: the full name of the focused file of the
// selected panel. False, with nothing shown, for an empty listing or a
// directory; false after "Nothing To View!" for an empty file.
bool ViewableFile(std::string& full, TFileEntry*& entry);

void ViewText();
// The commander's help file, helpFile, in the viewer; "Help File Not
// Founded!" when it is missing.
void ShowCommanderHelp(const std::string& helpFile);
