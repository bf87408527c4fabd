/*=============================================================================
    EngineClasses.h: the engine package's native classes and their
    registrations.

    Every class has one row in EngineClassList.inl (parent, class flags,
    config name) and one field list (FIELDS_<Class>); its declaration, its
    registration and the record tests are expanded from those. A few
    classes whose behaviour other subsystems own (the pawn base, the
    rigid-body actor, the computed rope, the voice-chat replication info)
    have rows here because engine classes derive from them or because their
    teardown is the engine's; classes that fields only point to are
    forward-declared.

    RegisterEngineClasses creates and registers every class of the list, as
    the platform start-up does once the object system runs; any first use
    of StaticClass() does the same for one class and its missing ancestors.
=============================================================================*/
#pragma once

#include "Core.h"
#include "NativeFields.h"

// Every class of the list, and the classes fields point to before they are declared.
#include "EngineClassBase.h"

#include "Actor.h"
#include "Info.h"
#include "GameplayClasses.h"
#include "NavigationClasses.h"
#include "ControllerClasses.h"
#include "InventoryClasses.h"
#include "SoundClasses.h"
#include "PickupClasses.h"
#include "PathClasses.h"
#include "VolumeClasses.h"
#include "GameStateClasses.h"
#include "VerletClasses.h"
#include "AnimSetClasses.h"
#include "ParticleClasses.h"
#include "MaterialClasses.h"
#include "MoverClasses.h"
#include "ProjectorClasses.h"
#include "TextureClasses.h"
#include "MaterialModifierClasses.h"
#include "MinorClasses.h"

// Creates and registers every native class of the engine package.
void RegisterEngineClasses();
