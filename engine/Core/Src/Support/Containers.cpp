/*=============================================================================
    Containers.cpp: FArray's memory management, FString's operations and the
    out-of-line helpers of the hash maps.
=============================================================================*/
#include "CorePrivate.h"

/*-----------------------------------------------------------------------------
    FArray.
-----------------------------------------------------------------------------*/

// The block is about to be written through: continuing without it would
// overrun, so a failure is reported and then fatal.
static void* ReallocChecked(void* Data, size_t Size, const char* Operation)
{
    // Realloc is handed the old block, so on success the old pointer is dead and the caller must
    // store the result at once. Elements move as raw bytes, without copy constructors.
    void* const Result = GMalloc->Realloc(Data, Size, "FArray", appCaller());
    if (Result)
        return Result;
    appMallocFailureMessage(Size, "FArray", Operation);
    GError->Logf("FArray: out of memory (%llu bytes)", (unsigned long long)Size);
    return nullptr;
}

// ArrayNum starts at InNum, so the elements count as present at once, yet nothing here constructs
// or clears them. Data must be null before Realloc runs, because Realloc passes it to the
// allocator as the old block.
FArray::FArray(INT InNum, INT ElementSize)
:   Data(nullptr), ArrayNum(InNum), ArrayMax(InNum)
{
    check(InNum >= 0);
    Realloc(ElementSize);
}

// Releases only the block. No element destructor runs here, since the element type is unknown at
// this level.
FArray::~FArray()
{
    if (Data)
        GMalloc->Free(Data);
    Data = nullptr;
    ArrayNum = ArrayMax = 0;
}

// Makes the block match ArrayMax, which callers set first. ArrayNum is not looked at, so a caller
// that lowers ArrayMax must already have lowered ArrayNum.
void FArray::Realloc(INT ElementSize)
{
    // Both factors are widened before the multiplication, so the byte count is not computed in INT
    // and cannot overflow there.
    const size_t Size = (size_t)ArrayMax * (size_t)ElementSize;
    if (Size == 0)
    {
        if (Data)
            GMalloc->Free(Data);
        Data = nullptr;
        return;
    }
    Data = ReallocChecked(Data, Size, "Realloc");
}

// Only an array without a block takes the retrying allocation. An existing block goes through
// Realloc, which keeps its contents.
void FArray::ReallocRetry(INT ElementSize)
{
    if (Data)
    {
        Realloc(ElementSize);
        return;
    }
    const size_t Size = (size_t)ArrayMax * (size_t)ElementSize;
    if (Size == 0)
        return;
    // appMallocRetry reports the failure itself ("MallocRetry").
    Data = appMallocRetry(Size, GMaxSizeAllocationBeforeRetry, "FArray", appCaller());
    if (!Data)
        GError->Logf("FArray: out of memory (%llu bytes)", (unsigned long long)Size);
}

// Adds Count uninitialised slots and returns the index of the first one. Pointers into the array
// may be stale afterwards, because the block can move.
INT FArray::Grow(INT Count, INT ElementSize)
{
    // Written as a subtraction so that the test itself cannot overflow; ArrayNum + Count could.
    check(Count >= 0 && ArrayNum <= MAXINT - Count);
    const INT Index = ArrayNum;
    ArrayNum += Count;
    if (ArrayNum > ArrayMax)
    {
        // An eighth plus four: small arrays stay tight in console memory.
        const QWORD NewMax = (QWORD)ArrayNum + ArrayNum / 8 + 4;
        // The sum is formed in 64 bits and capped at MAXINT. Growing from 15 to 16 elements with a
        // full block gives 16 + 2 + 4 = 22 slots.
        ArrayMax = NewMax > (QWORD)MAXINT ? MAXINT : (INT)NewMax;
        Realloc(ElementSize);
    }
    return Index;
}

void FArray::InsertZeroed(INT Index, INT Count, INT ElementSize)
{
    // Index may equal ArrayNum, which appends; the move below then covers zero bytes.
    check(Index >= 0 && Index <= ArrayNum && Count >= 0);
    // The old count is needed after Add has raised ArrayNum, to know how many elements lie behind
    // the gap.
    const INT OldNum = ArrayNum;
    Add(Count, ElementSize);
    // Computed after Add, because Add may have moved the block.
    BYTE* const At = (BYTE*)Data + (size_t)Index * ElementSize;
    // Source and destination overlap whenever the tail is longer than the gap, hence memmove.
    // Inserting 2 at index 1 of 5 moves 4 elements from slot 1 to slot 3.
    std::memmove(At + (size_t)Count * ElementSize, At, (size_t)(OldNum - Index) * ElementSize);
    std::memset(At, 0, (size_t)Count * ElementSize);
}

// Shrink only when a third of the block or 16 KB would come back and more
// than 64 slots idle, so remove-and-add cycles do not thrash the allocator.
void FArray::ShrinkAfterRemove(INT ElementSize)
{
    const INT Free = ArrayMax - ArrayNum;
    // With 300 slots, 199 elements pass the first test (597 < 600) and 200 do not (600 < 600). The
    // products are 64-bit because three times a large count exceeds INT.
    const UBOOL WorthIt = 3 * (QWORD)ArrayNum < 2 * (QWORD)ArrayMax
                       || (QWORD)Free * ElementSize >= 16384;
    // An array that has become empty gives its block back however few slots it had.
    if (WorthIt && (Free > 64 || ArrayNum == 0))
    {
        ArrayMax = ArrayNum;
        Realloc(ElementSize);
    }
}

// Forgets the elements without destroying them and resizes to exactly Slack slots. With Slack 0,
// Realloc frees the block and Data becomes null.
void FArray::Empty(INT ElementSize, INT Slack)
{
    check(Slack >= 0);
    ArrayNum = 0;
    ArrayMax = Slack;
    Realloc(ElementSize);
}

// Only ever raises the capacity; a smaller NewMax is ignored. ArrayNum stays as it is, so the new
// slots are not yet elements.
void FArray::SetMax(INT NewMax, INT ElementSize)
{
    if (ArrayMax >= NewMax)
        return;
    ArrayMax = NewMax;
    Realloc(ElementSize);
}

void FArray::Shrink(INT ElementSize)
{
    if (ArrayMax == ArrayNum)
        return;
    ArrayMax = ArrayNum;
    Realloc(ElementSize);
}

void FArray::CountMemExternal(FCountMem& Mem, INT ElementSize) const
{
    if (Data)
        Mem.AddPointerRef(Data, nullptr);
    // The unused slots are reported as lost memory and are also part of the full capacity added on
    // the next line.
    Mem.AddFArrayLostMemory((size_t)(ArrayMax - ArrayNum) * ElementSize);
    Mem.Add((size_t)ArrayMax * ElementSize);
}

/*-----------------------------------------------------------------------------
    FString.
-----------------------------------------------------------------------------*/

FString::FString(const TCHAR* In)
{
    const INT Length = In ? (INT)std::strlen(In) : 0;
    AssignCount(In, Length);
}

FString::FString(const TCHAR* In, INT Count)
{
    AssignCount(In, Count);
}

// Sizes the block exactly for Count characters and a terminator. In may lie
// inside this string's own block.
void FString::AssignCount(const TCHAR* In, INT Count)
{
    if (Count <= 0)
    {
        Empty();
        return;
    }
    // Must be decided before Realloc, which can move or release the block that In points into.
    const UBOOL FromSelf = In >= (const TCHAR*)Data && In < (const TCHAR*)Data + ArrayNum;
    if (FromSelf)
    {
        // The wanted text is moved to the front while the old block is still whole, since the
        // resize below keeps only the first Count + 1 characters. The ranges may overlap. Counts
        // serve as byte sizes because TCHAR is char here.
        std::memmove(Data, In, (size_t)Count);
        ((TCHAR*)Data)[Count] = 0;
    }
    ArrayNum = ArrayMax = Count + 1;
    Realloc(sizeof(TCHAR));
    if (!FromSelf)
        std::memcpy(Data, In, (size_t)Count);
    ((TCHAR*)Data)[Count] = 0;
}

FString& FString::operator=(const TCHAR* Other)
{
    // Assigning a string's own text changes nothing. A pointer further into the block is not
    // caught here; AssignCount handles it.
    if (Other == (const TCHAR*)Data && Data)
        return *this;
    AssignCount(Other, Other ? (INT)std::strlen(Other) : 0);
    return *this;
}

FString& FString::operator=(const FString& Other)
{
    if (this == &Other)
        return *this;
    AssignCount(*Other, Other.Len());
    return *this;
}

FString& FString::operator+=(const TCHAR* Str)
{
    if (!Str || !*Str)
        return *this;
    if (Str >= (const TCHAR*)Data && Str < (const TCHAR*)Data + ArrayNum)
    {
        const FString Copy(Str);        // growing would move the source
        return *this += *Copy;
    }
    const INT Length = (INT)std::strlen(Str);
    // A string with a block already owns a terminator and grows by Length alone. For "ab" += "cd",
    // ArrayNum goes from 3 to 5 and "cd" with its terminator lands in slots 2 to 4.
    if (ArrayNum)
    {
        const INT Index = ArrayNum - 1;  // over the terminator
        TArray<TCHAR>::Add(Length);
        std::memcpy((TCHAR*)Data + Index, Str, (size_t)Length + 1);
    }
    else
    {
        // Without a block there is no terminator to overwrite, so one more slot is needed.
        TArray<TCHAR>::Add(Length + 1);
        std::memcpy(Data, Str, (size_t)Length + 1);
    }
    return *this;
}

FString FString::operator+(const TCHAR* Str) const
{
    FString Result(*this);
    Result += Str;
    return Result;
}

// Joins path parts with a single slash: "Maps" * "a" gives "Maps/a", as does "Maps/" * "a". An
// empty left side gets no slash, and a slash at the start of Str is not looked for.
FString FString::operator*(const TCHAR* Str) const
{
    FString Result(*this);
    if (Len() > 0 && (*this)[Len() - 1] != '/')
        Result += "/";
    Result += Str;
    return Result;
}

// Ignores case, and a null pointer compares as the empty string.
UBOOL FString::operator==(const TCHAR* Other) const
{
    return appStricmp(**this, Other ? Other : "") == 0;
}

INT FString::InStr(const TCHAR* SubStr, UBOOL Right) const
{
    if (!SubStr)
        return INDEX_NONE;
    if (!Right)
    {
        const TCHAR* const Found = appStrstr(**this, SubStr);
        return Found ? (INT)(Found - **this) : INDEX_NONE;
    }
    // Searches backwards by exact bytes, so the first hit is the last occurrence. The length test
    // keeps memcmp inside the string.
    const INT SubLen = (INT)std::strlen(SubStr);
    for (INT Start = Len() - 1; Start >= 0; Start--)
        if (Start + SubLen <= Len() && std::memcmp(**this + Start, SubStr, (size_t)SubLen) == 0)
            return Start;
    return INDEX_NONE;
}

FString FString::Left(INT Count) const
{
    return FString(**this, Clamp(Count, 0, Len()));
}

FString FString::LeftChop(INT Count) const
{
    // Chopping more than the length clamps to an empty string.
    return FString(**this, Clamp(Len() - Count, 0, Len()));
}

FString FString::Right(INT Count) const
{
    const INT Keep = Clamp(Count, 0, Len());
    return FString(**this + Len() - Keep, Keep);
}

// Unsigned bounds: a negative Start acts as a huge one and yields "".
FString FString::Mid(INT Start, INT Count) const
{
    DWORD End = (DWORD)Start + (DWORD)Count;
    DWORD First = (DWORD)Start;
    if (First > (DWORD)Len())
        First = (DWORD)Len();
    if (End > (DWORD)Len())
        End = (DWORD)Len();
    if (End < First)
        End = First;
    return FString(**this + First, (INT)(End - First));
}

FString FString::Caps() const
{
    FString Result(*this);
    for (INT i = 0; i < Result.Len(); i++)
        if (Result[i] >= 'a' && Result[i] <= 'z')
            Result[i] = (TCHAR)(Result[i] - ('a' - 'A'));
    return Result;
}

FString FString::Locs() const
{
    FString Result(*this);
    for (INT i = 0; i < Result.Len(); i++)
        if (Result[i] >= 'A' && Result[i] <= 'Z')
            Result[i] = (TCHAR)(Result[i] + ('a' - 'A'));
    return Result;
}

FString FString::Printf(const TCHAR* Fmt, ...)
{
    // The formatted text has to fit in this stack buffer, terminator included.
    TCHAR Buffer[4096];
    va_list Args;
    va_start(Args, Fmt);
    appVsnprintf(Buffer, ARRAY_COUNT(Buffer), Fmt, Args);
    va_end(Args);
    return FString(Buffer);
}

// Replaces the first match only. A null or empty Match returns the string unchanged, and a null
// With simply removes the match, because += ignores null.
FString FString::Replace(const TCHAR* Match, const TCHAR* With) const
{
    const INT Index = (Match && *Match) ? InStr(Match) : INDEX_NONE;
    if (Index == INDEX_NONE)
        return *this;
    const INT MatchLen = (INT)std::strlen(Match);
    FString Result = Left(Index);
    Result += With;
    Result += Right(Len() - Index - MatchLen);
    return Result;
}

UBOOL FString::Split(const FString& InS, FString* LeftS, FString* RightS, UBOOL Right) const
{
    const INT Index = InStr(InS, Right);
    if (Index == INDEX_NONE)
        return 0;
    // Both parts are copied out before either output is written, so LeftS or RightS may point at
    // this string or at InS.
    const FString LeftPart = this->Left(Index);
    const FString RightPart = Mid(Index + InS.Len(), MAXINT);
    if (LeftS)
        *LeftS = LeftPart;
    if (RightS)
        *RightS = RightPart;
    return 1;
}

// Appends to Array without emptying it, so the returned count includes earlier entries. The rest
// is added even when empty: "a,,b" gives "a", "" and "b", and an empty string gives one empty
// entry.
INT FString::ParseIntoArray(const TCHAR* Delimiter, TArray<FString>* Array) const
{
    check(Array);
    FString Rest(*this);
    const INT DelimLen = Delimiter ? (INT)std::strlen(Delimiter) : 0;
    if (DelimLen > 0)
    {
        for (INT i = Rest.InStr(Delimiter); i != INDEX_NONE; i = Rest.InStr(Delimiter))
        {
            Array->AddItem(Rest.Left(i));
            Rest = Rest.Mid(i + DelimLen, MAXINT);
        }
    }
    Array->AddItem(Rest);
    return Array->Num();
}

// Each digit shifts the value by four bits: "1F" is 1 * 16 + 15 = 31. The arithmetic is unsigned,
// so beyond eight digits the high ones drop out.
INT FString::HexValue() const
{
    static const TCHAR Digits[] = "0123456789ABCDEF";
    const FString Upper = Caps();
    DWORD Value = 0;
    for (INT i = 0; i < Upper.Len(); i++)
    {
        // strchr also finds the terminator of Digits, so a zero character is excluded before the
        // search.
        const TCHAR* const Found = Upper[i] ? std::strchr(Digits, Upper[i]) : nullptr;
        const INT Digit = Found ? (INT)(Found - Digits) : -1;
        Value = Value * 16 + (DWORD)Digit;
    }
    return (INT)Value;
}

/*-----------------------------------------------------------------------------
    Map helpers.
-----------------------------------------------------------------------------*/

UBOOL MapItemsEqual(const TCHAR* const& A, const TCHAR* const& B)
{
    // Keys match by text without regard to case, not by pointer. Null and "" are the same key, and
    // the comparison of pointers below follows the same rule.
    return appStricmp(A ? A : "", B ? B : "") == 0;
}

INT MapKeyCompare(const FString& A, const FString& B)
{
    return appStricmp(*A, *B);
}

INT MapKeyCompare(const TCHAR* const& A, const TCHAR* const& B)
{
    return appStricmp(A ? A : "", B ? B : "");
}

// The buckets are returned as allocated; the caller fills them and releases them through
// appHashFree.
INT* appHashAlloc(INT Count)
{
    const size_t Size = (size_t)Count * sizeof(INT);
    INT* const Hash = (INT*)appMalloc(Size, "HashMapHash", appCaller());
    if (!Hash)
        GError->Logf("TMap: out of memory for %i buckets", Count);   // appMalloc has reported it
    return Hash;
}

void appHashFree(INT* Hash)
{
    if (Hash)
        GMalloc->Free(Hash);
}

void appSortPairs(void* Base, INT Num, INT Width, INT (*Compare)(const void*, const void*))
{
    // Fewer than two pairs are already in order, so an empty map never passes its Base to the
    // sort.
    if (Num > 1)
        appQsort(Base, Num, Width, Compare);
}
