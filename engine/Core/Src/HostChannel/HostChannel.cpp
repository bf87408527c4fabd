/*=============================================================================
    HostChannel.cpp: the link, the requests and the host's packets.
=============================================================================*/
#include "Core.h"
#include "HostChannelPrivate.h"

#include "hio2/hio2.h"
#include "os/os.h"
#include "os/os_exit.h"
#include "os/os_system.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace
{
    // Carries file requests and console text between the program and a host PC over the HIO2 link.
    // A request is built in SendBuffer, written to the link and announced by mail 3; its caller
    // then yields until the receive callback has copied the matching reply and raised RfpMsgRecvd.
    // Console text goes into the FTty queue under its lock instead. There is one send buffer and
    // one awaited number, so requests must not overlap. RFP_HIO2Init comes first, then Connect,
    // then the requests.
    enum
    {
        HeaderSize   = 8,
        ProtoFile    = 0x120,
        ProtoTty     = 0x210,
        ProtoKill    = 0xE000,
        CmdOpen = 0, CmdClose = 2, CmdWrite = 6, CmdSeek = 8,
        ReplySize    = 24,
        ConnectAsks  = 10,
        ConnectAskMs = 100,
    };

    HIO2Handle        hHIO2 = HIO2_INVALID_HANDLE;
    HIO2DeviceType    exiDev = HIO2_DEVICE_INVALID;
    std::atomic<INT>  bConnect{0};
    std::mutex        ConnectLock;
    std::condition_variable ConnectSignal;
    INT               RequestCounter = 0;
    alignas(32) BYTE  SendBuffer[FIO_BufferSize];
    alignas(32) BYTE  RecvBuffer[FIO_BufferSize];
    // A copy apart from RecvBuffer, so that a packet arriving while the requester reads its reply
    // does not overwrite it.
    BYTE              RfpRecvBuffer[FIO_BufferSize];
    std::atomic<INT>  RfpMsgRecvd{0};
    std::atomic<INT>  AwaitedRequest{-1};   // number of the request waiting for its reply, -1 none

    // Packet fields are big-endian whatever the processor's own order; this one keeps only the low
    // 16 bits.
    void PutBE16(BYTE* P, DWORD V) { P[0] = (BYTE)(V >> 8); P[1] = (BYTE)V; }
    void PutBE32(BYTE* P, DWORD V) { P[0] = (BYTE)(V >> 24); P[1] = (BYTE)(V >> 16); P[2] = (BYTE)(V >> 8); P[3] = (BYTE)V; }
    DWORD GetBE16(const BYTE* P)   { return ((DWORD)P[0] << 8) | P[1]; }
    DWORD GetBE32(const BYTE* P)   { return ((DWORD)P[0] << 24) | ((DWORD)P[1] << 16) | ((DWORD)P[2] << 8) | P[3]; }

    [[noreturn]] void Halt(const char* Message)
    {
        OSReport("%s\n", Message);
        OSPanic("rfp-hio", 48, "Halting");
    }

    void Check(INT Ok, const char* Call)
    {
        if (Ok)
            return;
        char Message[96];
        appSnprintf(Message, sizeof(Message), "%s() failed, error no(%d).", Call, (int)HIO2GetLastError());
        Halt(Message);
    }

    // Request numbers stay non-negative: -1 means no request is waiting.
    INT GetRequestNumber()
    {
        const INT Number = RequestCounter;
        RequestCounter = RequestCounter == MAXINT ? 0 : RequestCounter + 1;
        return Number;
    }

    BYTE* GetBlock(INT Bytes) { return Bytes <= FIO_BufferSize ? SendBuffer : nullptr; }

    // The length counts the header itself. A 20-byte close request starts with the bytes 00 14 00
    // 00 01 20 01 02.
    void MakeDeci2Hdr(BYTE* Header, INT Length, DWORD Protocol, BYTE Source, BYTE Destination)
    {
        PutBE16(Header, (DWORD)Length);
        PutBE16(Header + 2, 0);
        PutBE16(Header + 4, Protocol);
        Header[6] = Source;
        Header[7] = Destination;
    }

    void SendRequest(const BYTE* Request)
    {
        uint32_t Status = 0;
        Check(HIO2ReadStatus(hHIO2, &Status), "HIO2ReadStatus");
        // The size comes from the packet's own header. A 28-byte seek request goes out as 32 bytes
        // while its header still says 28; the padding is whatever SendBuffer held before.
        const INT Length = Align((INT)GetBE16(Request), 32);
        Check(HIO2Write(hHIO2, FIO_ConsoleToPc, Request, Length), "HIO2Write");
        // The mail follows the write, so the host is told of a packet only once its bytes are in
        // place.
        Check(HIO2WriteMailbox(hHIO2, 3), "HIO2WriteMailbox");
    }

    void SendRequestAndWaitReply(const BYTE* Request)
    {
        // The number must be published before the request leaves: a reply that came in earlier
        // would be dropped as stray, and the loop below would go on waiting for it.
        AwaitedRequest.store((INT)GetBE32(Request + 12), std::memory_order_release);
        SendRequest(Request);
        // There is no time limit here; the loop ends when TakePacket accepts the reply. The
        // acquire pairs with its release store, which makes the copied bytes visible to this
        // thread.
        while (!RfpMsgRecvd.load(std::memory_order_acquire))
            OSYieldThread();
        AwaitedRequest.store(-1, std::memory_order_release);
    }

    const BYTE* GetReply()
    {
        // Call this only after SendRequestAndWaitReply. The buffer stays intact after the flag
        // drops, because with AwaitedRequest at -1 TakePacket refuses further replies until the
        // next request.
        RfpMsgRecvd.store(0, std::memory_order_release);
        return RfpRecvBuffer;
    }

    // One file request: the header, the command, a request number and the
    // 32-bit fields; the caller appends what follows them. Answers the block.
    BYTE* BeginFileRequest(INT Length, DWORD Command)
    {
        BYTE* const Block = GetBlock(Length);
        if (!Block)
            return nullptr;
        MakeDeci2Hdr(Block, Length, ProtoFile, 1, 2);
        PutBE32(Block + 8, Command);
        // The reply carries the same number at the same offset, and TakePacket matches the two.
        PutBE32(Block + 12, (DWORD)GetRequestNumber());
        return Block;
    }

    // The reply's result and value.
    void Transact(const BYTE* Request, INT& Result, INT& Value)
    {
        SendRequestAndWaitReply(Request);
        const BYTE* const Reply = GetReply();
        // TakePacket has already refused replies shorter than 24 bytes, so both fields were really
        // received.
        Result = (INT)GetBE32(Reply + 16);
        Value = (INT)GetBE32(Reply + 20);
    }

    // The line received so far joins the waiting ones; 0 when they are
    // FIO_TtyLines already and it is refused.
    UBOOL QueueLine(hostchannel::FTty& Tty)
    {
        const INT Length = Tty.RecvPos;
        // Reset before the test for room, so a refused line is discarded and the next one starts
        // at the front of the buffer. The caller holds Tty.Lock.
        Tty.RecvPos = 0;
        if (Tty.WaitingLines == FIO_TtyLines)
            return 0;
        // The lines form a ring. With 8 slots, FirstLine 6 and 3 lines waiting, the new one goes
        // to slot (6 + 3) % 8 = 1.
        const INT Slot = (Tty.FirstLine + Tty.WaitingLines) % FIO_TtyLines;
        appMemcpy(Tty.Lines[Slot], Tty.TtyBuffer, Length);
        Tty.LineLengths[Slot] = Length;
        Tty.WaitingLines++;
        return 1;
    }

    // A line ends at its carriage return, or when it fills the buffer: then
    // what is typed of it after that is dropped.
    void TtypHandler(const BYTE* Text, INT Length)
    {
        hostchannel::FTty& Tty = hostchannel::Tty();
        INT Refused = 0, Cut = 0;
        {
            // Held only while the text is sorted into lines; the counts are kept so that the
            // reports below are printed without the lock.
            std::lock_guard<std::mutex> Guard(Tty.Lock);
            for (INT i = 0; i < Length; i++)
            {
                // The flag lives in FTty, so skipping carries on into later packets. The carriage
                // return that ends it is swallowed too and queues no empty line.
                if (Tty.bSkipping)
                    Tty.bSkipping = Text[i] != 13;
                else if (Text[i] == 13)
                    Refused += !QueueLine(Tty);
                else
                {
                    Tty.TtyBuffer[Tty.RecvPos++] = (char)Text[i];
                    // Queuing at exactly this point sets RecvPos back to 0, which keeps the store
                    // above inside the buffer. With a size of 4, "abcdef" queues "abcd" and drops
                    // "ef".
                    if (Tty.RecvPos == FIO_TtySize)
                    {
                        Refused += !QueueLine(Tty);
                        Tty.bSkipping = 1;
                        Cut++;
                    }
                }
            }
        }
        if (Cut)
            OSReport("Host console: %d line(s) longer than %d characters cut there\n", (int)Cut, FIO_TtySize - 1);
        if (Refused)
            OSReport("Host console: %d line(s) refused: %d lines already wait to run, one a frame\n", (int)Refused,
                     (int)FIO_TtyLines);
    }

    void TakePacket()
    {
        Check(HIO2Read(hHIO2, FIO_PcToConsole, RecvBuffer, FIO_BufferSize), "HIO2Read");
        const INT Length = (INT)GetBE16(RecvBuffer);
        // The length comes from the host; these bounds keep the subtraction and the copy below
        // within RecvBuffer.
        if (Length < HeaderSize || Length > FIO_BufferSize)
            return;
        const DWORD Protocol = GetBE16(RecvBuffer + 4);
        if (Protocol == ProtoTty)
        {
            if (Length >= 12)
                TtypHandler(RecvBuffer + 12, Length - 12);
        }
        else if (Protocol == ProtoFile)
        {
            if (Length < ReplySize)
                return;
            // A reply to any other request (a late one, a repeated one, or
            // none at all) would answer the waiting request with its values.
            const INT Number = (INT)GetBE32(RecvBuffer + 12);
            const INT Awaited = AwaitedRequest.load(std::memory_order_acquire);
            if (Awaited < 0 || Number != Awaited || RfpMsgRecvd.load(std::memory_order_acquire))
            {
                OSReport("stray reply to request %d dropped (awaiting %d)\n", (int)Number, (int)Awaited);
                return;
            }
            appMemcpy(RfpRecvBuffer, RecvBuffer, Length);
            RfpMsgRecvd.store(1, std::memory_order_release);
        }
        else
            OSReport("unknown packet received : prototype %x\n", (unsigned)Protocol);
    }

    void RFPReceiveCallback(HIO2Handle)
    {
        uint32_t Mail = 0;
        Check(HIO2ReadMailbox(hHIO2, &Mail), "HIO2ReadMailbox");
        if (Mail == 2)
        {
            {
                std::lock_guard<std::mutex> Guard(ConnectLock);
                // Set under the lock so that Connect cannot test the flag, miss this change and
                // then sleep through the notification.
                bConnect.store(1);
            }
            ConnectSignal.notify_all();
        }
        else if (Mail == 3)
            TakePacket();
    }

    void RFPDisconnectCallback(HIO2Handle)
    {
        Halt("EXI-USB disconnect.");
    }

    int32_t FindDevice(HIO2DeviceType Type)
    {
        exiDev = Type;
        return 0;
    }
}

namespace hostchannel
{
    FTty& Tty()
    {
        // Created on first use and never deleted, so the receive callback can still use it while
        // the program's static objects are being destroyed.
        static FTty* const State = new FTty;
        return *State;
    }

    void SendKill()
    {
        BYTE* const Block = GetBlock(12);
        // SendBuffer still holds the previous packet, and the header fills only 8 of these 12
        // bytes.
        appMemset(Block, 0, 12);
        MakeDeci2Hdr(Block, 12, ProtoKill, 1, 2);
        SendRequest(Block);
    }
}

void RFP_HIO2Init()
{
    Check(HIO2Init(), "HIO2Init");
    // Enumeration reports a device only through FindDevice, so a value still invalid afterwards
    // means none was found.
    exiDev = HIO2_DEVICE_INVALID;
    Check(HIO2EnumDevices(FindDevice), "HIO2EnumDevices");
    if (exiDev == HIO2_DEVICE_INVALID)
        Halt("EXI-USB not find.");
    hHIO2 = HIO2Open(exiDev, RFPReceiveCallback, RFPDisconnectCallback);
    Check(hHIO2 != HIO2_INVALID_HANDLE, "HIO2Open");
    OSReport("HIO2 init succeeded\n");
    // The link's layout, in the console's own words (the space flag pads nothing for %x).
    static const char* const Layout[] = { "DECI2_PC2NNGC_ADDR = % 08x\n", "DECI2_NNGC2PC_ADDR = % 08x\n", "DECI2_BUFFER_SIZE  = % 08x\n" };
    const unsigned Values[] = { FIO_PcToConsole, FIO_ConsoleToPc, FIO_BufferSize };
    for (INT i = 0; i < 3; i++)
        OSReport(Layout[i], Values[i]);
}

INT Connect()
{
    // With no host on the other end of the link nothing can answer: the
    // start-up goes on at once instead of waiting out the limit.
    uint32_t Status = 0;
    Check(HIO2ReadStatus(hHIO2, &Status), "HIO2ReadStatus");
    if (!(Status & HIO2_STATUS_CONNECTED))
        return 0;
    // The host answers the connect mail with mail 2 on the receive thread;
    // wait for it asleep, asking again every tenth of a second, one second
    // at most of real time (the host runs on the real clock, whatever
    // clock the program reads).
    std::unique_lock<std::mutex> Lock(ConnectLock);
    for (INT Ask = 0; Ask < ConnectAsks && !bConnect.load(); Ask++)
    {
        Check(HIO2WriteMailbox(hHIO2, 1), "HIO2WriteMailbox");
        // The wait releases the lock, which lets the callback set the flag; the predicate sends a
        // spurious wake-up back to sleep.
        ConnectSignal.wait_for(Lock, std::chrono::milliseconds(ConnectAskMs), [] { return bConnect.load() != 0; });
    }
    return bConnect.load();
}

void FIOShutdown()
{
    if (hHIO2 != HIO2_INVALID_HANDLE)
        HIO2Close(hHIO2);
    // A second shutdown then closes nothing. RequestCounter is not reset, so after a new start a
    // late reply to an old request does not match a fresh number.
    hHIO2 = HIO2_INVALID_HANDLE;
    bConnect.store(0);
    RfpMsgRecvd.store(0);
    AwaitedRequest.store(-1);
    hostchannel::FTty& Tty = hostchannel::Tty();
    std::lock_guard<std::mutex> Guard(Tty.Lock);
    Tty.RecvPos = Tty.bSkipping = Tty.FirstLine = Tty.WaitingLines = 0;
}

INT FIOQuery()
{
    return bConnect.load();
}

INT FIOFopen(const char* Name, INT Mode)
{
    const INT NameLength = appStrlen(Name);
    // 20 bytes of header and fields, the name and its terminator: "a.txt" makes 26. A name too
    // long for the block gives -1 and nothing is sent.
    BYTE* const Block = BeginFileRequest(21 + NameLength, CmdOpen);
    if (!Block)
        return -1;
    PutBE32(Block + 16, (DWORD)Mode);
    appMemcpy(Block + 20, Name, NameLength + 1);
    INT Result, Value;
    Transact(Block, Result, Value);
    return Result == 0 ? Value : -1;
}

INT FIOFclose(INT Handle)
{
    BYTE* const Block = BeginFileRequest(20, CmdClose);
    PutBE32(Block + 16, (DWORD)Handle);
    INT Result, Value;
    Transact(Block, Result, Value);
    return Result == 0 ? 1 : 0;
}

INT FIOFwrite(INT Handle, const void* Data, INT Bytes)
{
    if (Bytes < 0)
        return -1;
    // One write carries at most FIO_BufferSize - 24 bytes; a larger one is refused whole, so the
    // caller must split it. Negative counts are turned away first because they would pass
    // GetBlock's size test.
    BYTE* const Block = BeginFileRequest(24 + Bytes, CmdWrite);
    if (!Block)
        return -1;
    PutBE32(Block + 16, (DWORD)Handle);
    PutBE32(Block + 20, (DWORD)Bytes);
    appMemcpy(Block + 24, Data, Bytes);
    INT Result, Value;
    Transact(Block, Result, Value);
    return Result == 0 ? Value : -1;
}

INT FIOFseek(INT Handle, INT Offset, INT Origin)
{
    BYTE* const Block = BeginFileRequest(28, CmdSeek);
    PutBE32(Block + 16, (DWORD)Handle);
    // The cast keeps the bit pattern, so a backward offset of -1 travels as FF FF FF FF.
    PutBE32(Block + 20, (DWORD)Offset);
    PutBE32(Block + 24, (DWORD)Origin);
    INT Result, Value;
    Transact(Block, Result, Value);
    return Result == 0 ? Value : -1;
}
