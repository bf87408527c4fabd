/*=============================================================================
    ActorChannel.cpp: one actor replicated from the side with authority to
    the other side of a connection: changed, wanted properties and remote
    calls out; on the other side the actor spawned or found and the values
    applied between its receive hooks.

    What a received bunch holds is outside data: a class that is no actor
    class, a spawn that fails, an element past its property's array or a
    field outside the class break the channel, and a reader error ends the
    bunch. A server refuses actor channels the other side opens: only the
    authority makes actors (demo playback counts as a client).
=============================================================================*/
#include "Bunch.h"
#include "Channel.h"
#include "NetConnection.h"
#include "NetScriptFields.h"
#include "EngineNames.h"
#include "Viewport.h"

IMPLEMENT_CLASS(UActorChannel)

namespace
{
    const INT CompressedLocationMaxBits = 20;

    BYTE* ActorData(AActor* Actor) { return (BYTE*)Actor; }

    // Byte offset of a member of the actor, to reach the same value in an image of the class.
    template<class T> INT OffsetIn(AActor* Actor, T& Member) { return (INT)((BYTE*)&Member - (BYTE*)Actor); }

    UBOOL IsLocalViewport(UPlayer* Player)
    {
        return Player && Player->IsA(UViewport::StaticClass());
    }

    // The properties that carry an actor's place: its location, or a pawn's compressed position.
    UBOOL IsPositionProperty(UProperty* Property)
    {
        static const FName Location("Location"), PawnPosition("PawnPosition");
        return Property->GetFName() == Location || Property->GetFName() == PawnPosition;
    }

    void AddUnique(TArray<INT>& List, INT Value)
    {
        if (List.FindItemIndex(Value) == INDEX_NONE)
            List.AddItem(Value);
    }
}

/*-----------------------------------------------------------------------------
    Compressed initial location and rotation.
-----------------------------------------------------------------------------*/

void SerializeCompressedLocation(FArchive& Ar, FVector& Location)
{
    const INT Limit = (1 << CompressedLocationMaxBits) - 1;
    if (Ar.IsLoading())
    {
        DWORD Bits = 0;
        Ar.SerializeInt(Bits, CompressedLocationMaxBits);
        const INT N = (INT)Bits + 1;
        const INT Bias = 1 << N;
        DWORD X = 0, Y = 0, Z = 0;
        Ar.SerializeInt(X, (DWORD)Bias << 1);
        Ar.SerializeInt(Y, (DWORD)Bias << 1);
        Ar.SerializeInt(Z, (DWORD)Bias << 1);
        Location = FVector((FLOAT)((INT)X - Bias), (FLOAT)((INT)Y - Bias), (FLOAT)((INT)Z - Bias));
        return;
    }
    // Beyond the 20-bit range a component cannot travel: it goes out at the edge.
    const INT X = Clamp(appTrunc(Location.X), -Limit, Limit);
    const INT Y = Clamp(appTrunc(Location.Y), -Limit, Limit);
    const INT Z = Clamp(appTrunc(Location.Z), -Limit, Limit);
    const INT Largest = Max(Max(Abs(X), Abs(Y)), Abs(Z));
    INT N = 1;
    while (N < CompressedLocationMaxBits && (1 << N) < Largest + 1)
        N++;
    const INT Bias = 1 << N;
    DWORD Bits = (DWORD)(N - 1);
    Ar.SerializeInt(Bits, CompressedLocationMaxBits);
    DWORD DX = (DWORD)(X + Bias), DY = (DWORD)(Y + Bias), DZ = (DWORD)(Z + Bias);
    Ar.SerializeInt(DX, (DWORD)Bias << 1);
    Ar.SerializeInt(DY, (DWORD)Bias << 1);
    Ar.SerializeInt(DZ, (DWORD)Bias << 1);
}

void SerializeCompressedRotation(FArchive& Ar, FRotator& Rotation)
{
    INT* const Components[] = { &Rotation.Pitch, &Rotation.Yaw, &Rotation.Roll };
    for (INT* Component : Components)
    {
        BYTE Byte = (BYTE)((*Component >> 8) & 255);
        BYTE bNonZero = Byte != 0;
        Ar.SerializeBits(&bNonZero, 1);
        if (bNonZero)
            Ar << Byte;
        else
            Byte = 0;
        if (Ar.IsLoading())
            *Component = (INT)Byte << 8;
    }
}

/*-----------------------------------------------------------------------------
    UActorChannel.
-----------------------------------------------------------------------------*/

void UActorChannel::StaticConstructor()
{
    ChannelClasses[CHTYPE_Actor] = GetClass();
    ChType = CHTYPE_Actor;
}

void UActorChannel::Init(UNetConnection* InConnection, INT InChIndex, INT InOpenedLocally)
{
    UChannel::Init(InConnection, InChIndex, InOpenedLocally);
    UNetDriver* const Driver = Connection->Driver;
    Level = Driver->Notify ? Driver->Notify->NotifyGetLevel() : nullptr;
    RelevantTime = Driver->Time;
    LastUpdateTime = Driver->Time - Driver->SpawnPrioritySeconds;
    LastFullUpdateTime = -1.0;
    ActorDirty = bActorMustStayDirty = bActorStillInitial = 0;
    bPositionOnWire = 0;
}

void UActorChannel::SetClosingFlag()
{
    if (Actor && Connection)
        Connection->ActorChannels.Remove(Actor);
    UChannel::SetClosingFlag();
}

void UActorChannel::Close()
{
    UChannel::Close();
    Actor = nullptr;
}

FString UActorChannel::Describe()
{
    if (Closing || !Actor)
        return FString("Actor=None ") + UChannel::Describe();
    return FString::Printf("Actor=%s (Role=%i RemoteRole=%i) ", Actor->GetFullName(), (INT)Actor->Role,
                           (INT)Actor->RemoteRole)
         + UChannel::Describe();
}

void UActorChannel::ReceivedNak(INT NakPacketId)
{
    UChannel::ReceivedNak(NakPacketId);
    if (!ActorClass)
        return;
    for (INT i = Retirement.Num() - 1; i >= 0; i--)
        if (Retirement(i).OutPacketId == NakPacketId && !Retirement(i).Reliable)
            AddUnique(Dirty, i);
    ActorDirty = 1;
}

void UActorChannel::SetChannelActor(AActor* InActor)
{
    check(!Closing);
    check(!Actor);
    Actor = InActor;
    ActorClass = Actor->GetClass();
    ClassCache = Connection->PackageMap->GetClassNetCache(ActorClass);
    if (!ClassCache)
    {
        // A class the map cannot number has no fields to send or receive.
        Broken = 1;
        Connection->ActorChannels.Set(Actor, this);
        return;
    }

    // A previous channel at this index left sequences unacknowledged: every
    // one of them goes out once more as an empty bunch, so the other side's
    // sequence moves past the gap. They may pass the reliable limit (the gap
    // can be one longer than a channel may hold), and they do not open the
    // channel: its opening bunch is the first real one.
    INT& Pending = Connection->PendingOutRec[ChIndex];
    if (Pending > 0)
    {
        const INT RealOutReliable = Connection->OutReliable[ChIndex];
        const INT SavedOpenedLocally = OpenedLocally;
        OpenedLocally = 0;
        Connection->OutReliable[ChIndex] = Pending - 1;
        while (Pending <= RealOutReliable)
        {
            FOutBunch Bunch(this, 0);
            Bunch.ArIsError = 0;
            Bunch.bReliable = 1;
            SendBunch(&Bunch, 0);
            Pending++;
        }
        OpenedLocally = SavedOpenedLocally;
        Connection->OutReliable[ChIndex] = RealOutReliable;
        Pending = 0;
    }

    Connection->ActorChannels.Set(Actor, this);
    RepEval.AddZeroed(ClassCache->GetRepConditionCount());

    if (!Actor->bNetTemporary)
    {
        // The image of the last values sent starts as the defaults, except that
        // config properties start different from them so they are sent once.
        Recent.Empty();
        Recent.AddZeroed(ActorClass->Defaults.Num());
        UObject::InitProperties(Recent.GetData(), Recent.Num(), ActorClass, ActorClass->Defaults.GetData(),
                                ActorClass->Defaults.Num(), nullptr, nullptr, 0);
        for (UProperty* It = ActorClass->ConfigLink; It; It = It->ConfigLinkNext)
        {
            BYTE* const Value = Recent.GetData() + It->Offset;
            if (It->PropertyFlags & PropertyFlags_NeedCtorLink)
                It->DestroyValue(Value);
            if (UBoolProperty* const Bool = Cast<UBoolProperty>(It))
                *(DWORD*)Value &= ~Bool->BitMask;
            else
                appMemset(Value, 0, It->GetSize());
        }
    }

    Retirement.Empty();
    Retirement.AddZeroed(ActorClass->ClassReps.Num());
    for (INT i = 0; i < Retirement.Num(); i++)
        Retirement(i) = FPropertyRetirement();
}

void UActorChannel::ReplicateActor()
{
    check(Actor);
    check(!Closing);
    if (Broken || !ClassCache)
        return;
    UNetDriver* const Driver = Connection->Driver;
    UPackageMap* const Map = Connection->PackageMap;
    const UBOOL bDemo = Driver->IsDemoDriver();

    // 1. A full reliable buffer skips the update.
    FOutBunch Bunch(this, 0);
    if (Bunch.IsError())
        return;

    // 2. After the first send: once the open is acknowledged, unreliable data sent before may be lost.
    if (OpenPacketId != INDEX_NONE)
    {
        Actor->bNetInitial = 0;
        if (OpenAcked && !SpawnAcked)
        {
            SpawnAcked = 1;
            for (INT i = Retirement.Num() - 1; i >= 0; i--)
                if (Retirement(i).OutPacketId != INDEX_NONE && !Retirement(i).Reliable)
                    AddUnique(Dirty, i);
        }
    }
    else
    {
        Actor->bNetInitial = 1;
        Bunch.bClose = Actor->bNetTemporary;
        Bunch.bReliable = !Actor->bNetTemporary;
    }

    // 3. Ownership.
    Actor->bNetOwner = 0;
    APlayerController* const Top = Actor->GetTopPlayerController();
    UPlayer* const Player = Top ? Top->Player : nullptr;
    UBOOL bDemoOwner = 0;
    if (bDemo)
    {
        Actor->bNetOwner = 1;
        bDemoOwner = Actor->Level && Actor->Level->NetMode == NM_Client ? IsLocalViewport(Player)
                                                                        : (UBOOL)Actor->bDemoOwner;
    }
    else
        Actor->bNetOwner = Driver->ServerConnection ? IsLocalViewport(Player)
                                                    : (UObject*)Player == (UObject*)Connection;
    Actor->bRepClientDemo = Actor->bNetOwner && Top && NetScript::ScriptBool(Top, "bClientDemo");

    // 4. Initial data: the actor itself when both sides have it, else its class and placement.
    if (Actor->bNetInitial && OpenedLocally)
    {
        if (Actor->bStatic || Actor->bNoDelete)
        {
            UObject* Object = Actor;
            Bunch << Object;
        }
        else
        {
            UObject* Class = ActorClass;
            Bunch << Class;
            FVector Location = Actor->Location;
            SerializeCompressedLocation(Bunch, Location);
            bPositionOnWire = 1;
            if (Recent.Num())
                *(FVector*)(Recent.GetData() + OffsetIn(Actor, Actor->Location)) = Actor->Location;
            if (Actor->bNetInitialRotation)
            {
                FRotator Rotation = Actor->Rotation;
                SerializeCompressedRotation(Bunch, Rotation);
                if (Recent.Num())
                    *(FRotator*)(Recent.GetData() + OffsetIn(Actor, Actor->Rotation)) = Actor->Rotation;
            }
        }
    }

    // 5. An autonomous proxy goes out as simulated to whoever owns neither it nor its instigator.
    const BYTE SavedRemoteRole = Actor->RemoteRole;
    if (Actor->RemoteRole == ROLE_AutonomousProxy
        && ((Actor->Instigator && !Actor->Instigator->bNetOwner && !Actor->bNetOwner) || (bDemo && !bDemoOwner)))
        Actor->RemoteRole = ROLE_SimulatedProxy;

    // 6.
    Actor->bNetDirty = ActorDirty || Actor->bNetInitial || Actor->bDemoRecording;
    Actor->bNetInitial = Actor->bNetInitial || bActorStillInitial;
    bActorMustStayDirty = 0;
    bActorStillInitial = 0;

    // 7, 8. The native lists of the class.
    for (INT i = 0; i < RepEval.Num(); i++)
        RepEval(i) = 0;
    FMemMark Mark(GMem);
    INT* const Reps = new(GMem) INT[Max(Retirement.Num(), 1) * 4];
    BYTE* const Base = Recent.Num() ? Recent.GetData() : ActorClass->Defaults.GetData();
    INT* LastRep = Actor->GetOptimizedRepList(Base, Retirement.GetData(), Reps, Map, this);
    // A class that appends twice (a controller recorded in a demo) can go past one entry per index.
    check(LastRep - Reps <= Retirement.Num() * 2);

    // 9. Script-declared replication of classes without native lists.
    if (Actor->bNetDirty)
    {
        if (Actor->DelayScriptReplication((FLOAT)LastFullUpdateTime))
            bActorMustStayDirty = 1;
        else
        {
            for (FFieldNetCache* FieldCache : ClassCache->RepProperties)
            {
                UProperty* const Property = (UProperty*)FieldCache->Field;
                BYTE& Eval = RepEval(FieldCache->ConditionIndex);
                if (Eval == 2)
                    continue;
                UObjectProperty* const ObjectProperty = Cast<UObjectProperty>(Property);
                for (INT Element = 0; Element < Property->ArrayDim; Element++)
                {
                    const INT Offset = Property->Offset + Element * Property->ElementSize;
                    UBOOL bDiffers;
                    if (ObjectProperty)
                    {
                        UObject* Current = *(UObject**)(ActorData(Actor) + Offset);
                        if (Current && !Map->CanSerializeObject(Current))
                        {
                            Current = nullptr;
                            bActorMustStayDirty = 1;
                        }
                        bDiffers = Current != *(UObject**)(Base + Offset);
                    }
                    else
                        bDiffers = !Property->Identical(ActorData(Actor) + Offset, Base + Offset);
                    if (!bDiffers)
                        continue;
                    if (!(Eval & 2))
                    {
                        const UBOOL bHolds =
                            NetScript::EvaluateCondition(Actor, Property->GetOwnerClass(), Property->RepOffset);
                        Eval = 2 | (bHolds ? 1 : 0);
                    }
                    if (!(Eval & 1))
                        break;
                    if (LastRep - Reps < Retirement.Num() * 4)
                        *LastRep++ = Property->RepIndex + Element;
                }
            }
        }
    }

    // 10. Lost or unsendable values from earlier updates.
    for (INT i = Dirty.Num() - 1; i >= 0; i--)
    {
        const INT Index = Dirty(i);
        INT* It = Reps;
        while (It < LastRep && *It != Index)
            It++;
        if (It == LastRep && LastRep - Reps < Retirement.Num() * 4)
            *LastRep++ = Index;
    }

    // 11. Writing.
    TArray<INT> StillDirty;
    UBOOL bOverflowed = 0;
    INT* Written = Reps;
    for (; Written < LastRep; Written++)
    {
        const INT Index = *Written;
        if (Index < 0 || Index >= ActorClass->ClassReps.Num())
            continue;
        const FRepRecord& Record = ActorClass->ClassReps(Index);
        UProperty* Property = Record.Property;
        UField* CacheField = Property;
        if (Property == Driver->RoleProperty)
            CacheField = Driver->RemoteRoleProperty;
        else if (Property == Driver->RemoteRoleProperty)
            CacheField = Driver->RoleProperty;
        FFieldNetCache* const FieldCache = ClassCache->GetFromField(CacheField);
        if (!FieldCache)
            continue;
        const FBitWriterMark Before(Bunch);
        Bunch.WriteInt((DWORD)FieldCache->FieldNetIndex, (DWORD)ClassCache->GetMaxIndex());
        if (Property->ArrayDim != 1)
        {
            BYTE Element = (BYTE)Record.Index;
            Bunch << Element;
        }
        BYTE* const Value = ActorData(Actor) + Property->Offset + Record.Index * Property->ElementSize;
        const UBOOL bMapped = Property->NetSerializeItem(Bunch, Map, Value);
        if (Bunch.IsError())
        {
            Before.Pop(Bunch);
            bOverflowed = 1;
            break;
        }
        bPositionOnWire |= IsPositionProperty(Property);
        if (Recent.Num())
        {
            if (!bMapped)
                StillDirty.AddItem(Index);
            else
                Property->CopySingleValue(Recent.GetData() + Property->Offset + Record.Index * Property->ElementSize,
                                          Value);
        }
    }

    // 12. Sending and the bookkeeping of what went out.
    if (Bunch.GetNumBits())
    {
        const INT PacketId = SendBunch(&Bunch, 1);
        for (INT* It = Reps; It < Written; It++)
        {
            if (*It < 0 || *It >= Retirement.Num())
                continue;
            while (Dirty.RemoveItem(*It))
                ;
            Retirement(*It).OutPacketId = PacketId;
            Retirement(*It).Reliable = Bunch.bReliable;
        }
        if (Actor->bNetTemporary)
            Connection->SentTemporaries.AddItem(Actor);
    }

    // 13 - 16.
    for (INT Index : StillDirty)
        AddUnique(Dirty, Index);
    if (!bOverflowed)
        LastUpdateTime = Driver->Time;
    bActorStillInitial = Actor->bNetInitial && (bOverflowed || (!Actor->bNetTemporary && bActorMustStayDirty));
    ActorDirty = bActorMustStayDirty || bOverflowed;
    Actor->bNetOwner = 0;
    Actor->RemoteRole = SavedRemoteRole;
    Actor->bNetDirty = 0;
    Mark.Pop();
}

/*-----------------------------------------------------------------------------
    Receiving.
-----------------------------------------------------------------------------*/

void UActorChannel::ReceivedBunch(FInBunch& Bunch)
{
    if (Broken || bTornOff)
        return;
    UNetDriver* const Driver = Connection->Driver;
    UBOOL bSpawned = 0;
    if (!Actor)
    {
        if (!Bunch.bOpen)
            return;
        if (!Driver->ServerConnection)
        {
            // Only the authority makes actors: a server takes none from its clients.
            Broken = 1;
            Close();
            return;
        }
        UObject* Object = nullptr;
        Bunch << Object;
        if (Bunch.IsError())
            return;
        AActor* NewActor = Cast<AActor>(Object);
        if (!NewActor)
        {
            UClass* const Class = Cast<UClass>(Object);
            if (!Class || !Class->IsChildOf(AActor::StaticClass()))
            {
                GWarn->Logf("Received invalid actor class '%s'", Object ? Object->GetName() : "");
                Broken = 1;
                return;
            }
            FVector Location(0.f, 0.f, 0.f);
            FRotator Rotation(0, 0, 0);
            SerializeCompressedLocation(Bunch, Location);
            if (((AActor*)Class->GetDefaultObject())->bNetInitialRotation)
                SerializeCompressedRotation(Bunch, Rotation);
            if (Bunch.IsError())
                return;
            NewActor = Level ? Level->SpawnActor(Class, NAME_None, Location, Rotation, nullptr, 1, 1, nullptr, nullptr, 1)
                             : nullptr;
            if (!NewActor)
            {
                GWarn->Logf("Could not spawn received actor of class '%s'", Class->GetName());
                Broken = 1;
                return;
            }
            bSpawned = 1;
            bPositionOnWire = 1;
        }
        SetChannelActor(NewActor);
    }
    if (ClassCache && !Broken)
        ApplyBunch(Bunch, bSpawned);
}

void UActorChannel::ApplyBunch(FInBunch& Bunch, UBOOL bSpawned)
{
    UNetDriver* const Driver = Connection->Driver;
    const UBOOL bServer = Driver->ServerConnection == nullptr;

    // 3. Ownership.
    Actor->bNetOwner = 0;
    APlayerController* const Top = Actor->GetTopPlayerController();
    UPlayer* const Player = Top ? Top->Player : nullptr;
    Actor->bNetOwner = bServer ? (UObject*)Player == (UObject*)Connection : IsLocalViewport(Player);

    // 4. Fields until the bunch ends; an index outside the class's fields ends it too.
    auto ReadField = [&]() -> FFieldNetCache*
    {
        if (Bunch.AtEnd())
            return nullptr;
        const INT Index = (INT)Bunch.ReadInt((DWORD)ClassCache->GetMaxIndex());
        return Bunch.IsError() ? nullptr : ClassCache->GetFromIndex(Index);
    };
    FFieldNetCache* FieldCache = ReadField();

    // 5.
    while (FieldCache || bSpawned)
    {
        // A client's fields go through the hooks whatever role the actor has, or a field
        // that sets the role to authority would leave every later one written raw.
        const UBOOL bCalledPre = FieldCache && !bServer;
        if (bCalledPre)
            Actor->PreNetReceive();
        UBOOL bEnd = 0;
        while (FieldCache && FieldCache->Field->IsA(UProperty::StaticClass()))
        {
            if (!ReceiveProperty(Bunch, (UProperty*)FieldCache->Field, bServer))
            {
                bEnd = 1;
                break;
            }
            bPositionOnWire |= IsPositionProperty((UProperty*)FieldCache->Field);
            FieldCache = ReadField();
        }
        if (bCalledPre)
            Actor->PostNetReceive();
        if (bSpawned && Actor->Role != ROLE_Authority)
            Actor->SendEvent(ENGINE_PostNetBeginPlay);
        // Once only, whatever the role: an actor with authority would otherwise never leave the loop.
        bSpawned = 0;
        if (bEnd || !Actor || Actor->bDeleteMe)
            return;
        if (FieldCache && FieldCache->Field->IsA(UFunction::StaticClass()))
        {
            if (!ReceiveFunction(Bunch, (UFunction*)FieldCache->Field, bServer))
                return;
            if (!Actor || Actor->bDeleteMe)
                return;
            FieldCache = ReadField();
        }
        else if (FieldCache)
            return;
    }

    // 6. A torn-off actor stays on the client as its own authority.
    if (Actor->Level && Actor->Level->NetMode == NM_Client && Actor->bTearOff)
    {
        Actor->Role = ROLE_Authority;
        Actor->RemoteRole = ROLE_None;
        bTornOff = 1;
        Connection->ActorChannels.Remove(Actor);
        AActor* const TornOff = Actor;
        Actor = nullptr;
        TornOff->SendEvent(ENGINE_TornOff);
    }
    else if (Driver->ServerConnection == Connection && Connection->State == USOCK_Pending && Actor->bNetOwner)
    {
        if (APlayerController* const PC = Actor->GetAPlayerController())
            Connection->HandleClientPlayer(PC);
    }
}

UBOOL UActorChannel::ReceiveProperty(FInBunch& Bunch, UProperty* Property, UBOOL bServer)
{
    BYTE Element = 0;
    if (Property->ArrayDim != 1)
        Bunch << Element;
    if (Bunch.IsError())
        return 0;
    const INT RepIndex = Property->RepIndex + Element;
    if (Element >= Property->ArrayDim || RepIndex >= Retirement.Num()
        || ActorClass->ClassReps(RepIndex).Property != Property)
    {
        Broken = 1;
        return 0;
    }
    FPropertyRetirement& Retire = Retirement(RepIndex);
    const UBOOL bInOrder = Bunch.PacketId >= Retire.InPacketId;
    if (bInOrder)
        Retire.InPacketId = Bunch.PacketId;
    const INT Offset = Property->Offset + Element * Property->ElementSize;

    // Clients cannot change the server's values, and a value from an older packet is out of date:
    // both are read, to stay in step, and dropped.
    if (bServer || !bInOrder)
    {
        TArray<BYTE> Scratch;
        Scratch.AddZeroed(Property->ElementSize + sizeof(DWORD));
        Property->NetSerializeItem(Bunch, Connection->PackageMap, Scratch.GetData());
        if (Property->PropertyFlags & PropertyFlags_NeedCtorLink)
            Property->DestroyValue(Scratch.GetData());
        return !Bunch.IsError();
    }
    BYTE* const Value = (BYTE*)Actor + Offset;
    Property->NetSerializeItem(Bunch, Connection->PackageMap, Value);
    if (Bunch.IsError())
        return 0;
    if (Recent.Num())
        Property->CopySingleValue(Recent.GetData() + Offset, Value);
    return 1;
}

UBOOL UActorChannel::ReceiveFunction(FInBunch& Bunch, UFunction* Field, UBOOL bServer)
{
    UFunction* const Function = Actor->FindFunction(Field->GetFName());
    if (!Function)
        return 0;
    UBOOL bAccept = 1;
    if (bServer)
    {
        // A client's call runs only when the declaration's condition holds with the roles seen
        // from the client, and only on an actor the client owns.
        UFunction* Declared = Function;
        while (Declared->GetSuperFunction())
            Declared = Declared->GetSuperFunction();
        Exchange(Actor->Role, Actor->RemoteRole);
        bAccept = NetScript::EvaluateCondition(Actor, Declared->GetOwnerClass(), Declared->RepOffset);
        Exchange(Actor->Role, Actor->RemoteRole);
        bAccept = bAccept && Actor->bNetOwner;
    }
    TArray<BYTE> Parms;
    Parms.AddZeroed(Function->ParmsSize + sizeof(DWORD));
    UPackageMap* const Map = Connection->PackageMap;
    for (TFieldIterator<UProperty> It(Function);
         It && (It->PropertyFlags & (PropertyFlags_Parm | PropertyFlags_ReturnParm)) == PropertyFlags_Parm; ++It)
    {
        if (Map->ObjectToIndex(*It) == INDEX_NONE)
            continue;
        if (Cast<UBoolProperty>(*It) || Bunch.ReadBit())
            It->NetSerializeItem(Bunch, Map, Parms.GetData() + It->Offset);
        if (Bunch.IsError())
            break;
    }
    const UBOOL bRead = !Bunch.IsError();
    if (bRead && bAccept)
    {
        Actor->bClientDemoNetFunc = 1;
        Actor->ProcessEvent(Function, Parms.GetData());
    }
    for (UProperty* It = Function->ConstructorLink; It; It = It->ConstructorLinkNext)
        if (It->Offset < Function->ParmsSize)
            It->DestroyValue(Parms.GetData() + It->Offset);
    return bRead;
}

void UActorChannel::Destroy()
{
    if (RouteDestroyThroughConnection())
    {
        SetFlags(ObjectFlags_DestroyRouted);
        return;
    }
    SetClosingFlag();
    if (Recent.Num() && ActorClass)
        UObject::ExitProperties(Recent.GetData(), ActorClass);
    Recent.Empty();
    if (Connection && Actor)
    {
        UNetDriver* const Driver = Connection->Driver;
        if (Driver->ServerConnection)
        {
            // The client's copy goes with its channel unless it was torn off or is temporary.
            if (Actor->bTearOff)
            {
                Actor->Role = ROLE_Authority;
                Actor->RemoteRole = ROLE_None;
            }
            else if (!Actor->bNetTemporary && Actor->XLevel && !Actor->bDeleteMe)
                Actor->XLevel->DestroyActor(Actor, 1);
        }
        else if (!OpenAcked)
            Connection->SentTemporaries.RemoveItem(Actor);
    }
    Actor = nullptr;
    UChannel::Destroy();
}
