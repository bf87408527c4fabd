/*=============================================================================
    ActorNativesGame.cpp: the natives that bridge script to the engine around
    the actors: console commands, the clipboard, fatal script errors, travel
    and URL options, questions about the level and the engine, kill-message
    text, colour arithmetic and the HUD's lines.
=============================================================================*/
#include "LevelPrivate.h"
#include "Channel.h"
#include "Canvas.h"
#include "TextureClasses.h"
#include "Info.h"
#include "UnEngine.h"
#include "Viewport.h"
#include "UnGame.h"

// Each exec function here is called by the script interpreter: it takes its arguments off Stack in
// the order the script passes them, closes with P_FINISH, and only then acts and writes any answer
// through Result, cast to the script's return type. Natives that need the engine reach it through
// the actor's XLevel, and a null link on the way makes them do nothing or answer empty or zero.
// The URL option natives are stricter and raise a fatal error without a game engine. They share
// its LastURL: execUpdateURL changes the options that execGetUrlOption later reads.
UBOOL GIsPixomatic = 0;

namespace
{

// Longest console command, in characters, that is handed to the engine; a command of 1200
// characters runs as its first 1000.
enum { CONSOLE_MaxCommand = 1000 };

UGameEngine* GameEngineOf(AActor* Actor)
{
    // An actor outside a level gives a null Engine, and Cast turns both null and an engine of
    // another class into null, so callers have one test to make.
    UEngine* const Engine = Actor->XLevel ? Actor->XLevel->Engine : nullptr;
    return Cast<UGameEngine>(Engine);
}

// The travel URL's owner: a missing game engine is fatal, as the script
// cannot go on without its options.
UGameEngine* RequireGameEngine(AActor* Actor)
{
    UEngine* const Engine = Actor->XLevel ? Actor->XLevel->Engine : nullptr;
    UGameEngine* const Game = Cast<UGameEngine>(Engine);
    if (!Game)
        GError->Logf("Cast of %s to %s failed", Engine ? Engine->GetFullName() : "NULL",
                     UGameEngine::StaticClass()->GetName());
    return Game;
}

// The player (viewport or connection) that drives a player controller.
UObject* PlayerOf(AActor* Controller)
{
    // The property is looked up by name in the controller's own class and its value read straight
    // from the object at the property's offset. A class without such a property gives null, the
    // same answer as an unset player.
    UObjectProperty* const Player = FindField<UObjectProperty>(Controller->GetClass(), "Player");
    return Player ? *(UObject**)((BYTE*)Controller + Player->Offset) : nullptr;
}

// Text left of the first Marker, Value, then the text right of it.
FString ReplaceFirst(const FString& Text, const char* Marker, const FString& Value)
{
    // Only the first match is replaced, and a text without the marker comes back unchanged. With
    // "%k shot %o", marker "%k" and value "Ann", At is 0: nothing on the left, then "Ann", then
    // the text from position 2, giving "Ann shot %o".
    const INT At = Text.InStr(Marker);
    if (At < 0)
        return Text;
    return Text.Left(At) + Value + Text.Mid(At + appStrlen(Marker));
}

} // namespace

// Each channel times the factor, truncated, low byte kept; the alpha stays.
FColor ScaleColor(const FColor& C, FLOAT Factor)
{
    // The mask wraps a product above 255 instead of clamping it: 200 times 2 is 400, which is
    // stored as 144. Fractions are dropped, so 255 times 0.5 gives 127.
    const auto Channel = [Factor](BYTE V) { return (BYTE)(appTrunc(V * Factor) & 0xFF); };
    return FColor(Channel(C.R), Channel(C.G), Channel(C.B), C.A);
}

/*-----------------------------------------------------------------------------
    AActor.
-----------------------------------------------------------------------------*/

void AActor::execConsoleCommand(FFrame& Stack, void* const Result)
{
    P_GET_STR(Command);
    P_GET_UBOOL(bWriteToLog);
    // The arguments are consumed before any test can return, because the interpreter resumes from
    // wherever Stack was left.
    P_FINISH;
    if (Command.Len() > CONSOLE_MaxCommand)
        Command = Command.Left(CONSOLE_MaxCommand);
    UEngine* const Engine = XLevel ? XLevel->Engine : nullptr;
    // With bWriteToLog the command's output goes to the log as it is produced, and the script gets
    // an empty string rather than a copy.
    if (bWriteToLog)
    {
        if (Engine)
            Engine->Exec(*Command, *GLog);
        *(FString*)Result = FString();
        return;
    }
    // Otherwise the output is gathered in a string device and becomes the result. Without an
    // engine the device stays empty, and so does the result.
    FStringOutputDevice Out;
    if (Engine)
        Engine->Exec(*Command, Out);
    *(FString*)Result = *Out;
}

void AActor::execCopyObjectToClipboard(FFrame& Stack, void* const Result)
{
    P_GET_OBJECT(UObject, Obj);
    P_FINISH;
    if (!Obj)
        return;
    FStringOutputDevice Out;
    UClass* const Class = Obj->GetClass();
    if (AActor* const Actor = Cast<AActor>(Obj))
    {
        // What ties the actor to this level is not exported.
        ALevelInfo* const SavedLevel = Actor->Level;
        APhysicsVolume* const SavedVolume = Actor->PhysicsVolume;
        const FPointRegion SavedRegion = Actor->Region;
        const UBOOL bSavedInit = Actor->bScriptInitialized;
        // The live actor is changed for the length of the export, because ExportProperties reads
        // the values straight from its memory.
        Actor->Level = nullptr;
        Actor->PhysicsVolume = nullptr;
        Actor->Region = FPointRegion{ nullptr, 0, 0 };
        Actor->bScriptInitialized = 0;
        Out.Logf("Begin Map\r\nBegin Actor Class=%s Name=%s\r\n", Class->GetName(), Actor->GetName());
        UObject::ExportProperties(Out, Class, (BYTE*)Actor, 3, Class, (BYTE*)Class->GetDefaultObject());
        Out.Logf("End Actor\r\nBegin Surface\r\nEnd Surface\r\nEnd Map\r\n");
        // Everything cleared above must be put back before returning, since this actor is still in
        // play and would otherwise have lost its level, volume and zone.
        Actor->Level = SavedLevel;
        Actor->PhysicsVolume = SavedVolume;
        Actor->Region = SavedRegion;
        Actor->bScriptInitialized = bSavedInit;
    }
    else
    {
        Out.Logf("Begin Object Class=%s Name=%s\r\n", Class->GetName(), Obj->GetName());
        UObject::ExportProperties(Out, Class, (BYTE*)Obj, 3, Class, (BYTE*)Class->GetDefaultObject());
        Out.Logf("End Object\r\n");
    }
    appClipboardCopy(*Out);
}

void AActor::execError(FFrame& Stack, void* const Result)
{
    P_GET_STR(S);
    P_FINISH;
    // The message is passed as an argument to "%s" and not as the format, so percent signs in it
    // are printed as they stand.
    Stack.Logf("%s", *S);
    // Destruction comes last, after the message is logged, and nothing touches the actor
    // afterwards.
    if (XLevel)
        XLevel->DestroyActor(this, 0);
}

// The master map that packages may still join: a server's, while its game
// initialises (clients learn the map when they join, so it is fixed after).
static UPackageMap* OpenMasterMap(ULevel* Level)
{
    // Each link is tested before the next is followed; a level without a net driver, as in a game
    // with no networking, has no map to add to.
    if (!Level || !Level->NetDriver || !Level->NetDriver->MasterMap)
        return nullptr;
    ALevelInfo* const Info = Level->GetLevelInfo();
    // A set bScriptInitialized on the game closes the map, so additions have to come from script
    // that runs before that flag is raised.
    if (!Info || !Info->Game || Info->Game->bScriptInitialized)
        return nullptr;
    if (Info->NetMode != NM_DedicatedServer && Info->NetMode != NM_ListenServer)
        return nullptr;
    return Level->NetDriver->MasterMap;
}

void AActor::execAddToPackageMap(FFrame& Stack, void* const Result)
{
    P_GET_STR_OPTX(PackageName, "");
    P_FINISH;
    UPackageMap* const Map = OpenMasterMap(XLevel);
    if (!Map)
        return;
    // An omitted or empty name means the package that this actor's own class was loaded from. A
    // class that has no linker adds nothing.
    if (appStricmp(*PackageName, "") == 0)
    {
        if (ULinkerLoad* const Linker = GetClass()->GetLinker())
        {
            // Compute follows AddLinker so that the map's totals take in the package just added.
            Map->AddLinker(Linker);
            Map->Compute();
        }
        return;
    }
    // BeginLoad and EndLoad must stay paired. The block between them has no return, so a package
    // that yields no linker still reaches EndLoad.
    UObject::BeginLoad();
    if (ULinkerLoad* const Linker = UObject::GetPackageLinker(nullptr, *PackageName, LoadFlags_NoWarning, nullptr,
                                                              nullptr))
    {
        Map->AddLinker(Linker);
        Map->Compute();
    }
    UObject::EndLoad();
}

void AActor::execUpdateURL(FFrame& Stack, void* const Result)
{
    P_GET_STR(NewOption);
    P_GET_STR(NewValue);
    P_GET_UBOOL(bSaveAsDefault);
    P_FINISH;
    UGameEngine* const Game = RequireGameEngine(this);
    if (!Game)
        return;
    // An empty value adds nothing, leaving whatever LastURL already holds for that option.
    // Otherwise "Name" and "Ann" are added as "Name=Ann".
    if (appStricmp(*NewValue, ""))
        Game->LastURL.AddOption(*(NewOption + "=" + NewValue));
    // Saving comes after AddOption so that the new value is the one written. It does not depend on
    // the test above: with an empty value, the option is saved as LastURL has it.
    if (bSaveAsDefault)
        Game->LastURL.SaveURLConfig("DefaultPlayer", *NewOption, "User");
}

void AActor::execGetUrlOption(FFrame& Stack, void* const Result)
{
    P_GET_STR(Option);
    P_FINISH;
    // The equals sign is appended to the name below so that the whole key has to match: asking for
    // "Team" looks for "Team=" and is not answered by "TeamName=Red". An option that is absent
    // gives an empty string.
    UGameEngine* const Game = RequireGameEngine(this);
    if (Game)
        *(FString*)Result = Game->LastURL.GetOption(*(Option + "="), "");
}

void AActor::execMultiply_ColorFloat(FFrame& Stack, void* const Result)
{
    P_GET_STRUCT(FColor, A);
    P_GET_FLOAT(B);
    P_FINISH;
    *(FColor*)Result = ScaleColor(A, B);
}

// The same product as execMultiply_ColorFloat, but the float is read first because it is the left
// operand in script; the two are swapped again when passed to ScaleColor.
void AActor::execMultiply_FloatColor(FFrame& Stack, void* const Result)
{
    P_GET_FLOAT(A);
    P_GET_STRUCT(FColor, B);
    P_FINISH;
    *(FColor*)Result = ScaleColor(B, A);
}

// Channels wrap rather than saturate: 200 plus 100 is 300, stored as 44. The alpha is the left
// operand's, and B's is ignored.
void AActor::execAdd_ColorColor(FFrame& Stack, void* const Result)
{
    P_GET_STRUCT(FColor, A);
    P_GET_STRUCT(FColor, B);
    P_FINISH;
    *(FColor*)Result = FColor((BYTE)(A.R + B.R), (BYTE)(A.G + B.G), (BYTE)(A.B + B.B), A.A);
}

// Differences below zero wrap too: 10 minus 20 is stored as 246. The alpha again comes from the
// left operand.
void AActor::execSubtract_ColorColor(FFrame& Stack, void* const Result)
{
    P_GET_STRUCT(FColor, A);
    P_GET_STRUCT(FColor, B);
    P_FINISH;
    *(FColor*)Result = FColor((BYTE)(A.R - B.R), (BYTE)(A.G - B.G), (BYTE)(A.B - B.B), A.A);
}

/*-----------------------------------------------------------------------------
    APlayerController.
-----------------------------------------------------------------------------*/

void APlayerController::execClientTravel(FFrame& Stack, void* const Result)
{
    P_GET_STR(URL);
    P_GET_BYTE(TravelType);
    P_GET_UBOOL(bItems);
    P_FINISH;
    // Without a player there is nobody to send, so the call ends before the script event is
    // raised.
    UObject* const Player = PlayerOf(this);
    if (!Player)
        return;
    // The event is sent first, giving script its chance to react before the engine is told of the
    // travel.
    SendEvent(ENGINE_PreClientTravel, (void*)nullptr, 0);
    if (XLevel && XLevel->Engine)
        XLevel->Engine->SetClientTravel((UPlayer*)Player, *URL, bItems, (ETravelType)TravelType);
}

// No network connections on this console: no addresses.
void APlayerController::execGetPlayerNetworkAddress(FFrame& Stack, void* const Result)
{
    P_FINISH;
    *(FString*)Result = FString();
}

void APlayerController::execGetServerNetworkAddress(FFrame& Stack, void* const Result)
{
    P_FINISH;
    *(FString*)Result = FString();
}

void APlayerController::execCopyToClipboard(FFrame& Stack, void* const Result)
{
    P_GET_STR(Text);
    P_FINISH;
    appClipboardCopy(*Text);
}

void APlayerController::execPasteFromClipboard(FFrame& Stack, void* const Result)
{
    P_FINISH;
    *(FString*)Result = appClipboardPaste();
}

void APlayerController::execGetURLProtocol(FFrame& Stack, void* const Result)
{
    P_FINISH;
    *(FString*)Result = FURL::DefaultProtocol;
}

/*-----------------------------------------------------------------------------
    ALevelInfo.
-----------------------------------------------------------------------------*/

void ALevelInfo::execDetailChange(FFrame& Stack, void* const Result)
{
    P_GET_BYTE(NewDetailMode);
    P_FINISH;
    if (XLevel)
        XLevel->DetailChange(NewDetailMode);
}

void ALevelInfo::execUpdateDistanceFogLOD(FFrame& Stack, void* const Result)
{
    P_GET_FLOAT(DistanceFogLOD);
    P_FINISH;
    UpdateDistanceFogLOD(DistanceFogLOD);
}

// Reads every mip's texels now rather than on first use.
void ALevelInfo::execForceLoadTexture(FFrame& Stack, void* const Result)
{
    P_GET_OBJECT(UTexture, Texture);
    P_FINISH;
    if (Texture)
        Texture->ForceLoad();
}

void ALevelInfo::execGetLocalURL(FFrame& Stack, void* const Result)
{
    P_FINISH;
    *(FString*)Result = XLevel ? XLevel->URL.String(0, 0) : FString();
}

// Joins host and port of the level's URL, so host "box" and port 7777 read "box:7777". The port is
// included whatever its value.
void ALevelInfo::execGetAddressURL(FFrame& Stack, void* const Result)
{
    P_FINISH;
    *(FString*)Result = XLevel ? FString::Printf("%s:%i", *XLevel->URL.Host, XLevel->URL.Port) : FString();
}

void ALevelInfo::execIsDemoBuild(FFrame& Stack, void* const Result)
{
    // Script bools are returned in a full DWORD, so the natives that answer yes or no write all 32
    // bits and not a single byte.
    P_FINISH;
    *(DWORD*)Result = 0;
}

void ALevelInfo::execIsSoftwareRendering(FFrame& Stack, void* const Result)
{
    P_FINISH;
    *(DWORD*)Result = GIsPixomatic != 0;
}

// The comparison is between the engine's current level and its entry level; this actor's own level
// serves only to find the engine.
void ALevelInfo::execIsEntry(FFrame& Stack, void* const Result)
{
    P_FINISH;
    UGameEngine* const Game = GameEngineOf(this);
    *(DWORD*)Result = Game && Game->GLevel == Game->GEntry;
}

void ALevelInfo::execIsPendingConnection(FFrame& Stack, void* const Result)
{
    P_FINISH;
    UGameEngine* const Game = GameEngineOf(this);
    *(DWORD*)Result = Game && Game->GPendingLevel;
}

void ALevelInfo::execGetPhysicsVolume(FFrame& Stack, void* const Result)
{
    P_GET_STRUCT(FVector, Loc);
    P_FINISH;
    *(APhysicsVolume**)Result = GetPhysicsVolume(Loc, nullptr, 0);
}

/*-----------------------------------------------------------------------------
    AGameInfo.
-----------------------------------------------------------------------------*/

void AGameInfo::execGetNetworkNumber(FFrame& Stack, void* const Result)
{
    P_FINISH;
    *(FString*)Result = FString();
}

// The killer's name goes in first, and the search for "%o" then runs over that result. Each marker
// is replaced once, and a message lacking one of them simply leaves that name out.
void AGameInfo::execParseKillMessage(FFrame& Stack, void* const Result)
{
    P_GET_STR(KillerName);
    P_GET_STR(VictimName);
    P_GET_STR(KillMessage);
    P_FINISH;
    *(FString*)Result = ReplaceFirst(ReplaceFirst(KillMessage, "%k", KillerName), "%o", VictimName);
}

void AGameInfo::execLoadSRGrammar(FFrame& Stack, void* const Result)
{
    P_GET_STR(Grammar);
    P_FINISH;
    UEngine* const Engine = XLevel ? XLevel->Engine : nullptr;
    // The count is checked before element 0 is taken. Only the first viewport receives the
    // grammar.
    if (Engine && Engine->Client && Engine->Client->Viewports.Num())
        Engine->Client->Viewports(0)->LoadSRGrammar(0, Grammar);
}

/*-----------------------------------------------------------------------------
    AHUD: lines drawn at once, through a batcher of their own on the
    viewport of the HUD's local player.
-----------------------------------------------------------------------------*/

// The viewport of the HUD's player; null for a player behind a connection.
static UViewport* HUDViewport(AHUD* HUD)
{
    UPlayer* const Player = HUD->PlayerOwner ? HUD->PlayerOwner->Player : nullptr;
    // The class is tested before the cast because a player may also be a network connection, which
    // has no render interface to draw with.
    return Player && Player->IsA(UViewport::StaticClass()) ? (UViewport*)Player : nullptr;
}

void AHUD::execDraw3DLine(FFrame& Stack, void* const Result)
{
    P_GET_STRUCT(FVector, Start);
    P_GET_STRUCT(FVector, End);
    P_GET_STRUCT(FColor, LineColor);
    P_FINISH;
    UViewport* const Viewport = HUDViewport(this);
    // RI is what the batcher draws through, so without one the line is dropped rather than kept
    // for later.
    if (!Viewport || !Viewport->RI)
        return;
    FLineBatcher Lines(Viewport->RI, 1);
    Lines.DrawLine(Start, End, LineColor);
}

void AHUD::execDrawCanvasLine(FFrame& Stack, void* const Result)
{
    P_GET_FLOAT(X1);
    P_GET_FLOAT(Y1);
    P_GET_FLOAT(X2);
    P_GET_FLOAT(Y2);
    P_GET_STRUCT(FColor, LineColor);
    P_FINISH;
    UViewport* const Viewport = HUDViewport(this);
    if (!Viewport || !Viewport->RI)
        return;
    // The canvas helper is built for this one line on the viewport's own render target, unlike
    // execStaticDrawCanvasLine, which reuses the helper of the canvas it is given.
    FCanvasUtil Canvas(&Viewport->RenderTarget, Viewport->RI);
    Canvas.DrawLine(X1, Y1, X2, Y2, LineColor);
}

void AHUD::execStaticDrawCanvasLine(FFrame& Stack, void* const Result)
{
    P_GET_OBJECT(UCanvas, C);
    P_GET_FLOAT(X1);
    P_GET_FLOAT(Y1);
    P_GET_FLOAT(X2);
    P_GET_FLOAT(Y2);
    P_GET_STRUCT(FColor, LineColor);
    P_FINISH;
    // The line goes to the canvas passed by the caller, so no HUD owner or viewport is consulted.
    // A null canvas, or one without a helper, draws nothing.
    if (C && C->pCanvasUtil)
        C->pCanvasUtil->DrawLine(X1, Y1, X2, Y2, LineColor);
}
