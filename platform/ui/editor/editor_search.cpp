// Find, replace and search again.
#include <algorithm>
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

// Boyer-Moore-Horspool over the bytes of a text, with or without regard to
// the case of the letters a-z, on a table of 256 shifts made once for a
// search: a replace all of millions of matches makes it once, and a step
// costs two lookups in small tables.
class TSearcher {
public:
    TSearcher(std::string_view pattern, uint16_t opts)
        : Length(pattern.size()), WholeWords(opts & efWholeWordsOnly) {
        for (int c = 0; c < 256; ++c) {
            const auto b = static_cast<uint8_t>(c);
            Fold[c] = opts & efCaseSensitive ? b : Upper(b);
        }
        for (char c : pattern) Folded.push_back(static_cast<char>(Fold[static_cast<uint8_t>(c)]));
        std::fill(std::begin(Shift), std::end(Shift), Length);
        for (size_t i = 0; i + 1 < Length; ++i)
            Shift[static_cast<uint8_t>(Folded[i])] = Length - 1 - i;
    }

    // The first match at or after from, or npos.
    size_t Next(std::string_view text, size_t from) const {
        if (Length == 0 || text.size() < Length) return std::string_view::npos;
        const auto* t = reinterpret_cast<const uint8_t*>(text.data());
        const auto* p = reinterpret_cast<const uint8_t*>(Folded.data());
        const uint8_t last = p[Length - 1];
        const size_t end = text.size() - Length;
        for (size_t pos = from; pos <= end;) {
            const uint8_t f = Fold[t[pos + Length - 1]];
            if (f == last && Same(t + pos, p) && (!WholeWords || WholeWord(text, pos))) return pos;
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

    bool Same(const uint8_t* t, const uint8_t* p) const {
        for (size_t i = 0; i + 1 < Length; ++i)
            if (Fold[t[i]] != p[i]) return false;
        return true;
    }
    bool WholeWord(std::string_view text, size_t m) const {
        return (m == 0 || !TEditor::IsWordChar(static_cast<uint8_t>(text[m - 1]))) &&
               (m + Length >= text.size() ||
                !TEditor::IsWordChar(static_cast<uint8_t>(text[m + Length])));
    }
};

} // namespace

bool TEditor::FindMatch(size_t from, const std::string& findStr, uint16_t opts, size_t& at) {
    if (findStr.empty()) return false;
    std::string_view text = Buffer.Contiguous();
    if (from > text.size()) return false;
    at = TSearcher(findStr, opts).Next(text, from);
    return at != std::string_view::npos;
}

bool TEditor::Search(const std::string& findStr, uint16_t opts) {
    size_t at = 0;
    if (!FindMatch(Cur, findStr, opts, at)) return false;
    SetSelect(at, at + findStr.size());
    GoalCol = -1;
    return true;
}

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
    EditorFlags = rec.Options | efDoReplace;
    DoSearchReplace();
}

void TEditor::ReplaceAllFromCursor(int& count) {
    count = 0;
    const std::string_view text = Buffer.Contiguous();
    const TSearcher searcher(FindStr, EditorFlags);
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
        if (answer == cmCancel) break;
        if (answer == cmYes) InsertText(ReplaceStr);
        if (!all) break;
    }
}
