/*=============================================================================
    gx_frames.cpp: frames as pictures: the display copy written as a PNG
    file (the host's television) and the frame buffers handed to tests.

    ASHGROVE_FRAMES is "folder" (every frame) or "folder,count" (the first
    count frames); files are frame_NNNNNN.png, numbered by frames copied
    since the program started. The setting is read at every copy, so a
    changed setting starts counting again. A frame is written under its
    name with ".part" added and renamed once whole, so a run cut short
    leaves no half picture under a frame's name; a folder that cannot be
    made or a frame that cannot be written stops the program (OSPanic).

    Draws are rasterised in batches, not as they come: when a picture is
    wanted (a frame file, a texture copy, a test reading the buffers) and at
    the latest when the console promises the GPU is done with what it was
    given (GXDrawDone), after which the caller may change or free textures,
    vertex arrays and lists. A frame wiped by the next clearing copy before
    then is never filled.
=============================================================================*/
#include "gx/gx_pixel.h"
#include "gx/gx_raster.h"
#include "gx/gx_recorder.h"
#include "os/os.h"
#include "os/os_exit.h"

#include <zlib.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <thread>

namespace
{
    constexpr uint32_t FAILED = 0xFFFFFFFFu;

    // Makes Folder and the folders above it; false when one cannot be made.
    bool MakeFolders(const std::string& Folder)
    {
        for (size_t Cut = Folder.find('/', 1); ; Cut = Folder.find('/', Cut + 1))
        {
            const std::string Part = Folder.substr(0, Cut);
            if (!Part.empty() && mkdir(Part.c_str(), 0777) != 0 && errno != EEXIST)
                return false;
            if (Cut == std::string::npos)
                return true;
        }
    }

    // The folder and the frame count of a setting; count 0 is every frame.
    bool ParseSetting(const std::string& Setting, std::string& Folder, uint32_t& Count)
    {
        const size_t Comma = Setting.rfind(',');
        Folder = Setting.substr(0, Comma);
        Count = 0;
        if (Comma != std::string::npos)
        {
            const std::string Number = Setting.substr(Comma + 1);
            char* End = nullptr;
            const unsigned long Value = std::strtoul(Number.c_str(), &End, 10);
            if (Number.empty() || *End || Value == 0 || Value > 0xFFFFFFFFul)
                return false;
            Count = (uint32_t)Value;
        }
        return !Folder.empty();
    }
}

namespace
{
    // Bounds on what may wait: past them the queue is drawn at once.
    constexpr size_t MAX_PENDING_VERTICES = 1u << 20, MAX_PENDING_JOBS = 1024;
    // Bytes the band threads' room for moved vertices and set-up triangles keeps between frames.
    constexpr size_t MAX_KEPT_BYTES = 32u << 20;

    // Whether rectangle A (left, top, width, height) lies inside rectangle B.
    bool Inside(const uint32_t* A, const uint32_t* B)
    {
        return A[2] == 0 || A[3] == 0 ||
               (A[0] >= B[0] && A[1] >= B[1] && A[0] + A[2] <= B[0] + B[2] && A[1] + A[3] <= B[1] + B[3]);
    }

    void CopyRectOf(const GXTestState& S, uint32_t* Rect)
    {
        gxrast::CopyRect(S, Rect[0], Rect[1], Rect[2], Rect[3]);
    }

    void ScissorOf(const GXTestState& S, uint32_t* Rect)
    {
        Rect[0] = std::min<uint32_t>(S.Scissor[0], gxrast::EFB_WIDTH);
        Rect[1] = std::min<uint32_t>(S.Scissor[1], gxrast::EFB_HEIGHT);
        Rect[2] = std::min<uint32_t>(S.Scissor[2], gxrast::EFB_WIDTH - Rect[0]);
        Rect[3] = std::min<uint32_t>(S.Scissor[3], gxrast::EFB_HEIGHT - Rect[1]);
    }

    // A clearing copy that follows an earlier one wipes what was drawn between
    // them inside its rectangle: the frames before the newest one are then
    // never rasterised there, only the earlier copy's clear is kept to apply.
    // A draw reaching past the copy (the frame-buffer-high scissor) keeps the
    // rows above and below it; one reaching past its sides keeps the frame.
    void DropCoveredFrames(gxrec::FRecorder& R)
    {
        std::vector<gxrec::FRasterJob>& Jobs = R.Pending;
        if (Jobs.size() < 2 || !Jobs.back().bClear)
            return;
        size_t Earlier = Jobs.size() - 1;
        while (Earlier > 0 && !(Jobs[Earlier - 1].bCopy && Jobs[Earlier - 1].bClear))
            Earlier--;
        if (Earlier == 0)
            return;
        const gxrec::FRasterJob& Copy = Jobs[Earlier - 1];
        uint32_t CopyRect[4], Rect[4];
        CopyRectOf(*Copy.State, CopyRect);
        if (R.bBaseline)
        {
            CopyRectOf(R.Baseline, Rect);
            if (!Inside(Rect, CopyRect))
                return;
        }
        const int CopyTop = (int)CopyRect[1], CopyBottom = (int)(CopyRect[1] + CopyRect[3]);
        for (size_t i = 0; i + 1 < Earlier; i++)
        {
            if (Jobs[i].bCopy)
                continue;
            ScissorOf(*Jobs[i].State, Rect);
            if (Rect[2] && Rect[3] && (Rect[0] < CopyRect[0] || Rect[0] + Rect[2] > CopyRect[0] + CopyRect[2]))
                return;
        }
        // The rows of the dropped draws outside the copy, in their order.
        std::vector<gxrec::FRasterJob> Kept;
        for (size_t i = 0; i + 1 < Earlier; i++)
        {
            gxrec::FRasterJob& Job = Jobs[i];
            if (Job.bCopy)
                continue;
            ScissorOf(*Job.State, Rect);
            const int Top = std::max(Job.Top, (int)Rect[1]), Bottom = std::min(Job.Bottom, (int)(Rect[1] + Rect[3]));
            const int Bands[2][2] = { { Top, std::min(Bottom, CopyTop) }, { std::max(Top, CopyBottom), Bottom } };
            for (const auto& Band : Bands)
            {
                if (Band[0] >= Band[1])
                    continue;
                Kept.push_back(Job);
                Kept.back().Top = Band[0];
                Kept.back().Bottom = Band[1];
            }
        }
        R.Baseline = *Copy.State;
        R.bBaseline = true;
        Jobs.erase(Jobs.begin(), Jobs.begin() + (std::ptrdiff_t)Earlier);
        Jobs.insert(Jobs.begin(), std::make_move_iterator(Kept.begin()), std::make_move_iterator(Kept.end()));
        R.PendingVertices = 0;
        for (const gxrec::FRasterJob& Job : Jobs)
            R.PendingVertices += Job.Vertices.size();
    }

    // The file the setting asks this frame to be written to; false for none.
    bool FrameFileWanted(gxrec::FRecorder& R, std::string& Path)
    {
        const char* const Env = std::getenv("ASHGROVE_FRAMES");
        if (!Env || !*Env)
            return false;
        if (R.FramesSetting != Env)
        {
            R.FramesSetting = Env;
            R.FramesWritten = 0;
        }
        std::string Folder;
        uint32_t Count;
        if (R.FramesWritten == FAILED || !ParseSetting(R.FramesSetting, Folder, Count) || (Count && R.FramesWritten >= Count))
            return false;
        // The folder is made once for a setting (a frame that finds it gone makes it again).
        static std::string Made;
        if (Folder != Made && !MakeFolders(Folder))
        {
            const int Error = errno;
            R.FramesWritten = FAILED;           // not tried again after the stop
            OSPanic(__FILE__, __LINE__, "GX: cannot make the frame folder %s: %s", Folder.c_str(), std::strerror(Error));
        }
        Made = Folder;
        char Name[32];
        std::snprintf(Name, sizeof(Name), "/frame_%06llu.png", (unsigned long long)R.FrameCount);
        Path = Folder + Name;
        return true;
    }
}

void gxrec::QueueDraw(FRecorder& R)
{
    // The job shares the draw's copy of its state, and so the copy of the
    // draws before with the same state.
    FRasterJob& Job = R.Pending.emplace_back();
    Job.State = R.Current().State;
    Job.Primitive = R.Current().Primitive;
    Job.Vertices.swap(R.RasterVertices);
    R.PendingVertices += Job.Vertices.size();
    if (R.PendingVertices > MAX_PENDING_VERTICES || R.Pending.size() > MAX_PENDING_JOBS)
        Materialise(R);
}

void gxrec::QueueCopy(FRecorder& R, bool bClear)
{
    FRasterJob& Job = R.Pending.emplace_back();
    Job.State = std::make_shared<const GXTestState>(R.State);
    Job.bCopy = true;
    Job.bClear = bClear;
    DropCoveredFrames(R);
    std::string Path;
    if (!FrameFileWanted(R, Path))
        return;
    Materialise(R);
    const std::string Part = Path + ".part";
    errno = 0;
    bool bWritten = gxrast::WritePng(Part.c_str(), R.LastCopy);
    if (!bWritten && errno == ENOENT && MakeFolders(Path.substr(0, Path.rfind('/'))))
    {
        errno = 0;
        bWritten = gxrast::WritePng(Part.c_str(), R.LastCopy);
    }
    if (!bWritten || std::rename(Part.c_str(), Path.c_str()) != 0)
    {
        const int Error = errno;
        std::remove(Part.c_str());
        R.FramesWritten = FAILED;
        OSPanic(__FILE__, __LINE__, "GX: cannot write the frame %s: %s", Path.c_str(),
                Error ? std::strerror(Error) : "the picture is empty");
    }
    R.FramesWritten++;
}

namespace
{
    // Threads kept to fill bands of rows: Run has Count bands drawn by up to
    // Threads threads, the caller's among them, each taking the next band
    // not yet taken, so that a thread the machine holds back leaves its
    // share to the others.
    class FBandWorkers
    {
    public:
        void Run(unsigned Threads, unsigned Count, const std::function<void(unsigned)>& Band)
        {
            std::unique_lock<std::mutex> Lock(Mutex);
            while (Workers.size() + 1 < Threads)
            {
                try
                {
                    Workers.emplace_back([this] { Serve(); });
                }
                catch (const std::system_error&)
                {
                    break;              // the bands are drawn by the threads there are
                }
            }
            Work = &Band;
            Bands = Count;
            Next = Finished = 0;
            Lock.unlock();
            Wake.notify_all();
            Lock.lock();
            Take(Lock);
            Done.wait(Lock, [this] { return Finished == Bands; });
            Work = nullptr;
        }

    private:
        // Draws bands while there are some to take; called and returning with the lock held.
        void Take(std::unique_lock<std::mutex>& Lock)
        {
            while (Work && Next < Bands)
            {
                const unsigned Index = Next++;
                const std::function<void(unsigned)>* const Job = Work;
                Lock.unlock();
                (*Job)(Index);
                Lock.lock();
                if (++Finished == Bands)
                    Done.notify_one();
            }
        }

        void Serve()
        {
            std::unique_lock<std::mutex> Lock(Mutex);
            for (;;)
            {
                Wake.wait(Lock, [this] { return Work && Next < Bands; });
                Take(Lock);
            }
        }

        std::mutex                              Mutex;
        std::condition_variable                 Wake, Done;
        std::vector<std::thread>                Workers;
        const std::function<void(unsigned)>*    Work = nullptr;
        unsigned                                Bands = 0, Next = 0, Finished = 0;
    };

    FBandWorkers& Workers()
    {
        static FBandWorkers* const W = new FBandWorkers;    // never destroyed: its threads wait to the end
        return *W;
    }

    std::atomic<unsigned> GRasterThreads{ 0 };

    unsigned RasterThreads()
    {
        // The machine's processors are asked once: the library reads them from a file each time.
        static const unsigned Machine = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
        const unsigned Set = GRasterThreads.load();
        return Set ? Set : Machine;
    }

    // Job j of Jobs: a draw with the state object of the one before on the
    // same thread reuses that one's set-up.
    void DrawJob(const std::vector<gxrec::FRasterJob>& Jobs, size_t j, size_t Begin, const gxrast::FBandRows& Band = {},
                 gxrast::FTransformed* Shared = nullptr, const gxrast::FTransformed* Before = nullptr)
    {
        const gxrec::FRasterJob& Job = Jobs[j];
        const bool bSameState = j > Begin && Jobs[j - 1].State == Job.State;
        gxrast::DrawPrimitive(*Job.State, Job.Primitive, Job.Vertices.data(), Job.Vertices.size(), Job.Top, Job.Bottom,
                              Band, Shared, bSameState, Before);
    }

    // The rows that jobs Begin..End-1 and the copy (when given) can reach,
    // their scissors and the copy's rectangle applied: the rows the bands
    // share out. Every row when they reach none.
    void RowsReached(const std::vector<gxrec::FRasterJob>& Jobs, size_t Begin, size_t End, const gxrec::FRasterJob* Copy,
                     int& Top, int& Bottom)
    {
        Top = gxrast::EFB_HEIGHT;
        Bottom = 0;
        const auto Reach = [&](int First, int Last) {
            if (First < Last)
            {
                Top = std::min(Top, First);
                Bottom = std::max(Bottom, Last);
            }
        };
        for (size_t j = Begin; j < End; j++)
        {
            int First, Last;
            gxrast::ScissorRows(*Jobs[j].State, Jobs[j].Top, Jobs[j].Bottom, First, Last);
            Reach(First, Last);
        }
        if (Copy)
        {
            uint32_t Left, CopyTop, Width, Height;
            gxrast::CopyRect(*Copy->State, Left, CopyTop, Width, Height);
            Reach((int)CopyTop, (int)(CopyTop + Height));
        }
        if (Top >= Bottom)
        {
            Top = 0;
            Bottom = gxrast::EFB_HEIGHT;
        }
    }

    // Draws jobs Begin..End-1 in order, then makes the copy Copy (when given)
    // into Picture (when given). Bands of rows are filled at once by several
    // threads: each band is every job drawn into its own rows only and then
    // those rows copied and cleared, so each pixel still sees the draws and
    // the copy in order. A band's rows lie together (FBandRows), cut from the
    // rows the batch reaches; there are twice as many bands as threads, so
    // that the others finish the work of a band heavier than the rest or of
    // a thread held back. Each draw's vertices are moved and its triangles
    // set up once for every band, ahead of the bands by the threads
    // together, a run of draws of about equal vertices at a time; a band
    // reaching a draw not yet made ready makes it so itself.
    void DrawJobs(const std::vector<gxrec::FRasterJob>& Jobs, size_t Begin, size_t End, const gxrec::FRasterJob* Copy,
                  GXTestBuffer* Picture)
    {
        const unsigned Threads = RasterThreads();
        if (Threads == 1 || (End - Begin < 2 && !Copy))
        {
            for (size_t j = Begin; j < End; j++)
                DrawJob(Jobs, j, Begin);
            if (Copy)
                gxrast::CopyOut(*Copy->State, Copy->bClear, Picture);
            return;
        }
        if (Copy && Picture)
            gxrast::SizeCopy(*Copy->State, *Picture);
        // The room is kept from the frames before (only one thread draws
        // queued jobs at a time: the recorder's lock is held).
        static std::vector<std::unique_ptr<gxrast::FTransformed>> Kept;
        while (Kept.size() < End - Begin)
            Kept.push_back(std::make_unique<gxrast::FTransformed>());
        size_t Vertices = 0;
        for (size_t j = Begin; j < End; j++)
        {
            Kept[j - Begin]->bDone.store(false, std::memory_order_relaxed);
            Vertices += Jobs[j].Vertices.size();
        }
        // The runs of draws made ready first: a few a thread, so that none waits long on another's.
        static std::vector<size_t> Runs;
        Runs.assign(1, Begin);
        const size_t RunVertices = Vertices / (4 * Threads) + 1;
        for (size_t j = Begin, InRun = 0; j < End; j++)
        {
            InRun += Jobs[j].Vertices.size();
            if (InRun >= RunVertices && j + 1 < End)
            {
                Runs.push_back(j + 1);
                InRun = 0;
            }
        }
        Runs.push_back(End);
        const unsigned Ready = (unsigned)(Runs.size() - 1), Bands = 2 * Threads;
        int Top, Bottom;
        RowsReached(Jobs, Begin, End, Copy, Top, Bottom);
        const std::function<void(unsigned)> Task = [&](unsigned i) {
            if (i < Ready)
            {
                for (size_t j = Runs[i]; j < Runs[i + 1]; j++)
                {
                    const gxrec::FRasterJob& Job = Jobs[j];
                    const bool bSameState = j > Runs[i] && Jobs[j - 1].State == Job.State;
                    gxrast::PrepareDraw(*Job.State, Job.Primitive, Job.Vertices.data(), Job.Vertices.size(), Job.Top,
                                        Job.Bottom, *Kept[j - Begin], bSameState ? Kept[j - 1 - Begin].get() : nullptr);
                }
                return;
            }
            const gxrast::FBandRows Band{ (int)(i - Ready), (int)Bands, Top, Bottom };
            for (size_t j = Begin; j < End; j++)
                DrawJob(Jobs, j, Begin, Band, Kept[j - Begin].get(), j > Begin ? Kept[j - 1 - Begin].get() : nullptr);
            if (Copy)
                gxrast::CopyOutRows(*Copy->State, Copy->bClear, Picture, Band);
        };
        Workers().Run(Threads, Ready + Bands, Task);
        // The set-ups kept hold no decoded textures past the frame, which
        // the texture cache may have let go; the room kept stays within a
        // bound: past it, a frame of many large draws gives it back.
        size_t Room = 0;
        for (const std::unique_ptr<gxrast::FTransformed>& T : Kept)
        {
            for (gxrast::FSampler& Sampler : T->Own.Samplers)
                Sampler.Decoded.reset();
            Room += T->Clip.capacity() * (sizeof(gxrast::FClipVertex) + sizeof(gxrast::FScreenVertex) + 1) +
                    T->Triangles.capacity() * sizeof(gxrast::FTriangle) + T->Rows.capacity() * sizeof(uint32_t);
        }
        if (Room > MAX_KEPT_BYTES)
            for (std::unique_ptr<gxrast::FTransformed>& T : Kept)
            {
                T->Clip = {};
                T->Screen = {};
                T->bInside = {};
                T->Triangles = {};
                T->Rows = {};
            }
        if (Copy && Picture)
            gxrast::FinishDisplayCopy(*Copy->State, *Picture);
    }
}

namespace
{
    void PutBe32(uint8_t* P, uint32_t V)
    {
        P[0] = (uint8_t)(V >> 24);
        P[1] = (uint8_t)(V >> 16);
        P[2] = (uint8_t)(V >> 8);
        P[3] = (uint8_t)V;
    }

    /*-------------------------------------------------------------------------
        The frame's deflate stream, packed here rather than by zlib's search:
        a rendered frame is mostly runs of one colour and rows repeating the
        row above, and the rest is textures repeating their texels, so the
        packer looks, pixel by pixel, for a run of the pixel to the left, a
        run of the row above and a hashed earlier pair of pixels, and codes
        what it finds with deflate's fixed codes. That takes a third of the
        time of zlib's quickest level for files a little larger, and leaves
        no copy of the frame to make first.
    -------------------------------------------------------------------------*/

    uint32_t ReverseBits(uint32_t Code, unsigned Bits)
    {
        uint32_t Reversed = 0;
        for (unsigned i = 0; i < Bits; i++)
            Reversed |= (Code >> i & 1u) << (Bits - 1 - i);
        return Reversed;
    }

    // A code as the stream takes it: its bits, the first in the lowest bit, and their count.
    struct FCode
    {
        uint32_t Bits = 0, Count = 0;
    };

    // Deflate's fixed codes: the literals, each match length (its code and
    // extra bits together) and the distances' codes by the distance less one
    // (below 256) or its bits above the seventh (from 256 on).
    struct FFixedCodes
    {
        FCode   Literal[256];
        FCode   Length[259];
        uint8_t DistanceCode[512];
        static constexpr uint16_t DistanceBase[30] = { 1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193, 257, 385,
                                                       513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577 };
        uint32_t DistanceReversed[30];

        FFixedCodes()
        {
            for (uint32_t S = 0; S < 256; S++)
                Literal[S] = S < 144 ? FCode{ ReverseBits(0x30 + S, 8), 8 } : FCode{ ReverseBits(0x190 + S - 144, 9), 9 };
            static const uint16_t LengthBase[29] = { 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51,
                                                     59, 67, 83, 99, 115, 131, 163, 195, 227, 258 };
            for (uint32_t Len = 3, i = 0; Len <= 258; Len++)
            {
                while (i + 1 < 29 && LengthBase[i + 1] <= Len)
                    i++;
                const uint32_t Symbol = 257 + i, Extra = i < 8 || i == 28 ? 0 : i / 4 - 1;
                const FCode C = Symbol < 280 ? FCode{ ReverseBits(Symbol - 256, 7), 7 } : FCode{ ReverseBits(0xC0 + Symbol - 280, 8), 8 };
                Length[Len] = FCode{ C.Bits | (Len - LengthBase[i]) << C.Count, C.Count + Extra };
            }
            for (uint32_t i = 0; i < 30; i++)
                DistanceReversed[i] = ReverseBits(i, 5);
            for (uint32_t D = 1, i = 0; D <= 32768; D++)
            {
                while (i + 1 < 30 && DistanceBase[i + 1] <= D)
                    i++;
                if (D <= 256)
                    DistanceCode[D - 1] = (uint8_t)i;
                else
                    DistanceCode[256 + ((D - 1) >> 7)] = (uint8_t)i;
            }
        }

        // Distance D's code and extra bits, D from 1 to 32768.
        FCode Distance(uint32_t D) const
        {
            const uint32_t i = DistanceCode[D <= 256 ? D - 1 : 256 + ((D - 1) >> 7)];
            return FCode{ DistanceReversed[i] | (D - DistanceBase[i]) << 5, 5 + (i < 4 ? 0 : i / 2 - 1) };
        }
    };

    const FFixedCodes& FixedCodes()
    {
        static const FFixedCodes* const Codes = new FFixedCodes;
        return *Codes;
    }

    struct FBitWriter
    {
        uint8_t* Out;
        uint64_t Acc = 0;
        unsigned Count = 0;

        // Up to 32 bits at once.
        void Put(uint64_t Bits, unsigned N)
        {
            Acc |= Bits << Count;
            Count += N;
            if (Count >= 32)
            {
                Out[0] = (uint8_t)Acc;
                Out[1] = (uint8_t)(Acc >> 8);
                Out[2] = (uint8_t)(Acc >> 16);
                Out[3] = (uint8_t)(Acc >> 24);
                Out += 4;
                Acc >>= 32;
                Count -= 32;
            }
        }
        void Put(const FCode& C) { Put(C.Bits, C.Count); }
        // The bits left, the last byte filled out with zeros.
        void Flush()
        {
            for (; Count > 0; Count = Count > 8 ? Count - 8 : 0)
            {
                *Out++ = (uint8_t)Acc;
                Acc >>= 8;
            }
            Acc = 0;
        }
    };

    // A pixel's colour without its alpha, as one number to compare (one load).
    inline uint32_t Rgb(const GXColor& C)
    {
        uint32_t V;
        std::memcpy(&V, &C, sizeof(V));
        return V & (std::endian::native == std::endian::little ? 0x00FFFFFFu : 0xFFFFFF00u);
    }

    constexpr uint32_t MAX_RUN = 86;                // pixels in a match of deflate's longest, 258 bytes
    constexpr uint32_t WINDOW = 32768;
    enum { HASH_BITS = 12 };

    // An earlier pair of pixels by its hash, as its row in the strip above
    // its column (a picture's sides fit 16 bits); none when all ones.
    constexpr uint32_t NOT_SEEN = 0xFFFFFFFFu;

    // A strip of rows of the picture as PNG's unfiltered rows, its stream
    // ending on a byte (or, the last, ending the stream), with the check sum
    // of its rows and, as an IDAT chunk, its length, type, data and CRC.
    struct FStrip
    {
        uint32_t             Top = 0, Bottom = 0;
        std::vector<uint8_t> Chunk;         // length and type, then the data; the CRC follows
        size_t               Size = 0;      // bytes of Chunk filled
        uint32_t             Adler = 1;
        std::vector<uint32_t> Seen;
        std::vector<uint64_t> SameLeft, SameUp;     // a row's pixels as their left and upper neighbours, a bit each
    };

#if defined(__SSE2__)
    // Which of four pixels at A have the colours of the four at B, a bit each.
    inline uint32_t SameFour(const GXColor* A, const GXColor* B)
    {
        const __m128i Colour = _mm_set1_epi32(0x00FFFFFF);
        const __m128i VA = _mm_and_si128(_mm_loadu_si128((const __m128i*)(const void*)A), Colour);
        const __m128i VB = _mm_and_si128(_mm_loadu_si128((const __m128i*)(const void*)B), Colour);
        return (uint32_t)_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(VA, VB)));
    }
#endif

    // Bit X of SameLeft says pixel X of the row has the colour of pixel X - 1,
    // of SameUp that it has the colour of the pixel above it (none without
    // a row above); the bits past the row are clear.
    void RowMatches(const GXColor* Row, const GXColor* Above, uint32_t W, uint64_t* SameLeft, uint64_t* SameUp)
    {
        const size_t Words = (size_t)W / 64 + 1;
        std::fill_n(SameLeft, Words, 0);
        std::fill_n(SameUp, Words, 0);
        uint32_t X = 0;
#if defined(__SSE2__)
        // The whole words of 64 pixels four at a time, but for the first pixel, which has none to its left.
        const auto Same = [](const GXColor* A, const GXColor* B) { return (uint64_t)SameFour(A, B); };
        for (; X + 64 <= W; X += 64)
        {
            uint64_t ToLeft = 0, ToUp = 0;
            for (uint32_t i = X == 0 ? 4 : 0; i < 64; i += 4)
                ToLeft |= Same(Row + X + i, Row + X + i - 1) << i;
            if (Above)
                for (uint32_t i = 0; i < 64; i += 4)
                    ToUp |= Same(Row + X + i, Above + X + i) << i;
            SameLeft[X / 64] = ToLeft;
            SameUp[X / 64] = ToUp;
        }
        if (W >= 64)
            for (uint32_t i = 1; i < 4; i++)
                SameLeft[0] |= (uint64_t)(Rgb(Row[i]) == Rgb(Row[i - 1])) << i;
#endif
        for (; X < W; X++)
        {
            if (X > 0 && Rgb(Row[X]) == Rgb(Row[X - 1]))
                SameLeft[X / 64] |= 1ull << (X % 64);
            if (Above && Rgb(Row[X]) == Rgb(Above[X]))
                SameUp[X / 64] |= 1ull << (X % 64);
        }
    }

    inline bool BitAt(const uint64_t* Bits, uint32_t X) { return Bits[X / 64] >> (X % 64) & 1; }

    // How many bits from bit X on are set, at most Most.
    inline uint32_t RunFrom(const uint64_t* Bits, uint32_t X, uint32_t Most)
    {
        uint32_t N = 0;
        while (N < Most)
        {
            const uint32_t At = X + N, Shift = At % 64;
            const uint32_t Run = (uint32_t)std::countr_zero(~(Bits[At / 64] >> Shift));
            if (Run < 64 - Shift)
                return std::min(N + Run, Most);
            N += 64 - Shift;
        }
        return Most;
    }

    // Of a row of pixels as the bytes R, G, B each: the sum of the bytes and
    // the sum of each byte times its place (3i + c for colour c of pixel i).
    void RowSums(const GXColor* Row, uint32_t Width, uint64_t& Sum, uint64_t& Placed)
    {
        Sum = Placed = 0;
        uint32_t X = 0;
#if defined(__SSE2__)
        // Four pixels at a time: with S_b the sum of block b and D_b its bytes
        // times their places in the block, the places add 12b S_b + D_b, and
        // the sum over b of b S_b is (blocks - 1) times the sum less the sum
        // of the running sums before each block.
        const uint32_t Blocks = Width / 4;
        if (Blocks)
        {
            const __m128i Zero = _mm_setzero_si128(), Colour = _mm_set1_epi32(0x00FFFFFF);
            const __m128i PlacesLo = _mm_setr_epi16(0, 1, 2, 0, 3, 4, 5, 0), PlacesHi = _mm_setr_epi16(6, 7, 8, 0, 9, 10, 11, 0);
            __m128i Running = Zero, Before = Zero, Within = Zero;
            for (uint32_t b = 0; b < Blocks; b++)
            {
                const __m128i V = _mm_and_si128(_mm_loadu_si128((const __m128i*)(const void*)(Row + 4 * b)), Colour);
                Before = _mm_add_epi64(Before, Running);
                Running = _mm_add_epi64(Running, _mm_sad_epu8(V, Zero));
                Within = _mm_add_epi32(Within, _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(V, Zero), PlacesLo),
                                                             _mm_madd_epi16(_mm_unpackhi_epi8(V, Zero), PlacesHi)));
            }
            const auto Lanes64 = [](__m128i V) {
                return (uint64_t)_mm_cvtsi128_si64(V) + (uint64_t)_mm_cvtsi128_si64(_mm_unpackhi_epi64(V, V));
            };
            Within = _mm_add_epi32(Within, _mm_srli_si128(Within, 8));
            Within = _mm_add_epi32(Within, _mm_srli_si128(Within, 4));
            Sum = Lanes64(Running);
            Placed = 12 * ((Blocks - 1) * Sum - Lanes64(Before)) + (uint32_t)_mm_cvtsi128_si32(Within);
            X = 4 * Blocks;
        }
#endif
        for (; X < Width; X++)
        {
            const uint32_t S = (uint32_t)Row[X].r + Row[X].g + Row[X].b;
            Sum += S;
            Placed += 3 * (uint64_t)X * S + Row[X].g + 2u * Row[X].b;
        }
    }

    // The Adler-32 sum of rows Top..Bottom-1 as PNG's unfiltered rows, a row
    // at a time: byte j of a row of N adds x_j to A and (N - j) x_j to B, on
    // N times A; the red of pixel i lies at 1 + 3i, its green and blue after.
    uint32_t AdlerOf(const GXTestBuffer& Picture, uint32_t Top, uint32_t Bottom)
    {
        constexpr uint64_t MOD = 65521;
        uint64_t A = 1, B = 0;
        const uint64_t RowBytes = 1 + 3 * (uint64_t)Picture.Width;
        for (uint32_t Y = Top; Y < Bottom; Y++)
        {
            uint64_t Sum, Placed;
            RowSums(&Picture.Color[(size_t)Y * Picture.Width], Picture.Width, Sum, Placed);
            B = (B + RowBytes * A + (RowBytes - 1) * Sum - Placed) % MOD;
            A = (A + Sum) % MOD;
        }
        return (uint32_t)(B << 16 | A);
    }

    void PackStrip(const GXTestBuffer& Picture, FStrip& Strip, bool bFirst, bool bLast)
    {
        const FFixedCodes& Codes = FixedCodes();
        const uint32_t W = Picture.Width;
        const uint32_t RowBytes = 1 + 3 * W;
        const bool bUp = RowBytes <= WINDOW;
        const FCode Left = Codes.Distance(3), Up = Codes.Distance(bUp ? RowBytes : 1);
        // At most 27 bits a pixel (a literal pixel; any match is shorter), 9 a row's filter byte.
        Strip.Chunk.resize(8 + 2 + (size_t)(Strip.Bottom - Strip.Top) * (4 * (size_t)W + 2) + 16);
        Strip.Seen.assign((size_t)1 << HASH_BITS, NOT_SEEN);
        Strip.SameLeft.resize((size_t)W / 64 + 1);
        Strip.SameUp.resize((size_t)W / 64 + 1);
        uint64_t* const SameLeft = Strip.SameLeft.data();
        uint64_t* const SameUp = Strip.SameUp.data();
        uint8_t* const Data = Strip.Chunk.data() + 8;
        FBitWriter Bits{ Data };
        if (bFirst)
        {
            // The zlib stream's header: deflate with a 32 KiB window, the quickest level.
            Data[0] = 0x78;
            Data[1] = 0x01;
            Bits.Out += 2;
        }
        Bits.Put(bLast ? 1 : 0, 1);
        Bits.Put(1, 2);                         // fixed codes
        const GXColor* const Pixels = Picture.Color.data();
        for (uint32_t Y = Strip.Top; Y < Strip.Bottom; Y++)
        {
            const GXColor* const Row = Pixels + (size_t)Y * W;
            const GXColor* const Above = Y > 0 && bUp ? Row - W : nullptr;
            const uint64_t RowOffset = (uint64_t)(Y - Strip.Top) * RowBytes + 1;
            Bits.Put(Codes.Literal[0]);         // no filter
            RowMatches(Row, Above, W, SameLeft, SameUp);
            for (uint32_t X = 0; X < W;)
            {
                const uint32_t C = Rgb(Row[X]);
                const uint32_t End = std::min(X + MAX_RUN, W);
                // The runs of the pixel to the left and of the row above from here.
                const uint32_t L = BitAt(SameLeft, X) ? RunFrom(SameLeft, X, End - X) : 0;
                const uint32_t U = BitAt(SameUp, X) ? RunFrom(SameUp, X, End - X) : 0;
                if (L && L >= U)
                {
                    const FCode& Len = Codes.Length[3 * L];
                    Bits.Put(Len.Bits | (uint64_t)Left.Bits << Len.Count, Len.Count + Left.Count);
                    X += L;
                    continue;
                }
                if (U)
                {
                    const FCode& Len = Codes.Length[3 * U];
                    Bits.Put(Len.Bits | (uint64_t)Up.Bits << Len.Count, Len.Count + Up.Count);
                    X += U;
                    continue;
                }
                // An earlier pair of these two pixels, within the window and
                // the strip (the strip's offsets count from its start).
                if (X + 1 < W)
                {
                    const uint32_t Next = Rgb(Row[X + 1]);
                    const uint32_t Hash = (C * 2654435761u ^ Next * 0x9E3779B1u * 31u) >> (32 - HASH_BITS);
                    const uint32_t Then = Strip.Seen[Hash];
                    Strip.Seen[Hash] = (Y - Strip.Top) << 16 | X;
                    const uint32_t ThenX = Then & 0xFFFF, ThenRow = Then >> 16;
                    const uint64_t Offset = RowOffset + 3 * X, ThenOffset = (uint64_t)ThenRow * RowBytes + 1 + 3 * ThenX;
                    const GXColor* const Earlier = Then != NOT_SEEN ? Pixels + (size_t)(Strip.Top + ThenRow) * W + ThenX : Row;
                    if (Then != NOT_SEEN && Offset - ThenOffset <= WINDOW && Rgb(Earlier[0]) == C && Rgb(Earlier[1]) == Next)
                    {
                        // Not past the end of the earlier row: its next byte is a filter byte.
                        const uint32_t Most = std::min(End - X, W - ThenX);
                        uint32_t M = 2;
#if defined(__SSE2__)
                        for (; M + 4 <= Most; M += 4)
                        {
                            const uint32_t Same = SameFour(Earlier + M, Row + X + M);
                            if (Same != 0xF)
                            {
                                M += (uint32_t)std::countr_one(Same);
                                break;
                            }
                        }
#endif
                        // The rest one by one (after a mismatch found above, that one stops it).
                        while (M < Most && Rgb(Earlier[M]) == Rgb(Row[X + M]))
                            M++;
                        if (M >= 2)
                        {
                            const FCode& Len = Codes.Length[3 * M];
                            const FCode Dist = Codes.Distance((uint32_t)(Offset - ThenOffset));
                            Bits.Put(Len.Bits | (uint64_t)Dist.Bits << Len.Count, Len.Count + Dist.Count);
                            X += M;
                            continue;
                        }
                    }
                }
                const FCode& R = Codes.Literal[Row[X].r];
                const FCode& G = Codes.Literal[Row[X].g];
                const FCode& B = Codes.Literal[Row[X].b];
                Bits.Put(R.Bits | G.Bits << R.Count | (uint64_t)B.Bits << (R.Count + G.Count), R.Count + G.Count + B.Count);
                X++;
            }
        }
        Bits.Put(0, 7);                         // the block's end
        if (!bLast)
        {
            // An empty stored block brings the stream to a byte for the next strip.
            Bits.Put(0, 3);
            Bits.Flush();
            for (const uint8_t V : { 0x00, 0x00, 0xFF, 0xFF })
                *Bits.Out++ = V;
        }
        else
            Bits.Flush();
        Strip.Adler = AdlerOf(Picture, Strip.Top, Strip.Bottom);
        Strip.Size = (size_t)(Bits.Out - Strip.Chunk.data());
        PutBe32(Strip.Chunk.data(), (uint32_t)(Strip.Size - 8));
        std::memcpy(Strip.Chunk.data() + 4, "IDAT", 4);
    }

    // A chunk of the file: its length, type, data and the CRC of type and data.
    std::vector<uint8_t> Chunk(const char* Type, const uint8_t* Data, size_t Size)
    {
        std::vector<uint8_t> C(12 + Size);
        PutBe32(C.data(), (uint32_t)Size);
        std::memcpy(C.data() + 4, Type, 4);
        if (Size)
            std::memcpy(C.data() + 8, Data, Size);
        PutBe32(C.data() + 8 + Size, (uint32_t)crc32_z(0L, C.data() + 4, 4 + Size));
        return C;
    }

    // What the frames kept between writes: the strips' room.
    struct FPngRoom
    {
        std::mutex          Lock;
        std::vector<FStrip> Strips;
    };
    std::atomic<FPngRoom*> GPngRoom{ new FPngRoom };    // never destroyed: frames may be written at exit
}

void gxrec::TakeFrameWriter(std::chrono::steady_clock::time_point Deadline)
{
    // The band threads may be held by a stopped thread's batch.
    GRasterThreads.store(1);
    TakeRoom(GPngRoom, Deadline, [](FPngRoom&, FPngRoom&) {});
}

// Written without a filter: the packer finds the runs and repeats of
// rendered frames in the pixels as they are. The rows are packed in strips
// at once by the band threads, each an IDAT chunk whose stream ends on a
// byte so that the strips follow one another as one stream; the file is
// whole when this returns.
bool gxrast::WritePng(const char* Path, const GXTestBuffer& Picture)
{
    if (!Picture.Width || !Picture.Height || Picture.Color.size() < (size_t)Picture.Width * Picture.Height)
        return false;
    FPngRoom& Room = *GPngRoom.load(std::memory_order_acquire);
    std::lock_guard<std::mutex> Guard(Room.Lock);
    const unsigned Threads = std::min<unsigned>(RasterThreads(), Picture.Height);
    const unsigned Count = std::min<unsigned>(2 * Threads, Picture.Height);
    std::vector<FStrip>& Strips = Room.Strips;
    Strips.resize(Count);
    for (unsigned i = 0; i < Count; i++)
    {
        Strips[i].Top = (uint32_t)((uint64_t)Picture.Height * i / Count);
        Strips[i].Bottom = (uint32_t)((uint64_t)Picture.Height * (i + 1) / Count);
    }
    const std::function<void(unsigned)> Pack = [&](unsigned i) { PackStrip(Picture, Strips[i], i == 0, i + 1 == Count); };
    if (Threads > 1)
        Workers().Run(Threads, Count, Pack);
    else
        for (unsigned i = 0; i < Count; i++)
            Pack(i);
    // The check sum of every row ends the last strip's stream.
    uLong Adler = 1;
    const size_t RowBytes = 1 + (size_t)Picture.Width * 3;
    for (const FStrip& Strip : Strips)
        Adler = adler32_combine(Adler, Strip.Adler, (z_off_t)(RowBytes * (Strip.Bottom - Strip.Top)));
    FStrip& Last = Strips.back();
    PutBe32(Last.Chunk.data() + Last.Size, (uint32_t)Adler);
    Last.Size += 4;
    PutBe32(Last.Chunk.data(), (uint32_t)(Last.Size - 8));
    static const uint8_t Signature[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
    uint8_t Header[13] = {};
    PutBe32(Header, Picture.Width);
    PutBe32(Header + 4, Picture.Height);
    Header[8] = 8;                      // bits a channel
    Header[9] = 2;                      // RGB
    const std::vector<uint8_t> Head = Chunk("IHDR", Header, sizeof(Header)), Tail = Chunk("IEND", nullptr, 0);
    FILE* const File = std::fopen(Path, "wb");
    if (!File)
        return false;
    bool bWritten = std::fwrite(Signature, 1, 8, File) == 8 && std::fwrite(Head.data(), 1, Head.size(), File) == Head.size();
    for (FStrip& Strip : Strips)
    {
        // The CRC of the chunk's type and data, then the chunk.
        uint8_t Crc[4];
        PutBe32(Crc, (uint32_t)crc32_z(0L, Strip.Chunk.data() + 4, Strip.Size - 4));
        bWritten = bWritten && std::fwrite(Strip.Chunk.data(), 1, Strip.Size, File) == Strip.Size &&
                   std::fwrite(Crc, 1, 4, File) == 4;
    }
    bWritten = bWritten && std::fwrite(Tail.data(), 1, Tail.size(), File) == Tail.size();
    return std::fclose(File) == 0 && bWritten;
}

void GXTestSetRasterThreads(unsigned Threads)
{
    GRasterThreads.store(Threads);
}

void gxrec::Materialise(FRecorder& R)
{
    gxrast::Efb();                      // made before any band is drawn
    if (R.bBaseline)
        gxrast::CopyOut(R.Baseline, true, nullptr);
    R.bBaseline = false;
    size_t LastCopy = R.Pending.size();
    for (size_t i = 0; i < R.Pending.size(); i++)
        if (R.Pending[i].bCopy)
            LastCopy = i;
    size_t First = 0;
    for (size_t i = 0; i <= R.Pending.size(); i++)
    {
        if (i < R.Pending.size() && !R.Pending[i].bCopy)
            continue;
        const bool bCopy = i < R.Pending.size();
        DrawJobs(R.Pending, First, i, bCopy ? &R.Pending[i] : nullptr, i == LastCopy ? &R.LastCopy : nullptr);
        First = i + 1;
    }
    DropQueue(R);
}

void gxrec::DropQueue(FRecorder& R)
{
    R.Pending.clear();
    R.PendingVertices = 0;
    R.bBaseline = false;
}

size_t GXTestQueuedRows(void)
{
    gxrec::FRecorder& R = gxrec::Recorder();
    std::lock_guard<std::mutex> Guard(R.Lock);
    size_t Rows = 0;
    for (const gxrec::FRasterJob& Job : R.Pending)
        Rows += Job.bCopy ? 0 : (size_t)std::max(Job.Bottom - Job.Top, 0);
    return Rows;
}

GXTestBuffer GXTestReadEfb(void)
{
    gxrec::FRecorder& R = gxrec::Recorder();
    std::lock_guard<std::mutex> Guard(R.Lock);
    gxrec::Materialise(R);
    const gxrast::FEfb& E = gxrast::Efb();
    GXTestBuffer Buffer;
    Buffer.Width = gxrast::EFB_WIDTH;
    Buffer.Height = gxrast::EFB_HEIGHT;
    Buffer.Color = E.Color;
    Buffer.Depth = E.Depth;
    return Buffer;
}

GXTestBuffer GXTestLastDisplayCopy(void)
{
    gxrec::FRecorder& R = gxrec::Recorder();
    std::lock_guard<std::mutex> Guard(R.Lock);
    gxrec::Materialise(R);
    return R.LastCopy;
}
