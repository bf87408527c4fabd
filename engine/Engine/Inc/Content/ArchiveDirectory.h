/*=============================================================================
    ArchiveDirectory.h: an entry of the directory of the packed archive file.

    The entry is the Core's archive manager's own record (FileManagerArc.h):
    its name, then Offset, Size and Extra as little-endian words. Offset and
    Size come from the file: the manager checks them against the archive's
    size before any item is read.
=============================================================================*/
#pragma once

#include "Core.h"
#include "FileManagerArc.h"
