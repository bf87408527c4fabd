// The built-in content: the generator's files are the same bytes on every
// run, each package loads back into a fresh object system with its classes,
// defaults and actors, and a class the registration gains is written
// without a change to the generator.
#include <gtest/gtest.h>
#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>
#include <cstdlib>

#include "ProgramMemory.h"
#include "ContentGen.h"
#include "Engine.h"
#include "FreshProcess.h"
#include "GameContent.h"
#include "AnimationCache.h"
#include "SkinningStream.h"
#include "TerrainClasses.h"
#include "TuffaIntegration.h"
#include "trcDisc.h"
#include "ax/ax_test.h"
#include "dvd/dvd_test.h"
#include "thp/thp_test.h"

namespace fs = std::filesystem;

// A class only this program registers: the generator has never heard of it.
class AContentGenProbe : public AInfo
{
    DECLARE_CLASS(AContentGenProbe, AInfo, 0, Engine)
    AContentGenProbe() {}
};
IMPLEMENT_CLASS(AContentGenProbe)

namespace
{
    std::map<std::string, std::string> ReadTree(const fs::path& Root)
    {
        std::map<std::string, std::string> Files;
        for (const fs::directory_entry& Entry : fs::recursive_directory_iterator(Root))
        {
            if (!Entry.is_regular_file())
                continue;
            std::ifstream In(Entry.path(), std::ios::binary);
            std::ostringstream Bytes;
            Bytes << In.rdbuf();
            Files[fs::relative(Entry.path(), Root).string()] = Bytes.str();
        }
        return Files;
    }

    // The fresh processes run the test again from its start: they find the
    // parent's folder through the environment and leave it alone.
    const char* const RootVariable = "ASHGROVE_CONTENT_TEST_ROOT";

    class ContentGenTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            if (const char* const Inherited = std::getenv(RootVariable))
            {
                Root = Inherited;
                return;
            }
            bOwner = true;
            Root = fs::temp_directory_path() / ("ashgrove-content-" + std::to_string(::getpid()));
            fs::remove_all(Root);
            ::setenv(RootVariable, Root.c_str(), 1);
        }
        void TearDown() override
        {
            if (!bOwner)
                return;
            ::unsetenv(RootVariable);
            fs::remove_all(Root);
        }

        // Writes the content into Disc in a process of its own.
        void Generate(const fs::path& Disc)
        {
            RunInFreshProcess([&] {
                FConsoleMemory Memory{MALLOCDL_ThisBuild, 0};
                StartContentObjectSystem(NewDiscWriterFiles(Disc.string()), 0, &Memory.Malloc);
                AContentGenProbe::StaticClass();
                std::vector<FContentFile> Written;
                EXPECT_TRUE(WriteContent(Written));
                // An error while the content was made (a stale class default among them) fails the program.
                EXPECT_EQ(ContentErrorCount(), 0);
            });
        }

        // Starts a fresh object system over the console's memory that reads
        // packages from Disc as the program does.
        static void StartReader(const fs::path& Disc, FConsoleMemory& Memory)
        {
            StartContentObjectSystem(NewDiscWriterFiles(Disc.string()), 0, &Memory.Malloc);
            AContentGenProbe::StaticClass();
            GPackageSearchPaths.AddItem("../System/*.q");
            GPackageSearchPaths.AddItem("../Maps/*.qnr");
        }

        static UPackage* Load(const char* Name)
        {
            return Cast<UPackage>(UObject::LoadPackage(nullptr, Name, LoadFlags_None));
        }

        // A reader of Disc, the engine's packages, then the named map's level into Level.
        static void LoadMapLevel(const fs::path& Disc, FConsoleMemory& Memory, const char* MapName, ULevel*& Level)
        {
            StartReader(Disc, Memory);
            ASSERT_NE(Load("Core"), nullptr);
            ASSERT_NE(Load("Engine"), nullptr);
            UPackage* const Map = Load(MapName);
            ASSERT_NE(Map, nullptr);
            Level = FindObject<ULevel>(Map, "MyLevel");
            ASSERT_NE(Level, nullptr);
        }

        // Writes the content into Root, then in a process of its own starts a
        // reader of it with Core and Engine loaded and runs Check.
        template <class FCheck>
        void CheckEnginePackages(FCheck&& Check)
        {
            Generate(Root);
            RunInFreshProcess([&] {
                FConsoleMemory Memory{MALLOCDL_ThisBuild, 0};
                StartReader(Root, Memory);
                ASSERT_NE(Load("Core"), nullptr);
                ASSERT_NE(Load("Engine"), nullptr);
                Check();
            });
        }

        // Writes the content into Root, then in a process of its own reads
        // the start map back and hands its level to Check.
        template <class FCheck>
        void CheckStartLevel(FCheck&& Check)
        {
            Generate(Root);
            RunInFreshProcess([&] {
                FConsoleMemory Memory{MALLOCDL_ThisBuild, 0};
                ULevel* Level = nullptr;
                LoadMapLevel(Root, Memory, "testleve2", Level);
                ASSERT_NE(Level, nullptr);
                Check(Level);
            });
        }

        fs::path Root;
        bool bOwner = false;
    };
}

TEST_F(ContentGenTest, TwoGenerationsWriteTheSameFiles)
{
    Generate(Root / "first");
    Generate(Root / "second");
    const std::map<std::string, std::string> First = ReadTree(Root / "first");
    const std::map<std::string, std::string> Second = ReadTree(Root / "second");
    for (const char* Name : { "System/gcngame.ini", "System/gcnuser.ini", "System/Core.qgx", "System/Engine.qgx",
                              "System/IpDrv.qgx", "Maps/Entry.qnr", "Maps/testleve2.qnr", "Maps/MenuOut.qnr", "Maps/K00TutoLook.qnr" })
        EXPECT_EQ(First.count(Name), 1u) << Name;
    ASSERT_EQ(First.size(), Second.size());
    for (const auto& [Name, Bytes] : First)
        EXPECT_TRUE(Second.count(Name) && Second.at(Name) == Bytes) << Name << " differs";
    // Writing over an existing disc changes nothing either.
    Generate(Root / "first");
    EXPECT_TRUE(ReadTree(Root / "first") == First);
}

TEST_F(ContentGenTest, TheIniFilesNameTheMapsTheEngineAndThePaths)
{
    Generate(Root);
    const std::string Game = ReadTree(Root)["System/gcngame.ini"];
    for (const char* Line : { "[URL]\r\n", "MapExt=qnr\r\n", "SaveExt=qsa\r\n", "[Engine.Engine]\r\n",
                              "GameEngine=Engine.GameEngine\r\n", "[Core.System]\r\n", "Paths=../System/*.q\r\n",
                              "Paths=../Maps/*.qnr\r\n" })
        EXPECT_NE(Game.find(Line), std::string::npos) << Line;
    EXPECT_NE(Game.find("Canvas=Engine.Canvas\r\n"), std::string::npos);
    EXPECT_NE(ReadTree(Root)["System/gcnuser.ini"].find("[DefaultPlayer]\r\n"), std::string::npos);
}

// The audio device finds Sound.ini beside the system ini and its project
// and bank in the sound master directory.
TEST_F(ContentGenTest, TheSoundIniAndTheAudioProjectAreOnTheDisc)
{
    Generate(Root);
    auto Tree = ReadTree(Root);
    const std::string Sound = Tree["System/Sound.ini"];
    for (const char* Line : { "[VolumeLines]\r\n", "[SoundChannels]\r\n", "Voice=0\r\n", "[Rolloff0]\r\n",
                              "[Parameters]\r\n" })
        EXPECT_NE(Sound.find(Line), std::string::npos) << Line;
    EXPECT_EQ(Tree["Sounds/bin/Talvik.sp7"], SoundDataFiles()[0].second);
    EXPECT_EQ(Tree["Sounds/bin/General.sb7"], SoundDataFiles()[1].second);
    // The test level's streamed ambience: its bank and, beside it, the stream the device copies to flash.
    for (const auto& [Path, Bytes] : SoundDataFiles())
        EXPECT_EQ(Tree[Path.substr(3)], Bytes) << Path;
    for (const char* File : { "Sounds/bin/mg_testleve2.sb7", "Sounds/bin/mg_testleve2.ss7" })
        EXPECT_FALSE(Tree[File].empty()) << File;
}

// The start-up movies play in the movie player: every frame decodes, the
// block ends at the ground's right edge, and the tone sounds on its voices.
TEST_F(ContentGenTest, TheStartMoviesPlayTheirFramesAndTone)
{
    Generate(Root);
    DVDTestSetRoot(Root.c_str());
    DVDInit();
    THPPlayerSetReadHook(&trcDVDRead);
    for (const FStartMovie& Movie : StartMovies())
        for (const char* Path : { Movie.WidePath, Movie.NarrowPath })
        {
            THPPlayerInit(0);
            ASSERT_TRUE(THPPlayerOpen(Path, 0)) << Path;
            THPVideoInfo Video{};
            THPAudioInfo Audio{};
            THPPlayerGetVideoInfo(&Video);
            THPPlayerGetAudioInfo(&Audio);
            EXPECT_EQ(Video.xSize, (uint32_t)STARTMOVIE_Width) << Path;
            EXPECT_EQ(Video.ySize, (uint32_t)STARTMOVIE_Height) << Path;
            EXPECT_EQ(Audio.sndChannels, 1u) << Path;
            EXPECT_EQ(Audio.sndNumSamples, (uint32_t)(Movie.Frames * Audio.sndFrequency / 60)) << Path;
            std::vector<uint8_t> Buffer(THPPlayerCalcNeedMemory() + 32);
            THPPlayerSetBuffer((uint8_t*)(((uintptr_t)Buffer.data() + 31) & ~(uintptr_t)31));
            ASSERT_TRUE(THPPlayerPrepare(0, 0, 0)) << Path;
            THPPlayerPlay();
            AXTestRunFrames(20);
            int16_t Out[96 * 2];
            AXTestGetOutput(Out, 1);
            EXPECT_GT(*std::max_element(std::begin(Out), std::end(Out)), 4000) << Path << ": its tone";
            THPTestTake();
            for (INT i = 0; i < 1000 && THPPlayerGetState() != THP_STATE_PLAYED; i++)
            {
                THPPlayerDrawCurrentFrame(&GXNtsc480IntDf, 0, 0, Video.xSize, Video.ySize);
                THPPlayerDrawDone();
            }
            const THPTestLog Log = THPTestTake();
            EXPECT_EQ(Log.FramesDrawn, Movie.Frames) << Path;
            EXPECT_EQ(Log.BadFrames, 0) << Path;
            ASSERT_EQ(Log.LastPixels.size(), (size_t)STARTMOVIE_Width * STARTMOVIE_Height * 3) << Path;
            const uint8_t* const Right = &Log.LastPixels[((STARTMOVIE_Height / 2) * STARTMOVIE_Width + STARTMOVIE_Width - 8) * 3];
            EXPECT_NEAR(Right[0], Movie.Block.R, 24) << Path;
            EXPECT_NEAR(Right[2], Movie.Block.B, 24) << Path;
            THPPlayerStop();
            THPPlayerQuit();
        }
    EXPECT_EQ(AXTestVoicesInUse(), 0u);
    DVDTestSetRoot(nullptr);
}

// The content cache finds the built-in maps on the disc and their records
// in the record file the disc carries.
TEST_F(ContentGenTest, TheCacheListsTheBuiltInMapsFromTheirRecords)
{
    Generate(Root);
    EXPECT_NE(ReadTree(Root)["System/gcngame.ini"].find("CacheRecordPath=../System/*.qcl\r\n"), std::string::npos);
    RunInFreshProcess([&] {
        FConsoleMemory Memory{MALLOCDL_ThisBuild, 0};
        StartReader(Root, Memory);
        if (!GSys)
            GSys = ConstructObject<USystem>(USystem::StaticClass());
        GSys->Paths.Empty();
        GSys->Paths.AddItem(FString("../System/*.q"));
        GSys->Paths.AddItem(FString("../Maps/*.qnr"));
        GSys->CacheRecordPath.Empty();
        GSys->CacheRecordPath.AddItem(FString("../System/*.qcl"));
        FURL::DefaultMapExt = "qnr";
        UCacheManager* const Cache = UCacheManager::GetCache();
        Cache->InitCache("Map");
        // In the order of their names.
        ASSERT_EQ(Cache->CacheMaps.Num(), 8);
        EXPECT_STREQ(*Cache->CacheMaps(0).MapName, "AnimStage");
        EXPECT_STREQ(*Cache->CacheMaps(1).MapName, "Entry");
        EXPECT_STREQ(*Cache->CacheMaps(2).MapName, "K00TutoLook");
        EXPECT_STREQ(*Cache->CacheMaps(3).MapName, "M02Multi");
        EXPECT_STREQ(*Cache->CacheMaps(4).MapName, "MenuOut");
        EXPECT_STREQ(*Cache->CacheMaps(5).MapName, "PawnYard");
        EXPECT_STREQ(*Cache->CacheMaps(6).MapName, "PhysicsYard");
        EXPECT_STREQ(*Cache->CacheMaps(7).MapName, "testleve2");
        EXPECT_STREQ(*Cache->CacheMaps(7).FriendlyName, "testleve2");
    });
}

TEST_F(ContentGenTest, EachPackageLoadsBackWithItsClassesDefaultsAndActors)
{
    Generate(Root);
    RunInFreshProcess([&] {
        FConsoleMemory Memory{MALLOCDL_ThisBuild, 0};
        StartReader(Root, Memory);
        // Registered, the classes have only the defaults their C++ gives.
        ASSERT_NE(((AActor*)APlayerStart::StaticClass()->GetDefaultObject())->Role, ROLE_Authority);

        UPackage* const Core = Load("Core");
        ASSERT_NE(Core, nullptr);
        UStruct* const Color = FindObject<UStruct>(UObject::StaticClass(), "Color");
        ASSERT_NE(Color, nullptr);
        EXPECT_NE(Color->GetLinker(), nullptr);
        EXPECT_EQ(Color->GetPropertiesSize(), 4);

        ASSERT_NE(Load("Engine"), nullptr);
        for (UClass* Class : { AActor::StaticClass(), ALevelInfo::StaticClass(), APlayerStart::StaticClass(),
                               AGameInfo::StaticClass(), AContentGenProbe::StaticClass() })
            EXPECT_NE(Class->GetLinker(), nullptr) << Class->GetName();
        // Layouts came back where the C++ members are, and the defaults from the file.
        UProperty* const Location = FindField<UProperty>(AActor::StaticClass(), "Location");
        ASSERT_NE(Location, nullptr);
        EXPECT_EQ(Location->Offset, (INT)STRUCT_OFFSET(AActor, Location));
        EXPECT_EQ(AActor::StaticClass()->GetPropertiesSize(), (INT)sizeof(AActor));
        EXPECT_EQ(ALevelInfo::StaticClass()->GetPropertiesSize(), (INT)sizeof(ALevelInfo));
        EXPECT_EQ(((AActor*)APlayerStart::StaticClass()->GetDefaultObject())->Role, ROLE_Authority);
        EXPECT_EQ(((ALevelInfo*)ALevelInfo::StaticClass()->GetDefaultObject())->TimeDilation, 1.0f);
        // An AI's pawn starts its moves at full speed: one left at 0 would never move.
        const APawn* const PawnDefaults = (const APawn*)APawn::StaticClass()->GetDefaultObject();
        EXPECT_EQ(PawnDefaults->DesiredSpeed, 1.0f);
        EXPECT_EQ(PawnDefaults->MaxDesiredSpeed, 1.0f);
        // A missing material draws the engine's default texture.
        UTexture* const DefaultTexture =
            Cast<UTexture>((UObject*)((UMaterial*)UMaterial::StaticClass()->GetDefaultObject())->DefaultMaterial);
        ASSERT_NE(DefaultTexture, nullptr);
        EXPECT_STREQ(DefaultTexture->GetPathName(), "Engine.DefaultTexture");
        EXPECT_EQ(DefaultTexture->USize, 16);

        // The canvas's stock fonts, under the names a canvas asks for, and its
        // fallback font are in the engine's package: each with a glyph on its
        // page for every printable ASCII character, and none for the others.
        const UCanvas* const Canvas = ConstructObject<UCanvas>(UCanvas::StaticClass());
        ASSERT_NE(Canvas, nullptr);
        for (const FString* Name : { &Canvas->TinyFontName, &Canvas->SmallFontName, &Canvas->MedFontName })
        {
            UFont* const Font = Cast<UFont>(
                UObject::StaticLoadObject(UFont::StaticClass(), nullptr, **Name, nullptr, LoadFlags_None, nullptr));
            ASSERT_NE(Font, nullptr) << **Name;
            ASSERT_EQ(Font->Textures.Num(), 1) << **Name;
            UTexture* const Page = Font->Textures(0);
            ASSERT_NE(Page, nullptr) << **Name;
            EXPECT_TRUE(Page->bAlphaTexture) << **Name;
            ASSERT_EQ(Font->Characters.Num(), 0x7F) << **Name;
            for (INT Char = 0; Char < Font->Characters.Num(); Char++)
            {
                const FFontCharacter& Glyph = Font->Characters(Char);
                UTexture* Found = nullptr;
                EXPECT_EQ(Font->FindGlyph((BYTE)Char, &Found) != nullptr, Char >= 0x20) << **Name << " " << Char;
                if (Char < 0x20)
                    continue;
                EXPECT_EQ(Found, Page);
                EXPECT_GT(Glyph.CellWidth, 0) << **Name << " " << Char;
                EXPECT_LE(Glyph.CellU + Glyph.CellWidth, Page->USize) << **Name << " " << Char;
                EXPECT_LE(Glyph.CellV + Glyph.CellHeight, Page->VSize) << **Name << " " << Char;
            }
        }
        UFont* const Fallback = Cast<UFont>(UObject::StaticLoadObject(UFont::StaticClass(), nullptr,
                                                                      "Engine.DefaultFont", nullptr, LoadFlags_None,
                                                                      nullptr));
        ASSERT_NE(Fallback, nullptr);
        EXPECT_EQ(Fallback->Characters.Num(), 0x7F);

        UPackage* const Map = Load("testleve2");
        ASSERT_NE(Map, nullptr);
        ULevel* const Level = FindObject<ULevel>(Map, "MyLevel");
        ASSERT_NE(Level, nullptr);
        // The placed actors, 54 of them the gallery's (Gallery.cpp) and 23
        // the game's own (GameActors.cpp).
        ASSERT_EQ(Level->Actors.Num(), 57 + 54 + 23 + 6);
        ALevelInfo* const Info = Cast<ALevelInfo>(Level->Actors(0));
        ASSERT_NE(Info, nullptr);
        EXPECT_STREQ(*Info->Title, "testleve2");
        const char* const Classes[] = { "LevelInfo", "PlayerStart", "Light", "Note", "Trigger", "Decoration", "Pawn",
                                        ContentRouteWalkerClass, "Pawn", "AIController", "Emitter", "PathNode", "PathNode",
                                        "PathNode", "Emitter", "Emitter", "FluidSurfaceInfo", "Mover",
                                        "ZoneSoundInfo", "ZoneSoundInfo", "ZikManager",
                                        "InterpolationPoint", "InterpolationPoint", "MatDemoActor", "SceneManager",
                                        "StaticMeshActor", "KActor", "Brush", "Mover", "AntiPortalActor", "VerletRope",
                                        "Projector", "StaticMeshActor", ContentFlagClass, "Pawn",
                                        "DecorationList", "Volume", "TerrainInfo", "DoorSliding", "Trigger",
                                        "PatrolPoint", "Trail", "FluidSurfaceInfo", "StaticMeshActor", "PathNode", "PathNode",
                                        "PathNode", "PathNode", "KActor",
                                        "Emitter", "Emitter", "Emitter", "FluidSurfaceInfo", ContentScreenZoneClass,
                                        "Pawn", "AIController", ContentHazardClass };
        // Then the gallery's boxes, sprites, ribbon, lights, statue, shadow,
        // fountain, its conductor and the pool (Gallery.cpp), the game's own actors (GameActors.cpp),
        // then the doors' markers the path builder placed.
        std::vector<const char*> Placed(std::begin(Classes), std::end(Classes));
        Placed.insert(Placed.end(), 30, "StaticMeshActor");
        Placed[Placed.size() - 30 + 11] = "GalleryFadedBox";    // the green tint's box
        Placed.insert(Placed.end(), 14, "Decoration");
        Placed.push_back("GalleryRibbon");
        Placed.insert(Placed.end(), 3, "Light");
        for (const char* Class : { "Decoration", "GalleryShadow", "GalleryDancer", "Emitter", "GalleryConductor",
                                   "GalleryPool" })
            Placed.push_back(Class);
        for (const char* Class : { "PatrolPoint", "PatrolPoint", "PatrolPoint", "StrategicPoint", "StrategicPoint",
                                   "StrategicPoint", "StrategicPoint", "StrategicPoint", "DoorSwinging",
                                   "DoorSwinging", "DoorTrap", "Trigger", "Trigger", "BypassPoint", "BypassPoint",
                                   "BypassVolume", "EquilibriumVolume", ContentArmDrillClass, "GameMover", "MoverDoor",
                                   ContentPatrolPawnClass, ContentPatrolWalkerClass, ContentPatrolPatternClass })
            Placed.push_back(Class);
        Placed.insert(Placed.end(), 6, "AutoDoor");
        ASSERT_EQ((INT)Placed.size(), Level->Actors.Num());
        for (INT i = 0; i < Level->Actors.Num(); i++)
        {
            AActor* const Actor = Level->Actors(i);
            ASSERT_NE(Actor, nullptr);
            EXPECT_STREQ(Actor->GetClass()->GetName(), Placed[i]);
            if (!Actor->IsA(ATerrainInfo::StaticClass()))      // a terrain's stored form is empty
            {
                EXPECT_EQ(Actor->Level, Info);
            }
            EXPECT_EQ(Actor->XLevel, Level);
            // A client keeps what was placed; the server sends its pawns and runs its triggers.
            const bool bServers = Actor->IsA(APawn::StaticClass()) || Actor->IsA(AController::StaticClass()) ||
                                  Actor->IsA(ATriggers::StaticClass());
            if (!Actor->IsA(ATerrainInfo::StaticClass()))
            {
                EXPECT_EQ((bool)Actor->bNoDelete, !bServers) << Placed[i];
            }
        }
        EXPECT_EQ(Level->Actors(2)->Location, FVector(400.0f, 0.0f, 200.0f));
        EXPECT_EQ(Level->Actors(3)->Location, FVector(-128.0f, 128.0f, 32.0f)) << "members in the order written";
        // The walker, its floor and the route walker that possesses it, able
        // to open doors and bound for the goal its event names; then a faller.
        EXPECT_TRUE(Level->Actors(5)->bBlockActors && Level->Actors(5)->bBlockZeroExtentTraces);
        EXPECT_EQ(Level->Actors(5)->CollisionRadius, 1024.0f);
        APawn* const Walker = Cast<APawn>(Level->Actors(6));
        ASSERT_NE(Walker, nullptr);
        EXPECT_EQ(Walker->Physics, PHYS_Walking);
        EXPECT_EQ(Walker->Acceleration, FVector(0.0f, 0.0f, 0.0f));
        EXPECT_TRUE(Walker->bCanWalk);
        EXPECT_EQ(Walker->Controller, Level->Actors(7));
        AAIController* const Mind = Cast<AAIController>(Level->Actors(7));
        ASSERT_NE(Mind, nullptr);
        EXPECT_EQ(Mind->Pawn, Walker);
        EXPECT_TRUE(Mind->bCanOpenDoors && Mind->bIsActive);
        EXPECT_EQ(Mind->Event, Level->Actors(47)->Tag);
        EXPECT_EQ(Level->Actors(47)->Location, FVector(-1536.0f, -1400.0f, 40.0f));
        EXPECT_EQ(Cast<APawn>(Level->Actors(8))->Physics, PHYS_Falling);
        EXPECT_EQ(Cast<AController>(Level->Actors(9))->Pawn, Level->Actors(8));
        // The effect: one sprite emitter, saved with the map and rebuilt when it loads.
        AEmitter* const Effect = Cast<AEmitter>(Level->Actors(10));
        ASSERT_NE(Effect, nullptr);
        EXPECT_FALSE(Effect->AutoDestroy);
        ASSERT_EQ(Effect->Emitters.Num(), 1);
        USpriteEmitter* const Sprites = Cast<USpriteEmitter>(Effect->Emitters(0));
        ASSERT_NE(Sprites, nullptr);
        EXPECT_EQ(Sprites->MaxParticles, 8);
        EXPECT_EQ(Sprites->AddLocationFromOtherEmitter, -1);
        EXPECT_TRUE(Sprites->Initialized);
        EXPECT_EQ(Sprites->TablesSize, 8);
        // The ribbon trail ahead of the player start holds its sections, of the stripes, at full strength;
        // the pool beyond it rests on the floor actor.
        ATrail* const Trail = Cast<ATrail>(Level->Actors(41));
        ASSERT_NE(Trail, nullptr);
        EXPECT_EQ(Trail->CurSectionNbr, 24);
        ASSERT_NE(Trail->TrailMaterial, nullptr);
        EXPECT_STREQ(Trail->TrailMaterial->GetName(), "RoomStripes");
        EXPECT_FLOAT_EQ(Trail->Section(23).Fade, 1.0f);
        EXPECT_TRUE(Trail->BoundingBox.IsValid);
        ASSERT_NE(Cast<AFluidSurfaceInfo>(Level->Actors(42)), nullptr);
        EXPECT_EQ(Level->Actors(42)->Location, FVector(640.0f, 320.0f, 24.0f));
        ASSERT_EQ(Level->Actors(42)->Skins.Num(), 1);
        EXPECT_EQ(Level->Actors(42)->Skins(0), Trail->TrailMaterial) << "the pool's skin is the stripes too";
        // The navigation network: the player start and the path nodes in row order (the AI's four
        // west ones last), then the sliding door's two markers, linked by the path builder with
        // walking paths of their distance, nearest first; a node serves the largest scout that its
        // paths took.
        ANavigationPoint* Expected[] = { Cast<ANavigationPoint>(Level->Actors(1)), Cast<ANavigationPoint>(Level->Actors(11)),
                                         Cast<ANavigationPoint>(Level->Actors(12)),
                                         Cast<ANavigationPoint>(Level->Actors(13)),
                                         Cast<ANavigationPoint>(Level->Actors(44)),
                                         Cast<ANavigationPoint>(Level->Actors(45)),
                                         Cast<ANavigationPoint>(Level->Actors(46)),
                                         Cast<ANavigationPoint>(Level->Actors(47)),
                                         // The game's strategic points, then the doors' markers.
                                         Cast<ANavigationPoint>(Level->Actors(114)),
                                         Cast<ANavigationPoint>(Level->Actors(115)),
                                         Cast<ANavigationPoint>(Level->Actors(116)),
                                         Cast<ANavigationPoint>(Level->Actors(117)),
                                         Cast<ANavigationPoint>(Level->Actors(118)),
                                         Cast<ANavigationPoint>(Level->Actors(134)),
                                         Cast<ANavigationPoint>(Level->Actors(135)),
                                         Cast<ANavigationPoint>(Level->Actors(136)),
                                         Cast<ANavigationPoint>(Level->Actors(137)),
                                         Cast<ANavigationPoint>(Level->Actors(138)),
                                         Cast<ANavigationPoint>(Level->Actors(139)) };
        ANavigationPoint* Nav = Info->NavigationPointList;
        for (ANavigationPoint* Point : Expected)
        {
            ASSERT_NE(Point, nullptr);
            EXPECT_EQ(Nav, Point);
            Nav = Point->nextNavigationPoint;
        }
        EXPECT_EQ(Nav, nullptr);
        ANavigationPoint* const Middle = Expected[2];
        ASSERT_EQ(Middle->PathList.Num(), 2);
        UReachSpec* const Spec = Middle->PathList(1);
        ASSERT_NE(Spec, nullptr);
        EXPECT_EQ(Spec->Start, Middle);
        EXPECT_EQ(Spec->End, Expected[3]);
        EXPECT_EQ(Spec->Distance, 256);
        EXPECT_EQ(Spec->reachFlags, REACH_Walk);
        EXPECT_EQ(Middle->MaxPathSize, FVector(35.0f, 35.0f, 95.0f));
        // A beam and a spark effect, one emitter each, their tables rebuilt at load.
        AEmitter* const BeamEffect = Cast<AEmitter>(Level->Actors(14));
        AEmitter* const SparkEffect = Cast<AEmitter>(Level->Actors(15));
        ASSERT_TRUE(BeamEffect && SparkEffect);
        ASSERT_EQ(BeamEffect->Emitters.Num(), 1);
        ASSERT_EQ(SparkEffect->Emitters.Num(), 1);
        UBeamEmitter* const Beam = Cast<UBeamEmitter>(BeamEffect->Emitters(0));
        ASSERT_NE(Beam, nullptr);
        ASSERT_EQ(Beam->BeamEndPoints.Num(), 1);
        EXPECT_EQ(Beam->BeamEndPoints(0).OffsetRange.Z.Max, 200.0f);
        EXPECT_EQ(Beam->HFPoints.Num(), 4 * 10);
        USparkEmitter* const Sparks = Cast<USparkEmitter>(SparkEffect->Emitters(0));
        ASSERT_NE(Sparks, nullptr);
        EXPECT_EQ(Sparks->NumSegments, 4);
        EXPECT_EQ(Sparks->SparkData.Num(), 8);

        // The lift: a mover by its class's defaults, on its way to its second key.
        AMover* const Lift = Cast<AMover>(Level->Actors(17));
        ASSERT_NE(Lift, nullptr);
        EXPECT_TRUE(((AActor*)AMover::StaticClass()->GetDefaultObject())->bIsAMover);
        EXPECT_TRUE(Lift->bIsAMover);
        EXPECT_EQ(Lift->Physics, PHYS_MovingBrush);
        EXPECT_TRUE(Lift->bInterpolating);
        EXPECT_EQ(Lift->KeyNum, 1);
        EXPECT_EQ(Lift->BasePos, FVector(1024.0f, 512.0f, 64.0f));
        EXPECT_EQ(Lift->KeyPos[1], FVector(0.0f, 0.0f, 256.0f));

        UPackage* const Entry = Load("Entry");
        ASSERT_NE(Entry, nullptr);
        ULevel* const EntryLevel = FindObject<ULevel>(Entry, "MyLevel");
        ASSERT_NE(EntryLevel, nullptr);
        ASSERT_EQ(EntryLevel->Actors.Num(), 2);
        EXPECT_NE(Cast<ALevelInfo>(EntryLevel->Actors(0)), nullptr);
        EXPECT_NE(Cast<APlayerStart>(EntryLevel->Actors(1)), nullptr);

        // The front end's map holds only a player start; each chapter's
        // level (the tutorial a new game starts on among them) is the room
        // with its player start and its objective, an exit (its box and its
        // trigger) or a guard and the guard's mind. All play the single-player game.
        struct FMapRow { const char* Name; UBOOL bRoom; std::vector<const char*> Classes; };
        std::vector<FMapRow> Rows = { { "MenuOut", 0, { "PlayerStart" } },
                                      { "K00TutoLook", 1, { "PlayerStart", "StaticMeshActor", ContentChapterExitClass } },
                                      { "K04Massage", 1, { "PlayerStart", ContentChapterGuardClass, "AIController" } } };
        for (const char* Chapter : ContentChapterMaps())
            if (appStricmp(Chapter, "K04Massage") != 0)
                Rows.push_back({ Chapter, 1, {} });
        for (const FMapRow& Row : Rows)
        {
            UPackage* const Package = Load(Row.Name);
            ASSERT_NE(Package, nullptr) << Row.Name;
            ULevel* const Level = FindObject<ULevel>(Package, "MyLevel");
            ASSERT_NE(Level, nullptr) << Row.Name;
            EXPECT_NE(Cast<APlayerStart>(Level->Actors(1)), nullptr) << Row.Name;
            if (!Row.Classes.empty())
            {
                ASSERT_EQ(Level->Actors.Num(), (INT)Row.Classes.size() + 1) << Row.Name;
                for (size_t i = 0; i < Row.Classes.size(); i++)
                    EXPECT_STREQ(Level->Actors(i + 1)->GetClass()->GetName(), Row.Classes[i]) << Row.Name << " " << i;
            }
            EXPECT_STREQ(*Level->GetLevelInfo()->DefaultGameType, ContentGameClass) << Row.Name;
            EXPECT_EQ(Level->Model != nullptr && Level->Model->Nodes.Num() == 11, Row.bRoom != 0) << Row.Name;
        }
    });
}

// The start map's room comes back through the engine's loader: its tree, its
// two zones either side of X = 0, and its one render section.
TEST_F(ContentGenTest, TheStartMapHoldsARoomOfTwoZonesInOneSection)
{
    CheckStartLevel([&](ULevel* Level) {
        // The canvas's fallback font is in the engine's package.
        EXPECT_NE(UObject::StaticLoadObject(UFont::StaticClass(), nullptr, "Engine.DefaultFont", nullptr,
                                            LoadFlags_None, nullptr), nullptr);
        UModel* const Model = Level->Model;
        ASSERT_NE(Model, nullptr);
        EXPECT_EQ(Model->Nodes.Num(), 11);     // the splitter, and each half's floor, ceiling and three walls
        EXPECT_EQ(Model->Leaves.Num(), 3);
        EXPECT_EQ(Model->NumZones, 3);
        ASSERT_EQ(Model->Sections.Num(), 1);
        EXPECT_EQ(Model->Sections(0).NumNodes, 10);
        EXPECT_EQ(Model->Surfs(0).Nodes.Num(), 2);          // rebuilt after loading
        // Its textures are stored in the console's layout and the map says so.
        EXPECT_TRUE(((UPackage*)Level->GetOuter())->PackageFlags & 0x100);
        ASSERT_NE(Level->ModelChecks, nullptr);
        AZoneInfo* const Info = Level->GetLevelInfo();
        const FPointRegion West = Level->ModelChecks->PointRegion(Info, FVector(-512.0f, 1024.0f, 238.0f));
        const FPointRegion East = Level->ModelChecks->PointRegion(Info, FVector(512.0f, 1024.0f, 40.0f));
        const FPointRegion Below = Level->ModelChecks->PointRegion(Info, FVector(512.0f, 1024.0f, -40.0f));
        EXPECT_EQ(West.ZoneNumber, 1);
        EXPECT_EQ(East.ZoneNumber, 2);
        EXPECT_EQ(Below.ZoneNumber, 0);
        // The west half takes the level info; the east half its own zone info, which declares its screen effects.
        EXPECT_EQ(West.Zone, Info);
        ASSERT_NE(East.Zone, nullptr);
        EXPECT_STREQ(East.Zone->GetClass()->GetName(), "ScreenEffectZone");
        EXPECT_EQ(Model->Zones[2].ZoneActor, East.Zone);
        TArray<INT> Leaves;
        Level->ModelChecks->BoxLeaves(FBox(FVector(-8.0f, 0.0f, 8.0f), FVector(8.0f, 8.0f, 16.0f)), Leaves);
        EXPECT_EQ(Leaves.Num(), 2);
    });
}

// The room's halves meet at a door portal: the splitter's surface is a
// portal whose brush holds the room's cross-section and names the open
// door; an anti-portal box west of it lists in the west zone; the light
// pulses every frame.
TEST_F(ContentGenTest, TheStartMapsDoorPortalAntiPortalAndPulsingLightLoadBack)
{
    CheckStartLevel([&](ULevel* Level) {
        UModel* const Model = Level->Model;
        ASSERT_NE(Model, nullptr);
        const FBspNode& Split = Model->Nodes(0);
        ASSERT_TRUE(Model->Surfs.IsValidIndex(Split.iSurf));
        const FBspSurf& Surf = Model->Surfs(Split.iSurf);
        EXPECT_EQ(Surf.PolyFlags, 0x04000001u);
        EXPECT_EQ(Split.iZone[0], 1);
        EXPECT_EQ(Split.iZone[1], 2);
        EXPECT_GE(Split.ExclusiveSphereBound.W, 2048.0f);
        ABrush* const Brush = Surf.Actor;
        ASSERT_NE(Brush, nullptr);
        ASSERT_TRUE(Brush->Brush && Brush->Brush->Polys);
        ASSERT_EQ(Brush->Brush->Polys->Element.Num(), 1);
        const FPoly& Portal = Brush->Brush->Polys->Element(Surf.iBrushPoly);
        EXPECT_EQ(Portal.NumVertices, 4);
        EXPECT_FLOAT_EQ(Portal.Area(), 2.0f * 4096.0f * 1024.0f);
        AMover* const Door = Brush->LinkedMover1;
        ASSERT_NE(Door, nullptr);
        EXPECT_EQ(Door->KeyNum, 1);
        EXPECT_FALSE(Door->bInterpolating);

        AAntiPortalActor* Occluder = nullptr;
        for (INT i = 0; i < Level->Actors.Num() && !Occluder; i++)
            Occluder = Cast<AAntiPortalActor>(Level->Actors(i));
        ASSERT_NE(Occluder, nullptr);
        EXPECT_EQ(Occluder->DrawType, DT_AntiPortal);
        ASSERT_NE(Occluder->AntiPortal, nullptr);
        EXPECT_EQ(Occluder->AntiPortal->Faces.Num(), 6);
        EXPECT_EQ(Occluder->AntiPortal->Edges.Num(), 12);
        Level->BuildRenderData();
        ASSERT_GE(Level->ZoneRenderInfo.Num(), 2);
        EXPECT_NE(Level->ZoneRenderInfo(1).FindItemIndex(Occluder), INDEX_NONE);

        AActor* const Light = Level->Actors(2);
        EXPECT_EQ(Light->LightType, 2);
        EXPECT_NE(Level->DynamicLights.FindItemIndex(Light), INDEX_NONE);
        FDynamicLight* const Record = Light->GetLightRenderData();
        ALevelInfo* const Info = Level->GetLevelInfo();
        Info->TimeSeconds = 0.0f;
        Record->Update();
        const FLOAT Early = Record->Color.X;
        Info->TimeSeconds = 0.25f;
        Record->Update();
        EXPECT_NE(Record->Color.X, Early);
    });
}

// The start map's zone sounds load back as the audio device reads them: a
// default info, the table entry whose zone streams ambience 1, and a music
// manager whose streamed set names the ambience bank set and plays its wind.
TEST_F(ContentGenTest, TheStartMapHoldsItsZoneSoundsAndTheAmbienceItStreams)
{
    CheckStartLevel([&](ULevel* Level) {
        AZoneSoundInfo* const Default = Cast<AZoneSoundInfo>(Level->DefaultZoneSoundInfo);
        ASSERT_NE(Default, nullptr);
        EXPECT_EQ(Default->ZISindex, -1);
        EXPECT_EQ(Default->ZIS_N_StrAmb, -1);
        EXPECT_EQ(Default->ZIS_Change_Zik, -2);
        ASSERT_EQ(Level->ZonesSoundTable.Num(), 2);
        EXPECT_EQ(Level->ZonesSoundTable(0).ZoneSoundActor, nullptr);
        AZoneSoundInfo* const Wind = Cast<AZoneSoundInfo>(Level->ZonesSoundTable(1).ZoneSoundActor);
        ASSERT_NE(Wind, nullptr);
        EXPECT_EQ(Wind->ZISindex, 1);
        EXPECT_EQ(Wind->ZIS_N_StrAmb, 1);
        EXPECT_EQ(Wind->ZIS_Change_Zik, -2);
        ASSERT_EQ(Level->ZonesSoundTable(1).LinkedZISTable.Num(), 1);
        EXPECT_EQ(Level->ZonesSoundTable(1).LinkedZISTable(0), Wind);

        AZikManager* Zik = nullptr;
        for (INT i = 0; i < Level->Actors.Num() && !Zik; i++)
            Zik = Cast<AZikManager>(Level->Actors(i));
        ASSERT_NE(Zik, nullptr);
        EXPECT_EQ(Zik->SND_LastZone, -2);
        EXPECT_EQ(Zik->SND_StrAmb, -2);
        USoundSet* const Set = Zik->StrAmbSoundset;
        ASSERT_NE(Set, nullptr);
        EXPECT_STREQ(Set->GetName(), "mg_testleve2");
        ASSERT_EQ(Set->ArrayBehavior.Num(), 1);
        USoundBehavior* const Behavior = Set->ArrayBehavior(0);
        ASSERT_NE(Behavior, nullptr);
        EXPECT_EQ(Behavior->m_iIdentValue, 1);
        EXPECT_EQ(Behavior->Type, EBehavior_Event);
        EXPECT_STREQ(*Behavior->m_strChannel, "Ambient");
        ASSERT_NE(Behavior->SoundEvent, nullptr);
        EXPECT_EQ(Behavior->SoundEvent->EventId, 0x300u);
    });
}

// The start map's cut-scene loads back requested, as script would leave it:
// a move to each of its two points, the first taking no time, and the
// hidden viewer that travels them.
TEST_F(ContentGenTest, TheStartMapHoldsACutSceneOfOneSecondBetweenTwoPoints)
{
    CheckStartLevel([&](ULevel* Level) {
        ASceneManager* Scene = nullptr;
        std::vector<AInterpolationPoint*> Points;
        for (INT i = 0; i < Level->Actors.Num(); i++)
        {
            if (AInterpolationPoint* const Point = Cast<AInterpolationPoint>(Level->Actors(i)))
                Points.push_back(Point);
            if (ASceneManager* const Found = Cast<ASceneManager>(Level->Actors(i)))
                Scene = Found;
        }
        ASSERT_NE(Scene, nullptr);
        ASSERT_EQ(Points.size(), 2u);
        EXPECT_TRUE(Scene->bIsRunning);
        EXPECT_FALSE(Scene->bIsSceneStarted);
        ASSERT_EQ(Scene->Actions.Num(), 2);
        const FLOAT Durations[] = { 0.0f, 1.0f };
        for (INT i = 0; i < 2; i++)
        {
            UActionMoveCamera* const Action = Cast<UActionMoveCamera>(Scene->Actions(i));
            ASSERT_NE(Action, nullptr) << i;
            EXPECT_EQ(Action->IntPoint, Points[i]) << i;
            EXPECT_EQ(Action->Duration, Durations[i]) << i;
            EXPECT_EQ(Action->PathStyle, 0) << "a straight segment";
        }
        EXPECT_EQ(Points[0]->Location, FVector(-512.0f, -1024.0f, 256.0f));
        EXPECT_EQ(Points[1]->Location, FVector(512.0f, -1024.0f, 256.0f));
        AMatDemoActor* const Viewer = Cast<AMatDemoActor>(Scene->Viewer);
        ASSERT_NE(Viewer, nullptr);
        EXPECT_EQ(Viewer->XLevel, Level);
        EXPECT_TRUE(Viewer->bHidden);
        EXPECT_EQ(Viewer->Location, Points[0]->Location);
    });
}

// The character's mesh loads back whole and checked, its raw and lazy
// arrays left on the disc; the four shared animation sets load by the
// paths a map without its own asks for.
TEST_F(ContentGenTest, TheCharacterMeshAndTheSharedAnimationSetsLoadBack)
{
    Generate(Root);
    RunInFreshProcess([&] {
        FConsoleMemory Memory{MALLOCDL_ThisBuild, 0};
        StartReader(Root, Memory);
        ASSERT_NE(Load("Engine"), nullptr);
        USkeletalMesh* const Mesh = Cast<USkeletalMesh>(UObject::StaticLoadObject(
            USkeletalMesh::StaticClass(), nullptr, "NpcMale.NpcMale", nullptr, LoadFlags_None, nullptr));
        ASSERT_NE(Mesh, nullptr);
        ASSERT_EQ(Mesh->RefSkeleton.Num(), 3);
        EXPECT_EQ(Mesh->RefSkeleton(2).ParentIndex, 1);
        ASSERT_EQ(Mesh->LODModels.Num(), 1);
        const FStaticLODModel& Model = Mesh->LODModels(0);
        // Its four faces in one strip: three indices for the first, six for
        // each after it, the strip's 19 triangles padded to three indices each.
        ASSERT_EQ(Model.SmoothSections.Num(), 1);
        EXPECT_EQ(Model.SmoothSections(0).TotalFaces, 19);
        EXPECT_EQ(Model.SmoothIndexBuffer.Indices.Num(), 3 * 19);
        EXPECT_EQ(Model.Faces.Num(), 0);        // lazy: still in the package
        EXPECT_TRUE(SkinningStreamFits(Model, Mesh->RefSkeleton.Num()));
        for (const char* Path : { "NpcMaleAsetING.AnimSetMaleA", "NpcMaleAsetCAC.AnimCACMaleA", "FPSCharacter.FPSAnimING",
                                  "NpcMaleAMultiAnimations.AnimSetMaleMulti" })
        {
            UMeshAnimation* const Set = Cast<UMeshAnimation>(UObject::StaticLoadObject(
                UMeshAnimation::StaticClass(), nullptr, Path, nullptr, LoadFlags_None, nullptr));
            ASSERT_NE(Set, nullptr) << Path;
            EXPECT_EQ(Set->RefBones.Num(), 3) << Path;
            EXPECT_EQ(Set->AnimSeqs.Num(), 1) << Path;
        }
    });
}

// The first shared set's idle reads back with one bone per stored form of
// keys; asking for the sequence unpacks the chunk into the animation cache
// and every track then answers its keys.
TEST_F(ContentGenTest, TheSharedIdleHoldsEachStoredFormAndUnpacksIntoTheCache)
{
    Generate(Root);
    RunInFreshProcess([&] {
        FConsoleMemory Memory{MALLOCDL_ThisBuild, 0};
        StartReader(Root, Memory);
        ASSERT_NE(Load("Engine"), nullptr);
        UMeshAnimation* const Set = Cast<UMeshAnimation>(UObject::StaticLoadObject(
            UMeshAnimation::StaticClass(), nullptr, "NpcMaleAsetING.AnimSetMaleA", nullptr, LoadFlags_None, nullptr));
        ASSERT_NE(Set, nullptr);
        UAnimationCache* const Cache =
            ConstructObject<UAnimationCache>(UAnimationCache::StaticClass(), UObject::GetTransientPackage());
        Cache->vInitialize();
        MotionChunk* Move = nullptr;
        Set->vGetAnimSeqAndMovement(FName("Idle"), nullptr, &Move);
        ASSERT_NE(Move, nullptr);
        ASSERT_EQ(Move->AnimTracks.Num(), 3);
        const EDataType Forms[] = { EDataType_Complete, EDataType_VariableCompress, EDataType_VariableExcludeData };
        for (INT b = 0; b < 3; b++)
        {
            SCOPED_TRACE(b);
            const AnalogTrack* const Track = Move->AnimTracks(b);
            EXPECT_EQ(Track->eGetType(), Forms[b]);
            ASSERT_TRUE(Track->bHasUsableKeys());
            ASSERT_EQ(Track->m_poTrackData->iGetKeyTimeNum(), 2);
            EXPECT_EQ(Track->m_poTrackData->fGetKeyTime(1), 1.f);
            // Halfway between a still key and a nod of 0.1 x (bone + 1) radians about X.
            const FQuat Half = Track->oGetFastSlerpNormQuat(0, 1, 0.5f);
            EXPECT_NEAR(Half.X, appSin(0.025f * (b + 1)), 5e-3f);
            EXPECT_EQ(Track->m_poTrackData->oGetKeyPos(1), FVector(0.f, 0.f, b ? 32.f : 0.f));
        }
        EXPECT_NE(Move->m_pcUncompressedData, nullptr);
        Cache->ConditionalDestroy();
    });
}

// The menu sets read back from the disc: Tuffa.ini names each set's
// packages and pages, the pages take their pictures from the UI packages'
// texture packages and their text from the menu font.
TEST_F(ContentGenTest, TheMenuSetsLoadTheirPagesPicturesAndFontFromTheDisc)
{
    Generate(Root);
    auto Tree = ReadTree(Root);
    EXPECT_NE(Tree["System/gcngame.ini"].find("Paths=../Textures/*.qtx\r\n"), std::string::npos);
    for (const char* Line : { "[PAGE_P_PressA]\r\nHANDLER=StartPageHandler\r\n", "[PAGE_HUD]\r\nHANDLER=TutorialPageHandler\r\n" })
        EXPECT_NE(Tree["System/Tuffa.ini"].find(Line), std::string::npos) << Line;
    for (const char* File : { "Textures/tfm_Menus.qtx", "Textures/tfm_Hud.qtx", "Textures/tfm_Common.qtx",
                              "tuffa/MenuFont.tff", "tuffa/Common.tfb" })
        EXPECT_FALSE(Tree[File].empty()) << File;

    RunInFreshProcess([&] {
        FConsoleMemory Memory{MALLOCDL_ThisBuild, 0};
        StartReader(Root, Memory);
        GPackageSearchPaths.AddItem("../Textures/*.qtx");
        ASSERT_NE(Load("Core"), nullptr);
        ASSERT_NE(Load("Engine"), nullptr);
        UTuffaUISubsystem* const UI = (UTuffaUISubsystem*)UObject::StaticConstructObject(
            UTuffaUISubsystem::StaticClass(), UObject::GetTransientPackage(), NAME_None, 0, nullptr, GError);
        ASSERT_TRUE(UI->Init());

        // The picture's engine texture, loaded from its UI package's texture package.
        auto Picture = [](tuffa::Page* Page, const char* Name) -> UTexture* {
            tuffa::Element* const Element = tuffa::Util::FindElementInArea(Page, Name);
            tuffa::Image* const Image = Element ? dynamic_cast<tuffa::Image*>(Element->m_widget) : nullptr;
            if (!Image || !Image->m_material)
                return nullptr;
            TextureOmbrix* const Texture = static_cast<TextureOmbrix*>(Image->m_material->GetTexture());
            return Texture ? Cast<UTexture>(Texture->m_pUMaterial) : nullptr;
        };
        auto Top = [&] { return UI->m_pEngine->GetStack(0)->Peek(false, 127); };

        // The front end starts on its title page; the main menu and the boxes are loaded with it.
        UI->Load(FString("MenuOut"), FString(""));
        ASSERT_EQ(UI->m_pEngine->GetStack(0)->GetNbPages(), 1u);
        EXPECT_EQ(Top()->GetId(), tuffa::Id::Hash("P_PressA"));
        EXPECT_NE(UI->m_pEngine->FindPage("MsgBox_Save"), nullptr);
        tuffa::Page* const Main = UI->m_pEngine->FindPage("Main");
        ASSERT_NE(Main, nullptr);
        UTexture* const Backdrop = Picture(Main, "Backdrop");
        ASSERT_NE(Backdrop, nullptr);
        EXPECT_STREQ(Backdrop->GetOuter()->GetName(), "tfm_Menus");
        EXPECT_EQ(Backdrop->USize, 64);
        ASSERT_EQ(Backdrop->Mips.Num(), 1);
        EXPECT_EQ(Backdrop->Mips(0)->DataArray.Num(), 64 * 64 * 4);
        tuffa::Element* const Title = tuffa::Util::FindElementInArea(Main, "Title");
        tuffa::Text* const Text = Title ? dynamic_cast<tuffa::Text*>(Title->m_widget) : nullptr;
        ASSERT_NE(Text, nullptr);
        ASSERT_NE(Text->m_fontFamily, nullptr);
        EXPECT_NE(dynamic_cast<const PixmapFontOmbrix*>(Text->m_fontFamily->GetFont()), nullptr);
        EXPECT_NE(tuffa::Util::FindFocusable(Main, "Button_Play"), nullptr);

        UI->Load(FString("testleve2"), FString(""));
        ASSERT_EQ(UI->m_pEngine->GetStack(0)->GetNbPages(), 1u);
        EXPECT_EQ(Top()->GetId(), tuffa::Id::Hash("HUD"));
        UTexture* const Frame = Picture(Top(), "Frame");
        ASSERT_NE(Frame, nullptr);
        EXPECT_STREQ(Frame->GetOuter()->GetName(), "tfm_Hud");
        EXPECT_NE(UI->m_pEngine->FindPage("Pause_Main_00"), nullptr);
        delete UI;
    });
}

// The game's package is written by itself and loads back over the classes
// the start-up registered: the player controller found by its path, with
// its save records where the C++ members are.
TEST_F(ContentGenTest, TheGameContentPackageLoadsBackOverItsRegisteredClasses)
{
    Generate(Root);
    RunInFreshProcess([&] {
        FConsoleMemory Memory{MALLOCDL_ThisBuild, 0};
        StartReader(Root, Memory);
        ASSERT_NE(Load("Engine"), nullptr);
        ASSERT_NE(Load("GameContent"), nullptr);
        UClass* const Controller = UObject::StaticLoadClass(APlayerController::StaticClass(), nullptr,
                                                            "GameContent.PC_PlayerController", nullptr, LoadFlags_None,
                                                            nullptr);
        ASSERT_EQ(Controller, APC_PlayerController::StaticClass());
        EXPECT_NE(Controller->GetLinker(), nullptr);
        EXPECT_EQ(Controller->GetPropertiesSize(), (INT)sizeof(APC_PlayerController));
        UStructProperty* const Slots = FindField<UStructProperty>(Controller, "Slots");
        ASSERT_NE(Slots, nullptr);
        EXPECT_EQ(Slots->Offset, (INT)offsetof(APC_PlayerController, Slots));
        EXPECT_EQ(Slots->ArrayDim, 4);
        EXPECT_EQ(Slots->Struct->GetPropertiesSize(), (INT)sizeof(FSlotInfos));
        for (const char* Name : { "HUD_BaseHud", "MPHudNative", "DoorSwinging", "WP_Root", "EquilibriumVolume" })
            EXPECT_NE(FindObject<UClass>(OUTER_Any, Name), nullptr) << Name;
    });
}

// The start map's room surface comes back as the generator made it: a shader
// whose diffuse pans a checker bitmap and whose detail is a second texture,
// both textures with their texels in the GPU's layout.
TEST_F(ContentGenTest, TheStartMapsSurfacePansABitmapUnderATwoTextureShader)
{
    CheckStartLevel([&](ULevel* Level) {
        UModel* const Model = Level->Model;
        ASSERT_NE(Model, nullptr);
        ASSERT_GE(Model->Surfs.Num(), 2);
        UShader* const Shader = Cast<UShader>(Model->Surfs(0).Material);
        ASSERT_NE(Shader, nullptr);
        EXPECT_EQ(Model->Surfs(1).Material, Shader);
        EXPECT_EQ(Model->Sections(0).Material, Shader);
        UTexPanner* const Panner = Cast<UTexPanner>(Shader->Diffuse);
        ASSERT_NE(Panner, nullptr);
        EXPECT_FLOAT_EQ(Panner->PanRate, 0.25f);
        UTexture* const Checker = Cast<UTexture>(Panner->Material);
        UTexture* const Stripes = Cast<UTexture>(Shader->Detail);
        ASSERT_NE(Checker, nullptr);
        ASSERT_NE(Stripes, nullptr);
        for (UTexture* Texture : { Checker, Stripes })
        {
            EXPECT_EQ(Texture->Format, TEXF_RGBA8);
            ASSERT_EQ(Texture->Mips.Num(), 1);
            EXPECT_EQ(Texture->Mips(0)->DataArray.Num(), 16 * 16 * 4);
        }
        // Texel (0, 0) of the checker, red in its tile's alpha-red plane.
        EXPECT_EQ(Checker->Mips(0)->DataArray(0), 255);
        EXPECT_EQ(Checker->Mips(0)->DataArray(1), 200);
    });
}

// The script a client start runs loads back: the input keys inside
// Interactions, the master's AddInteraction, whose call of the object base's
// DynamicLoadObject reaches the declaration that Core's file keeps inside the
// registered Object class (bound to its native there), and the single-player
// game with its Login and PostLogin.
TEST_F(ContentGenTest, TheClientScriptsLoadBackBoundToTheirNatives)
{
    CheckEnginePackages([] {
        UEnum* const Keys = FindObject<UEnum>(UInteractions::StaticClass(), "EInputKey");
        ASSERT_NE(Keys, nullptr);
        ASSERT_EQ(Keys->Names.Num(), IK_MAX + 1);
        EXPECT_EQ(Keys->Names(IK_Enter), FName("IK_Enter", FNAME_Find));

        UFunction* const Add = FindField<UFunction>(UInteractionMaster::StaticClass(), "AddInteraction");
        ASSERT_NE(Add, nullptr);
        EXPECT_GT(Add->Script.Num(), 0);
        UFunction* const DynamicLoad = FindObject<UFunction>(UObject::StaticClass(), "DynamicLoadObject");
        ASSERT_NE(DynamicLoad, nullptr);
        EXPECT_NE(DynamicLoad->GetLinker(), nullptr);
        EXPECT_TRUE(DynamicLoad->Func == (Native)&UObject::execDynamicLoadObject);
        UFunction* const Initialize = FindField<UFunction>(UInteraction::StaticClass(), "Initialize");
        ASSERT_NE(Initialize, nullptr);
        EXPECT_TRUE(Initialize->Func == (Native)&UInteraction::execInitialize);

        UClass* const Game = UObject::StaticLoadClass(AGameInfo::StaticClass(), nullptr, ContentGameClass, nullptr,
                                                      LoadFlags_None, nullptr);
        ASSERT_NE(Game, nullptr);
        for (const char* Event : { "Login", "PostLogin" })
        {
            UFunction* const Function = FindField<UFunction>(Game, Event);
            ASSERT_NE(Function, nullptr) << Event;
            EXPECT_GT(Function->Script.Num(), 0) << Event;
        }
        EXPECT_EQ(((AGameInfo*)Game->GetDefaultObject())->PlayerControllerClassName,
                  FString("GameContent.PC_PlayerController"));
    });
}

// The start map's box mesh comes back with its triangles, its collision tree
// and its physics box, on a static-mesh actor standing on the floor and on a
// crate above it in rigid-body physics.
TEST_F(ContentGenTest, TheStartMapHoldsABoxMeshOnAStaticMeshActorAndARigidCrate)
{
    CheckStartLevel([](ULevel* Level) {
        UStaticMesh* const Box = FindObject<UStaticMesh>(Level->GetOuter(), "CrateBox");
        ASSERT_NE(Box, nullptr);
        EXPECT_EQ(Box->IndexBuffer.Indices.Num(), 36);
        EXPECT_EQ(Box->kDOPTree.Triangles.Num(), 12);
        EXPECT_TRUE(Box->kDOPTree.Fits(Box->VertexStream.Vertices.Num()));
        EXPECT_EQ((INT)Box->CollisionParameters.bytes.BlockNovodex, (INT)COL_WITH_CollisionModel);
        EXPECT_NE(Box->pNovodexTriList, nullptr);
        ASSERT_NE(Box->KPhysicsProps, nullptr);
        ASSERT_EQ(Box->KPhysicsProps->AggGeom.BoxElems.Num(), 1);
        EXPECT_EQ(Box->KPhysicsProps->AggGeom.BoxElems(0).X, 100.0f);
        EXPECT_EQ(Box->BoundingBox.Max, FVector(50.0f, 50.0f, 50.0f));

        // Other placed actors come before and after these two; find them by class.
        const auto FirstOf = [Level](UClass* Class) -> AActor*
        {
            for (INT i = 0; i < Level->Actors.Num(); i++)
                if (Level->Actors(i) && Level->Actors(i)->GetClass() == Class)
                    return Level->Actors(i);
            return nullptr;
        };
        AActor* const Standing = FirstOf(AStaticMeshActor::StaticClass());
        ASSERT_NE(Standing, nullptr);
        EXPECT_EQ(Standing->StaticMesh, Box);
        EXPECT_EQ(Standing->DrawType, DT_StaticMesh);
        EXPECT_EQ(Standing->Location, FVector(-1536.0f, -1536.0f, 50.0f));
        AActor* const Crate = FirstOf(AKActor::StaticClass());
        ASSERT_NE(Crate, nullptr);
        EXPECT_EQ(Crate->StaticMesh, Box);
        EXPECT_EQ(Crate->Physics, PHYS_RigidBody);
        EXPECT_TRUE(Crate->KEnabled && Crate->bBlockKarma);
        EXPECT_EQ(Crate->Location, FVector(100.0f, 85.0f, 60.0f));
    });
}

// A projector over the east floor, looking down with the room's stripes onto
// the floor and a static box of the crate's mesh, whose section takes projections.
TEST_F(ContentGenTest, TheStartMapHoldsAProjectorOverAStaticBox)
{
    CheckStartLevel([](ULevel* Level) {
        AProjector* Projector = nullptr;
        AActor* Box = nullptr;
        for (INT i = 0; i < Level->Actors.Num(); i++)
        {
            AActor* const A = Level->Actors(i);
            if (A && A->GetClass() == AProjector::StaticClass())
                Projector = (AProjector*)A;
            else if (A && A->GetClass() == AStaticMeshActor::StaticClass() && A->bAcceptsProjectors)
                Box = A;
        }
        ASSERT_NE(Projector, nullptr);
        EXPECT_EQ(Projector->Rotation, FRotator(-16384, 0, 0));
        EXPECT_EQ(Projector->MaxTraceDistance, 400);
        ASSERT_NE(Projector->ProjTexture, nullptr);
        EXPECT_STREQ(Projector->ProjTexture->GetName(), "RoomStripes");
        EXPECT_TRUE(Projector->bProjectOnBSP && Projector->bClipBSP && Projector->bProjectOnStaticMesh
                    && Projector->bClipStaticMesh);
        ASSERT_NE(Box, nullptr);
        EXPECT_TRUE(Box->bStatic);
        EXPECT_EQ(Box->Location, FVector(1000.0f, 200.0f, 50.0f));
        ASSERT_TRUE(Box->StaticMesh && Box->StaticMesh->Materials.Num() == 1);
        EXPECT_TRUE(Box->StaticMesh->Materials(0).Has(FStaticMeshMaterial::EnableProjector));
    });
}

// The start map's flag mesh comes back with both frames, their normals and
// boxes and its looping sequence, on an actor of the flag class whose
// PostBeginPlay carries its code; halfway through the sequence the mesh
// shows its second frame, the free edge swung out.
TEST_F(ContentGenTest, TheStartMapHoldsAFlagOnATwoFrameVertexMesh)
{
    CheckStartLevel([](ULevel* Level) {
        UVertMesh* const Mesh = FindObject<UVertMesh>(Level->GetOuter(), "FlagMesh");
        ASSERT_NE(Mesh, nullptr);
        EXPECT_EQ(Mesh->AnimFrames, 2);
        EXPECT_EQ(Mesh->ModelVerts, 4);
        EXPECT_EQ(Mesh->Verts.Num(), 8);
        EXPECT_EQ(Mesh->AnimNormals.Num(), 8);
        EXPECT_EQ(Mesh->Faces.Num(), 2);
        ASSERT_EQ(Mesh->Materials.Num(), 1);
        EXPECT_NE(Mesh->Materials(0), nullptr);
        ASSERT_EQ(Mesh->AnimSeqs.Num(), 1);
        EXPECT_EQ(Mesh->AnimSeqs(0).Name, FName("Wave", FNAME_Find));
        EXPECT_EQ(Mesh->AnimSeqs(0).NumFrames, 2);
        EXPECT_EQ(Mesh->AnimSeqs(0).Rate, FlagWaveRate);
        ASSERT_EQ(Mesh->BoundingBoxes.Num(), 2);
        EXPECT_EQ(Mesh->BoundingBoxes(0).Max, FVector(64.f, 0.f, 64.f));
        EXPECT_EQ(Mesh->BoundingBoxes(1).Max, FVector(64.f, (FLOAT)FlagSwing, 64.f));
        EXPECT_EQ(Mesh->BoundingBox.Max, Mesh->BoundingBoxes(1).Max);

        AActor* Flag = nullptr;
        for (INT i = 0; i < Level->Actors.Num() && !Flag; i++)
            if (Level->Actors(i) && !appStrcmp(Level->Actors(i)->GetClass()->GetName(), ContentFlagClass))
                Flag = Level->Actors(i);
        ASSERT_NE(Flag, nullptr);
        EXPECT_EQ(Flag->Mesh, Mesh);
        EXPECT_EQ(Flag->DrawType, DT_Mesh);
        EXPECT_TRUE(Flag->IsA(ADecoration::StaticClass()));
        UFunction* const Begin = FindField<UFunction>(Flag->GetClass(), "PostBeginPlay");
        ASSERT_NE(Begin, nullptr);
        EXPECT_GT(Begin->Script.Num(), 0);

        UVertMeshInstance* const Instance = Cast<UVertMeshInstance>(Mesh->MeshGetInstance(Flag));
        ASSERT_NE(Instance, nullptr);
        ASSERT_TRUE(Instance->AnimForcePose(FName("Wave", FNAME_Find), 0.5f, 0.f, 0));
        FVector Points[4];
        INT Count = 4;
        Instance->GetFrame(Flag, nullptr, Points, (INT)sizeof(FVector), Count, 1);
        ASSERT_EQ(Count, 4);
        EXPECT_EQ(Points[3], FVector(64.f, (FLOAT)FlagSwing, 0.f));
        EXPECT_EQ(Points[1], FVector(0.f, 0.f, 64.f));
    });
}

// The start map's idle pawn loads back showing the character, naming the
// first shared set and holding one current locomotion set whose still pose
// is Idle; the player controller carries the statistics events the loading
// screen raises by name.
TEST_F(ContentGenTest, TheStartMapsIdlePawnNamesItsSetAndThePlayerControllerItsStatisticsEvents)
{
    CheckStartLevel([](ULevel* Level) {
        APawn* Idler = nullptr;
        for (INT i = 0; i < Level->Actors.Num() && !Idler; i++)
            if (APawn* const Pawn = Cast<APawn>(Level->Actors(i)); Pawn && Pawn->m_bUseAnimDrivenPhysic)
                Idler = Pawn;
        ASSERT_NE(Idler, nullptr);
        ASSERT_NE(Idler->Mesh, nullptr);
        EXPECT_STREQ(Idler->Mesh->GetPathName(), "NpcMale.NpcMale");
        EXPECT_TRUE(Idler->bPhysicsAnimUpdate);
        ASSERT_EQ(Idler->m_aAnimSetNames.Num(), 1);
        EXPECT_EQ(Idler->m_aAnimSetNames(0), FString("AnimSetMaleA"));
        ASSERT_EQ(Idler->m_aAnimationSets.Num(), 1);
        EXPECT_EQ(Idler->m_iCurrentAnimSet, 0);
        ASSERT_EQ(Idler->m_aAnimationSets(0).m_aAnimNames.Num(), 1);
        EXPECT_EQ(Idler->m_aAnimationSets(0).m_aAnimNames(ASDAnimAction_Still), FName("Idle", FNAME_Find));

        UClass* const Controller = UObject::StaticLoadClass(APlayerController::StaticClass(), nullptr,
                                                            "GameContent.PC_PlayerController", nullptr,
                                                            LoadFlags_None, nullptr);
        ASSERT_NE(Controller, nullptr);
        for (const char* Event : { "DoDumpPlayerStats", "GetSaveSlotFromURLOptions", "GetGlobalRanking" })
        {
            UFunction* const Function = FindField<UFunction>(Controller, Event);
            ASSERT_NE(Function, nullptr) << Event;
            EXPECT_GT(Function->Script.Num(), 0) << Event;
        }
    });
}

// The start map's light loads back as a corona light: no sprite of its own,
// shown, its first skin a texture, and in full brightness.
TEST_F(ContentGenTest, TheStartMapsLightLoadsBackAsACoronaLight)
{
    CheckStartLevel([](ULevel* Level) {
        ALight* Light = nullptr;
        for (INT i = 0; i < Level->Actors.Num() && !Light; i++)
            Light = Cast<ALight>(Level->Actors(i));
        ASSERT_NE(Light, nullptr);
        EXPECT_TRUE(Light->bCorona);
        EXPECT_EQ(Light->DrawType, DT_None);
        EXPECT_FALSE(Light->bHidden);
        ASSERT_EQ(Light->Skins.Num(), 1);
        ASSERT_NE(Cast<UTexture>(Light->Skins(0)), nullptr);
        EXPECT_STREQ(Light->Skins(0)->GetName(), "RoomStripes");
        EXPECT_EQ(Light->ScaleStaticBrightness, 1.0f);
        EXPECT_EQ(Light->MaxCoronaSize, 64.0f);
    });
}

// The start map's volume loads back holding its decoration list (two to
// three crate boxes, turned at random about Z) and a brush whose box bounds
// the scatter.
TEST_F(ContentGenTest, TheStartMapHoldsAVolumeWithADecorationList)
{
    CheckStartLevel([](ULevel* Level) {
        AVolume* Volume = nullptr;
        for (INT i = 0; i < Level->Actors.Num() && !Volume; i++)
            if (Level->Actors(i) && Level->Actors(i)->GetClass() == AVolume::StaticClass())
                Volume = (AVolume*)Level->Actors(i);
        ASSERT_NE(Volume, nullptr);
        ASSERT_NE(Volume->Brush, nullptr);
        EXPECT_EQ(Volume->Brush->BoundingBox.Max, FVector(128.0f, 128.0f, 64.0f));
        ASSERT_NE(Volume->DecoList, nullptr);
        ASSERT_EQ(Volume->DecoList->Decorations.Num(), 1);
        const FDecorationType& Entry = Volume->DecoList->Decorations(0);
        ASSERT_NE(Entry.StaticMesh, nullptr);
        EXPECT_STREQ(Entry.StaticMesh->GetName(), "CrateBox");
        EXPECT_EQ(Entry.Count.Min, 2.0f);
        EXPECT_EQ(Entry.Count.Max, 3.0f);
        EXPECT_EQ(Entry.bRandomYaw, 1);
        EXPECT_EQ(Entry.bRandomPitch, 0);
    });
}

// The start map's terrain shell loads with its class defaults, answers every
// check with no hit, and a trace through it reaches what lies behind.
TEST_F(ContentGenTest, TheStartMapsTerrainLoadsAsAShellThatNothingHits)
{
    CheckStartLevel([](ULevel* Level) {
        ATerrainInfo* Terrain = nullptr;
        for (INT i = 0; i < Level->Actors.Num() && !Terrain; i++)
            Terrain = Cast<ATerrainInfo>(Level->Actors(i));
        ASSERT_NE(Terrain, nullptr);
        EXPECT_EQ(Terrain->Location, FVector(0.f, 0.f, 0.f)) << "nothing of its stored data is read";
        EXPECT_EQ(Terrain->Sectors.Num(), 0);
        EXPECT_EQ(Terrain->GetPrimitive(), Terrain->AActor::GetPrimitive()) << "the default primitive";
        EXPECT_EQ(Terrain->Primitive, nullptr);
        FCheckResult Hit;
        Hit.Time = 0.25f;
        EXPECT_EQ(Terrain->LineCheck(Hit, FVector(0, 0, -100), FVector(0, 0, 100), FVector(0, 0, 0), 0, 0), 1);
        EXPECT_EQ(Hit.Time, 0.25f) << "the result is left as it was";
    });
}

// The split-screen map loads back as the room with four player starts,
// playing the split-screen deathmatch, whose login is its own. Its menu set
// gives each of the four viewports its own HUD page, whose split-screen
// HUD finds its groups apart from the other viewports'; the scoreboard
// pages of both kinds of game are in the set's package.
TEST_F(ContentGenTest, TheSplitScreenMapAndItsMenuSetLoadBack)
{
    Generate(Root);
    auto Tree = ReadTree(Root);
    for (const char* Line : { "[INGAMEMP]\r\nPACKAGE=HudMulti.tfb\r\n", "[INGAMEMPHORIZ]\r\nPACKAGE=HudMulti.tfb\r\n",
                              "[INGAMEMPVERT]\r\nPACKAGE=HudMulti.tfb\r\n" })
        EXPECT_NE(Tree["System/Tuffa.ini"].find(Line), std::string::npos) << Line;
    RunInFreshProcess([&] {
        FConsoleMemory Memory{MALLOCDL_ThisBuild, 0};
        StartReader(Root, Memory);
        GPackageSearchPaths.AddItem("../Textures/*.qtx");
        ASSERT_NE(Load("Core"), nullptr);
        ASSERT_NE(Load("Engine"), nullptr);
        UPackage* const Map = Load(ContentMultiplayerMap);
        ASSERT_NE(Map, nullptr);
        ULevel* const Level = FindObject<ULevel>(Map, "MyLevel");
        ASSERT_NE(Level, nullptr);
        INT Starts = 0;
        for (INT i = 0; i < Level->Actors.Num(); i++)
            Starts += Cast<APlayerStart>(Level->Actors(i)) != nullptr;
        EXPECT_EQ(Starts, 4);
        EXPECT_STREQ(*Level->GetLevelInfo()->DefaultGameType, ContentMultiplayerGameClass);
        ASSERT_NE(Level->Model, nullptr);
        EXPECT_EQ(Level->Model->Nodes.Num(), 11);
        UClass* const Game = UObject::StaticLoadClass(AGameInfo::StaticClass(), nullptr, ContentMultiplayerGameClass,
                                                      nullptr, LoadFlags_None, nullptr);
        ASSERT_NE(Game, nullptr);
        UFunction* const Login = FindField<UFunction>(Game, "Login");
        ASSERT_NE(Login, nullptr);
        EXPECT_EQ(Login->GetOuter(), Game);
        EXPECT_NE(Login->Script.Num(), FindField<UFunction>(Game->GetSuperClass(), "Login")->Script.Num());

        UTuffaUISubsystem* const UI = (UTuffaUISubsystem*)UObject::StaticConstructObject(
            UTuffaUISubsystem::StaticClass(), UObject::GetTransientPackage(), NAME_None, 0, nullptr, GError);
        ASSERT_TRUE(UI->Init());
        UI->Load(FString(ContentMultiplayerMap), FString(""));
        EngineOmbrix* const Host = UI->m_pEngine;
        HUDMulti* Huds[4] = {};
        for (INT i = 0; i < 4; i++)
        {
            ASSERT_EQ(Host->GetStack(i)->GetNbPages(), 1u) << i;
            const std::string Page = "HudMulti" + std::to_string(i);
            EXPECT_EQ(Host->GetStack(i)->GetPage(0)->GetId(), tuffa::Id::Hash(Page.c_str())) << i;
            Huds[i] = dynamic_cast<HUDMulti*>(Host->m_pHUD[i]);
            ASSERT_NE(Huds[i], nullptr) << i;
            EXPECT_NE(Huds[i]->m_pOwnScoreText, nullptr) << i;
            EXPECT_NE(Huds[i]->m_pOtherTeamScoreText, nullptr) << i;
            EXPECT_NE(Huds[i]->m_pKillMessageIcon[4], nullptr) << i;
            EXPECT_NE(Huds[i]->m_pKillerFailed, nullptr) << i;
            EXPECT_NE(Host->m_pScoreboard[i], nullptr) << i;
        }
        EXPECT_NE(Huds[0]->m_pOwnScore, Huds[1]->m_pOwnScore);
        EXPECT_NE(Huds[0]->m_pOwnScoreText, Huds[1]->m_pOwnScoreText);
        for (const char* Kind : { "Dead", "Pause", "GameOver" })
            for (const char* Game : { "DM00", "TDM00" })
            {
                const std::string Name = std::string(Kind) + "_ScoreBoard_Multi_" + Game;
                tuffa::Page* const Page = Host->FindPage(Name.c_str());
                ASSERT_NE(Page, nullptr) << Name;
                EXPECT_NE(HUDImplementation::RetrieveText(Page, "Txt_Deaths_3"), nullptr) << Name;
                EXPECT_EQ(tuffa::Util::FindElementInArea(Page, "CadreTitre3") != nullptr, std::string(Game) == "TDM00")
                    << Name;
            }
        delete UI;
    });
}

// The sliding door is an automatic door: path building placed its two
// markers 40 units to either side of its foot across it, forced to link to
// each other and sized from the door's box; a trigger on the walker's way
// names the door's tag as its event, and a patrol point stands beside it.
TEST_F(ContentGenTest, TheStartMapsSlidingDoorHasItsMarkersItsTriggerAndAPatrolPoint)
{
    CheckStartLevel([](ULevel* Level) {
        ADoorSliding* Door = nullptr;
        ATrigger* Trigger = nullptr;
        APatrolPoint* Patrol = nullptr;
        for (INT i = 0; i < Level->Actors.Num(); i++)
        {
            AActor* const Actor = Level->Actors(i);
            Door = Door ? Door : Cast<ADoorSliding>(Actor);
            Patrol = Patrol ? Patrol : Cast<APatrolPoint>(Actor);
            if (ATrigger* const Found = Cast<ATrigger>(Actor))
                if (Found->Event != NAME_None && !Trigger)
                    Trigger = Found;
        }
        ASSERT_NE(Door, nullptr);
        ASSERT_NE(Trigger, nullptr);
        ASSERT_NE(Patrol, nullptr);
        EXPECT_TRUE(Door->bAutoDoor);
        EXPECT_EQ(Trigger->Event, Door->Tag);
        EXPECT_EQ(Door->KeyNum, 0);
        ADoor* const A = Cast<ADoor>(Door->AutoDoorArray[0]);
        ADoor* const B = Cast<ADoor>(Door->AutoDoorArray[1]);
        ASSERT_NE(A, nullptr);
        ASSERT_NE(B, nullptr);
        EXPECT_STREQ(A->GetClass()->GetName(), "AutoDoor");
        for (ADoor* Marker : { A, B })
        {
            EXPECT_EQ(Marker->MyDoor, Door);
            EXPECT_EQ(Marker->DoorTag, Door->GetFName());
            EXPECT_EQ(Marker->XLevel, Level);
            EXPECT_GT(Marker->CollisionRadius, 35.0f);
        }
        EXPECT_EQ(A->ForcedPaths[0], B->GetFName());
        EXPECT_EQ(B->ForcedPaths[0], A->GetFName());
        EXPECT_EQ(A->CollisionRadius, B->CollisionRadius);
        // Across the door (its Y), 80 apart.
        EXPECT_NEAR(A->Location.Y - B->Location.Y, 80.0f, 0.01f);
        EXPECT_NEAR(A->Location.X, Door->Location.X, 0.01f);
        // The forced links between them were built.
        UBOOL bLinked = 0;
        for (UReachSpec* Spec : A->PathList)
            bLinked |= Spec && Spec->End == B;
        EXPECT_TRUE(bLinked);
    });
}

// The killer cycle a multiplayer start on "M02Multi" reads lies beside the
// maps and reads into its two rounds.
TEST_F(ContentGenTest, TheMultiplayerMapsKillerCycleReadsIntoItsRounds)
{
    CheckStartLevel([](ULevel* Level) {
        EXPECT_STREQ(ContentKillerCycleFile, "../Maps/M02MultiCycle.txt");
        AMPKillerCycle* const Cycle = (AMPKillerCycle*)Level->SpawnActor(
            AMPKillerCycle::StaticClass(), NAME_None, FVector(0.0f, 0.0f, 0.0f), FRotator(0, 0, 0), nullptr, 1);
        ASSERT_NE(Cycle, nullptr);
        Cycle->ReadCycle(ContentKillerCycleFile);
        ASSERT_EQ(Cycle->Rounds.Num(), 2);
        const AMPKillerRound* const First = Cycle->Rounds(0);
        EXPECT_EQ(First->Duration, 1.0f);
        ASSERT_NE(First->Objectives[0], nullptr);
        EXPECT_EQ(First->Objectives[0]->Victim, 1);
        EXPECT_TRUE(First->Objectives[0]->bMustHeadshot);
        ASSERT_NE(First->Objectives[1], nullptr);
        ASSERT_TRUE(First->Objectives[1]->IsA(AMPKillerObjectiveMultiples::StaticClass()));
        const AMPKillerObjectiveMultiples* const Pair = (AMPKillerObjectiveMultiples*)First->Objectives[1];
        EXPECT_EQ(Pair->Victims.Num(), 2);
        EXPECT_EQ(Pair->KillNumber, 2);
        EXPECT_EQ(Cycle->Rounds(1)->Duration, 2.0f);
        ASSERT_NE(Cycle->Rounds(1)->Objectives[0], nullptr);
        EXPECT_EQ(Cycle->Rounds(1)->Objectives[0]->Penalty, 5);
    });
}

TEST_F(ContentGenTest, TheRenderRoomHoldsAnOpenPortalAFoggedZoneUnderASkyAndADrawingSign)
{
    Generate(Root);
    RunInFreshProcess([&] {
        FConsoleMemory Memory{MALLOCDL_ThisBuild, 0};
        ULevel* Level = nullptr;
        LoadMapLevel(Root, Memory, ContentRenderRoomMap, Level);
        ASSERT_NE(Level, nullptr);
        UModel* const Model = Level->Model;
        ASSERT_NE(Model, nullptr);
        ASSERT_EQ(Model->NumZones, 4);
        // The portal lies on the first splitter, held by a brush nothing moves.
        const FBspNode& Split = Model->Nodes(0);
        ASSERT_GE(Split.iSurf, 0);
        EXPECT_TRUE(Model->Surfs(Split.iSurf).PolyFlags & 0x04000000u);
        ABrush* const Brush = Cast<ABrush>(Model->Surfs(Split.iSurf).Actor);
        ASSERT_NE(Brush, nullptr);
        EXPECT_EQ(Brush->LinkedMover1, nullptr);
        // The east zone: fogged per zone, its roof opening the sky zone's view.
        AZoneInfo* const East = Model->Zones[2].ZoneActor;
        ASSERT_NE(East, nullptr);
        EXPECT_TRUE(East->bDistanceFog);
        EXPECT_TRUE(East->bFogPerZone);
        ASSERT_NE(East->SkyZone, nullptr);
        EXPECT_EQ((AZoneInfo*)East->SkyZone, Model->Zones[3].ZoneActor);
        UBOOL bSkyRoof = 0, bFoggedSection = 0;
        for (INT i = 0; i < Model->Surfs.Num(); i++)
            bSkyRoof |= (Model->Surfs(i).PolyFlags & 0x80u) != 0;
        for (INT i = 0; i < Model->Sections.Num(); i++)
            bFoggedSection |= Model->Sections(i).ZoneId == 2 && Model->Sections(i).bFogPerZone;
        EXPECT_TRUE(bSkyRoof);
        EXPECT_TRUE(bFoggedSection);
        // The west zone's floor and wall are light-mapped on one page, baked from the lamp.
        ASSERT_EQ(Model->LightMapTextures.Num(), 1);
        ASSERT_EQ(Model->LightMaps.Num(), 2);
        EXPECT_EQ(Model->LightMapTextures(0).LightMaps.Num(), 2);
        for (const FLightMap& Map : Model->LightMaps)
        {
            EXPECT_EQ(Map.Level, Level);
            ASSERT_EQ(Map.Bitmaps.Num(), 1);
            EXPECT_NE(Map.Bitmaps(0).LightActor, nullptr);
            EXPECT_EQ(Map.Bitmaps(0).Bits.Num(), Map.Bitmaps(0).Stride * Map.Bitmaps(0).SizeY);
        }
        UBOOL bLitSection = 0;
        for (INT i = 0; i < Model->Sections.Num(); i++)
            bLitSection |= Model->Sections(i).iLightMapTexture == 0;
        EXPECT_TRUE(bLitSection);
        // The sign draws on the canvas from its script, and shows; the lens,
        // a sign of the same class, carries the camera overlay it lays over the view.
        AActor* Sign = nullptr;
        UObject* Lens = nullptr;
        INT Shown = 0;
        for (INT i = 0; i < Level->Actors.Num(); i++)
            if (AActor* const Actor = Level->Actors(i))
            {
                Shown += Actor->Tag == FName("Shown", FNAME_Find);
                if (appStricmp(Actor->GetClass()->GetName(), "RenderRoomSign") != 0)
                    continue;
                UObjectProperty* const Overlay = Cast<UObjectProperty>(FindField<UProperty>(Actor->GetClass(), "Overlay"));
                ASSERT_NE(Overlay, nullptr);
                UObject* const Effect = *(UObject**)((BYTE*)Actor + Overlay->Offset);
                if (Effect)
                    Lens = Effect;
                else
                    Sign = Actor;
            }
        ASSERT_NE(Lens, nullptr);
        EXPECT_TRUE(Lens->IsA(UCameraOverlay::StaticClass()));
        ASSERT_NE(Sign, nullptr);
        ASSERT_TRUE(Sign->IsA(AProjectile::StaticClass()));
        EXPECT_TRUE(((AProjectile*)Sign)->bScriptPostRender);
        EXPECT_NE(Sign->FindFunction(FName("PostRender2D", FNAME_Find)), nullptr);
        EXPECT_GE(Shown, 5);
        // The canvas loads from the engine's package with its fields where its
        // members are and the natives the easel's script calls by name, bound.
        UClass* const Canvas = UCanvas::StaticClass();
        UProperty* const CurX = FindField<UProperty>(Canvas, "CurX");
        ASSERT_NE(CurX, nullptr);
        EXPECT_EQ(CurX->Offset, (INT)offsetof(UCanvas, CurX));
        // A new canvas draws tiles in their own colours and glyphs at their own size.
        const UCanvas* const Fresh = ConstructObject<UCanvas>(Canvas);
        ASSERT_NE(Fresh, nullptr);
        EXPECT_EQ(Fresh->ColorModulate, FPlane(1.f, 1.f, 1.f, 1.f));
        EXPECT_EQ(Fresh->FontScaleX, 1.f);
        EXPECT_EQ(Fresh->FontScaleY, 1.f);
        UProperty* const Util = FindField<UProperty>(Canvas, "pCanvasUtil");
        ASSERT_NE(Util, nullptr);
        EXPECT_EQ(Util->Offset, (INT)offsetof(UCanvas, pCanvasUtil));
        for (const char* Name : { "DrawTileStretched", "DrawTileScaled", "DrawTileJustified", "DrawTilePartialStretched",
                                  "DrawTextJustified", "WrapStringToArray", "WrapText", "WorldToScreen",
                                  "ScreenToWorld", "GetCameraLocation", "SetScreenLight", "SetScreenProjector",
                                  "DrawScreenActor", "DrawActorClipped", "Clear" })
        {
            UFunction* const Native = FindField<UFunction>(Canvas, Name);
            ASSERT_NE(Native, nullptr) << Name;
            EXPECT_TRUE(Native->FunctionFlags & FunctionFlags_Native) << Name;
            EXPECT_NE(Native->Func, nullptr) << Name;
        }
        UClass* const Easel = FindObject<UClass>(OUTER_Any, "RenderRoomEasel");
        ASSERT_NE(Easel, nullptr);
        EXPECT_NE(FindField<UFunction>(Easel, "PostRender2D"), nullptr);
    });
}

#include "MultiplayerMenus.h"
#include "PauseMenu.h"

// The set-up's limits read from the "Multiplayer" package as sliders of
// whole steps with their ranges and the looks of their four parts, laid
// out step button, track, step button; the profile page's list reads its
// slots, its step buttons and its scroll bar, which the page's slider
// links join to it, so that the bar scrolls the list once it holds more
// profiles than slots.
TEST_F(ContentGenTest, TheMenusLimitSlidersAndProfileListReadWithTheirPartsAndTheirLinks)
{
    Generate(Root);
    RunInFreshProcess([&] {
        FConsoleMemory Memory{MALLOCDL_ThisBuild, 0};
        StartReader(Root, Memory);
        GPackageSearchPaths.AddItem("../Textures/*.qtx");
        ASSERT_NE(Load("Core"), nullptr);
        ASSERT_NE(Load("Engine"), nullptr);
        UTuffaUISubsystem* const UI = (UTuffaUISubsystem*)UObject::StaticConstructObject(
            UTuffaUISubsystem::StaticClass(), UObject::GetTransientPackage(), NAME_None, 0, nullptr, GError);
        ASSERT_TRUE(UI->Init());
        UI->Load(FString("MenuOut"), FString(""));
        auto WidgetOf = [](tuffa::Page* Page, const char* Name) -> tuffa::Widget* {
            tuffa::Element* const Element = Page ? tuffa::Util::FindElementInArea(Page, Name) : nullptr;
            return Element ? Element->m_widget : nullptr;
        };

        tuffa::Page* const Config = UI->m_pEngine->FindPage("MultiplayerConfig1");
        ASSERT_NE(Config, nullptr);
        const struct
        {
            const char* Name;
            int Min, Max;
        } Limits[] = { { "ScoreLimit", 0, MP_ScoreMax }, { "TimeLimit", MP_TimeMin, MP_TimeMax } };
        for (const auto& Limit : Limits)
        {
            tuffa::Slider* const Slider = dynamic_cast<tuffa::Slider*>(WidgetOf(Config, Limit.Name));
            ASSERT_NE(Slider, nullptr) << Limit.Name;
            EXPECT_EQ(Slider->m_min, Limit.Min) << Limit.Name;
            EXPECT_EQ(Slider->m_max, Limit.Max) << Limit.Name;
            EXPECT_EQ(Slider->m_value, (float)Limit.Min) << Limit.Name;
            EXPECT_TRUE(Slider->m_properties.m_isInteger) << Limit.Name;
            for (const tuffa::AreaLink* Link :
                 { &Slider->m_headerLink, &Slider->m_footerLink, &Slider->m_knobLink, &Slider->m_trackLink })
                EXPECT_NE(Link->GetArea(), nullptr) << Limit.Name;
            Slider->UpdateMetrics();
            EXPECT_EQ(Slider->m_trackBox.m_left, MP_LimitX + MP_StepW) << Limit.Name;
            EXPECT_EQ(Slider->m_footerBox.m_left, MP_LimitX + MP_StepW + MP_TrackW) << Limit.Name;
            EXPECT_EQ(Slider->m_knobBox.m_left, MP_LimitX + MP_StepW) << Limit.Name;   // the minimum at the left
            Slider->SetValue(Limit.Max);
            Slider->UpdateMetrics();
            EXPECT_EQ(Slider->m_knobBox.m_right, MP_LimitX + MP_StepW + MP_TrackW) << Limit.Name;
        }

        tuffa::Page* const Profiles = UI->m_pEngine->FindPage("P_Profile");
        tuffa::ListBox* const List = dynamic_cast<tuffa::ListBox*>(WidgetOf(Profiles, "ProfileNumberChoice"));
        ASSERT_NE(List, nullptr);
        EXPECT_EQ(List->m_properties.m_iButtonCount, PROFILE_Slots);
        for (const tuffa::AreaLink* Link : { &List->m_itemLink, &List->m_headerLink, &List->m_footerLink })
            EXPECT_NE(Link->GetArea(), nullptr);
        tuffa::Element* const Scroll = tuffa::Util::FindElementInArea(Profiles, "ProfileScroll");
        ASSERT_NE(Scroll, nullptr);
        EXPECT_EQ(List->GetSlider(), Scroll);
        tuffa::Slider* const Bar = dynamic_cast<tuffa::Slider*>(Scroll->m_widget);
        ASSERT_NE(Bar, nullptr);
        EXPECT_EQ(Bar->m_orientation, 1);
        EXPECT_TRUE(Bar->m_properties.m_isInteger);     // its knob stands on whole profiles
        for (int i = 0; i < PROFILE_Slots + 2; i++)
            List->AddItem(u"00", nullptr);
        EXPECT_EQ(Bar->m_max, 2);       // two profiles more than the slots
        Bar->SetValue(2);
        EXPECT_EQ(List->m_metrics.m_firstItem, 2);
        List->RemoveAllItems();
        EXPECT_EQ(Bar->m_max, 0);
        delete UI;
    });
}

// The pawn yard's second ladder: its two ladder points belong to its volume,
// whose list holds both, and the path builder joined them by a ladder link
// each way, and the floor's path node to the foot by walking, never to the
// top. Its hearing tables give each half of the room a zone, one apart,
// whose one way for sound to the other is the gate, shut as the map holds it.
TEST_F(ContentGenTest, ThePawnYardsLadderPointsAreLinkedAndItsHalvesHearThroughTheGate)
{
    Generate(Root);
    RunInFreshProcess([&] {
        FConsoleMemory Memory{MALLOCDL_ThisBuild, 0};
        ULevel* Level = nullptr;
        LoadMapLevel(Root, Memory, ContentPawnYardMap, Level);
        ASSERT_NE(Level, nullptr);
        std::vector<AAutoLadder*> Points;
        APathNode* Floor = nullptr;
        AMover* Gate = nullptr;
        std::vector<AZoneIAInfo*> Zones;
        for (INT i = 0; i < Level->Actors.Num(); i++)
        {
            AActor* const Actor = Level->Actors(i);
            if (AAutoLadder* const Point = Cast<AAutoLadder>(Actor))
                Points.push_back(Point);
            if (APathNode* const Node = Cast<APathNode>(Actor); Node && Node->GetClass() == APathNode::StaticClass()
                                                                && Node->Location == FVector(-1600.f, -600.f, 40.f))
                Floor = Node;
            if (Actor && appStricmp(Actor->GetClass()->GetName(), ContentYardGateClass) == 0)
                Gate = Cast<AMover>(Actor);
            if (AZoneIAInfo* const Zone = Cast<AZoneIAInfo>(Actor))
                Zones.push_back(Zone);
        }
        ASSERT_EQ(Points.size(), 2u);
        ASSERT_NE(Floor, nullptr);
        AAutoLadder* const Foot = Points[0]->Location.Z < Points[1]->Location.Z ? Points[0] : Points[1];
        AAutoLadder* const Top = Foot == Points[0] ? Points[1] : Points[0];
        ALadderVolume* const Volume = Foot->MyLadder;
        ASSERT_NE(Volume, nullptr);
        EXPECT_EQ(Top->MyLadder, Volume);
        EXPECT_EQ(Top->Tag, FName("YardLadderTop"));
        // The volume's list: the last point joined first.
        ASSERT_NE(Volume->LadderList, nullptr);
        EXPECT_EQ(Volume->LadderList, Top);
        EXPECT_EQ(Top->LadderList, Foot);
        EXPECT_EQ(Foot->LadderList, nullptr);
        // Foot to top and back: ladder links; the floor's node to the foot only, by walking.
        const auto FlagsTo = [](ANavigationPoint* From, ANavigationPoint* To) {
            INT Flags = -1;
            for (UReachSpec* Spec : From->PathList)
                if (Spec && Spec->End == To && !Spec->bPruned)
                    Flags = Spec->reachFlags;
            return Flags;
        };
        EXPECT_EQ(FlagsTo(Foot, Top), REACH_Ladder);
        EXPECT_EQ(FlagsTo(Top, Foot), REACH_Ladder);
        EXPECT_NE(FlagsTo(Floor, Foot), -1);
        EXPECT_EQ(FlagsTo(Floor, Foot) & REACH_Ladder, 0);
        EXPECT_EQ(FlagsTo(Floor, Top), -1);
        // The hearing tables.
        ASSERT_NE(Gate, nullptr);
        EXPECT_TRUE(Gate->bClosed);
        EXPECT_FALSE(Gate->PassNoise());
        ASSERT_EQ(Zones.size(), 2u);
        ASSERT_EQ(Level->ZonesIATable.Num(), 2);
        ASSERT_NE(Level->ZoneIAConnectivity, nullptr);
        EXPECT_EQ(std::vector<BYTE>(Level->ZoneIAConnectivity, Level->ZoneIAConnectivity + 4),
                  (std::vector<BYTE>{ 0, 1, 1, 0 }));
        for (INT iZone = 0; iZone < 2; iZone++)
        {
            const FZoneIAProperties& Zone = Level->ZonesIATable(iZone);
            EXPECT_EQ(Zone.ZoneIAActor, Zones[iZone]);
            ASSERT_EQ(Zone.TableMoverSoundLinks.Num(), 1);
            EXPECT_EQ(Zone.TableMoverSoundLinks(0).Mover, Gate);
            EXPECT_EQ(Zone.TableMoverSoundLinks(0).ZoneIndex, 1 - iZone);
            EXPECT_EQ(Level->Model->Zones[1 + iZone].ZoneIAIndex, iZone);
        }
        EXPECT_EQ(Level->Model->Zones[0].ZoneIAIndex, INDEX_NONE);
    });
}

// The generator's code names every native it calls by the engine's tables
// (ScriptNativeNumbers.h): a number typed in its place, right or wrong, is
// one the tables no longer keep, and is named by file and line.
TEST(ContentGenSources, NoScriptNativeNumberIsTypedByHand)
{
    const std::regex Typed(R"((\bN_\w+\s*=\s*\d)|(\.Native\(\s*\d))");
    const fs::path Sources = fs::path(ASHGROVE_SOURCE_DIR) / "tools/ContentGen/Src";
    INT Files = 0;
    for (const fs::directory_entry& Entry : fs::directory_iterator(Sources))
    {
        const std::string Extension = Entry.path().extension().string();
        if (Extension != ".cpp" && Extension != ".h")
            continue;
        Files++;
        std::ifstream In(Entry.path());
        std::string Line;
        for (INT Number = 1; std::getline(In, Line); Number++)
            EXPECT_FALSE(std::regex_search(Line, Typed))
                << Entry.path().filename().string() << ":" << Number << ": " << Line;
    }
    EXPECT_GT(Files, 0);
}

// A model's faces become one triangle strip a section: read back as the
// console draws a strip (triangle t from indices t, t+1, t+2, the second
// and third swapped when t is odd, degenerate ones dropped) it gives every
// face, in order and wound as it was; a section of one face is that face.
TEST(ContentGenStrips, EachSectionsFacesReadBackFromItsStripInOrderAndWinding)
{
    const std::vector<std::array<WORD, 3>> Faces = { { 0, 1, 2 }, { 2, 1, 3 }, { 4, 5, 6 }, { 6, 5, 4 }, { 7, 8, 9 } };
    const auto Run = [&](const std::vector<std::pair<INT, INT>>& Sections) {
        FStaticLODModel Model;
        for (const auto& F : Faces)
            Model.Faces.AddItem(FMeshFace{ { F[0], F[1], F[2] }, 0 });
        for (const auto& [First, Count] : Sections)
        {
            FSkelMeshSection Section;
            Section.FirstFace = (WORD)First;
            Section.TotalFaces = (WORD)Count;
            Model.SmoothSections.AddItem(Section);
        }
        StripSkeletalSections(Model);
        std::vector<std::array<WORD, 3>> Read;
        for (const FSkelMeshSection& S : Model.SmoothSections)
        {
            EXPECT_LE((INT)S.FirstIndex + 3 * (INT)S.TotalFaces, Model.SmoothIndexBuffer.Indices.Num());
            for (INT t = 0; t < S.TotalFaces; t++)
            {
                const WORD* const I = &Model.SmoothIndexBuffer.Indices(S.FirstIndex + t);
                std::array<WORD, 3> Tri = { I[0], I[1], I[2] };
                if (t % 2)
                    std::swap(Tri[1], Tri[2]);
                if (Tri[0] != Tri[1] && Tri[1] != Tri[2] && Tri[0] != Tri[2])
                    Read.push_back(Tri);
            }
        }
        return Read;
    };
    EXPECT_EQ(Run({ { 0, 5 } }), Faces);
    EXPECT_EQ(Run({ { 0, 2 }, { 2, 3 } }), Faces);
    const std::vector<std::array<WORD, 3>> One = Run({ { 4, 1 } });
    ASSERT_EQ(One.size(), 1u);
    EXPECT_EQ(One[0], Faces[4]);
}
