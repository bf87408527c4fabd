/*=============================================================================
    SoundClasses.h: ambient sounds, reverb listener settings, sorting planes,
    text-to-speech aliases, sound-zone splitters and the music manager.

    Native structures only (SoundFields.inl); the audio subsystem reads and
    resets the music manager, the renderer reads the sorting planes.
=============================================================================*/
#pragma once

#include "EngineClassBase.h"
#include "Actor.h"
#include "Info.h"
#include "GameplayClasses.h"
#include "InventoryClasses.h"

// One alias: the words it stands for and the text spoken for them.
struct FTextToSpeechAlias
{
    FIELDS_FTextToSpeechAlias(ENGINE_FIELD_DECL)
};

class AAmbientSound : public ENGINE_SUPER(AAmbientSound)
{
    DECLARE_ENGINE_CLASS(AAmbientSound)
};

class UI3DL2Listener : public ENGINE_SUPER(UI3DL2Listener)
{
    DECLARE_ENGINE_CLASS(UI3DL2Listener)
};

class USortingPlaneInfo : public ENGINE_SUPER(USortingPlaneInfo)
{
    DECLARE_ENGINE_CLASS(USortingPlaneInfo)
};

class UTextToSpeechAlias : public ENGINE_SUPER(UTextToSpeechAlias)
{
    DECLARE_ENGINE_CLASS(UTextToSpeechAlias)
};

class ASoundZoneSplitter : public ENGINE_SUPER(ASoundZoneSplitter)
{
    DECLARE_ENGINE_CLASS(ASoundZoneSplitter)
};

class AZikManager : public ENGINE_SUPER(AZikManager)
{
    DECLARE_ENGINE_CLASS(AZikManager)
    DECLARE_ENGINE_NATIVES(AZikManager)
};
