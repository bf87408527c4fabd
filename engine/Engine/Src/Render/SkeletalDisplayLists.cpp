/*=============================================================================
    SkeletalDisplayLists.cpp: the sections of a skeletal model drawn from
    their recorded display lists, with the projectors that fall on them;
    recording the lists ahead of time; the impostor quad of a far character.
=============================================================================*/
#include "Canvas.h"
#include "Level.h"
#include "LevelRender.h"
#include "MeshClasses.h"
#include "SkeletalMeshClasses.h"
#include "SkeletalPool.h"
#include "SkeletalRender.h"
#include "Sprite.h"
#include "SceneNode.h"
#include "MaterialModifierClasses.h"
#include "ProjectorClasses.h"
#include "RenderDevice.h"
#include "Viewport.h"

// Holds the index of the smooth section being drawn and goes back to 0 when DrawSmoothSections
// ends.
WORD g_wMeshID = 0;

namespace
{
    // The player's show flag for projections on actors.
    enum { SHOW_Projectors = 0x20000000 };

    const FSphere NoSphere(FVector(0.f, 0.f, 0.f), 0.f);

    // One frame's drawing of one instance.
    struct FSectionDraw
    {
        // All of these pointers are borrowed for the length of one Render_GCNDL call. Projectors
        // and Fresnel may be null, and the code that uses them tests for it.
        USkeletalMeshInstance*        Instance;
        USkeletalMesh*                Mesh;
        AActor*                       Actor;
        FLevelSceneNode*              SceneNode;
        TList<FProjectorRenderInfo*>* Projectors;
        FRenderInterface*             RI;
        UFresnelModifier*             Fresnel;
        UBOOL                         bShadow;
    };

    // A section's list: one strip draw of its faces.
    void RecordSection(FRenderInterface* RI, FSkelMeshSection& Section)
    {
        // The section's indices are read from whichever index buffer is bound, so the caller must
        // bind the right one, and its vertex stream, before calling this.
        RI->CreateDisplayLists();
        Section.gcnDispList = RI->BeginDisplayList(0);
        RI->DrawPrimitive(PT_TriangleStrip, Section.FirstIndex, Section.TotalFaces, Section.MinIndex,
                          Section.MaxIndex);
        RI->EndDisplayList(Section.gcnDispList);
        RI->EndCreateDisplayLists();
    }

    // A mesh of a level's own package is written again by every checkpoint
    // of that level and read back in place, its lists recorded anew from
    // its indices: it must keep them. A mesh of any other package is never
    // written again.
    UBOOL RewrittenByCheckpoints(USkeletalMesh* Mesh)
    {
        // Climbs to the outermost object, the package, and asks whether it holds a level named
        // MyLevel. That marks a map's package, as opposed to one holding only shared content.
        UObject* Package = Mesh;
        while (Package->GetOuter())
            Package = Package->GetOuter();
        return UObject::StaticFindObject(ULevel::StaticClass(), Package, "MyLevel", 1) != nullptr;
    }

    // Once recorded, the lists hold the indices: main memory lets them go.
    void DropIndices(USkeletalMesh* Mesh, FRawIndexBuffer& Buffer)
    {
        // The count is tested first, so once the indices are gone later frames stop here and do
        // not repeat the package search.
        if (Buffer.Indices.Num() && !RewrittenByCheckpoints(Mesh))
            Buffer.Indices.Empty();
    }

    void RecordSections(FRenderInterface* RI, TArray<FSkelMeshSection>& Sections)
    {
        // Sections without faces and sections that already have a list are passed over, so running
        // this again on the same array records nothing twice.
        for (INT i = 0; i < Sections.Num(); i++)
            if (Sections(i).TotalFaces && !Sections(i).gcnDispList)
                RecordSection(RI, Sections(i));
    }

    // The section's material; none for a mesh-material index past the table (file data).
    UMaterial* SectionMaterial(const FSectionDraw& D, const FSkelMeshSection& Section)
    {
        if (Section.MaterialIndex >= D.Mesh->MeshMaterials.Num())
            return nullptr;
        // Two tables are crossed: the section's index picks an entry of MeshMaterials, and that
        // entry's own index picks the instance's material. Section index 1 with
        // MeshMaterials(1).MaterialIndex equal to 3 asks the instance for material 3, which lets
        // the actor have its say in the choice.
        return D.Instance->GetMaterial(D.Mesh->MeshMaterials(Section.MaterialIndex).MaterialIndex, D.Actor);
    }

    // The material's recorded set-up is replayed when it has one (without its
    // fresnel stage for smooth sections that show no rim); else it is recorded.
    void BindMaterial(const FSectionDraw& D, UMaterial* Material, UBOOL bSmooth)
    {
        FRenderInterface* const RI = D.RI;
        if (D.bShadow)
        {
            // In the shadow pass the interface swaps the material for its flat colour inside
            // SetMaterial. A replayed list would not go through that swap.
            RI->SetMaterial(Material, nullptr, nullptr, nullptr);
            return;
        }
        if (void* const List = MaterialDisplayList(Material))
        {
            if (bSmooth && D.Fresnel)
                RI->SetDL_FresnelColor(List, D.Fresnel->Color);
            // Mode 1 replays the whole set-up and mode 2 leaves out the fresnel stage. Rigid
            // sections get 1. A smooth section gets 1 only when its fresnel intensity is above 0
            // and a single viewport is drawn; with an intensity of 0 it gets 2.
            const INT Mode = !bSmooth || (D.Instance->FresnelIntensity > 0.f && DrawsOneViewport(D.Actor)) ? 1 : 2;
            // The glow pass does not use the recorded set-up, and a replay may also be refused;
            // both fall back to binding the material directly.
            if (RI->CurRenderingMode == ERenMode_Glow || !RI->CallDisplayList(List, Mode))
                RI->SetMaterial(Material, nullptr, nullptr, nullptr);
            return;
        }
        // SetMaterial takes the address of a UMaterial pointer, and the address of a
        // UFresnelModifier pointer does not convert to that, hence the local copy.
        UMaterial* FresnelStage = D.Fresnel;
        RI->CreateDisplayLists();
        RI->SetMaterial(Material, nullptr, bSmooth && FresnelStage ? &FresnelStage : nullptr, nullptr);
        RI->EndCreateDisplayLists();
    }

    void DrawProjection(const FSectionDraw& D, FProjectorRenderInfo* Info, const FSkelMeshSection& Section,
                        UMaterial* Material, void* List, UBOOL bSmooth)
    {
        // Draws the section's faces once more under the projector's material, which is built with
        // the section's own material as its base. The section's recorded list is reused when there
        // is one; without it a smooth section is drawn from the bound index buffer, and a rigid
        // one is not drawn.
        D.RI->SetMaterial(Info->GetMaterial(D.SceneNode, Material), nullptr, nullptr, nullptr);
        if (List)
            D.RI->CallDisplayList(List, 0);
        else if (bSmooth)
            D.RI->DrawPrimitive(PT_TriangleStrip, Section.FirstIndex, Section.TotalFaces, Section.MinIndex,
                                Section.MaxIndex);
    }

    // The projections over one section, after the section itself; 0 when
    // the pass did not run. The records of the projector base are the
    // actor's own and leave its array once over; the frame's list belongs to
    // the level, which releases what is over there.
    UBOOL DrawSectionProjectors(const FSectionDraw& D, const FSkelMeshSection& Section, UMaterial* Material,
                                void* List, UBOOL bSmooth)
    {
        AActor* const Base = D.Actor->GetProjectorBase();
        UViewport* const Viewport = D.SceneNode->Viewport;
        APlayerController* const Player = D.SceneNode->Controller();
        // Nothing is pushed or bound before this test, so a return of 0 tells the caller that its
        // material is still in force. Wireframe views, views without a player and players with the
        // projector flag off all end here; the flag is the one the shadow redraw clears.
        if (!Base || (!Base->Projectors.Num() && !D.Projectors) || (Viewport && Viewport->IsWire()) || !Player
            || !(Player->ShowFlags & SHOW_Projectors))
            return 0;
        FRenderInterface* const RI = D.RI;
        RI->PushState();
        // The projection covers the same faces at the same depth as the section beneath it, so it
        // needs a bias to win the depth test evenly.
        RI->SetZBias(5);
        RI->EnableLighting(0, 0, 0, nullptr, 0, NoSphere);
        const FLOAT Time = D.Actor->Level ? D.Actor->Level->TimeSeconds : 0.f;
        // Pruned before the loop, so that the records drawn from the actor's own array are those
        // still running at this time.
        PruneProjectorList(Base->Projectors, Time);
        for (INT i = 0; i < Base->Projectors.Num(); i++)
            DrawProjection(D, Base->Projectors(i), Section, Material, List, bSmooth);
        for (TList<FProjectorRenderInfo*>* L = D.Projectors; L; L = L->Next)
        {
            FProjectorRenderInfo* const Info = L->Element;
            // A record that is over is skipped but stays in the list, which this function does not
            // own.
            if (!Info || !Info->UpdateForTime(Time))
                continue;
            AProjector* const Projector = Info->Projector;
            // Keeps a projector from falling on the very actor that owns it, when it asks for
            // that. The test applies to the frame's list and not to the actor's own records above.
            if (Projector && Projector->bNoProjectOnOwner && Projector->Owner == D.Actor)
                continue;
            DrawProjection(D, Info, Section, Material, List, bSmooth);
        }
        if (bSmooth)
        {
            RI->EnableLighting(1, 0, 0, nullptr, 0, NoSphere);
            g_wMeshID = 0;
        }
        RI->SetZBias(0);
        RI->PopState();
        // Returned even if each record was skipped. The caller then binds its material again,
        // which costs a little but is correct either way.
        return 1;
    }

    // Reference pose to this pose for bone j: the rows of the bone's
    // inverse reference basis taken through its pose, with the pose's origin.
    FMatrix BoneMatrix(const FCoords& R, const FCoords& C)
    {
        // A, B and D become the first three columns of the matrix, and the last row is the
        // translation, as suits row vectors. With unrotated axes, an inverse reference origin of
        // (0, 0, -10) and a pose origin of (5, 0, 20), the translation is (5, 0, 10). A vertex at
        // (0, 0, 12), 2 above its bone in the reference pose, lands at (5, 0, 22), again 2 above
        // it.
        const FVector A = R.XAxis * C.XAxis.X + R.YAxis * C.XAxis.Y + R.ZAxis * C.XAxis.Z;
        const FVector B = R.XAxis * C.YAxis.X + R.YAxis * C.YAxis.Y + R.ZAxis * C.YAxis.Z;
        const FVector D = R.XAxis * C.ZAxis.X + R.YAxis * C.ZAxis.Y + R.ZAxis * C.ZAxis.Z;
        FMatrix M;
        M.M[0][0] = A.X; M.M[0][1] = B.X; M.M[0][2] = D.X; M.M[0][3] = 0.f;
        M.M[1][0] = A.Y; M.M[1][1] = B.Y; M.M[1][2] = D.Y; M.M[1][3] = 0.f;
        M.M[2][0] = A.Z; M.M[2][1] = B.Z; M.M[2][2] = D.Z; M.M[2][3] = 0.f;
        M.M[3][0] = C.Origin.X + (C.XAxis | R.Origin);
        M.M[3][1] = C.Origin.Y + (C.YAxis | R.Origin);
        M.M[3][2] = C.Origin.Z + (C.ZAxis | R.Origin);
        M.M[3][3] = 1.f;
        return M;
    }

    void DrawSmoothSections(const FSectionDraw& D, FStaticLODModel& Model)
    {
        FRenderInterface* const RI = D.RI;
        FSkinVertexStream& Skin = D.Instance->SkinStream;
        Skin.MeshInstance = D.Instance;
        Skin.bStreamCallback = 1;
        // The skinned vertices belong to the instance, while the index buffer and the recorded
        // lists belong to the mesh's LOD model and are shared by its instances.
        RI->SetDynamicStream(VS_FixedFunction, &Skin);
        // Raises a revision of 0 to 1 and leaves a higher one alone.
        Model.SmoothIndexBuffer.Revision = Max(Model.SmoothIndexBuffer.Revision, 1);
        RI->SetIndexBuffer(&Model.SmoothIndexBuffer, 0);
        for (INT i = 0; i < Model.SmoothSections.Num(); i++)
        {
            g_wMeshID = (WORD)i;
            FSkelMeshSection& Section = Model.SmoothSections(i);
            UMaterial* const Material = Section.TotalFaces ? SectionMaterial(D, Section) : nullptr;
            if (!Material)
                continue;
            BindMaterial(D, Material, 1);
            // A section that was not recorded ahead of time is recorded on its first draw, using
            // the stream and index buffer bound above.
            if (!Section.gcnDispList)
                RecordSection(RI, Section);
            void* Patched = nullptr;
            if (Section.gcnDispList)
            {
                // The recorded list is shared, so it is pointed at this instance's vertices before
                // each call. The patched list is also what the projections replay, so that they
                // cover the same pose; if it is null they draw from the index buffer.
                Patched = RI->PatchDL_Stream(Section.gcnDispList, &Skin);
                RI->CallDisplayList(Patched, 0);
            }
            DrawSectionProjectors(D, Section, Material, Patched, 1);
        }
        g_wMeshID = 0;
        DropIndices(D.Mesh, Model.SmoothIndexBuffer);
    }

    void DrawRigidSections(const FSectionDraw& D, FStaticLODModel& Model, const TArray<FCoords>& SpaceBases)
    {
        FRenderInterface* const RI = D.RI;
        RI->SetIndexBuffer(&Model.RigidIndexBuffer, 0);
        FVertexStream* Streams[1] = { &Model.RigidVertexStream };
        RI->SetVertexStreams(VS_FixedFunction, Streams, 1);
        // The smaller of the two counts, so a bone index below it is valid in both the pose and
        // the inverse reference array.
        const INT NumBones = Min(SpaceBases.Num(), D.Mesh->RefBasesInverse.Num());
        const FMatrix MeshToWorld = D.Instance->MeshToWorld();
        // -1 matches no section, so the first one sets both its transform and its material.
        INT LastBone = -1, LastMaterial = -1;
        UMaterial* Material = nullptr;
        for (INT i = 0; i < Model.RigidSections.Num(); i++)
        {
            FSkelMeshSection& Section = Model.RigidSections(i);
            // A rigid section follows one bone, kept in its influence count.
            const INT Bone = Section.MaxInfluences;
            if (Bone != LastBone && Bone < NumBones)
            {
                // The bone matrix comes first in the product: a vertex goes from the reference
                // pose to the posed mesh and then into the world. Neighbouring sections on the
                // same bone share one transform.
                RI->SetTransform(TT_LocalToWorld, BoneMatrix(D.Mesh->RefBasesInverse(Bone), SpaceBases(Bone)) * MeshToWorld);
                LastBone = Bone;
            }
            if (!Section.TotalFaces)
                continue;
            // Sections in a row with the same material bind it once: materials 0, 0, 1 give two
            // binds. If projections were drawn after the first section there are three, because
            // LastMaterial is then reset.
            if (Section.MaterialIndex != LastMaterial)
            {
                Material = SectionMaterial(D, Section);
                if (Material)
                    BindMaterial(D, Material, 0);
                // Remembered even when no material was found, so that following sections with the
                // same index are skipped without another lookup.
                LastMaterial = Section.MaterialIndex;
            }
            if (!Material)
                continue;
            if (!Section.gcnDispList)
                RecordSection(RI, Section);
            RI->CallDisplayList(Section.gcnDispList, 0);
            // The projections left their own material bound.
            if (DrawSectionProjectors(D, Section, Material, Section.gcnDispList, 0))
                LastMaterial = -1;
        }
        DropIndices(D.Mesh, Model.RigidIndexBuffer);
    }
}

void USkeletalMeshInstance::Render_GCNDL(FSkeletalMeshTransientData* Slot, FDynamicActor* Owner,
                                         FLevelSceneNode* SceneNode, FDynamicLight** Lights,
                                         TList<FProjectorRenderInfo*>* Projectors, FRenderInterface* RI,
                                         UFresnelModifier* Fresnel)
{
    USkeletalMesh* const Mesh = GetSkeletalMesh();
    // CurrentLODLevel must name an existing LOD model; when it does not, or when there is no
    // transient slot to give the bone poses, nothing is drawn.
    if (!Mesh || !Slot || CurrentLODLevel < 0 || CurrentLODLevel >= Mesh->LODModels.Num())
        return;
    FStaticLODModel& Model = Mesh->LODModels(CurrentLODLevel);
    const FSectionDraw D{ this, Mesh, Owner->Actor, SceneNode, Projectors, RI, Fresnel,
                          SceneNode->m_eType == qnr_ESceneNodeType_Shadow };
    // Smooth sections go first because DrawSmoothSections sets no transform and relies on the one
    // in force on entry. DrawRigidSections replaces it with bone transforms and also changes the
    // vertex streams.
    if (Model.SmoothSections.Num())
        DrawSmoothSections(D, Model);
    if (Model.RigidSections.Num())
        DrawRigidSections(D, Model, Slot->SpaceBases);
    RI->UnSetAllLight();
}

/*-----------------------------------------------------------------------------
    Recording ahead of time, and freeing.
-----------------------------------------------------------------------------*/

void CreateDisplayListForSkeletalMesh(USkeletalMesh* Mesh)
{
    URenderDevice* const Device = GEngine ? GEngine->GRenDev : nullptr;
    // Without a mesh or a render device nothing is recorded here, and the draw functions above
    // then record each section when they first draw it.
    FRenderInterface* const RI = Mesh && Device ? Device->Lock(nullptr, nullptr, nullptr) : nullptr;
    if (!RI)
        return;
    // Recording needs a stream bound, not its vertices.
    FSkinVertexStream Stream;
    Stream.Revision = 1;
    FVertexStream* Streams[1] = { &Stream };
    RI->EnableLighting(1, 0, 1, nullptr, 0, NoSphere);
    for (INT m = 0; m < Mesh->LODModels.Num(); m++)
    {
        FStaticLODModel& Model = Mesh->LODModels(m);
        // The streams are bound again for each LOD model, because the rigid part of the previous
        // one left its own vertex stream in place.
        Stream.bStreamCallback = 1;
        RI->SetVertexStreams(VS_FixedFunction, Streams, 1);
        Model.SmoothIndexBuffer.Revision = Max(Model.SmoothIndexBuffer.Revision, 1);
        RI->SetIndexBuffer(&Model.SmoothIndexBuffer, 0);
        RecordSections(RI, Model.SmoothSections);
        // Dropping comes after RecordSections, which reads these indices. The rigid buffer below
        // keeps the same order.
        DropIndices(Mesh, Model.SmoothIndexBuffer);
        if (!Model.RigidSections.Num())
            continue;
        RI->SetIndexBuffer(&Model.RigidIndexBuffer, 0);
        FVertexStream* Rigid[1] = { &Model.RigidVertexStream };
        RI->SetVertexStreams(VS_FixedFunction, Rigid, 1);
        RecordSections(RI, Model.RigidSections);
        DropIndices(Mesh, Model.RigidIndexBuffer);
    }
    Stream.Vertices.Empty();
}

// Frees the lists of both kinds of section in each LOD model; a null mesh does nothing. Recording
// a list again needs the section's indices, which DropIndices may have emptied by then.
void DestroySkeletalDisplayLists(USkeletalMesh* Mesh)
{
    URenderDevice* const Device = GEngine ? GEngine->GRenDev : nullptr;
    FRenderInterface* const RI = Device ? Device->Lock(nullptr, nullptr, nullptr) : nullptr;
    for (INT m = 0; Mesh && m < Mesh->LODModels.Num(); m++)
        for (TArray<FSkelMeshSection>* Sections : { &Mesh->LODModels(m).SmoothSections, &Mesh->LODModels(m).RigidSections })
            for (INT i = 0; i < Sections->Num(); i++)
            {
                FSkelMeshSection& Section = (*Sections)(i);
                if (Section.gcnDispList && RI)
                    RI->DestroyDisplayList(Section.gcnDispList);
                // Cleared even when there was no interface to free the list with, so that a stale
                // pointer is not replayed. Null is also what the recording code takes as not yet
                // recorded.
                Section.gcnDispList = nullptr;
            }
}

/*-----------------------------------------------------------------------------
    The impostor.
-----------------------------------------------------------------------------*/

namespace
{
    // One final blend serves every impostor: made on first use and again after each garbage collection.
    UMaterial* GImpostorBlend = nullptr;

    // A near-zero axis stays zero rather than blowing up to a random direction.
    FVector UnitOrZero(const FVector& V)
    {
        // The limit is on the squared length, so it stands for a length of 0.0001. (0, 3, 4) has a
        // squared length of 25 and becomes (0, 0.6, 0.8).
        const FLOAT SizeSquared = V.SizeSquared();
        return SizeSquared < 1e-8f ? FVector(0.f, 0.f, 0.f) : V * (1.f / appSqrt(SizeSquared));
    }

    // The quad's half axes in world space, by the impostor's space mode.
    void ImpostorAxes(const FImpostorProps& Props, const AActor* Actor, const FLevelSceneNode* SceneNode, FLOAT Size,
                      FVector& SpriteX, FVector& SpriteY)
    {
        FVector X, Y;
        // Mode 0 turns the quad fully to the camera and mode 1 fixes it in the world's YZ plane.
        // Mode 2 keeps it upright while its width follows the camera, and mode 3 fixes its width
        // while its height follows the camera. Any other mode gives unit axes at once, without
        // size, scale or rotation.
        switch (Props.ImpSpaceMode)
        {
            case 0: X = SceneNode->CameraXNorm; Y = SceneNode->CameraYNorm; break;
            case 1: X = FVector(0.f, 1.f, 0.f); Y = FVector(0.f, 0.f, -1.f); break;
            case 2: X = UnitOrZero(SceneNode->CameraX); Y = FVector(0.f, 0.f, -1.f); break;
            case 3: X = FVector(0.f, 1.f, 0.f); Y = -UnitOrZero(SceneNode->CameraY); break;
            default:
                SpriteX = FVector(1.f, 0.f, 0.f);
                SpriteY = FVector(0.f, 1.f, 0.f);
                return;
        }
        const FCoords Rot = GMath.UnitCoords / Props.RelativeRotation;
        // The factor 0.5 makes these half axes, since the corners lie one axis to either side of
        // the base. With Size 128, DrawScale 2, DrawScale3D.X 1 and Scale3D.X 0.5 the half axis is
        // 64 long and the quad 128 wide. Size serves both axes, so before the separate scales the
        // quad is square.
        SpriteX = (X * Actor->DrawScale * Actor->DrawScale3D.X * Size).TransformVectorBy(Rot) * (0.5f * Props.Scale3D.X);
        SpriteY = (Y * Actor->DrawScale * Actor->DrawScale3D.Y * Size).TransformVectorBy(Rot) * (0.5f * Props.Scale3D.Y);
    }

    void FillImpostorQuad(FLitSpriteVertexStream& Stream, const FVector& Base, const FVector& SpriteX,
                          const FVector& SpriteY, FColor Color, INT LightMode)
    {
        FLitSpriteVertex* const V = Stream.Vertices;
        // The corners run round the edge in order, so a fan from the first one covers the quad
        // with the triangles 0, 1, 2 and 0, 2, 3. The texture coordinates below follow the same
        // order.
        const FVector Corners[4] = { Base - SpriteX - SpriteY, Base + SpriteX - SpriteY, Base + SpriteX + SpriteY,
                                     Base - SpriteX + SpriteY };
        static const FLOAT U[4] = { 0.f, 1.f, 1.f, 0.f }, VCoord[4] = { 0.f, 0.f, 1.f, 1.f };
        for (INT i = 0; i < 4; i++)
            V[i] = { Corners[i], FVector(0.f, 0.f, 0.f), Color, U[i], VCoord[i] };
        if (LightMode == 1)
        {
            // Each corner's normal points away from the quad's centre.
            V[0].Normal = (Corners[0] - Corners[2]) * 0.5f;
            V[1].Normal = (Corners[1] - Corners[3]) * 0.5f;
            // Opposite corners mirror each other through the centre, so their normals are the
            // first two negated.
            V[2].Normal = -V[0].Normal;
            V[3].Normal = -V[1].Normal;
            return;
        }
        // In the other modes all four corners share the quad's plane normal, which lights it as a
        // flat card. SafeNormal copes with an axis that UnitOrZero left at zero.
        const FVector Facing = (SpriteX ^ SpriteY).SafeNormal();
        for (INT i = 0; i < 4; i++)
            V[i].Normal = Facing;
    }
}

void DrawSkelImpostor(FDynamicActor* Owner, FLevelSceneNode* SceneNode, FRenderInterface* RI, FDynamicLight** Lights)
{
    AActor* const Actor = Owner->Actor;
    ULodMesh* const Mesh = Actor->Mesh ? Cast<ULodMesh>(Actor->Mesh) : nullptr;
    if (!Mesh)
        return;
    const FImpostorProps& Props = Mesh->ImpostorProps;
    // The quad takes the size of what it draws; with nothing to draw there is no quad.
    UMaterial* const Drawn = Props.Material ? Props.Material : Actor->Texture;
    if (!Drawn)
        return;
    FVector SpriteX, SpriteY;
    ImpostorAxes(Props, Actor, SceneNode, (FLOAT)CanvasMaterialUSize(Drawn), SpriteX, SpriteY);
    FPlane Tint = Props.ImpColor.Plane();
    // The alpha of ImpColor is ignored; the tint is passed on fully opaque.
    Tint.W = 1.f;
    FLitSpriteVertexStream Stream;
    // The relative offset grows with DrawScale but is not turned by the actor's rotation.
    FillImpostorQuad(Stream, Actor->Location + Props.RelativeLocation * Actor->DrawScale, SpriteX, SpriteY,
                     FColor(Tint), Props.ImpLightMode);
    // The blend follows the actor's style. GImpostorBlend is handed over so that one material
    // object can serve each impostor in turn.
    UMaterial* const Material = SpriteBlendMaterial(Drawn, Actor->Style, GImpostorBlend);

    const INT First = RI->SetDynamicStream(VS_FixedFunction, &Stream);
    // The corners are already in world space, so a transform left by an earlier draw would move
    // them a second time.
    RI->SetTransform(TT_LocalToWorld, FMatrix::Identity);
    if (Props.ImpLightMode)
    {
        APlayerController* const Player = SceneNode->Controller();
        RI->EnableLighting(1, 1, 1, nullptr, Player && Player->RendMap == 7, Owner->BoundingSphere);
        // The light array ends with a null entry, and the array itself may be null.
        for (INT i = 0; Lights && Lights[i]; i++)
            RI->SetLight(i, Lights[i]);
        RI->SetAmbientLight(Owner->AmbientColor);
    }
    else
        RI->EnableLighting(0, 1, 0, nullptr, 0, NoSphere);
    RI->SetMaterial(Material, nullptr, nullptr, nullptr);
    RI->SetIndexBuffer(nullptr, 0);
    // First is where the stream's vertices begin, as SetDynamicStream returned it. With no index
    // buffer bound, the four vertices are drawn in order as two triangles.
    RI->DrawPrimitive(PT_TriangleFan, First, 2, -1, -1);
    // Lights set here would otherwise carry over to whatever is drawn next.
    RI->UnSetAllLight();
}
