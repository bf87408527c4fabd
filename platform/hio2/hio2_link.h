/*=============================================================================
    hio2_link.h: the frames that carry the host interface over a stream
    socket, shared by the console side (hio2.cpp) and the host peer.

    A frame is 8 bytes, big-endian, then its payload: byte 0 the kind
    (1 a mailbox value, 2 bytes written into the other side's memory),
    byte 1 zero, bytes 2-3 the payload length, bytes 4-7 the mailbox value
    or the memory address. A mailbox frame has no payload; a memory frame
    stays inside HIO2_MEMORY_SIZE. A frame that breaks these rules ends the
    link.
=============================================================================*/
#pragma once

#include <cstdint>
#include <vector>

namespace hio2link
{
    enum EFrameKind : uint8_t { FRAME_Mail = 1, FRAME_Write = 2 };
    enum { FrameHeaderSize = 8 };

    struct FFrame
    {
        uint8_t              Kind = 0;
        uint32_t             Value = 0;     // mailbox value or address
        std::vector<uint8_t> Payload;
    };

    inline void PutBE16(uint8_t* P, uint32_t V) { P[0] = (uint8_t)(V >> 8); P[1] = (uint8_t)V; }
    inline void PutBE32(uint8_t* P, uint32_t V)
    {
        P[0] = (uint8_t)(V >> 24); P[1] = (uint8_t)(V >> 16); P[2] = (uint8_t)(V >> 8); P[3] = (uint8_t)V;
    }
    inline uint32_t GetBE16(const uint8_t* P) { return ((uint32_t)P[0] << 8) | P[1]; }
    inline uint32_t GetBE32(const uint8_t* P)
    {
        return ((uint32_t)P[0] << 24) | ((uint32_t)P[1] << 16) | ((uint32_t)P[2] << 8) | P[3];
    }

    // Sends one frame whole; false when the link is gone.
    bool SendFrame(int Fd, uint8_t Kind, uint32_t Value, const void* Payload, uint32_t Length);
    // Receives one frame; false at the end of the link or on a frame that breaks the rules.
    bool ReceiveFrame(int Fd, FFrame& Out);
    // True when the process at the other end of the Unix socket runs as this user.
    bool PeerIsSameUser(int Fd);
}
