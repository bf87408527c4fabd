// The name and string property kinds: text forms standing alone and as
// delimited items, bounded imports, case rules, and copying, comparing and
// releasing the characters a string owns.
#include "PropertyTestSupport.h"

namespace
{

/*-----------------------------------------------------------------------------
    Name.
-----------------------------------------------------------------------------*/

TEST_F(PropertyWorld, NameExportQuotesOnlyDelimitedNames)
{
    UNameProperty* const Name = Linked<UNameProperty>("Tag");
    FName Value("Hero", FNAME_Add);
    EXPECT_EQ(Export(Name, (BYTE*)&Value), "Hero");
    EXPECT_EQ(Export(Name, (BYTE*)&Value, PortFlags_Delimited), "\"Hero\"");
    Value = NAME_None;
    EXPECT_EQ(Export(Name, (BYTE*)&Value), "None");
    // NAME_None has two forms: plain export spells it out, while the delimited one writes nothing
    // at all, not even an empty pair of quotes.
    EXPECT_EQ(Export(Name, (BYTE*)&Value, PortFlags_Delimited), "");
}

TEST_F(PropertyWorld, NameImportAddsNamesAndIgnoresCase)
{
    UNameProperty* const Name = Linked<UNameProperty>("Tag");
    // Adding the mixed-case spelling first matters: the all-capitals import below must resolve to
    // this entry and so give back this spelling, not the one in its own text.
    const FName Existing("PropertyTextHero", FNAME_Add);

    struct FCase { const char* Text; const char* Expected; INT Consumed; };
    // Consumed counts source characters, quotes included. The first token stops at the blank after
    // 16. The second keeps its underscore and hyphen and stops at the comma after 18. The quoted
    // one holds 19 characters plus 2 quotes, making 21, and leaves the closing parenthesis unread.
    const FCase Cases[] = {
        {"PROPERTYTEXTHERO rest", "PropertyTextHero", 16},
        {"PropertyText_New-1,x", "PropertyText_New-1", 18},
        {"\"PropertyText Quoted\")", "PropertyText Quoted", 21},
        {"None", "None", 4},
    };
    for (const FCase& C : Cases)
    {
        // Starting from a real name means the None row passes only if the import actually writes
        // NAME_None.
        FName Value = NAME_Core;
        const TCHAR* const After = Name->ImportText(C.Text, (BYTE*)&Value, 0);
        // Null signals a failed import, and the subtraction below needs a pointer into C.Text, so
        // the test stops here instead of carrying on.
        ASSERT_NE(After, nullptr) << C.Text;
        EXPECT_STREQ(*Value, C.Expected) << C.Text;
        EXPECT_EQ(After - C.Text, C.Consumed) << C.Text;
    }

    FName Value = NAME_None;
    Name->ImportText("propertytexthero", (BYTE*)&Value, 0);
    EXPECT_EQ(Value, Existing);
    EXPECT_TRUE(Name->Identical(&Value, &Existing));
    Value = NAME_None;
    // A null second operand stands for the empty value, so NAME_None is identical to it.
    EXPECT_TRUE(Name->Identical(&Value, nullptr));
    EXPECT_FALSE(Name->HasValue((BYTE*)&Value));
}

TEST_F(PropertyWorld, NameImportOfOverLongOrBrokenTokensFailsCleanly)
{
    UNameProperty* const Name = Linked<UNameProperty>("Tag");
    const std::string TooLong(5000, 'n');
    // The quote is opened but never closed, so the text ends before the token does.
    const std::string Unclosed = "\"" + std::string(300, 'q');
    for (const std::string& Bad : {TooLong, Unclosed})
    {
        // A failed import must leave the old value alone; NAME_Core would show any partial write.
        FName Value = NAME_Core;
        EXPECT_EQ(Name->ImportText(Bad.c_str(), (BYTE*)&Value, 0), nullptr);
        EXPECT_EQ(Value, NAME_Core);
    }
    // Longer than a name can hold but within the token limit: still a name.
    const std::string Long = "PropertyTextLong" + std::string(200, 'x');
    // The text is 16 + 200 = 216 characters. The returned pointer must reach its end, so the whole
    // token is consumed even though the name cannot hold it all.
    FName Value = NAME_None;
    EXPECT_EQ(Name->ImportText(Long.c_str(), (BYTE*)&Value, 0), Long.c_str() + Long.size());
    EXPECT_TRUE(Name->HasValue((BYTE*)&Value));
}

TEST_F(PropertyWorld, NameCopyClearAndArchiveForm)
{
    UNameProperty* const Name = Linked<UNameProperty>("Tags", 0, 3);
    FName Src[3] = {NAME_Core, NAME_Engine, NAME_None};
    // The property has three elements and this array four. The last is a guard that shows a copy
    // running past the end, and the first three differ from Src so that a skipped element is
    // noticed.
    FName Dest[4] = {NAME_None, NAME_None, NAME_Core, NAME_Engine};
    Name->CopyCompleteValue(Dest, Src);
    for (INT i = 0; i < 3; i++)
        EXPECT_EQ(Dest[i], Src[i]);
    EXPECT_EQ(Dest[3], NAME_Engine);
    Name->ClearValue((BYTE*)&Dest[0]);
    EXPECT_EQ(Dest[0], NAME_None);

    // Element and network forms both go through the archive's name operator.
    FPropByteArchive Writer(0, 1);
    Name->SerializeItem(Writer, &Src[1], 0);
    Name->NetSerializeItem(Writer, nullptr, &Src[1]);
    // Both calls append to one buffer, so the same four bytes appear twice: the name's value in
    // the first byte, then three zeros.
    EXPECT_EQ(Writer.Bytes, (FPropBytes{NAME_Engine, 0, 0, 0, NAME_Engine, 0, 0, 0}));
}

/*-----------------------------------------------------------------------------
    String.
-----------------------------------------------------------------------------*/

TEST_F(PropertyWorld, StringExportQuotesDelimitedValuesWithoutEscaping)
{
    UStrProperty* const Str = Linked<UStrProperty>("Title");
    struct FCase { const char* Value; INT PortFlags; const char* Expected; };
    // An empty value gives no quotes even when delimited, and inner quotes pass through bare, with
    // no backslash added.
    const FCase Cases[] = {
        {"a b", 0, "a b"},
        {"", 0, ""},
        {"", PortFlags_Delimited, ""},
        {"a b", PortFlags_Delimited, "\"a b\""},
        {"say \"hi\"", PortFlags_Delimited, "\"say \"hi\"\""},
    };
    for (const FCase& C : Cases)
    {
        FString Value(C.Value);
        EXPECT_EQ(Export(Str, (BYTE*)&Value, C.PortFlags), C.Expected) << C.Value;
    }
    // Export grows its string: no fixed buffer limits a long value.
    FString Long(std::string(10000, 'L').c_str());
    // 10000 characters plus the two enclosing quotes.
    EXPECT_EQ(Export(Str, (BYTE*)&Long, PortFlags_Delimited).size(), 10002u);
}

TEST_F(PropertyWorld, StringImportStandingAloneTakesTheWholeText)
{
    UStrProperty* const Str = Linked<UStrProperty>("Title");
    FString Value("old");
    const char* const Text = "a, \"b\" c";
    // The result is the start of the text, not its end, although everything was taken. Callers
    // cannot use it to measure what a standalone import consumed.
    EXPECT_EQ(Str->ImportText(Text, (BYTE*)&Value, 0), Text);
    EXPECT_STREQ(*Value, Text);
}

TEST_F(PropertyWorld, StringImportDelimitedReadsOneToken)
{
    UStrProperty* const Str = Linked<UStrProperty>("Title");
    struct FCase { const char* Text; const char* Expected; INT Consumed; };
    // Leading blanks count as consumed: 2 blanks plus the 5 characters of the quoted token make 7.
    // An escaped quote takes 2 source characters but stores 1, so 6 are read for a 3-character
    // value. Empty text succeeds with 0 consumed.
    const FCase Cases[] = {
        {"abc,def ghi", "abc,def", 7},          // a bare token stops at a blank, not a comma
        {"  \"x y\" z", "x y", 7},
        {"\"a\\\"b\"", "a\"b", 6},
        {"", "", 0},
        {"\"\"", "", 2},
    };
    for (const FCase& C : Cases)
    {
        // The old content must be replaced even by the two rows that yield an empty string.
        FString Value("old");
        const TCHAR* const After = Str->ImportText(C.Text, (BYTE*)&Value, PortFlags_Delimited);
        ASSERT_NE(After, nullptr) << C.Text;
        EXPECT_STREQ(*Value, C.Expected) << C.Text;
        EXPECT_EQ(After - C.Text, C.Consumed) << C.Text;
    }
    // A delimited export of a string holding a quote does not read back as one token.
    FString Quoted("say \"hi\" now"), Back;
    // Import understands a backslash before a quote but export writes none, so the bare quote
    // before hi closes the token early.
    const std::string Text = Export(Str, (BYTE*)&Quoted, PortFlags_Delimited);
    Str->ImportText(Text.c_str(), (BYTE*)&Back, PortFlags_Delimited);
    EXPECT_STRNE(*Back, *Quoted);
}

// A token longer than any formatted line is read whole, and what follows
// it is left to the enclosing text: a cut one would hand it its rest.
TEST_F(PropertyWorld, StringImportOfAnOverLongTokenReadsItWhole)
{
    UStrProperty* const Str = Linked<UStrProperty>("Title");
    for (const std::string& Text : {std::string(9000, 'b'), "\"" + std::string(9000, 'q') + "\" tail"})
    {
        FString Value;
        const TCHAR* const After = Str->ImportText(Text.c_str(), (BYTE*)&Value, PortFlags_Delimited);
        ASSERT_NE(After, nullptr);
        // The enclosing quotes are not part of the value, so both texts give the same length.
        EXPECT_EQ(Value.Len(), 9000);
        EXPECT_STREQ(After, Text[0] == '"' ? " tail" : "");
    }
}

TEST_F(PropertyWorld, StringCompareIsCaseSensitiveAndEmptyMatchesNull)
{
    UStrProperty* const Str = Linked<UStrProperty>("Title");
    FString A("Hello"), B("hello"), Empty;
    EXPECT_FALSE(Str->Identical(&A, &B));
    EXPECT_TRUE(Str->Identical(&A, &A));
    EXPECT_TRUE(Str->Identical(&Empty, nullptr));
    EXPECT_FALSE(Str->Identical(&A, nullptr));

    FString TerminatorOnly;
    ((FArray&)TerminatorOnly).AddZeroed(1, 1);      // count 1: just the NUL
    // The array count is 1 here, yet there are no characters. Counts 0 and 1 must both be treated
    // as empty.
    EXPECT_FALSE(Str->HasValue((BYTE*)&TerminatorOnly));
    EXPECT_TRUE(Str->Identical(&TerminatorOnly, nullptr));
    EXPECT_TRUE(Str->HasValue((BYTE*)&A));
}

TEST_F(PropertyWorld, StringCopiesOwnTheirCharacters)
{
    UStrProperty* const Str = Linked<UStrProperty>("Titles", 0, 3);
    FString Src[3] = {FString("one"), FString(""), FString("three")};
    FString Dest[3] = {FString("x"), FString("y"), FString("z")};
    Str->CopyCompleteValue(Dest, Src);
    for (INT i = 0; i < 3; i++)
    {
        EXPECT_STREQ(*Dest[i], *Src[i]);
        // Empty strings are left out because both sides may have a null buffer, and the pointers
        // would then be equal.
        if (Src[i].Len())
        {
            EXPECT_NE(Dest[i].GetData(), Src[i].GetData());
        }
    }
    Src[0] = "changed";
    EXPECT_STREQ(*Dest[0], "one");
    // Copying a value onto itself must keep its characters; releasing the destination before
    // reading the source would lose them.
    Str->CopySingleValue(&Dest[2], &Dest[2]);
    EXPECT_STREQ(*Dest[2], "three");
}

TEST_F(PropertyWorld, StringDestroyAndClearReleaseTheBuffer)
{
    UStrProperty* const Str = Linked<UStrProperty>("Titles", 0, 2);
    FString Values[2] = {FString("first"), FString("second")};
    // One call covers both elements, since the property's array dimension is 2.
    Str->DestroyValue(Values);
    for (const FString& Value : Values)
    {
        // Pointer, count and capacity must all be reset. The second destroy, and the strings' own
        // destructors at the end of the test, would otherwise free the same buffer again.
        EXPECT_EQ(Value.GetData(), nullptr);
        EXPECT_EQ(Value.Num(), 0);
        EXPECT_EQ(Value.ArrayMax, 0);
    }
    Str->DestroyValue(Values);          // a second destroy finds nothing to free

    FString One("one");
    Str->ClearValue((BYTE*)&One);
    EXPECT_EQ(One.GetData(), nullptr);

    // Never linked: offset and size 0, so nothing was constructed to destroy.
    UStrProperty* const Unlinked = NewProperty<UStrProperty>(NewStruct("UnlinkedOwner"), "Unlinked");
    FString Kept("kept");
    Unlinked->DestroyValue(&Kept);
    // The string still owns its buffer, which its own destructor releases.
    EXPECT_STREQ(*Kept, "kept");
}

TEST_F(PropertyWorld, StringArchiveAndNetFormsRoundTrip)
{
    UStrProperty* const Str = Linked<UStrProperty>("Title");
    FString Value("net text");
    FPropByteArchive Writer(0, 1);
    Str->SerializeItem(Writer, &Value, 0);
    const size_t ItemBytes = Writer.Bytes.size();
    Str->NetSerializeItem(Writer, nullptr, &Value);
    ASSERT_EQ(Writer.Bytes.size(), 2 * ItemBytes);
    // The first half came from SerializeItem and the second from NetSerializeItem; equal halves
    // show that the two forms match byte for byte.
    EXPECT_TRUE(std::equal(Writer.Bytes.begin(), Writer.Bytes.begin() + ItemBytes, Writer.Bytes.begin() + ItemBytes));

    // The reader gets both forms back to back, so each call below must consume exactly its own
    // half for the next to start in the right place.
    FPropByteArchive Reader(1, 1, Writer.Bytes);
    FString First, Second;
    Str->SerializeItem(Reader, &First, 0);
    Str->NetSerializeItem(Reader, nullptr, &Second);
    EXPECT_FALSE(Reader.IsError());
    EXPECT_STREQ(*First, "net text");
    EXPECT_STREQ(*Second, "net text");
}

} // namespace
