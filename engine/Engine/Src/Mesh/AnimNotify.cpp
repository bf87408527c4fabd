/*=============================================================================
    AnimNotify.cpp: the base of the notify objects sequences carry.
=============================================================================*/
#include "EnginePrivate.h"
#include "AnimSetClasses.h"

IMPLEMENT_CLASS(UAnimNotify)

void UAnimNotify::PostEditChange()
{
    // Editors watch the revision to know the notify changed.
    Revision++;
    UObject::PostEditChange();
}

void UAnimNotify::CountMem(FCountMem& Count)
{
    Count.BeginUObject(this, "Animation.Notify");
    UObject::CountMem(Count);
    Count.EndUObject(false);
}
