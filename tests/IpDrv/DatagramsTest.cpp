// Datagram framing: the version header both ways, reads that never pass the
// datagram's end, and the writer's header after every flush.
#include "IpDrvTestSupport.h"

namespace
{
    class FCapturingLink : public FUdpLink
    {
    public:
        // A default FSocketData is enough because SendTo is replaced and no socket is used.
        FCapturingLink() : FUdpLink(FSocketData()) {}
        std::vector<FDatagram> Sent;
        INT SendTo(FIpAddr, BYTE* Data, INT Count) override
        {
            // The bytes are copied out, so a recorded datagram does not change when the writer
            // reuses its buffer.
            Sent.emplace_back(Data, Data + Count);
            return Count;
        }
        void OnReceivedData(FIpAddr, BYTE*, INT) override {}
    };
}

TEST(UdpDatagrams, AHeaderShorterThanFourBytesReadsAsVersionZeroAndEmpty)
{
    BYTE Three[] = { 0x96, 0x00, 0x00 };
    FArchiveUdpReader Short(Three, 3);
    EXPECT_EQ(Short.ArVer, 0);
    // The network version carries the top bit even when no version was read.
    EXPECT_EQ(Short.ArNetVer, (INT)0x80000000u);
    EXPECT_TRUE(Short.AtEnd());
    BYTE B = 7;
    Short << B;
    EXPECT_TRUE(Short.ArIsError);
    EXPECT_EQ(B, 7) << "nothing copied";

    BYTE Four[] = { 0x96, 0x00, 0x00, 0x00 };
    // The header is the version as a little-endian integer, 0x96 = 150. It is consumed on
    // construction, so a datagram of just four bytes is valid and already at its end.
    FArchiveUdpReader Header(Four, 4);
    EXPECT_EQ(Header.ArVer, 150);
    EXPECT_EQ(Header.ArNetVer, (INT)(150u | 0x80000000u));
    EXPECT_TRUE(Header.AtEnd());
    EXPECT_FALSE(Header.ArIsError);

    // The buffer holds a good header, but the count decides what may be read.
    FArchiveUdpReader Negative(Four, -5);
    EXPECT_EQ(Negative.ArVer, 0) << "a negative count is no datagram";
    EXPECT_TRUE(Negative.AtEnd());
}

TEST(UdpDatagrams, AReadPastTheEndCopiesNothingAndStopsTheReader)
{
    BYTE Data[] = { 0x96, 0, 0, 0, 0x01, 0x02, 0x03, 0x04, 0x05 };
    FArchiveUdpReader Ar(Data, sizeof(Data));
    INT Value = 0;
    Ar << Value;
    EXPECT_EQ(Value, 0x04030201) << "little-endian";
    INT Next = 99;
    // Five bytes follow the header and the first integer took four. The one left cannot fill
    // another, so the read fails as a whole and the target keeps 99.
    Ar << Next;
    EXPECT_TRUE(Ar.ArIsError);
    EXPECT_EQ(Next, 99);
    BYTE Left = 0;
    Ar << Left;
    EXPECT_EQ(Left, 0) << "after an error nothing is left, not even the last byte";

    // A string whose length claims more than the datagram holds.
    BYTE Lying[] = { 0x96, 0, 0, 0, 0x40, 'a', 'b' };
    FArchiveUdpReader Strings(Lying, sizeof(Lying));
    FString Text;
    Strings << Text;
    EXPECT_TRUE(Strings.ArIsError);
    // The two characters that did arrive are not handed over; a failed read leaves an empty
    // string.
    EXPECT_STREQ(*Text, "");
}

TEST(UdpDatagrams, AWriterFlushesItsHeaderFirstAndStartsOverAfterEachFlush)
{
    FCapturingLink Link;
    FArchiveUdpWriter Ar(&Link, FIpAddr());
    // The header is written on construction, so an unused writer already stands at 4.
    EXPECT_EQ(Ar.Tell(), 4);
    Ar.Flush();
    ASSERT_EQ(Link.Sent.size(), 1u);
    EXPECT_EQ(Link.Sent[0], (FDatagram{ 0x96, 0, 0, 0 }));
    EXPECT_EQ(Ar.Tell(), 4);
    INT Value = 0x01020304;
    FString Text("hi");
    Ar << Value << Text;
    Ar.Flush();
    ASSERT_EQ(Link.Sent.size(), 2u);
    // The string's length byte counts its closing zero: "hi" is stored as 3, 'h', 'i', 0. With the
    // header and the integer that makes 12 bytes.
    EXPECT_EQ(Link.Sent[1], (FDatagram{ 0x96, 0, 0, 0, 0x04, 0x03, 0x02, 0x01, 0x03, 'h', 'i', 0 }));
    {
        // The destructor does not send, so whoever writes must call Flush before the writer goes
        // out of scope.
        FArchiveUdpWriter Dropped(&Link, FIpAddr());
        Dropped << Value;
    }
    EXPECT_EQ(Link.Sent.size(), 2u) << "what was not flushed is dropped";
}
