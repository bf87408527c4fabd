/*=============================================================================
    ExportImport.h: exporters, factories, and the reference-walking archives
    of the object system's console commands.

    Exporters turn an object into a format named by a type text ("T3D");
    factories make an object of a class from a file or from nothing. Both are
    ordinary reflected classes: each concrete class says in its default
    object which class it supports and which formats it handles, and the
    finders walk every registered class to pick one. Exporters and factories
    made for one call are deleted at the end of that call.

    The reference walkers serialise an object into an archive that neither
    loads nor saves, so the archive sees every object reference, the name,
    the outer and the class.

    Rules for callers:
    - Main object-system thread only.
    - Text output goes to growable strings or output devices; nothing here
      formats into a fixed buffer.
=============================================================================*/
#pragma once

#include "Class.h"

// An exporter's or factory's new instance takes its class default's Formats.
template<class T> void CopyDefaultFormats(T* Object, TArray<FString>& Formats)
{
    UClass* const Class = Object->GetClass();
    T* const Default = Class ? (T*)Class->GetDefaultObject() : nullptr;
    if (Default && Default != Object)
        Formats = Default->Formats;
}

/*-----------------------------------------------------------------------------
    Exporters.
-----------------------------------------------------------------------------*/

class UExporter : public UObject
{
    DECLARE_ABSTRACT_CLASS(UExporter, UObject, 0, Core)

    UClass*         SupportedClass;     // objects of this class or a subclass can be exported
    TArray<FString> Formats;            // type texts handled; "*" matches every type
    INT             TextIndent;         // spaces in front of each line written
    DWORD           bText : 1;
    DWORD           bMulti : 1;

    // Formats is not a reflected property here, so the default's list is copied by hand.
    UExporter() { CopyDefaultFormats(this, Formats); }

    // UObject.
    virtual void Serialize(FArchive& Ar) override;

    // UExporter. 1 on success; the base exports nothing.
    virtual UBOOL ExportText(UObject* Object, const TCHAR* Type, FOutputDevice& Ar, FFeedbackContext* Warn) { return 0; }
    virtual UBOOL ExportBinary(UObject* Object, const TCHAR* Type, FArchive& Ar, FFeedbackContext* Warn) { return 0; }

    // A new exporter able to write Object as FileType (the closest supported class wins), or null.
    static UExporter* FindExporter(UObject* Object, const TCHAR* FileType);
    // Writes Object as text; with no exporter given, one is found for the call and deleted after.
    static void ExportToOutputDevice(UObject* Object, UExporter* InExporter, FOutputDevice& Out,
                                     const TCHAR* FileType, INT Indent);
};

// Registered with the Core's classes, under the editor's package name.
class UObjectExporterT3D : public UExporter
{
    DECLARE_CLASS(UObjectExporterT3D, UExporter, 0, Editor)

    UObjectExporterT3D() {}
    void StaticConstructor();

    // A "Begin Object" block listing the properties that differ from the class defaults.
    virtual UBOOL ExportText(UObject* Object, const TCHAR* Type, FOutputDevice& Ar, FFeedbackContext* Warn) override;
};

/*-----------------------------------------------------------------------------
    Factories.
-----------------------------------------------------------------------------*/

class UFactory : public UObject
{
    DECLARE_ABSTRACT_CLASS(UFactory, UObject, 0, Core)

    UClass*         SupportedClass;     // class of the objects made
    UClass*         ContextClass;
    FString         Description;
    FString         InContextCommand;
    FString         OutOfContextCommand;
    TArray<FString> Formats;            // "extension;description"
    DWORD           bCreateNew : 1;     // makes objects without a file
    DWORD           bShowPropertySheet : 1;
    DWORD           bShowCategories : 1;
    DWORD           bText : 1;          // reads text files, else binary files
    DWORD           bMulti : 1;
    INT             AutoPriority;       // automatic selection tries lowest first; negative: never

    UFactory() { CopyDefaultFormats(this, Formats); }

    // UObject.
    virtual void Serialize(FArchive& Ar) override;

    // UFactory. Each returns the new object, or null. InLevel is the level
    // (an object of an upper package) the object is made for, or null.
    virtual UObject* FactoryCreateText(UObject* InLevel, UClass* Class, UObject* InOuter, FName Name, DWORD InFlags,
                                       UObject* Context, const TCHAR* Type, const TCHAR*& Buffer,
                                       const TCHAR* BufferEnd, FFeedbackContext* Warn) { return nullptr; }
    virtual UObject* FactoryCreateBinary(UClass* Class, UObject* InOuter, FName Name, DWORD InFlags,
                                         UObject* Context, const TCHAR* Type, const BYTE*& Buffer,
                                         const BYTE* BufferEnd, FFeedbackContext* Warn) { return nullptr; }
    virtual UObject* FactoryCreateNew(UClass* Class, UObject* InOuter, FName Name, DWORD InFlags,
                                      UObject* Context, FFeedbackContext* Warn) { return nullptr; }

    // Makes an object of Class from Filename (from nothing when it is empty), or null.
    // Context is accepted and not passed on.
    static UObject* StaticImportObject(UObject* InLevel, UClass* Class, UObject* InOuter, FName Name, DWORD Flags,
                                       const TCHAR* Filename, UObject* Context = nullptr,
                                       UFactory* InFactory = nullptr, const TCHAR* Parms = nullptr,
                                       FFeedbackContext* Warn = GWarn);
};

class UTextBufferFactory : public UFactory
{
    DECLARE_CLASS(UTextBufferFactory, UFactory, 0, Core)

    UTextBufferFactory() {}
    void StaticConstructor();

    // A text buffer holding the whole text; never fails.
    virtual UObject* FactoryCreateText(UObject* InLevel, UClass* Class, UObject* InOuter, FName Name, DWORD InFlags,
                                       UObject* Context, const TCHAR* Type, const TCHAR*& Buffer,
                                       const TCHAR* BufferEnd, FFeedbackContext* Warn) override;
};

/*-----------------------------------------------------------------------------
    Reference tracing.
-----------------------------------------------------------------------------*/

// Counts the references of Src to Find.
class FArchiveFindCulprit : public FArchive
{
public:
    FArchiveFindCulprit(UObject* InFind, UObject* Src) : Find(InFind), Count(0) { Src->Serialize(*this); }
    INT GetCount() const { return Count; }
    virtual FArchive& operator<<(UObject*& Obj) override;

private:
    UObject* Find;
    INT      Count;
};

// The distinct objects that the serialised objects refer to, class objects left out.
class FArchiveListRefs : public FArchive
{
public:
    explicit FArchiveListRefs(UObject* InBase) : Base(InBase) {}
    virtual FArchive& operator<<(UObject*& Obj) override;

    UObject*         Base;
    TArray<UObject*> Refs;
};

// Fills a referencers map: Map[referenced][Src] for every reference Src holds.
class FArchiveFindAllReferencers : public FArchive
{
public:
    explicit FArchiveFindAllReferencers(TMap<UObject*, TMap<UObject*, INT>*>& InMap) : m_rAllReferencesMap(InMap), Src(nullptr) {}
    void Walk(UObject* InSrc) { Src = InSrc; InSrc->Serialize(*this); }
    virtual FArchive& operator<<(UObject*& Obj) override;

private:
    TMap<UObject*, TMap<UObject*, INT>*>& m_rAllReferencesMap;
    UObject* Src;
};

// Prints the references of Obj that leave the package Parent and the excluded packages.
class FArchiveShowReferences : public FArchive
{
public:
    FArchiveShowReferences(FOutputDevice& InAr, UObject* InParent, UObject* InObj, TArray<UObject*>& InExclude);
    virtual FArchive& operator<<(UObject*& Obj) override;

private:
    UBOOL             DidRef;
    FOutputDevice&    Ar;
    UObject*          Parent;
    UObject*          Obj;
    TArray<UObject*>& Exclude;
};

// The memory that Src reports through CountBytes.
class FArchiveCountMem : public FArchive
{
public:
    explicit FArchiveCountMem(UObject* Src) : Num(0), Max(0) { Src->Serialize(*this); }
    DWORD GetNum() const { return Num; }
    DWORD GetMax() const { return Max; }
    virtual void CountBytes(size_t InNum, size_t InMax) override { Num += (DWORD)InNum; Max += (DWORD)InMax; }

private:
    DWORD Num;
    DWORD Max;
};

struct FTraceRouteRecord
{
    INT      Depth;         // 0: met directly in the root walk
    UObject* Referencer;    // null at depth 0

    FTraceRouteRecord(INT InDepth = 0, UObject* InReferencer = nullptr) : Depth(InDepth), Referencer(InReferencer) {}
};

// Walks from the root set and the native objects, recording for every object
// reached the shallowest depth and the object it was reached from. The walk
// goes breadth first from a work list, so the first record of an object is
// already its shortest route and a long chain of objects never deepens the
// call stack.
class FArchiveTraceRoute : public FArchive
{
public:
    // The chain from a root (first) down to Obj (last); empty when nothing roots Obj.
    static TArray<UObject*> FindShortestRootPath(UObject* Obj);

    virtual FArchive& operator<<(UObject*& Obj) override;

private:
    FArchiveTraceRoute() : Depth(0), Prev(nullptr) {}
    void WalkQueued();

    TMap<UObject*, FTraceRouteRecord> Routes;
    INT              Depth;
    UObject*         Prev;
    TArray<UObject*> Queue;     // reached, not yet walked, in the order reached
};

// The class tree, the reference listing of OBJ REFMAP, and the user search of OBJ LIST.
void ShowClasses(UClass* Class, FOutputDevice& Ar, INT Indent);
void ListReferences(FOutputDevice& Ar, UObject* Obj, TArray<UObject*>& Visited, FString& Indent, INT Depth);
UObject* FindUserClassesOf(UObject* Obj, TMap<UObject*, TMap<UObject*, INT>*>* Map, TArray<UObject*> Path, INT Depth);

// "talvik-Y-M-D_h-m-s.qprof" from the wall clock: the name a script profile is saved under.
FString ScriptProfileFileName();
