/*=============================================================================
    SndSourceStream.cpp: the streaming source.
=============================================================================*/
#include "AudioPrivate.h"

// Feeds the encoded bytes of a file on disc to the tool that pulls them, and limits how many
// sources may read from disc at once. PreSetResource opens the file as the current stream and
// takes a slot, then GetDataByte reads from it. Once the disc reading is done, ReadCurrent moves
// the stream to the draining handle and gives the slot back, so PreSetResource can open the next
// stream while the buffered bytes still go out. Draining bytes are delivered before those of the
// current stream.
static uint32_t gs_ulNbActiveSStreams = 0;

uint32_t SND_fn_ulGetNbActiveSStreams() { return gs_ulNbActiveSStreams; }

bool SND_fn_bInitSourceStreamingModule() { return SND_fn_bInitStreamAsyncSnd(SND_fn_ulGetNumberOfStreams()); }
void SND_fn_vDesInitSourceStreamingModule() { SND_fn_vDesInitStreamAsyncSnd(); }

class SStream : public CSource
{
public:
    // The base keeps Destroy_SStream as a pointer, so code that holds just a CSource can destroy
    // it with the matching function.
    SStream() : CSource(Destroy_SStream) {}

    // Either handle may still be open here, or both, when the source is destroyed between a
    // handover and the end of draining.
    ~SStream() override
    {
        CloseStream(m_hCurrent);
        CloseStream(m_hDraining);
        RemoveStream();
    }

    bool PreSetResource(const _SND_tdstToolSourceFormat& Format) override
    {
        // The limit is tested before anything is opened, so a refusal leaves no stream to close.
        if (gs_ulNbActiveSStreams >= SND_fn_ulGetNumberOfStreams())
        {
            SND_fn_vDisplayError(8, "Too Many Streaming ::SStream");
            return false;
        }
        const char* Name = (const char*)Format.pData;
        // Names longer than 255 characters are cut, and a null name becomes an empty string.
        snprintf(m_szName, sizeof(m_szName), "%s", Name ? Name : "");
        char Path[256];
        SND_fn_vResolveFileName(m_szName, Path, sizeof(Path));
        void* Stream = SND_fn_hCreateStreamAsyncSnd(Path, (int32_t)Format.ulSourceWord);
        if (Stream == SND_INVALID_FILE)
            return false;
        m_hCurrent = Stream;
        // A multitrack stream gives no length: it runs to the end of its file.
        uint32_t Length = Format.ulLengthBytes;
        // With a file of 1000 bytes and an offset of 200 the length becomes 800. An offset past
        // the end gives 0 instead of wrapping round.
        if (Length == 0)
        {
            const uint32_t File = SND_fn_ulGetStreamFileLengthSnd(Stream);
            Length = File > Format.ulOffset ? File - Format.ulOffset : 0;
        }
        SND_fn_vStartStreamAsyncSnd(Stream, Format.ulOffset, Length);
        m_ulCurrentLength = m_ulCurrentRemaining = Length;
        // Counted only once the stream is open. m_bCounted remembers that this object holds a
        // slot, so RemoveStream gives it back once.
        gs_ulNbActiveSStreams++;
        m_bCounted = 1;
        return true;
    }

    // Opens nothing itself: it succeeds only if PreSetResource has already left a current stream
    // open.
    bool SetResource(const _SND_tdstToolSourceFormat&, const CObjectReference<_tdstBlockResourceMem>& Resource) override
    {
        SetResourceRef(Resource);
        return m_hCurrent != SND_INVALID_FILE;
    }

    // The finished answer, -0x20000, differs from the -65536 that CTool gives for a tool without a
    // byte position.
    int32_t GetPosByte(void*) override { return m_ulState == TOOL_FINISHED ? -0x20000 : (int32_t)m_ulPosition; }

    int32_t GetDataByte(_SND_tdstToolBufferByte* Buffer, uint32_t* Count, void*, int32_t bStrict) override
    {
        *Count = 0;
        // The reset waits for the pull after the end, so GetPosByte can still report the final
        // position, last bytes included, until then.
        if (m_bRewind)
        {
            m_bRewind = 0;
            m_ulPosition = 0;
        }
        if (m_ulState == TOOL_PAUSED)
            return C_PAUSED;
        if (m_ulState == TOOL_FINISHED)
            return C_STOPPED;
        if (m_ulState != TOOL_RUNNING)
            return C_ERROR;
        int32_t Result;
        // Draining comes first: if PreSetResource has opened a next stream meanwhile, its bytes
        // must follow the remaining ones of the old stream.
        if (m_hDraining != SND_INVALID_FILE)
            Result = ReadDraining(Buffer, Count, bStrict);
        else if (m_hCurrent == SND_INVALID_FILE)
            return C_END_OF_STREAM;
        else
            Result = ReadCurrent(Buffer, Count, bStrict);
        m_ulPosition += *Count;
        return Result;
    }

    // The stream file of this source's resource: 0, E_FAIL without a
    // resource, E_INVALIDARG for a kind that is not streamed from a file.
    int32_t GetStreamFileName(sndCString& Name) const
    {
        if (m_oResource.IsNull())
            return (int32_t)0x80004005;
        if (m_oResource->eType != 1 && m_oResource->eType != 6)
            return (int32_t)0x80070057;
        // This is the name as given to PreSetResource, not the resolved path.
        Name = m_szName;
        return 0;
    }

    bool CheckIfExceedsMaximumNumberOfStream() const { return gs_ulNbActiveSStreams >= SND_fn_ulGetNumberOfStreams(); }

    void RemoveStream()
    {
        // ReadCurrent may have given the slot back before the destructor calls this; without the
        // test the unsigned count would drop twice.
        if (!m_bCounted)
            return;
        gs_ulNbActiveSStreams--;
        m_bCounted = 0;
    }

private:
    // Resetting the caller's handle makes a second call harmless.
    static void CloseStream(void*& Stream)
    {
        if (Stream == SND_INVALID_FILE)
            return;
        SND_fn_vAbortLastStreamAsyncSnd(Stream);
        SND_fn_vDestroyStreamAsyncSnd(Stream);
        Stream = SND_INVALID_FILE;
    }

    // One read from a stream; the answers the two streams share.
    int32_t Read(void* Stream, uint32_t& Remaining, _SND_tdstToolBufferByte* Buffer, uint32_t* Count, int32_t bStrict, int32_t* Answer)
    {
        // Asks for no more than the stream has left: with 1000 bytes remaining and a 4096-byte
        // buffer, 1000 are requested.
        const uint32_t Wanted = Buffer->ulBytes < Remaining ? Buffer->ulBytes : Remaining;
        *Answer = SND_fn_eSynchStreamAsyncSnd(Stream, Wanted, Buffer->pData, Count);
        Remaining -= *Count < Remaining ? *Count : Remaining;
        switch (*Answer)
        {
        case SND_STREAM_OK:        return C_OK;
        case SND_STREAM_LAST:      return C_END_OF_STREAM;
        case SND_STREAM_NOT_READY: return C_PARTIAL_DATA;
        // A caller that is not strict is told to come back for more; a strict one gets the error
        // report below and the end of the stream.
        case SND_STREAM_OVER_RING:
            if (!bStrict)
                return C_PARTIAL_DATA;
            break;
        case SND_STREAM_FAILED:
            SndReportf(13, "End of file %s occured too soon (file is probably corrupted).", m_szName);
            return C_END_OF_STREAM;
        default:
            break;
        }
        char Text[300];
        snprintf(Text, sizeof(Text), "Unexpected error %d while streaming %s.", *Answer, m_szName);
        SND_fn_vDisplayError(13, Text);
        *Answer = -1;
        return C_END_OF_STREAM;
    }

    int32_t ReadDraining(_SND_tdstToolBufferByte* Buffer, uint32_t* Count, int32_t bStrict)
    {
        int32_t Answer;
        const int32_t Result = Read(m_hDraining, m_ulDrainingRemaining, Buffer, Count, bStrict, &Answer);
        // Errors also arrive here as C_END_OF_STREAM, so a failed stream is closed like one that
        // ran out.
        if (Result == C_END_OF_STREAM)
        {
            CloseStream(m_hDraining);
            m_ulDrainingLength = m_ulDrainingRemaining = 0;
            m_bRewind = 1;
        }
        return Result;
    }

    int32_t ReadCurrent(_SND_tdstToolBufferByte* Buffer, uint32_t* Count, int32_t bStrict)
    {
        int32_t Answer;
        const int32_t Result = Read(m_hCurrent, m_ulCurrentRemaining, Buffer, Count, bStrict, &Answer);
        // The handle moves without being closed, as its ring still holds bytes. m_hDraining is
        // free at this point, because GetDataByte calls ReadCurrent only when nothing is draining.
        if (Result == C_OK && SND_fn_bIsLastStreamAsyncDoneSnd(m_hCurrent))
        {
            // All read from disc: drain it from its ring while the next may open.
            m_hDraining = m_hCurrent;
            m_ulDrainingLength = m_ulCurrentLength;
            m_ulDrainingRemaining = m_ulCurrentRemaining;
            m_hCurrent = SND_INVALID_FILE;
            m_ulCurrentLength = m_ulCurrentRemaining = 0;
            RemoveStream();
            return C_IMMINENT_END_OF_STREAM;
        }
        // A stream can end without a draining phase, for example when the first read already
        // answers SND_STREAM_LAST. Its slot is then given back here.
        if (Result == C_END_OF_STREAM)
        {
            CloseStream(m_hCurrent);
            m_ulCurrentLength = m_ulCurrentRemaining = 0;
            m_bRewind = 1;
            RemoveStream();
        }
        return Result;
    }

    // Open and holding a slot from PreSetResource until ReadCurrent hands it over or closes it.
    void* m_hCurrent = SND_INVALID_FILE;
    void* m_hDraining = SND_INVALID_FILE;
    uint32_t m_ulPosition = 0;
    int32_t  m_bRewind = 0;
    uint32_t m_ulCurrentLength = 0;
    uint32_t m_ulDrainingLength = 0;
    uint32_t m_ulCurrentRemaining = 0;
    uint32_t m_ulDrainingRemaining = 0;
    int32_t  m_bCounted = 0;
    char     m_szName[256] = {};
};

int32_t Create_SStream(CSource** Out, const _SND_tdstToolSourceFormat& Format, const CObjectReference<_tdstBlockResourceMem>& Resource)
{
    return CreateReadyTool<CSource, SStream>(
        Out,
        [&](SStream& Source) {
            // The resource is referenced first, since GetStreamFileName answers E_FAIL as long as
            // there is none.
            Source.SetResourceRef(Resource);
            return Source.PreSetResource(Format);
        },
        "SStream Error: Not enough memory to create streaming source.");
}

void Destroy_SStream(CSource** Source) { DestroyTool(Source); }
