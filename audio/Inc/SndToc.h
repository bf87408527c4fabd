/*=============================================================================
    SndToc.h: data paths, the current language and the sound TOC.

    Sound data lies under one master directory, with language-dependent files
    in a sub-directory named after the language. The TOC lists every data
    file in 256 buckets and says whether it is localised; names hash to their
    bucket with a fixed permutation table that the project tools share.
    The TOC block comes from the project file (big-endian); every count in it
    is checked against the block before it sizes anything.
=============================================================================*/
#pragma once

#include <cstdint>

struct _tdstBinSndToc
{
    const uint8_t* pData;     // 256 records {u32 count, count x 44-byte entries}
    uint32_t       ulSize;
};

struct _tdstSndTocEntry
{
    char     szName[40];
    uint32_t ulLocalised;
};

void        SND_fn_vSetMasterDirectory(const char* Path);
const char* SND_fn_szGetMasterDirectory();
void        SND_fn_vSetCurrentLanguage(const char* Language);
const char* SND_fn_csGetCurrentLangDirectory();
void        SND_fn_vResolveFileName(const char* Name, char* Out, uint32_t Size);
void        SND_fn_vResolveProjectFileName(const char* Name, char* Out, uint32_t Size);

bool    SND_fn_bInitSndToc();
void    SND_fn_vDesInitSndToc();
// A malformed block (a count that passes its end) loads nothing.
void    SND_fn_vSetSndToc(const _tdstBinSndToc* Toc);
void    SND_fn_vUnSetSndToc();
int32_t SND_fn_lGenerateSndTocKey(const char* Name);
void    SND_fn_vDesInitSndData();
// 0 no TOC or no key, 1 listed and localised, 2 listed, 3 not listed.
int32_t fn_eIsFileInTocAndLoc(const char* Name);
