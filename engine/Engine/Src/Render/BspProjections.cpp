/*=============================================================================
    BspProjections.cpp: projections on BSP nodes.

    A projector that stays put is cut once to each node it reaches and the
    result kept on the node; a moving one is clipped to each drawn node
    every frame. Either way a drawn node's projections become primitives
    of the frame's projector batches.
=============================================================================*/
#include "BspLayouts.h"
#include "Model.h"
#include "ProjectorBatches.h"
#include "ProjectorClasses.h"
#include "ProjectorLists.h"
#include "SceneNode.h"
#include "Viewport.h"

namespace
{
    // Section flag of surfaces drawn without lighting.
    enum { SECTION_Unlit = 0x00400000u };

    FLOAT ProjectorLevelTime(const FProjectorRenderInfo* Info)
    {
        const AProjector* const P = Info->Projector;
        return P && P->Level ? P->Level->TimeSeconds : 0.f;
    }

    // Drops the node's projections whose record UpdateForTime refuses at Time.
    void DropStaleProjections(TArray<FStaticProjectorInfo*>& List, FLOAT Time)
    {
        for (INT i = 0; i < List.Num();)
        {
            FStaticProjectorInfo* const Info = List(i);
            if (Info && Info->RenderInfo && Info->RenderInfo->UpdateForTime(Time))
            {
                i++;
                continue;
            }
            FStaticProjectorInfo::Release(Info);
            List.Remove(i);
        }
    }

    // Cuts the polygon (with its base coordinates, when it has them) to the
    // side of the plane where Plane . P - W >= 0; a vertex on the plane stays.
    void ClipToPlane(FStaticProjectorInfo& Info, const FProjectorRenderInfo& Record, const FPlane& Plane)
    {
        const INT Num = Info.Vertices.Num();
        if (!Num)
            return;
        const UBOOL bBase = Info.BaseUVs.Num() == Num;
        TArray<FLOAT> Dist(Num);
        for (INT i = 0; i < Num; i++)
            Dist(i) = Plane.PlaneDot(Info.Vertices(i).WorldPosition);

        TArray<FStaticProjectorVertex> Vertices;
        TArray<FVector2D> UVs;
        for (INT Cur = 0, Prev = Num - 1; Cur < Num; Prev = Cur++)
        {
            if (Dist(Prev) * Dist(Cur) < 0.f)
            {
                const FLOAT T = -Dist(Prev) / (Dist(Cur) - Dist(Prev));
                const FStaticProjectorVertex& A = Info.Vertices(Prev);
                const FStaticProjectorVertex& B = Info.Vertices(Cur);
                FStaticProjectorVertex V;
                V.WorldPosition = A.WorldPosition + (B.WorldPosition - A.WorldPosition) * T;
                V.Attenuation = A.Attenuation + (B.Attenuation - A.Attenuation) * T;
                V.ProjectedPosition = ProjectorCoords(Record, V.WorldPosition);
                Vertices.AddItem(V);
                if (bBase)
                    UVs.AddItem(Info.BaseUVs(Prev) + (Info.BaseUVs(Cur) - Info.BaseUVs(Prev)) * T);
            }
            if (Dist(Cur) >= 0.f)
            {
                Vertices.AddItem(Info.Vertices(Cur));
                if (bBase)
                    UVs.AddItem(Info.BaseUVs(Cur));
            }
        }
        Info.Vertices = Vertices;
        if (bBase)
            Info.BaseUVs = UVs;
    }

    // The controller's view target's level time, or the drawn level's.
    FLOAT ViewTime(FLevelSceneNode* SceneNode, UModel* Model)
    {
        if (SceneNode)
        {
            APlayerController* const PC = SceneNode->Viewport ? SceneNode->Viewport->Actor : nullptr;
            AActor* const Target = PC ? PC->GetViewTarget() : nullptr;
            if (Target && Target->Level)
                return Target->Level->TimeSeconds;
            if (SceneNode->Level && SceneNode->Level->GetLevelInfo())
                return SceneNode->Level->GetLevelInfo()->TimeSeconds;
        }
        return 0.f;
    }
}

void UModel::AttachProjector(INT iNode, FProjectorRenderInfo* RenderInfo, FPlane* FrustumPlanes)
{
    if (!RenderInfo || iNode < 0 || iNode >= Nodes.Num())
        return;
    FBspNode& Node = Nodes(iNode);
    DropStaleProjections(Node.Projectors, ProjectorLevelTime(RenderInfo));

    const AProjector* const Projector = RenderInfo->Projector;
    const FVector Normal(Node.Plane.X, Node.Plane.Y, Node.Plane.Z);
    FStaticProjectorInfo* const Info = new ("BSP FStaticProjectorInfo") FStaticProjectorInfo;
    // The node's polygon in reversed order.
    for (INT k = 0; k < Node.NumVertices; k++)
    {
        const FVector& P = Points(Verts(Node.iVertPool + Node.NumVertices - 1 - k).pPoint);
        FStaticProjectorVertex V;
        V.WorldPosition = P;
        V.ProjectedPosition = ProjectorCoords(*RenderInfo, P);
        V.Attenuation = ProjectorFade(*RenderInfo, Projector, P, Normal);
        Info->Vertices.AddItem(V);
    }
    const FBspSurf& Surf = Surfs(Node.iSurf);
    Info->BaseMaterial = Surf.Material;
    if (Info->BaseMaterial)
    {
        const FVector& Base = Points(Surf.pBase);
        const INT USize = Info->BaseMaterial->MaterialUSize(), VSize = Info->BaseMaterial->MaterialVSize();
        // A material without a size gives no texture scale to divide by.
        const FVector UAxis = USize ? Vectors(Surf.vTextureU) / (FLOAT)USize : FVector(0.f, 0.f, 0.f);
        const FVector VAxis = VSize ? Vectors(Surf.vTextureV) / (FLOAT)VSize : FVector(0.f, 0.f, 0.f);
        for (const FStaticProjectorVertex& V : Info->Vertices)
            Info->BaseUVs.AddItem(FVector2D((V.WorldPosition - Base) | UAxis, (V.WorldPosition - Base) | VAxis));
    }
    if (FrustumPlanes)
        for (INT i = 0; i < 6; i++)
            ClipToPlane(*Info, *RenderInfo, FrustumPlanes[i]);

    // A remnant touching a plane with one or two vertices has no area to draw.
    if (Info->Vertices.Num() < 3)
    {
        delete Info;
        return;
    }
    Info->RenderInfo = RenderInfo;
    RenderInfo->AddReference();
    Node.Projectors.AddItem(Info);
}

void BatchNodeProjections(UModel* Model, INT iNode, FProjectorRenderInfo** Projectors, INT NumProjectors,
                          FLevelSceneNode* SceneNode)
{
    if (!Model || iNode < 0 || iNode >= Model->Nodes.Num())
        return;
    FBspNode& Node = Model->Nodes(iNode);
    const FBspSection* const Section =
        Node.iSection >= 0 && Node.iSection < Model->Sections.Num() ? &Model->Sections(Node.iSection) : nullptr;
    const UBOOL bUnlit = Section && (Section->PolyFlags & SECTION_Unlit);

    // The node's fixed projections.
    if (Node.Projectors.Num())
        DropStaleProjections(Node.Projectors, ViewTime(SceneNode, Model));
    for (FStaticProjectorInfo* Info : Node.Projectors)
    {
        FProjectorRenderInfo* const R = Info->RenderInfo;
        if (bUnlit && !(R->ProjectorFlags & PRF_ProjectOnUnlit))
            continue;
        FProjectorRenderBatch* const Batch =
            FindProjectorBatch(Info->BaseMaterial, R->Material, R->FrameBufferBlendingOp, (INT)R->ProjectorFlags);
        Batch->AddPrimitive(new (GSceneMem) FStaticBspProjectorPrimitive(Info));
    }

    // The moving projectors, clipped to the node now.
    const FVector Normal(Node.Plane.X, Node.Plane.Y, Node.Plane.Z);
    for (INT i = 0; i < NumProjectors; i++)
    {
        FProjectorRenderInfo* const R = Projectors ? Projectors[i] : nullptr;
        if (!R || !(R->ProjectorFlags & PRF_ProjectOnBSP))
            continue;
        if (bUnlit && !(R->ProjectorFlags & PRF_ProjectOnUnlit))
            continue;
        // A split can add a vertex a plane: a polygon must leave room for that.
        if (Node.NumVertices < 3 || Node.NumVertices > FPOLY_MAX_VERTICES)
            continue;
        FPoly Poly;
        Poly.Init();
        Poly.Normal = Normal;
        Poly.NumVertices = Node.NumVertices;
        for (INT k = 0; k < Node.NumVertices; k++)
            Poly.Vertex[k] = Model->Points(Model->Verts(Node.iVertPool + k).pPoint);
        UBOOL bClippedAway = 0;
        for (INT p = 0; p < 6 && !bClippedAway; p++)
        {
            const FVector PlaneNormal(R->FrustumPlanes[p].X, R->FrustumPlanes[p].Y, R->FrustumPlanes[p].Z);
            bClippedAway = Poly.Split(PlaneNormal, PlaneNormal * R->FrustumPlanes[p].W, 1) == 0;
        }
        if (bClippedAway || Poly.NumVertices < 3)
            continue;
        FProjectorRenderBatch* const Batch = FindProjectorBatch(Section ? Section->Material : nullptr, R->Material,
                                                                R->FrameBufferBlendingOp, (INT)R->ProjectorFlags);
        FVector* const Copy = new (GSceneMem, Poly.NumVertices) FVector;
        for (INT k = 0; k < Poly.NumVertices; k++)
            Copy[k] = Poly.Vertex[Poly.NumVertices - 1 - k];
        Batch->AddPrimitive(new (GSceneMem) FDynamicBspProjectorPrimitive(Section ? Section->Material : nullptr, R,
                                                                          Copy, Poly.NumVertices, Normal));
    }
}
