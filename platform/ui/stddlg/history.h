#pragma once
// History lists: what was typed into input lines before, kept per history
// id for the whole run of the program, so that every dialog asking for the
// same kind of thing (file names: id 100) offers the same earlier answers.
// THistory is the small arrow button right of an input line that opens the
// list; choosing an entry puts it into the line.
#include <cstdint>
#include <string>

#include "platform/ui/list_viewer.h"
#include "platform/ui/window.h"

class TInputLine;

// --- the store -------------------------------------------------------------
// Index 0 is the newest entry. An entry already in the list moves to the
// front instead of appearing twice; empty texts are not kept. Each id keeps
// at most HistoryMaxEntries entries and HistoryMaxBytes bytes of text; the
// oldest go first.
constexpr int HistoryMaxEntries = 20;
constexpr std::size_t HistoryMaxBytes = 1024;

void HistoryAdd(uint8_t id, const std::string& str);
// A list that keeps fewer entries than HistoryMaxEntries (kept until
// ClearHistory).
void HistorySetLimit(uint8_t id, int entries);
// The newest entry replaced by str (added when the list is empty).
void HistoryReplaceNewest(uint8_t id, const std::string& str);
int HistoryCount(uint8_t id);
// Empty for an index outside the list.
std::string HistoryStr(uint8_t id, int index);
// Forgets every list (tests start from nothing).
void ClearHistory();

// --- the views ---------------------------------------------------------------

// The entries of one id, newest first. Enter or a double click chooses
// (the modal window ends with cmOK), Esc gives up (cmCancel).
class THistoryViewer : public TListViewer {
public:
    THistoryViewer(const TRect& bounds, TScrollBar* hScrollBar, TScrollBar* vScrollBar,
                   uint8_t historyId);

    uint8_t HistoryId;

    TPalette GetPalette() const override;
    std::string GetText(int item, int maxLen) override;
    void HandleEvent(TEvent& event) override;
    void SelectItem(int item) override;
    // The widest entry, for the horizontal scroll bar.
    int HistoryWidth();
};

// The framed list that drops down under an input line.
class THistoryWindow : public TWindow {
public:
    THistoryWindow(const TRect& bounds, uint8_t historyId);

    THistoryViewer* Viewer = nullptr;

    TPalette GetPalette() const override;
    void HandleEvent(TEvent& event) override;
    // The focused entry; empty when the list is empty.
    virtual std::string GetSelection();
};

// The arrow button beside an input line: a click on it, or Down while its
// input line has the focus, opens the list of the line's history id.
// It also records the line's text: when the line loses the focus and when
// the dialog broadcasts cmRecordHistory (a button was pressed).
class THistory : public TView {
public:
    THistory(const TRect& bounds, TInputLine* link, uint8_t historyId);

    TInputLine* Link;
    uint8_t HistoryId;

    void Draw() override;
    TPalette GetPalette() const override;
    void HandleEvent(TEvent& event) override;
    // The window that lists the entries; a subclass may give its own.
    virtual THistoryWindow* InitHistoryWindow(const TRect& bounds);
    virtual void RecordHistory(const std::string& s);

private:
    void OpenList();
};
