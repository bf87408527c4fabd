/*=============================================================================
    GameContentPrivate.h: shared by the game content package's sources only.
=============================================================================*/
#pragma once

#include "GameContent.h"
