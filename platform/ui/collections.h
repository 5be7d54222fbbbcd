#pragma once
// Collections of pointers: ordered, sorted and string collections. An owning
// collection frees its items through FreeItem when they are deleted or when
// the collection dies; a non-owning one only forgets them.
//
// A collection holds at most MaxCollectionSize items. Callers that fill a
// list from the outside world (directory listings, file lines) rely on the
// limit being reported instead of the item silently vanishing: Insert then
// returns -1 and the item stays the caller's.
#include <limits>
#include <string>
#include <vector>

class TCollection {
public:
    static constexpr int MaxCollectionSize = 16380;

    explicit TCollection(bool ownsItems = true);
    // limit: the initial room; delta: how much the room grows when it is
    // used up. A delta of 0 keeps the collection at its initial room.
    TCollection(int limit, int delta, bool ownsItems = true);
    virtual ~TCollection();
    TCollection(const TCollection&) = delete;
    TCollection& operator=(const TCollection&) = delete;

    bool OwnsItems = true;

    int Count() const { return static_cast<int>(Items.size()); }
    // Null for an index outside the collection.
    void* At(int index) const;
    // Appends; the index of the item, or -1 (item not taken) when full.
    virtual int Insert(void* item);
    // False (item not taken) when full or the index lies outside 0..Count.
    bool AtInsert(int index, void* item);
    void AtPut(int index, void* item);
    // Forgets the item at index; AtFree also frees it.
    void AtDelete(int index);
    void AtFree(int index);
    void Delete(void* item);
    void Free(void* item);
    // Frees every item (when owning) and empties the collection.
    void FreeAll();
    // Forgets every item without freeing it.
    void RemoveAll();
    virtual int IndexOf(void* item);
    // A plain collection holds heap strings (std::string*), the item of
    // nearly every list in the program; collections of other records
    // override this or use TObjCollection. The base destructor cannot reach
    // an override, so a class that overrides FreeItem calls FreeAll() in its
    // own destructor.
    virtual void FreeItem(void* item);
    bool Full() const;
    int Limit() const { return LimitCount; }
    // For lists that show the outside world whole (a folder of any size):
    // from now on only memory bounds the collection.
    void LiftItemLimit() { MaxItems = std::numeric_limits<int>::max(); }

    // Typed iteration helpers for callers that know the item type.
    template <typename T> T* AtAs(int index) const { return static_cast<T*>(At(index)); }

protected:
    std::vector<void*> Items;
    int LimitCount = 0;
    int Delta = 0;
    bool Fixed = false;
    int MaxItems = MaxCollectionSize;
};

class TSortedCollection : public TCollection {
public:
    using TCollection::TCollection;

    // Negative, zero or positive as key1 sorts before, with or after key2.
    virtual int Compare(void* key1, void* key2) = 0;
    virtual void* KeyOf(void* item) { return item; }
    // Binary search: true when found; index is where the key is or would go.
    virtual bool Search(void* key, int& index);
    // Puts the item in order; -1 when full or when it duplicates an item and
    // Duplicates is false (the item is then not taken).
    int Insert(void* item) override;
    int IndexOf(void* item) override;

    bool Duplicates = false;
};

// Items are std::string*, ordered by their bytes. A null item sorts first.
class TStringCollection : public TSortedCollection {
public:
    using TSortedCollection::TSortedCollection;
    int Compare(void* key1, void* key2) override;
    const std::string* StrAt(int index) const { return AtAs<std::string>(index); }
};

// An owning collection of T records.
template <typename T> class TObjCollection : public TCollection {
public:
    using TCollection::TCollection;
    ~TObjCollection() override { FreeAll(); }
    void FreeItem(void* item) override { delete static_cast<T*>(item); }
    T* ItemAt(int index) const { return AtAs<T>(index); }
};
