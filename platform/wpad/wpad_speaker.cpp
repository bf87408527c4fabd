/*=============================================================================
    wpad_speaker.cpp: the sound packets sent to the remotes' speakers, kept
    for tests. Packets may come from an alarm at interrupt level while a
    test reads them, hence the lock.
=============================================================================*/
#include "wpad/wpad_test.h"

#include <mutex>

namespace
{
std::mutex GPacketLock;
std::vector<std::vector<uint8_t>> GPackets[WPAD_MAX_CONTROLLERS];
} // namespace

int32_t WPADSendStreamData(int32_t Channel, const void* Data, uint16_t Length)
{
    if (Channel < 0 || Channel >= WPAD_MAX_CONTROLLERS)
        return WPAD_ERR_NO_CONTROLLER;
    if (!Data || Length == 0 || Length > WPAD_STREAM_DATA_MAX || !WPADIsSpeakerEnabled(Channel))
        return WPAD_ERR_TRANSFER;
    const uint8_t* Bytes = (const uint8_t*)Data;
    std::lock_guard<std::mutex> Guard(GPacketLock);
    GPackets[Channel].emplace_back(Bytes, Bytes + Length);
    return WPAD_ERR_NONE;
}

std::vector<std::vector<uint8_t>> WPADTestTakeSpeakerPackets(int32_t Channel)
{
    std::vector<std::vector<uint8_t>> Taken;
    if (Channel < 0 || Channel >= WPAD_MAX_CONTROLLERS)
        return Taken;
    std::lock_guard<std::mutex> Guard(GPacketLock);
    Taken.swap(GPackets[Channel]);
    return Taken;
}
