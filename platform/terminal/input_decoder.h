#pragma once
// Turns the bytes a terminal sends into key and mouse events.
//
// The decoder knows the sequences of xterm and its kin, tmux and screen,
// rxvt and the Linux console all at once, whatever terminfo claims, so that
// a key arrives as the same key code everywhere. It is a pure function of the
// bytes and the times they arrived at: no terminal, no clock of its own.
//
// A byte that may start a longer sequence (ESC above all) is held back until
// the rest arrives or the escape delay passes with nothing more; the caller
// asks PendingTimeoutMs how long it may sleep and calls Tick when it wakes.
// Sequences the decoder does not know are dropped whole: they never reach
// the application as typed text.
//
// A bracketed paste (ESC [ 200 ~ ... ESC [ 201 ~) becomes one Paste event
// holding the text, however many reads it took to arrive; nothing inside it
// is taken as a key. One whose end mark never comes (a terminal cut off)
// ends after kPasteTimeoutMs without a byte, so that typing after it is
// typing again.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "platform/terminal/terminal.h"

// Short enough that a lone Esc feels immediate, long enough for the bytes of
// one key to come in together even over a slow link.
constexpr int kEscapeTimeoutMs = 40;
// Two presses of the same button on the same cell within this time make a
// double click.
constexpr int kDoubleClickMs = 500;
// Far longer than any pause inside one paste, even over a slow link.
constexpr int kPasteTimeoutMs = 2000;

// A paste as the terminal sent it, in code page 437: its line ends and tabs
// kept, other control bytes dropped, a character code page 437 lacks (or a
// broken one) as '?'.
std::string PastedTextToCp437(const std::string& raw, bool utf8);

class InputDecoder {
public:
    // utf8: the terminal sends UTF-8 (otherwise bytes from 0x80 up are taken
    // as Latin-1).
    explicit InputDecoder(bool utf8 = true, int escapeTimeoutMs = kEscapeTimeoutMs);

    // Bytes that arrived at nowMs (any monotonic millisecond clock).
    void Feed(const uint8_t* data, size_t len, uint64_t nowMs);
    void Feed(const std::string& bytes, uint64_t nowMs) {
        Feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), nowMs);
    }

    // The next decoded event; false when none is ready.
    bool Next(TermEvent& ev);
    bool HasEvent() const { return !events_.empty(); }

    // Milliseconds from nowMs until held-back bytes must be settled by Tick;
    // -1 when nothing is held back.
    int PendingTimeoutMs(uint64_t nowMs) const;
    // Settles held-back bytes whose escape delay has run out by nowMs: a lone
    // ESC becomes Esc, a cut-off sequence is dropped.
    void Tick(uint64_t nowMs);
    // Settles everything held back now, as if the delay had passed.
    void Flush();

    // Forgets held-back bytes, queued events and the mouse state (after the
    // terminal was given away and taken back).
    void Reset();

    bool Utf8() const { return utf8_; }
    void SetUtf8(bool on) { utf8_ = on; }
    // Without UTF-8: a byte from 0x80 up is a key with Alt (the meta bit
    // of a terminal that sets it), never text.
    void SetHighBytesAreMeta(bool on) { highMeta_ = on; }

private:
    enum class Result { Done, NeedMore, Bad };

    void Process(bool force);
    Result ParseOne(size_t& used);
    Result ParseCsi(size_t p, size_t& end, int extraMods);
    Result ParseSs3(size_t p, size_t& end, int extraMods);
    Result ParseSgrMouse(size_t p, size_t& end);
    Result ParseUtf8(size_t& used);
    size_t SettleIncomplete();

    void EmitKey(uint16_t keyCode, uint8_t charCode, uint16_t shiftState);
    void EmitChar(uint8_t c);
    void EmitControl(uint8_t b);
    bool EmitAltByte(uint8_t b);
    void EmitNamedKey(int key, int mods);
    void EmitOtherKey(int code, int mods);
    void EmitMouse(int button, int x, int y, bool release, int mods);
    // Takes what buf_ holds of a paste; false while its end has not come.
    bool TakePaste();
    // Ends the paste with what arrived of it; cutOff: its end mark never came.
    void EndPaste(bool cutOff);

    bool utf8_;
    bool highMeta_ = false;
    int escapeTimeoutMs_;
    std::string buf_;
    // Inside an overlong sequence, dropping it: which part of it, so that
    // it ends on the same byte however the input was split into reads.
    enum class Skip : uint8_t { None, CsiParams, CsiIntermediates, SgrMouse };
    Skip skipping_ = Skip::None;
    bool SkipByte(uint8_t b);
    uint64_t lastFeedMs_ = 0;
    std::deque<TermEvent> events_;
    bool pasting_ = false;
    std::string paste_; // the paste so far, as the terminal sent it

    // Mouse state for drags, releases and double clicks.
    uint8_t held_ = 0;
    uint8_t lastPressButton_ = 0;
    int lastPressX_ = -1, lastPressY_ = -1;
    uint64_t lastPressMs_ = 0;
    bool lastPressWasDouble_ = false;
};
