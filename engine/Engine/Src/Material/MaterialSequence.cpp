/*=============================================================================
    MaterialSequence.cpp: switches and sequences, which choose the material
    they wrap before the device walks the chain.
=============================================================================*/
#include "MaterialClasses.h"
#include "MaterialModifierClasses.h"
#include "MaterialChain.h"
#include "ControllerClasses.h"
#include "RenderInterface.h"
#include "Viewport.h"

UConstantColor* UMaterialSequence::ConstantColor = nullptr;
UCombiner* UMaterialSequence::Combiner = nullptr;

namespace
{
    // The level clock of the player the viewport draws for; 0 without one.
    FLOAT LevelTimeOf(UViewport* Viewport)
    {
        if (!Viewport || !Viewport->Actor || !Viewport->Actor->Level)
            return 0.f;
        return (FLOAT)Viewport->Actor->Level->TimeSeconds;
    }

    // The shared cross-fade pair: made on first need in the transient
    // package, its holders cleared at every garbage collection.
    void MakeFadePair()
    {
        if (UMaterialSequence::ConstantColor && UMaterialSequence::Combiner)
            return;
        UMaterialSequence::ConstantColor = UConstantColor::Create((UObject*)-1, NAME_None, 0);
        UMaterialSequence::Combiner = UCombiner::Create((UObject*)-1, NAME_None, 0);
        UMaterialSequence::Combiner->Mask = UMaterialSequence::ConstantColor;
        UMaterialSequence::Combiner->CombineOperation = 5;
        if (GGlobalTempObjects)
        {
            GGlobalTempObjects->AddGlobalObject((UObject**)&UMaterialSequence::ConstantColor);
            GGlobalTempObjects->AddGlobalObject((UObject**)&UMaterialSequence::Combiner);
        }
    }
}

/*-----------------------------------------------------------------------------
    UMaterialSwitch.
-----------------------------------------------------------------------------*/

void UMaterialSwitch::PostEditChange()
{
    Super::PostEditChange();
    Material = Materials.IsValidIndex(Current) ? Materials(Current) : nullptr;
}

/*-----------------------------------------------------------------------------
    UMaterialSequence.
-----------------------------------------------------------------------------*/

// The current item is run-time state and is never stored.
void UMaterialSequence::Serialize(FArchive& Ar)
{
    if (Ar.IsSaving())
        Material = nullptr;
    Super::Serialize(Ar);
}

void UMaterialSequence::PostEditChange()
{
    Super::PostEditChange();
    CurrentTime = 0.f;
    LastTime = 0.f;
    TotalTime = 0.f;
    for (INT i = 0; i < SequenceItems.Num(); i++)
        TotalTime += SequenceItems(i).Time;
}

void UMaterialSequence::UpdateDrawFlags()
{
    if (SequenceItems.Num() > 0 && SequenceItems(0).Material)
        DrawFlags = DrawFlagsOf(SequenceItems(0).Material, MDF_Opaque);
    else
        DrawFlags = MDF_Opaque;
}

// A sequence is never replayed from a recorded display list: the render
// interface hears of it on every draw, paused or not.
void UMaterialSequence::PreSetMaterial(UViewport* Viewport)
{
    if (Viewport && Viewport->RI)
        Viewport->RI->SetMaterialSequence();
    Advance(LevelTimeOf(Viewport));
    Super::PreSetMaterial(Viewport);
}

void UMaterialSequence::Advance(FLOAT Now)
{
    if (Paused)
        return;
    // The first update after a reset only takes the time; a clock that went
    // back restarts the sequence.
    if (LastTime > Now)
    {
        CurrentTime = 0.f;
        LastTime = 0.f;
    }
    else if (LastTime > 0.f)
        CurrentTime += Now - LastTime;
    LastTime = Now;

    if (Loop && TotalTime > 0.f && CurrentTime > TotalTime)
    {
        CurrentTime -= TotalTime * (FLOAT)appFloor(CurrentTime / TotalTime);
        while (CurrentTime > TotalTime)
            CurrentTime -= TotalTime;
    }

    // After the end a one-shot sequence holds its last item.
    FLOAT Start = 0.f;
    INT Chosen = INDEX_NONE;
    FLOAT ChosenStart = 0.f;
    for (INT i = 0; i < SequenceItems.Num() && Chosen == INDEX_NONE; i++)
    {
        const FMaterialSequenceItem& Item = SequenceItems(i);
        if (CurrentTime >= Start && (CurrentTime < Start + Item.Time || (!Loop && i == SequenceItems.Num() - 1)))
        {
            Chosen = i;
            ChosenStart = Start;
        }
        Start += Item.Time;
    }
    if (Chosen == INDEX_NONE)
        return;

    MakeFadePair();
    const FMaterialSequenceItem& Item = SequenceItems(Chosen);
    if (Item.Action == 0)
    {
        Material = Item.Material;
        Combiner->Material1 = Item.Material;
        Combiner->Material2 = Item.Material;
    }
    else if (Item.Action == 1)
    {
        if (CurrentTime >= ChosenStart + Item.Time)
        {
            Material = Item.Material;
            return;
        }
        const INT Alpha = Clamp(appRound(255.f * (CurrentTime - ChosenStart) / Item.Time), 0, 255);
        ConstantColor->Color = FColor(255, 255, 255, (BYTE)Alpha);
        const INT Previous = Chosen > 0 ? Chosen - 1 : SequenceItems.Num() - 1;
        Combiner->Material1 = SequenceItems(Previous).Material;
        Combiner->Material2 = Item.Material;
        Material = Combiner;
    }
}
