// Editors on real files in a temporary folder mapped as drive C: byte-exact
// round trips, saves that fail, and the questions before unsaved changes
// are lost.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "tests/platform/dos/dos_fixture.h"
#include "tests/platform/ui/editor/editor_fixture.h"

namespace {

// Drives real editor windows on an 80 by 25 headless screen and compares three things after each
// command: the bytes on disk, the names left in the folder, and the text and flags still in the
// editor. The editor's questions go through the global EditorDialog hook, which SetUp points at
// this fixture: it notes the question's number in asked, then lets the test's answer function
// decide. A test can script the answers, or hand them to the standard boxes and press their keys.
// TearDown puts the globals back, since the hook holds a pointer to the fixture.
class EditorFiles : public DosTempTest {
protected:
    UiHarness ui{80, 25};
    std::vector<int> asked;
    // While this is empty, each question is answered cmCancel. It is looked up at the time of the
    // question, so a test may set it before or after opening a window.
    std::function<uint16_t(int, void*)> answer;

    void SetUp() override {
        DosTempTest::SetUp();
        EditorDialog = [this](int dialog, void* info) -> uint16_t {
            asked.push_back(dialog);
            return answer ? answer(dialog, info) : cmCancel;
        };
        ui.Start();
    }

    void TearDown() override {
        EditorDialog = DefEditorDialog;
        Clipboard = nullptr;
        DosTempTest::TearDown();
    }

    // The real boxes, except for the questions a test answers itself.
    void UseStdDialogs(std::function<uint16_t(int, void*)> own = {}) {
        // Zero from own means "not my question" and passes it on to the standard box. The function
        // is copied into the lambda because the parameter is gone by the time a question comes.
        answer = [own](int d, void* info) -> uint16_t {
            if (own) {
                uint16_t r = own(d, info);
                if (r != 0) return r;
            }
            return StdEditorDialog(d, info);
        };
    }

    TEditWindow* Open(const std::string& file) {
        TEditWindow* w = nullptr;
        ui.Exec([&] {
            // The cast keeps a null pointer null, so a caller sees a refused window as nullptr. An
            // empty file name gives an untitled editor.
            w = static_cast<TEditWindow*>(
                Application->InsertWindow(new TEditWindow(Desktop->GetExtent(), file, 0)));
        });
        return w;
    }
};

// Where typing lands after Down, End: the end of the second line, before
// its line end.
size_t EndOfSecondLine(const std::string& s) {
    // In "%\r\nO1000\r\n" the second line starts at a = 3 and its LF is at b = 9; the byte before
    // is a CR, so the result is 8. With bare LF the same text gives a = 2, b = 7 and the result 7.
    size_t a = s.find('\n') + 1;
    size_t b = s.find('\n', a);
    if (b == std::string::npos) return s.size();
    return b > a && s[b - 1] == '\r' ? b - 1 : b;
}

TEST_F(EditorFiles, RoundTripsKeepEveryByteButTheEditedOnes) {
    using namespace std::string_literals;
    struct Case {
        const char* Name;
        // A std::string keeps its length, so the NUL in the mixed case does not cut the content
        // short as it would in a C string.
        std::string Content;
        std::string Enter; // what Enter inserts in this file
    } cases[] = {
        {"LF", "%\nO1000\nG0 X0 Y0\nM30\n", "\n"},
        {"CR LF", "%\r\nO1000\r\nG0 X0 Y0\r\nM30\r\n", "\r\n"},
        {"mixed, NUL, lone CR, tab, trailing blanks, no final line end",
         "%\r\nO1000\nG0\tX0  \r\n"s + '\0' + "N5\rN6\n\nM30  ", "\r\n"},
    };
    for (const Case& c : cases) {
        WriteHost(C + "/PROG.NC", c.Content);
        TEditWindow* w = Open("C:\\PROG.NC");
        ASSERT_NE(w, nullptr) << c.Name;
        ui.Key(kbDown);
        ui.Key(kbEnd);
        ui.Type("Z");
        ui.Key(kbEnter, 13);
        ui.Type("W");
        ui.Command(cmSave);
        std::string expected = c.Content;
        // For the LF case this makes "%\nO1000Z\nW\nG0 X0 Y0\nM30\n". In the mixed case the
        // cursor's line ends in a bare LF, yet Enter is expected to add CR LF, as the file's first
        // line has; the old LF stays behind the W.
        expected.insert(EndOfSecondLine(c.Content), "Z" + c.Enter + "W");
        std::string saved = ReadHost(C + "/PROG.NC");
        EXPECT_EQ(Visible(saved), Visible(expected)) << c.Name;
        EXPECT_EQ(saved.size(), expected.size()) << c.Name;
        // The comparison through Visible gives a readable message; this one checks the raw bytes
        // and does not depend on how Visible shows them.
        EXPECT_TRUE(saved == expected) << c.Name << ": bytes differ";
        EXPECT_FALSE(w->Editor->Modified) << c.Name;
        // A save may use other files on its way, but none may remain beside the program.
        EXPECT_EQ(Entries(C), std::vector<std::string>{"PROG.NC"}) << c.Name;
        EXPECT_TRUE(asked.empty()) << c.Name;
        ui.Exec([&] { w->Close(); });
    }
}

TEST_F(EditorFiles, TitleIndicatorAndNewFiles) {
    WriteHost(C + "/PROG.NC", "G0\r\n");
    TEditWindow* w = Open("C:\\PROG.NC");
    ASSERT_NE(w, nullptr);
    EXPECT_NE(ui.Row(1).find(" C:\\PROG.NC "), std::string::npos) << ui.Row(1);
    // The window fills the desktop, which leaves out the top and bottom screen rows: the title is
    // on row 1 and the lower frame, with its indicator, on row 23.
    EXPECT_EQ(ui.Term().RowText(23, 2, 12), "══════ 1:1 ═");
    ui.Type("X");
    EXPECT_EQ(ui.Term().RowText(23, 2, 12), "☼═════ 1:2 ═");
    ui.Command(cmSave);
    EXPECT_EQ(ui.Term().RowText(23, 2, 12), "══════ 1:2 ═") << "saved: the mark goes";
    // Overwrite shows on the frame, not only in the cursor's shape.
    ui.Key(kbIns);
    EXPECT_EQ(ui.Term().RowText(23, 2, 16), "══════ 1:2 Ovr══");
    ui.Key(kbIns);
    EXPECT_EQ(ui.Term().RowText(23, 2, 16), "══════ 1:2 ═════");
    ui.Exec([&] { w->Close(); });

    // A name that does not exist yet opens empty and is created on save.
    TEditWindow* n = Open("C:\\NEW.NC");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->Editor->TextLength(), 0u);
    EXPECT_FALSE(HostExists(C + "/NEW.NC"));
    ui.Type("A");
    ui.Key(kbEnter, 13);
    ui.Command(cmSave);
    EXPECT_EQ(ReadHost(C + "/NEW.NC"), "A\r\n") << "a new file gets CR LF";

    // A file that cannot be read opens no window.
    ASSERT_EQ(mkdir((C + "/DIR").c_str(), 0755), 0);
    asked.clear();
    EXPECT_EQ(Open("C:\\DIR"), nullptr);
    EXPECT_EQ(asked, std::vector<int>{edReadError});
}

TEST_F(EditorFiles, UntitledAsksForANameAndSaveAllSavesEveryEditor) {
    std::string given = "C:\\FIRST.NC";
    // The name travels back through info, which points to a std::string for this question. Because
    // given is captured by reference, a later assignment changes the next answer.
    answer = [&](int d, void* info) -> uint16_t {
        if (d == edSaveAs) {
            *static_cast<std::string*>(info) = given;
            return cmOK;
        }
        return cmCancel;
    };
    TEditWindow* u = Open("");
    EXPECT_NE(ui.Row(1).find(" Untitled "), std::string::npos) << ui.Row(1);
    ui.Type("one");
    ui.Command(cmSave);
    EXPECT_EQ(asked, std::vector<int>{edSaveAs});
    EXPECT_EQ(ReadHost(C + "/FIRST.NC"), "one");
    EXPECT_EQ(u->Editor->FileName, "C:\\FIRST.NC");
    EXPECT_NE(ui.Row(1).find(" C:\\FIRST.NC "), std::string::npos) << "the title follows the name";

    WriteHost(C + "/B.NC", "b");
    TEditWindow* b = Open("C:\\B.NC");
    ui.Type("2");
    // Both editors are modified when Save all runs, but only this one is selected. Its cursor
    // still stands after "one", so the 3 makes "one3"; the other holds "2b" and must be saved
    // without the focus.
    ui.Exec([&] { u->Select(); });
    ui.Type("3");
    ui.Command(cmSaveAll);
    EXPECT_EQ(ReadHost(C + "/FIRST.NC"), "one3");
    EXPECT_EQ(ReadHost(C + "/B.NC"), "2b");
    EXPECT_FALSE(b->Editor->Modified);

    // Save as under a new name keeps the old file as it was.
    given = "C:\\SECOND.NC";
    // This edit makes the two files differ: a stray write to the old name would show up as "one34"
    // there.
    ui.Type("4");
    ui.Command(cmSaveAs);
    EXPECT_EQ(ReadHost(C + "/SECOND.NC"), "one34");
    EXPECT_EQ(ReadHost(C + "/FIRST.NC"), "one3");
}

TEST_F(EditorFiles, SaveAsOntoAnotherExistingFileAsksFirst) {
    WriteHost(C + "/KEEP.NC", "precious");
    uint16_t replace = cmNo;
    answer = [&](int d, void* info) -> uint16_t {
        if (d == edSaveAs) {
            *static_cast<std::string*>(info) = "C:\\KEEP.NC";
            return cmOK;
        }
        if (d == edReplaceFile) {
            EXPECT_EQ(*static_cast<const std::string*>(info), "C:\\KEEP.NC");
            return replace;
        }
        return cmCancel;
    };
    TEditWindow* w = Open("");
    ui.Type("new");
    ui.Command(cmSaveAs);
    EXPECT_EQ(asked, (std::vector<int>{edSaveAs, edReplaceFile}));
    EXPECT_EQ(ReadHost(C + "/KEEP.NC"), "precious") << "No keeps the other file";
    // A refused replacement must not leave the chosen name on the editor, or the next plain save
    // would go to the other file without this question.
    EXPECT_TRUE(w->Editor->FileName.empty());
    EXPECT_TRUE(w->Editor->Modified);
    replace = cmYes;
    ui.Command(cmSaveAs);
    EXPECT_EQ(ReadHost(C + "/KEEP.NC"), "new");
    EXPECT_EQ(w->Editor->FileName, "C:\\KEEP.NC");
}

// After each failed save: the old file as it was, no temporary file, the
// box on the screen naming the file and why, the text still in the editor.
TEST_F(EditorFiles, FailedSavesLoseNothing) {
    WriteHost(C + "/RO.NC", "old\r\n");
    // The folder stays writable, so renaming a new file over this one would still be possible. The
    // save is expected to refuse because of the file's own mode.
    ASSERT_EQ(chmod((C + "/RO.NC").c_str(), 0444), 0);
    std::string name;
    UseStdDialogs([&](int d, void* info) -> uint16_t {
        // Only the name is supplied here; the error box is the real one, so its words can be
        // looked for on the screen.
        if (d != edSaveAs) return 0;
        *static_cast<std::string*>(info) = name;
        return cmOK;
    });

    // A read-only file.
    TEditWindow* ro = Open("C:\\RO.NC");
    ASSERT_NE(ro, nullptr);
    ui.Type("new ");
    ui.Command(cmSave);
    EXPECT_TRUE(ui.Contains("Error writing file")) << ui.Text();
    EXPECT_TRUE(ui.Contains("C:\\RO.NC"));
    EXPECT_TRUE(ui.Contains("read-only")) << ui.Text();
    ui.Key(kbEnter, 13);
    EXPECT_FALSE(ui.Contains("Error writing file"));
    EXPECT_EQ(ReadHost(C + "/RO.NC"), "old\r\n");
    EXPECT_EQ(ro->Editor->Text(), "new old\r\n");
    EXPECT_TRUE(ro->Editor->Modified);
    EXPECT_EQ(Entries(C), std::vector<std::string>{"RO.NC"});

    // Names that cannot be created: a folder that does not exist, a name
    // no file may have. The editor keeps its text and stays untitled.
    for (const char* bad : {"C:\\NODIR\\NEW.NC", "C:\\BAD|.NC"}) {
        name = bad;
        TEditWindow* u = Open("");
        ui.Type("text");
        asked.clear();
        ui.Command(cmSave);
        EXPECT_EQ(asked, (std::vector<int>{edSaveAs, edCreateError})) << bad;
        EXPECT_TRUE(ui.Contains("Error creating file")) << bad << "\n" << ui.Text();
        ui.Key(kbEnter, 13);
        EXPECT_EQ(u->Editor->Text(), "text") << bad;
        // The name was accepted with cmOK before the creation failed, and still must not stick to
        // the editor.
        EXPECT_TRUE(u->Editor->FileName.empty()) << bad;
        EXPECT_EQ(Entries(C), std::vector<std::string>{"RO.NC"}) << bad;
        ui.Exec([&] {
            // Without this, closing would bring up the standard question about unsaved text.
            u->Editor->Modified = false;
            u->Close();
        });
    }
}

TEST_F(EditorFiles, FullDiskAndReadOnlyFolderLoseNothing) {
    const std::string F = Base + "/f";
    ScopedTmpfs disk(F, "64k");
    if (!disk.Mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
    SetDriveTable({{'C', C}, {'F', F}});
    WriteHost(F + "/PROG.NC", "old text\r\n");
    UseStdDialogs();

    TEditWindow* w = Open("F:\\PROG.NC");
    ASSERT_NE(w, nullptr);
    // 256 KB cannot fit on the 64 KB disk, so the save has to run out of room, while the small old
    // file fits easily.
    const std::string big(256 * 1024, 'x');
    ui.Exec([&] {
        w->Editor->InsertText(big);
        w->Editor->Update();
    });
    ui.Command(cmSave);
    EXPECT_TRUE(ui.Contains("Error writing file")) << ui.Text();
    EXPECT_TRUE(ui.Contains("No space")) << ui.Text();
    ui.Key(kbEnter, 13);
    EXPECT_EQ(ReadHost(F + "/PROG.NC"), "old text\r\n");
    EXPECT_EQ(Entries(F), std::vector<std::string>{"PROG.NC"});
    // The 10 is the length of "old text\r\n", which still follows the inserted text.
    EXPECT_EQ(w->Editor->TextLength(), big.size() + 10);

    ASSERT_TRUE(disk.MakeReadOnly());
    ui.Exec([&] {
        // This text would fit on the disk, so only the read-only mount can make the save fail. The
        // "!" lands in front because the cursor is at the start after SetText.
        w->Editor->SetText("short");
        w->Editor->InsertText("!");
        w->Editor->Update();
    });
    ui.Command(cmSave);
    EXPECT_TRUE(ui.Contains("Read-only")) << ui.Text();
    ui.Key(kbEnter, 13);
    EXPECT_EQ(ReadHost(F + "/PROG.NC"), "old text\r\n");
    EXPECT_EQ(Entries(F), std::vector<std::string>{"PROG.NC"});
    EXPECT_EQ(w->Editor->Text(), "!short");
    ui.Exec([&] { w->Editor->Modified = false; });
}

// The same full disk where nothing can be mounted: a file size limit.
TEST_F(EditorFiles, AFileSizeLimitLosesNothing) {
    WriteHost(C + "/PROG.NC", "old text\r\n");
    UseStdDialogs();
    TEditWindow* w = Open("C:\\PROG.NC");
    ASSERT_NE(w, nullptr);
    ui.Exec([&] {
        w->Editor->InsertText(std::string(256 * 1024, 'y'));
        w->Editor->Update();
    });
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process. Ignored, it lets the write fail with EFBIG instead,
    // which the editor can report as "File too large". It must be set before the limit is lowered.
    void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit goes down; the hard one stays, so the old value can be restored without
    // privileges.
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    ui.Command(cmSave);
    // The limit holds for the whole process, so it is lifted before the checks, and the signal's
    // old handler returns only after that.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(ui.Contains("Error writing file")) << ui.Text();
    EXPECT_TRUE(ui.Contains("File too")) << ui.Text();
    ui.Key(kbEnter, 13);
    EXPECT_EQ(ReadHost(C + "/PROG.NC"), "old text\r\n");
    EXPECT_EQ(Entries(C), std::vector<std::string>{"PROG.NC"});
    EXPECT_TRUE(w->Editor->Modified);
    ui.Exec([&] { w->Editor->Modified = false; });
}

TEST_F(EditorFiles, QuitWithAModifiedEditorAsks) {
    WriteHost(C + "/PROG.NC", "G0\r\n");
    UseStdDialogs();
    // A modified clipboard in its hidden window never asks.
    TEditWindow* clip = Open("");
    ui.Exec([&] {
        clip->Hide();
        Clipboard = clip->Editor;
        Clipboard->InsertText("clip");
    });
    TEditWindow* w = Open("C:\\PROG.NC");
    ui.Type("X");
    ui.Command(cmQuit);
    EXPECT_TRUE(ui.Contains("has been modified. Save?")) << ui.Text();
    ui.Key(kbEsc);
    EXPECT_FALSE(ui.Finished()) << "Cancel keeps the program";
    EXPECT_FALSE(ui.Contains("has been modified"));
    EXPECT_EQ(w->Editor->Text(), "XG0\r\n");
    ui.Command(cmClose);
    EXPECT_TRUE(ui.Contains("has been modified. Save?")) << "closing asks as well";
    ui.Key(kbEsc);
    EXPECT_EQ(Desktop->IndexOf(w) >= 0, true) << "Cancel keeps the window";
    // Cleared so that the check at the end counts the second quit alone: a single entry there
    // shows that the hidden clipboard, also modified, asked nothing.
    asked.clear();
    ui.Command(cmQuit);
    ui.Key(kbAltN);
    EXPECT_TRUE(ui.Finished()) << "No quits";
    EXPECT_EQ(asked, std::vector<int>{edSaveModify}) << "only the visible editor asked";
    EXPECT_EQ(ReadHost(C + "/PROG.NC"), "G0\r\n") << "... without writing";
}

TEST_F(EditorFiles, QuitAnsweredYesSavesAndQuits) {
    WriteHost(C + "/PROG.NC", "G0\r\n");
    UseStdDialogs();
    Open("C:\\PROG.NC");
    ui.Type("X");
    ui.Command(cmQuit);
    ASSERT_TRUE(ui.Contains("has been modified. Save?")) << ui.Text();
    // The save has to be complete before the program ends; the X typed at the start gives
    // "XG0\r\n" on disk.
    ui.Key(kbAltY);
    EXPECT_TRUE(ui.Finished());
    EXPECT_EQ(ReadHost(C + "/PROG.NC"), "XG0\r\n");
}

TEST_F(EditorFiles, QuitWithAnUntitledEditorAsksForANameOrStays) {
    std::string given;
    answer = [&](int d, void* info) -> uint16_t {
        if (d == edSaveUntitled) return cmYes;
        if (d == edSaveAs) {
            // Yes to saving followed by no name is a save that did not happen, so the quit has to
            // be dropped. The second quit passes through the same two questions, this time with a
            // name.
            if (given.empty()) return cmCancel;
            *static_cast<std::string*>(info) = given;
            return cmOK;
        }
        return cmCancel;
    };
    Open("");
    ui.Type("abc");
    ui.Command(cmQuit);
    EXPECT_FALSE(ui.Finished()) << "no name given: nothing saved, nothing lost";
    EXPECT_EQ(asked, (std::vector<int>{edSaveUntitled, edSaveAs}));
    given = "C:\\NAMED.NC";
    ui.Command(cmQuit);
    EXPECT_TRUE(ui.Finished());
    EXPECT_EQ(ReadHost(C + "/NAMED.NC"), "abc");
}

} // namespace
