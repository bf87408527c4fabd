/*=============================================================================
    trcDisc.cpp: drive statuses to message codes.
=============================================================================*/
#include "trcDisc.h"

static INT LastErr = TRC_NoMessage;

// The code of a status, before the busy states keep the last one.
static INT CodeOfStatus(INT Status)
{
    switch (Status)
    {
    case -1: return 12;
    case 0:  return 0;
    case 1:
    case 2:  return LastErr;
    case 3:  return 4;
    case 4:  return 10;
    case 5:  return 11;
    case 6:  return 9;
    case 8:  return 6;
    case 9:  return 5;
    case 11: return 8;
    case 12: return 13;
    default: break;
    }
    // Any other status passes through, but only as a code the messages know.
    return Status >= 0 && Status <= TRC_LastMessage ? Status : TRC_FirstMessage;
}

INT DVDStatusToPrio(INT Status)
{
    const INT Code = CodeOfStatus(Status);
    LastErr = Code != 0 ? Code : TRC_NoMessage;
    return Code;
}

void trcResetLastErr()
{
    LastErr = TRC_NoMessage;
}
