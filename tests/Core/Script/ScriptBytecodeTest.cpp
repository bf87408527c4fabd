// Script bytecode between its in-memory and stored forms: every operand kind
// through a package-form archive, the debug-info look-ahead, the 4-byte object
// and name slots, and hostile or truncated code failing cleanly.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <vector>
#include "Core.h"
#include "ByteArchive.h"
#include "ErrorTrap.h"

namespace
{

typedef std::vector<BYTE> FBytes;

/*-----------------------------------------------------------------------------
    A package-form archive: little-endian numbers through the base operators,
    objects and names as compact indices through tables, as a linker does.
-----------------------------------------------------------------------------*/

struct FPackageTables
{
    // Several entries may not share an object or a package index: both directions scan the whole
    // list and the last match wins. Null has no row, because index 0 stands for it.
    std::vector<std::pair<UObject*, INT>> Objects;  // object and its package index (+export, -import)
    // The position in this vector is the stored number, so reordering it changes the stored bytes
    // the tests expect.
    std::vector<FName> Names;                       // name map
};

class FPackageArchive : public FByteVectorArchive
{
public:
    // Held by reference, so the tables must outlive the archive and must not change between a save
    // and the load that reads it back.
    const FPackageTables& Tables;

    FPackageArchive(const FPackageTables& InTables, UBOOL bLoading, const FBytes& In = FBytes())
    :   FByteVectorArchive(bLoading, 1, In), Tables(InTables)
    {
    }

    // One operator serves both directions through a single index: saving looks the object up first
    // and then writes, loading reads the index first and then looks it up. An object without a row
    // keeps the index's starting value and is stored like null, as a single 0 byte, without an
    // error.
    FArchive& operator<<(UObject*& Object) override
    {
        FCompactIndex Index;
        if (ArIsSaving)
            for (const auto& Entry : Tables.Objects)
                if (Entry.first == Object)
                    Index.Value = Entry.second;
        *this << Index;
        // A save stops here, so the caller's pointer is left as it was and the code in memory
        // stays unchanged.
        if (!ArIsLoading)
            return *this;
        Object = nullptr;
        // Index 0 is a legal "no object" and appears in no row, so it has to count as found before
        // the scan. Otherwise each null operand would fail the load.
        UBOOL bFound = Index.Value == 0;
        for (const auto& Entry : Tables.Objects)
            if (Entry.second == Index.Value)
                Object = Entry.first, bFound = 1;
        // Object is already null at this point, so a failed lookup leaves no stale pointer behind,
        // only the archive's error state.
        if (!bFound)
            SetError();                 // the linker's own check, faked
        return *this;
    }
    // Works like the object operator, but the index is a position in the name map. A name the map
    // lacks is saved as index 0, which the fixture fills with None, so it would come back as None
    // without an error.
    FArchive& operator<<(FName& Name) override
    {
        FCompactIndex Index;
        if (ArIsSaving)
            for (size_t i = 0; i < Tables.Names.size(); i++)
                if (Tables.Names[i] == Name)
                    Index.Value = (INT)i;
        *this << Index;
        if (!ArIsLoading)
            return *this;
        // Both ends are checked because a compact index is signed. With the fixture's five names 0
        // to 4 are valid, and a stored 0x3F (63) sets the error and leaves Name untouched.
        if (Index.Value < 0 || Index.Value >= (INT)Tables.Names.size())
        {
            SetError();
            return *this;
        }
        Name = Tables.Names[Index.Value];
        return *this;
    }
};

// A reference walk that neither loads nor saves, replacing one object.
class FReplacingWalk : public FArchive
{
public:
    UObject* From;
    UObject* To;
    // Counts visits, not distinct objects: null operands and repeated references each add one.
    INT Seen = 0;

    FReplacingWalk(UObject* InFrom, UObject* InTo) : From(InFrom), To(InTo) {}
    FArchive& operator<<(UObject*& Object) override
    {
        Seen++;
        // Assigning to the reference is all the walk does. The script serializer has to put the
        // new pointer back into the 4-byte slot as a handle, even though the archive is not
        // loading.
        if (Object == From)
            Object = To;
        return *this;
    }
};

/*-----------------------------------------------------------------------------
    In-memory code, written the way the compiler lays it out.
-----------------------------------------------------------------------------*/

struct FCode
{
    // Operands follow their token directly with no padding, so multi-byte values are usually
    // unaligned and have to be copied rather than read through a typed pointer.
    FBytes Bytes;

    FCode& B(BYTE V)            { Bytes.push_back(V); return *this; }
    FCode& W(WORD V)            { return Raw(&V, 2); }
    FCode& I(INT V)             { return Raw(&V, 4); }
    FCode& F(FLOAT V)           { return Raw(&V, 4); }
    // Stores the 4-byte handle, not the pointer, so the object must already sit in the object
    // table. Null becomes handle 0.
    FCode& O(UObject* Obj)      { const DWORD H = ScriptObjectHandle(Obj); return Raw(&H, 4); }
    FCode& N(FName Name)        { const INT Index = Name.GetIndex(); return Raw(&Index, 4); }
    // The + 1 copies the closing zero too, so S("") still adds one byte.
    FCode& S(const char* Text)  { return Raw(Text, (INT)std::strlen(Text) + 1); }
    FCode& Raw(const void* V, INT Length)
    {
        // V must not point into this object's own Bytes, since the insert may reallocate them. A
        // Length of 0 adds nothing, which the call test relies on when no code follows the call.
        Bytes.insert(Bytes.end(), (const BYTE*)V, (const BYTE*)V + Length);
        return *this;
    }
    INT Num() const { return (INT)Bytes.size(); }
};

// Slack reserves room behind the script without counting it in Num(). Load puts its guard bytes
// there: inside the allocation, yet outside what the serializer may treat as script.
TArray<BYTE> ToScript(const FBytes& Bytes, INT Slack = 0)
{
    TArray<BYTE> Script;
    Script.Empty((INT)Bytes.size() + Slack);
    Script.Add((INT)Bytes.size());
    if (!Bytes.empty())
        std::memcpy(Script.GetData(), Bytes.data(), Bytes.size());
    return Script;
}

// Copies Num() bytes only, so guard bytes in the slack never show up in a comparison.
FBytes FromScript(TArray<BYTE>& Script)
{
    return FBytes(Script.GetData(), Script.GetData() + Script.Num());
}

/*-----------------------------------------------------------------------------
    Fixture: three objects in the object table, a small name map.
-----------------------------------------------------------------------------*/

class ScriptBytecode : public ::testing::Test
{
protected:
    UObject* Objects[3] = {};
    // The table's size before the fixture added its objects. Everything from this slot on is taken
    // out again in TearDown.
    INT FirstSlot = 0;
    FPackageTables Tables;
    FName LabelA, LabelB, LabelC;

    void SetUp() override
    {
        // The name table belongs to the whole process and may already have been set up by an
        // earlier test.
        if (!FName::GetInitialized())
            FName::StaticInit();
        LabelA = FName("ScriptTestLabelA");
        LabelB = FName("ScriptTestLabelB");
        LabelC = FName("ScriptTestLabelC");

        // Must be read before the first AddItem below, or TearDown would leave slots pointing at
        // freed memory.
        FirstSlot = UObject::GObjObjects.Num();
        for (UObject*& Obj : Objects)
        {
            void* const Memory = appMalloc(sizeof(UObject), "ScriptBytecodeTest");
            std::memset(Memory, 0, sizeof(UObject));
            UObject::InternalConstructor(Memory);
            Obj = (UObject*)Memory;
            // The object's own index has to match the slot it landed in, because a handle is that
            // index plus one and is resolved through the table.
            Obj->Index = (DWORD)UObject::GObjObjects.AddItem(Obj);
        }
        // Package indices of 1, 2 and 3 stored bytes, an import among them.
        Tables.Objects = { { Objects[0], 1 }, { Objects[1], -70 }, { Objects[2], 100000 } };
        // The order fixes the stored indices: None 0, LabelA 1, LabelB 2, LabelC 3, Core 4. None
        // has to stay first, since the expected bytes of a closed label table store it as 0.
        Tables.Names = { FName(NAME_None), LabelA, LabelB, LabelC, FName(NAME_Core) };
    }
    void TearDown() override
    {
        // The slots go before the memory does, so the table never holds a freed pointer. The count
        // runs to the end of the table, so entries a test appended after the fixture's three are
        // dropped as well.
        UObject::GObjObjects.Remove(FirstSlot, UObject::GObjObjects.Num() - FirstSlot);
        for (UObject* Obj : Objects)
            appFree(Obj);
    }

    FBytes Save(const FBytes& Memory, UBOOL* bOk = nullptr)
    {
        // Works on a copy of the code, which the check below compares with the input: saving
        // translates handles and names on the way out and must leave the slots as they were.
        TArray<BYTE> Script = ToScript(Memory);
        FPackageArchive Writer(Tables, 0);
        const UBOOL bWhole = SerializeScriptCode(Writer, Script);
        if (bOk)
            *bOk = bWhole;
        EXPECT_EQ(FromScript(Script), Memory) << "saving changed the code in memory";
        return Writer.Bytes;
    }
    // Loads stored bytes into a script of MemorySize bytes; guard bytes past
    // the script catch any write outside it.
    UBOOL Load(const FBytes& Stored, INT MemorySize, FBytes* Out = nullptr, INT* StoredUsed = nullptr)
    {
        enum { Guard = 32 };
        // The 0xCD fill makes bytes the load did not write stand out when the result is compared
        // with the expected code.
        TArray<BYTE> Script = ToScript(FBytes(MemorySize, 0xCD), Guard);
        std::memset(Script.GetData() + MemorySize, 0xAB, Guard);
        FPackageArchive Reader(Tables, 1, Stored);
        const UBOOL bOk = SerializeScriptCode(Reader, Script);
        for (INT i = 0; i < Guard; i++)
            EXPECT_EQ(Script.GetData()[MemorySize + i], 0xAB) << "write past the script at +" << i;
        // The return value and the archive's error state must agree, so callers may test either
        // one.
        EXPECT_EQ(bOk, !Reader.IsError());
        if (Out)
            *Out = FromScript(Script);
        if (StoredUsed)
            *StoredUsed = Reader.Pos;
        return bOk;
    }

    // Every operand kind at least once; calls with and without debug info.
    // With bDropThird, every reference to the third object reads none.
    FCode EveryKind(UBOOL bDropThird = 0)
    {
        // Only operands written through Third change with the flag. A null handle takes the same 4
        // bytes, so both variants have equal length and can be compared byte by byte.
        UObject* const Third = bDropThird ? nullptr : Objects[2];
        FCode C;
        C.B(EX_Let).B(EX_LocalVariable).O(Objects[0]).B(EX_IntConst).I(0x12345678);
        C.B(EX_Let).B(EX_InstanceVariable).O(Third).B(EX_FloatConst).F(1.5f);
        C.B(EX_LetBool).B(EX_BoolVariable).B(EX_DefaultVariable).O(Objects[1]).B(EX_True);
        C.B(EX_Switch).B(4).B(EX_IntConstByte).B(7);
        C.B(EX_Case).W(40).B(EX_ByteConst).B(3);
        // 0xFFFF marks the default case, which has no value expression. The next token starts
        // right after the word.
        C.B(EX_Case).W(0xFFFF);
        C.B(EX_Jump).W(0x1234);
        C.B(EX_JumpIfNot).W(9).B(EX_StructCmpEq).O(Third).B(EX_NoObject).B(EX_Self);
        C.B(EX_Assert).W(77).B(EX_False).B(EX_StringConst).S("oops");
        // In little-endian bytes the characters are 68 00, 00 01, FF 00, 00 00. The zeros at the
        // second and third byte straddle two characters, so a search for the end must step by
        // whole 16-bit units or it would stop there.
        C.B(EX_EatString).B(EX_UnicodeStringConst).W('h').W(0x0100).W(0x00FF).W(0);
        C.B(EX_Let).B(EX_LocalVariable).O(nullptr).B(EX_RotationConst).I(-1).I(65536).I(3);
        C.B(EX_Let).B(EX_LocalVariable).O(Objects[0]).B(EX_VectorConst).F(1).F(-2).F(3.25f);
        C.B(EX_Let).B(EX_LocalVariable).O(Objects[0]).B(EX_NameConst).N(LabelB);
        C.B(EX_Let).B(EX_LocalVariable).O(Objects[0]).B(EX_ObjectConst).O(Third);
        // A native by number with a current debug-info record, then an
        // extended native whose record has another version.
        C.B(0x70).B(EX_IntZero).B(EX_IntOne).B(EX_EndFunctionParms).B(EX_DebugInfo).I(100).I(12).I(345).B(16);
        // Version 99 is not absorbed by the call, so this record is read as an expression of its
        // own, 14 bytes long.
        C.B(0x61).B(0x23).B(EX_EndFunctionParms).B(EX_DebugInfo).I(99).I(1).I(2).B(3);
        C.B(EX_VirtualFunction).N(LabelA).B(EX_Self).B(EX_EndFunctionParms);
        C.B(EX_FinalFunction).O(Objects[1]).B(EX_EndFunctionParms);
        C.B(EX_GlobalFunction).N(LabelC).B(EX_EndFunctionParms);
        C.B(EX_DelegateFunction).O(Objects[0]).N(LabelA).B(EX_IntOne).B(EX_EndFunctionParms);
        C.B(EX_Let).B(EX_LocalVariable).O(Objects[0]).B(EX_DelegateProperty).N(LabelB);
        C.B(EX_LetDelegate).B(EX_LocalVariable).O(Objects[0]).B(EX_DelegateProperty).N(FName(NAME_None));
        // The argument list of the inner call closes first; the word 300 belongs to the iterator,
        // not to the call.
        C.B(EX_Iterator).B(0x75).B(EX_LocalVariable).O(Objects[1]).B(EX_EndFunctionParms).W(300);
        C.B(EX_IteratorNext).B(EX_IteratorPop);
        C.B(EX_Context).B(EX_Self).W(6).B(4).B(EX_InstanceVariable).O(Objects[0]);
        C.B(EX_ClassContext).B(EX_ObjectConst).O(Objects[1]).W(6).B(4).B(EX_DefaultVariable).O(Objects[0]);
        C.B(EX_Let).B(EX_LocalVariable).O(Objects[0]).B(EX_MetaCast).O(Objects[1]).B(EX_NoObject);
        C.B(EX_Let).B(EX_LocalVariable).O(Objects[0]).B(EX_DynamicCast).O(Objects[1]).B(EX_Self);
        C.B(EX_Let).B(EX_StructMember).O(Third).B(EX_LocalVariable).O(Objects[0]).B(EX_StructCmpNe).O(Third).B(EX_Self).B(EX_Self);
        C.B(EX_Let).B(EX_DynArrayElement).B(EX_IntOne).B(EX_LocalVariable).O(Objects[0]).B(EX_PrimitiveCast).B(65).B(EX_True);
        C.B(EX_Let).B(EX_ArrayElement).B(EX_IntZero).B(EX_LocalVariable).O(Objects[0]).B(EX_DynArrayLength).B(EX_LocalVariable).O(Objects[1]);
        C.B(EX_DynArrayInsert).B(EX_LocalVariable).O(Objects[0]).B(EX_IntZero).B(EX_IntOne);
        C.B(EX_DynArrayRemove).B(EX_LocalVariable).O(Objects[0]).B(EX_IntZero).B(EX_IntOne);
        // Four sub-expressions follow the token; the empty string among them is its token and a
        // lone zero.
        C.B(EX_New).B(EX_Self).B(EX_StringConst).S("").B(EX_IntZero).B(EX_NoObject);
        C.B(EX_Skip).W(2).B(EX_True);
        C.B(EX_Let).B(EX_LocalVariable).O(Objects[0]).B(EX_NativeParm).O(Objects[1]);
        C.B(EX_GotoLabel).B(EX_NameConst).N(LabelC);
        C.B(EX_Nothing).B(EX_Stop);
        C.B(EX_Return).B(EX_Nothing);
        // Each pair takes 8 bytes in memory and 5 stored, as these names have one-byte indices.
        // The closing None carries an offset too, so the table is 1 + 4 * 8 = 33 bytes in memory
        // and 21 stored.
        C.B(EX_LabelTable).N(LabelA).I(0).N(LabelB).I(17).N(LabelC).I(0x7FFF).N(FName(NAME_None)).I(0xFFFF);
        C.B(EX_EndOfScript);
        return C;
    }
};

/*-----------------------------------------------------------------------------
    Stored forms of single expressions.
-----------------------------------------------------------------------------*/

TEST_F(ScriptBytecode, SingleExpressionsHaveTheirStoredFormAndMemoryWidth)
{
    struct FCase { const char* What; FCode Memory; FBytes Stored; };
    // The object rows cover the compact index's widths. Its first byte holds a sign bit (0x80), a
    // continue bit (0x40) and 6 value bits; later bytes hold 7 bits and a continue bit (0x80). So
    // -70 is C6 01, as 6 + (1 << 6) = 70 with the sign set, and 100000 is 60 9A 0C, as 32 + (26 <<
    // 6) + (12 << 13).
    const FCase Cases[] = {
        { "int constant, little-endian", FCode().B(EX_IntConst).I(0x12345678), { 0x1D, 0x78, 0x56, 0x34, 0x12 } },
        { "object constant, 1-byte index", FCode().B(EX_ObjectConst).O(Objects[0]), { 0x20, 0x01 } },
        { "object constant, import", FCode().B(EX_ObjectConst).O(Objects[1]), { 0x20, 0xC6, 0x01 } },
        { "object constant, 3-byte index", FCode().B(EX_ObjectConst).O(Objects[2]), { 0x20, 0x60, 0x9A, 0x0C } },
        { "no object", FCode().B(EX_ObjectConst).O(nullptr), { 0x20, 0x00 } },
        { "name constant", FCode().B(EX_NameConst).N(LabelC), { 0x21, 0x03 } },
        { "default case has no value", FCode().B(EX_Case).W(0xFFFF), { 0x0A, 0xFF, 0xFF } },
        { "case with value", FCode().B(EX_Case).W(0x0102).B(EX_IntOne), { 0x0A, 0x02, 0x01, 0x26 } },
        { "string ends at the first zero", FCode().B(EX_StringConst).S("ab"), { 0x1F, 'a', 'b', 0 } },
        { "16-bit string: 0x0100 is a character",
          FCode().B(EX_UnicodeStringConst).W(0x0100).W(0x41).W(0),
          { 0x34, 0x00, 0x01, 0x41, 0x00, 0x00, 0x00 } },
        { "word operand", FCode().B(EX_Jump).W(0xBEEF), { 0x06, 0xEF, 0xBE } },
        { "bool variable carries its variable",
          FCode().B(EX_BoolVariable).B(EX_InstanceVariable).O(Objects[0]), { 0x2D, 0x01, 0x01 } },
        { "label table: three labels and the closing None",
          FCode().B(EX_LabelTable).N(LabelA).I(5).N(LabelB).I(6).N(LabelC).I(7).N(FName(NAME_None)).I(0xFFFF),
          { 0x0C, 1, 5, 0, 0, 0, 2, 6, 0, 0, 0, 3, 7, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0 } },
    };
    for (const FCase& C : Cases)
    {
        TArray<BYTE> Script = ToScript(C.Memory.Bytes);
        FPackageArchive Writer(Tables, 0);
        INT iCode = 0;
        SerializeScriptExpr(Script, iCode, Writer);
        EXPECT_FALSE(Writer.IsError()) << C.What;
        // The two forms differ in length, so iCode cannot be compared with the archive's position.
        // The import constant, for example, moves iCode by 5 while 3 bytes are stored.
        EXPECT_EQ(iCode, C.Memory.Num()) << C.What << ": iCode counts in-memory bytes";
        EXPECT_EQ(Writer.Bytes, C.Stored) << C.What;

        TArray<BYTE> Loaded = ToScript(FBytes(C.Memory.Num(), 0xCD));
        FPackageArchive Reader(Tables, 1, C.Stored);
        iCode = 0;
        SerializeScriptExpr(Loaded, iCode, Reader);
        EXPECT_FALSE(Reader.IsError()) << C.What;
        EXPECT_EQ(iCode, C.Memory.Num()) << C.What;
        // The reader must use up exactly the stored bytes; a wrong operand width could otherwise
        // go unnoticed in a single expression.
        EXPECT_EQ(Reader.Pos, (INT)C.Stored.size()) << C.What;
        EXPECT_EQ(FromScript(Loaded), C.Memory.Bytes) << C.What;
    }
}

// Saves and reloads one script holding the operand kinds together, so an operand read with the
// wrong width shifts everything after it and shows up in the final comparison.
TEST_F(ScriptBytecode, EveryOperandKindRoundTrips)
{
    const FCode Memory = EveryKind();
    UBOOL bSaved = 0;
    const FBytes Stored = Save(Memory.Bytes, &bSaved);
    ASSERT_TRUE(bSaved);
    EXPECT_NE(Stored.size(), Memory.Bytes.size()) << "objects and names shrink to package indices";

    FBytes Loaded;
    INT StoredUsed = 0;
    ASSERT_TRUE(Load(Stored, Memory.Num(), &Loaded, &StoredUsed));
    EXPECT_EQ(Loaded, Memory.Bytes);
    // A load can succeed with stored bytes left over, so full use of them needs its own check.
    EXPECT_EQ(StoredUsed, (INT)Stored.size());
}

/*-----------------------------------------------------------------------------
    Calls and the debug-info look-ahead.
-----------------------------------------------------------------------------*/

TEST_F(ScriptBytecode, CallAbsorbsOnlyCurrentDebugInfo)
{
    // CallEnd is where iCode must stop, in memory bytes. A debug record is 1 + 4 + 4 + 4 + 1 = 14
    // bytes, so the first call of 3 bytes ends at 17 when it absorbs one and at 3 when it does
    // not; the virtual call is 1 + 4 + 1 = 6 and ends at 20.
    struct FCase { const char* What; FCode Call; FCode Next; INT CallEnd; };
    const FCase Cases[] = {
        { "native, version 100 joins the call",
          FCode().B(0x70).B(EX_IntOne).B(EX_EndFunctionParms), FCode().B(EX_DebugInfo).I(100).I(3).I(4).B(5), 17 },
        { "native, version 99 is left for the next expression",
          FCode().B(0x70).B(EX_IntOne).B(EX_EndFunctionParms), FCode().B(EX_DebugInfo).I(99).I(3).I(4).B(5), 3 },
        { "extended native", FCode().B(0x6F).B(0xFF).B(EX_EndFunctionParms), FCode().B(EX_DebugInfo).I(100).I(0).I(0).B(0), 17 },
        { "virtual function", FCode().B(EX_VirtualFunction).N(LabelA).B(EX_EndFunctionParms), FCode().B(EX_DebugInfo).I(100).I(1).I(1).B(1), 20 },
        { "final function, no debug info follows", FCode().B(EX_FinalFunction).O(Objects[0]).B(EX_EndFunctionParms), FCode().B(EX_Nothing), 6 },
        { "call at the very end of the script", FCode().B(EX_GlobalFunction).N(LabelA).B(EX_EndFunctionParms), FCode(), 6 },
        { "token 0x42 whose version is cut off by the end", FCode().B(0x70).B(EX_EndFunctionParms), FCode().B(EX_DebugInfo).B(100), 2 },
    };
    for (const FCase& C : Cases)
    {
        FCode Whole = C.Call;
        Whole.Raw(C.Next.Bytes.data(), C.Next.Num());
        for (const UBOOL bLoading : { 0, 1 })
        {
            FBytes Stored = Whole.Bytes;
            if (bLoading)
            {
                // Stored form of this prefix: names and objects in one byte each.
                TArray<BYTE> Src = ToScript(Whole.Bytes);
                FPackageArchive Writer(Tables, 0);
                INT iCode = 0;
                SerializeScriptExpr(Src, iCode, Writer);
                ASSERT_FALSE(Writer.IsError()) << C.What;
                // What the look-ahead wrote past Pos is written again by the next expression.
                Stored.assign(Writer.Bytes.begin(), Writer.Bytes.begin() + Writer.Pos);
                // The rest is appended in its memory form, which works because the Next code holds
                // no object or name operands, whose stored form would differ.
                Stored.insert(Stored.end(), Whole.Bytes.begin() + iCode, Whole.Bytes.end());
            }
            TArray<BYTE> Script = ToScript(bLoading ? FBytes(Whole.Num(), 0) : Whole.Bytes);
            FPackageArchive Ar(Tables, bLoading, bLoading ? Stored : FBytes());
            INT iCode = 0;
            const EExprToken Token = SerializeScriptExpr(Script, iCode, Ar);
            EXPECT_FALSE(Ar.IsError()) << C.What;
            EXPECT_EQ(Token, (EExprToken)C.Call.Bytes[0]) << C.What;
            EXPECT_EQ(iCode, C.CallEnd) << C.What << (bLoading ? " (loading)" : " (saving)");
            // What the look-ahead read is consumed again by whoever owns it.
            const FBytes Done(Script.GetData(), Script.GetData() + iCode);
            // Compared only up to iCode: bytes the look-ahead touched beyond it belong to the next
            // expression.
            EXPECT_EQ(Done, FBytes(Whole.Bytes.begin(), Whole.Bytes.begin() + iCode)) << C.What;
        }
    }
}

/*-----------------------------------------------------------------------------
    Slots: handles through the object table, names through the name table.
-----------------------------------------------------------------------------*/

TEST_F(ScriptBytecode, HandlesAreTableSlotsPlusOneCheckedWhereResolved)
{
    EXPECT_EQ(ScriptObjectHandle(nullptr), 0u);
    EXPECT_EQ(ScriptHandleObject(0), nullptr);
    for (UObject* Obj : Objects)
    {
        const DWORD Handle = ScriptObjectHandle(Obj);
        // The plus one keeps 0 free for null, so the object in slot 0 has handle 1.
        EXPECT_EQ(Handle, Obj->GetIndex() + 1);
        EXPECT_EQ(ScriptHandleObject(Handle), Obj);
        BYTE Slot[5] = {};
        ScriptWriteObject(Slot + 1, Obj);       // unaligned on purpose
        EXPECT_EQ(ScriptReadObject(Slot + 1), Obj);
    }

    // The highest valid handle equals the table's size, so size + 1 is the first one past it.
    const DWORD PastTable = (DWORD)UObject::GObjObjects.Num() + 1;
    EXPECT_FATAL("names no object", ScriptHandleObject(PastTable));
    EXPECT_FATAL("names no object", ScriptHandleObject(0xFFFFFFFFu));
    UObject::GObjObjects(Objects[1]->GetIndex()) = nullptr;     // a freed slot
    EXPECT_FATAL("names no object", ScriptHandleObject(Objects[1]->GetIndex() + 1));
    // The index is still in range here, but its slot no longer holds the object. Making a handle
    // therefore has to look at the slot, not just at the range.
    EXPECT_FATAL("outside the object table", ScriptObjectHandle(Objects[1]));
    UObject::GObjObjects(Objects[1]->GetIndex()) = Objects[1];

    BYTE NameSlot[4];
    ScriptWriteName(NameSlot, LabelB);
    EXPECT_EQ(ScriptReadName(NameSlot), LabelB);
    // Valid indices end one below this value, so it is the first that can name nothing.
    const INT BadIndex = FName::GetMaxNames();
    std::memcpy(NameSlot, &BadIndex, 4);
    EXPECT_FATAL("names no name", ScriptReadName(NameSlot));
}

// Runs the script through archives that neither load nor save. The serializer must still visit
// each operand, write replaced objects back and advance by the in-memory widths.
TEST_F(ScriptBytecode, ReferenceWalksSeeAndReplaceObjectOperands)
{
    const FCode Memory = EveryKind();
    TArray<BYTE> Script = ToScript(Memory.Bytes);
    FReplacingWalk Walk(Objects[2], nullptr);
    ASSERT_TRUE(SerializeScriptCode(Walk, Script));
    // A loose lower bound: it catches a walk that stops early without tying the test to the exact
    // number of operands.
    EXPECT_GT(Walk.Seen, 20);

    EXPECT_EQ(FromScript(Script), EveryKind(1).Bytes);

    // A plain archive skips exactly one expression, as condition matching needs.
    const FCode Condition = FCode().B(EX_BoolVariable).B(EX_InstanceVariable).O(Objects[0]).B(EX_Nothing);
    TArray<BYTE> Cond = ToScript(Condition.Bytes);
    FArchive Skipper;
    INT iCode = 0;
    EXPECT_EQ(SerializeScriptExpr(Cond, iCode, Skipper), EX_BoolVariable);
    // 1 + 1 + 4 bytes: the bool token, its variable's token and the handle. The EX_Nothing behind
    // them must stay unread.
    EXPECT_EQ(iCode, 6);
}

/*-----------------------------------------------------------------------------
    Untrusted code.
-----------------------------------------------------------------------------*/

TEST_F(ScriptBytecode, EveryTruncationFailsCleanly)
{
    const FCode Memory = EveryKind();
    const FBytes Stored = Save(Memory.Bytes);
    // The script keeps its full size while the stored bytes run out, from none at all up to just
    // the last one being cut. The uncut form is left out, as it must load.
    for (size_t Cut = 0; Cut < Stored.size(); Cut++)
        EXPECT_FALSE(Load(FBytes(Stored.begin(), Stored.begin() + Cut), Memory.Num())) << "cut at " << Cut;
}

TEST_F(ScriptBytecode, ShortScriptSizeNeverReachesPastTheScript)
{
    // A stored size that lies: each operand must still fit, so a load either
    // fails or ends exactly on an expression boundary.
    const FCode Memory = EveryKind();
    const FBytes Stored = Save(Memory.Bytes);
    INT Boundaries = 0;
    // The reverse of the truncation test: all stored bytes are there but the script is too small.
    // The full size is left out because it is covered by the round trip.
    for (INT Size = 0; Size < Memory.Num(); Size++)
    {
        FBytes Loaded;
        if (Load(Stored, Size, &Loaded))
        {
            Boundaries++;
            EXPECT_EQ(Loaded, FBytes(Memory.Bytes.begin(), Memory.Bytes.begin() + Size)) << "size " << Size;
        }
    }
    // Guards against the loop passing because every short size fails; many sizes do end between
    // two expressions and must load.
    EXPECT_GT(Boundaries, 20);
}

// Feeds malformed stored code to Load, which must return false with the archive in error and the
// guard bytes intact, rather than crash or raise a fatal error.
TEST_F(ScriptBytecode, HostileCodeFailsTheLoad)
{
    // Each EX_Return takes one expression as its operand, so this nests 100000 deep. It is well
    // formed apart from that, so only a limit on depth can reject it before the recursion exhausts
    // the stack.
    FCode Deep;
    for (INT i = 0; i < 100000; i++)
        Deep.B(EX_Return);
    Deep.B(EX_Nothing);

    FCode NoEnd;            // parameters that never close
    NoEnd.B(0x70);
    for (INT i = 0; i < 50; i++)
        NoEnd.B(EX_IntOne);

    // MemorySize is the script's size in memory and is independent of Stored.size(). The object
    // operand row has complete stored bytes, 2 of them, but needs 1 + 4 = 5 in memory and gets 4.
    struct FCase { const char* What; FBytes Stored; INT MemorySize; };
    const FCase Cases[] = {
        { "nesting past the bound", Deep.Bytes, Deep.Num() },
        { "call without its end of parameters", NoEnd.Bytes, NoEnd.Num() },
        { "string without its zero", { 0x1F, 'a', 'b', 'c' }, 4 },
        { "16-bit string without its zero", { 0x34, 'a', 0, 'b', 0 }, 5 },
        { "16-bit string ending in half a character", { 0x34, 'a', 0, 0 }, 4 },
        { "label table without None", { 0x0C, 1, 5, 0, 0, 0, 2, 6, 0, 0, 0 }, 11 },
        { "label table cut inside a pair", { 0x0C, 1, 5, 0, 0, 0, 0, 0xFF }, 8 },
        { "name index outside the name map", { 0x21, 0x3F }, 5 },
        { "object index the package lacks", { 0x20, 0x05 }, 5 },
        { "bool variable over a non-variable", { 0x2D, 0x17 }, 2 },
        { "int constant past the end", { 0x1D, 1, 2, 3, 4 }, 4 },
        { "object operand past the end", { 0x20, 0x01 }, 4 },
        { "case value missing", { 0x0A, 0x01, 0x00 }, 3 },
    };
    for (const FCase& C : Cases)
        EXPECT_FALSE(Load(C.Stored, C.MemorySize)) << C.What;
}

// A token without an instruction raises a fatal error, unlike a bad operand, which only makes the
// load return false.
TEST_F(ScriptBytecode, TokensWithoutAnInstructionAreFatal)
{
    const BYTE Bad[] = { 0x03, EX_LineNumber, 0x2B, EX_RangeConst, 0x3A, 0x3F, EX_PointerConst, 0x48, 0x5F };
    for (const BYTE Token : Bad)
    {
        char Expected[32];
        // Two lowercase hex digits with a leading zero, matching the message: 0x03 gives "Bad expr
        // token 03".
        std::snprintf(Expected, sizeof(Expected), "Bad expr token %02x", (INT)Token);
        SCOPED_TRACE(Expected);
        // Four zero bytes follow the token, so the load cannot fail merely because the code ends
        // after it.
        EXPECT_FATAL(Expected, Load(FBytes{ Token, 0, 0, 0, 0 }, 5));
    }
}

} // namespace
