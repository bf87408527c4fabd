/*=============================================================================
    RemoteCall.cpp: replicated script calls. Before a script function or
    event runs on an actor, the script machine asks the actor whether the
    call belongs to the other side of the link: then its parameters go out
    in a bunch on the actor's channel and it does not run here. A
    recording demo records the same calls, so that playback repeats them.

    On the wire a call is the function's field index, then per parameter
    the package map can number: a boolean's value, or one bit telling
    whether the value is non-zero and, when it is, the value.
=============================================================================*/
#include "Bunch.h"
#include "Channel.h"
#include "NetConnection.h"
#include "DemoRecDriver.h"
#include "NetScriptFields.h"

namespace
{
    UFunction* TopDeclaration(UFunction* Function)
    {
        for (INT Guard = 0; Function->GetSuperFunction() && Guard < 1000; Guard++)
            Function = Function->GetSuperFunction();
        return Function;
    }

    UBOOL IsCallParameter(UProperty* Property)
    {
        return (Property->PropertyFlags & (PropertyFlags_Parm | PropertyFlags_ReturnParm)) == PropertyFlags_Parm;
    }

    // The connection's numbering of the function, searched up the class's parents.
    FFieldNetCache* FunctionCache(UNetConnection* Connection, AActor* Actor, UFunction* Function, FClassNetCache*& Class)
    {
        Class = Connection->PackageMap->GetClassNetCache(Actor->GetClass());
        return Class ? Class->GetFromField(Function) : nullptr;
    }

    // The actor's channel on the connection, opened (and the actor sent ahead
    // of the call) when the side may open one; none when the call cannot go.
    UActorChannel* CallChannel(UNetConnection* Connection, AActor* Actor, UBOOL bMayOpen)
    {
        UActorChannel* Channel = Connection->ActorChannels.FindRef(Actor);
        if (!Channel)
        {
            if (!bMayOpen)
                return nullptr;
            Channel = (UActorChannel*)Connection->CreateChannel(CHTYPE_Actor, 1, INDEX_NONE);
            if (!Channel)
                return nullptr;
            Channel->SetChannelActor(Actor);
        }
        if (Channel->OpenPacketId == INDEX_NONE)
        {
            if (!bMayOpen)
                return nullptr;
            if (!Channel->Closing && Channel->Actor)
                Channel->ReplicateActor();
        }
        return Channel;
    }

    // Fills the parameters from the caller's argument expressions, which
    // moves the caller's frame past them.
    void TakeArguments(UFunction* Function, BYTE* Parms, FFrame& Stack)
    {
        appMemset(Parms, 0, Function->ParmsSize);
        for (TFieldIterator<UProperty> It(Function); It && IsCallParameter(*It); ++It)
        {
            if (*Stack.Code == EX_EndFunctionParms)
                break;
            BYTE* const Slot = Parms + It->Offset;
            Stack.Step(Stack.Object, Slot);
            if (UBoolProperty* const Bool = Cast<UBoolProperty>(*It))
                *(DWORD*)Slot = *(DWORD*)Slot ? Bool->BitMask : 0;
        }
    }

    void ReleaseArguments(UFunction* Function, BYTE* Parms)
    {
        for (UProperty* It = Function->ConstructorLink; It; It = It->ConstructorLinkNext)
            if (It->Offset < Function->ParmsSize)
                It->DestroyValue(Parms + It->Offset);
    }

    // One call as a bunch on the channel, sent with merging when it was written whole.
    void SendCall(UActorChannel* Channel, FClassNetCache* Class, FFieldNetCache* Field, UFunction* Function,
                  BYTE* Parms, FFrame* Stack)
    {
        UPackageMap* const Map = Channel->Connection->PackageMap;
        FOutBunch Bunch(Channel, 0);
        Bunch.WriteInt((DWORD)Field->FieldNetIndex, (DWORD)Class->GetMaxIndex());
        if (Stack)
            TakeArguments(Function, Parms, *Stack);
        for (TFieldIterator<UProperty> It(Function); It && IsCallParameter(*It); ++It)
        {
            if (Map->ObjectToIndex(*It) == INDEX_NONE)
                continue;
            BYTE* const Value = Parms + It->Offset;
            if (Cast<UBoolProperty>(*It))
            {
                It->NetSerializeItem(Bunch, Map, Value);
                continue;
            }
            // A zero value costs one bit.
            const BYTE bSet = !It->Identical(Value, nullptr);
            Bunch.WriteBit(bSet);
            if (bSet)
                It->NetSerializeItem(Bunch, Map, Value);
        }
        if (Stack)
            ReleaseArguments(Function, Parms);
        if (Function->FunctionFlags & FunctionFlags_Reliable)
            Bunch.bReliable = 1;
        if (!Bunch.IsError() && !Channel->Closing)
            Channel->SendBunch(&Bunch, 1);
    }
}

UBOOL AActor::ProcessRemoteFunction(UFunction* Function, void* Parms, FFrame* Stack)
{
    if ((Function->FunctionFlags & FunctionFlags_Static) || bDeleteMe)
        return 0;
    // A proxy does not run what only the authority runs; the authority runs it here.
    const UBOOL Absorb =
        Role <= ROLE_SimulatedProxy && !(Function->FunctionFlags & (FunctionFlags_Simulated | FunctionFlags_Native));

    if (XLevel && XLevel->DemoRecDriver)
    {
        // Played back, the recorded calls arrive from the demo.
        if (XLevel->DemoRecDriver->ServerConnection)
            return Absorb;
        ProcessDemoRecFunction(Function, Parms, Stack);
    }
    if (!Level || Level->NetMode == NM_Standalone)
        return 0;
    if (!(Function->FunctionFlags & FunctionFlags_Net))
        return Absorb;

    UNetConnection* Connection = nullptr;
    if (Role == ROLE_Authority)
    {
        APlayerController* const Top = GetTopPlayerController();
        Connection = Top ? Cast<UNetConnection>(Top->Player) : nullptr;
        // A local player's call runs here.
        if (!Connection)
            return Absorb;
    }
    UFunction* const Declared = TopDeclaration(Function);
    if (!NetScript::EvaluateCondition(this, Declared->GetOwnerClass(), Declared->RepOffset))
        return Absorb;

    const UBOOL bServer = Level->NetMode == NM_DedicatedServer || Level->NetMode == NM_ListenServer;
    if (!bServer)
        Connection = XLevel && XLevel->NetDriver ? XLevel->NetDriver->ServerConnection : nullptr;
    if (!Connection)
        return 1;
    // An unreliable call on a saturated link is dropped.
    if (!(Function->FunctionFlags & FunctionFlags_Reliable) && !Connection->IsNetReady(0))
        return 1;
    FClassNetCache* Class = nullptr;
    FFieldNetCache* const Field = FunctionCache(Connection, this, Declared, Class);
    if (!Field)
        return 1;
    // Only a server opens a channel for a call, and sends the actor ahead of it.
    UActorChannel* const Channel = CallChannel(Connection, this, bServer);
    if (!Channel)
        return 1;
    SendCall(Channel, Class, Field, Function, (BYTE*)Parms, Stack);
    return 1;
}

void AActor::ProcessDemoRecFunction(UFunction* Function, void* Parms, FFrame* Stack)
{
    if (!(Function->FunctionFlags & FunctionFlags_Net) || (Function->FunctionFlags & FunctionFlags_Static) || bNetTemporary)
        return;
    const UBOOL bClientDemo = Level && Level->NetMode == NM_Client;
    // A client records what its server sends, not its own calls.
    if (bClientDemo && Role == ROLE_Authority)
        return;
    UFunction* const Declared = TopDeclaration(Function);

    // The condition is judged as for the demo's viewer, the roles seen from its side.
    if (bClientDemo)
        Exchange(Role, RemoteRole);
    bDemoRecording = 1;
    bClientDemoRecording = bClientDemo;
    const UBOOL bSend = NetScript::EvaluateCondition(this, Declared->GetOwnerClass(), Declared->RepOffset);
    bDemoRecording = 0;
    bClientDemoRecording = 0;
    if (bClientDemo)
        Exchange(Role, RemoteRole);
    bClientDemoNetFunc = 0;
    if (!bSend)
        return;

    UNetDriver* const Demo = XLevel ? XLevel->DemoRecDriver : nullptr;
    UNetConnection* const Connection = Demo && Demo->ClientConnections.Num() ? Demo->ClientConnections(0) : nullptr;
    if (!Connection)
        return;
    BYTE* const SavedCode = Stack ? Stack->Code : nullptr;
    FClassNetCache* Class = nullptr;
    FFieldNetCache* const Field = FunctionCache(Connection, this, Declared, Class);
    UActorChannel* const Channel = Field ? CallChannel(Connection, this, 1) : nullptr;
    if (Channel)
        SendCall(Channel, Class, Field, Function, (BYTE*)Parms, Stack);
    // The call goes on, locally or to the network, as if nothing had been recorded.
    if (Stack)
        Stack->Code = SavedCode;
}
