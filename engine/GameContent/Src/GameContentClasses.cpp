/*=============================================================================
    GameContentClasses.cpp: the registrations of the game content classes,
    expanded from GameContentClassList.inl and the field lists, and the
    reflected records the player controller embeds.
=============================================================================*/
#include "GameContentPrivate.h"

const char* GGameContentPackage = "GameContent";

/*-----------------------------------------------------------------------------
    Reflected records. They are the player controller's script structs, so
    they live inside its class and are saved and loaded with it.
-----------------------------------------------------------------------------*/

#define GAMECONTENT_STRUCT(T) \
    template<> UStruct* TNativeStruct<T>::Get() \
    { \
        static UStruct* Struct = nullptr; \
        if (!Struct) \
            Struct = MakeNativeStruct(APC_PlayerController::StaticClass(), &#T[1], (INT)sizeof(T), \
                                      [](FNativeFieldDeclarer& D) \
            { \
                typedef T ThisClass; \
                FIELDS_##T(ENGINE_FIELD_REFLECT) \
            }); \
        return Struct; \
    }
GAMECONTENT_STRUCT(FsDeadZoneRotationParam)
GAMECONTENT_STRUCT(FsPlayerControllerPointerConfig)
GAMECONTENT_STRUCT(FSMapInfo)
GAMECONTENT_STRUCT(FSavedMapProgression)
GAMECONTENT_STRUCT(FPlayerPracticeLevel)
GAMECONTENT_STRUCT(FStatsPlayer)
GAMECONTENT_STRUCT(FSlotInfos)
#undef GAMECONTENT_STRUCT

/*-----------------------------------------------------------------------------
    Classes.
-----------------------------------------------------------------------------*/

#define GAMECONTENT_CLASS(TClass, TSuper, TFlags) \
    IMPLEMENT_CLASS(TClass) \
    void TClass::StaticConstructor() \
    { \
        FNativeFieldDeclarer D(GetClass()); \
        FIELDS_##TClass(ENGINE_FIELD_REFLECT) \
    }
#include "GameContentClassList.inl"
#undef GAMECONTENT_CLASS
