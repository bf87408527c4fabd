/*=============================================================================
    hio2.h: the console's host interface (a development host reached through
    an adapter): one shared memory and one mailbox in each direction.

    - The stand-in carries both over a Unix stream socket to a host peer
      (hio2_peer.h): in the same process for tests, or the HostPeer tool on
      an owner-only socket named by ASHGROVE_HIO2. A peer running as another
      user is refused. Nothing listens on a network.
    - HIO2Write puts bytes into the host's view of the memory, HIO2Read takes
      them from the console's view, which only the host writes; mailbox
      values go the same two ways. Messages arrive in the order they were
      sent, so the host's packet is in place before its mailbox value.
    - The receive callback runs on the link's own thread (the stand-in's
      interrupt level) once per mailbox value from the host; the disconnect
      callback once when the host goes away.
    - One device always exists; without a peer nothing answers.
=============================================================================*/
#pragma once

#include <cstdint>

typedef int32_t HIO2Handle;
enum HIO2DeviceType : int32_t
{
    HIO2_DEVICE_INVALID = -1,
    HIO2_DEVICE_USB     = 0,
};
enum { HIO2_INVALID_HANDLE = -1, HIO2_MEMORY_SIZE = 0x2000 };

// Status bits of HIO2ReadStatus.
enum { HIO2_STATUS_RX = 0x1, HIO2_STATUS_CONNECTED = 0x2 };

// Error numbers of HIO2GetLastError.
enum HIO2Error : int32_t
{
    HIO2_ERROR_NONE = 0,
    HIO2_ERROR_NOT_INITIALIZED = 1,
    HIO2_ERROR_INVALID_HANDLE = 2,
    HIO2_ERROR_ALREADY_OPEN = 3,
    HIO2_ERROR_OUT_OF_RANGE = 4,
    HIO2_ERROR_LINK = 5,
};

typedef int32_t (*HIO2EnumCallback)(HIO2DeviceType Type);
typedef void    (*HIO2ReceiveCallback)(HIO2Handle Handle);
typedef void    (*HIO2DisconnectCallback)(HIO2Handle Handle);

int32_t    HIO2Init(void);
// Calls Callback for each device until it answers 0; 1 when the walk ended.
int32_t    HIO2EnumDevices(HIO2EnumCallback Callback);
HIO2Handle HIO2Open(HIO2DeviceType Type, HIO2ReceiveCallback Receive, HIO2DisconnectCallback Disconnect);
int32_t    HIO2Close(HIO2Handle Handle);
int32_t    HIO2ReadMailbox(HIO2Handle Handle, uint32_t* Mail);
int32_t    HIO2WriteMailbox(HIO2Handle Handle, uint32_t Mail);
// Address and Size must stay inside the HIO2_MEMORY_SIZE bytes.
int32_t    HIO2Read(HIO2Handle Handle, uint32_t Address, void* Buffer, int32_t Size);
int32_t    HIO2Write(HIO2Handle Handle, uint32_t Address, const void* Buffer, int32_t Size);
int32_t    HIO2ReadStatus(HIO2Handle Handle, uint32_t* Status);
int32_t    HIO2GetLastError(void);
