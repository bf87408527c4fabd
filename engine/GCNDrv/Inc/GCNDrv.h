/*======================================================================    GCNDrv.h: the console driver package: texture palette files for the
    console's own screens, remote filters, slice detection, pointer
    steadying, and copies of disc files in flash memory (GCNNandCopy.h).

    TPLGetPalette reads a texture palette file from the disc into one block
    of the cinematics memory: its host records first (TPLPalette and what it
    points to, tpl/tpl.h), then the file's bytes, which the records point
    into. A file that does not open, does not fit in memory or does not
    pass the reader's checks is not loaded: the caller's pointer stays as it
    was. TEXFreeTexture gives the block back. Loading thread or main
    thread; no lock.
=============================================================================*/
#pragma once

#include "Core.h"

struct GXTexObj;
struct TPLPalette;

void TPLGetPalette(TPLPalette** Palette, const char* Path);
// Binds the file's bytes to host records; prints "invalid version number for
// texture palette\n" for a file of another version. 1 when the palette is usable.
UBOOL GC_fn_vTEXUnpackPalette(const void* File, DWORD Length, void* Records, DWORD RecordBytes);
// Fills Object from texture Index; an index without a texture leaves Object untouched.
void TPLGetGXTexObjFromPalette(TPLPalette* Palette, GXTexObj* Object, DWORD Index);
void TEXFreeTexture(TPLPalette** Palette);

#include "AccFilters.h"
#include "SliceDetection.h"
#include "PointerSteadying.h"
#include "RemoteReading.h"
#include "GCNNandCopy.h"
#include "GCNSoundPlatform.h"
#include "Rom2D.h"
#include "GCN2D.h"
#include "GCNDisplayCopy.h"
