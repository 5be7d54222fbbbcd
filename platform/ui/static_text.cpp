/*
 * Lays out a text row by row within the view and paints it. Draw fetches the text through the
 * virtual GetText, so a derived class can supply another one, and carries its read position p from
 * row to row. TParamText replaces the stored text and repaints at once.
 */
#include "platform/ui/static_text.h"

TStaticText::TStaticText(const TRect& bounds, const std::string& text)
    : TView(bounds), Text(text) {}

TPalette TStaticText::GetPalette() const {
    return VL_PALETTE(cpStaticText);
}

void TStaticText::GetText(std::string& s) {
    s = Text;
}

namespace {
bool IsBreak(char c) {
    return c == '\r' || c == '\n';
}
} // namespace

void TStaticText::Draw() {
    uint8_t color = MapColor(1);
    std::string s;
    GetText(s);
    const int len = static_cast<int>(s.size());
    const int w = Size.X;
    int p = 0;
    bool center = false;
    TDrawBuffer b;
    // Rows below the end of the text are written too, as blanks, so nothing of a longer earlier
    // text remains.
    for (int y = 0; y < Size.Y; ++y) {
        b.MoveChar(0, ' ', color, w);
        if (p < len) {
            // The mark is looked for at the start of a row and takes no column. Centring then
            // lasts over wrapped rows until a break ends it.
            if (s[p] == 3) {
                center = true;
                ++p;
            }
            int start = p;
            // Take whole words while they fit; lastFit is the end of the
            // last word that did.
            int lastFit = start;
            // Each pass tries the blanks and the word after them. With w = 10, "hello big world"
            // takes "hello" (5), then "hello big" (9); "world" would reach 15, so it starts the
            // next row.
            while (p < len && !IsBreak(s[p])) {
                int q = p;
                while (q < len && s[q] == ' ') ++q;
                while (q < len && s[q] != ' ' && !IsBreak(s[q])) ++q;
                if (q - start > w) break;
                p = q;
                lastFit = q;
            }
            int end = lastFit;
            // An empty line also has end == start; the break test keeps it a blank row instead of
            // cutting w characters out of what follows.
            if (end == start && p < len && !IsBreak(s[p])) {
                // One word longer than the line: cut it.
                end = start + w;
                p = end;
            } else {
                p = end;
            }
            int n = end - start;
            int x = center ? (w - n) / 2 : 0;
            b.MoveBuf(x, reinterpret_cast<const uint8_t*>(s.data()) + start, color, n);
            while (p < len && s[p] == ' ') ++p;
            // One row uses up at most one break, with CR LF as one, so two breaks in a row leave
            // an empty line. The blanks were skipped first, so a full row with blanks before its
            // break adds no extra row.
            if (p < len && IsBreak(s[p])) {
                center = false;
                if (s[p] == '\r' && p + 1 < len && s[p + 1] == '\n') ++p;
                ++p;
            }
        }
        WriteLine(0, y, w, 1, b);
    }
}

TParamText::TParamText(const TRect& bounds) : TStaticText(bounds, "") {}

void TParamText::SetText(const std::string& text) {
    Text = text;
    DrawView();
}
