/*=============================================================================
    ActorSerialize.cpp: what an actor stores beside its tagged properties:
    the hard-attachment matrix, the rigid-body flag of one package version,
    and the light effect older packages derive from the class name.
=============================================================================*/
#include "Actor.h"
#include "Model.h"
#include "ProjectorClasses.h"

namespace
{

enum
{
    VER_ActorHardMatrix   = 101,    // licensee: the hard-attachment matrix follows the properties
    VER_LightEffectStored = 35,     // licensee: older packages name the effect by class
    VER_KinemParams       = 143,
    MATRIX_Floats         = 16,
};

// The light effect a package from before the stored field meant by the class.
BYTE LightEffectFromClassName(const char* ClassName)
{
    if (!appStricmp(ClassName, "Spotlight") || !appStricmp(ClassName, "DynSpotlight"))
        return 1;
    if (!appStricmp(ClassName, "Sunlight"))
        return 2;
    return 0;
}

// A loading archive that knows its size and holds fewer than Bytes more.
UBOOL LacksBytes(FArchive& Ar, INT Bytes)
{
    if (!Ar.IsLoading())
        return 0;
    const INT Size = Ar.TotalSize(), Pos = Ar.Tell();
    return Size != INDEX_NONE && Pos != INDEX_NONE && Size - Pos < Bytes;
}

} // namespace

void AActor::SerializeHardAttachment(FArchive& Ar)
{
    INT bHasMatrix = HardRelMatrixPtr != nullptr;
    if (LacksBytes(Ar, (INT)sizeof(INT)))
    {
        Ar.ArIsError = 1;
        return;
    }
    Ar << bHasMatrix;
    if (!bHasMatrix)
        return;
    if (bHasMatrix != 1 || LacksBytes(Ar, MATRIX_Floats * (INT)sizeof(FLOAT)))
    {
        // A flag that is neither 0 nor 1, or a matrix cut short, is damaged data.
        Ar.ArIsError = 1;
        return;
    }
    FMatrix& Matrix = GetHardRelMatrix();
    FLOAT* const Values = &Matrix.M[0][0];
    for (INT i = 0; i < MATRIX_Floats; i++)
        Ar << Values[i];
}

void AActor::Serialize(FArchive& Ar)
{
    UObject::Serialize(Ar);
    // The collision nodes an actor is filed in belong to the running level's
    // hash: what a file holds of them (addresses cut to 32 bits) names
    // nothing, and the level files its actors again once they are loaded.
    if (Ar.IsLoading() && Ar.IsPersistent())
    {
        OctreeNodes.Empty();
        // Projection records are the running level's too: a checkpoint holds
        // only their addresses. Emptied, the receiver has no projections and
        // the projector no record until it attaches again.
        Projectors.Empty();
        StaticMeshProjectors.Empty();
        if (AProjector* const Projector = Cast<AProjector>(this))
            Projector->RenderInfo = nullptr;
    }
    if (Ar.IsLoading() && bCorona)
    {
        DrawType = DT_None;
        bHidden = 0;
    }
    if (!Ar.IsLoading() && !Ar.IsSaving())
        Ar << Projectors << StaticMeshProjectors;
    if (Ar.LicenseeVer() >= VER_ActorHardMatrix)
        SerializeHardAttachment(Ar);
    if (Ar.LicenseeVer() < VER_LightEffectStored)
        LightEffect = LightEffectFromClassName(GetClass()->GetName());
    if (Ar.Ver() < VER_KinemParams && Ar.IsLoading())
        KinemParamsPtr = nullptr;
    if (Ar.Ver() == VER_KinemParams)
    {
        if (LacksBytes(Ar, (INT)sizeof(DWORD)))
        {
            Ar.ArIsError = 1;
            return;
        }
        DWORD bKinem = KinemParamsPtr != nullptr || bIsNewKParam;
        Ar << bKinem;
        if (Ar.IsLoading() && bKinem)
            bIsNewKParam = 1;
    }
    if (Ar.Ver() >= VER_KinemParams && Ar.IsLoading() && bIsNewKParam)
    {
        // A record of an earlier load is replaced, not leaked.
        delete KinemParamsPtr;
        KinemParamsPtr = new KParams;
        KinemParamsPtr->eType = eBasicKParam;
    }
}

void AActor::PostLoad()
{
    enum { CLASS_Localized = 0x20 };
    UObject::PostLoad();
    LightBrightness = ::Min(LightBrightness, 255.f);
    if (GetClass()->ClassFlags & CLASS_Localized)
        LoadLocalized();
    if (Brush)
        Brush->SetFlags(ObjectFlags_Transactional);
    if (Brush && Brush->Polys)
        Brush->Polys->SetFlags(ObjectFlags_Transactional);
    // Lists saved with stale entries are repaired here.
    for (INT i = Attached.Num() - 1; i >= 0; i--)
    {
        AActor* const Child = Attached(i);
        if (!Child || Child->bDeleteMe || Child->Base != this)
            Attached.Remove(i);
    }
    for (INT i = Touching.Num() - 1; i >= 0; i--)
        if (!Touching(i) || Touching(i)->bDeleteMe)
            Touching.Remove(i);
    UpdateTransparenceFlags();
}

void AActor::CountMem(FCountMem& Count)
{
    Count.BeginUObject(this, "Actor");
    UObject::CountMem(Count);
    if (KinemParamsPtr)
    {
        const INT Kind = KinemParamsPtr->eType;
        Count.Add(Kind == eUseSkeletonKParam || Kind == eRagdollKParam
                      ? Max(sizeof(KSkeletonParams), sizeof(KRagdollParams)) : sizeof(KParams));
    }
    if (HardRelMatrixPtr)
        Count.Add(sizeof(FMatrix));
    Count.EndUObject(false);
}
