/*=============================================================================
    VerletManager.h: the fixed pool of simulation slots that ties each
    simulated verlet actor to its soft body.

    A slot is free until an actor's simulation is created in it and free
    again when the actor is destroyed or re-created. The pool never grows:
    an actor that finds every slot taken stays unsimulated.
=============================================================================*/
#pragma once

#include "SoftBody.h"
#include "VerletClasses.h"
#include "RenderResources.h"

// One render vertex of a soft body: 32 bytes in the stream.
struct FSBRenderVertex
{
    FVector Position;
    FVector Normal;
    FLOAT   U, V;
};
static_assert(sizeof(FSBRenderVertex) == 32, "a soft-body render vertex is 32 bytes");

// The vertices a slot draws; the owning actor refills them and moves the revision on.
class FSBRenderVertexBuffer : public FVertexStream
{
public:
    TArray<FSBRenderVertex> Vertices;
    QWORD                   CacheId;
    INT                     Revision = 0;

    FSBRenderVertexBuffer() : CacheId(MakeCacheID(CID_RenderVertices)) {}

    QWORD GetCacheId() override { return CacheId; }
    INT GetRevision() override { return Revision; }
    INT GetStride() override { return (INT)sizeof(FSBRenderVertex); }
    INT GetSize() override { return Vertices.Num() * (INT)sizeof(FSBRenderVertex); }
    INT GetComponents(FVertexComponent* Components) override;
    void GetStreamData(void* Dest) override;
    void GetRawStreamData(void** Dest, INT FirstVertex) override;
};

class UVerletInterface
{
public:
    enum : BYTE { TYPE_Free = 0, TYPE_SoftBody = 3 };

    BYTE                  muc_ObjectIndex = 0;
    USoftBody*            m_SoftBody = nullptr;
    FSBRenderVertexBuffer VertexBuffer;
    FRawIndexBuffer       IndexBuffer;
    BYTE                  muc_InterfaceType = TYPE_Free;

    // A new soft body for the actor, initialised and built from it.
    void DefineVerletSoftBodyInterface(AVerlet* Actor);
    // The actor refills the slot's buffers.
    void UpdateBuffers(AVerlet* Actor);
    // The actor's body (or its mesh) with its lights, material and projectors, then the debug shapes.
    void Render(AVerlet* Actor, FDynamicActor* DynActor, FLevelSceneNode* SceneNode, FDynamicLight** Lights,
                FProjectorList* Projectors, FRenderInterface* RI);
    void CountMemExternal(FCountMem& Count);
    // The soft body steps and hands its positions to the actor.
    void ProcessIn(AVerlet* Actor, FLOAT Step);
    // The actor's positions go back to the soft body and are published.
    void ProcessOut(AVerlet* Actor);
    // Destroys the soft body at once and empties the buffers; the slot is free again.
    void Purge();
};

class UVerletManager
{
public:
    enum : WORD { NumInterfaces = 256, NoInterface = 0xFFFF };

    UVerletInterface mao_Interface[NumInterfaces];
    WORD            muw_FirstFreeInterface = 0;

    // (Re)creates the actor's simulation; an actor left without topology or slot is not simulated.
    BYTE ucCreateVerlet(AVerlet* Actor);
    // The next free slot from muw_FirstFreeInterface on, once round; NoInterface when all are taken.
    WORD FindFreeInterface();
    // The actor's slot, or null when it names none.
    UVerletInterface* InterfaceOf(const AVerlet* Actor);
};

extern UVerletManager* gVerletManager;

// Makes the soft-body manager, once at engine start (a second call keeps it).
void VerletInit();

// An actor keeps its geometry list as a 32-bit script-visible number: a handle
// into this table (0 for none), never a truncated pointer.
INT VerletListHandle(void* List);
// The list a handle names; null for 0 or a handle this run never gave.
void* VerletListOf(INT Handle);
// Forgets the handle and answers its list (null when it named none).
void* VerletReleaseListHandle(INT Handle);
