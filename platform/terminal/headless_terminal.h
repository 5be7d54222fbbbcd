#pragma once
// A terminal in memory, for tests: the screen is a grid that can be read back
// as text and as attributes, and input is a queue the test fills.
//
// What the test reads is what the user would see: the screen as of the last
// Flush, not cells written since.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/terminal/input_decoder.h"
#include "platform/terminal/terminal.h"

class HeadlessTerminal : public Terminal {
public:
    explicit HeadlessTerminal(int width = 80, int height = 25);

    // Terminal
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    void WriteCells(int x, int y, const TCell* cells, int count) override;
    void SetCursor(int x, int y, bool visible, bool insertShape) override;
    void Flush() override;
    // Never waits: an empty queue answers false at once whatever the
    // timeout, so a test cannot hang. The timeout asked is recorded.
    bool ReadEvent(TermEvent& ev, int timeoutMs) override;
    void Suspend() override;
    void Resume() override;
    void Beep() override { ++beeps_; }
    bool Monochrome() const override { return monochrome_; }
    // Stands for a terminal without colours from now on.
    void SetMonochrome(bool mono) { monochrome_ = mono; }

    // --- input ---
    // A new size: the screen keeps what fits, and a Resize event is queued.
    void Resize(int width, int height);
    void PushEvent(const TermEvent& ev) { queue_.push_back(ev); }
    void PushKey(uint16_t keyCode, uint8_t charCode = 0, uint16_t shiftState = 0);
    // A typed character (code page 437 byte) as the keyboard gives it.
    void PushChar(char c);
    // Each byte of a code page 437 string as a typed character.
    void PushText(const std::string& cp437);
    void PushMouse(TermEventKind kind, int x, int y, uint8_t buttons = mbLeftButton,
                   bool doubleClick = false, uint16_t shiftState = 0);
    void PushMouseDown(int x, int y, uint8_t buttons = mbLeftButton, bool doubleClick = false);
    void PushMouseUp(int x, int y, uint8_t buttons = mbLeftButton);
    void PushMouseMove(int x, int y, uint8_t buttons = mbLeftButton);
    // A press and a release on the same cell.
    void PushClick(int x, int y, uint8_t buttons = mbLeftButton);
    // Two clicks, the second press marked as a double click.
    void PushDoubleClick(int x, int y, uint8_t buttons = mbLeftButton);
    void PushWheel(int x, int y, uint8_t direction);
    // Raw terminal bytes, through the real decoder (the escape delay taken as
    // passed at the end).
    void PushInput(const std::string& bytes);
    size_t PendingEvents() const { return queue_.size(); }
    void ClearEvents() { queue_.clear(); }
    // Called by ReadEvent when the queue is empty, before it answers; a test
    // may queue the next input there (once the program is waiting for it).
    void SetWhenEmpty(std::function<void(HeadlessTerminal&)> hook) { whenEmpty_ = std::move(hook); }

    // --- the screen as shown (as of the last Flush) ---
    TCell CellAt(int x, int y) const;
    uint8_t CharAt(int x, int y) const { return CellAt(x, y).Char; }
    uint8_t AttrAt(int x, int y) const { return CellAt(x, y).Attr; }
    // Text in UTF-8 (the glyphs as a terminal shows them, so a test can be
    // written with the box drawing characters it expects).
    std::string Row(int y) const;
    std::string RowText(int y, int x, int len) const;
    std::string Text() const; // rows joined with '\n'
    // The code page 437 bytes of a row or part of it.
    std::string RowBytes(int y) const;
    std::string RowBytes(int y, int x, int len) const;
    // Attributes as two upper-case hex digits per cell ("1F1F70...").
    std::string AttrRow(int y) const;
    std::string AttrText() const; // rows joined with '\n'
    // Finds UTF-8 text on the shown screen; false when absent.
    bool Find(const std::string& utf8, int& x, int& y) const;
    bool Contains(const std::string& utf8) const {
        int x, y;
        return Find(utf8, x, y);
    }

    int CursorX() const { return cursorX_; }
    int CursorY() const { return cursorY_; }
    bool CursorVisible() const { return cursorVisible_; }
    bool CursorInsertShape() const { return cursorInsert_; }

    // --- counters, for the drawing and idle policies ---
    int FlushCount() const { return flushes_; }
    // Cells handed to WriteCells (on the screen) since the last Flush.
    int CellsWrittenSinceFlush() const { return cellsWritten_; }
    // Cells the last Flush changed on the shown screen.
    int CellsChangedByLastFlush() const { return cellsChanged_; }
    // The timeout of the last ReadEvent, and how many calls there were.
    int LastReadTimeout() const { return lastReadTimeout_; }
    int ReadCount() const { return reads_; }
    int BeepCount() const { return beeps_; }
    bool Suspended() const { return suspended_; }
    int SuspendCount() const { return suspends_; }

private:
    int width_, height_;
    std::vector<TCell> pending_, shown_;
    std::deque<TermEvent> queue_;
    std::function<void(HeadlessTerminal&)> whenEmpty_;
    InputDecoder decoder_;

    int pendCursorX_ = 0, pendCursorY_ = 0;
    bool pendCursorVisible_ = false, pendCursorInsert_ = false;
    int cursorX_ = 0, cursorY_ = 0;
    bool cursorVisible_ = false, cursorInsert_ = false;

    int flushes_ = 0, cellsWritten_ = 0, cellsChanged_ = 0;
    int lastReadTimeout_ = 0, reads_ = 0, beeps_ = 0;
    bool suspended_ = false;
    bool monochrome_ = false;
    int suspends_ = 0;
};
