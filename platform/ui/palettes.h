#pragma once
// Colour palettes. A view asks for colour index i of its own palette; the
// entry found there is an index into its owner's palette, and so on up to the
// application, whose palette holds the PC attributes. An empty palette
// passes indexes through unchanged.
//
// The application palette (1-based):
//   1       desktop background
//   2-7     menus and status line: normal, disabled, shortcut, selected,
//           selected disabled, selected shortcut
//   8-15    blue window   \  1 frame passive, 2 frame active, 3 frame icons,
//   16-23   cyan window    > 4 scroll bar page, 5 scroll bar controls,
//   24-31   gray window   /  6 scroller normal, 7 scroller selected, 8 reserved
//   32-63   gray dialog: 32 entries, see cpDialog below
#include <string_view>

using TPalette = std::string_view;

// Application colours in the classic scheme.
inline constexpr char cpAppColor[] =
    "\x17"                             // 1 desktop
    "\x70\x78\x74\x20\x28\x24"         // 2-7 menus
    "\x17\x1F\x1A\x31\x31\x1E\x71\x00" // 8-15 blue window
    "\x37\x3F\x3A\x13\x13\x3E\x21\x00" // 16-23 cyan window
    "\x70\x7F\x7A\x13\x13\x70\x7F\x00" // 24-31 gray window
    // 32-63 gray dialog
    "\x70\x7F\x7A\x13\x13\x70\x70\x7F\x7E\x20\x2B\x2F\x78\x2E\x70\x30"
    "\x3F\x3E\x1F\x2F\x1A\x20\x72\x31\x31\x30\x2F\x3E\x31\x13\x38\x00";

// The same entries for a terminal without colours, in the attributes it
// reads (see Terminal::Monochrome): 07 normal, 0F bold, 70 reverse, 78
// reverse bold, 01 underline, 09 bold underline, 79 reverse bold underline.
// Selection, focus, the default button, shortcut letters and disabled items
// each differ from what lies beside them; enabled items are bolder than
// disabled ones.
inline constexpr char cpAppMonochrome[] =
    "\x07"                             // 1 desktop
    "\x78\x70\x79\x0F\x07\x09"         // 2-7 menus
    "\x07\x0F\x0F\x07\x70\x07\x70\x07" // 8-15 blue window
    "\x07\x0F\x0F\x07\x70\x07\x70\x07" // 16-23 cyan window
    "\x07\x0F\x0F\x07\x70\x07\x70\x07" // 24-31 gray window
    // 32-63 dialog: frames, scroll bar, static text, labels, buttons
    // (normal, default, focused, disabled, shortcut, shadow), clusters,
    // input line, history, list, information pane, disabled cluster item
    "\x07\x0F\x0F\x07\x70\x07\x07\x0F\x09\x70\x78\x0F\x07\x79\x07\x07"
    "\x0F\x09\x70\x0F\x78\x70\x07\x07\x70\x07\x70\x0F\x07\x07\x01\x07";
static_assert(sizeof(cpAppMonochrome) == sizeof(cpAppColor));

// Window palettes: indexes into the application palette.
inline constexpr char cpBlueWindow[] = "\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F";
inline constexpr char cpCyanWindow[] = "\x10\x11\x12\x13\x14\x15\x16\x17";
inline constexpr char cpGrayWindow[] = "\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F";

// Dialog palette, 32 entries: indexes 32-63 of the application palette.
//   1 frame passive, 2 frame active, 3 frame icons, 4 scroll bar page,
//   5 scroll bar controls, 6 static text, 7 label normal, 8 label selected,
//   9 label shortcut, 10 button normal, 11 button default, 12 button
//   selected, 13 button disabled, 14 button shortcut, 15 button shadow,
//   16 cluster normal, 17 cluster selected, 18 cluster shortcut,
//   19 input line normal, 20 input line selected, 21 input line arrows,
//   22 history arrow, 23 history sides, 24 history bar page, 25 history bar
//   icons, 26 list normal, 27 list focused, 28 list selected, 29 list
//   divider, 30 information pane, 31 cluster disabled, 32 reserved
inline constexpr char cpDialog[] =
    "\x20\x21\x22\x23\x24\x25\x26\x27\x28\x29\x2A\x2B\x2C\x2D\x2E\x2F"
    "\x30\x31\x32\x33\x34\x35\x36\x37\x38\x39\x3A\x3B\x3C\x3D\x3E\x3F";

// Palettes of the views, as indexes into their owner's palette.
inline constexpr char cpBackground[] = "\x01";                   // desktop
inline constexpr char cpMenuView[] = "\x02\x03\x04\x05\x06\x07"; // app 2-7
inline constexpr char cpStatusLine[] = "\x02\x03\x04\x05\x06\x07";
inline constexpr char cpFrame[] = "\x01\x01\x02\x02\x03"; // passive frame, passive title,
                                                          // active frame, active title, icons
inline constexpr char cpScrollBar[] = "\x04\x05\x05";     // page, arrows, thumb
inline constexpr char cpScroller[] = "\x06\x07";          // normal, selected
inline constexpr char cpStaticText[] = "\x06";
inline constexpr char cpLabel[] = "\x07\x08\x09\x09"; // normal, selected, shortcut x2
inline constexpr char cpButton[] = "\x0A\x0B\x0C\x0D\x0E\x0E\x0E\x0F";
// normal, default, selected, disabled, shortcut (normal, default,
// selected), shadow
inline constexpr char cpCluster[] = "\x10\x11\x12\x12\x1F";    // normal, selected,
                                                               // shortcut x2, disabled
inline constexpr char cpInputLine[] = "\x13\x13\x14\x15";      // passive, active,
                                                               // selected text, arrows
inline constexpr char cpHistory[] = "\x16\x17";                // arrow, sides
inline constexpr char cpListViewer[] = "\x1A\x1A\x1B\x1C\x1D"; // active, inactive,
                                                               // focused, selected, divider
inline constexpr char cpInfoPane[] = "\x1E";

inline constexpr TPalette MakePalette(const char* p, std::size_t n) {
    return TPalette(p, n - 1);
}
#define VL_PALETTE(p) MakePalette(p, sizeof(p))

// The attribute drawn for a colour index that no palette maps: bright
// white on red, so that a mistake shows at once.
constexpr unsigned char ErrorAttr = 0xCF;
