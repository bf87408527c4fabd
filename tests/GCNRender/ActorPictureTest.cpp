// The generated start map's actors, one of each kind, drawn by the GPU
// device through the level view: a camera near the actor looks at it, and
// the picture with the actor differs from the one with the actor hidden.
#include "ContentPictureFixture.h"
#include "VerletManager.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

struct FActorScene;

class ActorPictureTest : public GCNContentPictureTest
{
protected:
    ActorPictureTest() : GCNContentPictureTest("ASHGROVE_ACTOR_PICTURE_ROOT", "ashgrove-actor-picture-") {}

    // Body run in a fresh process on the generated start map's scene.
    void InScene(const std::function<void(FActorScene&)>& Body);

private:
    void OpenScene(FConsoleMemory& Memory, FActorScene& S);
};

// One actor of a kind: its name in the start map and how far the camera stands from it.
struct FActorKind
{
    const char* Name;
    const char* Kind;
    FLOAT       Distance;
    FLOAT       Height = 0.f;       // of the camera above the actor's centre
    FLOAT       Side = 1.f;         // -1: from the wall's side of the actor
};

const FActorKind ActorKinds[] = {
    { "Pawn2", "skinned mesh", 200.f },
    { "StaticMeshActor0", "static mesh", 250.f },
    { "KActor0", "static mesh rigid body", 250.f },
    { "Emitter0", "sprite emitter", 200.f },
    { "Emitter1", "beam emitter", 250.f },
    { "Emitter2", "spark emitter", 200.f },
    { "Mover0", "lift", 300.f },
    { "FluidSurfaceInfo0", "fluid surface", 400.f, 300.f },
    { "VerletRope0", "soft body", 300.f },
    { "WavingFlag0", "vertex mesh", 200.f },
};

AActor* FindActor(ULevel* Level, const char* Name)
{
    for (INT i = 0; i < Level->Actors.Num(); i++)
        if (AActor* const A = Level->Actors(i); A && appStricmp(A->GetName(), Name) == 0)
            return A;
    return nullptr;
}

// Pixels whose colour differs by more than a little between A and B.
size_t DifferingPixels(const GXTestBuffer& A, const GXTestBuffer& B)
{
    size_t Differ = 0;
    for (size_t i = 0; i < A.Color.size() && i < B.Color.size(); i++)
        Differ += std::abs(A.Color[i].r - B.Color[i].r) + std::abs(A.Color[i].g - B.Color[i].g) +
                      std::abs(A.Color[i].b - B.Color[i].b) > 24;
    return Differ;
}

// The start map loaded in this process and seen through the GPU device by
// the first viewport's player, lit, particles shown, after a second of play
// for its emitters and with its rope's soft body made as the level's start
// makes it.
struct FActorScene
{
    UPackage*          Map = nullptr;
    ULevel*            Level = nullptr;
    FGCNRenderInterface RI;
    UGCNViewport*      Viewport = nullptr;
    APlayerController* Player = nullptr;

    ~FActorScene()
    {
        if (Viewport)
            Viewport->Actor = nullptr;
        GCNRenderInterface = nullptr;
        delete GSkeletalMeshDataPool;
        GSkeletalMeshDataPool = nullptr;
    }

    // A place Distance from the centre of Actor's bounds, on the room's
    // middle side of it (the wall's side for a negative Side), Height above.
    static FVector EyeBeside(AActor* Actor, FLOAT Distance, FLOAT Height = 0.f, FLOAT Side = 1.f)
    {
        FDynamicActor* const Record = Actor->GetActorRenderData();
        Actor->UpdateRenderData();
        const FVector Centre = Record->BoundingBox.IsValid ? Record->BoundingBox.GetCenter() : Actor->Location;
        FVector Away = -Centre;
        Away.Z = 0.f;
        return Centre + Away.SafeNormal() * (Side * Distance) + FVector(0.f, 0.f, Height);
    }

    // The picture of the view from Eye turned by Rotation.
    GXTestBuffer Picture(const FVector& Eye, const FRotator& Rotation)
    {
        RI.Lock(Viewport, nullptr, nullptr);
        FCameraSceneNode View(Viewport, &Viewport->RenderTarget, Player, Eye, Rotation, 90.f);
        View.Render(&RI);
        return GXTestReadEfb();
    }

    // The picture of the view from Eye to the centre of Actor's bounds.
    GXTestBuffer Picture(AActor* Actor, const FVector& Eye)
    {
        FDynamicActor* const Record = Actor->GetActorRenderData();
        const FVector Centre = Record->BoundingBox.IsValid ? Record->BoundingBox.GetCenter() : Actor->Location;
        return Picture(Eye, (Centre - Eye).Rotation());
    }

    // The pixels the actor changes in the view from Eye: drawn, then hidden.
    size_t ShownPixels(AActor* Actor, const FVector& Eye)
    {
        // A first picture lets what a view's first draw changes settle (a
        // beam's dynamic noise takes the steps of the time its emitter
        // gathered, one sheet a step behind the next) before the two compared.
        Picture(Actor, Eye);
        const GXTestBuffer With = Picture(Actor, Eye);
        const UBOOL bHidden = Actor->bHidden;
        Actor->bHidden = 1;
        const GXTestBuffer Without = Picture(Actor, Eye);
        Actor->bHidden = bHidden;
        return DifferingPixels(With, Without);
    }
};
}

void ActorPictureTest::OpenScene(FConsoleMemory& Memory, FActorScene& S)
{
    ASSERT_NO_FATAL_FAILURE(LoadStartLevel(Memory, S.Map, S.Level));
    S.RI.Init();
    GiveBuffers();
    GCNRenderInterface = &S.RI;
    UGameEngine* const Engine = ConstructObject<UGameEngine>(UGameEngine::StaticClass());
    Engine->GRenDev = ConstructObject<UGCNRenderDevice>(UGCNRenderDevice::StaticClass());
    GEngine = Engine;
    GCNInstallDisplayListHooks();
    // The engine's pose pool, which skinned meshes draw from.
    GSkeletalMeshDataPool = new FSkeletalMeshTransientPool;
    ASSERT_NO_FATAL_FAILURE(SeatPlayer(S.Map, S.Level, S.Viewport, S.Player));
    S.Player->RendMap = 5;
    S.Player->ShowFlags = 0x02000000 | SHOW_Particles;
    S.Viewport->ClassifyView(S.Player);
    S.Viewport->BF_IsLit = 1;
    VerletInit();
    if (AVerlet* const Rope = Cast<AVerlet>(FindActor(S.Level, "VerletRope0")))
        gVerletManager->ucCreateVerlet(Rope);
    for (INT Step = 0; Step < 10; Step++)
        for (INT i = 0; i < S.Level->Actors.Num(); i++)
            if (AActor* const A = S.Level->Actors(i); A && A->IsA(AEmitter::StaticClass()))
                A->Tick(0.1f, LEVELTICK_All);
}

void ActorPictureTest::InScene(const std::function<void(FActorScene&)>& Body)
{
    Generate();
    RunInFreshProcess([&] {
        FConsoleMemory Memory{ MALLOCDL_ThisBuild, 0 };
        FActorScene S;
        ASSERT_NO_FATAL_FAILURE(OpenScene(Memory, S));
        Body(S);
    });
}

TEST_F(ActorPictureTest, EachKindOfActorInTheStartMapShowsInItsPicture)
{
    InScene([&](FActorScene& S) {
        for (const FActorKind& Kind : ActorKinds)
        {
            AActor* const Actor = FindActor(S.Level, Kind.Name);
            ASSERT_NE(Actor, nullptr) << Kind.Name;
            const FVector Eye = S.EyeBeside(Actor, Kind.Distance, Kind.Height, Kind.Side);
            EXPECT_GT(S.ShownPixels(Actor, Eye), 50u) << Kind.Name << " (" << Kind.Kind << ")";
        }
    });
}

// An actor whose mesh, static mesh, particle texture or rope texture is not
// there draws nothing, and the log names it and what it lacks once, however
// many frames draw it.
TEST_F(ActorPictureTest, AnActorLackingWhatItDrawsWithDrawsNothingAndTheLogSaysSoOnce)
{
    InScene([&](FActorScene& S) {
        struct FLacking
        {
            const char* Name;
            const char* Lacks;
            FLOAT       Distance;
        };
        const FLacking Cases[] = {
            { "Pawn2", "mesh", 200.f },
            { "StaticMeshActor0", "static mesh", 250.f },
            { "Emitter0", "particle texture", 200.f },
            { "VerletRope0", "texture", 300.f },
        };
        for (const FLacking& Case : Cases)
        {
            AActor* const Actor = FindActor(S.Level, Case.Name);
            ASSERT_NE(Actor, nullptr) << Case.Name;
            if (AEmitter* const Emitter = Cast<AEmitter>(Actor))
                Emitter->Emitters(0)->Texture = nullptr;
            else if (Actor->DrawType == DT_Mesh)
                Actor->Mesh = nullptr;
            else if (Actor->DrawType == DT_StaticMesh)
                Actor->StaticMesh = nullptr;
            else
                Actor->Texture = nullptr;
            Actor->ClearRenderData();
            const FVector Eye = S.EyeBeside(Actor, Case.Distance);
            FLogCapture Log;
            EXPECT_EQ(S.ShownPixels(Actor, Eye), 0u) << Case.Name;
            EXPECT_EQ(S.ShownPixels(Actor, Eye), 0u) << Case.Name;
            size_t Named = 0;
            const std::string Line =
                std::string("Actor ") + Actor->GetPathName() + " draws nothing: it has no " + Case.Lacks;
            for (const FCapturedLine& Captured : Log.Lines)
                Named += Captured.Text == Line;
            EXPECT_EQ(Named, 1u) << Case.Name << ":\n" << Log.Joined();
        }
    });
}

// Looking up from the floor towards the near end of either half of the
// room, the half's ceiling fills most of the view (the rest, steeper down,
// looks past the room's end): its polygons face down, towards the room.
TEST_F(ActorPictureTest, LookingUpFromTheFloorTheCeilingFillsThePicture)
{
    InScene([&](FActorScene& S) {
        for (const INT Side : { -1, 1 })
        {
            const GXTestBuffer Drawn =
                S.Picture(FVector(300.f * Side, 0.f, 64.f), FRotator(8192, Side < 0 ? 32768 : 0, 0));
            size_t Shown = 0, Pixels = 0;
            for (INT Y = 0; Y < 352; Y += 4)
                for (INT X = 0; X < 320; X += 4, Pixels++)
                {
                    const GXColor C = Drawn.At(X, Y);
                    Shown += C.r + C.g + C.b > 30;
                }
            EXPECT_GT(Shown, Pixels * 2 / 3) << Side;
        }
    });
}

// The projector over the east floor, attached as the level's start attaches
// it, lays its decal on the floor and the box below it.
TEST_F(ActorPictureTest, TheProjectorsDecalShowsOnTheFloorAndTheBoxBelowIt)
{
    InScene([&](FActorScene& S) {
        AProjector* const Projector = Cast<AProjector>(FindActor(S.Level, "Projector0"));
        AActor* const Box = FindActor(S.Level, "StaticMeshActor1");
        ASSERT_NE(Projector, nullptr);
        ASSERT_NE(Box, nullptr);
        const FVector Eye = FActorScene::EyeBeside(Box, 300.f, 200.f);
        const GXTestBuffer Bare = S.Picture(Box, Eye);
        // The client takes projectors, and the device biases their depth, as in the program.
        if (GClient)
            GClient->Projectors = 1;
        GEngine->GRenDev->SupportsZBIAS = 1;
        Projector->Attach(0.f);
        ASSERT_NE(Projector->RenderInfo, nullptr);
        const GXTestBuffer Decal = S.Picture(Box, Eye);
        EXPECT_GT(DifferingPixels(Bare, Decal), 200u);
    });
}
