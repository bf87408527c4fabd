/*=============================================================================
    scripted.cpp: the scripted backend. Bodies keep the poses and
    velocities callers set; a step only delivers the contacts and sleep
    states injected since the last one, so a test knows every figure.
=============================================================================*/
#include <map>

#include "physics/NxBackends.h"

namespace
{
// Entries wait here under raw scene and actor addresses, each used once, and nothing in this
// backend moves a body.
struct FScripted final : NxBackend
{
    std::map<NxScene*, std::vector<NxContactPair>> Contacts;
    std::map<NxActor*, bool> Sleep;

    void Step(NxScene& Scene, NxReal) override
    {
        for (NxActor* A : Scene.Actors)
        {
            // Only this scene's actors are looked up, so a state injected for an actor of another
            // scene waits for that scene's own step.
            auto It = Sleep.find(A);
            if (It == Sleep.end())
                continue;
            if (It->second)
                A->putToSleep();
            else
                A->wakeUp();
            Sleep.erase(It);
        }
        auto It = Contacts.find(&Scene);
        if (It != Contacts.end())
        {
            // Replaces whatever Pending still held; without an injection since the last step,
            // Pending is left as it was.
            Scene.Pending = std::move(It->second);
            Contacts.erase(It);
        }
    }
    void ForgetScene(NxScene& Scene) override
    {
        // The keys are bare addresses: an entry left behind could be delivered to a new scene or
        // actor created at the same address.
        Contacts.erase(&Scene);
        for (NxActor* A : Scene.Actors)
            Sleep.erase(A);
    }
    void ForgetJoint(NxScene&, NxJoint&) override {}
    void ForgetActor(NxScene& Scene, NxActor& Actor) override
    {
        Sleep.erase(&Actor);
        auto It = Contacts.find(&Scene);
        if (It == Contacts.end())
            return;
        // A pair goes if either side is the actor, so no later step hands out a pointer to it.
        std::erase_if(It->second, [&](const NxContactPair& P) { return P.actors[0] == &Actor || P.actors[1] == &Actor; });
    }
};
} // namespace

NxBackend* NxScriptedBackend()
{
    static FScripted Backend;
    return &Backend;
}

NxBackend* NxBackendFor(NxBackendKind Kind)
{
    NxBackend* Bullet = NxBulletBackend();
    // Asking for Bullet where NxBulletBackend gives null falls back to the scripted backend.
    return Kind == NxBackendKind::Bullet && Bullet ? Bullet : NxScriptedBackend();
}

bool NxHasBulletBackend()
{
    return NxBulletBackend() != nullptr;
}

void NxScriptedInjectContact(NxScene& Scene, const NxContactPair& Pair)
{
    // The cast holds because NxScriptedBackend returns its FScripted whatever backend the scene
    // uses. Pairs pile up in call order.
    static_cast<FScripted*>(NxScriptedBackend())->Contacts[&Scene].push_back(Pair);
}

void NxScriptedInjectSleep(NxActor& Actor, bool Sleeping)
{
    // One state per actor: a second injection before the step overwrites the first.
    static_cast<FScripted*>(NxScriptedBackend())->Sleep[&Actor] = Sleeping;
}
