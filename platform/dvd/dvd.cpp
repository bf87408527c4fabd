/*=============================================================================
    dvd.cpp: Linux implementation of the disc stand-in: an index of a host
    directory, a priority queue of reads, and one completion at a time.
=============================================================================*/
#include "dvd/dvd.h"
#include "dvd/dvd_test.h"
#include "os/os.h"
#include "os/os_exit.h"
#include "os/os_system.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
    // Files end on the disc at their length rounded up to this; reads obey it too.
    constexpr uint32_t kDiscBlock = 32;
    // Stored in startAddr by DVDClose. It lies past the end of the index, so the range check in
    // OpenFile turns a closed record down without a separate flag.
    constexpr uint32_t kClosedEntry = 0xFFFFFFFFu;

    // One file or folder of the index. Its position in FDisc::Entries is its entry number, so
    // reordering or removing entries changes what the numbers held by callers mean.
    struct FEntry
    {
        std::string Key;        // lower-case path below the root, "" for the root
        std::string HostPath;
        bool        bDirectory;
        // In bytes, unrounded; 0 for a directory.
        uint32_t    Length;
        std::string Name;       // the last part of the path, in its own letter case
    };

    struct FRequest
    {
        // Owned by the caller and not copied: the record must stay alive and in place until its
        // read has completed or been cancelled.
        DVDFileInfo* File;
        // The thread that asked for the read, kept for the log because the read itself usually
        // runs on another one.
        uint32_t     ThreadId;
    };

    struct FDisc
    {
        std::mutex              Lock;           // guards everything below
        // Also signalled when a request is queued and when the completion mode changes, so the
        // worker and a waiting DVDCancel share it and each rechecks its own condition.
        std::condition_variable Changed;        // a read finished or was dropped
        std::string             RootOverride;
        bool                    bRootOverridden = false;
        std::string             Root;
        bool                    bIndexed = false;
        std::vector<FEntry>     Entries;        // sorted by Key; index = entry number
        std::string             CurrentDir;     // a Key
        // Kept in no useful order; PopMostUrgent searches it by priority and sequence.
        std::vector<FRequest>   Waiting;
        DVDCommandBlock*        Running = nullptr;      // being read
        DVDCommandBlock*        Completing = nullptr;   // its callback is running
        std::thread::id         CompletingThread;
        uint64_t                NextSequence = 1;
        bool                    bManual = false;
        bool                    bWorkerStarted = false;
        int32_t                 Refusals = 0;
        int32_t                 Failures = 0;
        bool                    bStatusScripted = false;
        int32_t                 ScriptedStatus = DVD_STATE_END;
        std::deque<int32_t>     StatusScript;       // answered one per call before ScriptedStatus
        std::vector<DVDTestRead> Reads;
        DVDPanicHook            PanicHook = nullptr;

        // Completion callbacks run one at a time under this lock: the
        // stand-in's interrupt level.
        std::mutex              Interrupt;
    };

    FDisc& Disc()
    {
        static FDisc* Instance = new FDisc;     // never destroyed: the worker may outlive exit
        return *Instance;
    }

    [[noreturn]] void Panic(const char* Format, ...) __attribute__((format(printf, 1, 2)));
    // Takes the disc lock to fetch the hook, and that mutex is not recursive. Callers must
    // therefore release the lock first, which is why the functions below carry a bBusy or bInUse
    // flag out of their locked scope before they panic.
    void Panic(const char* Format, ...)
    {
        DVDPanicHook Hook;
        {
            std::lock_guard<std::mutex> Guard(Disc().Lock);
            Hook = Disc().PanicHook;
        }
        va_list Args;
        va_start(Args, Format);
        OSStandInPanic("DVD", Hook, Format, Args);
    }

    /*-------------------------------------------------------------------------
        The index.
    -------------------------------------------------------------------------*/

    std::string Lower(std::string Text)
    {
        // Only ASCII letters are folded, so the result does not depend on the locale and the bytes
        // of UTF-8 names pass through unchanged.
        for (char& C : Text)
            if (C >= 'A' && C <= 'Z')
                C = (char)(C - 'A' + 'a');
        return Text;
    }

    std::string DefaultRoot()
    {
        if (const char* Env = std::getenv("ASHGROVE_DISC"); Env && *Env)
            return Env;
        // This file lies at <checkout>/platform/dvd/dvd.cpp.
        const std::string Self = __FILE__;
        // A source path of /src/platform/dvd/dvd.cpp gives /src/data/disc. If the build passes a
        // relative path without the leading slash, the tail does not match and the root is
        // data/disc below the working directory.
        const std::string Tail = "/platform/dvd/dvd.cpp";
        if (Self.size() > Tail.size() && Self.compare(Self.size() - Tail.size(), Tail.size(), Tail) == 0)
            return Self.substr(0, Self.size() - Tail.size()) + "/data/disc";
        return "data/disc";
    }

    // Rebuilds the whole index from the host directory; the caller holds the lock. Entry numbers
    // and name pointers handed out earlier belong to the old index and must not be carried over.
    void BuildIndex(FDisc& D)
    {
        namespace fs = std::filesystem;
        D.Root = D.bRootOverridden ? D.RootOverride : DefaultRoot();
        D.Entries.clear();
        // The root's empty key sorts before every other, so the root is always entry 0, and it
        // exists even when the directory cannot be opened.
        D.Entries.push_back({"", D.Root, true, 0, ""});
        std::error_code Error;
        fs::recursive_directory_iterator It(D.Root, fs::directory_options::skip_permission_denied, Error);
        if (Error)
            OSReport("DVD: no disc at %s\n", D.Root.c_str());
        for (; !Error && It != fs::recursive_directory_iterator(); It.increment(Error))
        {
            if (It->is_symlink(Error))
                continue;               // a link could lead outside the disc
            const bool bDirectory = It->is_directory(Error);
            if (!bDirectory && !It->is_regular_file(Error))
                continue;
            // On failure file_size returns the largest uintmax_t, so the size test below also
            // leaves out a file whose length cannot be read.
            const uint64_t Size = bDirectory ? 0 : It->file_size(Error);
            if (Size > 0xFFFFFFFFull)
                continue;               // the console's file lengths are 32-bit
            const std::string Relative = fs::relative(It->path(), D.Root, Error).generic_string();
            D.Entries.push_back({Lower(Relative), It->path().string(), bDirectory, (uint32_t)Size,
                                 It->path().filename().string()});
        }
        // FindEntry's binary search needs this order, and the removal of duplicates needs equal
        // keys side by side. The sort is stable so that "first" means the first one met while
        // walking the directory.
        std::stable_sort(D.Entries.begin(), D.Entries.end(),
                         [](const FEntry& A, const FEntry& B) { return A.Key < B.Key; });
        // Names that differ only in letter case are one name on the disc: keep the first.
        D.Entries.erase(std::unique(D.Entries.begin(), D.Entries.end(),
                                    [](const FEntry& A, const FEntry& B) { return A.Key == B.Key; }),
                        D.Entries.end());
        D.CurrentDir.clear();
        D.bIndexed = true;
    }

    void EnsureIndexed(FDisc& D)
    {
        // Lets paths be used before DVDInit: the first lookup builds the index. The caller holds
        // the lock.
        if (!D.bIndexed)
            BuildIndex(D);
    }

    // A console path to a Key, resolved inside the disc.
    std::string ResolvePath(const std::string& CurrentDir, const char* Path)
    {
        // Works on a list of parts so that ".." can simply drop the last one. With the current
        // directory "streaming", the path "../Movies//A.sdt" pushes streaming, drops it, pushes
        // movies, ignores the empty part and pushes a.sdt, giving "movies/a.sdt". Path must not be
        // null.
        std::vector<std::string> Parts;
        auto Push = [&Parts](const std::string& Part)
        {
            if (Part.empty() || Part == ".")
                return;
            if (Part == "..")
            {
                if (!Parts.empty())
                    Parts.pop_back();   // at the root, ".." stays at the root
                return;
            }
            Parts.push_back(Lower(Part));
        };
        auto Split = [&Push](const std::string& Text)
        {
            size_t Start = 0;
            // The bound includes the text's size so that the last part, which has no slash after
            // it, is pushed too. An empty text or a trailing slash yields an empty part, which
            // Push ignores.
            while (Start <= Text.size())
            {
                const size_t End = std::min(Text.find('/', Start), Text.size());
                Push(Text.substr(Start, End - Start));
                Start = End + 1;
            }
        };
        // Only a relative path starts from the current directory; a leading slash starts from an
        // empty list, the root.
        if (Path[0] != '/')
            Split(CurrentDir);
        Split(Path);
        std::string Key;
        for (const std::string& Part : Parts)
            Key += (Key.empty() ? "" : "/") + Part;
        return Key;
    }

    int32_t FindEntry(const FDisc& D, const std::string& Key)
    {
        const auto It = std::lower_bound(D.Entries.begin(), D.Entries.end(), Key,
                                         [](const FEntry& E, const std::string& K) { return E.Key < K; });
        // lower_bound gives the first key not less than the wanted one, which may be a different
        // name, so equality is checked as well.
        if (It == D.Entries.end() || It->Key != Key)
            return -1;
        return (int32_t)(It - D.Entries.begin());
    }

    /*-------------------------------------------------------------------------
        Reads.
    -------------------------------------------------------------------------*/

    bool IsQueuedOrRunning(const FDisc& D, const DVDCommandBlock* Block)
    {
        // A block whose callback is running counts as neither: Complete clears Running first. That
        // lets a callback start a new read on its own file, or close it.
        if (D.Running == Block)
            return true;
        for (const FRequest& R : D.Waiting)
            if (&R.File->cb == Block)
                return true;
        return false;
    }

    // The host file behind a file record; false when the record names no file
    // of the index (never opened, closed, or a directory).
    bool OpenFile(FDisc& D, const DVDFileInfo* File, std::string& HostPath, uint32_t& FileLength)
    {
        std::lock_guard<std::mutex> Guard(D.Lock);
        if (File->startAddr >= D.Entries.size() || D.Entries[File->startAddr].bDirectory)
            return false;
        // Path and length are copied out so that the host file can be read without holding the
        // lock.
        HostPath = D.Entries[File->startAddr].HostPath;
        FileLength = D.Entries[File->startAddr].Length;
        return true;
    }

    // Checks the console's rules for a read. Misuse panics (after the lock is released).
    void CheckRead(const DVDFileInfo* File, const void* Addr, int32_t Length, int32_t Offset, int32_t Prio)
    {
        if (!File)
            Panic("DVDRead: null file record");
        // The argument tests come before OpenFile, which dereferences the record; each Panic ends
        // the call, so later steps can rely on the earlier ones.
        if (!Addr || ((uintptr_t)Addr & 31) != 0)
            Panic("DVDRead: buffer %p is not 32-byte aligned", Addr);
        if (Length < 0 || (Length & 31) != 0)
            Panic("DVDRead: length %d is not a multiple of 32", Length);
        if (Offset < 0 || (Offset & 3) != 0)
            Panic("DVDRead: offset %d is not a multiple of 4", Offset);
        if (Prio < DVD_PRIO_HIGHEST || Prio > DVD_PRIO_LOWEST)
            Panic("DVDRead: priority %d out of range", Prio);
        std::string HostPath;
        uint32_t FileLength = 0;
        if (!OpenFile(Disc(), File, HostPath, FileLength))
            Panic("DVDRead: the file is not open");
        // A 100-byte file ends at (100 + 31) / 32 * 32 = 128, so 32 bytes at offset 96 are
        // accepted and 32 bytes at offset 100 are not. The sum is 64-bit because a length close to
        // 4 GB would wrap when rounded up in 32 bits.
        const uint64_t End = ((uint64_t)FileLength + kDiscBlock - 1) / kDiscBlock * kDiscBlock;
        if ((uint64_t)Offset + (uint64_t)Length > End)
            Panic("DVDRead: area %d+%d is out of the file (%u bytes)", Offset, Length, FileLength);
    }

    // Reads on the calling thread; bytes past the file's end read as zero.
    int32_t ReadHost(const std::string& HostPath, uint32_t FileLength, void* Addr, uint32_t Length, uint32_t Offset)
    {
        const int Fd = open(HostPath.c_str(), O_RDONLY | O_CLOEXEC);
        if (Fd < 0)
            return DVD_RESULT_FATAL_ERROR;
        // The part of the request that the file really holds. For a 100-byte file, 32 bytes at
        // offset 96 give min(32, 4) = 4 bytes to read and 28 to clear. The test on Offset comes
        // first because FileLength - Offset is unsigned and would wrap.
        const uint32_t InFile = Offset >= FileLength ? 0 : std::min(Length, FileLength - Offset);
        uint32_t Done = 0;
        // pread may return fewer bytes than asked for, so the loop goes on from where the last
        // call stopped.
        while (Done < InFile)
        {
            const ssize_t Got = pread(Fd, (char*)Addr + Done, InFile - Done, (off_t)Offset + Done);
            if (Got <= 0)
                break;                  // shrunk since indexing, or an I/O error: zeros follow
            Done += (uint32_t)Got;
        }
        close(Fd);
        std::memset((char*)Addr + Done, 0, Length - Done);
        // The full requested length, zero padding included, so a good read near the end of a file
        // reports more bytes than the file has left.
        return (int32_t)Length;
    }

    // Uses up one failure set by DVDTestFailReads. Blocking and asynchronous reads draw on the
    // same count, in the order in which they are carried out.
    int32_t TakeInjectedFailure(FDisc& D)
    {
        std::lock_guard<std::mutex> Guard(D.Lock);
        if (D.Failures <= 0)
            return 0;
        D.Failures--;
        return 1;
    }

    // The common path of blocking and asynchronous reads. It runs without the disc lock, and an
    // injected failure returns before the buffer is touched.
    int32_t DoRead(DVDFileInfo* File, void* Addr, uint32_t Length, uint32_t Offset)
    {
        FDisc& D = Disc();
        if (TakeInjectedFailure(D))
            return DVD_RESULT_FATAL_ERROR;
        std::string HostPath;
        uint32_t FileLength = 0;
        if (!OpenFile(D, File, HostPath, FileLength))
            return DVD_RESULT_FATAL_ERROR;
        return ReadHost(HostPath, FileLength, Addr, Length, Offset);
    }

    void LogRead(FDisc& D, const DVDFileInfo* File, uint32_t Offset, uint32_t Length, int32_t Prio,
                 int32_t bAsync, int32_t Result, uint32_t ThreadId)
    {
        std::lock_guard<std::mutex> Guard(D.Lock);
        D.Reads.push_back({(int32_t)File->startAddr, Offset, Length, Prio, bAsync, Result, ThreadId});
    }

    // Removes and returns the most urgent waiting request; the lock is held.
    FRequest PopMostUrgent(FDisc& D)
    {
        // Waiting must not be empty, since Best is dereferenced; TakeNext checks that. With
        // (priority 2, sequence 5), (1, 9) and (1, 7) waiting, the last is taken: priority decides
        // first, then the earlier request.
        auto Best = D.Waiting.begin();
        for (auto It = D.Waiting.begin(); It != D.Waiting.end(); ++It)
        {
            const DVDCommandBlock& B = It->File->cb;
            const DVDCommandBlock& C = Best->File->cb;
            if (B.prio < C.prio || (B.prio == C.prio && B.sequence < C.sequence))
                Best = It;
        }
        const FRequest Taken = *Best;
        D.Waiting.erase(Best);
        return Taken;
    }

    void RunCallback(FDisc& D, DVDCallback Callback, DVDFileInfo* File, int32_t Result)
    {
        // Holds the interrupt lock but not the disc lock, so a callback may open files and queue
        // reads. The mutex is not recursive: a callback must not do anything that would run
        // another callback on the same thread.
        std::lock_guard<std::mutex> Guard(D.Interrupt);
        if (Callback)
            Callback(Result, File);
    }

    // Does the read of the request that was just made Running, then its callback.
    void Complete(FDisc& D, const FRequest& Request)
    {
        DVDCommandBlock& Block = Request.File->cb;
        // The block's fields are read here without the lock. That works because a Running block
        // cannot be given a new read or closed until Running is cleared below.
        const int32_t Result = DoRead(Request.File, Block.addr, Block.length, Block.offset);
        LogRead(D, Request.File, Block.offset, Block.length, Block.prio, 1, Result, Request.ThreadId);
        // A reader without a callback polls the state and may drop the block
        // the moment it reads "done": nothing of the block is touched after.
        const DVDCallback Callback = Block.callback;
        {
            // The block is free for a new read from its own callback, but a
            // cancel still waits until the callback has returned.
            std::lock_guard<std::mutex> Guard(D.Lock);
            // The size is written before the state, so a caller that polls for DVD_STATE_END finds
            // it already in place.
            Block.transferredSize = Result >= 0 ? (uint32_t)Result : 0;
            Block.state = Result >= 0 ? DVD_STATE_END : DVD_STATE_FATAL_ERROR;
            D.Running = nullptr;
            // Running is cleared and Completing set under one lock, so a DVDCancel waiting on this
            // block sees no gap between the read and its callback.
            D.Completing = &Block;
            D.CompletingThread = std::this_thread::get_id();
        }
        RunCallback(D, Callback, Request.File, Result);
        std::lock_guard<std::mutex> Guard(D.Lock);
        // Only now may a waiting cancel return; the notification wakes it to look again.
        D.Completing = nullptr;
        D.Changed.notify_all();
    }

    // Takes the next request as Running; false when none may run now.
    bool TakeNext(FDisc& D, FRequest& Request)
    {
        // The caller holds the lock. Refusing while Running is set keeps reads to one at a time,
        // whether the worker or DVDTestPump asks.
        if (D.Waiting.empty() || D.Running)
            return false;
        Request = PopMostUrgent(D);
        Request.File->cb.state = DVD_STATE_BUSY;
        D.Running = &Request.File->cb;
        return true;
    }

    void WorkerMain()
    {
        FDisc& D = Disc();
        for (;;)
        {
            FRequest Request;
            {
                std::unique_lock<std::mutex> Guard(D.Lock);
                // The condition does more than test: when it succeeds, TakeNext has already
                // removed the request and marked it Running, in the same locked step. In manual
                // mode bManual is tested first, so the queue is left to DVDTestPump.
                D.Changed.wait(Guard, [&D, &Request] { return !D.bManual && TakeNext(D, Request); });
            }
            Complete(D, Request);
        }
    }

    void EnsureWorker(FDisc& D)
    {
        if (D.bWorkerStarted)
            return;
        // Called with the lock held, so two callers cannot both start a worker. The new thread
        // waits for that lock before it looks at the queue. It is detached because its loop never
        // ends.
        D.bWorkerStarted = true;
        std::thread(WorkerMain).detach();
    }
} // namespace

/*-----------------------------------------------------------------------------
    The console's names.
-----------------------------------------------------------------------------*/

void DVDInit(void)
{
    OSTraceCall("DVDInit");
    FDisc& D = Disc();
    bool bBusy;
    {
        std::lock_guard<std::mutex> Guard(D.Lock);
        // A read in progress finds its file by entry number, so the index must not change under
        // it. A callback that is still running does not count as busy here.
        bBusy = !D.Waiting.empty() || D.Running;
        if (!bBusy)
            BuildIndex(D);
    }
    if (bBusy)
        Panic("DVDInit: reads are still waiting or running");
}

int32_t DVDConvertPathToEntrynum(const char* Path)
{
    // The -1 for a null path flows on through DVDOpen, where DVDFastOpen rejects negative entries,
    // so opening a null name simply returns 0.
    if (!Path)
        return -1;
    FDisc& D = Disc();
    std::lock_guard<std::mutex> Guard(D.Lock);
    EnsureIndexed(D);
    return FindEntry(D, ResolvePath(D.CurrentDir, Path));
}

int32_t DVDFastOpen(int32_t EntryNum, DVDFileInfo* FileInfo)
{
    if (!FileInfo)
        return 0;
    FDisc& D = Disc();
    std::lock_guard<std::mutex> Guard(D.Lock);
    EnsureIndexed(D);
    if (EntryNum < 0 || (size_t)EntryNum >= D.Entries.size() || D.Entries[EntryNum].bDirectory)
        return 0;
    // Clears the whole record, including the caller's userData and both callbacks, so anything of
    // the caller's must be set after opening. When the open fails the record is left as it was.
    std::memset(FileInfo, 0, sizeof(*FileInfo));
    FileInfo->startAddr = (uint32_t)EntryNum;
    FileInfo->length = D.Entries[EntryNum].Length;
    FileInfo->cb.state = DVD_STATE_END;
    return 1;
}

int32_t DVDOpen(const char* FileName, DVDFileInfo* FileInfo)
{
    // The lock is taken separately for the lookup and for the open; the entry number carries the
    // result from one to the other.
    return DVDFastOpen(DVDConvertPathToEntrynum(FileName), FileInfo);
}

int32_t DVDClose(DVDFileInfo* FileInfo)
{
    if (!FileInfo)
        return 0;
    FDisc& D = Disc();
    bool bBusy;
    {
        std::lock_guard<std::mutex> Guard(D.Lock);
        bBusy = IsQueuedOrRunning(D, &FileInfo->cb);
        // The record gives up no host resource, since the host file is opened and closed within
        // each read. The mark only makes later reads of this record panic.
        if (!bBusy)
            FileInfo->startAddr = kClosedEntry;
    }
    if (bBusy)
        Panic("DVDClose: the file has a read waiting or running");
    return 1;
}

int32_t DVDChangeDir(const char* DirName)
{
    if (!DirName)
        return 0;
    FDisc& D = Disc();
    std::lock_guard<std::mutex> Guard(D.Lock);
    EnsureIndexed(D);
    const std::string Key = ResolvePath(D.CurrentDir, DirName);
    const int32_t Entry = FindEntry(D, Key);
    if (Entry < 0 || !D.Entries[Entry].bDirectory)
        return 0;
    // Stored already resolved and in lower case, ready to be the prefix of later relative paths. A
    // failed change returns earlier and keeps the old directory.
    D.CurrentDir = Key;
    return 1;
}

/*-----------------------------------------------------------------------------
    Directories.
-----------------------------------------------------------------------------*/

namespace
{
    // Whether Key names a direct child of the directory Parent.
    bool IsChildOf(const std::string& Key, const std::string& Parent)
    {
        if (Key.empty())
            return false;
        if (Parent.empty())
            return Key.find('/') == std::string::npos;
        // For the parent "movies", "movies/a.sdt" is a child, "movies/x/b.sdt" is not because of
        // its second slash, and "movies2/a.sdt" already fails at the prefix, having '2' where the
        // slash should be.
        return Key.size() > Parent.size() + 1 && Key.compare(0, Parent.size(), Parent) == 0 &&
               Key[Parent.size()] == '/' && Key.find('/', Parent.size() + 1) == std::string::npos;
    }
}

int32_t DVDOpenDir(const char* DirName, DVDDir* Dir)
{
    if (!DirName || !Dir)
        return 0;
    FDisc& D = Disc();
    std::lock_guard<std::mutex> Guard(D.Lock);
    EnsureIndexed(D);
    const int32_t Entry = FindEntry(D, ResolvePath(D.CurrentDir, DirName));
    if (Entry < 0 || !D.Entries[Entry].bDirectory)
        return 0;
    Dir->entryNum = (uint32_t)Entry;
    // A directory's key is a prefix of the keys below it and sorts before them, so the listing can
    // start just after its own entry.
    Dir->location = (uint32_t)Entry + 1;
    Dir->next = (uint32_t)Entry + 1;
    return 1;
}

int32_t DVDReadDir(DVDDir* Dir, DVDDirEntry* DirEntry)
{
    if (!Dir || !DirEntry)
        return 0;
    FDisc& D = Disc();
    std::lock_guard<std::mutex> Guard(D.Lock);
    if (Dir->entryNum >= D.Entries.size())
        return 0;
    const std::string& Parent = D.Entries[Dir->entryNum].Key;
    // Entries that are not children are skipped rather than ending the search: "movies-old" sorts
    // between "movies" and "movies/a.sdt", because '-' comes before '/', and deeper files lie
    // between the children too.
    for (uint32_t i = Dir->next; i < D.Entries.size(); i++)
    {
        if (!IsChildOf(D.Entries[i].Key, Parent))
            continue;
        Dir->next = i + 1;
        DirEntry->entryNum = i;
        DirEntry->isDir = D.Entries[i].bDirectory ? 1 : 0;
        // Points into the index itself, so the name lasts only until the index is rebuilt.
        DirEntry->name = D.Entries[i].Name.c_str();
        return 1;
    }
    // Leaves the position at the end, so further calls return 0 without searching again.
    Dir->next = (uint32_t)D.Entries.size();
    return 0;
}

int32_t DVDCloseDir(DVDDir* Dir)
{
    // A listing is only numbers in the caller's record, so there is nothing to release.
    return 1;
}

int32_t DVDReadPrio(DVDFileInfo* FileInfo, void* Addr, int32_t Length, int32_t Offset, int32_t Prio)
{
    CheckRead(FileInfo, Addr, Length, Offset, Prio);
    FDisc& D = Disc();
    // Goes straight to the host, past the queue: it does not wait for asynchronous reads, change
    // the block's state or make the drive look busy. Prio is only checked and logged.
    const int32_t Result = DoRead(FileInfo, Addr, (uint32_t)Length, (uint32_t)Offset);
    LogRead(D, FileInfo, (uint32_t)Offset, (uint32_t)Length, Prio, 0, Result, OSGetCurrentThread()->Id);
    return Result;
}

int32_t DVDReadAsyncPrio(DVDFileInfo* FileInfo, void* Addr, int32_t Length, int32_t Offset,
                         DVDCallback Callback, int32_t Prio)
{
    CheckRead(FileInfo, Addr, Length, Offset, Prio);
    // Taken here because the worker, or whoever pumps, would otherwise be logged as the reader.
    const uint32_t ThreadId = OSGetCurrentThread()->Id;
    FDisc& D = Disc();
    bool bInUse;
    {
        std::lock_guard<std::mutex> Guard(D.Lock);
        bInUse = IsQueuedOrRunning(D, &FileInfo->cb);
        if (!bInUse)
        {
            // A refusal is used up only by a request that would otherwise be accepted. It leaves
            // the block untouched, logs nothing and queues no callback.
            if (D.Refusals > 0)
            {
                D.Refusals--;
                return 0;
            }
            DVDCommandBlock& Block = FileInfo->cb;
            Block.state = DVD_STATE_WAITING;
            Block.offset = (uint32_t)Offset;
            Block.length = (uint32_t)Length;
            Block.addr = Addr;
            Block.prio = Prio;
            Block.callback = Callback;
            // Numbered under the lock, so the sequence follows the order in which requests were
            // accepted.
            Block.sequence = D.NextSequence++;
            FileInfo->callback = Callback;
            // The block must be filled in completely before this point, as the worker reads all it
            // needs from it once the lock is released.
            D.Waiting.push_back({FileInfo, ThreadId});
            if (!D.bManual)
                EnsureWorker(D);
            D.Changed.notify_all();
        }
    }
    if (bInUse)
        Panic("DVDReadAsync: the file's command block is already in use");
    return 1;
}

int32_t DVDCancel(DVDCommandBlock* Block)
{
    if (!Block)
        return -1;
    FDisc& D = Disc();
    DVDFileInfo* Dropped = nullptr;
    uint32_t ThreadId = 0;
    {
        std::unique_lock<std::mutex> Guard(D.Lock);
        // Waiting here for Completing to clear would never end, because this very thread has to
        // return from the callback first. The lock is released before the panic, which takes it
        // again.
        if (D.Completing && D.CompletingThread == std::this_thread::get_id())
        {
            Guard.unlock();
            Panic("DVDCancel: called from a completion callback");
        }
        for (auto It = D.Waiting.begin(); It != D.Waiting.end(); ++It)
            if (&It->File->cb == Block)
            {
                Dropped = It->File;
                ThreadId = It->ThreadId;
                // Once erased under the lock, the request can no longer be picked up, so its
                // buffer will not be written.
                D.Waiting.erase(It);
                break;
            }
        // Needed even after a waiting request was dropped: a callback may have queued a new read
        // on its own block, which is then waiting while the old callback still runs. For an idle
        // block the condition holds at once.
        D.Changed.wait(Guard, [&D, Block] { return D.Running != Block && D.Completing != Block; });
    }
    if (Dropped)
    {
        // Everything needed from the block is read before its state changes, since a caller
        // polling for DVD_STATE_CANCELED may then reuse it. The disc lock is free by now, as both
        // LogRead and the callback may need it.
        const DVDCallback Callback = Block->callback;
        LogRead(D, Dropped, Block->offset, Block->length, Block->prio, 1, DVD_RESULT_CANCELED, ThreadId);
        Block->state = DVD_STATE_CANCELED;
        RunCallback(D, Callback, Dropped, DVD_RESULT_CANCELED);
    }
    return 0;
}

int32_t DVDGetDriveStatus(void)
{
    FDisc& D = Disc();
    std::lock_guard<std::mutex> Guard(D.Lock);
    if (D.bStatusScripted && !D.StatusScript.empty())
    {
        // Each scripted value is also kept as the fixed one, so the last stays in force when the
        // script runs out: after busy, no disk, every further call answers no disk.
        D.ScriptedStatus = D.StatusScript.front();
        D.StatusScript.pop_front();
    }
    if (D.bStatusScripted)
        return D.ScriptedStatus;
    return (!D.Waiting.empty() || D.Running) ? DVD_STATE_BUSY : DVD_STATE_END;
}

/*-----------------------------------------------------------------------------
    Scripting and observation.
-----------------------------------------------------------------------------*/

DVDPanicHook DVDTestSetPanicHook(DVDPanicHook Hook)
{
    std::lock_guard<std::mutex> Guard(Disc().Lock);
    const DVDPanicHook Old = Disc().PanicHook;
    Disc().PanicHook = Hook;
    return Old;
}

void DVDTestSetRoot(const char* Root)
{
    std::lock_guard<std::mutex> Guard(Disc().Lock);
    // Only recorded here; an index that already exists keeps its root until the next DVDInit. Null
    // returns to the default root.
    Disc().bRootOverridden = Root != nullptr;
    Disc().RootOverride = Root ? Root : "";
}

const char* DVDTestGetRoot(void)
{
    FDisc& D = Disc();
    std::lock_guard<std::mutex> Guard(D.Lock);
    EnsureIndexed(D);
    // The pointer refers to the stored string and is good only until the index is next built.
    return D.Root.c_str();
}

void DVDTestSetManualCompletion(int32_t bManual)
{
    FDisc& D = Disc();
    std::lock_guard<std::mutex> Guard(D.Lock);
    D.bManual = bManual != 0;
    // Requests queued in manual mode did not start a worker, so without this they would stay
    // waiting after the switch back. The notification makes an existing worker test bManual again.
    if (!D.bManual && !D.Waiting.empty())
        EnsureWorker(D);
    D.Changed.notify_all();
}

int32_t DVDTestPump(int32_t MaxCount)
{
    FDisc& D = Disc();
    int32_t Count = 0;
    while (Count < MaxCount)
    {
        FRequest Request;
        {
            std::lock_guard<std::mutex> Guard(D.Lock);
            // Takes one request per round, so reads queued by the callbacks run in the same pump
            // while MaxCount allows. With one read waiting whose callback queues another, a pump
            // of 1 leaves the second waiting and a pump of 2 does both. Outside manual mode it
            // returns 0.
            if (!D.bManual || !TakeNext(D, Request))
                break;
        }
        Complete(D, Request);
        Count++;
    }
    return Count;
}

int32_t DVDTestWaitingCount(void)
{
    std::lock_guard<std::mutex> Guard(Disc().Lock);
    // Does not include the read being done, which has already left the queue.
    return (int32_t)Disc().Waiting.size();
}

void DVDTestRefuseAsync(int32_t Count)
{
    std::lock_guard<std::mutex> Guard(Disc().Lock);
    // Replaces what is left of an earlier count rather than adding to it, so 0 ends the refusals.
    Disc().Refusals = Count;
}

void DVDTestFailReads(int32_t Count)
{
    std::lock_guard<std::mutex> Guard(Disc().Lock);
    Disc().Failures = Count;
}

void DVDTestSetDriveStatus(int32_t Status)
{
    std::lock_guard<std::mutex> Guard(Disc().Lock);
    Disc().bStatusScripted = true;
    Disc().ScriptedStatus = Status;
    // A leftover script would be answered before the fixed status, so it is dropped.
    Disc().StatusScript.clear();
}

void DVDTestScriptDriveStatuses(const std::vector<int32_t>& Statuses)
{
    std::lock_guard<std::mutex> Guard(Disc().Lock);
    // An empty list turns scripting off and the real state shows again. Otherwise ScriptedStatus
    // needs no reset, as the first query overwrites it from the script.
    Disc().bStatusScripted = !Statuses.empty();
    Disc().StatusScript.assign(Statuses.begin(), Statuses.end());
}

void DVDTestClearDriveStatus(void)
{
    std::lock_guard<std::mutex> Guard(Disc().Lock);
    Disc().bStatusScripted = false;
    Disc().StatusScript.clear();
}

std::vector<DVDTestRead> DVDTestTakeReads(void)
{
    std::lock_guard<std::mutex> Guard(Disc().Lock);
    std::vector<DVDTestRead> Taken;
    // Swapping under the lock hands over the log and empties it in one step, so no read logged
    // meanwhile is lost or returned twice.
    Taken.swap(Disc().Reads);
    return Taken;
}
