// The terminal input decoder on any bytes. Bytes of one key may arrive in
// any number of reads, so the decoder must give the same events however its
// input is split, as long as the reads come within the escape delay; and
// nothing may come out early for the first bytes of a longer sequence.
//
// Input: byte 0 chooses UTF-8 or Latin-1 and how many cuts to make, the
// next bytes are the cut positions, the rest is what the terminal sent.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/terminal/input_decoder.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

std::string Describe(const TermEvent& e) {
    return "{kind " + std::to_string(int(e.Kind)) + " key " + std::to_string(e.KeyCode) + " char " +
           std::to_string(e.CharCode) + " shift " + std::to_string(e.ShiftState) + " at " +
           std::to_string(e.X) + "," + std::to_string(e.Y) + " buttons " +
           std::to_string(e.Buttons) + (e.DoubleClick ? " double" : "") + " wheel " +
           std::to_string(e.Wheel) + (e.Kind == TermEventKind::Paste ? " paste " + e.Text : "") +
           "}";
}

std::string Describe(const std::vector<TermEvent>& events) {
    std::string s;
    for (const TermEvent& e : events) s += Describe(e);
    return s;
}

bool Same(const TermEvent& a, const TermEvent& b) {
    return a.Kind == b.Kind && a.KeyCode == b.KeyCode && a.CharCode == b.CharCode &&
           a.ShiftState == b.ShiftState && a.X == b.X && a.Y == b.Y && a.Buttons == b.Buttons &&
           a.DoubleClick == b.DoubleClick && a.Wheel == b.Wheel && a.Text == b.Text;
}

bool Same(const std::vector<TermEvent>& a, const std::vector<TermEvent>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!Same(a[i], b[i])) return false;
    return true;
}

void Drain(InputDecoder& d, std::vector<TermEvent>& out) {
    TermEvent ev;
    while (d.Next(ev)) out.push_back(ev);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const bool utf8 = data[0] & 1;
    const size_t cutCount = std::min<size_t>((data[0] >> 1) & 7, size - 1);
    const uint8_t* cutBytes = data + 1;
    const std::string bytes(reinterpret_cast<const char*>(data + 1 + cutCount),
                            size - 1 - cutCount);
    if (bytes.empty()) return 0;

    // All at once, every read at the same moment: the delay never runs out
    // before the final Flush.
    std::vector<TermEvent> whole;
    {
        InputDecoder d(utf8);
        d.Feed(bytes, 1000);
        Drain(d, whole);
        d.Flush();
        Drain(d, whole);
    }

    std::vector<size_t> cuts;
    for (size_t i = 0; i < cutCount; ++i) cuts.push_back(cutBytes[i] % (bytes.size() + 1));
    std::sort(cuts.begin(), cuts.end());
    cuts.push_back(bytes.size());

    std::vector<TermEvent> split;
    InputDecoder d(utf8);
    size_t from = 0;
    for (size_t cut : cuts) {
        d.Feed(bytes.substr(from, cut - from), 1000);
        Drain(d, split);
        // What came out so far must be where the whole input starts: an
        // event made of the first bytes of a longer sequence would differ.
        FUZZ_CHECK(split.size() <= whole.size() &&
                       Same(split, std::vector<TermEvent>(whole.begin(),
                                                          whole.begin() + long(split.size()))),
                   "input " + FuzzShow(bytes) + " cut at " + std::to_string(cut) + ": early " +
                       Describe(split) + " whole " + Describe(whole));
        from = cut;
    }
    d.Flush();
    Drain(d, split);
    FUZZ_CHECK(Same(split, whole), "input " + FuzzShow(bytes) + ": split " + Describe(split) +
                                       " whole " + Describe(whole));

    // Once settled nothing is held back, and a later key is read by itself.
    FUZZ_CHECK(d.PendingTimeoutMs(1000) == -1, "bytes still held after Flush: " + FuzzShow(bytes));
    d.Feed("a", 5000);
    std::vector<TermEvent> after;
    Drain(d, after);
    FUZZ_CHECK(after.size() == 1 && after[0].Kind == TermEventKind::Key && after[0].CharCode == 'a',
               "after " + FuzzShow(bytes) + " a typed 'a' gave " + Describe(after));
    return 0;
}
