/*=============================================================================
    Object_Registry.cpp: the registry of objects and preference pages that
    the localisation files declare in their "Public" sections, and the
    languages a Core localisation file exists for. It is built once per
    language (GObjCachedLanguage) and read by class and meta class.
=============================================================================*/
#include "CorePrivate.h"

// What one "Public" section is read into; a longer section is cut here.
enum { REGISTRY_SectionChars = 31500 };

namespace
{

// An entry's value: one leading "(" and one trailing ")" go.
FString EntryValue(const TCHAR* Value)
{
    FString Text(Value);
    if (Text.Len() && (*Text)[0] == '(')
        Text = Text.Mid(1);
    if (Text.Len() && (*Text)[Text.Len() - 1] == ')')
        Text = Text.Left(Text.Len() - 1);
    return Text;
}

// A record's text fields, each parsed from "<Key>=" in an entry's value.
template<class T> struct TTextField
{
    const char* Key;
    FString T::*Field;
};

template<class T, INT N> void ParseTextFields(const FString& Value, T& Record, const TTextField<T> (&Fields)[N])
{
    for (const TTextField<T>& Text : Fields)
        Parse(*Value, Text.Key, Record.*Text.Field);
}

void AddObject(const FString& Value)
{
    static const TTextField<FRegistryObjectInfo> Fields[] = {
        { "Name=", &FRegistryObjectInfo::Object },
        { "Class=", &FRegistryObjectInfo::Class },
        { "MetaClass=", &FRegistryObjectInfo::MetaClass },
        { "Description=", &FRegistryObjectInfo::Description },
        { "Autodetect=", &FRegistryObjectInfo::Autodetect },
    };
    FRegistryObjectInfo Info;
    ParseTextFields(Value, Info, Fields);
    UObject::GObjDrivers.AddItem(Info);
}

// The category's name is kept outside any object: flagged native, so
// that a collection never deletes it.
void AddPreferences(const FString& Value)
{
    static const TTextField<FPreferencesInfo> Fields[] = {
        { "Caption=", &FPreferencesInfo::Caption },
        { "Parent=", &FPreferencesInfo::ParentCaption },
        { "Class=", &FPreferencesInfo::Class },
    };
    FPreferencesInfo Info;
    ParseTextFields(Value, Info, Fields);
    Parse(*Value, "Category=", Info.Category);
    UBOOL bImmediate = 0;
    ParseUBOOL(*Value, "Immediate=", bImmediate);
    Info.Immediate = bImmediate ? 1 : 0;
    Info.Category.SetFlags(ObjectFlags_Native);
    UObject::GObjPreferences.AddItem(Info);
}

// The entries of a section as GetSection lists them: "Key=Value", each
// ended by a zero, the list by one more.
void AddSectionEntries(const TCHAR* Entries)
{
    for (const TCHAR* Entry = Entries; *Entry; Entry += appStrlen(Entry) + 1)
    {
        const TCHAR* const Equals = appStrchr(Entry, '=');
        if (Entry[0] == ';' || Entry[0] == '!' || !Equals)
            continue;
        const FString Key = FString(Entry).Left((INT)(Equals - Entry));
        if (!appStricmp(*Key, "Object"))
            AddObject(EntryValue(Equals + 1));
        else if (!appStricmp(*Key, "Preferences"))
            AddPreferences(EntryValue(Equals + 1));
    }
}

// The "Public" section of the current language's file named like IntFile
// ("<name>.int"), else of IntFile itself.
void ReadPublicSection(const FString& IntFile, TArray<TCHAR>& Buffer)
{
    const FString Localised = IntFile.Left(IntFile.Len() - 4) + "." + UObject::GetLanguage();
    if (GConfig->GetSection("Public", Buffer.GetData(), Buffer.Num(), *Localised)
        || GConfig->GetSection("Public", Buffer.GetData(), Buffer.Num(), *IntFile))
        AddSectionEntries(Buffer.GetData());
}

// Every ".int" file beside the files of each search path with a wildcard.
void ReadSearchPathFiles()
{
    TArray<TCHAR> Buffer;
    Buffer.Add(REGISTRY_SectionChars);
    for (INT i = 0; GSys && i < GSys->Paths.Num(); i++)
    {
        const FString Pattern = FString(appBaseDir()) + GSys->Paths(i);
        const INT Wildcard = Pattern.InStr("*.");
        if (Wildcard < 0)
            continue;
        const FString Directory = Pattern.Left(Wildcard);
        const TArray<FString> Files = GFileManager->FindFiles(*(Directory + "*.int"), 1, 0);
        for (INT f = 0; f < Files.Num(); f++)
            ReadPublicSection(Directory + Files(f), Buffer);
    }
}

// A language for every Core localisation file: "Core.<language>".
void AddLanguages()
{
    static const char* const NotLanguages[] = { "so", "q", "ilk" };
    const FString LanguageClass = ULanguage::StaticClass()->GetPathName();
    const TArray<FString> Files = GFileManager->FindFiles("Core.*", 1, 0);
    for (INT f = 0; f < Files.Num(); f++)
    {
        const FString& File = Files(f);
        const FString Extension = File.Mid(File.InStr(".", 1) + 1);
        UBOOL bLanguage = 1;
        for (const char* Other : NotLanguages)
            bLanguage = bLanguage && appStricmp(*Extension, Other) != 0;
        if (!bLanguage)
            continue;
        FRegistryObjectInfo Info;
        Info.Object = File.Mid(File.InStr(".") + 1);
        Info.Class = "Class";
        Info.MetaClass = LanguageClass;
        UObject::GObjDrivers.AddItem(Info);
    }
}

} // namespace

void UObject::CacheDrivers(UBOOL ForceRefresh)
{
    if (!ForceRefresh && !appStricmp(GObjCachedLanguage, GetLanguage()))
        return;
    appStrncpy(GObjCachedLanguage, GetLanguage(), ARRAY_COUNT(GObjCachedLanguage));
    GObjPreferences.Empty();
    GObjDrivers.Empty();
    if (!GFileManager || !GConfig)
        return;
    ReadSearchPathFiles();
    AddLanguages();
}

void UObject::GetRegistryObjects(TArray<FRegistryObjectInfo>& Results, UClass* Class, UClass* MetaClass,
                                 UBOOL ForceRefresh)
{
    check(Class);
    CacheDrivers(ForceRefresh);
    const FString ClassName = Class->GetName();
    const FString MetaPath = MetaClass ? FString(MetaClass->GetPathName()) : FString();
    for (INT i = 0; i < GObjDrivers.Num(); i++)
        if (!appStricmp(*GObjDrivers(i).Class, *ClassName) && !appStricmp(*GObjDrivers(i).MetaClass, *MetaPath))
            Results.AddItem(GObjDrivers(i));
}
