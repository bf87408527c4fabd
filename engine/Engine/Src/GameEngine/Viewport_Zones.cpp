/*=============================================================================
    Viewport_Zones.cpp: the zones near the camera, for graphics and sound.

    The camera's zone and every zone behind a transition portal within reach
    of the larger of the two transition distances form the first run, each
    weighted by how close its portal is. The zones within the smaller
    distance form a second run. The larger distance's subsystem reads the
    first run, the other the second; each run's weights sum to 1.
=============================================================================*/
#include "GameEnginePrivate.h"
#include "Viewport.h"
#include "Model.h"

namespace
{

// The second run: the camera zone first, then the zones within the smaller distance.
struct FMinTransitionRun
{
    INT   MinTransIndTab[UViewport::MAX_MIN_TRANSITION_ZONES];
    FLOAT MinTransWeightTab[UViewport::MAX_MIN_TRANSITION_ZONES];
    INT   Num = 0;
    FLOAT MinWeightSum = 0.0f;

    // The run is bounded: zones beyond its room are left out.
    void Add(INT Zone, FLOAT Weight)
    {
        if (Num >= UViewport::MAX_MIN_TRANSITION_ZONES)
            return;
        MinTransIndTab[Num] = Zone;
        MinTransWeightTab[Num++] = Weight;
        MinWeightSum += Weight;
    }
};

} // namespace

void UViewport::UpdateNearZones()
{
    ULevel* const Level = Actor ? Actor->XLevel : nullptr;
    if (!Level)
        return;
    NearZoneIndexes.Empty(Max(4, NearZoneIndexes.ArrayMax));
    NearZoneWeight.Empty(Max(4, NearZoneWeight.ArrayMax));

    AActor* ViewActor = (AActor*)Actor;
    FVector Camera = ViewActor->Location;
    FRotator CameraRotation = ViewActor->Rotation;
    Actor->PlayerCalcView(ViewActor, Camera, CameraRotation);

    const INT CameraZone = PointZone(Level, Camera);
    NearZoneIndexes.AddItem(CameraZone);
    NearZoneWeight.AddItem(1.0f);
    FLOAT WeightSum = 1.0f;
    FMinTransitionRun MinRun;
    MinRun.Add(CameraZone, 1.0f);

    FLOAT GraphDist = 0.0f, SoundDist = 0.0f;
    PortalTransitionDists(Level, CameraZone, GraphDist, SoundDist);
    const FLOAT PortalTransitionDistMax = GraphDist >= SoundDist ? GraphDist : SoundDist;
    const FLOAT MinPortalTransitionDist = GraphDist != SoundDist ? Min(GraphDist, SoundDist) / PortalTransitionDistMax : 0.0f;

    TArray<INT> Nodes;
    TransitionPortalNodes(Level, CameraZone, Nodes);
    for (INT i = 0; i < Nodes.Num(); i++)
    {
        const FLOAT Dist = SphereDistToNode(Level, Nodes(i), Camera, PortalTransitionDistMax);
        if (!(Dist < 1.0f))
            continue;
        INT Zone0 = 0, Zone1 = 0;
        NodeZones(Level, Nodes(i), Zone0, Zone1);
        const INT Zone = Zone0 == CameraZone ? Zone1 : Zone0;
        if (NearZoneIndexes.FindItemIndex(Zone) != INDEX_NONE)
            continue;
        NearZoneIndexes.AddItem(Zone);
        NearZoneWeight.AddItem(1.0f - Dist);
        WeightSum += 1.0f - Dist;
        if (Dist < MinPortalTransitionDist)
            MinRun.Add(Zone, 1.0f - Dist / MinPortalTransitionDist);
    }

    if (WeightSum > 1.0f)
        for (INT i = 0; i < NearZoneWeight.Num(); i++)
            NearZoneWeight(i) /= WeightSum;
    if (MinRun.MinWeightSum > 1.0f)
        for (INT i = 0; i < MinRun.Num; i++)
            MinRun.MinTransWeightTab[i] /= MinRun.MinWeightSum;

    const INT N = NearZoneIndexes.Num();
    if (GraphDist == SoundDist)
    {
        GraphNearZoneInd = SoundNearZoneInd = 0;
        GraphNearZoneNbr = SoundNearZoneNbr = (BYTE)N;
        return;
    }
    const UBOOL bGraphLonger = GraphDist > SoundDist;
    (bGraphLonger ? GraphNearZoneInd : SoundNearZoneInd) = 0;
    (bGraphLonger ? GraphNearZoneNbr : SoundNearZoneNbr) = (BYTE)N;
    (bGraphLonger ? SoundNearZoneInd : GraphNearZoneInd) = (BYTE)N;
    (bGraphLonger ? SoundNearZoneNbr : GraphNearZoneNbr) = (BYTE)MinRun.Num;
    for (INT i = 0; i < MinRun.Num; i++)
    {
        NearZoneIndexes.AddItem(MinRun.MinTransIndTab[i]);
        NearZoneWeight.AddItem(MinRun.MinTransWeightTab[i]);
    }
}
