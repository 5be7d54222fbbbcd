#pragma once
// A view made of subviews. Subviews are kept in insertion order, which is
// both the tab order and the drawing order (later views lie in front). The
// group owns its subviews and deletes them with itself.
#include <functional>
#include <vector>

#include "platform/ui/view.h"

class TGroup : public TView {
public:
    explicit TGroup(const TRect& bounds);
    ~TGroup() override;

    std::vector<TView*> Subviews;
    TView* Current = nullptr;
    TPhase Phase = phFocused;
    uint16_t EndState = 0;

    // Places p last (in front). A selectable view becomes the current one.
    void Insert(TView* p);
    // Places p just behind target (before it in the list); null target: last.
    void InsertBefore(TView* p, TView* target);
    // Takes p out of the group without deleting it.
    void Remove(TView* p);
    // Takes p out and deletes it.
    void Destroy(TView* p);
    int IndexOf(const TView* p) const;
    TView* At(int index) const { return Subviews[index]; }
    int Count() const { return static_cast<int>(Subviews.size()); }

    // Tab (backwards false) goes to the next selectable view in insertion
    // order, Shift+Tab (backwards true) to the previous, both wrapping.
    void SelectNext(bool backwards);
    bool FocusNext(bool backwards);
    TView* FindNext(bool backwards) const;
    void SetCurrent(TView* p, TSelectMode mode);

    TView* FirstThat(const std::function<bool(TView*)>& test) const;
    void ForEach(const std::function<void(TView*)>& action) const;

    void Draw() override;
    void Redraw();
    void HandleEvent(TEvent& event) override;
    void SetState(uint16_t aState, bool enable) override;
    void ChangeBounds(const TRect& bounds) override;
    uint16_t Execute() override;
    uint16_t ExecView(TView* p);
    void EndModal(uint16_t command) override;
    bool Valid(uint16_t command) override;
    std::size_t DataSize() override;
    std::size_t DataAlign() override;
    void GetData(void* rec) override;
    void SetData(void* rec) override;
    void Awaken() override;
    uint16_t GetHelpCtx() override;
    virtual void EventError(TEvent& event);

    // Tells every subview the event, as a broadcast does.
    void ForEachBroadcast(TEvent& event);

protected:
    void FocusView(TView* p, bool enable);

private:
    // Walks the subviews that hold data, giving each its offset in the
    // record (field may be empty); returns the record's size.
    std::size_t ForEachDataField(const std::function<void(TView*, std::size_t)>& field);
};

// Sends a message to a view and returns what the receiver put in InfoPtr
// when it consumed the event, null otherwise.
void* Message(TView* receiver, uint16_t what, uint16_t command, void* infoPtr);
