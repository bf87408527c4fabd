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

static UStruct* MakeControllerStruct(const char* TypeName, INT Size, void (*Reflect)(FNativeFieldDeclarer&))
{
    UStruct* const Struct = (UStruct*)UObject::StaticConstructObject(
        UStruct::StaticClass(), APC_PlayerController::StaticClass(), FName(TypeName + 1, FNAME_Add),
        ObjectFlags_Native | ObjectFlags_Transient | ObjectFlags_Public, nullptr, GError);
    if (!Struct)
        return nullptr;
    Struct->PropertiesSize = (SWORD)Size;
    FNativeFieldDeclarer D(Struct);
    Reflect(D);
    // Members in layout order: binary reads and writes go member by member.
    Struct->OrderPropertiesByOffset();
    FArchive NoArchive;
    Struct->Link(NoArchive, 0);
    return Struct;
}

#define GAMECONTENT_STRUCT(T) \
    template<> UStruct* TNativeStruct<T>::Get() \
    { \
        static UStruct* Struct = nullptr; \
        if (!Struct) \
            Struct = MakeControllerStruct(#T, (INT)sizeof(T), [](FNativeFieldDeclarer& D) \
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
