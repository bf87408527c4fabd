/*=============================================================================
    Archive.h: the serialisation archive and the operators that move values
    through it.

    One operator<< per type serves every direction: it reads when the archive
    is loading, writes when it is saving, and merely visits (counting,
    reference walking) otherwise. Name and object references go through the
    archive's virtual operator<<, so each archive decides how they are stored.

    Byte order: stored data (ArIsPersistent) is little-endian whatever the
    host; multi-byte primitives are converted explicitly, so the same code is
    right on either byte order. Non-persistent archives move values in host
    order. Each primitive consumes exactly its width.

    Counts read from an archive are untrusted: the array and string readers
    check them against the bytes left (when the archive knows its size) and
    set ArIsError instead of allocating for a count that cannot be real.
=============================================================================*/
#pragma once

#include <bit>
#include <cstring>
#include <type_traits>

#include "CoreTypes.h"
#include "Containers.h"

class FLazyLoader;

/*-----------------------------------------------------------------------------
    FArchive.
-----------------------------------------------------------------------------*/

// Versions every new archive starts with.
enum
{
    PACKAGE_FILE_VERSION          = 150,
    PACKAGE_FILE_VERSION_LICENSEE = 101,
    ENGINE_NET_VERSION            = 3180,
};

// Licensee versions from which a stored form changed; packages of an older
// version are read (and written) in the form they had before.
enum
{
    VER_BoundedBinRead      = 28,   // SerializeBin stops at MaxReadBytes only before this
    VER_TaggedStructs       = 28,   // structs other than the packed few are tagged
    VER_TaggedSizeUnchecked = 28,   // a value's stored size is no longer enforced by seeking past it
    VER_WordArrayDim        = 56,   // ArrayDim stored as 16 bits
    VER_WordStructFlags     = 56,   // StructFlags stored as 16 bits (32 before)
    VER_WordStateFlags      = 56,   // StateFlags stored as 16 bits (32 before)
};

class FArchive
{
public:
    // Fields read and set by the archives and their users; 32-bit numbers or 0/1.
    INT ArVer;
    INT ArNetVer;
    INT ArLicenseeVer;
    INT ArIsLoading;
    INT ArIsSaving;
    INT ArIsTrans;
    INT ArIsPersistent;
    INT ArForEdit;
    INT ArForClient;
    INT ArForServer;
    INT ArIsError;
    INT ArIsCriticalError;
    INT ArContainsCode;
    INT ArNetPackData;
    INT ArMaxSerializeSize;         // longest string a loading archive accepts; 0 = no limit
    INT Stopper;                    // position at which AtStopper turns true; -1 = none

    FArchive()
    :   ArVer(PACKAGE_FILE_VERSION)
    ,   ArNetVer(ENGINE_NET_VERSION)
    ,   ArLicenseeVer(PACKAGE_FILE_VERSION_LICENSEE)
    ,   ArIsLoading(0)
    ,   ArIsSaving(0)
    ,   ArIsTrans(0)
    ,   ArIsPersistent(0)
    ,   ArForEdit(1)
    ,   ArForClient(1)
    ,   ArForServer(1)
    ,   ArIsError(0)
    ,   ArIsCriticalError(0)
    ,   ArContainsCode(0)
    ,   ArNetPackData(1)
    ,   ArMaxSerializeSize(0)
    ,   Stopper(INDEX_NONE)
    {}

    // Virtual operations, in slot order.
    virtual ~FArchive() {}
    virtual void Serialize(void* V, INT Length)                 {}
    virtual void SerializeBits(void* V, INT LengthBits);
    virtual void SerializeInt(DWORD& Value, DWORD Max);
    virtual void Preload(UObject* Object)                       {}
    virtual void CountBytes(size_t InNum, size_t InMax)         {}
    virtual FArchive& operator<<(FName& Name)                   { return *this; }
    virtual FArchive& operator<<(UObject*& Object)              { return *this; }
    virtual INT MapName(FName* Name)                            { return 0; }
    virtual INT MapObject(UObject* Object)                      { return 0; }
    virtual INT Tell()                                          { return INDEX_NONE; }
    virtual INT TotalSize()                                     { return INDEX_NONE; }
    virtual UBOOL AtEnd();
    virtual UBOOL AtStopper();
    virtual void SetStopper(INT InStopper)                      { Stopper = InStopper; }
    virtual void Seek(INT InPos)                                {}
    virtual void SeekBeforePreload(INT InPos)                   {}
    virtual void AttachLazyLoader(FLazyLoader* LazyLoader)      {}
    virtual void DetachLazyLoader(FLazyLoader* LazyLoader)      {}
    virtual void Precache(INT HintCount)                        {}
    virtual UBOOL IsDataAvailable(INT Pos, INT Size)            { return 0; }
    virtual void PreLoadData(INT Pos, INT Size)                 {}
    virtual UBOOL AsyncLoadData(void* Dest, INT Size)           { return 0; }
    virtual UBOOL IsAsyncLoadFinish()                           { return 0; }
    virtual void Flush()                                        {}
    virtual UBOOL Close()                                       { return !ArIsError; }
    virtual UBOOL GetError()                                    { return ArIsError; }
    virtual void CountMem(FCountMem& Mem);

    // Accessors.
    INT Ver() const                 { return ArVer; }
    INT NetVer() const              { return ArNetVer & 0x7FFFFFFF; }
    INT LicenseeVer() const         { return ArLicenseeVer; }
    UBOOL IsLoading() const         { return ArIsLoading; }
    UBOOL IsSaving() const          { return ArIsSaving; }
    UBOOL IsTrans() const           { return ArIsTrans; }
    UBOOL IsPersistent() const      { return ArIsPersistent; }
    UBOOL IsNet() const             { return (ArNetVer & 0x80000000) != 0; }
    UBOOL ForEdit() const           { return ArForEdit; }
    UBOOL ForClient() const         { return ArForClient; }
    UBOOL ForServer() const         { return ArForServer; }
    UBOOL IsError() const           { return ArIsError; }
    UBOOL IsCriticalError() const   { return ArIsCriticalError; }
    UBOOL ContainsCode() const      { return ArContainsCode; }
    void SetVer(INT InVer)                  { ArVer = InVer; }
    void SetLicenseeVer(INT InVer)          { ArLicenseeVer = InVer; }
    void SetNetVer(INT InVer)               { ArNetVer = InVer; }
    void SetError()                         { ArIsError = 1; }

    // Bytes left before the end, or -1 when the archive does not know its size.
    INT BytesLeft();
    // Whether Count items of at least MinBytesEach can still be read. Archives
    // that do not know their size accept any non-negative count.
    UBOOL CountFits(INT Count, INT MinBytesEach);
};

/*-----------------------------------------------------------------------------
    Primitive operators: little-endian when persistent, host order otherwise.
-----------------------------------------------------------------------------*/

template<class T> inline T ArchiveByteSwap(T Value)
{
    static_assert(std::is_integral_v<T>, "swap integers; floats go through their bits");
    if constexpr (sizeof(T) == 2)
        return (T)__builtin_bswap16((uint16_t)Value);
    else if constexpr (sizeof(T) == 4)
        return (T)__builtin_bswap32((uint32_t)Value);
    else
        return (T)__builtin_bswap64((uint64_t)Value);
}

// The one gate for every primitive wider than a byte.
template<class T> inline FArchive& ArchiveSerializeOrdered(FArchive& Ar, T& V)
{
    if constexpr (std::endian::native == std::endian::little)
    {
        Ar.Serialize(&V, sizeof(T));
    }
    else if (!Ar.ArIsPersistent)
    {
        Ar.Serialize(&V, sizeof(T));
    }
    else
    {
        T Stored = ArchiveByteSwap(V);
        Ar.Serialize(&Stored, sizeof(T));
        V = ArchiveByteSwap(Stored);
    }
    return Ar;
}

inline FArchive& operator<<(FArchive& Ar, char& V)                  { Ar.Serialize(&V, 1); return Ar; }
inline FArchive& operator<<(FArchive& Ar, BYTE& V)                  { Ar.Serialize(&V, 1); return Ar; }
inline FArchive& operator<<(FArchive& Ar, SWORD& V)                 { return ArchiveSerializeOrdered(Ar, V); }
inline FArchive& operator<<(FArchive& Ar, WORD& V)                  { return ArchiveSerializeOrdered(Ar, V); }
inline FArchive& operator<<(FArchive& Ar, INT& V)                   { return ArchiveSerializeOrdered(Ar, V); }
inline FArchive& operator<<(FArchive& Ar, DWORD& V)                 { return ArchiveSerializeOrdered(Ar, V); }
inline FArchive& operator<<(FArchive& Ar, QWORD& V)                 { return ArchiveSerializeOrdered(Ar, V); }
inline FArchive& operator<<(FArchive& Ar, unsigned long long& V)    { return ArchiveSerializeOrdered(Ar, V); }
// Floats travel as the bits of the integer of their width; only a loading
// archive writes the float back (an archive that only reads, the collector's
// among them, leaves it untouched for whoever else is reading it).
template<class TBits, class TFloat> inline FArchive& ArchiveSerializeFloat(FArchive& Ar, TFloat& V)
{
    TBits Bits = std::bit_cast<TBits>(V);
    ArchiveSerializeOrdered(Ar, Bits);
    if (Ar.ArIsLoading)
        V = std::bit_cast<TFloat>(Bits);
    return Ar;
}
inline FArchive& operator<<(FArchive& Ar, FLOAT& V)                 { return ArchiveSerializeFloat<DWORD>(Ar, V); }
inline FArchive& operator<<(FArchive& Ar, DOUBLE& V)                { return ArchiveSerializeFloat<QWORD>(Ar, V); }

/*-----------------------------------------------------------------------------
    FCompactIndex: a signed 32-bit value in 1 to 5 bytes.
    First byte: bit 7 sign, bit 6 "more", bits 0-5 the low six bits of the
    magnitude; then up to three bytes of 7 bits with bit 7 "more"; a fifth
    byte holds the last 8 bits whole.
-----------------------------------------------------------------------------*/

class FCompactIndex
{
public:
    INT Value;

    FCompactIndex()
    :   Value(0)
    {}
    explicit FCompactIndex(INT InValue)
    :   Value(InValue)
    {}

    friend FArchive& operator<<(FArchive& Ar, FCompactIndex& I);
};

// Moves an INT in place as a compact index.
#define AR_INDEX(intref) (*(FCompactIndex*)&(intref))

/*-----------------------------------------------------------------------------
    FGuid: four 32-bit words; stored as four u32, A first (16 bytes).
-----------------------------------------------------------------------------*/

class FGuid
{
public:
    DWORD A, B, C, D;

    FGuid()
    :   A(0), B(0), C(0), D(0)
    {}
    FGuid(DWORD InA, DWORD InB, DWORD InC, DWORD InD)
    :   A(InA), B(InB), C(InC), D(InD)
    {}

    friend UBOOL operator==(const FGuid& X, const FGuid& Y)
    {
        return X.A == Y.A && X.B == Y.B && X.C == Y.C && X.D == Y.D;
    }
    friend UBOOL operator!=(const FGuid& X, const FGuid& Y)
    {
        return !(X == Y);
    }

    // 32 upper-case hexadecimal digits, A first, in a slot of the scratch ring.
    TCHAR* String() const;

    friend FArchive& operator<<(FArchive& Ar, FGuid& G)
    {
        return Ar << G.A << G.B << G.C << G.D;      // the archive applies the byte order
    }
};

static_assert(sizeof(FGuid) == 16, "stored as four DWORDs");

/*-----------------------------------------------------------------------------
    Array and map forms.
-----------------------------------------------------------------------------*/

template<class T> void TArray<T>::CountBytes(FArchive& Ar)
{
    Ar.CountBytes((size_t)ArrayNum * sizeof(T), (size_t)ArrayMax * sizeof(T));
}

// Smallest number of bytes one element can take in a stream: plain numbers
// their width, anything else at least one byte.
template<class T> constexpr INT ArchiveMinElementBytes()
{
    if constexpr (std::is_arithmetic_v<T>)
        return (INT)sizeof(T);
    else
        return 1;
}

// Dynamic array: count as a compact index, then each element in order.
template<class T> FArchive& operator<<(FArchive& Ar, TArray<T>& A)
{
    A.CountBytes(Ar);
    if (!Ar.ArIsLoading)
    {
        FCompactIndex Count(A.Num());
        Ar << Count;
        for (INT i = 0; i < A.Num(); i++)
            Ar << A(i);
        return Ar;
    }
    FCompactIndex Count;
    Ar << Count;
    if (!Ar.CountFits(Count.Value, ArchiveMinElementBytes<T>()))
    {
        A.Empty();
        Ar.SetError();                  // a count that cannot fit in what is left
        return Ar;
    }
    // An archive that does not know its size reserves a bounded amount and
    // stops at its first error.
    A.Empty(Ar.BytesLeft() >= 0 ? Count.Value : Min(Count.Value, 4096));
    for (INT i = 0; i < Count.Value && !Ar.ArIsError; i++)
    {
        new(&A(A.Add())) T();
        Ar << A(i);
    }
    return Ar;
}

// Arrays of bytes travel in one block.
FArchive& operator<<(FArchive& Ar, TArray<BYTE>& A);

// Map: its pair array (each pair Key then Value; HashNext is never stored);
// the buckets are rebuilt after loading.
template<class TK, class TI> FArchive& operator<<(FArchive& Ar, TMapBase<TK, TI>& Map)
{
    Ar << Map.Pairs;
    if (Ar.ArIsLoading)
        Map.Rehash();
    return Ar;
}

/*-----------------------------------------------------------------------------
    Lazy loading: data read from a package only on first use.
-----------------------------------------------------------------------------*/

// Global loading switches (defined with the Core's globals): with GLazyLoad 0
// lazy arrays load as soon as they are attached; bit 8 of GUglyHackFlags
// reads them inline as plain arrays.
extern UBOOL GLazyLoad;
extern DWORD GUglyHackFlags;
enum EUglyHackFlags : DWORD
{
    HACK_InlineLazyArrays  = 0x08,  // lazy arrays load inline as plain arrays
    HACK_NoDefaultsConfig  = 0x40,  // class defaults skip their config and localised values
};

class FLazyLoader
{
public:
    FArchive* SavedAr;      // the archive to load from later, or none
    INT       SavedPos;     // stream position of the data; negated once loaded

    FLazyLoader()
    :   SavedAr(nullptr), SavedPos(0)
    {}
    virtual ~FLazyLoader() {}
    virtual void Load() = 0;
    virtual void Unload() = 0;
};

template<class T> class TLazyArray : public TArray<T>, public FLazyLoader
{
public:
    explicit TLazyArray(INT InNum = 0)
    :   TArray<T>(InNum), FLazyLoader()
    {}
    ~TLazyArray()
    {
        if (SavedAr)
            SavedAr->DetachLazyLoader(this);
    }

    void Load() override
    {
        if (SavedPos <= 0 || !SavedAr)
            return;
        const INT PushedPos = SavedAr->Tell();
        SavedAr->Seek(SavedPos);
        *SavedAr << (TArray<T>&)*this;
        SavedPos = -SavedPos;
        SavedAr->Seek(PushedPos);
    }
    void Unload() override
    {
        if (SavedPos >= 0)
            return;
        TArray<T>::Empty();
        SavedPos = -SavedPos;
    }

    friend FArchive& operator<<(FArchive& Ar, TLazyArray& This)
    {
        if (Ar.ArIsLoading)
            return This.SerializeLoading(Ar);
        if (Ar.ArIsSaving)
            return This.SerializeSaving(Ar);
        return Ar << (TArray<T>&)This;
    }

private:
    FArchive& SerializeLoading(FArchive& Ar)
    {
        INT EndPos = 0;
        Ar << EndPos;
        if (GUglyHackFlags & HACK_InlineLazyArrays)
            Ar << (TArray<T>&)*this;
        else
        {
            Ar.AttachLazyLoader(this);
            if (SavedAr != &Ar)
                Ar << (TArray<T>&)*this;    // an archive that keeps no loaders: read it now
            else if (!GLazyLoad)
                Load();
        }
        Ar.Seek(EndPos);
        return Ar;
    }
    FArchive& SerializeSaving(FArchive& Ar)
    {
        const INT StartPos = Ar.Tell();
        INT EndPos = 0;
        Ar << EndPos;                       // placeholder, patched below
        Ar << (TArray<T>&)*this;
        EndPos = Ar.Tell();
        Ar.Seek(StartPos);
        Ar << EndPos;
        Ar.Seek(EndPos);
        return Ar;
    }
};
