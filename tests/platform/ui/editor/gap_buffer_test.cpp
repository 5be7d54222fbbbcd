// The gap buffer against a plain string: the same edits at random places
// must give the same bytes, and the searches must agree across the gap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <string_view>

#include "platform/ui/editor/gap_buffer.h"

namespace {

// A gap buffer and a std::string get the same 1500 random inserts and erases, and after each step
// their length, one byte and the newline searches over a random range must agree. The seed is
// fixed, so a failure comes back at the same step. The whole text is compared every 97 steps and
// once at the end.
TEST(GapBuffer, RandomEditsMatchAPlainString) {
    std::mt19937 rng(12345);
    TGapBuffer b;
    std::string model = "first\r\nsecond\nthird";
    ASSERT_TRUE(b.Assign(model));
    for (int step = 0; step < 1500; ++step) {
        size_t pos = rng() % (model.size() + 1);
        if (rng() % 3) {
            // Inserts of all sizes, some past the gap's room.
            std::string ins(rng() % 60 == 0 ? 20000 + rng() % 5000 : rng() % 8,
                            static_cast<char>('a' + rng() % 26));
            if (rng() % 4 == 0) ins += '\n';
            ASSERT_TRUE(b.Insert(pos, ins));
            model.insert(pos, ins);
        } else {
            size_t n = rng() % 30;
            b.Erase(pos, n);
            // The count may run past the end, where both sides must stop at the end. With pos at
            // the end, the buffer's Erase must do nothing.
            if (pos < model.size()) model.erase(pos, n);
        }
        ASSERT_EQ(b.Length(), model.size());
        if (step % 97 == 0) {
            ASSERT_EQ(b.Substr(0, b.Length()), model) << step;
        }
        // The range may be empty or reach the end: with 10 bytes and from = 7, to is 7 to 10.
        size_t from = rng() % (model.size() + 1), to = from + rng() % (model.size() - from + 1);
        const std::string_view part = std::string_view(model).substr(from, to - from);
        size_t f = part.find('\n');
        size_t fb = part.rfind('\n');
        // The view counts from its own start, so from is added to get a position in the whole
        // text.
        EXPECT_EQ(b.Find(from, to, '\n'), f == std::string::npos ? TGapBuffer::npos : from + f);
        EXPECT_EQ(b.FindBack(from, to, '\n'),
                  fb == std::string::npos ? TGapBuffer::npos : from + fb);
        EXPECT_EQ(b.Count(from, to, '\n'),
                  static_cast<size_t>(std::count(model.begin() + from, model.begin() + to, '\n')));
        if (!model.empty()) {
            const size_t at = rng() % model.size();
            ASSERT_EQ(b.At(at), static_cast<uint8_t>(model[at]));
        }
    }
    EXPECT_EQ(std::string(b.Contiguous()), model);
}

TEST(GapBuffer, EdgesOfTheText) {
    TGapBuffer b;
    ASSERT_TRUE(b.Assign(""));
    EXPECT_EQ(b.Length(), 0u);
    EXPECT_EQ(b.Find(0, 0, 'x'), TGapBuffer::npos);
    b.Erase(0, 5); // nothing to erase
    // The length is given because a string made from the bare literal would end at the NUL.
    ASSERT_TRUE(b.Insert(0, std::string("a\0b", 3)));
    EXPECT_EQ(b.Substr(0, 100), std::string("a\0b", 3)) << "NUL bytes are bytes";
    b.Erase(2, 100);
    EXPECT_EQ(b.Substr(0, 100), std::string("a\0", 2));
    // With the gap in front of the text, index 1 has to be read from behind it.
    b.MoveGap(0);
    EXPECT_EQ(b.Substr(1, 1), std::string(1, '\0'));
}

// Replacing a range moves the gap once, to the nearer end of the range:
// wherever the gap stood before, the bytes come out as in a plain string,
// with shorter, longer and empty replacements, some past the gap's room.
TEST(GapBuffer, ReplaceMatchesAPlainStringWhereverTheGapStands) {
    std::mt19937 rng(777);
    TGapBuffer b;
    std::string model = "N10 G0 X0\r\nN20 G1 X5\r\nM30\r\n";
    ASSERT_TRUE(b.Assign(model));
    for (int step = 0; step < 1500; ++step) {
        // The gap somewhere first, as an earlier edit leaves it.
        b.MoveGap(rng() % (model.size() + 1));
        const size_t pos = rng() % (model.size() + 1);
        const size_t count = rng() % 3 == 0 ? rng() % (model.size() - pos + 1) : rng() % 6;
        std::string with(rng() % 50 == 0 ? 20000 + rng() % 5000 : rng() % 9,
                         static_cast<char>('a' + rng() % 26));
        ASSERT_TRUE(b.Replace(pos, count, with));
        model.replace(pos, count, with);
        if (model.size() > 60000) {
            ASSERT_TRUE(b.Replace(0, 30000, ""));
            model.erase(0, 30000);
        }
        ASSERT_EQ(b.Length(), model.size()) << step;
        if (step % 53 == 0) {
            ASSERT_EQ(b.Substr(0, b.Length()), model) << step;
        }
    }
    EXPECT_EQ(std::string(b.Contiguous()), model);
}

// A text filled in place, as a file is read into it: in one piece, in
// pieces (a file that grew while it was read fills all the room it is
// given, and is asked again with more), or not at all (the read failed:
// the old text stays).
TEST(GapBuffer, FilledInPlaceAsAFileIsRead) {
    struct Case {
        const char* Name;
        size_t Size;     // bytes the reader has
        size_t Expected; // what the buffer was told to expect
        size_t Piece;    // at most this much a call
        int FailAtCall;  // 0: never
    } cases[] = {
        {"as expected", 100000, 100000, SIZE_MAX, 0},
        {"grew while read", 300000, 1000, SIZE_MAX, 0},
        {"grew, in small pieces", 70000, 10, 4096, 0},
        {"shrank while read", 500, 100000, SIZE_MAX, 0},
        {"empty", 0, 0, SIZE_MAX, 0},
        {"failed at once", 5000, 5000, SIZE_MAX, 1},
        {"failed after growing", 300000, 1000, SIZE_MAX, 2},
    };
    for (const Case& c : cases) {
        std::string file(c.Size, '\0');
        for (size_t i = 0; i < file.size(); ++i) file[i] = static_cast<char>(i * 131 % 251);
        TGapBuffer b;
        ASSERT_TRUE(b.Assign("old\r\n"));
        size_t read = 0;
        int calls = 0;
        const bool ok = b.AssignFilled(c.Expected, [&](uint8_t* to, size_t room) -> long long {
            if (++calls == c.FailAtCall) return -1;
            // A reader hands over what it has, as much as there is room for.
            size_t n = 0;
            while (n < room && read < file.size()) {
                const size_t piece = std::min({c.Piece, room - n, file.size() - read});
                std::memcpy(to + n, file.data() + read, piece);
                n += piece;
                read += piece;
            }
            return static_cast<long long>(n);
        });
        if (c.FailAtCall) {
            EXPECT_FALSE(ok) << c.Name;
            EXPECT_EQ(b.Substr(0, b.Length()), "old\r\n") << c.Name;
            continue;
        }
        ASSERT_TRUE(ok) << c.Name;
        EXPECT_EQ(b.Length(), file.size()) << c.Name;
        EXPECT_TRUE(b.Substr(0, b.Length()) == file) << c.Name;
        // The gap is at the end with room to type in.
        ASSERT_TRUE(b.Insert(b.Length(), "M30")) << c.Name;
        EXPECT_EQ(b.Substr(file.size(), 10), "M30") << c.Name;
    }
}

// The text in one piece, wherever the gap stood: the gap goes to the nearer
// end, and edits go on as before.
TEST(GapBuffer, ContiguousWhereverTheGapStood) {
    const std::string model = "%\r\nO1000\r\nN10 G0 X0\r\nM30\r\n";
    const size_t len = model.size();
    for (size_t gap : {size_t{0}, size_t{1}, len / 2 - 1, len / 2, len / 2 + 1, len - 1, len}) {
        TGapBuffer b;
        ASSERT_TRUE(b.Assign(model));
        b.MoveGap(gap);
        EXPECT_EQ(std::string(b.Contiguous()), model) << gap;
        std::string_view first, second;
        b.Pieces(0, len, first, second);
        EXPECT_TRUE(first.empty() || second.empty()) << gap << ": in one piece";
        ASSERT_TRUE(b.Insert(gap, "N5\r\n"));
        b.Erase(0, 3);
        EXPECT_EQ(b.Substr(0, b.Length()),
                  (model.substr(0, gap) + "N5\r\n" + model.substr(gap)).substr(3))
            << gap;
    }
    TGapBuffer empty;
    ASSERT_TRUE(empty.Assign(""));
    EXPECT_TRUE(empty.Contiguous().empty());
}

} // namespace
