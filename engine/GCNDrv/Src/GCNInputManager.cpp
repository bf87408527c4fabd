/*=============================================================================
    GCNInputManager.cpp: the remote channels: discovery, the interrupt's
    reading and the main-thread tick that turns each remote into events.
=============================================================================*/

#include "GCNDrv.h"
#include "GCNViewport.h"
#include "trcConsole.h"
#include "wpad/wpad.h"

// Turns the remotes' readings into input events. RefreshChannel probes a channel and updates
// PadStates; TickChannel reads an opened channel, finds its viewport by the remote's address and
// sends it buttons, values, clicks, pointer and slices, then drives the rumble. Channels are read
// from the retrace callback through PadsUpdate and from the main thread through Tick, and
// g_iInputTick keeps the two apart: 0 is idle, 1 the main-thread tick, 2 the retrace update. It
// starts at 1, so retraces do nothing until the first Tick has finished.
IMPLEMENT_CLASS(UGCNInputManager)

std::atomic<INT>  g_iInputTick(1);
// g_bHBMReconnect (set by the HOME menu) lives with the menu.
INT               nbPadConnected = 0;
// Static, so that ExternalExpansionCallback, which receives just a channel and a result, can reach
// it.
GCNSpeakerManager UGCNInputManager::ms_oSpeakerManager;

UGCNInputManager::UGCNInputManager()
{
    // An all-zero address equals EmptyPadID and means that no remote is known on the channel.
    for (INT i = 0; i < GCN_PADS; i++)
        appMemset(PadStates[i].WPADAddr, 0, sizeof(PadID));
    ms_oSpeakerManager.vInit();
}

void UGCNInputManager::StaticConstructor()
{
    UClass* const Class = GetClass();
    // Builds the property by hand, in memory owned by the class, so that VibrationEnabled is
    // loaded and saved with the configuration; the vibration commands rely on this when they call
    // SaveConfig.
    UObject* const Memory = StaticAllocateObject(UBoolProperty::StaticClass(), Class, FName("VibrationEnabled", FNAME_Add),
                                                 ObjectFlags_Public, nullptr, GError, nullptr, nullptr);
    UBoolProperty* const Property = new(Memory) UBoolProperty(EC_CppProperty, (INT)STRUCT_OFFSET(UGCNInputManager, VibrationEnabled),
                                                              "Vibration", PropertyFlags_Config);
    // Makes the property cover the whole array, one element for each pad.
    Property->ArrayDim = GCN_PADS;
    // The mask selects the lowest bit, which matches the value 1 stored as the default below.
    Property->BitMask = 1;
    for (INT i = 0; i < GCN_PADS; i++)
        VibrationEnabled[i] = 1;
}

void UGCNInputManager::Init()
{
    // Without a starting time the first Tick would measure a far too long RealDelta.
    LastUpdateTime = appSeconds();
    for (INT i = 0; i < GCN_PADS; i++)
    {
        PadStates[i].Opened = PadStates[i].IsVibrating = PadStates[i].IsBusy = 0;
        KPadOldPosX[i] = KPadOldPosY[i] = 0.f;
    }
}

void UGCNInputManager::GetRevoPADStatus(long Channel, FRevolutionPADStatus* Pad, FRevolutionKPADStatus* KPad)
{
    // The type found by the last probe decides how the channel is read. A channel out of range
    // leaves both structures untouched, which is why callers clear them first.
    if (Channel >= 0 && Channel < GCN_PADS)
        ReadRevoPADStatus(Channel, PadStates[Channel].padType, Pad, KPad);
}

UGCNViewport* UGCNInputManager::FindViewport(const BYTE* Address)
{
    UGCNClient* const Client = GetClient();
    // An empty address would match the first viewport that has no remote, so it is turned away
    // before the search.
    if (SamePadID(Address, EmptyPadID))
        return nullptr;
    for (INT i = 0; i < Client->Viewports.Num(); i++)
    {
        UGCNViewport* const Viewport = Cast<UGCNViewport>(Client->Viewports(i));
        if (Viewport && SamePadID(Viewport->JoyID, Address))
            return Viewport;
    }
    return nullptr;
}

/*-----------------------------------------------------------------------------
    Discovery.
-----------------------------------------------------------------------------*/

void ExternalExpansionCallback(int32_t Channel, int32_t Result)
{
    // WPAD calls this when the extension of a remote changes; the speaker comes back after its
    // countdown.
    UGCNInputManager::ms_oSpeakerManager.vCloseSpeaker(Channel);
}

void UGCNInputManager::RefreshChannel(INT Channel)
{
    FGCNPadState& State = PadStates[Channel];
    // After a reconnect from the HOME menu the channel is forgotten, so a remote found by the
    // probe below counts as new and its address is read again.
    if (g_bHBMReconnect)
    {
        State.Opened = State.IsBusy = 0;
        appMemset(State.WPADAddr, 0, sizeof(PadID));
    }
    DWORD Type = WPAD_DEV_NONE;
    const INT Result = WPADProbe(Channel, (uint32_t*)&Type);
    State.padType = Type;
    if (Result == WPAD_ERR_NONE && Type != WPAD_DEV_NONE)
    {
        // The address is read and the callback set when a channel opens, not on each later probe.
        if (!State.Opened)
        {
            WPADGetAddress(Channel, State.WPADAddr);
            WPADSetExtensionCallback(Channel, &ExternalExpansionCallback);
        }
        State.Opened = 1;
        State.IsBusy = 0;
        return;
    }
    if (Result == WPAD_ERR_BUSY)
    {
        // A busy remote keeps its address and its Opened state; Tick passes over the channel until
        // a probe succeeds.
        State.IsBusy = 1;
        return;
    }
    const UBOOL bKnown = State.Opened || !SamePadID(State.WPADAddr, EmptyPadID);
    // During a retrace update (2) the channel is closed without telling a viewport. The address is
    // kept, so the next refresh from the main thread still knows the remote and can report its
    // loss.
    if (!bKnown || g_iInputTick == 2)
    {
        State.Opened = 0;
        return;
    }
    // A lost remote stays open while a player holds it.
    UGCNViewport* const Viewport = FindViewport(State.WPADAddr);
    if (!Viewport)
        return;
    // With a single viewport wanted the console's own connection check takes over; with more, the
    // loss is marked on the viewport that holds the remote.
    if (g_lWantedNumberOfActiveViewports == 1)
        trcCheckPadsConnection(Channel);
    else
        Viewport->bPadConnectionLost = 1;
}

INT UGCNInputManager::GetNumberOfConnectedPads(INT Refresh)
{
    UGCNClient* const Client = GetClient();
    if (g_bHBMReconnect)
    {
        // Active and inactive viewports both drop their addresses, since remotes may come back on
        // other channels after the menu.
        for (INT i = 0; i < Client->Viewports.Num(); i++)
            appMemset(Client->Viewports(i)->JoyID, 0, sizeof(PadID));
        for (INT i = 0; i < Client->InactiveViewports.Num(); i++)
            appMemset(Client->InactiveViewports(i)->JoyID, 0, sizeof(PadID));
    }
    nbPadConnected = 0;
    if (!Refresh)
    {
        // Without a refresh the count rests on the last probe, and a pending reconnect stays
        // pending.
        for (INT Channel = 0; Channel < GCN_PADS; Channel++)
            nbPadConnected += PadStates[Channel].Opened ? 1 : 0;
        return nbPadConnected;
    }
    for (INT Channel = 0; Channel < GCN_PADS; Channel++)
    {
        RefreshChannel(Channel);
        nbPadConnected += PadStates[Channel].Opened ? 1 : 0;
    }
    // Cleared after the loop because RefreshChannel reads the flag for each channel; clearing it
    // sooner would leave the later channels with their old addresses.
    g_bHBMReconnect = 0;
    return nbPadConnected;
}

void UGCNInputManager::PadsUpdate()
{
    INT Idle = 0;
    // A retrace that finds a tick under way gives up instead of waiting; a later retrace tries
    // again.
    if (!g_iInputTick.compare_exchange_strong(Idle, 2))
        return;
    GetClient()->AttribPadToViewport();
    for (INT Channel = 0; Channel < GCN_PADS; Channel++)
    {
        if (!PadStates[Channel].Opened)
            continue;
        FRevolutionPADStatus Pad = {};
        FRevolutionKPADStatus KPad = {};
        // The readings are not turned into events here; that is left to Tick.
        GetRevoPADStatus(Channel, &Pad, &KPad);
    }
    // Releases the main thread, which loops in EnterMainThreadTick while the value is 2.
    g_iInputTick = 0;
}

void GCNRetracePadUpdate(uint32_t RetraceCount)
{
    // The cast gives null while there is no client of this class, so early retraces pass without
    // effect.
    UGCNClient* const Client = Cast<UGCNClient>(GClient);
    if (Client && Client->InputManager)
        Client->InputManager->PadsUpdate();
}

/*-----------------------------------------------------------------------------
    The main-thread tick.
-----------------------------------------------------------------------------*/

// On the host the retrace runs on a thread of its own: a main-thread tick
// waits for an update that is under way instead of reading beside it.
static void EnterMainThreadTick()
{
    for (;;)
    {
        INT Seen = g_iInputTick.load();
        // Both 0 and 1 are accepted: 1 is the starting value, and waiting for 0 alone would hang
        // the first tick. The exchange fails if a retrace got in first, and the loop then looks
        // again.
        if (Seen != 2 && g_iInputTick.compare_exchange_weak(Seen, 1))
            return;
        appSleep(0.f);
    }
}

void UGCNInputManager::Tick(FLOAT DeltaSeconds)
{
    const DOUBLE Now = appSeconds();
    // Measured time, used for the rumble; the speakers count with the DeltaSeconds handed in by
    // the caller.
    const FLOAT RealDelta = (FLOAT)(Now - LastUpdateTime);
    LastUpdateTime = Now;
    EnterMainThreadTick();
    // Comes before the channels, because TickChannel finds its viewport through the JoyID assigned
    // here.
    GetClient()->AttribPadToViewport();
    for (INT Channel = 0; Channel < GCN_PADS; Channel++)
        if (PadStates[Channel].Opened && !PadStates[Channel].IsBusy)
            TickChannel(Channel, DeltaSeconds, RealDelta);
    g_iInputTick = 0;
}

void UGCNInputManager::TickChannel(INT Channel, FLOAT DeltaSeconds, FLOAT RealDelta)
{
    FGCNPadState& State = PadStates[Channel];
    UGCNViewport* const Viewport = FindViewport(State.WPADAddr);
    FRevolutionPADStatus Pad = {};
    FRevolutionKPADStatus KPad = {};
    GetRevoPADStatus(Channel, &Pad, &KPad);
    if (!Viewport)
    {
        // A remote without a viewport stays silent. As this restarts the countdown each time, the
        // speaker also waits the full delay after a viewport takes the remote.
        ms_oSpeakerManager.vCloseSpeaker(Channel);
        return;
    }
    Viewport->bPadConnectionLost = 0;
    ms_oSpeakerManager.vUpdateSpeaker(DeltaSeconds, Channel, Viewport);
    // The previous buttons must be saved before the new ones are stored, since presses and
    // releases are the difference between the two.
    State.OldPadData = State.PadData;
    State.PadData = (DWORD)KPad.hold;
    SendButtons(Viewport, State);
    SendValues(Viewport, KPad);
    SendClicks(Viewport, State.PadData & ~State.OldPadData, State.OldPadData & ~State.PadData);
    SendPointer(Viewport, KPad);
    SendSlices(Viewport, Channel, KPad);
    if (VibrationEnabled[Channel])
        Rumble(Viewport, Channel, RealDelta);
}

// Ties bits of KPad.hold to joystick keys; a bit without a row causes no joystick event.
// SendClicks handles 0x0800 and 0x0400 a second time, as the left mouse button.
static const struct { DWORD Bit; EInputKey Key; } GButtonKeys[] = {
    { 0x0008, IK_Joy1 }, { 0x0001, IK_Joy2 }, { 0x0004, IK_Joy3 }, { 0x0002, IK_Joy4 }, { 0x0800, IK_Joy5 },
    { 0x0400, IK_Joy6 }, { 0x1000, IK_Joy7 }, { 0x8000, IK_Joy8 }, { 0x0010, IK_Joy9 }, { 0x0200, IK_Joy10 },
    { 0x2000, IK_Joy13 }, { 0x4000, IK_Joy12 }, { 0x0100, IK_Joy11 },
};

static void PressAndRelease(UGCNViewport* Viewport, EInputKey Key, DWORD Pressed, DWORD Released)
{
    // For a single bit the two masks cannot both be set, as both come from the same pair of
    // samples. If neither is set the button has not changed and no event is sent.
    if (Pressed)
        Viewport->CauseInputEvent(Key, IST_Press, 0.f);
    else if (Released)
        Viewport->CauseInputEvent(Key, IST_Release, 0.f);
}

void UGCNInputManager::SendButtons(UGCNViewport* Viewport, const FGCNPadState& State)
{
    // With 0x0800 held before and 0x0C00 now, Pressed is 0x0400 and Released is 0.
    const DWORD Pressed = State.PadData & ~State.OldPadData;
    const DWORD Released = State.OldPadData & ~State.PadData;
    for (const auto& Row : GButtonKeys)
        PressAndRelease(Viewport, Row.Key, Pressed & Row.Bit, Released & Row.Bit);
}

FLOAT StickAxisValue(INT Stick)
{
    // A raw value of 75 gives 0.5 and -30 gives -0.2; nothing is clamped.
    return 0.5f * ((FLOAT)Stick / 75.f);
}

INT PointerToMouse(FLOAT Pos, INT Size)
{
    if (Pos < -1.f)
        return 0;
    if (Pos > 1.f)
        return Size;
    // Maps -1 to 1 onto 0 to Size: with a size of 640, a position of 0.5 gives 640 * 0.75 = 480.
    // The tests above hold positions beyond the edges at 0 or Size.
    return (INT)(Size * (0.5f * Pos + 0.5f));
}

static void Hold(UGCNViewport* Viewport, EInputKey Key, FLOAT Value)
{
    Viewport->CauseInputEvent(Key, IST_Hold, Value);
}

static void HoldVector(UGCNViewport* Viewport, EInputKey X, EInputKey Y, EInputKey Z, const FVector& V)
{
    Hold(Viewport, X, V.X);
    Hold(Viewport, Y, V.Y);
    Hold(Viewport, Z, V.Z);
}

static void SendStick(UGCNViewport* Viewport, const FRevolutionKPADStatus& KPad)
{
    const FLOAT X = StickAxisValue(KPad.fsStickX), Y = StickAxisValue(KPad.fsStickY);
    if (!Viewport->Input)
        return;
    // Deflections up to 0.1, about 15 in raw units, are dropped so that a stick near its centre
    // does not move the player.
    if (Abs(X) > 0.1f)
        Viewport->Input->DirectAxis(IK_JoyU, X, 20.f);
    if (Abs(Y) > 0.1f)
        Viewport->Input->DirectAxis(IK_JoyV, Y, 20.f);
}

void UGCNInputManager::SendValues(UGCNViewport* Viewport, const FRevolutionKPADStatus& KPad)
{
    // Sent on each tick and not just on a change, unlike the button events.
    Viewport->CauseInputEvent(IK_RevoDPDValid, KPad.dpd_valid_fg > 0 ? IST_Press : IST_Release, 0.f);
    Hold(Viewport, IK_RevoDPDValue, KPad.dpd_valid_value);
    Hold(Viewport, IK_JoyX, KPad.pos.X);
    Hold(Viewport, IK_JoyY, KPad.pos.Y);
    Hold(Viewport, IK_Revodistance, KPad.dist);
    HoldVector(Viewport, IK_RevoHorizonX, IK_RevoHorizonY, IK_RevoHorizonZ, KPad.horizon);
    SendStick(Viewport, KPad);
    HoldVector(Viewport, IK_RevoAcc1X, IK_RevoAcc1Y, IK_RevoAcc1Z, KPad.acc);
    HoldVector(Viewport, IK_RevoAAcc1X, IK_RevoAAcc1Y, IK_RevoAAcc1Z, KPad.aacc);
    HoldVector(Viewport, IK_RevoAcc2X, IK_RevoAcc2Y, IK_RevoAcc2Z, KPad.fsAcc);
    HoldVector(Viewport, IK_RevoAAcc2X, IK_RevoAAcc2Y, IK_RevoAAcc2Z, KPad.fsAAcc);

}

// A and B hold the left mouse button down for as long as they are held, so
// that the pointer can drag what they grabbed; HOME clicks its key, once per press.
void UGCNInputManager::SendClicks(UGCNViewport* Viewport, DWORD Pressed, DWORD Released)
{
    for (DWORD Bit : { 0x0800u, 0x0400u })
        PressAndRelease(Viewport, IK_LeftMouse, Pressed & Bit, Released & Bit);
    if (Pressed & KPAD_BUTTON_HOME)
    {
        Viewport->CauseInputEvent(IK_Home, IST_Press, 0.f);
        Viewport->CauseInputEvent(IK_Home, IST_Release, 0.f);
    }
}

void UGCNInputManager::SendPointer(UGCNViewport* Viewport, const FRevolutionKPADStatus& KPad)
{
    // While the pointer is not valid no mouse position is sent, so the last one stands.
    if (KPad.dpd_valid_fg == 1)
    {
        // Scaled to the viewport and not to the screen: in a four-way split the centre of the
        // pointer's range is 160, 120.
        Hold(Viewport, IK_MouseX, (FLOAT)PointerToMouse(KPad.pos.X, Viewport->SizeX));
        Hold(Viewport, IK_MouseY, (FLOAT)PointerToMouse(KPad.pos.Y, Viewport->SizeY));
    }
}

/*-----------------------------------------------------------------------------
    Slices and rumble.
-----------------------------------------------------------------------------*/

INT SliceDirectionByte(INT Answer, UBOOL bNunchuk)
{
    // Translates the answer of a slice check into the direction the event expects, with a column
    // for each hand: answer 4 becomes 2 for the remote and 23 for the nunchuk. An answer without a
    // row yields -1, which RaiseSlice drops.
    static const struct { INT Answer, Remote, Nunchuk; } Table[] = {
        { -2, 34, 35 }, { -1, 0, 1 }, { 4, 2, 23 }, { 1, 3, 24 }, { 2, 4, 25 },
        { 8, 5, 26 }, { 3, 8, 29 }, { 6, 9, 30 }, { 9, 10, 31 }, { 12, 11, 32 },
    };
    for (const auto& Row : Table)
        if (Row.Answer == Answer)
            return bNunchuk ? Row.Nunchuk : Row.Remote;
    return -1;
}

static void RaiseSlice(APlayerController* Controller, INT Answer, UBOOL bNunchuk, FLOAT Power, FLOAT Angle)
{
    const INT Direction = SliceDirectionByte(Answer, bNunchuk);
    if (!Controller || Direction < 0)
        return;
    // The event takes its parameters straight from this memory, so the order and types of the
    // members must match its declaration.
    struct { BYTE Direction; FLOAT Power; FLOAT Angle; } Parms = { (BYTE)Direction, Power, Angle };
    GLog->Logf("Slice: direction %i, power %.2f, angle %.2f, to %s", Direction, Power, Angle, Controller->GetName());
    Controller->SendEvent(ENGINE_SliceDetection, &Parms);
}

void UGCNInputManager::SendSlices(UGCNViewport* Viewport, INT Channel, const FRevolutionKPADStatus& KPad)
{
    // 0 means no slice. Remote and nunchuk are checked separately, so one tick can raise two
    // events.
    const INT Remote = CheckPadSlice(Channel, KPad.acc.Size());
    if (Remote)
        RaiseSlice(Viewport->Actor, Remote, 0, GetLastSlicePower(Channel), GetLastSliceAngle(Channel));
    const INT Nunchuk = CheckPadSliceL(Channel, KPad.fsAcc.Size());
    if (Nunchuk)
        RaiseSlice(Viewport->Actor, Nunchuk, 1, GetLastSlicePowerL(Channel), GetLastSliceAngleL(Channel));
}

void UGCNInputManager::Rumble(UGCNViewport* Viewport, INT Channel, FLOAT RealDelta)
{
    FGCNPadState& State = PadStates[Channel];
    APlayerController* const Controller = Viewport->Actor;
    // Without a controller nothing allows the rumble.
    const UBOOL bActive = Controller && Controller->MainPadRumbleActivate;
    const UBOOL bPaused = Controller && Controller->bMainPadRumblePause;
    if (bActive && !bPaused)
    {
        // A delay is taken over once and then zeroed, or it would restart the countdown on each
        // tick. An infinite rumble is instead refilled to 1000 each tick, so it does not run out.
        if (Controller->MainPadRumbleDelay > 0.f)
        {
            State.VibrateDecay = Controller->MainPadRumbleDelay;
            Controller->MainPadRumbleDelay = 0.f;
            Controller->MainPadRumbleIntensity = 0.f;
        }
        else if (Controller->bMainPadRumbleIsInfinite)
            State.VibrateDecay = 1000.f;
    }
    if ((Controller && Controller->bMainPadRumbleStop) || bPaused || !bActive)
    {
        if (State.IsVibrating)
        {
            WPADControlMotor(Channel, WPAD_MOTOR_STOP);
            State.IsVibrating = 0;
        }
        // The stop flag is a single request and is used up here; a later delay can start the motor
        // again.
        if (Controller)
            Controller->bMainPadRumbleStop = 0;
        State.VibrateDecay = 0.f;
    }
    if (State.VibrateDecay <= 0.f)
        return;
    // The tick that starts the motor does not count down. A delay of 0.05 with ticks of 0.02
    // leaves 0.03, 0.01 and then less than 0, so the motor stops on the third tick after the
    // start.
    if (!State.IsVibrating)
    {
        WPADControlMotor(Channel, WPAD_MOTOR_RUMBLE);
        State.IsVibrating = 1;
        return;
    }
    State.VibrateDecay -= RealDelta;
    if (State.VibrateDecay <= 0.f)
    {
        WPADControlMotor(Channel, WPAD_MOTOR_STOP);
        State.IsVibrating = 0;
    }
}
