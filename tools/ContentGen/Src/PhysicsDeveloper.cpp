/*=============================================================================
    PhysicsDeveloper.cpp: the physics yard's developer, an info actor
    (ContentPhysicsDeveloperClass) that sits at the player's console while
    the yard plays and types what a developer types there, every answer
    written to the log: the object system's listings (the objects of a
    class and their users, those inside a package, the class tree, the name
    hash, the linkers, who refers to a crate, what it refers to, property
    dumps, a property poked), the engine's reports (a URL cracked, the name
    count, the cache's dump, its caches flushed, the remote's bindings),
    the statistics pages, the show flags, the render modes and the
    debugging views one after the other, each shown for a frame and taken
    back, so that the yard ends as it began.
=============================================================================*/
#include "ContentGen.h"
#include "Engine.h"
#include "ContentScripts.h"
#include <string>

const char* const ContentPhysicsDeveloperClass = "PhysicsDeveloper";

namespace
{
    using namespace ContentScript;

    enum
    {
        N_Sleep = AActorNatives::Sleep, N_GotoState = UObjectNatives::GotoState, N_AllActors = AActorNatives::AllActors,
    };

    // The object system's listings and the engine's reports, typed at once.
    const char* const Reports[] = {
        "OBJ LIST CLASS=KActor",
        "OBJ LIST DETAIL=Texture",
        "OBJ CLASSES",
        "OBJ HASH",
        "OBJ LINKERS",
        "OBJ REFS CLASS=KActor NAME=PhysicsCrateThrown",
        // Its keys typed in lower case: a key matches in any case.
        "OBJ REFMAP class=KActor name=PhysicsCrateThrown depth=1",
        "OBJ DUMP CLASS=PhysicsDeveloper NAME=PhysicsDeveloperOne",
        "OBJ DUMP CLASS=Decoration NAME=PhysicsLantern RECURSE=TRUE",
        "OBJ DEPENDENCIES PACKAGE=FPSWeapons",
        "GET PhysicsDeveloper Lines",
        "GETALL VerletRope bHidden",
        "OBJ MARK",
        "OBJ MARKCHECK",
        "NAMECOUNT",
        "CRACKURL PhysicsYard?Name=Dev?Password=Nightjar#Far",
        "DUMPCACHE",
        "GETMAXTICKRATE",
        "ISFULLSCREEN",
        "GETPING",
        "REPORT a developer's note",
        "OBJ LIST INSIDE=FPSWeapons DETAIL2=Texture",
        "OBJ DUMP CLASS=Decoration NAME=PhysicsLantern SHOW=Actor",
        "OBJ DUMP CLASS=Decoration NAME=PhysicsLantern HIDE=Actor",
        "POKE PhysicsDeveloper PhysicsYard.PhysicsDeveloperOne Lines 99",
        "GETALL PhysicsDeveloper Lines",
        "FLUSH",
        // The remote's bindings, from the user ini's input section.
        "KEYNUMBER Joy6",
        "KEYNAME 233",
        "KEYBINDING Joy12",
        "COUNTBINDINGTOKEY \"Button bDuck\"",
        "FINDKEYBINDS Axis",
        "BINDINGTOKEY \"Axis aStrafe\"",
    };

    // The views: each typed, shown for a frame, and the next.
    // Every toggle is typed again later on, so the yard ends as it began.
    const char* const Views[] = {
        "STAT ALL", "STAT NEXTPAGE", "STAT NEXTPAGE", "STAT NONE", "STAT FPS",
        "STAT LIGHT", "STAT HISTOGRAPH", "STAT HISTOGRAPH", "STAT LIGHT", "STAT FPS", "STAT RESET",
        "GETALL PlayerController ShowFlags",
        "SHOW COLLISION", "SHOW VOLUMES", "SHOW ACTORINFO", "SHOW RADII", "SHOW BSP",
        "GETALL PC_PlayerController ShowFlags",
        "SHOW BSP", "SHOW RADII", "SHOW ACTORINFO", "SHOW VOLUMES", "SHOW COLLISION",
        "GETALL PlayerController ShowFlags",
        "REND BOUND", "REND BONE", "REND COLLISION", "REND COLNORMALS", "REND NORMALS", "REND DEFAULT",
        "RMODE 1", "RMODE 2", "RMODE 3", "GETALL PlayerController RendMap", "RMODE 4", "RMODE 6", "RMODE 7", "RMODE 5",
        "GETALL PlayerController RendMap",
        "TEXCOLMODE 1", "TEXCOLMODE 3", "TEXCOLMODE 0",
        "SHOWLINECHECK", "SHOWPOINTCHECK", "SHOWEXTENTLINECHECK",
        "SHOWEXTENTLINECHECK", "SHOWPOINTCHECK", "SHOWLINECHECK",
        "HIDEACTORS", "SHOWACTORS", "FIXEDVISIBILITY", "FIXEDVISIBILITY",
    };
}

void MakePhysicsDeveloper()
{
    UPackage* const Package = UObject::CreatePackage(nullptr, ContentGamePackage);
    if (FindObject<UClass>(Package, ContentPhysicsDeveloperClass))
        return;
    UClass* const Developer = MakeScriptClass(Package, ContentPhysicsDeveloperClass, AInfo::StaticClass());
    UObjectProperty* const Viewer = NewField<UObjectProperty>(Developer, "Viewer");
    Viewer->PropertyClass = APlayerController::StaticClass();
    // How many lines it types, its class's default, which GET reads back.
    UIntProperty* const Lines = NewField<UIntProperty>(Developer, "Lines");
    AddFields(Developer, { Viewer, Lines });
    SetDefault(Developer, "Lines", std::to_string(ARRAY_COUNT(Reports) + ARRAY_COUNT(Views)).c_str());

    UState* const State = NewField<UState>(Developer, "Typing");
    State->IgnoreMask = ~(QWORD)0;
    State->Next = Developer->Children;
    Developer->Children = State;
    {
        FFunctionBuilder F(Developer, "SetInitialState", 0);
        UFunction* const Function = F.Finish();
        FScriptAssembler A;
        A.Native(N_GotoState).NameConst(State->GetFName()).Nothing().EndParms();
        A.Return().Nothing();
        A.Into(Function);
    }

    UClass* const Player = APlayerController::StaticClass();
    UFunction* const Console = DeclareNative(Player, "ConsoleCommand", "su", 's');
    FScriptAssembler A;
    INT Calls = 0;
    // Viewer.ConsoleCommand(Line, true), its answer in the log; skipped
    // while no player is found.
    const auto Type = [&](const char* Line) {
        const std::string End = "Typed" + std::to_string(Calls++);
        A.Context().Instance(Viewer).ContextMember(End.c_str(), sizeof(FString)).Final(Console).StringConst(Line);
        A.True().EndParms().Label(End.c_str());
    };

    // Half a second in, the yard's player is the one at the console.
    A.Label("Begin").Native(N_Sleep).FloatConst(0.5f).EndParms();
    A.Let().Instance(Viewer).NoObject();
    A.Op(EX_Iterator).Native(N_AllActors).ObjectConst(Player).Instance(Viewer).Nothing().EndParms().WordTo("NoPlayer");
    A.Op(EX_IteratorPop).Jump("Found");
    A.Op(EX_IteratorNext);
    A.Label("NoPlayer").Op(EX_IteratorPop);
    A.Label("Found");
    for (const char* Line : Reports)
        Type(Line);
    for (const char* Line : Views)
    {
        Type(Line);
        A.Native(N_Sleep).FloatConst(0.025f).EndParms();
    }
    A.Stop();
    State->LabelTableOffset = (WORD)A.LabelTable({ { "Begin", "Begin" } });
    A.Into(State);
}

UBOOL AddPhysicsDeveloper(ULevel* Level)
{
    UClass* const Of = FindObject<UClass>(OUTER_Any, ContentPhysicsDeveloperClass);
    AActor* const Actor = Of ? ConstructObject<AActor>(Of, Level->GetOuter(), FName("PhysicsDeveloperOne", FNAME_Add),
                                                       ObjectFlags_Transactional)
                             : nullptr;
    if (!Actor)
    {
        GWarn->Logf("Map %s: no actor of class %s", ContentPhysicsYardMap, ContentPhysicsDeveloperClass);
        return 0;
    }
    ALevelInfo* const Info = (ALevelInfo*)Level->Actors(0);
    Actor->XLevel = Level;
    Actor->Level = Info;
    Actor->Region.Zone = Info;
    Actor->Tag = Of->GetFName();
    Actor->Location = FVector(-200.f, 0.f, 40.f);
    Actor->bNoDelete = 1;
    Level->Actors.AddItem(Actor);
    return 1;
}
