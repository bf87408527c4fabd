/*=============================================================================
    SndToc.cpp: master directory, language, TOC and file-name resolution.
=============================================================================*/
#include "AudioPrivate.h"

// Turns the names that callers pass for sound files into full paths, using a master directory, a
// current language and a hashed table of contents (TOC) held in static state. SND_fn_bInitSndToc
// has to run before SND_fn_vSetSndToc, which otherwise ignores its block; that call fills 256
// buckets from big-endian data. A lookup hashes the name to one bucket and tells whether the file
// is localised, plain or unlisted. SND_fn_vResolveFileName chooses the directory from that answer
// and falls back to the name as given when no path is found.
static const uint32_t PATH_SIZE = 256;
static const uint32_t TOC_BUCKETS = 256;
static const uint32_t TOC_ENTRY_BYTES = 44;
static const uint32_t TOC_NAME_BYTES = 40;
static const uint32_t TOC_KEY_NAME = 37;            // keys read at most 36 characters

// The bucket permutation: part of the data format, shared with the tools.
static const uint32_t T[256] = {
    0, 61, 166, 19, 71, 94, 66, 252, 84, 238, 45, 219, 9, 3, 161, 127,
    73, 205, 25, 118, 167, 248, 171, 202, 144, 12, 225, 20, 79, 251, 22, 6,
    8, 147, 134, 169, 186, 102, 100, 10, 230, 57, 220, 141, 245, 160, 98, 241,
    62, 133, 60, 227, 99, 109, 191, 92, 101, 55, 24, 153, 177, 115, 210, 13,
    173, 68, 193, 216, 46, 195, 114, 107, 39, 135, 123, 129, 28, 214, 226, 145,
    132, 30, 91, 187, 2, 37, 29, 229, 32, 85, 165, 174, 130, 93, 206, 113,
    7, 59, 217, 106, 194, 97, 244, 188, 126, 203, 104, 192, 121, 181, 53, 90,
    34, 200, 1, 152, 209, 157, 136, 49, 143, 35, 122, 207, 117, 235, 213, 253,
    255, 5, 86, 232, 211, 75, 15, 254, 40, 164, 21, 76, 111, 116, 240, 231,
    204, 112, 182, 16, 70, 125, 81, 131, 78, 17, 146, 103, 148, 87, 58, 233,
    67, 224, 222, 221, 33, 184, 69, 168, 26, 89, 239, 249, 159, 110, 51, 11,
    52, 175, 41, 156, 74, 142, 137, 96, 201, 50, 197, 208, 247, 48, 236, 185,
    72, 176, 243, 189, 140, 23, 199, 128, 31, 212, 138, 158, 234, 47, 162, 18,
    154, 163, 190, 150, 223, 172, 64, 228, 44, 80, 54, 77, 95, 250, 82, 149,
    63, 242, 83, 215, 88, 183, 65, 179, 178, 151, 42, 218, 120, 105, 108, 170,
    27, 38, 119, 56, 139, 4, 198, 155, 124, 237, 246, 196, 43, 36, 14, 180,
};

struct FTocBucket { uint32_t ulCount; _tdstSndTocEntry* pstEntries; };

static char gs_szMasterDirectory[PATH_SIZE];
static sndCString gs_oCurrentLanguage;
static bool gs_bTocInitialised = false;
static bool gs_bTocLoaded = false;
static FTocBucket gs_astToc[TOC_BUCKETS];

/*-----------------------------------------------------------------------------
    Master directory and language.
-----------------------------------------------------------------------------*/

void SND_fn_vSetMasterDirectory(const char* Path)
{
    if (!Path)
    {
        SND_fn_vDisplayError(47, "Error in SND_fn_vSetMasterDirectory : Game send us a NULL pointer string");
        return;
    }
    sndCString Copy(Path);
    // A non-empty path whose copy came out empty is taken as a failed allocation; an empty path is
    // accepted and clears the directory.
    if (*Path && !Copy.GetLength())
    {
        SND_fn_vDisplayError(47, "Error in SND_fn_vSetMasterDirectory : Memory Allocation failed");
        return;
    }
    char* Text = const_cast<char*>((const char*)Copy);
    for (char* C = Text; *C; C++)
        if (*C == '/' || *C == '\\')
            *C = SND_fn_cGetDirectorySeparator();
    const uint32_t Len = Copy.GetLength();
    // Paths are built by plain concatenation, so "snd/" plus a file name works only with the
    // separator in place. On a refusal the earlier directory stays in force.
    if (Len && Text[Len - 1] != SND_fn_cGetDirectorySeparator())
    {
        SND_fn_vDisplayError(47, "Error in SND_fn_vSetMasterDirectory : path string must include final \\ or /.");
        return;
    }
    FSndSoundLock Lock;
    SND_fn_vStrncpy(gs_szMasterDirectory, Text, PATH_SIZE);
}

const char* SND_fn_szGetMasterDirectory() { return gs_szMasterDirectory; }

void SND_fn_vSetCurrentLanguage(const char* Language)
{
    FSndSoundLock Lock;
    if (gs_oCurrentLanguage.CompareNoCase(Language) == 0)
        return;
    // The first language set has no earlier one to replace, so only a real change reloads, and it
    // does so with the lock still held and the new language already stored.
    const bool bFirst = gs_oCurrentLanguage.GetLength() == 0;
    gs_oCurrentLanguage = Language;
    if (!bFirst)
        SND_fn_vReloadData();
}

const char* SND_fn_csGetCurrentLangDirectory() { return gs_oCurrentLanguage; }

void SND_fn_vDesInitSndData() { gs_oCurrentLanguage = (const char*)nullptr; }

/*-----------------------------------------------------------------------------
    TOC.
-----------------------------------------------------------------------------*/

int32_t SND_fn_lGenerateSndTocKey(const char* Name)
{
    if (!Name)
        return -1;
    char Key[TOC_KEY_NAME];
    SND_fn_vStrncpy(Key, Name, sizeof(Key));
    SND_fn_lStrLwr(Key);
    const uint8_t C0 = (uint8_t)Key[0];
    if (C0 > 127)
    {
        SndReportf(12, "Filename %s contains an invalid character for SNDTOC.", Key);
        return -1;
    }
    uint32_t H1 = C0, H2 = C0 + 1u;
    // Both hashes are seeded from the first character, so the walk starts at the second. An empty
    // name has no second one: it starts on the terminator itself, skips the loop and yields key 1.
    for (const char* P = Key + (C0 ? 1 : 0); *P; P++)
    {
        const uint8_t C = (uint8_t)*P;
        if (C > 127)
        {
            SndReportf(12, "Filename %s contains an invalid character for SNDTOC.", Key);
            return -1;
        }
        H1 = T[(H1 ^ C) & 0xFF];
        H2 = T[(H2 ^ C) & 0xFF];
    }
    // The modulo drops H1, which sits in bits 8 to 15, and leaves H2 as a bucket index from 0 to
    // 255. For "a", C0 is 97, H2 starts at 98 with nothing left to mix in, and the key is 98.
    return (int32_t)(((H1 << 8) | H2) % 256);
}

bool SND_fn_bInitSndToc()
{
    // Clearing the table again would lose the pointers to loaded entries, so a repeated call keeps
    // what is there.
    if (gs_bTocInitialised)
        return true;
    memset(gs_astToc, 0, sizeof(gs_astToc));
    gs_bTocInitialised = true;
    gs_bTocLoaded = false;
    return true;
}

void SND_fn_vUnSetSndToc()
{
    for (FTocBucket& Bucket : gs_astToc)
    {
        if (Bucket.pstEntries)
            SND_fn_vFreeSnd(Bucket.pstEntries);
        Bucket = { 0, nullptr };
    }
    gs_bTocLoaded = false;
}

void SND_fn_vDesInitSndToc()
{
    SND_fn_vUnSetSndToc();
    gs_bTocInitialised = false;
}

// Copies one bucket's entries from the stored block; names are cut to their field.
static bool CopyBucket(FTocBucket& Bucket, const uint8_t* Stored, uint32_t Count)
{
    Bucket.pstEntries = SndNewArray<_tdstSndTocEntry>(Count);
    if (!Bucket.pstEntries)
        return false;
    for (uint32_t E = 0; E < Count; E++)
    {
        const uint8_t* Entry = Stored + (size_t)E * TOC_ENTRY_BYTES;
        memcpy(Bucket.pstEntries[E].szName, Entry, TOC_NAME_BYTES);
        Bucket.pstEntries[E].szName[TOC_NAME_BYTES - 1] = 0;
        Bucket.pstEntries[E].ulLocalised = SndReadBE32(Entry + TOC_NAME_BYTES);
    }
    Bucket.ulCount = Count;
    return true;
}

void SND_fn_vSetSndToc(const _tdstBinSndToc* Toc)
{
    if (!gs_bTocInitialised || !Toc || !Toc->pData)
        return;
    // The old table goes before the new block is checked, so a bad block leaves no TOC at all, not
    // the earlier one.
    SND_fn_vUnSetSndToc();
    uint64_t Pos = 0;
    for (uint32_t B = 0; B < TOC_BUCKETS; B++)
    {
        if (Pos + 4 > Toc->ulSize)
            break;
        const uint32_t Count = SndReadBE32(Toc->pData + Pos);
        Pos += 4;
        // The product is taken in 64 bits because a 32-bit one could wrap: 97612894 entries of 44
        // bytes would come out as 40 and pass. The subtraction can't go below zero, as the four
        // count bytes were checked to fit.
        if ((uint64_t)Count * TOC_ENTRY_BYTES > Toc->ulSize - Pos)
            break;
        if (Count && !CopyBucket(gs_astToc[B], Toc->pData + Pos, Count))
            break;
        Pos += (uint64_t)Count * TOC_ENTRY_BYTES;
        // Only reaching the last bucket counts as success; 256 zero counts, 1024 bytes, make a
        // valid but empty TOC. Bytes after the last bucket are ignored.
        if (B == TOC_BUCKETS - 1)
        {
            gs_bTocLoaded = true;
            return;
        }
    }
    SND_fn_vUnSetSndToc();               // a short block or a failed copy loads nothing
}

// Answers 0 without a usable TOC or key, 1 for a localised file, 2 for one that isn't, 3 for a
// name the loaded TOC doesn't list.
int32_t fn_eIsFileInTocAndLoc(const char* Name)
{
    if (!gs_bTocInitialised || !gs_bTocLoaded)
        return 0;
    const int32_t Key = SND_fn_lGenerateSndTocKey(Name);
    if (Key < 0)
        return 0;
    const FTocBucket& Bucket = gs_astToc[Key];
    for (uint32_t E = 0; E < Bucket.ulCount; E++)
        if (SND_fn_lStriCmp(Bucket.pstEntries[E].szName, Name) == 0)
            return Bucket.pstEntries[E].ulLocalised ? 1 : 2;
    return 3;
}

/*-----------------------------------------------------------------------------
    Paths.
-----------------------------------------------------------------------------*/

static bool fn_bGeneratePath(const char* Dir, const char* Name, char* Out, uint32_t Size, bool bLocalised)
{
    if (!Dir || !Name || !Out || Size == 0)
        return false;
    char Path[PATH_SIZE];
    snprintf(Path, sizeof(Path), "%s", Dir);
    size_t Len = strlen(Path);
    if (bLocalised)
    {
        const char* Language = gs_oCurrentLanguage;
        // The two extra bytes are the separator and the terminator: "snd/" with "fr" needs 4 + 2 +
        // 2 = 8 bytes before the name is added.
        if (Len + strlen(Language) + 1 + 1 > Size || Len + strlen(Language) + 1 >= sizeof(Path))
            return false;
        Len += (size_t)snprintf(Path + Len, sizeof(Path) - Len, "%s%c", Language, SND_fn_cGetDirectorySeparator());
    }
    if (Len + strlen(Name) + 1 > Size || Len + strlen(Name) >= sizeof(Path))
        return false;
    memcpy(Path + Len, Name, strlen(Name) + 1);
    // Out is written only here, so a path that doesn't fit leaves it untouched.
    memcpy(Out, Path, strlen(Path) + 1);
    return true;
}

static void CopyResult(char* Out, uint32_t Size, const char* Path)
{
    if (!Out || Size == 0)
        return;
    const size_t Len = strnlen(Path, Size - 1);
    memcpy(Out, Path, Len);
    Out[Len] = 0;
}

// The first of the master directory and, with a language, its sub-directory
// where the file exists.
static bool FindUnlisted(const char* Name, char* Path)
{
    if (fn_bGeneratePath(gs_szMasterDirectory, Name, Path, PATH_SIZE, false) && SND_fn_bTestFileExistSnd(Path))
        return true;
    return gs_oCurrentLanguage.GetLength()
        && fn_bGeneratePath(gs_szMasterDirectory, Name, Path, PATH_SIZE, true) && SND_fn_bTestFileExistSnd(Path);
}

void SND_fn_vResolveFileName(const char* Name, char* Out, uint32_t Size)
{
    if (!Out || Size == 0)
        return;
    // Out is cleared before Name is read, so the two must not share a buffer.
    Out[0] = 0;
    if (!Name)
        return;
    char Path[PATH_SIZE];
    const int32_t Listed = fn_eIsFileInTocAndLoc(Name);
    bool bFound = false;
    // A listed file gets its path without a look at the disk; an unlisted one has to exist there.
    // Answer 0 tries neither and ends in the fallback.
    if (Listed == 1 || Listed == 2)
        bFound = fn_bGeneratePath(gs_szMasterDirectory, Name, Path, PATH_SIZE, Listed == 1);
    else if (Listed == 3)
        bFound = FindUnlisted(Name, Path);
    if (!bFound)
    {
        SndReportf(12, "File %s cannot be found in any DataDirectory", Name);
        CopyResult(Out, Size, Name);
        return;
    }
    CopyResult(Out, Size, Path);
}

// Doesn't consult the TOC or the language, so it works before a TOC is loaded; the file must exist
// on disk to get a full path.
void SND_fn_vResolveProjectFileName(const char* Name, char* Out, uint32_t Size)
{
    if (!Out || Size == 0)
        return;
    Out[0] = 0;
    if (!Name)
        return;
    char Path[PATH_SIZE];
    if (fn_bGeneratePath(gs_szMasterDirectory, Name, Path, PATH_SIZE, false) && SND_fn_bTestFileExistSnd(Path))
    {
        CopyResult(Out, Size, Path);
        return;
    }
    SndReportf(12, "File %s cannot be found in any DataDirectory", Name);
    CopyResult(Out, Size, Name);
}
