/*=============================================================================
    Input.h: a player's input bindings: key events become console commands
    of the key's binding text.
=============================================================================*/
#pragma once

class UViewport;

class UInput : public USubsystem
{
    DECLARE_CLASS(UInput, USubsystem, ClassFlags_Config | ClassFlags_PerObjectConfig | ClassFlags_Transient, Engine)
    DECLARE_CONFIG_NAME("User")
    UInput() {}

    UViewport* Viewport;

    // Once, before any input object is made.
    static void StaticInitInput();
    virtual void Init(UViewport* InViewport) { Viewport = InViewport; }
    UBOOL Exec(const TCHAR* Cmd, FOutputDevice& Ar) override { return 0; }
    virtual void ReadInput(FLOAT DeltaSeconds, FOutputDevice& Ar) {}
    // Every key up and every axis at rest.
    virtual void ResetInput() {}
};
