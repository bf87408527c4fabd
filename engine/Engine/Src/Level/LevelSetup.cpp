/*=============================================================================
    LevelSetup.cpp: what the level prepares after loading: its render
    bookkeeping (static actors per leaf, zone and leaf tables, the visible
    lists) and its detail mode.
=============================================================================*/
#include "LevelPrivate.h"

void ULevel::BuildRenderData()
{
    const INT NumZones = ModelChecks ? ModelChecks->NumZones() : 0;
    INT NumLeaves = 0;
    for (INT i = 0; i < Actors.Num(); i++)
        if (AActor* const Actor = Actors(i))
            for (INT j = 0; j < Actor->Leaves.Num(); j++)
                NumLeaves = Max(NumLeaves, Actor->Leaves(j) + 1);
    LeafRenderInfo.Empty();
    for (INT i = 0; i < NumLeaves; i++)
        LeafRenderInfo.AddItem(TArray<AActor*>());
    for (INT i = 0; i < Actors.Num(); i++)
    {
        AActor* const Actor = Actors(i);
        if (!Actor || !Actor->bStatic || (Actor->bHidden && !Actor->bCorona))
            continue;
        Actor->GetActorRenderData();
        for (INT j = 0; j < Actor->Leaves.Num(); j++)
        {
            const INT iLeaf = Actor->Leaves(j);
            while (iLeaf >= LeafRenderInfo.Num())
                LeafRenderInfo.AddItem(TArray<AActor*>());
            if (iLeaf >= 0)
                LeafRenderInfo(iLeaf).AddItem(Actor);
        }
    }
    ZoneRenderInfo.Empty();
    for (INT i = 0; i < NumZones; i++)
        ZoneRenderInfo.AddItem(TArray<AActor*>());
    BuiltRenderData = 1;
    PseudoDynamicLeavesTable.Empty();
    for (INT i = 0; i < LeafRenderInfo.Num(); i++)
        PseudoDynamicLeavesTable.AddItem(TArray<FDynamicActor*>());
    for (INT i = 0; i < Actors.Num(); i++)
        if (AActor* const Actor = Actors(i))
        {
            Actor->bIsRegisterAsVisible = 0;
            Actor->UpdateRegisterDynamicVisible();
        }
}

void ULevel::DetailChange(INT NewDetailMode)
{
    if (GIsPixomatic)
        NewDetailMode = DM_Low;
    ALevelInfo* const Info = GetLevelInfo();
    if (!Info)
        return;
    Info->DetailMode = (BYTE)NewDetailMode;
    if (Info->Game)
        Info->Game->SendEvent(ENGINE_DetailChange, (void*)nullptr, 1);
    for (INT i = 0; i < Actors.Num(); i++)
        ResetStaticFilterState(Actors(i));
}

void ULevel::ResetStaticFilterState(AActor* Actor)
{
    if (!BuiltRenderData || !Actor || !Actor->bStatic || Actor->bHidden)
        return;
    Actor->GetActorRenderData();
    for (INT j = 0; j < Actor->Leaves.Num(); j++)
    {
        const INT iLeaf = Actor->Leaves(j);
        if (iLeaf < 0)
            continue;
        while (iLeaf >= LeafRenderInfo.Num())
            LeafRenderInfo.AddItem(TArray<AActor*>());
        LeafRenderInfo(iLeaf).AddUniqueItem(Actor);
    }
}
