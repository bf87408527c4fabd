/*=============================================================================
    PackageTestSupport.h: package files built in memory, table by table, for
    the loader tests, the fuzzer's seeds and the benchmark.

    FTestPackage collects names, imports and exports and lays them out the
    way the writer does: summary, names, export data, imports, exports, then
    the summary again with the real counts and offsets. Object references
    inside export data are the stored form (0 none, i+1 export, -i-1 import).

    UPkgTestObject is a native class filed under Core whose data is the
    object base's part, an INT and one object reference; it logs each read
    and post-load so tests can see the order.
=============================================================================*/
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Core.h"
#include "ByteArchive.h"
#include "MemoryFileManager.h"

class UPkgTestObject : public UObject
{
    DECLARE_CLASS(UPkgTestObject, UObject, 0, Core)
    UPkgTestObject() {}

    INT      Value = 0;
    UObject* Ref = nullptr;

    static inline std::vector<std::string> Events;
    static inline UBOOL bLogEvents = 1;

    void Serialize(FArchive& Ar) override
    {
        Super::Serialize(Ar);
        Ar << Value << Ref;
        if (Ar.IsLoading() && bLogEvents)
            Events.push_back(std::string("load ") + GetName());
    }
    void PostLoad() override
    {
        Super::PostLoad();
        if (bLogEvents)
            Events.push_back(std::string("post ") + GetName());
    }
};

// Writes into a byte vector; names and references as a package stores them.
class FTestPackageWriter : public TMemoryArchive<std::vector<BYTE>>
{
public:
    std::vector<std::string>* Names = nullptr;      // names are looked up (and added) here
    std::vector<DWORD>* NameFlags = nullptr;

    explicit FTestPackageWriter(std::vector<BYTE>& InBytes) : TMemoryArchive(InBytes, 0) {}

    INT NameIndex(const char* Text)
    {
        for (size_t i = 0; i < Names->size(); i++)
            if ((*Names)[i] == Text)
                return (INT)i;
        Names->push_back(Text);
        NameFlags->push_back(ObjectFlags_LoadContextFlags);
        return (INT)Names->size() - 1;
    }
    FArchive& operator<<(FName& Name) override
    {
        INT Index = NameIndex(*Name);
        return *this << AR_INDEX(Index);
    }
    // Test data carries stored references disguised as pointers (see Ref()).
    FArchive& operator<<(UObject*& Object) override
    {
        INT Index = (INT)(PTRINT)Object;
        return *this << AR_INDEX(Index);
    }
};

// A stored object reference in the disguise FTestPackageWriter understands.
inline UObject* StoredRef(INT Ref) { return (UObject*)(PTRINT)Ref; }

// Reads from a byte vector, for checking stored forms.
class FTestBytesReader : public FByteVectorArchive
{
public:
    explicit FTestBytesReader(const std::vector<BYTE>& InBytes) : FByteVectorArchive(1, 1, InBytes) {}
};

class FTestPackage
{
public:
    struct FImport { std::string ClassPackage, ClassName; INT Outer; std::string Name; };
    struct FExport { std::string Name; INT Class, Super, Outer; DWORD Flags; std::vector<BYTE> Data; };

    INT   FileVersion = (PACKAGE_FILE_VERSION_LICENSEE << 16) | PACKAGE_FILE_VERSION;
    DWORD PackageFlags = 0;
    std::vector<std::string> Names { "None" };
    std::vector<DWORD>       NameFlags { ObjectFlags_LoadContextFlags };
    std::vector<FImport>     Imports;
    std::vector<FExport>     Exports;
    // Where each export's data landed, after Build.
    std::vector<INT>         DataOffsets;
    INT ImportOffset = 0, ExportOffset = 0, NameOffset = 0;
    // When set, the export data is laid out in this order of export indices.
    std::vector<INT> DataOrder;
    // The summary's generations, oldest first; when empty, one of the full counts.
    std::vector<FGenerationInfo> Generations;
    FGuid Guid;

    static constexpr DWORD DefaultFlags = ObjectFlags_Public | ObjectFlags_LoadForClient | ObjectFlags_LoadForServer
                                        | ObjectFlags_LoadForEdit | ObjectFlags_Standalone;

    // Returns the stored reference of the new import (-i-1).
    INT Import(const char* ClassPackage, const char* ClassName, INT Outer, const char* Name)
    {
        Imports.push_back({ ClassPackage, ClassName, Outer, Name });
        return -(INT)Imports.size();
    }
    // Returns the stored reference of the new export (i+1).
    INT Export(const char* Name, INT Class, INT Outer, std::vector<BYTE> Data, DWORD Flags = DefaultFlags, INT Super = 0)
    {
        Exports.push_back({ Name, Class, Super, Outer, Flags, std::move(Data) });
        return (INT)Exports.size();
    }
    // The class import of UPkgTestObject (and the Core package import).
    INT TestClass()
    {
        if (TestClassRef)
            return TestClassRef;
        const INT Core = Import("Core", "Package", 0, "Core");
        return TestClassRef = Import("Core", "Class", Core, "PkgTestObject");
    }
    // The data a UPkgTestObject stores, written by the object's own Serialize.
    std::vector<BYTE> TestData(INT Value, INT Ref)
    {
        std::vector<BYTE> Data;
        FTestPackageWriter Writer(Data);
        Writer.Names = &Names;
        Writer.NameFlags = &NameFlags;
        UPkgTestObject* const Scratch = ConstructObject<UPkgTestObject>(UPkgTestObject::StaticClass());
        Scratch->Value = Value;
        Scratch->Ref = StoredRef(Ref);
        Scratch->Serialize(Writer);
        Scratch->Ref = nullptr;
        return Data;
    }
    // Raw bytes for classes without data of their own.
    static std::vector<BYTE> Bytes(std::initializer_list<BYTE> List) { return std::vector<BYTE>(List); }

    std::string Build()
    {
        std::vector<BYTE> Out;
        FTestPackageWriter Writer(Out);
        Writer.Names = &Names;
        Writer.NameFlags = &NameFlags;
        for (const FImport& I : Imports)
        {
            Writer.NameIndex(I.ClassPackage.c_str());
            Writer.NameIndex(I.ClassName.c_str());
            Writer.NameIndex(I.Name.c_str());
        }
        for (const FExport& E : Exports)
            Writer.NameIndex(E.Name.c_str());

        FPackageFileSummary Summary;
        Summary.Tag = PACKAGE_FILE_TAG;
        Summary.FileVersion = FileVersion;
        Summary.PackageFlags = PackageFlags;
        Summary.Guid = Guid;
        if (Generations.empty())
            Summary.Generations.AddItem(FGenerationInfo((INT)Exports.size(), (INT)Names.size()));
        for (const FGenerationInfo& Generation : Generations)
            Summary.Generations.AddItem(Generation);
        Writer << Summary;

        NameOffset = Writer.Tell();
        for (size_t i = 0; i < Names.size(); i++)
        {
            FString Text(Names[i].c_str());
            DWORD Flags = NameFlags[i];
            Writer << Text << Flags;
        }
        DataOffsets.assign(Exports.size(), 0);
        for (size_t k = 0; k < Exports.size(); k++)
        {
            const size_t i = DataOrder.empty() ? k : (size_t)DataOrder[k];
            DataOffsets[i] = Writer.Tell();
            if (!Exports[i].Data.empty())
                Writer.Serialize((void*)Exports[i].Data.data(), (INT)Exports[i].Data.size());
        }
        ImportOffset = Writer.Tell();
        for (const FImport& I : Imports)
        {
            INT ClassPackage = Writer.NameIndex(I.ClassPackage.c_str());
            INT ClassName = Writer.NameIndex(I.ClassName.c_str());
            INT Outer = I.Outer;
            INT Name = Writer.NameIndex(I.Name.c_str());
            Writer << AR_INDEX(ClassPackage) << AR_INDEX(ClassName) << Outer << AR_INDEX(Name);
        }
        ExportOffset = Writer.Tell();
        for (size_t i = 0; i < Exports.size(); i++)
        {
            const FExport& E = Exports[i];
            INT Class = E.Class, Super = E.Super, Outer = E.Outer;
            INT Name = Writer.NameIndex(E.Name.c_str());
            DWORD Flags = E.Flags;
            INT Size = (INT)E.Data.size(), Offset = DataOffsets[i];
            Writer << AR_INDEX(Class) << AR_INDEX(Super) << Outer << AR_INDEX(Name) << Flags << AR_INDEX(Size);
            if (Size)
                Writer << AR_INDEX(Offset);
        }
        Summary.NameCount = (INT)Names.size();
        Summary.NameOffset = NameOffset;
        Summary.ImportCount = (INT)Imports.size();
        Summary.ImportOffset = ImportOffset;
        Summary.ExportCount = (INT)Exports.size();
        Summary.ExportOffset = ExportOffset;
        Writer.Seek(0);
        Writer << Summary;
        return std::string((const char*)Out.data(), Out.size());
    }

private:
    INT TestClassRef = 0;
};

// Files held in memory; packages live under "../System/<Name>.u". Nothing
// touches the disk, for the fuzzer and the benchmark.
class FMemoryPackageFiles : public FMemoryFileManager
{
public:
    FMemoryPackageFiles() { DefaultDirectory = "../System"; }
    void Put(const std::string& Name, std::string Bytes) { Files["../System/" + Name + ".u"] = std::move(Bytes); }
};

// Devices that drop everything, for runs that must not print or grow.
class FQuietFeedback : public FFeedbackContext
{
public:
    void Serialize(const TCHAR*, EName) override {}
    INT YesNof(const TCHAR*, ...) override { return 1; }
    void BeginSlowTask(const TCHAR*, UBOOL) override {}
    void EndSlowTask() override {}
    UBOOL StatusUpdatef(INT, INT, const TCHAR*, ...) override { return 1; }
    void SetContext(FContextSupplier*) override {}
};

class FQuietLog : public FOutputDevice
{
public:
    void Serialize(const TCHAR*, EName) override {}
};

// Starts the object system with UPkgTestObject registered, loads sorted, and
// packages found as "../System/*.u"; the caller supplies the files.
inline void StartPackageObjectSystem()
{
    UPkgTestObject::StaticClass();
    FName::StaticInit();
    UObject::StaticInit();
    UObject::GSortBeforeLoading = 1;
    GPackageSearchPaths.Empty();
    GPackageSearchPaths.AddItem(FString("../System/*.u"));
}

// Starts a quiet object system whose packages are the "*.u" files of Files,
// with an empty "Core" for the native classes: the set-up of the package
// map tests, the package benchmark and the package reader's fuzz target.
inline void StartInMemoryPackageWorld(FMemoryPackageFiles& Files)
{
    GFileManager = &Files;
    StartPackageObjectSystem();
    UPkgTestObject::bLogEvents = 0;
    Files.Put("Core", FTestPackage().Build());
}

// Runs Body and answers the text of the load error it throws ("" when none).
template<class F> std::string LoadErrorOf(F Body)
{
    try
    {
        Body();
    }
    catch (const TCHAR* Error)
    {
        return Error;
    }
    return "";
}
