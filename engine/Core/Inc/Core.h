/*=============================================================================
    Core.h: the Core package's umbrella header, the only header other
    packages include. Public headers come in dependency order.
=============================================================================*/
#pragma once

// Types, limits and assertions.
#include "CoreTypes.h"

// Platform functions of Core: time, threads, locks, the C library reached through app*.
#include "CorePlatform.h"
#include "AppFuncs.h"

// Allocation.
#include "Malloc.h"
#include "MallocDL.h"
#include "StreamHeap.h"

// Hashing and containers.
#include "Crc.h"
#include "Containers.h"

// Names, output devices and the fatal-error path.
#include "Names.h"
#include "OutputDevice.h"

// Serialisation.
#include "Archive.h"
#include "BitStream.h"

// Parsing, maths, memory stack, files.
#include "Parse.h"
#include "CoreMath.h"
#include "MemStack.h"
#include "MemCache.h"
#include "FileManager.h"
#include "FileHelpers.h"
#include "Config.h"
#include "Localize.h"

// Objects, reflection and the script machine's frames; what the Core expects
// of the packages above it.
#include "Object.h"
#include "Transaction.h"
#include "CoreHooks.h"
#include "EmptySlots.h"
#include "Class.h"
#include "Property.h"
#include "CoreClasses.h"
#include "PropertyTag.h"
#include "Linker.h"
#include "PackageMap.h"
#include "ExportImport.h"
#include "Script.h"

// Texture streaming by zones.
#include "StreamManager.h"

// Script bytecode: expression tokens and the stored form of code.
#include "ScriptBytecode.h"
#include "ScriptVerify.h"
#include "ScriptNativeSignatures.h"
