// Level-design checks: what each actor class reports to the warning
// device's map check list, and in which order.
#include "LevelTestSupport.h"

// Replaces the global warning device with a recording list for the length of each test, so that
// whatever CheckForErrors reports lands in List.Reports as a number and a text. The tests set up
// an actor, call the check directly and compare the exact texts or how often each occurs. Reports
// pile up until a test clears them, so a test with several steps empties the list between them.
class MapChecks : public LevelWorld
{
protected:
    void SetUp() override
    {
        LevelWorld::SetUp();
        Saved = GWarn;
        GWarn = &List;
    }
    void TearDown() override
    {
        // The old device goes back first, so the base teardown no longer reports into List, a
        // member of this fixture.
        GWarn = Saved;
        LevelWorld::TearDown();
    }
    ANavigationPoint* Point(FVector At)
    {
        ANavigationPoint* const P = (ANavigationPoint*)Level->SpawnActor(
            APathNode::StaticClass(), NAME_None, At, FRotator(0, 0, 0), nullptr, 1, 0, nullptr, nullptr, 1);
        P->bDestinationOnly = 1;
        P->Region.ZoneNumber = 1;
        // Both flags are copied from the class's default object, so the point agrees with its
        // class defaults however it was spawned.
        P->bStatic = ((AActor*)P->GetClass()->GetDefaultObject())->bStatic;
        P->bNoDelete = ((AActor*)P->GetClass()->GetDefaultObject())->bNoDelete;
        // A positive mass and no sprite keep the general actor checks quiet; the first test shows
        // that zero mass and a sprite without a texture each add a report.
        P->Mass = 1.f;
        P->DrawType = DT_None;
        return P;
    }
    INT Count(const std::string& Text) const
    {
        INT N = 0;
        // The whole text must match, not a part of it; each match adds 1.
        for (const auto& R : List.Reports)
            N += R.second == Text;
        return N;
    }
    FMapCheckList     List;
    FFeedbackContext* Saved = nullptr;
};

TEST_F(MapChecks, AnObsoleteActorReportsOnlyThat)
{
    AActor* const A = Spawn();
    A->bObsolete = 1;
    // A sprite without a texture would be reported too, so the single report proves that the
    // obsolete check ends the run early.
    A->DrawType = DT_Sprite;
    A->CheckForErrors();
    ASSERT_EQ(List.Reports.size(), 1u);
    EXPECT_EQ(List.Reports[0].first, 1);
    EXPECT_EQ(List.Reports[0].second, std::string(A->GetName()) + " is obsolete and must be removed!!!");

    List.Reports.clear();
    A->bObsolete = 0;
    A->Mass = 0.f;
    A->CheckForErrors();
    EXPECT_EQ(Count(std::string(A->GetName()) + " mass must be greater than zero!"), 1);
    EXPECT_EQ(Count(std::string(A->GetName()) + " : NULL texture reference (DT_Sprite)"), 1);
}

TEST_F(MapChecks, TheLevelInfoChecksItselfOnly)
{
    Info->bPathsRebuilt = 0;
    // The info is obsolete as well, yet only the paths are reported: its check does not go on to
    // the general actor checks.
    Info->bObsolete = 1;
    Info->CheckForErrors();
    ASSERT_EQ(List.Reports.size(), 1u);
    EXPECT_EQ(List.Reports[0].second, "Paths need to be rebuilt!");
}

TEST_F(MapChecks, NavigationPointsEightUnitsApartWarnNineDoNot)
{
    Info->bHasPathNodes = 1;
    // Placeable, as the script class declares it.
    const DWORD SavedFlags = APathNode::StaticClass()->ClassFlags;
    // The flags belong to the class and outlive the test, hence the saved copy put back at the
    // end.
    APathNode::StaticClass()->ClassFlags |= 0x200;
    ANavigationPoint* const A = Point(FVector(0.f, 0.f, 0.f));
    ANavigationPoint* const B = Point(FVector(8.f, 0.f, 0.f));
    A->bPathsChanged = 1;
    A->CheckForErrors();
    B->CheckForErrors();
    EXPECT_EQ(Count("May be too close to other navigation points"), 2);

    List.Reports.clear();
    B->Location = FVector(9.f, 0.f, 0.f);
    A->CheckForErrors();
    B->CheckForErrors();
    EXPECT_EQ(Count("May be too close to other navigation points"), 0);

    List.Reports.clear();
    Info->bHasPathNodes = 0;
    A->bDestinationOnly = 0;
    // Back at 8 units, the spacing that warned above, so the empty list is due to bHasPathNodes
    // being off.
    B->Location = FVector(8.f, 0.f, 0.f);
    A->CheckForErrors();
    EXPECT_EQ(List.Reports.size(), 0u) << "without path nodes only the actor checks run";
    APathNode::StaticClass()->ClassFlags = SavedFlags;
}

TEST_F(MapChecks, APlaceablePointWithoutABaseIsReportedUnlessItNeedsNone)
{
    Info->bHasPathNodes = 1;
    const char* const Text = "Navigation point not on valid base, or too close to steep slope";
    const DWORD SavedFlags = APathNode::StaticClass()->ClassFlags;
    const DWORD SavedFlyingFlags = AFlyingPathNode::StaticClass()->ClassFlags;
    ANavigationPoint* const A = Point(FVector(0.f, 0.f, 0.f));
    ANavigationPoint* const Flying = (ANavigationPoint*)Level->SpawnActor(
        AFlyingPathNode::StaticClass(), NAME_None, FVector(500.f, 0.f, 0.f), FRotator(0, 0, 0), nullptr, 1, 0, nullptr,
        nullptr, 1);
    Flying->bDestinationOnly = 1;
    Flying->Region.ZoneNumber = 1;
    // The first row is the one that reports; each later row on the same point changes one thing
    // about it, and the last changes the class instead.
    struct { const char* Case; ANavigationPoint* Nav; DWORD ClassFlags; UBOOL bNotBased; AActor* Base; INT Reports; } Cases[] = {
        { "placeable, no base", A, 0x200, 0, nullptr, 1 },
        { "on a base", A, 0x200, 0, Info, 0 },
        { "marked not based", A, 0x200, 1, nullptr, 0 },
        { "not placeable", A, 0, 0, nullptr, 0 },
        { "a flying node", Flying, 0x200, 0, nullptr, 0 },
    };
    for (const auto& Case : Cases)
    {
        List.Reports.clear();
        // Clears the bit before setting the row's value, so that a row with 0 really removes it
        // and the class's other flags survive.
        Case.Nav->GetClass()->ClassFlags = (Case.Nav->GetClass()->ClassFlags & ~0x200u) | Case.ClassFlags;
        Case.Nav->bNotBased = Case.bNotBased;
        Case.Nav->Base = Case.Base;
        Case.Nav->CheckForErrors();
        EXPECT_EQ(Count(Text), Case.Reports) << Case.Case;
    }
    APathNode::StaticClass()->ClassFlags = SavedFlags;
    AFlyingPathNode::StaticClass()->ClassFlags = SavedFlyingFlags;
}
