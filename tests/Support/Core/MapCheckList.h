/*=============================================================================
    MapCheckList.h: a warning device that keeps the map check's entries
    (kind and text, in order) and drops everything else, for the tests of
    what actors report about the level they are in.
=============================================================================*/
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Core.h"

class FMapCheckList : public FFeedbackContext
{
public:
    std::vector<std::pair<INT, std::string>> Reports;
    std::vector<UObject*> On;   // the object each entry is on
    void Serialize(const TCHAR*, EName) override {}
    INT YesNof(const TCHAR*, ...) override { return 0; }
    void BeginSlowTask(const TCHAR*, UBOOL) override {}
    void EndSlowTask() override {}
    UBOOL StatusUpdatef(INT, INT, const TCHAR*, ...) override { return 1; }
    void SetContext(FContextSupplier*) override {}
    void MapCheck_Add(INT Kind, UObject* Object, const TCHAR* Message) override
    {
        Reports.push_back({ Kind, Message });
        On.push_back(Object);
    }
};
