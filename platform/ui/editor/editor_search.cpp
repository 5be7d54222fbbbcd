// Find, replace and search again.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <new>
#include <string_view>
#include <vector>

#include "platform/ui/editor/editor.h"
#include "platform/ui/editor/editor_dialog.h"

namespace {

uint8_t Upper(uint8_t c) {
    return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 'a' + 'A') : c;
}

// The first byte in [i, end) that is want once or'ed with orMask (0x20
// finds a letter in either case), or end. Without a mask it is memchr;
// with one, eight bytes at a time: a zero byte of (word | mask) ^ want
// marks a hit, and the lowest flag of the test for zero bytes is exact.
size_t FindByte(const uint8_t* t, size_t i, size_t end, uint8_t want, uint8_t orMask) {
    if (i >= end) return end;
    if (orMask == 0) {
        const void* hit = std::memchr(t + i, want, end - i);
        return hit ? static_cast<size_t>(static_cast<const uint8_t*>(hit) - t) : end;
    }
    if constexpr (std::endian::native == std::endian::little) {
        constexpr uint64_t Ones = 0x0101010101010101u, Highs = 0x8080808080808080u;
        const uint64_t pattern = want * Ones, mask = orMask * Ones;
        for (; i + 8 <= end; i += 8) {
            uint64_t word;
            std::memcpy(&word, t + i, 8);
            const uint64_t v = (word | mask) ^ pattern;
            const uint64_t zero = (v - Ones) & ~v & Highs;
            if (zero) return i + static_cast<size_t>(std::countr_zero(zero) / 8);
        }
    }
    for (; i < end; ++i)
        if ((t[i] | orMask) == want) return i;
    return end;
}

// Finds a text in the bytes of a text, with or without regard to the case
// of the letters a-z, made once for a search (a replace all of millions of
// matches makes it once). It looks for the byte of the pattern that is
// rarest in a sample of the text (in G-code "M" is rare, "0" everywhere),
// at the speed of a plain scan for one byte, and tries the pattern at each
// place that byte is found. Where every byte of the pattern is common, it
// goes by Boyer-Moore-Horspool on a table of 256 shifts instead.
class TSearcher {
public:
    TSearcher(std::string_view pattern, uint16_t opts, std::string_view sample)
        : Length(pattern.size()), WholeWords(opts & efWholeWordsOnly) {
        const bool folding = !(opts & efCaseSensitive);
        for (int c = 0; c < 256; ++c) {
            const auto b = static_cast<uint8_t>(c);
            Fold[c] = folding ? Upper(b) : b;
        }
        for (char c : pattern) Folded.push_back(static_cast<char>(Fold[static_cast<uint8_t>(c)]));
        std::fill(std::begin(Shift), std::end(Shift), Length);
        for (size_t i = 0; i + 1 < Length; ++i)
            Shift[static_cast<uint8_t>(Folded[i])] = Length - 1 - i;
        // How often each byte (folded) occurs in the sample.
        size_t seen[256] = {};
        for (char c : sample) ++seen[Fold[static_cast<uint8_t>(c)]];
        size_t rarest = SIZE_MAX;
        for (size_t i = 0; i < Length; ++i) {
            const auto f = static_cast<uint8_t>(Folded[i]);
            if (seen[f] < rarest) {
                rarest = seen[f];
                Anchor = i;
            }
        }
        // One in 16 bytes or rarer: a try at each is cheaper than the
        // small shifts of common bytes.
        UseAnchor = Length > 0 && rarest * 16 <= sample.size();
        if (UseAnchor) {
            const auto f = static_cast<uint8_t>(Folded[Anchor]);
            const bool letter = folding && f >= 'A' && f <= 'Z';
            AnchorMask = letter ? 0x20 : 0;
            AnchorByte = letter ? static_cast<uint8_t>(f | 0x20) : f;
        }
    }

    // The first match at or after from, or npos.
    size_t Next(std::string_view text, size_t from) const {
        if (Length == 0 || text.size() < Length || from > text.size() - Length)
            return std::string_view::npos;
        const auto* t = reinterpret_cast<const uint8_t*>(text.data());
        const auto* p = reinterpret_cast<const uint8_t*>(Folded.data());
        const size_t end = text.size() - Length; // the last place a match may start
        if (UseAnchor) {
            for (size_t at = from + Anchor;;) {
                at = FindByte(t, at, end + Anchor + 1, AnchorByte, AnchorMask);
                if (at > end + Anchor) return std::string_view::npos;
                const size_t m = at - Anchor;
                if (Same(t + m, p, Length) && (!WholeWords || WholeWord(text, m))) return m;
                ++at;
            }
        }
        const uint8_t last = p[Length - 1];
        for (size_t pos = from; pos <= end;) {
            const uint8_t f = Fold[t[pos + Length - 1]];
            if (f == last && Same(t + pos, p, Length - 1) && (!WholeWords || WholeWord(text, pos)))
                return pos;
            // The shift of a window's last byte skips no match, not even
            // one overlapping a match rejected as part of a word.
            pos += Shift[f];
        }
        return std::string_view::npos;
    }

private:
    size_t Length;
    bool WholeWords;
    std::string Folded;
    uint8_t Fold[256];
    size_t Shift[256];
    bool UseAnchor = false;
    size_t Anchor = 0; // where in the pattern the rare byte stands
    uint8_t AnchorByte = 0, AnchorMask = 0;

    // The first n bytes of the pattern at t.
    bool Same(const uint8_t* t, const uint8_t* p, size_t n) const {
        for (size_t i = 0; i < n; ++i)
            if (Fold[t[i]] != p[i]) return false;
        return true;
    }
    bool WholeWord(std::string_view text, size_t m) const {
        return (m == 0 || !TEditor::IsWordChar(static_cast<uint8_t>(text[m - 1]))) &&
               (m + Length >= text.size() ||
                !TEditor::IsWordChar(static_cast<uint8_t>(text[m + Length])));
    }
};

// What a search looks at to find the rarest byte of its pattern.
std::string_view SampleOf(std::string_view text, size_t from) {
    constexpr size_t SampleSize = 64 * 1024;
    from = std::min(from, text.size());
    return text.substr(from, SampleSize);
}

} // namespace

bool TEditor::FindMatch(size_t from, const std::string& findStr, uint16_t opts, size_t& at) {
    if (findStr.empty()) return false;
    std::string_view text = Buffer.Contiguous();
    if (from > text.size()) return false;
    at = TSearcher(findStr, opts, SampleOf(text, from)).Next(text, from);
    return at != std::string_view::npos;
}

bool TEditor::Search(const std::string& findStr, uint16_t opts) {
    size_t at = 0;
    if (!FindMatch(Cur, findStr, opts, at)) return false;
    // The cursor lands behind the match, so the next search from Cur goes on from there. A failed
    // search leaves the selection alone.
    SetSelect(at, at + findStr.size());
    GoalCol = -1;
    return true;
}

// Cancel keeps the old search. Otherwise efDoReplace is dropped from the flags, so searching again
// only finds.
void TEditor::Find() {
    TFindDialogRec rec;
    rec.Find = FindStr;
    rec.Options = EditorFlags & (efCaseSensitive | efWholeWordsOnly);
    if (EditorDialog(edFind, &rec) == cmCancel) return;
    FindStr = rec.Find;
    // The find dialog has no say in the replace options: they stay for the
    // next replace as the user left them.
    EditorFlags = (rec.Options & (efCaseSensitive | efWholeWordsOnly)) |
                  (EditorFlags & (efPromptOnReplace | efReplaceAll));
    DoSearchReplace();
}

void TEditor::Replace() {
    TReplaceDialogRec rec;
    rec.Find = FindStr;
    rec.Replace = ReplaceStr;
    rec.Options =
        EditorFlags & (efCaseSensitive | efWholeWordsOnly | efPromptOnReplace | efReplaceAll);
    if (EditorDialog(edReplace, &rec) == cmCancel) return;
    FindStr = rec.Find;
    ReplaceStr = rec.Replace;
    // Keeping efDoReplace in the shared flags makes a later search again repeat the replacement,
    // in any editor.
    EditorFlags = rec.Options | efDoReplace;
    DoSearchReplace();
}

void TEditor::ReplaceAllFromCursor(int& count) {
    count = 0;
    const std::string_view text = Buffer.Contiguous();
    const TSearcher searcher(FindStr, EditorFlags, SampleOf(text, Cur));
    const size_t n = FindStr.size();
    std::vector<size_t> found;
    try {
        for (size_t at = searcher.Next(text, Cur); at != std::string_view::npos;
             at = searcher.Next(text, at + n))
            found.push_back(at);
    } catch (const std::bad_alloc&) {
        EditorDialog(edOutOfMemory, nullptr);
        return;
    }
    if (found.empty()) return;
    // One change from the first match to the end of the last, so that one
    // undo takes the whole replacement back.
    const size_t first = found.front(), last = found.back() + n;
    std::string out;
    try {
        out.reserve(last - first - found.size() * n + found.size() * ReplaceStr.size());
        size_t prev = first;
        for (size_t m : found) {
            out.append(text.substr(prev, m - prev));
            out.append(ReplaceStr);
            prev = m + n;
        }
    } catch (const std::bad_alloc&) {
        EditorDialog(edOutOfMemory, nullptr);
        return;
    }
    UndoBreak = true;
    if (!ReplaceRange(first, last, out)) return;
    MoveCursor(first + out.size());
    SetCurPtr(Cur, false);
    count = static_cast<int>(found.size());
}

void TEditor::DoSearchReplace() {
    if (FindStr.empty()) {
        Find();
        return;
    }
    const bool replacing = EditorFlags & efDoReplace;
    const bool all = replacing && (EditorFlags & efReplaceAll);
    // Only a replace all without prompts is done in one change; with prompts, each replacement is
    // its own edit in the loop below.
    if (all && !(EditorFlags & efPromptOnReplace)) {
        int n = 0;
        ReplaceAllFromCursor(n);
        if (n == 0) EditorDialog(edSearchFailed, nullptr);
        return;
    }
    int found = 0;
    for (;;) {
        if (!Search(FindStr, EditorFlags)) {
            // After some replacements the end of the text is no surprise.
            if (found == 0) EditorDialog(edSearchFailed, nullptr);
            break;
        }
        ++found;
        if (!replacing) break;
        uint16_t answer = cmYes;
        if (EditorFlags & efPromptOnReplace) {
            Update(); // the user must see what is about to be replaced
            TPoint where = MakeGlobal(Cursor);
            answer = EditorDialog(edReplacePrompt, &where);
        }
        // Cancel ends the loop but keeps replacements already made. No leaves the cursor behind
        // the match, so a replace all goes on to the next one.
        if (answer == cmCancel) break;
        // Replaces the match that Search selected and leaves the cursor after the new text, so
        // replacing "a" by "aa" does not find its own result again.
        if (answer == cmYes) InsertText(ReplaceStr);
        if (!all) break;
    }
}
