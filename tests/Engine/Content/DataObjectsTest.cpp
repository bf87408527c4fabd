// Data objects in save packages: creating, finding, listing, deleting,
// saving to "../Saves/<name>.qvx" and loading back, the manifest's slots,
// and script's package names that could leave the save folder. Then the
// small script classes: the pickup base's marker and the subtitle step.
#include <algorithm>
#include <string>

#include "HostFileManager.h"
#include "Level/LevelTestSupport.h"
#include "NativeCalls.h"

namespace
{
    // A free native number for the loop body's recorder.
    enum { N_RecordObject = 4092 };
    // Kept outside the fixture because the recorder is run by the script interpreter and cannot
    // reach the test object; All clears it before each loop.
    std::vector<UObject*> GRecordedObjects;

    class UDataObjectRecorder : public UObject
    {
    public:
        // No instance can be made: the method runs on whichever object executes the loop, here
        // Game, so it must not use members of this class.
        UDataObjectRecorder() = delete;
        void execRecordObject(FFrame& Stack, void* const Result)
        {
            // Reads one object and then the end of the parameters, the same shape that All
            // assembles for the loop body.
            P_GET_OBJECT(UObject, Seen);
            P_FINISH;
            GRecordedObjects.push_back(Seen);
        }
    };
}

// Runs the data-object natives of a spawned game against a file scope that lives as long as the
// test. SetUp saves the globals it changes, the package search paths and one native slot, and
// TearDown puts them back.
class DataObjects : public LevelWorld, protected FNativeCalls
{
protected:
    void SetUp() override
    {
        LevelWorld::SetUp();
        SavedPaths = GPackageSearchPaths;
        GPackageSearchPaths.AddItem(FString("../Saves/*.qvx"));
        SavedNative = GNatives[N_RecordObject];
        // Takes over a native slot so that the assembled loop body can call the recorder by its
        // number.
        GNatives[N_RecordObject] = static_cast<Native>(&UDataObjectRecorder::execRecordObject);
        MakeDriver(ALevelTestActor::StaticClass());
        Game = (AGameInfo*)Level->SpawnActor(AGameInfo::StaticClass(), NAME_None, FVector(0.f, 0.f, 0.f),
                                             FRotator(0, 0, 0), nullptr, 1);
        ASSERT_NE(Game, nullptr);
        // The counter runs on across tests and gives each its own package name, since packages of
        // an earlier test may still be in memory.
        static INT Count = 0;
        Package = "Slot" + std::to_string(Count++);
    }
    void TearDown() override
    {
        GNatives[N_RecordObject] = SavedNative;
        GPackageSearchPaths = SavedPaths;
        LevelWorld::TearDown();
    }

    UObject* Create(UClass* Class, const char* Name, const std::string& In)
    {
        return Call<UObject*>(Game, &AGameInfo::execCreateDataObject, [&](FScriptAssembler& A) {
            A.ObjectConst(Class).StringConst(Name).StringConst(In.c_str());
        });
    }
    UObject* Load(UClass* Class, const char* Name, const std::string& In)
    {
        return Call<UObject*>(Game, &AGameInfo::execLoadDataObject, [&](FScriptAssembler& A) {
            // A null class is passed as no object, which lets the native match an object of any
            // class.
            if (Class)
                A.ObjectConst(Class);
            else
                A.NoObject();
            A.StringConst(Name).StringConst(In.c_str());
        });
    }
    UBOOL Save(const std::string& In)
    {
        return Call(Game, &AGameInfo::execSavePackage, [&](FScriptAssembler& A) { A.StringConst(In.c_str()); });
    }
    UBOOL DeleteFile(const std::string& In)
    {
        return Call(Game, &AGameInfo::execDeletePackage, [&](FScriptAssembler& A) { A.StringConst(In.c_str()); });
    }
    // A foreach over AllDataObjects(Class, Out, In) whose body records Out.
    std::vector<UObject*> All(UClass* Class, const std::string& In)
    {
        // Every call adds a function to the same class, so each needs a name not used before.
        static INT Count = 0;
        const std::string Name = "LoopDriver" + std::to_string(Count++);
        std::vector<UProperty*> Outs;
        UFunction* const Loop = MakeFunctionWithLocals(ALevelTestActor::StaticClass(), UObjectProperty::StaticClass(),
                                                       { "Out" }, Outs, FName(Name.c_str(), FNAME_Add));
        UObjectProperty* const Out = (UObjectProperty*)Outs[0];
        Out->PropertyClass = UObject::StaticClass();
        FScriptAssembler A;
        // The script starts with the iterator's arguments and not with a call, because the native
        // is called directly below and reads them from the frame.
        A.ObjectConst(Class).Local(Out).StringConst(In.c_str()).EndParms();
        // This offset tells the iterator where to go once no object is left: to End, where
        // IteratorPop closes the loop. Until then the body runs and IteratorNext asks for the next
        // object.
        A.WordTo("End");
        A.Native(N_RecordObject).Local(Out).EndParms();
        A.Op(EX_IteratorNext);
        A.Label("End").Op(EX_IteratorPop);
        A.Stop();
        A.IntoArguments(Loop);
        std::vector<BYTE> Locals(Loop->PropertiesSize + 16, 0);
        *(UObject**)(Locals.data() + Out->Offset) = Game;     // the loop leaves it none
        GRecordedObjects.clear();
        FFrame Stack(Game, Loop, Loop->Script.GetData(), Locals.data());
        Game->execAllDataObjects(Stack, nullptr);
        // Out held Game before the loop, so null here shows that the native clears it at the end,
        // even when nothing matched.
        EXPECT_EQ(*(UObject**)(Locals.data() + Out->Offset), nullptr);
        return GRecordedObjects;
    }

    FHostFileScope      Files;
    TArray<FString>     SavedPaths;
    Native              SavedNative = nullptr;
    AGameInfo*          Game = nullptr;
    std::string         Package;
};

TEST_F(DataObjects, ObjectsAreListedSavedIntoTheirFileAndDeleted)
{
    UPlayInfo* const First = (UPlayInfo*)Create(UPlayInfo::StaticClass(), "First", Package);
    ASSERT_NE(First, nullptr);
    // Standalone keeps an object from garbage collection while nothing refers to it, and Public
    // lets other packages refer to it.
    EXPECT_EQ(First->GetFlags() & (ObjectFlags_Standalone | ObjectFlags_Public),
              (DWORD)(ObjectFlags_Standalone | ObjectFlags_Public));
    // A field value to look for in the saved file further down.
    First->LastError = "kept";
    ASSERT_NE(Create(UManifest::StaticClass(), "Second", Package), nullptr);
    EXPECT_EQ(Game->SaveGameManifest->FindEntry(Package.c_str()), 0) << "the new package is listed";
    UObject* const Third = Create(UPlayInfo::StaticClass(), "Third", Package);
    UObject* const Fourth = Create(UPlayInfo::StaticClass(), "Fourth", Package);
    // Three of the four, each once, in the order of the object table.
    std::vector<UObject*> Seen = All(UPlayInfo::StaticClass(), Package);
    // Second is a manifest, so the class filter has to leave it out.
    ASSERT_EQ(Seen.size(), 3u);
    EXPECT_TRUE(std::is_sorted(Seen.begin(), Seen.end(), [](UObject* A, UObject* B) { return A->GetIndex() < B->GetIndex(); }));
    // The order has been checked by index above; sorting by address only serves to compare the two
    // lists as sets.
    std::sort(Seen.begin(), Seen.end());
    std::vector<UObject*> Expected{ First, Third, Fourth };
    std::sort(Expected.begin(), Expected.end());
    EXPECT_EQ(Seen, Expected);
    EXPECT_EQ(All(UPlayInfo::StaticClass(), "NoSuchPackage"), std::vector<UObject*>{});

    EXPECT_TRUE(Save(Package));
    EXPECT_TRUE(Save(Package)) << "twice writes the same file again";
    EXPECT_TRUE(Files.Disk.Exists("../Saves/" + Package + ".qvx"));

    // Found while loaded, by any class when none is given; not of another class.
    EXPECT_EQ(Load(nullptr, "First", Package), First);
    EXPECT_EQ(Load(UManifest::StaticClass(), "First", Package), nullptr);

    // The file holds the data objects by name, with what they carry. (Loading
    // it back needs the script packages it imports on disk, as the program has them.)
    const std::string Saved = Files.Disk.Get("../Saves/" + Package + ".qvx");
    for (const char* Text : { "First", "Third", "Fourth", "kept" })
        EXPECT_NE(Saved.find(Text), std::string::npos) << Text;
    UPlayInfo* const Back = First;

    // Deleting the file leaves the loaded package as it is.
    EXPECT_TRUE(DeleteFile(Package));
    EXPECT_FALSE(Files.Disk.Exists("../Saves/" + Package + ".qvx"));
    EXPECT_EQ(Load(UPlayInfo::StaticClass(), "First", Package), Back);
    // Deleting an object removes it at once.
    EXPECT_TRUE(Call(Game, &AGameInfo::execDeleteDataObject, [&](FScriptAssembler& A) {
        A.ObjectConst(UPlayInfo::StaticClass()).StringConst("First").StringConst(Package.c_str());
    }));
    // The file was deleted first, so Load has nothing on disk to bring the object back from, and
    // null shows that the object itself is gone.
    EXPECT_EQ(Load(nullptr, "First", Package), nullptr);
}

TEST_F(DataObjects, TheManifestListsTheSaveFolderAndForgetsWhatCannotLoad)
{
    // Listing goes by extension and not by contents, so these two appear although neither can
    // load, and Other.txt does not.
    Files.Disk.Put("../Saves/Alpha.qvx", "not a package");
    Files.Disk.Put("../Saves/Beta.qvx", "not a package");
    Files.Disk.Put("../Saves/Other.txt", "");
    UManifest* const Manifest = Call<UManifest*>(Game, &AGameInfo::execGetSavedGames, [](FScriptAssembler&) {});
    ASSERT_NE(Manifest, nullptr);
    std::vector<std::string> Names;
    for (const FString& N : Manifest->ManifestEntries)
        Names.push_back(*N);
    std::sort(Names.begin(), Names.end());
    EXPECT_EQ(Names, (std::vector<std::string>{ "Alpha", "Beta" }));
    EXPECT_EQ(Call<UManifest*>(Game, &AGameInfo::execGetSavedGames, [](FScriptAssembler&) {}), Manifest);

    // A listed name that neither is loaded nor loads is blanked, and the next new package takes its slot.
    const INT Slot = Manifest->FindEntry("Beta");
    EXPECT_EQ(Load(nullptr, "Any", "Beta"), nullptr);
    EXPECT_STREQ(*Manifest->ManifestEntries(Slot), "");
    ASSERT_NE(Create(UManifest::StaticClass(), "One", Package), nullptr);
    // Still two: the new package reused the blank slot instead of adding a third.
    EXPECT_EQ(Manifest->ManifestEntries.Num(), 2);
    EXPECT_STREQ(*Manifest->ManifestEntries(Slot), Package.c_str());
}

TEST_F(DataObjects, PackageNamesThatCouldLeaveTheSaveFolderNameNoPackage)
{
    // Joined to the save folder, ../x would become ../Saves/../x.qvx, a file beside the folder.
    // Separators of both kinds, a drive colon, dots and the empty name must each be refused by all
    // three natives.
    for (const char* Name : { "../x", "a/b", "a\\b", "C:", "..", "" })
    {
        EXPECT_EQ(Create(UManifest::StaticClass(), "Obj", Name), nullptr) << Name;
        EXPECT_FALSE(Save(Name)) << Name;
        EXPECT_FALSE(DeleteFile(Name)) << Name;
    }
    Files.Disk.Put("../x.qvx", "outside");
    EXPECT_FALSE(DeleteFile(".."));
    EXPECT_TRUE(Files.Disk.Exists("../x.qvx"));
    EXPECT_FALSE(Files.Disk.Exists("../Saves")) << "nothing was written";
}

/*-----------------------------------------------------------------------------
    Small script classes.
-----------------------------------------------------------------------------*/

class SmallClasses : public LevelWorld, protected FNativeCalls
{
protected:
    void SetUp() override
    {
        LevelWorld::SetUp();
        MakeDriver(ALevelTestActor::StaticClass());
    }
};

TEST_F(SmallClasses, APickupBaseMovesTheScoutAboveItAndMarksItsSpot)
{
    AxPickUpBase* const Base = (AxPickUpBase*)Level->SpawnActor(AxPickUpBase::StaticClass(), NAME_None,
                                                                FVector(100.f, 0.f, 0.f), FRotator(0, 0, 0), nullptr, 1);
    ASSERT_NE(Base, nullptr);
    Base->CollisionHeight = 20.f;
    // The Spawn() below adds one actor itself, so a count just one higher means that AddMyMarker
    // made none for an actor that is no scout.
    const INT Actors = Level->Actors.Num();
    EXPECT_FALSE(Base->AddMyMarker(Spawn()));
    EXPECT_EQ(Level->Actors.Num(), Actors + 1) << "only the test actor: nothing spawned";
    EXPECT_EQ(Base->myMarker, nullptr);

    AScout* const Scout = (AScout*)Level->SpawnActor(AScout::StaticClass(), NAME_None, FVector(0.f, 0.f, 500.f),
                                                     FRotator(0, 0, 0), nullptr, 1);
    ASSERT_NE(Scout, nullptr);
    Scout->bMovable = 1;        // as every actor's script defaults have it
    EXPECT_TRUE(Base->AddMyMarker(Scout));
    // The scout is brought from the origin at height 500 to the base's X and Y. Its new height of
    // 16 is 4 less than the collision height of 20.
    EXPECT_EQ(Scout->Location, FVector(100.f, 0.f, 16.f));
    ASSERT_NE(Base->myMarker, nullptr);
    EXPECT_EQ(Base->myMarker->Location, Scout->Location);
    // Base and marker point at each other, so clearing has to cut both links.
    EXPECT_EQ(Base->myMarker->myPickupBase, Base);

    // Held apart because ClearMarker drops the base's pointer, and the marker's own link is
    // checked after that.
    AInventorySpot* const Marker = Base->myMarker;
    Base->ClearMarker();
    EXPECT_EQ(Base->myMarker, nullptr);
    EXPECT_EQ(Marker->myPickupBase, nullptr);
    // A second call finds no marker and must simply change nothing.
    Base->ClearMarker();
    EXPECT_EQ(Base->myMarker, nullptr);
}

TEST_F(SmallClasses, SubtitlesStepOnlyOnModeZero)
{
    ASceneSubtitles* const Lines = Spawn<ASceneSubtitles>();
    ASSERT_NE(Lines, nullptr);
    // Three of the four calls pass 0 and step the index from 0 to 3; the call with 1 leaves it
    // where it is.
    for (BYTE Mode : { 0, 0, 1, 0 })
        Call(Lines, &ASceneSubtitles::execProcessEvent, [&](FScriptAssembler& A) { A.ByteConst(Mode); });
    EXPECT_EQ(Lines->CurrentIndex, 3) << "beyond the lines there are: script's business";
}
