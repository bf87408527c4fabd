/*=============================================================================
    GCNRenderSetup.h: the GPU's frame set-up and its transient buffers.

    Before the engine exists the console start-up chooses the video mode
    and carves the one external frame buffer and the cinematics region from
    the low end of the MEM1 arena (GCNRenderPreInitFB), configures the video
    output (GCNRenderPreInitRM) and brings the GPU up (GCNRenderPreInitGX),
    in that order. There is one GPU, one render mode and one external frame
    buffer; the picture is single-buffered.

    The three transient GPU buffers (post-effect buffers, vertex space,
    display-list copy space) live in the cinematics memory block, which the
    loading screen shares: GCNRemoveGXBuffers frees them when a loading
    screen starts, GCNRestoreGXBuffers allocates them when it ends (after the
    render device's Init). Both run on the main thread only. The vertex and
    copy spaces are handed out by two 32-byte aligned bump allocators that
    the render interface's Lock resets every frame.
=============================================================================*/
#pragma once

#include "Core.h"
#include "gx/gx.h"
#include "GCNTexture.h"

class FGCNRenderInterface;

// The 50 Hz PAL mode: 480 lines drawn, copied to 574.
extern GXRenderModeObj  GXPal574IntDfScale;
extern GXRenderModeObj* GRenderMode;

extern BYTE*      GFrameBuffer1;        // the one external frame buffer (2 bytes a pixel)
extern BYTE*      GCurrentBuffer;       // where the next display copy goes: always GFrameBuffer1
extern void*      GDefaultFifo;
extern GXFifoObj* GDefaultFifoObj;

constexpr DWORD VERTEX_SPACE_SIZE = 0x100000;
constexpr DWORD DLCOPY_SPACE = 0x40000;

extern BYTE* GPostEffectBuffers;        // null while released
extern BYTE* vertexSpace;
extern DWORD currentIndex;              // vertex-space fill level, bytes
extern BYTE* retPosForDL;               // this frame's one display-list scratch area, or null
extern BYTE* DLCopySpace;
extern DWORD currentIndexDLCopy;

// Texture-cache regions: eight for 32-bit textures, eight for the others.
extern GXTexRegion  GCN32bTexRegion[8];
extern GXTexRegion  GCNTexRegion[8];
extern GCNTexture*  currentAssigned32bTex[8];
extern GCNTexture*  currentAssignedTex[8];
extern INT          roundRobinIndex32bTex, roundRobinIndexTex;
extern GXTexRegion* lastAssignedRegion;

extern FGCNRenderInterface* GCNRenderInterface;     // null until the render device's Init
extern INT g_bIsRIInitialised;                       // the retrace callback's go-ahead

// What the render set-up asks of the program above it, filled at start-up.

void GCNRenderPreInitFB();
void GCNRenderPreInitRM();
void GCNRenderPreInitGX();
// The video post-retrace callback: polls the remotes once a frame is locked.
void VIPostCallback(uint32_t retraceCount);
// The GPU's texture-region callback: a texture keeps its region while it owns it.
GXTexRegion* GCNTexRegionCallback(const GXTexObj* TexObj, GXTexMapID Map);
// Size bytes of the vertex space for this frame's display lists; null (with a
// warning) when they do not fit. Every later request of the frame shares the first.
BYTE* getVertexSpaceForDL(DWORD Size);
// Size bytes of the display-list copy space, a ring that waits for the GPU when it wraps.
BYTE* getDLCopySpace(DWORD Size);
void GCNRemoveGXBuffers();
void GCNRestoreGXBuffers();
