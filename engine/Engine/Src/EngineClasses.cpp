/*=============================================================================
    EngineClasses.cpp: the registrations of the engine package's native
    classes, expanded from EngineClassList.inl and the classes' field lists.
=============================================================================*/
#include "EngineClassBase.h"
#include "EngineClasses.h"
#include "NativeFields.h"
#include "Pattern.h"
#include "ContentCache.h"
#include "PlayInfo.h"
#include "StaticMesh.h"
#include "CameraEffects.h"
#include "ScriptedTexture.h"

// The class object, the registration family and the static constructor that
// reflects the class's own fields before the class links.
#define ENGINE_CLASS(TClass, TSuper, TFlags, TConfig) \
    IMPLEMENT_CLASS(TClass) \
    void TClass::StaticConstructor() \
    { \
        FNativeFieldDeclarer D(GetClass()); \
        FIELDS_##TClass(ENGINE_FIELD_REFLECT) \
    }
#include "EngineClassList.inl"
#undef ENGINE_CLASS

void RegisterEngineClasses()
{
#define ENGINE_CLASS(TClass, TSuper, TFlags, TConfig) TClass::StaticClass();
#include "EngineClassList.inl"
#undef ENGINE_CLASS
    RegisterActorLatentPolls();
    RegisterPatternLatentPolls();
}
