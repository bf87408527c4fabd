// Shared pieces of the engine class tests: the object system started once
// with every engine class registered, the rows of the class list, and an
// allocator that records what is given back.
#pragma once

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "Engine.h"
#include "ErrorTrap.h"
#include "FreshProcess.h"

// One row of EngineClassList.inl, as the record tests read it.
struct FEngineClassRow
{
    const char* NativeName;
    UClass* (*StaticClass)();
    UClass* (*ParentStaticClass)();
    DWORD Flags;
    const char* ConfigName;
    size_t NativeSize;
};

inline const std::vector<FEngineClassRow>& EngineClassRows()
{
    static const std::vector<FEngineClassRow> Rows = {
#define ENGINE_CLASS(TClass, TSuper, TFlags, TConfig) \
        { #TClass, &TClass::StaticClass, &TSuper::StaticClass, (DWORD)(TFlags), TConfig, sizeof(TClass) },
#include "EngineClassList.inl"
#undef ENGINE_CLASS
    };
    return Rows;
}

// The object system up and every engine class registered, once per program.
class EngineClassWorld : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (!UObject::GetInitialized())
            StartObjectSystem();
        RegisterEngineClasses();
    }

    // A new object of T in the transient package, made as object creation makes it.
    template<class T> static T* NewObject()
    {
        return (T*)UObject::StaticConstructObject(T::StaticClass(), UObject::GetTransientPackage(), NAME_None, 0,
                                                  nullptr, GError);
    }
};

// Passes every request to the allocator it replaces and records each block
// given back (freed, or reallocated to nothing) and each allocation, in order.
class FRecordingMalloc : public FMalloc
{
public:
    FRecordingMalloc() : Inner(GMalloc) { GMalloc = this; }
    ~FRecordingMalloc() override { GMalloc = Inner; }

    void* Malloc(size_t Size, const char* Tag, void* Caller) override
    {
        void* const Result = Inner->Malloc(Size, Tag, Caller);
        Allocated.push_back(Result);
        return Result;
    }
    void* Realloc(void* Ptr, size_t NewSize, const char* Tag, void* Caller) override
    {
        if (Ptr && NewSize == 0)
            Released.push_back(Ptr);
        void* const Result = Inner->Realloc(Ptr, NewSize, Tag, Caller);
        if (!Ptr && NewSize)
            Allocated.push_back(Result);
        return Result;
    }
    void Free(void* Ptr) override
    {
        if (Ptr)
            Released.push_back(Ptr);
        Inner->Free(Ptr);
    }

    std::vector<void*> Allocated;
    std::vector<void*> Released;

private:
    FMalloc* Inner;
};

// Gives a string its own buffer, so that releasing it shows in the allocator.
inline const void* Fill(FString& Text, const char* Value)
{
    Text = Value;
    return Text.GetData();
}
