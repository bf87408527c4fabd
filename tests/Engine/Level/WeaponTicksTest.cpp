// Sight triggers: a local player facing the trigger through a clear line
// sets it off; a wall between them, or a controller without a pawn, never.
#include "LevelTestSupport.h"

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
        // A local player on the level's controller list, its view its pawn's.
        Player = SeatViewportPlayer();
        Player->nextController = nullptr;
        Info->ControllerList = Player;
        SetPawn(Spawn<ALevelTestPawn>(FVector(0.f, 0.f, 0.f)));
        Trigger = (ASeenTrigger*)Level->SpawnActor(ASeenTrigger::StaticClass(), NAME_None, FVector(500.f, 0.f, 0.f),
                                                   FRotator(0, 0, 0), nullptr, 1, 0, nullptr, nullptr, 1);
        Trigger->bEnabled = 1;
        Trigger->MaxViewDist = 1000.f;
        Trigger->RequiredViewDir = 0.5f;
    }
    void SetPawn(APawn* Pawn)
    {
        Player->Pawn = Pawn;
        Player->ViewTarget = nullptr;
    }
    // The player shoots down X.
    void TickAiming()
    {
        Player->vShootOrientation = FVector(1.f, 0.f, 0.f);
        Trigger->TickAuthoritative(0.1f);
    }
    FTestModel*        Model = nullptr;
    APlayerController* Player = nullptr;
    ASeenTrigger*      Trigger = nullptr;
};

TEST_F(SightTriggers, ASeenTriggerBehindAWallNeverFires)
{
    ASSERT_TRUE(Player && Player->Pawn && Trigger);
    Model->Solids.push_back(FBox(FVector(200.f, -100.f, -100.f), FVector(250.f, 100.f, 100.f)));
    TickAiming();
    EXPECT_EQ(CountEvents("PlayerSeesMe", Trigger), 0);

    Model->Solids.clear();
    TickAiming();
    TickAiming();
    EXPECT_EQ(CountEvents("PlayerSeesMe", Trigger), 2) << "once per frame while the line is clear";

    SetPawn(nullptr);
    TickAiming();
    EXPECT_EQ(CountEvents("PlayerSeesMe", Trigger), 2) << "a controller without a pawn is skipped";

    SetPawn(Spawn<ALevelTestPawn>(FVector(0.f, 0.f, 0.f)));
    Trigger->RequiredViewDir = 1.f;
    TickAiming();
    EXPECT_EQ(CountEvents("PlayerSeesMe", Trigger), 2) << "facing it within the cone is required";
}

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
        // The holder is played at this console and holds the weapon.
        Holder->Weapon = Weapon;
        Holder->Controller = SeatViewportPlayer();
        Weapon->ClientState = 4;
    }
    // One tick with the controller's fire button held (Fire 1) or not.
    void TickHolding()
    {
        Holder->Controller->bFire = Fire;
        Weapon->TickAuthoritative(0.01f);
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
    BYTE            Fire = 0;
    AWeapon*        Weapon = nullptr;
    APawn*          Holder = nullptr;
    UWeaponFire*    Modes[2] = {};
};

TEST_F(WeaponTicks, IronSightsChooseTheFireMode)
{
    ASSERT_TRUE(Weapon && Holder->Controller);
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
        Fire = C.Fire;
        Weapon->bIsIronSight = C.bIron;
        Modes[0]->bIsFiring = C.bFiring0;
        Modes[1]->bIsFiring = C.bFiring1;
        TickHolding();
        EXPECT_EQ(Requests(), C.Want) << "fire " << (int)C.Fire << " iron " << C.bIron;
    }

    // A weapon that is not the holder's current one does not drive its modes.
    Holder->Weapon = nullptr;
    Fire = 1;
    TickHolding();
    EXPECT_TRUE(Requests().empty());
}
