/*=============================================================================
    hio2_peer.cpp: the development host's side of the host interface.
=============================================================================*/
#include "hio2/hio2_peer.h"
#include "hio2/hio2.h"
#include "hio2/hio2_link.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

using namespace hio2link;

namespace
{
    enum
    {
        // A packet of this size at ConsoleArea ends exactly at the end of Memory: 0x200 + 0x1E00 =
        // 0x2000.
        PacketMax        = 0x1E00,
        HeaderSize       = 8,
        ConsoleArea      = 0x200,
        ProtoFile        = 0x120,
        ProtoTty         = 0x210,
        ProtoKill        = 0xE000,
        CmdOpen = 0, CmdClose = 2, CmdWrite = 6, CmdSeek = 8,
    };

    // The parts of Name taken from the working folder's parts, "." and ".."
    // applied; false when Name is empty or absolute, names no file, or
    // climbs above the root.
    bool ResolveName(std::string Name, const std::string& WorkingFolder, std::vector<std::string>& Parts)
    {
        for (char& C : Name)
            if (C == '\\')
                C = '/';
        // Tested after the slashes are turned, so a name that starts with a back-slash is absolute
        // too.
        if (Name.empty() || Name[0] == '/')
            return false;
        Parts.clear();
        // Both calls append to the same Parts, so a ".." in Name can remove a folder that
        // WorkingFolder put there: "Game/System" with "../UserLogs/x.log" leaves Game, UserLogs,
        // x.log.
        const auto Take = [&Parts](const std::string& Path) {
            size_t Start = 0;
            while (Start <= Path.size())
            {
                // With no slash left, find answers npos and min turns it into the path's size; the
                // last part is still taken, and Start then passes the size and ends the loop.
                const size_t End = std::min(Path.find('/', Start), Path.size());
                const std::string Part = Path.substr(Start, End - Start);
                if (Part == "..")
                {
                    if (Parts.empty())
                        return false;
                    Parts.pop_back();
                }
                else if (!Part.empty() && Part != ".")
                    Parts.push_back(Part);
                Start = End + 1;
            }
            return true;
        };
        return Take(WorkingFolder) && Take(Name) && !Parts.empty();
    }
}

HIO2HostPeer::HIO2HostPeer(std::string InRoot, std::string InWorkingFolder)
    : Root(std::move(InRoot)), WorkingFolder(std::move(InWorkingFolder))
{
    // On failure RootFd stays negative and OpenFile refuses every name.
    RootFd = open(Root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

HIO2HostPeer::~HIO2HostPeer()
{
    // The server thread uses Files without a lock, so it must have ended before the descriptors
    // are closed.
    Stop();
    for (auto& Entry : Files)
        close(Entry.second);
    if (RootFd >= 0)
        close(RootFd);
}

void HIO2HostPeer::Start(int InFd)
{
    // Set before the thread starts, because Serve reads it at once.
    Fd = InFd;
    Server = std::thread([this] { Serve(); });
}

void HIO2HostPeer::Stop()
{
    // Shutdown wakes a thread blocked in recv. The descriptor is closed only after the join, so
    // its number cannot be reused while Serve still reads from it.
    if (Fd >= 0)
        shutdown(Fd, SHUT_RDWR);
    if (Server.joinable())
        Server.join();
    if (Fd >= 0)
        close(Fd);
    Fd = -1;
}

void HIO2HostPeer::Serve()
{
    FFrame Frame;
    while (ReceiveFrame(Fd, Frame))
    {
        if (Frame.Kind == FRAME_Write)
        {
            // ReceiveFrame has already checked that address plus length stays within the 0x2000
            // bytes of Memory.
            std::memcpy(Memory + Frame.Value, Frame.Payload.data(), Frame.Payload.size());
            continue;
        }
        if (Frame.Value == 1 && AnswerConnect)
        {
            // Held across both steps, so no line from another thread gets between the connect
            // answer and the held lines.
            std::lock_guard<std::mutex> Guard(SendLock);
            Ring(2);
            BecomeConnected();
        }
        else if (Frame.Value == 3)
            HandleRequest();
    }
}

void HIO2HostPeer::HandleRequest()
{
    // Read in place without a copy: only this thread writes Memory, and it takes no further frame
    // until the request is handled.
    const uint8_t* const Packet = Memory + ConsoleArea;
    const uint32_t Length = GetBE16(Packet);
    if (Length < HeaderSize || Length > PacketMax)
        return;
    {
        // The guard's block ends before the request is handled, since Reply locks SendLock again
        // through Post and the mutex is not recursive.
        std::lock_guard<std::mutex> Guard(SendLock);
        BecomeConnected();
    }
    const uint32_t Protocol = GetBE16(Packet + 4);
    if (Protocol == ProtoFile)
        HandleFileRequest(Packet, Length);
    else if (Protocol == ProtoKill)
    {
        // Set before the callback, so OnKill already sees it.
        Killed = true;
        if (OnKill)
            OnKill();
    }
}

void HIO2HostPeer::HandleFileRequest(const uint8_t* Packet, uint32_t Length)
{
    if (Length < 20)
        return;
    const uint32_t Command = GetBE32(Packet + 8);
    const uint32_t Number = GetBE32(Packet + 12);
    // The third word is the file handle for close, write and seek, but the open mode for open.
    const int32_t Handle = (int32_t)GetBE32(Packet + 16);
    const auto File = Files.find(Handle);
    const int Descriptor = File == Files.end() ? -1 : File->second;
    if (Command == CmdOpen && Length > 20)
    {
        // The name ends at its zero byte or, without one, at the end of the packet.
        const std::string Name((const char*)Packet + 20, strnlen((const char*)Packet + 20, Length - 20));
        const int32_t Opened = OpenFile(Name.c_str(), (uint32_t)Handle);
        Reply(Command, Number, Opened < 0 ? -1 : 0, Opened);
    }
    else if (Command == CmdClose)
    {
        const int Result = Descriptor < 0 ? -1 : close(Descriptor);
        if (Descriptor >= 0)
            Files.erase(File);
        Reply(Command, Number, Result == 0 ? 0 : -1, 0);
    }
    else if (Command == CmdWrite && Length >= 24)
    {
        const uint32_t Count = GetBE32(Packet + 20);
        // Length is at least 24 here, so the subtraction cannot wrap. A count larger than the data
        // present gets no reply.
        if (Count > Length - 24)
            return;
        const ssize_t Written = Descriptor < 0 ? -1 : write(Descriptor, Packet + 24, Count);
        Reply(Command, Number, Written < 0 ? -1 : 0, (int32_t)Written);
    }
    else if (Command == CmdSeek && Length >= 28)
    {
        const int32_t Offset = (int32_t)GetBE32(Packet + 20);
        const uint32_t Origin = GetBE32(Packet + 24);
        // Origins 0, 1 and 2 go straight to lseek as start, current position and end.
        const off_t Position = Descriptor < 0 || Origin > 2 ? -1 : lseek(Descriptor, Offset, (int)Origin);
        Reply(Command, Number, Position < 0 ? -1 : 0, (int32_t)Position);
    }
}

int32_t HIO2HostPeer::OpenFile(const char* RawName, uint32_t Mode)
{
    std::vector<std::string> Parts;
    if (RootFd < 0 || !ResolveName(RawName, WorkingFolder, Parts))
        return -1;
    // Folder by folder from the root, none of them a link.
    int Folder = RootFd;
    for (size_t i = 0; i + 1 < Parts.size(); i++)
    {
        // The result is not looked at, since the folder often exists already; the openat below
        // decides.
        if (Mode & 0x200)
            mkdirat(Folder, Parts[i].c_str(), 0755);
        // O_NOFOLLOW guards only the last part of a path, so each folder is opened by itself,
        // relative to the one before.
        const int Next = openat(Folder, Parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // Each folder on the way is closed once the next is tried, but RootFd must stay open for
        // later names.
        if (Folder != RootFd)
            close(Folder);
        if (Next < 0)
            return -1;
        Folder = Next;
    }
    int Flags = O_CLOEXEC | O_NOFOLLOW;
    const uint32_t Access = Mode & 3;
    // Mode 0x602 opens for writing, creates and truncates; a mode with neither access bit opens
    // for reading.
    Flags |= Access == 3 ? O_RDWR : Access == 2 ? O_WRONLY : O_RDONLY;
    if (Mode & 0x200)
        Flags |= O_CREAT;
    if (Mode & 0x400)
        Flags |= O_TRUNC;
    const int Descriptor = openat(Folder, Parts.back().c_str(), Flags, 0644);
    if (Folder != RootFd)
        close(Folder);
    if (Descriptor < 0)
        return -1;
    // Handles count up from 1 and are not reused after a close, so an old handle finds no file.
    const int32_t Handle = NextHandle++;
    Files[Handle] = Descriptor;
    return Handle;
}

void HIO2HostPeer::Reply(uint32_t Command, uint32_t Number, int32_t Result, int32_t Value)
{
    uint8_t Packet[24] = {};
    PutBE16(Packet, sizeof(Packet));
    PutBE16(Packet + 4, ProtoFile);
    Packet[6] = 2;
    Packet[7] = 1;
    // A reply carries the request's command plus one: open 0 is answered as 1, write 6 as 7.
    // Number goes back unchanged.
    PutBE32(Packet + 8, Command + 1);
    PutBE32(Packet + 12, Number);
    PutBE32(Packet + 16, (uint32_t)Result);
    PutBE32(Packet + 20, (uint32_t)Value);
    Post(Packet, sizeof(Packet));
}

void HIO2HostPeer::Post(const uint8_t* Packet, uint32_t Length)
{
    std::lock_guard<std::mutex> Guard(SendLock);
    PostHeld(Packet, Length);
}

void HIO2HostPeer::PostHeld(const uint8_t* Packet, uint32_t Length)
{
    if (Fd < 0)
        return;
    // The packet goes before the mail, so it is in the console's view when the mail arrives.
    SendFrame(Fd, FRAME_Write, 0, Packet, Length);
    Ring(3);
}

void HIO2HostPeer::Ring(uint32_t Mail)
{
    // Counts only mails that were really sent, as a waiter on MailsSent would otherwise wait for
    // one that cannot come.
    if (SendFrame(Fd, FRAME_Mail, Mail, nullptr, 0))
        Mails++;
}

void HIO2HostPeer::BecomeConnected()
{
    // SendLine tests this under the same lock, so a line is either in HeldLines before the loop or
    // posted after it, and the order holds.
    Connected = true;
    for (const std::vector<uint8_t>& Line : HeldLines)
        PostHeld(Line.data(), (uint32_t)Line.size());
    HeldLines.clear();
}

void HIO2HostPeer::SendLine(const std::string& Text)
{
    // 8 header bytes and 4 that stay zero come before the text: a 3-character line makes a 15-byte
    // packet.
    std::vector<uint8_t> Packet(12 + Text.size());
    PutBE16(Packet.data(), (uint32_t)Packet.size());
    PutBE16(Packet.data() + 4, ProtoTty);
    Packet[6] = 2;
    Packet[7] = 1;
    std::memcpy(Packet.data() + 12, Text.data(), Text.size());
    // Text longer than 8,180 bytes is dropped whole.
    if (Packet.size() > HIO2_MEMORY_SIZE)
        return;
    std::lock_guard<std::mutex> Guard(SendLock);
    if (Connected)
        PostHeld(Packet.data(), (uint32_t)Packet.size());
    else
        HeldLines.push_back(std::move(Packet));
}

void HIO2HostPeer::SendPacket(const std::vector<uint8_t>& Packet)
{
    // Unlike a line, the packet is not held back until the console has connected.
    if (Packet.size() <= HIO2_MEMORY_SIZE)
        Post(Packet.data(), (uint32_t)Packet.size());
}

void HIO2TestAttachPeer(HIO2HostPeer& Peer)
{
    int Pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, Pair) != 0)
        return;
    HIO2TestSetNextLink(Pair[0]);
    Peer.Start(Pair[1]);
}
