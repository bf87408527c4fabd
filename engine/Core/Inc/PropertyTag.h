/*=============================================================================
    PropertyTag.h: the tag that heads each value of a tagged property list.

    A property block is stored as a list of tagged values ended by the name
    None. Each tag names the property, gives its kind, the byte size of the
    value and, for a static array, the element index, so a reader can match
    values to the current layout, skip what it no longer knows and survive
    reordered or removed properties (UStruct::SerializeTaggedProperties).

    Stored form, in order:
      Name        always (None ends the list, and nothing else follows it)
      Info        1 byte: bits 0-3 kind, bits 4-6 size class, bit 7 array flag
      ItemName    for a struct value: the struct's name
      Size        for size classes 0x50, 0x60, 0x70: 1, 2 or 4 bytes
      ArrayIndex  when bit 7 is set, except for bools: 1, 2 or 4 bytes
      value       Size bytes, written by the property kind
    A bool keeps its value in bit 7 and stores neither index nor value.

    Rules for callers:
    - A tag read from a file is untrusted: operator<< refuses (sets the
      archive's error) a size that is negative or runs past the archive's
      known end, so a reader may skip or read Size bytes without a further
      check.
    - Only kinds whose identifier fits the four type bits can be tagged
      (TagTypeFits); the pointer kind's does not, and a writer leaves its
      values out: they mean nothing outside this process anyway.
=============================================================================*/
#pragma once

#include "Archive.h"
#include "Object.h"

// Bits of FPropertyTag::Info.
enum EPropertyTagInfo : BYTE
{
    TagInfo_TypeMask      = 0x0F,
    TagInfo_SizeMask      = 0x70,
    TagInfo_ArrayFlag     = 0x80,   // an index follows; for a bool, the value true

    TagInfo_Size1         = 0x00,
    TagInfo_Size2         = 0x10,
    TagInfo_Size4         = 0x20,
    TagInfo_Size12        = 0x30,
    TagInfo_Size16        = 0x40,
    TagInfo_SizeByte      = 0x50,   // a 1-byte size follows
    TagInfo_SizeWord      = 0x60,   // a 2-byte unsigned size follows
    TagInfo_SizeInt       = 0x70,   // a 4-byte signed size follows
};

// Whether a property kind's identifier can travel in a tag's type bits.
inline UBOOL TagTypeFits(BYTE Id)
{
    return Id != 0 && Id <= TagInfo_TypeMask;
}

class FPropertyTag
{
public:
    BYTE  Type;         // the kind's identifier (UProperty::GetID), Info's low bits
    BYTE  Info;
    FName Name;         // None ends a list
    FName ItemName;     // a struct value's struct name, else None
    INT   Size;         // bytes of the stored value
    INT   ArrayIndex;   // element of a static array

    FPropertyTag();
    // The tag that heads element InIndex of Property, whose value lies at
    // Value, as InSaveAr would write it: Size is measured by writing the
    // value through an FArchiveCountSize over InSaveAr.
    FPropertyTag(FArchive& InSaveAr, UProperty* Property, INT InIndex, BYTE* Value);

    friend FArchive& operator<<(FArchive& Ar, FPropertyTag& Tag);

    // Moves the value that follows this tag: a bool through the tag's bit 7,
    // any other kind through its SerializeItem.
    void SerializeTaggedProperty(FArchive& Ar, UProperty* Property, BYTE* Value, INT MaxReadBytes);

    // Counts the bytes a value takes when written through SaveAr: raw data by
    // its length, names and object references by the length of the compact
    // index SaveAr maps them to. It never loads. It maps names and objects
    // as SaveAr does, so a counter over a counter (a struct inside a struct)
    // still counts what the saving archive will write.
    class FArchiveCountSize : public FArchive
    {
    public:
        INT Size;

        explicit FArchiveCountSize(FArchive& InSaveAr);

        void Serialize(void* V, INT Length) override { Size += Length; }
        FArchive& operator<<(FName& InName) override;
        FArchive& operator<<(UObject*& Object) override;
        using FArchive::operator<<;
        INT MapName(FName* InName) override { return SaveAr.MapName(InName); }
        INT MapObject(UObject* Object) override { return SaveAr.MapObject(Object); }

    private:
        FArchive& SaveAr;

        void CountIndex(INT Index);
    };

    // The size class that Info gets for a value of Bytes bytes.
    static BYTE SizeClassFor(INT Bytes);

private:
    void SerializeSize(FArchive& Ar);
    void SerializeArrayIndex(FArchive& Ar);
};
