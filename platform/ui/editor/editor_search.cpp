// Find, replace and search again.
#include <algorithm>
#include <functional>
#include <new>
#include <vector>

#include "platform/ui/editor/editor.h"
#include "platform/ui/editor/editor_dialog.h"

namespace {

// Folds only the ASCII letters, whatever the locale; bytes above 0x7F must match exactly.
char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The hash must agree with UpperEqual: were 'a' and 'A' hashed apart, the searcher's skip table
// could jump over a match.
struct UpperHash {
    size_t operator()(char c) const { return std::hash<char>()(Upper(c)); }
};
struct UpperEqual {
    bool operator()(char a, char b) const { return Upper(a) == Upper(b); }
};

} // namespace

// Finds the first match at or after from. The position at is written only on success. An empty
// findStr never matches, which also keeps ReplaceAllFromCursor from looping in place.
bool TEditor::FindMatch(size_t from, const std::string& findStr, uint16_t opts, size_t& at) {
    if (findStr.empty()) return false;
    std::string_view text = Buffer.Contiguous();
    const size_t n = findStr.size();
    // Both ends of the text count as word borders. Looking for "cat" in "concat cat", the match at
    // 3 is refused because of the 'n' before it, the search resumes at 4 and accepts 7.
    auto wholeWord = [&](size_t m) {
        return (m == 0 || !IsWordChar(static_cast<uint8_t>(text[m - 1]))) &&
               (m + n >= text.size() || !IsWordChar(static_cast<uint8_t>(text[m + n])));
    };
    auto run = [&](const auto& searcher) {
        size_t pos = from;
        while (pos <= text.size()) {
            auto it = std::search(text.begin() + pos, text.end(), searcher);
            if (it == text.end()) return false;
            size_t m = static_cast<size_t>(it - text.begin());
            if (!(opts & efWholeWordsOnly) || wholeWord(m)) {
                at = m;
                return true;
            }
            pos = m + 1;
        }
        return false;
    };
    if (from > text.size()) return false;
    if (opts & efCaseSensitive)
        return run(std::boyer_moore_horspool_searcher(findStr.begin(), findStr.end()));
    return run(std::boyer_moore_horspool_searcher(findStr.begin(), findStr.end(), UpperHash(),
                                                  UpperEqual()));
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

// Collects all matches in the unchanged text, then builds the new stretch. Replacing "-" by "+" in
// "a-b-c" finds 1 and 3, so bytes 1 to 4 become "+b+" and the cursor ends at 4. On failure count
// stays 0.
void TEditor::ReplaceAllFromCursor(int& count) {
    count = 0;
    std::vector<size_t> found;
    size_t at = 0, from = Cur;
    try {
        while (FindMatch(from, FindStr, EditorFlags, at)) {
            found.push_back(at);
            // Going on behind the match keeps matches from overlapping, which the copying below
            // relies on.
            from = at + FindStr.size();
        }
    } catch (const std::bad_alloc&) {
        EditorDialog(edOutOfMemory, nullptr);
        return;
    }
    if (found.empty()) return;
    // One change from the first match to the end of the last, so that one
    // undo takes the whole replacement back.
    const size_t first = found.front(), last = found.back() + FindStr.size();
    std::string out;
    try {
        std::string_view text = Buffer.Contiguous();
        size_t prev = first;
        for (size_t m : found) {
            out.append(text.substr(prev, m - prev));
            out.append(ReplaceStr);
            prev = m + FindStr.size();
        }
    } catch (const std::bad_alloc&) {
        EditorDialog(edOutOfMemory, nullptr);
        return;
    }
    // Keeps this change from joining the undo record of earlier typing.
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
