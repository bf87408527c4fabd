/*=============================================================================
    StartWatch.cpp: the start map as the engine came up on it, one line or
    a few each: the map and its model, where the player starts, its own
    map check, its projectors' projections and its navigation points.
=============================================================================*/
#include "RunWatchPrivate.h"

// One line on the log for the map the engine started on.
void ReportStartMap(UEngine* Engine)
{
    ULevel* const Level = PlayedLevel(Engine);
    if (!Level)
        return;
    GLog->Logf("Start map %s loaded: %i actors, at most %g frames a second", Level->GetOuter()->GetName(),
               Level->Actors.Num(), Engine->GetMaxTickRate());
    if (const UModel* const Model = Level->Model)
        GLog->Logf("Start map model: %i nodes, %i leaves, %i sections", Model->Nodes.Num(), Model->Leaves.Num(),
                   Model->Sections.Num());
    // Where the player starts in the world's geometry: its zone, and the
    // floor a trace straight down from it meets.
    FLevelModelChecks* const Checks = Level->ModelChecks;
    for (INT i = 0; Checks && i < Level->Actors.Num(); i++)
    {
        AActor* const Start = Level->Actors(i);
        if (!Start || !Start->IsA(APlayerStart::StaticClass()))
            continue;
        const FPointRegion Region = Checks->PointRegion(Level->GetLevelInfo(), Start->Location);
        FCheckResult Hit;
        const FVector Below = Start->Location - FVector(0.f, 0.f, 65536.f);
        if (Checks->LineCheck(Hit, nullptr, Below, Start->Location, FVector(0.f, 0.f, 0.f), 0, TRACE_Level) == 0)
            GLog->Logf("Player start in zone %i, floor below at Z %.1f", Region.ZoneNumber, Hit.Location.Z);
        else
            GLog->Logf("Player start in zone %i, no floor below", Region.ZoneNumber);
        break;
    }
}

// Counts what the actors' map checks report, and logs each error; all other
// traffic goes on to the device it stands in for.
namespace
{
class FMapCheckCounter : public FFeedbackContext
{
public:
    explicit FMapCheckCounter(FFeedbackContext* InNext) : Next(InNext) {}
    void Serialize(const TCHAR* Text, EName Event) override { Next->Serialize(Text, Event); }
    INT YesNof(const TCHAR* Fmt, ...) override { return 0; }
    void BeginSlowTask(const TCHAR* Task, UBOOL StatusWindow) override { Next->BeginSlowTask(Task, StatusWindow); }
    void EndSlowTask() override { Next->EndSlowTask(); }
    UBOOL StatusUpdatef(INT Numerator, INT Denominator, const TCHAR* Fmt, ...) override { return 1; }
    void SetContext(FContextSupplier* InSupplier) override { Next->SetContext(InSupplier); }
    void MapCheck_Add(INT Kind, UObject* Object, const TCHAR* Message) override
    {
        static const char* const Kinds[] = { "error", "warning", "note" };
        const INT Row = Kind >= 0 && Kind < 3 ? Kind : 2;
        Counts[Row]++;
        if (Row == 0)
            GLog->Logf("Map check %s: %s: %s", Kinds[Row], Object ? Object->GetName() : "None", Message);
    }

    FFeedbackContext* Next;
    INT Counts[3] = { 0, 0, 0 };
};
}

// The start map's own checks, as a level designer's check runs them: one
// line per error an actor reports, then the totals.
void ReportMapCheck(UEngine* Engine)
{
    ULevel* const Level = PlayedLevel(Engine);
    if (!Level || !GWarn)
        return;
    FMapCheckCounter Counter(GWarn);
    GWarn = &Counter;
    for (INT i = 0; i < Level->Actors.Num(); i++)
        if (AActor* const Actor = Level->Actors(i))
            if (!Actor->bDeleteMe)
                Actor->CheckForErrors();
    GWarn = Counter.Next;
    GLog->Logf("Map check of %s: %i errors, %i warnings, %i notes", Level->GetOuter()->GetName(), Counter.Counts[0],
               Counter.Counts[1], Counter.Counts[2]);
}

// Where one projection stored on a BSP node lies in the world: the box
// around its clipped polygon's corners and the polygon's area.
static void ReportProjectionSpan(const AProjector* Projector, INT iNode, const FStaticProjectorInfo* Info)
{
    const TArray<FStaticProjectorVertex>& Vertices = Info->Vertices;
    if (!Vertices.Num())
        return;
    FBox Box(0);
    FVector Twice(0.f, 0.f, 0.f);
    for (INT i = 0; i < Vertices.Num(); i++)
    {
        const FVector& P = Vertices(i).WorldPosition;
        Box += P;
        if (i >= 2)
            Twice += (Vertices(i - 1).WorldPosition - Vertices(0).WorldPosition) ^ (P - Vertices(0).WorldPosition);
    }
    GLog->Logf("Projector %s: BSP projection on node %i spans (%.1f, %.1f, %.1f)-(%.1f, %.1f, %.1f), area %.0f",
               Projector->GetName(), iNode, Box.Min.X, Box.Min.Y, Box.Min.Z, Box.Max.X, Box.Max.Y, Box.Max.Z,
               0.5f * Twice.Size());
}

// One line per projector of the start map: the projections of its record
// that the level start stored on BSP nodes and on static-mesh actors.
void ReportProjections(UEngine* Engine)
{
    ULevel* const Level = PlayedLevel(Engine);
    if (!Level)
        return;
    for (INT i = 0; i < Level->Actors.Num(); i++)
    {
        AProjector* const Projector = Cast<AProjector>(Level->Actors(i));
        if (!Projector || Projector->bDeleteMe)
            continue;
        FProjectorRenderInfo* const Record = Projector->RenderInfo;
        INT Nodes = 0, NodeVertices = 0, Meshes = 0, MeshTriangles = 0;
        for (INT n = 0; Record && Level->Model && n < Level->Model->Nodes.Num(); n++)
            for (const FStaticProjectorInfo* Info : Level->Model->Nodes(n).Projectors)
                if (Info->RenderInfo == Record)
                {
                    Nodes++;
                    NodeVertices += Info->Vertices.Num();
                    ReportProjectionSpan(Projector, n, Info);
                }
        for (INT a = 0; Record && a < Level->Actors.Num(); a++)
            if (AActor* const Actor = Level->Actors(a))
                for (const FStaticProjectorInfo* Info : Actor->StaticMeshProjectors)
                    if (Info->RenderInfo == Record)
                    {
                        Meshes++;
                        MeshTriangles += Info->Indices.Num() / 3;
                    }
        GLog->Logf("Projector %s: %s, %i BSP projections of %i vertices, %i static-mesh projections of %i triangles",
                   Projector->GetName(), Record ? "attached" : "not attached", Nodes, NodeVertices, Meshes,
                   MeshTriangles);
    }
}

// One line per navigation point of the start map, in the level's list: the points its reach specs lead to.
void ReportNavigation(UEngine* Engine)
{
    ULevel* const Level = PlayedLevel(Engine);
    ALevelInfo* const Info = Level ? Level->GetLevelInfo() : nullptr;
    if (!Info)
        return;
    INT Count = 0;
    for (ANavigationPoint* Nav = Info->NavigationPointList; Nav && Count < Level->Actors.Num();
         Nav = Nav->nextNavigationPoint, Count++)
    {
        FString Ends;
        for (INT i = 0; i < Nav->PathList.Num(); i++)
        {
            UReachSpec* const Spec = Nav->PathList(i);
            Ends += FString::Printf(" %s", Spec && Spec->End ? Spec->End->GetName() : "None");
        }
        GLog->Logf("Navigation point %s: paths to%s", Nav->GetName(), Ends.Len() ? *Ends : " nothing");
    }
}
