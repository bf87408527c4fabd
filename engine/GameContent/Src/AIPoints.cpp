/*=============================================================================
    AIPoints.cpp: the AI's strategic points (their editor sprite and the
    bridge path to their jump destination) and the patrol and bypass chains,
    which close over a destroyed point.
=============================================================================*/
#include "GameContentPrivate.h"

/*-----------------------------------------------------------------------------
    Strategic points.
-----------------------------------------------------------------------------*/

// A bridge's jump: the distance the AI may leap, and the reach flag that marks it.
enum { BRIDGE_Radius = 35, BRIDGE_Height = 95, BRIDGE_ReachFlags = 32 };

const char* AStrategicPoint::SpriteName() const
{
    const UBOOL bJump = JumpTargetPoint != nullptr;
    const INT Count = (bCoverPoint ? 1 : 0) + (bFlightPoint ? 1 : 0) + (bAmbushPoint ? 1 : 0) + (bJump ? 1 : 0);
    if (Count == 0)
        return "Engine.S_NavP";
    if (Count == 1)
        return bCoverPoint ? "GameContent.S_NavC"
             : bAmbushPoint ? "GameContent.S_NavA"
             : bFlightPoint ? "GameContent.S_NavF"
             : "GameContent.S_NavI";
    if (Count == 2 && !bJump)
        return !bAmbushPoint ? "GameContent.S_NavFC" : !bFlightPoint ? "GameContent.S_NavAC" : "GameContent.S_NavFA";
    return "GameContent.S_NavM";
}

void AStrategicPoint::PostEditChange()
{
    Super::PostEditChange();
    UObject* const Found = UObject::StaticFindObject(UObject::StaticClass(), OUTER_Any, SpriteName());
    Texture = Found && Found->IsA(UTexture::StaticClass()) ? (UMaterial*)Found : nullptr;
}

void AStrategicPoint::addReachSpecs(APawn* Scout, INT bOnlyChanged)
{
    Super::addReachSpecs(Scout, bOnlyChanged);
    if (!bBridgePoint)
        return;
    AStrategicPoint* const Dest = JumpTargetPoint;
    if (!Dest || !Dest->bBridgePoint || Dest->GetFName() != ForcedPaths[0])
    {
        GWarn->MapCheck_Add(0, this, "No jump destination point linked!");
        return;
    }
    UReachSpec* const Spec = NewSpareSpec(this);
    Spec->Init();
    Spec->CollisionRadius = BRIDGE_Radius;
    Spec->CollisionHeight = BRIDGE_Height;
    Spec->reachFlags = BRIDGE_ReachFlags;
    Spec->Start = this;
    Spec->End = Dest;
    Spec->Distance = (INT)(Location - Dest->Location).Size();
    PathList.AddItem(Spec);
}

/*-----------------------------------------------------------------------------
    Patrol and bypass chains.
-----------------------------------------------------------------------------*/

// Every other live point of T whose Next is Gone takes over Gone's Next.
template<class T> static void CloseChainOver(T* Gone, T* T::*Next)
{
    for (TObjectIterator<T> It; It; ++It)
    {
        T* const Point = *It;
        if (Point == Gone || Point->bDeleteMe || Point->*Next != Gone)
            continue;
        Point->Modify();
        Point->*Next = Gone->*Next;
    }
}

void APatrolPoint::Destroy()
{
    CloseChainOver<APatrolPoint>(this, &APatrolPoint::NextPatrolPoint);
    Super::Destroy();
}

void ABypassPoint::Destroy()
{
    CloseChainOver<ABypassPoint>(this, &ABypassPoint::NextBypassPoint);
    Super::Destroy();
}
