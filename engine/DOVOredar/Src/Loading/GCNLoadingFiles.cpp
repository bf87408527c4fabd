/*=============================================================================
    GCNLoadingFiles.cpp: finding and reading a stage's script and subtitles.
=============================================================================*/
#include "GCNLoadingPrivate.h"
#include "GCNMain.h"
#include "GCNDrv.h"
#include "trcDisc.h"
#include "dvd/dvd.h"
#include "nand/nand.h"
#include "os/os.h"

#include <cstdlib>
#include <cstring>

namespace
{
    // A file read whole through the disc-error handler; null when it does not open or read.
    char* ReadFile(DVDFileInfo& File, INT& Length, const char* Tag)
    {
        // Disc reads need a 32-byte aligned buffer and a length in multiples of 32, so a 100-byte
        // file is read as 128 bytes. The caller gets the true length, which it must pass on
        // because no terminator is added to the text.
        Length = (INT)DVDGetLength(&File);
        const INT Bytes = (INT)Align((DWORD)Length, 32);
        char* const Buffer = Bytes ? (char*)GMalloc->MallocAlign(Bytes, 32, Tag, nullptr) : nullptr;
        // Success is measured against the true length, not the padded one. An empty file gets no
        // buffer and so counts as a failed read.
        const bool bRead = Buffer && trcDVDRead(&File, Buffer, Bytes, 0) >= Length;
        DVDClose(&File);
        if (bRead)
            return Buffer;
        GMalloc->Free(Buffer);
        return nullptr;
    }

    // On true the file is left open, and the caller has to close it, which ReadFile does on
    // success and failure alike.
    bool OpenPath(DVDFileInfo& File, const char* Format, const char* A, const char* B = "", const char* C = "")
    {
        char Path[256];
        if (!LoadingPath(Path, sizeof(Path), Format, A, B, C))
            return false;
        return DVDOpen(Path, &File) != 0;
    }

    void ResetSubtitles()
    {
        for (GCNLoadingSubtitle& S : gArrayOfSubtitles)
        {
            S.fTime = -1.0f;
            S.szLine1[0] = S.szLine2[0] = 0;
        }
    }

    void ParseScriptFile(DVDFileInfo& File, INT Mode, const char* Name)
    {
        INT Length = 0;
        char* const Text = ReadFile(File, Length, "Loading SC");
        // A failed read is still parsed, as a script of length zero, so the parser runs for the
        // stage either way.
        GCNParseLoadingScript(Text, Text ? Length : 0, Mode, Name);
        GMalloc->Free(Text);
    }
}

UBOOL GCNOpenAnimatic(const char* Name, DVDFileInfo* File)
{
    // The script in the current language is tried first, then the one without a language: for "A"
    // and language "int", A/A.int.txt and then A/A.txt.
    return OpenPath(*File, "../LoadingData/%s/%s.%s.txt", Name, Name, UObject::GetLanguage()) ||
           OpenPath(*File, "../LoadingData/%s/%s%s.txt", Name, Name, "");
}

void GCNReadLoadingScriptSubtitles(const char* Name)
{
    // Cleared before anything is opened, so a stage without subtitle files does not show the
    // previous stage's lines.
    ResetSubtitles();
    char* Files[2] = { nullptr, nullptr };
    INT Lengths[2] = { 0, 0 };
    const char* const Extensions[2] = { "sbc", "sbt" };
    for (INT i = 0; i < 2; i++)
    {
        char Path[256];
        DVDFileInfo File;
        if (LoadingPath(Path, sizeof(Path), "../LoadingData/Dialogs/%s_%s.%s", Name, UObject::GetLanguage(), Extensions[i]) &&
            DVDOpen(Path, &File))
            Files[i] = ReadFile(File, Lengths[i], "Loading");
    }
    // Either file may be missing; its pointer is then null and its length zero.
    GCNParseSubtitles(Files[0], Lengths[0], Files[1], Lengths[1]);
    GMalloc->Free(Files[0]);
    GMalloc->Free(Files[1]);
}

void GCNReadLoadingScript(INT Mode, const char* MapName)
{
    char Name[LOADING_MapName * 2 + 2] = "";
    DVDFileInfo File;
    bool bOpen = false;
    const char* const Map = MapName ? MapName : "";
    if (GNoAnimatic)
        g_eCurrentLoadingState = ePlayIntro;
    else if (g_eCurrentLoadingState == ePlayScorePage)
    {
        appStrcpy(Name, "loading_score_page");
        bOpen = GCNOpenAnimatic(Name, &File);
    }
    else
    {
        if (g_eCurrentLoadingState == ePlayOutro)
        {
            // An outro is named after both maps: leaving "A" for "B" looks for "A_B", or for
            // "A_H1Dojo" when the late-map check and the progress check both hold.
            const char* const Next = GCNPreviousIsLateKMap() && GCNCheckH1MapsDoneOrGameCompleted(g_szPreviousMapName)
                                         ? "H1Dojo" : Map;
            appSnprintf(Name, sizeof(Name), "%s_%s", g_szPreviousMapName, Next);
            GCNReadLoadingScriptSubtitles(Name);
            bOpen = GCNOpenAnimatic(Name, &File);
            // Without an outro script the stage becomes the intro, and the block below looks for
            // the map's own script in the same call.
            if (!bOpen)
                g_eCurrentLoadingState = ePlayIntro;
        }
        if (!bOpen)
        {
            appSnprintf(Name, sizeof(Name), "%s", Map);
            // Reading the subtitles again also drops any that were loaded for the outro's name.
            GCNReadLoadingScriptSubtitles(Name);
            bOpen = GCNOpenAnimatic(Name, &File);
        }
    }
    if (!bOpen)
    {
        // Subtitles may have been found for a name whose script did not open; they must not run
        // over the default script.
        ResetSubtitles();
        Name[0] = 0;
        bOpen = DVDOpen("../LoadingData/loading_script_default.txt", &File) != 0;
    }
    if (bOpen)
        ParseScriptFile(File, Mode, Name);
    else
        GCNParseLoadingScript(nullptr, 0, Mode, "");   // no script: the stage has only its end
    g_bAnimEnded = false;
    // This compares pointers, not text: a caller may pass g_szPreviousMapName itself, and
    // formatting a buffer onto itself is undefined. The update comes last because the outro's name
    // above needs the old value.
    if (loadingScreenMode == 0 && MapName && MapName != g_szPreviousMapName)
        appSnprintf(g_szPreviousMapName, sizeof(g_szPreviousMapName), "%s", Map);
}

/*-----------------------------------------------------------------------------
    The animatic sound bank's flash copy, which the audio engine streams the
    sequence's sounds from while the disc is busy with the map.
-----------------------------------------------------------------------------*/

const char* const GAnimaticNandFile = "/tmp/kvlsst/anim.ls7";

void GCNDeleteAnimaticSoundBank()
{
    // A copy left by an earlier run is not in the copy table: delete it by name too.
    if (!DeleteNandFile(GAnimaticNandFile))
        NANDDelete(GAnimaticNandFile);
}

void GCNCopyAnimaticSoundBank(const char* BankFile)
{
    // The last dot marks the extension, so "Dir/Bank.abc" leads to "Dir/Bank.ls7". A name without
    // a dot returns here, before the existing flash copy is touched.
    const char* const Dot = BankFile ? strrchr(BankFile, '.') : nullptr;
    if (!Dot)
        return;
    char Path[LOADING_PathMax];
    if (!LoadingPath(Path, sizeof(Path), "%.*s.ls7", (int)(Dot - BankFile), BankFile))
        return;
    const int32_t Made = NANDCreateDir("/tmp/kvlsst", 0x3C, 0);
    // A directory that already exists is fine. Any other failure is only reported, and the copy is
    // still tried.
    if (Made != NAND_RESULT_OK && Made != NAND_RESULT_EXISTS)
        OSReport("Animatic: no flash directory for %s (%d)\n", Path, (int)Made);
    // The old copy goes first because the new one is written under the same name.
    GCNDeleteAnimaticSoundBank();
    if (CopyFileFromDvdToNand(Path, GAnimaticNandFile) < 0)
        OSReport("Animatic: %s not copied to flash memory\n", Path);
}
