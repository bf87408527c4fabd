/*=============================================================================
    Struct_Tagged.cpp: the tagged form of a property block.
=============================================================================*/
#include "CorePrivate.h"

// TODO(#6): property tags come with the tagged property serialiser. Until then
// a block is stored as an empty list (its closing None), and a stored list
// that holds any tag is refused as bad data.
void UStruct::SerializeTaggedProperties(FArchive& Ar, BYTE* Data, UClass* DefaultsClass)
{
    FName Tag = NAME_None;
    Ar << Tag;
    if (Ar.IsLoading() && Tag != NAME_None)
        Ar.SetError();
}
