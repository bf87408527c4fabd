/*=============================================================================
    UnEngineExec.cpp: the last stage of the console command chain (the
    engine's parts, then its own debugging commands: statistics pages,
    clocking, texture report, URL report) and the engine's input entry
    (UI subsystem, interaction master, input bindings).
=============================================================================*/
#include "GameEnginePrivate.h"
#include "Input.h"
#include "RenderDevice.h"
#include "UnEngine.h"
#include "Viewport.h"
#include "MaterialClasses.h"
#include "ControllerClasses.h"
#include "SaveGameDevice.h"

// Offers each console command to the engine's parts in turn; the first to accept it ends the
// chain, and only what is left is matched against the engine's own words. The statistics pages are
// integer flags of the engine reached through member pointers, so the same tables can toggle,
// clear and step through them. GIsClocking is shared: one command flips it directly, while most
// page changes recompute it from the flags. Input runs through a similar chain, from the user
// interface to the interaction master to the viewport's bindings, and is refused while the engine
// is not running.
INT GIsClocking = 0;

#if ASHGROVE_DEVELOPMENT
namespace
{
    // The pointer itself is volatile, so the compiler must load it at run time and cannot assume
    // that it is null.
    int* volatile GCrashAddress = nullptr;

    // A read of address 0: the data-access fault the crash monitor is tried
    // with. The sanitizers' own checks stay out of its way.
    __attribute__((noinline, no_sanitize("address", "thread", "undefined"))) int CrashOnPurpose()
    {
        // The volatile read must happen even though the caller discards the value.
        return *(volatile int*)GCrashAddress;
    }
}
#endif

/*-----------------------------------------------------------------------------
    Exec.
-----------------------------------------------------------------------------*/

UBOOL UEngine::Exec(const TCHAR* Cmd, FOutputDevice& Ar)
{
    // Order decides who wins: a word accepted by an earlier part never reaches a later one or the
    // commands below.
    if (GSys && GSys->Exec(Cmd, Ar))
        return 1;
    if (UObject::StaticExec(Cmd, Ar) || GCache.Exec(Cmd, Ar))
        return 1;
    if ((Client && Client->Exec(Cmd, Ar)) || (Audio && Audio->Exec(Cmd, Ar)))
        return 1;
    if ((UserInterface && UserInterface->Exec(Cmd, Ar)) || (SaveGameDevice && SaveGameDevice->Exec(Cmd, Ar)))
        return 1;

    // ParseCommand moves Str past a word it matches, which leaves Str at the arguments for the
    // handlers; Cmd itself stays as it came.
    const TCHAR* Str = Cmd;
    if (ParseCommand(&Str, "FLUSH"))
    {
        Flush(1);
        Ar.Log("Flushed engine caches");
        return 1;
    }
    if (ParseCommand(&Str, "TEXCOLMODE"))
    {
        ExecTexColMode(Str);
        return 1;
    }
    if (ParseCommand(&Str, "CLOCK"))
    {
        // This lasts only until a STAT command recomputes the flag from the pages that show.
        GIsClocking = !GIsClocking;
        return 1;
    }
    if (ParseCommand(&Str, "STAT"))
        return ExecStat(Str);
    if (ParseCommand(&Str, "DUMPALLOC"))
    {
        GMalloc->DumpAllocs(false);
        return 1;
    }
    // Accepted without doing anything, so the caller does not see it as unknown.
    if (ParseCommand(&Str, "MAPANALYZE"))
        return 1;
    if (ParseCommand(&Str, "texstats"))
    {
        ExecTexStats(Ar);
        return 1;
    }
    if (ParseCommand(&Str, "SHIP"))
    {
        GShowBuildLabel = !GShowBuildLabel;
        return 1;
    }
    if (ParseCommand(&Str, "CRACKURL"))
    {
        ExecCrackURL(Str, Ar);
        return 1;
    }
    if (ParseCommand(&Str, "RENDEREMULATE"))
    {
        // The two words joined by || are tested first, then the choice is made: "gf2" gives 1,
        // "xbox" gives 2, and anything else, or no word, gives 0.
        const INT Mode = ParseCommand(&Str, "gf1") || ParseCommand(&Str, "gf2") ? 1 : ParseCommand(&Str, "xbox") ? 2 : 0;
        if (GRenDev)
            GRenDev->SetEmulationMode((EHardwareEmulationMode)Mode);
        return 1;
    }
    // The crash monitor's test command faults in a development build; the
    // allocator's guard test is accepted, and harmless here.
    if (ParseCommand(&Str, "CRASH"))
    {
#if ASHGROVE_DEVELOPMENT
        CrashOnPurpose();
#endif
        return 1;
    }
    if (ParseCommand(&Str, "MEMOV"))
        return 1;
    // Zero tells the caller that nobody knew the command.
    return 0;
}

// Does nothing unless the client has a first viewport with an actor, since the view mode is stored
// on that actor. The render device is flushed before the mode changes.
void UEngine::ExecTexColMode(const TCHAR* Str)
{
    UViewport* const First = GClient && GClient->Viewports.Num() ? GClient->Viewports(0) : nullptr;
    if (!First || !First->Actor)
        return;
    if (First->RenDev)
        First->RenDev->Flush(nullptr);
    const INT Mode = appAtoi(Str);
    // Anything outside 1 to 3 turns the mode off. "TEXCOLMODE 2" stores 2 and sets RendMap to 6; 3
    // is stored too but uses RendMap 5, as does 7, which is stored as 0.
    bColoredTextureMode = Mode >= 1 && Mode <= 3 ? Mode : 0;
    First->Actor->RendMap = Mode == 1 || Mode == 2 ? 6 : 5;
}

// The statistics pages, in the order "NEXTPAGE" steps through them.
static INT UEngine::* const StatPages[] = {
    &UEngine::bShowAnimStats, &UEngine::bShowLipSyncStats, &UEngine::bShowRenderStats, &UEngine::bShowHardwareStats,
    &UEngine::bShowMatineeStats, &UEngine::bShowGameStats, &UEngine::bShowAudioStats,
    &UEngine::bShowUserInterfaceStats, &UEngine::bShowNetStats,
};

UBOOL UEngine::ExecStat(const TCHAR* Str)
{
    struct FToggle { const TCHAR* Word; INT UEngine::* Flag; };
    static const FToggle Toggles[] = {
        { "ANIM", &UEngine::bShowAnimStats }, { "LIGHT", &UEngine::bShowLightStats }, { "FPS", &UEngine::bShowFrameRate },
        { "RENDER", &UEngine::bShowRenderStats }, { "HARDWARE", &UEngine::bShowHardwareStats },
        { "GAME", &UEngine::bShowGameStats }, { "HISTOGRAPH", &UEngine::bShowHistograph },
        { "XBOXMEM", &UEngine::bShowXboxMemStats }, { "MATINEE", &UEngine::bShowMatineeStats },
        { "AUDIO", &UEngine::bShowAudioStats }, { "USERINTERFACE", &UEngine::bShowUserInterfaceStats },
        { "NET", &UEngine::bShowNetStats },
    };
    // Returning early keeps a clocking state set by CLOCK, which the recomputation at the end
    // would overwrite.
    if (ParseCommand(&Str, "LIPSYNC"))
    {
        bShowLipSyncStats = !bShowLipSyncStats;
        return 1;                       // the clocking rule does not apply
    }
    if (ParseCommand(&Str, "ANIM"))
        bShowAnimStats = !bShowAnimStats;
    else if (ParseCommand(&Str, "LIGHT"))
        bShowLightStats = !bShowLightStats;
    else if (ParseCommand(&Str, "DEFAULT") || ParseCommand(&Str, "RESET"))
    {
        // The light, frame rate and Xbox memory displays are not in StatPages, so they keep their
        // state here.
        for (INT UEngine::* Page : StatPages)
            this->*Page = 0;
        bShowHistograph = 0;
    }
    else if (ParseCommand(&Str, "ALL"))
    {
        // The animation page is left as it was, neither shown nor hidden.
        for (INT UEngine::* Page : StatPages)
            if (Page != &UEngine::bShowAnimStats)
                this->*Page = 1;
        bShowFrameRate = 1;
    }
    else if (ParseCommand(&Str, "NONE"))
    {
        // Unlike DEFAULT, this also hides the frame rate but leaves the histograph alone.
        for (INT UEngine::* Page : StatPages)
            this->*Page = 0;
        bShowFrameRate = 0;
    }
    else if (ParseCommand(&Str, "NEXTPAGE"))
        NextStatPage();
    else
    {
        UBOOL bToggled = 0;
        // Starts at 2 because ANIM and LIGHT, the first two entries, were tested above; keep them
        // first when the table changes.
        for (INT i = 2; i < (INT)ARRAY_COUNT(Toggles) && !bToggled; i++)
            if (ParseCommand(&Str, Toggles[i].Word))
            {
                this->*Toggles[i].Flag = !(this->*Toggles[i].Flag);
                bToggled = 1;
            }
        // An unknown word leaves before GIsClocking is touched.
        if (!bToggled)
            return 0;
    }
    // Lip sync, light, frame rate, histograph and Xbox memory do not count here. "STAT FPS" with
    // no counted page showing therefore switches clocking off, even if CLOCK had switched it on.
    GIsClocking = bShowAnimStats || bShowRenderStats || bShowHardwareStats || bShowMatineeStats || bShowGameStats
               || bShowAudioStats || bShowNetStats || bShowUserInterfaceStats;
    return 1;
}

// Exactly one page shows afterwards: the one after the first that showed, wrapping.
void UEngine::NextStatPage()
{
    const INT Count = (INT)ARRAY_COUNT(StatPages);
    // Stays 0 if no page shows, so the first step from a blank screen brings up the animation
    // page.
    INT Next = 0;
    for (INT i = 0; i < Count; i++)
        if (this->*StatPages[i])
        {
            this->*StatPages[i] = 0;
            Next = i + 1 < Count ? i + 1 : 0;
            break;
        }
    this->*StatPages[Next] = 1;
    // Pages before the first that showed were already off, so clearing the later ones is enough.
    // With pages 2 and 5 showing, the loop clears 2, page 3 is set, and this clears 4 to 8,
    // including 5.
    for (INT i = Next + 1; i < Count; i++)
        this->*StatPages[i] = 0;
}

/*-----------------------------------------------------------------------------
    Reports.
-----------------------------------------------------------------------------*/

struct FTextureSizeSort
{
    FCachedTextureInfo Info;
    // Kept beside the info so that sorting and printing need not walk the mips again.
    INT                Size;
};

// Bytes per texel (halves for a format of four bits) and bits per pixel.
static void FormatSize(INT Format, INT& BytesTimesTwo, INT& BitsPerPixel)
{
    switch (Format)
    {
    case TEXF_P8: case TEXF_DXT3: case TEXF_DXT5: case TEXF_L8: case TEXF_A8: BytesTimesTwo = 2; BitsPerPixel = 8; break;
    case TEXF_RGBA7: case TEXF_RGBA8: BytesTimesTwo = 8; BitsPerPixel = 32; break;
    case TEXF_RGB16: case TEXF_G16: case TEXF_IA8: BytesTimesTwo = 4; BitsPerPixel = 16; break;
    case TEXF_DXT1: BytesTimesTwo = 1; BitsPerPixel = 4; break;
    case TEXF_RGB8: BytesTimesTwo = 6; BitsPerPixel = 24; break;
    // An unlisted format still appears in the report, with 0 bytes and 0 bits.
    default: BytesTimesTwo = 0; BitsPerPixel = 0; break;
    }
}

// The bytes of a texture's mips from its first on.
static INT CachedTextureSize(const FCachedTextureInfo& Info)
{
    INT BytesTimesTwo, BitsPerPixel;
    FormatSize(Info.Format, BytesTimesTwo, BitsPerPixel);
    INT Size = 0;
    // Width and Height are those of mip 0, so each level shifts them by its own index. A 256x128
    // DXT1 texture with FirstMip 1 and NumMips 3 counts 128x64 / 2 = 4096 and 64x32 / 2 = 1024, in
    // all 5120 bytes.
    for (INT Mip = Info.FirstMip; Mip < Info.NumMips; Mip++)
    {
        const INT Texels = (Info.Width >> Mip) * (Info.Height >> Mip);
        // Half a byte per texel cannot go through the general product: 1 / 2 is 0 in integers, so
        // the texels are halved instead.
        Size += BytesTimesTwo == 1 ? Texels / 2 : Texels * (BytesTimesTwo / 2);
    }
    return Size;
}

// Lists the cached textures from smallest to largest, so the heaviest stand last, just above the
// total.
void UEngine::ExecTexStats(FOutputDevice& Ar)
{
    TArray<FCachedTextureInfo> Cached;
    ListCachedTextures(Cached);
    TArray<FTextureSizeSort> Textures;
    for (INT i = 0; i < Cached.Num(); i++)
        Textures.AddItem(FTextureSizeSort{ Cached(i), CachedTextureSize(Cached(i)) });
    if (Textures.Num())
        Sort(Textures.GetData(), Textures.Num(), [](const FTextureSizeSort& A, const FTextureSizeSort& B) -> INT {
            return A.Size < B.Size ? -1 : (A.Size > B.Size ? 1 : 0);
        });
    DWORD Total = 0;
    for (INT i = 0; i < Textures.Num(); i++)
    {
        const FCachedTextureInfo& Info = Textures(i).Info;
        INT BytesTimesTwo, BitsPerPixel;
        FormatSize(Info.Format, BytesTimesTwo, BitsPerPixel);
        // The dimensions and mip count start at FirstMip, like the size: a texture 256 wide with
        // FirstMip 1 prints 128.
        Ar.Logf("%u bytes\t%ux%u\t%u mips\t%u BPP: %s", (DWORD)Textures(i).Size, (DWORD)(Info.Width >> Info.FirstMip),
                (DWORD)(Info.Height >> Info.FirstMip), (DWORD)(Info.NumMips - Info.FirstMip), (DWORD)BitsPerPixel,
                Info.Texture ? Info.Texture->GetFullName() : "None");
        Total += (DWORD)Textures(i).Size;
    }
    Ar.Logf("Total texture size: %u bytes", Total);
}

// Passwords show masked, in the options as in the formatted URL.
void UEngine::ExecCrackURL(const TCHAR* Str, FOutputDevice& Ar)
{
    // With no base URL, the text is parsed on its own and inherits nothing from the current one.
    const FURL URL(nullptr, Str, TRAVEL_Absolute);
    if (!URL.Valid)
    {
        Ar.Log("BAD URL");
        return;
    }
    Ar.Logf("     Protocol: %s", *URL.Protocol);
    Ar.Logf("         Host: %s", *URL.Host);
    Ar.Logf("         Port: %i", URL.Port);
    Ar.Logf("          Map: %s", *URL.Map);
    Ar.Logf("   NumOptions: %i", URL.Op.Num());
    for (INT i = 0; i < URL.Op.Num(); i++)
        Ar.Logf("     Option %i: %s", i, *FURL::ShownOption(*URL.Op(i)));
    Ar.Logf("       Portal: %s", *URL.Portal);
    Ar.Logf("       String: '%s'", *URL.String(0, 1));
}

/*-----------------------------------------------------------------------------
    Input entry.
-----------------------------------------------------------------------------*/

UBOOL UEngine::InputEvent(UViewport* Viewport, EInputKey InKey, EInputAction Action, FLOAT Delta)
{
    if (!GIsRunning || !Viewport)
        return 0;
    // The result is not used, so the user interface cannot keep an event from the stages below.
    if (UserInterface)
        UserInterface->ProcessInput(Viewport, InKey, Action, Delta, Viewport->MouseClientPos);
    UInteractionMaster* const Master = Client ? Client->InteractionMaster : nullptr;
    if (Master && Master->MasterProcessKeyEvent(InKey, Action, Delta))
    {
        // A release, or any event when the master asks for raw joystick input, still reaches
        // PreProcess. Process is skipped, so an event the master took runs no binding.
        if ((Action == IST_Release || Master->bRequireRawJoystick) && Viewport->Input)
            Viewport->Input->PreProcess(InKey, Action, Delta);
        return 1;
    }
    // PreProcess must come first and can veto: if it returns 0, the binding is not run and the
    // event counts as unhandled.
    if (!Viewport->Input || !Viewport->Input->PreProcess(InKey, Action, Delta))
        return 0;
    return Viewport->Input->Process(*GLog, InKey, Action, Delta) != 0;
}

// Typed characters go to the interaction master alone; without a client or a master they count as
// unhandled, with no fallback to the bindings.
UBOOL UEngine::Key(UViewport* Viewport, EInputKey InKey, TCHAR Unicode)
{
    if (!GIsRunning)
        return 0;
    UInteractionMaster* const Master = Client ? Client->InteractionMaster : nullptr;
    return Master ? Master->MasterProcessKeyType(InKey, Unicode) : 0;
}
