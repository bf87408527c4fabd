/*=============================================================================
    Client.cpp: the viewport manager: display settings, gamma and flush for
    every viewport, its console commands and the split-screen layout.
=============================================================================*/
#include "GameEnginePrivate.h"

#include <cstddef>
#include "Client.h"
#include "UnEngine.h"
#include "Viewport.h"
#include "ControllerClasses.h"
#include "Canvas.h"

// Keeps the viewport lists and the display settings. Console commands and edits change the
// settings, push gamma through the engine and save the config. Flush and the gamma calls walk the
// active list only and skip viewports without a render device. ActiveViewports moves viewports
// between the active and inactive lists to reach the wanted number, then lays out their
// rectangles, sizes them and reassigns the pads. Construction publishes the client in GClient and
// Destroy clears it; until Init supplies the engine, a changed setting is saved but no gamma is
// pushed.
UClient* GClient = nullptr;

// The names of the texture detail levels, values 0 to 8 ("Higher" is less detail than "High").
static const TCHAR* const TextureDetailNames[] = {
    "UltraHigh", "VeryHigh", "High", "Higher", "Normal", "Lower", "Low", "VeryLow", "UltraLow",
};

/*-----------------------------------------------------------------------------
    Construction and the class.
-----------------------------------------------------------------------------*/

UClient::UClient()
{
    Viewports.Empty();
    InactiveViewports.Empty();
    GClient = this;
}

// Exposes members to the config system by offset. The loops treat runs of members as arrays, so
// the names in each table must follow the declaration order of the members, with nothing declared
// between them.
void UClient::StaticConstructor()
{
    UClass* const Owner = GetClass();
    UEnum* const Detail = new(Owner, "ETextureDetail") UEnum(nullptr);
    // Names go in by table order, so a name's index is the byte a detail property stores:
    // "UltraHigh" is 0, "Normal" 4 and "UltraLow" 8.
    for (const TCHAR* Name : TextureDetailNames)
        Detail->Names.AddItem(FName(Name, FNAME_Add));
    PTextureDetail = Detail;

    const DWORD Config = PropertyFlags_Config;
    static const TCHAR* const ClientInts[] = { "WindowedViewportX", "WindowedViewportY", "FullscreenViewportX",
                                               "FullscreenViewportY", "MenuViewportX", "MenuViewportY" };
    // Property i lies i ints past WindowedViewportX, so "FullscreenViewportY", the fourth name,
    // lies three ints on.
    for (INT i = 0; i < 6; i++)
        DeclareNativeProperty<UIntProperty>(Owner, ClientInts[i], offsetof(UClient, WindowedViewportX) + i * sizeof(INT),
                                            "Client", Config);
    static const TCHAR* const DisplayFloats[] = { "FOVRatioXY", "Brightness", "Contrast", "Gamma" };
    for (INT i = 0; i < 4; i++)
        DeclareNativeProperty<UFloatProperty>(Owner, DisplayFloats[i], offsetof(UClient, FOVRatioXY) + i * sizeof(FLOAT),
                                              "Display", Config);
    DeclareNativeBool(Owner, "CaptureMouse", NATIVE_BIT(UClient, CaptureMouse), "Display");
    static const TCHAR* const DetailNames[] = { "TextureDetailWorld", "TextureDetailPlayerSkin", "TextureDetailWeaponSkin",
                                                "TextureDetailTerrain", "TextureDetailInterface",
                                                "TextureDetailRenderMap", "TextureDetailLightmap" };
    // Set 0 has no stored byte, hence LODSET_MAX - 1 entries: entry i belongs to set i + 1, as
    // GetTextureLODSet reads it. A property whose memory can't be allocated is left out.
    for (INT i = 0; i < LODSET_MAX - 1; i++)
        if (UObject* const Memory = StaticAllocateObject(UByteProperty::StaticClass(), Owner, FName(DetailNames[i], FNAME_Add),
                                                         ObjectFlags_Public, nullptr, GError, nullptr, nullptr))
            new(Memory) UByteProperty(EC_CppProperty, (INT)(offsetof(UClient, TextureLODSet) + i), "Display", Config, Detail);
    DeclareNativeBool(Owner, "ScreenFlashes", NATIVE_BIT(UClient, ScreenFlashes), "Display");
    DeclareNativeBool(Owner, "NoLighting", NATIVE_BIT(UClient, NoLighting), "Display");
    DeclareNativeProperty<UFloatProperty>(Owner, "MinDesiredFrameRate", offsetof(UClient, MinDesiredFrameRate), "Display", Config);
    DeclareNativeBool(Owner, "Decals", NATIVE_BIT(UClient, Decals), "Display");
    DeclareNativeBool(Owner, "NoDynamicLights", NATIVE_BIT(UClient, NoDynamicLights), "Display");
    DeclareNativeBool(Owner, "NoFractalAnim", NATIVE_BIT(UClient, NoFractalAnim), "Display");
    DeclareNativeBool(Owner, "Coronas", NATIVE_BIT(UClient, Coronas), "Display");
    DeclareNativeBool(Owner, "DecoLayers", NATIVE_BIT(UClient, DecoLayers), "Display");
    DeclareNativeBool(Owner, "Projectors", NATIVE_BIT(UClient, Projectors), "Display");
    DeclareNativeBool(Owner, "ReportDynamicUploads", NATIVE_BIT(UClient, ReportDynamicUploads), "Display");
    DeclareNativeBool(Owner, "WeatherEffects", NATIVE_BIT(UClient, WeatherEffects), "Display");
    static const TCHAR* const LODFloats[] = { "ScaleHUDX", "AnimMeshDynamicLOD", "DrawDistanceLOD" };
    for (INT i = 0; i < 3; i++)
        DeclareNativeProperty<UFloatProperty>(Owner, LODFloats[i], offsetof(UClient, ScaleHUDX) + i * sizeof(FLOAT),
                                              "Display", Config);
    DeclareNativeProperty<UIntProperty>(Owner, "WantedNumberOfActiveViewports",
                                        offsetof(UClient, WantedNumberOfActiveViewports), "Display", Config);
    static const TCHAR* const Kinds[] = { "OffX", "OffY", "RatioX", "RatioY" };
    // The floats are grouped by kind and then by player: VP2RatioX is Kind 2, Player 1, so it lies
    // 2 * 4 + 1 = 9 floats past VP1OffX. LayOutViewports depends on the same grouping.
    for (INT Kind = 0; Kind < 4; Kind++)
        for (INT Player = 0; Player < 4; Player++)
            DeclareNativeProperty<UFloatProperty>(Owner, *FString::Printf("VP%i%s", Player + 1, Kinds[Kind]),
                                                  offsetof(UClient, VP1OffX) + (Kind * 4 + Player) * sizeof(FLOAT),
                                                  "Display", Config);
}

void UClient::Destroy()
{
    // Cleared before the base class runs its teardown, so code reached from there finds no client
    // through the global.
    GClient = nullptr;
    Super::Destroy();
}

void UClient::Serialize(FArchive& Ar)
{
    Super::Serialize(Ar);
    // An inactive viewport has left the Viewports list, so both lists must go through the archive
    // for reference collection to see every viewport held here.
    Ar << Viewports << InactiveViewports;
}

void UClient::Init(UEngine* InEngine)
{
    Engine = InEngine;
}

/*-----------------------------------------------------------------------------
    Render devices of the viewports.
-----------------------------------------------------------------------------*/

void UClient::Flush(INT AllowPrecache)
{
    for (INT i = 0; i < Viewports.Num(); i++)
    {
        // Canvas, canvas utility and render device may each be missing, so they are tested
        // separately; the canvas data is released before the device is flushed.
        UViewport* const Viewport = Viewports(i);
        if (Viewport->Canvas && Viewport->Canvas->pCanvasUtil)
            Viewport->Canvas->pCanvasUtil->ReleaseInternalData();
        if (Viewport->RenDev)
            Viewport->RenDev->Flush(Viewport);
    }
}

void UClient::UpdateGamma()
{
    for (INT i = 0; i < Viewports.Num(); i++)
        if (Viewports(i)->RenDev)
            Viewports(i)->RenDev->UpdateGamma(Viewports(i));
}

void UClient::RestoreGamma()
{
    for (INT i = 0; i < Viewports.Num(); i++)
        if (Viewports(i)->RenDev)
            Viewports(i)->RenDev->RestoreGamma();
}

// Below the lower bound gives the lower bound; at or above the upper bound, the upper bound.
static FLOAT ClampSetting(FLOAT Value, FLOAT Min, FLOAT Max)
{
    return Value < Min ? Min : (Value >= Max ? Max : Value);
}

void UClient::PostEditChange()
{
    Super::PostEditChange();
    // The clamps come before the gamma push and the save, so an out-of-range edit reaches neither
    // the devices nor the ini.
    Brightness = ClampSetting(Brightness, 0.0f, 1.0f);
    Contrast = ClampSetting(Contrast, 0.0f, 2.0f);
    Gamma = ClampSetting(Gamma, 0.5f, 2.5f);
    if (Engine)
        Engine->UpdateGamma();
    SaveConfig(PropertyFlags_Config);
}

INT UClient::GetTextureLODSet(INT LODSet) const
{
    // Sets count from 1 and the bytes from 0, so set 1 reads TextureLODSet[0]. Set 0 and sets out
    // of range read as level 0.
    return LODSet > 0 && LODSet < LODSET_MAX ? TextureLODSet[LODSet - 1] : 0;
}

INT UClient::GetTextureLODBias(ELODSet LODSet) const
{
    // Centres the levels on zero: nine names give 9 / 2 = 4, so "Normal" yields 0, "UltraHigh" -4
    // and "UltraLow" 4. Without the enum the raw level is returned.
    const INT Half = PTextureDetail ? PTextureDetail->Names.Num() / 2 : 0;
    return GetTextureLODSet(LODSet) - Half;
}

/*-----------------------------------------------------------------------------
    Console commands.
-----------------------------------------------------------------------------*/

// "+" steps by 0.1 and wraps; a number is clamped; nothing gives the default.
void UClient::ApplyGammaSetting(FLOAT& Value, const TCHAR* Arg, FLOAT WrapAt, FLOAT WrapTo, FLOAT Min, FLOAT Max,
                                FLOAT Default)
{
    // The wrap test looks at the value before the step. With WrapAt 0.9, 0.85 becomes 0.95 and the
    // next "+" gives WrapTo. A typed contrast of 1.5 is kept, but a "+" after it wraps to 0.
    if (Arg[0] == '+')
        Value = Value >= WrapAt ? WrapTo : Value + 0.1f;
    else if (Arg[0])
        Value = ClampSetting(appAtof(Arg), Min, Max);
    else
        Value = Default;
}

// Also applies and saves the setting that was just changed, and does so even when there is no
// first player to tell.
void UClient::TellFirstPlayer(const FString& Message)
{
    if (Engine)
        Engine->UpdateGamma();
    SaveConfig(PropertyFlags_Config);
    if (Viewports.Num() && Viewports(0)->Actor)
        Viewports(0)->Actor->eventClientMessage(Message, NAME_None);
}

UBOOL UClient::Exec(const TCHAR* Cmd, FOutputDevice& Ar)
{
    // A match moves Cmd past the command word, so what remains is the argument. An unknown command
    // returns 0 with Cmd unmoved.
    if (ParseCommand(&Cmd, "BRIGHTNESS"))
    {
        ApplyGammaSetting(Brightness, Cmd, 0.9f, 0.0f, 0.0f, 1.0f, 0.5f);
        // Shown in whole tenths, cut off rather than rounded: 0.5 prints 5 and 0.75 prints 7.
        TellFirstPlayer(FString::Printf("Brightness %i", (INT)(Brightness * 10)));
        return 1;
    }
    if (ParseCommand(&Cmd, "CONTRAST"))
    {
        ApplyGammaSetting(Contrast, Cmd, 0.9f, 0.0f, 0.0f, 2.0f, 0.5f);
        TellFirstPlayer(FString::Printf("Contrast %i", (INT)(Contrast * 10)));
        return 1;
    }
    if (ParseCommand(&Cmd, "GAMMA"))
    {
        ApplyGammaSetting(Gamma, Cmd, 2.4f, 0.5f, 0.5f, 2.5f, 1.7f);
        TellFirstPlayer(FString::Printf("Gamma %1.1f", Gamma));
        return 1;
    }
    return 0;
}

/*-----------------------------------------------------------------------------
    Split screen.
-----------------------------------------------------------------------------*/

void UClient::ActiveViewports()
{
    const INT Active = Viewports.Num();
    if (Active < WantedNumberOfActiveViewports)
    {
        const INT ToAdd = WantedNumberOfActiveViewports - Active;
        if (ToAdd > InactiveViewports.Num())
            GError->Logf("Too many viewports to add !");
        for (INT i = 0; i < ToAdd; i++)
        {
            // Taken from the end, just as viewports are parked at the end, so the order survives a
            // round trip. Going from A B C D to two parks D and then C; going back to four
            // restores C and then D.
            UViewport* const Viewport = InactiveViewports.Last();
            InactiveViewports.Remove(InactiveViewports.Num() - 1);
            Viewports.AddItem(Viewport);
            Viewport->CopyViewport(Viewports(0));
        }
    }
    else
    {
        // Equal counts also come here with ToRemove 0, so the layout, sizes and pads are refreshed
        // even when nothing moves.
        const INT ToRemove = Active - WantedNumberOfActiveViewports;
        if (ToRemove > Active || ToRemove >= 4)
            GError->Logf("Too many viewports to remove !");
        for (INT i = 0; i < ToRemove; i++)
        {
            UViewport* const Viewport = Viewports.Last();
            // The viewport is parked rather than destroyed, so a later call can bring it back;
            // only its window is unregistered.
            InactiveViewports.AddItem(Viewport);
            Viewports.Remove(Viewports.Num() - 1);
            Viewport->UnRegisterWindow();
        }
    }
    // Must wait until the lists have settled, because a viewport's rectangle depends on its index
    // in Viewports.
    LayOutViewports();
    for (INT i = 0; i < Viewports.Num(); i++)
        Viewports(i)->UpdateSizeAndOffset(FullscreenViewportX, FullscreenViewportY);
    AttribPadToViewport();
}

// Player k's rectangle; the first two players' views are stretched to their shape.
void UClient::LayOutViewports()
{
    const INT Count = Viewports.Num();
    if (Count < 1 || Count > 4)
        GError->Logf("Can't manage more than 4 viewports !");
    // Each pointer serves as an array of four players, which needs the four VP floats of a kind to
    // be adjacent in the class; k must stay within 0 to 3.
    const FLOAT* const OffX = &VP1OffX;
    const FLOAT* const OffY = &VP1OffY;
    const FLOAT* const RatioX = &VP1RatioX;
    const FLOAT* const RatioY = &VP1RatioY;
    for (INT k = Count - 1; k >= 0; k--)
    {
        UViewport* const Viewport = Viewports(k);
        Viewport->fPosX = OffX[k];
        Viewport->fPosY = OffY[k];
        Viewport->fRatioX = RatioX[k];
        Viewport->fRatioY = RatioY[k];
        // The third and fourth viewports get a rectangle but keep the field-of-view ratio they
        // already have.
        if (k > 1)
            continue;
        // A base ratio of 1.0 becomes 1.8 for a rectangle of 1.0 by 0.5 and 0.45 for one of 0.5 by
        // 1.0. Equal ratios leave the viewport's own value unchanged.
        if (RatioX[k] > RatioY[k])
            Viewport->FOVRatioXY = (FLOAT)((DOUBLE)FOVRatioXY * 1.8);
        else if (RatioX[k] < RatioY[k])
            Viewport->FOVRatioXY = (FLOAT)((DOUBLE)FOVRatioXY * 0.45);
    }
}
