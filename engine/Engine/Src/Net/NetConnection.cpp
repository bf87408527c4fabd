/*=============================================================================
    NetConnection.cpp: the classes of the driver, the connection and the
    channels that bunches and the package map use.
=============================================================================*/
#include "EnginePrivate.h"
#include "NetConnection.h"

IMPLEMENT_CLASS(UNetDriver)
IMPLEMENT_CLASS(UNetConnection)
