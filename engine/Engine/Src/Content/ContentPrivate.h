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

class FCacheFileManager;

// Whether Key is one of the kind words, without regard to case.
UBOOL IsCacheKind(const FString& Key);

// What the record readers met in the record text they read last: values
// cut to the length a field keeps (Notes, "; " between two) and, when they
// refused the record, why (Refusal). ParseCacheFiles clears it before
// each line and tells the line's owner what it holds.
struct FCacheReadNotes
{
    FString     Notes;
    const char* Refusal = nullptr;

    void Clear()
    {
        Notes = FString();
        Refusal = nullptr;
    }
};
extern FCacheReadNotes GCacheReadNotes;

// Names record lines that did not read as they were written, on the
// warning device: where the line stands (its file and its number as the
// file was read), what became of it, why, and its first characters. A
// damaged file can hold thousands of such lines: one teller names its
// first CACHE_NamedLines and, when it goes, how many more it passed over.
class FCacheLineTeller
{
public:
    enum { CACHE_NamedLines = 20 };

    explicit FCacheLineTeller(const FCacheFileManager* InFiles) : Files(InFiles) {}
    ~FCacheLineTeller();

    // Where is the file and line ("<file> line <n>"); What what became of
    // the line ("skipped", "read"); Why what is wrong with it.
    void Tell(const FString& Where, const char* What, const FString& Why, const FString& Line);
    // The same for a line found by its text among the files' lines as read.
    void Tell(const FString& Line, const char* What, const FString& Why);

private:
    const FCacheFileManager* const Files;
    INT                            Told = 0;
    INT                            Untold = 0;
};
