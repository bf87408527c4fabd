/*=============================================================================
    VoiceChannel.cpp: voice data and chatter status on a connection. The
    server relays a talker's voice to the clients that hear it; a client
    only records on its HUD who is talking.

    Voice slots are the server's to give: on a server a connection's slot
    is assigned when its voice is initialised, its player id comes from its
    own replication info, and voice data is relayed only under the
    connection's own slot. Every slot and packet size read is checked.
=============================================================================*/
#include "Bunch.h"
#include "Channel.h"
#include "GameStateClasses.h"
#include "NetConnection.h"
#include "NetScriptFields.h"
#include "UnEngine.h"

// Carries two kinds of record over one channel: status packets that describe a talker, and raw
// voice data that starts with a slot number. A status packet fills the driver's VoiceInfos entry
// for a slot, and that entry supplies the size and buffer for voice data read later, so status has
// to come first. On the server, VoiceAckMap, indexed by talker slot and then listener slot,
// decides what a listener gets: an announcement, nothing while the ack is awaited, or the voice
// itself. Destroy releases the slot and resets the channel's ack entries for its next holder.
IMPLEMENT_CLASS(UVoiceChannel)

using namespace NetScript;

namespace
{
    const INT SlotByteBits = 8;

    // The largest voice packet one unreliable bunch can carry after its slot byte.
    INT MaxVoicePacketSize(UNetConnection* Connection)
    {
        // The budget is counted in bits and rounded down to whole bytes. A MaxPacket too small for
        // the header gives 0 instead of a negative size.
        return Max((Connection->MaxPacket * 8 - BUNCH_HEADER_BITS - SlotByteBits) / 8, 0);
    }

    // Releases the packet buffer together with its struct, since the buffer is a separate
    // appMalloc block. Null is accepted, so callers can pass an empty slot.
    void FreeVoiceInfo(FVoiceInfo* Info)
    {
        if (Info)
        {
            appFree(Info->PacketData);
            delete Info;
        }
    }

    // Shared by the sending and the receiving side, which keeps the field order the same on both.
    void SerializeStatus(FArchive& Ar, FVoiceInfo& Info)
    {
        Ar << Info.VoiceCodec << Info.PlayerID << Info.PacketSize << Info.ServerOptions << Info.VoiceIndex;
    }
}

void UVoiceChannel::StaticConstructor()
{
    ChannelClasses[CHTYPE_Voice] = GetClass();
    ChType = CHTYPE_Voice;
}

void UVoiceChannel::Init(UNetConnection* InConnection, INT InChIndex, INT InOpenedLocally)
{
    UChannel::Init(InConnection, InChIndex, InOpenedLocally);
    // VOICE_NoSlot is not below MAX_VOICE_SLOTS, so the range checks on VoiceIndex keep this
    // channel out of the slot tables until an Initialize packet gives it a slot.
    VoiceIndex = VOICE_NoSlot;
}

void UVoiceChannel::SendStatusPacket(FVoiceInfo* Info, BYTE PacketType)
{
    if (Closing || !Info)
        return;
    FOutBunch Bunch(this, 0);
    Bunch.bReliable = 1;
    // The type goes first because ReceivedBunch reads one byte to decide what follows.
    Bunch << PacketType;
    SerializeStatus(Bunch, *Info);
    if (!Bunch.IsError())
        SendBunch(&Bunch, 0);
    UNetDriver* const Driver = Connection->Driver;
    // From here on it is the server's bookkeeping; a client is done once the packet is sent.
    if (Driver->ServerConnection)
        return;
    if (PacketType == VOICEPACKET_Initialize)
        Connection->VoiceChannel = this;
    else if (Info->VoiceIndex < MAX_VOICE_SLOTS && VoiceIndex < MAX_VOICE_SLOTS)
    {
        // Marking the pair as announced stops RelayVoiceData from sending another AddChatter for
        // each voice packet that arrives before the client's ack.
        if (PacketType == VOICEPACKET_AddChatter)
            Driver->VoiceAckMap[Info->VoiceIndex][VoiceIndex] = VOICEACK_Announced;
        else if (PacketType == VOICEPACKET_RemoveChatter)
            Driver->VoiceAckMap[Info->VoiceIndex][VoiceIndex] = VOICEACK_None;
    }
}

void UVoiceChannel::ReceivedStatusPacket(FVoiceInfo* Info, BYTE PacketType)
{
    UNetDriver* const Driver = Connection->Driver;
    const UBOOL bServer = Driver->ServerConnection == nullptr;
    if (PacketType == VOICEPACKET_AckChatter)
    {
        // The ack names the talker's slot, and this channel's own slot is the listener. Moving the
        // pair to acked is what lets RelayVoiceData send voice to this client.
        if (Info->VoiceIndex < MAX_VOICE_SLOTS && VoiceIndex < MAX_VOICE_SLOTS)
            Driver->VoiceAckMap[Info->VoiceIndex][VoiceIndex] = VOICEACK_Acked;
        return;
    }
    if (PacketType != VOICEPACKET_Initialize && PacketType != VOICEPACKET_AddChatter)
        return;
    // Only the server announces other chatters; a client initialises only its own voice.
    if (bServer && PacketType != VOICEPACKET_Initialize)
        return;
    // The size becomes both the allocation below and the byte count of each later voice record, so
    // it has to fit in one bunch beside the slot byte.
    if (Info->PacketSize < 0 || Info->PacketSize > MaxVoicePacketSize(Connection))
        return;
    INT Slot = Info->VoiceIndex;
    if (bServer)
    {
        // The server gives the connection its slot and takes the player id from its own records.
        Slot = VoiceIndex;
        // A channel that already has a slot skips the search and keeps it, so a repeated
        // Initialize replaces its own entry. Otherwise the first empty slot is taken; with none
        // empty, Slot stays out of range and the packet is dropped below.
        for (INT i = 0; Slot >= MAX_VOICE_SLOTS && i < MAX_VOICE_SLOTS; i++)
            if (!Driver->VoiceInfos[i])
                Slot = i;
        APlayerController* const Talker = Connection->Actor;
        Info->PlayerID = Talker && Talker->PlayerReplicationInfo ? Talker->PlayerReplicationInfo->PlayerID : 0;
    }
    if (Slot >= MAX_VOICE_SLOTS)
        return;

    // Info lives on the caller's stack, so the driver gets its own copy with its own buffer.
    // Whatever the slot held before is freed once the new entry is complete.
    FVoiceInfo* const Stored = new FVoiceInfo;
    Stored->VoiceSound = nullptr;
    Stored->VoiceCodec = Info->VoiceCodec;
    Stored->PlayerID = Info->PlayerID;
    Stored->PacketSize = Info->PacketSize;
    Stored->ServerOptions = Info->ServerOptions;
    Stored->VoiceIndex = (BYTE)Slot;
    // A PacketSize of 0 still gets a one-byte block, so PacketData does not depend on how the
    // allocator treats a zero size.
    Stored->PacketData = (BYTE*)appMalloc(Max(Info->PacketSize, 1), "VoiceInfo");
    appMemset(Stored->PacketData, 0, Max(Info->PacketSize, 1));
    FreeVoiceInfo(Driver->VoiceInfos[Slot]);
    Driver->VoiceInfos[Slot] = Stored;

    if (PacketType == VOICEPACKET_Initialize)
    {
        VoiceIndex = (BYTE)Slot;
        Connection->VoiceChannel = this;
    }
    else
        SendStatusPacket(Stored, VOICEPACKET_AckChatter);
}

// Reads records until the bunch ends. One leading byte serves both kinds: below MAX_VOICE_SLOTS it
// is a slot followed by voice data, otherwise it is a status packet type. The packet types must
// therefore stay at or above MAX_VOICE_SLOTS.
void UVoiceChannel::ReceivedBunch(FInBunch& Bunch)
{
    while (!Bunch.AtEnd())
    {
        BYTE Type = 0;
        Bunch << Type;
        if (Bunch.IsError())
            break;
        if (Type >= MAX_VOICE_SLOTS)
        {
            FVoiceInfo Info = {};
            SerializeStatus(Bunch, Info);
            if (Bunch.IsError())
                break;
            ReceivedStatusPacket(&Info, Type);
        }
        else if (!ReceiveVoiceData(Bunch, Type))
            break;
        // Handling a record can send on this channel, so its state is checked again before the
        // next one is read.
        if (!Connection || Closing)
            break;
    }
}

// Returns 0 when the rest of the bunch must be abandoned. Slot indexes VoiceInfos directly, so the
// caller has to have checked it against MAX_VOICE_SLOTS.
UBOOL UVoiceChannel::ReceiveVoiceData(FInBunch& Bunch, BYTE Slot)
{
    UNetDriver* const Driver = Connection->Driver;
    FVoiceInfo* const Info = Driver->VoiceInfos[Slot];
    // Without the slot's info the size of the record is unknown: the rest of the bunch cannot be read.
    if (!Info)
        return 0;
    Bunch.Serialize(Info->PacketData, Info->PacketSize);
    if (Bunch.IsError())
        return 0;
    if (Driver->ServerConnection)
    {
        APlayerController* const Player = Connection->Actor;
        AHUD* const HUD = Player ? Player->myHUD : nullptr;
        // The first talker holds the HUD entry: another player's voice does not replace it until
        // LastPlayerIDTalking is 0 again, while the same player's voice renews the time.
        if (GEngine && GEngine->Audio && HUD
            && (HUD->LastPlayerIDTalking == 0 || HUD->LastPlayerIDTalking == Info->PlayerID))
        {
            HUD->LastPlayerIDTalking = Info->PlayerID;
            HUD->LastPlayerIDTalkingTime = Player->Level ? Player->Level->TimeSeconds : 0.f;
        }
    }
    else if (Slot == VoiceIndex)
        RelayVoiceData(Info);
    return 1;
}

void UVoiceChannel::RelayVoiceData(FVoiceInfo* Info)
{
    APlayerController* const Talker = Connection->Actor;
    // A talker needs an active room or an admin manager; without either the packet goes to nobody.
    if (!Talker || (!ScriptObject(Talker, "ActiveRoom") && !Talker->AdminManager))
        return;
    UNetDriver* const Driver = Connection->Driver;
    for (INT i = Driver->ClientConnections.Num() - 1; i >= 0; i--)
    {
        UNetConnection* const Listener = Driver->ClientConnections(i);
        if (!AllowVoiceTransmission(Listener->Actor, Info))
            continue;
        UVoiceChannel* const Channel = Listener->VoiceChannel;
        if (!Channel || Channel->Closing || Channel->VoiceIndex >= MAX_VOICE_SLOTS)
            continue;
        // Voice is not queued for a listener that has yet to ack. The first packet only triggers
        // the announcement, and those that follow are dropped for that listener until the ack
        // arrives.
        const BYTE State = Driver->VoiceAckMap[Info->VoiceIndex][Channel->VoiceIndex];
        if (State == VOICEACK_Acked)
        {
            FOutBunch Bunch(Channel, 0);
            BYTE Slot = Info->VoiceIndex;
            Bunch << Slot;
            Bunch.Serialize(Info->PacketData, Info->PacketSize);
            if (!Bunch.IsError())
                Channel->SendBunch(&Bunch, 1);
        }
        else if (State == VOICEACK_None)
            Channel->SendStatusPacket(Info, VOICEPACKET_AddChatter);
    }
}

UBOOL UVoiceChannel::AllowVoiceTransmission(APlayerController* Listener, FVoiceInfo* Info)
{
    // Info is shared by all listeners, so the flag set for the previous one is cleared before this
    // one is judged. An AddChatter sent right after this call then carries the flag for its own
    // listener.
    Info->ServerOptions &= ~(DWORD)VOICEOPT_LocalBroadcast;
    APlayerController* const Talker = Connection->Actor;
    if (!Talker || !Listener || Talker == Listener)
        return 0;
    if (!Talker->PlayerReplicationInfo || !Listener->PlayerReplicationInfo)
        return 0;
    // An admin talker skips the listener's chat manager, the room membership and the distance test
    // below.
    if (Talker->AdminManager)
        return 1;
    if (UObject* const ChatManager = ScriptObject(Listener, "ChatManager"))
        if (!BoolEvent(ChatManager, "AcceptVoice", Talker, 1))
            return 0;
    UObject* const Room = ScriptObject(Talker, "ActiveRoom");
    if (!Room || !BoolEvent(Room, "IsMember", Listener->PlayerReplicationInfo, 0))
        return 0;
    // In a local room both players need a pawn, and the listener may be at most
    // LocalBroadcastRange from the talker; at exactly that distance the voice still passes.
    if (ScriptBool(Room, "bLocal"))
    {
        AVoiceChatReplicationInfo* const VoiceInfo =
            Cast<AVoiceChatReplicationInfo>(ScriptObject(Talker, "VoiceReplicationInfo"));
        if (!Talker->Pawn || !Listener->Pawn || !VoiceInfo
            || (Talker->Pawn->Location - Listener->Pawn->Location).Size() > VoiceInfo->LocalBroadcastRange)
            return 0;
        Info->ServerOptions |= VOICEOPT_LocalBroadcast;
    }
    return 1;
}

void UVoiceChannel::Serialize(FArchive& Ar)
{
    UChannel::Serialize(Ar);
    // VoiceInfos entries are plain structs, so an archive that neither loads nor saves, such as
    // one gathering object references, learns of the slot's sound object here.
    if (!Ar.IsLoading() && !Ar.IsSaving() && Connection && VoiceIndex < MAX_VOICE_SLOTS)
        if (FVoiceInfo* const Info = Connection->Driver->VoiceInfos[VoiceIndex])
            Ar << Info->VoiceSound;
}

void UVoiceChannel::Destroy()
{
    if (RouteDestroyThroughConnection())
    {
        SetFlags(ObjectFlags_DestroyRouted);
        return;
    }
    if (Connection)
    {
        UNetDriver* const Driver = Connection->Driver;
        // Another channel may have become the connection's voice channel since, and its pointer
        // must be left alone.
        if (Connection->VoiceChannel == this)
            Connection->VoiceChannel = nullptr;
        if (VoiceIndex < MAX_VOICE_SLOTS)
        {
            // Info has to outlive the RemoveChatter packets, which are written from it. Sending
            // them also sets this talker's entry for each of those listeners back to none.
            FVoiceInfo* const Info = Driver->VoiceInfos[VoiceIndex];
            // Every client that was told of this talker (announced or hearing it) is told it is gone.
            if (!Driver->ServerConnection && Info)
                for (INT i = 0; i < Driver->ClientConnections.Num(); i++)
                {
                    UVoiceChannel* const Other = Driver->ClientConnections(i)->VoiceChannel;
                    if (Other && Other != this && Other->VoiceIndex < MAX_VOICE_SLOTS
                        && (Driver->VoiceAckMap[VoiceIndex][Other->VoiceIndex] == VOICEACK_Announced
                            || Driver->VoiceAckMap[VoiceIndex][Other->VoiceIndex] == VOICEACK_Acked))
                        Other->SendStatusPacket(Info, VOICEPACKET_RemoveChatter);
                }
            // This clears the entries where the channel was the listener. Without it, the next
            // connection given the slot would count as already told about talkers it has not heard
            // of.
            for (INT Talker = 0; Talker < MAX_VOICE_SLOTS; Talker++)
                Driver->VoiceAckMap[Talker][VoiceIndex] = VOICEACK_None;
            FreeVoiceInfo(Info);
            Driver->VoiceInfos[VoiceIndex] = nullptr;
            VoiceIndex = VOICE_NoSlot;
        }
    }
    UChannel::Destroy();
}
