/*=============================================================================
    BufferedWrite.h: the fill loop of the console writers that gather bytes
    in a buffer of their own (host link, flash memory) and write it out
    whole each time it fills.
=============================================================================*/
#pragma once

#include "Core.h"

// Appends Length bytes to Buffer, which holds Count of its Capacity bytes;
// Flush writes it out and empties it (Count back to 0) each time it is full.
template<class TFlush>
void AppendBuffered(BYTE* Buffer, INT& Count, INT Capacity, const BYTE* Data, INT Length, TFlush&& Flush)
{
    while (Length > 0)
    {
        const INT Piece = Min(Length, Capacity - Count);
        appMemcpy(Buffer + Count, Data, Piece);
        Count += Piece;
        Data += Piece;
        Length -= Piece;
        if (Count == Capacity)
            Flush();
    }
}
