// The scene tests' own classes.
#include "SceneTestSupport.h"

IMPLEMENT_CLASS(AViewFovPlayer)

void AViewFovPlayer::StaticConstructor()
{
    UObject* const Memory = StaticAllocateObject(UFloatProperty::StaticClass(), GetClass(),
                                                 FName("FovAngle", FNAME_Add), ObjectFlags_Public, nullptr, GError,
                                                 nullptr, nullptr);
    // Constructed in the memory allocated above; the offset ties the script property to the C++
    // field, so both sides read and write one value.
    new(Memory) UFloatProperty(EC_CppProperty, (INT)offsetof(AViewFovPlayer, FovAngle), "View", 0);
}
