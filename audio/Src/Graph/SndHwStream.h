/*=============================================================================
    SndHwStream.h: hardware stream tools. A mono tool chain plays on a DSP
    voice of its own instead of the software mix: the chain is pulled in
    chunks of 1024 bytes, each copied into an 8192-byte ring in audio memory
    over which the voice loops.

    - `CHWStreamTool` is the portable part (connection, the pull loop, the
      handling of results); `CHWStreamToolGC` binds it to a DSP voice and
      its ring.
    - Only whole chunks the voice has already played are refilled, so the
      writer never overtakes the player. After its chain ends the tool
      writes silence until the renderer removes it.
    - The renderer creates, lists, services and removes these tools on the
      stream-buffer thread under the tool section.
=============================================================================*/
#pragma once

#include <cstdint>

#include "SndParam.h"
#include "SndTool.h"

struct _tdstSampleVoice;

enum { HWSTREAM_PRIMING = 0, HWSTREAM_PLAYING = 1, HWSTREAM_STOPPED = 3 };

class CHWStreamTool
{
public:
    static void* operator new(size_t Size) noexcept { return SND_fn_pvMallocSnd((uint32_t)Size); }
    static void  operator delete(void* Block) noexcept { if (Block) SND_fn_vFreeSnd(Block); }

    CHWStreamTool() {}
    virtual ~CHWStreamTool() {}

    virtual bool PrepareBufferParam(_SoundParam* Param) = 0;
    virtual uint32_t GetNbGetData() = 0;
    virtual bool CreateAllBuffers(uint32_t Argument) = 0;
    virtual bool PlayHWStreamTool() = 0;
    virtual void SetToolDataBuffer(_SND_tdstToolBufferSample& Request) = 0;
    virtual bool CopyToolDataBufferInHWBuffer() = 0;
    virtual bool LockBuffer() { return true; }
    virtual bool UnLockBuffer() { return true; }
    virtual uint32_t GetInitialNbGetData() { return 1; }

    // The chain's last tool; its output must be 16-bit PCM of 1 or 2 channels.
    intptr_t ConnectToolPath(CTool* Tool, _tdstBlockResourceMem* Resource, int32_t Value, uint32_t Argument);
    // One servicing pass; false on failure.
    bool Process();

    uint32_t GetState() const { return m_ulState; }
    void SetState(uint32_t State) { m_ulState = State; }
    uint32_t GetBytesWritten() const { return m_ulByteCounter; }

protected:
    uint32_t m_ulBits = 0;
    uint32_t m_ulChannels = 0;
    uint32_t m_ulFrequency = 0;
    CTool*   m_pTool = nullptr;
    _tdstBlockResourceMem* m_pResource = nullptr;
    uint32_t m_ulByteCounter = 0;
    uint32_t m_ulChunkBytes = 0;
    uint32_t m_ulBytesPerFrame = 0;
    float    m_fBytesPerMs = 0.0f;
    uint32_t m_ulState = HWSTREAM_STOPPED;
    int32_t  m_lValue = 0;
};

class CHWStreamToolGC : public CHWStreamTool
{
public:
    enum { CHUNK_BYTES = 1024, RING_BYTES = 8192, PRIMING_CHUNKS = 3 };

    ~CHWStreamToolGC() override;

    bool PrepareBufferParam(_SoundParam*) override { return false; }
    uint32_t GetNbGetData() override;
    bool CreateAllBuffers(uint32_t Argument) override;
    bool PlayHWStreamTool() override;
    void SetToolDataBuffer(_SND_tdstToolBufferSample& Request) override;
    bool CopyToolDataBufferInHWBuffer() override;
    bool LockBuffer() override { return m_pVoice != nullptr; }
    bool UnLockBuffer() override { return m_pVoice != nullptr; }
    uint32_t GetInitialNbGetData() override { return PRIMING_CHUNKS; }

    bool SetParam(_SoundParam* Param, _tdePositionFormat Format);
    // Stops the voice and silences its whole ring; the renderer removes the tool next.
    void StopVoice();
    void SetResource(_tdstBlockResourceMem* Resource) { m_pResource = Resource; }
    _tdstSampleVoice* GetVoice() const { return m_pVoice; }
    uint32_t GetWritePos() const { return m_ulWritePos; }

private:
    _tdstSampleVoice* m_pVoice = nullptr;
    uint8_t* m_pTransfer = nullptr;      // one chunk, 32-byte aligned inside the allocation
    void*    m_pTransferRaw = nullptr;
    uint32_t m_ulWritePos = 0;           // physical address inside the ring
};
