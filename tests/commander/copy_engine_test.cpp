// The copy engine on real files: whole contents in chunks, moves that erase
// only plain files, and every failure with its box and nothing half-written.
#include "commander/copy_engine.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/dos/dos.h"
#include "tests/commander/commander_ops_fixture.h"

namespace {

// Runs CopyFileData on real host files and checks its result, the contents on both sides and the
// error box. Copy makes the call on the program's thread. If a box stops it, Copy still returns to
// the test with ended false, and ExpectError reads the box, answers it and sees the call finish. A
// test therefore calls Copy, deals with a box if one is due, and then looks at the disk.
class CopyEngineTest : public CommanderOpsTest {
protected:
    // Written when CopyFileData returns. While a box is waiting it still holds the result of the
    // call before, or false.
    bool ok = false;
    // A member rather than a local of Copy, because the engine holds its address while a box keeps
    // the call open after Copy has returned.
    TMoveOutcome outcome;
    // As the commander calls it: the source bound to the entry a listing
    // shows, the target replacing the entry of that host name if there is one.
    void Copy(const std::string& src, const std::string& dst, int32_t size, bool move) {
        // Captured by value: Run can return while the call waits in a box, and by then the strings
        // behind src and dst may be gone.
        Run([=, this] {
            SearchRec rec;
            HostIdentity id;
            // A source that is not found leaves id at its default and the engine is called all the
            // same, so the failure to open comes from the engine itself.
            if (FindFirst(src, faAnyFile, rec) == deOk) id = rec.Host;
            FindClose(rec);
            TCopyTarget target;
            // The backslash stays with the directory: "D:\PROG.NC" is cut at 2 into "D:\" and
            // "PROG.NC".
            const std::size_t cut = dst.find_last_of('\\');
            target.Dir = dst.substr(0, cut + 1);
            target.HostName = dst.substr(cut + 1);
            // rec is used again here for the target; the source's identity was copied to id
            // before.
            if (FindHostEntry(target.Dir, target.HostName, rec) == deOk) {
                target.Replace = true;
                target.Existing = rec.Host;
            }
            ok = CopyFileData(src, id, target, size, move, &outcome);
        });
    }
    // The error box of a failed copy, answered.
    void ExpectError(const std::string& first, const std::string& second) {
        ASSERT_FALSE(ended);
        EXPECT_TRUE(ui->Contains(" Error ")) << Screen();
        EXPECT_TRUE(ui->Contains(first)) << Screen();
        EXPECT_TRUE(ui->Contains(second)) << Screen();
        ui->Key(kbEnter);
        ASSERT_TRUE(ended);
        EXPECT_FALSE(ok);
    }
};

TEST_F(CopyEngineTest, CopiesEveryByteAndStepsPerChunk) {
    // 7 is odd, so the pattern runs through all 256 byte values, zero and line ends among them,
    // before it repeats.
    std::string data(2500, '\0');
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
    File(C + "/PROG.NC", data);
    ui->Call([] {
        // In pieces of 1024 the file takes 1024 + 1024 + 452 bytes. The last step has to count 452
        // for Reached to end at 2500 and not at 3072.
        SetProgressTotals(2500, 1024);
        ShowProgress();
    });
    Copy("C:\\PROG.NC", "D:\\PROG.NC", 2500, false);
    ASSERT_TRUE(ended);
    EXPECT_TRUE(ok);
    EXPECT_EQ(ReadHost(D + "/PROG.NC"), data);
    EXPECT_TRUE(HostExists(C + "/PROG.NC"));
    int64_t reached = 0;
    std::size_t bar = 0;
    ui->Call([&] {
        reached = ProgressDialog->Reached;
        bar = ProgressDialog->BarLine->Data.size();
    });
    EXPECT_EQ(reached, 2500);
    EXPECT_EQ(bar, 64u);
}

TEST_F(CopyEngineTest, EmptyFileGivesEmptyTargetAndAFullBar) {
    File(C + "/EMPTY.TXT", "");
    File(D + "/EMPTY.TXT", "old contents");
    // A total of 0 leaves no share to work out, yet the bar has to end at its full 64 characters.
    ui->Call([] { SetProgressTotals(0, 1024); });
    Copy("C:\\EMPTY.TXT", "D:\\EMPTY.TXT", 0, false);
    ASSERT_TRUE(ended);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(HostExists(D + "/EMPTY.TXT"));
    EXPECT_EQ(ReadHost(D + "/EMPTY.TXT"), "");
    std::size_t bar = 0;
    ui->Call([&] { bar = ProgressDialog->BarLine->Data.size(); });
    EXPECT_EQ(bar, 64u);
}

TEST_F(CopyEngineTest, MoveErasesOnlyAPlainSource) {
    struct Case {
        const char* name;
        bool readOnly;
        bool sourceStays;
    } cases[] = {{"PLAIN.NC", false, false}, {"LOCKED.NC", true, true}};
    for (const Case& c : cases) {
        File(C + "/" + c.name, "G01 X10");
        // Set after the file is written, since the mode would keep an ordinary user from writing
        // it. The copy still succeeds; only the erasing is left out.
        if (c.readOnly) ReadOnly(C + "/" + c.name);
        Copy(std::string("C:\\") + c.name, std::string("D:\\") + c.name, 7, true);
        ASSERT_TRUE(ended) << Screen();
        EXPECT_TRUE(ok) << c.name;
        EXPECT_EQ(ReadHost(D + "/" + c.name), "G01 X10") << c.name;
        EXPECT_EQ(HostExists(C + "/" + c.name), c.sourceStays) << c.name;
    }
}

TEST_F(CopyEngineTest, FileThatGrewSinceListedIsCopiedWhole) {
    // The listing said 4 bytes; a move that cut the copy there would then
    // erase the only full version.
    File(C + "/GROWN.NC", "G01 X10 Y20");
    Copy("C:\\GROWN.NC", "D:\\GROWN.NC", 4, true);
    ASSERT_TRUE(ended);
    EXPECT_TRUE(ok);
    EXPECT_EQ(ReadHost(D + "/GROWN.NC"), "G01 X10 Y20");
    EXPECT_FALSE(HostExists(C + "/GROWN.NC"));
}

TEST_F(CopyEngineTest, MissingSourceCannotBeOpened) {
    Copy("C:\\GONE.NC", "D:\\GONE.NC", 10, false);
    ExpectError("Cannot Open", "C:\\GONE.NC");
    EXPECT_FALSE(HostExists(D + "/GONE.NC"));
}

TEST_F(CopyEngineTest, ReadOnlyTargetCannotBeCreatedAndStaysAsItWas) {
    File(C + "/A.NC", "new");
    File(D + "/A.NC", "old");
    ReadOnly(D + "/A.NC");
    Copy("C:\\A.NC", "D:\\A.NC", 3, true);
    ExpectError("Cannot Create", "D:\\A.NC");
    EXPECT_EQ(ReadHost(D + "/A.NC"), "old");
    EXPECT_EQ(ReadHost(C + "/A.NC"), "new"); // a failed move keeps its source
}

TEST_F(CopyEngineTest, CopyOntoItselfThroughAnotherDriveLetterIsRefused) {
    // F is the same host folder as C, so the two paths differ as text but name one file. Emptying
    // the target for writing would destroy the source.
    SetDriveTable({{'C', C}, {'D', D}, {'F', C}});
    File(C + "/SELF.NC", "keep me");
    Copy("C:\\SELF.NC", "F:\\SELF.NC", 7, true);
    ExpectError("Cannot Create", "F:\\SELF.NC");
    EXPECT_EQ(ReadHost(C + "/SELF.NC"), "keep me");
}

TEST_F(CopyEngineTest, LowMemoryStopsBeforeAnythingIsCreated) {
    File(C + "/A.NC", "data");
    // The second callback reports low memory whenever it is asked. TearDown puts the service back
    // for later tests.
    SetMemoryService({nullptr, [] { return true; }});
    Copy("C:\\A.NC", "D:\\A.NC", 4, false);
    ExpectError("Not Enought Memory!", "Not Enought Memory!");
    EXPECT_FALSE(HostExists(D + "/A.NC"));
}

TEST_F(CopyEngineTest, ErrorBoxIsNotHiddenBehindTheProgressWindow) {
    ui->Call([] { ShowProgress(); });
    Copy("C:\\GONE.NC", "D:\\GONE.NC", 10, false);
    // This text stands in the progress window, so its absence shows that the window is off the
    // screen while the box waits.
    EXPECT_FALSE(ui->Contains("DavOzuridura")) << Screen();
    EXPECT_TRUE(ui->Contains("C:\\GONE.NC"));
    ui->Key(kbEnter);
    ASSERT_TRUE(ended);
    // Shown again for the caller, who hides it when its operation ends.
    EXPECT_TRUE(ui->Contains("DavOzuridura"));
}

} // namespace
