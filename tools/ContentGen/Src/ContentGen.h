/*=============================================================================
    ContentGen.h: the built-in content the program boots from.

    The generator writes a disc directory: System/gcngame.ini and
    System/gcnuser.ini, the default-language texts of the engine's
    messages (System/Core.int, System/Engine.int), one script package per package of native classes
    (System/<Package>.qgx: each class with its properties and defaults),
    the UI ini System/Tuffa.ini with its menu packages in tuffa/ and their
    textures in Textures/,
    the start-up screens' pictures legal.tpl and straps/strap_43.<lang>.tpl,
    and the maps Maps/Entry.qnr, Maps/testleve2.qnr, Maps/MenuOut.qnr (the
    front end's), Maps/K00TutoLook.qnr (the level a new game starts
    on) and the split-screen map Maps/M02Multi.qnr, each a level, its level info and a few actors. Packages are written by the engine's own
    package saver.

    The classes come from the program's native class registration, so a
    class registered there appears in its package without a change here.
    The output is the same, byte for byte, on every run: each package's
    GUID is derived from its name, and nothing records a time.

    The generator runs the object system of its own process: call
    StartContentObjectSystem once, then WriteContent. Fatal errors end the
    process with status 1.
=============================================================================*/
#pragma once

#include "Core.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

// The map and save-game extensions the ini names (without the dot).
extern const char* const ContentMapExt;         // "qnr"
extern const char* const ContentSaveExt;        // "qsa"

// The editor id of the looping wind in the test level's ambience bank: the
// bank writes it and the map's music manager plays it.
constexpr DWORD ContentAmbienceEventId = 0x300;
// The editor id of the hum of the test level's light in its own bank set:
// two seconds of a 1 kHz tone, played as the light's ambient sound.
constexpr DWORD ContentHumEventId = 0x101;
// The player's gunshot and sword swish, and how many 32 kHz frames each
// lasts. Every event of the bank has an editor id of its own.
constexpr DWORD ContentShotEventId = 0x102;
constexpr DWORD ContentSlashEventId = 0x103;
constexpr DWORD ContentShotFrames = 4800;
constexpr DWORD ContentSlashFrames = 6400;
constexpr DWORD ContentHumHz = 1000;
// The editor id of a player's footstep, in the same bank (an id of its own:
// one shared with the shot played the step for every shot): a short burst
// of a 2 kHz tone (a pitch the hum's odd harmonics and the low wind lack),
// played on each step of a walking player's pawn.
constexpr DWORD ContentStepEventId = 0x104;
// The animation stage's speaker's hum: the light's hum as a dynamic event,
// whose volume the engine keeps updating, so that a fade-in reaches it.
constexpr DWORD ContentStageHumEventId = 0x105;
constexpr DWORD ContentStepHz = 2000;
// The step's event plays it a quarter higher: heard at 2.5 kHz (a pitch the
// hum's odd harmonics lack too), 64 ms long.
constexpr FLOAT ContentStepPitch = 1.25f;
// The same step as a sound in the world: heard from where its actor stands,
// its level falling 6 dB a doubling of the distance from ContentChimeNear
// world units on, and panned to the side it stands on.
constexpr DWORD ContentChimeEventId = 0x106;
constexpr FLOAT ContentChimeNear = 100.0f;
// Seconds between a walking player's steps.
constexpr FLOAT ContentStepSeconds = 0.35f;

// One package file the generator wrote: its package name and its path
// relative to the disc's System folder.
struct FContentFile
{
    std::string Package;
    std::string Path;
};

// The file manager over a host directory laid out as a disc: its default
// directory is Root/System, so "../Maps/x" lands in Root/Maps.
FFileManager* NewDiscWriterFiles(const std::string& Root);

// The ini texts, CR-LF lines.
std::string GameIniText();
std::string UserIniText();
// The content cache's record lines of the built-in maps.
std::string CacheRecordsText();

// The default-language localisation files of Core and Engine, CR-LF lines.
std::string CoreLocalisationText();
std::string EngineLocalisationText();

// A GUID for a saved package, derived from its name alone.
FGuid ContentPackageGuid(const UObject* Package);

// Starts the Core over Files with Malloc (null: the C heap's), logging to
// standard output with bVerbose, and registers every native class of the
// program. No package search paths are set: nothing is read from a disc.
void StartContentObjectSystem(FFileManager* Files, UBOOL bVerbose, FMalloc* Malloc = nullptr);

// How many errors the engine reported while the content was made (a
// property text naming a member its struct lacks, a class default no
// property takes, ...): content made with
// one is not what its code says, so the program fails on any.
INT ContentErrorCount();
// With it set, each map check reported while the content is made (an
// actor's own, a map's path review) goes to standard output as "Map check
// of <Map>: <error|warning|note> <Actor> at (x, y, z): <message>".
void SetContentMapChecks(UBOOL bMapChecks);

// The defaults a class's script would give (ScriptDefaults.inl), set on the
// registered classes; WriteContent does it first.
void SetScriptDefaults();

// The packages of native classes, in registration order of their first class.
std::vector<UPackage*> ScriptPackagesToWrite();

// Whether the class's own properties describe its whole native layout, so
// that it can be written and loaded over the registered class.
UBOOL ContentClassLayoutIsDescribed(UClass* Class);

// Writes one script package as "../System/<Name>.qgx"; 0 on failure.
UBOOL WriteScriptPackage(UPackage* Package, std::vector<FContentFile>& Written);

// Writes the character's skeletal mesh ("../System/NpcMale.qgx") and the
// four shared animation sets, each in its own package; 0 on failure. The
// mesh stays in memory for the maps to refer to.
UBOOL WriteMeshData(std::vector<FContentFile>& Written);
class USkeletalMesh;
// A skeletal mesh of plain triangles, each corner following one bone, the
// bones in the reference pose at their offsets from their parents (the
// root its own parent), skinned in one colour.
struct FSkeletalMeshShape
{
    struct FBone { const char* Name; FVector Offset; INT Parent; };
    struct FCorner { FVector At; INT Bone; };
    std::vector<FBone> Bones;
    std::vector<FCorner> Corners;
    std::vector<std::array<WORD, 3>> Triangles;
};
USkeletalMesh* BuildSkeletalMesh(UPackage* Package, const char* Name, const FSkeletalMeshShape& Shape,
                                 const char* SkinName, FColor SkinColour);
// The console draws a skeletal model's sections as triangle strips: the
// faces the mesh tools list become one strip a section, each face joined to
// the one before by degenerate triangles that keep its winding, its
// primitives counted in the section's TotalFaces; the indices are padded to
// three a primitive, the length a loaded section is checked against.
struct FStaticLODModel;
void StripSkeletalSections(FStaticLODModel& Model);
// The character's shape: a pyramid of four corners standing on its root,
// 64 high, its base corners on the "Pelvis", its apex on the "Head".
FSkeletalMeshShape CharacterShape();
// Saves Package with Asset as "../System/<Package>.qgx" and notes it in Written.
UBOOL SaveContentAsset(UPackage* Package, UObject* Asset, std::vector<FContentFile>& Written);

// The maps written, in order: "Entry", the start map "testleve2", the
// front end's "MenuOut", the tutorial level "K00TutoLook", the
// split-screen map ContentMultiplayerMap, "M02Multi", and the pawn yard
// ContentPawnYardMap, "PawnYard", where pawns swim, fly, crawl, hover,
// climb, ride a lift and drive, and the physics yard ContentPhysicsYardMap,
// "PhysicsYard", where soft bodies hang and the kit is tuned from the console;
// then the animation stage "AnimStage".
inline constexpr const char* ContentMaps[] = { "Entry", "testleve2", "MenuOut", "K00TutoLook", "M02Multi",
                                               "PawnYard", "PhysicsYard", "AnimStage" };
// The chapters of the campaign table (ChapterMaps.cpp): whether a map is
// one (the tutorial "K00TutoLook" among them), the chapters' maps besides
// the tutorial in the table's order, each written as a played level, and
// the objective WriteMap gives a chapter's level; 0 on failure.
class ULevel;
class UPackage;
UBOOL IsChapterMap(const char* Name);
std::vector<const char*> ContentChapterMaps();
UBOOL AddChapterObjective(UPackage* Package, ULevel* Level, const char* Name);
extern const char* const ContentMultiplayerMap;
extern const char* const ContentPawnYardMap;
// Builds the named map (a level with its level info and actors) and writes
// it as "../Maps/<Name>.qnr"; 0 on failure.
UBOOL WriteMap(const char* Name, std::vector<FContentFile>& Written);

class AActor;
class ULevel;
class UObject;
class UPackage;
// An actor of the named class placed in Level at Location, its properties
// set from "Name=Value|..." pairs as the map table's are; null (and a
// warning) when the class or a property is not there.
AActor* PlaceContentActor(ULevel* Level, const char* Class, const FVector& Location, const char* Properties);
// Object's properties set from "Name=Value|..." pairs; 0 (and a warning) when one cannot be.
UBOOL SetContentProperties(UObject* Object, const char* Properties);
// The start map's gallery of materials and sprites, in its west half
// (Gallery.cpp); with the gallery view set, its player start looks at it.
UBOOL AddGallery(UPackage* Package, ULevel* Level);
void SetContentGalleryView(UBOOL bGalleryView);
// With the gallery's screen effects set, the west half's zone glows and
// shines god rays and an actor bends and blurs the view (Gallery.cpp).
void SetContentGalleryEffects(UBOOL bEffects);
// The script classes of those effects: the actor and the zone info.
void MakeGalleryEffectsClass();
// The gallery's script class (its shadow projector's), made with the client's scripts.
void MakeGalleryShadowClass();
// The gallery's dancing statue's script class, made with them too.
void MakeGalleryDancerClass();
// The gallery's dancing statue's mesh and its animation set, saved in a package of their own.
UBOOL WriteGalleryDancer(std::vector<FContentFile>& Written);
// The map "RenderRoom" (RenderRoom.cpp): three zones behind a portal, a
// mirror, a fogged zone under a sky, a box, a sign whose script draws on
// the canvas, moving and corona lights, translucent sprites and projectors, each
// show piece tagged "Shown"; a bare room keeps them undrawn. Its script
// classes are made with the client's.
extern const char* const ContentRenderRoomMap;
void SetContentBareRenderRoom(UBOOL bBare);
// The room lit by its lamp alone: a floor of one colour, the other lights
// dark, no lens, the player looking along the line under the lamp.
void SetContentLampRenderRoom(UBOOL bLamp);
// The room of its west floor alone, unlit: a BSP of one node.
void SetContentFloorRenderRoom(UBOOL bFloor);
void MakeRenderRoomScripts();
UBOOL WriteRenderRoom(std::vector<FContentFile>& Written);
// The start map's texture streaming (StreamingFiles.cpp): with it set, the
// disc holds the map's streaming description and data, two places of two
// merged zones each along the client's walk; its writer prints each
// streamed texture's first bytes ("Streamed <path>: mip 0 starts <hex>").
void SetContentStreamedStartMap(UBOOL bStreamed);
UBOOL WriteStartMapStreaming(std::vector<FContentFile>& Written);
// Actors of the start map, by name, that the maps written from now on keep
// but do not draw: a light loses its corona, a projector its texture, any
// other actor its draw type. They still tick, move and collide, so a run
// on such a disc shows the room behind them. WriteMap fails when a name is
// not among the start map's actors.
void SetContentUndrawnActors(const std::vector<std::string>& Names);
class UMaterial;
// The start map's surfaces: a two-texture shader whose diffuse is a checker
// bitmap panning along X, with a stripe texture as its detail, made in Outer.
UMaterial* MakeRoomMaterial(UObject* Outer);
// A 16 x 16 RGBA8 texture of two colours in cells of Cell x 16 texels
// (stripes) or Cell x Cell (a checker), stored in the GPU's layout.
class UTexture;
UTexture* MakeCellTexture(UObject* Outer, const char* Name, FColor A, FColor B, INT Cell, UBOOL bChecker);
// A Size x Size RGBA8 texture (a power of two from 4), each texel Texel of
// its column and row, stored in the GPU's layout.
UTexture* MakePaintedTexture(UObject* Outer, const char* Name, INT Size, FColor (*Texel)(INT X, INT Y, INT Size));
// The canvas's stock fonts and its fallback font in the engine's package (StockFonts.cpp).
UBOOL MakeStockFonts();
// The console's ROM font at 1/Shrink of its size: the glyph of every
// character up to 0x7E on one page of square cells (none below 0x20), and
// that page, Size texels square, white, opaque where a glyph has ink and
// clear elsewhere. The small stock fonts' page is FONT_SmallPage square, at half size.
enum { FONT_SmallPage = 128 };
struct FFontCharacter;
UBOOL RomFontGlyphs(INT Shrink, TArray<FFontCharacter>& Glyphs);
UTexture* BakeRomFontPage(UObject* Outer, const char* Name, INT Shrink, INT Size, TArray<FFontCharacter>& Glyphs);

class UStaticMesh;
// The start map's static mesh "CrateBox", made in Outer: a box 100 units a
// side drawn with Material, with its collision tree and a physics box for
// rigid bodies; null on failure.
UStaticMesh* MakeCrateMesh(UObject* Outer, UMaterial* Material);
class UVertMesh;
// The start map's vertex-animated mesh "FlagMesh", made in Outer: a flag
// 64 units wide and high on a pole along Z, its free edge FlagSwing units
// along Y in its second frame, drawn with Material, with one looping
// sequence "Wave" of its two frames at FlagWaveRate frames a second;
// null on failure.
constexpr INT FlagSwing = 32;
constexpr FLOAT FlagWaveRate = 1.5f;
UVertMesh* MakeFlagMesh(UObject* Outer, UMaterial* Material);
// The start map's flag actor class, "WavingFlag" in the game's package: a
// decoration that loops its mesh's "Wave" once play begins.
extern const char* const ContentFlagClass;
// The start map's AI controller class, "RouteWalker" in the game's package:
// it walks its pawn over the navigation network to its TargetActor, first
// to the trigger of any shut door on its route, and takes the player it
// sees for its enemy and what it hears for its look-at target.
extern const char* const ContentRouteWalkerClass;
// The pawn yard's scout, "YardScout" in the game's package: an AI controller
// that walks its pawn to a place, to a point picked at random and along a
// route toward a place, then asks its reach and sight questions
// (YardScripts.cpp). MakeYardScout makes the class with the client scripts.
extern const char* const ContentYardScoutClass;
void MakeYardScout();
// The pawn yard's network links (NetLinkScripts.cpp): a TCP link probe, a
// UDP link probe, a LAN server browser and a master-server uplink, made by
// MakeYardNetLinks with the client scripts.
extern const char* const ContentYardLinkProbeClass;
extern const char* const ContentYardUdpProbeClass;
extern const char* const ContentYardBrowserClass;
extern const char* const ContentYardUplinkClass;
void MakeYardNetLinks();
// The pawn yard's abacus: its state code reckons with the script machine's operators and natives (AbacusScripts.cpp).
void MakeYardAbacus();
// Pawn.PhysicsVolumeChange: a pawn entering water swims, one entering a
// ladder's volume climbs it (YardScripts.cpp).
void MakePawnVolumeChange();
// The pawn yard's crate, "YardCrate" in the game's package: a rigid crate of
// the kit that makes itself 2 heavy, sets its damping and impact threshold,
// reads them back and throws itself up spinning when play begins.
extern const char* const ContentYardCrateClass;
void MakeYardCrate();
// The physics yard's map and its keeper, "PhysicsKeeper" in the game's
// package: an info actor that types the kit's console commands, traces the
// yard's soft bodies and its dummy, dresses the dummy in its cloth and
// shoots it down into a ragdoll (PhysicsYard.cpp). MakePhysicsKeeper makes
// the class with the client scripts; AddPhysicsYard places the map's actors.
extern const char* const ContentPhysicsYardMap;
extern const char* const ContentPhysicsKeeperClass;
void MakePhysicsKeeper();
class ULevel;
class UPackage;
UBOOL AddPhysicsYard(UPackage* Package, ULevel* Level);
// The physics yard's developer, "PhysicsDeveloper" in the game's package:
// an info actor that types a developer's console commands while the yard
// plays, its answers in the log (PhysicsDeveloper.cpp); AddPhysicsDeveloper
// places it in the yard.
extern const char* const ContentPhysicsDeveloperClass;
void MakePhysicsDeveloper();
UBOOL AddPhysicsDeveloper(ULevel* Level);
// The pawn yard's seeker, "YardSeeker" in the game's package: an AI
// controller that takes the pawn ahead of it for its enemy, asks its routes,
// walks watching it, crouches and goes to the nearest path node
// (YardScripts.cpp); MakeYardScout makes it too.
extern const char* const ContentYardSeekerClass;
void MakeYardSeeker();
// The pawn yard's pickup, "YardPickup": it registers itself with the
// network when play begins and takes itself off again (YardScripts.cpp);
// MakeYardScout makes it too.
extern const char* const ContentYardPickupClass;
void MakeYardPickup();
// The pawn yard's car, "YardCar": a vehicle that its script drives from its
// driving inputs, speeding up by its throttle and turning by its steering
// as it goes (YardScripts.cpp); MakeYardScout makes it too.
extern const char* const ContentYardCarClass;
void MakeYardCar();
// The pawn yard's hearing across its zones (YardScripts.cpp): "YardDrummer",
// a pawn that makes a noise every half second; "YardGate", a mover shut for
// two seconds and open after; "YardListener", an AI controller that takes
// what it hears for its look-at target. MakeYardScout makes them too.
extern const char* const ContentYardDrummerClass;
extern const char* const ContentYardGateClass;
extern const char* const ContentYardListenerClass;
// The pawn yard's watcher, "YardWatcher": an AI controller that asks which
// of the two pawns tagged WatchAhead and WatchBeside its pawn's narrow cone
// takes in, and switches on wide values (YardScripts.cpp); MakeYardScout
// makes it too.
extern const char* const ContentYardWatcherClass;
extern const char* const ContentYardAbacusClass;
void MakeYardWatcher();
void MakeYardHearing();
// The game's zone info class that declares the zone's full-screen effects.
extern const char* const ContentScreenZoneClass;
class UConvexVolume;
// A box of half size Half about its origin, made in Outer: six faces wound
// counter-clockwise seen from outside, and twelve edges, each naming its
// two faces and where it starts in each (the other face runs it backwards).
UConvexVolume* MakeBoxVolume(UObject* Outer, const FVector& Half);

// Writes Bytes as a file at Path (relative to System); 0 on failure.
UBOOL WriteContentBytes(const std::string& Path, const std::string& Bytes);

// The audio device's data: Sound.ini (CR-LF lines), and the audio project
// and its bank as paths relative to System with their bytes.
std::string SoundIniText();
std::vector<std::pair<std::string, std::string>> SoundDataFiles();
// Writes Sound.ini and the audio project with its bank; 0 on failure.
UBOOL WriteSoundData(std::vector<FContentFile>& Written);

// The UI ini "Tuffa.ini" (CR-LF lines) and the UI packages of the menu
// sets with the menu font as paths relative to System with their bytes:
// the front end's pages (title, profiles, keyboard, main menu, new game)
// with their message box, the in-game HUD page with the pause pages, and
// the split-screen HUD pages with the scoreboards.
std::string TuffaIniText();
std::vector<std::pair<std::string, std::string>> MenuPackageFiles();
// The menu font's size in display units (texts drawn at it show the font's
// own pixels; headings and the name typed are drawn twice as high), and the
// colours the main page's backdrop, button and title are drawn in.
constexpr int MENU_FontSize = 14, MENU_HeadingSize = 2 * MENU_FontSize;
// Where the front end's and the pause's controls stand (top left corners,
// in the units of the 640 x 480 pages), for whoever points at them: the
// pages' 200 x 60 button and the keyboard's validate button below it; the
// keyboard's 26 letter keys in rows of 13, its case key and its delete key
// (of the slots' size) under them on the left and on the right; the act
// pages' chapter buttons, one under the other; the new-game and load pages'
// three slot buttons and the zone they are dropped on (the chapter buttons
// and the zone are centred across the page: the pointer a level starts
// with turns its player by how far it is off the middle); the box's save, continue and
// cancel buttons side by side, and a notice's OK in the middle; the pause page's quit button and the
// confirmation's yes and no. The title page leaves for the profiles at
// frame MENU_TitleLeaves of its animation.
enum
{
    MENU_ButtonX = 220, MENU_ButtonY = 300, MENU_ValidY = 400,
    MENU_KeyLeft = 20, MENU_KeyTop = 200, MENU_KeyStep = 46, MENU_KeySize = 40,
    MENU_KeyCaseX = 20, MENU_KeyDeleteX = 460, MENU_KeyToolsY = 300,
    MENU_ActTop = 120, MENU_ActStep = 80, MENU_ChapterX = 240, MENU_ChapterStep = 60,
    MENU_SlotX = 30, MENU_SlotTop = 120, MENU_SlotStep = 90, MENU_SlotW = 160, MENU_SlotH = 50,
    MENU_DropZoneX = 200, MENU_DropZoneY = 140, MENU_DropZoneW = 240, MENU_DropZoneH = 200,
    MENU_BoxSaveX = 70, MENU_BoxButtonY = 300, MENU_BoxButtonW = 140, MENU_BoxButtonH = 50,
    MENU_BoxOkX = MENU_BoxSaveX + 180,
    MENU_PauseQuitX = 240, MENU_PauseQuitY = 200, MENU_PauseYesX = 140, MENU_PauseYesY = 260,
    MENU_PauseButtonW = 160, MENU_PauseButtonH = 50,
    MENU_TitleLeaves = 3,
};
// The split-screen package "HudMulti": a HUD page for each viewport
// ("HudMulti0" to "HudMulti3"), the kill and power icons, and the
// scoreboard pages, each with a line for each player from
// MENU_ScoreboardTop, MENU_ScoreboardStep apart.
enum
{
    MENU_HudMultiPages = 4, MENU_HudMultiIcons = 5,
    MENU_ScoreboardLines = 4, MENU_ScoreboardTop = 160, MENU_ScoreboardStep = 48,
};
// The in-game HUD's strings, in the string table its texts look keys up
// in: the objective and the warning message (a format of one number) the
// HUD actor shows on entering a level, and the guide's line of speech
// subtitled then.
struct FHudString
{
    const char* Key;
    const char16_t* Text;
};
enum { HUD_Strings = 5 };
extern const FHudString HudStrings[HUD_Strings];
extern const char* const HudObjectiveKey;
// A chapter's objective when a guard stands in it (CampaignScripts.cpp).
extern const char* const ChapterGuardObjectiveKey;
// The tip the tutorial's style line draws from the HUD's string table.
extern const char* const TutorialTipKey;
// The tutorial's style line "Txt_TutoStyles": one word in each style its
// commands set, then the tip from the string table in an area of its own.
extern const char16_t* const TutorialStyleWords[7];
extern const char* const HudTutorialTipArea;
extern const char* const HudMessageKey;
extern const char* const HudSubtitleKey;
// The area of the HUD package the tutorial overlay shows in the tutorial level.
extern const char* const HudTutorialArea;
// Its hint is a rich text wrapped in its box: TutorialHintLead, the glyph
// of the remote's A button (the area HudTutorialGlyph, HUD_GlyphSize
// square), then TutorialHintWords in a colour that the panel's clock
// blends from TutorialHintFrom to TutorialHintTo over its first
// HUD_HintFrames frames.
extern const char* const HudTutorialGlyph;
extern const char16_t* const TutorialHintLead;
extern const char16_t* const TutorialHintWords;
extern const FColor TutorialHintFrom;
extern const FColor TutorialHintTo;
enum { HUD_GlyphSize = 16, HUD_HintFrames = 10 };
// The localisation key of the profile page's hint; the package "Common"
// holds the strings of the menus' localisation table ("IngameLocalization"):
// this one and the message boxes' texts.
#define MENU_ProfileHintKey "P_MENU.PROFILE.HINT"
extern const FColor MenuBackdropColor;
extern const FColor MenuButtonColor;
extern const FColor MenuTitleColor;
// The credits page "Credits" of the package "Menus", pushed by the main
// page's credits button (top left corner at MENU_CreditsX, MENU_ValidY):
// its rich text "Txt_Credits" holds CreditsLines, one a line, in a box
// CREDITS_ShownLines lines of MENU_FontSize high from (CREDITS_Left,
// CREDITS_Top) that draws only the lines wholly inside it. The page's
// clock scrolls the text up by CREDITS_Scroll of its height over its
// first CREDITS_ScrollFrames frames, where the page stops and takes keys:
// any key then goes back to the front end's map.
enum
{
    MENU_CreditsX = 10,
    CREDITS_Lines = 16, CREDITS_ShownLines = 8, CREDITS_ScrollFrames = 30,
    CREDITS_Left = 120, CREDITS_Top = 140, CREDITS_Right = 520,
};
constexpr float CREDITS_Scroll = 0.5f;
extern const char16_t* const CreditsLines[CREDITS_Lines];
// Writes each UI package's pictures as engine textures in
// "../Textures/tfm_<package>.qtx"; 0 on failure.
UBOOL WriteMenuTextures(std::vector<FContentFile>& Written);
// Writes Tuffa.ini, the UI packages and their textures; 0 on failure.
UBOOL WriteMenuData(std::vector<FContentFile>& Written);

// The start-up screens' pictures: a ground colour with bands of rows
// [first, end) in another colour, STRAP_PictureWidth x STRAP_PictureHeight
// RGBA8 texels, at Path relative to System.
enum { STRAP_PictureWidth = 64, STRAP_PictureHeight = 48 };
struct FStrapPicture
{
    const char* Path;
    FColor      Ground;
    FColor      Band;
    struct FBands
    {
        INT Num;
        INT Rows[3][2];
        UBOOL Contains(INT Y) const;
    } Bands;
};
const FStrapPicture& StrapWarningPicture();     // "../straps/strap_43.int.tpl"
const FStrapPicture& LegalNoticePicture();      // "../legal.tpl"
// Where the warning's picture goes: "../straps/strap_43.int.tpl" and the
// same name for every language code the program turns the console's
// language into.
std::vector<std::string> StrapWarningPaths();
// Writes the legal notice and the warning as texture files; 0 on failure.
UBOOL WriteStrapPictures(std::vector<FContentFile>& Written);

// The start-up movies: the logo and the trailer, each at the path the
// program plays on a wide picture and on a 4:3 one, STARTMOVIE_Width x
// STARTMOVIE_Height frames of Ground with a Block crossing it, and a tone
// of ToneHz as long as the frames last.
enum { STARTMOVIE_Width = 160, STARTMOVIE_Height = 112 };
struct FStartMovie
{
    const char* WidePath;
    const char* NarrowPath;
    INT         Frames;
    INT         ToneHz;
    FColor      Ground;
    FColor      Block;
};
const FStartMovie (&StartMovies())[2];          // the logo, then the trailer
// Writes the movies; 0 on failure.
UBOOL WriteStartMovies(std::vector<FContentFile>& Written);

// The script objects a client start needs inside the engine's classes
// (the input key enumeration, script functions, the game class), made in
// memory before the script packages are written; WriteContent does it.
// 0 when the code check refuses the code (the reason on GWarn).
UBOOL MakeClientScripts();
// The player's fight, made by MakeClientScripts: the first-person arm and
// gun, their meshes and sounds in the package ContentWeaponPackage
// ("FPSWeapons"), the gun's fire, the sword's slice and a pawn's damage and
// death. Answers the controller's ArmPawn, which gives a possessed pawn its
// gun and the controller its arm; throws when the code check refuses the code.
extern const char* const ContentWeaponPackage;
class UFunction;
UFunction* MakePlayerArms();
// The HUD's PostRender: the first-person view the arm aims from, the line
// of fire the crosshair locks, the gun at the eyes with its rounds on the
// HUD, and then the arm's aiming (the controller's native Aiming).
void MakeHudFirstPersonView(UFunction* Aiming);
// The HUD's armour and sword bars and the inventory's slot, made by
// MakeClientScripts: answers the HUD's function that updates them each
// tick, and makes the start map's steam vent class (ContentHazardClass),
// which scalds the player's pawn every few seconds and flashes the hit on
// its HUD; throws when the code check refuses the code.
extern const char* const ContentHazardClass;
UFunction* MakeHudGaugesAndInventory();
// The multiplayer map's killer-mode HUD driver class (ContentKillerHudClass),
// made with the HUD's script: through every player's multiplayer HUD actor
// it shows the killer mode's groups, KillerHudObjectiveText the objective's.
extern const char* const ContentKillerHudClass;
extern const char* const KillerHudObjectiveText;
void MakeKillerHudDriver();
// Code the HUD runs on entering a level: the guide's subtitled line, and
// the tutorial's panel (shown only where the menu set has its page).
class FScriptAssembler;
void MakeHudEntryFeedback(FScriptAssembler& A);
// Writes the package ContentWeaponPackage; 0 on failure.
UBOOL WriteFirstPersonAssets(std::vector<FContentFile>& Written);
// The player's view, made by MakeClientScripts: the game's controller's
// PlayerCalcView (the camera at its pawn's eyes, the arm and gun with it)
// and a pawn's eyes as it crouches; throws when the code check refuses it.
void MakePlayerCamera();
// The player controller's test rumble, StartRumble (RumbleScript.cpp).
void MakeControllerRumble();
// The sparks a shot throws where it hits: the emitter class
// ContentHitSparksClass ("HitSparks") of the game's package, which lives a
// second, its spark emitter's texture in ContentWeaponPackage.
extern const char* const ContentHitSparksClass;
class UClass;
UClass* MakeHitSparks();
// The game's crosshair pack, ContentCrosshairClass ("PlayerCrosshairs") of
// the game's package, made by MakeClientScripts: two crosshairs, "DOT" and
// "CROSS", their textures in ContentWeaponPackage; throws when a texture
// cannot be made.
extern const char* const ContentCrosshairClass;
void MakeCrosshairPack();
// The package and the path of the single-player game class the start map
// and the ini name: "GameContent", "GameContent.SPGameInfo".
extern const char* const ContentGamePackage;
extern const char* const ContentGameClass;
// The split-screen deathmatch the multiplayer map plays and its launch
// command names, "GameContent.MPDeathmatchGameInfo": the single-player
// game but for its login, which puts each player on a player start of
// its own (one more start for each player logged in).
extern const char* const ContentMultiplayerGameClass;
// The split-screen team game, "GameContent.MPTDMGameInfo": the deathmatch
// with each player's replication info in the team the launch gave him.
extern const char* const ContentTeamGameClass;
// The split-screen killer game, "GameContent.MPKillerGameInfo": the
// deathmatch with each player handed his objective of the killer cycle's
// first round.
extern const char* const ContentKillerGameClass;
// How long the game's match lasts, in seconds of play: when it is over
// the game logs its end to the user log "../UserLogs/Match_<map>.log" and
// closes it (opened, with the match's start, when play begins).
extern const FLOAT ContentMatchSeconds;
// The campaign as the game's script plays it (CampaignScripts.cpp). The
// single-player game's chapter fields and its table of samurai levels,
// the controller's map table (a record for each chapter of the campaign
// table in order, then the hubs), its progress events, and its
// BeginChapter, which MakeCampaignGame answers for the game's PostLogin:
// the chapter the level is, the slot and the samurai level of its URL,
// when play began, its objective. Throws when the code check refuses it.
class UClass;
UFunction* MakeCampaignGame(UClass* Game, UClass* Controller);
// The controller's EndChapter (the chapter's statistics, the slot's record
// moved on, the travel to the next chapter with the slot and samurai
// level, or to the front end's chapters) and the two objectives that call
// it: the exit trigger ContentChapterExitClass ("ChapterExit") a player's
// pawn walks into, and the guard pawn ContentChapterGuardClass
// ("ChapterGuard") a player beats. A chapter's end gives ContentChapterBonus
// respect points.
extern const char* const ContentChapterExitClass;
extern const char* const ContentChapterGuardClass;
extern const INT ContentChapterBonus;
void MakeChapterObjectives();
// Writes the game class's package when the script packages did not
// (its package has no native class); 0 on failure.
UBOOL WriteClientScriptPackages(std::vector<FContentFile>& Written);

// The game's own actors of the start map (GameActors.cpp), in its north-west
// corner behind the player start: a patrol of three patrol points walked by
// an AI pawn of the controller class ContentPatrolWalkerClass ("PatrolWalker")
// once it has gone to cover by its route, five strategic points (cover,
// flight, ambush and cover, and two bridge points jumping to each other), a
// swinging double door and a trap door that the patrol's triggers open, two
// chained bypass points, a bypass and an equilibrium volume, an
// ContentArmDrillClass ("ArmDrill") actor whose timer puts each player
// controller's first-person arm through its notifications from 1.6 s on,
// 0.05 s apart, with the gun held in one hand and then in two, then keeps
// the game's variables (ContentGameVariablesClass, "VGame": its
// ChapterReached 3) in save slot 0 and restores them and freezes the level
// for a moment, a game mover rising, a plain door, and the patrol's AI
// pattern (ContentPatrolPatternClass), whose member is the patrol's
// controller and which says "1-2-3" into its Said when play begins.
// Placed after the map's own actors; 0 on failure.
UBOOL PlaceGameActors(ULevel* Level);
// Their script classes, made by MakeClientScripts; 0 when the code check refuses the code.
UBOOL MakeGameActorScripts();
extern const char* const ContentPatrolWalkerClass;
extern const char* const ContentPatrolPawnClass;     // "PatrolPawn", the patrol's pawn
extern const char* const ContentPatrolPatternClass;  // "PatrolPattern", the patrol's AI pattern
extern const char* const ContentArmDrillClass;
extern const char* const ContentGameVariablesClass;

// The killer mode's cycle file a multiplayer start on "M02Multi" reads,
// beside the maps (relative to System), its text (CR-LF lines), and the
// writer of the file; 0 on failure.
extern const char* const ContentKillerCycleFile;
std::string KillerCycleText();
UBOOL WriteKillerCycle(std::vector<FContentFile>& Written);

// The loading screen's script for every map without one of its own (its
// text layers), relative to System, its text (CR-LF lines), and the writer
// of the file; 0 on failure.
extern const char* const ContentLoadingScript;
std::string LoadingScriptText();
UBOOL WriteLoadingScript(std::vector<FContentFile>& Written);

// The animation stage, the map ContentAnimStageMap, "AnimStage" (AnimStage.cpp):
// dancers of the stage's own character ("StageDancer" in "AnimStageCast",
// its levels of detail built by the mesh tools) tagged "Shown", whose
// scripts count their steps in "Step": the performer plays its channels,
// the rigger its bones and a hat at them, the speaker lip sync; two more
// sway far away. A scene runs over the stage with sub-actions of each kind.
extern const char* const ContentAnimStageMap;
extern const char* const ContentStagePerformerClass;
extern const char* const ContentStageRiggerClass;
extern const char* const ContentStageSpeakerClass;
// Their script classes, made by MakeClientScripts.
void MakeAnimStageClasses();
// Writes the stage's character and its moves, "../System/AnimStageCast.qgx"; 0 on failure.
UBOOL WriteAnimStageCast(std::vector<FContentFile>& Written);
// Places the stage's dancers and the rigger's hat, and hands the map's
// scene its sub-actions (after AddCutScene); 0 on failure.
UBOOL AddAnimStage(UPackage* Package, ULevel* Level);

// The stage's sound board (StageSounds.cpp): the unseen StageSounder, whose
// script plays the sounds of the bank "StageBoard" (in the stage's bank
// set) in every way the game builds and plays them; its class, made with
// the stage's, the bank's bytes, and its placing before the player start
// with the stage's music manager (0 on failure).
extern const char* const ContentStageSounderClass;
void MakeStageSounderClass();
std::string StageBoardBankBytes();
UBOOL AddStageSounder(UPackage* Package, ULevel* Level);

// Everything above; the files in the order written. 0 on failure.
UBOOL WriteContent(std::vector<FContentFile>& Written);
