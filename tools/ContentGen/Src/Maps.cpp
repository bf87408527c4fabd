/*=============================================================================
    Maps.cpp: the built-in maps. Each is a package holding a level
    ("MyLevel") whose first actor is its level info, and a few actors placed
    in it, written with the engine's saver as "../Maps/<Name>.qnr".
=============================================================================*/
#include "ContentGen.h"
#include "Engine.h"

namespace
{
    struct FMapActor
    {
        const char* Map;
        const char* Class;      // an engine class
        FLOAT X, Y, Z;
    };

    // After the level info, in this order.
    const FMapActor MapActors[] =
    {
        { "Entry",     "PlayerStart", 0.0f,    0.0f,   64.0f },
        { "testleve2", "PlayerStart", 0.0f,    0.0f,   64.0f },
        { "testleve2", "Light",       256.0f,  0.0f,   256.0f },
        { "testleve2", "Note",        -128.0f, 128.0f, 32.0f },
        { "testleve2", "Trigger",     512.0f,  0.0f,   40.0f },
    };

    AActor* PlaceActor(ULevel* Level, UClass* Class, const FVector& Location)
    {
        AActor* const Actor = ConstructObject<AActor>(Class, Level->GetOuter(), NAME_None, ObjectFlags_Transactional);
        if (!Actor)
            return nullptr;
        ALevelInfo* const Info = Level->Actors.Num() ? (ALevelInfo*)Level->Actors(0) : (ALevelInfo*)Actor;
        Actor->XLevel = Level;
        Actor->Level = Info;
        Actor->Region.Zone = Info;
        Actor->Tag = Class->GetFName();
        Actor->Location = Location;
        Level->Actors.AddItem(Actor);
        return Actor;
    }
}

UBOOL WriteMap(const char* Name, std::vector<FContentFile>& Written)
{
    UPackage* const Package = UObject::CreatePackage(nullptr, Name);
    ULevel* const Level = ConstructObject<ULevel>(ULevel::StaticClass(), Package, FName("MyLevel", FNAME_Add),
                                                  ObjectFlags_Public | ObjectFlags_Standalone | ObjectFlags_Transactional);
    if (!Level || !PlaceActor(Level, ALevelInfo::StaticClass(), FVector(0.0f, 0.0f, 0.0f)))
        return 0;
    ALevelInfo* const Info = Level->GetLevelInfo();
    Info->Title = Name;
    Info->DefaultGameType = "Engine.GameInfo";
    for (const FMapActor& Row : MapActors)
    {
        if (appStricmp(Row.Map, Name) != 0)
            continue;
        UClass* const Class = FindObject<UClass>(OUTER_Any, Row.Class);
        if (!Class || !Class->IsChildOf(AActor::StaticClass()) || !PlaceActor(Level, Class, FVector(Row.X, Row.Y, Row.Z)))
        {
            GWarn->Logf("Map %s: no actor of class %s", Name, Row.Class);
            return 0;
        }
    }
    const FString Path = FString::Printf("../Maps/%s.%s", Name, ContentMapExt);
    if (!UObject::SavePackage(Package, Level, 0, *Path, GWarn, nullptr))
        return 0;
    Written.push_back({ Name, *Path });
    return 1;
}

// The maps carry no level summary; their records are written as the cache's
// export writes a map with no title, players or texts, in byte order.
std::string CacheRecordsText()
{
    std::string Text;
    for (const char* Map : { "Entry", "testleve2" })
    {
        if (!Text.empty())
            Text += "\n";
        Text += std::string("Map=(MapName=\"") + Map + "\",Acronym=,PlayerCountMin=0,PlayerCountMax=0,FallbackName=\"" +
                Map + "\")";
    }
    return Text;
}
