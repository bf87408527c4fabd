/*=============================================================================
    StreamFileGC.h: the streaming manager's disc reader, private to the Core:
    only the manager makes one, and only here is the disc stand-in's header
    included.
=============================================================================*/
#pragma once

#include "CorePrivate.h"
#include "dvd/dvd.h"

namespace Streaming
{

// The console's reader: one asynchronous disc read at a time.
class FStreamFileGC : public FStreamFile
{
public:
    DVDFileInfo m_fileInfo;
    UBOOL       m_bIsOpen;
    DWORD       m_iGeneration;      // tags this reader's reads

    // The current reader's generation; a completion with another is stale.
    static std::atomic<DWORD> ms_iGeneration;

    FStreamFileGC(const char* Filename, INT Unused1, INT Unused2);
    ~FStreamFileGC() override;
    void vInitiateRead() override;

    UBOOL IsOpen() const { return m_bIsOpen; }
    DWORD FileLength() const { return m_bIsOpen ? m_fileInfo.length : 0; }

private:
    static void ReadCallback(int32_t Result, DVDFileInfo* FileInfo);
};

} // namespace Streaming
