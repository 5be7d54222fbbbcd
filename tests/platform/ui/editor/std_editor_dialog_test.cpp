// The editor's questions as the real dialogs: the find and replace dialogs
// driven by keys, the not-found box, the replace prompt that leaves the
// found text in sight.
#include <gtest/gtest.h>

#include "tests/platform/ui/editor/editor_fixture.h"

namespace {

// Sends the editor's questions to StdEditorDialog and answers them with keys, then reads the
// outcome from the screen, the editor's text and the globals FindStr and EditorFlags. Some tests
// start from cmFind or cmReplace in an open editor, others call StdEditorDialog themselves. Such a
// call inside ui.Exec is still waiting in its box when the test goes on, so a result captured by
// reference is set only after a key has closed the box.
class StdEditorDialogs : public EditorUiTest {
protected:
    void SetUp() override {
        EditorUiTest::SetUp();
        answer = [](int d, void* info) { return StdEditorDialog(d, info); };
    }
};

TEST_F(StdEditorDialogs, FindDialogByKeysThenNotFound) {
    TFileEditor* ed = Open()->Editor;
    ui.Exec([&] { Load(ed, "|Foo foo"); });
    ui.Command(cmFind);
    for (const char* s :
         {"Find", "Text to find", "[ ] Case sensitive", "[ ] Whole words only", "OK", "Cancel"})
        EXPECT_TRUE(ui.Contains(s)) << s << "\n" << ui.Text();
    ui.Type("foo");
    ui.Key(kbTab);
    ui.Type(" "); // case sensitive
    EXPECT_TRUE(ui.Contains("[X] Case sensitive")) << ui.Text();
    ui.Key(kbEnter, 13);
    // With case sensitive on, Foo at 0 is passed over and foo at 4 is selected.
    EXPECT_EQ(Marked(ed), "Foo ^foo|");
    EXPECT_EQ(FindStr, "foo");
    // The Find dialog shows no box for efPromptOnReplace, yet the flag has to survive it for the
    // next Replace.
    EXPECT_EQ(EditorFlags, efCaseSensitive | efPromptOnReplace);

    // The cursor stands behind the last foo, so nothing is left to find. The list of questions at
    // the end shows that the find dialog was not opened a second time.
    ui.Command(cmSearchAgain);
    EXPECT_TRUE(ui.Contains("Search string not found.")) << ui.Text();
    ui.Key(kbEnter, 13);
    EXPECT_FALSE(ui.Contains("Search string not found."));
    EXPECT_EQ(asked, (std::vector<int>{edFind, edSearchFailed}));
}

TEST_F(StdEditorDialogs, ReplaceDialogAndAPromptThatLeavesTheTextInSight) {
    TFileEditor* ed = Open()->Editor;
    ui.Exec([&] { Load(ed, "|one two one"); });
    ui.Command(cmReplace);
    for (const char* s :
         {"Replace", "Text to find", "New text", "Prompt on replace", "Replace all"})
        EXPECT_TRUE(ui.Contains(s)) << s << "\n" << ui.Text();
    ui.Type("one");
    ui.Key(kbTab);
    ui.Type("1");
    ui.Key(kbTab); // the options; prompt on replace is on from the start
    // Tab lands on the first option, so three steps down reach the fourth, Replace all.
    ui.Key(kbDown);
    ui.Key(kbDown);
    ui.Key(kbDown);
    ui.Type(" "); // replace all
    ui.Key(kbEnter, 13);
    // Only two boxes are on. efDoReplace comes from the replace command itself and tells a replace
    // from a find.
    EXPECT_EQ(EditorFlags, efPromptOnReplace | efReplaceAll | efDoReplace);
    ASSERT_TRUE(ui.Contains("Replace this occurrence?")) << ui.Text();
    // The text on the first line stays visible above the box.
    EXPECT_EQ(ui.Term().RowText(ScreenY(0), ScreenX(0), 11), "one two one");
    int x = 0, y = 0;
    ASSERT_TRUE(ui.Term().Find("Replace this occurrence?", x, y));
    // The question has to stand at least three rows below the found line, which leaves room for
    // the top of the box in between.
    EXPECT_GT(y, ScreenY(0) + 2);
    // No passes over the first "one" and goes on to the second, where Yes replaces it. No match is
    // left after that, so the prompt does not return.
    ui.Key(kbAltN);
    ASSERT_TRUE(ui.Contains("Replace this occurrence?"));
    ui.Key(kbAltY);
    EXPECT_FALSE(ui.Contains("Replace this occurrence?"));
    EXPECT_EQ(ed->Text(), "one two 1");
}

TEST_F(StdEditorDialogs, ReplaceStartsWithPromptOnReplaceAndKeepsItAcrossFind) {
    TFileEditor* ed = Open()->Editor;
    ui.Exec([&] { Load(ed, "|G01 X1\nG01 X2\n"); });
    ui.Command(cmReplace);
    EXPECT_TRUE(ui.Contains("[X] Prompt on replace")) << ui.Text();
    EXPECT_TRUE(ui.Contains("[ ] Replace all")) << ui.Text();
    EXPECT_TRUE(ui.Contains("[ ] Case sensitive")) << ui.Text();
    // A mistaken replace all asks before each change.
    ui.Type("G01");
    ui.Key(kbTab);
    ui.Type("G00");
    ui.Key(kbTab);
    ui.Key(kbDown);
    ui.Key(kbDown);
    ui.Key(kbDown);
    ui.Type(" "); // replace all
    ui.Key(kbEnter, 13);
    ASSERT_TRUE(ui.Contains("Replace this occurrence?")) << ui.Text();
    // Esc at the first prompt ends the whole replace all, so the second G01 is not asked about and
    // both lines stay.
    ui.Key(kbEsc);
    EXPECT_EQ(ed->Text(), "G01 X1\nG01 X2\n");

    // A Find in between leaves the replace options as they were.
    ui.Command(cmFind);
    // Nothing is typed here, so the line has to hold the last text still: an empty one would be
    // refused and the dialog would stay open.
    ui.Key(kbEnter, 13);
    ui.Command(cmReplace);
    EXPECT_TRUE(ui.Contains("[X] Prompt on replace")) << ui.Text();
    EXPECT_TRUE(ui.Contains("[X] Replace all")) << ui.Text();
    ui.Key(kbEsc);
}

TEST_F(StdEditorDialogs, SaveQuestionsAndErrorsSayWhatAndWhich) {
    struct Case {
        int Dialog;
        // Its type depends on Dialog: a std::string with the file name for edSaveModify, a
        // TEditorFileError for the file errors, and null where the question names no file.
        void* Info;
        const char* Shown;
        uint16_t Key;
        uint16_t Expected;
    };
    std::string name = "C:\\CNC\\PROG.NC";
    // The reason is given without a full stop; the box adds it, as the "Access denied." case
    // expects.
    TEditorFileError err{"C:\\CNC\\PROG.NC", "Access denied"};
    const Case cases[] = {
        {edSaveModify, &name, "has been modified. Save?", kbAltY, cmYes},
        {edSaveModify, &name, "C:\\CNC\\PROG.NC", kbAltN, cmNo},
        {edSaveUntitled, nullptr, "Save untitled file?", kbEsc, cmCancel},
        {edReadError, &err, "Error reading file", kbEnter, cmOK},
        {edWriteError, &err, "Access denied.", kbEnter, cmOK},
        {edCreateError, &err, "Error creating file", kbEnter, cmOK},
        {edOutOfMemory, nullptr, "Not enough memory", kbEnter, cmOK},
    };
    for (const Case& c : cases) {
        uint16_t result = 0;
        ui.Exec([&] { result = StdEditorDialog(c.Dialog, c.Info); });
        EXPECT_TRUE(ui.Contains(c.Shown)) << c.Shown << "\n" << ui.Text();
        ui.Key(c.Key, c.Key == kbEnter ? 13 : 0);
        EXPECT_EQ(result, c.Expected) << c.Shown;
        EXPECT_FALSE(ui.Contains(c.Shown)) << c.Shown;
    }
}

// OK with an empty text to find says why and leaves the dialog open for the
// text, in Find and in Replace alike.
TEST_F(StdEditorDialogs, AnEmptyTextToFindIsAskedForAgainWithAWord) {
    for (int dialog : {edFind, edReplace}) {
        SCOPED_TRACE(dialog);
        TReplaceDialogRec rrec;
        TFindDialogRec frec;
        // The record travels as a void pointer, so nothing checks its type: it must be the one
        // that belongs to the dialog asked for.
        void* rec = dialog == edFind ? static_cast<void*>(&frec) : static_cast<void*>(&rrec);
        uint16_t result = 0;
        // Tells a dialog that is still open from one that has ended, which the value of result
        // alone would not show clearly.
        bool returned = false;
        ui.Exec([&] {
            result = StdEditorDialog(dialog, rec);
            returned = true;
        });
        ui.Key(kbEnter, 13);
        EXPECT_TRUE(ui.Contains("Type the text to find.")) << ui.Text();
        // This Enter closes the message only. The keys typed next have to reach the text line
        // again, without a Tab or a click.
        ui.Key(kbEnter, 13);
        EXPECT_FALSE(ui.Contains("Type the text to find."));
        EXPECT_FALSE(returned) << "the dialog stays";
        ui.Type("G01");
        ui.Key(kbEnter, 13);
        ASSERT_TRUE(returned) << ui.Text();
        EXPECT_EQ(result, cmOK);
        EXPECT_EQ(dialog == edFind ? frec.Find : rrec.Find, "G01");
    }
}

// A question asks for a decision: its title says so, not "Information".
TEST_F(StdEditorDialogs, SaveQuestionsAreTitledAsQuestions) {
    std::string name = "C:\\CNC\\PROG.NC";
    for (int dialog : {edSaveModify, edSaveUntitled}) {
        SCOPED_TRACE(dialog);
        ui.Exec([&] { StdEditorDialog(dialog, &name); });
        EXPECT_TRUE(ui.Contains(" Confirm ")) << ui.Text();
        EXPECT_FALSE(ui.Contains(" Information ")) << ui.Text();
        ui.Key(kbEsc);
    }
}

} // namespace
