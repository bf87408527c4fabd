/*=============================================================================
    dvd.h: the console's disc interface, as the engine calls it, over a
    directory of the host.

    - The disc is a directory: ASHGROVE_DISC, else data/disc of the checkout.
      DVDInit indexes it once (files and folders, sorted without regard to
      letter case); an entry number is the position in that index. Files
      added afterwards are not on the disc until the next DVDInit.
    - Console paths are absolute ("/Streaming/x.sdt") or relative to the
      current directory ("/" until DVDChangeDir). "." and ".." are resolved
      inside the disc ("..", at the root, stays at the root) and names are
      looked up in the index only, so no path reaches outside the directory.
      Symbolic links are not part of the disc.
    - Reads keep the console's rules: the buffer 32-byte aligned, the length a
      multiple of 32, the offset a multiple of 4, the area inside the file
      (which ends at its length rounded up to 32; those last bytes read as
      zero). Breaking a rule stops the program through the panic hook
      (dvd_test.h), as the console's OS would.
    - Asynchronous reads complete one at a time, lowest priority number first
      (0 most urgent, 3 least), in order of request among equals. Completion
      callbacks run at "interrupt level": by default on the disc's own worker
      thread, one at a time; a test can instead run them itself, on its own
      thread, when it pumps (dvd_test.h), which makes the order exact.
    - DVDCancel returns only when the block's read can no longer write
      memory: a waiting read is dropped (its callback gets
      DVD_RESULT_CANCELED on the caller's thread), a read being done is
      waited for. Never call it from a completion callback.
=============================================================================*/
#pragma once

#include <cstddef>
#include <cstdint>

/*-----------------------------------------------------------------------------
    Results and states.
-----------------------------------------------------------------------------*/

// Callback results besides the byte count of a good read.
enum
{
    DVD_RESULT_GOOD        = 0,
    DVD_RESULT_FATAL_ERROR = -1,
    DVD_RESULT_IGNORED     = -2,
    DVD_RESULT_CANCELED    = -3,
};

// Drive and command-block states.
enum
{
    DVD_STATE_FATAL_ERROR   = -1,
    DVD_STATE_END           = 0,    // idle, or the block's command is done
    DVD_STATE_BUSY          = 1,
    DVD_STATE_WAITING       = 2,
    DVD_STATE_COVER_CLOSED  = 3,
    DVD_STATE_NO_DISK       = 4,
    DVD_STATE_COVER_OPEN    = 5,
    DVD_STATE_WRONG_DISK    = 6,
    DVD_STATE_MOTOR_STOPPED = 7,
    DVD_STATE_PAUSING       = 8,
    DVD_STATE_IGNORED       = 9,
    DVD_STATE_CANCELED      = 10,
    DVD_STATE_RETRY         = 11,
    DVD_STATE_NO_INPUT      = 12,
};

// Read priorities: 0 most urgent, 3 least.
enum
{
    DVD_PRIO_HIGHEST = 0,
    DVD_PRIO_LOWEST  = 3,
};

/*-----------------------------------------------------------------------------
    Records. The layouts are the stand-in's own; callers read only the
    fields named in the comments.
-----------------------------------------------------------------------------*/

struct DVDCommandBlock;
struct DVDFileInfo;

typedef void (*DVDCBCallback)(int32_t Result, DVDCommandBlock* Block);
typedef void (*DVDCallback)(int32_t Result, DVDFileInfo* FileInfo);

struct DVDCommandBlock
{
    volatile int32_t state;     // DVD_STATE_END, _WAITING, _BUSY, _CANCELED, _FATAL_ERROR
    uint32_t offset;            // of the read in flight
    uint32_t length;
    void*    addr;
    uint32_t transferredSize;   // bytes of the last good read
    int32_t  prio;
    void*    userData;          // the caller's, never touched
    DVDCallback callback;       // of the read in flight
    uint64_t sequence;          // request order, for equal priorities
};

struct DVDFileInfo
{
    DVDCommandBlock cb;         // first, so a block is its file's record
    uint32_t startAddr;         // the file's entry number (no disc address here)
    uint32_t length;            // the file's length in bytes
    DVDCallback callback;
};

static_assert(offsetof(DVDFileInfo, cb) == 0, "a completed block is handed back as its file record");

inline uint32_t DVDGetLength(const DVDFileInfo* FileInfo) { return FileInfo->length; }
inline int32_t DVDGetCommandBlockStatus(const DVDCommandBlock* Block) { return Block->state; }

/*-----------------------------------------------------------------------------
    Operations. Results of 1/0 are the console's TRUE/FALSE.
-----------------------------------------------------------------------------*/

// Indexes the disc directory and resets the current directory to "/".
// Must not be called while a read waits or runs.
void    DVDInit(void);

// -1 when the path names nothing on the disc.
int32_t DVDConvertPathToEntrynum(const char* Path);
// 1 when the entry (or path) is a file and FileInfo now describes it.
int32_t DVDFastOpen(int32_t EntryNum, DVDFileInfo* FileInfo);
int32_t DVDOpen(const char* FileName, DVDFileInfo* FileInfo);
// A file with a read waiting or running cannot be closed (panic).
int32_t DVDClose(DVDFileInfo* FileInfo);
// 1 when the path is a directory of the disc and became the current one.
int32_t DVDChangeDir(const char* DirName);

// Directory listing: the direct children of a directory, in index order
// (sorted without regard to letter case). An entry's name is its own, in
// the letter case of the host, and stays valid until the next DVDInit.
struct DVDDir
{
    uint32_t entryNum;          // the directory's entry
    uint32_t location;          // where the listing started
    uint32_t next;              // the index position to look at next
};

struct DVDDirEntry
{
    uint32_t    entryNum;
    int32_t     isDir;          // 1 for a directory
    const char* name;
};

// 1 when the path is a directory of the disc and Dir now lists it.
int32_t DVDOpenDir(const char* DirName, DVDDir* Dir);
// 1 with the next entry, 0 at the end.
int32_t DVDReadDir(DVDDir* Dir, DVDDirEntry* DirEntry);
int32_t DVDCloseDir(DVDDir* Dir);

// Blocking read on the caller's thread: the bytes read, or DVD_RESULT_FATAL_ERROR.
int32_t DVDReadPrio(DVDFileInfo* FileInfo, void* Addr, int32_t Length, int32_t Offset, int32_t Prio);
// Queues a read; 1 when accepted (the callback will run once), 0 when refused
// (no callback). The callback gets the byte count, or a negative result.
int32_t DVDReadAsyncPrio(DVDFileInfo* FileInfo, void* Addr, int32_t Length, int32_t Offset,
                         DVDCallback Callback, int32_t Prio);
// 0 when the block has nothing waiting or running any more; -1 for a null block.
int32_t DVDCancel(DVDCommandBlock* Block);

// The scripted state when one is set; otherwise busy while a read waits or
// runs, else DVD_STATE_END.
int32_t DVDGetDriveStatus(void);
// Asks whether the inserted disc is this game's; 1 when accepted, and the
// callback then gets a non-zero result for this game's disc.
int32_t DVDCheckDiskAsync(DVDCommandBlock* Block, DVDCBCallback Callback);
