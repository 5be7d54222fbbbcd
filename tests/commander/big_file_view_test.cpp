// A file of 2 GiB or more cannot be viewed; both viewers say why, with its
// size, instead of a bare "Cannot Open".
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "commander/commander_views.h"
#include "commander/hex_viewer.h"
#include "tests/commander/commander_ops_fixture.h"

namespace {

using BigFileViewTest = CommanderOpsTest;

TEST_F(BigFileViewTest, BothViewersSayAFileIsTooBigToView) {
    const int fd = open((C + "/HUGE.BIN").c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, 3100000000LL), 0); // sparse: no disk needed
    close(fd);
    ShowIn("C:\\", "D:\\");
    FocusShown("HUGE.BIN");
    for (void (*view)() : {&ViewHex, &ViewText}) {
        Run(view);
        ASSERT_FALSE(ended);
        EXPECT_TRUE(ui->Contains("Too big to view: 3.1 GB")) << Screen();
        EXPECT_FALSE(ui->Contains("Cannot Open")) << Screen();
        AnswerAll();
    }
}

} // namespace
