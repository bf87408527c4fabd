/*=============================================================================
    IpDrvPrivate.h: shared by the internet package's sources only.
=============================================================================*/
#pragma once

#include "IpDrv.h"
