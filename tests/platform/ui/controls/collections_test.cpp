// Ordered, sorted and string collections: order, ownership and the item
// limit that callers filling lists from directories and files rely on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/collections.h"

namespace {

// Counts how many records were freed, to see who owns what.
struct TRecord {
    explicit TRecord(int* freed) : Freed(freed) {}
    // The counter belongs to the test and must outlive the records that point to it.
    ~TRecord() { ++*Freed; }
    int* Freed;
};

// Works only for collections whose items are std::string or null. A null item becomes "<null>", so
// it can be told from an empty string.
std::vector<std::string> Texts(const TCollection& c) {
    std::vector<std::string> out;
    for (int i = 0; i < c.Count(); ++i) {
        auto* s = c.AtAs<std::string>(i);
        out.push_back(s ? *s : "<null>");
    }
    return out;
}

TEST(CollectionTest, KeepsInsertionOrderAndIndexes) {
    TCollection c;
    EXPECT_EQ(c.Insert(new std::string("b")), 0);
    EXPECT_EQ(c.Insert(new std::string("a")), 1);
    // Inserting at 1 moves "a" up to 2, and the null item at 0 then moves all three strings up by
    // one, which leaves "middle" at 2.
    EXPECT_TRUE(c.AtInsert(1, new std::string("middle")));
    EXPECT_TRUE(c.AtInsert(0, nullptr)); // an empty line is a null item
    EXPECT_EQ(Texts(c), (std::vector<std::string>{"<null>", "b", "middle", "a"}));
    EXPECT_EQ(c.IndexOf(c.At(2)), 2);
    // Four items make 4 the first index outside the list. At gives null there, just as it does for
    // a stored null item, so a null result alone does not prove that the index was out of range.
    EXPECT_EQ(c.At(4), nullptr);
    EXPECT_EQ(c.At(-1), nullptr);
    c.AtFree(2);
    EXPECT_EQ(Texts(c), (std::vector<std::string>{"<null>", "b", "a"}));
}

TEST(CollectionTest, AtInsertOutsideTheListTakesNothing) {
    TCollection c;
    auto* s = new std::string("x");
    EXPECT_FALSE(c.AtInsert(1, s));
    EXPECT_FALSE(c.AtInsert(-1, s));
    EXPECT_EQ(c.Count(), 0);
    // A refused item still belongs to the caller, who has to free it.
    delete s;
}

TEST(CollectionTest, OwningFreesNonOwningForgets) {
    int freed = 0;
    {
        TObjCollection<TRecord> owning;
        owning.Insert(new TRecord(&freed));
        owning.Insert(new TRecord(&freed));
        owning.Insert(new TRecord(&freed));
        owning.AtFree(0);
        EXPECT_EQ(freed, 1);
        void* kept = owning.At(0);
        // AtDelete takes the item out without destroying it, unlike AtFree above. The pointer is
        // fetched beforehand because the collection no longer holds it afterwards.
        owning.AtDelete(0); // forgotten, still ours
        EXPECT_EQ(freed, 1);
        delete static_cast<TRecord*>(kept);
        EXPECT_EQ(freed, 2);
    }
    EXPECT_EQ(freed, 3); // the last one went with the collection

    // These records live on the stack, so a collection that deleted them would break the program.
    // They are declared after freed and destroyed before it, so their destructors still find the
    // counter.
    TRecord a(&freed), b(&freed);
    {
        TObjCollection<TRecord> borrowed(false);
        borrowed.Insert(&a);
        borrowed.Insert(&b);
        borrowed.FreeAll();
        EXPECT_EQ(borrowed.Count(), 0);
    }
    EXPECT_EQ(freed, 3);
}

TEST(CollectionTest, FullAtTheItemLimitAndTheItemStaysTheCallers) {
    TCollection c(false);
    // Only the addresses matter: each char serves as a distinct item. The collection is created
    // with false so that it does not try to free them.
    static char dummy[TCollection::MaxCollectionSize];
    for (int i = 0; i < TCollection::MaxCollectionSize; ++i) ASSERT_EQ(c.Insert(&dummy[i]), i);
    EXPECT_TRUE(c.Full());
    char extra = 0;
    EXPECT_EQ(c.Insert(&extra), -1);
    EXPECT_FALSE(c.AtInsert(0, &extra));
    EXPECT_EQ(c.Count(), TCollection::MaxCollectionSize);
    EXPECT_EQ(c.IndexOf(&extra), -1);
    c.AtDelete(0);
    EXPECT_FALSE(c.Full());
    // Removing one item leaves MaxCollectionSize - 1, so the new one is appended at exactly that
    // index.
    EXPECT_EQ(c.Insert(&extra), TCollection::MaxCollectionSize - 1);
}

TEST(CollectionTest, ALiftedLimitTakesItemsPastIt) {
    TCollection c(5, 1, false);
    c.LiftItemLimit();
    static char dummy[TCollection::MaxCollectionSize + 100];
    for (int i = 0; i < TCollection::MaxCollectionSize + 100; ++i)
        ASSERT_EQ(c.Insert(&dummy[i]), i);
    EXPECT_FALSE(c.Full());
    EXPECT_EQ(c.At(TCollection::MaxCollectionSize + 99),
              &dummy[TCollection::MaxCollectionSize + 99]);
    EXPECT_TRUE(c.AtInsert(0, &dummy[0]));

    TCollection fixed(2, 0, false); // a fixed room stays a fixed room
    fixed.LiftItemLimit();
    EXPECT_EQ(fixed.Insert(&dummy[0]), 0);
    EXPECT_EQ(fixed.Insert(&dummy[1]), 1);
    EXPECT_EQ(fixed.Insert(&dummy[2]), -1);
}

TEST(CollectionTest, FixedRoomWithoutGrowth) {
    TStringCollection c(3, 0);
    EXPECT_GE(c.Insert(new std::string("C:")), 0);
    EXPECT_GE(c.Insert(new std::string("A:")), 0);
    EXPECT_GE(c.Insert(new std::string("B:")), 0);
    auto* d = new std::string("D:");
    EXPECT_TRUE(c.Full());
    // Insert also gives -1 for a duplicate in a sorted collection. "D:" is new here, so the full
    // room of three is the only reason for the refusal.
    EXPECT_EQ(c.Insert(d), -1);
    delete d;

    TCollection growing(1, 1);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(growing.Insert(new std::string("x")), i);
}

TEST(SortedCollectionTest, StringsInByteOrderWithoutDuplicates) {
    TStringCollection c;
    // Insert returns the sorted position, which depends on what is already there, so only success
    // is checked. The byte 0x84 has to compare as unsigned: as a signed char it would be negative
    // and come first.
    for (const char* s : {"pear", "Apple", "apple", "\x84rger", "banana"})
        EXPECT_GE(c.Insert(new std::string(s)), 0) << s;
    auto* dup = new std::string("pear");
    EXPECT_EQ(c.Insert(dup), -1);
    delete dup;
    // Upper case before lower case; bytes above 127 after everything.
    EXPECT_EQ(Texts(c), (std::vector<std::string>{"Apple", "apple", "banana", "pear", "\x84rger"}));

    std::string key = "banana";
    int index = -1;
    EXPECT_TRUE(c.Search(&key, index));
    EXPECT_EQ(index, 2);
    key = "cherry";
    // A failed search still sets the index, to the place where the key would go: "cherry" belongs
    // between "banana" at 2 and "pear" at 3.
    EXPECT_FALSE(c.Search(&key, index));
    EXPECT_EQ(index, 3);
    EXPECT_EQ(c.IndexOf(c.At(3)), 3);
    std::string other = "pear"; // equal text, not the item
    // Search compares the text, while IndexOf looks for the very same object, so an equal string
    // elsewhere is not found.
    EXPECT_EQ(c.IndexOf(&other), -1);
}

TEST(SortedCollectionTest, DuplicatesWhenAllowedGoAfterTheirEquals) {
    TStringCollection c;
    c.Duplicates = true;
    auto* first = new std::string("m");
    auto* second = new std::string("m");
    c.Insert(new std::string("z"));
    c.Insert(first);
    c.Insert(new std::string("a"));
    // The list is a, m, z at this point. The second m goes behind the first, at 2, and z moves up
    // to 3.
    EXPECT_EQ(c.Insert(second), 2);
    EXPECT_EQ(c.At(1), first);
    EXPECT_EQ(c.At(2), second);
    // The two items have equal text, so IndexOf must tell them apart by pointer and not stop at
    // the first m.
    EXPECT_EQ(c.IndexOf(second), 2);
}

} // namespace
