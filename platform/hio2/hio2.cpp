/*=============================================================================
    hio2.cpp: the console side of the host interface over a stream socket.
=============================================================================*/
#include "hio2/hio2.h"
#include "hio2/hio2_link.h"
#include "hio2/hio2_peer.h"
#include "os/os.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

namespace
{
    // Carries mails and memory writes between the console calls and a host over one stream socket.
    // HIO2Init must come first, then HIO2Open picks a socket and starts a thread that runs
    // Receive, which fills the shared memory and mailbox that HIO2Read and HIO2ReadMailbox look
    // at. Outgoing calls go the other way through Send, straight onto the socket. Without a host
    // the link still opens, and sends count as successful. There is one link at a time, so one
    // constant handle is enough.
    enum { ConsoleHandle = 1 };

    struct FLinkState
    {
        std::mutex             Lock;        // the memory, the mailbox and the status
        std::mutex             SendLock;    // one frame at a time onto the socket
        uint8_t                Memory[HIO2_MEMORY_SIZE] = {};
        uint32_t               Mailbox = 0;
        uint32_t               Status = 0;
        int                    Fd = -1;
        int                    NextFd = -1; // handed over by a test for the next HIO2Open
        bool                   Initialised = false;
        bool                   Open = false;
        std::atomic<bool>      Closing{false};
        std::thread            Receiver;
        HIO2ReceiveCallback    OnReceive = nullptr;
        HIO2DisconnectCallback OnDisconnect = nullptr;
        // Mails from the host whose receive callback has returned since the
        // link opened, and whether its thread has ended: HIO2TestWaitForMails.
        uint64_t                MailsHandled = 0;
        bool                    ReceiverEnded = false;
        std::condition_variable MailHandled;
    };

    FLinkState& Link()
    {
        // Never destroyed, because destroying a std::thread that is still joinable at exit would
        // end the process, and the receiver may still be using the locks.
        static FLinkState* const State = new FLinkState;
        return *State;
    }

    // Kept per thread, so a failure on the receiver thread is not seen by the others. Successful
    // calls leave the old error standing; only HIO2Init clears it, for its own thread.
    thread_local int32_t GLastError = HIO2_ERROR_NONE;

    int32_t Fail(int32_t Error)
    {
        GLastError = Error;
        return 0;
    }

    bool ValidHandle(HIO2Handle Handle)
    {
        return Link().Initialised && Link().Open && Handle == ConsoleHandle;
    }

    // The peer named by ASHGROVE_HIO2, when it is there and runs as this user.
    int ConnectToNamedPeer()
    {
        const char* const Path = std::getenv("ASHGROVE_HIO2");
        // The path must leave room for its terminating zero in sun_path, which is what makes the
        // strcpy below fit. An unset or empty variable means no host.
        if (!Path || !*Path || std::strlen(Path) >= sizeof(sockaddr_un::sun_path))
            return -1;
        const int Fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (Fd < 0)
            return -1;
        sockaddr_un Address{};
        Address.sun_family = AF_UNIX;
        std::strcpy(Address.sun_path, Path);
        if (connect(Fd, (const sockaddr*)&Address, sizeof(Address)) != 0)
        {
            close(Fd);
            return -1;
        }
        if (!hio2link::PeerIsSameUser(Fd))
        {
            OSReport("hio2: the host peer at %s runs as another user; not used\n", Path);
            close(Fd);
            return -1;
        }
        return Fd;
    }

    // Runs on the receiver thread until the socket ends or fails. One thread handles the frames in
    // order, so writes sent ahead of a mail are already in Memory when that mail's callback runs.
    // Writes themselves raise neither the RX status nor a callback.
    void Receive(int Fd)
    {
        FLinkState& State = Link();
        hio2link::FFrame Frame;
        while (hio2link::ReceiveFrame(Fd, Frame))
        {
            if (Frame.Kind == hio2link::FRAME_Write)
            {
                std::lock_guard<std::mutex> Guard(State.Lock);
                if (!Frame.Payload.empty())     // an empty write has no bytes to copy
                    std::memcpy(State.Memory + Frame.Value, Frame.Payload.data(), Frame.Payload.size());
                continue;
            }
            {
                std::lock_guard<std::mutex> Guard(State.Lock);
                // Holds only the latest mail: if 5 and then 7 arrive before a read, the reader
                // gets 7.
                State.Mailbox = Frame.Value;
                State.Status |= HIO2_STATUS_RX;
            }
            // Called with Lock released, since the callback may call HIO2ReadMailbox or HIO2Read,
            // which take the same non-recursive lock.
            if (State.OnReceive)
                State.OnReceive(ConsoleHandle);
            {
                std::lock_guard<std::mutex> Guard(State.Lock);
                // Counted after the callback returns, so a waiter that sees the count can rely on
                // the callback's effects being complete.
                State.MailsHandled++;
            }
            State.MailHandled.notify_all();
        }
        {
            std::lock_guard<std::mutex> Guard(State.Lock);
            State.Status &= ~(uint32_t)HIO2_STATUS_CONNECTED;
            // Set under Lock and then notified, so that a waiter for mails that can no longer come
            // wakes up instead of blocking.
            State.ReceiverEnded = true;
        }
        State.MailHandled.notify_all();
        // A close from this side sets Closing first, so only an end that HIO2Close did not cause
        // is reported as a disconnect.
        if (!State.Closing.load() && State.OnDisconnect)
            State.OnDisconnect(ConsoleHandle);
    }

    bool Send(uint8_t Kind, uint32_t Value, const void* Payload, uint32_t Length)
    {
        FLinkState& State = Link();
        if (State.Fd < 0)
            return true;    // no host: what is sent reaches nobody
        // Separate from Lock, so a send that blocks on a full socket does not stop the receiver
        // from storing incoming data.
        std::lock_guard<std::mutex> Guard(State.SendLock);
        return hio2link::SendFrame(State.Fd, Kind, Value, Payload, Length);
    }
}

int32_t HIO2Init(void)
{
    Link().Initialised = true;
    GLastError = HIO2_ERROR_NONE;
    return 1;
}

int32_t HIO2EnumDevices(HIO2EnumCallback Callback)
{
    if (!Link().Initialised)
        return Fail(HIO2_ERROR_NOT_INITIALIZED);
    if (Callback)
        Callback(HIO2_DEVICE_USB);
    return 1;
}

HIO2Handle HIO2Open(HIO2DeviceType Type, HIO2ReceiveCallback Receive_, HIO2DisconnectCallback Disconnect)
{
    FLinkState& State = Link();
    // Fail records the error, and the comma operator then discards its 0 and yields the invalid
    // handle.
    if (!State.Initialised)
        return Fail(HIO2_ERROR_NOT_INITIALIZED), HIO2_INVALID_HANDLE;
    if (Type != HIO2_DEVICE_USB)
        return Fail(HIO2_ERROR_INVALID_HANDLE), HIO2_INVALID_HANDLE;
    if (State.Open)
        return Fail(HIO2_ERROR_ALREADY_OPEN), HIO2_INVALID_HANDLE;
    // A descriptor set by a test takes precedence over the named peer and is used for one open
    // only. If neither gives a socket, Fd is -1 and the link opens with a status of 0.
    State.Fd = State.NextFd >= 0 ? State.NextFd : ConnectToNamedPeer();
    State.NextFd = -1;
    State.OnReceive = Receive_;
    State.OnDisconnect = Disconnect;
    State.Closing = false;
    std::memset(State.Memory, 0, sizeof(State.Memory));
    State.Mailbox = 0;
    State.Status = State.Fd >= 0 ? HIO2_STATUS_CONNECTED : 0;
    State.MailsHandled = 0;
    State.ReceiverEnded = false;
    State.Open = true;
    // Started last: Receive reads the callbacks without a lock, so they and the reset state must
    // be in place before the thread exists.
    if (State.Fd >= 0)
        State.Receiver = std::thread(Receive, State.Fd);
    return ConsoleHandle;
}

int32_t HIO2Close(HIO2Handle Handle)
{
    if (!ValidHandle(Handle))
        return Fail(HIO2_ERROR_INVALID_HANDLE);
    FLinkState& State = Link();
    State.Closing = true;
    // Wakes the receiver if it is blocked reading. The descriptor is closed only after the join
    // below, so its number cannot be reused while that thread still reads from it.
    if (State.Fd >= 0)
        shutdown(State.Fd, SHUT_RDWR);
    if (State.Receiver.joinable())
    {
        // A callback may close the link from the receiver thread itself, and a thread cannot join
        // itself, so it is detached instead.
        if (State.Receiver.get_id() == std::this_thread::get_id())
            State.Receiver.detach();
        else
            State.Receiver.join();
    }
    if (State.Fd >= 0)
        close(State.Fd);
    State.Fd = -1;
    State.Open = false;
    return 1;
}

int32_t HIO2ReadMailbox(HIO2Handle Handle, uint32_t* Mail)
{
    if (!ValidHandle(Handle) || !Mail)
        return Fail(HIO2_ERROR_INVALID_HANDLE);
    std::lock_guard<std::mutex> Guard(Link().Lock);
    *Mail = Link().Mailbox;
    // Reading takes the mail: RX drops until the next one arrives, though Mailbox keeps its value.
    // HIO2ReadStatus leaves RX alone.
    Link().Status &= ~(uint32_t)HIO2_STATUS_RX;
    return 1;
}

int32_t HIO2WriteMailbox(HIO2Handle Handle, uint32_t Mail)
{
    if (!ValidHandle(Handle))
        return Fail(HIO2_ERROR_INVALID_HANDLE);
    return Send(hio2link::FRAME_Mail, Mail, nullptr, 0) ? 1 : Fail(HIO2_ERROR_LINK);
}

int32_t HIO2Read(HIO2Handle Handle, uint32_t Address, void* Buffer, int32_t Size)
{
    if (!ValidHandle(Handle) || !Buffer)
        return Fail(HIO2_ERROR_INVALID_HANDLE);
    // Subtracting avoids the wrap of Address + Size: 0xFFFFFFFC plus 8 would come out as 4 and
    // look valid. Size 4 at HIO2_MEMORY_SIZE - 4 passes, 5 does not, and Size 0 is accepted even
    // at the very end.
    if (Size < 0 || Address > HIO2_MEMORY_SIZE || (uint32_t)Size > HIO2_MEMORY_SIZE - Address)
        return Fail(HIO2_ERROR_OUT_OF_RANGE);
    std::lock_guard<std::mutex> Guard(Link().Lock);
    std::memcpy(Buffer, Link().Memory + Address, (size_t)Size);
    return 1;
}

int32_t HIO2Write(HIO2Handle Handle, uint32_t Address, const void* Buffer, int32_t Size)
{
    if (!ValidHandle(Handle) || !Buffer)
        return Fail(HIO2_ERROR_INVALID_HANDLE);
    if (Size < 0 || Address > HIO2_MEMORY_SIZE || (uint32_t)Size > HIO2_MEMORY_SIZE - Address)
        return Fail(HIO2_ERROR_OUT_OF_RANGE);
    // Goes to the host only; the local Memory is not changed, so HIO2Read does not return these
    // bytes.
    return Send(hio2link::FRAME_Write, Address, Buffer, (uint32_t)Size) ? 1 : Fail(HIO2_ERROR_LINK);
}

int32_t HIO2ReadStatus(HIO2Handle Handle, uint32_t* Status)
{
    if (!ValidHandle(Handle) || !Status)
        return Fail(HIO2_ERROR_INVALID_HANDLE);
    std::lock_guard<std::mutex> Guard(Link().Lock);
    *Status = Link().Status;
    return 1;
}

int32_t HIO2GetLastError(void)
{
    return GLastError;
}

void HIO2TestSetNextLink(int Fd)
{
    Link().NextFd = Fd;
}

bool HIO2TestWaitForMails(uint64_t Count)
{
    FLinkState& State = Link();
    std::unique_lock<std::mutex> Guard(State.Lock);
    // Count is a total since HIO2Open, not a number of further mails: after two handled mails,
    // waiting for 3 needs one more. The result is false when the receiver ended before reaching
    // it.
    State.MailHandled.wait(Guard, [&State, Count] { return State.MailsHandled >= Count || State.ReceiverEnded; });
    return State.MailsHandled >= Count;
}
