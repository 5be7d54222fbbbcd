// Find with and without case and whole words, search again, replace with
// the prompt answered each way, replace all.
#include <gtest/gtest.h>

#include <deque>

#include "tests/platform/ui/editor/editor_fixture.h"

namespace {

// Find and replace are run by command, with the dialogs answered from records that each test fills
// in beforehand. The answer function copies findRec or replaceRec into the editor's record and
// takes the replies to the replace prompt from a queue, in order. Results are read from the marked
// text, from the number of prompts and from the log of questions. The log and the prompt count run
// on through a test, so a test with several rounds has to reset them itself.
class EditorSearch : public EditorUiTest {
protected:
    TFileEditor* ed = nullptr;
    TFindDialogRec findRec;
    TReplaceDialogRec replaceRec;
    // Must be filled before the replace command runs, since the prompts come up while it is being
    // carried out.
    std::deque<uint16_t> prompts; // answers to the replace prompt
    int promptsShown = 0;

    void SetUp() override {
        // The base comes first: it installs the handler that consults answer and starts the
        // program, which Open below needs.
        EditorUiTest::SetUp();
        answer = [this](int d, void* info) -> uint16_t {
            switch (d) {
            case edFind:
                *static_cast<TFindDialogRec*>(info) = findRec;
                return cmOK;
            case edReplace:
                *static_cast<TReplaceDialogRec*>(info) = replaceRec;
                return cmOK;
            case edReplacePrompt: {
                ++promptsShown;
                // A prompt beyond those expected is answered with cmCancel, which stops the
                // replacing, and it still raises promptsShown.
                uint16_t a = prompts.empty() ? cmCancel : prompts.front();
                // pop_front on an empty deque is undefined, hence the second check.
                if (!prompts.empty()) prompts.pop_front();
                return a;
            }
            // This takes in edSearchFailed: the message is acknowledged, and the log keeps the
            // trace that the tests count.
            default:
                return cmOK;
            }
        };
        ed = Open()->Editor;
    }

    // Counts over everything logged since the log was last cleared, not just since the last
    // command.
    int Count(int dialog) const {
        return static_cast<int>(std::count(asked.begin(), asked.end(), dialog));
    }
};

struct FindCase {
    const char* Name;
    std::string Before;
    std::string Find;
    uint16_t Options;
    std::string After; // "" when nothing is found
};

TEST_F(EditorSearch, FindWithAndWithoutCaseAndWholeWords) {
    // In "case and whole words" Ab fails on case and ab_ because the underscore belongs to the
    // word, which leaves the last ab. In "from the cursor on" the only foo lies before the cursor,
    // and the search does not wrap around to it.
    const FindCase cases[] = {
        {"any case", "|Foo foo", "foo", 0, "^Foo| foo"},
        {"case sensitive", "|Foo foo", "foo", efCaseSensitive, "Foo ^foo|"},
        {"case sensitive, absent", "|FOO", "foo", efCaseSensitive, ""},
        {"inside a word", "|foobar foo", "foo", 0, "^foo|bar foo"},
        {"whole words", "|foobar foo", "foo", efWholeWordsOnly, "foobar ^foo|"},
        {"whole words at a line end", "|xfoo\r\nfoo\r\n", "foo", efWholeWordsOnly,
         "xfoo\r\n^foo|\r\n"},
        {"whole words, absent", "|xfoo foox", "foo", efWholeWordsOnly, ""},
        {"from the cursor on", "foo |bar", "foo", 0, ""},
        {"case and whole words", "|Ab ab_ ab", "ab", efCaseSensitive | efWholeWordsOnly,
         "Ab ab_ ^ab|"},
    };
    for (const FindCase& c : cases) {
        // Without this, a failed search in an earlier case would be counted again in this one.
        asked.clear();
        ui.Exec([&] { Load(ed, c.Before); });
        // The record is copied when the dialog is asked for, so it must be set before the command.
        findRec = {c.Find, c.Options};
        ui.Command(cmFind);
        if (c.After.empty()) {
            EXPECT_EQ(Count(edSearchFailed), 1) << c.Name;
            EXPECT_FALSE(ed->HasSelection()) << c.Name;
        } else {
            EXPECT_EQ(Count(edSearchFailed), 0) << c.Name;
            EXPECT_EQ(Visible(Marked(ed)), Visible(c.After)) << c.Name;
        }
    }
}

TEST_F(EditorSearch, SearchAgainGoesOnFromTheLastMatch) {
    ui.Exec([&] { Load(ed, "|ab ab\r\nab"); });
    findRec = {"ab", 0};
    ui.Command(cmFind);
    EXPECT_EQ(Marked(ed), "^ab| ab\r\nab");
    ui.Command(cmSearchAgain);
    EXPECT_EQ(Marked(ed), "ab ^ab|\r\nab");
    ui.Command(cmSearchAgain);
    EXPECT_EQ(Marked(ed), "ab ab\r\n^ab|");
    EXPECT_EQ(Count(edSearchFailed), 0);
    // The third match was the last. A fourth search reports failure instead of starting again from
    // the top.
    ui.Command(cmSearchAgain);
    EXPECT_EQ(Count(edSearchFailed), 1);
    EXPECT_EQ(Count(edFind), 1) << "search again asks nothing";
    // The found line is scrolled into view and the cursor stands after it.
    EXPECT_EQ(ui.Term().CursorY(), ScreenY(1));
    EXPECT_EQ(ui.Term().CursorX(), ScreenX(2));
}

TEST_F(EditorSearch, ReplaceOnceAndReplaceAllWithThePromptAnsweredEachWay) {
    // One replacement without prompt.
    ui.Exec([&] { Load(ed, "|a-a-a"); });
    replaceRec = {"a", "bb", 0};
    ui.Command(cmReplace);
    // The cursor ends up behind the new text, with no selection left.
    EXPECT_EQ(Marked(ed), "bb|-a-a");

    // Replace all, prompting: yes, no, yes.
    ui.Exec([&] { Load(ed, "|a-a-a"); });
    replaceRec = {"a", "bb", efPromptOnReplace | efReplaceAll};
    prompts = {cmYes, cmNo, cmYes};
    ui.Command(cmReplace);
    // The refused a is left as it was and the search goes on behind it; the third is replaced.
    EXPECT_EQ(ed->Text(), "bb-a-bb");
    EXPECT_EQ(promptsShown, 3);
    // Running out of matches after some were found is not reported as a failure.
    EXPECT_EQ(Count(edSearchFailed), 0);

    // Cancel at the second prompt stops there, the match left selected.
    promptsShown = 0;
    ui.Exec([&] { Load(ed, "|a-a-a"); });
    prompts = {cmYes, cmCancel};
    ui.Command(cmReplace);
    // The first a became bb, and the second was found but not replaced when the cancel came.
    EXPECT_EQ(Marked(ed), "bb-^a|-a");
    EXPECT_EQ(promptsShown, 2);

    // A single prompted replace answered No changes nothing.
    ui.Exec([&] { Load(ed, "|xa"); });
    replaceRec = {"a", "b", efPromptOnReplace};
    prompts = {cmNo};
    ui.Command(cmReplace);
    EXPECT_EQ(Marked(ed), "x^a|");
    // Load must leave the flag clear for this to hold, since the earlier rounds changed the text
    // of the same editor.
    EXPECT_FALSE(ed->Modified);
}

TEST_F(EditorSearch, ReplaceAllIsOneChangeAndRespectsTheOptions) {
    ui.Exec([&] { Load(ed, "x X|x xx X\r\nX"); });
    replaceRec = {"X", "Yz", efReplaceAll | efCaseSensitive | efWholeWordsOnly};
    ui.Command(cmReplace);
    // Xx starts before the cursor and is longer than the word, and xx has the wrong case, so two
    // matches are left, one on each line.
    EXPECT_EQ(ed->Text(), "x Xx xx Yz\r\nYz") << "from the cursor, only whole words in that case";
    EXPECT_EQ(promptsShown, 0);
    // A single undo takes back both replacements.
    ui.Command(cmUndo);
    EXPECT_EQ(ed->Text(), "x Xx xx X\r\nX");

    // Nothing to replace: the user is told.
    asked.clear();
    ui.Exec([&] { Load(ed, "|abc"); });
    replaceRec = {"q", "r", efReplaceAll};
    ui.Command(cmReplace);
    EXPECT_EQ(Count(edSearchFailed), 1);
    EXPECT_EQ(ed->Text(), "abc");
}

TEST_F(EditorSearch, CancelledDialogsSearchNothing) {
    answer = nullptr; // every question cancelled
    ui.Exec([&] { Load(ed, "|abc"); });
    ui.Command(cmFind);
    ui.Command(cmReplace);
    // The log has no edSearchFailed, so neither command went on to search after the cancel.
    EXPECT_EQ(asked, (std::vector<int>{edFind, edReplace}));
    EXPECT_EQ(Marked(ed), "|abc");
}

} // namespace
