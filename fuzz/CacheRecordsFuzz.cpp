// Fuzz target for the content cache's record files: any bytes, read as a
// record file (lines split at CR or LF, one record per identity), parsed
// into records of every kind, changed and saved again, must never crash,
// overrun or hang; each line that does not read is named on the way. Long
// lines, open quotes, zero bytes and long names are the usual suspects.
#include "FuzzSupport.h"
#include "Engine.h"

namespace
{

struct FCacheDiscFuzz : public FMemoryFileManager
{
    INT IsReadOnly(const char*) override { return 0; }
    TArray<FString> FindFiles(const char* Pattern, INT, INT) override
    {
        TArray<FString> Found;
        if (!appStrcmp(Pattern, "../System/*"))
            Found.AddItem(FString("Fuzz.qcl"));
        return Found;
    }
};

FCacheDiscFuzz GCacheDisc;

} // namespace

std::vector<std::string> FuzzSeeds()
{
    return {
        "Map=(MapName=\"DM-Gate\",Acronym=DM,PlayerCountMin=2,PlayerCountMax=8,FriendlyName=DM-Gate.LevelSummary.Title,"
        "FallbackName=\"The \\\"Gate\\\"\")\r\nGame=(ClassName=Pkg.Game,GameAcronym=DM,MapListClassName=Pkg.List,"
        "TeamGame=1)\r\nWeapon=(ClassName=Pkg.Gun,PickupClassName=Pkg.P,FallbackDesc=\"open",
        "Mutator=(ClassName=Pkg.M,FriendlyName=a.b.c.d)\nVehicle=(ClassName=Pkg.V)\rAnnouncer=(ClassName=Pkg.A,"
        "EnglishOnly=0)\nCrosshair=(FriendlyName=Dot,CrosshairTexture=Pkg.Tex)\n\nBogus=\nNoEquals\n",
        "Map=(MapName=" + std::string(5000, 'm') + ",TextName=\"" + std::string(300, '\\') + "\n",
        // A zero byte inside a line, a carriage return inside a quoted value,
        // unpaired quotes and one record given twice: each line is named.
        std::string("Weapon=(ClassName=Pkg.Gun\0,X=1)\r\nMap=(MapName=\"M0\r1\",Acronym=M)\n", 64) +
            "Game=(ClassName=\"Pkg.G,GameAcronym=\"G\",MapListClassName=Pkg.L)\nMap=(MapName=A,X=1)\nMap=(MapName=A,X=2)",
    };
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzStartQuiet();
    FName::StaticInit();
    UObject::StaticInit();
    RegisterEngineClasses();
    GFileManager = &GCacheDisc;
    GSys = ConstructObject<USystem>(USystem::StaticClass());
    GSys->Paths.AddItem(FString("../System/*.q"));
    GSys->CacheRecordPath.AddItem(FString("../System/*.qcl"));
    FuzzWriteSeedsIfAsked();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    GCacheDisc.Files.clear();
    GCacheDisc.Files["../System/Fuzz.qcl"] = std::string((const char*)Data, Size);
    GCacheDisc.Files["../System/Pkg.q"] = "x";
    FuzzGuarded([&] {
        UCacheManager* const Cache = UCacheManager::GetCache();
        for (const char* Kind : { "Map", "Game", "Weapon", "Mutator", "Crosshair", "Vehicle", "Announcer" })
            Cache->InitCache(Kind);
        Cache->FileManager->AddCacheEntry("Fuzz.qcl", "Map", "MapName=Added,X=1");
        Cache->RefreshCache();
        Cache->InitCache(nullptr);
        Cache->RemoveFromRoot();
        Cache->ConditionalDestroy();
    });
    return 0;
}
