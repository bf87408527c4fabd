/*=============================================================================
    SavePoint.cpp: the save point (the place to return to and what travels
    with the player) and the byte-array archives it is written with.
=============================================================================*/
#include "SaveGameDevice.h"
#include "Level.h"
#include "UnEngine.h"
#include "Viewport.h"
#include "UnGame.h"

/*-----------------------------------------------------------------------------
    Byte-array archives.
-----------------------------------------------------------------------------*/

void FBufferReader::Serialize(void* V, INT Length)
{
    if (Length <= 0)
        return;
    // Length is compared with what is left, since Pos + Length could overflow. With 10 bytes and
    // Pos at 8, a Length of 3 exceeds the 2 left: the error is set, nothing is copied and Pos
    // stays.
    if (Pos < 0 || Length > Bytes.Num() - Pos)
    {
        ArIsError = 1;
        return;
    }
    appMemcpy(V, Bytes.GetData() + Pos, Length);
    Pos += Length;
}

void FBufferWriter::Serialize(void* V, INT Length)
{
    if (Length <= 0)
        return;
    // At is the old size, where the new bytes begin. GetData is called only after Add, because
    // growing may move the storage.
    const INT At = Bytes.Add(Length);
    appMemcpy(Bytes.GetData() + At, V, Length);
}

/*-----------------------------------------------------------------------------
    FSavePoint.
-----------------------------------------------------------------------------*/

namespace
{
    // The first viewport's player, when its travel items are kept and it has a pawn.
    APlayerController* TravellingPlayer(UEngine* Engine)
    {
        if (!Engine || !Engine->Client || Engine->Client->Viewports.Num() == 0)
            return nullptr;
        UViewport* Viewport = Engine->Client->Viewports(0);
        if (!Viewport || !Viewport->bTravelItems || !Viewport->Actor || !Viewport->Actor->Pawn)
            return nullptr;
        return Viewport->Actor;
    }

    FString CurrentMapName(UEngine* Engine)
    {
        UGameEngine* Game = Cast<UGameEngine>(Engine);
        return Game && Game->GLevel ? Game->GLevel->URL.Map : FString();
    }
}

// Writes the place, the pair count, then each key and value, the order ReadSavePoint relies on. An
// empty URL stands for the current map.
void FSavePoint::Save(const FString& URL, const FString& Portal, const FString& InDescription, UEngine* Engine)
{
    FTravelInfo Travel;
    if (APlayerController* Player = TravellingPlayer(Engine))
    {
        Travel.Set(Player->PlayerName(), Player->TravelText());
    }
    FString Place = URL.Len() ? URL : CurrentMapName(Engine);
    // A URL "Town" with Portal "Gate" is stored as "Town#Gate".
    if (Portal.Len())
        Place += FString("#") + Portal;

    Buffer.Empty(MaxBytes);
    FBufferWriter Ar(Buffer);
    Ar << Place;
    // Stays 0 without a travelling player; the count is still written, as the reader expects one.
    FCompactIndex Count(Travel.Num());
    Ar << Count;
    for (FTravelInfo::TIterator It(Travel); It; ++It)
        Ar << It.Key() << It.Value();
}

// The place and the travel pairs the bytes hold; 0 unless they hold exactly
// those, as Save writes them.
static UBOOL ReadSavePoint(const TArray<BYTE>& Bytes, FString& Place, FTravelInfo& Travel)
{
    FBufferReader Ar(Bytes);
    FCompactIndex Count;
    Ar << Place << Count;
    // Too large a count ends at the first failed read; a negative one skips the loop and is
    // refused below.
    for (INT i = 0; i < Count.Value && !Ar.IsError(); i++)
    {
        FString Key, Value;
        Ar << Key << Value;
        Travel.Set(Key, Value);
    }
    return !Ar.IsError() && Count.Value >= 0 && Ar.AtEnd();
}

// Serves both directions: loading replaces Count with the stored one and sizes Buffer to it before
// the shared Serialize call. Success means the bytes arrived, not that they parse; Holds tells
// that.
UBOOL FSavePoint::SerializeRecord(FArchive& Ar)
{
    FCompactIndex Count(Buffer.Num());
    Ar << Count;
    if (Ar.IsLoading())
    {
        Buffer.Empty(MaxBytes);
        // Checked before Add, so a damaged count never sizes the buffer. The earlier contents are
        // already gone by then.
        if (Ar.IsError() || Count.Value < 0 || Count.Value > MaxBytes)
            return 0;
        Buffer.Add(Count.Value);
    }
    Ar.Serialize(Buffer.GetData(), Buffer.Num());
    return !Ar.IsError();
}

UBOOL FSavePoint::Holds() const
{
    FString Place;
    FTravelInfo Travel;
    return ReadSavePoint(Buffer, Place, Travel);
}

UBOOL FSavePoint::Restore(UEngine* Engine, INT Slot)
{
    UGameEngine* Game = Cast<UGameEngine>(Engine);
    if (!Game)
        return 0;
    FString Place;
    FTravelInfo Travel;
    // Parsed in full before Browse, so damaged bytes start no travel.
    if (!ReadSavePoint(Buffer, Place, Travel))
        return 0;
    FURL URL(&Game->LastURL, *Place, TRAVEL_Absolute);
    // Slot 2 adds "SAVE_SLOT=2"; a negative Slot adds nothing.
    if (Slot >= 0)
        URL.AddOption(*FString::Printf("SAVE_SLOT=%d", Slot));
    FString Error;
    return Game->Browse(URL, Travel.Num() ? &Travel : nullptr, Error);
}

// Reads just the leading string, so it can succeed on bytes Holds refuses, such as ones cut off
// within the pairs.
UBOOL FSavePoint::ReadPlace(FString& Place) const
{
    FBufferReader Ar(Buffer);
    Ar << Place;
    return !Ar.IsError();
}
