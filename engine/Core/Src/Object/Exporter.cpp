/*=============================================================================
    Exporter.cpp: exporters, the "T3D" object exporter and the text export
    of an object's properties.
=============================================================================*/
#include "CorePrivate.h"

/*-----------------------------------------------------------------------------
    UExporter.
-----------------------------------------------------------------------------*/

void UExporter::Serialize(FArchive& Ar)
{
    Super::Serialize(Ar);
    Ar << SupportedClass << Formats;
}

static UBOOL HandlesType(const UExporter* Exporter, const TCHAR* FileType)
{
    for (INT i = 0; i < Exporter->Formats.Num(); i++)
        if (appStricmp(*Exporter->Formats(i), FileType) == 0 || appStricmp(*Exporter->Formats(i), "*") == 0)
            return 1;
    return 0;
}

UExporter* UExporter::FindExporter(UObject* Object, const TCHAR* FileType)
{
    // Supported class to exporter class; a later exporter for the same class replaces an earlier one.
    TMap<UClass*, UClass*> Exporters;
    for (TObjectIterator<UClass> It; It; ++It)
    {
        if (!It->IsChildOf(UExporter::StaticClass()))
            continue;
        const UExporter* const Default = (UExporter*)It->GetDefaultObject();
        if (Default && Default->SupportedClass && Object->IsA(Default->SupportedClass) && HandlesType(Default, FileType))
            Exporters.Set(Default->SupportedClass, *It);
    }
    // The supported class closest to the object's own class wins.
    for (UClass* Class = Object->GetClass(); Class; Class = Class->GetSuperClass())
        if (UClass** const ExporterClass = Exporters.Find(Class))
            return (UExporter*)StaticConstructObject(*ExporterClass, GetTransientPackage(), NAME_None, 0, nullptr, GError);
    return nullptr;
}

void UExporter::ExportToOutputDevice(UObject* Object, UExporter* InExporter, FOutputDevice& Out,
                                     const TCHAR* FileType, INT Indent)
{
    UExporter* const Exporter = InExporter ? InExporter : FindExporter(Object, FileType);
    if (!Exporter)
    {
        if (GWarn)
            GWarn->Logf("No %s exporter found for %s", FileType, Object->GetFullName());
        return;
    }
    const INT SavedIndent = Exporter->TextIndent;
    Exporter->TextIndent = Indent;
    Exporter->ExportText(Object, FileType, Out, GWarn);
    Exporter->TextIndent = SavedIndent;
    // Made for this call only: gone at once rather than left to the collector.
    if (!InExporter)
        delete Exporter;
}

/*-----------------------------------------------------------------------------
    UObjectExporterT3D.
-----------------------------------------------------------------------------*/

void UObjectExporterT3D::StaticConstructor()
{
    SupportedClass = UObject::StaticClass();
    bText = 1;
    Formats.AddItem(FString("T3D"));
}

UBOOL UObjectExporterT3D::ExportText(UObject* Object, const TCHAR* Type, FOutputDevice& Ar, FFeedbackContext* Warn)
{
    // appSpc hands out one shared buffer, and the properties may export nested blocks.
    const FString Spaces(appSpc(TextIndent));
    UClass* const Class = Object->GetClass();
    Ar.Logf("%sBegin Object Class=%s Name=%s\r\n", *Spaces, Class->GetName(), Object->GetName());
    ExportProperties(Ar, Class, (BYTE*)Object, TextIndent + 3, Class, Class->Defaults.Num() ? Class->Defaults.GetData() : nullptr);
    Ar.Logf("%sEnd Object\r\n", *Spaces);
    return 1;
}

/*-----------------------------------------------------------------------------
    Text export of properties.
-----------------------------------------------------------------------------*/

// A delegate is written under its bare name: leading underscores skipped, cut at the next one.
static FString ExportedName(const UProperty* Property)
{
    const TCHAR* Name = Property->GetName();
    if (!Property->IsA(UDelegateProperty::StaticClass()))
        return FString(Name);
    while (*Name == '_')
        Name++;
    FString Result(Name);
    if (const TCHAR* const Underscore = appStrstr(Name, "_"))
        Result = Result.Left((INT)(Underscore - Name));
    return Result;
}

// An inline subobject is written as its own block before the line that names it.
// Property carries the flags; Kind (the property or an array's inner) says what Value holds.
static UBOOL ExportInlineObject(FOutputDevice& Out, const UProperty* Property, const UProperty* Kind, BYTE* Value, INT Indent)
{
    if (!(Property->PropertyFlags & PropertyFlags_ExportObject) || !Kind->IsA(UObjectProperty::StaticClass()))
        return 0;
    UObject* const Object = *(UObject**)Value;
    if (Object && !(Object->GetFlags() & ObjectFlags_TagImport))
    {
        Object->SetFlags(ObjectFlags_TagImport);
        UExporter::ExportToOutputDevice(Object, nullptr, Out, "T3D", Indent + 1);
    }
    return 1;
}

static void ExportArrayElements(FOutputDevice& Out, const UArrayProperty* Property, const FString& Spaces,
                                const FString& Name, FArray* Array, FArray* DiffArray, INT Indent)
{
    const UProperty* const Inner = Property->Inner;
    FString Value;
    for (INT i = 0; i < Array->Num(); i++)
    {
        BYTE* const Element = (BYTE*)Array->GetData() + i * Inner->ElementSize;
        BYTE* const DiffElement = DiffArray && i < DiffArray->Num() ? (BYTE*)DiffArray->GetData() + i * Inner->ElementSize : nullptr;
        // Without a comparison element every element is written, so the length survives.
        if (DiffElement)
        {
            if (!Inner->ExportText(0, Value, Element, DiffElement, PortFlags_Delimited))
                continue;
        }
        else
        {
            Value.Empty();
            Inner->ExportTextItem(Value, Element, nullptr, PortFlags_Delimited);
        }
        const UBOOL bObject = ExportInlineObject(Out, Property, Inner, Element, Indent);
        Out.Log(Spaces + Name + "(" + appItoa(i) + ")=" + Value + (bObject ? "\r\n\r\n" : "\r\n"));
    }
}

void UObject::ExportProperties(FOutputDevice& Out, UClass* ObjectClass, BYTE* Object, INT Indent,
                               UClass* DiffClass, BYTE* Diff)
{
    const FString Spaces(appSpc(Indent));
    FString Value;
    for (TFieldFlagIterator<UProperty, ClassFlags_IsAProperty> It(ObjectClass); It; ++It)
    {
        UProperty* const Property = *It;
        if (!Property->Port())
            continue;
        UStruct* const Owner = (UStruct*)Property->GetOuter();
        BYTE* const Compare = Diff && DiffClass && DiffClass->IsChildOf(Owner) ? Diff : nullptr;
        const FString Name = ExportedName(Property);
        for (INT j = 0; j < Property->ArrayDim; j++)
        {
            const INT Off = Property->Offset + j * Property->ElementSize;
            if (Property->IsA(UArrayProperty::StaticClass()))
            {
                ExportArrayElements(Out, (UArrayProperty*)Property, Spaces, Name, (FArray*)(Object + Off),
                                    Compare ? (FArray*)(Compare + Off) : nullptr, Indent);
                continue;
            }
            if (!Property->ExportText(j, Value, Object, Compare, PortFlags_LocalizedBools | PortFlags_Delimited))
                continue;
            const UBOOL bObject = ExportInlineObject(Out, Property, Property, Object + Off, Indent);
            // Built in a growable string: a long value is never cut to a line buffer.
            const FString Index = Property->ArrayDim == 1 ? FString() : FString("(") + appItoa(j) + ")";
            Out.Log(Spaces + Name + Index + "=" + Value + (bObject ? "\r\n\r\n" : "\r\n"));
        }
    }
}
