/*=============================================================================
    VerletManager.cpp: the simulation slots and the positions they pass
    between a verlet actor and its soft body.
=============================================================================*/
#include "SoftBody.h"
#include "VerletClasses.h"
#include "VerletManager.h"

// Lends the slots of one shared UVerletManager to verlet actors, each used slot holding a soft
// body built for its actor. ucCreateVerlet has the actor build its topology, reuses or finds a
// slot, and records the index in mauw_Interface(0), from which InterfaceOf leads back from actor
// to slot. In a sub-step ProcessIn advances the body first, and ProcessOut later calls the body's
// SetPositions and copies mpv_Position into m_aPositions. VerletInit must have run before an actor
// can get a slot.
UVerletManager* gVerletManager = nullptr;

void VerletInit()
{
    if (!gVerletManager)
        gVerletManager = new UVerletManager;
}

/*-----------------------------------------------------------------------------
    One slot.
-----------------------------------------------------------------------------*/

void UVerletInterface::DefineVerletSoftBodyInterface(AVerlet* Actor)
{
    m_SoftBody = (USoftBody*)UObject::StaticConstructObject(USoftBody::StaticClass(), UObject::GetTransientPackage(),
                                                            NAME_None, 0, nullptr, GError);
    m_SoftBody->Init(Actor);
    m_SoftBody->Build();
    muc_InterfaceType = TYPE_SoftBody;
}

void UVerletInterface::ProcessIn(AVerlet* Actor, FLOAT Step)
{
    if (muc_InterfaceType != TYPE_SoftBody || !m_SoftBody)
        return;
    m_SoftBody->Tick(Step);
    m_SoftBody->GetPositions();
}

void UVerletInterface::ProcessOut(AVerlet* Actor)
{
    if (muc_InterfaceType != TYPE_SoftBody || !m_SoftBody)
        return;
    m_SoftBody->SetPositions();
    // Either array may be the shorter one, so the copy stops at the smaller count: with 10 and 8
    // entries, 8 are copied.
    const INT Count = Min(Actor->m_aPositions.Num(), Actor->mpv_Position.Num());
    for (INT i = 0; i < Count; i++)
        Actor->m_aPositions(i) = Actor->mpv_Position(i);
}

void UVerletInterface::Purge()
{
    if (muc_InterfaceType == TYPE_SoftBody && m_SoftBody)
    {
        // Owned by the slot alone: gone at once rather than at the next collection.
        delete (UObject*)m_SoftBody;
        m_SoftBody = nullptr;
        VertexBuffer.Vertices.Empty();
        IndexBuffer.Indices.Empty();
    }
    // The type goes back to TYPE_Free whether or not there was a body, which lets
    // FindFreeInterface hand the slot out again.
    muc_InterfaceType = TYPE_Free;
}

/*-----------------------------------------------------------------------------
    The pool.
-----------------------------------------------------------------------------*/

WORD UVerletManager::FindFreeInterface()
{
    // The search starts at the slot found last and wraps round from the last index to 0. A slot
    // returned here still counts as free until DefineVerletSoftBodyInterface marks it.
    WORD Index = muw_FirstFreeInterface;
    for (INT Tried = 0; Tried < NumInterfaces; Tried++)
    {
        if (mao_Interface[Index].muc_InterfaceType == UVerletInterface::TYPE_Free)
        {
            muw_FirstFreeInterface = Index;
            return Index;
        }
        Index = (WORD)((Index + 1) % NumInterfaces);
    }
    return NoInterface;
}

UVerletInterface* UVerletManager::InterfaceOf(const AVerlet* Actor)
{
    if (Actor->GetNumInterfaces() <= 0)
        return nullptr;
    const DWORD Index = (DWORD)Actor->mauw_Interface(0) & 0xFFFF;
    return Index < NumInterfaces ? &mao_Interface[Index] : nullptr;
}

BYTE UVerletManager::ucCreateVerlet(AVerlet* Actor)
{
    // Cleared before Create, so that the test below sees the outcome of this build and not of an
    // earlier one.
    Actor->mb_Init = 0;
    const UBOOL bHadSlot = Actor->Create();
    if (!Actor->mb_Init)
        return 0;

    // Re-created after an edit: the slot Create just purged is used again.
    UVerletInterface* Slot = nullptr;
    if (bHadSlot && Actor->mauw_Interface.Num())
    {
        const DWORD Index = (DWORD)Actor->mauw_Interface(0) & 0xFFFF;
        Slot = Index < NumInterfaces ? &mao_Interface[Index] : nullptr;
    }
    if (!Slot)
    {
        const WORD Index = FindFreeInterface();
        if (Index == NoInterface)
        {
            // Every slot is taken: the actor stays as if it had no topology.
            Actor->mb_Init = 0;
            Actor->muc_Interface = 0;
            return 0;
        }
        if (!Actor->mauw_Interface.Num())
            Actor->mauw_Interface.AddZeroed();
        Actor->mauw_Interface(0) = Index;
        Slot = &mao_Interface[Index];
        Slot->muc_ObjectIndex = 0;
    }
    Slot->DefineVerletSoftBodyInterface(Actor);
    Actor->muc_Interface = 1;
    Slot->UpdateBuffers(Actor);
    return 0;
}
