/*=============================================================================
    ScriptFields.h: fields that script subclasses declare and native code
    reads by name (the player controller's view settings, the zone's screen
    effects, the pawn's corona). A class without the field, or with one of
    another size, answers the caller's default.
=============================================================================*/
#pragma once

#include "Core.h"

// The value of the named field, or Default when the class lacks it.
template<class T> T ScriptValue(const UObject* Object, const char* Name, T Default)
{
    UProperty* const Property = Object ? FindField<UProperty>(Object->GetClass(), Name) : nullptr;
    if (!Property || Property->ElementSize != (INT)sizeof(T) || Property->IsA(UBoolProperty::StaticClass()))
        return Default;
    T Value;
    appMemcpy(&Value, (const BYTE*)Object + Property->Offset, sizeof(T));
    return Value;
}

// The named bool field; 0 when the class lacks it.
inline UBOOL ScriptFlag(const UObject* Object, const char* Name)
{
    UBoolProperty* const Property = Object ? FindField<UBoolProperty>(Object->GetClass(), Name) : nullptr;
    return Property && (*(const DWORD*)((const BYTE*)Object + Property->Offset) & Property->BitMask) ? 1 : 0;
}

// Where the named field lives, or null when the class lacks it or it has another size.
template<class T> T* ScriptFieldPtr(UObject* Object, const char* Name)
{
    UProperty* const Property = Object ? FindField<UProperty>(Object->GetClass(), Name) : nullptr;
    if (!Property || Property->ElementSize != (INT)sizeof(T) || Property->IsA(UBoolProperty::StaticClass()))
        return nullptr;
    return (T*)((BYTE*)Object + Property->Offset);
}

// A portal's field of view on the player's FovAngle for its scope, the old one put back after;
// nothing for a class without the field.
class FPortalFovScope
{
public:
    FPortalFovScope(UObject* Player, FLOAT Fov)
        : FovAngle(ScriptFieldPtr<FLOAT>(Player, "FovAngle")), SavedFov(FovAngle ? *FovAngle : 0.f)
    {
        if (FovAngle)
            *FovAngle = Fov;
    }
    ~FPortalFovScope()
    {
        if (FovAngle)
            *FovAngle = SavedFov;
    }
    FPortalFovScope(const FPortalFovScope&) = delete;
    FPortalFovScope& operator=(const FPortalFovScope&) = delete;

private:
    FLOAT* const FovAngle;
    const FLOAT  SavedFov;
};
