/*=============================================================================
    VerletManager.h: the fixed pool of simulation slots that ties each
    simulated verlet actor to its soft body.

    A slot is free until an actor's simulation is created in it and free
    again when the actor is destroyed or re-created. The pool never grows:
    an actor that finds every slot taken stays unsimulated.
=============================================================================*/
#pragma once

#include "Engine.h"

class UVerletInterface
{
public:
    enum : BYTE { TYPE_Free = 0, TYPE_SoftBody = 3 };

    BYTE       muc_ObjectIndex = 0;
    USoftBody* m_SoftBody = nullptr;
    BYTE       muc_InterfaceType = TYPE_Free;

    // A new soft body for the actor, initialised and built from it.
    void DefineVerletSoftBodyInterface(AVerlet* Actor);
    // The soft body steps and hands its positions to the actor.
    void ProcessIn(AVerlet* Actor, FLOAT Step);
    // The actor's positions go back to the soft body and are published.
    void ProcessOut(AVerlet* Actor);
    // Destroys the soft body at once; the slot is free again.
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
