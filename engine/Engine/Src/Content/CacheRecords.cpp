/*=============================================================================
    CacheRecords.cpp: record texts into records of the seven kinds.
=============================================================================*/
#include "ContentPrivate.h"

#include <initializer_list>
#include "ContentCache.h"
#include "ContentRecords.h"

// Turns one line of "Key=value" text into a typed record and appends it to its cache list. The
// Parse methods share one path: read the naming key, usually ask the tracker whether that content
// counts, read the other fields, resolve localised texts, then append. The record is a local until
// the last step, so a refused text leaves the lists untouched. Reasons for refusal and notes on
// shortened values go into the shared GCacheReadNotes, beside the plain 0 or 1 answer.
const char* const GCacheKinds[7] = { "Map", "Game", "Weapon", "Mutator", "Crosshair", "Vehicle", "Announcer" };

// The functions here add to Notes and overwrite Refusal but never clear either, so what an earlier
// record left stays until the caller resets it.
FCacheReadNotes GCacheReadNotes;

UBOOL IsCacheKind(const FString& Key)
{
    for (const char* Kind : GCacheKinds)
        if (!appStricmp(*Key, Kind))
            return 1;
    return 0;
}

// A value longer than its field keeps is cut there, and the reader's notes say so.
static void NoteCut(const char* Key, INT MaxLen)
{
    const FString Note = FString::Printf("%s cut to %i characters", Key, MaxLen);
    // The same cut is noted once, however often it happens before the notes are reset.
    if (GCacheReadNotes.Notes.InStr(*Note) >= 0)
        return;
    if (GCacheReadNotes.Notes.Len())
        GCacheReadNotes.Notes += "; ";
    GCacheReadNotes.Notes += Note;
}

// The reader refuses its record for Why.
static UBOOL Refuse(const char* Why)
{
    // Always answers 0, so a reader can refuse and leave in one return statement.
    GCacheReadNotes.Refusal = Why;
    return 0;
}

/*-----------------------------------------------------------------------------
    Values.
-----------------------------------------------------------------------------*/

static UBOOL IsWordChar(char C)
{
    // Letters and digits of plain ASCII only; an underscore counts as a word's end.
    return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9');
}

// The text right after Key, or null when the key is not in Text at a word start.
static const char* FindCacheKey(const char* Text, const char* Key)
{
    const INT KeyLen = appStrlen(Key);
    for (const char* At = Text; *At; At++)
    {
        // Keeps a short key from matching the tail of a longer one: in "PickupClassName=A
        // ClassName=B" the search for "ClassName=" skips the first, which follows a "p", and
        // returns the text at B. Keys are passed with their "=", so the result points straight at
        // the value.
        if (At != Text && IsWordChar(At[-1]))
            continue;
        if (!appStrnicmp(At, Key, KeyLen))
            return At + KeyLen;
    }
    return nullptr;
}

// A quoted value: up to the next unescaped quote, or the end of the text;
// 1 when it held more than MaxLen characters.
static UBOOL ReadQuoted(const char* At, FString& Value, INT MaxLen)
{
    TArray<char> Chars;
    UBOOL bCut = 0;
    for (; *At && *At != '"'; At++)
    {
        char C = *At;
        // A backslash is dropped only before a quote or another backslash; before anything else it
        // is kept as text. Stepping over it here also keeps an escaped quote from ending the loop.
        if (C == '\\' && (At[1] == '"' || At[1] == '\\'))
            C = *++At;
        // Characters past the limit are still walked through, so a value of exactly MaxLen is not
        // reported as cut and one more is.
        if (Chars.Num() < MaxLen)
            Chars.AddItem(C);
        else
            bCut = 1;
    }
    // The terminator is added outside the limit and also makes Chars(0) valid for an empty value.
    Chars.AddItem(0);
    Value = &Chars(0);
    return bCut;
}

UBOOL ReadCacheValue(const char* Text, const char* Key, FString& Value, INT MaxLen)
{
    // When the key is missing Value is not touched, so a default set by the caller survives. A key
    // with nothing after it counts as found and gives an empty value.
    const char* At = FindCacheKey(Text, Key);
    if (!At)
        return 0;
    if (*At == '"')
    {
        if (ReadQuoted(At + 1, Value, MaxLen))
            NoteCut(Key, MaxLen);
        return 1;
    }
    // A bare value ends at white space or a comma: "Acronym=ABC,Author=Me" gives "ABC" for the
    // first key. Text that contains either must be quoted.
    INT Len = 0;
    while (At[Len] && !appStrchr(" \r\n\t,", At[Len]))
        Len++;
    if (Len > MaxLen)
        NoteCut(Key, MaxLen);
    Value = FString(At).Left(Min(Len, MaxLen));
    return 1;
}

UBOOL ReadCacheInt(const char* Text, const char* Key, INT& Value)
{
    const char* const At = FindCacheKey(Text, Key);
    if (!At)
        return 0;
    // A quoted number is not parsed; it reads as 0 and still counts as found.
    Value = *At == '"' ? 0 : appAtoi(At);
    return 1;
}

UBOOL CacheListHas(const TArray<FString>& List, const FString& Item)
{
    for (INT i = 0; i < List.Num(); i++)
        if (!appStricmp(*List(i), *Item))
            return 1;
    return 0;
}

// The counterpart of ReadQuoted: both escape the same two characters, so a value written here
// reads back unchanged if it fits the reader's limit. The text a"b\c becomes "a\"b\\c" with its
// outer quotes.
FString QuoteCacheValue(const FString& Text)
{
    FString Out("\"");
    for (const char* C = *Text; *C; C++)
    {
        if (*C == '"' || *C == '\\')
            Out += "\\";
        const char One[2] = { *C, 0 };
        Out += One;
    }
    return Out + "\"";
}

// A localised reference "Package.Section.Key": its text, or empty; then the
// fallback key's text when still empty.
static void ReadLocalised(const char* Text, const char* Key, const char* FallbackKey, FString& Field)
{
    FString Reference;
    if (ReadCacheValue(Text, Key, Reference))
    {
        TArray<FString> Pieces;
        INT Start = 0;
        // The loop runs one step past the last character so that the final piece, which has no dot
        // after it, is added too.
        for (INT i = 0; i <= Reference.Len(); i++)
            if (i == Reference.Len() || (*Reference)[i] == '.')
            {
                Pieces.AddItem(Reference.Mid(Start, i - Start));
                Start = i + 1;
            }
        // The reference is written package first, but Localize takes section, key, package, hence
        // the order 1, 2, 0. With fewer than three pieces there is no lookup and the fallback
        // below decides; pieces beyond the third are ignored.
        if (Pieces.Num() >= 3)
            Field = Localize(*Pieces(1), *Pieces(2), *Pieces(0), nullptr, 1);
    }
    if (!Field.Len())
        ReadCacheValue(Text, FallbackKey, Field);
}

static void ReadNameAndDescription(const char* Text, FString& Name, FString& Description)
{
    ReadLocalised(Text, "FriendlyName=", "FallbackName=", Name);
    ReadLocalised(Text, "Description=", "FallbackDesc=", Description);
}

// Plain text fields, each read under its key.
struct FTextField
{
    const char* Key;
    // Points into the caller's record, which must live until ReadTexts returns.
    FString*    Field;
};
static void ReadTexts(const char* Text, std::initializer_list<FTextField> Fields)
{
    // The answers are dropped on purpose of form: these fields are optional, and a missing key
    // leaves the field as the record was built.
    for (const FTextField& F : Fields)
        ReadCacheValue(Text, F.Key, *F.Field);
}

template<class T> static void AppendRecord(TArray<T>& List, const T& Record)
{
    const INT Index = List.AddZeroed();
    List(Index) = Record;
    // Set after the assignment, which would otherwise overwrite it with the local record's own
    // index. The first record gets 0, the fourth gets 3.
    List(Index).RecordIndex = Index;
}

/*-----------------------------------------------------------------------------
    Readers.
-----------------------------------------------------------------------------*/

// The tracker's word on a record's key: without a tracker every record counts.
#define REGISTER_OR_REFUSE(Key) \
    if (Tracker && !Tracker->RegisterCacheItem(*(Key))) \
        return Refuse("it names content that is not installed");

UBOOL UCacheManager::ParseMap(const char* Text)
{
    FMapRecord Record;
    if (!ReadCacheValue(Text, "MapName=", Record.MapName))
        return Refuse("it has no MapName=");
    // The macro contains a return: when the tracker turns the name down, the method ends here with
    // a refusal. It must therefore follow the reading of the key it passes.
    REGISTER_OR_REFUSE(Record.MapName)
    ReadTexts(Text, { { "Acronym=", &Record.Acronym }, { "Author=", &Record.Author } });
    ReadCacheInt(Text, "PlayerCountMin=", Record.PlayerCountMin);
    ReadCacheInt(Text, "PlayerCountMax=", Record.PlayerCountMax);
    ReadTexts(Text, { { "TextName=", &Record.TextName }, { "Screenshot=", &Record.ScreenshotRef },
                      { "ExtraInfo=", &Record.ExtraInfo } });
    ReadNameAndDescription(Text, Record.FriendlyName, Record.Description);
    AppendRecord(CacheMaps, Record);
    return 1;
}

UBOOL UCacheManager::ParseGame(const char* Text)
{
    FGameRecord Record;
    ReadCacheValue(Text, "ClassName=", Record.ClassName);
    REGISTER_OR_REFUSE(Record.ClassName)
    ReadTexts(Text, { { "GameAcronym=", &Record.GameAcronym }, { "MapListClassName=", &Record.MapListClassName },
                      { "MapPrefix=", &Record.MapPrefix }, { "TextName=", &Record.TextName },
                      { "Screenshot=", &Record.ScreenshotRef }, { "HUDMenu=", &Record.HUDMenu },
                      { "RulesMenu=", &Record.RulesMenu } });
    // The group is the index of the first content set whose packages list this class name. If none
    // does, the loop ends at the number of sets, so with three sets an unlisted game gets group 3.
    INT Group = 0;
    while (Group < DefaultContent.Num() &&
           !CacheListHas(DefaultContent(Group).Packages, Record.ClassName))
        Group++;
    Record.GameTypeGroup = (BYTE)Group;
    INT TeamGame = 0;
    if (ReadCacheInt(Text, "TeamGame=", TeamGame))
        Record.bTeamGame = TeamGame & 1;
    // Both refusals stand before the localised lookups, so no text is resolved for a game that
    // will not be listed.
    if (!Record.GameAcronym.Len() || Record.GameAcronym == "???")
        return Refuse("it has no GameAcronym=, or \"???\"");
    if (!Record.MapListClassName.Len())
        return Refuse("it has no MapListClassName=");
    // The name's key here is "GameName=", so the shared ReadNameAndDescription, which looks for
    // "FriendlyName=", does not fit.
    ReadLocalised(Text, "GameName=", "FallbackName=", Record.GameName);
    ReadLocalised(Text, "Description=", "FallbackDesc=", Record.Description);
    AppendRecord(CacheGameTypes, Record);
    return 1;
}

UBOOL UCacheManager::ParseWeapon(const char* Text)
{
    FWeaponRecord Record;
    ReadCacheValue(Text, "ClassName=", Record.ClassName);
    REGISTER_OR_REFUSE(Record.ClassName)
    ReadTexts(Text, { { "PickupClassName=", &Record.PickupClassName },
                      { "AttachmentClassName=", &Record.AttachmentClassName } });
    ReadNameAndDescription(Text, Record.FriendlyName, Record.Description);
    AppendRecord(CacheWeapons, Record);
    return 1;
}

UBOOL UCacheManager::ParseMutator(const char* Text)
{
    FMutatorRecord Record;
    // The name is what FindRecord later compares, so a text without the key is refused before the
    // tracker is asked.
    if (!ReadCacheValue(Text, "ClassName=", Record.ClassName))
        return Refuse("it has no ClassName=");
    REGISTER_OR_REFUSE(Record.ClassName)
    ReadTexts(Text, { { "IconMaterialName=", &Record.IconMaterialName },
                      { "ConfigMenuClassName=", &Record.ConfigMenuClassName }, { "GroupName=", &Record.GroupName } });
    ReadNameAndDescription(Text, Record.FriendlyName, Record.Description);
    AppendRecord(CacheMutators, Record);
    return 1;
}

UBOOL UCacheManager::ParseVehicle(const char* Text)
{
    FVehicleRecord Record;
    ReadCacheValue(Text, "ClassName=", Record.ClassName);
    REGISTER_OR_REFUSE(Record.ClassName)
    ReadNameAndDescription(Text, Record.FriendlyName, Record.Description);
    AppendRecord(CacheVehicles, Record);
    return 1;
}

UBOOL UCacheManager::ParseAnnouncer(const char* Text)
{
    FAnnouncerRecord Record;
    ReadCacheValue(Text, "ClassName=", Record.ClassName);
    REGISTER_OR_REFUSE(Record.ClassName)
    ReadLocalised(Text, "FriendlyName=", "FallbackName=", Record.FriendlyName);
    ReadTexts(Text, { { "PackageName=", &Record.PackageName }, { "FallbackPackage=", &Record.FallbackPackage } });
    // A text without the key counts as English only. In another language such a voice then ends
    // with answer 1 and no record: it was read properly, just not listed, so no refusal is noted.
    INT EnglishOnly = 1;
    ReadCacheInt(Text, "EnglishOnly=", EnglishOnly);
    // A voice in English only is listed only where the language is English.
    if (EnglishOnly == 1 && appStricmp(UObject::GetLanguage(), "int"))
        return 1;
    // Exactly 1 means English only; a value such as 2 clears the flag and lists the voice in all
    // languages.
    Record.bEnglishOnly = EnglishOnly == 1;
    AppendRecord(CacheAnnouncers, Record);
    return 1;
}

UBOOL UCacheManager::ParseCrosshair(const char* Text)
{
    FCrosshairRecord Record;
    // An empty name is refused as well as a missing one.
    if (!ReadCacheValue(Text, "FriendlyName=", Record.FriendlyName) || !Record.FriendlyName.Len())
        return Refuse("it has no FriendlyName=");
    FString TexturePath;
    // Passes its own length limit instead of the default the other fields use.
    if (!ReadCacheValue(Text, "CrosshairTexture=", TexturePath, CACHE_MaxTexturePath))
        return Refuse("it has no CrosshairTexture=");
    // Textures are found by their class's script name, which registers with the material code.
    UClass* const TextureClass = FindObject<UClass>(OUTER_Any, "Texture");
    // The class can be missing if the material code has not registered it yet; loading needs it,
    // so the record is refused.
    if (!TextureClass)
        return Refuse("no texture can load");
    UObject* const Texture = UObject::StaticLoadObject(TextureClass, nullptr, *TexturePath, nullptr, 0, nullptr);
    // StaticLoadObject returns a plain UObject, so the kind is checked before the cast below
    // relies on it. This kind asks the tracker nothing; a texture that loads is its proof that the
    // content is there.
    if (!Texture || !Texture->IsA(TextureClass))
        return Refuse("its CrosshairTexture= is no texture");
    Record.CrosshairTexture = (UTexture*)Texture;
    AppendRecord(CacheCrosshairs, Record);
    return 1;
}

#undef REGISTER_OR_REFUSE
