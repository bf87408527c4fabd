// Fuzz target for localisation files: any bytes, read as "Fuzz.int" (or as
// a translation "Fuzz.det" over a fixed "Fuzz.int"), then every key of every
// section looked up through the localisation functions (with and without the
// missing-text markers, into small and large buffers, and filled with
// values), and once with a package name taken from the file, must never
// crash, overrun or hang.
#include "FuzzSupport.h"
#include "IniTestFiles.h"

namespace
{

FIniTestScope* GIniScope = nullptr;
const char* GLanguage = "int";
const char* FuzzLanguage() { return GLanguage; }

const char* const GIntText = "[Errors]\nOpenFailed=Could not open\nFailedLoad=Failed to load '%s': %s\n"
                             "[General]\nTrue=True\nFalse=False\n";

} // namespace

std::vector<std::string> FuzzSeeds()
{
    return {
        std::string("\0", 1) + GIntText,
        std::string("\1", 1) + "[Errors]\nOpenFailed=Kann nicht oeffnen\n[Menu]\nTitle=Titel\n",
        std::string("\2", 1) + "[Errors]\r\nFailedLoad=%s %s %s %d\r\nEmpty=\r\n[Query]\nOldVersion=Old?\n",
        std::string("\0", 1) + "[Errors]\nMarkers=%-08.3lld %% %n %s%\nLone=100% done %\n",
        std::string("\3", 1) + "[Paths]\nPackage=..\\..\\System\\Core\nOther=Core/../Engine\nLong=" + std::string(1500, 'L') + "\n",
    };
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzStartQuiet();
    GIniScope = new FIniTestScope;
    GIsStarted = 1;
    bTuffaLocalizeRead = 1;         // the files, not the UI engine's keys
    bUseTuffaLocalize = 0;
    GLocalizeLanguage = &FuzzLanguage;
    FuzzWriteSeedsIfAsked();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    FFuzzInput In{ Data, Size };
    const uint8_t Mode = In.Byte();
    const UBOOL bTranslated = Mode & 1;
    GLanguage = bTranslated ? "det" : "int";
    appStrncpy(GCmdLine, (Mode & 2) ? "-SHOWLANGERROR" : "", ARRAY_COUNT(GCmdLine));
    const char* const File = bTranslated ? "Fuzz.det" : "Fuzz.int";
    FMemoryFileManager& Disk = GIniScope->Disk;
    Disk.Files["Fuzz.int"] = bTranslated ? std::string(GIntText) : std::string();
    Disk.Files[File] = In.Rest();
    FConfigCacheIni* const Cache = GIniScope->Cache;
    Cache->UnloadFile("Fuzz.int");
    Cache->UnloadFile("Fuzz.det");

    FuzzGuarded([&] {
        TArray<FString> Sections;
        Cache->GetSectionNames(Sections, File);
        char Small[8];
        char Large[2048];
        for (INT i = 0; i < Sections.Num() && i < 32; i++)
        {
            FConfigSection* const Section = Cache->GetSectionPrivate(*Sections(i), 0, 1, File);
            if (!Section)
                continue;
            TArray<FString> Keys;
            for (FConfigSection::TIterator It(*Section); It && Keys.Num() < 32; ++It)
                Keys.AddItem(It.Key());
            for (INT k = 0; k < Keys.Num(); k++)
            {
                const char* const Key = *Keys(k);
                Localize(*Sections(i), Key, "Fuzz");
                Localize(*Sections(i), Key, "Fuzz", "int", 1);
                LocalizeBig(*Sections(i), Key, "Fuzz", nullptr, 0, Small, ARRAY_COUNT(Small));
                LocalizeBig(*Sections(i), Key, "Fuzz", nullptr, 0, Large, ARRAY_COUNT(Large));
                LocalizeError(Key, "Fuzz");
                LocalizeQuery(Key, "Fuzz");
                // The texts are filled, never formats, whatever markers they hold.
                LocalizeErrorFill(Key, "Fuzz", { "a", "b" });
                LocalizeFill(Localize(*Sections(i), Key, "Fuzz"), { "%s%n", "c" });
                // A value used as a package name must never name another file.
                if (const FString* const Value = Section->Find(Keys(k)))
                    Localize(*Sections(i), Key, **Value);
            }
        }
    });
    return 0;
}
