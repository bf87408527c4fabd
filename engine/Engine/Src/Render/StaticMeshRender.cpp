/*=============================================================================
    StaticMeshRender.cpp: static meshes recorded into display lists, the
    static lights baked into each placed mesh's colours, and the per-frame
    draw: lighting, colour source, section materials and lists, projectors.
=============================================================================*/
#include "ActorServices.h"
#include "EngineSeams.h"
#include "ProjectorBatches.h"
#include "ProjectorClasses.h"
#include "ProjectorLists.h"
#include "RenderInterface.h"
#include "RenderResources.h"
#include "SceneNode.h"
#include "StaticMeshRender.h"
#include "RenderDevice.h"
#include "Viewport.h"
#include "LevelRender.h"

namespace
{
    // Tested against the viewer's ShowFlags. Without it the draw returns before the projector
    // passes, so expired projector records are not dropped in that frame either.
    enum { SHOW_Projectors = 0x20000000 };
    const FSphere NoSphere(FVector(0.f, 0.f, 0.f), 0.f);

    // A channel sum that stops at 255.
    BYTE Saturate(INT Value) { return (BYTE)Clamp(Value, 0, 255); }

    // The material an empty section slot draws: the material class default's.
    UMaterial* DefaultSectionMaterial()
    {
        // A missing or wrongly typed default object is reported and gives null, so callers have to
        // cope with having no material.
        UObject* const Default = UMaterial::StaticClass()->GetDefaultObject();
        if (!Default || !Default->IsA(UMaterial::StaticClass()))
        {
            GError->Logf("Cast of %s to %s failed", Default ? Default->GetFullName() : "NULL",
                         UMaterial::StaticClass()->GetName());
            return nullptr;
        }
        return ((UMaterial*)Default)->DefaultMaterial;
    }

    UMaterial* RecordedMaterial(UStaticMesh* Mesh, INT s)
    {
        UMaterial* const M = s < Mesh->Materials.Num() ? Mesh->Materials(s).Material : nullptr;
        return M ? M : DefaultSectionMaterial();
    }

    // The actor's skin wins over the mesh's material. Recording uses RecordedMaterial instead,
    // because the lists belong to the mesh and are shared by the actors that place it.
    UMaterial* DrawnMaterial(AActor* Actor, UStaticMesh* Mesh, INT s)
    {
        if (s < Actor->Skins.Num() && Actor->Skins(s))
            return Actor->Skins(s);
        return RecordedMaterial(Mesh, s);
    }

    // A mesh without colours of its own draws black colours: as many as it
    // has vertices, so that no index reads past them.
    FRawColorStream& FakeStream(INT NumVertices)
    {
        static FRawColorStream fakestream;
        // One static stream serves every such mesh and just grows. After a mesh of 100 vertices,
        // one of 250 appends 150 black entries, and one of 40 changes nothing.
        if (fakestream.Colors.Num() < NumVertices)
        {
            const INT Old = fakestream.Colors.Num();
            fakestream.Colors.Add(NumVertices - Old);
            for (INT i = Old; i < NumVertices; i++)
                fakestream.Colors(i) = FColor(0, 0, 0, 0);
        }
        return fakestream;
    }
}

/*-----------------------------------------------------------------------------
    Streams.
-----------------------------------------------------------------------------*/

INT FStaticMeshPositionStream::GetComponents(FVertexComponent* Components)
{
    // Position, then normal: this must match the layout of FStaticMeshVertex, because the stream
    // hands out the mesh's vertices as raw bytes.
    Components[0].Type = CT_Float3;
    Components[0].Function = FVF_Position;
    Components[1].Type = CT_Float3;
    Components[1].Function = FVF_Normal;
    return 2;
}

void FStaticMeshPositionStream::GetStreamData(void* Dest)
{
    appMemcpy(Dest, Mesh->VertexStream.Vertices.GetData(), GetSize());
}

void FStaticMeshPositionStream::GetRawStreamData(void** Dest, INT FirstVertex)
{
    *Dest = FirstVertex < Mesh->VertexStream.Vertices.Num() ? &Mesh->VertexStream.Vertices(FirstVertex) : nullptr;
}

// The size in bytes: three two-byte indices per triangle, so 10 triangles take 60. A missing mesh
// or a section out of range gives 0, which GetContents takes as nothing to write.
INT FSortedIndexBuffer::GetSize()
{
    if (!StaticMesh || SectionIndex < 0 || SectionIndex >= StaticMesh->Sections.Num())
        return 0;
    return StaticMesh->Sections(SectionIndex).NumTriangles * 6;
}

// Collects the section's usable triangles with a distance key, sorts them, and writes their
// indices to Data, which must hold GetSize() bytes. The scratch records live on the scene memory
// stack and are given back by the Pop at the end.
void FSortedIndexBuffer::GetContents(void* Data)
{
    const INT Size = GetSize();
    if (!Size)
        return;
    const FStaticMeshSection& Section = StaticMesh->Sections(SectionIndex);
    const TArray<WORD>& Indices = StaticMesh->IndexBuffer.Indices;
    const TArray<FStaticMeshVertex>& Vertices = StaticMesh->VertexStream.Vertices;
    const INT NumTriangles = Section.NumTriangles;
    FMemMark Mark(GSceneMem);
    FTriangleSortInfo* const Infos =
        (FTriangleSortInfo*)GSceneMem.PushBytes(sizeof(FTriangleSortInfo) * NumTriangles, 16);
    // Moves indices from the section's first vertex to the base the caller asked for. The sum
    // wraps in 16 bits, so a lower base works too: from 100 to 0 the shift is 65436, and index 103
    // becomes 3. Both callers in this file pass the section's own minimum, which makes the shift
    // 0.
    const WORD Shift = (WORD)(MinVertexIndex - Section.MinVertexIndex);
    INT Kept = 0;
    for (INT t = 0; t < NumTriangles; t++)
    {
        // Triangles whose indices lie outside the mesh's data are left out.
        const INT First = Section.FirstIndex + 3 * t;
        // Later triangles start further on still, so the first one past the end finishes the loop.
        if (First + 2 >= Indices.Num())
            break;
        FVector Sum(0.f, 0.f, 0.f);
        UBOOL bInside = 1;
        // Kept advances just for accepted triangles, so the record of a rejected one is
        // overwritten by the next.
        FTriangleSortInfo& Info = Infos[Kept];
        for (INT k = 0; k < 3; k++)
        {
            // The unshifted index is used for the range test and the position, because both refer
            // to the mesh's own vertex array.
            const WORD Index = Indices(First + k);
            Info.Indices[k] = (WORD)(Shift + Index);
            if (Index >= Vertices.Num())
                bInside = 0;
            else
                Sum += Vertices(Index).Position;
        }
        if (!bInside)
            continue;
        // The corner sum less three times the eye is three times the vector from eye to triangle
        // centre, so the key is nine times the squared distance: 900 for a centre 10 units away.
        // The order is the same as for the true distance, without a division.
        Info.SortKey = appTrunc((Sum - ViewOrigin * 3.f).SizeSquared());
        Kept++;
    }
    // Farthest first.
    Sort(Infos, Kept, [](const FTriangleSortInfo& A, const FTriangleSortInfo& B) {
        // Comparing the keys rather than subtracting them keeps large values from overflowing.
        return B.SortKey > A.SortKey ? 1 : (B.SortKey < A.SortKey ? -1 : 0);
    });
    WORD* Out = (WORD*)Data;
    // The buffer keeps its full size even when triangles were left out. The zeroed tail then forms
    // triangles with three equal indices, which cover no area: with 8 of 10 kept, the last 12
    // bytes stay zero.
    appMemset(Out, 0, Size);
    for (INT t = 0; t < Kept; t++)
        for (INT k = 0; k < 3; k++)
            *Out++ = (WORD)Infos[t].Indices[ReverseVertexOrder ? 2 - k : k];
    Mark.Pop();
}

void FSortedIndexBuffer::GetContentsPtr(WORD** Ptr)
{
    // The indices are sorted on the first call and the same array is handed out afterwards, so a
    // changed ViewOrigin has no effect on a buffer that was already asked for.
    if (!ptrGCNData)
    {
        const INT Size = GetSize();
        ptrGCNData = new WORD[Max(Size / 2, 1)];
        GetContents(ptrGCNData);
    }
    *Ptr = ptrGCNData;
}

/*-----------------------------------------------------------------------------
    Baked lighting.
-----------------------------------------------------------------------------*/

void CalculateStaticMeshLighting(UStaticMesh* StaticMesh, UStaticMeshInstance* StaticMeshInstance,
                                 FDynamicActor* Owner)
{
    // Each vertex starts from the actor's ambient colour, gains the static lights that see it, and
    // is then multiplied by the mesh's own colour if the mesh uses one. The order matters:
    // multiplying earlier would leave the later lights untinted.
    if (!StaticMesh || !StaticMeshInstance || !Owner)
        return;
    const TArray<FStaticMeshVertex>& Vertices = StaticMesh->VertexStream.Vertices;
    const INT N = Vertices.Num();
    FLightingStream& Stream = StaticMeshInstance->LightingStream;
    // Storage is rebuilt just when the vertex count differs. The loop below overwrites every
    // entry, so nothing from an earlier bake survives.
    if (Stream.Data.Num() != N)
    {
        Stream.Data.Empty();
        Stream.Data.Add(N);
    }
    for (INT i = 0; i < N; i++)
        Stream.Data(i).Color = Owner->AmbientColor;
    Stream.Revision++;

    AActor* const Actor = Owner->Actor;
    const FLOAT Scale = Actor ? Actor->ScaleStaticBrightness : 1.f;
    for (FStaticMeshLightInfo& Entry : StaticMeshInstance->Lights)
    {
        // Stays 0 for a light that is skipped below, and becomes 1 once the light has gone through
        // all vertices.
        Entry.Applied = 0;
        AActor* const LightActor = Entry.LightActor;
        FDynamicLight* const Light = LightActor ? LightActor->GetLightRenderData() : nullptr;
        // Dynamic and changed lights are left to the per-frame draw, which applies the same two
        // tests. The pair must stay in step, or a light would be counted twice or not at all.
        if (!Light || Light->Dynamic || Light->Changed || LightActor->LightBrightness == 0.f)
            continue;
        for (INT i = 0; i < N; i++)
        {
            // A vertex past the stored bits counts as not seen by the light.
            const INT Byte = i >> 3;
            // One bit per vertex, lowest bit first: vertex 13 is bit 5 of byte 1.
            if (Byte >= Entry.VisibilityBits.Num() || !((Entry.VisibilityBits(Byte) >> (i & 7)) & 1))
                continue;
            const FVector Position = Owner->LocalToWorld.TransformFVector(Vertices(i).Position);
            // The transform may scale the normal, so it is brought back to unit length. One that
            // is nearly zero becomes the zero vector instead of being divided by its length.
            FVector Normal = Owner->LocalToWorld.TransformNormal(Vertices(i).Normal);
            const FLOAT Size = Normal.SizeSquared();
            Normal = Size < 1e-8f ? FVector(0.f, 0.f, 0.f) : Normal * (1.f / appSqrt(Size));
            const FLOAT Intensity = Light->SampleIntensity(Position, Normal, LightActor->LightrAttenuationCurve);
            FColor& C = Stream.Data(i).Color;
            const FLOAT Channels[3] = { Light->Color.X, Light->Color.Y, Light->Color.Z };
            BYTE* const Out[3] = { &C.R, &C.G, &C.B };
            for (INT k = 0; k < 3; k++)
            {
                // Each light's share is clamped before it is added, so a negative intensity cannot
                // darken the vertex. A channel of 0.5 at scale 1 and intensity 0.5 adds 63; on top
                // of 200 that saturates at 255.
                const INT Add = Clamp(appFloor(255.f * Channels[k] * Scale * Intensity), 0, 255);
                *Out[k] = Saturate(*Out[k] + Add);
            }
        }
        Entry.Applied = 1;
    }

    const TArray<FColor>& Own = StaticMesh->ColorStream.Colors;
    for (INT i = 0; i < N; i++)
    {
        // A mesh with fewer colours than vertices is white where it has none.
        const FColor Mesh = i < Own.Num() ? Own(i) : FColor(255, 255, 255, 255);
        FColor& C = Stream.Data(i).Color;
        // 255 leaves the light unchanged and smaller values scale it down: 200 under a mesh colour
        // of 128 becomes 100.
        if (StaticMesh->UseVertexColor)
        {
            C.R = (BYTE)(C.R * Mesh.R / 255);
            C.G = (BYTE)(C.G * Mesh.G / 255);
            C.B = (BYTE)(C.B * Mesh.B / 255);
        }
        // Alpha comes from the mesh even when its colours are not used, and replaces the ambient
        // alpha the vertex started with.
        C.A = Mesh.A;
    }
}

void AddAmbientToStaticMeshLighting(UStaticMesh* StaticMesh, UStaticMeshInstance* StaticMeshInstance,
                                    FDynamicActor* Owner)
{
    if (!StaticMesh || !StaticMeshInstance || !Owner)
        return;
    // A stream that does not fit the mesh is baked in full first. One that fits keeps its colours
    // and gets the ambient colour on top, so every further call brightens it again until the
    // channels reach 255.
    if (StaticMeshInstance->LightingStream.Data.Num() != StaticMesh->VertexStream.Vertices.Num())
        CalculateStaticMeshLighting(StaticMesh, StaticMeshInstance, Owner);
    const FColor A = Owner->AmbientColor;
    for (FLightingVertex& V : StaticMeshInstance->LightingStream.Data)
    {
        V.Color.R = Saturate(V.Color.R + A.R);
        V.Color.G = Saturate(V.Color.G + A.G);
        V.Color.B = Saturate(V.Color.B + A.B);
        V.Color.A = Saturate(V.Color.A + A.A);
    }
}

void BakeLevelStaticMeshLighting(ULevel* Level)
{
    if (!Level)
        return;
    for (INT i = 0; i < Level->Actors.Num(); i++)
    {
        AActor* const Actor = Level->Actors(i);
        // The render data needs no check here, since the callee returns when it is null.
        if (Actor && Actor->StaticMesh && Actor->StaticMeshInstance)
            AddAmbientToStaticMeshLighting(Actor->StaticMesh, Actor->StaticMeshInstance, Actor->GetActorRenderData());
    }
}

/*-----------------------------------------------------------------------------
    Precaching.
-----------------------------------------------------------------------------*/

void PrecacheStaticMeshes(ALevelInfo* Info, FRenderInterface* RI)
{
    if (!Info)
        return;
    for (INT i = 0; i < Info->PrecacheStaticMeshes.Num(); i++)
    {
        UStaticMesh* const Mesh = Info->PrecacheStaticMeshes(i);
        // A mesh without vertices is passed over entirely, so its materials are not queued either.
        if (!Mesh || !Mesh->VertexStream.Vertices.Num())
            continue;
        // The stream list points at this local, so it is good just for this pass of the loop.
        FStaticMeshPositionStream Positions(Mesh);
        TArray<FVertexStream*> Streams;
        Streams.AddItem(&Positions);
        if (Mesh->UseVertexColor && Mesh->ColorStream.Colors.Num())
            Streams.AddItem(&Mesh->ColorStream);
        for (INT u = 0; u < Mesh->UVStreams.Num(); u++)
            Streams.AddItem(&Mesh->UVStreams(u));
        // Without a render interface the materials are still collected and the list is still
        // emptied.
        if (RI)
        {
            RI->SetVertexStreams(VS_FixedFunction, Streams.GetData(), Streams.Num());
            RI->SetIndexBuffer(&Mesh->IndexBuffer, 0);
        }
        for (INT m = 0; m < Mesh->Materials.Num(); m++)
            Info->PrecacheMaterials.AddItem(Mesh->Materials(m).Material);
    }
    // Emptied so that a second call does not queue the same materials again.
    Info->PrecacheStaticMeshes.Empty();
}

/*-----------------------------------------------------------------------------
    Recording.
-----------------------------------------------------------------------------*/

void CreateDisplayListForStaticMesh(UStaticMesh* StaticMesh)
{
    // The flag makes this cheap to call on every draw: the lists are recorded once per mesh.
    if (!StaticMesh || !StaticMesh->VertexStream.Vertices.Num() || StaticMesh->DisplayListComputed)
        return;
    URenderDevice* const Device = GEngine ? GEngine->GRenDev : nullptr;
    FRenderInterface* const RI = Device ? Device->Lock(nullptr, nullptr, nullptr) : nullptr;
    // The flag is still clear at this point, so a mesh met before there is a device is tried again
    // on its next draw.
    if (!RI)
        return;
    StaticMesh->DisplayListComputed = 1;
    FStaticMeshPositionStream Positions(StaticMesh);
    // Holds the place of the lighting colours while recording. The real source differs per actor
    // and is supplied by SetDL_ColorStream when the lists are drawn.
    FLightingStream Placeholder;
    // Four slots are enough: positions, placeholder, the mesh's colours and the first UV stream.
    // Recording another stream needs a larger array.
    FVertexStream* Streams[4];
    INT NumStreams = 0;
    Streams[NumStreams++] = &Positions;
    Streams[NumStreams++] = &Placeholder;
    if (StaticMesh->UseVertexColor)
        Streams[NumStreams++] = &StaticMesh->ColorStream;
    if (StaticMesh->UVStreams.Num())
        Streams[NumStreams++] = &StaticMesh->UVStreams(0);

    RI->CreateDisplayLists();
    RI->EnableLighting(1, 1, 1, nullptr, 0, NoSphere);
    RI->SetVertexStreams(VS_FixedFunction, Streams, NumStreams);
    RI->SetIndexBuffer(&StaticMesh->IndexBuffer, 0);
    for (INT s = 0; s < StaticMesh->Sections.Num(); s++)
    {
        FStaticMeshSection& Section = StaticMesh->Sections(s);
        // Its list stays unset, and the draw skips such sections by the same test.
        if (!Section.NumPrimitives)
            continue;
        UMaterial* const Material = RecordedMaterial(StaticMesh, s);
        RI->SetMaterial(Material, nullptr, nullptr, nullptr);
        const EPrimitiveType Type = Section.IsStrip ? PT_TriangleStrip : PT_TriangleList;
        if (StaticMesh->SortTransparentFaces && Material && (Material->DrawFlags & (MDF_Transparent | 0x10)))
        {
            // The eye is not known while recording, so the faces are ordered from the mesh's
            // origin. For sections flagged MDF_Transparent the draw later patches in indices
            // sorted from the real eye.
            FSortedIndexBuffer Sorted(StaticMesh, s, FVector(0.f, 0.f, 0.f), Section.MinVertexIndex, 0);
            const INT Base = RI->SetDynamicIndexBuffer(&Sorted, 0);
            Section.gcnDispList = RI->BeginDisplayList(0);
            // The dynamic buffer holds this section alone, so the draw starts at the base it was
            // given and not at the section's FirstIndex.
            RI->DrawPrimitive(Type, Base, Section.NumPrimitives, Section.MinVertexIndex, Section.MaxVertexIndex);
            RI->EndDisplayList(Section.gcnDispList);
            // The next section reads the mesh's own indices again.
            RI->SetIndexBuffer(&StaticMesh->IndexBuffer, 0);
        }
        else
        {
            // The material is set before the list begins, so that the draw can call the same list
            // under an actor's skin or a projector's material.
            Section.gcnDispList = RI->BeginDisplayList(0);
            RI->DrawPrimitive(Type, Section.FirstIndex, Section.NumPrimitives, Section.MinVertexIndex,
                              Section.MaxVertexIndex);
            RI->EndDisplayList(Section.gcnDispList);
        }
    }
    RI->EndCreateDisplayLists();
    // The positions and the placeholder are locals, so the interface must let go of them before
    // this function returns.
    RI->SetVertexStreams(VS_FixedFunction, nullptr, 0);
    RI->SetIndexBuffer(nullptr, 0);
    // The lists hold the indices now, unless faces are re-sorted each frame.
    if (!StaticMesh->SortTransparentFaces)
        StaticMesh->IndexBuffer.Indices.Empty();
}

/*-----------------------------------------------------------------------------
    Drawing.
-----------------------------------------------------------------------------*/

namespace
{
    // The sections that take projections, each under the projector's material.
    void DrawSectionProjections(FDynamicActor* Owner, FLevelSceneNode* SceneNode, FProjectorRenderInfo* Info,
                                FRenderInterface* RI)
    {
        AActor* const Actor = Owner->Actor;
        UStaticMesh* const Mesh = Actor->StaticMesh;
        for (INT s = 0; s < Mesh->Sections.Num(); s++)
        {
            FStaticMeshSection& Section = Mesh->Sections(s);
            UMaterial* const Material = DrawnMaterial(Actor, Mesh, s);
            // The section must pass the view's draw flags, as in the main pass, and its mesh
            // material must accept projectors. The bounds check on s comes first because Sections
            // may be longer than Materials.
            if (!Section.NumPrimitives || !Material || !(Material->DrawFlags & SceneNode->DrawFlags)
                || s >= Mesh->Materials.Num() || !Mesh->Materials(s).Has(FStaticMeshMaterial::EnableProjector)
                || !Section.gcnDispList)
                continue;
            // The projector supplies a material made for this surface, and the section's recorded
            // list is replayed under it, so the projection covers exactly the same triangles.
            RI->SetMaterial(Info->GetMaterial(SceneNode, Material), nullptr, nullptr, nullptr);
            RI->CallDisplayList(Section.gcnDispList, 0);
        }
    }
}

void RenderStaticMesh_GCNDL(FDynamicActor* Owner, FLevelSceneNode* SceneNode, FDynamicLight** Lights,
                            FProjectorList* Projectors, FRenderInterface* RI)
{
    AActor* const Actor = Owner ? Owner->Actor : nullptr;
    UStaticMesh* const Mesh = Actor ? Actor->StaticMesh : nullptr;
    if (!Mesh || !SceneNode || !RI)
        return;
    CreateDisplayListForStaticMesh(Mesh);
    UViewport* const Viewport = SceneNode->Viewport;
    APlayerController* const Viewer = SceneNode->Controller();
    const INT LightingOnly = Viewer && Viewer->RendMap == 7;
    UStaticMeshInstance* const Instance = Actor->StaticMeshInstance;
    const INT NumVertices = Mesh->VertexStream.Vertices.Num();
    // Baked colours count just when there is one per vertex; otherwise the lists' indices could
    // read past the end of the stream.
    const UBOOL bBaked = Instance && Instance->LightingStream.Data.Num() == NumVertices;
    const UBOOL bLitView = Viewport && Viewport->BF_IsLit;

    // 1. Lighting: static lights already in the baked colours stay out.
    if (!Actor->bUnlit && bLitView)
    {
        RI->EnableLighting(1, 1, 1, nullptr, LightingOnly, Owner->BoundingSphere);
        RI->SetAmbientLight(Owner->AmbientColor);
        // Clears the lights of whatever was drawn before, since fewer may be set here than last
        // time.
        RI->UnSetAllLight();
        INT n = 0;
        for (FDynamicLight** L = Lights; L && *L; L++)
        {
            // This light is already in the vertex colours, so setting it again would add it twice.
            // The separate counter keeps the slots dense: if the first of two lights is skipped,
            // the second goes into slot 0.
            if (bBaked && !(*L)->Dynamic && !(*L)->Changed)
                continue;
            RI->SetLight(n++, *L);
        }
    }
    else if (bLitView)
    {
        // An unlit actor in a lit view gets full white ambient light and no light sources, so
        // nothing around it changes its brightness.
        RI->EnableLighting(1, 1, 0, nullptr, LightingOnly, Owner->BoundingSphere);
        RI->SetAmbientLight(FColor(255, 255, 255, 255));
    }
    else
        RI->EnableLighting(0, 0, 0, nullptr, LightingOnly, Owner->BoundingSphere);

    // 2 and 3. Transform and the colours the lists draw with.
    RI->SetTransform(TT_LocalToWorld, Owner->LocalToWorld);
    RI->SetVertexStreams(VS_FixedFunction, nullptr, 0);
    INT Mode;
    // Baked colours come first, then black for a mesh that uses no colours, then the mesh's own.
    // Mode records the choice for the material lists, which get it with bit 0 set (0 and 1 give 1,
    // 4 gives 5), and for the channel hooks below.
    if (bBaked)
    {
        RI->SetDL_ColorStream(&Instance->LightingStream);
        Mode = 0;
    }
    else if (!Mesh->UseVertexColor)
    {
        RI->SetDL_ColorStream(&FakeStream(NumVertices));
        Mode = 4;
    }
    else
    {
        RI->SetDL_ColorStream(&Mesh->ColorStream);
        Mode = 1;
    }

    // 4. The sections.
    const FEngineHooks& Hooks = GEngineHooks;
    for (INT s = 0; s < Mesh->Sections.Num(); s++)
    {
        FStaticMeshSection& Section = Mesh->Sections(s);
        UMaterial* const Material = DrawnMaterial(Actor, Mesh, s);
        if (!Section.NumPrimitives || !Material || !(Material->DrawFlags & SceneNode->DrawFlags))
            continue;
        if (RI->CurRenderingMode == ERenMode_Normal)
        {
            if (Material->gcnDispList)
            {
                // When the material's list cannot be called, the material is set directly, so the
                // section does not draw with the previous section's state.
                if (!RI->CallDisplayList((void*)(PTRINT)Material->gcnDispList, Mode | 1))
                    RI->SetMaterial(Material, nullptr, nullptr, nullptr);
            }
            else
            {
                RI->CreateDisplayLists();
                RI->SetMaterial(Material, nullptr, nullptr, nullptr);
                RI->EndCreateDisplayLists();
            }
        }
        else
            RI->SetMaterial(Material, nullptr, nullptr, nullptr);
        if (!Section.gcnDispList)
            continue;
        // The hook changes the section's list itself, and that list is shared by other actors that
        // may use another mode. It is therefore undone right after the call, for the same two
        // modes.
        if (Mode == 4 && Hooks.ForceNumChans)
            Hooks.ForceNumChans(Section.gcnDispList, 0);
        else if (Mode == 1 && Hooks.ForceNumChans)
            Hooks.ForceNumChans(Section.gcnDispList, 2);
        void* List = Section.gcnDispList;
        if (Mesh->SortTransparentFaces && (Material->DrawFlags & MDF_Transparent))
        {
            // The mesh's vertices are in local space, so the eye has to be brought there before
            // distances are compared.
            const FVector LocalView = Owner->WorldToLocal.TransformFVector(SceneNode->ViewOrigin);
            FSortedIndexBuffer Sorted(Mesh, s, LocalView, Section.MinVertexIndex, 0);
            const INT Base = RI->SetDynamicIndexBuffer(&Sorted, 0);
            // If no patched list comes back, the recorded one is drawn with the face order it was
            // recorded in.
            if (void* const Patched = RI->PatchDL_DynamicPrimitive(
                    Section.gcnDispList, 0, Section.IsStrip ? PT_TriangleStrip : PT_TriangleList, Base,
                    Section.NumPrimitives, Section.MinVertexIndex, Section.MaxVertexIndex))
                List = Patched;
        }
        RI->CallDisplayList(List, 0);
        if (Mode != 0 && Hooks.RestoreNumChans)
            Hooks.RestoreNumChans(Section.gcnDispList);
    }

    // 5 to 7. Projections, when the viewer shows them.
    if (!Viewer || !(Viewer->ShowFlags & SHOW_Projectors))
        return;
    const FLOAT Now = Actor->Level ? Actor->Level->TimeSeconds : 0.f;
    AActor* const Base = Actor->GetProjectorBase();
    if (Base && Base->Projectors.Num())
    {
        RI->SetIndexBuffer(&Mesh->IndexBuffer, 0);
        // Projections are drawn over a surface that was already lit, so lighting is off for them.
        RI->EnableLighting(0, 0, 0, nullptr, 0, NoSphere);
        // Records that are over leave the array, which releases its reference.
        PruneProjectorList(Base->Projectors, Now);
        for (INT i = 0; i < Base->Projectors.Num(); i++)
            DrawSectionProjections(Owner, SceneNode, Base->Projectors(i), RI);
    }
    if (Projectors)
    {
        RI->SetIndexBuffer(&Mesh->IndexBuffer, 0);
        RI->EnableLighting(0, 0, 0, nullptr, 0, NoSphere);
        for (FProjectorList* L = Projectors; L; L = L->Next)
        {
            FProjectorRenderInfo* const Info = L->Info;
            // An expired record is just passed over here; the chain belongs to the caller and is
            // not changed.
            if (!Info || !Info->UpdateForTime(Now))
                continue;
            AProjector* const Projector = Info->Projector;
            // A projector can be told to spare the actor that owns it, such as a light carried by
            // a character.
            if (Projector && Projector->bNoProjectOnOwner && Projector->Owner == Actor)
                continue;
            DrawSectionProjections(Owner, SceneNode, Info, RI);
        }
    }
    // Static projections: those that are over are freed, the others are
    // queued into the view's projector batches, which draw them later in the
    // frame one call per material.
    TArray<FStaticProjectorInfo*>& Static = Actor->StaticMeshProjectors;
    // The index moves on just for entries that stay. Removing entry 2 of 5 brings the old entry 3
    // into its place, and stepping on would skip it.
    for (INT i = 0; i < Static.Num();)
    {
        FStaticProjectorInfo* const Info = Static(i);
        if (Info && Info->RenderInfo && Info->RenderInfo->UpdateForTime(Now))
        {
            FProjectorRenderInfo* const R = Info->RenderInfo;
            // Projections that agree in base material, projector material, blending and flags
            // share a batch.
            FProjectorRenderBatch* const Batch =
                FindProjectorBatch(Info->BaseMaterial, R->Material, R->FrameBufferBlendingOp, (INT)R->ProjectorFlags);
            // The primitive is allocated from the scene's memory and not freed here, because the
            // batch is drawn after this function has returned.
            Batch->AddPrimitive(new (GSceneMem) FStaticProjectorPrimitive(Info));
            i++;
            continue;
        }
        FStaticProjectorInfo::Release(Info);
        Static.Remove(i);
    }
}
