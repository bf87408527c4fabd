/*=============================================================================
    hio2_link.cpp: sending and receiving the link's frames.
=============================================================================*/
#include "hio2/hio2_link.h"
#include "hio2/hio2.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace hio2link
{
    namespace
    {
        // Moves all Length bytes with Io (send or receive), again after an
        // interruption; false when the peer is gone or the socket fails.
        template <typename TByte, typename TIo> bool MoveAll(TByte* Data, size_t Length, TIo Io)
        {
            while (Length)
            {
                const ssize_t Moved = Io(Data, Length);
                // A signal that arrives before any byte has moved is no failure, so the same call
                // is made again.
                if (Moved < 0 && errno == EINTR)
                    continue;
                // Length is never 0 here, so a recv of 0 means the peer closed its end.
                if (Moved <= 0)
                    return false;
                // A stream socket may move fewer bytes than asked: an 8-byte header can come as 3
                // bytes and then 5.
                Data += Moved;
                Length -= (size_t)Moved;
            }
            return true;
        }

        bool WriteAll(int Fd, const uint8_t* Data, size_t Length)
        {
            // With MSG_NOSIGNAL a send to a closed peer fails with an error instead of raising
            // SIGPIPE, which by default ends the process.
            return MoveAll(Data, Length, [Fd](const uint8_t* At, size_t Left) { return send(Fd, At, Left, MSG_NOSIGNAL); });
        }

        bool ReadAll(int Fd, uint8_t* Data, size_t Length)
        {
            return MoveAll(Data, Length, [Fd](uint8_t* At, size_t Left) { return recv(Fd, At, Left, 0); });
        }
    }

    bool SendFrame(int Fd, uint8_t Kind, uint32_t Value, const void* Payload, uint32_t Length)
    {
        // Keeps the copy inside Frame and the length inside its 16-bit field.
        if (Length > HIO2_MEMORY_SIZE)
            return false;
        uint8_t Frame[(int)FrameHeaderSize + (int)HIO2_MEMORY_SIZE];
        Frame[0] = Kind;
        Frame[1] = 0;
        PutBE16(Frame + 2, Length);
        PutBE32(Frame + 4, Value);
        for (uint32_t i = 0; i < Length; i++)
            Frame[FrameHeaderSize + i] = ((const uint8_t*)Payload)[i];
        return WriteAll(Fd, Frame, FrameHeaderSize + Length);
    }

    bool ReceiveFrame(int Fd, FFrame& Out)
    {
        uint8_t Header[FrameHeaderSize];
        if (!ReadAll(Fd, Header, sizeof(Header)))
            return false;
        Out.Kind = Header[0];
        Out.Value = GetBE32(Header + 4);
        const uint32_t Length = GetBE16(Header + 2);
        if (Out.Kind == FRAME_Mail)
        {
            Out.Payload.clear();
            // A length here is refused with its payload unread, which leaves the stream out of
            // step; the caller must stop reading after false.
            return Length == 0;
        }
        // Value is checked first so that the subtraction cannot wrap. Address 0x1F00 leaves room
        // for 0x100 bytes, address 0x2000 for none.
        if (Out.Kind != FRAME_Write || Out.Value > HIO2_MEMORY_SIZE || Length > HIO2_MEMORY_SIZE - Out.Value)
            return false;
        Out.Payload.resize(Length);
        return ReadAll(Fd, Out.Payload.data(), Length);
    }

    bool PeerIsSameUser(int Fd)
    {
        struct ucred Cred{};
        socklen_t Size = sizeof(Cred);
        // When the credentials cannot be read, the peer counts as another user.
        if (getsockopt(Fd, SOL_SOCKET, SO_PEERCRED, &Cred, &Size) != 0)
            return false;
        return Cred.uid == getuid();
    }
}
