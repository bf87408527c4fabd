// Fuzz target for ini files: any bytes, read as an ini file, merged into
// another by their "+", "-" and plain lines, written back and read again,
// and looked through the ini cache (sections, keys, bounded copies), must
// never crash, overrun or hang.
#include "FuzzSupport.h"
#include "IniTestFiles.h"

namespace
{

FIniTestScope* GIniScope = nullptr;

const char* const GBase =
    "[Core.System]\r\nPaths=../System/*.u\r\nPaths=../Maps/*.map\r\nPurgeCacheDays=30\r\n\r\n"
    "[Engine.Engine]\nViewportManager=WinDrv.WindowsClient\nbFast=True\n";

} // namespace

std::vector<std::string> FuzzSeeds()
{
    return {
        GBase,
        "[A]\nKey=Value\nKey=Second\n[B]\r\nEmpty=\r\n=NoKey\nNoValue\n[]\n",
        "[Core.System]\n+Paths=../Extra/*.u\n-Paths=../Maps/*.map\nPurgeCacheDays=7\n[New]\n+List=1\n+List=1\n",
        "[Quoted]\nText=\"a \\\"b\\\" c\"\nLong=" + std::string(1100, 'x') + "\n[Section with spaces]\n Key = Value \n",
        std::string("[Nul]\nA=1\0B=2\n[", 16),
    };
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzStartQuiet();
    GIniScope = new FIniTestScope;
    FuzzWriteSeedsIfAsked();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    FMemoryFileManager& Disk = GIniScope->Disk;
    Disk.Files["Fuzz.ini"] = std::string((const char*)Data, Size);
    FuzzGuarded([&] {
        FConfigFile Read;
        Read.Read("Fuzz.ini");
        FConfigFile Merged;
        Merged.ReadFromString(FString(GBase));
        Merged.Combine("Fuzz.ini");
        FString Written;
        Merged.WriteToString(Written);
        FConfigFile Again;
        Again.ReadFromString(Written);

        // Through the cache, as every reader of settings sees it.
        FConfigCacheIni* const Cache = GIniScope->Cache;
        Cache->UnloadFile("Fuzz.ini");
        TArray<FString> Sections;
        Cache->GetSectionNames(Sections, "Fuzz.ini");
        char Small[16];
        for (INT i = 0; i < Sections.Num() && i < 64; i++)
        {
            Cache->GetSection(*Sections(i), Small, ARRAY_COUNT(Small), "Fuzz.ini");
            FConfigSection* const Section = Cache->GetSectionPrivate(*Sections(i), 0, 1, "Fuzz.ini");
            if (!Section)
                continue;
            INT Keys = 0;
            for (FConfigSection::TIterator It(*Section); It && Keys < 64; ++It, ++Keys)
            {
                Cache->GetString(*Sections(i), *It.Key(), Small, ARRAY_COUNT(Small), "Fuzz.ini");
                INT Int = 0;
                FLOAT Float = 0;
                UBOOL Bool = 0;
                Cache->GetInt(*Sections(i), *It.Key(), Int, "Fuzz.ini");
                Cache->GetFloat(*Sections(i), *It.Key(), Float, "Fuzz.ini");
                Cache->GetBool(*Sections(i), *It.Key(), Bool, "Fuzz.ini");
            }
        }
        Cache->UnloadFile("Fuzz.ini");
    });
    return 0;
}
