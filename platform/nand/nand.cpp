/*=============================================================================
    nand.cpp: Linux implementation of the flash-memory stand-in: a host
    directory, console paths resolved inside it, quotas counted on demand,
    and faults scripted per call and path.
=============================================================================*/
#include "nand/nand.h"
#include "nand/nand_test.h"
#include "os/os.h"
#include "os/os_exit.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
    // The directory relative paths start from until NANDChangeDir; NANDInit creates it and goes
    // back to it.
    constexpr const char* kHomeDir = "/title/00010000/41534847/data";
    // Emptied by each NANDInit and left out of the home quota. InTemp spells the prefix out again,
    // so the two must change together.
    constexpr const char* kTempDir = "/tmp";
    // What NANDFreeBlocks answers without a quota.
    constexpr int64_t kFreeBytesWithoutQuota = 0x20000000;
    constexpr int64_t kFreeEntriesWithoutQuota = 4096;

    // One failure scripted by NANDTestFail. A spent one, with Repeat at 0, stays in the list and
    // is skipped until NANDTestClearFaults.
    struct FFault
    {
        // Compared exactly with the name the function logs, such as "NANDOpen".
        std::string Call;
        std::string Pattern;
        int32_t     Code;
        int32_t     Nth;        // matching calls still to pass before the first failure
        int32_t     Repeat;     // failures left
    };

    // A negative limit means no limit; 0 is a real limit that leaves no room.
    struct FQuota
    {
        int64_t Bytes = -1;
        int64_t Entries = -1;
    };

    // The whole state of the flash. Lock guards every other field; the helpers in this namespace
    // expect their caller to hold it and never take it themselves.
    struct FFlash
    {
        std::mutex                Lock;
        std::string               RootOverride;
        // Filled by Root() on first use; empty means not yet resolved.
        std::string               Root;
        std::string               CurrentDir = kHomeDir;     // canonical console path
        // Host descriptors of the records now open; CheckRecord panics for a record whose
        // descriptor is not here.
        std::set<int32_t>         OpenFiles;
        std::vector<FFault>       Faults;
        // Home limits everything outside the temporary directory, System the whole tree.
        FQuota                    Home;
        FQuota                    System;
        // Negative: NANDCheck works its answer out from the quotas. Otherwise these are the bits
        // it answers.
        int32_t                   CheckAnswer = -1;
        bool                      bLog = false;
        std::vector<NANDTestCall> Calls;
        NANDPanicHook             PanicHook = nullptr;
    };

    // Built on the first call, so the state is ready even for a caller that runs during static
    // initialisation.
    FFlash& Flash()
    {
        static FFlash Instance;
        return Instance;
    }

    // The format attribute lets the compiler check the arguments. It goes on a separate
    // declaration because GCC does not accept it there on a definition.
    [[noreturn]] void Panic(const char* Format, ...) __attribute__((format(printf, 1, 2)));
    void Panic(const char* Format, ...)
    {
        va_list Args;
        va_start(Args, Format);
        // Lock is not recursive, so a hook run from here must not call a NAND function that takes
        // it.
        OSStandInPanic("NAND", Flash().PanicHook, Format, Args);    // the hook read without the lock: callers hold it
    }

    std::string DefaultRoot()
    {
        // A variable that is set but empty counts as unset.
        if (const char* Env = getenv("ASHGROVE_FLASH"); Env && *Env)
            return Env;
        return (fs::temp_directory_path() / "ashgrove-flash").string();
    }

    // Resolved once and kept, so a later change of the environment has no effect until
    // NANDTestSetRoot clears it.
    std::string& Root()
    {
        FFlash& F = Flash();
        if (F.Root.empty())
            F.Root = F.RootOverride.empty() ? DefaultRoot() : F.RootOverride;
        return F.Root;
    }

    /*-------------------------------------------------------------------------
        Paths.
    -------------------------------------------------------------------------*/

    bool IsNameChar(char C)
    {
        // The ranges are spelled out, so the locale has no say and bytes above 127 are refused.
        return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '.' || C == '_' ||
               C == '-' || C == ' ';
    }

    // The canonical console path ("/a/b", "/" for the root) of Path; false
    // when Path is not a valid console path.
    bool Canonical(const char* Path, std::string& Out)
    {
        // The limit counts the terminating zero, so a path of NAND_MAX_PATH characters is already
        // too long.
        if (!Path || !*Path || strlen(Path) >= NAND_MAX_PATH)
            return false;
        std::vector<std::string> Parts;
        if (Path[0] != '/')
        {
            // A relative path starts with the parts of the current directory, so that ".." can
            // climb out of it: "../c" in "/a/b" becomes "/a/c".
            std::stringstream Current(Flash().CurrentDir);
            for (std::string Part; std::getline(Current, Part, '/');)
                if (!Part.empty())
                    Parts.push_back(Part);
        }
        std::stringstream Stream(Path);
        for (std::string Part; std::getline(Stream, Part, '/');)
        {
            if (Part.empty() || Part == ".")
                continue;
            if (Part == "..")
            {
                // At the root ".." stays at the root, so no path climbs out of the host directory:
                // "/../../a" becomes "/a".
                if (!Parts.empty())
                    Parts.pop_back();
                continue;
            }
            if (Part.size() > NAND_MAX_NAME || !std::all_of(Part.begin(), Part.end(), IsNameChar))
                return false;
            Parts.push_back(Part);
        }
        Out.clear();
        for (const std::string& Part : Parts)
            Out += "/" + Part;
        if (Out.empty())
            Out = "/";
        return true;
    }

    // Console begins with a slash and is simply appended; the root is a case of its own so that
    // the result has no trailing slash.
    std::string HostOf(const std::string& Console) { return Console == "/" ? Root() : Root() + Console; }

    // No part of the path below the root may be a symbolic link.
    bool FreeOfLinks(const std::string& Console)
    {
        // Checks one part at a time with lstat, which looks at the link itself rather than at what
        // it points to. The root directory is not examined and may be a link.
        std::string Host = Root();
        std::stringstream Stream(Console);
        for (std::string Part; std::getline(Stream, Part, '/');)
        {
            if (Part.empty())
                continue;
            Host += "/" + Part;
            struct stat St;
            // Normally this part does not exist, and then nothing below it does either. The path
            // passes, so that files can be created and callers can answer that it is missing.
            if (lstat(Host.c_str(), &St) != 0)
                return true;
            if (S_ISLNK(St.st_mode))
                return false;
        }
        return true;
    }

    // The host path of a console path, or false.
    bool Resolve(const char* Path, std::string& Console, std::string& Host)
    {
        // Host is set only on success. Callers log the path as it was given when this fails,
        // because Console may not have been filled.
        if (!Canonical(Path, Console) || !FreeOfLinks(Console))
            return false;
        Host = HostOf(Console);
        return true;
    }

    // Needs a canonical path: "/a/b" gives "/a", and "/a" gives "/".
    std::string ParentOf(const std::string& Console)
    {
        const size_t Slash = Console.find_last_of('/');
        return Slash == 0 ? "/" : Console.substr(0, Slash);
    }

    // Without a slash, npos + 1 wraps to 0 and the whole string comes back, which covers the empty
    // path NANDCheck hands to Fault.
    std::string NameOf(const std::string& Console) { return Console.substr(Console.find_last_of('/') + 1); }

    bool IsDir(const std::string& Host)
    {
        struct stat St;
        // lstat does not follow links, so a symbolic link is neither a directory here nor a file
        // in IsFile.
        return lstat(Host.c_str(), &St) == 0 && S_ISDIR(St.st_mode);
    }

    bool IsFile(const std::string& Host)
    {
        struct stat St;
        return lstat(Host.c_str(), &St) == 0 && S_ISREG(St.st_mode);
    }

    // The slash in the prefix keeps a name such as "/tmpfile" out of the temporary area.
    bool InTemp(const std::string& Console) { return Console == kTempDir || Console.rfind("/tmp/", 0) == 0; }

    /*-------------------------------------------------------------------------
        Log and faults.
    -------------------------------------------------------------------------*/

    int32_t Log(const char* Call, const std::string& Path, int32_t Arg, int32_t Whence, int32_t Result)
    {
        // Hands Result back, so an operation can record and return its answer in one statement.
        FFlash& F = Flash();
        if (F.bLog)
            F.Calls.push_back({Call, Path, Arg, Whence, Result});
        return Result;
    }

    bool Matches(const std::string& Pattern, const std::string& Path)
    {
        return fnmatch(Pattern.c_str(), Path.c_str(), 0) == 0 ||
               fnmatch(Pattern.c_str(), NameOf(Path).c_str(), 0) == 0;
    }

    // The scripted code for this call, or 0.
    int32_t Fault(const char* Call, const std::string& Path)
    {
        // Has a side effect, so an operation must ask only once: each match counts down. The first
        // entry that fires ends the search, and entries after it do not count this call.
        for (FFault& Fault : Flash().Faults)
        {
            if (Fault.Repeat <= 0 || Fault.Call != Call || !Matches(Fault.Pattern, Path))
                continue;
            // With Nth 3 and Repeat 2, the first two matching calls leave Nth at 2 and 1 and pass,
            // the third and fourth fail, and the fifth finds Repeat at 0.
            if (--Fault.Nth > 0)
                continue;
            // Undoes the decrement, so that Nth does not run further below zero while the repeats
            // are used up.
            Fault.Nth = 0;
            Fault.Repeat--;
            return Fault.Code;
        }
        return 0;
    }

    /*-------------------------------------------------------------------------
        Quotas: usage is counted when a quota asks for it.
    -------------------------------------------------------------------------*/

    struct FUsage
    {
        int64_t Bytes = 0;
        int64_t Entries = 0;
    };

    // Rounds up to whole blocks: an empty file takes none, a single byte takes a full one.
    int64_t BlockBytes(int64_t Size) { return (Size + NAND_FS_BLOCK - 1) / NAND_FS_BLOCK * NAND_FS_BLOCK; }

    void Count(bool bHomeOnly, FUsage& Usage)
    {
        std::error_code Error;
        const fs::path TempHost = HostOf(kTempDir);
        // Walks the whole tree on each call, so files changed directly in the host directory count
        // as well. A root that does not exist gives zero usage.
        for (fs::recursive_directory_iterator It(Root(), Error), End; !Error && It != End; It.increment(Error))
        {
            if (bHomeOnly && It->path() == TempHost)
            {
                // Leaves out the temporary directory together with its contents; without this call
                // the iterator would still descend into it.
                It.disable_recursion_pending();
                continue;
            }
            // Directories count as entries too; the root itself does not.
            Usage.Entries++;
            if (It->is_regular_file(Error))
                Usage.Bytes += BlockBytes((int64_t)It->file_size(Error));
        }
    }

    // NAND_RESULT_OK when Bytes more bytes and Entries more entries fit in
    // the quotas of the path's areas; the failing code otherwise.
    // A move changes only the home area.
    int32_t Fits(const std::string& Console, int64_t Bytes, int64_t Entries, bool bSystemToo = true)
    {
        FFlash& F = Flash();
        const bool bHome = !InTemp(Console);
        // A null pointer leaves that area out. Home comes first, so its refusal wins when both
        // areas are full.
        const FQuota* Quotas[2] = {bHome ? &F.Home : nullptr, bSystemToo ? &F.System : nullptr};
        for (int Area = 0; Area < 2; Area++)
        {
            const FQuota* Quota = Quotas[Area];
            // Avoids walking the tree for an area without limits.
            if (!Quota || (Quota->Bytes < 0 && Quota->Entries < 0))
                continue;
            FUsage Usage;
            Count(Area == 0, Usage);
            // Growth of zero or less passes even when the area is already over its limit, so
            // rewriting a file in place still works in a full area. Entries are tested first: when
            // both limits fail, the answer is NAND_RESULT_MAXFILES.
            if (Quota->Entries >= 0 && Entries > 0 && Usage.Entries + Entries > Quota->Entries)
                return NAND_RESULT_MAXFILES;
            if (Quota->Bytes >= 0 && Bytes > 0 && Usage.Bytes + Bytes > Quota->Bytes)
                return NAND_RESULT_MAXBLOCKS;
        }
        return NAND_RESULT_OK;
    }

    // The check bits for Bytes and Entries more in one area.
    uint32_t CheckBits(const FQuota& Quota, bool bHomeOnly, int64_t Bytes, int64_t Entries, uint32_t SpaceBit,
                       uint32_t EntryBit)
    {
        if (Quota.Bytes < 0 && Quota.Entries < 0)
            return 0;
        FUsage Usage;
        Count(bHomeOnly, Usage);
        uint32_t Bits = 0;
        // Unlike Fits, this tests a request for zero as well, so an area already over its limit is
        // reported, and both bits can be set together.
        if (Quota.Bytes >= 0 && Usage.Bytes + Bytes > Quota.Bytes)
            Bits |= SpaceBit;
        if (Quota.Entries >= 0 && Usage.Entries + Entries > Quota.Entries)
            Bits |= EntryBit;
        return Bits;
    }

    /*-------------------------------------------------------------------------
        File records.
    -------------------------------------------------------------------------*/

    void CheckRecord(const char* Call, NANDFileInfo* Info)
    {
        // Catches a null record as well as one whose descriptor is not open. Panic does not
        // return, so callers use Info freely afterwards.
        if (!Info || !Flash().OpenFiles.count(Info->fd))
            Panic("%s: the file record is not open", Call);
    }

    void CheckTransfer(const char* Call, const void* Buffer, uint32_t Length)
    {
        // The low five bits must be clear. A length of 0 passes the check below.
        if (((uintptr_t)Buffer & 31) != 0)
            Panic("%s: buffer %p is not 32-byte aligned", Call, Buffer);
        if (Length % 32 != 0)
            Panic("%s: length %u is not a multiple of 32", Call, Length);
    }

    // Before a read or write: a bad record or buffer panics; a scripted fault
    // or a file not open for Access is the (logged) answer; 0 goes on.
    int32_t CheckReadWrite(const char* Call, NANDFileInfo* Info, const void* Buffer, uint32_t Length, int32_t Access)
    {
        // Misuse is checked before scripted faults, so a bad record or buffer panics even when a
        // failure is scripted for this call.
        CheckRecord(Call, Info);
        CheckTransfer(Call, Buffer, Length);
        if (const int32_t Code = Fault(Call, Info->path))
            return Log(Call, Info->path, (int32_t)Length, 0, Code);
        // The mode is tested as bits, so NAND_ACCESS_RW has to contain both the read and the write
        // bit.
        if (!(Info->mode & Access))
            return Log(Call, Info->path, (int32_t)Length, 0, NAND_RESULT_ACCESS);
        return NAND_RESULT_OK;
    }

    int64_t LengthOf(int32_t Fd)
    {
        struct stat St;
        // A failing fstat counts as an empty file.
        return fstat(Fd, &St) == 0 ? (int64_t)St.st_size : 0;
    }

    // Removes what is inside, subdirectories included, and keeps the directory itself.
    void EmptyDirectory(const std::string& Host)
    {
        std::error_code Error;
        for (fs::directory_iterator It(Host, Error), End; !Error && It != End; It.increment(Error))
            fs::remove_all(It->path(), Error);
    }

    // Works byte by byte, so the host's byte order does not matter: 0x12, 0x34 gives 0x1234.
    uint16_t BigEndian16(const uint8_t* Bytes) { return (uint16_t)(Bytes[0] << 8 | Bytes[1]); }

    void PutBigEndian16(uint8_t* Bytes, uint16_t Value)
    {
        Bytes[0] = (uint8_t)(Value >> 8);
        Bytes[1] = (uint8_t)Value;
    }

    void PutText(uint8_t* Dest, const uint16_t* Text)
    {
        // Clears the whole field first, so a short text is padded with zeros and a null one leaves
        // it blank. A text of NAND_BANNER_TITLE_MAX units or more fills the field with no
        // terminator.
        memset(Dest, 0, NAND_BANNER_TITLE_MAX * 2);
        for (uint32_t i = 0; Text && i < NAND_BANNER_TITLE_MAX && Text[i]; i++)
            PutBigEndian16(Dest + i * 2, Text[i]);
    }

    typedef std::lock_guard<std::mutex> FGuard;
}

/*-----------------------------------------------------------------------------
    Banner.
-----------------------------------------------------------------------------*/

void NANDInitBanner(NANDBanner* Banner, uint32_t Flag, const uint16_t* Title, const uint16_t* Subtitle)
{
    // The stand-in's own signature: "ASHB".
    memcpy(Banner->signature, "ASHB", 4);
    // Highest byte first: 0x01020304 is stored as 1, 2, 3, 4.
    for (int i = 0; i < 4; i++)
        Banner->flag[i] = (uint8_t)(Flag >> (24 - 8 * i));
    PutText(Banner->comment[0], Title);
    PutText(Banner->comment[1], Subtitle);
}

void NANDSetIconSpeed(NANDBanner* Banner, uint32_t Index, uint32_t Speed)
{
    uint16_t Value = BigEndian16(Banner->iconSpeed);
    // Each icon has two bits, icon 0 the lowest, so the 16 bits hold indices 0 to 7. Index 2 with
    // speed 3 clears and sets the bits 0x0030. Only the low two bits of Speed are used, so it
    // cannot spill into a neighbour.
    Value = (uint16_t)((Value & ~(3u << (2 * Index))) | ((Speed & 3u) << (2 * Index)));
    PutBigEndian16(Banner->iconSpeed, Value);
}

uint32_t NANDGetIconSpeed(const NANDBanner* Banner, uint32_t Index)
{
    return (BigEndian16(Banner->iconSpeed) >> (2 * Index)) & 3u;
}

/*-----------------------------------------------------------------------------
    Operations.
-----------------------------------------------------------------------------*/

int32_t NANDInit(void)
{
    FGuard Guard(Flash().Lock);
    std::error_code Error;
    // Creates missing parents too; a directory that already exists is no error.
    fs::create_directories(HostOf(kTempDir), Error);
    fs::create_directories(HostOf(kHomeDir), Error);
    // Only the temporary files go; what is in the home directory survives a new NANDInit.
    EmptyDirectory(HostOf(kTempDir));
    Flash().CurrentDir = kHomeDir;
    return Log("NANDInit", "", 0, 0, Error ? NAND_RESULT_ACCESS : NAND_RESULT_OK);
}

namespace
{
    // Why a new entry cannot be made at Console: a scripted fault, no parent
    // directory, the name taken, or no room; 0 when it can.
    int32_t RefuseNew(const char* Call, const std::string& Console, const std::string& Host)
    {
        // A scripted fault comes first, so a test can make the call fail whatever the directory
        // really holds.
        if (const int32_t Code = Fault(Call, Console))
            return Code;
        if (!IsDir(HostOf(ParentOf(Console))))
            return NAND_RESULT_NOEXISTS;
        if (access(Host.c_str(), F_OK) == 0)
            return NAND_RESULT_EXISTS;
        // Creating costs one entry and no bytes; NANDWrite accounts for the bytes as the file
        // grows.
        return Fits(Console, 0, 1);
    }

    // The checks before a file or directory is made, the refusal logged:
    // NAND_RESULT_OK with its paths when it may be made.
    int32_t CheckNew(const char* Call, const char* Path, uint8_t Perm, std::string& Console, std::string& Host)
    {
        // The root cannot be created. The path is logged as given, since there may be no canonical
        // form.
        if (!Resolve(Path, Console, Host) || Console == "/")
            return Log(Call, Path ? Path : "", Perm, 0, NAND_RESULT_INVALID);
        if (const int32_t Code = RefuseNew(Call, Console, Host))
            return Log(Call, Console, Perm, 0, Code);
        return NAND_RESULT_OK;
    }
}

int32_t NANDCreate(const char* Path, uint8_t Perm, uint8_t Attr)
{
    FGuard Guard(Flash().Lock);
    std::string Console, Host;
    // Any code but zero is a refusal that CheckNew has already logged; this relies on
    // NAND_RESULT_OK being 0.
    if (const int32_t Refused = CheckNew("NANDCreate", Path, Perm, Console, Host))
        return Refused;
    // O_EXCL makes the call fail rather than open something that appeared on the host after the
    // check. Perm only goes into the log; the host file's mode does not depend on it.
    const int Fd = open(Host.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0644);
    if (Fd < 0)
        return Log("NANDCreate", Console, Perm, 0, NAND_RESULT_ACCESS);
    close(Fd);
    return Log("NANDCreate", Console, Perm, 0, NAND_RESULT_OK);
}

int32_t NANDOpen(const char* Path, NANDFileInfo* Info, uint8_t Mode)
{
    FGuard Guard(Flash().Lock);
    std::string Console, Host;
    if (!Info || Mode < NAND_ACCESS_READ || Mode > NAND_ACCESS_RW || !Resolve(Path, Console, Host))
        return Log("NANDOpen", Path ? Path : "", Mode, 0, NAND_RESULT_INVALID);
    if (const int32_t Code = Fault("NANDOpen", Console))
        return Log("NANDOpen", Console, Mode, 0, Code);
    // A directory is an invalid target, while anything else that is not a regular file counts as
    // missing.
    if (!IsFile(Host))
        return Log("NANDOpen", Console, Mode, 0, IsDir(Host) ? NAND_RESULT_INVALID : NAND_RESULT_NOEXISTS);
    const int Flags = Mode == NAND_ACCESS_READ ? O_RDONLY : Mode == NAND_ACCESS_WRITE ? O_WRONLY : O_RDWR;
    // O_NOFOLLOW refuses a link put in place of the file after Resolve looked at it.
    const int Fd = open(Host.c_str(), Flags | O_NOFOLLOW);
    if (Fd < 0)
        return Log("NANDOpen", Console, Mode, 0, NAND_RESULT_ACCESS);
    // The record is filled only on success. It keeps the canonical path, which later calls use for
    // faults, the log and the quota area.
    Info->fd = Fd;
    Info->mode = Mode;
    snprintf(Info->path, sizeof(Info->path), "%s", Console.c_str());
    Flash().OpenFiles.insert(Fd);
    return Log("NANDOpen", Console, Mode, 0, NAND_RESULT_OK);
}

int32_t NANDClose(NANDFileInfo* Info)
{
    FGuard Guard(Flash().Lock);
    CheckRecord("NANDClose", Info);
    // A scripted failure still closes: the record is spent either way.
    const int32_t Code = Fault("NANDClose", Info->path);
    // Must go together with the close: the host may give the same number to the next file opened.
    Flash().OpenFiles.erase(Info->fd);
    close(Info->fd);
    return Log("NANDClose", Info->path, 0, 0, Code);
}

int32_t NANDSeek(NANDFileInfo* Info, int32_t Offset, int32_t Whence)
{
    FGuard Guard(Flash().Lock);
    CheckRecord("NANDSeek", Info);
    if (const int32_t Code = Fault("NANDSeek", Info->path))
        return Log("NANDSeek", Info->path, Offset, Whence, Code);
    // An unknown Whence gives -1 and is refused below. From the end of a 100-byte file, an Offset
    // of -40 leads to 60.
    const int64_t Base = Whence == NAND_SEEK_SET ? 0
                       : Whence == NAND_SEEK_CUR ? (int64_t)lseek(Info->fd, 0, SEEK_CUR)
                       : Whence == NAND_SEEK_END ? LengthOf(Info->fd)
                                                 : -1;
    const int64_t Target = Base + Offset;
    // The sum is made in 64 bits, so it cannot overflow. The cap is there because the position is
    // answered as an int32_t, where negative values are failures. A position past the end is
    // allowed.
    if (Base < 0 || Target < 0 || Target > INT32_MAX)
        return Log("NANDSeek", Info->path, Offset, Whence, NAND_RESULT_INVALID);
    lseek(Info->fd, (off_t)Target, SEEK_SET);
    return Log("NANDSeek", Info->path, Offset, Whence, (int32_t)Target);
}

int32_t NANDRead(NANDFileInfo* Info, void* Buffer, uint32_t Length)
{
    FGuard Guard(Flash().Lock);
    if (const int32_t Refused = CheckReadWrite("NANDRead", Info, Buffer, Length, NAND_ACCESS_READ))
        return Refused;
    uint32_t Done = 0;
    // The host may deliver less than asked, so the loop goes on until the end of the file or an
    // error. Asking for 64 bytes of a 40-byte file answers 40.
    while (Done < Length)
    {
        const ssize_t Got = read(Info->fd, (char*)Buffer + Done, Length - Done);
        if (Got <= 0)
            break;
        Done += (uint32_t)Got;
    }
    return Log("NANDRead", Info->path, (int32_t)Length, 0, (int32_t)Done);
}

int32_t NANDReadAsync(NANDFileInfo* Info, void* Buffer, uint32_t Length, NANDCallback Callback, NANDCommandBlock* Block)
{
    // NANDRead refuses with a negative code and otherwise answers a count.
    const int32_t Result = NANDRead(Info, Buffer, Length);
    if (Result < 0)
        return Result;
    // The read is already finished: the callback runs on the caller's thread before this function
    // returns, so whatever it uses must be ready beforehand. NANDRead has released the lock by
    // then, so the callback may call NAND functions. After a refusal it does not run.
    if (Callback)
        Callback(Result, Block);
    return NAND_RESULT_OK;
}

int32_t NANDWrite(NANDFileInfo* Info, const void* Buffer, uint32_t Length)
{
    FGuard Guard(Flash().Lock);
    if (const int32_t Refused = CheckReadWrite("NANDWrite", Info, Buffer, Length, NAND_ACCESS_WRITE))
        return Refused;
    const int64_t Pos = (int64_t)lseek(Info->fd, 0, SEEK_CUR);
    const int64_t OldLength = LengthOf(Info->fd);
    // Counts only blocks the file does not have yet. Overwriting, or filling up the last block,
    // gives 0; the maximum keeps a write in the middle from looking like shrinkage.
    const int64_t Growth = BlockBytes(std::max(OldLength, Pos + Length)) - BlockBytes(OldLength);
    // Checked before the first byte is written, so a refused write leaves the file as it was.
    if (const int32_t Code = Fits(Info->path, Growth, 0))
        return Log("NANDWrite", Info->path, (int32_t)Length, 0, Code);
    uint32_t Done = 0;
    while (Done < Length)
    {
        const ssize_t Put = write(Info->fd, (const char*)Buffer + Done, Length - Done);
        // Bytes written by earlier rounds stay in the file, and the position stays after them.
        if (Put <= 0)
            return Log("NANDWrite", Info->path, (int32_t)Length, 0, NAND_RESULT_ECC_CRIT);
        Done += (uint32_t)Put;
    }
    return Log("NANDWrite", Info->path, (int32_t)Length, 0, (int32_t)Done);
}

int32_t NANDTell(NANDFileInfo* Info)
{
    FGuard Guard(Flash().Lock);
    CheckRecord("NANDTell", Info);
    // The host descriptor holds the only position; NANDSeek, NANDRead and NANDWrite move it.
    return Log("NANDTell", Info->path, 0, 0, (int32_t)lseek(Info->fd, 0, SEEK_CUR));
}

int32_t NANDGetLength(NANDFileInfo* Info, uint32_t* Length)
{
    FGuard Guard(Flash().Lock);
    CheckRecord("NANDGetLength", Info);
    if (const int32_t Code = Fault("NANDGetLength", Info->path))
        return Log("NANDGetLength", Info->path, 0, 0, Code);
    if (Length)
        *Length = (uint32_t)LengthOf(Info->fd);
    return Log("NANDGetLength", Info->path, 0, 0, NAND_RESULT_OK);
}

int32_t NANDDelete(const char* Path)
{
    FGuard Guard(Flash().Lock);
    std::string Console, Host;
    // The root is refused, because the recursive removal below would take the whole flash with it.
    if (!Resolve(Path, Console, Host) || Console == "/")
        return Log("NANDDelete", Path ? Path : "", 0, 0, NAND_RESULT_INVALID);
    if (const int32_t Code = Fault("NANDDelete", Console))
        return Log("NANDDelete", Console, 0, 0, Code);
    struct stat St;
    // Looked up first because remove_all does not report a missing path as an error.
    if (lstat(Host.c_str(), &St) != 0)
        return Log("NANDDelete", Console, 0, 0, NAND_RESULT_NOEXISTS);
    std::error_code Error;
    // A directory goes with all its contents; it need not be empty.
    fs::remove_all(Host, Error);
    return Log("NANDDelete", Console, 0, 0, Error ? NAND_RESULT_ACCESS : NAND_RESULT_OK);
}

int32_t NANDCreateDir(const char* Path, uint8_t Perm, uint8_t Attr)
{
    FGuard Guard(Flash().Lock);
    std::string Console, Host;
    if (const int32_t Refused = CheckNew("NANDCreateDir", Path, Perm, Console, Host))
        return Refused;
    // Makes one level only; CheckNew has already made sure that the parent exists.
    const int32_t Result = mkdir(Host.c_str(), 0755) == 0 ? NAND_RESULT_OK : NAND_RESULT_ACCESS;
    return Log("NANDCreateDir", Console, Perm, 0, Result);
}

int32_t NANDReadDir(const char* Path, char* Buffer, uint32_t* Count)
{
    FGuard Guard(Flash().Lock);
    std::string Console, Host;
    // Count is needed in both modes: it receives the number of names and, when there is a Buffer,
    // first says how many names are wanted.
    if (!Count || !Resolve(Path, Console, Host))
        return Log("NANDReadDir", Path ? Path : "", 0, 0, NAND_RESULT_INVALID);
    if (const int32_t Code = Fault("NANDReadDir", Console))
        return Log("NANDReadDir", Console, 0, 0, Code);
    if (!IsDir(Host))
        return Log("NANDReadDir", Console, 0, 0, IsFile(Host) ? NAND_RESULT_INVALID : NAND_RESULT_NOEXISTS);
    std::vector<std::string> Names;
    std::error_code Error;
    for (fs::directory_iterator It(Host, Error), End; !Error && It != End; It.increment(Error))
    {
        const std::string Name = It->path().filename().string();
        // Leaves out entries the console could not open: names over the limit, and links, which
        // Resolve refuses.
        if (Name.size() <= NAND_MAX_NAME && !It->is_symlink())
            Names.push_back(Name);
    }
    // The host lists a directory in no fixed order; sorting gives the same answer on each run.
    std::sort(Names.begin(), Names.end());
    // Without a buffer only the number of names is answered, and the value in Count on entry is
    // ignored.
    if (!Buffer)
    {
        *Count = (uint32_t)Names.size();
        return Log("NANDReadDir", Console, 0, 0, NAND_RESULT_OK);
    }
    const uint32_t Written = std::min<uint32_t>(*Count, (uint32_t)Names.size());
    for (uint32_t i = 0; i < Written; i++)
    {
        // Names are packed one after another, each with its zero: "ab" and "c" take 5 bytes. The
        // limit is in names, not bytes, so the buffer needs up to NAND_MAX_NAME + 1 bytes for each
        // name asked for.
        memcpy(Buffer, Names[i].c_str(), Names[i].size() + 1);
        Buffer += Names[i].size() + 1;
    }
    *Count = Written;
    return Log("NANDReadDir", Console, (int32_t)Written, 0, NAND_RESULT_OK);
}

int32_t NANDChangeDir(const char* Path)
{
    FGuard Guard(Flash().Lock);
    std::string Console, Host;
    if (!Resolve(Path, Console, Host))
        return Log("NANDChangeDir", Path ? Path : "", 0, 0, NAND_RESULT_INVALID);
    if (!IsDir(Host))
        return Log("NANDChangeDir", Console, 0, 0, IsFile(Host) ? NAND_RESULT_INVALID : NAND_RESULT_NOEXISTS);
    // Stored in canonical form, which Canonical relies on when it puts this in front of a relative
    // path.
    Flash().CurrentDir = Console;
    return Log("NANDChangeDir", Console, 0, 0, NAND_RESULT_OK);
}

int32_t NANDGetCurrentDir(char* Path)
{
    FGuard Guard(Flash().Lock);
    if (!Path)
        return NAND_RESULT_INVALID;
    // Path must have room for NAND_MAX_PATH bytes.
    snprintf(Path, NAND_MAX_PATH, "%s", Flash().CurrentDir.c_str());
    return NAND_RESULT_OK;
}

int32_t NANDGetHomeDir(char* Path)
{
    // Takes no lock, since it reads nothing but a constant.
    if (!Path)
        return NAND_RESULT_INVALID;
    snprintf(Path, NAND_MAX_PATH, "%s", kHomeDir);
    return NAND_RESULT_OK;
}

int32_t NANDMove(const char* Path, const char* DestDir)
{
    FGuard Guard(Flash().Lock);
    std::string Console, Host, DirConsole, DirHost;
    if (!Resolve(Path, Console, Host) || !Resolve(DestDir, DirConsole, DirHost))
        return Log("NANDMove", Path ? Path : "", 0, 0, NAND_RESULT_INVALID);
    if (const int32_t Code = Fault("NANDMove", Console))
        return Log("NANDMove", Console, 0, 0, Code);
    // Only regular files can be moved; a directory as the source gets the same answer as a missing
    // file.
    if (!IsFile(Host) || !IsDir(DirHost))
        return Log("NANDMove", Console, 0, 0, NAND_RESULT_NOEXISTS);
    const std::string Target = DirHost + "/" + NameOf(Console);
    // Only a directory of that name stands in the way; an existing file is replaced by the rename
    // below.
    if (IsDir(Target))
        return Log("NANDMove", Console, 0, 0, NAND_RESULT_EXISTS);
    // The root adds no slash of its own, since "//name" would not be canonical.
    const std::string TargetConsole = (DirConsole == "/" ? "" : DirConsole) + "/" + NameOf(Console);
    // Only a move out of the temporary area adds to the home area, so other moves need no room.
    if (InTemp(Console) && !InTemp(TargetConsole))
    {
        struct stat Source, Old;
        const bool bReplaces = lstat(Target.c_str(), &Old) == 0;
        lstat(Host.c_str(), &Source);
        // A replaced file gives back its blocks and its entry: three blocks over an old file of
        // one need two more blocks and no new entry.
        const int64_t Growth = BlockBytes(Source.st_size) - (bReplaces ? BlockBytes(Old.st_size) : 0);
        if (const int32_t Code = Fits(TargetConsole, Growth, bReplaces ? 0 : 1, false))
            return Log("NANDMove", Console, 0, 0, Code);
    }
    // A rename does not copy, so it fails when the two directories lie on different host file
    // systems.
    const int32_t Result = rename(Host.c_str(), Target.c_str()) == 0 ? NAND_RESULT_OK : NAND_RESULT_ACCESS;
    return Log("NANDMove", Console, 0, 0, Result);
}

int32_t NANDFreeBlocks(uint32_t* Bytes, uint32_t* Inodes)
{
    FGuard Guard(Flash().Lock);
    const FQuota& Home = Flash().Home;
    FUsage Usage;
    // The tree is walked only when there is a home limit to compare with.
    if (Home.Bytes >= 0 || Home.Entries >= 0)
        Count(true, Usage);
    // Usage can already exceed a quota set later, so the result stops at 0. A limit that is not
    // set gives its fixed figure, even when the other one is set.
    const int64_t FreeBytes = Home.Bytes >= 0 ? std::max<int64_t>(0, Home.Bytes - Usage.Bytes) : kFreeBytesWithoutQuota;
    const int64_t FreeEntries =
        Home.Entries >= 0 ? std::max<int64_t>(0, Home.Entries - Usage.Entries) : kFreeEntriesWithoutQuota;
    // Limited before the cast, so a very large quota reads as the maximum instead of wrapping
    // round.
    if (Bytes)
        *Bytes = (uint32_t)std::min<int64_t>(FreeBytes, UINT32_MAX);
    if (Inodes)
        *Inodes = (uint32_t)std::min<int64_t>(FreeEntries, UINT32_MAX);
    return Log("NANDFreeBlocks", "", 0, 0, NAND_RESULT_OK);
}

int32_t NANDCheck(uint32_t FsBlocks, uint32_t Inodes, uint32_t* Answer)
{
    FGuard Guard(Flash().Lock);
    FFlash& F = Flash();
    // There is no path here, so only a pattern that matches the empty string, such as "*",
    // applies.
    if (const int32_t Code = Fault("NANDCheck", ""))
        return Log("NANDCheck", "", (int32_t)FsBlocks, (int32_t)Inodes, Code);
    const int64_t Bytes = (int64_t)FsBlocks * NAND_FS_BLOCK;
    // A scripted answer, 0 included, replaces the count for both areas.
    uint32_t Bits = (uint32_t)F.CheckAnswer;
    if (F.CheckAnswer < 0)
        Bits = CheckBits(F.Home, true, Bytes, Inodes, NAND_CHECK_HOME_NOSPACE, NAND_CHECK_HOME_INODE) |
               CheckBits(F.System, false, Bytes, Inodes, NAND_CHECK_SYS_NOSPACE, NAND_CHECK_SYS_INODE);
    if (Answer)
        *Answer = Bits;
    // Lack of room is not a failure of the call: the result is still NAND_RESULT_OK, and only the
    // bits tell.
    return Log("NANDCheck", "", (int32_t)FsBlocks, (int32_t)Inodes, NAND_RESULT_OK);
}

/*-----------------------------------------------------------------------------
    Scripting and observation.
-----------------------------------------------------------------------------*/

NANDPanicHook NANDTestSetPanicHook(NANDPanicHook Hook)
{
    FGuard Guard(Flash().Lock);
    // The old hook is answered so that a test can put it back when it is done.
    NANDPanicHook Old = Flash().PanicHook;
    Flash().PanicHook = Hook;
    return Old;
}

void NANDTestSetRoot(const char* InRoot)
{
    FGuard Guard(Flash().Lock);
    Flash().RootOverride = InRoot ? InRoot : "";
    // Makes Root() resolve again on next use. Nothing is created here; NANDInit makes the
    // directories under the new root.
    Flash().Root.clear();
    Flash().CurrentDir = kHomeDir;
}

std::string NANDTestGetRoot(void)
{
    FGuard Guard(Flash().Lock);
    // Returned as a copy, made while the lock is still held.
    return Root();
}

std::string NANDTestHostPath(const char* Path)
{
    FGuard Guard(Flash().Lock);
    std::string Console, Host;
    // An empty string means that the path is invalid or leads through a link; a valid path need
    // not exist.
    return Resolve(Path, Console, Host) ? Host : std::string();
}

void NANDTestFail(const char* Call, const char* Pattern, int32_t Code, int32_t Nth, int32_t Repeat)
{
    FGuard Guard(Flash().Lock);
    // Nth and Repeat are raised to at least 1, so a new entry fails at least one call: Nth 1 fails
    // the very next match. A null pattern matches any path.
    Flash().Faults.push_back({Call ? Call : "", Pattern ? Pattern : "*", Code, std::max(Nth, 1), std::max(Repeat, 1)});
}

int32_t NANDTestScriptLine(const char* Line)
{
    // The widths in the format below, 31 and 63, leave room for the terminating zero.
    char Call[32], Pattern[64];
    int Code = 0, Nth = 1, Consumed = 0;
    // %n stores how far the scan got but is not counted in the result, so 3 is a full match. "nand
    // fail NANDOpen *.sav -8 nth 2" makes the second matching open answer -8.
    if (!Line || sscanf(Line, " nand fail %31s %63s %d%n", Call, Pattern, &Code, &Consumed) < 3)
        return 0;
    const char* Rest = Line + Consumed;
    // The "nth" part is optional; without it the next matching call fails.
    if (sscanf(Rest, " nth %d", &Nth) != 1)
        Nth = 1;
    // Takes the lock itself, so this function must not hold it.
    NANDTestFail(Call, Pattern, Code, Nth, 1);
    return 1;
}

void NANDTestClearFaults(void)
{
    FGuard Guard(Flash().Lock);
    Flash().Faults.clear();
}

void NANDTestSetHomeQuota(int64_t Bytes, int64_t Entries)
{
    FGuard Guard(Flash().Lock);
    // A negative value lifts that limit. Existing files are not touched, even when they already
    // exceed the new one.
    Flash().Home = {Bytes, Entries};
}

void NANDTestSetSystemQuota(int64_t Bytes, int64_t Entries)
{
    FGuard Guard(Flash().Lock);
    Flash().System = {Bytes, Entries};
}

void NANDTestSetCheckAnswer(int32_t Bits)
{
    FGuard Guard(Flash().Lock);
    Flash().CheckAnswer = Bits;
}

void NANDTestLogCalls(int32_t bOn)
{
    FGuard Guard(Flash().Lock);
    // Switching the log off keeps the calls recorded so far until NANDTestTakeCalls.
    Flash().bLog = bOn != 0;
}

std::vector<NANDTestCall> NANDTestTakeCalls(void)
{
    FGuard Guard(Flash().Lock);
    std::vector<NANDTestCall> Calls;
    // Hands the log over and empties it in one step under the lock, so each call is reported once.
    Calls.swap(Flash().Calls);
    return Calls;
}
