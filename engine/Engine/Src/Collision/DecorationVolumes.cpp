/*=============================================================================
    DecorationVolumes.cpp: a volume's decoration list, scattered inside the
    volume when play begins: each entry's static mesh a random number of
    times, at random places in the brush's box, dropped to the floor, with
    random turns and draw scale as the entry asks.
=============================================================================*/
#include "GameplayClasses.h"
#include "Model.h"

void ADecorationList::Destroy()
{
    Decorations.Empty();
    Super::Destroy();
}

// A uniform random value between Min and Max.
static FLOAT RandomIn(FLOAT Min, FLOAT Max)
{
    return Min + (Max - Min) * appFrand();
}

// A whole random turn, 0 to 65535 rotation units.
static INT RandomTurn()
{
    return appRand() % 65536;
}

void AVolume::PostBeginPlay()
{
    Super::PostBeginPlay();
    if (!DecoList || !XLevel)
        return;
    const FMatrix ToWorld = LocalToWorld();
    FVector Extent(0.f, 0.f, 0.f);
    if (Brush)
    {
        const FBox Box = Brush->GetRenderBoundingBox(nullptr);
        Extent = (ToWorld.TransformFVector(Box.Max) - ToWorld.TransformFVector(Box.Min)) * 0.5f;
    }
    for (INT i = 0; i < DecoList->Decorations.Num(); i++)
    {
        const FDecorationType& Type = DecoList->Decorations(i);
        const INT Count = (INT)RandomIn(Type.Count.Min, Type.Count.Max);
        for (INT n = 0; n < Count; n++)
        {
            // One draw per axis, X first.
            FVector Offset;
            Offset.X = RandomIn(-Extent.X, Extent.X);
            Offset.Y = RandomIn(-Extent.Y, Extent.Y);
            Offset.Z = RandomIn(-Extent.Z, Extent.Z);
            AActor* const Spawned = XLevel->SpawnActor(ADecoVolumeObject::StaticClass(), NAME_None,
                                                       ToWorld.TransformFVector(Offset), FRotator(0, 0, 0));
            if (!Spawned || !Spawned->IsA(ADecoVolumeObject::StaticClass()))
                continue;
            Spawned->StaticMesh = Type.StaticMesh;
            if (!XLevel->ToFloor(Spawned, Type.bAlign, this))
            {
                XLevel->DestroyActor(Spawned);
                continue;
            }
            if (Type.bRandomPitch)
                Spawned->Rotation.Pitch += RandomTurn();
            if (Type.bRandomYaw)
                Spawned->Rotation.Yaw += RandomTurn();
            if (Type.bRandomRoll)
                Spawned->Rotation.Roll += RandomTurn();
            if (Type.DrawScale.Min != 0.f || Type.DrawScale.Max != 0.f)
                Spawned->SetDrawScale(RandomIn(Type.DrawScale.Min, Type.DrawScale.Max));
        }
    }
}

void AVolume::CountMem(FCountMem& Count)
{
    CountActorInCategory(this, Count, "Actor.Volume");
}
