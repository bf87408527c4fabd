// Growable arrays, hash maps and the quicksort.
#include <gtest/gtest.h>
#include <algorithm>
#include <random>
#include <vector>
#include "Core.h"
#include "ErrorTrap.h"
#include "FailingMalloc.h"

namespace
{

// Counts live instances so element lifetimes can be checked.
struct FTracked
{
    // Constructors add one and the destructor takes one away, so the count must be back at 0 once
    // the containers are gone.
    static INT Live;
    INT Value;
    FTracked(INT InValue = 0) : Value(InValue) { Live++; }
    FTracked(const FTracked& Other) : Value(Other.Value) { Live++; }
    ~FTracked() { Live--; }
    // Assignment neither starts nor ends a life, so it leaves Live alone.
    FTracked& operator=(const FTracked&) = default;
    bool operator==(const FTracked& Other) const { return Value == Other.Value; }
};
INT FTracked::Live = 0;

// Exposes the bucket count, which the growth rules fix.
template<class K, class V> struct TMapProbe : public TMultiMap<K, V>
{
    // this-> is needed because the base class depends on the template parameters, and a plain
    // HashCount would not be looked up there.
    INT Buckets() const { return this->HashCount; }
};

} // namespace

TEST(FArray, GrowthRuleAddsAnEighthPlusFour)
{
    // Adding 9 one at a time: 1+0+4 = 5 after the first, 6+0+4 = 10 after the sixth.
    static const INT ExpectedMax[] = { 5, 5, 5, 5, 5, 10, 10, 10, 10 };
    TArray<INT> A;
    for (INT i = 0; i < 9; i++)
    {
        EXPECT_EQ(A.AddItem(i), i);
        EXPECT_EQ(A.ArrayMax, ExpectedMax[i]) << "after add " << i + 1;
    }
    // Capacity follows the new count, not the old capacity: 9 + 91 is 100, and 100 / 8 rounds down
    // to 12.
    A.Add(91);                                  // 100 elements: 100 + 12 + 4
    EXPECT_EQ(A.ArrayMax, 116);
}

TEST(FArray, ShrinkRuleAfterRemove)
{
    struct FCase { INT ElementSize; INT Max; INT Removed; INT ExpectedMax; };
    // Shrinking takes more than 64 idle slots and also either a third of the block or 16 KB idle.
    // An array left with no elements gives up its block regardless.
    static const FCase Cases[] = {
        { 4,    100, 40,  100 },    // 40 idle: not more than 64
        { 4,    100, 70,  30  },    // a third freed and 70 idle
        { 4,    100, 100, 0   },    // nothing left: the block goes
        { 1024, 100, 20,  100 },    // 20 KB idle but only 20 slots
        { 256,  200, 65,  135 },    // 16,640 bytes and 65 slots idle
        { 4,    200, 65,  200 },    // 65 idle, but neither a third nor 16 KB
    };
    for (const FCase& C : Cases)
    {
        FArray A;
        // Reserves exactly Max slots, so the Add that follows fills the block without growing it
        // and the idle count equals Removed.
        A.Empty(C.ElementSize, C.Max);
        A.Add(C.Max, C.ElementSize);
        A.Remove(0, C.Removed, C.ElementSize);
        EXPECT_EQ(A.ArrayNum, C.Max - C.Removed);
        EXPECT_EQ(A.ArrayMax, C.ExpectedMax) << "size " << C.ElementSize << " removed " << C.Removed;
        EXPECT_EQ(A.Data == nullptr, C.ExpectedMax == 0);
        A.Empty(C.ElementSize);
    }
}

TEST(FArray, InsertZeroedAndRemoveKeepOrder)
{
    TArray<INT> A;
    for (INT i = 1; i <= 5; i++)
        A.AddItem(i * 11);
    A.InsertZeroed(2, 2);
    const std::vector<INT> Inserted(A.begin(), A.end());
    EXPECT_EQ(Inserted, (std::vector<INT>{ 11, 22, 0, 0, 33, 44, 55 }));

    // Takes out 22, the two zeros and 33; the two elements behind them move down.
    A.Remove(1, 4);
    const std::vector<INT> Removed(A.begin(), A.end());
    EXPECT_EQ(Removed, (std::vector<INT>{ 11, 44, 55 }));

    A.RemoveWithoutRealloc(0, 2);
    EXPECT_EQ(A.Num(), 1);
    EXPECT_EQ(A(0), 55);
    EXPECT_EQ(A.ArrayMax, 11);                      // 7 + 0 + 4 from the insert; never shrunk
    EXPECT_TRUE(A.IsValidIndex(0));
    EXPECT_FALSE(A.IsValidIndex(-1));
    // Index 1 is within the capacity of 11 but beyond the one element in use.
    EXPECT_FALSE(A.IsValidIndex(1));
}

TEST(FArray, SetMaxOnlyGrowsAndEmptyKeepsSlack)
{
    TArray<INT> A;
    A.SetMax(20);
    EXPECT_EQ(A.ArrayMax, 20);
    A.SetMax(5);
    EXPECT_EQ(A.ArrayMax, 20);
    A.AddItem(1);
    // Empty sets the capacity to the slack asked for, so unlike SetMax it can also make it
    // smaller.
    A.Empty(7);
    EXPECT_EQ(A.Num(), 0);
    EXPECT_EQ(A.ArrayMax, 7);
    A.Empty();
    EXPECT_EQ(A.GetData(), nullptr);
}

TEST(FArray, FailedGrowthIsReportedAndFatal)
{
    FFailingMalloc Limited;
    Limited.Limit = 1024;
    FMalloc* const Saved = GMalloc;
    // GMalloc is global, so the old allocator has to be put back. The inner block ends before
    // that, so A is destroyed while the allocator that gave it memory is still in place.
    GMalloc = &Limited;
    {
        TArray<BYTE> A;
        A.Add(100);
        EXPECT_FATAL("FArray", A.Add(5000));
        EXPECT_EQ(A.Num(), 5100);                   // the fatal path never returns in the engine
        // The count says 5100 although the growth failed. It is reset so that the destructor does
        // not go through elements that have no memory.
        A.ArrayNum = 0;
    }
    GMalloc = Saved;
}

TEST(TArray, ElementLifetimes)
{
    ASSERT_EQ(FTracked::Live, 0);
    {
        TArray<FTracked> A;
        // The temporary passed in dies on each pass, so ten live objects are the ten elements,
        // even though the array grew on the way.
        for (INT i = 0; i < 10; i++)
            A.AddItem(FTracked(i));
        EXPECT_EQ(FTracked::Live, 10);
        A.Remove(2, 3);
        EXPECT_EQ(FTracked::Live, 7);
        // Elements 2, 3 and 4 are gone, so the one with value 5 has moved to index 2.
        EXPECT_EQ(A(2).Value, 5);

        TArray<FTracked> B;
        B.AddItem(FTracked(99));
        B = A;                                      // old element destroyed, seven copied
        EXPECT_EQ(FTracked::Live, 14);
        EXPECT_EQ(B.ArrayMax, 7);                   // exactly the source's count
        const auto& SameB = B;
        // Assigning an array to itself must not empty it before copying.
        B = SameB;
        EXPECT_EQ(B.Num(), 7);

        EXPECT_EQ(A.RemoveItem(FTracked(5)), 1);
        EXPECT_EQ(FTracked::Live, 13);
        // Only the seven elements of B remain, which shows that the two arrays share none.
        A.Empty();
        EXPECT_EQ(FTracked::Live, 7);
    }
    EXPECT_EQ(FTracked::Live, 0);
}

TEST(TArray, AddItemOfItsOwnElementSurvivesGrowth)
{
    TArray<FString> A;
    for (INT i = 0; i < 5; i++)
        A.AddItem(FString::Printf("item%i", i));
    ASSERT_EQ(A.Num(), A.ArrayMax);                 // the next add reallocates
    // The argument refers into the block that this call replaces, so its value must be safe before
    // the old block goes.
    A.AddItem(A(0));
    EXPECT_EQ(A.Last(), "item0");
    // The text "item0" stands at index 0 and at 5. The argument is itself one of the elements
    // removed, yet the comparison must go on with its value.
    EXPECT_EQ(A.RemoveItem(A(0)), 2);               // every equal element, through a reference into the array
    EXPECT_EQ(A.Num(), 4);
}

TEST(TArray, FindAddUniqueAndRemoveItem)
{
    TArray<INT> A;
    for (INT V : { 3, 1, 3, 2, 3 })
        A.AddItem(V);
    EXPECT_EQ(A.FindItemIndex(3), 0);
    EXPECT_EQ(A.FindItemIndex(7), INDEX_NONE);
    // The value 2 is already there, so its index 3 is returned. 7 is new and goes to index 5, the
    // end.
    EXPECT_EQ(A.AddUniqueItem(2), 3);
    EXPECT_EQ(A.AddUniqueItem(7), 5);
    EXPECT_EQ(A.RemoveItem(3), 3);
    const std::vector<INT> Left(A.begin(), A.end());
    EXPECT_EQ(Left, (std::vector<INT>{ 1, 2, 7 }));

    TArray<FString> Names;
    Names.AddItem("Engine");
    EXPECT_EQ(Names.FindItemIndex(FString("ENGINE")), 0);   // strings compare without case
}

TEST(TArray, IteratorRemoveCurrent)
{
    TArray<INT> A;
    for (INT i = 0; i < 6; i++)
        A.AddItem(i);
    // The array gets shorter during the loop, and its last element, 5, is itself removed, so the
    // end test has to follow the current count.
    for (TArray<INT>::TIterator It(A); It; ++It)
        if (*It % 2)
            It.RemoveCurrent();
    const std::vector<INT> Even(A.begin(), A.end());
    EXPECT_EQ(Even, (std::vector<INT>{ 0, 2, 4 }));
}

TEST(TArrayNoInit, ConstructionWritesNothing)
{
    // The constructor sets nothing, so the memory must be zeroed beforehand: the zeros are what
    // make an empty array. The alignment is needed to construct the object in a byte buffer.
    alignas(TArrayNoInit<INT>) BYTE Memory[sizeof(TArrayNoInit<INT>)] = {};
    TArrayNoInit<INT>* A = new(Memory) TArrayNoInit<INT>;   // zeroed, as object memory is
    EXPECT_EQ(A->Num(), 0);
    A->AddItem(4);
    EXPECT_EQ((*A)(0), 4);
    // An object built in place has to be destroyed by hand; this also ends the life of the array's
    // contents.
    A->~TArrayNoInit<INT>();

    alignas(FStringNoInit) BYTE StringMemory[sizeof(FStringNoInit)] = {};
    FStringNoInit* S = new(StringMemory) FStringNoInit;
    EXPECT_STREQ(**S, "");
    *S = "text";
    EXPECT_STREQ(**S, "text");
    S->~FStringNoInit();
}

TEST(TArray, ReallocRetryAllocatesAFreshBlock)
{
    FArray A;
    // Sets a capacity with no block behind it, the state in which ReallocRetry has to allocate
    // instead of resize.
    A.ArrayMax = 16;
    A.ReallocRetry(4);
    EXPECT_NE(A.Data, nullptr);
    A.ArrayMax = 32;
    A.ReallocRetry(4);                              // with a block it is a plain Realloc
    EXPECT_NE(A.Data, nullptr);

    FArray Empty;
    Empty.ReallocRetry(4);                          // size 0 leaves it unallocated
    EXPECT_EQ(Empty.Data, nullptr);
}

TEST(TMap, TextKeysIgnoreCaseAndSetReplaces)
{
    TMap<FString, INT> M;
    M.Set("ENGINE", 1);
    M.Set("Core", 2);
    ASSERT_NE(M.Find("Engine"), nullptr);
    EXPECT_EQ(*M.Find("Engine"), 1);
    EXPECT_EQ(M.FindRef("missing"), 0);
    // Set returns a pointer to the stored value. The key is present in another letter case, so its
    // value is replaced and the count stays at 2.
    EXPECT_EQ(*M.Set("engine", 5), 5);
    EXPECT_EQ(M.Num(), 2);
    EXPECT_EQ(M.FindRef("ENGINE"), 5);
    EXPECT_EQ(M.Remove("eNgInE"), 1);
    EXPECT_EQ(M.Find("Engine"), nullptr);
    EXPECT_EQ(M.FindRef("core"), 2);

    TMap<FString, INT> Copy(M);
    EXPECT_EQ(Copy.FindRef("CORE"), 2);
    M.Empty();
    EXPECT_EQ(M.Num(), 0);
    EXPECT_EQ(M.Find("Core"), nullptr);
    // An emptied map must have working buckets again for new pairs.
    M.Set("again", 3);
    EXPECT_EQ(M.FindRef("AGAIN"), 3);
}

TEST(TMap, BucketsGrowAndRelax)
{
    TMapProbe<INT, INT> M;
    for (INT i = 0; i < 24; i++)
        M.Add(i, i);
    EXPECT_EQ(M.Buckets(), 8);                      // 24 pairs: not past 8 x 2 + 8
    M.Add(24, 24);
    EXPECT_EQ(M.Buckets(), 16);
    // Pairs have moved to other buckets with the new count, so each one is looked up again.
    for (INT i = 0; i < 25; i++)
        ASSERT_NE(M.FindPair(i, i), nullptr) << i;
    for (INT i = 0; i < 20; i++)
        EXPECT_EQ(M.MultiRemove(i), 1);
    EXPECT_EQ(M.Buckets(), 16);                     // 5 pairs: 16 is not above 5 x 2 + 8
    // Four pairs give a limit of 4 x 2 + 8 = 16, which 16 buckets do not exceed. The third-last
    // pair going brings it to 14, and the count halves.
    M.MultiRemove(20);
    M.MultiRemove(21);
    EXPECT_EQ(M.Buckets(), 8);                      // halved while above 3 x 2 + 8
    EXPECT_EQ(*M.FindPair(22, 22), 22);
}

TEST(TMultiMap, ValuesComeNewestFirst)
{
    TMultiMap<FString, INT> M;
    M.Add("key", 1);
    M.Add("other", 9);
    M.Add("KEY", 2);
    M.Add("Key", 3);
    TArray<INT> Values;
    Values.AddItem(100);                            // MultiFind appends
    M.MultiFind("key", Values);
    const std::vector<INT> Found(Values.begin(), Values.end());
    EXPECT_EQ(Found, (std::vector<INT>{ 100, 3, 2, 1 }));

    EXPECT_EQ(*M.FindPair("key", 2), 2);
    EXPECT_EQ(M.FindPair("key", 9), nullptr);
    M.Add("key", 2);
    // The pair was added twice by now, and both go. Keys match without case, and the values 1 and
    // 3 stay under the key.
    EXPECT_EQ(M.RemovePair("KEY", 2), 2);

    TArray<FString> Keys;
    Keys.AddItem("stale");
    // Returns the number of different keys, replaces the old list, and gives each key in the
    // spelling added first.
    EXPECT_EQ(M.Num(Keys), 2);
    EXPECT_EQ(Keys(0), "key");
    EXPECT_EQ(Keys(1), "other");
    EXPECT_EQ(M.MultiRemove("key"), 2);
    EXPECT_EQ(M.Num(), 1);
}

TEST(TMap, IteratorRemovalRebuildsBuckets)
{
    TMap<INT, INT> M;
    for (INT i = 0; i < 40; i++)
        M.Set(i, i * 2);
    {
        // The braces end the iterator's life before the map is searched below.
        TMap<INT, INT>::TIterator It(M);
        for (; It; ++It)
            if (It.Key() % 3)
                It.RemoveCurrent();
    }
    // The multiples of 3 from 0 to 39 are 14 keys.
    EXPECT_EQ(M.Num(), 14);
    for (INT i = 0; i < 40; i++)
        EXPECT_EQ(M.Find(i) != nullptr, i % 3 == 0) << i;
    EXPECT_EQ(M.FindRef(39), 78);
}

TEST(TMap, SortByKeyBothWays)
{
    TMap<FString, INT> M;
    for (const char* Key : { "delta", "Alpha", "charlie", "BRAVO" })
        M.Set(Key, (INT)strlen(Key));
    M.SortByKey();
    std::vector<std::string> Order;
    // The iterator goes through the pairs in stored order, which is what sorting changes.
    for (TMap<FString, INT>::TIterator It(M); It; ++It)
        Order.push_back(*It.Key());
    EXPECT_EQ(Order, (std::vector<std::string>{ "Alpha", "BRAVO", "charlie", "delta" }));
    EXPECT_EQ(M.FindRef("bravo"), 5);               // rehashed after sorting

    M.SortByKey(1);
    TMap<FString, INT>::TIterator First(M);
    EXPECT_EQ(First.Key(), "delta");
}

TEST(Sort, MatchesAnOrderedCopy)
{
    // A fixed seed gives the same numbers on every run, so a failure can be repeated.
    std::mt19937 Random(1234);
    std::vector<std::vector<INT>> Inputs = {
        {}, { 5 }, { 2, 1 }, { 8, 7, 6, 5, 4, 3, 2, 1 }, { 9, 8, 7, 6, 5, 4, 3, 2, 1 },
        std::vector<INT>(100, 7),
    };
    std::vector<INT> Ascending(1000), Descending(1000), Shuffled(5000), OrganPipe(20000);
    for (INT i = 0; i < 1000; i++)
        Ascending[i] = i, Descending[i] = 1000 - i;
    // 5000 values below 100 give many duplicates.
    for (INT& V : Shuffled)
        V = (INT)(Random() % 100);
    // Rises to 10,000 in the middle and falls again to 1, so most values occur twice, far apart.
    for (INT i = 0; i < 20000; i++)
        OrganPipe[i] = i < 10000 ? i : 20000 - i;
    Inputs.push_back(Ascending);
    Inputs.push_back(Descending);
    Inputs.push_back(Shuffled);
    Inputs.push_back(OrganPipe);

    for (const std::vector<INT>& Input : Inputs)
    {
        std::vector<INT> Ours = Input, Expected = Input;
        // The order comes from the sign of the difference. The values are small, so the
        // subtraction cannot overflow.
        Sort(Ours.data(), (INT)Ours.size(), [](INT A, INT B) { return A - B; });
        std::sort(Expected.begin(), Expected.end());
        EXPECT_EQ(Ours, Expected) << "input of " << Input.size();
    }
}

struct FSortRecord
{
    INT Key;
    FString Name;
};
// Sort without an order argument uses this function for FSortRecord; a negative result puts A
// first.
static INT Compare(const FSortRecord& A, const FSortRecord& B)
{
    return A.Key - B.Key;
}

TEST(Sort, UsesTheElementTypesCompareAndMovesOwningElements)
{
    TArray<FSortRecord> Records;
    for (INT i = 0; i < 30; i++)
    {
        const INT Index = Records.Add();
        // Add gives a slot that holds no constructed object yet, so the record is built in place
        // instead of assigned. As 7 and 30 share no factor, (i * 7) % 30 gives each key from 0 to
        // 29 once.
        new(&Records(Index)) FSortRecord{ (i * 7) % 30, FString::Printf("r%i", (i * 7) % 30) };
    }
    Sort(Records.GetData(), Records.Num());
    for (INT i = 0; i < 30; i++)
    {
        EXPECT_EQ(Records(i).Key, i);
        // The name was made from the key, so this shows that the string moved together with its
        // record.
        EXPECT_EQ(Records(i).Name, *FString::Printf("r%i", i));
    }
}

TEST(GetTypeHash, IntegersHashToThemselvesAndTextIgnoresCase)
{
    EXPECT_EQ(GetTypeHash((INT)1234), 1234u);
    EXPECT_EQ(GetTypeHash((DWORD)0xFFFFFFFF), 0xFFFFFFFFu);
    EXPECT_EQ(GetTypeHash((BYTE)200), 200u);
    EXPECT_EQ(GetTypeHash(FString("Engine")), GetTypeHash("ENGINE"));
    EXPECT_EQ(GetTypeHash(FString()), 0u);
}

namespace
{
// Keeps what a container reports: total bytes, idle bytes, and the last pointer passed in.
struct FRecordingCountMem : public FCountMem
{
    size_t Added = 0, Lost = 0;
    void* Ref = nullptr;
    void Add(size_t Bytes) override { Added += Bytes; }
    void AddFArrayLostMemory(size_t Bytes) override { Lost += Bytes; }
    void AddPointerRef(void* Pointer, const char*) override { Ref = Pointer; }
};
} // namespace

TEST(FArray, CountMemReportsCapacityAndSlack)
{
    TArray<INT> A;
    A.AddItem(1);                                   // 1 used of 5
    FRecordingCountMem Mem;
    A.CountMemExternal(Mem, sizeof(INT));
    // The capacity of five 4-byte elements is 20 bytes, and the four unused ones are 16.
    EXPECT_EQ(Mem.Added, 20u);
    EXPECT_EQ(Mem.Lost, 16u);
    EXPECT_EQ(Mem.Ref, A.GetData());

    FRecordingCountMem ArchiveMem;
    FArchive Ar;
    Ar.CountMem(ArchiveMem);
    // The archive reports just its own size and passes no pointer.
    EXPECT_EQ(ArchiveMem.Added, sizeof(FArchive));
    EXPECT_EQ(ArchiveMem.Ref, nullptr);
}
