/*=============================================================================
    SndMixer.h: the mixer tool, which sums any number of children into one
    output. One child costs no copy, two a saturating add into the caller's
    block, three or more a 32-bit accumulation that saturates once.
=============================================================================*/
#pragma once

#include <cstdint>

#include "SndTool.h"

// Pulls its children on demand and adds their samples, keeping them in a doubly linked list of
// records addressed by id. Set the output format first: AddChild compares each child against it,
// and the work blocks are sized from it. A child list change reselects the mixing procedure that
// GetDataSample then calls through a member pointer.
class TAdder : public CTool
{
public:
    TAdder();
    ~TAdder() override;

    int32_t AddChild(CTool* Child) override;
    bool ChangeChild(CTool* Child, int32_t Id) override;
    bool RemoveChild(int32_t Id) override;
    bool IsInputFormatValid(const _SND_tdstToolFormat& Format) const override;
    bool SetOutputFormat(const _SND_tdstToolFormat& Format) override;
    int32_t GetDataSample(_SND_tdstToolBufferSample* Request, uint32_t* Count, void* Caller) override;

    struct FChild
    {
        CTool* pTool;
        int32_t lId;
        // Copy taken when the tool was added or changed; a tool that alters its format later is
        // not noticed until ChangeChild.
        _SND_tdstToolFormat stFormat;
        FChild* pNext;
        FChild* pPrev;
    };

private:
    // Procedures receive a request only when there is at least one child and the tool is neither
    // paused nor finished.
    typedef int32_t (TAdder::*Procedure)(_SND_tdstToolBufferSample*, uint32_t*);
    int32_t GetDataSample_OneChildProc(_SND_tdstToolBufferSample* Request, uint32_t* Count);
    int32_t GetDataSample_TwoChildrenProc(_SND_tdstToolBufferSample* Request, uint32_t* Count);
    int32_t GetDataSample_ThreeAndMoreChildrenProc(_SND_tdstToolBufferSample* Request, uint32_t* Count);
    bool GetDataSampleFromChild(FChild* Child, _SND_tdstToolBufferSample* Request, uint32_t* Count, int32_t* Status);
    bool Usable(const FChild* Child) const;
    bool Grow(void** Block, uint32_t* Capacity, uint32_t Bytes);
    void SelectProcedure();
    FChild* Find(int32_t Id) const;

    FChild*  m_pFirst = nullptr;
    FChild*  m_pLast = nullptr;
    // Kept in step with the base's m_ulNbChild.
    uint32_t m_ulCount = 0;
    uint32_t m_ulChannels = 0;
    uint32_t m_ulBytesPerFrame = 0;
    // Only ever increases, which keeps ids unique.
    int32_t  m_lNextId = 1;
    int16_t* m_psScratch = nullptr;
    int32_t* m_plAccumulator = nullptr;
    // Both capacities are in bytes, not samples.
    uint32_t m_ulScratchCapacity = 0;
    uint32_t m_ulAccumulatorCapacity = 0;
    Procedure m_pfnProc;
};

int32_t Create_TAdder(TAdder** Out, const _SND_tdstToolFormat& Format);
void    Destroy_TAdder(TAdder** Out);

// Sample arithmetic over byte lengths (samples = bytes / 2).
void MixBuffers_16_16(int16_t* Dst, const int16_t* Src, uint32_t Bytes);
void MixBuffers_32_16(int32_t* dst32, const int16_t* Src, uint32_t Bytes);
void ConvertBuffer16to32(int32_t* dst32, const int16_t* Src, uint32_t Bytes);
void ConvertBuffer32to16(int16_t* Dst, const int32_t* src32, uint32_t Bytes);
