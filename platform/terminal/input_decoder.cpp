#include "platform/terminal/input_decoder.h"

#include "platform/terminal/cp437.h"
#include "platform/terminal/key_sequences.h"

#include <algorithm>

using namespace keyseq;

namespace {

constexpr uint8_t ESC = 0x1B;

// A longer run than any key or mouse report is line noise; drop it rather
// than wait for a final byte that never comes.
constexpr size_t kMaxSequence = 40;

bool IsParamByte(uint8_t b) {
    return b >= 0x30 && b <= 0x3F;
}
bool IsIntermediate(uint8_t b) {
    return b >= 0x20 && b <= 0x2F;
}
bool IsFinal(uint8_t b) {
    return b >= 0x40 && b <= 0x7E;
}

// Splits "1;5" into numbers; an empty field is 0. Sub-parameters after ':'
// are ignored.
int ParseParams(const std::string& s, size_t from, size_t to, int* out, int maxOut) {
    int n = 0;
    int cur = 0;
    bool sub = false;
    for (size_t i = from; i < to; ++i) {
        const char c = s[i];
        if (c == ';') {
            if (n < maxOut) out[n] = cur;
            ++n;
            cur = 0;
            sub = false;
        } else if (c == ':') {
            sub = true;
        } else if (c >= '0' && c <= '9' && !sub) {
            if (cur < 100000) cur = cur * 10 + (c - '0');
        }
    }
    if (n < maxOut) out[n] = cur;
    ++n;
    for (int i = n; i < maxOut; ++i) out[i] = 0;
    return n;
}

} // namespace

std::string PastedTextToCp437(const std::string& raw, bool utf8) {
    std::string out;
    out.reserve(raw.size());
    for (size_t i = 0; i < raw.size();) {
        const auto b = static_cast<uint8_t>(raw[i]);
        char32_t u = b;
        size_t len = 1;
        if (utf8 && b >= 0x80) {
            len = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
            u = len == 2 ? b & 0x1F : len == 3 ? b & 0x0F : b & 0x07;
            bool ok = len > 0 && i + len <= raw.size();
            for (size_t k = 1; ok && k < len; ++k) {
                const auto cb = static_cast<uint8_t>(raw[i + k]);
                ok = (cb & 0xC0) == 0x80;
                u = (u << 6) | (cb & 0x3F);
            }
            if (!ok) {
                out += '?'; // a broken character: a mark, not silence
                i += 1;
                continue;
            }
        }
        i += len;
        if (u == '\r' || u == '\n' || u == '\t') {
            out += static_cast<char>(u);
            continue;
        }
        if (u < 0x20 || u == 0x7F) continue; // control bytes are no text
        uint8_t c = 0;
        out += UnicodeToCp437(u, c) && c >= 0x20 ? static_cast<char>(c) : '?';
    }
    return out;
}

InputDecoder::InputDecoder(bool utf8, int escapeTimeoutMs)
    : utf8_(utf8), escapeTimeoutMs_(escapeTimeoutMs) {}

void InputDecoder::Feed(const uint8_t* data, size_t len, uint64_t nowMs) {
    if (pasting_ && nowMs >= lastFeedMs_ + static_cast<uint64_t>(kPasteTimeoutMs)) EndPaste(true);
    // Bytes held back from an earlier read whose delay has run out belong to
    // a key of their own, not to what arrives now.
    if (nowMs >= lastFeedMs_ + static_cast<uint64_t>(escapeTimeoutMs_)) {
        if (!buf_.empty()) Process(true);
        // Noise that stopped that long ago is over: what comes now is new.
        skipping_ = Skip::None;
    }
    lastFeedMs_ = nowMs;
    // In small pieces: what stays behind after a piece is at most one cut-off
    // sequence, so a large paste costs no more per byte than a key.
    constexpr size_t kPiece = 64;
    for (size_t off = 0; off < len; off += kPiece) {
        buf_.append(reinterpret_cast<const char*>(data) + off,
                    len - off < kPiece ? len - off : kPiece);
        Process(false);
    }
}

bool InputDecoder::Next(TermEvent& ev) {
    if (events_.empty()) return false;
    ev = events_.front();
    events_.pop_front();
    return true;
}

int InputDecoder::PendingTimeoutMs(uint64_t nowMs) const {
    // A paste ends with its end mark, or after a long pause.
    if (pasting_) {
        const uint64_t end = lastFeedMs_ + static_cast<uint64_t>(kPasteTimeoutMs);
        return nowMs >= end ? 0 : static_cast<int>(end - nowMs);
    }
    if (buf_.empty()) return -1;
    const uint64_t deadline = lastFeedMs_ + static_cast<uint64_t>(escapeTimeoutMs_);
    return nowMs >= deadline ? 0 : static_cast<int>(deadline - nowMs);
}

void InputDecoder::Tick(uint64_t nowMs) {
    if (pasting_ && nowMs >= lastFeedMs_ + static_cast<uint64_t>(kPasteTimeoutMs)) EndPaste(true);
    if (nowMs >= lastFeedMs_ + static_cast<uint64_t>(escapeTimeoutMs_)) {
        if (!buf_.empty()) Process(true);
        skipping_ = Skip::None;
    }
}

void InputDecoder::Flush() {
    if (pasting_) EndPaste(true);
    Process(true);
    skipping_ = Skip::None;
}

void InputDecoder::Reset() {
    buf_.clear();
    skipping_ = Skip::None;
    events_.clear();
    pasting_ = false;
    paste_.clear();
    held_ = 0;
    lastPressButton_ = 0;
    lastPressX_ = lastPressY_ = -1;
    lastPressWasDouble_ = false;
}

void InputDecoder::Process(bool force) {
    while (!buf_.empty()) {
        if (pasting_) {
            if (!TakePaste()) return;
            continue;
        }
        if (skipping_ != Skip::None) {
            if (SkipByte(static_cast<uint8_t>(buf_[0]))) buf_.erase(0, 1);
            continue;
        }
        size_t used = 0;
        const Result r = ParseOne(used);
        if (r == Result::NeedMore) {
            if (!force) return;
            used = SettleIncomplete();
        }
        if (used == 0) used = 1; // never loop on the same byte
        buf_.erase(0, used);
    }
}

bool InputDecoder::TakePaste() {
    static const std::string kEnd = "\x1b[201~";
    const size_t at = buf_.find(kEnd);
    if (at == std::string::npos) {
        // All but what may be the start of the end mark.
        size_t keep = 0;
        for (size_t k = std::min(buf_.size(), kEnd.size() - 1); k > 0; --k)
            if (buf_.compare(buf_.size() - k, k, kEnd, 0, k) == 0) {
                keep = k;
                break;
            }
        paste_.append(buf_, 0, buf_.size() - keep);
        buf_.erase(0, buf_.size() - keep);
        return false;
    }
    paste_.append(buf_, 0, at);
    buf_.erase(0, at + kEnd.size());
    EndPaste(false);
    return true;
}

void InputDecoder::EndPaste(bool cutOff) {
    // Cut off, what was held back as a possible start of the end mark was
    // text after all.
    if (cutOff) {
        paste_ += buf_;
        buf_.clear();
    }
    pasting_ = false;
    TermEvent ev;
    ev.Kind = TermEventKind::Paste;
    ev.Text = PastedTextToCp437(paste_, utf8_);
    paste_.clear();
    events_.push_back(std::move(ev));
}

// One byte of an overlong sequence, by the same grammar the parser reads
// a whole one with: true when the byte belongs to it (the final one ends
// it), false when the sequence ended before this byte.
bool InputDecoder::SkipByte(uint8_t b) {
    switch (skipping_) {
    case Skip::CsiParams:
        if (IsParamByte(b)) return true;
        if (IsIntermediate(b) && b != '$') {
            skipping_ = Skip::CsiIntermediates;
            return true;
        }
        break;
    case Skip::CsiIntermediates:
        if (IsIntermediate(b) && b != '$') return true;
        break;
    case Skip::SgrMouse:
        if ((b >= '0' && b <= '9') || b == ';') return true;
        skipping_ = Skip::None;
        return b == 'M' || b == 'm';
    case Skip::None:
        return false;
    }
    skipping_ = Skip::None;
    return IsFinal(b) || b == '$';
}

// The escape delay ran out in the middle of something: what was it?
size_t InputDecoder::SettleIncomplete() {
    const auto b0 = static_cast<uint8_t>(buf_[0]);
    if (b0 == ESC) {
        if (buf_.size() == 1) {
            EmitKey(kbEsc, 0x1B, 0);
            return 1;
        }
        const auto b1 = static_cast<uint8_t>(buf_[1]);
        // ESC O is also what Alt+O sends; with nothing after it, it was that.
        if (b1 == 'O' && buf_.size() == 2) {
            EmitKey(kbAltO, 0, kbAltShift);
            return 2;
        }
        // Esc pressed twice: the first one is a key of its own.
        if (b1 == ESC && buf_.size() == 2) {
            EmitKey(kbEsc, 0x1B, 0);
            return 1;
        }
    }
    // A sequence or a UTF-8 character cut off: nothing to show for it.
    return buf_.size();
}

InputDecoder::Result InputDecoder::ParseOne(size_t& used) {
    const auto b = static_cast<uint8_t>(buf_[0]);
    if (b == ESC) {
        if (buf_.size() < 2) return Result::NeedMore;
        const auto c = static_cast<uint8_t>(buf_[1]);
        if (c == '[') return ParseCsi(2, used, 0);
        if (c == 'O') return ParseSs3(2, used, 0);
        if (c == ESC) {
            // Alt given as an ESC prefix to a whole sequence (tmux without
            // its extended keys, screen): ESC ESC [ 1 3 ~ is Alt+F3.
            if (buf_.size() < 3) return Result::NeedMore;
            const auto d = static_cast<uint8_t>(buf_[2]);
            if (d == '[') return ParseCsi(3, used, modAlt);
            if (d == 'O') return ParseSs3(3, used, modAlt);
            EmitKey(kbEsc, 0x1B, 0);
            used = 1;
            return Result::Done;
        }
        if (EmitAltByte(c)) {
            used = 2;
            return Result::Done;
        }
        // Esc followed quickly by a key that has no Alt form: both keys, as
        // typed (a script that sends Escape Enter in one write).
        EmitKey(kbEsc, 0x1B, 0);
        used = 1;
        return Result::Done;
    }
    if (b < 0x20 || b == 0x7F) {
        EmitControl(b);
        used = 1;
        return Result::Done;
    }
    if (b < 0x80) {
        EmitChar(b);
        used = 1;
        return Result::Done;
    }
    if (!utf8_) {
        uint8_t c = 0;
        if (highMeta_)
            EmitAltByte(static_cast<uint8_t>(b & 0x7F));
        else if (UnicodeToCp437(b, c))
            EmitChar(c);
        used = 1;
        return Result::Done;
    }
    return ParseUtf8(used);
}

InputDecoder::Result InputDecoder::ParseUtf8(size_t& used) {
    const auto b = static_cast<uint8_t>(buf_[0]);
    size_t len = 0;
    char32_t u = 0;
    if ((b & 0xE0) == 0xC0) {
        len = 2;
        u = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        len = 3;
        u = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        len = 4;
        u = b & 0x07;
    } else {
        used = 1; // a stray continuation byte or an invalid lead
        return Result::Bad;
    }
    for (size_t i = 1; i < len; ++i) {
        if (i >= buf_.size()) return Result::NeedMore;
        const auto cb = static_cast<uint8_t>(buf_[i]);
        if ((cb & 0xC0) != 0x80) {
            used = i; // drop the broken start, decode the byte that cut it
            return Result::Bad;
        }
        u = (u << 6) | (cb & 0x3F);
    }
    used = len;
    static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (u < kMin[len] || u > 0x10FFFF) return Result::Bad;
    uint8_t c = 0;
    // Characters that would land on the PC's picture glyphs of the control
    // range cannot be typed as text there; they would read as Ctrl keys.
    if (UnicodeToCp437(u, c) && c >= 0x20 && c != 0x7F) EmitChar(c);
    return Result::Done;
}

InputDecoder::Result InputDecoder::ParseCsi(size_t p, size_t& end, int extraMods) {
    if (p >= buf_.size()) return Result::NeedMore;
    const auto first = static_cast<uint8_t>(buf_[p]);

    // Linux console: ESC [ [ A .. ESC [ [ E are F1-F5.
    if (first == '[') {
        if (p + 1 >= buf_.size()) return Result::NeedMore;
        const auto f = static_cast<uint8_t>(buf_[p + 1]);
        end = p + 2;
        if (f >= 'A' && f <= 'E') EmitNamedKey(nkF1 + (f - 'A'), extraMods);
        return Result::Done;
    }
    // The old mouse report: ESC [ M and three raw bytes.
    if (first == 'M') {
        if (p + 3 >= buf_.size()) return Result::NeedMore;
        const int cb = static_cast<uint8_t>(buf_[p + 1]) - 32;
        const int x = static_cast<uint8_t>(buf_[p + 2]) - 33;
        const int y = static_cast<uint8_t>(buf_[p + 3]) - 33;
        end = p + 4;
        if (cb < 0) return Result::Done;
        const int mods =
            ((cb & 4) ? modShift : 0) | ((cb & 8) ? modAlt : 0) | ((cb & 16) ? modCtrl : 0);
        const int btn = cb & ~(4 | 8 | 16);
        // In this form a release names no button: all are up.
        EmitMouse(btn, x < 0 ? 0 : x, y < 0 ? 0 : y, (btn & 3) == 3 && !(btn & 96), mods);
        return Result::Done;
    }
    if (first == '<') return ParseSgrMouse(p + 1, end);

    size_t i = p;
    while (i < buf_.size() && IsParamByte(static_cast<uint8_t>(buf_[i]))) ++i;
    const size_t paramEnd = i;
    // rxvt ends shifted keys with '$', which is an intermediate byte by the
    // book; no other key report uses it, so it is taken as final here.
    while (i < buf_.size() && IsIntermediate(static_cast<uint8_t>(buf_[i])) && buf_[i] != '$') {
        ++i;
    }
    if (i >= buf_.size()) {
        if (i - p <= kMaxSequence) return Result::NeedMore;
        // Line noise: skip the rest of it too, up to its final byte.
        skipping_ = i == paramEnd ? Skip::CsiParams : Skip::CsiIntermediates;
        end = i;
        return Result::Bad;
    }
    const auto f = static_cast<uint8_t>(buf_[i]);
    if (!IsFinal(f) && f != '$') {
        end = i; // a control byte or such cut the sequence; keep that byte
        return Result::Bad;
    }
    end = i + 1;
    // Noise too, though it came whole: it means what it would have meant cut.
    if (i - p > kMaxSequence) return Result::Bad;
    if (i != paramEnd) return Result::Done; // intermediates: no key has them

    const auto lead = static_cast<uint8_t>(buf_[p]);
    if (lead == '?' || lead == '>' || lead == '=' || lead == '<') return Result::Done;

    int prm[4];
    const int np = ParseParams(buf_, p, paramEnd, prm, 4);
    int key = 0;
    int mods = extraMods;
    switch (f) {
    case '~':
    case '^':
    case '$':
    case '@':
        if (f == '~' && prm[0] == 200 && np == 1) {
            pasting_ = true;
            paste_.clear();
            return Result::Done;
        }
        if (prm[0] == 27 && np >= 3) { // xterm's modifyOtherKeys: CSI 27;m;code~
            EmitOtherKey(prm[2], ModsFromParam(prm[1]) | extraMods);
            return Result::Done;
        }
        if (!TildeKey(prm[0], key, mods)) return Result::Done;
        if (np >= 2) mods |= ModsFromParam(prm[1]);
        if (f == '^') mods |= modCtrl;
        if (f == '$') mods |= modShift;
        if (f == '@') mods |= modCtrl | modShift;
        EmitNamedKey(key, mods);
        return Result::Done;
    case 'Z':
        EmitKey(kbShiftTab, 0, kbShift);
        return Result::Done;
    case 'u': // CSI code;mods u, the "fixterms" form some terminals offer
        EmitOtherKey(prm[0], (np >= 2 ? ModsFromParam(prm[1]) : 0) | extraMods);
        return Result::Done;
    default:
        break;
    }
    if (LetterKey(f, key)) {
        // Keys put 1 (or nothing) first; anything else is a report, such as
        // a cursor position, that happens to end in the same letter.
        if (prm[0] > 1) return Result::Done;
        if (np >= 2) mods |= ModsFromParam(prm[1]);
        EmitNamedKey(key, mods);
    } else if (RxvtArrow(f, key)) {
        EmitNamedKey(key, mods | modShift);
    }
    return Result::Done;
}

InputDecoder::Result InputDecoder::ParseSs3(size_t p, size_t& end, int extraMods) {
    // Old xterm put the modifier between SS3 and the final: ESC O 5 A.
    size_t i = p;
    while (i < buf_.size() && buf_[i] >= '0' && buf_[i] <= '9' && i - p < 3) ++i;
    if (i >= buf_.size()) return Result::NeedMore;
    const auto f = static_cast<uint8_t>(buf_[i]);
    if (!IsFinal(f)) {
        end = i;
        return Result::Bad;
    }
    end = i + 1;
    int mods = extraMods;
    int prm = 0;
    for (size_t k = p; k < i; ++k) prm = prm * 10 + (buf_[k] - '0');
    if (i > p) mods |= ModsFromParam(prm);
    int key = 0;
    if (LetterKey(f, key)) {
        EmitNamedKey(key, mods);
        return Result::Done;
    }
    if (RxvtArrow(f, key)) {
        EmitNamedKey(key, mods | modCtrl);
        return Result::Done;
    }
    // The keypad in application mode.
    switch (f) {
    case 'M':
        EmitKey(kbEnter, 0x0D, ShiftStateOf(mods));
        break;
    case 'k':
        EmitKey(kbGrayPlus, '+', ShiftStateOf(mods));
        break;
    case 'm':
        EmitKey(kbGrayMinus, '-', ShiftStateOf(mods));
        break;
    case 'j':
        EmitChar('*');
        break;
    case 'o':
        EmitChar('/');
        break;
    case 'n':
        EmitChar('.');
        break;
    case 'l':
        EmitChar(',');
        break;
    case 'X':
        EmitChar('=');
        break;
    default:
        if (f >= 'p' && f <= 'y') EmitChar(static_cast<uint8_t>('0' + (f - 'p')));
        break;
    }
    return Result::Done;
}

InputDecoder::Result InputDecoder::ParseSgrMouse(size_t p, size_t& end) {
    size_t i = p;
    while (i < buf_.size() && ((buf_[i] >= '0' && buf_[i] <= '9') || buf_[i] == ';')) ++i;
    if (i >= buf_.size()) {
        if (i - p <= kMaxSequence) return Result::NeedMore;
        skipping_ = Skip::SgrMouse;
        end = i;
        return Result::Bad;
    }
    const char f = buf_[i];
    if (f != 'M' && f != 'm') {
        end = i;
        return Result::Bad;
    }
    end = i + 1;
    if (i - p > kMaxSequence) return Result::Bad;
    int prm[3];
    if (ParseParams(buf_, p, i, prm, 3) != 3) return Result::Done;
    const int cb = prm[0];
    const int mods =
        ((cb & 4) ? modShift : 0) | ((cb & 8) ? modAlt : 0) | ((cb & 16) ? modCtrl : 0);
    const int x = prm[1] > 0 ? prm[1] - 1 : 0;
    const int y = prm[2] > 0 ? prm[2] - 1 : 0;
    EmitMouse(cb & ~(4 | 8 | 16), x, y, f == 'm', mods);
    return Result::Done;
}

void InputDecoder::EmitKey(uint16_t keyCode, uint8_t charCode, uint16_t shiftState) {
    events_.push_back(TermEvent::Key(keyCode, charCode, shiftState));
}

void InputDecoder::EmitChar(uint8_t c) {
    EmitKey(c, c, 0);
}

void InputDecoder::EmitControl(uint8_t b) {
    switch (b) {
    case 0x00: // Ctrl+Space: no code on the PC
        return;
    case 0x08:
    case 0x7F:
        // Terminals disagree on which of the two Backspace sends, and the
        // other one is Ctrl+Backspace or Ctrl+H; Backspace is the one users
        // press, so both are that.
        EmitKey(kbBack, 0x08, 0);
        return;
    case 0x09:
        EmitKey(kbTab, 0x09, 0);
        return;
    case 0x0A:
    case 0x0D:
        EmitKey(kbEnter, 0x0D, 0);
        return;
    default:
        EmitKey(b, b, kbCtrlShift);
        return;
    }
}

// Alt+key as ESC and the key. False when the key has no Alt code.
bool InputDecoder::EmitAltByte(uint8_t b) {
    uint16_t code = 0;
    if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9')) {
        code = GetAltCode(static_cast<char>(b));
    } else if (b == '-') {
        code = kbAltMinus;
    } else if (b == '=') {
        code = kbAltEqual;
    } else if (b == ' ') {
        code = kbAltSpace;
    } else if (b == 0x7F || b == 0x08) {
        code = kbAltBack;
    }
    if (code == 0) return false;
    EmitKey(code, 0, kbAltShift);
    return true;
}

void InputDecoder::EmitNamedKey(int key, int mods) {
    if (mods & modMeta) mods = (mods & ~modMeta) | modAlt;
    const uint16_t code = NamedKeyCode(key, mods);
    if (code != 0) EmitKey(code, 0, ShiftStateOf(mods));
}

// A key reported by its character code and modifiers rather than by its
// bytes; only what the PC keyboard could tell apart is kept.
void InputDecoder::EmitOtherKey(int code, int mods) {
    if (mods & modMeta) mods = (mods & ~modMeta) | modAlt;
    const bool ctrl = mods & modCtrl, alt = mods & modAlt, shift = mods & modShift;
    const uint16_t state = ShiftStateOf(mods);
    switch (code) {
    case 9:
        EmitKey(shift ? kbShiftTab : kbTab, shift ? 0 : 0x09, state);
        return;
    case 13:
        if (ctrl)
            EmitKey(kbCtrlEnter, 0x0A, state);
        else
            EmitKey(kbEnter, 0x0D, state);
        return;
    case 27:
        EmitKey(kbEsc, 0x1B, state);
        return;
    case 8:
    case 127:
        if (alt)
            EmitKey(kbAltBack, 0, state);
        else if (ctrl)
            EmitKey(kbCtrlBack, 0x7F, state);
        else
            EmitKey(kbBack, 0x08, state);
        return;
    default:
        break;
    }
    if (code < 0x20 || code > 0x7E) return;
    const auto b = static_cast<uint8_t>(code);
    if (alt) {
        if (!ctrl) EmitAltByte(b);
        return;
    }
    if (ctrl) {
        if (b >= 'a' && b <= 'z')
            EmitKey(b - 'a' + 1, b - 'a' + 1, state);
        else if (b >= 'A' && b <= 'Z')
            EmitKey(b - 'A' + 1, b - 'A' + 1, state);
        return;
    }
    EmitChar(b);
}

void InputDecoder::EmitMouse(int button, int x, int y, bool release, int mods) {
    TermEvent ev;
    ev.X = x;
    ev.Y = y;
    ev.ShiftState = ShiftStateOf(mods);
    const int low = button & 3;
    static constexpr uint8_t kBit[3] = {mbLeftButton, mbMiddleButton, mbRightButton};
    if (button & 64) {
        // Wheel: 64 up, 65 down; sideways (66, 67) and the extra buttons
        // (128 up) mean nothing here.
        if (release || (button & 128) || low > 1) return;
        ev.Kind = TermEventKind::MouseWheel;
        ev.Wheel = low == 0 ? mwUp : mwDown;
        events_.push_back(ev);
        return;
    }
    if (button & 128) return;
    if (button & 32) {
        // Motion is reported with a button held only; without one (any-event
        // tracking) there is nothing to drag.
        uint8_t held = held_;
        if (low != 3) held |= kBit[low];
        if (held == 0) return;
        ev.Kind = TermEventKind::MouseMove;
        ev.Buttons = held;
        events_.push_back(ev);
        return;
    }
    if (release) {
        ev.Kind = TermEventKind::MouseUp;
        if (low == 3) {
            ev.Buttons = held_ ? held_ : mbLeftButton;
            held_ = 0;
        } else {
            ev.Buttons = kBit[low];
            held_ &= static_cast<uint8_t>(~kBit[low]);
        }
        events_.push_back(ev);
        return;
    }
    if (low == 3) return;
    const uint8_t bit = kBit[low];
    held_ |= bit;
    ev.Kind = TermEventKind::MouseDown;
    ev.Buttons = held_;
    // A third quick press starts a new pair rather than making a second
    // double click.
    ev.DoubleClick = !lastPressWasDouble_ && bit == lastPressButton_ && x == lastPressX_ &&
                     y == lastPressY_ &&
                     lastFeedMs_ - lastPressMs_ <= static_cast<uint64_t>(kDoubleClickMs);
    lastPressWasDouble_ = ev.DoubleClick;
    lastPressButton_ = bit;
    lastPressX_ = x;
    lastPressY_ = y;
    lastPressMs_ = lastFeedMs_;
    events_.push_back(ev);
}
