/*=============================================================================
    SndTool.h: the voice graph's tools: formats, buffers, result codes and the
    tool base class.

    The graph is pulled: a tool asked for frames asks its children in turn.
    Every pull answers a result code and writes the number of frames (bytes)
    delivered through its count pointer. A tool never owns its children; the
    path that built the tools destroys them. Tools allocate through the
    engine's memory layer (their class operators).
=============================================================================*/
#pragma once

#include <cstddef>
#include <cstdint>

#include "SndProject.h"

enum
{
    C_ERROR = -1,
    C_OK = 0,
    C_PAUSED = 1,
    C_STOPPED = 2,
    C_SILENCE = 3,
    C_END_OF_STREAM = 4,
    C_IMMINENT_END_OF_STREAM = 5,
    C_PARTIAL_DATA = 6,
    C_END_OF_STREAM_SILENCE = 7,
    C_IMMINENT_END_OF_STREAM_SILENCE = 8,
};

enum { TOOL_RUNNING = 0, TOOL_PAUSED = 1, TOOL_FINISHED = 2 };
enum { TOOL_FORMAT_PCM = 1, TOOL_FORMAT_ENCODED = 2 };

struct _SND_tdstToolFormat
{
    uint32_t ulKind;           // 1 linear PCM, 2 encoded bytes from a source
    uint32_t ulBits;
    uint32_t ulChannels;
    uint32_t ulFrequency;
    bool operator==(const _SND_tdstToolFormat& O) const
    {
        return ulKind == O.ulKind && ulBits == O.ulBits && ulChannels == O.ulChannels && ulFrequency == O.ulFrequency;
    }
};

struct _SND_tdstToolBufferSample { uint32_t ulFrames; int16_t* psData; };
struct _SND_tdstToolBufferByte   { uint32_t ulBytes;  void* pData; };

// Where a source finds its resource's bytes.
struct _SND_tdstToolSourceFormat
{
    uint32_t    ulKind;            // 0 memory, anything else a stream
    const void* pData;             // the bytes, or the stream file name
    uint32_t    ulOffset;          // in the stream file
    uint32_t    ulSourceWord;      // size hint of a stream; twice a memory source's warning distance
    uint32_t    ulLengthBytes;
    uint32_t    ulLengthFrames;
};

class CTool
{
public:
    static void* operator new(size_t Size) noexcept { return SND_fn_pvMallocSnd((uint32_t)Size); }
    static void  operator delete(void* Block) noexcept { if (Block) SND_fn_vFreeSnd(Block); }

    CTool() : m_ulState(TOOL_RUNNING), m_ulNbChild(0), m_stOutputFormat() {}
    virtual ~CTool() {}

    virtual int32_t AddChild(CTool* Child) = 0;
    virtual bool ChangeChild(CTool* Child, int32_t Id) = 0;
    virtual bool RemoveChild(int32_t Id) = 0;
    virtual bool IsInputFormatValid(const _SND_tdstToolFormat& Format) const = 0;
    virtual bool IsOutputFormatValid(const _SND_tdstToolFormat& Format) const
    {
        return Format.ulKind != 0 && Format.ulBits == 16 && (Format.ulChannels == 1 || Format.ulChannels == 2);
    }
    virtual bool SetOutputFormat(const _SND_tdstToolFormat& Format)
    {
        if (!IsOutputFormatValid(Format))
            return false;
        m_stOutputFormat = Format;
        return true;
    }
    virtual void SetVolFade(SndReal) {}
    virtual void SetPosByte(uint32_t) {}
    virtual int32_t GetPosByte(void*) { return -65536; }
    virtual void SetPos(SndReal) {}
    virtual float GetPos() const { return -1.0f; }
    virtual SndReal GetLatency() { return 0; }
    virtual void Pause() { if (m_ulState == TOOL_RUNNING) m_ulState = TOOL_PAUSED; }
    virtual void Resume() { if (m_ulState == TOOL_PAUSED) m_ulState = TOOL_RUNNING; }
    virtual bool IsDone() const { return m_ulState == TOOL_FINISHED; }
    virtual int32_t GetDataByte(_SND_tdstToolBufferByte*, uint32_t*, void*, int32_t) { return C_ERROR; }
    virtual int32_t GetDataSample(_SND_tdstToolBufferSample*, uint32_t*, void*) { return C_ERROR; }
    virtual void Reset() { m_ulState = TOOL_RUNNING; }

    const _SND_tdstToolFormat& GetOutputFormat() const { return m_stOutputFormat; }
    uint32_t GetState() const { return m_ulState; }
    void SetResourceRef(const CObjectReference<_tdstBlockResourceMem>& Resource) { m_oResource = Resource; }

protected:
    CObjectReference<_tdstBlockResourceMem> m_oResource;
    uint32_t m_ulState;
    uint32_t m_ulNbChild;
    _SND_tdstToolFormat m_stOutputFormat;
};

/*-----------------------------------------------------------------------------
    Tools of one child (id 0): faders, pitch shifters, volume/pan, decoders,
    the multitrack reader.
-----------------------------------------------------------------------------*/

class CSingleChildTool : public CTool
{
public:
    // Takes a child of a valid format while there is none.
    int32_t AddChild(CTool* Child) override
    {
        if (!CanTakeChild(Child))
            return -1;
        TakeChild(Child);
        return 0;
    }
    bool RemoveChild(int32_t Id) override
    {
        if (Id != 0 || !m_pChild)
            return false;
        m_pChild = nullptr;
        m_ulNbChild = 0;
        return true;
    }
    // Child replaces the one there, and that one comes back when Child is refused.
    bool ChangeChild(CTool* Child, int32_t Id) override
    {
        CTool* const Old = m_pChild;
        RemoveChild(Id);
        if (AddChild(Child) >= 0)
            return true;
        if (Old)
            AddChild(Old);
        return false;
    }

protected:
    bool CanTakeChild(CTool* Child) const
    {
        return !m_pChild && Child && IsInputFormatValid(Child->GetOutputFormat());
    }
    void TakeChild(CTool* Child)
    {
        m_pChild = Child;
        m_ulNbChild = 1;
    }
    // What a pull answers before asking the child: C_STOPPED once finished,
    // C_PAUSED while paused, C_ERROR without a child; C_OK when it may go on.
    int32_t PullState(uint32_t* Count) const
    {
        *Count = 0;
        if (m_ulState == TOOL_FINISHED)
            return C_STOPPED;
        if (m_ulState == TOOL_PAUSED)
            return C_PAUSED;
        return m_pChild ? C_OK : C_ERROR;
    }

    CTool* m_pChild = nullptr;
};

/*-----------------------------------------------------------------------------
    Sources: the leaves, delivering a resource's encoded bytes.
-----------------------------------------------------------------------------*/

class CSource : public CTool
{
public:
    typedef void (*FDestroy)(CSource**);

    explicit CSource(FDestroy Destroy) : m_pfnDestroy(Destroy) { m_stOutputFormat.ulKind = TOOL_FORMAT_ENCODED; }
    virtual bool PreSetResource(const _SND_tdstToolSourceFormat& Format) = 0;
    virtual bool SetResource(const _SND_tdstToolSourceFormat& Format, const CObjectReference<_tdstBlockResourceMem>& Resource) = 0;

    int32_t AddChild(CTool*) override { return -1; }
    bool ChangeChild(CTool*, int32_t) override { return false; }
    bool RemoveChild(int32_t) override { return false; }
    bool IsInputFormatValid(const _SND_tdstToolFormat&) const override { return false; }

    FDestroy m_pfnDestroy;
};

bool SND_fn_bInitSourceModule();
void SND_fn_vDesInitSourceModule();
bool SND_fn_bInitSourceStreamingModule();
void SND_fn_vDesInitSourceStreamingModule();
int32_t Create_Source(CSource** Out, const _SND_tdstToolSourceFormat& Format, const CObjectReference<_tdstBlockResourceMem>& Resource);
void Destroy_Source(CSource** Source);
int32_t Create_SMemory(CSource** Out, const _SND_tdstToolSourceFormat& Format, const CObjectReference<_tdstBlockResourceMem>& Resource);
void Destroy_SMemory(CSource** Source);
int32_t Create_SStream(CSource** Out, const _SND_tdstToolSourceFormat& Format, const CObjectReference<_tdstBlockResourceMem>& Resource);
void Destroy_SStream(CSource** Source);
// Streamed sources counting against the configured number of streams.
uint32_t SND_fn_ulGetNbActiveSStreams();
