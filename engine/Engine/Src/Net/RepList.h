/*=============================================================================
    RepList.h: what the native replication lists of the actor classes
    share: properties found once by name, the change test against the
    channel's image of the last values sent, and appending to the list.
=============================================================================*/
#pragma once

namespace NetRep
{
    // A property of a replicated class, found once by name. A property the
    // class must have is fatal when missing; an optional one (a field this
    // game's class does not declare) is none and never appended.
    inline UProperty* RepProperty(UClass* Class, const char* Name, UBOOL bOptional = 0)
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

    inline UBOOL IsMeshDraw(const AActor* Actor)
    {
        return Actor->DrawType == DT_Mesh || Actor->DrawType == DT_StaticMesh;
    }

    inline UBOOL NativeReplication(UClass* Class)
    {
        return (Class->ClassFlags & ClassFlags_NativeReplication) != 0;
    }

    // Names of one class's properties, found once; a name starting with '?'
    // is a field this game's class may not declare (then none).
    template<INT N> struct TRepNames
    {
        UProperty* Properties[N];
        TRepNames(UClass* Class, const char* const (&Names)[N])
        {
            for (INT i = 0; i < N; i++)
                Properties[i] = Names[i][0] == '?' ? RepProperty(Class, Names[i] + 1, 1) : RepProperty(Class, Names[i]);
        }
        // Appends each changed property, every element of the arrays among them.
        void AddChanged(const FRepList& L) const
        {
            for (UProperty* Property : Properties)
                if (Property)
                    for (INT Element = 0; Element < Property->ArrayDim; Element++)
                        L.AddIfChanged(Property, Element);
        }
    };
}

// Names of Class's properties appended when changed, all found on first use.
#define REP_CHANGED(L, Class, ...) \
    do { \
        static const char* const Names_[] = { __VA_ARGS__ }; \
        static const NetRep::TRepNames<sizeof(Names_) / sizeof(Names_[0])> List_(Class::StaticClass(), Names_); \
        List_.AddChanged(L); \
    } while (0)
