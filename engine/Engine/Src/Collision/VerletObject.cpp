/*=============================================================================
    VerletObject.cpp: the verlet actor's life with its simulation slot and
    its fixed sub-steps.
=============================================================================*/
#include "Primitive.h"
#include "SoftBody.h"
#include "VerletClasses.h"
#include "VerletManager.h"

// More sub-steps than this in one frame (a second of the usual period's) come
// only from a map's tiny period: the time past them is dropped, not carried.
static const INT VERLET_MaxSubSteps = 64;

void AVerlet::Spawned()
{
    if (gVerletManager)
        gVerletManager->ucCreateVerlet(this);
}

void AVerlet::PostEditChange()
{
    if (gVerletManager)
        gVerletManager->ucCreateVerlet(this);
    AActor::PostEditChange();
}

void AVerlet::Destroy()
{
    TearDownTopology();
    DestroyGeometryList();
    AActor::Destroy();
}

USoftBody* AVerlet::GetSoftBody() const
{
    UVerletInterface* const Slot = gVerletManager ? gVerletManager->InterfaceOf(this) : nullptr;
    return Slot && Slot->muc_InterfaceType == UVerletInterface::TYPE_SoftBody ? Slot->m_SoftBody : nullptr;
}

UPrimitive* AVerlet::GetPrimitive()
{
    USoftBody* const Body = GetSoftBody();
    return Body ? (UPrimitive*)Body : AActor::GetPrimitive();
}

UBOOL AVerlet::LineCheck(FCheckResult& Result, UPrimitive* Primitive, const FVector& End, const FVector& Start,
                         const FVector& Extent, DWORD ExtraNodeFlags, DWORD TraceFlags)
{
    return UPrimitive::CylinderLineCheck(Result, this, End, Start, Extent);
}

UBOOL AVerlet::Tick(FLOAT DeltaTime, ELevelTick TickType)
{
    AActor::Tick(DeltaTime, TickType);
    // Bodies out of sight for a while stop simulating.
    if (mb_Init && Level && Level->TimeSeconds - LastRenderTime < 5.f)
        Process(DeltaTime);
    return 1;
}

void AVerlet::Process(FLOAT DeltaTime)
{
    auto EachSlot = [this](auto&& Step)
    {
        if (!gVerletManager)
            return;
        for (INT i = 0; i < GetNumInterfaces(); i++)
        {
            const DWORD Index = (DWORD)mauw_Interface(i) & 0xFFFF;
            if (Index < UVerletManager::NumInterfaces)
                Step(gVerletManager->mao_Interface[Index]);
        }
    };

    mf_Dt += DeltaTime;
    // A period of zero or less (from a map) would never finish its sub-steps: publish only.
    if (mf_Dt < mf_Frequency || !(mf_Frequency > 0.f))
    {
        EachSlot([this](UVerletInterface& Slot) { Slot.ProcessOut(this); });
        return;
    }
    const FLOAT Step = 0.5f * mf_Frequency;
    const FLOAT Steps = mf_Dt / Step;
    const UBOOL bBounded = !(Steps < (FLOAT)VERLET_MaxSubSteps);
    const INT Count = bBounded ? VERLET_MaxSubSteps : (INT)Steps;
    mb_PartialTick = 1;
    for (INT t = 0; t < Count; t++)
    {
        if (t == Count - 1)
            mb_PartialTick = 0;
        EachSlot([this, Step](UVerletInterface& Slot) { Slot.ProcessIn(this, Step); });
        ProcessConstraint();
        if (USoftBody* const Body = muc_Interface ? GetSoftBody() : nullptr)
            Body->SatisfyConstraints();
        EachSlot([this](UVerletInterface& Slot) { Slot.ProcessOut(this); });
    }
    mf_Dt = bBounded ? 0.f : mf_Dt - Count * Step;
}

/*-----------------------------------------------------------------------------
    Storage and script.
-----------------------------------------------------------------------------*/

void AVerlet::Serialize(FArchive& Ar)
{
    AInterfaceComputedRope::Serialize(Ar);

    if (Ar.IsLoading() && Ar.LicenseeVer() < 54)
    {
        // The older layout kept the wind range here and four floats and two bytes no longer used.
        Ar << windMin << windMax;
        FLOAT Unused[4] = {};
        BYTE UnusedBytes[2] = {};
        Ar << Unused[0] << Unused[1] << Unused[2] << Unused[3] << UnusedBytes[0] << UnusedBytes[1];

        // Older bodies hung from their centre; newer ones from their top edge.
        FVector Offset(0.f, 0.f, 0.f);
        if (IsA(AVerletRope::StaticClass()))
            Offset = FVector(0.f, 0.f, 0.5f * ((AVerletRope*)this)->VerletSizeV);
        else if (IsA(AVerletPatch::StaticClass()))
            Offset = FVector(-0.5f * ((AVerletPatch*)this)->VerletSizeU, 0.f, 0.5f * ((AVerletPatch*)this)->VerletSizeV);
        Location -= FRotationMatrix(Rotation).TransformNormal(Offset);
        for (INT i = 0; i < collPlanes.Num(); i++)
            collPlanes(i).Origin += Offset;
        for (TArray<FVerletBox>* Boxes : { &collBoxes, &collBoxesInverted })
            for (INT i = 0; i < Boxes->Num(); i++)
            {
                FVerletBox& Box = (*Boxes)(i);
                Box.MinX += Offset.X;
                Box.MaxX += Offset.X;
                Box.MinY += Offset.Y;
                Box.MaxY += Offset.Y;
                Box.MinZ += Offset.Z;
                Box.MaxZ += Offset.Z;
            }
        for (INT i = 0; i < collSpheres.Num(); i++)
            collSpheres(i).Center += Offset;
    }

    if (Ar.IsLoading())
    {
        muc_Element = 0;
        muc_Interface = 0;
        // A stored list number names nothing in this run.
        gcnDispList = 0;
        if (gVerletManager)
            gVerletManager->ucCreateVerlet(this);
    }
    else if (!Ar.IsSaving())
    {
        // Reference collection keeps the slot's soft body alive.
        if (USoftBody* Body = GetSoftBody())
            Ar << *(UObject**)&Body;
    }
}

void AVerlet::execAddImpulse(FFrame& Stack, void* const Result)
{
    P_GET_INT(Index);
    P_GET_STRUCT(FVector, Impulse);
    P_FINISH;
    if (USoftBody* const Body = GetSoftBody())
        Body->AddImpulse(Index, WorldToLocal().TransformNormal(Impulse));
}
