/*=============================================================================
    Property_Struct.cpp: the struct property kind.

    A struct value is its struct's property block; the operations walk the
    struct's members (own first, then each super's) and apply theirs. Two
    exceptions go by the struct's name: vectors, rotators and colours are
    always stored packed, and vectors, rotators, compressed positions,
    quaternions and planes have compact network forms. Those forms read the
    block at the layout of their native types, so a struct of that name with
    another size takes the generic forms instead.
=============================================================================*/
#include "CorePrivate.h"

#include <cmath>

IMPLEMENT_CLASS(UStructProperty)

// Member names of the text form: names are at most 63 characters.
static const INT MemberNameSize = NAME_SIZE;

// Packed vectors: at most 20 bits a component, so Bits - 1 fits below 20.
static const DWORD PackedVectorMaxBits = 20;

typedef TFieldFlagIterator<UProperty, ClassFlags_IsAProperty> FMemberIterator;

/*-----------------------------------------------------------------------------
    The property object and its layout.
-----------------------------------------------------------------------------*/

void UStructProperty::Serialize(FArchive& Ar)
{
    Super::Serialize(Ar);
    Ar << Struct;
}

void UStructProperty::CountMem(FCountMem& Counter)
{
    Counter.BeginUObject(this, nullptr);
    Super::CountMem(Counter);
    Counter.Add(sizeof(Struct));
    Counter.EndUObject(false);
}

// The structs whose alignment is being measured, and whether a measure met
// one of them again: a file can nest a struct in itself by value where the
// struct's own link did not see it, and measuring it would never end.
static TArray<const UStruct*> GStructsBeingMeasured;
static UBOOL GMeasureMetItself = 0;

// Small blocks keep their own alignment; a block of 4 bytes or more is laid
// out like its owner's, at its members' largest alignment and at least 4.
INT UStructProperty::GetMinAlignment() const
{
    if (Struct && GStructsBeingMeasured.FindItemIndex(Struct) != INDEX_NONE)
    {
        GMeasureMetItself = 1;
        return 1;
    }
    const INT Size = Struct ? Struct->GetPropertiesSize() : 0;
    // A struct of known members aligns as the host compiler aligns it: to its
    // most aligned member (four bytes make an FColor, aligned to 1).
    INT MemberAlignment = 0;
    GStructsBeingMeasured.AddItem(Struct);
    for (FMemberIterator It(Struct); Struct && It; ++It)
        if (It->GetMinAlignment() > MemberAlignment)
            MemberAlignment = It->GetMinAlignment();
    GStructsBeingMeasured.Remove(GStructsBeingMeasured.Num() - 1);
    if (MemberAlignment > 0)
        return MemberAlignment;
    if (Size == 2)
        return 2;
    return Size < 4 ? 1 : 4;
}

void UStructProperty::Link(FArchive& Ar, UProperty* Prev)
{
    check(Struct);
    Ar.Preload(Struct);
    // A struct held by value inside itself (a file can nest one so, directly
    // or through other structs) would make every walk of its members endless:
    // the one being linked, or one that measuring its members meets again.
    const UBOOL bByValue = !GetOuter()->IsA(UArrayProperty::StaticClass())
                           && !GetOuter()->IsA(UMapProperty::StaticClass());
    GMeasureMetItself = 0;
    const INT Alignment = bByValue && Struct->IsBeingLinked() ? 1 : GetMinAlignment();
    if ((bByValue && Struct->IsBeingLinked()) || GMeasureMetItself)
    {
        GMeasureMetItself = 0;
        Struct = nullptr;
        ElementSize = 0;
        Offset = AlignedOuterSize(1);
        Ar.SetError();
        return;
    }
    ElementSize = (SWORD)Struct->GetPropertiesSize();
    Offset = AlignedOuterSize(Alignment);
    if (Struct->ConstructorLink && !(PropertyFlags & PropertyFlags_Native))
        PropertyFlags |= PropertyFlags_NeedCtorLink;
}

void UStructProperty::ExportCppItem(FOutputDevice& Out, UBOOL IsInitialised) const
{
    Out.Logf("%s", Struct->GetNameCPP());
}

/*-----------------------------------------------------------------------------
    Member by member.
-----------------------------------------------------------------------------*/

static inline BYTE* MemberElement(BYTE* Data, const UProperty* Member, INT Index)
{
    return Data + Member->Offset + Index * Member->ElementSize;
}

UBOOL UStructProperty::Identical(const void* A, const void* B) const
{
    if (!HoldsStruct())
        return 1;
    for (FMemberIterator It(Struct); It; ++It)
        for (INT i = 0; i < It->ArrayDim; i++)
            if (!It->Identical(MemberElement((BYTE*)A, *It, i), B ? MemberElement((BYTE*)B, *It, i) : nullptr))
                return 0;
    return 1;
}

void UStructProperty::CopySingleValue(void* Dest, void* Src, UObject* Owner, INT Instance) const
{
    if (!HoldsStruct())
        return;
    for (FMemberIterator It(Struct); It; ++It)
        It->CopyCompleteValue((BYTE*)Dest + It->Offset, (BYTE*)Src + It->Offset, Owner, Instance);
}

void UStructProperty::DestroyValue(void* Data) const
{
    if ((Offset == 0 && ElementSize == 0) || !HoldsStruct())
        return;                         // never linked, or never held: nothing was constructed
    const INT Count = ArrayDim > 1 ? ArrayDim : 1;
    for (UProperty* Member = Struct->ConstructorLink; Member; Member = Member->ConstructorLinkNext)
        for (INT i = 0; i < Count; i++)
            Member->DestroyValue((BYTE*)Data + i * ElementSize + Member->Offset);
}

void UStructProperty::ClearValue(BYTE* Data) const
{
    if (!HoldsStruct())
        return;
    for (FMemberIterator It(Struct); It; ++It)
        It->ClearValue(Data + It->Offset);
}

UBOOL UStructProperty::HasValue(const BYTE* Data) const
{
    if (!HoldsStruct())
        return 0;
    for (FMemberIterator It(Struct); It; ++It)
        if (It->HasValue(Data + It->Offset))
            return 1;
    return 0;
}

UBOOL UStructProperty::IsLocalized() const
{
    if (!Struct)
        return Super::IsLocalized();
    for (FMemberIterator It(Struct); It; ++It)
        if (It->IsLocalized())
            return 1;
    return Super::IsLocalized();
}

void UStructProperty::CleanupDestroyed(BYTE* Data) const
{
    if (!HoldsStruct())
        return;
    for (INT i = 0; i < ArrayDim; i++)
        Struct->CleanupDestroyed(Data + i * ElementSize);
}

void UStructProperty::CountContentMem(FCountMem& Counter, BYTE* Data) const
{
    if (!HoldsStruct())
        return;
    Struct->CountMemProperties(Counter, Data);
    Counter.Align();
}

/*-----------------------------------------------------------------------------
    Archive form.
-----------------------------------------------------------------------------*/

// Vectors, rotators and colours are stored packed in every version; so is
// everything for archives that only visit values, and old packages.
void UStructProperty::SerializeItem(FArchive& Ar, void* Data, INT MaxReadBytes) const
{
    if (!HoldsStruct())
    {
        Ar.SetError();
        return;
    }
    const FName StructName = Struct->GetFName();
    const UBOOL bPacked = (!Ar.IsLoading() && !Ar.IsSaving()) || Ar.LicenseeVer() < VER_TaggedStructs
                       || StructName == NAME_Vector || StructName == NAME_Rotator || StructName == NAME_Color;
    if (!bPacked)
    {
        Struct->SerializeTaggedProperties(Ar, (BYTE*)Data, nullptr);
        return;
    }
    Ar.Preload(Struct);
    Struct->SerializeBin(Ar, (BYTE*)Data, MaxReadBytes);
}

/*-----------------------------------------------------------------------------
    Network forms.
-----------------------------------------------------------------------------*/

// Whole units, X then Y then Z, each biased into the range the bit count
// gives. The count is sent first, so the receiver knows the bound.
static void NetSerializePackedVector(FArchive& Ar, FLOAT* V)
{
    DWORD Bits = 0;
    INT Whole[3] = {0, 0, 0};
    if (!Ar.IsLoading())
    {
        DWORD Largest = 0;
        for (INT i = 0; i < 3; i++)
        {
            Whole[i] = appTrunc(V[i]);
            const DWORD Magnitude = Whole[i] < 0 ? 0u - (DWORD)Whole[i] : (DWORD)Whole[i];
            Largest = Magnitude > Largest ? Magnitude : Largest;
        }
        Bits = appCeilLogTwo(Largest + 1) & 0xFF;
        Bits = Bits == 0 ? 1 : (Bits > PackedVectorMaxBits ? PackedVectorMaxBits : Bits);
    }
    DWORD SentBits = Bits - 1;
    Ar.SerializeInt(SentBits, PackedVectorMaxBits);
    Bits = SentBits + 1;

    const INT Bias = 1 << Bits;
    const DWORD Max = 1u << (Bits + 1);
    for (INT i = 0; i < 3; i++)
    {
        // Components beyond the 20-bit range are held at its edge.
        const INT Clamped = Whole[i] < -Bias ? -Bias : (Whole[i] > Bias - 1 ? Bias - 1 : Whole[i]);
        DWORD Value = (DWORD)(Clamped + Bias);
        Ar.SerializeInt(Value, Max);
        if (Ar.IsLoading())
            V[i] = (FLOAT)((INT)Value - Bias);
    }
}

// The high byte of a rotation component; zero when it was 0 when loading.
static void NetSerializeRotationByte(FArchive& Ar, INT& Component)
{
    BYTE Byte = (BYTE)(Component >> 8);
    Ar << Byte;
    if (Ar.IsLoading())
        Component = (INT)Byte << 8;
}

static void NetSerializeRotator(FArchive& Ar, INT* Rotation)
{
    for (INT i = 0; i < 3; i++)
    {
        BYTE Byte = (BYTE)(Rotation[i] >> 8);
        BYTE Present = (!Ar.IsLoading() && Byte != 0) ? 1 : 0;
        Ar.SerializeBits(&Present, 1);
        if (Present & 1)
            Ar << Byte;
        if (Ar.IsLoading())
            Rotation[i] = (Present & 1) ? (INT)Byte << 8 : 0;
    }
}

// Location, the pitch and yaw bytes, velocity.
static void NetSerializeCompressedPosition(FArchive& Ar, BYTE* Data)
{
    FLOAT* const Location = (FLOAT*)Data;
    INT* const Rotation = (INT*)(Data + 12);
    FLOAT* const Velocity = (FLOAT*)(Data + 24);
    NetSerializePackedVector(Ar, Location);
    NetSerializeRotationByte(Ar, Rotation[0]);
    NetSerializeRotationByte(Ar, Rotation[1]);
    if (Ar.IsLoading())
        Rotation[2] = 0;
    NetSerializePackedVector(Ar, Velocity);
}

// X, Y and Z of the rotation whose W is not negative; W follows from them.
static void NetSerializeQuat(FArchive& Ar, FLOAT* Q)
{
    FLOAT X = Q[0], Y = Q[1], Z = Q[2];
    if (!Ar.IsLoading() && Q[3] < 0.f)
    {
        X = -X;
        Y = -Y;
        Z = -Z;
    }
    Ar << X << Y << Z;
    if (!Ar.IsLoading())
        return;
    // A peer's components need not be of unit length: W is never the root of a negative.
    const FLOAT Rest = 1.f - X * X - Y * Y - Z * Z;
    Q[0] = X;
    Q[1] = Y;
    Q[2] = Z;
    Q[3] = Rest > 0.f ? std::sqrt(Rest) : 0.f;
}

static void NetSerializePlane(FArchive& Ar, FLOAT* P)
{
    for (INT i = 0; i < 4; i++)
    {
        SWORD Value = (SWORD)appTrunc(P[i]);
        Ar << Value;
        if (Ar.IsLoading())
            P[i] = (FLOAT)Value;
    }
}

// The compact form for the struct's name, when it has one and the block has
// the native layout it reads; false otherwise.
static UBOOL NetSerializeCompact(FArchive& Ar, FName StructName, INT Size, BYTE* Data)
{
    if (StructName == NAME_Vector && Size == 3 * (INT)sizeof(FLOAT))
        NetSerializePackedVector(Ar, (FLOAT*)Data);
    else if (StructName == NAME_Rotator && Size == 3 * (INT)sizeof(INT))
        NetSerializeRotator(Ar, (INT*)Data);
    else if (StructName == NAME_CompressedPosition && Size == 9 * (INT)sizeof(FLOAT))
        NetSerializeCompressedPosition(Ar, Data);
    else if (StructName == NAME_Quat && Size == 4 * (INT)sizeof(FLOAT))
        NetSerializeQuat(Ar, (FLOAT*)Data);
    else if (StructName == NAME_Plane && Size == 4 * (INT)sizeof(FLOAT))
        NetSerializePlane(Ar, (FLOAT*)Data);
    else
        return 0;
    return 1;
}

// Without a map no member has a network index, so both sides skip them all.
static INT MemberNetIndex(UPackageMap* Map, UProperty* Member)
{
    return Map ? Map->ObjectToIndex(Member) : INDEX_NONE;
}

// Generic form: the members the package map can number, in member order;
// both sides skip the others.
UBOOL UStructProperty::NetSerializeItem(FArchive& Ar, UPackageMap* Map, void* Data) const
{
    if (!HoldsStruct())
    {
        Ar.SetError();
        return 1;
    }
    if (Ar.ArNetPackData && NetSerializeCompact(Ar, Struct->GetFName(), Struct->GetPropertiesSize(), (BYTE*)Data))
        return 1;
    for (FMemberIterator It(Struct); It; ++It)
    {
        if (MemberNetIndex(Map, *It) == INDEX_NONE)
            continue;
        for (INT i = 0; i < It->ArrayDim; i++)
            It->NetSerializeItem(Ar, Map, MemberElement((BYTE*)Data, *It, i));
    }
    return 1;
}

/*-----------------------------------------------------------------------------
    Text form: "(Name=Value,Name[2]=Value)".
-----------------------------------------------------------------------------*/

void UStructProperty::ExportTextItem(FString& ValueStr, BYTE* Data, BYTE* Defaults, INT PortFlags) const
{
    if (!HoldsStruct())
        return;
    FString Item;
    INT Exported = 0;
    for (FMemberIterator It(Struct); It; ++It)
    {
        if (!It->Port())
            continue;
        for (INT i = 0; i < It->ArrayDim; i++)
        {
            if (!It->ExportText(i, Item, Data, Defaults, PortFlags | PortFlags_Delimited))
                continue;
            ValueStr += Exported++ == 0 ? "(" : ",";
            ValueStr += It->ArrayDim == 1 ? FString::Printf("%s=", It->GetName())
                                          : FString::Printf("%s[%i]=", It->GetName(), i);
            ValueStr += Item;
        }
    }
    if (Exported > 0)
        ValueStr += ")";
}

// The member a name in the text assigns: ported, with storage.
static UProperty* FindImportMember(UStruct* Struct, const char* MemberName)
{
    const FName Key(MemberName, FNAME_Find);
    if (Key == NAME_None)
        return nullptr;
    for (FMemberIterator It(Struct); It; ++It)
        if (It->GetFName() == Key && It->GetSize() != 0 && It->Port())
            return *It;
    return nullptr;
}

// Past an unknown member's value: up to the "," or ")" that ends it at depth
// 0, quoted text skipped whole. Null (with the message logged) when a quote
// or a parenthesis is left open.
static const TCHAR* SkipUnknownValue(const UStructProperty* Property, const TCHAR* Whole, const TCHAR* Buffer)
{
    INT Depth = 0;
    while (*Buffer && *Buffer != '\n' && *Buffer != '\r')
    {
        if (Depth == 0 && (*Buffer == ')' || *Buffer == ','))
            break;
        if (*Buffer == '"')
        {
            Buffer++;
            while (*Buffer && *Buffer != '"' && *Buffer != '\n' && *Buffer != '\r')
                Buffer++;
            if (*Buffer != '"')
            {
                GWarn->Logf(NAME_Error, "%s::ImportText: Bad quoted string in: %s", Property->GetName(), Whole);
                return nullptr;
            }
        }
        else if (*Buffer == '(')
            Depth++;
        else if (*Buffer == ')')
            Depth--;
        Buffer++;
    }
    if (Depth > 0)
    {
        GWarn->Logf(NAME_Error, "%s::ImportText: Incomplete parenthesised struct in: ", Property->GetName());
        return nullptr;
    }
    return Buffer;
}

// "[digits]" after a member name; Buffer is at the "[". Large numbers are
// held at MAXINT, so they fail the bounds check rather than wrap negative.
static const TCHAR* ReadMemberIndex(const TCHAR* Buffer, INT& Index)
{
    Index = 0;
    for (Buffer++; *Buffer >= '0' && *Buffer <= '9'; Buffer++)
        Index = Index > (MAXINT - 9) / 10 ? MAXINT : Index * 10 + (*Buffer - '0');
    return *Buffer == ']' ? Buffer + 1 : nullptr;
}

// One "Name[Index]=Value" item; Buffer is at its name. Returns the position
// after the value, or null (logged) on failure.
static const TCHAR* ImportStructMember(const UStructProperty* Property, const TCHAR* Whole, const TCHAR* Buffer,
                                       BYTE* Data, INT PortFlags)
{
    char MemberName[MemberNameSize];
    INT Length = 0;
    while (*Buffer && *Buffer != '=' && *Buffer != '[' && Length < MemberNameSize - 1)
        MemberName[Length++] = *Buffer++;
    MemberName[Length] = 0;

    INT Index = 0;
    if (*Buffer == '[')
    {
        Buffer = ReadMemberIndex(Buffer, Index);
        if (!Buffer)
        {
            GWarn->Logf(NAME_Error, "%s::ImportText: Illegal array element in: %s", Property->GetName(), Whole);
            return nullptr;
        }
    }
    if (*Buffer != '=')
    {
        GWarn->Logf(NAME_Error, "%s::ImportText: Illegal or missing key name in: %s", Property->GetName(), Whole);
        return nullptr;
    }
    Buffer++;

    const UProperty* const Member = FindImportMember(Property->Struct, MemberName);
    if (!Member)
    {
        GWarn->Logf(NAME_Error, "Unknown member %s in %s", MemberName, Property->GetName());
        return SkipUnknownValue(Property, Whole, Buffer);
    }
    if (Index >= Member->ArrayDim)
    {
        GWarn->Logf(NAME_Error, "%s::ImportText: Array index out of bounds in: %s", Property->GetName(), Whole);
        return nullptr;
    }
    if (*Buffer == ',' || *Buffer == ')')
        return Buffer;                  // an empty value leaves the member as it is
    Buffer = Member->ImportText(Buffer, MemberElement(Data, Member, Index), PortFlags | PortFlags_Delimited);
    if (!Buffer)
        GWarn->Logf(NAME_Error, "%s::ImportText failed in: %s", Property->GetName(), Whole);
    return Buffer;
}

const TCHAR* UStructProperty::ImportText(const TCHAR* Buffer, BYTE* Data, INT PortFlags) const
{
    if (!HoldsStruct())
        return nullptr;
    if (*Buffer != '(')
        return nullptr;
    const TCHAR* const Whole = Buffer;
    Buffer++;
    while (*Buffer != ')')
    {
        Buffer = ImportStructMember(this, Whole, Buffer, Data, PortFlags);
        if (!Buffer)
            return nullptr;
        if (*Buffer == ',')
            Buffer++;
        else if (*Buffer != ')')
        {
            GWarn->Logf(NAME_Error, "%s::ImportText: Bad termination in: %s", GetName(), Whole);
            return nullptr;
        }
    }
    return Buffer + 1;
}
