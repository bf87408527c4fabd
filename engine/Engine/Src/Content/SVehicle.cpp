/*=============================================================================
    SVehicle.cpp: the wheeled vehicle and its wheels. Script and package data
    set their properties; no native code simulates them on this platform, so
    the two natives only consume their arguments.
=============================================================================*/
#include "ControllerClasses.h"
#include "EngineNames.h"

void ASVehicle::PostEditChange()
{
    AActor::PostEditChange();
    ProcessEvent(FindFunctionChecked(ENGINE_SVehicleUpdateParams), nullptr);
}

void ASVehicle::execUpdateVehicle(FFrame& Stack, void* const Result)
{
    P_GET_FLOAT(DeltaTime);
    P_FINISH;
}

void ASVehicle::execGraphData(FFrame& Stack, void* const Result)
{
    P_GET_STR(DataName);
    P_GET_FLOAT(DataValue);
    P_FINISH;
}
