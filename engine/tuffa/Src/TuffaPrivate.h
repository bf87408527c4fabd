/*=============================================================================
    TuffaPrivate.h: shared by the UI engine's source files only.
=============================================================================*/
#pragma once

#include "Tuffa.h"

namespace tuffa
{

// Float to a 16-bit coordinate: truncate toward zero (saturating at the
// 32-bit range, NaN as 0), then wrap to 16 bits.
int16_t TruncToCoordinate(float value);

// A link as widgets and actions start it: unresolved tags, no time change.
void InitializeLink(AreaLink& link);

// Deletes an owned pointer and clears it.
template <class T>
void DeleteAndClear(T*& object)
{
    delete object;
    object = nullptr;
}

} // namespace tuffa
