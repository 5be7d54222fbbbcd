#pragma once
// A list viewer over a collection of heap strings (std::string*, a null item
// shows as an empty line). The list box shows the collection; it frees it
// only when told so (OwnsList).
#include "platform/ui/collections.h"
#include "platform/ui/list_viewer.h"

struct TListBoxRec {
    TCollection* Items = nullptr;
    int Selection = 0;
};

class TListBox : public TListViewer {
public:
    TListBox(const TRect& bounds, int numCols, TScrollBar* vScrollBar);
    ~TListBox() override;

    bool OwnsList = false;

    std::string GetText(int item, int maxLen) override;
    // Shows another list (null: none), focused on its first item. An owned
    // old list is freed.
    virtual void NewList(TCollection* list);
    TCollection* List() const { return Items; }

    std::size_t DataSize() override { return sizeof(TListBoxRec); }
    std::size_t DataAlign() override { return alignof(TListBoxRec); }
    void GetData(void* rec) override;
    void SetData(void* rec) override;

protected:
    TCollection* Items = nullptr;
};
