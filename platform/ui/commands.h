#pragma once
// The framework's own command codes. Codes 0 to 255 can be disabled; codes
// from 256 up are always enabled.
#include <bitset>
#include <cstdint>
#include <initializer_list>

// Asked through Valid after construction: TEditor answers with IsValid for this code and with true
// for others.
constexpr uint16_t cmValid = 0;
constexpr uint16_t cmQuit = 1;
constexpr uint16_t cmError = 2;
constexpr uint16_t cmMenu = 3;
constexpr uint16_t cmClose = 4;
constexpr uint16_t cmZoom = 5;
constexpr uint16_t cmResize = 6;
constexpr uint16_t cmNext = 7;
constexpr uint16_t cmPrev = 8;
constexpr uint16_t cmOK = 10;
// TDialog sends this for Esc, and its Valid accepts it without asking the controls.
constexpr uint16_t cmCancel = 11;
constexpr uint16_t cmYes = 12;
constexpr uint16_t cmNo = 13;
// TDialog broadcasts this when Enter is left over.
constexpr uint16_t cmDefault = 14;

constexpr uint16_t cmCut = 20;
constexpr uint16_t cmCopy = 21;
constexpr uint16_t cmPaste = 22;
constexpr uint16_t cmUndo = 23;
constexpr uint16_t cmClear = 24;
constexpr uint16_t cmTile = 25;
constexpr uint16_t cmCascade = 26;

constexpr uint16_t cmNew = 30;
constexpr uint16_t cmOpen = 31;
constexpr uint16_t cmSave = 32;
constexpr uint16_t cmSaveAs = 33;
constexpr uint16_t cmSaveAll = 34;
constexpr uint16_t cmChangeDir = 35;
constexpr uint16_t cmDosShell = 36;
constexpr uint16_t cmCloseAll = 37;

// Broadcasts.
constexpr uint16_t cmReceivedFocus = 50;
constexpr uint16_t cmReleasedFocus = 51;
constexpr uint16_t cmCommandSetChanged = 52;
constexpr uint16_t cmScrollBarChanged = 53;
constexpr uint16_t cmScrollBarClicked = 54;
constexpr uint16_t cmSelectWindowNum = 55;
constexpr uint16_t cmListItemSelected = 56;
constexpr uint16_t cmDefaultFocused = 57; // a button got or lost the focus: default shown or not
constexpr uint16_t cmGrabDefault = 61;
constexpr uint16_t cmReleaseDefault = 62;
constexpr uint16_t cmRecordHistory = 60;

// Editor and search.
constexpr uint16_t cmFind = 82;
constexpr uint16_t cmReplace = 83;
constexpr uint16_t cmSearchAgain = 84;

// File dialog and change-directory dialog.
// Kept far above the program's own codes, which use 100 to about 1100.
constexpr uint16_t cmFileOpen = 0x7F01;
// This and the codes below count up from cmFileOpen, giving 0x7F02 to 0x7F08, so they move
// together with it.
constexpr uint16_t cmFileReplace = cmFileOpen + 1;
constexpr uint16_t cmFileClear = cmFileOpen + 2;
constexpr uint16_t cmFileInit = cmFileOpen + 3;
constexpr uint16_t cmChangeDirButton = cmFileOpen + 4;
constexpr uint16_t cmRevert = cmFileOpen + 5;
constexpr uint16_t cmFileFocused = cmFileOpen + 6;
constexpr uint16_t cmFileDoubleClicked = cmFileOpen + 7;

// Text pasted in the terminal, as one command to the focused view: InfoPtr
// is the const std::string of code page 437 bytes, good while the event is
// handled. A view that takes text clears it; otherwise it is dropped.
constexpr uint16_t cmPasteText = 0x7F30;

// A new set has no bit set: each code below 256 starts disabled.
class TCommandSet {
public:
    TCommandSet() = default;
    TCommandSet(std::initializer_list<uint16_t> cmds) {
        for (auto c : cmds) Enable(c);
    }
    // The range test must come first, because indexing a bitset past its size is undefined.
    bool Has(uint16_t cmd) const { return cmd >= 256 || Bits[cmd]; }
    void Enable(uint16_t cmd) {
        if (cmd < 256) Bits.set(cmd);
    }
    void Disable(uint16_t cmd) {
        if (cmd < 256) Bits.reset(cmd);
    }
    void Enable(const TCommandSet& s) { Bits |= s.Bits; }
    // Clears just the codes present in s; the others keep their state.
    void Disable(const TCommandSet& s) { Bits &= ~s.Bits; }
    void EnableAll() { Bits.set(); }
    // Compares the bits alone, so codes from 256 up cannot make two sets differ.
    bool operator==(const TCommandSet&) const = default;

private:
    std::bitset<256> Bits;
};
