#pragma once
// The base of everything on the screen. A view owns a rectangle of its
// owner, draws itself there and handles the events routed to it.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/ui/commands.h"
#include "platform/ui/draw_buffer.h"
#include "platform/ui/event.h"
#include "platform/ui/objects.h"
#include "platform/ui/palettes.h"

class TGroup;

// State flags.
constexpr uint16_t sfVisible = 0x0001;
constexpr uint16_t sfCursorVis = 0x0002;
constexpr uint16_t sfCursorIns = 0x0004;
constexpr uint16_t sfShadow = 0x0008;
constexpr uint16_t sfActive = 0x0010;
constexpr uint16_t sfSelected = 0x0020;
constexpr uint16_t sfFocused = 0x0040;
constexpr uint16_t sfDragging = 0x0080;
constexpr uint16_t sfDisabled = 0x0100;
constexpr uint16_t sfModal = 0x0200;
constexpr uint16_t sfDefault = 0x0400;
constexpr uint16_t sfExposed = 0x0800;

// Option flags.
constexpr uint16_t ofSelectable = 0x0001;
constexpr uint16_t ofTopSelect = 0x0002;
constexpr uint16_t ofFirstClick = 0x0004;
constexpr uint16_t ofFramed = 0x0008;
constexpr uint16_t ofPreProcess = 0x0010;
constexpr uint16_t ofPostProcess = 0x0020;
constexpr uint16_t ofBuffered = 0x0040;
constexpr uint16_t ofTileable = 0x0080;
constexpr uint16_t ofCenterX = 0x0100;
constexpr uint16_t ofCenterY = 0x0200;
constexpr uint16_t ofCentered = ofCenterX | ofCenterY;
constexpr uint16_t ofValidate = 0x0400;

// Grow modes: which edges follow the owner's bottom right corner when the
// owner changes size.
constexpr uint8_t gfGrowLoX = 0x01;
constexpr uint8_t gfGrowLoY = 0x02;
constexpr uint8_t gfGrowHiX = 0x04;
constexpr uint8_t gfGrowHiY = 0x08;
constexpr uint8_t gfGrowAll = 0x0F;
constexpr uint8_t gfGrowRel = 0x10;

// Drag modes.
constexpr uint8_t dmDragMove = 0x01;
constexpr uint8_t dmDragGrow = 0x02;
constexpr uint8_t dmLimitLoX = 0x10;
constexpr uint8_t dmLimitLoY = 0x20;
constexpr uint8_t dmLimitHiX = 0x40;
constexpr uint8_t dmLimitHiY = 0x80;
constexpr uint8_t dmLimitAll = 0xF0;

// Help contexts.
constexpr uint16_t hcNoContext = 0;

// Phases of a focused event inside a group.
enum TPhase : uint8_t { phFocused, phPreProcess, phPostProcess };

// Select modes for TGroup::SetCurrent.
enum TSelectMode : uint8_t { normalSelect, enterSelect, leaveSelect };

class TView {
public:
    explicit TView(const TRect& bounds);
    virtual ~TView();
    TView(const TView&) = delete;
    TView& operator=(const TView&) = delete;

    TGroup* Owner = nullptr;
    TPoint Origin;
    TPoint Size;
    TPoint Cursor;
    uint8_t GrowMode = 0;
    uint8_t DragMode = dmLimitLoY;
    uint16_t HelpCtx = hcNoContext;
    uint16_t State = sfVisible;
    uint16_t Options = 0;
    uint16_t EventMask = evMouseDown | evKeyDown | evCommand;

    // Drawing.
    virtual void Draw();
    void DrawView();
    bool Exposed() const;
    virtual TPalette GetPalette() const;
    // Maps a colour index of this view's palette to an attribute.
    uint8_t MapColor(uint8_t index) const;
    // Two indexes (low byte, high byte) to two attributes.
    uint16_t GetColor(uint16_t color) const;
    void WriteBuf(int x, int y, int w, int h, const TDrawBuffer& buf);
    void WriteLine(int x, int y, int w, int h, const TDrawBuffer& buf);
    void WriteCells(int x, int y, const TCell* cells, int count);
    void WriteChar(int x, int y, uint8_t ch, uint8_t color, int count);
    void WriteStr(int x, int y, std::string_view str, uint8_t color);

    // Geometry.
    TRect GetBounds() const;
    TRect GetExtent() const;
    TRect GetClipRect() const;
    void Locate(TRect& bounds);
    void MoveTo(int x, int y);
    void GrowTo(int x, int y);
    virtual void ChangeBounds(const TRect& bounds);
    void SetBounds(const TRect& bounds);
    virtual void CalcBounds(TRect& bounds, TPoint delta);
    virtual void SizeLimits(TPoint& min, TPoint& max);
    // Where a new size of the owner (ownerSize) leaves the bounds its layout
    // gave: a window moves them back inside. Nothing by default.
    virtual void FitInOwner(TRect& bounds, TPoint ownerSize);
    TPoint MakeGlobal(TPoint p) const;
    TPoint MakeLocal(TPoint p) const;
    bool MouseInView(TPoint mouse) const;
    bool ContainsMouse(const TEvent& event) const;
    // Interactive move or resize while the mouse drags, or by keys when
    // started from the keyboard (event.What == evKeyDown or evCommand).
    void DragView(TEvent& event, uint8_t mode, TRect& limits, TPoint minSize, TPoint maxSize);

    // State.
    bool GetState(uint16_t aState) const { return (State & aState) == aState; }
    virtual void SetState(uint16_t aState, bool enable);
    void Show();
    void Hide();
    void Select();
    bool Focus();
    void MakeFirst(); // to the front of its owner
    void PutInFrontOf(TView* target);
    void SetCursor(int x, int y);
    void ShowCursor();
    void HideCursor();
    void NormalCursor();
    void BlockCursor();

    // Events.
    virtual void HandleEvent(TEvent& event);
    virtual void GetEvent(TEvent& event);
    virtual void PutEvent(TEvent& event);
    void ClearEvent(TEvent& event);
    bool EventAvail();
    // Waits for the next mouse event in the mask; false when the button was
    // released instead.
    bool MouseEvent(TEvent& event, uint16_t mask);
    void KeyEvent(TEvent& event);

    // Modal execution.
    virtual uint16_t Execute();
    virtual void EndModal(uint16_t command);
    virtual bool Valid(uint16_t command);

    // Data records.
    virtual std::size_t DataSize();
    virtual std::size_t DataAlign() { return 1; }
    virtual void GetData(void* rec);
    virtual void SetData(void* rec);

    virtual void Awaken() {}
    virtual uint16_t GetHelpCtx();

    // Neighbours in the owner's list (insertion order), wrapping; null
    // without owner.
    TView* NextView() const;
    TView* PrevView() const;
    TView* TopView();

    // The global command set.
    static bool CommandEnabled(uint16_t command);
    static void EnableCommands(const TCommandSet& commands);
    static void DisableCommands(const TCommandSet& commands);
    static void EnableCommand(uint16_t command);
    static void DisableCommand(uint16_t command);
    static void GetCommands(TCommandSet& commands);
    static void SetCommands(const TCommandSet& commands);
    static TCommandSet CurCommandSet;
    static bool CommandSetChanged;

    // The view whose modal loop runs now; key and command events are
    // delivered through it.
    static TView* TheTopView;

protected:
    // Called when the visible area of this view changed (insert, remove,
    // move, show, hide): redraws what lies under the old and new place.
    void DrawUnderView();

private:
    // The bounds this view was last placed at and the owner's layout size
    // they were meant for. A resize of the owner lays the view out from
    // these, never from bounds an earlier, smaller screen clamped, so the
    // layout comes back whole when the screen grows again.
    TRect Wanted;
    TPoint WantedFor;
    bool HasWanted = false;
    // The bounds the last such layout gave; bounds that differ from them
    // mean the view was placed anew since.
    TRect Derived;
};

// Shows or hides each of views, passing over the absent (null) ones: the
// scroll bars and indicators a view keeps in step with its own state.
void ShowViews(std::initializer_list<TView*> views, bool show);

// The attribute a shadow leaves on the cell under it.
constexpr uint8_t ShadowAttr = 0x08;
// The size of a view's shadow: two columns to the right, one row below.
inline const TPoint ShadowSize{2, 1};
