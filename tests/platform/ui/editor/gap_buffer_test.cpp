// The gap buffer against a plain string: the same edits at random places
// must give the same bytes, and the searches must agree across the gap.
#include <gtest/gtest.h>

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

} // namespace
