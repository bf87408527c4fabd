/*=============================================================================
    CoreClasses.cpp: constants, enumerations, text buffers and the Core
    package's class registration.
=============================================================================*/
#include "CorePrivate.h"

// Defines the class objects of the Core package and creates them at start-up, and gives constants,
// enumerations and text buffers their stored form. A text buffer is also an output device: text
// logged to it is appended, and the archive overload later stores the collected text along with
// Pos and Top.
IMPLEMENT_CLASS(UConst)
IMPLEMENT_CLASS(UEnum)
IMPLEMENT_CLASS(UTextBuffer)
IMPLEMENT_CLASS(UPackage)
IMPLEMENT_CLASS(ULinker)
IMPLEMENT_CLASS(ULinkerLoad)
IMPLEMENT_CLASS(ULinkerSave)
IMPLEMENT_CLASS(USubsystem)
IMPLEMENT_CLASS(USystem)
IMPLEMENT_CLASS(UCommandlet)
IMPLEMENT_CLASS(ULanguage)
IMPLEMENT_CLASS(UExporter)
IMPLEMENT_CLASS(UObjectExporterT3D)
IMPLEMENT_CLASS(UFactory)
IMPLEMENT_CLASS(UTextBufferFactory)

/*-----------------------------------------------------------------------------
    UConst, UEnum.
-----------------------------------------------------------------------------*/

void UConst::Serialize(FArchive& Ar)
{
    // The same calls read and write, so their order is the stored layout: the base part first,
    // then the value.
    UField::Serialize(Ar);
    Ar << Value;
}

void UEnum::Serialize(FArchive& Ar)
{
    UField::Serialize(Ar);
    Ar << Names;
}

/*-----------------------------------------------------------------------------
    UTextBuffer.
-----------------------------------------------------------------------------*/

void UTextBuffer::Serialize(const TCHAR* Data, EName Event)
{
    if (!Data || !*Data)
        return;                         // an empty buffer stays without even a terminator
    Text += Data;
}

void UTextBuffer::Serialize(FArchive& Ar)
{
    UObject::Serialize(Ar);
    // Pos and Top precede the text in the stream; reordering them would make saved buffers
    // unreadable.
    Ar << Pos << Top << Text;
}

void UTextBuffer::CountMem(FCountMem& Count)
{
    Count.BeginUObject(this, "__OnlyPC__.UTextBuffer");
    Count.AddPointerRef(this, GetName());
    if (Class)
        Class->CountMemProperties(Count, (BYTE*)this);
    Count.Add(sizeof(Pos) + sizeof(Top));
    Count.Add(sizeof(Text));
    // The line above counts the string header inside the object; this adds the characters it holds
    // elsewhere, at one byte each.
    Text.CountMemExternal(Count, 1);
    Count.EndUObject(false);
}

/*-----------------------------------------------------------------------------
    Registration.
-----------------------------------------------------------------------------*/

// The order of the object system's start-up. UState is made as UClass's parent;
// each class's parent and within class are made while it links.
void RegisterCoreClasses()
{
    // A call for a class that already exists returns the same object, so children may come before
    // parents. UTextBufferFactory is listed ahead of UFactory: linking the child makes the parent,
    // and the parent's own line then finds it done.
    UObject::StaticClass();
    UClass::StaticClass();
    USubsystem::StaticClass();
    USystem::StaticClass();
    UProperty::StaticClass();
    UStructProperty::StaticClass();
    UField::StaticClass();
    UMapProperty::StaticClass();
    UArrayProperty::StaticClass();
    UFixedArrayProperty::StaticClass();
    UStrProperty::StaticClass();
    UNameProperty::StaticClass();
    UClassProperty::StaticClass();
    UObjectProperty::StaticClass();
    UFloatProperty::StaticClass();
    UBoolProperty::StaticClass();
    UIntProperty::StaticClass();
    UPointerProperty::StaticClass();
    UByteProperty::StaticClass();
    UDelegateProperty::StaticClass();
    ULanguage::StaticClass();
    UTextBufferFactory::StaticClass();
    UFactory::StaticClass();
    UPackage::StaticClass();
    UCommandlet::StaticClass();
    ULinkerSave::StaticClass();
    ULinker::StaticClass();
    ULinkerLoad::StaticClass();
    UEnum::StaticClass();
    UTextBuffer::StaticClass();
    UPackageMap::StaticClass();
    UConst::StaticClass();
    UFunction::StaticClass();
    UStruct::StaticClass();
    UExporter::StaticClass();
    UObjectExporterT3D::StaticClass();
}
