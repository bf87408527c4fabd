// A small object world for the object tests: a few native classes registered by
// hand into a package object, and objects entered into the table as object
// creation would.
#pragma once

#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>
#include "Core.h"
#include "ErrorTrap.h"

class UTestThing : public UObject
{
    DECLARE_CLASS(UTestThing, UObject, 0, Core)
    UTestThing() {}
};

class UTestThing2 : public UTestThing
{
    DECLARE_CLASS(UTestThing2, UTestThing, 0, Core)
    UTestThing2() {}
};

class UTestPackageStandIn : public UObject
{
    DECLARE_CLASS(UTestPackageStandIn, UObject, 0, Core)
    UTestPackageStandIn() {}
};

// Overrides that forget their parent: the routing checks must catch them.
class UTestForgetful : public UObject
{
    DECLARE_CLASS(UTestForgetful, UObject, 0, Core)
    UTestForgetful() {}
    INT PostLoadCalls = 0;
    void Destroy() override {}
    void PostLoad() override { PostLoadCalls++; }
    void Serialize(FArchive& Ar) override {}
};

class UTestCounting : public UObject
{
    DECLARE_CLASS(UTestCounting, UObject, 0, Core)
    UTestCounting() {}
    static inline INT TotalDestroys = 0;
    INT DestroyCalls = 0;
    INT PostLoadCalls = 0;
    void Destroy() override { DestroyCalls++; TotalDestroys++; Super::Destroy(); }
    void PostLoad() override { PostLoadCalls++; Super::PostLoad(); }
};

class ObjectWorld : public ::testing::Test
{
protected:
    static UObject* CorePackage;

    static void SetUpTestSuite();
    void SetUp() override { UObject::GObjInitialized = 1; }
    // As the collector does: every object is destroyed before any is freed,
    // so no Destroy reads an outer (or a class its properties) already gone,
    // whatever order the test made or re-parented them in.
    void TearDown() override
    {
        for (size_t i = Made.size(); i-- > 0;)
            if (Made[i])
                Made[i]->ConditionalDestroy();
        for (size_t i = Made.size(); i-- > 0;)
            if (Made[i])
                delete Made[i];
        Made.clear();
        // The script machine's last property may be one just freed: the next test starts without it.
        GProperty = nullptr;
        UObject::GObjInitialized = 0;
    }

    // Enters a new object into the table and the hash, the way object creation does;
    // it lasts for the whole run.
    template<class T> static T* MakeLasting(UObject* Outer, const char* Name, DWORD Flags)
    {
        void* const Memory = appMalloc(sizeof(T), "TestObject");
        memset(Memory, 0, sizeof(T));
        T::InternalConstructor(Memory);
        T* const Obj = (T*)Memory;
        Fill(Obj, T::StaticClass(), Outer, Name, Flags);
        Obj->AddObject(INDEX_NONE);
        return Obj;
    }

    // A new object that the test's end deletes.
    template<class T> T* Make(UObject* Outer, const char* Name, DWORD Flags = 0)
    {
        T* const Obj = MakeLasting<T>(Outer, Name, Flags);
        Made.push_back(Obj);
        return Obj;
    }

    // Deletes an object made here before the test ends.
    void Delete(UObject* Obj)
    {
        for (UObject*& Slot : Made)
            if (Slot == Obj)
                Slot = nullptr;
        delete Obj;
    }

    static void Fill(UObject* Obj, UClass* Class, UObject* Outer, const char* Name, DWORD Flags);
    static void RegisterByHand(UClass* Class);

    std::vector<UObject*> Made;
};
