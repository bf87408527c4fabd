/*=============================================================================
    Interaction.cpp: interactions, the interaction master and the console:
    their script events.
=============================================================================*/
#include "GameEnginePrivate.h"

#include <cstddef>
#include "Client.h"
#include "Input.h"
#include "Interaction.h"
#include "UnEngine.h"
#include "Viewport.h"
#include "ViewportDrawing.h"
#include "ControllerClasses.h"

// Carries input, ticks, rendering, messages and level changes from the engine to interactions,
// both scripted and native. The master's MasterProcess methods walk GlobalInteractions and the
// LocalInteractions of the client's viewports. They reach script through the event methods, which
// pack their arguments into a parameter struct for ProcessEvent, and reach C++ through the Native
// calls on interactions that set bNativeEvents. Key events stop at the first taker, while ticks,
// drawing and messages go to the whole chain. In the other direction, the exec methods unpack
// script arguments and call the C++ method that does the work.
IMPLEMENT_CLASS(UInteractions)
IMPLEMENT_CLASS(UInteraction)
IMPLEMENT_CLASS(UInteractionMaster)
IMPLEMENT_CLASS(UConsole)

// The fields in declaration order: laid out afresh when the class loads from
// its package, they land where the members are.
void UInteraction::StaticConstructor()
{
    FNativeFieldDeclarer D(GetClass());
    // offsetof cannot name a bit field, so each flag is described by a function that sets it in an
    // object, together with the object's size.
    D.Bit("bActive", sizeof(UInteraction), [](void* Object) { ((UInteraction*)Object)->bActive = 1; });
    D.Bit("bVisible", sizeof(UInteraction), [](void* Object) { ((UInteraction*)Object)->bVisible = 1; });
    D.Bit("bRequiresTick", sizeof(UInteraction), [](void* Object) { ((UInteraction*)Object)->bRequiresTick = 1; });
    D.Bit("bNativeEvents", sizeof(UInteraction), [](void* Object) { ((UInteraction*)Object)->bNativeEvents = 1; });
    D.Object("ViewportOwner", (INT)offsetof(UInteraction, ViewportOwner), 1, "UPlayer");
    D.Object("Master", (INT)offsetof(UInteraction, Master), 1, "UInteractionMaster");
}

void UInteractionMaster::StaticConstructor()
{
    FNativeFieldDeclarer D(GetClass());
    D.Object("Client", (INT)offsetof(UInteractionMaster, Client), 1, "UClient");
    D.Object("BaseMenu", (INT)offsetof(UInteractionMaster, BaseMenu), 1, "UInteraction");
    D.Object("Console", (INT)offsetof(UInteractionMaster, Console), 1, "UInteraction");
    D.ObjectArray("GlobalInteractions", (INT)offsetof(UInteractionMaster, GlobalInteractions),
                  "UInteraction");
    D.Bit("bRequireRawJoystick", sizeof(UInteractionMaster),
          [](void* Object) { ((UInteractionMaster*)Object)->bRequireRawJoystick = 1; });
}

// The script function Name of Object, or none while script may not run.
static UFunction* ScriptEvent(UObject* Object, FName Name)
{
    // Callers skip ProcessEvent on null, so the zero or null their parameter struct started with
    // becomes the answer.
    return GIsScriptable ? Object->FindFunction(Name) : nullptr;
}

UInteraction* UInteractionMaster::eventAddInteraction(const FString& InteractionName, UPlayer* AttachTo)
{
    // ProcessEvent receives this struct as raw memory, so the members must keep the order and
    // types of the script function's parameters, with the return value last. The same holds for
    // the other FParms structs.
    struct FParms
    {
        FString       InteractionName;
        UPlayer*      AttachTo;
        UInteraction* ReturnValue;
    } Parms = { InteractionName, AttachTo, nullptr };
    if (UFunction* const Function = ScriptEvent(this, ENGINE_AddInteraction))
        ProcessEvent(Function, &Parms);
    return Parms.ReturnValue;
}

void UInteractionMaster::eventNotifyLevelChange(TArray<UInteraction*> Interactions)
{
    struct FParms
    {
        // The struct holds its own copy of the list, so entries that script adds or removes do not
        // reach the caller's array.
        TArray<UInteraction*> Interactions;
    } Parms = { Interactions };
    if (UFunction* const Function = ScriptEvent(this, ENGINE_NotifyLevelChange))
        ProcessEvent(Function, &Parms);
}

// The script writes the copyright lines.
void UInteractionMaster::DisplayCopyright()
{
    // This name is looked up by its text and added to the name table if it is new; the other
    // events use ready-made ENGINE_ names. The event has no parameters, hence the null.
    if (UFunction* const Function = ScriptEvent(this, FName("DisplayCopyright", FNAME_Add)))
        ProcessEvent(Function, nullptr);
}

void UConsole::eventViewportInitialized()
{
    if (UFunction* const Function = ScriptEvent(this, ENGINE_ViewportInitialized))
        ProcessEvent(Function, nullptr);
}

/*-----------------------------------------------------------------------------
    The master's script events.
-----------------------------------------------------------------------------*/

// A script boolean is any non-zero word.
UBOOL UInteractionMaster::eventProcess_KeyEvent(TArray<UInteraction*> Interactions, BYTE& Key, BYTE& Action, FLOAT Delta)
{
    struct FParms { TArray<UInteraction*> Interactions; BYTE Key; BYTE Action; FLOAT Delta; DWORD ReturnValue; }
        Parms = { Interactions, Key, Action, Delta, 0 };
    if (UFunction* const Function = ScriptEvent(this, ENGINE_Process_KeyEvent))
        ProcessEvent(Function, &Parms);
    // Key and Action are copied back whatever script answered, so a handler can alter them and
    // still let the event pass on. If script did not run, they come back unchanged.
    Key = Parms.Key;
    Action = Parms.Action;
    return Parms.ReturnValue != 0;
}

UBOOL UInteractionMaster::eventProcess_KeyType(TArray<UInteraction*> Interactions, BYTE& Key, const FString& Unicode)
{
    struct FParms { TArray<UInteraction*> Interactions; BYTE Key; FString Unicode; DWORD ReturnValue; }
        Parms = { Interactions, Key, Unicode, 0 };
    if (UFunction* const Function = ScriptEvent(this, ENGINE_Process_KeyType))
        ProcessEvent(Function, &Parms);
    // Only Key travels back; Unicode is a copy, so changes script makes to the text are dropped.
    Key = Parms.Key;
    return Parms.ReturnValue != 0;
}

void UInteractionMaster::eventProcess_Tick(TArray<UInteraction*> Interactions, FLOAT DeltaTime)
{
    struct FParms { TArray<UInteraction*> Interactions; FLOAT DeltaTime; } Parms = { Interactions, DeltaTime };
    if (UFunction* const Function = ScriptEvent(this, ENGINE_Process_Tick))
        ProcessEvent(Function, &Parms);
}

void UInteractionMaster::eventProcess_PreRender(TArray<UInteraction*> Interactions, UCanvas* Canvas)
{
    struct FParms { TArray<UInteraction*> Interactions; UCanvas* Canvas; } Parms = { Interactions, Canvas };
    if (UFunction* const Function = ScriptEvent(this, ENGINE_Process_PreRender))
        ProcessEvent(Function, &Parms);
}

void UInteractionMaster::eventProcess_PostRender(TArray<UInteraction*> Interactions, UCanvas* Canvas)
{
    struct FParms { TArray<UInteraction*> Interactions; UCanvas* Canvas; } Parms = { Interactions, Canvas };
    if (UFunction* const Function = ScriptEvent(this, ENGINE_Process_PostRender))
        ProcessEvent(Function, &Parms);
}

void UInteractionMaster::eventProcess_Message(const FString& Msg, FLOAT MsgLife, TArray<UInteraction*> Interactions)
{
    struct FParms { FString Msg; FLOAT MsgLife; TArray<UInteraction*> Interactions; } Parms = { Msg, MsgLife, Interactions };
    if (UFunction* const Function = ScriptEvent(this, ENGINE_Process_Message))
        ProcessEvent(Function, &Parms);
}

/*-----------------------------------------------------------------------------
    Dispatch.
-----------------------------------------------------------------------------*/

// The viewports whose local lists are offered, in order; none without a client.
static const TArray<UViewport*>* DispatchViewports(UClient* Client)
{
    // This is the client's own array and not a copy, so a handler that opens or closes a viewport
    // changes the list while the dispatch loops are running over it.
    return Client ? &Client->Viewports : nullptr;
}

// The order is global script, global native, then each viewport's local list. The first handler
// that answers non-zero ends the dispatch, and 0 means that nobody took the key.
UBOOL UInteractionMaster::MasterProcessKeyEvent(EInputKey InKey, EInputAction InAction, FLOAT Delta)
{
    // Local copies let one handler's changes reach the next. If the global script turns Key 65
    // into 66 and answers 0, the native handlers and the local lists all see 66.
    BYTE Key = InKey, Action = (BYTE)InAction;
    if (eventProcess_KeyEvent(GlobalInteractions, Key, Action, Delta))
        return 1;
    for (INT i = 0; i < GlobalInteractions.Num(); i++)
    {
        UInteraction* const Interaction = GlobalInteractions(i);
        // The list may hold null entries. bNativeEvents selects the interactions that have C++
        // handlers, and an inactive one gets no keys.
        if (Interaction && Interaction->bNativeEvents && Interaction->bActive && Interaction->NativeKeyEvent(Key, Action, Delta))
            return 1;
    }
    if (const TArray<UViewport*>* const Viewports = DispatchViewports(Client))
        for (INT i = 0; i < Viewports->Num(); i++)
            if (eventProcess_KeyEvent((*Viewports)(i)->LocalInteractions, Key, Action, Delta))
                return 1;
    return 0;
}

UBOOL UInteractionMaster::MasterProcessKeyType(EInputKey InKey, TCHAR Unicode)
{
    BYTE Key = InKey;
    // Script takes the typed character as a string, so it is wrapped once here for all the script
    // calls; native handlers get the character itself.
    const FString Typed = FString::Printf("%c", Unicode);
    if (eventProcess_KeyType(GlobalInteractions, Key, Typed))
        return 1;
    for (INT i = 0; i < GlobalInteractions.Num(); i++)
    {
        UInteraction* const Interaction = GlobalInteractions(i);
        if (Interaction && Interaction->bNativeEvents && Interaction->bActive && Interaction->NativeKeyType(Key, Unicode))
            return 1;
    }
    if (const TArray<UViewport*>* const Viewports = DispatchViewports(Client))
        for (INT i = 0; i < Viewports->Num(); i++)
            if (eventProcess_KeyType((*Viewports)(i)->LocalInteractions, Key, Typed))
                return 1;
    return 0;
}

// A tick has no result to test, so no handler can keep it from the rest.
void UInteractionMaster::MasterProcessTick(FLOAT DeltaTime)
{
    eventProcess_Tick(GlobalInteractions, DeltaTime);
    for (INT i = 0; i < GlobalInteractions.Num(); i++)
    {
        UInteraction* const Interaction = GlobalInteractions(i);
        // bRequiresTick decides here, not bActive, so an inactive interaction can still ask for
        // ticks.
        if (Interaction && Interaction->bNativeEvents && Interaction->bRequiresTick)
            Interaction->NativeTick(DeltaTime);
    }
    if (const TArray<UViewport*>* const Viewports = DispatchViewports(Client))
        for (INT i = 0; i < Viewports->Num(); i++)
            eventProcess_Tick((*Viewports)(i)->LocalInteractions, DeltaTime);
}

// The global interactions draw last, over the players' own.
void UInteractionMaster::MasterProcessPreRender(UCanvas* Canvas)
{
    if (const TArray<UViewport*>* const Viewports = DispatchViewports(Client))
        for (INT i = 0; i < Viewports->Num(); i++)
            eventProcess_PreRender((*Viewports)(i)->LocalInteractions, Canvas);
    for (INT i = 0; i < GlobalInteractions.Num(); i++)
    {
        UInteraction* const Interaction = GlobalInteractions(i);
        // Drawing depends on bVisible alone: an interaction that takes no keys can still be drawn.
        if (Interaction && Interaction->bNativeEvents && Interaction->bVisible)
            Interaction->NativePreRender(Canvas);
    }
    eventProcess_PreRender(GlobalInteractions, Canvas);
}

void UInteractionMaster::MasterProcessPostRender(UCanvas* Canvas)
{
    // Later drawing covers earlier drawing, so this order has to stay the reverse of the key
    // dispatch, where the global interactions come first.
    if (const TArray<UViewport*>* const Viewports = DispatchViewports(Client))
        for (INT i = 0; i < Viewports->Num(); i++)
            eventProcess_PostRender((*Viewports)(i)->LocalInteractions, Canvas);
    for (INT i = 0; i < GlobalInteractions.Num(); i++)
    {
        UInteraction* const Interaction = GlobalInteractions(i);
        if (Interaction && Interaction->bNativeEvents && Interaction->bVisible)
            Interaction->NativePostRender(Canvas);
    }
    // Scripted globals come after the native ones, so their drawing ends up on top of everything
    // else in this pass.
    eventProcess_PostRender(GlobalInteractions, Canvas);
}

void UInteractionMaster::MasterProcessMessage(const FString& Msg, FLOAT MsgLife)
{
    eventProcess_Message(Msg, MsgLife, GlobalInteractions);
    if (const TArray<UViewport*>* const Viewports = DispatchViewports(Client))
        for (INT i = 0; i < Viewports->Num(); i++)
            eventProcess_Message(Msg, MsgLife, (*Viewports)(i)->LocalInteractions);
    for (INT i = 0; i < GlobalInteractions.Num(); i++)
    {
        UInteraction* const Interaction = GlobalInteractions(i);
        // Neither bActive nor bVisible is tested, so hidden and inactive native interactions hear
        // messages too.
        if (Interaction && Interaction->bNativeEvents)
            Interaction->NativeMessage(Msg, MsgLife);
    }
}

UBOOL UInteractionMaster::Exec(const TCHAR* Cmd, FOutputDevice& Ar)
{
    // Commands run on the client's first viewport; without a client or a viewport the answer is 0,
    // as for a command nobody knew.
    return Client && Client->Viewports.Num() ? Client->Viewports(0)->Exec(Cmd, Ar) : 0;
}

void UInteractionMaster::Travel(const FString& URL)
{
    UViewport* const Viewport = Client && Client->Viewports.Num() ? Client->Viewports(0) : nullptr;
    if (!Viewport)
        return;
    // Only records the request on the first viewport; no level is loaded within this call. All
    // three fields are written together so that nothing of an earlier request mixes with the new
    // URL.
    Viewport->TravelURL = URL;
    Viewport->TravelType = TRAVEL_Absolute;
    Viewport->bTravelItems = 0;
}

void UInteractionMaster::execTravel(FFrame& Stack, void* const Result)
{
    // Parameters must be read in their script order, and P_FINISH must step past the end of the
    // list before the work starts.
    P_GET_STR(URL);
    P_FINISH;
    Travel(URL);
}

/*-----------------------------------------------------------------------------
    Interaction natives.
-----------------------------------------------------------------------------*/

IMPLEMENT_CLASS(UBaseGUIController)

enum { CONSOLE_MaxCommand = 1000 };

void UBaseGUIController::eventCloseAll(UBOOL bCancel, UBOOL bForce)
{
    // A true flag is widened to all ones, so whichever bit script tests is set: 1 becomes
    // 0xFFFFFFFF.
    struct FParms { DWORD bCancel; DWORD bForce; } Parms = { bCancel ? ~0u : 0u, bForce ? ~0u : 0u };
    if (UFunction* const Function = ScriptEvent(this, ENGINE_CloseAll))
        ProcessEvent(Function, &Parms);
}

void UInteraction::eventInitialized()
{
    if (UFunction* const Function = ScriptEvent(this, ENGINE_Initialized))
        ProcessEvent(Function, nullptr);
}

void UInteraction::Initialize()
{
    // InitExecution sets up the object's script state, so it has to precede the first event.
    InitExecution();
    eventInitialized();
}

UViewport* UInteraction::ViewViewport() const
{
    // An owner that is null or not a viewport fails the cast, and the master's first viewport
    // stands in. The result is null when there is no master, client or viewport, so callers must
    // test it.
    if (UViewport* const Owner = Cast<UViewport>(ViewportOwner))
        return Owner;
    UClient* const Client = Master ? Master->Client : nullptr;
    return Client && Client->Viewports.Num() ? Client->Viewports(0) : nullptr;
}

UBOOL UInteraction::ConsoleCommand(const FString& Command)
{
    if (!Master)
    {
        GWarn->Log("Attempt to execute a console command through an Interaction that is without a master");
        return 0;
    }
    // Longer commands are cut and still run: of 1200 characters the first 1000 are used.
    const FString Cut = Command.Left(CONSOLE_MaxCommand);
    UViewport* const Output = ViewViewport();
    // Text output goes to this interaction's viewport, while Master->Exec runs the command through
    // the client's first one.
    return Output ? Master->Exec(*Cut, *Output) : 0;
}

// The owner's camera, as its controller's script computes it from the starting values.
static UBOOL OwnerCamera(UViewport* Viewport, const FVector* InLocation, const FRotator* InRotation, AActor*& ViewActor,
                         FVector& Location, FRotator& Rotation)
{
    // On 0 the outputs are left unset, so callers must return before reading them.
    if (!Viewport || !Viewport->Actor)
        return 0;
    Location = InLocation ? *InLocation : Viewport->Actor->Location;
    Rotation = InRotation ? *InRotation : Viewport->Actor->Rotation;
    ViewActor = nullptr;
    Viewport->Actor->eventPlayerCalcView(ViewActor, Location, Rotation);
    return 1;
}

FVector UInteraction::WorldToScreen(const FVector& Location, const FVector* CameraLocation, const FRotator* CameraRotation)
{
    UViewport* const Viewport = ViewViewport();
    AActor* ViewActor;
    FVector Camera;
    FRotator Rotation;
    // Without a player view the answer is the zero vector.
    if (!OwnerCamera(Viewport, CameraLocation, CameraRotation, ViewActor, Camera, Rotation))
        return FVector(0, 0, 0);
    return WorldToCanvas(Viewport, ViewActor, Camera, Rotation, PlayerFovAngle(Viewport->Actor), Location);
}

// Returns a unit direction from the camera through the screen point, not a position in the world.
FVector UInteraction::ScreenToWorld(const FVector& Location, const FVector* CameraLocation, const FRotator* CameraRotation)
{
    UViewport* const Viewport = ViewViewport();
    AActor* ViewActor;
    FVector Camera;
    FRotator Rotation;
    if (!OwnerCamera(Viewport, CameraLocation, CameraRotation, ViewActor, Camera, Rotation))
        return FVector(0, 0, 0);
    const FVector Direction =
        CanvasToWorld(Viewport, ViewActor, Camera, Rotation, PlayerFovAngle(Viewport->Actor), Location) - Camera;
    const FLOAT SizeSquared = Direction.X * Direction.X + Direction.Y * Direction.Y + Direction.Z * Direction.Z;
    // A length below 0.0001, whose square is 1e-8, gives the zero vector, which keeps the division
    // below away from zero.
    if (SizeSquared < 1e-8f)
        return FVector(0, 0, 0);
    // A Direction of (0, 3, 4) has SizeSquared 25 and is scaled by 1/5 to (0, 0.6, 0.8).
    return Direction * (1.0f / appSqrt(SizeSquared));
}

/*-----------------------------------------------------------------------------
    The script natives.
-----------------------------------------------------------------------------*/

// An optional parameter the script left out keeps Value unset; answers whether it was given.
template<class T> static UBOOL GetOptional(FFrame& Stack, T& Value)
{
    // The token must be looked at before Step, which moves Code past it.
    const UBOOL bGiven = *Stack.Code != EX_Nothing;
    // Step runs for an omitted parameter too, since its EX_Nothing token still has to be consumed
    // before the next one is read.
    Stack.Step(Stack.Object, &Value);
    return bGiven;
}

void UInteraction::execInitialize(FFrame& Stack, void* const Result)
{
    P_FINISH;
    Initialize();
}

void UInteraction::execConsoleCommand(FFrame& Stack, void* const Result)
{
    P_GET_STR(Command);
    P_FINISH;
    *(DWORD*)Result = ConsoleCommand(Command);
}

// The projections' common head: the point, then the optional camera.
typedef FVector (UInteraction::*FProjection)(const FVector&, const FVector*, const FRotator*);
static FVector CallProjection(UInteraction* Interaction, FFrame& Stack, FProjection Projection)
{
    P_GET_STRUCT(FVector, Location);
    FVector CameraLocation(0, 0, 0);
    FRotator CameraRotation(0, 0, 0);
    const UBOOL bLocation = GetOptional(Stack, CameraLocation);
    const UBOOL bRotation = GetOptional(Stack, CameraRotation);
    P_FINISH;
    // An omitted value is passed as null, which selects the controller's own location or rotation.
    // A camera given as (0, 0, 0) is a real position and is used as such.
    return (Interaction->*Projection)(Location, bLocation ? &CameraLocation : nullptr, bRotation ? &CameraRotation : nullptr);
}

void UInteraction::execWorldToScreen(FFrame& Stack, void* const Result)
{
    *(FVector*)Result = CallProjection(this, Stack, &UInteraction::WorldToScreen);
}

void UInteraction::execScreenToWorld(FFrame& Stack, void* const Result)
{
    *(FVector*)Result = CallProjection(this, Stack, &UInteraction::ScreenToWorld);
}
