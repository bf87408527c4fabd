/*=============================================================================
    GCNLoadingEngine.cpp: the loading screen's view of the engine: the
    audio subsystem's per-frame work and stage sounds, and the game's
    progress read from its game object's saved properties.
=============================================================================*/
#include "GCNLoadingPrivate.h"
#include "Engine.h"

#include <cstring>

namespace
{
    // Properties of the game object that the save keeps.
    constexpr DWORD PROGRESS_PropertyFlag = 0x10000;

    UObject* FindGameObject()
    {
        UClass* const GameClass = (UClass*)UObject::StaticFindObject(UClass::StaticClass(), OUTER_Any, "VGame");
        if (!GameClass)
            return nullptr;
        for (FObjectIterator It; *It; ++It)
            if (It->IsA(GameClass))
                return *It;
        return nullptr;
    }

    class FEngineLoadingSeam : public FLoadingSeam
    {
    public:
        UBOOL H1MapsDoneOrGameCompleted(const char* PreviousMap) override
        {
            UObject* const Game = FindGameObject();
            if (!Game)
                return 0;
            UClass* const Class = Game->GetClass();
            BYTE* const Defaults = (BYTE*)Class->GetDefaultObject();
            INT Done = 0;
            bool bSuccess = false;
            for (TFieldIterator<UProperty> It(Class); It; ++It)
            {
                if (!(It->PropertyFlags & PROGRESS_PropertyFlag))
                    continue;
                for (INT i = 0; i < It->ArrayDim; i++)
                {
                    FString Value;
                    if (!It->ExportText(i, Value, (BYTE*)Game, Defaults, 0) || appStrcmp(*Value, "1") != 0)
                        continue;
                    const char* const Name = It->GetName();
                    if (!appStricmp(Name, "K13_done") || !appStricmp(Name, "K14_done") || !appStricmp(Name, "K15_done") ||
                        !appStricmp(Name, "K16_done"))
                        Done++;
                    else if (!appStricmp(Name, "K21_Succes"))
                        bSuccess = true;
                }
            }
            return appStricmp(PreviousMap ? PreviousMap : "", "K21FinalFight") == 0 ? bSuccess : Done == 4;
        }

        void StartStageSound(eLoadingState) override
        {
            if (UAudioSubsystem* const Audio = GEngine ? GEngine->Audio : nullptr)
            {
                Audio->StopSounds("All");
                Audio->SetStreamBufferSize(1);
            }
        }

        void SynchroSound() override
        {
            if (UAudioSubsystem* const Audio = GEngine ? GEngine->Audio : nullptr)
                Audio->SynchroSound();
        }
    };
}

void GCNInstallLoadingSeam()
{
    static FEngineLoadingSeam Seam;
    SetLoadingSeam(&Seam);
}
