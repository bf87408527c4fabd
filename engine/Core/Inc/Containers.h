/*=============================================================================
    Containers.h: the engine's own growable array, text string and hash maps.

    FArray is untyped: every operation takes the element size. TArray<T> adds
    construction, copying and destruction of T. Elements move in memory by
    raw byte moves when the block grows, shrinks or closes a gap, so an
    element type must tolerate relocation (no self-pointers).

    Growth: when an append passes ArrayMax, ArrayMax becomes
    ArrayNum + ArrayNum/8 + 4. Shrink after Remove: to exactly ArrayNum when a
    third of the block, or at least 16 KB, would be freed and more than 64
    slots are idle (or nothing is left). All blocks come from GMalloc with the
    tag "FArray"; an allocation that fails is reported and then fatal, since
    the caller is about to write into the slots it asked for.

    FString holds zero-terminated 8-bit text; ArrayNum counts the terminator,
    so an empty string has ArrayNum 0 and usually no block. Equality is
    case-insensitive; substring searches are case-sensitive.

    TMapBase chains its pairs through a power-of-two bucket table (HashCount,
    8 at first); chains run newest pair first. TMap keeps one pair per key,
    TMultiMap any number. The bucket table is allocated on first use, so a map
    constructed before the allocator exists costs nothing. Text keys hash with
    appStrihash and compare case-insensitively.
=============================================================================*/
#pragma once

#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "CoreTypes.h"
#include "Crc.h"

// Constructors taking this write nothing: the object system has already
// zeroed the memory of script-visible members.
enum ENoInit { E_NoInit = 0 };

/*-----------------------------------------------------------------------------
    FArray: the untyped growable array.
-----------------------------------------------------------------------------*/

class FArray
{
public:
    void* Data;
    INT   ArrayNum;
    INT   ArrayMax;

    FArray()
    :   Data(nullptr), ArrayNum(0), ArrayMax(0)
    {}
    FArray(INT InNum, INT ElementSize);
    explicit FArray(ENoInit)
    {}
    ~FArray();

    FArray(const FArray&) = delete;
    FArray& operator=(const FArray&) = delete;

    void* GetData()                  { return Data; }
    const void* GetData() const      { return Data; }
    INT Num() const                  { return ArrayNum; }
    UBOOL IsValidIndex(INT i) const  { return i >= 0 && i < ArrayNum; }

    void Realloc(INT ElementSize);
    void ReallocRetry(INT ElementSize);

    INT Add(INT Count, INT ElementSize)
    {
        const INT Index = ArrayNum;
        if (Count > ArrayMax - ArrayNum)
            return Grow(Count, ElementSize);
        ArrayNum += Count;
        return Index;
    }
    INT AddZeroed(INT Count, INT ElementSize)
    {
        const INT Index = Add(Count, ElementSize);
        if (Count > 0 && ElementSize > 0)   // an empty array may have no block at all
            std::memset((BYTE*)Data + (size_t)Index * ElementSize, 0, (size_t)Count * ElementSize);
        return Index;
    }
    void InsertZeroed(INT Index, INT Count, INT ElementSize);
    void RemoveWithoutRealloc(INT Index, INT Count, INT ElementSize)
    {
        check(Index >= 0 && Count >= 0 && Index <= ArrayNum - Count);
        const INT Tail = ArrayNum - Index - Count;
        if (Count > 0 && Tail > 0)
        {
            BYTE* const At = (BYTE*)Data + (size_t)Index * ElementSize;
            std::memmove(At, At + (size_t)Count * ElementSize, (size_t)Tail * ElementSize);
        }
        ArrayNum -= Count;
    }
    void Remove(INT Index, INT Count, INT ElementSize)
    {
        if (Count == 0)
            return;
        RemoveWithoutRealloc(Index, Count, ElementSize);
        if (ArrayMax - ArrayNum > 64 || ArrayNum == 0)
            ShrinkAfterRemove(ElementSize);     // the rest of the shrink rule, out of line
    }
    void Empty(INT ElementSize, INT Slack = 0);
    void SetMax(INT NewMax, INT ElementSize);
    // Trims the block to exactly the elements in use, for arrays filled once.
    void Shrink(INT ElementSize);
    void CountMemExternal(FCountMem& Mem, INT ElementSize) const;

protected:
    INT Grow(INT Count, INT ElementSize);      // the slow path of Add
    void ShrinkAfterRemove(INT ElementSize);
};

static_assert(sizeof(FArray) == 16, "reflected arrays take the host's FArray size");

/*-----------------------------------------------------------------------------
    TArray: the typed array.
-----------------------------------------------------------------------------*/

template<class T> class TArray : public FArray
{
public:
    typedef T ElementType;

    TArray()
    {}
    explicit TArray(INT InNum)
    :   FArray(InNum, sizeof(T))
    {}
    explicit TArray(ENoInit)
    :   FArray(E_NoInit)
    {}
    TArray(const TArray& Other)
    :   FArray(Other.ArrayNum, sizeof(T))
    {
        CopyConstruct(GetData(), Other.GetData(), ArrayNum);
    }
    TArray(TArray&& Other) noexcept
    {
        Data = Other.Data; ArrayNum = Other.ArrayNum; ArrayMax = Other.ArrayMax;
        Other.Data = nullptr; Other.ArrayNum = Other.ArrayMax = 0;
    }
    ~TArray()
    {
        DestructItems(0, ArrayNum);
    }

    TArray& operator=(const TArray& Other)
    {
        if (this == &Other)
            return *this;
        DestructItems(0, ArrayNum);
        ArrayNum = 0;
        ArrayMax = Other.ArrayNum;
        Realloc(sizeof(T));
        CopyConstruct(GetData(), Other.GetData(), Other.ArrayNum);
        ArrayNum = Other.ArrayNum;
        return *this;
    }
    TArray& operator=(TArray&& Other) noexcept
    {
        if (this == &Other)
            return *this;
        Empty();
        std::swap(Data, Other.Data);
        std::swap(ArrayNum, Other.ArrayNum);
        std::swap(ArrayMax, Other.ArrayMax);
        return *this;
    }

    T* GetData()                        { return (T*)Data; }
    const T* GetData() const            { return (const T*)Data; }
    T& operator()(INT i)                { return ((T*)Data)[i]; }
    const T& operator()(INT i) const    { return ((const T*)Data)[i]; }
    T& Last(INT c = 0)                  { return ((T*)Data)[ArrayNum - c - 1]; }
    const T& Last(INT c = 0) const      { return ((const T*)Data)[ArrayNum - c - 1]; }

    T* begin()                          { return (T*)Data; }
    T* end()                            { return (T*)Data + ArrayNum; }
    const T* begin() const              { return (const T*)Data; }
    const T* end() const                { return (const T*)Data + ArrayNum; }

    INT Add(INT Count = 1)              { return FArray::Add(Count, sizeof(T)); }
    INT AddZeroed(INT Count = 1)        { return FArray::AddZeroed(Count, sizeof(T)); }
    void InsertZeroed(INT Index, INT Count = 1) { FArray::InsertZeroed(Index, Count, sizeof(T)); }
    void SetMax(INT NewMax)             { FArray::SetMax(NewMax, sizeof(T)); }
    void Shrink()                       { FArray::Shrink(sizeof(T)); }
    void CountBytes(FArchive& Ar);      // Archive.h

    INT AddItem(const T& Item)
    {
        if (Contains(&Item))
        {
            const T Copy(Item);         // growing would move the source
            return AddItem(Copy);
        }
        const INT Index = Add(1);
        new(GetData() + Index) T(Item);
        return Index;
    }
    INT AddUniqueItem(const T& Item)
    {
        const INT Index = FindItemIndex(Item);
        return Index != INDEX_NONE ? Index : AddItem(Item);
    }
    INT FindItemIndex(const T& Item) const
    {
        for (INT i = 0; i < ArrayNum; i++)
            if ((*this)(i) == Item)
                return i;
        return INDEX_NONE;
    }
    INT RemoveItem(const T& Item)
    {
        if (Contains(&Item))
        {
            const T Copy(Item);         // removing would destroy the source
            return RemoveItem(Copy);
        }
        const INT OriginalNum = ArrayNum;
        for (INT i = ArrayNum - 1; i >= 0; i--)
            if ((*this)(i) == Item)
                Remove(i);
        return OriginalNum - ArrayNum;
    }
    void Remove(INT Index, INT Count = 1)
    {
        check(Index >= 0 && Count >= 0 && Index <= ArrayNum - Count);
        DestructItems(Index, Count);
        FArray::Remove(Index, Count, sizeof(T));
    }
    void RemoveWithoutRealloc(INT Index, INT Count = 1)
    {
        check(Index >= 0 && Count >= 0 && Index <= ArrayNum - Count);
        DestructItems(Index, Count);
        FArray::RemoveWithoutRealloc(Index, Count, sizeof(T));
    }
    void Empty(INT Slack = 0)
    {
        DestructItems(0, ArrayNum);
        FArray::Empty(sizeof(T), Slack);
    }

    class TIterator
    {
    public:
        explicit TIterator(TArray<T>& InArray) : Array(InArray), Index(0) {}
        void operator++()               { ++Index; }
        explicit operator bool() const  { return Index < Array.Num(); }
        T& operator*() const            { return Array(Index); }
        T* operator->() const           { return &Array(Index); }
        T& GetCurrent() const           { return Array(Index); }
        INT GetIndex() const            { return Index; }
        void RemoveCurrent()            { Array.Remove(Index--); }
    private:
        TArray<T>& Array;
        INT Index;
    };

protected:
    UBOOL Contains(const T* Item) const
    {
        return Item >= GetData() && Item < GetData() + ArrayNum;
    }
    void DestructItems(INT Index, INT Count)
    {
        if constexpr (!std::is_trivially_destructible_v<T>)
            for (INT i = Index; i < Index + Count; i++)
                (&(*this)(i))->~T();
    }
    static void CopyConstruct(T* Dest, const T* Src, INT Count)
    {
        if constexpr (std::is_trivially_copyable_v<T>)
        {
            if (Count > 0)
                std::memcpy((void*)Dest, (const void*)Src, (size_t)Count * sizeof(T));
        }
        else
        {
            for (INT i = 0; i < Count; i++)
                new(Dest + i) T(Src[i]);
        }
    }
};

// Same layout as TArray; its constructor writes nothing because it lives in
// object memory that the object system has already zeroed.
template<class T> class TArrayNoInit : public TArray<T>
{
public:
    TArrayNoInit()
    :   TArray<T>(E_NoInit)
    {}
    TArrayNoInit& operator=(const TArrayNoInit& Other)
    {
        TArray<T>::operator=(Other);
        return *this;
    }
    TArrayNoInit& operator=(const TArray<T>& Other)
    {
        TArray<T>::operator=(Other);
        return *this;
    }
};

/*-----------------------------------------------------------------------------
    FString: zero-terminated 8-bit text on a TArray<TCHAR>.
-----------------------------------------------------------------------------*/

class FString : public TArray<TCHAR>
{
public:
    FString()
    {}
    FString(const FString& Other)
    :   TArray<TCHAR>(Other)
    {}
    FString(FString&& Other) noexcept
    :   TArray<TCHAR>(std::move(Other))
    {}
    FString(const TCHAR* In);
    explicit FString(ENoInit)
    :   TArray<TCHAR>(E_NoInit)
    {}

    FString& operator=(const TCHAR* Other);
    FString& operator=(const FString& Other);
    FString& operator=(FString&& Other) noexcept
    {
        TArray<TCHAR>::operator=(std::move(Other));
        return *this;
    }

    // The text; an empty string yields a shared empty text, never null.
    const TCHAR* operator*() const      { return ArrayNum ? (const TCHAR*)Data : ""; }
    TCHAR& operator[](INT i)            { return ((TCHAR*)Data)[i]; }
    const TCHAR& operator[](INT i) const { return ((const TCHAR*)Data)[i]; }
    INT Len() const                     { return ArrayNum ? ArrayNum - 1 : 0; }

    FString& operator+=(const TCHAR* Str);
    FString& operator+=(const FString& Str) { return *this += *Str; }
    FString operator+(const TCHAR* Str) const;
    FString operator+(const FString& Str) const { return *this + *Str; }
    // Path join: one "/" between the two parts unless this one is empty or ends with it.
    FString operator*(const TCHAR* Str) const;
    FString operator*(const FString& Str) const { return *this * *Str; }

    UBOOL operator==(const TCHAR* Other) const;
    // Case folding keeps lengths, so differing counts settle it without a compare.
    UBOOL operator==(const FString& Other) const { return ArrayNum == Other.ArrayNum && *this == *Other; }
    UBOOL operator!=(const TCHAR* Other) const   { return !(*this == Other); }
    UBOOL operator!=(const FString& Other) const { return !(*this == Other); }
    friend UBOOL operator==(const TCHAR* A, const FString& B) { return B == A; }
    friend UBOOL operator!=(const TCHAR* A, const FString& B) { return !(B == A); }

    INT InStr(const TCHAR* SubStr, UBOOL Right = 0) const;
    INT InStr(const FString& SubStr, UBOOL Right = 0) const { return InStr(*SubStr, Right); }
    FString Left(INT Count) const;
    FString LeftChop(INT Count) const;
    FString Right(INT Count) const;
    FString Mid(INT Start, INT Count = MAXINT) const;
    FString Caps() const;
    FString Locs() const;
    FString Replace(const TCHAR* Match, const TCHAR* With) const;
    UBOOL Split(const FString& InS, FString* LeftS, FString* RightS, UBOOL Right = 0) const;
    INT ParseIntoArray(const TCHAR* Delimiter, TArray<FString>* Array) const;
    INT ParseIntoArray(const TCHAR* Delimiter, TArray<FString>& Array) const
    {
        return ParseIntoArray(Delimiter, &Array);
    }
    INT HexValue() const;

    // Formats into a 4096-character buffer; longer output is truncated.
    static FString Printf(const TCHAR* Fmt, ...) FORMAT_PRINTF(1, 2);

    friend FArchive& operator<<(FArchive& Ar, FString& S);

private:
    FString(const TCHAR* In, INT Count);    // the first Count characters of In
    void AssignCount(const TCHAR* In, INT Count);
};

// Same layout as FString; writes nothing on construction (zeroed object memory).
class FStringNoInit : public FString
{
public:
    FStringNoInit()
    :   FString(E_NoInit)
    {}
    FStringNoInit& operator=(const TCHAR* Other)  { FString::operator=(Other); return *this; }
    FStringNoInit& operator=(const FString& Other) { FString::operator=(Other); return *this; }
    FStringNoInit& operator=(const FStringNoInit& Other) { FString::operator=(Other); return *this; }
};

static_assert(sizeof(FString) == sizeof(FArray) && sizeof(FStringNoInit) == sizeof(FArray),
              "strings are arrays in reflected memory");

/*-----------------------------------------------------------------------------
    Hashing.
-----------------------------------------------------------------------------*/

inline DWORD GetTypeHash(const BYTE A)      { return A; }
inline DWORD GetTypeHash(const SBYTE A)     { return (DWORD)A; }
inline DWORD GetTypeHash(const WORD A)      { return A; }
inline DWORD GetTypeHash(const SWORD A)     { return (DWORD)A; }
inline DWORD GetTypeHash(const INT A)       { return (DWORD)A; }
inline DWORD GetTypeHash(const DWORD A)     { return A; }
inline DWORD GetTypeHash(const QWORD A)     { return (DWORD)A ^ (DWORD)(A >> 32); }
inline DWORD GetTypeHash(const SQWORD A)    { return GetTypeHash((QWORD)A); }
inline DWORD GetTypeHash(const TCHAR* S)    { return appStrihash(S); }
inline DWORD GetTypeHash(const FString& S)  { return appStrihash(*S); }

// Key and value equality of the maps: text compares case-insensitively.
template<class T> inline UBOOL MapItemsEqual(const T& A, const T& B) { return A == B; }
UBOOL MapItemsEqual(const TCHAR* const& A, const TCHAR* const& B);

// Key order for TMapBase::SortByKey: negative, zero or positive.
template<class T> inline INT MapKeyCompare(const T& A, const T& B) { return A < B ? -1 : (B < A ? 1 : 0); }
INT MapKeyCompare(const FString& A, const FString& B);
INT MapKeyCompare(const TCHAR* const& A, const TCHAR* const& B);

// Bucket tables of the maps (tag "HashMapHash"); out of line so this header
// needs nothing of the allocator.
INT* appHashAlloc(INT Count);
void appHashFree(INT* Hash);

// qsort-style sort of the pair arrays; bound to appQsort in Containers.cpp.
void appSortPairs(void* Base, INT Num, INT Width, INT (*Compare)(const void*, const void*));

/*-----------------------------------------------------------------------------
    TMapBase, TMap, TMultiMap.
-----------------------------------------------------------------------------*/

template<class TK, class TI> class TMapBase
{
public:
    class TPair
    {
    public:
        INT HashNext;
        TK  Key;
        TI  Value;

        TPair()
        :   HashNext(INDEX_NONE), Key(), Value()
        {}
        TPair(const TK& InKey, const TI& InValue)
        :   HashNext(INDEX_NONE), Key(InKey), Value(InValue)
        {}
        friend FArchive& operator<<(FArchive& Ar, TPair& Pair)
        {
            return Ar << Pair.Key << Pair.Value;
        }
    };

    class TIterator
    {
    public:
        explicit TIterator(TMapBase& InMap)
        :   Map(InMap), Pairs(InMap.Pairs), Index(0), Removed(0)
        {}
        ~TIterator()
        {
            if (Removed)
                Map.Relax();
        }
        void operator++()               { ++Index; }
        explicit operator bool() const  { return Index < Pairs.Num(); }
        TK& Key() const                 { return Pairs(Index).Key; }
        TI& Value() const               { return Pairs(Index).Value; }
        // The buckets are rebuilt when the iterator goes; until then lookups may miss.
        void RemoveCurrent()            { Pairs.Remove(Index--); Removed++; }
    private:
        TMapBase&      Map;
        TArray<TPair>& Pairs;
        INT            Index;
        INT            Removed;
    };

    class TConstIterator
    {
    public:
        explicit TConstIterator(const TMapBase& InMap)
        :   Pairs(InMap.Pairs), Index(0)
        {}
        void operator++()               { ++Index; }
        explicit operator bool() const  { return Index < Pairs.Num(); }
        const TK& Key() const           { return Pairs(Index).Key; }
        const TI& Value() const         { return Pairs(Index).Value; }
    private:
        const TArray<TPair>& Pairs;
        INT                  Index;
    };

    TMapBase()
    :   Hash(nullptr), HashCount(8)
    {}
    TMapBase(const TMapBase& Other)
    :   Pairs(Other.Pairs), Hash(nullptr), HashCount(Other.HashCount)
    {
        if (Pairs.Num())
            Rehash();
    }
    ~TMapBase()
    {
        appHashFree(Hash);
        Hash = nullptr;
        HashCount = 0;
    }
    TMapBase& operator=(const TMapBase& Other)
    {
        if (this == &Other)
            return *this;
        Pairs = Other.Pairs;
        HashCount = Other.HashCount;
        Rehash();
        return *this;
    }

    TI* Find(const TK& Key)
    {
        for (INT i = ChainHead(Key); i != INDEX_NONE; i = Pairs(i).HashNext)
            if (MapItemsEqual(Pairs(i).Key, Key))
                return &Pairs(i).Value;
        return nullptr;
    }
    const TI* Find(const TK& Key) const
    {
        return const_cast<TMapBase*>(this)->Find(Key);
    }
    TI FindRef(const TK& Key) const
    {
        const TI* Value = Find(Key);
        return Value ? *Value : TI();
    }
    TI* Set(const TK& Key, const TI& Value)
    {
        if (TI* Existing = Find(Key))
        {
            *Existing = Value;
            return Existing;
        }
        return Add(Key, Value);
    }
    INT Remove(const TK& Key)
    {
        const TK KeyCopy(Key);          // the key may live in a pair being removed
        INT Count = 0;
        for (INT i = Pairs.Num() - 1; i >= 0; i--)
            if (MapItemsEqual(Pairs(i).Key, KeyCopy))
            {
                Pairs.Remove(i);
                Count++;
            }
        if (Count)
            Relax();
        return Count;
    }
    void Empty()
    {
        Pairs.Empty();
        HashCount = 8;
        appHashFree(Hash);              // an empty table is rebuilt on the next Add
        Hash = nullptr;
    }
    INT Num() const
    {
        return Pairs.Num();
    }
    void Rehash()
    {
        INT* NewHash = appHashAlloc(HashCount);
        for (INT i = 0; i < HashCount; i++)
            NewHash[i] = INDEX_NONE;
        for (INT i = 0; i < Pairs.Num(); i++)
        {
            const INT Bucket = GetTypeHash(Pairs(i).Key) & (HashCount - 1);
            Pairs(i).HashNext = NewHash[Bucket];
            NewHash[Bucket] = i;
        }
        appHashFree(Hash);
        Hash = NewHash;
    }
    void Relax()
    {
        while (HashCount > Pairs.Num() * 2 + 8)
            HashCount /= 2;
        Rehash();
    }
    void SortByKey(UBOOL Reverse = 0)
    {
        appSortPairs(Pairs.GetData(), Pairs.Num(), sizeof(TPair),
                     Reverse ? &ComparePairsReverse : &ComparePairs);
        Rehash();
    }
    void CountBytes(FArchive& Ar)   { Pairs.CountBytes(Ar); }

    template<class K2, class V2> friend FArchive& operator<<(FArchive& Ar, TMapBase<K2, V2>& Map);

protected:
    TArray<TPair> Pairs;
    INT*          Hash;
    INT           HashCount;

    TI* Add(const TK& Key, const TI& Value)
    {
        if (!Hash)
            Rehash();
        const INT Index = Pairs.Add(1);
        TPair& Pair = *new(&Pairs(Index)) TPair(Key, Value);
        const INT Bucket = GetTypeHash(Pair.Key) & (HashCount - 1);
        Pair.HashNext = Hash[Bucket];
        Hash[Bucket] = Index;
        if (HashCount * 2 + 8 < Pairs.Num())
        {
            HashCount *= 2;
            Rehash();
        }
        return &Pairs(Index).Value;
    }
    INT ChainHead(const TK& Key) const
    {
        return Hash ? Hash[GetTypeHash(Key) & (HashCount - 1)] : INDEX_NONE;
    }
    static INT ComparePairs(const void* A, const void* B)
    {
        return MapKeyCompare(((const TPair*)A)->Key, ((const TPair*)B)->Key);
    }
    static INT ComparePairsReverse(const void* A, const void* B)
    {
        return MapKeyCompare(((const TPair*)B)->Key, ((const TPair*)A)->Key);
    }
};

template<class TK, class TI> class TMap : public TMapBase<TK, TI>
{
public:
    TMap()
    {}
    TMap(const TMap& Other)
    :   TMapBase<TK, TI>(Other)
    {}
    TMap& operator=(const TMap& Other)
    {
        TMapBase<TK, TI>::operator=(Other);
        return *this;
    }
};

template<class TK, class TI> class TMultiMap : public TMapBase<TK, TI>
{
    typedef TMapBase<TK, TI> Super;
public:
    using Super::Num;

    TMultiMap()
    {}
    TMultiMap(const TMultiMap& Other)
    :   Super(Other)
    {}
    TMultiMap& operator=(const TMultiMap& Other)
    {
        Super::operator=(Other);
        return *this;
    }

    TI* Add(const TK& Key, const TI& Value)
    {
        return Super::Add(Key, Value);
    }
    // Appends every value of Key, newest first; Values is not emptied.
    void MultiFind(const TK& Key, TArray<TI>& Values) const
    {
        for (INT i = Super::ChainHead(Key); i != INDEX_NONE; i = this->Pairs(i).HashNext)
            if (MapItemsEqual(this->Pairs(i).Key, Key))
                Values.AddItem(this->Pairs(i).Value);
    }
    TI* FindPair(const TK& Key, const TI& Value)
    {
        for (INT i = Super::ChainHead(Key); i != INDEX_NONE; i = this->Pairs(i).HashNext)
            if (MapItemsEqual(this->Pairs(i).Key, Key) && MapItemsEqual(this->Pairs(i).Value, Value))
                return &this->Pairs(i).Value;
        return nullptr;
    }
    INT RemovePair(const TK& Key, const TI& Value)
    {
        const TK KeyCopy(Key);
        const TI ValueCopy(Value);
        INT Count = 0;
        for (INT i = this->Pairs.Num() - 1; i >= 0; i--)
            if (MapItemsEqual(this->Pairs(i).Key, KeyCopy) && MapItemsEqual(this->Pairs(i).Value, ValueCopy))
            {
                this->Pairs.Remove(i);
                Count++;
            }
        if (Count)
            Super::Relax();
        return Count;
    }
    INT MultiRemove(const TK& Key)
    {
        return Super::Remove(Key);
    }
    // Fills Keys with each distinct key once, in pair order.
    INT Num(TArray<TK>& Keys) const
    {
        Keys.Empty();
        for (INT i = 0; i < this->Pairs.Num(); i++)
        {
            INT j = 0;
            while (j < Keys.Num() && !MapItemsEqual(Keys(j), this->Pairs(i).Key))
                j++;
            if (j == Keys.Num())
                Keys.AddItem(this->Pairs(i).Key);
        }
        return Keys.Num();
    }
};

/*-----------------------------------------------------------------------------
    Sort: a non-recursive quicksort with an explicit stack of 32 ranges.
    Ranges of at most 8 elements finish by selection of the maximum. Not stable.
    Compare(A, B) returns negative, zero or positive.
-----------------------------------------------------------------------------*/

template<class T> inline void SortSwap(T& A, T& B)
{
    // Elements relocate by raw bytes, like everything in the arrays.
    alignas(T) BYTE Temp[sizeof(T)];
    std::memcpy(Temp, (void*)&A, sizeof(T));
    std::memcpy((void*)&A, (void*)&B, sizeof(T));
    std::memcpy((void*)&B, Temp, sizeof(T));
}

template<class T, class CompareFn> void Sort(T* First, INT Num, CompareFn Compare)
{
    if (Num < 2)
        return;
    struct FRange { T* Min; T* Max; };
    FRange Stack[32];
    INT Top = 0;
    Stack[Top++] = FRange{ First, First + Num - 1 };
    while (Top > 0)
    {
        FRange Current = Stack[--Top];
        for (;;)
        {
            const INT Count = (INT)(Current.Max - Current.Min) + 1;
            if (Count <= 8)
            {
                // Selection: move the greatest to the end, shrink, repeat.
                for (T* Last = Current.Max; Last > Current.Min; Last--)
                {
                    T* Greatest = Current.Min;
                    for (T* Item = Current.Min + 1; Item <= Last; Item++)
                        if (Compare(*Item, *Greatest) > 0)
                            Greatest = Item;
                    SortSwap(*Greatest, *Last);
                }
                break;
            }
            SortSwap(Current.Min[Count / 2], Current.Min[0]);
            T* Inner = Current.Min;
            T* Outer = Current.Max + 1;
            for (;;)
            {
                while (++Inner <= Current.Max && Compare(*Inner, *Current.Min) <= 0) {}
                while (--Outer > Current.Min && Compare(*Outer, *Current.Min) >= 0) {}
                if (Inner > Outer)
                    break;
                SortSwap(*Inner, *Outer);
            }
            SortSwap(*Current.Min, *Outer);
            // Push the larger side, go on with the smaller: the stack stays shallow.
            const FRange LeftSide{ Current.Min, Outer - 1 };
            const FRange RightSide{ Inner, Current.Max };
            const UBOOL LeftIsLarger = (LeftSide.Max - LeftSide.Min) >= (RightSide.Max - RightSide.Min);
            const FRange& Larger = LeftIsLarger ? LeftSide : RightSide;
            const FRange& Smaller = LeftIsLarger ? RightSide : LeftSide;
            if (Larger.Max - Larger.Min >= 1)
                Stack[Top++] = Larger;
            if (Smaller.Max - Smaller.Min < 1)
                break;
            Current = Smaller;
        }
    }
}

// Sorts by the element type's own Compare(const T&, const T&), found by argument lookup.
template<class T> void Sort(T* First, INT Num)
{
    Sort(First, Num, [](const T& A, const T& B) { return Compare(A, B); });
}
