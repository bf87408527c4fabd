/*=============================================================================
    SndSource.cpp: the source factory and the memory source.
=============================================================================*/
#include "AudioPrivate.h"

// Serves a sound's bytes from memory already loaded and picks between this source and the
// streaming one. Create_Source chooses by format kind, and Destroy_Source goes through the destroy
// function each source carries, so callers needn't know which they hold. SetResource must succeed
// before bytes are read, and it keeps the data pointer without copying, so the data must outlive
// the source. GetDataByte then copies blocks from the current position, warns once near the end
// and finishes.
class SMemory : public CSource
{
public:
    SMemory() : CSource(Destroy_SMemory) {}

    bool PreSetResource(const _SND_tdstToolSourceFormat&) override { return true; }

    bool SetResource(const _SND_tdstToolSourceFormat& Format, const CObjectReference<_tdstBlockResourceMem>&) override
    {
        Reset();
        if (!Format.pData)
            return false;
        m_stFormat = Format;
        m_stOutputFormat.ulKind = TOOL_FORMAT_ENCODED;
        m_ulPosition = 0;
        m_bImminentReported = 0;
        m_ulThreshold = (uint32_t)SND_fn_rMulRealRealSnd(0x8000, (SndReal)Format.ulSourceWord);
        return true;
    }

    void SetPosByte(uint32_t Position) override
    {
        static const uint32_t SLACK_PAST_END = 500;
        // For a length of 1000, position 1000 is accepted and the next read ends with no bytes;
        // 1001 to 1500 are pulled back to 1000, and 1501 is reported and leaves the position
        // alone.
        if (Position <= m_stFormat.ulLengthBytes)
        {
            m_ulPosition = Position;
            m_ulState = TOOL_RUNNING;               // a finished source plays again
        }
        else if (Position - m_stFormat.ulLengthBytes <= SLACK_PAST_END)
            m_ulPosition = m_stFormat.ulLengthBytes;
        else
            SND_fn_vDisplayError(0, "");
    }

    int32_t GetPosByte(void*) override { return m_ulState == TOOL_FINISHED ? -0x20000 : (int32_t)m_ulPosition; }

    int32_t GetDataByte(_SND_tdstToolBufferByte* Buffer, uint32_t* Count, void*, int32_t) override
    {
        *Count = 0;
        if (m_ulState == TOOL_PAUSED)
            return C_PAUSED;
        if (m_ulState == TOOL_FINISHED)
            return C_STOPPED;
        if (m_ulState != TOOL_RUNNING)
            return C_ERROR;
        const uint32_t Length = m_stFormat.ulLengthBytes;
        const uint32_t Request = Buffer->ulBytes;
        // Guards the unsigned subtraction, which would wrap to a huge count if the position were
        // past the end.
        const uint32_t Left = m_ulPosition < Length ? Length - m_ulPosition : 0;
        const uint32_t Given = Request < Left ? Request : Left;
        memcpy(Buffer->pData, (const uint8_t*)m_stFormat.pData + m_ulPosition, Given);
        m_ulPosition += Given;
        *Count = Given;
        // A read that reaches the end exactly finishes at once, with its full count. With 1000
        // bytes and requests of 400, the calls give 400, 400, then 200 with the end code, so the
        // count must be used even then.
        if (Given == Request && m_ulPosition < Length)
        {
            if (m_bImminentReported || Length - m_ulPosition > m_ulThreshold)
                return C_OK;
            m_bImminentReported = 1;
            return C_IMMINENT_END_OF_STREAM;
        }
        m_ulState = TOOL_FINISHED;
        return C_END_OF_STREAM;
    }

private:
    uint32_t m_ulPosition = 0;
    _SND_tdstToolSourceFormat m_stFormat = {};
    int32_t  m_bImminentReported = 0;
    uint32_t m_ulThreshold = 0;
};

int32_t Create_SMemory(CSource** Out, const _SND_tdstToolSourceFormat& Format, const CObjectReference<_tdstBlockResourceMem>& Resource)
{
    return CreateReadyTool<CSource, SMemory>(Out, [&](SMemory& Source) {
        Source.SetResourceRef(Resource);
        return Source.SetResource(Format, Resource);
    });
}

void Destroy_SMemory(CSource** Source) { DestroyTool(Source); }

int32_t Create_Source(CSource** Out, const _SND_tdstToolSourceFormat& Format, const CObjectReference<_tdstBlockResourceMem>& Resource)
{
    // Kind 0 is the memory source; every other kind is streamed.
    return Format.ulKind == 0 ? Create_SMemory(Out, Format, Resource) : Create_SStream(Out, Format, Resource);
}

void Destroy_Source(CSource** Source)
{
    // Null and already cleared pointers are accepted.
    if (Source && *Source)
        (*Source)->m_pfnDestroy(Source);
}

bool SND_fn_bInitSourceModule()
{
    return SND_fn_bInitSourceStreamingModule();
}

void SND_fn_vDesInitSourceModule()
{
    SND_fn_vDesInitSourceStreamingModule();
}
