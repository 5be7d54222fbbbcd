/*
 * Stands in for a screen and keyboard in memory. Output goes to a pending grid and pending cursor,
 * and only Flush() copies them to the shown state that CellAt() and the text methods read, so a
 * check made before Flush() sees the old screen. Input is a queue: the Push methods append events,
 * ReadEvent() takes them from the front, and a read never really waits. Two hooks let a test
 * react, one when the queue runs empty and one when a timed read ends with nothing.
 */
#include "platform/terminal/headless_terminal.h"

#include "platform/terminal/cp437.h"

// Sizes below 1 are raised to 1, so the grids are never empty.
HeadlessTerminal::HeadlessTerminal(int width, int height)
    : width_(width > 0 ? width : 1), height_(height > 0 ? height : 1),
      pending_(static_cast<size_t>(width_ * height_)), shown_(pending_) {}

void HeadlessTerminal::WriteCells(int x, int y, const TCell* cells, int count) {
    if (y < 0 || y >= height_ || count <= 0) return;
    for (int i = 0; i < count; ++i) {
        // Clipping skips cells without shifting the rest: with x = -2 the first cell stored is
        // cells[2], at column 0.
        const int cx = x + i;
        if (cx < 0 || cx >= width_) continue;
        pending_[static_cast<size_t>(y * width_ + cx)] = cells[i];
        // Counts cells stored, even when the value is the same; Flush() counts real changes
        // separately and sets this back to 0.
        ++cellsWritten_;
    }
}

void HeadlessTerminal::SetCursor(int x, int y, bool visible, bool insertShape) {
    pendCursorX_ = x;
    pendCursorY_ = y;
    pendCursorVisible_ = visible;
    pendCursorInsert_ = insertShape;
}

void HeadlessTerminal::Flush() {
    ++flushes_;
    cellsChanged_ = 0;
    for (size_t i = 0; i < shown_.size(); ++i) {
        if (!(shown_[i] == pending_[i])) {
            shown_[i] = pending_[i];
            ++cellsChanged_;
        }
    }
    cellsWritten_ = 0;
    cursorX_ = pendCursorX_;
    cursorY_ = pendCursorY_;
    // A cursor placed outside the grid counts as hidden, though its coordinates are kept as given.
    cursorVisible_ = pendCursorVisible_ && pendCursorX_ >= 0 && pendCursorX_ < width_ &&
                     pendCursorY_ >= 0 && pendCursorY_ < height_;
    cursorInsert_ = pendCursorInsert_;
}

bool HeadlessTerminal::ReadEvent(TermEvent& ev, int timeoutMs) {
    lastReadTimeout_ = timeoutMs;
    ++reads_;
    // The hook may push events, which is why the queue is tested again before giving up.
    if (queue_.empty() && whenEmpty_) whenEmpty_(*this);
    if (queue_.empty()) return false;
    ev = queue_.front();
    queue_.pop_front();
    return true;
}

bool HeadlessTerminal::ReadEventMicros(TermEvent& ev, int64_t timeoutMicros) {
    lastReadTimeoutMicros_ = timeoutMicros;
    // Rounded up to whole milliseconds, so that a short wait does not become a zero timeout: 1
    // gives 1 and 1500 gives 2. Negative values all become -1.
    const bool got =
        ReadEvent(ev, timeoutMicros < 0 ? -1 : static_cast<int>((timeoutMicros + 999) / 1000));
    // Called only for a positive timeout that brought no event, so a test can move its clock on by
    // the time a real read would have spent.
    if (!got && timeoutMicros > 0 && timePasses_) timePasses_(timeoutMicros);
    return got;
}

void HeadlessTerminal::Suspend() {
    suspended_ = true;
    ++suspends_;
}

void HeadlessTerminal::Resume() {
    suspended_ = false;
}

void HeadlessTerminal::Resize(int width, int height) {
    if (width < 1) width = 1;
    if (height < 1) height = 1;
    // The index of a cell depends on the width, so the cells are copied by coordinates into new
    // grids: column 3 of row 2 is cell 163 at width 80 but 83 at width 40. Both grids keep their
    // overlapping part, so changes still waiting for Flush() are not lost.
    std::vector<TCell> pend(static_cast<size_t>(width * height));
    std::vector<TCell> shown(pend.size());
    for (int y = 0; y < height && y < height_; ++y) {
        for (int x = 0; x < width && x < width_; ++x) {
            pend[static_cast<size_t>(y * width + x)] =
                pending_[static_cast<size_t>(y * width_ + x)];
            shown[static_cast<size_t>(y * width + x)] = shown_[static_cast<size_t>(y * width_ + x)];
        }
    }
    width_ = width;
    height_ = height;
    pending_.swap(pend);
    shown_.swap(shown);
    TermEvent ev;
    ev.Kind = TermEventKind::Resize;
    // Queued behind input that is already waiting; the new size itself applies at once.
    queue_.push_back(ev);
}

void HeadlessTerminal::PushKey(uint16_t keyCode, uint8_t charCode, uint16_t shiftState) {
    queue_.push_back(TermEvent::Key(keyCode, charCode, shiftState));
}

void HeadlessTerminal::PushChar(char c) {
    // Where char is signed, a byte such as E1h would otherwise widen to the key code FFE1h.
    const auto b = static_cast<uint8_t>(c);
    PushKey(b, b, 0);
}

void HeadlessTerminal::PushText(const std::string& cp437) {
    for (char c : cp437) PushChar(c);
}

void HeadlessTerminal::PushMouse(TermEventKind kind, int x, int y, uint8_t buttons,
                                 bool doubleClick, uint16_t shiftState) {
    TermEvent ev;
    ev.Kind = kind;
    ev.X = x;
    ev.Y = y;
    ev.Buttons = buttons;
    ev.DoubleClick = doubleClick;
    ev.ShiftState = shiftState;
    queue_.push_back(ev);
}

void HeadlessTerminal::PushMouseDown(int x, int y, uint8_t buttons, bool doubleClick) {
    PushMouse(TermEventKind::MouseDown, x, y, buttons, doubleClick);
}

void HeadlessTerminal::PushMouseUp(int x, int y, uint8_t buttons) {
    PushMouse(TermEventKind::MouseUp, x, y, buttons);
}

void HeadlessTerminal::PushMouseMove(int x, int y, uint8_t buttons) {
    PushMouse(TermEventKind::MouseMove, x, y, buttons);
}

void HeadlessTerminal::PushClick(int x, int y, uint8_t buttons) {
    PushMouseDown(x, y, buttons);
    PushMouseUp(x, y, buttons);
}

// Queues press, release, press, release; only the second press carries the double-click flag.
void HeadlessTerminal::PushDoubleClick(int x, int y, uint8_t buttons) {
    PushClick(x, y, buttons);
    PushMouseDown(x, y, buttons, true);
    PushMouseUp(x, y, buttons);
}

void HeadlessTerminal::PushWheel(int x, int y, uint8_t direction) {
    TermEvent ev;
    ev.Kind = TermEventKind::MouseWheel;
    ev.X = x;
    ev.Y = y;
    ev.Wheel = direction;
    queue_.push_back(ev);
}

// Sends raw bytes through the key decoder, while the other Push methods build their events
// directly.
void HeadlessTerminal::PushInput(const std::string& bytes) {
    decoder_.Feed(bytes, 0);
    decoder_.Flush();
    TermEvent ev;
    while (decoder_.Next(ev)) queue_.push_back(ev);
}

TCell HeadlessTerminal::CellAt(int x, int y) const {
    // Outside the grid a default cell is returned, so callers need no range check of their own.
    if (x < 0 || x >= width_ || y < 0 || y >= height_) return TCell{};
    return shown_[static_cast<size_t>(y * width_ + x)];
}

std::string HeadlessTerminal::RowBytes(int y, int x, int len) const {
    std::string s;
    for (int i = 0; i < len; ++i) {
        // Columns outside the grid are left out and shorten the result; a row outside it still
        // gives one default character per valid column.
        if (x + i >= 0 && x + i < width_) s += static_cast<char>(CellAt(x + i, y).Char);
    }
    return s;
}

std::string HeadlessTerminal::RowBytes(int y) const {
    return RowBytes(y, 0, width_);
}

// The result is UTF-8, so its length in bytes can exceed the number of columns; use RowBytes()
// where positions matter.
std::string HeadlessTerminal::RowText(int y, int x, int len) const {
    std::string s;
    for (int i = 0; i < len; ++i) {
        if (x + i < 0 || x + i >= width_) continue;
        const uint8_t c = CellAt(x + i, y).Char;
        // The blank glyph of byte 0 reads as a space.
        AppendUtf8(s, c == 0 ? U' ' : Cp437ToUnicode(c));
    }
    return s;
}

std::string HeadlessTerminal::Row(int y) const {
    return RowText(y, 0, width_);
}

std::string HeadlessTerminal::Text() const {
    std::string s;
    for (int y = 0; y < height_; ++y) {
        if (y) s += '\n';
        s += Row(y);
    }
    return s;
}

// Two hex digits per cell, so column x starts at index 2 * x; attribute 1Fh reads as "1F".
std::string HeadlessTerminal::AttrRow(int y) const {
    static const char kHex[] = "0123456789ABCDEF";
    std::string s;
    for (int x = 0; x < width_; ++x) {
        const uint8_t a = AttrAt(x, y);
        s += kHex[a >> 4];
        s += kHex[a & 15];
    }
    return s;
}

std::string HeadlessTerminal::AttrText() const {
    std::string s;
    for (int y = 0; y < height_; ++y) {
        if (y) s += '\n';
        s += AttrRow(y);
    }
    return s;
}

// Searches the rows from the top and returns the first match; text running over a row end is not
// found, and x and y stay unchanged without a match.
bool HeadlessTerminal::Find(const std::string& utf8, int& x, int& y) const {
    // Compared as code page bytes, one per cell, so the position found is the column; in UTF-8 a
    // line-drawing character before the match would shift it. Characters without a byte turn into
    // '?' and match a '?' on the screen.
    const std::string needle = Utf8ToCp437(utf8);
    if (needle.empty()) return false;
    for (int row = 0; row < height_; ++row) {
        const size_t pos = RowBytes(row).find(needle);
        if (pos != std::string::npos) {
            x = static_cast<int>(pos);
            y = row;
            return true;
        }
    }
    return false;
}
