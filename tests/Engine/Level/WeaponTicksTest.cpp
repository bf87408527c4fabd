// Sight triggers: a local player facing the trigger through a clear line
// sets it off; a wall between them, or a controller without a pawn, never.
#include "LevelTestSupport.h"

namespace
{

class FSightServices : public FPawnServices
{
public:
    APlayerController* Player = nullptr;
    APawn*             Pawn = nullptr;
    void LocalPlayerControllers(ULevel*, TArray<APlayerController*>& Out) override { Out.AddItem(Player); }
    APawn* ControllerPawn(APlayerController*) override { return Pawn; }
    AActor* ViewTarget(APlayerController*) override { return Pawn ? (AActor*)Pawn : (AActor*)Player; }
    FVector ShootOrientation(APlayerController*) override { return FVector(1.f, 0.f, 0.f); }
};

} // namespace

class SightTriggers : public LevelWorld
{
protected:
    void SetUp() override
    {
        LevelWorld::SetUp();
        static bool bOnce = false;
        if (!bOnce)
        {
            bOnce = true;
            AddRecorders(ASeenTrigger::StaticClass());
        }
        Model = new FTestModel;
        Level->ModelChecks = Model;
        Saved = GPawnServices;
        GPawnServices = &Services;
        Services.Player = (APlayerController*)Level->SpawnActor(APlayerController::StaticClass(), NAME_None,
                                                               FVector(0.f, 0.f, 0.f), FRotator(0, 0, 0), nullptr, 1,
                                                               0, nullptr, nullptr, 1);
        Services.Pawn = Spawn<ALevelTestPawn>(FVector(0.f, 0.f, 0.f));
        Trigger = (ASeenTrigger*)Level->SpawnActor(ASeenTrigger::StaticClass(), NAME_None, FVector(500.f, 0.f, 0.f),
                                                   FRotator(0, 0, 0), nullptr, 1, 0, nullptr, nullptr, 1);
        Trigger->bEnabled = 1;
        Trigger->MaxViewDist = 1000.f;
        Trigger->RequiredViewDir = 0.5f;
    }
    void TearDown() override
    {
        GPawnServices = Saved;
        LevelWorld::TearDown();
    }
    FTestModel*     Model = nullptr;
    FSightServices  Services;
    FPawnServices*  Saved = nullptr;
    ASeenTrigger*   Trigger = nullptr;
};

TEST_F(SightTriggers, ASeenTriggerBehindAWallNeverFires)
{
    ASSERT_TRUE(Services.Player && Services.Pawn && Trigger);
    Model->Solids.push_back(FBox(FVector(200.f, -100.f, -100.f), FVector(250.f, 100.f, 100.f)));
    Trigger->TickAuthoritative(0.1f);
    EXPECT_EQ(CountEvents("PlayerSeesMe", Trigger), 0);

    Model->Solids.clear();
    Trigger->TickAuthoritative(0.1f);
    Trigger->TickAuthoritative(0.1f);
    EXPECT_EQ(CountEvents("PlayerSeesMe", Trigger), 2) << "once per frame while the line is clear";

    Services.Pawn = nullptr;
    Trigger->TickAuthoritative(0.1f);
    EXPECT_EQ(CountEvents("PlayerSeesMe", Trigger), 2) << "a controller without a pawn is skipped";

    Services.Pawn = Spawn<ALevelTestPawn>(FVector(0.f, 0.f, 0.f));
    Trigger->RequiredViewDir = 1.f;
    Trigger->TickAuthoritative(0.1f);
    EXPECT_EQ(CountEvents("PlayerSeesMe", Trigger), 2) << "facing it within the cone is required";
}

namespace
{

class FHolderServices : public FPawnServices
{
public:
    AActor*      Weapon = nullptr;
    AController* Controller = nullptr;
    BYTE         Fire = 0;
    AActor* PawnWeapon(APawn*) override { return Weapon; }
    AController* PawnController(APawn*) override { return Controller; }
    UBOOL IsLocallyControlled(APawn*) override { return 1; }
    BYTE ControllerButton(AController*, INT Button) override { return Button == 0 ? Fire : 0; }
};

} // namespace

class WeaponTicks : public LevelWorld
{
protected:
    void SetUp() override
    {
        LevelWorld::SetUp();
        static bool bOnce = false;
        if (!bOnce)
        {
            bOnce = true;
            AddRecorders(AWeapon::StaticClass());
            AddRecorders(UWeaponFire::StaticClass());
        }
        Saved = GPawnServices;
        GPawnServices = &Services;
        Weapon = (AWeapon*)Level->SpawnActor(AWeapon::StaticClass(), NAME_None, FVector(0.f, 0.f, 0.f),
                                             FRotator(0, 0, 0), nullptr, 1, 0, nullptr, nullptr, 1);
        Holder = Spawn<ALevelTestPawn>();
        Weapon->Instigator = Holder;
        Weapon->Role = ROLE_Authority;
        Weapon->NUM_FIRE_MODES = 200;       // more than the table holds
        for (INT i = 0; i < 2; i++)
        {
            Modes[i] = (UWeaponFire*)UObject::StaticConstructObject(UWeaponFire::StaticClass(), Level, NAME_None, 0,
                                                                   nullptr, GError);
            Weapon->FireMode[i] = Modes[i];
            GEventAnswers()[(AActor*)(UObject*)Modes[i]] = 1;   // ready to stop
        }
        Services.Weapon = Weapon;
        Services.Controller = (AController*)Level->SpawnActor(AController::StaticClass(), NAME_None,
                                                             FVector(0.f, 0.f, 0.f), FRotator(0, 0, 0), nullptr, 1,
                                                             0, nullptr, nullptr, 1);
        Weapon->ClientState = 4;
    }
    void TearDown() override
    {
        GPawnServices = Saved;
        LevelWorld::TearDown();
    }
    // The fire requests of one tick: "Start 0", "Stop 1", ...
    std::vector<std::string> Requests()
    {
        std::vector<std::string> Out;
        for (const FSeenEvent& E : GSeenEvents())
            if (E.Name == "ClientStartFire" || E.Name == "ClientStopFire")
                Out.push_back(std::string(E.Name == "ClientStartFire" ? "Start " : "Stop ")
                              + std::to_string((int)E.Value));
        GSeenEvents().clear();
        return Out;
    }
    FHolderServices Services;
    FPawnServices*  Saved = nullptr;
    AWeapon*        Weapon = nullptr;
    APawn*          Holder = nullptr;
    UWeaponFire*    Modes[2] = {};
};

TEST_F(WeaponTicks, IronSightsChooseTheFireMode)
{
    ASSERT_TRUE(Weapon && Services.Controller);
    struct FCase { BYTE Fire; UBOOL bIron; UBOOL bFiring0, bFiring1; std::vector<std::string> Want; };
    const FCase Cases[] = {
        { 1, 0, 0, 0, { "Start 0" } },
        { 1, 1, 1, 0, { "Stop 0", "Start 1" } },
        { 1, 0, 0, 1, { "Start 0", "Stop 1" } },
        { 0, 1, 0, 1, { "Stop 1" } },
        { 0, 0, 0, 0, {} },
    };
    for (const FCase& C : Cases)
    {
        GSeenEvents().clear();
        Services.Fire = C.Fire;
        Weapon->bIsIronSight = C.bIron;
        Modes[0]->bIsFiring = C.bFiring0;
        Modes[1]->bIsFiring = C.bFiring1;
        Weapon->TickAuthoritative(0.01f);
        EXPECT_EQ(Requests(), C.Want) << "fire " << (int)C.Fire << " iron " << C.bIron;
    }

    // A weapon that is not the holder's current one does not drive its modes.
    Services.Weapon = nullptr;
    Services.Fire = 1;
    Weapon->TickAuthoritative(0.01f);
    EXPECT_TRUE(Requests().empty());
}
