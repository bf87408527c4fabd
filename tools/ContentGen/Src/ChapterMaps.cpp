/*=============================================================================
    ChapterMaps.cpp: a level for each chapter of the campaign table.

    Every chapter is the start map's room with its player start at the
    middle of the floor looking along +X (the tutorial's from the map
    table, the others' placed here), and one objective ahead of it
    that the game's script counts (CampaignScripts.cpp): either an exit,
    the box ahead with a trigger in front of it that the player's pawn walks
    into, or a guard, a sparring dummy with its controller under the
    crosshair that the player beats. Meeting it ends the chapter.
=============================================================================*/
#include "ContentGen.h"
#include "Engine.h"
#include "TuffaCampaign.h"

namespace
{
    // The chapters whose objective is a guard to beat; the others' is an exit.
    const char* const GuardChapters[] = {
        "K04Massage",   "K13HarborTraffics", "K14FPP",          "K16GeishaPleasures",
        "K18TreasonA",  "K19DefendDojo",     "K20MeetingFight", "K21FinalFight",
    };

    // The box the player walks to, straight ahead on the floor, and the
    // trigger in front of it, wide enough that a pawn walking ahead within
    // some 25 degrees of +X touches it before the box stops it. Touches are
    // found by the movers' sweeps, which only meet what blocks swept boxes.
    const FVector ExitBoxAt(1100.0f, 0.0f, 50.0f);
    const FVector ExitAt(700.0f, 0.0f, 40.0f);
    const char* const ExitProperties = "bBlockNonZeroExtentTraces=True|CollisionRadius=300.0|CollisionHeight=40.0";
    // The guard stands where the start map's sparring dummy does, under the crosshair.
    const FVector GuardAt(400.0f, 0.0f, 22.0f);
    const char* const GuardProperties =
        "DrawType=2|Mesh=SkeletalMesh'FPSWeapons.SparringDummy'|Health=100|bCollideActors=True|bBlockActors=False|"
        "bBlockPlayers=False|bProjTarget=True|bCollideWorld=True|bBlockZeroExtentTraces=True|"
        "bBlockNonZeroExtentTraces=False";

    UBOOL IsGuardChapter(const char* Name)
    {
        for (const char* Guard : GuardChapters)
            if (appStricmp(Guard, Name) == 0)
                return 1;
        return 0;
    }
}

UBOOL IsChapterMap(const char* Name)
{
    for (const tuffa::__mapInfo& Row : tuffa::mapNames)
        if (Row.m_id.GetValue() && appStricmp(Row.m_mapName, Name) == 0)
            return 1;
    return 0;
}

std::vector<const char*> ContentChapterMaps()
{
    std::vector<const char*> Maps;
    for (const tuffa::__mapInfo& Row : tuffa::mapNames)
        if (Row.m_id.GetValue() && appStricmp(Row.m_mapName, "K00TutoLook") != 0)
            Maps.push_back(Row.m_mapName);
    return Maps;
}

UBOOL AddChapterObjective(UPackage* Package, ULevel* Level, const char* Name)
{
    UBOOL bStart = 0;
    for (INT i = 0; i < Level->Actors.Num(); i++)
        bStart |= Level->Actors(i) && Level->Actors(i)->IsA(APlayerStart::StaticClass());
    if (!bStart && !PlaceContentActor(Level, "PlayerStart", FVector(0.0f, 0.0f, 64.0f), ""))
        return 0;
    if (IsGuardChapter(Name))
    {
        APawn* const Guard = Cast<APawn>(PlaceContentActor(Level, ContentChapterGuardClass, GuardAt, GuardProperties));
        AController* const Mind = Cast<AController>(PlaceContentActor(Level, "AIController", GuardAt, "bIsActive=True"));
        if (!Guard || !Mind)
            return 0;
        Mind->Pawn = Guard;
        Guard->Controller = Mind;
        ALevelInfo* const Info = Level->GetLevelInfo();
        Mind->nextController = Info->ControllerList;
        Info->ControllerList = Mind;
        return 1;
    }
    if (!MakeCrateMesh(Package, FindObject<UMaterial>(Package, "RoomShader")))
        return 0;
    const FString Box = FString::Printf("DrawType=8|StaticMesh=StaticMesh'%s.CrateBox'|bBlockKarma=True", Name);
    return PlaceContentActor(Level, "StaticMeshActor", ExitBoxAt, *Box) &&
           PlaceContentActor(Level, ContentChapterExitClass, ExitAt, ExitProperties);
}
