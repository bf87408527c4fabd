/*=============================================================================
    ActorReplication.cpp: which of an actor's properties a connection needs
    now, decided by native code in place of script conditions.

    Rules:
    - A property is appended only when it differs from the channel's image
      of the last values sent (Recent), unless said otherwise; see
      FRepList::Changed for what "differs" means per type.
    - Only properties a replication block declares (the net flag) have a
      record to append.
=============================================================================*/
#include "Channel.h"
#include "GameStateClasses.h"
#include "PickupClasses.h"
#include "NetConnection.h"
#include "RepList.h"

using namespace NetRep;

/*-----------------------------------------------------------------------------
    Replication lists.
-----------------------------------------------------------------------------*/

INT* AActor::GetOptimizedRepList(BYTE* Recent, FPropertyRetirement* Retire, INT* Ptr, UPackageMap* Map,
                                 UActorChannel* Channel)
{
    // Object references are judged through the channel's map: without one there is nothing to judge by.
    if (!Map || !Channel || !NativeReplication(AActor::StaticClass()) || Role != ROLE_Authority
        || (bSkipActorPropertyReplication && !bNetInitial))
        return Ptr;
    // Past the guard the actor is ROLE_Authority here, and bSkipActorPropertyReplication can be
    // set only on an initial pass. L appends through this function's Ptr, so returning Ptr at the
    // end hands the caller the position after the last entry.
    const FRepList L = { this, Recent, Map, Channel, Ptr };
    // Recent is laid out like the actor itself, so its fields can be read through the class. This
    // view is used for the Base last sent, which tells whether the actor has just left or just
    // gained a base.
    const AActor* const RecentActor = (const AActor*)Recent;
    // Marks where this call's own entries begin, so that the Appended test further down looks at
    // these and not at what the caller had already put in the list.
    INT* const Start = Ptr;

    // Each REP_PROP makes a P_ name for one property, used by the Add calls below. Declaring one
    // here appends nothing.
    REP_PROP(AActor, Location); REP_PROP(AActor, Rotation); REP_PROP(AActor, Base);
    REP_PROP(AActor, bOnlyDrawIfAttached); REP_PROP(AActor, RelativeLocation); REP_PROP(AActor, RelativeRotation);
    REP_PROP(AActor, AttachmentBone); REP_PROP(AActor, bFixedRotationDir); REP_PROP(AActor, bRotateToDesired);
    REP_PROP(AActor, RotationRate); REP_PROP(AActor, DesiredRotation); REP_PROP(AActor, Velocity);
    REP_PROP(AActor, Physics);
    // With bReplicateMovement off, this function appends no position, rotation, base, velocity or
    // physics mode for the actor, not even on the initial pass.
    if (bReplicateMovement)
    {
        // This looks at the physics mode alone, not at whether the body is moving. After the
        // initial pass a PHYS_RigidBody actor sends no location, base, rotation or velocity from
        // this block, though a change of Physics can still go out below.
        const UBOOL bRestingRigidBody = !bNetInitial && Physics == PHYS_RigidBody;
        if (RemoteRole == ROLE_AutonomousProxy)
        {
            // An autonomous proxy gets nothing else from the movement block: one rotation on the
            // initial pass, and only for an actor drawn as a mesh whose bNetInitialRotation is
            // off. Location, Velocity and Physics are never appended for it here.
            if (bNetInitial && !bNetInitialRotation && IsMeshDraw(this))
                L.AddIfChanged(P_Rotation);
        }
        else
        {
            // Leaving a base is the one case that uses Add, not AddIfChanged, so Location goes out
            // even when it equals the last value sent. If Recent holds a base and Base is now
            // null, the receiver needs a world position in place of the relative one.
            if (!bRestingRigidBody)
            {
                // An actor that just left its base sends where it is now.
                if (!bCompressedPosition && !Base && RecentActor->Base)
                    L.Add(P_Location);
                // Base is compared for moving and fixed bases alike, and a null Base counts as a
                // value too, so both attaching and detaching reach the connection.
                L.AddIfChanged(P_Base);
                L.AddIfChanged(P_bOnlyDrawIfAttached);
                // World coordinates are for actors with no base or one that is world geometry.
                // Roles below ROLE_SimulatedProxy get them on any pass; a simulated proxy gets
                // them only initially or with bUpdateSimulatedPosition. For example, a baseless
                // simulated proxy on a later pass without that flag takes neither this branch nor
                // the next.
                if ((!Base || Base->bWorldGeometry) && !bCompressedPosition
                    && (RemoteRole < ROLE_SimulatedProxy || bNetInitial || bUpdateSimulatedPosition))
                {
                    // Appended prevents a second Location entry when the left-base case above has
                    // already added one. On the initial pass this branch leaves Location out.
                    if (!bNetInitial && !L.Appended(P_Location, Start))
                        L.AddIfChanged(P_Location);
                    // On the initial pass Rotation is left out when bNetInitialRotation is set. On
                    // later passes that flag plays no part and any change is sent.
                    if (IsMeshDraw(this) && (!bNetInitial || !bNetInitialRotation))
                        L.AddIfChanged(P_Rotation);
                }
                else if (Base && !Base->bWorldGeometry)
                {
                    // On a base that can move, the position is sent relative to it, so a rider
                    // standing still on a moving base has no new offset to send. Base is tested
                    // again in the condition because a null Base can also fall through from the
                    // branch above.
                    L.AddIfChanged(P_RelativeLocation);
                    L.AddIfChanged(P_RelativeRotation);
                    L.AddIfChanged(P_AttachmentBone);
                    // Recent without a base means the attachment is new to this connection, so the
                    // world location goes along with the offsets. It cannot duplicate the
                    // left-base entry, since that one needs Base to be null and this one needs it
                    // set.
                    if (!bCompressedPosition && !RecentActor->Base)
                        L.AddIfChanged(P_Location);
                }
                // The turning parameters matter only while the physics mode is PHYS_Rotating. In
                // other modes their changes are held back, and they are compared again once the
                // actor starts rotating.
                if (Physics == PHYS_Rotating)
                {
                    L.AddIfChanged(P_bFixedRotationDir);
                    L.AddIfChanged(P_bRotateToDesired);
                    L.AddIfChanged(P_RotationRate);
                    L.AddIfChanged(P_DesiredRotation);
                }
            }
            // A simulated proxy is told the physics mode once, on the initial pass, and gets
            // velocity under the same conditions as world position, but whatever its base.
            if (RemoteRole == ROLE_SimulatedProxy)
            {
                if (!bRestingRigidBody && !bCompressedPosition && (bNetInitial || bUpdateSimulatedPosition))
                    L.AddIfChanged(P_Velocity);
                if (bNetInitial)
                    L.AddIfChanged(P_Physics);
            }
            else
            {
                // Other remote roles follow Physics on each pass, resting rigid bodies included,
                // but get Velocity only while the actor falls.
                L.AddIfChanged(P_Physics);
                if (Physics == PHYS_Falling)
                    L.AddIfChanged(P_Velocity);
            }
        }
    }

    // Everything in this block waits for bNetDirty. A change made without that flag being set
    // stays unsent until a pass on which it is.
    if (bNetDirty)
    {
        // The table is static, so the name lookups run once, on the first dirty pass, and are
        // shared by all actors. StaticClass here is AActor's own, whatever the class of the
        // object.
        static UProperty* const Dirty[] = {
            RepProperty(StaticClass(), "DrawScale"),     RepProperty(StaticClass(), "DrawType"),
            RepProperty(StaticClass(), "bCollideActors"), RepProperty(StaticClass(), "bCollideWorld"),
            RepProperty(StaticClass(), "bOnlyOwnerSee"), RepProperty(StaticClass(), "Texture"),
            RepProperty(StaticClass(), "RepSkin"),       RepProperty(StaticClass(), "bClientTrigger"),
            RepProperty(StaticClass(), "Style"),
        };
        for (UProperty* Property : Dirty)
            L.AddIfChanged(Property);
        REP_PROP(AActor, PrePivot);
        // PrePivot is sent only for actors drawn as meshes; for others a change stays unsent.
        if (IsMeshDraw(this))
            L.AddIfChanged(P_PrePivot);
        // The two collision flags were compared in the table above, so turning both off is still
        // sent. The details below are skipped then, and compared again when either flag comes back
        // on.
        if (bCollideActors || bCollideWorld)
        {
            static UProperty* const Collision[] = {
                RepProperty(StaticClass(), "bProjTarget"),     RepProperty(StaticClass(), "bBlockActors"),
                RepProperty(StaticClass(), "CollisionRadius"), RepProperty(StaticClass(), "CollisionHeight"),
                RepProperty(StaticClass(), "bIgnoreEncroachers"),
            };
            for (UProperty* Property : Collision)
                L.AddIfChanged(Property);
        }
        REP_PROP(AActor, Owner); REP_PROP(AActor, Inventory); REP_PROP(AActor, Instigator);
        // With bSkipActorPropertyReplication set, the guard at the top still lets the initial pass
        // through. This test keeps Owner and Inventory out of that pass as well.
        if (!bSkipActorPropertyReplication)
        {
            // Inventory goes to the owning connection alone. Others learn the Owner only when the
            // physics mode is PHYS_Trailer.
            if (bNetOwner)
            {
                L.AddIfChanged(P_Owner);
                L.AddIfChanged(P_Inventory);
            }
            else if (Physics == PHYS_Trailer)
                L.AddIfChanged(P_Owner);
        }
        // A bNetTemporary actor sends its Instigator only if there is one and the map can
        // serialize it at this moment. For other actors the reference is handed to AddIfChanged in
        // any case, null included.
        if (bReplicateInstigator && (!bNetTemporary || (Instigator && Map->CanSerializeObject(Instigator))))
            L.AddIfChanged(P_Instigator);
        // DrawType picks the fields: a DT_Mesh actor never sends StaticMesh from here, and a
        // DT_StaticMesh actor never sends Mesh, SimAnim or the three lighting fields.
        if (DrawType == DT_Mesh)
        {
            REP_PROP(AActor, AmbientGlow); REP_PROP(AActor, ScaleStaticBrightness); REP_PROP(AActor, bUnlit);
            REP_PROP(AActor, Mesh); REP_PROP(AActor, SimAnim);
            L.AddIfChanged(P_AmbientGlow);
            L.AddIfChanged(P_ScaleStaticBrightness);
            L.AddIfChanged(P_bUnlit);
            if (!bNoRepMesh)
                L.AddIfChanged(P_Mesh);
            if (bReplicateAnimations)
                L.AddIfChanged(P_SimAnim);
        }
        else if (DrawType == DT_StaticMesh)
        {
            REP_PROP(AActor, StaticMesh);
            L.AddIfChanged(P_StaticMesh);
        }
        REP_PROP(AActor, LightType);
        L.AddIfChanged(P_LightType);
        // LightType was compared just above even when it is 0, so switching a light off reaches
        // the connection. Going from 1 to 0, for example, appends LightType and none of the seven
        // details.
        if (LightType != 0)
        {
            static UProperty* const Light[] = {
                RepProperty(StaticClass(), "LightEffect"),     RepProperty(StaticClass(), "LightBrightness"),
                RepProperty(StaticClass(), "LightHue"),        RepProperty(StaticClass(), "LightSaturation"),
                RepProperty(StaticClass(), "LightRadius"),     RepProperty(StaticClass(), "LightPeriod"),
                RepProperty(StaticClass(), "LightPhase"),
            };
            for (UProperty* Property : Light)
                L.AddIfChanged(Property);
        }
    }

    // From here on bNetDirty is not asked: these five are compared on each pass that got past the
    // guard.
    REP_PROP(AActor, bHidden); REP_PROP(AActor, Role); REP_PROP(AActor, RemoteRole); REP_PROP(AActor, bNetOwner);
    REP_PROP(AActor, bTearOff);
    L.AddIfChanged(P_bHidden);
    L.AddIfChanged(P_Role);
    // RemoteRole is held back only when bClientDemoRecording and bTearOff are both set; either one
    // alone lets it through.
    if (!(bClientDemoRecording && bTearOff))
        L.AddIfChanged(P_RemoteRole);
    L.AddIfChanged(P_bNetOwner);
    L.AddIfChanged(P_bTearOff);
    return Ptr;
}

/*-----------------------------------------------------------------------------
    Controllers.
-----------------------------------------------------------------------------*/

INT* AController::GetOptimizedRepList(BYTE* Recent, FPropertyRetirement* Retire, INT* Ptr, UPackageMap* Map,
                                      UActorChannel* Channel)
{
    Ptr = AActor::GetOptimizedRepList(Recent, Retire, Ptr, Map, Channel);
    // Each level asks NativeReplication for its own class, so a refusal here still keeps what the
    // parent appended. Role is left out of this guard because the recording part below must run
    // for any role; the ordinary part tests it itself.
    if (!Map || !Channel || !NativeReplication(AController::StaticClass()))
        return Ptr;
    const FRepList L = { this, Recent, Map, Channel, Ptr };
    REP_PROP(AController, Pawn);
    if (bNetDirty && Role == ROLE_Authority)
    {
        // PlayerReplicationInfo and Pawn go to any connection this controller is replicated to;
        // the adrenaline fields and PawnClass only to its owner.
        REP_CHANGED(L, AController, "PlayerReplicationInfo", "Pawn");
        if (bNetOwner)
            REP_CHANGED(L, AController, "?Adrenaline", "?PawnClass", "?bAdrenalineEnabled");
    }
    // A recording keeps the controller's view whatever its role; Pawn may go twice.
    if (bDemoRecording)
    {
        REP_PROP(AActor, Rotation); REP_PROP(AActor, Location);
        L.AddIfChanged(P_Rotation);
        L.AddIfChanged(P_Pawn);
        // The actor list never appends Location for an autonomous proxy, so a recording would lack
        // it without this line.
        if (RemoteRole == ROLE_AutonomousProxy)
            L.AddIfChanged(P_Location);
    }
    return Ptr;
}

INT* APlayerController::GetOptimizedRepList(BYTE* Recent, FPropertyRetirement* Retire, INT* Ptr, UPackageMap* Map,
                                            UActorChannel* Channel)
{
    Ptr = AController::GetOptimizedRepList(Recent, Retire, Ptr, Map, Channel);
    // Connections that do not own the player controller get only what the parent lists appended.
    if (!Map || !Channel || !NativeReplication(APlayerController::StaticClass()) || !bNetOwner
        || Role != ROLE_Authority)
        return Ptr;
    const FRepList L = { this, Recent, Map, Channel, Ptr };
    if (bNetDirty)
        REP_CHANGED(L, APlayerController, "GameReplicationInfo", "?VoiceReplicationInfo", "?ChatManager");
    // The target's rotation and eye height are needed only when the player watches a pawn other
    // than its own. This does not wait for bNetDirty, so the watched view keeps updating on passes
    // where the controller itself is not dirty. ViewTarget is checked for null before IsA is
    // called on it.
    if (GetViewTarget() != Pawn && ViewTarget && ViewTarget->IsA(APawn::StaticClass()))
        REP_CHANGED(L, APlayerController, "TargetViewRotation", "TargetEyeHeight");
    return Ptr;
}

INT* AVehicle::GetOptimizedRepList(BYTE* Recent, FPropertyRetirement* Retire, INT* Ptr, UPackageMap* Map,
                                   UActorChannel* Channel)
{
    Ptr = APawn::GetOptimizedRepList(Recent, Retire, Ptr, Map, Channel);
    if (!Map || !Channel || !NativeReplication(AVehicle::StaticClass()) || Role != ROLE_Authority)
        return Ptr;
    const FRepList L = { this, Recent, Map, Channel, Ptr };
    if (bNetDirty)
    {
        REP_PROP(AVehicle, Driver);
        // bDriving goes out whether or not Driver does, so a connection that is refused a hidden
        // driver still learns that the vehicle is being driven.
        REP_CHANGED(L, AVehicle, "bDriving", "bTeamLocked");
        // A hidden driver of someone else's vehicle stays unknown to the connection.
        if (bNetOwner || !Driver || !Driver->bHidden)
            L.AddIfChanged(P_Driver);
        // A null Driver passes the test above, so a driver getting out is sent to all connections,
        // not just the owner's.
        REP_CHANGED(L, AVehicle, "Team", "bVehicleDestroyed", "WheelsScale");
    }
    // Sent on the initial pass even when bNetDirty is off; a later change is not sent from here.
    if (bNetInitial)
        REP_CHANGED(L, AVehicle, "bHUDTrackVehicle");
    return Ptr;
}

/*-----------------------------------------------------------------------------
    Volumes and the level.
-----------------------------------------------------------------------------*/

INT* APhysicsVolume::GetOptimizedRepList(BYTE* Recent, FPropertyRetirement* Retire, INT* Ptr, UPackageMap* Map,
                                         UActorChannel* Channel)
{
    Ptr = AActor::GetOptimizedRepList(Recent, Retire, Ptr, Map, Channel);
    if (!Map || !Channel || !NativeReplication(APhysicsVolume::StaticClass()) || Role != ROLE_Authority)
        return Ptr;
    const FRepList L = { this, Recent, Map, Channel, Ptr };
    // The actor list sent nothing: a moving volume still sends where it is.
    if (bSkipActorPropertyReplication && !bNetInitial)
    {
        // This runs exactly when the actor list returned early because of the skip flag, so
        // nothing is listed twice. bReplicateMovement, RemoteRole and bNetDirty are not consulted:
        // the three values are simply compared on each later pass.
        REP_CHANGED(L, AActor, "Location", "Rotation", "Base");
        if (Base && !Base->bWorldGeometry)
            REP_CHANGED(L, AActor, "RelativeLocation", "RelativeRotation", "AttachmentBone");
    }
    // Gravity is the volume's own property, so it follows changes whether or not the actor
    // properties are skipped.
    if (bNetDirty)
        REP_CHANGED(L, APhysicsVolume, "Gravity");
    return Ptr;
}

INT* ALevelInfo::GetOptimizedRepList(BYTE* Recent, FPropertyRetirement* Retire, INT* Ptr, UPackageMap* Map,
                                     UActorChannel* Channel)
{
    Ptr = AActor::GetOptimizedRepList(Recent, Retire, Ptr, Map, Channel);
    if (!Map || !Channel || !NativeReplication(ALevelInfo::StaticClass()) || Role != ROLE_Authority)
        return Ptr;
    const FRepList L = { this, Recent, Map, Channel, Ptr };
    if (bNetDirty)
        REP_CHANGED(L, ALevelInfo, "Pauser", "TimeDilation", "?DefaultGravity");
    // These scales are sent on the initial pass only. A change during play reaches connections
    // that open the actor afterwards, not those that already have it.
    if (bNetInitial)
        REP_CHANGED(L, ALevelInfo, "?KTimeScale", "?RagdollTimeScale", "?KGravScale");
    return Ptr;
}

/*-----------------------------------------------------------------------------
    Replication infos.
-----------------------------------------------------------------------------*/

INT* AReplicationInfo::GetOptimizedRepList(BYTE* Recent, FPropertyRetirement* Retire, INT* Ptr, UPackageMap* Map,
                                           UActorChannel* Channel)
{
    // Stricter than the test in the actor list: with the flag set, not even the initial pass sends
    // actor properties, so Role, RemoteRole and bHidden are left out too. Derived infos then begin
    // with their own properties.
    if (!bSkipActorPropertyReplication)
        Ptr = AActor::GetOptimizedRepList(Recent, Retire, Ptr, Map, Channel);
    return Ptr;
}

INT* APlayerReplicationInfo::GetOptimizedRepList(BYTE* Recent, FPropertyRetirement* Retire, INT* Ptr,
                                                 UPackageMap* Map, UActorChannel* Channel)
{
    Ptr = AReplicationInfo::GetOptimizedRepList(Recent, Retire, Ptr, Map, Channel);
    // bNetDirty is part of the guard, so the bNetInitial group at the end needs both flags: an
    // initial pass that is not dirty sends none of this class's properties.
    if (!Map || !Channel || !NativeReplication(APlayerReplicationInfo::StaticClass()) || Role != ROLE_Authority
        || !bNetDirty)
        return Ptr;
    const FRepList L = { this, Recent, Map, Channel, Ptr };
    REP_CHANGED(L, APlayerReplicationInfo, "Score", "Deaths");
    REP_PROP(APlayerReplicationInfo, HasFlag);
    // A null HasFlag passes, so losing the flag is sent to everyone. A flag the map cannot
    // serialize for another player's connection is not appended, and that connection keeps the
    // value it had.
    if (bNetOwner || !HasFlag || Map->CanSerializeObject(HasFlag))
        L.AddIfChanged(P_HasFlag);
    // The owner measures its own ping; a recording keeps everyone's.
    if (!bNetOwner || bDemoRecording)
        REP_CHANGED(L, APlayerReplicationInfo, "Ping", "PacketLoss");
    REP_CHANGED(L, APlayerReplicationInfo, "PlayerVolume", "PlayerZone", "PlayerName", "Team", "TeamID", "bAdmin",
                "bIsFemale", "bIsSpectator", "bOnlySpectator", "bWaitingPlayer", "bReadyToPlay", "bOutOfLives",
                "CharacterName", "ActiveChannel", "VoiceID", "VoiceMemberMask", "StartTime");
    // These are sent once per connection; later changes to them are not followed.
    if (bNetInitial)
        REP_CHANGED(L, APlayerReplicationInfo, "PlayerID", "VoiceTypeName", "bBot", "bNoTeam",
                    "CustomReplicationInfo");
    return Ptr;
}

INT* AGameReplicationInfo::GetOptimizedRepList(BYTE* Recent, FPropertyRetirement* Retire, INT* Ptr,
                                               UPackageMap* Map, UActorChannel* Channel)
{
    Ptr = AReplicationInfo::GetOptimizedRepList(Recent, Retire, Ptr, Map, Channel);
    if (!Map || !Channel || !NativeReplication(AGameReplicationInfo::StaticClass()) || Role != ROLE_Authority
        || !bNetDirty)
        return Ptr;
    const FRepList L = { this, Recent, Map, Channel, Ptr };
    REP_CHANGED(L, AGameReplicationInfo, "bStopCountDown", "bMatchHasBegun", "Winner", "FlagPos", "MatchID",
                "FlagTarget", "FlagState", "Teams");
    // The clock is sent in two ways. The initial pass carries RemainingTime and ElapsedTime as a
    // starting point, and later dirty passes carry only RemainingMinute, so ordinary ticking of
    // the other two costs nothing.
    if (bNetInitial)
        REP_CHANGED(L, AGameReplicationInfo, "GameName", "GameClass", "bTeamGame", "bNoTeamSkins", "bForceTeamSkins",
                    "bForceNoPlayerLights", "bAllowPlayerLights", "bFastWeaponSwitching", "bNoTeamChanges",
                    "RemainingTime", "ElapsedTime", "ServerName", "ShortName", "AdminName", "AdminEmail",
                    "ServerRegion", "MessageOfTheDay", "GoalScore", "TimeLimit", "MaxLives", "VoiceReplicationInfo",
                    "MinNetPlayers", "TeamSymbols", "BotDifficulty");
    else
        REP_CHANGED(L, AGameReplicationInfo, "RemainingMinute");
    return Ptr;
}

INT* ATeamInfo::GetOptimizedRepList(BYTE* Recent, FPropertyRetirement* Retire, INT* Ptr, UPackageMap* Map,
                                    UActorChannel* Channel)
{
    Ptr = AReplicationInfo::GetOptimizedRepList(Recent, Retire, Ptr, Map, Channel);
    if (!Map || !Channel || !NativeReplication(ATeamInfo::StaticClass()) || Role != ROLE_Authority)
        return Ptr;
    const FRepList L = { this, Recent, Map, Channel, Ptr };
    // The dirty and initial groups are independent here: an initial pass without bNetDirty still
    // sends the team's name, index and colors, but not Score or HomeBase.
    if (bNetDirty)
        REP_CHANGED(L, ATeamInfo, "Score", "HomeBase");
    if (bNetInitial)
        REP_CHANGED(L, ATeamInfo, "TeamName", "TeamIndex", "TeamColor", "AltTeamColor");
    return Ptr;
}

INT* AVoiceChatReplicationInfo::GetOptimizedRepList(BYTE* Recent, FPropertyRetirement* Retire, INT* Ptr,
                                                    UPackageMap* Map, UActorChannel* Channel)
{
    Ptr = AReplicationInfo::GetOptimizedRepList(Recent, Retire, Ptr, Map, Channel);
    if (!Map || !Channel || !NativeReplication(AVoiceChatReplicationInfo::StaticClass()) || Role != ROLE_Authority)
        return Ptr;
    const FRepList L = { this, Recent, Map, Channel, Ptr };
    // This must come before the early return below, or a connection would never be told that voice
    // chat is off. It goes out on the initial pass only.
    if (bNetInitial)
        REP_CHANGED(L, AVoiceChatReplicationInfo, "bEnableVoiceChat");
    if (!bEnableVoiceChat)
        return Ptr;
    if (bNetInitial)
    {
        REP_CHANGED(L, AVoiceChatReplicationInfo, "bPrivateChat");
        // The radius has a use only when local broadcast is allowed, so otherwise it is not sent
        // at all.
        if (bAllowLocalBroadcast)
            REP_CHANGED(L, AVoiceChatReplicationInfo, "BroadcastRadius");
    }
    if (bNetDirty)
        REP_CHANGED(L, AVoiceChatReplicationInfo, "PublicMask", "LocalMask");
    // Either flag is enough, so a new connection gets DefaultChannel even on a pass that is not
    // dirty, while the masks above wait for bNetDirty.
    if (bNetDirty || bNetInitial)
        REP_CHANGED(L, AVoiceChatReplicationInfo, "DefaultChannel");
    return Ptr;
}

/*-----------------------------------------------------------------------------
    Pickups and inventory.
-----------------------------------------------------------------------------*/

INT* APickup::GetOptimizedRepList(BYTE* Recent, FPropertyRetirement* Retire, INT* Ptr, UPackageMap* Map,
                                  UActorChannel* Channel)
{
    // Unlike in most classes here, the guard comes before the parent call, so if NativeReplication
    // refuses APickup the actor list is not built either.
    if (!Map || !Channel || !NativeReplication(APickup::StaticClass()))
        return Ptr;
    if (!bOnlyReplicateHidden)
        return AActor::GetOptimizedRepList(Recent, Retire, Ptr, Map, Channel);
    // A pickup that only shows and hides: whatever its role.
    const FRepList L = { this, Recent, Map, Channel, Ptr };
    // In this mode the actor list is never called, so bHidden is compared directly on each pass
    // without waiting for bNetDirty, and location, base and roles are not sent.
    REP_CHANGED(L, AActor, "bHidden");
    if (bNetInitial)
        REP_CHANGED(L, AActor, "Rotation");
    return Ptr;
}

INT* AInventory::GetOptimizedRepList(BYTE* Recent, FPropertyRetirement* Retire, INT* Ptr, UPackageMap* Map,
                                     UActorChannel* Channel)
{
    Ptr = AActor::GetOptimizedRepList(Recent, Retire, Ptr, Map, Channel);
    // Connections other than the owner's get only the actor list, so an item's Charge is not
    // disclosed to other players from here.
    if (!Map || !Channel || !NativeReplication(AInventory::StaticClass()) || Role != ROLE_Authority || !bNetDirty
        || !bNetOwner)
        return Ptr;
    const FRepList L = { this, Recent, Map, Channel, Ptr };
    REP_CHANGED(L, AInventory, "ThirdPersonActor", "Charge");
    return Ptr;
}

INT* AWeapon::GetOptimizedRepList(BYTE* Recent, FPropertyRetirement* Retire, INT* Ptr, UPackageMap* Map,
                                  UActorChannel* Channel)
{
    Ptr = AInventory::GetOptimizedRepList(Recent, Retire, Ptr, Map, Channel);
    // bNetDirty is not asked here, unlike in AInventory: Ammo is compared on each pass for the
    // owner, so a change in it goes out even when the weapon is not marked dirty. Charge from the
    // parent list still waits for the flag.
    if (!Map || !Channel || !NativeReplication(AWeapon::StaticClass()) || !bNetOwner || Role != ROLE_Authority)
        return Ptr;
    const FRepList L = { this, Recent, Map, Channel, Ptr };
    REP_CHANGED(L, AWeapon, "Ammo", "?AmmoCharge");
    return Ptr;
}

INT* AAmmunition::GetOptimizedRepList(BYTE* Recent, FPropertyRetirement* Retire, INT* Ptr, UPackageMap* Map,
                                      UActorChannel* Channel)
{
    Ptr = AInventory::GetOptimizedRepList(Recent, Retire, Ptr, Map, Channel);
    // Here AmmoAmount does wait for bNetDirty, so code that changes it relies on that flag being
    // set for the owner to see the new count.
    if (!Map || !Channel || !NativeReplication(AAmmunition::StaticClass()) || Role != ROLE_Authority || !bNetDirty
        || !bNetOwner)
        return Ptr;
    const FRepList L = { this, Recent, Map, Channel, Ptr };
    REP_CHANGED(L, AAmmunition, "AmmoAmount");
    return Ptr;
}

INT* APowerups::GetOptimizedRepList(BYTE* Recent, FPropertyRetirement* Retire, INT* Ptr, UPackageMap* Map,
                                    UActorChannel* Channel)
{
    Ptr = AInventory::GetOptimizedRepList(Recent, Retire, Ptr, Map, Channel);
    if (!Map || !Channel || !NativeReplication(APowerups::StaticClass()) || Role != ROLE_Authority || !bNetDirty
        || !bNetOwner)
        return Ptr;
    const FRepList L = { this, Recent, Map, Channel, Ptr };
    // These go to the owner only, after the inventory fields added by the parent call.
    REP_CHANGED(L, APowerups, "bActivatable", "bActive", "NumCopies");
    return Ptr;
}

INT* AInventoryAttachment::GetOptimizedRepList(BYTE* Recent, FPropertyRetirement* Retire, INT* Ptr,
                                               UPackageMap* Map, UActorChannel* Channel)
{
    // The class adds no properties of its own; its check only decides whether the actor list is
    // built. On a refusal Ptr comes back unchanged, and a derived class can still append its own
    // entries.
    if (NativeReplication(AInventoryAttachment::StaticClass()))
        Ptr = AActor::GetOptimizedRepList(Recent, Retire, Ptr, Map, Channel);
    return Ptr;
}

INT* AWeaponAttachment::GetOptimizedRepList(BYTE* Recent, FPropertyRetirement* Retire, INT* Ptr, UPackageMap* Map,
                                            UActorChannel* Channel)
{
    Ptr = AInventoryAttachment::GetOptimizedRepList(Recent, Retire, Ptr, Map, Channel);
    if (!Map || !Channel || !NativeReplication(AWeaponAttachment::StaticClass()) || Role != ROLE_Authority
        || !bNetDirty)
        return Ptr;
    const FRepList L = { this, Recent, Map, Channel, Ptr };
    // Hit location and count go to all connections, the owner's included; only the firing state
    // below is withheld from the owner.
    REP_CHANGED(L, AWeaponAttachment, "mHitLocation", "SpawnHitCount");
    // The owner makes its own firing effects, except when recording.
    if (!bNetOwner || bDemoRecording || bRepClientDemo)
        REP_CHANGED(L, AWeaponAttachment, "FlashCount", "FiringMode", "bAutoFire");
    return Ptr;
}
