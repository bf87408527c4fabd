/*=============================================================================
    Client.h: the viewport manager, the engine's Client and GClient.

    It owns the list of viewports (one per local player), keeps the display
    settings, and passes gamma and flush requests on to each viewport's
    render device. The platform supplies the concrete class, which creates
    the viewports and the input manager and ticks them.
=============================================================================*/
#pragma once

class UEngine;
class UViewport;

class UClient : public UObject
{
    DECLARE_ABSTRACT_CLASS(UClient, UObject, ClassFlags_Config, Engine)
    UClient() {}

    UEngine*           Engine;
    TArray<UViewport*> Viewports;   // active, player 1 first

    // Stores the engine; the platform class overrides it and calls this.
    virtual void Init(UEngine* InEngine) { Engine = InEngine; }
    virtual void Flush(INT AllowPrecache) {}
    virtual void UpdateGamma() {}
    virtual void RestoreGamma() {}
};
