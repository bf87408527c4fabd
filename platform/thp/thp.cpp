/*=============================================================================
    thp.cpp: the movie player stand-in: a checked reader of our movie
    format and a JPEG decoder over libjpeg-turbo.
=============================================================================*/
#include "thp/thp.h"
#include "thp/thp_test.h"
#include "ax/ax.h"
#include "mtx/mtx.h"
#include "os/os_address.h"
#include "os/os_system.h"

#include <turbojpeg.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace
{
    // These limits also keep the 32-bit sums below from overflowing: the largest picture is 2048 *
    // 2048 * 3 = 12,582,912 bytes, and the longest stereo track is 28,800,000 * 2 * 2 =
    // 115,200,000 bytes, which still fits the signed length the read hook takes.
    enum : uint32_t
    {
        THP_Magic = 0x54485000, THP_Version = 2, THP_HeaderBytes = 48, THP_MaxSide = 2048,
        THP_MaxFrames = 1u << 20, THP_MaxFrameBytes = 8u << 20,
        // Ten minutes of sound at the highest rate: the track's planes are sized from its count.
        THP_MinRate = 8000, THP_MaxRate = 48000, THP_MaxSamples = THP_MaxRate * 600,
    };
    // The voices' full level, and their priority: a movie plays alone.
    enum : uint16_t { THP_VoiceLevel = 0x7FFF };
    enum : uint32_t { THP_VoicePriority = 31 };

    // Samples counts per channel, not in total, and Offset is in bytes from the start of the file.
    // The order of the fields is that of the header words ReadTrack fills them from.
    struct FTrack
    {
        uint32_t Channels = 0, Rate = 0, Samples = 0, Offset = 0;
    };

    // Size is the JPEG's true length; the padding up to the next 32-byte boundary is not counted.
    struct FFrame
    {
        uint32_t Offset, Size;
    };

    // The one movie the player can have open. The public functions take Lock and pass the player
    // to the helpers above them, which expect it to be held and must not take it again.
    struct FPlayer
    {
        std::mutex          Lock;
        THPReadHook         Read = nullptr;
        bool                bOpen = false;
        DVDFileInfo         File{};
        uint32_t            Width = 0, Height = 0, MaxFrame = 0;
        std::vector<FFrame> Frames;
        FTrack              Track;
        // Owned by the caller and never freed here. The RGB picture comes first, then the left and
        // the right sample plane, so it has to stay in place while the voices play from it.
        uint8_t*            Buffer = nullptr;
        AXVPB*              Voices[2] = { nullptr, nullptr };   // left, right
        // Held in the player rather than in DrawQuad, so the memory whose address goes to GX
        // outlives the call.
        std::vector<uint8_t> Texels;        // the decoded frame in the GPU's RGBA8 tiles
        int32_t             State = THP_STATE_STOP;
        int32_t             Current = 0;
        bool                bLoop = false;
        tjhandle            Decoder = nullptr;
        THPTestLog          Log;
    };

    // Created on first use and never deleted, so no destructor takes the lock or the log away from
    // a call made during program exit.
    FPlayer& Player()
    {
        static FPlayer* Instance = new FPlayer;
        return *Instance;
    }

    uint32_t Be32(const uint8_t* P)
    {
        return (uint32_t)P[0] << 24 | (uint32_t)P[1] << 16 | (uint32_t)P[2] << 8 | P[3];
    }

    // Rounds up to a multiple of 32: 33 gives 64, while 32 and 0 stay as they are.
    uint32_t Round32(uint32_t N)
    {
        return (N + 31) & ~31u;
    }

    // A read of whole 32-byte units from a 32-aligned offset into a 32-aligned buffer.
    bool ReadAt(FPlayer& P, std::vector<uint8_t>& Out, uint32_t Offset, uint32_t Length)
    {
        if (!P.Read || Offset % 32 != 0)
            return false;
        const uint32_t Bytes = Round32(Length);
        // The extra 32 bytes leave room to move the start up by as much as 31 to an aligned
        // address.
        std::vector<uint8_t> Raw(Bytes + 32);
        uint8_t* const Aligned = (uint8_t*)(((uintptr_t)Raw.data() + 31) & ~(uintptr_t)31);
        // Only the bytes asked for must arrive, not the padding: for a Length of 100 the hook is
        // asked for 128, and a file that ends after 110 still succeeds. A negative result fails
        // for any length.
        if (P.Read(&P.File, Aligned, (int32_t)Bytes, (int32_t)Offset) < (int32_t)Length)
            return false;
        Out.assign(Aligned, Aligned + Length);
        return true;
    }

    // The sound track: 16-bit big-endian samples, interleaved, none at all
    // when it has no channels.
    bool ReadTrack(FPlayer& P, const uint8_t* Header, uint32_t FileLength)
    {
        FTrack& T = P.Track;
        T = FTrack{ Be32(&Header[32]), Be32(&Header[36]), Be32(&Header[40]), Be32(&Header[44]) };
        // A track without channels must not claim samples either.
        if (!T.Channels)
            return !T.Samples;
        // The order matters: Offset is compared with the file's length before it is subtracted
        // from it, as the unsigned difference would otherwise wrap to a huge value and let the
        // size test pass.
        return T.Channels <= 2 && T.Rate >= THP_MinRate && T.Rate <= THP_MaxRate && T.Samples &&
               T.Samples <= THP_MaxSamples && T.Offset % 32 == 0 && T.Offset <= FileLength &&
               (uint64_t)T.Samples * T.Channels * 2 <= FileLength - T.Offset;
    }

    // The header and the frame table, checked against the file.
    bool ReadIndex(FPlayer& P)
    {
        // Fills in the player's movie fields as it goes, so after a false result they may hold
        // rejected values; THPPlayerOpen then closes the file and clears the frames.
        const uint32_t FileLength = DVDGetLength(&P.File);
        std::vector<uint8_t> Header;
        if (FileLength < THP_HeaderBytes || !ReadAt(P, Header, 0, THP_HeaderBytes))
            return false;
        if (Be32(&Header[0]) != THP_Magic || Be32(&Header[4]) != THP_Version)
            return false;
        P.Width = Be32(&Header[8]);
        P.Height = Be32(&Header[12]);
        const uint32_t Count = Be32(&Header[16]), TableOffset = Be32(&Header[20]);
        P.MaxFrame = Be32(&Header[24]);
        // Runs before the table is read, so Count * 8 is known to be small and inside the file
        // when it sizes that read. The frame rate at byte 28 is not looked at.
        if (!P.Width || !P.Height || P.Width > THP_MaxSide || P.Height > THP_MaxSide || !Count || Count > THP_MaxFrames ||
            P.MaxFrame > THP_MaxFrameBytes || TableOffset > FileLength || (uint64_t)Count * 8 > FileLength - TableOffset ||
            !ReadTrack(P, Header.data(), FileLength))
            return false;
        std::vector<uint8_t> Table;
        if (!ReadAt(P, Table, TableOffset, Count * 8))
            return false;
        P.Frames.resize(Count);
        for (uint32_t i = 0; i < Count; i++)
        {
            FFrame& F = P.Frames[i];
            F.Offset = Be32(&Table[i * 8]);
            F.Size = Be32(&Table[i * 8 + 4]);
            // The alignment is what ReadAt demands, and the last two tests keep the frame inside
            // the file without adding two numbers that could wrap. One bad entry refuses the whole
            // movie.
            if (F.Size > P.MaxFrame || F.Offset % 32 || F.Offset > FileLength || F.Size > FileLength - F.Offset)
                return false;
        }
        return true;
    }

    // Where the sound planes begin in the buffer. THPPlayerCalcNeedMemory and PrepareTrack both
    // use it and must agree: a 10 x 10 picture takes 300 bytes, rounded to 320.
    uint32_t PictureBytes(const FPlayer& P)
    {
        return Round32(P.Width * P.Height * 3);
    }

    // One channel of 16-bit samples: 100 samples take 200 bytes, rounded to 224.
    uint32_t PlaneBytes(const FPlayer& P)
    {
        return Round32(P.Track.Samples * 2);
    }

    void FreeVoices(FPlayer& P)
    {
        // By reference, so that the null lands in the player's array and a voice already given
        // back is not used or freed again.
        for (AXVPB*& Voice : P.Voices)
        {
            AXFreeVoice(Voice);
            Voice = nullptr;
        }
    }

    // A voice over one plane of host-order samples, at the track's rate.
    AXVPB* MakeVoice(const FPlayer& P, const int16_t* Plane, bool bLeft)
    {
        // Without a free voice this side stays silent; PrepareTrack still succeeds and
        // THPPlayerPlay skips the null.
        AXVPB* const Voice = AXAcquireVoice(THP_VoicePriority, nullptr, 0);
        if (!Voice)
            return nullptr;
        // Voice addresses count 16-bit samples, not bytes, hence the halving. The end address is
        // the last sample itself: 100 samples from 1000 end at 1099.
        const uint32_t Start = OSCachedToPhysical(Plane) / 2;
        AXPBADDR Addr{};
        Addr.loopFlag = P.bLoop ? 1 : 0;
        Addr.format = AX_PB_FORMAT_PCM16;
        Addr.loopAddress = Addr.currentAddress = Start;
        Addr.endAddress = Start + P.Track.Samples - 1;
        AXSetVoiceAddr(Voice, &Addr);
        AXPBMIX Mix{};
        (bLeft ? Mix.vL : Mix.vR) = THP_VoiceLevel;
        AXSetVoiceMix(Voice, &Mix);
        AXSetVoiceSrcType(Voice, 1);
        // Source samples used per output sample: a track at half the DSP's rate gets 0.5, one at
        // the same rate 1.
        AXSetVoiceSrcRatio(Voice, (float)P.Track.Rate / (float)AX_DSP_RATE);
        return Voice;
    }

    // Reads the track into its two planes behind the picture and gives each a
    // voice (a mono track sounds on both); false when it cannot be read.
    bool PrepareTrack(FPlayer& P)
    {
        // Voices of an earlier prepare go first: they point into the planes about to be
        // overwritten, and their pointers would be lost when the new ones are stored.
        FreeVoices(P);
        if (!P.Track.Channels)
            return true;
        std::vector<uint8_t> Bytes;
        if (!ReadAt(P, Bytes, P.Track.Offset, P.Track.Samples * P.Track.Channels * 2))
            return false;
        int16_t* const Planes[2] = { (int16_t*)(P.Buffer + PictureBytes(P)),
                                     (int16_t*)(P.Buffer + PictureBytes(P) + PlaneBytes(P)) };
        for (uint32_t i = 0; i < P.Track.Samples; i++)
            for (uint32_t c = 0; c < 2; c++)
            {
                // The min sends both planes to channel 0 of a mono track. In a stereo track,
                // sample 5 of the right channel is at (5 * 2 + 1) * 2 = byte 22.
                const uint8_t* const At = &Bytes[((size_t)i * P.Track.Channels + std::min(c, P.Track.Channels - 1)) * 2];
                // The high byte comes first: FF FE becomes -2 in host order.
                Planes[c][i] = (int16_t)(At[0] << 8 | At[1]);
            }
        P.Voices[0] = MakeVoice(P, Planes[0], true);
        P.Voices[1] = MakeVoice(P, Planes[1], false);
        return true;
    }

    // A decoder that failed on a frame may keep the state of the failure and
    // refuse every later frame, of this movie and of the next: it is made
    // afresh after each failure.
    void Decode(FPlayer& P, const std::vector<uint8_t>& Jpeg, uint8_t* Rgb, bool& bGood)
    {
        int Width = 0, Height = 0, Sub = 0, Colour = 0;
        // The image's own size must equal the header's before any pixel is written, because Rgb
        // was sized from the header. A pitch of 0 means rows packed without gaps.
        bGood = P.Decoder &&
                tjDecompressHeader3(P.Decoder, Jpeg.data(), (unsigned long)Jpeg.size(), &Width, &Height, &Sub, &Colour) == 0 &&
                (uint32_t)Width == P.Width && (uint32_t)Height == P.Height &&
                tjDecompress2(P.Decoder, Jpeg.data(), (unsigned long)Jpeg.size(), Rgb, Width, 0, Height, TJPF_RGB, 0) == 0;
        if (bGood)
            return;
        if (P.Decoder)
            tjDestroy(P.Decoder);
        // Also reached when there was no decoder at all, so a later frame gets another try.
        P.Decoder = tjInitDecompress();
    }

    // The GPU reads 32-bit texels in 4 x 4 tiles of an alpha-red and a green-blue plane.
    void TileRgb(const uint8_t* Rgb, uint32_t Width, uint32_t Height, std::vector<uint8_t>& Out)
    {
        // Zero-filled, so the texels that pad a width or height not divisible by 4 are transparent
        // black.
        Out.assign(GXGetTexBufferSize((uint16_t)Width, (uint16_t)Height, GX_TF_RGBA8, GX_FALSE, 0), 0);
        const uint32_t TilesPerRow = (Width + 3) / 4;
        for (uint32_t Y = 0; Y < Height; Y++)
            for (uint32_t X = 0; X < Width; X++)
            {
                // A tile takes 64 bytes, alpha-red pairs in the first 32 and green-blue pairs in
                // the rest. For the pixel X = 5, Y = 6 of a picture 10 wide there are 3 tiles per
                // row, so it is in tile 1 * 3 + 1 = 4, from byte 256; T is 2 * (2 * 4 + 1) = 18,
                // which puts alpha and red at 274 and 275, green and blue at 306 and 307.
                uint8_t* const Tile = &Out[((size_t)(Y / 4) * TilesPerRow + X / 4) * 64];
                const uint32_t T = 2 * ((Y % 4) * 4 + X % 4);
                const uint8_t* const Src = Rgb + ((size_t)Y * Width + X) * 3;
                Tile[T] = 255;
                Tile[T + 1] = Src[0];
                Tile[32 + T] = Src[1];
                Tile[33 + T] = Src[2];
            }
    }

    // The player draws in a state of its own, whatever was drawn before it:
    // pixels of the frame, the texture alone, nothing blended or depth-tested.
    void SetUpDraw(const GXRenderModeObj& Mode)
    {
        Mtx Identity;
        PSMTXIdentity(Identity);
        GXLoadPosMtxImm(Identity, GX_PNMTX0);
        GXSetCurrentMtx(GX_PNMTX0);
        Mtx44 Projection;
        // Top is 0 and bottom the frame's height, so one unit is one pixel and Y grows downwards,
        // as the rectangle passed to DrawQuad expects.
        C_MTXOrtho(Projection, 0.0f, (float)Mode.efbHeight, 0.0f, (float)Mode.fbWidth, 0.0f, 1.0f);
        GXSetProjection(Projection, GX_ORTHOGRAPHIC);
        GXSetScissor(0, 0, Mode.fbWidth, Mode.efbHeight);
        GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
        GXSetCullMode(GX_CULL_NONE);
        GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
        GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
        // Drops attributes left on by earlier drawing; DrawQuad then has to send exactly position,
        // colour and texture coordinate for each vertex, in that order.
        GXClearVtxDesc();
        GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
        GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
        GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
        GXSetNumChans(1);
        GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
        GXSetNumTexGens(1);
        GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
        GXSetNumTevStages(1);
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
        // Replace takes the texel as it is, so the white vertex colour has no effect on the
        // picture.
        GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
    }

    void DrawQuad(FPlayer& P, uint32_t X, uint32_t Y, uint32_t W, uint32_t H)
    {
        // Converts the picture Decode has just left at the start of the buffer.
        TileRgb(P.Buffer, P.Width, P.Height, P.Texels);
        GXTexObj Texture;
        GXInitTexObj(&Texture, P.Texels.data(), (uint16_t)P.Width, (uint16_t)P.Height, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP,
                     GX_FALSE);
        GXLoadTexObj(&Texture, GX_TEXMAP0);
        GXBegin(GX_QUADS, GX_VTXFMT0, 4);
        // Screen position, then texture coordinate, going round from the top left corner. The
        // whole picture is stretched over W x H, whatever its own size.
        const float Corners[4][4] = { { (float)X, (float)Y, 0, 0 }, { (float)(X + W), (float)Y, 1, 0 },
                                      { (float)(X + W), (float)(Y + H), 1, 1 }, { (float)X, (float)(Y + H), 0, 1 } };
        for (const auto& C : Corners)
        {
            GXPosition3f32(C[0], C[1], 0.0f);
            GXColor4u8(255, 255, 255, 255);
            GXTexCoord2f32(C[2], C[3]);
        }
        GXEnd();
    }
}

void THPPlayerSetReadHook(THPReadHook Hook)
{
    std::lock_guard<std::mutex> Guard(Player().Lock);
    Player().Read = Hook;
}

int32_t THPPlayerInit(int32_t)
{
    OSTraceCall("THPPlayerInit");
    FPlayer& P = Player();
    std::lock_guard<std::mutex> Guard(P.Lock);
    // Kept from one THPPlayerInit to the next, and THPPlayerQuit does not destroy it either.
    if (!P.Decoder)
        P.Decoder = tjInitDecompress();
    P.State = THP_STATE_STOP;
    return P.Decoder != nullptr;
}

int32_t THPPlayerOpen(const char* Path, int32_t)
{
    OSTraceCall("THPPlayerOpen");
    FPlayer& P = Player();
    std::lock_guard<std::mutex> Guard(P.Lock);
    // One movie at a time: a second open is refused until THPPlayerClose, and the one already open
    // is not disturbed.
    if (P.bOpen || !Path || !DVDOpen(Path, &P.File))
        return 0;
    P.bOpen = true;
    if (ReadIndex(P))
        return 1;
    // A file that fails the checks is closed again, so the player is free for the next open.
    DVDClose(&P.File);
    P.bOpen = false;
    P.Frames.clear();
    return 0;
}

int32_t THPPlayerClose(void)
{
    FPlayer& P = Player();
    std::lock_guard<std::mutex> Guard(P.Lock);
    if (!P.bOpen)
        return 0;
    DVDClose(&P.File);
    P.bOpen = false;
    return 1;
}

int32_t THPPlayerGetVideoInfo(THPVideoInfo* Info)
{
    FPlayer& P = Player();
    std::lock_guard<std::mutex> Guard(P.Lock);
    if (!P.bOpen || !Info)
        return 0;
    *Info = THPVideoInfo{ P.Width, P.Height, 0 };
    return 1;
}

int32_t THPPlayerGetAudioInfo(THPAudioInfo* Info)
{
    FPlayer& P = Player();
    std::lock_guard<std::mutex> Guard(P.Lock);
    if (!P.bOpen || !Info)
        return 0;
    *Info = THPAudioInfo{ P.Track.Channels, P.Track.Rate, P.Track.Samples, P.Track.Channels ? 1u : 0u };
    return 1;
}

uint32_t THPPlayerCalcNeedMemory(void)
{
    FPlayer& P = Player();
    std::lock_guard<std::mutex> Guard(P.Lock);
    // Two planes even for a mono track, since each of the two voices gets its own. With a 10 x 10
    // picture and 100 samples: 320 + 2 * 224 = 768 bytes; without sound only the 320.
    return P.bOpen ? PictureBytes(P) + (P.Track.Channels ? 2 * PlaneBytes(P) : 0) : 0;
}

int32_t THPPlayerSetBuffer(uint8_t* Buffer)
{
    std::lock_guard<std::mutex> Guard(Player().Lock);
    // No size is passed along, so the caller has to provide at least what THPPlayerCalcNeedMemory
    // returned for the open movie. Null takes the buffer away and returns 0.
    Player().Buffer = Buffer;
    return Buffer != nullptr;
}

int32_t THPPlayerPrepare(int32_t FirstFrame, int32_t bLoop, int32_t)
{
    OSTraceCall("THPPlayerPrepare");
    FPlayer& P = Player();
    std::lock_guard<std::mutex> Guard(P.Lock);
    if (!P.bOpen || !P.Buffer || FirstFrame < 0 || (size_t)FirstFrame >= P.Frames.size())
        return 0;
    // Both are set before PrepareTrack because MakeVoice reads bLoop for the voices. The sound
    // starts at its first sample whatever FirstFrame is.
    P.Current = FirstFrame;
    P.bLoop = bLoop != 0;
    if (!PrepareTrack(P))
        return 0;
    // Set only once the track is in the buffer, as THPPlayerPlay starts from this state alone.
    P.State = THP_STATE_PREPARE;
    return 1;
}

void THPPlayerGetStreamAXPB(void** Left, void** Right)
{
    FPlayer& P = Player();
    std::lock_guard<std::mutex> Guard(P.Lock);
    // Either pointer may be null. The voices still belong to the player and last until the next
    // prepare, stop or quit.
    if (Left)
        *Left = P.Voices[0];
    if (Right)
        *Right = P.Voices[1];
}

int32_t THPPlayerPlay(void)
{
    OSTraceCall("THPPlayerPlay");
    FPlayer& P = Player();
    std::lock_guard<std::mutex> Guard(P.Lock);
    // A movie that was stopped or has played to its end must be prepared again first.
    if (P.State != THP_STATE_PREPARE)
        return 0;
    P.State = THP_STATE_PLAY;
    for (AXVPB* Voice : P.Voices)
        if (Voice)
            AXSetVoiceState(Voice, AX_PB_STATE_RUN);
    return 1;
}

int32_t THPPlayerDrawCurrentFrame(const GXRenderModeObj* Mode, uint32_t X, uint32_t Y, uint32_t Width, uint32_t Height)
{
    FPlayer& P = Player();
    std::lock_guard<std::mutex> Guard(P.Lock);
    if (P.State != THP_STATE_PLAY || !P.Buffer)
        return -1;
    const FFrame& F = P.Frames[P.Current];
    std::vector<uint8_t> Jpeg;
    // Each call reads and decodes again; drawing the same frame twice does the work twice.
    bool bGood = ReadAt(P, Jpeg, F.Offset, F.Size);
    if (bGood)
        Decode(P, Jpeg, P.Buffer, bGood);
    if (!bGood)
    {
        // Counts real read or decode failures, not calls made while nothing plays, though both
        // return -1. Current does not move here; THPPlayerDrawDone steps past the bad frame.
        P.Log.BadFrames++;
        return -1;
    }
    // With a null Mode the quad is drawn in whatever state the caller has set up.
    if (Mode)
        SetUpDraw(*Mode);
    DrawQuad(P, X, Y, Width, Height);
    P.Log.FramesDrawn++;
    P.Log.FrameIndices.push_back(P.Current);
    // The exact picture, without the padding PictureBytes adds.
    P.Log.LastPixels.assign(P.Buffer, P.Buffer + P.Width * P.Height * 3);
    return P.Current;
}

void THPPlayerDrawDone(void)
{
    FPlayer& P = Player();
    std::lock_guard<std::mutex> Guard(P.Lock);
    if (P.State != THP_STATE_PLAY)
        return;
    // With 3 frames, Current goes from 2 to 3 and is out of range: a looping movie returns to 0,
    // any other stays on frame 2 and becomes PLAYED.
    if (++P.Current < (int32_t)P.Frames.size())
        return;
    if (P.bLoop)
        P.Current = 0;
    else
    {
        P.Current = (int32_t)P.Frames.size() - 1;
        P.State = THP_STATE_PLAYED;
    }
}

int32_t THPPlayerGetState(void)
{
    std::lock_guard<std::mutex> Guard(Player().Lock);
    return Player().State;
}

// Nothing to feed: THPPlayerPrepare has already put the whole track in memory.
void THPPlayerStreamUpdate(void) {}

void THPPlayerStop(void)
{
    OSTraceCall("THPPlayerStop");
    std::lock_guard<std::mutex> Guard(Player().Lock);
    // The file stays open and the buffer set, so the movie can be prepared again without another
    // open.
    FreeVoices(Player());
    Player().State = THP_STATE_STOP;
}

void THPPlayerQuit(void)
{
    OSTraceCall("THPPlayerQuit");
    // Called before the lock is taken, because it takes the same lock itself and a std::mutex
    // cannot be locked twice by one thread.
    THPPlayerClose();
    FPlayer& P = Player();
    std::lock_guard<std::mutex> Guard(P.Lock);
    FreeVoices(P);
    P.Buffer = nullptr;
    P.Frames.clear();
    P.Track = FTrack{};
    P.State = THP_STATE_STOP;
}

/*-----------------------------------------------------------------------------
    Tests.
-----------------------------------------------------------------------------*/

namespace
{
    // The inverse of Be32. The four bytes must already exist in B.
    void Put32(std::vector<uint8_t>& B, size_t At, uint32_t V)
    {
        B[At] = (uint8_t)(V >> 24);
        B[At + 1] = (uint8_t)(V >> 16);
        B[At + 2] = (uint8_t)(V >> 8);
        B[At + 3] = (uint8_t)V;
    }
}

std::vector<uint8_t> THPTestMakeMovie(uint32_t Width, uint32_t Height, const std::vector<std::vector<uint8_t>>& Frames,
                                      int Quality, const THPTestTrack& Track)
{
    tjhandle Encoder = tjInitCompress();
    std::vector<std::vector<uint8_t>> Jpegs;
    uint32_t Largest = 0;
    for (const std::vector<uint8_t>& Rgb : Frames)
    {
        unsigned char* Out = nullptr;
        unsigned long Size = 0;
        // With Out null the library allocates the JPEG itself, which is why tjFree releases it
        // after the copy.
        tjCompress2(Encoder, Rgb.data(), (int)Width, 0, (int)Height, TJPF_RGB, &Out, &Size, TJSAMP_420, Quality, 0);
        Jpegs.emplace_back(Out, Out + Size);
        Largest = std::max(Largest, (uint32_t)Size);
        tjFree(Out);
    }
    tjDestroy(Encoder);
    const uint32_t TableOffset = Round32(THP_HeaderBytes);
    // The table starts at Round32(48) = 64. Three frames need 24 bytes, so the file begins as 96
    // bytes and the first image goes at 96.
    std::vector<uint8_t> File(Round32(TableOffset + (uint32_t)Frames.size() * 8), 0);
    Put32(File, 0, THP_Magic);
    Put32(File, 4, THP_Version);
    Put32(File, 8, Width);
    Put32(File, 12, Height);
    Put32(File, 16, (uint32_t)Frames.size());
    Put32(File, 20, TableOffset);
    Put32(File, 24, Largest);
    const float Fps = 29.97f;
    uint32_t FpsBits;
    // Stores the float's bit pattern, so that Put32 can write it big-endian like the other fields.
    memcpy(&FpsBits, &Fps, 4);
    Put32(File, 28, FpsBits);
    for (size_t i = 0; i < Jpegs.size(); i++)
    {
        // The file's length is a multiple of 32 here, by the rounding above or at the end of the
        // previous turn, so each image starts where ReadAt can read it.
        const uint32_t Offset = (uint32_t)File.size();
        Put32(File, TableOffset + i * 8, Offset);
        Put32(File, TableOffset + i * 8 + 4, (uint32_t)Jpegs[i].size());
        File.insert(File.end(), Jpegs[i].begin(), Jpegs[i].end());
        File.resize(Round32((uint32_t)File.size()), 0);
    }
    // The sound fields of the header are still zero here, which ReadTrack accepts as no track.
    if (!Track.Channels || Track.Samples.empty())
        return File;
    Put32(File, 32, Track.Channels);
    Put32(File, 36, Track.Rate);
    Put32(File, 40, (uint32_t)(Track.Samples.size() / Track.Channels));
    Put32(File, 44, (uint32_t)File.size());
    // Dividing and multiplying back drops an incomplete last group: 7 stereo samples are announced
    // as 3 per channel and 6 are written.
    for (size_t i = 0; i < Track.Samples.size() / Track.Channels * Track.Channels; i++)
    {
        File.push_back((uint8_t)((uint16_t)Track.Samples[i] >> 8));
        File.push_back((uint8_t)Track.Samples[i]);
    }
    File.resize(Round32((uint32_t)File.size()), 0);
    return File;
}

THPTestLog THPTestTake(void)
{
    FPlayer& P = Player();
    std::lock_guard<std::mutex> Guard(P.Lock);
    THPTestLog Taken = std::move(P.Log);
    // Moving empties the vectors but only copies the counters, so the log is reset explicitly for
    // the next take to start from zero.
    P.Log = THPTestLog{};
    return Taken;
}

bool THPTestDecode(const uint8_t* Jpeg, uint32_t Size, uint8_t* Rgb, uint32_t Width, uint32_t Height)
{
    // One decoder per thread, apart from the player's, so this needs no lock and cannot upset a
    // movie being played.
    static thread_local tjhandle Decoder = tjInitDecompress();
    return tjDecompress2(Decoder, Jpeg, Size, Rgb, (int)Width, 0, (int)Height, TJPF_RGB, 0) == 0;
}
