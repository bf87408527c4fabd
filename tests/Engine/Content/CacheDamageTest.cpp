// Damaged record files, as the game's own cache reads them kind by kind:
// each damage is named on the warning device (its file and its line as the
// file was read, what became of it and why), the lines after it still read,
// and nothing else is lost.
#include "ContentTestSupport.h"
#include "ErrorTrap.h"

#include <functional>

namespace
{
const std::string Mib(1 << 20, 'x');

// The split-screen set-up's records as the content writes them.
const char* const GoodLines[] = {
    "Game=(ClassName=\"GameContent.MPDeathmatchGameInfo\",GameAcronym=\"DM\",MapListClassName=\"GameContent.MPMapList\","
    "MapPrefix=\"M\",FallbackName=\"DEATHMATCH\",FallbackDesc=\"Each for himself\",TeamGame=0)",
    "Game=(ClassName=\"GameContent.MPKillerGameInfo\",GameAcronym=\"KIL\",MapListClassName=\"GameContent.MPMapList\","
    "MapPrefix=\"M\",FallbackName=\"KILLER\",FallbackDesc=\"Each his own target\",TeamGame=0)",
    "Map=(MapName=\"M02Multi\",Acronym=\"M\",FallbackName=\"M02Multi\")",
    "Weapon=(ClassName=\"GameContent.PlayerGun\",FallbackName=\"GUN\",FallbackDesc=\"A round a shot\")",
};

// The good file with Damage as its second line (after the first game type).
std::string WithSecondLine(const std::string& Damage)
{
    std::string Text = std::string(GoodLines[0]) + "\r\n" + Damage;
    for (size_t i = 1; i < std::size(GoodLines); i++)
        Text += std::string("\r\n") + GoodLines[i];
    return Text;
}

std::string GoodFile()
{
    std::string Text;
    for (const char* Line : GoodLines)
        Text += std::string(Text.empty() ? "" : "\r\n") + Line;
    return Text;
}

const char ZeroByteLine[] = "Weapon=(ClassName=GameContent.Knife\0,FallbackName=KNIFE)";

std::string Repeated(const std::function<std::string(int)>& Line, int Count)
{
    std::string Text;
    for (int i = 0; i < Count; i++)
        Text += Line(i) + "\n";
    return Text;
}
} // namespace

class CacheDamage : public CacheWorld
{
protected:
    // Installed: two multiplayer maps and the game's code package.
    void Install()
    {
        Put("../Maps/M01Multi.qt2");
        Put("../Maps/M02Multi.qt2");
        Put("../System/GameContent.q");
    }
    // The kinds the set-up page asks for, each on its own, as the game does.
    void ReadKinds()
    {
        for (const char* Kind : { "Game", "Map", "Weapon", "Crosshair" })
            Cache->GetRecords(Kind);
    }
    template<class TRecord> static bool Holds(const TArray<TRecord>& List, const char* Name)
    {
        for (INT i = 0; i < List.Num(); i++)
            if (List(i).FriendlyName == Name)
                return true;
        return false;
    }
    static bool HoldsGame(const TArray<FGameRecord>& List, const char* Name)
    {
        for (INT i = 0; i < List.Num(); i++)
            if (List(i).GameName == Name)
                return true;
        return false;
    }
};

TEST_F(CacheDamage, EachDamageIsNamedAndTheLinesAfterItStillRead)
{
    struct FCase
    {
        const char* What;
        std::string Text;       // the record file; null text below means no file
        const char* Told;       // a part of what the warning device must say; "" for nothing
        bool        bNoFile = false;
    };
    const FCase Cases[] = {
        // Quotes that do not pair: read as the quotes fall, and named.
        { "crosshair, open quote", WithSecondLine("Crosshair=(FriendlyName=\"DOT,CrosshairTexture=GameContent.Dot)"),
          "CacheRecords.qcl line 2 read as its quotes fall: its quotes do not pair" },
        { "map, open quote", WithSecondLine("Map=(MapName=\"M01Multi,FallbackName=\"FIRST\")"),
          "line 2 skipped: it names content that is not installed" },
        { "game, open quote",
          WithSecondLine("Game=(ClassName=\"GameContent.MPTDMGameInfo,GameAcronym=\"TDM\",MapListClassName=X.List)"),
          "line 2 read as its quotes fall: its quotes do not pair" },
        { "weapon, open quote", WithSecondLine("Weapon=(ClassName=\"GameContent.Knife,FallbackName=\"KNIFE\")"),
          "line 2 read as its quotes fall: its quotes do not pair" },
        // Values longer than a field keeps: cut where the records' rules cut them, and named.
        { "crosshair, 1 MiB name", WithSecondLine("Crosshair=(FriendlyName=\"" + Mib + "\",CrosshairTexture=Pkg.Dot)"),
          "line 2 skipped: its CrosshairTexture= is no texture; FriendlyName= cut to 4095 characters" },
        { "map, 1 MiB name", WithSecondLine("Map=(MapName=M01Multi,FallbackName=\"" + Mib + "\")"),
          "line 2 read: FallbackName= cut to 4095 characters" },
        { "game, 1 MiB name",
          WithSecondLine("Game=(ClassName=GameContent.Big,GameAcronym=B,MapListClassName=X.L,FallbackName=\"" + Mib + "\")"),
          "line 2 read: FallbackName= cut to 4095 characters" },
        { "weapon, 1 MiB description",
          WithSecondLine("Weapon=(ClassName=GameContent.Knife,FallbackDesc=" + Mib + ")"),
          "line 2 read: FallbackDesc= cut to 4095 characters" },
        { "crosshair, 1 MiB texture path", WithSecondLine("Crosshair=(FriendlyName=DOT,CrosshairTexture=" + Mib + ")"),
          "CrosshairTexture= cut to 63 characters" },
        { "map, 1 MiB line", WithSecondLine("Map=(MapName=" + Mib + ")"),
          "line 2 skipped: it names content that is not installed; MapName= cut to 4095 characters" },
        { "game, 1 MiB line", WithSecondLine("Game=(ClassName=" + Mib + ",GameAcronym=G,MapListClassName=X.L)"),
          "line 2 skipped: it names content that is not installed; ClassName= cut to 4095 characters" },
        { "weapon, 1 MiB line without \"=\"", WithSecondLine("Weapon" + Mib),
          "line 2 skipped: it is no record line, without \"=\"" },
        // Thousands of lines: the first twenty named, the rest counted.
        { "5,000 crosshairs, one record",
          WithSecondLine(Repeated([](int) { return "Crosshair=(FriendlyName=DOT,CrosshairTexture=Pkg.Dot)"; }, 5000)),
          "line 3 skipped: it gives the record of line 2 again, which is kept" },
        { "10,000 maps not installed",
          WithSecondLine(Repeated([](int i) { return "Map=(MapName=M" + std::to_string(i) + ",Acronym=M)"; }, 10000)),
          "more record lines that did not read as written, not named" },
        // A zero byte ends nothing but its own line.
        { "a zero byte", WithSecondLine(std::string(ZeroByteLine, sizeof(ZeroByteLine) - 1)),
          "CacheRecords.qcl line 2 skipped: it holds a zero byte" },
        // Lines broken by carriage returns alone read as lines: nothing to tell.
        { "CR-only line breaks",
          [] {
              std::string Text;
              for (const char* Line : GoodLines)
                  Text += std::string(Line) + "\r";
              return Text;
          }(), "" },
        { "a carriage return inside a line", WithSecondLine("Map=(MapName=\"M01\rMulti\",Acronym=M)"),
          "line 3 skipped: it names no kind of record" },
        { "garbage", WithSecondLine("#!?@ no record here"), "line 2 skipped: it is no record line" },
        { "binary garbage", WithSecondLine("\x01\x02\xfe=\x7f\x80"), "line 2 skipped: it names no kind of record" },
        { "an unknown kind", WithSecondLine("Vehicles=(ClassName=GameContent.Car)"),
          "line 2 skipped: it names no kind of record" },
        { "an unknown game class", WithSecondLine("Game=(ClassName=\"Nope.Unknown\",GameAcronym=U,MapListClassName=X.L)"),
          "line 2 skipped: it names content that is not installed" },
        { "a map without its name", WithSecondLine("Map=(Acronym=M,FallbackName=\"NONE\")"),
          "line 2 skipped: it has no MapName=" },
        { "a game without its acronym", WithSecondLine("Game=(ClassName=GameContent.Q,GameAcronym=\"???\",MapListClassName=X.L)"),
          "line 2 skipped: it has no GameAcronym=, or \"???\"" },
        { "the first game type twice", WithSecondLine(std::string(GoodLines[0]).replace(std::string(GoodLines[0]).find("DEATHMATCH"), 10, "OTHER")),
          "line 2 skipped: it gives the record of line 1 again, which is kept" },
        { "an empty file", "", "CacheRecords.qcl holds no record lines" },
        { "no file", "", "no record file matches ../System/*.qcl", true },
    };
    for (const FCase& C : Cases)
    {
        SCOPED_TRACE(C.What);
        DropCache();
        Cache = UCacheManager::GetCache();
        Disc.Files.clear();
        Install();
        if (!C.bNoFile)
            Put("../System/CacheRecords.qcl", C.Text);
        FWarnCapture Warnings;
        ReadKinds();
        if (*C.Told)
            EXPECT_TRUE(Warnings.Contains(C.Told)) << Warnings.Joined().substr(0, 4000);
        else
            EXPECT_FALSE(Warnings.Contains("Content cache:")) << Warnings.Joined().substr(0, 4000);
        // A named line shows its first characters only, however long it is.
        EXPECT_LT(Warnings.Joined().size(), 64u * 1024u);
        if (!C.Text.size())
            continue;
        // The records beside the damage are all there.
        EXPECT_TRUE(HoldsGame(Cache->CacheGameTypes, "DEATHMATCH"));
        EXPECT_TRUE(HoldsGame(Cache->CacheGameTypes, "KILLER"));
        EXPECT_TRUE(Holds(Cache->CacheMaps, "M02Multi"));
        EXPECT_TRUE(Holds(Cache->CacheWeapons, "GUN"));
        for (INT i = 0; i < Cache->CacheGameTypes.Num(); i++)
            EXPECT_LE(Cache->CacheGameTypes(i).GameName.Len(), CACHE_MaxValue);
        for (INT i = 0; i < Cache->CacheMaps.Num(); i++)
            EXPECT_LE(Cache->CacheMaps(i).FriendlyName.Len(), CACHE_MaxValue);
    }
}

// The good file says nothing, and the number of a named line is the one it
// had as the file was read, even after the cache rewrote the file without
// the lines it refused.
TEST_F(CacheDamage, AGoodFileIsQuietAndLinesKeepTheirNumbersAsRead)
{
    Install();
    Put("../System/CacheRecords.qcl",
        WithSecondLine("Map=(MapName=Gone,Acronym=M)") + "\r\nGame=(ClassName=GameContent.Q,GameAcronym=\"???\",MapListClassName=X.L)");
    FWarnCapture Warnings;
    ReadKinds();
    EXPECT_TRUE(Warnings.Contains("../System/CacheRecords.qcl line 2 skipped: it names content that is not installed: "
                                  "\"Map=(MapName=Gone,Acronym=M)\""))
        << Warnings.Joined();
    EXPECT_TRUE(Warnings.Contains("../System/CacheRecords.qcl line 6 skipped: it has no GameAcronym=")) << Warnings.Joined();

    DropCache();
    Cache = UCacheManager::GetCache();
    Disc.Files.clear();
    Install();
    Put("../System/CacheRecords.qcl", GoodFile());
    FWarnCapture Quiet;
    ReadKinds();
    EXPECT_FALSE(Quiet.Contains("Content cache:")) << Quiet.Joined();
    EXPECT_EQ(Cache->CacheGameTypes.Num(), 2);
}
