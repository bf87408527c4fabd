/*=============================================================================
    hio2_peer.h: the development host's side of the host interface, for
    tests and the HostPeer tool.

    HIO2HostPeer serves one link on its own thread and speaks the console's
    host packets (8-byte big-endian header: length, 0, protocol, source,
    destination):
    - mailbox 1 (connect) is answered with mailbox 2, unless the peer is
      told to stay silent; Connected tells it was, or that a request came;
    - mailbox 3 with a file request (protocol 0x120) at offset 0x200: open,
      close, write and seek on files inside Root, answered with a reply at
      offset 0 and mailbox 3. Open modes: bit 0 read, bit 1 write, 0x200
      create, 0x400 truncate.
    - A name is the console's relative path from its working folder, a
      folder inside Root (WorkingFolder; Root itself when empty), as every
      engine path from the disc's System folder is ("../UserLogs/x.log").
      It resolves lexically: back-slashes count as slashes, "." parts go,
      a ".." part takes the folder before it away. A name that is empty,
      absolute, names no file or climbs above Root is refused. Links are
      not followed, at any part; the folders a created file needs inside
      Root are made.
    - a kill (protocol 0xE000) sets Killed and runs OnKill.
    - SendLine and SendPacket put a packet at offset 0 and ring mailbox 3.
      MailsSent counts every mail the peer rang, connect answers included:
      once the console's link to this peer has handled that many
      (HIO2TestWaitForMails), it has taken every packet sent before,
      whatever the timing.
      The console's link takes no line before its connect is answered, so
      SendLine holds lines until then and sends them, in order, first; a
      caller may type a line as soon as the peer starts.
    Requests shorter than their header says or longer than 7,680 bytes are
    dropped without a reply.
=============================================================================*/
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class HIO2HostPeer
{
public:
    explicit HIO2HostPeer(std::string InRoot, std::string InWorkingFolder = "");
    ~HIO2HostPeer();
    HIO2HostPeer(const HIO2HostPeer&) = delete;
    HIO2HostPeer& operator=(const HIO2HostPeer&) = delete;

    // Serves the link on Fd (owned from now on) until it ends or Stop.
    void Start(int Fd);
    void Stop();

    // Host console text as typed (a line ends with a carriage return).
    void SendLine(const std::string& Text);
    // Any packet, header included, as the host would write it.
    void SendPacket(const std::vector<uint8_t>& Packet);

    uint64_t MailsSent() const { return Mails.load(); }

    bool AnswerConnect = true;
    std::function<void()> OnKill;
    std::atomic<bool> Killed{false};
    std::atomic<bool> Connected{false};     // a connect answered or a request served

private:
    void Serve();
    void HandleRequest();
    void HandleFileRequest(const uint8_t* Packet, uint32_t Length);
    int32_t OpenFile(const char* Name, uint32_t Mode);
    void Reply(uint32_t Command, uint32_t Number, int32_t Result, int32_t Value);
    void Post(const uint8_t* Packet, uint32_t Length);
    // With SendLock held.
    void PostHeld(const uint8_t* Packet, uint32_t Length);
    void Ring(uint32_t Mail);
    void BecomeConnected();

    std::string      Root;
    std::string      WorkingFolder;
    int              RootFd = -1;
    int              Fd = -1;
    std::thread      Server;
    std::mutex       SendLock;
    std::vector<std::vector<uint8_t>> HeldLines;    // typed before Connected
    uint8_t          Memory[0x2000] = {};   // the host's view: the console's requests land here
    std::map<int32_t, int> Files;           // host handle → descriptor
    int32_t          NextHandle = 1;
    std::atomic<uint64_t> Mails{0};
};

// Gives one end of a new socket pair to the console's next HIO2Open and
// the other to Peer.
void HIO2TestAttachPeer(HIO2HostPeer& Peer);
// The descriptor the console's next HIO2Open uses instead of ASHGROVE_HIO2.
void HIO2TestSetNextLink(int Fd);
// Waits until the console's link has handled Count mails from the host since
// it was opened (each one's receive callback returned): true then, false
// when the link's thread ended first.
bool HIO2TestWaitForMails(uint64_t Count);
