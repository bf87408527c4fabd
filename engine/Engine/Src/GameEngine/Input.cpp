/*=============================================================================
    Input.cpp: a player's input bindings.
=============================================================================*/
#include "GameEnginePrivate.h"

IMPLEMENT_CLASS(UInput)

void UInput::StaticInitInput()
{
}
