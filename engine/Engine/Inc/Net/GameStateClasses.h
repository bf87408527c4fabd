/*=============================================================================
    GameStateClasses.h: the replicated game and team state, mutators,
    announcers, level summaries, log entries, manifests, game profiles and
    the voice-chat replication info.

    Native structures (GameStateFields.inl), the level summary's title
    localisation after loading and the manifest's entry operations. Fixed
    arrays of strings start empty: their construction leaves the memory
    that object creation zeroed or copied.
=============================================================================*/
#pragma once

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

// One installed voice codec: its name, display name and description.
struct FVoiceChatCodec
{
    FIELDS_FVoiceChatCodec(ENGINE_FIELD_DECL)
};

class AGameReplicationInfo : public ENGINE_SUPER(AGameReplicationInfo)
{
    DECLARE_ENGINE_CLASS(AGameReplicationInfo)
    INT* GetOptimizedRepList(BYTE* Recent, FPropertyRetirement* Retire, INT* Ptr, UPackageMap* Map,
                             UActorChannel* Channel) override;
};

class ATeamInfo : public ENGINE_SUPER(ATeamInfo)
{
    DECLARE_ENGINE_CLASS(ATeamInfo)
    INT* GetOptimizedRepList(BYTE* Recent, FPropertyRetirement* Retire, INT* Ptr, UPackageMap* Map,
                             UActorChannel* Channel) override;
};

class AMutator : public ENGINE_SUPER(AMutator)
{
    DECLARE_ENGINE_CLASS(AMutator)
};

class AAnnouncerVoice : public ENGINE_SUPER(AAnnouncerVoice)
{
    DECLARE_ENGINE_CLASS(AAnnouncerVoice)
};

class ULevelSummary : public ENGINE_SUPER(ULevelSummary)
{
    DECLARE_ENGINE_CLASS(ULevelSummary)

    // UObject: the title becomes its localised text when one exists.
    void PostLoad() override;
};

class ULogEntry : public ENGINE_SUPER(ULogEntry)
{
    DECLARE_ENGINE_CLASS(ULogEntry)
};

class UManifest : public ENGINE_SUPER(UManifest)
{
    DECLARE_ENGINE_CLASS(UManifest)

    // Stores Name in the first free (empty) entry, or appends it.
    void AddEntry(const FString& Name);
    // The index of the first entry equal to Name, without regard to case; -1 when none is.
    INT FindEntry(const FString& Name) const;
    // Frees the entry (it becomes empty); the list keeps its length. Other indices do nothing.
    void RemoveEntry(INT Index);
};

// A manifest of the data-object packages in the save folder ("../Saves/*.qvx"),
// each listed by its name up to the first ".".
UManifest* CreateManifest();
// The save package of that name: loaded already, or loaded, or (with
// bCreate) made and listed in Manifest; without bCreate a package that
// cannot be had leaves the manifest. A name with '/', '\\', ':' or ".."
// names no package.
UObject* CheckPackageLoaded(const FString& PackageName, INT bCreate, UManifest* Manifest);

class UGameProfile : public ENGINE_SUPER(UGameProfile)
{
    DECLARE_ENGINE_CLASS(UGameProfile)
};

class AVoiceChatReplicationInfo : public ENGINE_SUPER(AVoiceChatReplicationInfo)
{
    DECLARE_ENGINE_CLASS(AVoiceChatReplicationInfo)
    INT* GetOptimizedRepList(BYTE* Recent, FPropertyRetirement* Retire, INT* Ptr, UPackageMap* Map,
                             UActorChannel* Channel) override;
};

// A voice-chat channel and a player's chat bookkeeping: script and
// replication use their fields; they have no native logic.
class AVoiceChatRoom : public ENGINE_SUPER(AVoiceChatRoom)
{
    DECLARE_ENGINE_CLASS(AVoiceChatRoom)
};

class APlayerChatManager : public ENGINE_SUPER(APlayerChatManager)
{
    DECLARE_ENGINE_CLASS(APlayerChatManager)
};
