/*=============================================================================
    ProjectorRecord.cpp: the projector's shared render record, its per-frame
    fade and expiry, the budget tables and the one projector material.
=============================================================================*/
#include "Model.h"
#include "ProjectorClasses.h"
#include "ProjectorLists.h"
#include "ProjectorPrimitive.h"
#include "SceneNode.h"
#include "TriangleClipper.h"
#include "TextureClasses.h"
#include "UnEngine.h"

// Keeps the render record that a projector shares with the surfaces it falls on: a copy of its
// frustum and flags, a reference count, and a fade that UpdateForTime refreshes for the current
// time. Counted records also sit in one of two fixed tables, static or dynamic, where CheckCounted
// drops expired ones and evicts the oldest when a table is full. The tables hold no references; a
// record lives until RemoveReference lets go of the last one, and it takes itself out of its table
// first. PruneProjectorList updates the records of a list and releases those that are finished.
// GetMaterial loads a record into one material shared by all records.
FProjectorRenderInfo* StaticProjectorTable[ProjectorStaticBudget];
INT CurStaticProjector = 0;
FProjectorRenderInfo* DynamicProjectorTable[ProjectorDynamicBudget];
INT CurDynamicProjector = 0;

/*-----------------------------------------------------------------------------
    Budget tables.
-----------------------------------------------------------------------------*/

namespace
{

struct FBudgetTable
{
    FProjectorRenderInfo** Slots;
    // A reference, so that Append and Remove change the global counter even though the table
    // struct itself is a temporary.
    INT&                   Count;
    INT                    Limit;
    DWORD                  Flag;
};

FBudgetTable StaticTable() { return { StaticProjectorTable, CurStaticProjector, ProjectorStaticBudget, PRF_CountedStatic }; }
FBudgetTable DynamicTable()
{
    return { DynamicProjectorTable, CurDynamicProjector, ProjectorDynamicBudget, PRF_CountedDynamic };
}

// There must be a free slot, so CheckCounted has to make room before a counted record is built.
// The flag marks membership and is what Remove goes by.
void Append(const FBudgetTable& Table, FProjectorRenderInfo* Info)
{
    check(Table.Count < Table.Limit);
    Table.Slots[Table.Count++] = Info;
    Info->ProjectorFlags |= Table.Flag;
}

void Remove(const FBudgetTable& Table, FProjectorRenderInfo* Info)
{
    if (!(Info->ProjectorFlags & Table.Flag))
        return;
    for (INT i = 0; i < Table.Count; i++)
        if (Table.Slots[i] == Info)
        {
            // Closes the gap and keeps the order: taking slot 0 out of three moves slots 1 and 2
            // down, clears slot 2 and leaves a count of 2.
            for (INT j = i + 1; j < Table.Count; j++)
                Table.Slots[j - 1] = Table.Slots[j];
            Table.Slots[--Table.Count] = nullptr;
            break;
        }
    Info->ProjectorFlags &= ~Table.Flag;
}

// Expired records leave the table once per level time; when it is still
// full, the oldest record made before LevelTime is evicted.
void CheckCounted(const FBudgetTable& Table, FLOAT LevelTime, FLOAT& LastCheck)
{
    if (LevelTime != LastCheck)
    {
        for (INT i = 0; i < Table.Count;)
        {
            FProjectorRenderInfo* const Info = Table.Slots[i];
            // Expires 0 means the record never runs out. UnCounted only takes it off the table;
            // lists that still refer to it let it go when UpdateForTime returns 0.
            if (Info->Expires != 0.f && Info->Expires <= LevelTime)
                Info->UnCounted();      // the next record moves into slot i
            else
                i++;
        }
        LastCheck = LevelTime;
    }
    if (Table.Count < Table.Limit)
        return;
    FProjectorRenderInfo* Oldest = nullptr;
    // Records made at this very level time are spared. If that covers the whole table, nothing is
    // evicted and it stays full. On equal creation times the lower slot goes.
    for (INT i = 0; i < Table.Count; i++)
        if (Table.Slots[i]->CreationTime < LevelTime && (!Oldest || Table.Slots[i]->CreationTime < Oldest->CreationTime))
            Oldest = Table.Slots[i];
    if (!Oldest)
        return;
    Oldest->UnCounted();
    // The evicted record is not cut off but gets one more second, which UpdateForTime turns into a
    // fade-out: 255 now, 127 after half a second. The slot is free at once.
    Oldest->Expires = LevelTime + 1.f;
    if (AProjector* const Projector = Oldest->Projector)
    {
        Projector->LifeSpan = 1.f;
        // Records made from this projector from now on stay out of the tables.
        Projector->bIsCount = 0;
    }
}

} // namespace

void CheckCountedStatic(FLOAT LevelTime)
{
    // Each table has its own LastCheck; with a shared one, sweeping the first table would skip the
    // second at the same level time.
    static FLOAT LastCheck = 0.f;
    CheckCounted(StaticTable(), LevelTime, LastCheck);
}

void CheckCountedDynamic(FLOAT LevelTime)
{
    static FLOAT LastCheck = 0.f;
    CheckCounted(DynamicTable(), LevelTime, LastCheck);
}

/*-----------------------------------------------------------------------------
    The record.
-----------------------------------------------------------------------------*/

static DWORD FlagsOf(const AProjector* P)
{
    // Pairs each projector setting with its record flag. PRF_Projected comes from any nonzero FOV
    // and makes ProjectorCoords divide by depth.
    const struct { UBOOL bSet; DWORD Flag; } Bits[] = {
        { P->FOV != 0, PRF_Projected },
        { P->bProjectOnUnlit, PRF_ProjectOnUnlit },
        { P->bGradient, PRF_Gradient },
        { P->bProjectOnAlpha, PRF_ProjectOnAlpha },
        { P->bProjectOnBackfaces, PRF_ProjectOnBackfaces },
        { P->bProjectOnBSP, PRF_ProjectOnBSP },
        { P->bProjectOnSkeletal, PRF_ProjectOnSkeletal },
        { P->bProjectOnStaticMesh, PRF_ProjectOnStaticMesh },
        { P->bNoProjectOnOwner, PRF_NoProjectOnOwner },
        { P->bProjectOnTerrain, PRF_ProjectOnTerrain },
        { P->bGradientFade, PRF_GradientFade },
        { P->bAlphaGlow, PRF_AlphaGlow },
    };
    DWORD Flags = 0;
    for (const auto& Bit : Bits)
        if (Bit.bSet)
            Flags |= Bit.Flag;
    return Flags;
}

// The record starts with no references, so whoever keeps it must add one; RemoveReference deletes
// it as soon as the count is not above zero.
FProjectorRenderInfo::FProjectorRenderInfo(AProjector* InProjector, FLOAT InExpires, FLOAT InFadeInTime,
                                           FLOAT InCreationTime)
    : Projector(InProjector)
    , ReferenceCount(0)
    , Expires(InExpires)
    , CreationTime(InCreationTime)
    , FadeInTime(InFadeInTime)
    , FrameBufferBlendingOp(InProjector->FrameBufferBlendingOp)
    , IsStaticAttachActor(!InProjector->bProjectOnMovable && InProjector->StaticAttachActor)
    , ProjectorFlags(FlagsOf(InProjector))
    , ExcludeTag(InProjector->ExcludeTag)
{
    CopyFrustum(InProjector);
    // Runs in the body, after ProjectorFlags has been set from FlagsOf, because Append adds the
    // table's flag to it.
    if (InProjector->bIsCount)
        Append(InProjector->bProjectOnMovable ? DynamicTable() : StaticTable(), this);
}

// Takes a snapshot: a projector that moves later does not change the record until this is called
// again. The planes also let ProjectorFade work once the projector is gone. A box from 0 to 100 on
// an axis gives centre 50 and extent 50.
void FProjectorRenderInfo::CopyFrustum(AProjector* From)
{
    Material = From->ProjTexture;
    Matrix = From->Matrix;
    InverseMatrix = From->Matrix.Inverse();
    BoundingBoxCenter = (From->Box.Min + From->Box.Max) * 0.5f;
    BoundingBoxExtent = (From->Box.Max - From->Box.Min) * 0.5f;
    for (INT i = 0; i < 6; i++)
        FrustumPlanes[i] = From->FrustumPlanes[i];
    GradientMatrix = From->GradientMatrix;
}

void FProjectorRenderInfo::RemoveReference()
{
    if (--ReferenceCount > 0)
        return;
    // Must come before the delete, or a table slot would keep pointing at freed memory. The caller
    // must not touch the record afterwards, as it may be gone.
    UnCounted();
    delete this;
}

void FProjectorRenderInfo::UnCounted()
{
    // Remove does nothing for a record without that table's flag, so both can be tried without
    // knowing which one holds it.
    Remove(StaticTable(), this);
    Remove(DynamicTable(), this);
}

// Returns 0 when the record should be dropped, and 1 when Attenuation is valid for Time. Expiry is
// tested before the shortcut for an unchanged time, so a record whose Expires was just brought
// forward is still caught.
UBOOL FProjectorRenderInfo::UpdateForTime(FLOAT Time)
{
    if (Expires != 0.f && Expires <= Time)
        return 0;
    if (LastRenderTime == Time)
        return 1;
    if (IsStaticAttachActor
        && (!Projector || !Projector->StaticAttachActor || Projector->StaticAttachActor->bPendingDelete))
        return 0;
    // Fades out over the last second before expiry, in over FadeInTime after creation.
    INT Fade = 255;
    // More than a second before expiry the clamp holds this at 255. With Expires 10, time 9.5
    // gives 127.
    if (Expires > 0.f)
        Fade = (INT)Clamp((Expires - Time) * 255.f, 0.f, 255.f);
    // Multiplies with the fade-out, so a short-lived record can do both at once. Created at 4 with
    // FadeInTime 2, it stands at half at time 5; Min keeps the ratio at 1 once the fade-in is
    // over.
    if (FadeInTime > 0.f)
        Fade = (INT)(Fade * (Min(Time - CreationTime, FadeInTime) / FadeInTime));
    Attenuation = (BYTE)Clamp(Fade, 0, 255);
    LastRenderTime = Time;
    return 1;
}

void PruneProjectorList(TArray<FProjectorRenderInfo*>& List, FLOAT Time)
{
    for (INT i = 0; i < List.Num();)
    {
        FProjectorRenderInfo* const Info = List(i);
        if (Info && Info->UpdateForTime(Time))
        {
            i++;
            continue;
        }
        // The entry leaves the list before its reference is dropped, since that may delete the
        // record. The next entry moves into slot i, so i stays put. Null entries are removed too.
        List.Remove(i);
        if (Info)
            Info->RemoveReference();
    }
}

/*-----------------------------------------------------------------------------
    The projector material.
-----------------------------------------------------------------------------*/

namespace
{
    // Made on first use and again after each garbage collection, which clears it.
    UProjectorMaterial* GProjectorMaterial = nullptr;
}

UMaterial* FProjectorRenderInfo::GetMaterial(FSceneNode* SceneNode, UMaterial* InBaseMaterial)
{
    if (!GProjectorMaterial)
    {
        GProjectorMaterial = (UProjectorMaterial*)UObject::StaticConstructObject(
            UProjectorMaterial::StaticClass(), UObject::GetTransientPackage(), NAME_None, 0, nullptr, GError);
        // Registers the address of the pointer, not the object, so that the pointer itself can be
        // cleared at garbage collection and the test above makes a new material.
        if (GGlobalTempObjects)
            GGlobalTempObjects->AddGlobalObject((UObject**)&GProjectorMaterial);
    }
    UProjectorMaterial* const M = GProjectorMaterial;
    // The material still holds the previous record's values. Clearing this first keeps an old
    // gradient texture from showing on a record without PRF_Gradient. For the same reason the
    // result is good only until the next call.
    M->Gradient = nullptr;
    if ((ProjectorFlags & PRF_Gradient) && GEngine)
        M->Gradient = (ProjectorFlags & PRF_GradientFade) ? GEngine->GradientFadeTexture : GEngine->GradientClipTexture;
    M->ProjectorFlags = (INT)ProjectorFlags;
    M->Projected = Material;
    M->BaseMaterial = InBaseMaterial;
    M->FrameBufferBlending = FrameBufferBlendingOp;
    M->Matrix = Matrix;
    M->GradientMatrix = GradientMatrix;
    // Comes from the last UpdateForTime, which must run first for the current time. Batches leave
    // this at 255 because their vertices already include the attenuation.
    M->GlobalAlpha = Attenuation;
    return M;
}

/*-----------------------------------------------------------------------------
    What attaching hands on.
-----------------------------------------------------------------------------*/

void FProjectionReceivers::AttachToNode(UModel* Model, INT iNode, FProjectorRenderInfo* Info, const FPlane* Planes)
{
    Model->AttachProjector(iNode, Info, const_cast<FPlane*>(Planes));
}

void FProjectionReceivers::ClipStaticMesh(AActor* Actor, FProjectorRenderInfo* Info)
{
    // Constructing the clipper is the whole operation; the object is dropped on return.
    FTriangleClipper Clipper(Actor, Info);
}

UPrimitive* FProjectionReceivers::ProjectorPrimitive(AProjector* Projector)
{
    // All projectors share one primitive. Its checks take the frustum from the owner passed to
    // them, so it keeps nothing per projector.
    return GetProjectorPrimitive();
}

static FProjectionReceivers GDefaultProjectionReceivers;
FProjectionReceivers* GProjectionReceivers = &GDefaultProjectionReceivers;
