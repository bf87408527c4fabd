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

#include <algorithm>
#include <atomic>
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
    // Vertices the band threads' room for moved vertices keeps between frames.
    constexpr size_t MAX_KEPT_VERTICES = 1u << 16;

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
        if (!MakeFolders(Folder))
        {
            const int Error = errno;
            R.FramesWritten = FAILED;           // not tried again after the stop
            OSPanic(__FILE__, __LINE__, "GX: cannot make the frame folder %s: %s", Folder.c_str(), std::strerror(Error));
        }
        char Name[32];
        std::snprintf(Name, sizeof(Name), "/frame_%06llu.png", (unsigned long long)R.FrameCount);
        Path = Folder + Name;
        return true;
    }
}

void gxrec::QueueDraw(FRecorder& R)
{
    // A job's state is large and a frame has many draws: one that draws with
    // the state of the draw before shares its copy.
    FRasterJob& Job = R.Pending.emplace_back();
    if (!R.LastJobState || std::memcmp(R.LastJobState.get(), &R.Current().State, sizeof(GXTestState)) != 0)
        R.LastJobState = std::make_shared<const GXTestState>(R.Current().State);
    Job.State = R.LastJobState;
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
    if (!gxrast::WritePng(Part.c_str(), R.LastCopy) || std::rename(Part.c_str(), Path.c_str()) != 0)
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
        const unsigned Set = GRasterThreads.load();
        return Set ? Set : std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    }

    // Job j of Jobs: a draw with the state object of the one before on the
    // same thread reuses that one's set-up.
    void DrawJob(const std::vector<gxrec::FRasterJob>& Jobs, size_t j, size_t Begin, int Band, int Bands,
                 gxrast::FTransformed* Shared = nullptr)
    {
        const gxrec::FRasterJob& Job = Jobs[j];
        const bool bSameState = j > Begin && Jobs[j - 1].State == Job.State;
        gxrast::DrawPrimitive(*Job.State, Job.Primitive, Job.Vertices.data(), Job.Vertices.size(), Job.Top, Job.Bottom,
                              Band, Bands, Shared, bSameState);
    }

    // Draws jobs Begin..End-1 in order, then makes the copy Copy (when given)
    // into Picture (when given). Bands of rows are filled at once by several
    // threads: each band is every job drawn into its own rows only and then
    // those rows copied and cleared, so each pixel still sees the draws and
    // the copy in order. A band's rows are every Bands-th run of 8, so that
    // each has its share of every draw; there are twice as many bands as
    // threads, so that the others finish the work of one held back.
    void DrawJobs(const std::vector<gxrec::FRasterJob>& Jobs, size_t Begin, size_t End, const gxrec::FRasterJob* Copy,
                  GXTestBuffer* Picture)
    {
        const unsigned Threads = RasterThreads();
        if (Threads == 1 || (End - Begin < 2 && !Copy))
        {
            for (size_t j = Begin; j < End; j++)
                DrawJob(Jobs, j, Begin, 0, 1);
            if (Copy)
                gxrast::CopyOut(*Copy->State, Copy->bClear, Picture);
            return;
        }
        if (Copy && Picture)
            gxrast::SizeCopy(*Copy->State, *Picture);
        // Each draw's vertices are moved once, by the first thread to reach
        // it, into room kept from the frames before (only one thread draws
        // queued jobs at a time: the recorder's lock is held).
        static std::vector<std::unique_ptr<gxrast::FTransformed>> Kept;
        while (Kept.size() < End - Begin)
            Kept.push_back(std::make_unique<gxrast::FTransformed>());
        for (size_t j = 0; j < End - Begin; j++)
            Kept[j]->bDone.store(false, std::memory_order_relaxed);
        const unsigned Bands = 2 * Threads;
        const std::function<void(unsigned)> Band = [&](unsigned i) {
            for (size_t j = Begin; j < End; j++)
                DrawJob(Jobs, j, Begin, (int)i, (int)Bands, Kept[j - Begin].get());
            if (Copy)
                gxrast::CopyOutRows(*Copy->State, Copy->bClear, Picture, (int)i, (int)Bands);
        };
        Workers().Run(Threads, Bands, Band);
        // The room kept stays within a bound: past it, a frame of many large
        // draws gives it back.
        size_t Room = 0;
        for (const std::unique_ptr<gxrast::FTransformed>& T : Kept)
            Room += T->Clip.capacity();
        if (Room > MAX_KEPT_VERTICES)
            for (std::unique_ptr<gxrast::FTransformed>& T : Kept)
            {
                T->Clip = {};
                T->Screen = {};
                T->bInside = {};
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

    // A chunk of the file: its length, type, data and the CRC of type and data.
    bool PutChunk(FILE* File, const char* Type, const uint8_t* Data, size_t Size)
    {
        uint8_t Head[8], Tail[4];
        PutBe32(Head, (uint32_t)Size);
        std::memcpy(Head + 4, Type, 4);
        uLong Crc = crc32(0L, Head + 4, 4);
        if (Size)
            Crc = crc32_z(Crc, Data, Size);
        PutBe32(Tail, (uint32_t)Crc);
        return std::fwrite(Head, 1, 8, File) == 8 && (!Size || std::fwrite(Data, 1, Size, File) == Size) &&
               std::fwrite(Tail, 1, 4, File) == 4;
    }

    // A strip of rows of the picture as PNG's unfiltered rows, packed with
    // the quickest full level, ending on a byte (or, the last, ending the stream).
    struct FStrip
    {
        uint32_t             Top = 0, Bottom = 0;
        std::vector<uint8_t> Raw, Packed;
        uLong                Adler = 1;
        bool                 bDone = false;
    };

    void PackStrip(const GXTestBuffer& Picture, FStrip& Strip, bool bLast)
    {
        const size_t RowBytes = 1 + (size_t)Picture.Width * 3;
        Strip.Raw.resize(RowBytes * (Strip.Bottom - Strip.Top));
        uint8_t* Out = Strip.Raw.data();
        for (uint32_t Y = Strip.Top; Y < Strip.Bottom; Y++)
        {
            *Out++ = 0;                 // no filter
            const GXColor* const Row = &Picture.Color[(size_t)Y * Picture.Width];
            for (uint32_t X = 0; X < Picture.Width; X++, Out += 3)
            {
                Out[0] = Row[X].r;
                Out[1] = Row[X].g;
                Out[2] = Row[X].b;
            }
        }
        Strip.Adler = adler32_z(1L, Strip.Raw.data(), Strip.Raw.size());
        z_stream Z{};
        if (deflateInit2(&Z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            return;
        Strip.Packed.resize(deflateBound(&Z, Strip.Raw.size()) + 16);
        Z.next_in = Strip.Raw.data();
        Z.avail_in = (uInt)Strip.Raw.size();
        Z.next_out = Strip.Packed.data();
        Z.avail_out = (uInt)Strip.Packed.size();
        const int Result = deflate(&Z, bLast ? Z_FINISH : Z_SYNC_FLUSH);
        Strip.bDone = bLast ? Result == Z_STREAM_END : Result == Z_OK && Z.avail_in == 0;
        Strip.Packed.resize(Strip.Packed.size() - Z.avail_out);
        deflateEnd(&Z);
    }
}

// Written without a filter and at zlib's quickest level: rendered frames
// repeat whole runs of pixels, which the search finds as well unfiltered
// (the files come out no bigger) in less time. The rows are packed in
// strips at once by the band threads, each strip's stream ending on a byte
// so that the strips follow one another as one stream; the file is whole
// when this returns.
bool gxrast::WritePng(const char* Path, const GXTestBuffer& Picture)
{
    if (!Picture.Width || !Picture.Height || Picture.Color.size() < (size_t)Picture.Width * Picture.Height)
        return false;
    const unsigned Threads = std::min<unsigned>(RasterThreads(), Picture.Height);
    const unsigned Count = std::min<unsigned>(2 * Threads, Picture.Height);
    std::vector<FStrip> Strips(Count);
    for (unsigned i = 0; i < Count; i++)
    {
        Strips[i].Top = (uint32_t)((uint64_t)Picture.Height * i / Count);
        Strips[i].Bottom = (uint32_t)((uint64_t)Picture.Height * (i + 1) / Count);
    }
    const std::function<void(unsigned)> Pack = [&](unsigned i) { PackStrip(Picture, Strips[i], i + 1 == Count); };
    if (Threads > 1)
        Workers().Run(Threads, Count, Pack);
    else
        for (unsigned i = 0; i < Count; i++)
            Pack(i);
    // The zlib stream: its header (deflate, 32 KiB window, the quickest
    // level), the strips, the check sum of every row.
    std::vector<uint8_t> Data = { 0x78, 0x01 };
    uLong Adler = 1;
    for (const FStrip& Strip : Strips)
    {
        if (!Strip.bDone)
            return false;
        Data.insert(Data.end(), Strip.Packed.begin(), Strip.Packed.end());
        Adler = adler32_combine(Adler, Strip.Adler, (z_off_t)Strip.Raw.size());
    }
    Data.resize(Data.size() + 4);
    PutBe32(&Data[Data.size() - 4], (uint32_t)Adler);
    static const uint8_t Signature[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
    uint8_t Header[13] = {};
    PutBe32(Header, Picture.Width);
    PutBe32(Header + 4, Picture.Height);
    Header[8] = 8;                      // bits a channel
    Header[9] = 2;                      // RGB
    FILE* const File = std::fopen(Path, "wb");
    if (!File)
        return false;
    const bool bWritten = std::fwrite(Signature, 1, 8, File) == 8 && PutChunk(File, "IHDR", Header, sizeof(Header)) &&
                          PutChunk(File, "IDAT", Data.data(), Data.size()) && PutChunk(File, "IEND", nullptr, 0);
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
