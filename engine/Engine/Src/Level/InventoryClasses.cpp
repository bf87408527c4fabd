/*=============================================================================
    InventoryClasses.cpp: the bounded lookups of the HUD.
=============================================================================*/
#include "InventoryClasses.h"

INT AHUD::GetPlayerDisplayIndex(INT NumDisplays) const
{
    if (!PawnOwnerPRI || NumDisplays <= 0)
        return 0;
    // PlayerID comes from the network: 0, negative or past the displays picks the first.
    const INT Index = PawnOwnerPRI->PlayerID - 1;
    return Index >= 0 && Index < NumDisplays ? Index : 0;
}
