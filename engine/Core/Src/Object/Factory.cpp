/*=============================================================================
    Factory.cpp: factories, the text-buffer factory, importing an object
    from a file, and setting properties from a parameter text.
=============================================================================*/
#include "CorePrivate.h"

/*-----------------------------------------------------------------------------
    UFactory.
-----------------------------------------------------------------------------*/

void UFactory::Serialize(FArchive& Ar)
{
    Super::Serialize(Ar);
    // Only reference walkers (the collector's among them) see the two classes.
    if (!Ar.IsLoading() && !Ar.IsSaving())
        Ar << SupportedClass << ContextClass;
}

// Automatic candidates for Class, lowest AutoPriority first; the caller deletes them.
static void MakeCandidateFactories(UClass* Class, TArray<UFactory*>& Factories)
{
    for (TObjectIterator<UClass> It; It; ++It)
    {
        if (!It->IsChildOf(UFactory::StaticClass()))
            continue;
        const UFactory* const Default = (UFactory*)It->GetDefaultObject();
        if (Default && Default->SupportedClass && Class->IsChildOf(Default->SupportedClass) && Default->AutoPriority >= 0)
            Factories.AddItem((UFactory*)UObject::StaticConstructObject(*It, UObject::GetTransientPackage(), NAME_None,
                                                                         0, nullptr, GError));
    }
    Sort(Factories.GetData(), Factories.Num(),
         [](UFactory* const& A, UFactory* const& B) { return A->AutoPriority - B->AutoPriority; });
}

// One attempt with one factory; the file is read afresh for each.
static UObject* TryFactory(UFactory* Factory, UObject* InLevel, UClass* Class, UObject* InOuter, FName Name,
                           DWORD Flags, const FString& Filename, const TCHAR* Parms, FFeedbackContext* Warn)
{
    if (Factory->bCreateNew)
    {
        if (Filename.Len())
            return nullptr;
        Factory->ParseParms(Parms);
        return Factory->FactoryCreateNew(Class, InOuter, Name, Flags, nullptr, Warn);
    }
    if (!Filename.Len())
        return nullptr;
    if (Factory->bText)
    {
        FString Text;
        if (!appLoadFileToString(Text, *Filename, GFileManager))
            return nullptr;
        Factory->ParseParms(Parms);
        const TCHAR* Buffer = *Text;
        const TCHAR* const BufferEnd = Buffer + Text.Len();
        return Factory->FactoryCreateText(InLevel, Class, InOuter, Name, Flags, nullptr, appFExt(*Filename),
                                          Buffer, BufferEnd, Warn);
    }
    TArray<BYTE> Data;
    if (!appLoadFileToArray(Data, *Filename, GFileManager))
        return nullptr;
    Data.AddItem(0);        // binary readers may rely on a terminating zero too
    Factory->ParseParms(Parms);
    const BYTE* Buffer = Data.GetData();
    const BYTE* const BufferEnd = Buffer + Data.Num() - 1;
    return Factory->FactoryCreateBinary(Class, InOuter, Name, Flags, nullptr, appFExt(*Filename), Buffer, BufferEnd, Warn);
}

UObject* UFactory::StaticImportObject(UObject* InLevel, UClass* Class, UObject* InOuter, FName Name, DWORD Flags,
                                      const TCHAR* Filename, UObject* Context, UFactory* InFactory,
                                      const TCHAR* Parms, FFeedbackContext* Warn)
{
    // Any length: the name is kept in a growable string.
    const FString File(Filename ? Filename : "");
    TArray<UFactory*> Factories;
    if (InFactory)
        Factories.AddItem(InFactory);
    else
        MakeCandidateFactories(Class, Factories);

    UObject* Result = nullptr;
    for (INT i = 0; i < Factories.Num() && !Result; i++)
        Result = TryFactory(Factories(i), InLevel, Class, InOuter, Name, Flags, File, Parms, Warn);

    // Made for this call only: gone at once rather than left to the collector.
    if (!InFactory)
        for (INT i = 0; i < Factories.Num(); i++)
            delete Factories(i);

    if (!Result && Warn)
        Warn->Logf("%s", *LocalizeErrorFill("NoFindImport", "Core", { *File }));
    return Result;
}

/*-----------------------------------------------------------------------------
    UTextBufferFactory.
-----------------------------------------------------------------------------*/

void UTextBufferFactory::StaticConstructor()
{
    SupportedClass = UTextBuffer::StaticClass();
    bText = 1;
    Formats.AddItem(FString("txt;Text files"));
}

UObject* UTextBufferFactory::FactoryCreateText(UObject* InLevel, UClass* Class, UObject* InOuter, FName Name,
                                               DWORD InFlags, UObject* Context, const TCHAR* Type,
                                               const TCHAR*& Buffer, const TCHAR* BufferEnd, FFeedbackContext* Warn)
{
    UTextBuffer* const Result = new(InOuter, Name, InFlags) UTextBuffer;
    Result->Text = Buffer;
    return Result;
}

/*-----------------------------------------------------------------------------
    Properties from a parameter text.
-----------------------------------------------------------------------------*/

void UObject::ParseParms(const TCHAR* Parms)
{
    if (!Parms)
        return;
    FString Value;
    for (TFieldFlagIterator<UProperty, ClassFlags_IsAProperty> It(GetClass()); It; ++It)
    {
        // The object base's own properties are never set from outside text.
        if (It->GetOuter() == UObject::StaticClass())
            continue;
        const FString Key = FString(It->GetName()) + "=";
        if (Parse(Parms, *Key, Value))
            It->ImportText(*Value, (BYTE*)this + It->Offset, PortFlags_LocalizedBools);
    }
}
