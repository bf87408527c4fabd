// Animation sets after a map loads: the map's loaders and their set names,
// the shared default sets when no loader lists any, and which pawns get
// which sets through their mesh instances.
#include "EngineHooks.h"
#include "ErrorTrap.h"
#include "LevelTestSupport.h"
#include "ScriptAssembler.h"
#include "ScriptedMeshInstance.h"

namespace
{

// One instance for every pawn: records each set linked, with the pawn.
class FSetRecorder : public FMeshInstanceOps
{
public:
    // These three stay null until FSetInstances::For fills them in, so a recorder is usable only
    // when it was obtained there.
    AActor* Owner = nullptr;
    std::vector<std::pair<AActor*, UMeshAnimation*>>* Linked = nullptr;
    std::vector<USkeletalMesh*>* Meshes = nullptr;
    void SetSkelAnim(UMeshAnimation* Anim, USkeletalMesh* Mesh) override
    {
        // Both lists grow together, so entry i of Meshes belongs to entry i of Linked.
        Linked->push_back({ Owner, Anim });
        Meshes->push_back(Mesh);
    }
};

// A recorder per actor whose instance is asked for, and every set linked.
class FSetInstances
{
public:
    // All recorders write to this one list, which keeps the order of links across different pawns
    // visible.
    std::vector<std::pair<AActor*, UMeshAnimation*>> Linked;
    std::vector<USkeletalMesh*> Meshes;
    // A std::map never moves its elements, so the pointers For hands out stay valid while
    // recorders for other actors are added. A missing key also proves that nobody asked for that
    // actor's instance.
    std::map<AActor*, FSetRecorder> Instances;

    FMeshInstanceOps* For(AActor* Actor)
    {
        // The first request creates the recorder; later ones get the same object with the same
        // values written again.
        FSetRecorder& Instance = Instances[Actor];
        Instance.Owner = Actor;
        Instance.Linked = &Linked;
        Instance.Meshes = &Meshes;
        return &Instance;
    }
};

// A set in memory as a loaded package would leave it.
UMeshAnimation* MakeSet(const char* Package, const char* Name)
{
    UPackage* const Outer = UObject::CreatePackage(nullptr, Package);
    // A set made by an earlier call, perhaps in another test, is reused, so the same package and
    // name give the same object while it is in memory.
    if (UMeshAnimation* const Found = FindObject<UMeshAnimation>(Outer, Name))
        return Found;
    return (UMeshAnimation*)UObject::StaticConstructObject(UMeshAnimation::StaticClass(), Outer,
                                                           FName(Name, FNAME_Add), 0, nullptr, GError);
}

struct FDefault
{
    const char* Package;
    const char* Name;
};
// The order matters: the default loader's list is compared with this table index by index, and the
// expected links pick sets 2 and 3 from it.
const FDefault Defaults[] = {
    { "NpcMaleAsetING", "AnimSetMaleA" },
    { "NpcMaleAsetCAC", "AnimCACMaleA" },
    { "FPSCharacter", "FPSAnimING" },
    { "NpcMaleAMultiAnimations", "AnimSetMaleMulti" },
};

std::vector<std::string> Texts(const TArray<char*>& Names)
{
    std::vector<std::string> Result;
    // A null entry is shown as "(freed)", because building a std::string from a null pointer is
    // undefined.
    for (INT i = 0; i < Names.Num(); i++)
        Result.push_back(Names(i) ? Names(i) : "(freed)");
    return Result;
}

} // namespace

class LevelAnimSets : public LevelWorld
{
protected:
    void SetUp() override
    {
        LevelWorld::SetUp();
        Skeletal = NewScriptedSkeletalMesh(nullptr);
        Skeletal->Scripted.OpsFor = [this](AActor* Actor) { return Services.For(Actor); };
        Plain = NewScriptedMesh(nullptr);
        // The plain mesh hands out recorders too, so a set wrongly linked to a pawn without a
        // skeletal mesh would show up in Linked.
        Plain->Scripted.OpsFor = Skeletal->Scripted.OpsFor;
    }
    void TearDown() override
    {
        LevelWorld::TearDown();
    }

    // Spawns a loader and then fills its list as given, null entries included; an empty list gives
    // a loader without sets.
    ALevelAnimLoader* Loader(std::initializer_list<UMeshAnimation*> Sets)
    {
        ALevelAnimLoader* const Result = (ALevelAnimLoader*)Level->SpawnActor(ALevelAnimLoader::StaticClass());
        for (UMeshAnimation* const Set : Sets)
            Result->m_aPkgAndSetMeshAnimations.AddItem(Set);
        return Result;
    }

    // A pawn with a mesh (skeletal or not) and the sets it asks for.
    ALevelTestPawn* Pawn(UBOOL bSkeletal, std::initializer_list<const char*> Main,
                         std::initializer_list<const char*> Added = {})
    {
        ALevelTestPawn* const Result = Spawn<ALevelTestPawn>();
        Result->Mesh = bSkeletal ? (UMesh*)Skeletal : (UMesh*)Plain;
        for (const char* Name : Main)
            Result->m_aAnimSetNames.AddItem(FString(Name));
        for (const char* Name : Added)
            Result->m_aAddAnimSetNames.AddItem(FString(Name));
        return Result;
    }

    // Counts loaders in the actor list itself, so one spawned by the code under test is included.
    // Cast gives null for an empty slot as well as for another class, and both add 0.
    INT CountLoaders()
    {
        INT Count = 0;
        for (INT i = 0; i < Level->Actors.Num(); i++)
            Count += Cast<ALevelAnimLoader>(Level->Actors(i)) != nullptr;
        return Count;
    }

    FSetInstances          Services;
    UScriptedSkeletalMesh* Skeletal = nullptr;
    UScriptedMesh*         Plain = nullptr;
};

TEST_F(LevelAnimSets, LoadersWithSetsAreTakenWithACopyOfEachSetName)
{
    UMeshAnimation* const A = MakeSet("MapSetsA", "AnimCACMaleA");
    UMeshAnimation* const B = MakeSet("MapSetsB", "AnimSetMaleB");
    UMeshAnimation* const C = MakeSet("MapSetsB", "AnimSetMaleC");
    Loader({});
    // The null between A and B must be passed over. Names run on across loaders, here two from
    // First and then one from Second, so an index into Names is not an index into Loaders.
    ALevelAnimLoader* const First = Loader({ A, nullptr, B });
    ALevelAnimLoader* const Second = Loader({ C });

    TArray<ALevelAnimLoader*> Loaders;
    TArray<char*> Names;
    Loaders.AddItem(nullptr);                   // both arrays are appended to
    Level->vGetLevelAnimLoaders(Loaders, Names);
    // The null put in beforehand, then First and Second.
    ASSERT_EQ(Loaders.Num(), 3);
    EXPECT_EQ(Loaders(1), First);
    EXPECT_EQ(Loaders(2), Second) << "the loader with an empty list is skipped";
    EXPECT_EQ(Texts(Names), (std::vector<std::string>{ "AnimCACMaleA", "AnimSetMaleB", "AnimSetMaleC" }));
    EXPECT_NE((const char*)Names(0), A->GetName()) << "a copy, not the name's own text";
    EXPECT_EQ(CountLoaders(), 3) << "no default loader";

    // The texts are released but the entries are not removed, so the count afterwards says nothing
    // about usable names.
    Level->vFreeLevelAnimLoadersTempData(Names);
    EXPECT_EQ(Names.Num(), 3) << "the array keeps its entries";
}

TEST_F(LevelAnimSets, PawnsGetTheFirstSetOfEachNameTheyAskForIgnoringCase)
{
    UMeshAnimation* const Cac = MakeSet("MapSetsA", "AnimCACMaleA");
    // This set has the same name as Cac in another package. Pawns ask by name alone, so the order
    // of the loaders decides between the two.
    UMeshAnimation* const Later = MakeSet("MapSetsC", "AnimCACMaleA");
    UMeshAnimation* const B = MakeSet("MapSetsB", "AnimSetMaleB");
    // B comes before Cac here, yet Cac is linked first, because links follow the order of the
    // pawn's requests and not that of the loader's list.
    Loader({ B, Cac });
    Loader({ Later });
    // The empty and the unknown name link nothing, and they do not keep the added name after them
    // from being looked up.
    ALevelTestPawn* const Asking = Pawn(1, { "animcacmalea", "", "NoSuchSet" }, { "ANIMSETMALEB" });
    ALevelTestPawn* const Unknown = Pawn(1, { "NoSuchSet" });
    Pawn(0, { "AnimCACMaleA" });                // not a skeletal mesh
    Pawn(1, {}, {});                            // asks for nothing
    ALevelTestPawn* const NoMesh = Pawn(1, { "AnimCACMaleA" });
    NoMesh->Mesh = nullptr;
    AActor* const NotAPawn = Spawn();
    // A skeletal mesh alone is not enough: this actor is no pawn and must stay out of Linked.
    NotAPawn->Mesh = Skeletal;

    Level->vPostLoadAnimSets();
    const std::vector<std::pair<AActor*, UMeshAnimation*>> Expected = { { Asking, Cac }, { Asking, B } };
    EXPECT_EQ(Services.Linked, Expected) << "main names first, the first loader's set wins";
    EXPECT_EQ(Services.Meshes, (std::vector<USkeletalMesh*>{ (USkeletalMesh*)Asking->Mesh, (USkeletalMesh*)Asking->Mesh }));
    // No instance is even requested for this pawn, since none of its names matched.
    EXPECT_EQ(Services.Instances.count(Unknown), 0u) << "a name no loader has links nothing";
    EXPECT_EQ(CountLoaders(), 2);
}

TEST_F(LevelAnimSets, AMapWithoutSetsGetsTheDefaultLoaderOnce)
{
    UMeshAnimation* Sets[4];
    // The four sets have to exist under their packages first, because the default loader looks
    // them up there and a missing one is a fatal error.
    for (INT i = 0; i < 4; i++)
        Sets[i] = MakeSet(Defaults[i].Package, Defaults[i].Name);
    Loader({});                                 // an empty list counts as no loader
    // "fpsanimING" finds set 2, FPSAnimING, despite its case, and the added name finds set 3.
    ALevelTestPawn* const Player = Pawn(1, { "fpsanimING" }, { "AnimSetMaleMulti" });

    Level->vPostLoadAnimSets();
    // One is the empty loader from above, the other the default one.
    ASSERT_EQ(CountLoaders(), 2);
    // The new loader was spawned after the pawn, so it is the last actor in the list.
    ALevelAnimLoader* const Spawned = Cast<ALevelAnimLoader>(Level->Actors.Last());
    ASSERT_NE(Spawned, nullptr);
    ASSERT_EQ(Spawned->m_aPkgAndSetMeshAnimations.Num(), 4);
    for (INT i = 0; i < 4; i++)
        EXPECT_EQ(Spawned->m_aPkgAndSetMeshAnimations(i), Sets[i]) << i;
    EXPECT_EQ(Spawned->Location, FVector(0.f, 0.f, 0.f));
    EXPECT_EQ(Spawned->Rotation, FRotator(0, 0, 0));
    const std::vector<std::pair<AActor*, UMeshAnimation*>> Expected = { { Player, Sets[2] }, { Player, Sets[3] } };
    EXPECT_EQ(Services.Linked, Expected);

    // The default loader lists sets now: a second pass takes it and spawns no other.
    TArray<ALevelAnimLoader*> Loaders;
    TArray<char*> Names;
    Level->vGetLevelAnimLoaders(Loaders, Names);
    EXPECT_EQ(CountLoaders(), 2);
    ASSERT_EQ(Loaders.Num(), 1);
    EXPECT_EQ(Loaders(0), Spawned);
    EXPECT_EQ(Texts(Names), (std::vector<std::string>{ "AnimSetMaleA", "AnimCACMaleA", "FPSAnimING", "AnimSetMaleMulti" }));
    Level->vFreeLevelAnimLoadersTempData(Names);
}

TEST_F(LevelAnimSets, AMissingDefaultSetIsFatalBeforeAnyNameIsGiven)
{
    for (INT i = 0; i < 4; i++)
        MakeSet(Defaults[i].Package, Defaults[i].Name);
    UMeshAnimation* const Gone = FindObject<UMeshAnimation>(UObject::CreatePackage(nullptr, "FPSCharacter"), "FPSAnimING");
    ASSERT_NE(Gone, nullptr);
    // The third of the four defaults can no longer be found under its name, while the two before
    // it still can. That makes the lookup fail partway through.
    Gone->Rename("FPSAnimINGElsewhere");

    TArray<ALevelAnimLoader*> Loaders;
    TArray<char*> Names;
    {
        // The trap has to be in place while the fatal error is raised, and the block ends it right
        // after that call.
        FErrorTrap Trap;
        EXPECT_FATAL("Cast of NULL to MeshAnimation failed", Level->vGetLevelAnimLoaders(Loaders, Names));
    }
    // The set is shared through MakeSet, so it needs its old name back for other tests to find it.
    Gone->Rename("FPSAnimING");
    // Failing partway leaves no trace: neither array has grown, and no half-filled loader stands
    // in the level.
    EXPECT_EQ(Names.Num(), 0);
    EXPECT_EQ(Loaders.Num(), 0);
    EXPECT_EQ(CountLoaders(), 0);
}

TEST_F(LevelAnimSets, LoadAnimSetReadsItsSetAndDoesNothingElse)
{
    ALevelAnimLoader* const Self = Loader({});
    UMeshAnimation* const Set = MakeSet("MapSetsA", "AnimCACMaleA");
    // This function exists only to hold the script bytes that the frame below runs through.
    UFunction* const Driver = (UFunction*)UObject::StaticConstructObject(UFunction::StaticClass(), ALevelAnimLoader::StaticClass(),
                                                                         NAME_None, 0, nullptr, GError);
    FScriptAssembler A;
    // The bytes are one object argument, the end of the arguments and a stop. Landing exactly on
    // the stop shows that the native read neither too little nor too much.
    A.ObjectConst(Set).EndParms().Stop();
    A.IntoArguments(Driver);
    BYTE Locals[16] = {};
    FFrame Stack(Self, Driver, Driver->Script.GetData(), Locals);
    // A value the native would hardly write by itself, so finding 7 afterwards means the result
    // was left alone.
    DWORD Result = 7;
    Self->execLoadAnimSet(Stack, &Result);
    EXPECT_EQ(*Stack.Code, EX_Stop) << "the argument and the end of the arguments are read";
    EXPECT_EQ(Result, 7u);
    EXPECT_EQ(Self->m_aPkgAndSetMeshAnimations.Num(), 0);
}

// The level's bring-up step and the call that loading a checkpoint makes reach the hand-over.
TEST_F(LevelAnimSets, TheBringUpStepAndTheLoadCallLinkSets)
{
    UMeshAnimation* const Set = MakeSet("MapSetsA", "AnimCACMaleA");
    Loader({ Set });
    ALevelTestPawn* const Npc = Pawn(1, { "AnimCACMaleA" });
    Level->PlayStep(LPS_PostLoadAnimSets);
    // The step has linked the set already and this call links it again, so the same pair is
    // expected twice: earlier links are not remembered.
    Level->vPostLoadAnimSets();
    const std::vector<std::pair<AActor*, UMeshAnimation*>> Expected = { { Npc, Set }, { Npc, Set } };
    EXPECT_EQ(Services.Linked, Expected);
}
