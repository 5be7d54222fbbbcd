#pragma once
// The real terminal: ncursesw sets it up and draws, we read and decode the
// input ourselves (see InputDecoder).
//
// Only one can be open at a time (ncurses has one current screen). While it
// is open the terminal guard restores the terminal on any way out.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/terminal/frame_encoder.h"
#include "platform/terminal/input_decoder.h"
#include "platform/terminal/terminal.h"

class NcursesTerminal : public Terminal {
public:
    // The controlling terminal (/dev/tty) of type $TERM, so the standard
    // streams may be redirected. Null with a one-line message when it cannot
    // be had; nothing has then been written to the terminal.
    static std::unique_ptr<NcursesTerminal> Open(std::string& error);
    // A terminal of type termType on the given descriptors (a pty, for the
    // tests and the benchmark). The descriptors stay the caller's.
    static std::unique_ptr<NcursesTerminal> OpenOn(int inFd, int outFd, const char* termType,
                                                   std::string& error);
    ~NcursesTerminal() override;
    NcursesTerminal(const NcursesTerminal&) = delete;
    NcursesTerminal& operator=(const NcursesTerminal&) = delete;

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    void WriteCells(int x, int y, const TCell* cells, int count) override;
    void SetCursor(int x, int y, bool visible, bool insertShape) override;
    void Flush() override;
    bool ReadEvent(TermEvent& ev, int timeoutMs) override;
    bool ReadEventMicros(TermEvent& ev, int64_t timeoutMicros) override;
    void Suspend() override;
    void Resume() override;
    void Beep() override;
    bool Monochrome() const override { return colors_ == 0; }

    // What the terminal offers, as found at Open.
    int Colors() const { return colors_; }
    bool Utf8() const { return utf8_; }
    // The terminal stopped answering (hung up); reads then only wait.
    bool HungUp() const { return hungUp_; }
    // Whether losing the terminal ends the program (as SIGHUP does); so
    // for the controlling terminal Open takes.
    void SetEndOnHangUp(bool end) { endOnHangUp_ = end; }

private:
    NcursesTerminal() = default;
    bool Start(int inFd, int outFd, bool ownFd, const std::string& termType, std::string& error);
    void SetUpColours();
    void SetUpGlyphs();
    void RestoreNow();
    // Gives the terminal back as it was (the end, a suspend).
    void Leave();
    static void RestoreActive();
    bool CheckResize();
    void ResizeModels(int width, int height);
    void InvalidateScreen();
    void SetUpEncoder();
    // Sends what is queued without blocking; true when all of it went.
    bool PumpOutput();
    // Sends the rest, waiting for a terminal that is slow, not for one
    // that takes nothing.
    void DrainOutput();
    void WriteRaw(const std::string& bytes);
    // What a wait found ready.
    struct Woken {
        bool Input = false, Resize = false, Output = false;
    };
    // Waits at most waitMicros (-1: without end) for input (when `input`),
    // the resize pipe (pipeFd, -1: none), the end signals' pipe (endFd, -1:
    // none) or room for output (outFd, -1: none). As ppoll: -1 with errno, 0 when the time ran out, otherwise
    // how many are ready.
    int WaitFor(bool input, int pipeFd, int endFd, int outFd, int64_t waitMicros, Woken& woken);
    // A descriptor the epoll set watches, and for what.
    struct Watched {
        int Fd = -1;
        uint32_t Events = 0;
    };
    // Makes the epoll set watch exactly `want`; false when it cannot.
    bool Watch(const Watched* want, int count);

    int inFd_ = -1, outFd_ = -1;
    bool ownFd_ = false;
    FILE* outFile_ = nullptr;
    FILE* inFile_ = nullptr;
    struct screen* screen_ = nullptr;

    int width_ = 0, height_ = 0;
    std::vector<TCell> pending_, shown_;
    bool fullRedraw_ = true;

    int cursorX_ = 0, cursorY_ = 0;
    bool cursorVisible_ = false, cursorInsert_ = false;
    int shownShape_ = -1; // the DECSCUSR shape last sent

    int colors_ = 0;
    bool utf8_ = true;
    short pairOf_[256] = {};
    unsigned attrOf_[256] = {};
    wchar_t glyph_[256] = {};
    char lineDrawing_[256] = {}; // the glyph from the line-drawing set, if so

    std::string mouseOn_, mouseOff_;
    std::string shapeSet_; // DECSCUSR with %d, empty when the terminal has none
    std::string shapeReset_; // the terminal's cursor shape and visibility
    // The clear that ends the desktop on terminals without a second screen.
    std::string wipeOnLeave_;

    FrameEncoder encoder_;
    std::string out_;           // bytes the terminal has not taken yet
    bool frameWaiting_ = false; // a newer screen waits for out_ to drain
    int writeFd_ = -1;          // non-blocking description for the frames
    std::string bell_;

    InputDecoder decoder_;
    bool hungUp_ = false;
    bool endOnHangUp_ = false;
    // The Linux console's descriptor for its shift state; -1 elsewhere.
    int consoleFd_ = -1;
    bool suspended_ = false;
    bool restored_ = false;
    bool resizeQueued_ = false;
    bool resizePipeReady_ = true; // look at the resize pipe at the next read
    // The wait for input: an epoll set, kept from one wait to the next, so
    // that a wait that times out (many a second while the port is polled)
    // costs no look at each descriptor; ppoll where there is none.
    int epollFd_ = -1;
    Watched watched_[4];
    int watchedCount_ = 0;
};
