/*=============================================================================
    FakeTextureLinker.h: textures as the engine's behave, for the stream
    manager's tests and fuzz target: each "texture" counts its linked copies
    and keeps the data of the first.
=============================================================================*/
#pragma once

#include "Core.h"

struct FFakeTexture
{
    INT   Refs = 0;
    void* Data = nullptr;
};

class FFakeLinker : public Streaming::Linker
{
public:
    static FFakeTexture* Tex(UObject* Object) { return reinterpret_cast<FFakeTexture*>(Object); }
    INT iGetNbRefs(UObject* Object) override { return Tex(Object)->Refs; }
    INT LinkObject(UObject* Object, void* Data) override
    {
        if (++Tex(Object)->Refs == 1)
            Tex(Object)->Data = Data;
        return Tex(Object)->Refs;
    }
    INT UnlinkObject(UObject* Object, void* Data) override
    {
        Tex(Object)->Refs--;
        if (Tex(Object)->Data == Data)
            Tex(Object)->Data = nullptr;
        return Tex(Object)->Refs;
    }
    INT RelinkObject(UObject* Object, void* Data) override
    {
        Tex(Object)->Data = Data;
        return Tex(Object)->Refs;
    }
};
