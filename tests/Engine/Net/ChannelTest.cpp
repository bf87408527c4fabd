// Channels: reliable bunches delivered once and in sequence, merging into
// the packet, resends on NAK and by time, acknowledgements that release and
// close, the sequence a destroyed channel leaves behind; and the control
// channel's lines of text, from one side to the other over the test pipe.
#include "../Level/LevelTestSupport.h"
#include "NetTestConnection.h"

namespace
{
    // A reliable bunch of one line with the given sequence, as the receiver gets it.
    FInBunch LineBunch(FTestNetSide& Sender, FTestNetSide& Receiver, const char* Text, INT Sequence,
                       BYTE bClose = 0)
    {
        // The sender's channel 0 is created once and reused by later calls. The bunch is built
        // directly and not sent through the channel, so the caller chooses the sequence and no
        // copy is stored for resending. The result is only returned; the test must hand it to the
        // receiving channel itself.
        UChannel* Channel = Sender.Connection->ChannelAt(0);
        if (!Channel)
            Channel = Sender.Connection->CreateChannel(CHTYPE_Control, 1, 0);
        FOutBunch Out(Channel, bClose);
        FString Line(Text);
        Out << Line;
        Out.bReliable = 1;
        Out.ChSequence = Sequence;
        return Receiver.Deliver(Out);
    }
}

class NetChannels : public LevelWorld
{
protected:
    // Both sides are constructed with the fixture, before SetUp runs, so the level is given to
    // their notify objects there.
    FTestNetSide Server;
    FTestNetSide Client;

    void SetUp() override
    {
        LevelWorld::SetUp();
        Server.Notify.Level = Client.Notify.Level = Level;
        Client.BecomeClient();
    }

    // Returns channel 0, creating it on first use, so a test can call this repeatedly. The cast
    // relies on channel 0 being a control channel, as it is throughout these tests.
    UControlChannel* Control(FTestNetSide& Side)
    {
        UChannel* const Channel = Side.Connection->ChannelAt(0);
        return Channel ? (UControlChannel*)Channel : (UControlChannel*)Side.Connection->CreateChannel(CHTYPE_Control, 1, 0);
    }
};

TEST_F(NetChannels, EarlyReliableBunchesWaitAndFollowInSequence)
{
    UChannel* const Receiving = Client.Connection->CreateChannel(CHTYPE_Control, 0, 0);
    // The last sequence received is set to 2, so 3 is the next one due. Bunch 5 has to wait, while
    // 3 is delivered at once.
    Client.Connection->InReliable[0] = 2;
    for (INT Sequence : { 5, 3 })
    {
        FInBunch In = LineBunch(Server, Client, *FString::Printf("line %i", Sequence), Sequence);
        Receiving->ReceivedRawBunch(In);
    }
    EXPECT_EQ(Receiving->NumInRec, 1) << "5 waited, 3 was delivered";
    ASSERT_EQ(Client.Notify.Texts.Num(), 1);

    // This bunch has the sequence of the waiting one but another text, so the text delivered later
    // shows which of the two was kept.
    FInBunch Duplicate = LineBunch(Server, Client, "line 5 again", 5);
    Client.Notify.Texts.Empty();
    Receiving->ReceivedRawBunch(Duplicate);
    EXPECT_EQ(Client.Notify.Texts.Num(), 0);

    FInBunch Four = LineBunch(Server, Client, "line 4", 4);
    // Bunch 4 fills the gap. It is delivered first, then the waiting 5 follows in the same call,
    // which leaves the last sequence at 5 and the queue empty.
    Receiving->ReceivedRawBunch(Four);
    ASSERT_EQ(Client.Notify.Texts.Num(), 2);
    EXPECT_STREQ(*Client.Notify.Texts(0), "line 4");
    EXPECT_STREQ(*Client.Notify.Texts(1), "line 5") << "the duplicate was dropped";
    EXPECT_EQ(Client.Connection->InReliable[0], 5);
    EXPECT_EQ(Receiving->NumInRec, 0);
}

TEST_F(NetChannels, ADuplicateEarlyBunchIsDroppedAndAClosingBunchFreesTheQueue)
{
    UChannel* const Receiving = Client.Connection->CreateChannel(CHTYPE_Control, 0, 0);
    // Sequence 1 is due, so 3 and 4 both wait. The second 3 is dropped, which leaves two in the
    // queue.
    for (INT Sequence : { 3, 3, 4 })
    {
        FInBunch In = LineBunch(Server, Client, "queued", Sequence);
        Receiving->ReceivedRawBunch(In);
    }
    EXPECT_EQ(Receiving->NumInRec, 2);

    FInBunch Close = LineBunch(Server, Client, "last", 1, 1);
    // The channel is destroyed inside this call, so Receiving must not be used after it. Sequence
    // 2 never arrives, so 3 and 4 are still queued at that moment.
    Receiving->ReceivedRawBunch(Close);
    EXPECT_EQ(Client.Connection->ChannelAt(0), nullptr) << "the closing bunch destroyed the channel";
    EXPECT_EQ(Client.Connection->OpenChannels.Num(), 0);
    ASSERT_EQ(Client.Notify.Texts.Num(), 1);
    EXPECT_STREQ(*Client.Notify.Texts(0), "last") << "queued bunches are freed, not delivered";
}

TEST_F(NetChannels, TwoLinesMergeIntoOneReliableBunchAndArriveInOrder)
{
    UControlChannel* const Sending = Control(Server);
    Sending->Log("HELLO");
    const INT BitsAfterOne = Server.Connection->Out.GetNumBits();
    // The second line is added to the bunch already in the unsent packet. The packet grows, but
    // the counts of stored copies, sequences and bunches all stay at 1.
    Sending->Log("JOIN");
    EXPECT_EQ(Sending->NumOutRec, 1) << "one stored copy";
    EXPECT_EQ(Server.Connection->OutReliable[0], 1) << "one sequence";
    EXPECT_EQ(Server.Connection->OutBunAcc, 1) << "one bunch in the packet";
    EXPECT_GT(Server.Connection->Out.GetNumBits(), BitsAfterOne);
    // The merged bunch must still carry the open flag of the first line, since it is now the only
    // bunch that opens the channel.
    EXPECT_TRUE(Sending->OutRec->bOpen);

    FTestNetPipe::Transfer(Server, Client);
    ASSERT_EQ(Client.Notify.Texts.Num(), 2);
    EXPECT_STREQ(*Client.Notify.Texts(0), "HELLO");
    EXPECT_STREQ(*Client.Notify.Texts(1), "JOIN");
    EXPECT_EQ(Sending->NumOutRec, 0) << "the acknowledgement released the copy";
    EXPECT_TRUE(Sending->OpenAcked);
}

TEST_F(NetChannels, NothingMergesAcrossAFlushOrAnotherChannel)
{
    UControlChannel* const Sending = Control(Server);
    Sending->Log("ONE");
    // The flush sends off the packet holding ONE, so TWO has nothing to join and takes a sequence
    // and a stored copy of its own.
    Server.Connection->FlushNet();
    Sending->Log("TWO");
    EXPECT_EQ(Sending->NumOutRec, 2);
    EXPECT_EQ(Server.Connection->OutReliable[0], 2);
}

TEST_F(NetChannels, ALostPacketIsResentOnItsNak)
{
    UControlChannel* const Sending = Control(Server);
    Sending->Log("LOST ONCE");
    // The filter returns true for each packet, which drops it. The stored copy must remain,
    // because the resend is made from it.
    FTestNetPipe::Transfer(Server, Client, [](INT) { return true; });
    EXPECT_EQ(Client.Notify.Texts.Num(), 0);
    EXPECT_EQ(Sending->NumOutRec, 1);

    // The NAK wrote the bunch again into the next packet.
    FTestNetPipe::Transfer(Server, Client);
    ASSERT_EQ(Client.Notify.Texts.Num(), 1);
    EXPECT_STREQ(*Client.Notify.Texts(0), "LOST ONCE");
    EXPECT_EQ(Sending->NumOutRec, 0);
}

TEST_F(NetChannels, PacketsArrivingInReverseStillDeliverInSequence)
{
    UControlChannel* const Sending = Control(Server);
    for (const char* Line : { "A", "B", "C" })
    {
        Sending->Log(Line);
        // Flushing after each line puts the three in separate packets with sequences 1 to 3.
        // Without it they would merge and there would be no order to reverse.
        Server.Connection->FlushNet();
    }
    FTestNetPipe::Transfer(Server, Client, {}, true);
    ASSERT_EQ(Client.Notify.Texts.Num(), 3);
    EXPECT_STREQ(*Client.Notify.Texts(0), "A");
    EXPECT_STREQ(*Client.Notify.Texts(2), "C");
}

TEST_F(NetChannels, TheControlChannelResendsItsOpeningByTimeUntilItIsAcknowledged)
{
    UControlChannel* const Sending = Control(Server);
    Sending->Log("HELLO");
    // The packet is taken off the pipe and thrown away without telling the server, so neither an
    // acknowledgement nor a NAK comes back. Only the passing of time can cause a resend.
    FTestNetPipe::Take(Server);
    Server.Driver->Time = 0.5;
    Server.Connection->TickChannels();
    EXPECT_EQ(Server.Connection->Out.GetNumBits(), 0) << "not yet a second old";

    Server.Driver->Time = 1.25;
    Server.Connection->TickChannels();
    const INT ResentPacket = Server.Connection->OutPacketId;
    EXPECT_GT(Server.Connection->Out.GetNumBits(), 0);
    // The stored copy must carry the number of the packet that now holds it, so that the
    // acknowledgement of the resend is matched to it.
    EXPECT_EQ(Sending->OutRec->PacketId, ResentPacket);

    FTestNetPipe::Transfer(Server, Client);
    EXPECT_TRUE(Sending->OpenAcked);
    ASSERT_EQ(Client.Notify.Texts.Num(), 1);
    // LATER is discarded too and stays unacknowledged. Nearly nine seconds on it is still not
    // resent, because the timed resend covers only the opening.
    Sending->Log("LATER");
    FTestNetPipe::Take(Server);
    Server.Driver->Time = 10.0;
    Server.Connection->TickChannels();
    EXPECT_EQ(Server.Connection->Out.GetNumBits(), 0) << "after the open is acknowledged only NAKs resend";
}

TEST_F(NetChannels, TheControlChannelDoesNotResendWithMoreThanEightOutstanding)
{
    UControlChannel* const Sending = Control(Server);
    // Each line is flushed so that nine separate bunches are outstanding, one above the limit.
    // Merged lines would count as one. Five seconds is well past the resend time, so only the
    // count can hold the resend back.
    for (INT i = 0; i < 9; i++)
    {
        Sending->Log(*FString::Printf("line %i", i));
        Server.Connection->FlushNet();
    }
    FTestNetPipe::Take(Server);
    Server.Driver->Time = 5.0;
    Server.Connection->TickChannels();
    EXPECT_EQ(Server.Connection->Out.GetNumBits(), 0);
}

TEST_F(NetChannels, ADestroyedChannelLeavesItsFirstUnacknowledgedSequence)
{
    UControlChannel* const Sending = Control(Server);
    // The next sequence becomes 7. SEVEN and EIGHT merge into it, and the line after the flush
    // takes 8.
    Server.Connection->OutReliable[0] = 6;
    Sending->Log("SEVEN");
    Sending->Log("EIGHT");
    Server.Connection->FlushNet();
    Sending->Log("NOT MERGED");
    ASSERT_EQ(Sending->OutRec->ChSequence, 7);
    // Bunches 7 and 8 are both unacknowledged here. The connection keeps the lower one, and the
    // channel removes itself from the table and from the open list.
    delete Sending;
    EXPECT_EQ(Server.Connection->PendingOutRec[0], 7);
    EXPECT_EQ(Server.Connection->ChannelAt(0), nullptr);
    EXPECT_EQ(Server.Connection->OpenChannels.Num(), 0);
}

TEST_F(NetChannels, AClosedChannelGoesWhenItsCloseIsAcknowledged)
{
    UControlChannel* const Sending = Control(Server);
    Sending->Log("BYE");
    Sending->Close();
    EXPECT_TRUE(Sending->Closing);
    // Closing is already set, so this line is not sent; the single text at the end is BYE.
    Sending->Log("IGNORED");
    // The acknowledgement of the close destroys the sending channel during the transfer, so
    // Sending must not be used afterwards.
    FTestNetPipe::Transfer(Server, Client);
    EXPECT_EQ(Server.Connection->ChannelAt(0), nullptr);
    EXPECT_EQ(Client.Connection->ChannelAt(0), nullptr) << "the receiver destroyed it on delivery";
    ASSERT_EQ(Client.Notify.Texts.Num(), 1);
}

TEST_F(NetChannels, PrintingWithAFullReliableBufferSendsNothing)
{
    UControlChannel* const Sending = Control(Server);
    Sending->Log("OPEN");
    // The count is forced to the limit while only one copy is really stored.
    Sending->NumOutRec = MAX_OUT_RELIABLE;
    const INT Bits = Server.Connection->Out.GetNumBits();
    Sending->Log("DROPPED");
    EXPECT_EQ(Server.Connection->Out.GetNumBits(), Bits);
    EXPECT_FALSE(Sending->IsNetReady(0));
    // The count goes back to the one copy stored for OPEN, so that it matches the list again when
    // the fixture destroys the channel.
    Sending->NumOutRec = 1;
}

TEST_F(NetChannels, AReceivedBunchDeliversEveryCompleteLine)
{
    UChannel* const Receiving = Client.Connection->CreateChannel(CHTYPE_Control, 0, 0);
    FOutBunch Out(Control(Server), 0);
    // The empty line in the middle must be delivered as a line of its own and must not end the
    // reading.
    for (const char* Text : { "one", "", "three" })
    {
        FString Line(Text);
        Out << Line;
    }
    // A fourth line cut off in the middle.
    FString Cut("four is cut");
    // The fourth line is written to a separate buffer first, so that its last five bits can be
    // left off. The lines before it still count, the fragment is not delivered, and the channel
    // stays open.
    FBitWriter Whole(4096);
    Whole << Cut;
    Out.SerializeBits(Whole.GetData(), Whole.GetNumBits() - 5);
    FInBunch In = Client.Deliver(Out);
    Receiving->ReceivedRawBunch(In);
    ASSERT_EQ(Client.Notify.Texts.Num(), 3);
    EXPECT_STREQ(*Client.Notify.Texts(1), "");
    EXPECT_STREQ(*Client.Notify.Texts(2), "three");
    EXPECT_STREQ(*Receiving->Describe(), "Text State=open");
}

TEST_F(NetChannels, OnlyRegisteredTypesAreKnown)
{
    struct FCase { INT Type; bool bKnown; };
    // CHTYPE_None is a named constant but not a usable type. The values -1 and CHTYPE_MAX check
    // that numbers off either end are simply answered with false.
    static const FCase Cases[] = {
        { CHTYPE_None, false }, { CHTYPE_Control, true }, { CHTYPE_Actor, true }, { CHTYPE_File, true },
        { CHTYPE_Voice, true }, { 5, false }, { 7, false }, { CHTYPE_MAX, false }, { -1, false },
    };
    for (const FCase& C : Cases)
        EXPECT_EQ(UChannel::IsKnownChannelType(C.Type) != 0, C.bKnown) << C.Type;
}
