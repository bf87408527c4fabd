// Exporters and factories: the "T3D" text block of an object (only values that
// differ from the class defaults), the choice of exporter, importing a text
// file through a factory, and properties set from a parameter text. Each
// scenario starts the object system in a fresh copy of this program.
#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include "Core.h"
#include "ErrorTrap.h"
#include "FreshProcess.h"
#include "HostFileManager.h"

// Members in declaration order, each declared as a property.
class UExportTestThing : public UObject
{
    // The object the tests export and fill from text. Its fields cover a plain number, a static
    // array, a string and an object reference, and each needs a matching property in
    // StaticConstructor to be seen by the exporter.
    DECLARE_CLASS(UExportTestThing, UObject, 0, Core)
    INT      Health;
    // The length must agree with the ArrayDim given to the Slots property below.
    INT      Slots[3];
    FString  Tag;
    UObject* Inline;        // written as a block of its own
    UExportTestThing() {}
    void StaticConstructor()
    {
        UClass* const Class = GetClass();
        new(Class, "Health") UIntProperty(EC_CppProperty, STRUCT_OFFSET(UExportTestThing, Health), "", 0);
        // The pointer is kept because the constructor call carries no array length; it is set on
        // the next line. The "Slots(2)=9" line in the export depends on it.
        UIntProperty* const SlotsProperty = new(Class, "Slots") UIntProperty(EC_CppProperty, STRUCT_OFFSET(UExportTestThing, Slots), "", 0);
        SlotsProperty->ArrayDim = 3;
        new(Class, "Tag") UStrProperty(EC_CppProperty, STRUCT_OFFSET(UExportTestThing, Tag), "", 0);
        new(Class, "Inline") UObjectProperty(EC_CppProperty, STRUCT_OFFSET(UExportTestThing, Inline), "",
                                             PropertyFlags_ExportObject, UObject::StaticClass());
        // Becomes the class default: a new object exports no Health line, while one with Health 5
        // or 1 does.
        Health = 100;
    }
};

class UExportTestDerived : public UExportTestThing
{
    // Adds no members of its own. It exists so that an exporter can match through a parent class.
    DECLARE_CLASS(UExportTestDerived, UExportTestThing, 0, Core)
    UExportTestDerived() {}
};

// Handles the test class only, for every type.
class UExportTestExporter : public UExporter
{
    DECLARE_CLASS(UExportTestExporter, UExporter, 0, Core)
    UExportTestExporter() {}
    void StaticConstructor()
    {
        // Objects of derived classes are covered as well, which is how UExportTestDerived gets
        // this exporter.
        SupportedClass = UExportTestThing::StaticClass();
        Formats.AddItem(FString("*"));
    }
    // Ignores the type and writes one line with the object's name and the indent, so the output
    // shows both which exporter ran and which indent reached it.
    UBOOL ExportText(UObject* Object, const TCHAR* Type, FOutputDevice& Ar, FFeedbackContext* Warn) override
    {
        Ar.Logf("special %s %i", Object->GetName(), TextIndent);
        return 1;
    }
};

IMPLEMENT_CLASS(UExportTestThing)
IMPLEMENT_CLASS(UExportTestDerived)
IMPLEMENT_CLASS(UExportTestExporter)

namespace
{

// Start-up changes every table: each scenario runs in a new process of this program.
template<class F> void InFreshObjectSystem(F Body)
{
    // The special exporter is not touched here. It accepts every type for UExportTestThing, so it
    // would take over the exports that expect ordinary T3D blocks; the test that needs it
    // registers it.
    RunInFreshProcess([&] {
        StartObjectSystem();
        UExportTestThing::StaticClass();
        UExportTestDerived::StaticClass();
        Body();
    });
}

template<class T> T* NewObject(const char* Name, UObject* Outer = nullptr)
{
    // Without an outer the object goes into the transient package, which is why exported
    // references read 'Transient.Inner'.
    return (T*)UObject::StaticConstructObject(T::StaticClass(), Outer ? Outer : UObject::GetTransientPackage(),
                                              FName(Name, FNAME_Add), 0, nullptr, GError);
}

std::string ExportT3D(UObject* Obj, const char* Type = "T3D", INT Indent = 0)
{
    // The device collects the text in memory. Returning a std::string copies it out before the
    // device goes away.
    FStringOutputDevice Out;
    UExporter::ExportToOutputDevice(Obj, nullptr, Out, Type, Indent);
    return *Out;
}

INT CountObjectsOf(UClass* Class)
{
    INT Count = 0;
    for (FObjectIterator It(Class); It; ++It)
        Count++;
    return Count;
}

} // namespace

TEST(ExportImport, T3DBlockListsOnlyValuesThatDifferFromTheDefaults)
{
    InFreshObjectSystem([] {
        UExportTestThing* const Thing = NewObject<UExportTestThing>("Thing");
        // With every value at its default, only the Begin and End lines remain.
        EXPECT_EQ(ExportT3D(Thing), "Begin Object Class=ExportTestThing Name=Thing\r\nEnd Object\r\n");

        Thing->Health = 5;
        // Elements are compared one by one: 0 and 1 still match the defaults, so only "Slots(2)=9"
        // is written, with a zero-based index.
        Thing->Slots[2] = 9;
        Thing->Tag = "Blue";
        const char* const Types[] = { "T3D", "t3d", "T3d" };
        // Type names match whatever their case. With indent 2 the Begin and End lines start after
        // two spaces and the values after five, the indent plus three.
        for (const char* Type : Types)
            EXPECT_EQ(ExportT3D(Thing, Type, 2),
                      "  Begin Object Class=ExportTestThing Name=Thing\r\n"
                      "     Tag=\"Blue\"\r\n"          // field order: natively declared properties come last first
                      "     Slots(2)=9\r\n"
                      "     Health=5\r\n"
                      "  End Object\r\n") << Type;
        // Exporters made for one call are gone after it.
        EXPECT_EQ(CountObjectsOf(UExporter::StaticClass()), 0);
    });
}

TEST(ExportImport, InlineSubobjectIsWrittenOnceAsANestedBlockBeforeItsLine)
{
    InFreshObjectSystem([] {
        UExportTestThing* const Outer = NewObject<UExportTestThing>("Outer");
        UExportTestThing* const Inner = NewObject<UExportTestThing>("Inner");
        // Differs from the default of 100, so the nested block has a line to show.
        Inner->Health = 1;
        Outer->Inline = Inner;
        const std::string Text = ExportT3D(Outer);
        // The nested block is indented by four and its value by seven. The reference line follows
        // at the outer object's own three spaces and ends with an additional blank line.
        EXPECT_EQ(Text,
                  "Begin Object Class=ExportTestThing Name=Outer\r\n"
                  "    Begin Object Class=ExportTestThing Name=Inner\r\n"
                  "       Health=1\r\n"
                  "    End Object\r\n"
                  "   Inline=ExportTestThing'Transient.Inner'\r\n\r\n"
                  "End Object\r\n");
        // The export leaves this flag on the subobject. It outlasts the call, so the next export
        // of the same object behaves differently.
        EXPECT_TRUE(Inner->GetFlags() & ObjectFlags_TagImport);
        // Already tagged: only the reference line this time.
        EXPECT_EQ(ExportT3D(Outer).find("Begin Object Class=ExportTestThing Name=Inner"), std::string::npos);
    });
}

TEST(ExportImport, ClosestSupportedClassWinsAndUnknownTypesOnlyWarn)
{
    InFreshObjectSystem([] {
        UExportTestExporter::StaticClass();
        // Both exporters can handle this object: one through UExportTestThing, the other through
        // UObject. The first is nearer in the class chain and wins.
        UExportTestDerived* const Derived = NewObject<UExportTestDerived>("Derived");
        EXPECT_EQ(ExportT3D(Derived, "T3D", 4), "special Derived 4");
        EXPECT_EQ(ExportT3D(Derived, "anything"), "special Derived 0");
        // Objects outside the special exporter's class still get the general one.
        EXPECT_EQ(ExportT3D(UObject::GetTransientPackage()).rfind("Begin Object Class=Package Name=Transient", 0), 0u);

        // A found exporter carries its class's settings, formats included.
        UExporter* const Found = UExporter::FindExporter(UObject::GetTransientPackage(), "T3D");
        // The checks below read through Found, so a null has to end the test here.
        ASSERT_NE(Found, nullptr);
        EXPECT_EQ(Found->GetClass(), UObjectExporterT3D::StaticClass());
        EXPECT_EQ(Found->SupportedClass, UObject::StaticClass());
        ASSERT_EQ(Found->Formats.Num(), 1);
        EXPECT_STREQ(*Found->Formats(0), "T3D");
        // The caller owns the exporter it was given. The line after this one then checks that
        // deleting it left the class default's format list intact, so the two do not share
        // storage.
        delete Found;
        EXPECT_STREQ(*((UExporter*)UObjectExporterT3D::StaticClass()->GetDefaultObject())->Formats(0), "T3D");

        FWarnCapture Warn;
        // Neither exporter fits: the special one takes any type but not a package, the general one
        // takes a package but only as T3D. The result is an empty text and one warning.
        EXPECT_EQ(ExportT3D(UObject::GetTransientPackage(), "OBJ"), "");
        ASSERT_EQ(Warn.Num(), 1u);
        EXPECT_EQ(Warn.Lines[0].Text, "No OBJ exporter found for Package Transient");
    });
}

TEST(ExportImport, TextFileImportsAsATextBufferThroughTheFactory)
{
    InFreshObjectSystem([] {
        FHostFileScope Files;
        FWarnCapture Warn;
        ASSERT_TRUE(appSaveStringToFile(FString("first line\r\nsecond line\r\n"), "Script.txt"));
        UTextBuffer* const Buffer = (UTextBuffer*)UFactory::StaticImportObject(
            nullptr, UTextBuffer::StaticClass(), UObject::GetTransientPackage(), FName("Script", FNAME_Add), 0, "Script.txt");
        ASSERT_NE(Buffer, nullptr);
        // The cast above checks nothing at run time, so the class is verified here.
        EXPECT_TRUE(Buffer->IsA(UTextBuffer::StaticClass()));
        EXPECT_STREQ(Buffer->GetName(), "Script");
        // Both line ends arrive as \r\n, so the import neither converts nor trims the text.
        EXPECT_STREQ(*Buffer->Text, "first line\r\nsecond line\r\n");
        EXPECT_EQ(Warn.Num(), 0u);
        // Factories made for one call are gone after it.
        EXPECT_EQ(CountObjectsOf(UFactory::StaticClass()), 0);

        // An empty file gives an empty text.
        FArchive* const Empty = GFileManager->CreateFileWriter("Empty.txt", 0, GNull);
        ASSERT_NE(Empty, nullptr);
        // Deleting the writer closes the file. As nothing was written, it has zero length.
        delete Empty;
        UTextBuffer* const EmptyBuffer = (UTextBuffer*)UFactory::StaticImportObject(
            nullptr, UTextBuffer::StaticClass(), UObject::GetTransientPackage(), FName("Empty", FNAME_Add), 0, "Empty.txt");
        ASSERT_NE(EmptyBuffer, nullptr);
        EXPECT_EQ(EmptyBuffer->Text.Len(), 0);
    });
}

TEST(ExportImport, ImportFailuresReportNoFindImport)
{
    InFreshObjectSystem([] {
        FHostFileScope Files;
        FWarnCapture Warn;
        // 404 characters, longer than common file systems allow for one name. The string must
        // outlive Cases, which keeps only a pointer to its characters.
        const std::string LongName = std::string(400, 'x') + ".txt";
        struct { const char* Name; } Cases[] = { { "Missing.txt" }, { "" }, { LongName.c_str() } };
        for (const auto& Case : Cases)
        {
            // Drops the previous case's warning, so the count of exactly one holds for each name
            // by itself.
            Warn.Clear();
            EXPECT_EQ(UFactory::StaticImportObject(nullptr, UTextBuffer::StaticClass(), UObject::GetTransientPackage(),
                                                   NAME_None, 0, Case.Name), nullptr);
            // An ASSERT, because the check after it reads the first captured line.
            ASSERT_EQ(Warn.Num(), 1u) << Case.Name;
            // No localisation files here: the text falls back to its key.
            EXPECT_NE(Warn.Lines[0].Text.find("NoFindImport"), std::string::npos) << Warn.Lines[0].Text;
        }
        // A failed import must clean up its factory just as a successful one does.
        EXPECT_EQ(CountObjectsOf(UFactory::StaticClass()), 0);
    });
}

TEST(ExportImport, ParseParmsSetsNamedPropertiesButNeverTheObjectBases)
{
    InFreshObjectSystem([] {
        UExportTestThing* const Thing = NewObject<UExportTestThing>("Parms");
        // The two known names are set, each converted to its property's type. Unknown matches no
        // property and is passed over without stopping the rest.
        Thing->ParseParms("Health=50 Tag=Red Unknown=3");
        EXPECT_EQ(Thing->Health, 50);
        EXPECT_STREQ(*Thing->Tag, "Red");
        EXPECT_EQ(Thing->Slots[0], 0);
        // A null text is accepted and changes nothing: Health keeps the 50 set before.
        Thing->ParseParms(nullptr);
        EXPECT_EQ(Thing->Health, 50);
    });
}
