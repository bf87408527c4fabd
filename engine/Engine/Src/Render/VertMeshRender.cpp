/*=============================================================================
    VertMeshRender.cpp: a vertex mesh's current frame and its drawing: the
    cache of blended or tweened positions and normals, the render stream
    and sections the mesh prepares once, the level of detail, the mesh's
    place in the world, the lit sections, the world-space vertex query and
    the animation overlay.
=============================================================================*/
#include "AnimationLayouts.h"
#include "Canvas.h"
#include "MeshClasses.h"
#include "MeshLayouts.h"
#include "SkeletalMeshClasses.h"
#include "VertMeshClasses.h"
#include "Classes/ScriptFields.h"
#include "SceneNode.h"
#include "TempMaterials.h"

#include <cmath>
#include <cstdarg>
#include "Viewport.h"

// Turns a vertex mesh's stored frames into drawn triangles. Render prepares sections and texture
// coordinates once, asks RenderLODVerts how many vertices the view calls for, lets GetFrame blend
// that many into the instance's cache and copy them out per wedge, then has BuildLODIndices list
// the triangles that fit. GetFrame takes the count by reference and may lower it during a tween,
// so the triangles must be built from the count it leaves. GetMeshVerts reads the same frame per
// vertex and moves it into the world. The cache must survive between calls, because each tween
// step starts from the previous result.
UShader* UVertMeshInstance::MeshWireframeShader[2] = { nullptr, nullptr };
UShader* UVertMeshInstance::MeshFlatframeShader = nullptr;

namespace
{
    // The player controller's settings that change how meshes are lit.
    enum
    {
        SHOW_SelectedMeshes = 0x00020000,
        RENDMAP_LightingOnly = 7,
        RENDMAP_Unlit = 34,
    };

    const FColor StatColor(255, 255, 0, 255);
    const FColor BoundsColor(72, 90, 255, 255);
    const FSphere NoSphere(FVector(0.f, 0.f, 0.f), 0.f);

    // Vertex i of frame Frame; a frame the mesh does not hold gives the origin.
    FVector FramePoint(const UVertMesh* Mesh, INT Frame, INT i)
    {
        // Frames lie one after another, ModelVerts entries each: with 100 vertices, vertex 7 of
        // frame 3 is entry 307. The product is taken in 64 bits so that a large frame number fails
        // the range test instead of wrapping into it.
        const SQWORD Index = (SQWORD)Frame * Mesh->ModelVerts + i;
        if (Frame < 0 || Index >= Mesh->Verts.Num())
            return FVector(0.f, 0.f, 0.f);
        const FMeshVert& V = Mesh->Verts((INT)Index);
        return FVector((FLOAT)V.X, (FLOAT)V.Y, (FLOAT)V.Z);
    }

    // The normal of vertex i of frame Frame, unnormalised; none stored gives zero.
    FVector FrameNormal(const UVertMesh* Mesh, INT Frame, INT i)
    {
        const SQWORD Index = (SQWORD)Frame * Mesh->ModelVerts + i;
        if (Frame < 0 || Index >= Mesh->AnimNormals.Num())
            return FVector(0.f, 0.f, 0.f);
        const FMeshNorm& N = Mesh->AnimNormals((INT)Index);
        // Components are stored with an offset of 512, so 512 reads as 0 and 500 as -12. A missing
        // normal must therefore return zero directly, not pass through this subtraction.
        return FVector((FLOAT)N.X - 512.f, (FLOAT)N.Y - 512.f, (FLOAT)N.Z - 512.f);
    }

    // The wireframe shader of one kind, made on first use.
    UShader* WireframeShader(INT Kind)
    {
        // A reference to the shared array's slot, so the shader made below is kept there and every
        // instance finds it on the next call.
        UShader*& Slot = UVertMeshInstance::MeshWireframeShader[Kind];
        if (!Slot)
            TempMaterial(Slot)->Wireframe = 1;
        return Slot;
    }

    // Gives null when the node, its viewport or the viewport's actor is missing; callers have to
    // test the result.
    APlayerController* ViewPlayer(FLevelSceneNode* SceneNode)
    {
        return SceneNode && SceneNode->Viewport ? SceneNode->Viewport->Actor : nullptr;
    }

    // Where the wedge lands inside the level of detail: its collapse chain
    // is followed while its vertex lies beyond it. INDEX_NONE for a wedge
    // or chain that leaves the mesh's tables, or a chain that never ends.
    INT KeptWedge(const ULodMesh* Mesh, INT Wedge, INT LODVerts)
    {
        // A chain longer than the wedge table must have come back to a wedge it already visited,
        // so the step count ends loops. For example, at 100 vertices a wedge on vertex 150 that
        // collapses to a wedge on vertex 40 yields the latter.
        for (INT Steps = 0; Wedge >= 0 && Wedge < Mesh->Wedges.Num(); Steps++)
        {
            if (Mesh->Wedges(Wedge).iVertex < LODVerts)
                return Wedge;
            if (Steps >= Mesh->Wedges.Num() || Wedge >= Mesh->CollapseWedgeThus.Num())
                break;
            Wedge = Mesh->CollapseWedgeThus(Wedge);
        }
        return INDEX_NONE;
    }

    // What LightVertMesh needs from one draw. Owner and its Actor must be set; Player, Viewport
    // and Lights may be null.
    struct FVertMeshLighting
    {
        FDynamicActor*     Owner;
        APlayerController* Player;
        UViewport*         Viewport;
        FDynamicLight**    Lights;
        UBOOL              bWire;
    };

    // Wireframe and selected meshes get a flat colour; unlit ones full
    // white; the rest the level's lights and the record's ambient light.
    void LightVertMesh(const FVertMeshLighting& L, FRenderInterface* RI)
    {
        AActor* const Actor = L.Owner->Actor;
        // Without a player the mode is 0, which matches neither special mode below.
        const INT RendMap = L.Player ? L.Player->RendMap : 0;
        const UBOOL bShowSelected = Actor->bSelected && L.Player && (L.Player->ShowFlags & SHOW_SelectedMeshes);
        // Wire view is tested first, so a selected mesh in a wire view changes only its line
        // colour and skips the solid selection tint.
        if (L.bWire)
        {
            RI->EnableLighting(1, 0, 0, nullptr, RendMap == RENDMAP_LightingOnly, L.Owner->BoundingSphere);
            RI->SetAmbientLight(bShowSelected ? FColor(120, 255, 75, 255)
                                              : GEngine ? GEngine->C_AnimMesh : FColor(0, 0, 0, 0));
        }
        else if (bShowSelected)
        {
            RI->EnableLighting(1, 0, 0, nullptr, 1, NoSphere);
            RI->SetAmbientLight(FColor(128, 255, 128, 255));
        }
        else if (RendMap == RENDMAP_Unlit)
            return;
        else if (Actor->bUnlit || !L.Viewport || !L.Viewport->IsLit())
            RI->SetAmbientLight(FColor(255, 255, 255, 255));
        else
        {
            RI->EnableLighting(1, 0, 1, nullptr, RendMap == RENDMAP_LightingOnly, L.Owner->BoundingSphere);
            // The light list ends at a null entry; a null list leaves the ambient colour alone to
            // light the mesh.
            for (INT i = 0; L.Lights && L.Lights[i]; i++)
                RI->SetLight(i, L.Lights[i]);
            RI->SetAmbientLight(L.Owner->AmbientColor);
        }
    }
}

/*-----------------------------------------------------------------------------
    Render data the mesh prepares once.
-----------------------------------------------------------------------------*/

INT UVertMesh::RenderPreProcess()
{
    FMeshLODChunk& Chunk = LODChunks[0];
    // Existing sections mark the work as done, so later calls return 0 and leave the stream alone.
    // A mesh without faces never gets a section and passes through here on each Render.
    if (Chunk.Sections.Num())
        return 0;
    VertexStream.Vertices.Empty();
    // One vertex per wedge rather than per mesh vertex, because wedges sharing a position can
    // differ in texture coordinates. Only U and V are filled here; GetFrame writes position and
    // normal on each draw.
    VertexStream.Vertices.AddZeroed(Wedges.Num());
    VertexStream.Revision++;
    for (INT i = 0; i < Wedges.Num(); i++)
    {
        VertexStream.Vertices(i).U = Wedges(i).TexUV.U;
        VertexStream.Vertices(i).V = Wedges(i).TexUV.V;
    }
    // Sections hold 16-bit face numbers and counts: faces past them are not drawn.
    const INT Faces16 = Min(Faces.Num(), 0x10000);
    for (INT f = 0; f < Faces16; f++)
    {
        const WORD Material = Faces(f).MeshMaterialIndex;
        // A section is a run of neighbouring faces with one material, so a material that returns
        // later opens another section. A full count also opens one: 70000 faces of a single
        // material are cut to 65536 and become sections of 65535 and 1.
        if (!Chunk.Sections.Num() || Chunk.Sections.Last().MaterialIndex != Material
            || Chunk.Sections.Last().TotalFaces == 0xFFFF)
        {
            FLODMeshSection Section;
            Section.MaterialIndex = Material;
            Section.FirstFace = (WORD)f;
            Section.MinIndex = 0;
            // The range spans all wedges, since collapsing at lower detail can send a corner to a
            // wedge far from the face's own.
            Section.MaxIndex = (WORD)Clamp(Wedges.Num() - 1, 0, 0xFFFF);
            Chunk.Sections.AddItem(Section);
        }
        Chunk.Sections.Last().TotalFaces++;
    }
    return 1;
}

// Fills one entry of FirstIndex and Kept per section, even when no triangle survives, so that both
// can be read with the section's number. Kept counts triangles, not indices. RenderPreProcess must
// have made the sections before.
void UVertMesh::BuildLODIndices(INT LODVerts, TArray<WORD>& Indices, TArray<INT>& FirstIndex, TArray<INT>& Kept)
{
    Indices.Empty(3 * Faces.Num());
    FirstIndex.Empty();
    Kept.Empty();
    for (FLODMeshSection& Section : LODChunks[0].Sections)
    {
        FirstIndex.AddItem(Indices.Num());
        // The section's own copy has 16 bits; the full offset is in FirstIndex, which is what
        // Render draws from.
        Section.FirstIndex = (WORD)Indices.Num();
        INT Count = 0;
        const INT End = Min((INT)Section.FirstFace + Section.TotalFaces, Faces.Num());
        for (INT f = Section.FirstFace; f < End; f++)
        {
            // A face appears once the vertex count reaches its level: one of level 120 is listed
            // at 120 vertices and left out at 119. Faces beyond the table are not filtered by
            // level.
            if (f < FaceLevel.Num() && FaceLevel(f) > LODVerts)
                continue;
            INT Corner[3];
            UBOOL bInside = 1;
            for (INT k = 0; k < 3 && bInside; k++)
            {
                // The corners are taken last to first, which turns the winding of the stored face
                // around. Changing this order would swap the front and back sides.
                Corner[k] = KeptWedge(this, Faces(f).iWedge[2 - k], LODVerts);
                bInside = Corner[k] != INDEX_NONE;
            }
            // Corners are collected before any is added, so a face with one unusable corner leaves
            // no partial triangle in the list.
            if (!bInside)
                continue;
            for (const INT Wedge : Corner)
                Indices.AddItem((WORD)Wedge);
            Count++;
        }
        Kept.AddItem(Count);
    }
}

/*-----------------------------------------------------------------------------
    The current frame.
-----------------------------------------------------------------------------*/

void UVertMeshInstance::GetFrame(AActor* Owner, FLevelSceneNode* SceneNode, FVector* ResultVerts, INT Size,
                                 INT& LODRequest, DWORD TaskFlag)
{
    // With no mesh the count goes back as 0, so a caller looping over it reads nothing.
    UVertMesh* const Mesh = GetVertMesh();
    if (!Mesh)
    {
        LODRequest = 0;
        return;
    }
    MeshAnimChannel& C = BaseChannel;
    const INT ModelVerts = Max(Mesh->ModelVerts, 0);
    const INT LODVerts = Clamp(LODRequest, 0, ModelVerts);

    // A cache made for another mesh, or smaller than this one, starts again.
    const UBOOL bRebuilt = !CachedMeshPoints.Num() || CachedMesh != Mesh || CachedMeshPoints.Num() < ModelVerts
                           || CachedMeshNormals.Num() < ModelVerts;
    // The fresh cache holds only zeros, which a tween could not start from. A rebuild therefore
    // takes the direct branch below even while AnimFrame is negative, landing on the sequence's
    // first frame.
    if (bRebuilt)
    {
        CachedMeshPoints.Empty();
        CachedMeshNormals.Empty();
        CachedMeshPoints.AddZeroed(ModelVerts);
        CachedMeshNormals.AddZeroed(ModelVerts);
        TweenIndicator = 1.f;
        CachedMesh = Mesh;
        CachedSeq = NAME_None;
        CachedFrame = 0.f;
    }
    const FMeshAnimSeq* const Seq = (const FMeshAnimSeq*)GetAnimNamed(C.AnimSequence);
    // A sequence without frames plays as one frame.
    const INT N = Seq ? Max(Seq->NumFrames, 1) : 0;
    INT Valid = 0;

    // AnimFrame from 0 up is a position within the sequence, where 1 is a whole turn. Negative
    // values mean a tween that runs up towards 0.
    if (C.AnimFrame >= 0.f || bRebuilt)
    {
        LODRequest = CachedLodVerts = Valid = LODVerts;
        INT A = 0, B = 0;
        FLOAT Alpha = 0.f;
        if (Seq)
        {
            // Whole turns of the sequence change nothing: they are taken off
            // first, which also keeps a huge frame inside the integers.
            FLOAT P = C.AnimFrame > 0.f ? N * C.AnimFrame : 0.f;
            P = std::isfinite(P) ? std::fmod(P, (FLOAT)N) : 0.f;
            const INT i = appFloor(P);
            Alpha = P - (FLOAT)i;
            // The next frame wraps round, so the last one blends into the first. With 10 frames
            // and AnimFrame 0.95, P is 9.5: A is the tenth frame, B the first and Alpha 0.5.
            A = Seq->StartFrame + i % N;
            B = Seq->StartFrame + (i + 1) % N;
        }
        for (INT i = 0; i < LODVerts; i++)
        {
            const FVector PA = FramePoint(Mesh, A, i), NA = FrameNormal(Mesh, A, i);
            // On an exact frame the second one is not read at all.
            if (Alpha <= 0.f)
            {
                CachedMeshPoints(i) = PA;
                CachedMeshNormals(i) = NA;
            }
            else
            {
                CachedMeshPoints(i) = PA + (FramePoint(Mesh, B, i) - PA) * Alpha;
                CachedMeshNormals(i) = NA + (FrameNormal(Mesh, B, i) - NA) * Alpha;
            }
        }
    }
    else
    {
        // Towards the first frame of the new sequence, by the share of the
        // tween covered since the last call.
        INT n = Min(LODVerts, CachedLodVerts);
        CachedLodVerts = LODRequest = n;
        const INT Target = Seq ? Seq->StartFrame : 0;
        // A last frame of 0 (a first tween) puts the step out of range.
        FLOAT Step = CachedFrame != 0.f ? 1.f - C.AnimFrame / CachedFrame : 2.f;
        // The remembered sequence is updated only in the tween branch, so this detects a change
        // since the last tween step, not since the last call.
        const UBOOL bNewSeq = CachedSeq != C.AnimSequence;
        if (bNewSeq)
            TweenIndicator = 0.f;
        // The negated test also catches a Step that is not a number. Such a call moves nothing; it
        // only records AnimFrame below, and the next call measures its step from there.
        if (bNewSeq || !(Step >= 0.f && Step <= 1.f))
        {
            CachedFrame = Seq ? -1.f / N : 0.f;
            Step = 0.f;
            CachedSeq = C.AnimSequence;
        }
        // Each step covers a share of what is left, so the shares compound. Going from -0.4 to
        // -0.3 gives Step 0.25, then on to -0.15 gives 0.5: the indicator reads 0.25, then 0.625.
        TweenIndicator += (1.f - TweenIndicator) * Step;
        // Close enough to the target, the cached points stop moving and the count may grow again:
        // the added vertices come straight from the target frame with no visible mismatch to their
        // neighbours.
        if (TweenIndicator > 0.97f)
        {
            Step = 0.f;
            if (n < LODVerts)
            {
                for (INT i = n; i < LODVerts; i++)
                {
                    CachedMeshPoints(i) = FramePoint(Mesh, Target, i);
                    CachedMeshNormals(i) = FrameNormal(Mesh, Target, i);
                }
                n = CachedLodVerts = LODRequest = LODVerts;
            }
        }
        if (Step > 0.f)
            for (INT i = 0; i < n; i++)
            {
                CachedMeshPoints(i) += (FramePoint(Mesh, Target, i) - CachedMeshPoints(i)) * Step;
                CachedMeshNormals(i) += (FrameNormal(Mesh, Target, i) - CachedMeshNormals(i)) * Step;
            }
        CachedFrame = C.AnimFrame;
        Valid = n;
    }

    if (ResultVerts)
    {
        BYTE* Out = (BYTE*)ResultVerts;
        // Task 1 writes one position per mesh vertex. Otherwise there is one record per wedge,
        // with position and normal side by side, so Size must cover at least two vectors.
        if (TaskFlag == 1)
            for (INT i = 0; i < LODRequest; i++, Out += Size)
                *(FVector*)Out = CachedMeshPoints(i);
        else
            for (INT w = 0; w < Mesh->Wedges.Num(); w++, Out += Size)
            {
                const INT Vertex = Mesh->Wedges(w).iVertex;
                // The output still advances, keeping record w tied to wedge w. The skipped record
                // keeps its old contents, and BuildLODIndices, given the same count, never refers
                // to it.
                if (Vertex >= Valid)
                    continue;
                ((FVector*)Out)[0] = CachedMeshPoints(Vertex);
                ((FVector*)Out)[1] = CachedMeshNormals(Vertex);
            }
    }
    DrawAnimStats(Owner, SceneNode);
}

/*-----------------------------------------------------------------------------
    The animation overlay.
-----------------------------------------------------------------------------*/

void VertDrawStat(UCanvas* Canvas, FColor Color, INT X, const char* Format, ...)
{
    char Text[4096];
    va_list Args;
    va_start(Args, Format);
    appVsnprintf(Text, sizeof(Text), Format, Args);
    va_end(Args);
    Text[sizeof(Text) - 1] = 0;
    Canvas->Color = Color;
    Canvas->CurX = (FLOAT)X;
    // The finished text goes through "%s" so that a percent sign inside a name is not read as a
    // format again.
    Canvas->WrappedPrintf(Canvas->SmallFont, 0, "%s", Text);
    Canvas->CurY -= 4.f;
}

void UVertMeshInstance::DrawAnimStats(AActor* Owner, FLevelSceneNode* SceneNode)
{
    APlayerController* const Player = ViewPlayer(SceneNode);
    const UEngine* const Engine = Player && Player->XLevel ? Player->XLevel->Engine : nullptr;
    UCanvas* const Canvas = SceneNode && SceneNode->Viewport ? SceneNode->Viewport->Canvas : nullptr;
    if (!Owner || !Engine || !Engine->bShowAnimStats || !Canvas)
        return;
    // Only the name shown switches to the owner; the sequence, frame and rate below still come
    // from this instance's channel.
    AActor* const AnimOwner = Owner->bAnimByOwner && Owner->Owner ? Owner->Owner : Owner;
    Canvas->CurY += 6.f;
    VertDrawStat(Canvas, StatColor, 4, " Animation - mesh:%s actor:%s  instance:%s channels:",
                 GetMesh() ? GetMesh()->GetName() : "None", AnimOwner->GetName(), GetName());
    Canvas->CurY += 3.f;
    if (Owner->bAnimByOwner)
    {
        VertDrawStat(Canvas, StatColor, 4, " AnimByOwner: %s", Owner->Owner ? Owner->Owner->GetName() : "None");
        Canvas->CurY += 3.f;
    }
    const MeshAnimChannel& C = BaseChannel;
    if (C.AnimSequence == NAME_None)
        return;
    const FMeshAnimSeq* const Seq = (const FMeshAnimSeq*)GetAnimNamed(C.AnimSequence);
    const FString Anim = FString::Printf("(%s) Seq:{%s} animframe: %4.2f frames: %i rate %f", AnimOwner->GetName(),
                                         *C.AnimSequence, C.AnimFrame, Seq ? Seq->NumFrames : 1, C.AnimRate);
    VertDrawStat(Canvas, StatColor, 4, " Anim: [%s]", *Anim);
}

/*-----------------------------------------------------------------------------
    Placement.
-----------------------------------------------------------------------------*/

FMatrix UVertMeshInstance::MeshToWorld()
{
    AActor* const Actor = GetActor();
    ULodMesh* const Mesh = OurMesh;
    if (!Actor || !Mesh)
        return FMatrix::Identity;
    return LodMeshToWorld(Actor, Mesh, bIgnoreMeshOffset, 1);
}

void UVertMeshInstance::GetMeshVerts(AActor* Owner, FVector* ResultVerts, INT Size, INT& LODRequest)
{
    UVertMesh* const Mesh = GetVertMesh();
    if (!Mesh || !Owner)
    {
        LODRequest = 0;
        return;
    }
    TArray<FVector> Points;
    // Room for every vertex is enough, since GetFrame clamps the count to ModelVerts.
    Points.AddZeroed(Max(Mesh->ModelVerts, 0));
    // The null scene node keeps the overlay from being drawn, as DrawAnimStats finds no player
    // through it.
    GetFrame(Owner, nullptr, Points.GetData(), (INT)sizeof(FVector), LODRequest, 1);
    const FVector Scale = Mesh->Scale * Owner->DrawScale3D * Owner->DrawScale;
    FCoords Coords = GMath.UnitCoords;
    // Ignoring the offset leaves out PrePivot, RotOrigin and Origin together; location, rotation
    // and scale still apply.
    if (bIgnoreMeshOffset)
        Coords = Coords * Owner->Location * Owner->Rotation * FScale(Scale, 0.f, SHEER_None);
    else
        Coords = Coords * (Owner->Location + Owner->PrePivot) * Owner->Rotation * Mesh->RotOrigin
                 * FScale(Scale, 0.f, SHEER_None) / Mesh->Origin;
    // Tested only after GetFrame, so a caller passing no buffer still gets the vertex count.
    if (!ResultVerts)
        return;
    for (INT i = 0; i < LODRequest; i++)
        *(FVector*)((BYTE*)ResultVerts + (PTRINT)i * Size) = Points(i).TransformPointBy(Coords);
}

/*-----------------------------------------------------------------------------
    Drawing.
-----------------------------------------------------------------------------*/

INT UVertMeshInstance::RenderLODVerts(AActor* Actor, FLevelSceneNode* SceneNode)
{
    UVertMesh* const Mesh = GetVertMesh();
    if (!Mesh || !Actor || !SceneNode)
        return 0;
    const INT ModelVerts = Max(Mesh->ModelVerts, 0);
    APlayerController* const Player = ViewPlayer(SceneNode);
    const FLOAT FovBias = Player ? ScriptValue<FLOAT>(Player, "FOVBias", 1.f) : 1.f;
    const FLOAT LevelLOD = Actor->XLevel && Actor->Level ? Actor->Level->AnimMeshGlobalLOD : 1.f;
    const FLOAT Width = SceneNode->Viewport ? (FLOAT)SceneNode->Viewport->SizeX
                        : SceneNode->RenderTarget ? (FLOAT)SceneNode->RenderTarget->GetWidth() : 640.f;
    // Equals 1 at 250 vertices and grows with the mesh: 1000 vertices give 3.25, so dense meshes
    // are reduced sooner.
    const FLOAT VertFactor = 0.25f + 0.75f * ModelVerts / 250.f;
    const FLOAT ScreenFactor = 0.3f + 0.7f * Width / 640.f;
    // Held to at least 1, so a mesh at or behind the view neither divides by zero nor turns the
    // count negative.
    const FLOAT Z = Max(1.f, SceneNode->Project(Actor->Location).W - Mesh->LODZDisplace);
    const FLOAT Divisor = LevelLOD * Mesh->LODStrength * FovBias * Z * VertFactor;
    // A level-of-detail setting of 0 asks for no reduction.
    if (Divisor == 0.f || !std::isfinite(Divisor))
        return ModelVerts;
    // With 250 vertices, a 640 wide view and every other factor at 1, a Z of 530 keeps all 250 and
    // 1060 keeps 125. Absolute scales let mirrored actors count like plain ones.
    const FLOAT Wanted = ModelVerts * Mesh->MeshScaleMax * 530.f * ScreenFactor * Actor->DrawScale3D.GetAbsMax()
                         * Abs(Actor->DrawScale) / Divisor;
    const FLOAT Chosen = Max((FLOAT)Mesh->LODMinVerts, Wanted);
    // Written as a negation so that a result that is not a number gives the full mesh.
    if (!(Chosen < (FLOAT)ModelVerts))
        return ModelVerts;
    return Max(0, appRound(Chosen));
}

void UVertMeshInstance::Render(FDynamicActor* Owner, FLevelSceneNode* SceneNode, FDynamicLight** Lights,
                               TList<FProjectorRenderInfo*>* Projectors, FRenderInterface* RI)
{
    UVertMesh* const Mesh = GetVertMesh();
    AActor* const Actor = Owner ? Owner->Actor : nullptr;
    if (!Mesh || !Actor || !SceneNode || !RI || Actor->bHidden)
        return;
    FMeshLODChunk& Chunk = Mesh->LODChunks[0];
    // Must come before GetFrame, which writes into the stream that this call sizes.
    if (!Chunk.Sections.Num())
        Mesh->RenderPreProcess();

    if (Actor->bAlwaysFaceCamera)
    {
        // D points from the actor to the viewer and forms the third row, so the mesh's Z axis,
        // after its own rotations, is turned to the camera.
        const FVector D = (SceneNode->ViewOrigin - Actor->Location).SafeNormal();
        const FVector X = (D ^ FVector(0.f, 0.f, 1.f)).SafeNormal();
        const FVector Y = (D ^ X).SafeNormal();
        const FMatrix Facing(FPlane(X, 0.f), FPlane(Y, 0.f), FPlane(D, 0.f), FPlane(Actor->Location, 1.f));
        const FScaleMatrix Scale(Actor->DrawScale * Actor->DrawScale3D * Mesh->Scale);
        const FMatrix Transform =
            bIgnoreMeshOffset ? Scale * FRotationMatrix(Actor->Rotation) * Facing
                              : Scale * FRotationMatrix(Mesh->RotOrigin) * FRotationMatrix(Actor->Rotation)
                                    * FTranslationMatrix(Mesh->Origin) * Facing;
        RI->SetTransform(TT_LocalToWorld, Transform);
    }
    else
        RI->SetTransform(TT_LocalToWorld, MeshToWorld());

    INT LODVerts = RenderLODVerts(Actor, SceneNode);
    // The stream holds one vertex per wedge; one prepared for other wedges is not drawn.
    if (!Chunk.Sections.Num() || Mesh->VertexStream.Vertices.Num() != Mesh->Wedges.Num() || !Mesh->Wedges.Num())
        return;
    // GetFrame writes the normal directly behind Position, so FAnimMeshVertex has to keep the two
    // adjacent. The stride steps over U and V, which stay as prepared.
    GetFrame(Actor, SceneNode, &Mesh->VertexStream.Vertices(0).Position, (INT)sizeof(FAnimMeshVertex), LODVerts, 0);

    FRawIndexBuffer Indices;
    TArray<INT> FirstIndex, Kept;
    // Rebuilt for each draw, because LODVerts as GetFrame left it decides which triangles exist.
    Mesh->BuildLODIndices(LODVerts, Indices.Indices, FirstIndex, Kept);

    UViewport* const Viewport = SceneNode->Viewport;
    APlayerController* const Player = ViewPlayer(SceneNode);
    const UBOOL bWireView = Viewport && Viewport->IsWire();
    LightVertMesh(FVertMeshLighting{ Owner, Player, Viewport, Lights, bWireView }, RI);

    const INT BaseVertex = RI->SetDynamicStream(VS_FixedFunction, &Mesh->VertexStream);
    const INT BaseIndex = RI->SetDynamicIndexBuffer(&Indices, BaseVertex);
    if (Player && Player->RendMap == RENDMAP_LightingOnly)
    {
        if (!MeshFlatframeShader)
            TempMaterial(MeshFlatframeShader);
        RI->SetMaterial(MeshFlatframeShader, nullptr, nullptr, nullptr);
    }
    UMeshInstance* const ActorInstance = Mesh->MeshGetInstance(Actor);
    for (INT s = 0; s < Chunk.Sections.Num(); s++)
    {
        const FLODMeshSection& Section = Chunk.Sections(s);
        // A section naming no material of the mesh has nothing to draw with.
        if (!Kept(s) || Section.MaterialIndex >= Mesh->MeshMaterials.Num())
            continue;
        UMaterial* Material = (ActorInstance ? ActorInstance : this)
                                  ->GetMaterial(Mesh->MeshMaterials(Section.MaterialIndex).MaterialIndex, Actor);
        // Wireframe wins over the actor's skin, and the skin over the material the mesh instance
        // supplies.
        if (bWireView || bForceWireframe)
            Material = WireframeShader(bWireView ? 0 : 1);
        else if (Section.MaterialIndex < Actor->Skins.Num())
            Material = Actor->GetSkin(Section.MaterialIndex);
        RI->SetMaterial(Material, nullptr, nullptr, nullptr);
        RI->DrawPrimitive(PT_TriangleList, BaseIndex + FirstIndex(s), Kept(s), Section.MinIndex, Section.MaxIndex);
    }

    if (Viewport && Viewport->bShowBounds)
    {
        // The bounding box is already in world space, so the mesh's transform has to be replaced
        // before drawing it.
        RI->SetTransform(TT_LocalToWorld, FMatrix::Identity);
        FLineBatcher Lines(RI, 1);
        Lines.DrawBox(Owner->BoundingBox, BoundsColor);
    }
    RI->UnSetAllLight();
}
