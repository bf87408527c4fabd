/*=============================================================================
    ScriptNativeNumbers.h: the numbers compiled script calls natives by,
    taken from the tables the engine registers them from, so that the
    content's code never types one:
      UObjectNatives::<Name>   the object base's (ScriptNatives.inl),
      <Class>Natives::<Name>   an engine class's (EngineNatives.inl),
    each NATIVE_ByName for a native bound by name only.
=============================================================================*/
#pragma once

#include "Engine.h"
#include "EngineNatives.h"

#define CONTENT_OBJECT_NATIVE(Name, Number, Cast) \
    namespace UObjectNatives { inline constexpr INT Name = Number; }
#define SCRIPT_NATIVE(Name, Number, Cast) CONTENT_OBJECT_NATIVE(Name, Number, Cast)
#define SCRIPT_NATIVE_UNLISTED(Name, Number) CONTENT_OBJECT_NATIVE(Name, Number, 0)
#include "ScriptNatives.inl"
#undef CONTENT_OBJECT_NATIVE

#define CONTENT_ENGINE_NATIVE(Class, Name, Number, Owner) \
    namespace Class##Natives { inline constexpr INT Name = Number; }
#define CONTENT_ENGINE_NATIVE_CLASS(Class, Registrar) ENGINE_NATIVES_##Class(CONTENT_ENGINE_NATIVE)
ENGINE_NATIVE_CLASSES(CONTENT_ENGINE_NATIVE_CLASS)
#undef CONTENT_ENGINE_NATIVE_CLASS
#undef CONTENT_ENGINE_NATIVE
