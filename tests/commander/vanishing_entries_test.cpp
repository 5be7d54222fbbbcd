// Entries that go away while a tree operation walks (another program, the
// operator in a shell) are skipped and counted; the rest of the tree is
// done, and the panels show what is there afterwards.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/commander/commander_ops_fixture.h"

namespace {

class VanishingEntriesTest : public CommanderOpsTest {
protected:
    // Answers up to the tree question ("... directories and N files?"),
    // then lets fn change the disk, then answers the rest.
    std::string AnswerWith(const std::function<void()>& fn) {
        std::string seen;
        for (int i = 0; i < 4 && !ended && !ui->Contains("directories and"); ++i) {
            seen += Screen();
            ui->Key(kbEnter);
        }
        EXPECT_TRUE(ui->Contains("directories and")) << Screen();
        fn();
        return seen + AnswerAll();
    }
};

TEST_F(VanishingEntriesTest, AFileGoneAfterTheTreeQuestionIsSkippedAndTheCopyGoesOn) {
    Dir(C + "/CHT");
    for (const char* f : {"A.TXT", "B.TXT", "C.TXT"}) File(C + "/CHT/" + f, f);
    ShowIn("C:\\", "D:\\");
    FocusShown("CHT");
    Op(foCopy);
    const std::string asked = AnswerWith([&] { unlink((C + "/CHT/B.TXT").c_str()); });
    EXPECT_EQ(asked.find("Cannot Open"), std::string::npos) << asked;
    EXPECT_NE(asked.find("1 entries vanished"), std::string::npos) << asked;
    EXPECT_EQ(Entries(D + "/CHT"), (std::vector<std::string>{"A.TXT", "C.TXT"}));
}

// Files are reached by name in their folder while a tree copy runs: one put
// in a listed file's place after the question, as a link out of the drive
// or as another file, is not what was listed, and its bytes go nowhere.
TEST_F(VanishingEntriesTest, AFileSwappedAfterTheTreeQuestionIsNotCopied) {
    Dir(C + "/CHT");
    for (const char* f : {"A.TXT", "B.TXT", "C.TXT"}) File(C + "/CHT/" + f, f);
    File(Base + "/SECRET.TXT", "outside the drive");
    ShowIn("C:\\", "D:\\");
    FocusShown("CHT");
    Op(foCopy);
    const std::string asked = AnswerWith([&] {
        unlink((C + "/CHT/A.TXT").c_str());
        ASSERT_EQ(symlink((Base + "/SECRET.TXT").c_str(), (C + "/CHT/A.TXT").c_str()), 0);
        unlink((C + "/CHT/B.TXT").c_str());
        File(C + "/CHT/B.TXT", "another file");
    });
    EXPECT_NE(asked.find("2 entries vanished"), std::string::npos) << asked;
    EXPECT_EQ(Entries(D + "/CHT"), std::vector<std::string>{"C.TXT"});
}

TEST_F(VanishingEntriesTest, ATreeDeleteWhereAFileVanishedIsNoFailure) {
    Dir(C + "/CHT");
    Dir(C + "/CHT/SUB");
    for (const char* f : {"A.TXT", "B.TXT", "SUB/C.TXT"}) File(C + "/CHT/" + f, f);
    ShowIn("C:\\", "C:\\");
    FocusShown("CHT");
    Op(foDelete);
    const std::string asked = AnswerWith([&] { unlink((C + "/CHT/B.TXT").c_str()); });
    EXPECT_EQ(asked.find("Cannot delete"), std::string::npos) << asked;
    EXPECT_NE(asked.find("1 entries vanished"), std::string::npos) << asked;
    EXPECT_FALSE(HostExists(C + "/CHT"));
    EXPECT_EQ(Listing(LeftPanel), "");
    EXPECT_EQ(Listing(RightPanel), "");
}

// Every entry a tree operation leaves out is counted: a FIFO, a socket, a
// dangling link, and links to folders inside and outside the drive.
TEST_F(VanishingEntriesTest, EverySpecialEntryLeftOutIsCounted) {
    Dir(C + "/SRC");
    File(C + "/SRC/A.NC", "a");
    Dir(C + "/INSIDE");
    ASSERT_EQ(mkfifo((C + "/SRC/PIPE").c_str(), 0644), 0);
    ASSERT_EQ(symlink("nowhere", (C + "/SRC/DANGLE").c_str()), 0);
    ASSERT_EQ(symlink((C + "/INSIDE").c_str(), (C + "/SRC/IN").c_str()), 0);
    ASSERT_EQ(symlink(Base.c_str(), (C + "/SRC/OUT").c_str()), 0);
    const int s = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string sock = C + "/SRC/SOCK";
    ASSERT_LT(sock.size(), sizeof addr.sun_path);
    std::memcpy(addr.sun_path, sock.c_str(), sock.size() + 1);
    ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    close(s);
    ShowIn("C:\\", "D:\\");
    FocusShown("SRC");
    Op(foCopy);
    const std::string asked = AnswerAll();
    EXPECT_NE(asked.find("5 special entries skipped"), std::string::npos) << asked;
    EXPECT_EQ(Entries(D + "/SRC"), std::vector<std::string>{"A.NC"});
}

} // namespace

namespace {

// A tree copy that stops at the path length limit takes back the empty
// folders it made on the way.
TEST_F(VanishingEntriesTest, ACopyStoppedByThePathLimitLeavesNoEmptyFolders) {
    std::string rel = "/T";
    Dir(C + rel);
    for (int level = 0; level < 5; ++level) {
        rel += "/" + std::string(60, char('a' + level));
        Dir(C + rel);
    }
    File(C + rel + "/DEEP.NC", "deep");
    File(C + "/T/TOP.NC", "top");
    Dir(D + "/KEEP");
    ShowIn("C:\\", "D:\\");
    FocusShown("T");
    Op(foCopy);
    const std::string asked = AnswerAll();
    EXPECT_NE(asked.find("Cannot Create Directory"), std::string::npos) << asked;
    EXPECT_EQ(Entries(D), std::vector<std::string>{"KEEP"});
    EXPECT_EQ(Listing(RightPanel), "KEEP");
}

} // namespace
