// File and voice channels: a file served in bunches that fill the room of
// each packet, refusals and the skip notice; voice slots the server gives
// out itself, bounded packet sizes, and the removal notice when a talker's
// channel goes.
#include "../Level/LevelTestSupport.h"
#include "NetTestConnection.h"
#include "MemoryFileManager.h"
#include "Download.h"

namespace
{
    // A downloader's end that keeps what arrives.
    class UTestDownload : public UChannelDownload
    {
        DECLARE_CLASS(UTestDownload, UChannelDownload, ClassFlags_Transient, Engine)
        UTestDownload() {}

        // Both records are static because the closing bunch frees the asking channel before a test
        // looks at the result. They also outlive each test, so SetUp has to clear them.
        static inline std::vector<INT> Counts;
        static inline INT DoneCalls = 0;

        void ReceiveData(BYTE* Data, INT Count) override
        {
            // A call with a count of 0 is logged too, which is how a refusal shows: the log is
            // then { 0 } and not empty.
            Counts.push_back(Count);
            Transfered += Count;
        }
        void DownloadDone() override { DoneCalls++; }
    };
}
IMPLEMENT_CLASS(UTestDownload)

class NetFiles : public LevelWorld
{
protected:
    // Both ends are built with the same arguments, and with a package map that SetUp can add an
    // entry to on the server only.
    FTestNetSide         Server{ UNetDriver::StaticClass(), UPackageMapLevel::StaticClass(), 411 };
    FTestNetSide         Client{ UNetDriver::StaticClass(), UPackageMapLevel::StaticClass(), 411 };
    FMemoryFileManager   Files;
    FFileManager*        SavedFiles = nullptr;
    FGuid                Guid{ 1, 2, 3, 4 };

    void SetUp() override
    {
        LevelWorld::SetUp();
        // The file manager is a global, and Files is a member of this fixture. TearDown must put
        // the old pointer back, or later code would use a destroyed object.
        SavedFiles = GFileManager;
        GFileManager = &Files;
        Client.BecomeClient();
        Server.Driver->AllowDownloads = 1;
        // The file's length and the FileSize given below must agree at 1000: the served bunches
        // add up to it, and the size limit case uses 999, one byte less.
        Files.PutBytes("Maps/Big.pkg", std::vector<BYTE>(1000, 0x5A));
        FPackageInfo Info;
        Info.Guid = Guid;
        Info.URL = "Maps/Big.pkg";
        Info.FileSize = 1000;
        // This entry is what a wanted GUID is matched against. The skip test sees it leave the
        // list again.
        Server.Map->List.AddItem(Info);
        UTestDownload::Counts.clear();
        UTestDownload::DoneCalls = 0;
    }

    void TearDown() override
    {
        GFileManager = SavedFiles;
        LevelWorld::TearDown();
    }

    // The client asks for the package of this GUID.
    UFileChannel* Request(FGuid Wanted)
    {
        // Returns the client's end of the channel with the request already delivered. The pipe is
        // run only towards the server here, so any answer stays on the server until the test
        // transfers it back, and the sender can be examined first.
        UFileChannel* const Channel = (UFileChannel*)Client.Connection->CreateChannel(CHTYPE_File, 1);
        // The downloader is attached by hand before anything is sent, so whatever comes back on
        // this channel lands in the static log.
        Channel->Download = (UChannelDownload*)UObject::StaticConstructObject(
            UTestDownload::StaticClass(), UObject::GetTransientPackage(), NAME_None, 0, nullptr, GError);
        // The whole request is one reliable bunch that holds nothing but the GUID.
        FOutBunch Bunch(Channel, 0);
        Bunch << Wanted;
        Bunch.bReliable = 1;
        Channel->SendBunch(&Bunch, 0);
        FTestNetPipe::Transfer(Client, Server);
        return Channel;
    }

    // A channel has the same index on both ends, so the client's ChIndex finds its partner here.
    // The result is null when the server has no channel there, and the cast is not checked.
    UFileChannel* Serving(INT Index) { return (UFileChannel*)Server.Connection->ChannelAt(Index); }
};

TEST_F(NetFiles, AThousandBytesGoAsFourHundredFourHundredAndTwoHundred)
{
    UFileChannel* const Asking = Request(Guid);
    const INT Index = Asking->ChIndex;      // the closing bunch frees the asking channel
    UFileChannel* const Sender = Serving(Index);
    ASSERT_NE(Sender, nullptr);
    ASSERT_NE(Sender->SendFileAr, nullptr);
    // Delivering the request opens the file but sends nothing; the bytes go out in the sender's
    // Tick.
    EXPECT_STREQ(*Sender->Describe(), "File='Maps/Big.pkg', Sent=0/1000 State=open");

    Sender->Tick();
    EXPECT_EQ(Sender->SentData, 1000);
    EXPECT_EQ(Sender->SendFileAr, nullptr) << "the last bunch closed the file";
    // Reliable bunches stay on the OutRec chain in sending order until they are acknowledged. That
    // lets the sizes be read here, before the transfer: 400 + 400 + 200 = 1000.
    ASSERT_EQ(Sender->NumOutRec, 3);
    EXPECT_EQ(Sender->OutRec->GetNumBytes(), 400);
    EXPECT_EQ(Sender->OutRec->Next->GetNumBytes(), 400);
    EXPECT_EQ(Sender->OutRec->Next->Next->GetNumBytes(), 200);
    EXPECT_FALSE(Sender->OutRec->Next->bClose);
    EXPECT_TRUE(Sender->OutRec->Next->Next->bClose);
    EXPECT_TRUE(Server.Connection->TimeSensitive);

    FTestNetPipe::Transfer(Server, Client);
    EXPECT_EQ(UTestDownload::Counts, (std::vector<INT>{ 400, 400, 200 }));
    EXPECT_EQ(UTestDownload::DoneCalls, 1) << "the closing bunch destroyed the downloader's channel";
    EXPECT_EQ(Client.Connection->ChannelAt(Index), nullptr);
}

TEST_F(NetFiles, RequestsThatCannotBeServedAreRefusedWithAnEmptyClose)
{
    struct FCase { const char* What; FGuid Wanted; INT AllowDownloads; INT MaxSize; UBOOL bAllowFile; };
    // The first three rows each spoil one condition of a request that would otherwise be served;
    // the last leaves the decision to the server's notify.
    const FCase Cases[] = {
        { "unknown GUID", FGuid{ 9, 9, 9, 9 }, 1, 0, 1 },
        { "downloads off", Guid, 0, 0, 1 },
        { "over the size limit", Guid, 1, 999, 1 },
        { "refused by the level", Guid, 1, 0, 0 },
    };
    for (const FCase& C : Cases)
    {
        Server.Driver->AllowDownloads = C.AllowDownloads;
        Server.Driver->MaxDownloadSize = C.MaxSize;
        Server.Notify.bAllowFiles = C.bAllowFile;
        UTestDownload::Counts.clear();
        UFileChannel* const Asking = Request(C.Wanted);
        const INT Index = Asking->ChIndex;
        // The server's end still exists at this point: it has sent its closing bunch and waits for
        // the client to answer.
        ASSERT_NE(Serving(Index), nullptr) << C.What;
        EXPECT_TRUE(Serving(Index)->Closing) << C.What;
        FTestNetPipe::Transfer(Server, Client);
        EXPECT_EQ(UTestDownload::Counts, std::vector<INT>{ 0 }) << C.What;
        EXPECT_EQ(Client.Connection->ChannelAt(Index), nullptr) << C.What;
        // Carries the client's answer back before the next case, which asks on a newly created
        // channel while the server's closing one should be out of the way.
        FTestNetPipe::Transfer(Client, Server);
    }
}

TEST_F(NetFiles, SkipDropsThePackageWithoutClosing)
{
    UFileChannel* const Asking = Request(Guid);
    UFileChannel* const Sender = Serving(Asking->ChIndex);
    ASSERT_NE(Sender->SendFileAr, nullptr);
    FOutBunch Bunch(Asking, 0);
    // The notice is a plain string sent on the same channel as the earlier GUID, so the server
    // must tell the two apart by what the channel is already doing.
    FString Skip("skip");
    Bunch << Skip;
    Bunch.bReliable = 1;
    Asking->SendBunch(&Bunch, 0);
    FTestNetPipe::Transfer(Client, Server);
    EXPECT_EQ(Server.Map->List.Num(), 0);
    EXPECT_FALSE(Sender->Closing);
    // The channel stays open, so a tick is still legal; it must find no file to read from.
    Sender->Tick();
    EXPECT_EQ(Sender->NumOutRec, 0) << "nothing more of the dropped package is sent";
}

/*-----------------------------------------------------------------------------
    Voice.
-----------------------------------------------------------------------------*/

class NetVoice : public LevelWorld
{
protected:
    FTestNetSide Server;
    FTestNetSide Client;

    void SetUp() override
    {
        LevelWorld::SetUp();
        Client.BecomeClient();
    }

    void SendStatus(UVoiceChannel* From, BYTE Type, INT Slot, INT PlayerID, INT PacketSize)
    {
        // The fields go out in a fixed order: type, codec, player id, packet size, options, slot.
        // The slot is one byte, so 255 is the highest that can be asked for.
        FOutBunch Bunch(From, 0);
        Bunch << Type;
        INT Codec = CODEC_48NB;
        DWORD Options = 0;
        BYTE Index = (BYTE)Slot;
        Bunch << Codec << PlayerID << PacketSize << Options << Index;
        Bunch.bReliable = 1;
        From->SendBunch(&Bunch, 0);
        FTestNetPipe::Transfer(Client, Server);
    }

    UVoiceChannel* ClientVoice()
    {
        // Later calls in a test reuse the channel at index 3, so a second status arrives on the
        // same voice channel and does not open another.
        UChannel* const Channel = Client.Connection->ChannelAt(3);
        return Channel ? (UVoiceChannel*)Channel : (UVoiceChannel*)Client.Connection->CreateChannel(CHTYPE_Voice, 1, 3);
    }
    UVoiceChannel* ServerVoice() { return (UVoiceChannel*)Server.Connection->ChannelAt(3); }
};

TEST_F(NetVoice, TheServerGivesTheSlotAndRefusesWhatAClientCannotClaim)
{
    // A client asks for slot 40 under another player's id: it gets the first free slot.
    SendStatus(ClientVoice(), VOICEPACKET_Initialize, 40, 77, 20);
    ASSERT_NE(ServerVoice(), nullptr);
    // The claimed slot 40 is ignored and slot 0 is given.
    EXPECT_EQ(ServerVoice()->VoiceIndex, 0);
    ASSERT_NE(Server.Driver->VoiceInfos[0], nullptr);
    EXPECT_EQ(Server.Driver->VoiceInfos[0]->PlayerID, 0) << "no replication info: no id of its own";
    EXPECT_EQ(Server.Driver->VoiceInfos[0]->PacketSize, 20);
    EXPECT_EQ(Server.Driver->VoiceInfos[40], nullptr);
    EXPECT_EQ(Server.Connection->VoiceChannel, ServerVoice());

    // Announcing chatters is the server's, and packet sizes past a bunch are refused.
    SendStatus(ClientVoice(), VOICEPACKET_AddChatter, 5, 1, 20);
    EXPECT_EQ(Server.Driver->VoiceInfos[5], nullptr);
    SendStatus(ClientVoice(), VOICEPACKET_Initialize, 0, 1, 100000);
    // The refused size of 100000 leaves the earlier 20 in place, so a bad status does not wipe
    // what was agreed before.
    EXPECT_EQ(Server.Driver->VoiceInfos[0]->PacketSize, 20);
}

TEST_F(NetVoice, AClientRefusesSlotsPastTheTableAndStopsAtVoiceForAnEmptySlot)
{
    // Status from the server to the client: slot 64 is outside the 64-slot tables.
    UVoiceChannel* const ServerSide = (UVoiceChannel*)Server.Connection->CreateChannel(CHTYPE_Voice, 1, 3);
    // Three status entries and the start of a voice entry share this one bunch, so each refused
    // entry must still be read to its end for the next one to be found.
    FOutBunch Bunch(ServerSide, 0);
    // 64 is the first slot past the table and 255 the largest a byte can hold. The valid 7 comes
    // last, to show that reading went on after both refusals.
    for (INT Slot : { 64, 255, 7 })
    {
        BYTE Type = VOICEPACKET_AddChatter;
        INT Codec = CODEC_48NB, PlayerID = 3, PacketSize = 4;
        DWORD Options = 0;
        BYTE Index = (BYTE)Slot;
        Bunch << Type << Codec << PlayerID << PacketSize << Options << Index;
    }
    // Voice data for slot 9, which holds nothing: the rest cannot be read.
    BYTE Slot = 9;
    // An entry's first byte is either a status type or, for voice, the slot. The voice bytes that
    // follow have the slot's packet size, which an empty slot cannot give.
    Bunch << Slot;
    Bunch.bReliable = 1;
    ServerSide->SendBunch(&Bunch, 0);
    FTestNetPipe::Transfer(Server, Client);
    for (INT i = 0; i < MAX_VOICE_SLOTS; i++)
        EXPECT_EQ(Client.Driver->VoiceInfos[i] != nullptr, i == 7) << i;
    EXPECT_EQ(Client.Driver->VoiceInfos[7]->PlayerID, 3);
    EXPECT_EQ(((UVoiceChannel*)Client.Connection->ChannelAt(3))->NumOutRec, 1) << "the chatter was acknowledged";
}

TEST_F(NetVoice, ADestroyedTalkerIsRemovedFromItsListenersAndItsColumnReset)
{
    SendStatus(ClientVoice(), VOICEPACKET_Initialize, 0, 0, 8);
    UVoiceChannel* const Talker = ServerVoice();
    ASSERT_NE(Talker, nullptr);

    // A second client that hears slot 0.
    FTestNetSide Listener;
    // The listener was built with a driver of its own. It is put in the server's client list, and
    // its Driver pointer is redirected below, so that the talker's removal reaches it.
    Server.Driver->ClientConnections.AddItem(Listener.Connection);
    UVoiceChannel* const Hearing = (UVoiceChannel*)Listener.Connection->CreateChannel(CHTYPE_Voice, 1, 3);
    Hearing->Connection = Listener.Connection;
    Hearing->VoiceIndex = 1;
    Listener.Connection->VoiceChannel = Hearing;
    Listener.Connection->Driver = Server.Driver;
    // The first index is the slot talked about, the second the side that hears it. [0][1] says the
    // listener knows slot 0 and so is owed a notice; [2][0] is what the talker itself had
    // acknowledged of slot 2.
    Server.Driver->VoiceAckMap[0][1] = VOICEACK_Acked;
    Server.Driver->VoiceAckMap[2][0] = VOICEACK_Acked;

    delete Talker;
    EXPECT_EQ(Server.Driver->VoiceInfos[0], nullptr);
    EXPECT_EQ(Server.Connection->VoiceChannel, nullptr);
    EXPECT_EQ(Server.Driver->VoiceAckMap[2][0], VOICEACK_None) << "the talker's column is reset";
    EXPECT_EQ(Server.Driver->VoiceAckMap[0][1], VOICEACK_None);
    ASSERT_EQ(Hearing->NumOutRec, 1);
    // The notice is read straight from the bits of the queued bunch, since it is never
    // transferred.
    FBitReader Sent(Hearing->OutRec->GetData(), Hearing->OutRec->GetNumBits());
    BYTE Type = 0;
    Sent << Type;
    EXPECT_EQ(Type, VOICEPACKET_RemoveChatter);
    // Both links are undone before Listener goes out of scope. Otherwise the server's driver would
    // keep a pointer to a destroyed connection.
    Server.Driver->ClientConnections.RemoveItem(Listener.Connection);
    Listener.Connection->Driver = Listener.Driver;
}

TEST_F(NetVoice, VoiceFromATalkerWithoutRoomOrAdministratorIsReadButNotRelayed)
{
    SendStatus(ClientVoice(), VOICEPACKET_Initialize, 0, 0, 4);
    ASSERT_NE(ServerVoice(), nullptr);
    FOutBunch Data(ClientVoice(), 0);
    BYTE Slot = 0;
    Data << Slot;
    // Four bytes match the packet size of 4 agreed above. The receiver takes that many after the
    // slot byte, as no length is sent.
    BYTE Voice[4] = { 1, 2, 3, 4 };
    Data.Serialize(Voice, 4);
    ClientVoice()->SendBunch(&Data, 0);
    FTestNetPipe::Transfer(Client, Server);
    EXPECT_EQ(Server.Driver->VoiceInfos[0]->PacketData[3], 4);
    EXPECT_EQ(Server.Connection->Out.GetNumBits(), 0) << "relayed to nobody";
}
