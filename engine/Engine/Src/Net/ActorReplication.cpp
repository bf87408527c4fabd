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
#include "EnginePrivate.h"
#include "NetConnection.h"

namespace
{
    // A property of a replicated class, found once by name. A property the
    // class must have is fatal when missing; an optional one (a field this
    // game's class does not declare) is none and never appended.
    UProperty* RepProperty(UClass* Class, const char* Name, UBOOL bOptional = 0)
    {
        UProperty* const Property = FindField<UProperty>(Class, Name);
        if (!Property && !bOptional)
            GError->Logf("Replication: %s has no property %s", Class->GetName(), Name);
        return Property;
    }

    struct FRepList
    {
        AActor*        Actor;
        BYTE*          Recent;
        UPackageMap*   Map;
        UActorChannel* Channel;
        INT*&          Ptr;

        // Whether the actor's element differs from the image of the last values sent.
        UBOOL Changed(UProperty* Property, INT Element = 0) const
        {
            const INT Offset = Property->Offset + Element * Property->ElementSize;
            BYTE* const Now = (BYTE*)Actor + Offset;
            BYTE* const Sent = Recent + Offset;
            if (Property->IsA(UObjectProperty::StaticClass()))
            {
                UObject* const Current = *(UObject**)Now;
                if (Map->CanSerializeObject(Current))
                    return Current != *(UObject**)Sent;
                // None goes out now, the real value in a later update.
                Channel->bActorMustStayDirty = 1;
                return *(UObject**)Sent != nullptr;
            }
            if (UBoolProperty* const Bool = Cast<UBoolProperty>(Property))
                return ((*(DWORD*)Now ^ *(DWORD*)Sent) & Bool->BitMask) != 0;
            if (Property->IsA(UStrProperty::StaticClass()))
                return appStricmp(**(FString*)Now, **(FString*)Sent) != 0;
            if (UStructProperty* const Struct = Cast<UStructProperty>(Property))
                if (Struct->Struct && Struct->Struct->GetFName() == FName("AnimRep"))
                {
                    // A frame or tween rate moving on alone is not worth a packet.
                    const FAnimRep& A = *(FAnimRep*)Now;
                    const FAnimRep& B = *(FAnimRep*)Sent;
                    return A.AnimSequence != B.AnimSequence || A.AnimRate != B.AnimRate
                        || A.bAnimLoop != B.bAnimLoop;
                }
            // Ints, bytes, names, colours, and floats, vectors and rotators by their bit patterns.
            return appMemcmp(Now, Sent, Property->ElementSize) != 0;
        }

        // A property no replication block declares has no record to send.
        void Add(UProperty* Property, INT Element = 0) const
        {
            if (Property && (Property->PropertyFlags & PropertyFlags_Net))
                *Ptr++ = Property->RepIndex + Element;
        }

        void AddIfChanged(UProperty* Property, INT Element = 0) const
        {
            if (Property && Changed(Property, Element))
                Add(Property, Element);
        }

        UBOOL Appended(UProperty* Property, INT* From) const
        {
            for (INT* It = From; It < Ptr; It++)
                if (*It == Property->RepIndex)
                    return 1;
            return 0;
        }
    };

#define REP_PROP(Class, Name) static UProperty* const P_##Name = RepProperty(Class::StaticClass(), #Name)
#define REP_OPTIONAL(Class, Name) static UProperty* const P_##Name = RepProperty(Class::StaticClass(), #Name, 1)

    UBOOL IsMeshDraw(const AActor* Actor)
    {
        return Actor->DrawType == DT_Mesh || Actor->DrawType == DT_StaticMesh;
    }

    UBOOL NativeReplication(UClass* Class)
    {
        return (Class->ClassFlags & ClassFlags_NativeReplication) != 0;
    }
}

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
    const FRepList L = { this, Recent, Map, Channel, Ptr };
    const AActor* const RecentActor = (const AActor*)Recent;
    INT* const Start = Ptr;

    REP_PROP(AActor, Location); REP_PROP(AActor, Rotation); REP_PROP(AActor, Base);
    REP_PROP(AActor, bOnlyDrawIfAttached); REP_PROP(AActor, RelativeLocation); REP_PROP(AActor, RelativeRotation);
    REP_PROP(AActor, AttachmentBone); REP_PROP(AActor, bFixedRotationDir); REP_PROP(AActor, bRotateToDesired);
    REP_PROP(AActor, RotationRate); REP_PROP(AActor, DesiredRotation); REP_PROP(AActor, Velocity);
    REP_PROP(AActor, Physics);
    if (bReplicateMovement)
    {
        const UBOOL bRestingRigidBody = !bNetInitial && Physics == PHYS_Karma;
        if (RemoteRole == ROLE_AutonomousProxy)
        {
            if (bNetInitial && !bNetInitialRotation && IsMeshDraw(this))
                L.AddIfChanged(P_Rotation);
        }
        else
        {
            if (!bRestingRigidBody)
            {
                // An actor that just left its base sends where it is now.
                if (!bCompressedPosition && !Base && RecentActor->Base)
                    L.Add(P_Location);
                L.AddIfChanged(P_Base);
                L.AddIfChanged(P_bOnlyDrawIfAttached);
                if ((!Base || Base->bWorldGeometry) && !bCompressedPosition
                    && (RemoteRole < ROLE_SimulatedProxy || bNetInitial || bUpdateSimulatedPosition))
                {
                    if (!bNetInitial && !L.Appended(P_Location, Start))
                        L.AddIfChanged(P_Location);
                    if (IsMeshDraw(this) && (!bNetInitial || !bNetInitialRotation))
                        L.AddIfChanged(P_Rotation);
                }
                else if (Base && !Base->bWorldGeometry)
                {
                    L.AddIfChanged(P_RelativeLocation);
                    L.AddIfChanged(P_RelativeRotation);
                    L.AddIfChanged(P_AttachmentBone);
                    if (!bCompressedPosition && !RecentActor->Base)
                        L.AddIfChanged(P_Location);
                }
                if (Physics == PHYS_Rotating)
                {
                    L.AddIfChanged(P_bFixedRotationDir);
                    L.AddIfChanged(P_bRotateToDesired);
                    L.AddIfChanged(P_RotationRate);
                    L.AddIfChanged(P_DesiredRotation);
                }
            }
            if (RemoteRole == ROLE_SimulatedProxy)
            {
                if (!bRestingRigidBody && !bCompressedPosition && (bNetInitial || bUpdateSimulatedPosition))
                    L.AddIfChanged(P_Velocity);
                if (bNetInitial)
                    L.AddIfChanged(P_Physics);
            }
            else
            {
                L.AddIfChanged(P_Physics);
                if (Physics == PHYS_Falling)
                    L.AddIfChanged(P_Velocity);
            }
        }
    }

    if (bNetDirty)
    {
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
        if (IsMeshDraw(this))
            L.AddIfChanged(P_PrePivot);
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
        if (!bSkipActorPropertyReplication)
        {
            if (bNetOwner)
            {
                L.AddIfChanged(P_Owner);
                L.AddIfChanged(P_Inventory);
            }
            else if (Physics == PHYS_Trailer)
                L.AddIfChanged(P_Owner);
        }
        if (bReplicateInstigator && (!bNetTemporary || (Instigator && Map->CanSerializeObject(Instigator))))
            L.AddIfChanged(P_Instigator);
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

    REP_PROP(AActor, bHidden); REP_PROP(AActor, Role); REP_PROP(AActor, RemoteRole); REP_PROP(AActor, bNetOwner);
    REP_PROP(AActor, bTearOff);
    L.AddIfChanged(P_bHidden);
    L.AddIfChanged(P_Role);
    if (!(bClientDemoRecording && bTearOff))
        L.AddIfChanged(P_RemoteRole);
    L.AddIfChanged(P_bNetOwner);
    L.AddIfChanged(P_bTearOff);
    return Ptr;
}
