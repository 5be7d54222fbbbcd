// Text pasted in the terminal reaches the editor as text: no auto-indent,
// the buffer's own line ends, one change to undo.
#include <gtest/gtest.h>

#include "tests/platform/ui/editor/editor_fixture.h"

namespace {

using EditorPaste = EditorUiTest;

// As an operator pastes three lines of a program under an indented line,
// through the terminal's bytes of a bracketed paste.
TEST_F(EditorPaste, APasteKeepsItsIndentAndTakesTheBuffersLineEnds) {
    struct Case {
        const char* Name;
        std::string Buffer, Pasted, Expected;
    } cases[] = {
        {"LF paste into CR LF", "  N10\r\n|", "  N20\n  N30\nN40",
         "  N10\r\n  N20\r\n  N30\r\nN40|"},
        {"CR LF paste into LF", "  N10\n|\n", "  N20\r\n  N30\r\n", "  N10\n  N20\n  N30\n|\n"},
        {"lone CR, selection replaced", "N10 ^X|\r\n", "N20\rN30", "N10 N20\r\nN30|\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TEditWindow* w = Open();
        Load(w->Editor, c.Buffer);
        ui.Input([&](HeadlessTerminal& t) { t.PushInput("\x1b[200~" + c.Pasted + "\x1b[201~"); });
        EXPECT_EQ(Visible(Marked(w->Editor)), Visible(c.Expected));
        EXPECT_TRUE(w->Editor->Modified);
        // Typing after it is a change of its own.
        ui.Type("Z");
        ui.Command(cmUndo);
        EXPECT_EQ(Visible(Marked(w->Editor)), Visible(c.Expected));
        // The paste is one change: one undo takes it whole.
        Load(w->Editor, c.Buffer);
        ui.Input([&](HeadlessTerminal& t) { t.PushInput("\x1b[200~" + c.Pasted + "\x1b[201~"); });
        ui.Command(cmUndo);
        std::string plain = c.Buffer;
        std::erase(plain, '|');
        std::erase(plain, '^');
        EXPECT_EQ(Visible(w->Editor->Text()), Visible(plain));
        ui.Exec([&] { w->Close(); });
    }
}

} // namespace
