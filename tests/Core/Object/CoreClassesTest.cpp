// The Core's classes registered with their parents, within classes, config
// names and final flags; constants, enumerations and text buffers.
#include "ClassTestSupport.h"

namespace
{

// Checks that the Core's classes register with the expected parents, flags and names, and that
// constants, enumerations and text buffers survive a save and a load. The suite set-up registers
// the classes once, before any test body runs. The table test then takes each row, fetches its
// class object, registers it and compares the result field by field. The storage tests build a
// source and an empty target object and pass both through RoundTrip, which writes the one and
// reads the bytes back into the other.
class CoreClassesWorld : public ReflectionWorld
{
protected:
    // A static function hides the base's version instead of overriding it, so the base set-up has
    // to be called by name. googletest calls this once before the first test of the suite, not
    // before each test.
    static void SetUpTestSuite()
    {
        ReflectionWorld::SetUpTestSuite();
        RegisterCoreClasses();          // the object system is down: the class objects wait
    }
};

// One row of expected values. A null Parent means that the class has no superclass; the other
// strings are compared with registered names, which carry no U prefix.
struct FClassRow
{
    // The address of a static member function, not a class object: filling the table calls
    // nothing, and the class is fetched only when the loop reaches its row.
    UClass*   (*StaticClass)();
    const char* Name;
    const char* Parent;
    const char* Within;
    // Compared as a whole word, so an unexpected extra bit fails just as a missing one does.
    // Property and ByteProperty, for example, differ only in the lowest bit (0x8013 against
    // 0x8012).
    DWORD       FinalFlags;
};

// The Core's class table.
static const FClassRow CoreRows[] = {
    { &UObject::StaticClass, "Object", nullptr, "Object", 0x13 },
    { &UField::StaticClass, "Field", "Object", "Object", 0x13 },
    { &UStruct::StaticClass, "Struct", "Field", "Object", 0x12 },
    { &UState::StaticClass, "State", "Struct", "Object", 0x40012 },
    { &UClass::StaticClass, "Class", "State", "Package", 0x40012 },
    { &UFunction::StaticClass, "Function", "Struct", "State", 0x80012 },
    { &UConst::StaticClass, "Const", "Field", "Struct", 0x12 },
    { &UEnum::StaticClass, "Enum", "Field", "Struct", 0x12 },
    { &UTextBuffer::StaticClass, "TextBuffer", "Object", "Object", 0x12 },
    { &UPackage::StaticClass, "Package", "Object", "Object", 0x12 },
    { &ULinker::StaticClass, "Linker", "Object", "Object", 0x1A },
    { &ULinkerLoad::StaticClass, "LinkerLoad", "Linker", "Object", 0x1A },
    { &ULinkerSave::StaticClass, "LinkerSave", "Linker", "Object", 0x1A },
    { &UPackageMap::StaticClass, "PackageMap", "Object", "Object", 0x1A },
    { &USubsystem::StaticClass, "Subsystem", "Object", "Object", 0x1B },
    { &USystem::StaticClass, "System", "Subsystem", "Object", 0x1E },
    { &UCommandlet::StaticClass, "Commandlet", "Object", "Object", 0x3B },
    { &ULanguage::StaticClass, "Language", "Object", "Object", 0x1B },
    { &UExporter::StaticClass, "Exporter", "Object", "Object", 0x13 },
    { &UObjectExporterT3D::StaticClass, "ObjectExporterT3D", "Exporter", "Object", 0x12 },
    { &UFactory::StaticClass, "Factory", "Object", "Object", 0x13 },
    { &UTextBufferFactory::StaticClass, "TextBufferFactory", "Factory", "Object", 0x12 },
    { &UProperty::StaticClass, "Property", "Field", "Field", 0x8013 },
    { &UByteProperty::StaticClass, "ByteProperty", "Property", "Field", 0x8012 },
    { &UIntProperty::StaticClass, "IntProperty", "Property", "Field", 0x8012 },
    { &UBoolProperty::StaticClass, "BoolProperty", "Property", "Field", 0x28012 },
    { &UFloatProperty::StaticClass, "FloatProperty", "Property", "Field", 0x8012 },
    { &UNameProperty::StaticClass, "NameProperty", "Property", "Field", 0x8012 },
    { &UStrProperty::StaticClass, "StrProperty", "Property", "Field", 0x8012 },
    { &UPointerProperty::StaticClass, "PointerProperty", "Property", "Field", 0x8012 },
    { &UObjectProperty::StaticClass, "ObjectProperty", "Property", "Field", 0x18012 },
    { &UClassProperty::StaticClass, "ClassProperty", "ObjectProperty", "Field", 0x18012 },
    { &UDelegateProperty::StaticClass, "DelegateProperty", "Property", "Field", 0x8012 },
    { &UFixedArrayProperty::StaticClass, "FixedArrayProperty", "Property", "Field", 0x8012 },
    { &UArrayProperty::StaticClass, "ArrayProperty", "Property", "Field", 0x8012 },
    { &UMapProperty::StaticClass, "MapProperty", "Property", "Field", 0x8012 },
    { &UStructProperty::StaticClass, "StructProperty", "Property", "Field", 0x8012 },
};

TEST_F(CoreClassesWorld, CoreClassesRegisterWithTheirFinalFlags)
{
    // Most checks name the row in their message, because a failed EXPECT lets the loop go on to
    // the next class. Only the ASSERT on the default object ends the whole test.
    for (const FClassRow& Row : CoreRows)
    {
        UClass* const Class = Row.StaticClass();
        // The flags are read after this call, so the table has to hold the values a class has once
        // registered.
        RegisterTree(Class);
        EXPECT_EQ(Class->ClassFlags, Row.FinalFlags) << Row.Name;
        EXPECT_STREQ(Class->GetRegisterName(), Row.Name);
        // Only the Object row has a null Parent. Asking its superclass for a name would go through
        // a null pointer, so that row checks for the null itself.
        if (Row.Parent)
            EXPECT_STREQ(Class->GetSuperClass()->GetRegisterName(), Row.Parent) << Row.Name;
        else
            EXPECT_EQ(Class->GetSuperClass(), nullptr);
        EXPECT_STREQ(Class->ClassWithin->GetRegisterName(), Row.Within) << Row.Name;
        EXPECT_EQ(Class->ClassConfigName, FName("System")) << Row.Name;
        // Masking first means that the four bits of 0x04084004 must all be set, while other object
        // flags may have any value.
        EXPECT_EQ(Class->GetFlags() & 0x04084004u, 0x04084004u) << Row.Name;
        EXPECT_EQ(Class->GetClass(), UClass::StaticClass()) << Row.Name;
        // appStricmp gives 0 for equal names, so the condition is false only for
        // ObjectExporterT3D, which expects "Editor"; every other row expects "Core".
        EXPECT_STREQ(Class->GetRegisterPackage(), appStricmp(Row.Name, "ObjectExporterT3D") ? "Core" : "Editor");
        // Has to be an ASSERT: the next line calls through this pointer.
        ASSERT_NE(Class->GetDefaultObject(), nullptr) << Row.Name;
        EXPECT_EQ(Class->GetDefaultObject()->GetClass(), Class) << Row.Name;
    }
}

/*-----------------------------------------------------------------------------
    Constants, enumerations, text buffers.
-----------------------------------------------------------------------------*/

template<class T> void RoundTrip(T* Source, T* Target)
{
    // Both directions go through the object's own Serialize; only the archive differs. The reader
    // is given the bytes the writer collected, so the target sees exactly what the source stored.
    FRefByteArchive Writer(0, 1);
    Source->Serialize(Writer);
    FRefByteArchive Reader(1, 1, Writer.Bytes);
    Target->Serialize(Reader);
    EXPECT_FALSE(Reader.IsError());
    // Catches a load that reads less than was saved. Such a load raises no read error, but leaves
    // Pos short of the end.
    EXPECT_EQ(Reader.Pos, Writer.Bytes.size());
}

TEST_F(CoreClassesWorld, ConstantsAndEnumerationsKeepTheirStoredValues)
{
    UConst* const Const = Make<UConst>(CorePackage, "Greeting");
    // The quotes, inner ones included, are part of the value. They must come back unchanged,
    // neither stripped nor escaped.
    Const->Value = "\"Hello, \"world\"\"";
    UConst* const LoadedConst = Make<UConst>(CorePackage, "LoadedGreeting");
    RoundTrip(Const, LoadedConst);
    EXPECT_STREQ(*LoadedConst->Value, "\"Hello, \"world\"\"");

    UEnum* const Enum = NewEnum("EColour", 3);
    UEnum* const LoadedEnum = Make<UEnum>(CorePackage, "LoadedColour");
    RoundTrip(Enum, LoadedEnum);
    // Guards the indexing below: with fewer than three names, Names(2) would lie outside the
    // array.
    ASSERT_EQ(LoadedEnum->Names.Num(), 3);
    EXPECT_STREQ(*LoadedEnum->Names(1), "EColour_1");
    EXPECT_STREQ(*LoadedEnum->Names(2), "EColour_2");
    EXPECT_EQ(LoadedEnum->GetPropertiesSize(), 0);
}

TEST_F(CoreClassesWorld, TextBuffersAppendWhatIsLoggedAndStoreIt)
{
    UTextBuffer* const Buffer = Make<UTextBuffer>(CorePackage, "Log");
    Buffer->Serialize("", NAME_Log);
    EXPECT_EQ(Buffer->Text.Num(), 0);                // not even a terminator
    // Log and Logf both append to the same text with no line end or separator between them, so
    // "abc" and "def" give "abcdef".
    Buffer->Log("abc");
    Buffer->Logf("%s", "def");
    EXPECT_STREQ(*Buffer->Text, "abcdef");

    // Two different values, one of them negative, so that a skipped field, a swapped order or a
    // lost sign shows after loading.
    Buffer->Pos = 3;
    Buffer->Top = -7;
    UTextBuffer* const Loaded = Make<UTextBuffer>(CorePackage, "LoadedLog");
    RoundTrip(Buffer, Loaded);
    EXPECT_STREQ(*Loaded->Text, "abcdef");
    EXPECT_EQ(Loaded->Pos, 3);
    EXPECT_EQ(Loaded->Top, -7);
}

} // namespace
