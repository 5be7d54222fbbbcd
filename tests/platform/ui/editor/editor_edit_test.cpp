// Mouse selection, the clipboard between two editors, undo, and which
// commands an editor enables.
#include <gtest/gtest.h>

#include "tests/platform/ui/editor/editor_fixture.h"

namespace {

class EditorEdit : public EditorUiTest {};

TEST_F(EditorEdit, MouseClickDragShiftClickAndDoubleClick) {
    TFileEditor* ed = Open()->Editor;
    ui.Exec([&] { Load(ed, "|alpha beta\r\ngamma delta\r\n"); });
    ui.Click(ScreenX(3), ScreenY(1));
    EXPECT_EQ(Marked(ed), "alpha beta\r\ngam|ma delta\r\n");
    ui.Drag(ScreenX(2), ScreenY(0), ScreenX(4), ScreenY(1));
    EXPECT_EQ(Marked(ed), "al^pha beta\r\ngamm|a delta\r\n");
    // The selection is drawn in the selected colour, the rest not.
    const uint8_t normal = ui.Term().AttrAt(ScreenX(0), ScreenY(0));
    EXPECT_NE(ui.Term().AttrAt(ScreenX(2), ScreenY(0)), normal);
    EXPECT_NE(ui.Term().AttrAt(ScreenX(3), ScreenY(1)), normal);
    EXPECT_EQ(ui.Term().AttrAt(ScreenX(4), ScreenY(1)), normal);
    // Shift+click stretches the selection from where it began.
    ui.Input([&](HeadlessTerminal& t) {
        t.PushMouse(TermEventKind::MouseDown, ScreenX(8), ScreenY(1), mbLeftButton, false, kbShift);
        t.PushMouseUp(ScreenX(8), ScreenY(1));
    });
    EXPECT_EQ(Marked(ed), "al^pha beta\r\ngamma de|lta\r\n");
    ui.DoubleClick(ScreenX(7), ScreenY(0));
    EXPECT_EQ(Marked(ed), "alpha ^beta|\r\ngamma delta\r\n");
    // Past the end of a line the cursor goes to its end; below the text to
    // the last line.
    ui.Click(ScreenX(40), ScreenY(0));
    EXPECT_EQ(Marked(ed), "alpha beta|\r\ngamma delta\r\n");
    ui.Click(ScreenX(5), ScreenY(10));
    EXPECT_EQ(Marked(ed), "alpha beta\r\ngamma delta\r\n|");
}

TEST_F(EditorEdit, ClipboardRoundTripBetweenTwoEditors) {
    TEditor* clip = MakeClipboard();
    TEditWindow* a = Open();
    TEditWindow* b = Open();
    ui.Exec([&] {
        Load(a->Editor, "one ^two| three");
        Load(b->Editor, "X|Y");
        a->Select();
    });
    ui.Key(kbCtrlIns); // copy
    EXPECT_EQ(clip->Text(), "two");
    EXPECT_EQ(a->Editor->Text(), "one two three");
    ui.Exec([&] { b->Select(); });
    ui.Key(kbShiftIns); // paste
    EXPECT_EQ(Marked(b->Editor), "Xtwo|Y");
    // Cut through the command, as the menu sends it, then paste over a
    // selection.
    ui.Exec([&] {
        a->Select();
        Load(a->Editor, "^one| two three");
    });
    ui.Command(cmCut);
    EXPECT_EQ(Marked(a->Editor), "| two three");
    EXPECT_EQ(clip->Text(), "one");
    ui.Exec([&] {
        b->Select();
        Load(b->Editor, "^Xtwo|Y");
    });
    ui.Command(cmPaste);
    EXPECT_EQ(Marked(b->Editor), "one|Y");
    // Clear deletes without touching the clipboard.
    ui.Exec([&] { Load(b->Editor, "^one|Y"); });
    ui.Key(kbCtrlDel);
    EXPECT_EQ(Marked(b->Editor), "|Y");
    EXPECT_EQ(clip->Text(), "one");
    EXPECT_FALSE(clip->HasUndo()) << "the clipboard keeps no undo";
    EXPECT_FALSE(clip->Owner->GetState(sfVisible));
}

TEST_F(EditorEdit, UndoTakesBackTheLastChangeAndUndoAgainRedoes) {
    TEditor* clip = MakeClipboard();
    (void)clip;
    TFileEditor* ed = Open()->Editor;
    ui.Exec([&] { Load(ed, "abc|\r\ndef"); });
    ui.Type("xyz");
    ui.Key(kbBack, 8);
    ui.Key(kbDel); // joins the lines: part of the same change
    EXPECT_EQ(Marked(ed), "abcxy|def");
    ui.Command(cmUndo);
    EXPECT_EQ(Marked(ed), "abc\r\n|def");
    ui.Key(kbAltBack);
    EXPECT_EQ(Marked(ed), "abcxy|def");
    // A move ends the change; the next edit is a change of its own.
    ui.Key(kbHome);
    ui.Key(kbDel);
    EXPECT_EQ(Marked(ed), "|bcxydef");
    ui.Command(cmUndo);
    EXPECT_EQ(Marked(ed), "a|bcxydef");
    // Cutting a selection and overwriting are undone too.
    ui.Exec([&] { Load(ed, "12^345|67"); });
    ui.Key(kbShiftDel);
    EXPECT_EQ(ed->Text(), "1267");
    ui.Command(cmUndo);
    EXPECT_EQ(ed->Text(), "1234567");
    ui.Exec([&] { Load(ed, "a|bcd"); });
    ui.Key(kbIns);
    ui.Type("XY");
    ui.Key(kbIns);
    EXPECT_EQ(ed->Text(), "aXYd");
    ui.Command(cmUndo);
    EXPECT_EQ(ed->Text(), "abcd");
    EXPECT_TRUE(ed->Modified) << "undo does not make the text the saved one again";
}

TEST_F(EditorEdit, CommandsFollowTheFocusedEditor) {
    TView::DisableCommands(
        {cmCut, cmCopy, cmPaste, cmUndo, cmClear, cmSave, cmFind, cmReplace, cmSearchAgain});
    MakeClipboard();
    EXPECT_FALSE(TView::CommandEnabled(cmFind));
    EXPECT_FALSE(TView::CommandEnabled(cmSave)) << "a hidden editor enables nothing";
    TEditWindow* w = Open();
    for (uint16_t c : {cmFind, cmReplace, cmSearchAgain, cmSave})
        EXPECT_TRUE(TView::CommandEnabled(c)) << c;
    for (uint16_t c : {cmCut, cmCopy, cmClear, cmPaste, cmUndo})
        EXPECT_FALSE(TView::CommandEnabled(c)) << c << ": nothing selected, copied or changed";
    ui.Type("ab");
    ui.Key(kbLeft, 0, kbShift);
    for (uint16_t c : {cmCut, cmCopy, cmClear, cmUndo}) EXPECT_TRUE(TView::CommandEnabled(c)) << c;
    EXPECT_FALSE(TView::CommandEnabled(cmPaste));
    ui.Key(kbCtrlIns);
    EXPECT_TRUE(TView::CommandEnabled(cmPaste));
    const bool saveAsBefore = TView::CommandEnabled(cmSaveAs);
    ui.Exec([&] {
        w->Editor->Modified = false;
        w->Close();
    });
    for (uint16_t c :
         {cmCut, cmCopy, cmPaste, cmUndo, cmClear, cmFind, cmReplace, cmSearchAgain, cmSave})
        EXPECT_FALSE(TView::CommandEnabled(c)) << c << " after the last editor closed";
    EXPECT_EQ(TView::CommandEnabled(cmSaveAs), saveAsBefore);
}

} // namespace
