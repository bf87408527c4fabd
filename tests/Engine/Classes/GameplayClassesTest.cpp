// The gameplay classes: what the registration tables say of their
// construction and teardown, and the bounds on data-driven fire modes.
#include <algorithm>
#include <cstring>
#include <memory>
#include "EngineClassTestSupport.h"

namespace {

// A loose instance (no table slot) built by its class's internal constructor.
UObject* ConstructLoose(UClass* Class, BYTE Pattern = 0)
{
    const INT Size = Class->GetPropertiesSize();
    BYTE* const Memory = (BYTE*)appMalloc(Size, "Test");
    // A non-zero Pattern stands in for leftover memory, so a member the constructor forgets keeps
    // the pattern and can be noticed. The default of 0 leaves untouched strings and arrays empty,
    // which the teardown tests rely on.
    appMemset(Memory, Pattern, Size);
    Class->ClassConstructor(Memory);
    ((UObject*)Memory)->Index = INDEX_NONE;
    return (UObject*)Memory;
}

// The memory came from appMalloc, so the destructor is called directly and the block is then freed
// with appFree instead of delete.
void DestroyLoose(UObject* Object)
{
    Object->~UObject();
    appFree(Object);
}

// A string member (element Index of it) or, for an array, the array's storage.
const void* FillMember(UObject* Object, const char* Name, INT Index = 0)
{
    // The lookup goes through the object's class, which ConstructLoose here does not assign, so
    // the caller has to set Object->Class first.
    UProperty* const Property = FindField<UProperty>(Object->GetClass(), Name);
    EXPECT_NE(Property, nullptr) << Name;
    if (!Property)
        return nullptr;
    // ElementSize is the size of one element of a fixed array, so Index 2 lands two elements past
    // the member's start. Index must stay within the declared array, as nothing checks it.
    BYTE* const Data = (BYTE*)Object + Property->Offset + Index * Property->ElementSize;
    if (Property->IsA(UStrProperty::StaticClass()))
        return Fill(*(FString*)Data, Name);
    UProperty* const Inner = ((UArrayProperty*)Property)->Inner;
    ((FArray*)Data)->AddZeroed(1, Inner->ElementSize);
    return ((FArray*)Data)->GetData();
}

// Curves must point to at least three entries. The first field that differs gives 0. Exact float
// comparison works because the constructor is expected to store this same constant, not a computed
// value.
UBOOL HasDefaultCurves(const FLinearCurve* Curves)
{
    for (INT i = 0; i < 3; i++)
        if (Curves[i].m_fEpsilonDuplicates != 0.01f || Curves[i].m_bNeedToRecomputeInternalValues != 1
         || Curves[i].m_bExtrapole != 0 || Curves[i].m_aPoints.Num() || Curves[i].m_afSlopes.Num()
         || Curves[i].m_afAddedCoeffs.Num())
            return 0;
    return 1;
}

} // namespace

class GameplayClasses : public EngineClassWorld {};

TEST_F(GameplayClasses, TeardownReleasesTheListedMembersInTheirOrder)
{
    struct FCase { UClass* Class; std::vector<const char*> Released; };
    const FCase Cases[] = {
        { ATrigger::StaticClass(), { "Message", "Skins" } },
        { AInterpolationPoint::StaticClass(), { "EventsAndSounds", "SoundName", "Skins" } },
        { AWeapon::StaticClass(), { "MessageNoAmmo", "Description", "SelectForce", "ItemName", "Skins" } },
        { AHUD::StaticClass(), { "Overlays", "MOTD", "FontArrayNames", "OverrideConsoleFontName", "ProgressFontName" } },
        { APlayerController::StaticClass(), { "PlayerOwnerName", "DefaultActiveChannel", "ChatPassword",
                                              "StoredChatPasswords", "ProgressMessage", "Song", "CameraEffects",
                                              "VoiceType", "Skins" } },
        { AVehicle::StaticClass(), { "BulletSounds", "HornSounds", "VehicleDescription", "ExitPositions",
                                     "m_aAddAnimSetNames", "OwnerName", "Skins" } },
    };
    for (const FCase& C : Cases)
    {
        UObject* const Object = ConstructLoose(C.Class);
        // The class is set only so that FillMember can look up names, and it is cleared again
        // before the destructor runs.
        Object->Class = C.Class;
        std::vector<const void*> Expected;
        // Index is left at 0, so for fixed arrays such as MOTD and FontArrayNames only the first
        // string gets a buffer, and one release is expected.
        for (const char* Name : C.Released)
            Expected.push_back(FillMember(Object, Name));
        Object->Class = nullptr;
        std::unique_ptr<FRecordingMalloc> Recorder(new FRecordingMalloc);
        Object->~UObject();
        const std::vector<const void*> Released(Recorder->Released.begin(), Recorder->Released.end());
        Recorder.reset();
        EXPECT_EQ(Released, Expected) << C.Class->GetName();
        appFree(Object);
    }
}

// Fixed arrays are destroyed from the last element to the first, so the loops fill them backwards
// to build the list in release order: 4 MOTD strings, 9 font names and 8 message texts, 21 blocks
// in all.
TEST_F(GameplayClasses, HudMessagesAndFontNamesGoElementByElement)
{
    AHUD* const Hud = (AHUD*)ConstructLoose(AHUD::StaticClass());
    std::vector<const void*> Expected;
    for (INT i = 3; i >= 0; i--)
        Expected.push_back(Fill(Hud->MOTD[i], "motd"));
    for (INT i = 8; i >= 0; i--)
        Expected.push_back(Fill(Hud->FontArrayNames[i], "font"));
    for (INT i = 7; i >= 0; i--)
        Expected.push_back(Fill(Hud->TextMessages[i].Text, "line"));
    // Installed after the last Fill, so that the list holds the destructor's releases alone.
    std::unique_ptr<FRecordingMalloc> Recorder(new FRecordingMalloc);
    Hud->~AHUD();
    EXPECT_EQ(std::vector<const void*>(Recorder->Released.begin(), Recorder->Released.end()), Expected);
    Recorder.reset();
    appFree(Hud);
}

TEST_F(GameplayClasses, NewPawnsHoldTheSixDefaultLookAtCurves)
{
    UClass* const Pawns[] = { AScout::StaticClass(), AAIPawn::StaticClass(), AVehicle::StaticClass() };
    for (UClass* Class : Pawns)
    {
        // Made as object creation makes them, over memory full of leftovers.
        APawn* const Pawn = (APawn*)ConstructLoose(Class, 0x5A);
        // Each pawn has two sets of three curves, which makes the six. Over 0x5A bytes, a curve
        // the constructor skipped could not pass by happening to be zero.
        EXPECT_TRUE(HasDefaultCurves(Pawn->m_apLookAtParametersCurves_LeftRight)) << Class->GetName();
        EXPECT_TRUE(HasDefaultCurves(Pawn->m_apLookAtParametersCurves_UpDown)) << Class->GetName();
        appMemset(Pawn->TauntAnimNames, 0, sizeof(Pawn->TauntAnimNames));
        // The block is freed without a destructor call, so pattern bytes left in other members are
        // never taken for pointers.
        appFree(Pawn);
    }
}

// Both objects are built over the same fill byte, so bytes neither constructor writes still match.
// The first pointer-sized slot, holding the dispatch table pointer, must differ and everything
// after it must be equal.
TEST_F(GameplayClasses, CameraIsAPlayerControllerWithAnotherDispatchTable)
{
    const INT Size = APlayerController::StaticClass()->GetPropertiesSize();
    // Equal sizes are asserted first because the comparison below reads Size bytes from both
    // blocks.
    ASSERT_EQ(ACamera::StaticClass()->GetPropertiesSize(), Size);
    UObject* const Controller = ConstructLoose(APlayerController::StaticClass(), 0x3C);
    UObject* const Camera = ConstructLoose(ACamera::StaticClass(), 0x3C);
    EXPECT_NE(std::memcmp((const void*)Controller, (const void*)Camera, sizeof(void*)), 0);
    EXPECT_EQ(std::memcmp((BYTE*)Controller + sizeof(void*), (BYTE*)Camera + sizeof(void*), Size - sizeof(void*)), 0);
    appFree(Controller);
    appFree(Camera);
}

TEST_F(GameplayClasses, FireModeLoopsNeverPassTheArrays)
{
    AWeapon* const Weapon = (AWeapon*)ConstructLoose(AWeapon::StaticClass());
    struct FCase { BYTE Loaded; INT InUse; };
    // NUM_FIRE_MODES is data that may exceed the arrays, so the getter caps it at 2: a loaded 3 or
    // 255 gives 2, while 0 to 2 pass unchanged.
    const FCase Cases[] = { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 2 }, { 255, 2 } };
    for (const FCase& C : Cases)
    {
        Weapon->NUM_FIRE_MODES = C.Loaded;
        EXPECT_EQ(Weapon->GetNumFireModes(), C.InUse) << (INT)C.Loaded;
        // The one count has to fit all three arrays, since a loop bounded by it may index any of
        // them.
        EXPECT_LE(Weapon->GetNumFireModes(), (INT)ARRAY_COUNT(Weapon->FireMode));
        EXPECT_LE(Weapon->GetNumFireModes(), (INT)ARRAY_COUNT(Weapon->Ammo));
        EXPECT_LE(Weapon->GetNumFireModes(), (INT)ARRAY_COUNT(Weapon->AmmoCharge));
    }
    DestroyLoose(Weapon);
}

// Runs in a fresh process so that the child's StaticClass() is the first request and has to create
// the parent itself. The later direct request must then return that same object, and the name
// count must stay at 1.
TEST(GameplayClassCreation, AChildFirstBuildsItsParentOnce)
{
    RunInFreshProcess([]
    {
        StartObjectSystem();
        UClass* const Point = ATeleportPoint::StaticClass();
        UClass* const Parent = Point->GetSuperClass();
        EXPECT_EQ(ASmallNavigationPoint::StaticClass(), Parent);
        INT Named = 0;
        for (TObjectIterator<UClass> It; It; ++It)
            Named += appStrcmp(It->GetName(), "SmallNavigationPoint") == 0;
        EXPECT_EQ(Named, 1);
        EXPECT_EQ(APathNode::StaticClass()->GetSuperClass(), ANavigationPoint::StaticClass());
    });
}

TEST_F(GameplayClasses, HudDisplayIndexStaysInsideTheDisplays)
{
    AHUD* const Hud = (AHUD*)ConstructLoose(AHUD::StaticClass());
    APlayerReplicationInfo* const Player = (APlayerReplicationInfo*)ConstructLoose(APlayerReplicationInfo::StaticClass());
    EXPECT_EQ(Hud->GetPlayerDisplayIndex(4), 0);            // no player
    Hud->PawnOwnerPRI = Player;
    struct FCase { INT PlayerID; INT NumDisplays; INT Index; };
    // PlayerID counts from 1, so ID 4 of 4 displays gives index 3. An ID outside 1 to NumDisplays
    // falls back to 0 and does not wrap: 0x7FFFFFFF would wrap to 2 with four displays, yet 0 is
    // expected. With no displays the result is also 0.
    const FCase Cases[] = { { 1, 4, 0 }, { 4, 4, 3 }, { 5, 4, 0 }, { 0, 4, 0 }, { -7, 4, 0 }, { 0x7FFFFFFF, 4, 0 },
                            { (INT)0x80000000, 4, 0 }, { 2, 0, 0 } };
    for (const FCase& C : Cases)
    {
        Player->PlayerID = C.PlayerID;
        EXPECT_EQ(Hud->GetPlayerDisplayIndex(C.NumDisplays), C.Index) << C.PlayerID;
    }
    // The link is cleared before the player is freed, so the HUD is not left pointing at released
    // memory during its own teardown.
    Hud->PawnOwnerPRI = nullptr;
    DestroyLoose(Player);
    DestroyLoose(Hud);
}
