/*=============================================================================
    nand.h: the console's flash-memory file system, as the engine calls it,
    over a directory of the host.

    - The flash root is ASHGROVE_FLASH, else "ashgrove-flash" in the host's
      temporary directory. It holds the console's temporary directory "/tmp"
      and the game's home directory (NANDGetHomeDir); NANDInit creates both,
      empties "/tmp" and makes the home directory current.
    - Console paths are absolute ("/tmp/a.bin") or relative to the current
      directory. "." and ".." are resolved inside the root (".." at the root
      stays there); every part of a path is at most 12 characters, a path at
      most 63, and only letters, digits, space and "._-" make names, so no path
      leaves the root. Symbolic links are not part of the flash.
    - Files open untruncated at offset 0; reads past the end are short;
      writes extend the file. Buffers are 32-byte aligned and lengths of
      NANDRead and NANDWrite multiples of 32: breaking the rule stops the
      program through the panic hook (nand_test.h), as the console's OS would.
    - Space is counted in 16 KiB file-system blocks and entries (files and
      directories) against a quota (nand_test.h): a write past it fails with
      NAND_RESULT_MAXBLOCKS, a new entry past it with NAND_RESULT_MAXFILES.
    - NANDMove moves a file into another directory under its own name and
      replaces a file of that name there in one step (the host's rename):
      the destination holds the old file or the new one, never a part.
    - The stand-in takes one lock per call; a file record is used by one
      thread at a time.
=============================================================================*/
#pragma once

#include <cstdint>

/*-----------------------------------------------------------------------------
    Results, modes and sizes.
-----------------------------------------------------------------------------*/

enum
{
    NAND_RESULT_OK             = 0,
    NAND_RESULT_ACCESS         = -1,    // access refused
    NAND_RESULT_CORRUPT        = -4,    // file system corrupt
    NAND_RESULT_ECC_CRIT       = -5,    // uncorrectable flash error
    NAND_RESULT_EXISTS         = -6,
    NAND_RESULT_INVALID        = -8,    // invalid argument
    NAND_RESULT_MAXBLOCKS      = -9,    // out of space
    NAND_RESULT_MAXFILES       = -11,   // out of entries
    NAND_RESULT_NOEXISTS       = -12,
    NAND_RESULT_AUTHENTICATION = -15,   // data authentication failed
};

enum
{
    NAND_ACCESS_READ  = 1,
    NAND_ACCESS_WRITE = 2,
    NAND_ACCESS_RW    = 3,
};

enum
{
    NAND_SEEK_SET = 0,
    NAND_SEEK_CUR = 1,
    NAND_SEEK_END = 2,
};

// Answer bits of NANDCheck.
enum
{
    NAND_CHECK_HOME_NOSPACE = 0x1,
    NAND_CHECK_HOME_INODE   = 0x2,
    NAND_CHECK_SYS_NOSPACE  = 0x4,
    NAND_CHECK_SYS_INODE    = 0x8,
};

enum
{
    NAND_MAX_NAME   = 12,       // one part of a path, without the terminator
    NAND_MAX_PATH   = 64,       // a whole path, with the terminator
    NAND_FS_BLOCK   = 16384,    // a file-system block
    NAND_USER_BLOCK = 131072,   // a block as the data-management screen counts it
};

// Owner, group and other permissions.
enum
{
    NAND_PERM_OWNER_READ  = 0x10,
    NAND_PERM_OWNER_WRITE = 0x20,
    NAND_PERM_GROUP_READ  = 0x04,
    NAND_PERM_GROUP_WRITE = 0x08,
};

// The open-file record. Callers read no field.
struct NANDFileInfo
{
    int32_t fd;
    int32_t mode;
    char    path[NAND_MAX_PATH];    // the console path as opened, for scripted faults
};

/*-----------------------------------------------------------------------------
    The save banner, in the console's layout: every multi-byte value
    big-endian, texts in UTF-16. Offsets: flag 4, icon speed 8, title 32,
    subtitle 96, banner image 160, icons from 24,736.
-----------------------------------------------------------------------------*/

enum
{
    NAND_BANNER_TITLE_MAX   = 32,       // characters of the title and of the subtitle
    NAND_BANNER_TEXTURE     = 24576,
    NAND_BANNER_ICON        = 4608,
    NAND_BANNER_ICON_MAX    = 8,
    NAND_BANNER_ICON_OFFSET = 24736,
};

struct NANDBanner
{
    uint8_t signature[4];
    uint8_t flag[4];
    uint8_t iconSpeed[2];               // two bits per icon, icon 0 lowest
    uint8_t reserved[22];
    uint8_t comment[2][NAND_BANNER_TITLE_MAX * 2];
    uint8_t bannerTexture[NAND_BANNER_TEXTURE];
    uint8_t iconTexture[NAND_BANNER_ICON_MAX][NAND_BANNER_ICON];
};

static_assert(sizeof(NANDBanner) == 61600, "the largest banner");

// The bytes of a banner with Icons icons.
inline uint32_t NANDBannerSize(uint32_t Icons) { return NAND_BANNER_ICON_OFFSET + Icons * NAND_BANNER_ICON; }

// Clears nothing else: writes the signature, Flag and the two texts (host
// UTF-16 values, at most 32 characters each, zero-terminated when shorter).
void NANDInitBanner(NANDBanner* Banner, uint32_t Flag, const uint16_t* Title, const uint16_t* Subtitle);
// Sets icon Index's 2-bit speed field.
void NANDSetIconSpeed(NANDBanner* Banner, uint32_t Index, uint32_t Speed);
uint32_t NANDGetIconSpeed(const NANDBanner* Banner, uint32_t Index);

/*-----------------------------------------------------------------------------
    Operations. Every result is NAND_RESULT_OK or a negative code, except
    NANDSeek, NANDRead, NANDWrite and NANDTell, which answer a position or a
    byte count when they succeed.
-----------------------------------------------------------------------------*/

int32_t NANDInit(void);

int32_t NANDCreate(const char* Path, uint8_t Perm, uint8_t Attr);
int32_t NANDOpen(const char* Path, NANDFileInfo* Info, uint8_t Mode);
int32_t NANDClose(NANDFileInfo* Info);
// The new position. A position before the start gives NAND_RESULT_INVALID.
int32_t NANDSeek(NANDFileInfo* Info, int32_t Offset, int32_t Whence);
int32_t NANDRead(NANDFileInfo* Info, void* Buffer, uint32_t Length);
// The command block of an asynchronous read; userData is the caller's.
struct NANDCommandBlock
{
    void* userData;
};
typedef void (*NANDCallback)(int32_t Result, NANDCommandBlock* Block);
// Reads as NANDRead does and hands its result to Callback. The stand-in has
// no flash worker: the callback runs on the caller's thread before the call
// returns. A refused read (a fault, a read of a write-only file) answers its
// code and calls nothing; an accepted one answers NAND_RESULT_OK and hands
// the byte count to the callback.
int32_t NANDReadAsync(NANDFileInfo* Info, void* Buffer, uint32_t Length, NANDCallback Callback, NANDCommandBlock* Block);
int32_t NANDWrite(NANDFileInfo* Info, const void* Buffer, uint32_t Length);
int32_t NANDTell(NANDFileInfo* Info);
int32_t NANDGetLength(NANDFileInfo* Info, uint32_t* Length);

// Deletes a file, or a directory with everything in it.
int32_t NANDDelete(const char* Path);
int32_t NANDCreateDir(const char* Path, uint8_t Perm, uint8_t Attr);
// With a null Buffer, Count receives the number of entries; otherwise
// Buffer receives up to Count names, each zero-terminated, one after the
// other (13 bytes each at most), and Count the number written. A file is
// not a directory: NAND_RESULT_INVALID.
int32_t NANDReadDir(const char* Path, char* Buffer, uint32_t* Count);
int32_t NANDChangeDir(const char* Path);
// Path receives at least 64 bytes.
int32_t NANDGetCurrentDir(char* Path);
int32_t NANDGetHomeDir(char* Path);
// Moves the file Path into directory DestDir under its own name.
int32_t NANDMove(const char* Path, const char* DestDir);

// Free space of the home area: bytes and entries.
int32_t NANDFreeBlocks(uint32_t* Bytes, uint32_t* Inodes);
// Whether FsBlocks more file-system blocks and Inodes more entries can be
// made: Answer receives the NAND_CHECK_ bits of what would not fit.
int32_t NANDCheck(uint32_t FsBlocks, uint32_t Inodes, uint32_t* Answer);
