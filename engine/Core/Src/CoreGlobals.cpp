/*=============================================================================
    CoreGlobals.cpp: Core's global state flags and buffers.
=============================================================================*/
#include "CorePrivate.h"

UBOOL          GIsCriticalError = 0;
UBOOL          GIsGuarded       = 0;
UBOOL          GIsRunning       = 0;
UBOOL          GIsStarted       = 0;
UBOOL          GIsClient        = 0;
UBOOL          GIsUCC           = 0;
FTransactionBase* GUndo        = nullptr;
UBOOL          GIsSlowTask      = 0;
TCHAR          GErrorHist[4096] = "";
TCHAR          GCmdLine[4096]   = "";
TCHAR          GCdPath[256]     = "";
FOutputDevice* GLogHook         = nullptr;
USystem*       GSys             = nullptr;

// The localised word for true; follows the current language once it is set.
TCHAR          GTrue[64]        = "True";
TCHAR          GFalse[64]       = "False";

INT appSearchPathPasses()
{
    return GCdPath[0] ? 2 : 1;
}

FString appSearchPathPrefix(INT Pass)
{
    return Pass > 0 ? FString(GCdPath) + "System/" : FString();
}
