/*=============================================================================
    CacheInt.cpp: the class lists of the kinds the content cache keeps, in
    the shapes the localisation registry gives them: an entry string and a
    description string per record. The actor natives that list classes ask
    here first and fall back to the registry only on a false answer.
=============================================================================*/
#include "ContentPrivate.h"
#include "ContentCache.h"
#include "ContentRecords.h"
#include "TextureClasses.h"

namespace
{
    // One record's two strings; bDescription is false for the kinds that have none.
    struct FIntAnswer
    {
        FString Entry;
        FString Description;
        UBOOL   bDescription = 1;
    };

    FIntAnswer Answer(const FCrosshairRecord& R)
    {
        FIntAnswer A;
        A.Entry = R.CrosshairTexture ? FString(R.CrosshairTexture->GetPathName()) : FString("None");
        A.bDescription = 0;
        return A;
    }
    FIntAnswer Answer(const FGameRecord& R)
    {
        FIntAnswer A;
        A.Entry = R.ClassName;
        A.Description = FString::Printf("%s|%s||%s|%i", *R.GameAcronym, *R.GameName, *R.MapListClassName,
                                        R.bTeamGame ? 1 : 0);
        return A;
    }
    FIntAnswer Answer(const FMutatorRecord& R) { return { R.ClassName, R.Description }; }
    FIntAnswer Answer(const FWeaponRecord& R)  { return { R.ClassName, R.Description }; }
    FIntAnswer Answer(const FVehicleRecord& R) { return { R.ClassName, R.Description }; }
    FIntAnswer Answer(const FAnnouncerRecord& R) { return { R.ClassName, R.FriendlyName }; }

    // The records of MetaClass's kind, each answered; false when the cache does not keep the kind.
    template<class TRecord> UBOOL AnswersOf(const char* Kind, TArray<FIntAnswer>& Out)
    {
        const TArray<TRecord>* const List = (TArray<TRecord>*)UCacheManager::GetCache()->GetRecords(Kind);
        if (!List)
            return 0;
        for (INT i = 0; i < List->Num(); i++)
            Out.AddItem(Answer((*List)(i)));
        return 1;
    }

    UBOOL Answers(const FString& MetaClass, TArray<FIntAnswer>& Out)
    {
        UCacheManager::GetCache();
        const TCHAR* const Meta = *MetaClass;
        if (!appStricmp(Meta, "Engine.Crosshair"))
            return AnswersOf<FCrosshairRecord>("Crosshair", Out);
        if (!appStricmp(Meta, "Engine.GameInfo"))
            return AnswersOf<FGameRecord>("Game", Out);
        if (!appStricmp(Meta, "Engine.Mutator"))
            return AnswersOf<FMutatorRecord>("Mutator", Out);
        if (!appStricmp(Meta, "Engine.Weapon"))
            return AnswersOf<FWeaponRecord>("Weapon", Out);
        if (!appStricmp(Meta, "Engine.Vehicle"))
            return AnswersOf<FVehicleRecord>("Vehicle", Out);
        if (!appStricmp(Meta, "OmbrixGame.AnnouncerVoice"))
            return AnswersOf<FAnnouncerRecord>("Announcer", Out);
        return 0;
    }
}

UBOOL CacheInt(FString* Entry, const FString& MetaClass, INT Index)
{
    TArray<FIntAnswer> All;
    if (!Answers(MetaClass, All) || !All.IsValidIndex(Index))
        return 0;
    *Entry = All(Index).Entry;
    return 1;
}

UBOOL CacheInt(FString* Entry, FString* Description, const FString& MetaClass, INT Index)
{
    TArray<FIntAnswer> All;
    if (!Answers(MetaClass, All) || !All.IsValidIndex(Index))
        return 0;
    *Entry = All(Index).Entry;
    if (All(Index).bDescription)
        *Description = All(Index).Description;
    return 1;
}

UBOOL CacheInt(TArray<FString>& Entries, const FString& MetaClass)
{
    TArray<FIntAnswer> All;
    if (!Answers(MetaClass, All))
        return 0;
    for (INT i = 0; i < All.Num(); i++)
        Entries.AddItem(All(i).Entry);
    return 1;
}

UBOOL CacheInt(TArray<FString>* Entries, TArray<FString>* Descriptions, const FString& MetaClass)
{
    TArray<FIntAnswer> All;
    if (!Answers(MetaClass, All))
        return 0;
    for (INT i = 0; i < All.Num(); i++)
    {
        Entries->AddItem(All(i).Entry);
        if (All(i).bDescription)
            Descriptions->AddItem(All(i).Description);
    }
    return 1;
}
