/*=============================================================================
    Campaign.cpp: the campaign table, level start and level names.
=============================================================================*/
#include "MenuHandlerPrivate.h"
#include "GameContent.h"

#include <cmath>
#include <cstring>

/*-----------------------------------------------------------------------------
    Records read by field name.
-----------------------------------------------------------------------------*/

namespace
{
    // Looks a field up by name and by property type at once: a field of that name but another type
    // counts as missing, so the readers below fall back to their defaults instead of reading its
    // bytes wrongly. A null Owner finds nothing.
    template<class P> P* RecordField(UStruct* Owner, const char* Name)
    {
        return Owner ? FindField<P>(Owner, Name) : nullptr;
    }
}

// Offset counts from the start of the record, so Data must point at a record laid out as Struct
// describes. An empty view, an unknown name or a field of another type reads as 0, which a caller
// can't tell from a stored 0.
FLOAT FRecordView::Float(const char* Name) const
{
    UFloatProperty* const P = RecordField<UFloatProperty>(Struct, Name);
    return P && Data ? *(FLOAT*)(Data + P->Offset) : 0.0f;
}

INT FRecordView::Int(const char* Name) const
{
    UIntProperty* const P = RecordField<UIntProperty>(Struct, Name);
    return P && Data ? *(INT*)(Data + P->Offset) : 0;
}

// The byte is widened unsigned, so the result lies between 0 and 255.
INT FRecordView::Byte(const char* Name) const
{
    UByteProperty* const P = RecordField<UByteProperty>(Struct, Name);
    return P && Data ? *(Data + P->Offset) : 0;
}

// The result points into the record's own string or into the name's text and is not a copy: it
// holds only while the record lives and the field keeps its value. String fields are tried before
// name fields; anything else gives "", never null.
const char* FRecordView::Text(const char* Name) const
{
    if (!Data)
        return "";
    if (UStrProperty* const P = RecordField<UStrProperty>(Struct, Name))
        return **(FString*)(Data + P->Offset);
    if (UNameProperty* const P = RecordField<UNameProperty>(Struct, Name))
        return *(*(FName*)(Data + P->Offset));
    return "";
}

// Views one struct of a fixed array by stepping Index times the element size from the field's
// offset. A bad name or index gives an empty view, whose readers return defaults, so calls can be
// chained without a check in between, as FindMapsInfo does with Element and Text.
FRecordView FRecordView::Element(const char* Name, INT Index) const
{
    UStructProperty* const P = RecordField<UStructProperty>(Struct, Name);
    if (!P || !Data || Index < 0 || Index >= P->ArrayDim)
        return FRecordView();
    return FRecordView{ P->Struct, Data + P->Offset + Index * P->ElementSize };
}

// This is the array's declared dimension, not the number of entries in use; a single struct field
// counts as 1.
INT FRecordView::Count(const char* Name) const
{
    UStructProperty* const P = RecordField<UStructProperty>(Struct, Name);
    return P && Data ? P->ArrayDim : 0;
}

// Resets one struct of the array in place. A false return means nothing was touched: the name, the
// data or the index did not fit.
bool FRecordView::ClearElement(const char* Name, INT Index) const
{
    UStructProperty* const P = RecordField<UStructProperty>(Struct, Name);
    if (!P || !Data || Index < 0 || Index >= P->ArrayDim)
        return false;
    P->ClearValue(Data + P->Offset + Index * P->ElementSize);
    return true;
}

/*-----------------------------------------------------------------------------
    The tables.
-----------------------------------------------------------------------------*/

namespace
{
    // One source row of the map or act table. A null Button leaves the row without an element to
    // match, and a ZovozeroLevel of -1 means that the row has no level of its own.
    struct FMapRow
    {
        const char* MapName;
        const char* Button;
        int         ZovozeroLevel;
    };

    // A row's position is its map index, which GActBounds, GMapDisplayKeys and the saved chapter
    // also use, so the "aaa" rows must stay to hold their places. Button names repeat from act to
    // act (Button_Chapters1 stands at 0, 9 and 15), so a button identifies a map only within one
    // act's range.
    const FMapRow GMapRows[tuffa::CAMPAIGN_MapCount] = {
        { "K00TutoLook", "Button_Chapters1", 0 },        { "K02Escape", "Button_Chapters2", 0 },
        { "K04Massage", "Button_Chapters3", 0 },         { "K05TuningGarage", "Button_Chapters4", 0 },
        { "K06Aerodrome", "Button_Chapters5", 0 },       { "aaa", nullptr, -1 },
        { "aaa", nullptr, -1 },                          { "aaa", nullptr, -1 },
        { "aaa", nullptr, -1 },                          { "K12RussianWaste", "Button_Chapters1", 0 },
        { "K13HarborTraffics", "Button_Chapters2", 3 },  { "K14FPP", "Button_Chapters3", 4 },
        { "K15Financial", "Button_Chapters4", 5 },       { "K16GeishaPleasures", "Button_Chapters5", 6 },
        { "aaa", nullptr, -1 },                          { "K18TreasonA", "Button_Chapters1", 7 },
        { "K19DefendDojo", "Button_Chapters2", 8 },      { "K20MeetingFight", "Button_Chapters3", 9 },
        { "K21FinalFight", "Button_Chapters4", 10 },
    };

    // Rows are in act order, the same order as GActBounds. The first column is also the name whose
    // hash GetActIndex compares with a page's identifier.
    const FMapRow GActRows[tuffa::CAMPAIGN_ActCount] = {
        { "Act1", "Button_Act1", -1 }, { "Act2", "Button_Act2", -1 }, { "Act3", "Button_Act3", -1 },
    };

    // Inclusive map index ranges of the acts.
    const int GActBounds[tuffa::CAMPAIGN_ActCount][2] = { { 0, 4 }, { 9, 13 }, { 15, 18 } };

    // Builds the public rows from the source rows, replacing each button name with its hash. The
    // map names are not copied as text; the rows point at the same literals.
    template<size_t N>
    struct FInfoTable
    {
        tuffa::__mapInfo Rows[N];
        explicit FInfoTable(const FMapRow (&Source)[N])
        {
            for (size_t i = 0; i < N; i++)
                Rows[i] = { Source[i].MapName, Source[i].Button ? tuffa::Id::Hash(Source[i].Button) : tuffa::Id(),
                            Source[i].ZovozeroLevel };
        }
    };

    // The identifiers are element-name hashes, made on first use so that the
    // hash's own table is ready whatever the order of static construction.
    const FInfoTable<tuffa::CAMPAIGN_MapCount>& MapTable()
    {
        static const FInfoTable<tuffa::CAMPAIGN_MapCount> Table(GMapRows);
        return Table;
    }
    const FInfoTable<tuffa::CAMPAIGN_ActCount>& ActTable()
    {
        static const FInfoTable<tuffa::CAMPAIGN_ActCount> Table(GActRows);
        return Table;
    }

    // Ties a profile name's part before the underscore to a map and to the level used when the
    // name itself gives none; -1 leaves the level open.
    struct FProfileLevel
    {
        const char* Key;
        int         ZovozeroLevel;
        const char* Map;
    };

#if ASHGROVE_DEVELOPMENT
    // Development builds only: a profile named after a key opens its level directly.
    const FProfileLevel profileLevelKeys[] = {
        { "%tuto", 0, "K00TutoLook" },          { "%resta", 0, "K01Restaurant" },
        { "%restb", 0, "K01RestaurantB" },      { "%esca", 0, "K02Escape" },
        { "%escb", 0, "K02EscapeB" },           { "%escc", 0, "K02EscapeC" },
        { "%mass", 0, "K04Massage" },           { "%massb", 0, "K04MassageB" },
        { "%garag", 0, "K05TuningGarage" },     { "%gar1", 0, "K05TuningGaragePart1" },
        { "%gar2", 0, "K05TuningGaragePart2" }, { "%gar3", 0, "K05TuningGaragePart3" },
        { "%aero", 0, "K06Aerodrome" },         { "%aerob", 0, "K06AerodromeB" },
        { "%aeroc", 0, "K06AerodromeC" },       { "%trav", -1, "K07TravelPrepa" },
        { "%tokyo", -1, "K08WelcomeTokyo" },    { "%yakuz", -1, "K09MeetYakuzas" },
        { "%plan", -1, "K11ThePlan" },          { "%waste", 0, "K12RussianWaste" },
        { "%wastb", 0, "K12RussianWasteB" },    { "%harb", 3, "K13HarborTraffics" },
        { "%harbb", 3, "K13HarborTrafficsB" },  { "%harbc", 3, "K13HarborTrafficsC" },
        { "%fppk", 4, "K14FPP" },               { "%games", 4, "K14GamesFighting" },
        { "%gameb", 4, "K14GamesFightingB" },   { "%finan", 5, "K15Financial" },
        { "%geish", 6, "K16GeishaPleasures" },  { "%geisb", 6, "K16GeishaPleasuresB" },
        { "%geisc", 6, "K16GeishaPleasuresC" }, { "%geisd", 6, "K16GeishaPleasuresD" },
        { "%treaa", 7, "K18TreasonA" },         { "%treas", 7, "K18Treason" },
        { "%treac", 7, "K18TreasonC" },         { "%dojo", 8, "K19DefendDojo" },
        { "%dojob", 8, "K19DefendDojoB" },      { "%dojoc", 8, "K19DefendDojoC" },
        { "%meet", 9, "K20MeetingFight" },      { "%meetb", 9, "K20MeetingFightB" },
        { "%final", 10, "K21FinalFight" },      { "%finab", 10, "K21FinalFightB" },
        { "%hub1", -1, "H1Dojo" },              { "%hub2", -1, "H2Bar" },
        { "%hub3", -1, "H3Dojo" },              { "%hub4", -1, "H4Bar" },
        { "%credi", -1, "Credits" },
    };
    // Adding or removing a key means changing this number too, or development builds stop
    // compiling.
    static_assert(sizeof(profileLevelKeys) / sizeof(profileLevelKeys[0]) == 47, "one row per level key");
#endif

    // Indexed by map index in step with GMapRows, so a row inserted in one table has to be
    // inserted in the other. Index 14 has an empty key and so no name to show.
    const char* const GMapDisplayKeys[tuffa::CAMPAIGN_MapCount] = {
        "P_MOUTLOAD.MENU.MOUTLOAD00012", "P_MOUTLOAD.MENU.MOUTLOAD00013", "P_MOUTLOAD.MENU.MOUTLOAD00014",
        "P_MOUTLOAD.MENU.MOUTLOAD00015", "P_MOUTLOAD.MENU.MOUTLOAD00016", "P_MOUTLOAD.MENU.MOUTLOAD00026",
        "P_MOUTLOAD.MENU.MOUTLOAD00027", "P_MOUTLOAD.MENU.MOUTLOAD00028", "P_MOUTLOAD.MENU.MOUTLOAD00029",
        "P_MOUTLOAD.MENU.MOUTLOAD00017", "P_MOUTLOAD.MENU.MOUTLOAD00018", "P_MOUTLOAD.MENU.MOUTLOAD00019",
        "P_MOUTLOAD.MENU.MOUTLOAD00020", "P_MOUTLOAD.MENU.MOUTLOAD00021", "",
        "P_MOUTLOAD.MENU.MOUTLOAD00022", "P_MOUTLOAD.MENU.MOUTLOAD00023", "P_MOUTLOAD.MENU.MOUTLOAD00024",
        "P_MOUTLOAD.MENU.MOUTLOAD00025",
    };

    // One buffer shared by all calls of GetMapNameToDisplay: the next call overwrites the text
    // that the last one returned.
    char szMapNameStringKey[256];

    // Without a save device the name is empty, which the two readers below take as no level and
    // the default map.
    FString CurrentProfileName()
    {
        USaveGameDevice* const Device = menu::SaveDevice();
        return Device ? Device->GetUserName() : FString();
    }
}

// Binds to the function's static table, so the rows live until the program ends and readers see
// them by map index.
const tuffa::__mapInfo (&tuffa::mapNames)[tuffa::CAMPAIGN_MapCount] = MapTable().Rows;
const tuffa::__mapInfo (&tuffa::actNames)[tuffa::CAMPAIGN_ActCount] = ActTable().Rows;

/*-----------------------------------------------------------------------------
    Level start.
-----------------------------------------------------------------------------*/

int tuffa::GetZovozeroLevelAccordingToProfileName()
{
    // Underscore points into this string, so the local copy has to outlive the parsing. With
    // "Bob_7" the result is 7, "Bob_25" is clamped to 10, "Bob_x" gives 0 because atoi finds no
    // digits, and "Bob" gives -1.
    const FString Name = CurrentProfileName();
    const char* const Underscore = strchr(*Name, '_');
    if (!Underscore)
        return -1;
    return Clamp(atoi(Underscore + 1), 0, 10);
}

// ZovozeroLevel goes in and out: a caller passes -1 for "not chosen", and a matching row then
// fills in its own level. A level already chosen stays as it is.
FString tuffa::GetMapNameAccordingToProfileName(int& ZovozeroLevel)
{
#if ASHGROVE_DEVELOPMENT
    const FString Name = CurrentProfileName();
    const char* const Text = *Name;
    const char* const Underscore = strchr(Text, '_');
    // Only the part before the first underscore is the key, so "%harb_7" is compared as "%harb"
    // with length 5.
    const size_t Length = Underscore ? (size_t)(Underscore - Text) : strlen(Text);
    for (const FProfileLevel& Row : profileLevelKeys)
    {
        // The lengths are compared first because the text comparison covers just Length
        // characters; without that, "%gar" would match the start of "%garag". Case does not
        // matter.
        if (strlen(Row.Key) != Length || appStrnicmp(Row.Key, Text, (INT)Length) != 0)
            continue;
        // "%harb" alone opens K13HarborTraffics at the row's level 3, while "%harb_7" keeps the 7.
        // For "%trav" the row holds -1 too, so the level stays open.
        if (ZovozeroLevel == -1)
            ZovozeroLevel = Row.ZovozeroLevel;
        return FString(Row.Map);
    }
#endif
    (void)ZovozeroLevel;
    return FString("K00TutoLook");
}

// Returns what the engine's command handler returns, or 0 when no level is loaded, since the
// engine is reached through the current level.
int tuffa::LoadLevel(const FString& level)
{
    UGameEngine* const G = menu::GameEngine();
    UEngine* const Engine = G && G->GLevel ? G->GLevel->Engine : nullptr;
    if (!Engine)
        return 0;
    const FString Command = FString("START ") + level;
    return Engine->Exec(*Command, *GLog);
}

APlayerController* tuffa::GetPCPlayerController(int viewportIndex)
{
    UGameEngine* const G = menu::GameEngine();
    UClient* const Client = G ? G->Client : nullptr;
    if (!Client)
        return nullptr;
    for (INT i = 0; i < Client->Viewports.Num(); i++)
    {
        UViewport* const Viewport = Client->Viewports(i);
        // The viewport is matched by its own ViewportIndex, not by its place in the client's list,
        // because the two need not agree. The first match decides: if it has no player controller
        // the answer is null and the search does not go on.
        if (!Viewport || Viewport->ViewportIndex != viewportIndex)
            continue;
        APlayerController* const Actor = Viewport->Actor;
        return Actor && Actor->IsA(APlayerController::StaticClass()) ? Actor : nullptr;
    }
    return nullptr;
}

// Builds the start address from the profile name and the device's slot. For a development profile
// "%harb_7" with slot 2 it is "K13HarborTraffics?SAVE_SLOT=2?ZOVOZERO_LEVEL=7"; without a device
// the slot option is left out.
int tuffa::NewGame()
{
    USaveGameDevice* const Device = menu::SaveDevice();
    const int Slot = Device ? Device->SlotNumber : -1;
    const int Level = GetZovozeroLevelAccordingToProfileName();
    // A separate variable because the call below may replace -1 with the level of the matching
    // row.
    int UrlLevel = Level;
    FString Url = GetMapNameAccordingToProfileName(UrlLevel);
    if (Slot >= 0)
    {
        Url += FString::Printf("?SAVE_SLOT=%d", Slot);
        // The slot starts over, in the controller and in what new controllers copy.
        if (APlayerController* const PC = GetPCPlayerController(0))
        {
            // Both clears come before LoadLevel, so the class defaults are already reset when the
            // new level makes its controller. A slot past the array's end clears nothing.
            FRecordView::Of(PC).ClearElement("Slots", Slot);
            FRecordView{ PC->GetClass(), PC->GetClass()->Defaults.GetData() }.ClearElement("Slots", Slot);
        }
    }
    // -1 means that neither the profile name nor a key row chose a level, so the option is left
    // off rather than written as -1.
    if (UrlLevel != -1)
        Url += FString::Printf("?ZOVOZERO_LEVEL=%d", UrlLevel);
    return LoadLevel(Url);
}

/*-----------------------------------------------------------------------------
    A level's options as the campaign's script reads them, and the
    campaign's records a profile may keep.
-----------------------------------------------------------------------------*/

namespace
{
    enum { MaxZovozeroLevel = 10 };

    // The number after Key in the options as the script reads it: where the
    // key first stands, in any case, and the digits after it (a number past
    // the integer's range stops at its end); false without the key. Written
    // is the option's text up to the next option.
    bool ScriptOption(const FString& Options, const char* Key, INT& Value, FString& Written)
    {
        // Only the copy that is searched is put in upper case, so Key must be given in upper case;
        // the position found is then used on the unchanged text. For
        // "?save_slot=2?ZOVOZERO_LEVEL=7" and "SAVE_SLOT=", Value becomes 2 and Written "2".
        const INT At = Options.Caps().InStr(Key);
        if (At < 0)
            return false;
        const FString Rest = Options.Mid(At + appStrlen(Key));
        Value = appAtoi(*Rest);
        const INT End = Rest.InStr("?");
        Written = End >= 0 ? Rest.Left(End) : Rest;
        return true;
    }

    // The samurai level of the chapter that starts the map, -1 when no chapter does.
    INT ChapterLevel(const FString& MapName)
    {
        // Rows with level -1 are skipped, so the "aaa" placeholders never match. The name must be
        // the chapter's first map: K13HarborTraffics gives 3, but K13HarborTrafficsB gives -1.
        for (const tuffa::__mapInfo& Row : tuffa::mapNames)
            if (Row.m_zovozeroLevel >= 0 && !appStricmp(Row.m_mapName, *MapName))
                return Row.m_zovozeroLevel;
        return -1;
    }

    // Whether Text is a whole decimal number from Low to High, as the game writes one.
    bool IsDecimalWithin(const TCHAR* Text, INT Low, INT High)
    {
        // Nine digits at most keep the value within an INT, as 999999999 fits and some ten-digit
        // numbers do not. Signs, blanks and leading zeros are refused: "0" and "10" pass, "07" and
        // "+7" do not.
        const INT Length = appStrlen(Text);
        if (Length < 1 || Length > 9)
            return false;
        for (INT i = 0; i < Length; i++)
            if (Text[i] < '0' || Text[i] > '9' || (i == 0 && Length > 1 && Text[0] == '0'))
                return false;
        const INT Value = appAtoi(Text);
        return Value >= Low && Value <= High;
    }

    // Why the game variables a slot keeps (name=value, entries) hold a
    // chapter outside the campaign table; the chapter reached is a map index.
    FString GameVariablesDamage(const FString& Values, const FString& Path)
    {
        static const char Chapter[] = "ChapterReached=";
        // Takes one entry off the front on each pass; the entry without a comma after it is the
        // last and empties Rest. A value with no damage does not end the loop, so a repeated
        // ChapterReached entry is checked as well.
        for (FString Rest = Values; Rest.Len();)
        {
            const INT Comma = Rest.InStr(",");
            const FString Entry = Comma >= 0 ? Rest.Left(Comma) : Rest;
            Rest = Comma >= 0 ? Rest.Mid(Comma + 1) : FString();
            if (Entry.Len() < (INT)sizeof(Chapter) - 1 || appStrnicmp(*Entry, Chapter, sizeof(Chapter) - 1))
                continue;
            const FString Value = Entry.Mid(sizeof(Chapter) - 1);
            // The index starts at 0, so a value equal to CAMPAIGN_MapCount is already outside the
            // table.
            if (!IsDecimalWithin(*Value, 0, tuffa::CAMPAIGN_MapCount - 1))
                return FString::Printf("%s chapter %s, outside the campaign's %i", *Path, *Value, (INT)tuffa::CAMPAIGN_MapCount);
        }
        return FString();
    }

    // Why a progress record holds a value no record of the campaign takes:
    // its times, counts and respect are never negative (nor not a number),
    // and the chapter its game variables reached is one of the table's.
    FString RecordValuesDamage(UStruct* Struct, const BYTE* Data, const FString& Path)
    {
        for (TFieldIterator<UProperty> It(Struct); It; ++It)
        {
            UProperty* const Field = *It;
            const BYTE* const Value = Data + Field->Offset;
            const FString Name = Path + "." + Field->GetName();
            if (Field->IsA(UIntProperty::StaticClass()) && *(const INT*)Value < 0)
                return FString::Printf("%s %i", *Name, *(const INT*)Value);
            // Written as the negation of the valid range so that a NaN, for which any ordering
            // comparison is false, is reported along with infinities and negative numbers.
            if (Field->IsA(UFloatProperty::StaticClass()) && !(std::isfinite(*(const FLOAT*)Value) && *(const FLOAT*)Value >= 0.f))
                return FString::Printf("%s %g", *Name, (double)*(const FLOAT*)Value);
            if (const UStructProperty* const Inner = Cast<UStructProperty>(Field); Inner && Inner->ArrayDim == 1)
                if (const FString Why = RecordValuesDamage(Inner->Struct, Value, Name); Why.Len())
                    return Why;
            if (Field->IsA(UStrProperty::StaticClass()) && !appStricmp(Field->GetName(), "VGameVariableValues"))
                if (const FString Why = GameVariablesDamage(*(const FString*)Value, Name); Why.Len())
                    return Why;
        }
        return FString();
    }

    // The game's rules, asked by the save-game device of every profile it checks.
    [[maybe_unused]] const bool GProgressRules = [] {
        GEngineHooks.ProgressDamage = &tuffa::ProgressDamage;
        GEngineHooks.SavedPlaceDamage = &tuffa::SavedPlaceDamage;
        return true;
    }();
}

// Only writes to the log; neither the options nor the level change. It works out the value that
// results from each option and reports it when that differs from what was written, so an ordinary
// address logs nothing.
void tuffa::TellLevelOptions(const FString& MapName, const FString& Options)
{
    INT Value = 0;
    FString Written;
    if (ScriptOption(Options, "SAVE_SLOT=", Value, Written))
    {
        const INT Slot = Value >= 0 && Value < Profile_SlotCount ? Value : -1;
        // Comparing the text rather than the number also reports odd spellings: "2" is silent,
        // "02" is logged as slot 2, and a number past the last slot is logged as "no slot".
        if (FString::Printf("%i", Slot) != Written)
            GLog->Logf("Level %s: SAVE_SLOT=%s is taken as %s", *MapName, *Written,
                       Slot < 0 ? "no slot" : *FString::Printf("slot %i", Slot));
    }
    if (ScriptOption(Options, "ZOVOZERO_LEVEL=", Value, Written))
    {
        const INT Own = ChapterLevel(MapName);
        // A negative level stands for the chapter's own. K14FPP with "-1" is logged as level 4; a
        // map that starts no chapter has no such level, so the clamp turns its -1 into 0. A level
        // of 25 becomes 10 on any map.
        const bool bOwn = Value < 0 && Own >= 0;
        const INT Level = Clamp(bOwn ? Own : Value, 0, (INT)MaxZovozeroLevel);
        if (FString::Printf("%i", Level) != Written)
            GLog->Logf("Level %s: ZOVOZERO_LEVEL=%s is taken as samurai level %i%s", *MapName, *Written, Level,
                       bOwn ? ", the chapter's own" : "");
    }
}

// Reads a profile's settings as configuration text, imports each progress record of the
// controller's section into scratch memory and checks the values there, so no live controller is
// touched. An empty result means no damage was found, which is also the answer when the
// controller's class is not loaded or the settings have no section for it.
FString tuffa::ProgressDamage(const FString& Settings)
{
    UClass* const Controller = FindObject<UClass>(OUTER_Any, "PC_PlayerController");
    if (!Controller)
        return FString();
    FConfigFile File;
    File.ReadFromString(Settings);
    const FConfigSection* const Section = File.Find(Controller->GetPathName());
    if (!Section)
        return FString();
    for (FConfigSection::TConstIterator It(*Section); It; ++It)
    {
        const FString& Key = It.Key();
        // A key such as "Slots[2]" is split into the field name "Slots" and index 2; a key without
        // a bracket means element 0.
        const INT Open = Key.InStr("[");
        const FString Name = Open >= 0 ? Key.Left(Open) : Key;
        if (appStricmp(*Name, "LevelStats") && appStricmp(*Name, "Slots"))
            continue;
        UStructProperty* const Records = FindField<UStructProperty>(Controller, *Name);
        if (!Records)
            continue;
        const INT Index = Open >= 0 ? appAtoi(*Key.Mid(Open + 1)) : 0;
        // The index is checked against the array declared in the class, so a record for an element
        // that the class does not have counts as damage before its text is read.
        if (Index < 0 || Index >= Records->ArrayDim)
            return FString::Printf("its progress names %s, past the %i records of %s", *Key, Records->ArrayDim, *Name);
        TArray<BYTE> Record;
        // The record is imported at the start of the buffer whatever its index. Zeroed memory
        // matters twice: the import finds empty strings to assign to, and fields that the text
        // leaves out read as 0 or empty, which pass the checks.
        Record.AddZeroed(Records->ArrayDim * Records->ElementSize);
        FString Why;
        if (Records->ImportText(*It.Value(), Record.GetData(), 0))
            Why = RecordValuesDamage(Records->Struct, Record.GetData(), Key);
        // Importing may have allocated strings inside the raw bytes, which the array itself would
        // not free. This comes after the check, which reads them, and before the return; Why holds
        // its own text by then.
        Records->DestroyValue(Record.GetData());
        if (Why.Len())
            return FString("its progress holds ") + Why;
    }
    return FString();
}

FString tuffa::SavedPlaceDamage(const FURL& Place)
{
    // A missing option gives null and is accepted; a present one must be spelled as a plain
    // number, so "10" passes while "11", "-1" and "07" are refused.
    const TCHAR* const Level = Place.GetOption("ZOVOZERO_LEVEL=", nullptr);
    if (Level && !IsDecimalWithin(Level, 0, MaxZovozeroLevel))
        return FString::Printf("its place names samurai level %s, not one of 0 to %i", Level, (INT)MaxZovozeroLevel);
    return FString();
}

/*-----------------------------------------------------------------------------
    Acts and chapter buttons.
-----------------------------------------------------------------------------*/

int tuffa::GetActIndex(Page& page)
{
    // Pages are recognised by the hash of the act's name, and the result is 0 for Act1 up to 2 for
    // Act3. -1 means that the page belongs to no act.
    for (int i = 0; i < CAMPAIGN_ActCount; i++)
        if (page.GetId() == Id::Hash(GActRows[i].MapName))
            return i;
    return -1;
}

// Both bounds are inclusive. An act outside the table sets both to -1 and is still returned
// unchanged, so callers have to look at the bounds, not at the result.
int tuffa::GetMapIndexBounds(int act, int& low, int& high)
{
    const bool bAct = act >= 0 && act < CAMPAIGN_ActCount;
    low = bAct ? GActBounds[act][0] : -1;
    high = bAct ? GActBounds[act][1] : -1;
    return act;
}

void tuffa::GetMapIndexBounds(Page& page, int& low, int& high)
{
    GetMapIndexBounds(GetActIndex(page), low, high);
}

// Finds the chapter behind a button by searching only the range of the page's act.
// Button_Chapters3 on the Act2 page searches 9 to 13 and gives 11, K14FPP and level 4. When
// nothing matches, it returns -1 and leaves mapName and zovozero_level as they were.
int tuffa::GetMapIndex(Focusable& element, Page& page, FString& mapName, int& zovozero_level)
{
    int Low, High;
    GetMapIndexBounds(page, Low, High);
    // The test for i >= 0 ends the loop at once for a page without an act, whose bounds are both
    // -1; otherwise it would read before the table.
    for (int i = Low; i >= 0 && i <= High; i++)
    {
        if (mapNames[i].m_id != element.GetId())
            continue;
        mapName = mapNames[i].m_mapName;
        zovozero_level = mapNames[i].m_zovozeroLevel;
        return i;
    }
    return -1;
}

/*-----------------------------------------------------------------------------
    Level names and statistics.
-----------------------------------------------------------------------------*/

int tuffa::FindMapsInfo(UObject* Controller, const char* szMapName, bool bLastWins)
{
    const FRecordView PC = FRecordView::Of(Controller);
    const INT Count = Min<INT>(PC.Count("MapsInfos"), CAMPAIGN_MapInfoCount);
    int Found = -1;
    for (INT i = 0; i < Count; i++)
    {
        if (appStricmp(PC.Element("MapsInfos", i).Text("NomMap"), szMapName ? szMapName : "") != 0)
            continue;
        Found = i;
        if (!bLastWins)
            break;
    }
    return Found;
}

const char* tuffa::GetMapNameToDisplay(const char* szMapName)
{
    // The buffer is cleared before szMapName is read, so an earlier result of this function must
    // not be passed back in as the name.
    memset(szMapNameStringKey, 0, sizeof(szMapNameStringKey));
    APlayerController* const PC = GetPCPlayerController(0);
    if (!PC)
        return szMapNameStringKey;
    const int Found = FindMapsInfo(PC, szMapName, true);
    // An unknown map falls back to record 0, and from here on the name comes from the record, not
    // from the argument.
    const FRecordView Info = FRecordView::Of(PC).Element("MapsInfos", Found >= 0 ? Found : 0);
    const char* const Name = Info.Text("NomMap");
    const char* Key = HubDisplayKey(Name);
    // Hubs are tried first by name; the map index counts only for other maps. An empty view yields
    // an empty key instead of the key of map 0, which its default index would select.
    if (!Key)
        Key = Info.IsValid() ? MapDisplayKey(Info.Int("iIndexMap")) : "";
    appStrncpy(szMapNameStringKey, Key, sizeof(szMapNameStringKey));
    return szMapNameStringKey;
}

// Null means "not a hub", so that the caller can go on to the map table; an empty string would end
// that search.
const char* tuffa::HubDisplayKey(const char* szMapName)
{
    if (!appStricmp(szMapName, "H1Dojo") || !appStricmp(szMapName, "H3Dojo"))
        return "P_MOUTLOAD.MENU.MOUTLOAD00030";
    if (!appStricmp(szMapName, "H2Bar") || !appStricmp(szMapName, "H4Bar"))
        return "P_MOUTLOAD.MENU.MOUTLOAD00031";
    return nullptr;
}

const char* tuffa::MapDisplayKey(int iMapIndex)
{
    // A negative index from the save names nothing, like one past the table.
    return iMapIndex >= 0 && iMapIndex < CAMPAIGN_MapCount ? GMapDisplayKeys[iMapIndex] : "";
}

// Points into the controller's own array, so writes change the live statistics and the pointer is
// good only as long as that controller exists. The null given for a bad index or a missing
// controller is accepted by the functions below that take the statistics.
FStatsPlayer* tuffa::GetCurrentProfileStat(int iMapIndex)
{
    APC_PlayerController* const PC = Cast<APC_PlayerController>(GetPCPlayerController(0));
    if (!PC || iMapIndex < 0 || iMapIndex >= (int)ARRAY_COUNT(PC->LevelStats))
        return nullptr;
    return &PC->LevelStats[iMapIndex];
}

// A map counts as enabled once its recorded time reaches 0.05; an untouched record, with start and
// end both 0, stays below that.
bool tuffa::MapEnabled(FStatsPlayer* stats)
{
    return stats && GetTime(stats) >= 0.05f;
}

int tuffa::GetRank(int iMapIndex)
{
    APlayerController* const PC = GetPCPlayerController(0);
    UFunction* const Event = PC ? PC->FindFunction(FName("GetGlobalRanking", FNAME_Add)) : nullptr;
    if (!Event)
        return 0;
    // The script call reads and writes this block by position, so its members must keep the order
    // and types of the script function's parameters, with the return value last.
    struct { INT MapIndex; BYTE ReturnValue; } Parms = { iMapIndex, 0 };
    PC->ProcessEvent(Event, &Parms);
    return Parms.ReturnValue;
}

// A whole percentage, rounded down: 7 hits from 9 bullets give 700 / 9 = 77. The multiplication
// has to come first, since 7 / 9 in integers is 0. No bullets fired gives 0 and avoids the
// division by zero.
int tuffa::GetAccuracy(FStatsPlayer* stats)
{
    return stats && stats->iBulletsFired != 0 ? stats->iBHit * 100 / stats->iBulletsFired : 0;
}

float tuffa::GetTime(FStatsPlayer* stats)
{
    return stats ? stats->fEndTime - stats->fStartTime : 0.f;
}

int tuffa::GetRespect(FStatsPlayer* stats)
{
    return stats ? stats->iVuveredBonus + stats->iVuveredBonusEndOfMap : 0;
}
