/*=============================================================================
    MinorClasses.h: classes that hold little or nothing of their own.

    A crosshair pack lists the crosshairs a package offers, each a name
    and a picture; the content cache writes one record line per item. A
    precache list keeps the materials a map names loaded with it. The
    map-list manager's base is what a game's map-list handler points to.
    The security actor, the package check record and the MD5 commandlet
    register under their names so that packages and script naming them
    find a class; none has fields or behaviour of its own.
=============================================================================*/
#pragma once

#include "EngineClassBase.h"
#include "Info.h"

class UTexture;
class UMaterial;

// Declared by hand, so that an item made in code starts empty; the field
// list (MinorClassFields.inl) follows these members.
struct FCrosshairItem
{
    FString   FriendlyName;
    UTexture* CrosshairTexture = nullptr;
};

class UCrosshairPack : public ENGINE_SUPER(UCrosshairPack)
{
    DECLARE_ENGINE_CLASS(UCrosshairPack)
};

class APrecacheHack : public ENGINE_SUPER(APrecacheHack)
{
    DECLARE_ENGINE_CLASS(APrecacheHack)
};

class AMaplistManagerBase : public ENGINE_SUPER(AMaplistManagerBase)
{
    DECLARE_ENGINE_CLASS(AMaplistManagerBase)
};

class ASecurity : public ENGINE_SUPER(ASecurity)
{
    DECLARE_ENGINE_CLASS(ASecurity)
};

class UPackageCheckInfo : public ENGINE_SUPER(UPackageCheckInfo)
{
    DECLARE_ENGINE_CLASS(UPackageCheckInfo)
};

class UMasterMD5Commandlet : public ENGINE_SUPER(UMasterMD5Commandlet)
{
    DECLARE_ENGINE_CLASS(UMasterMD5Commandlet)
};
