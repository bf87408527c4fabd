/*=============================================================================
    Object_Serialize.cpp: the base serialisation of objects and memory
    counting.
=============================================================================*/
#include "CorePrivate.h"

FStateFrame* UObject::MakeStateFrame()
{
    if (!StateFrame)
        StateFrame = new FStateFrame(this);
    return StateFrame;
}

// The state frame: its node and state, probe mask, latent action and code position.
static UBOOL StateFrameNodesValid(const FStateFrame* Frame)
{
    if (Frame->Node && !Frame->Node->IsA(UStruct::StaticClass()))
        return 0;
    return !Frame->StateNode || Frame->StateNode->IsA(UState::StaticClass());
}

FArchive& SerializeTypedReference(FArchive& Ar, UObject*& Obj, UClass* Class)
{
    Ar << Obj;
    if (Ar.IsLoading() && Obj && !Obj->IsA(Class))
    {
        Obj = nullptr;
        Ar.SetError();
    }
    return Ar;
}

void UObject::SerializeStateFrame(FArchive& Ar)
{
    FStateFrame* const Frame = MakeStateFrame();
    Ar << *(UObject**)&Frame->Node << *(UObject**)&Frame->StateNode;
    Ar << Frame->ProbeMask << Frame->LatentAction;
    // A loaded frame names its code's owner from file data: anything but a
    // struct (and a state for the state node) would be read as bytecode.
    if (Ar.IsLoading() && !StateFrameNodesValid(Frame))
    {
        Ar.SetError();
        Frame->Node = Frame->StateNode = nullptr;
    }
    if (!Frame->Node)
    {
        Frame->Code = nullptr;
        return;
    }
    Ar.Preload(Frame->Node);
    const INT ScriptSize = Frame->Node->Script.Num();
    INT Offset = Frame->Code ? (INT)(Frame->Code - Frame->Node->Script.GetData()) : INDEX_NONE;
    Ar << AR_INDEX(Offset);
    if (Offset != INDEX_NONE && (Offset < 0 || Offset >= ScriptSize))
    {
        GError->Logf("%s: Offset mismatch: %i %i", GetFullName(), Offset, ScriptSize);
        Frame->Code = nullptr;
        return;
    }
    Frame->Code = Offset != INDEX_NONE ? Frame->Node->Script.GetData() + Offset : nullptr;
}

void UObject::Serialize(FArchive& Ar)
{
    SetFlags(ObjectFlags_SerializeRouted);
    const UBOOL bIsClass = Class == UClass::StaticClass();
    if (!bIsClass)
        Ar.Preload(Class);

    if (!Ar.IsLoading() && !Ar.IsSaving())
    {
        Ar << Name << Outer << *(UObject**)&Class;
        Ar << *(UObject**)&_Linker;
    }

    if (!Ar.IsTrans())
    {
        if (ObjectFlags & ObjectFlags_HasStack)
        {
            SerializeStateFrame(Ar);
        }
        else
        {
            delete StateFrame;
            StateFrame = nullptr;
        }
    }

    // Stored forms carry the values by tag, leaving out those equal to the
    // class's defaults; every other archive (transactions, reference walks)
    // sees the whole block in place.
    if (!bIsClass && Class)
    {
        if ((Ar.IsLoading() || Ar.IsSaving()) && !Ar.IsTrans())
            Class->SerializeTaggedProperties(Ar, (BYTE*)this, Class);
        else
            Class->SerializeBin(Ar, (BYTE*)this, 0);
    }
    if (Class)
        Ar.CountBytes(Class->GetPropertiesSize(), Class->GetPropertiesSize());
}

void UObject::CountMem(FCountMem& Ar)
{
    Ar.BeginUObject(this, GetName());
    Ar.AddPointerRef(this, GetName());
    if (Class)
        Class->CountMemProperties(Ar, (BYTE*)this);
    Ar.EndUObject(false);
}
