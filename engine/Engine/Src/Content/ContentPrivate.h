/*=============================================================================
    ContentPrivate.h: shared by the content cache's sources only.
=============================================================================*/
#pragma once

#include "Core.h"

// The kind words, in the order the record files are parsed and integrated.
extern const char* const GCacheKinds[7];

// Whether List holds Item, without regard to case.
UBOOL CacheListHas(const TArray<FString>& List, const FString& Item);

// Whether Name names no map the cache lists: "Autoplay", or "Auto" and a digit.
UBOOL IsAutoMapName(const FString& Name);

// The maps' extension with its dot: the travel URL's, or ".qt2".
FString CacheMapExtension();

// Whether Text ends with Tail, without regard to case.
UBOOL CacheEndsWith(const FString& Text, const char* Tail);

// Text up to the first "." (all of it without one).
FString CacheItemName(const FString& Name);

// Bounded pattern building: Head then Tail; false (and nothing listed) when
// the two together do not fit the 256-character buffer.
UBOOL BuildCachePattern(const FString& Head, const FString& Tail, FString& Out);
