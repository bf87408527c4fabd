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
        // Properties set on the placed actor: "Name=Value" pairs, each
        // value in the text form of its property, separated by '|'.
        const char* Properties;
    };

    // A wide, flat blocking cylinder under the walker: the map has no
    // geometry of its own, so the floor is an actor.
    const char* const FloorProperties =
        "bCollideActors=True|bBlockActors=True|bBlockPlayers=True|bBlockZeroExtentTraces=True|bBlockNonZeroExtentTraces=True|"
        "CollisionRadius=1024.0|CollisionHeight=16.0";
    // A walker standing on the floor (its top at Z 16), driven along X by
    // its acceleration; the controller placed after it possesses it.
    const char* const WalkerProperties =
        "Physics=1|Acceleration=(X=400.0,Y=0.0,Z=0.0)|GroundSpeed=400.0|AccelRate=400.0|DesiredSpeed=1.0|"
        "WalkingPct=0.5|CrouchedPct=0.5|bCollideActors=True|bBlockActors=True|bBlockPlayers=True|bCollideWorld=True|"
        "bIgnoreOutOfWorld=True";
    // A faller dropped 200 units above the floor, at rest there once it lands.
    const char* const FallerProperties =
        "Physics=2|GroundSpeed=400.0|AccelRate=400.0|DesiredSpeed=1.0|WalkingPct=0.5|CrouchedPct=0.5|"
        "bCollideActors=True|bBlockActors=True|bBlockPlayers=True|bCollideWorld=True|bIgnoreOutOfWorld=True";

    // An AI controller that ticks: its sight is paced and its pawn offered to the others.
    const char* const ThinkerProperties = "bIsActive=True";

    // After the level info, in this order.
    const FMapActor MapActors[] =
    {
        { "Entry",     "PlayerStart",  0.0f,    0.0f,    64.0f,  "" },
        { "testleve2", "PlayerStart",  0.0f,    0.0f,    64.0f,  "" },
        { "testleve2", "Light",        256.0f,  0.0f,    256.0f, "" },
        { "testleve2", "Note",         -128.0f, 128.0f,  32.0f,  "" },
        { "testleve2", "Trigger",      512.0f,  0.0f,    40.0f,  "" },
        { "testleve2", "Decoration",   0.0f,    1024.0f, 0.0f,   FloorProperties },
        { "testleve2", "Pawn",         0.0f,    1024.0f, 40.0f,  WalkerProperties },
        { "testleve2", "AIController", 0.0f,    1024.0f, 40.0f,  ThinkerProperties },
        { "testleve2", "Pawn",         -512.0f, 1024.0f, 238.0f, FallerProperties },
        { "testleve2", "AIController", -512.0f, 1024.0f, 238.0f, ThinkerProperties },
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

    UBOOL SetProperties(AActor* Actor, const char* Properties)
    {
        TArray<FString> Pairs;
        FString(Properties).ParseIntoArray("|", &Pairs);
        for (const FString& Pair : Pairs)
        {
            if (!Pair.Len())
                continue;
            FString Name, Value;
            UProperty* const Property = Pair.Split("=", &Name, &Value) ? FindField<UProperty>(Actor->GetClass(), *Name)
                                                                       : nullptr;
            if (!Property || !Property->ImportText(*Value, (BYTE*)Actor + Property->Offset, 0))
            {
                GWarn->Logf("%s: no property to set from %s", Actor->GetClass()->GetName(), *Pair);
                return 0;
            }
        }
        return 1;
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
        AActor* const Actor = Class && Class->IsChildOf(AActor::StaticClass())
                                  ? PlaceActor(Level, Class, FVector(Row.X, Row.Y, Row.Z)) : nullptr;
        if (!Actor || !SetProperties(Actor, Row.Properties))
        {
            GWarn->Logf("Map %s: no actor of class %s", Name, Row.Class);
            return 0;
        }
        // A controller possesses the pawn placed just before it.
        AController* const Controller = Cast<AController>(Actor);
        APawn* const Pawn = Controller ? Cast<APawn>(Level->Actors(Level->Actors.Num() - 2)) : nullptr;
        if (Pawn)
        {
            Controller->Pawn = Pawn;
            Pawn->Controller = Controller;
        }
        // Each controller joins the level's list, at its head, as its script would when play begins.
        if (Controller)
        {
            Controller->nextController = Info->ControllerList;
            Info->ControllerList = Controller;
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
