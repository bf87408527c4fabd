// The user-interface subsystem up over an in-memory disc and a fresh ini
// cache: the files a test writes into Files before SetUp are what the UI
// reads.
#pragma once

#include <gtest/gtest.h>

#include "TuffaIntegration.h"
#include "../Engine/Classes/EngineClassTestSupport.h"
#include "MemoryFileManager.h"

class TuffaUIWorld : public EngineClassWorld
{
protected:
    void SetUp() override
    {
        SavedFiles = GFileManager;
        GFileManager = &Files;
        SavedConfig = GConfig;
        GConfig = FConfigCacheIni::Factory();
        UI = NewObject<UTuffaUISubsystem>();
        ASSERT_TRUE(UI->Init());
        Host = UI->m_pEngine;
    }

    void TearDown() override
    {
        delete UI;
        delete GConfig;
        GConfig = SavedConfig;
        GFileManager = SavedFiles;
    }

    FMemoryFileManager Files;
    FFileManager* SavedFiles = nullptr;
    FConfigCache* SavedConfig = nullptr;
    UTuffaUISubsystem* UI = nullptr;
    EngineOmbrix* Host = nullptr;
};
