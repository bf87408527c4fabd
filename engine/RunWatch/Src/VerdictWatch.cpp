/*=============================================================================
    VerdictWatch.cpp: the verdicts the level's own scripts give on what
    their natives answered. A script class keeps each in a string field
    "Check<Name>"; whenever one changes on an actor, the watch logs it as
    "Check <Map>.<Name>: <text>", the script's text being "ok ..." or
    "FAILED ...".
=============================================================================*/
#include "RunWatchPrivate.h"
#include "Engine.h"

#include <map>
#include <string>
#include <vector>

namespace
{
    const char VerdictPrefix[] = "Check";
    const INT VerdictPrefixLength = (INT)sizeof(VerdictPrefix) - 1;

    // The verdict fields of each class met, its parents' too, found once
    // per class and level: a map change may unload the classes of the last.
    std::map<UClass*, std::vector<UStrProperty*>> Known;

    const std::vector<UStrProperty*>& VerdictsOf(UClass* Class)
    {
        const auto Found = Known.find(Class);
        if (Found != Known.end())
            return Found->second;
        std::vector<UStrProperty*>& Fields = Known[Class];
        for (TFieldIterator<UStrProperty> It(Class); It; ++It)
        {
            const TCHAR* const Name = It->GetName();
            if (appStrnicmp(Name, VerdictPrefix, VerdictPrefixLength) == 0 && Name[VerdictPrefixLength])
                Fields.push_back(*It);
        }
        return Fields;
    }
}

void ReportVerdicts(UEngine* Engine, FVerdictWatch& Watch)
{
    ULevel* const Level = PlayedLevel(Engine);
    if (!Level)
        return;
    if (Level != Watch.Level)
    {
        Watch.Level = Level;
        Watch.Told.clear();
        Known.clear();
    }
    const TCHAR* const Map = Level->GetOuter() ? Level->GetOuter()->GetName() : Level->GetName();
    for (INT i = 0; i < Level->Actors.Num(); i++)
    {
        AActor* const Actor = Level->Actors(i);
        if (!Actor || Actor->bDeleteMe)
            continue;
        for (UStrProperty* Field : VerdictsOf(Actor->GetClass()))
        {
            const FString& Text = *(const FString*)((const BYTE*)Actor + Field->Offset);
            if (!Text.Len())
                continue;
            std::string& Told = Watch.Told[std::string(Actor->GetName()) + "." + Field->GetName()];
            if (Told == *Text)
                continue;
            Told = *Text;
            GLog->Logf("Check %s.%s: %s (%s)", Map, Field->GetName() + VerdictPrefixLength, *Text, Actor->GetName());
        }
    }
}
