/*=============================================================================
    VerletRender.cpp: soft bodies drawn from their simulation slot: the
    slot's render vertices, lighting, material and projectors, the actor's
    recorded geometry list, and the debug shapes of the soft body.
=============================================================================*/
#include "Canvas.h"
#include "MeshClasses.h"
#include "PhysicsShapes.h"
#include "SoftBody.h"
#include "VerletClasses.h"
#include "VerletManager.h"
#include "SceneNode.h"
#include "ProjectorClasses.h"
#include "RenderDevice.h"
#include "Viewport.h"
#include "UnGame.h"

namespace
{
    const FSphere NoSphere(FVector(0.f, 0.f, 0.f), 0.f);

    // The player's show flags: projections on actors; collision shapes; one more that shows them too.
    enum : DWORD { SHOW_Projectors = 0x20000000, SHOW_Collision = 0x80000000, SHOW_Shapes = 0x00000002,
                   SHOW_Selected = 0x00020000 };

    // The handles of the actors' geometry lists; entry i is handle i + 1.
    TArray<void*>& ListTable()
    {
        // Built on the first call, so it does not depend on the order in which globals are
        // constructed.
        static TArray<void*> Table;
        return Table;
    }

    // Null when there is no engine or no render device, which the caller has to test for.
    FRenderInterface* DeviceInterface()
    {
        URenderDevice* const Device = GEngine ? GEngine->GRenDev : nullptr;
        return Device ? Device->Lock(nullptr, nullptr, nullptr) : nullptr;
    }

    // Null when the scene node, its viewport or the viewport's player is absent.
    APlayerController* Viewer(FLevelSceneNode* SceneNode)
    {
        return SceneNode && SceneNode->Viewport ? SceneNode->Viewport->Actor : nullptr;
    }
}

// Fills the first free entry before growing the table: with entries A, null, C a new list gets
// handle 2. Handle 0 stands for no list.
INT VerletListHandle(void* List)
{
    if (!List)
        return 0;
    TArray<void*>& Table = ListTable();
    for (INT i = 0; i < Table.Num(); i++)
        if (!Table(i))
        {
            Table(i) = List;
            return i + 1;
        }
    Table.AddItem(List);
    return Table.Num();
}

// Gives null for 0, for a handle past the end of the table and for one that has been released, so
// callers can pass whatever the actor holds.
void* VerletListOf(INT Handle)
{
    TArray<void*>& Table = ListTable();
    return Handle > 0 && Handle <= Table.Num() ? Table(Handle - 1) : nullptr;
}

// Only gives up the handle; destroying the returned list is left to the caller. The entry is set
// to null instead of being removed, because removal would shift the handles of other actors.
void* VerletReleaseListHandle(INT Handle)
{
    void* const List = VerletListOf(Handle);
    if (List)
        ListTable()(Handle - 1) = nullptr;
    return List;
}

/*-----------------------------------------------------------------------------
    The slot's vertices.
-----------------------------------------------------------------------------*/

INT FSBRenderVertexBuffer::GetComponents(FVertexComponent* Components)
{
    // The order and sizes have to match FSBRenderVertex, as GetStreamData copies the vertices byte
    // for byte: 12 + 12 + 8 bytes for position, normal and texture coordinates.
    Components[0] = { CT_Float3, FVF_Position };
    Components[1] = { CT_Float3, FVF_Normal };
    Components[2] = { CT_Float2, FVF_TexCoord0 };
    return 3;
}

void FSBRenderVertexBuffer::GetStreamData(void* Dest)
{
    if (Vertices.Num())
        appMemcpy(Dest, Vertices.GetData(), GetSize());
}

// Hands out the array's own memory without copying, so the pointer is good only until Vertices is
// resized.
void FSBRenderVertexBuffer::GetRawStreamData(void** Dest, INT FirstVertex)
{
    *Dest = (BYTE*)Vertices.GetData() + FirstVertex * GetStride();
}

/*-----------------------------------------------------------------------------
    The actor's geometry list.
-----------------------------------------------------------------------------*/

void AVerlet::Draw(FRenderInterface* RI, INT FirstIndex, FRawIndexBuffer& IndexBuffer,
                   FSBRenderVertexBuffer& VertexBuffer)
{
    // Records the list once, and only when there is at least one triangle and some vertices; until
    // then nothing is drawn. FirstIndex and the triangle count are fixed at this moment, so a
    // later change to the index buffer does not show until DestroyGeometryList has run and the
    // list is recorded anew.
    if (!VerletListOf(gcnDispList) && IndexBuffer.Indices.Num() >= 3 && VertexBuffer.Vertices.Num())
    {
        RI->CreateDisplayLists();
        void* const List = RI->BeginDisplayList(0);
        RI->DrawPrimitive(PT_TriangleList, FirstIndex, IndexBuffer.Indices.Num() / 3, 0,
                          VertexBuffer.Vertices.Num() - 1);
        RI->EndDisplayList(List);
        RI->EndCreateDisplayLists();
        gcnDispList = VerletListHandle(List);
    }
    // The list keeps the indices; only the vertices change from frame to frame.
    if (void* const List = VerletListOf(gcnDispList))
    {
        // Points the recorded list at the current vertices before it is called. If that gives
        // null, the list is called as it was recorded.
        void* const Patched = RI->PatchDL_Stream(List, &VertexBuffer);
        RI->CallDisplayList(Patched ? Patched : List, 0);
    }
}

// Frees the handle first, so a second call finds nothing to destroy. The handle is given up even
// when no device is there to destroy the list.
void AVerlet::DestroyGeometryList()
{
    if (void* const List = VerletReleaseListHandle(gcnDispList))
        if (FRenderInterface* const RI = DeviceInterface())
            RI->DestroyDisplayList(List);
    gcnDispList = 0;
}

void AVerlet::Render(FDynamicActor* DynActor, FLevelSceneNode* SceneNode, FDynamicLight** Lights,
                     FProjectorList* Projectors, FRenderInterface* RI)
{
    // An actor without a simulation slot, or a time without a manager, draws nothing.
    if (muc_Interface == 0 || !gVerletManager)
        return;
    if (UVerletInterface* const Slot = gVerletManager->InterfaceOf(this))
        Slot->Render(this, DynActor, SceneNode, Lights, Projectors, RI);
}

void AVerlet::CountMem(FCountMem& Count)
{
    Count.BeginUObject(this, "Actor.Verlet");
    AInterfaceComputedRope::CountMem(Count);
    // The slot's buffers are counted with the actor that uses them, between BeginUObject and
    // EndUObject.
    if (UVerletInterface* const Slot = gVerletManager && muc_Interface ? gVerletManager->InterfaceOf(this) : nullptr)
        Slot->CountMemExternal(Count);
    Count.EndUObject(false);
}

/*-----------------------------------------------------------------------------
    The slot's drawing.
-----------------------------------------------------------------------------*/

void UVerletInterface::UpdateBuffers(AVerlet* Actor)
{
    Actor->UpdateBuffers(IndexBuffer, VertexBuffer);
}

void UVerletInterface::CountMemExternal(FCountMem& Count)
{
    // ArrayMax is the room allocated, not the number in use: 100 vertices in an array with room
    // for 128 count as 128.
    Count.Add(VertexBuffer.Vertices.ArrayMax * sizeof(FSBRenderVertex));
    Count.Add(IndexBuffer.Indices.ArrayMax * sizeof(WORD));
}

void UVerletInterface::Render(AVerlet* Actor, FDynamicActor* DynActor, FLevelSceneNode* SceneNode,
                              FDynamicLight** Lights, FProjectorList* Projectors, FRenderInterface* RI)
{
    // The soft body pointer is used only when the slot's type says it holds one; for other types
    // Body stays null and the steps for it are skipped.
    USoftBody* const Body = muc_InterfaceType == TYPE_SoftBody ? m_SoftBody : nullptr;
    const FLOAT Time = Actor->Level ? Actor->Level->TimeSeconds : 0.f;
    // An actor with a mesh is drawn by its mesh instance alone: the slot's buffers, the
    // projections and the debug shapes are all passed over.
    if (Actor->Mesh)
    {
        // USoftBody::Render, which stamps this time otherwise, is not reached on this path.
        if (GTicks >= 2 && Body)
            Body->lastRenderTime = Time;
        if (UMeshInstance* const Instance = Actor->Mesh->MeshGetInstance(Actor))
            Instance->Render(DynActor, SceneNode, Lights, nullptr, RI);
        RI->UnSetAllLight();
        return;
    }

    // Set before PushState and outside the material branch, because the debug shapes at the end
    // are drawn in the actor's frame with or without a texture.
    RI->SetTransform(TT_LocalToWorld, Actor->LocalToWorld());
    APlayerController* const Player = Viewer(SceneNode);
    if (UMaterial* const Material = Actor->Texture)
    {
        // Brings the slot's buffers up to date with the simulation; the stream set below and each
        // Draw depend on it.
        Actor->UpdateBuffers(IndexBuffer, VertexBuffer);
        RI->PushState();
        const INT RendMap = Player ? Player->RendMap : 0;
        RI->EnableLighting(1, 1, 0, nullptr, RendMap == 7, NoSphere);
        // The vertex stream is set first, since its result is an argument of SetIndexBuffer.
        RI->SetIndexBuffer(&IndexBuffer, RI->SetDynamicStream(VS_FixedFunction, &VertexBuffer));

        // The actor's lights are used only for a player in one of these modes, and in mode 16 only
        // when Misc1 is set. Without a player the body gets the flat grey ambient light.
        const UBOOL bLit = !Actor->bUnlit && Player
                           && (RendMap == 5 || RendMap == 7 || RendMap == 8 || RendMap == 30
                               || (RendMap == 16 && Player->Misc1 != 0));
        if (bLit)
        {
            // The array ends at a null entry, and the array itself may be null.
            for (INT i = 0; Lights && Lights[i]; i++)
                RI->SetLight(i, Lights[i]);
            RI->SetAmbientLight(DynActor ? DynActor->AmbientColor : FColor(127, 127, 127, 255));
        }
        else
            RI->SetAmbientLight(FColor(127, 127, 127, 255));

        if (Material->gcnDispList)
        {
            // In the glow mode the material's recorded list is not called at all; there, and when
            // calling it fails, the material is set directly. This gcnDispList is passed on as the
            // list itself, while the actor's field of that name holds a number for VerletListOf.
            if (RI->CurRenderingMode == ERenMode_Glow || !RI->CallDisplayList((void*)(PTRINT)Material->gcnDispList, 1))
                RI->SetMaterial(Material, nullptr, nullptr, nullptr);
        }
        else
        {
            RI->CreateDisplayLists();
            RI->SetMaterial(Material, nullptr, nullptr, nullptr);
            RI->EndCreateDisplayLists();
        }
        Actor->Draw(RI, 0, IndexBuffer, VertexBuffer);

        // The projections that fall on the body, drawn over it.
        AActor* const Base = Actor->GetProjectorBase();
        UViewport* const Viewport = SceneNode ? SceneNode->Viewport : nullptr;
        // Wants a base with projectors of its own or a list passed in, a view that is not
        // wireframe, and a player whose flags show projections.
        if (Base && (Base->Projectors.Num() || Projectors) && !(Viewport && Viewport->IsWire()) && Player
            && ((DWORD)Player->ShowFlags & SHOW_Projectors))
        {
            RI->PushState();
            // The projections redraw the very same triangles, so without a depth bias they would
            // fight with the body's surface.
            RI->SetZBias(5);
            RI->EnableLighting(0, 0, 0, nullptr, 0, NoSphere);
            // Each projection is one more draw of the whole body with the projector's material:
            // two on the base and one from the list make three.
            auto Project = [&](FProjectorRenderInfo* Info)
            {
                RI->SetMaterial(Info->GetMaterial(SceneNode, Material), nullptr, nullptr, nullptr);
                Actor->Draw(RI, 0, IndexBuffer, VertexBuffer);
            };
            // Pruned before the walk, as the loop below draws the entries without a time test of
            // its own. The entries of the passed list are tested one by one instead.
            PruneProjectorList(Base->Projectors, Time);
            for (INT i = 0; i < Base->Projectors.Num(); i++)
                Project(Base->Projectors(i));
            for (FProjectorList* L = Projectors; L; L = L->Next)
            {
                FProjectorRenderInfo* const Info = L->Info;
                if (!Info || !Info->UpdateForTime(Time))
                    continue;
                AProjector* const Projector = Info->Projector;
                // A projector can be barred from falling on its owner, here the body itself.
                if (Projector && Projector->bNoProjectOnOwner && Projector->Owner == Actor)
                    continue;
                Project(Info);
            }
            RI->SetZBias(0);
            RI->PopState();
        }
        // Lights and lighting are reset before PopState, so the state pushed above is what
        // remains.
        RI->UnSetAllLight();
        RI->EnableLighting(0, 1, 0, nullptr, 0, NoSphere);
        RI->PopState();
    }
    if (Body)
        Body->Render(DynActor, SceneNode, RI);
    // Also covers the path without a texture, where nothing above has cleared the lights.
    RI->UnSetAllLight();
}

/*-----------------------------------------------------------------------------
    The soft body's debug shapes.
-----------------------------------------------------------------------------*/

void USoftBody::Render(FDynamicActor* DynActor, FLevelSceneNode* SceneNode, FRenderInterface* RI)
{
    AVerlet* const Owner = sbActor;
    // Stamped before the flags are tested, so the time is kept even when no shapes are shown.
    if (GTicks >= 2 && Owner && Owner->Level)
        lastRenderTime = Owner->Level->TimeSeconds;
    APlayerController* const Player = Viewer(SceneNode);
    // Without a player the flags are 0 and nothing is drawn.
    const DWORD ShowFlags = Player ? (DWORD)Player->ShowFlags : 0;
    if (!(ShowFlags & (SHOW_Collision | SHOW_Shapes)))
        return;
    const FColor Colour = Owner && Owner->bSelected && (ShowFlags & SHOW_Selected) ? FColor(255, 255, 255, 255)
                                                                                  : FColor(255, 128, 128, 255);
    // Scales a channel to 7/12: 255 becomes 149 and 128 becomes 75. The inverted boxes, which keep
    // the body inside, are thereby told apart from the ordinary ones.
    auto Dim = [](BYTE Channel) { return (BYTE)Clamp(appRound(Channel * 0.5833334f), 0, 255); };
    const FColor KeepIn(Dim(Colour.R), Dim(Colour.G), Dim(Colour.B), Dim(Colour.A));

    // In the actor's frame: the slot has set its transform.
    FLineBatcher Lines(RI);
    for (INT i = 0; i < collPlanes.Num(); i++)
    {
        const FSBCollPlane& P = collPlanes(i);
        // N * W is the plane's point nearest the origin when N has unit length: (0, 0, 1, 10)
        // gives a centre of (0, 0, 10).
        const FVector N(P.X, P.Y, P.Z), Centre = N * P.W;
        FVector A, B;
        N.FindBestAxisVectors(A, B);
        // Half the side of the drawn square, which is 128 units wide although the plane has no
        // edges. The line of 16 units from its centre shows which way the normal points.
        A *= 64.f;
        B *= 64.f;
        Lines.DrawLine(Centre - A - B, Centre + A - B, Colour);
        Lines.DrawLine(Centre + A - B, Centre + A + B, Colour);
        Lines.DrawLine(Centre + A + B, Centre - A + B, Colour);
        Lines.DrawLine(Centre - A + B, Centre - A - B, Colour);
        Lines.DrawLine(Centre, Centre + N * 16.f, Colour);
    }
    for (INT i = 0; i < collBoxes.Num(); i++)
        Lines.DrawBox(collBoxes(i), Colour);
    for (INT i = 0; i < collBoxesInverted.Num(); i++)
        Lines.DrawBox(collBoxesInverted(i), KeepIn);
    // W is the sphere's radius.
    for (INT i = 0; i < collSpheres.Num(); i++)
        Lines.DrawSphere(FVector(collSpheres(i).X, collSpheres(i).Y, collSpheres(i).Z), Colour, collSpheres(i).W, 8);
    // Two arrows from the actor's origin, one for each end of the wind's range. They scale with
    // its strength: a wind of 400 gives 2.
    for (const FVector& Wind : { windMin, windMax })
        Lines.DrawDirectionalArrow(FVector(0.f, 0.f, 0.f), Wind.Rotation(), FColor(96, 96, 192, 255),
                                   0.005f * Wind.Size(), 0);
    // Comes after the last shape, so that the whole batch is sent while the actor's transform is
    // still set.
    Lines.Flush();
}

