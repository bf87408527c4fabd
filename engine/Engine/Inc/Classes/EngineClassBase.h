/*=============================================================================
    EngineClassBase.h: what every native class header of the engine needs
    before its declaration: the class list's forward declarations and
    records, the field lists and the native declarations.
=============================================================================*/
#pragma once

#include "Core.h"
#include "NativeFields.h"
#include "EngineNatives.h"

#define ENGINE_CLASS(TClass, TSuper, TFlags, TConfig) class TClass;
#include "EngineClassList.inl"
#undef ENGINE_CLASS
class AVoiceChatRoom;
class UInfoOfAnim;

// The registration records.
#define ENGINE_CLASS(TClass, TSuper, TFlags, TConfig) \
    template<> struct TEngineClassRecord<TClass> \
    { \
        typedef TSuper Super; \
        enum : DWORD { Flags = (TFlags) }; \
        static constexpr const char* ConfigName = TConfig; \
    };
#include "EngineClassList.inl"
#undef ENGINE_CLASS

// Field lists.
#include "ActorFields.inl"
#include "InfoFields.inl"
#include "GameplayFields.inl"
#include "NavigationFields.inl"
#include "ControllerFields.inl"
#include "InventoryFields.inl"
#include "SoundFields.inl"
#include "PickupFields.inl"
#include "PathFields.inl"
#include "VolumeFields.inl"
#include "GameStateFields.inl"
#include "VerletFields.inl"
#include "AnimSetFields.inl"
#include "ParticleFields.inl"
#include "MaterialFields.inl"
#include "MoverFields.inl"
#include "ProjectorFields.inl"
#include "MatineeFields.inl"
#include "PatternFields.inl"
#include "MinorClassFields.inl"

// Classes.
