/*=============================================================================
    ContentCache.cpp: the content cache's default until its record files
    are read: nothing to scan again.
=============================================================================*/
#include "EnginePrivate.h"

void RefreshContentCache() {}

void ListContentEmptySlots(TArray<FString>& Names)
{
    static const char* const Defaults[] = { "RefreshContentCache" };
    AppendEmptySlots(Names, "Content", Defaults);
}
