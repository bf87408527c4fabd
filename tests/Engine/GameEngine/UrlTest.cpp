// Travel URLs: parsing into fields, relative and absolute travel, options,
// formatting with masked passwords, the stored form, and the user's travel
// options in the ini.
#include <gtest/gtest.h>
#include <string>
#include "Engine.h"
#include "ByteArchive.h"
#include "EngineTestSupport.h"
#include "UrlDefaults.h"

namespace
{

// The defaults of the test ini, set directly: parsing needs no ini.
class UrlTest : public ::testing::Test
{
protected:
    void SetUp() override { SetTestUrlDefaults(); }
    void TearDown() override
    {
        FURL::StaticExit();
        // StaticExit clears the default strings but leaves DefaultPort as it was, so the port is
        // zeroed by hand; otherwise the test value would stay in the static for whatever runs next
        // in this process.
        FURL::DefaultPort = 0;
    }
};

// Joins the options with "|" in array order, so one string comparison covers their number, order
// and spelling. No options and a single empty option both give "", so an expected "" cannot tell
// those two apart.
std::string Options(const FURL& U)
{
    std::string Joined;
    for (INT i = 0; i < U.Op.Num(); i++)
        Joined += (i ? "|" : "") + std::string(*U.Op(i));
    return Joined;
}

// One row of the table: a text and the fields it must give. Rows with Valid 0 list fields too,
// because a text that fails to parse still leaves default values behind. The initialisers rely on
// this member order.
struct FParseCase
{
    const char* Text;
    INT Valid;
    const char* Protocol;
    const char* Host;
    INT Port;
    const char* Map;
    const char* Portal;
    const char* Options;
};

} // namespace

TEST_F(UrlTest, ParsesTextsIntoFields)
{
    // A failed row falls back to the map Entry.qnr with no host, portal or options. A dotted name
    // counts as a host unless its extension is a known one: Level.qnr and Save1.qsa stay maps,
    // Level.qnrx becomes a host. Option keys compare without case and the later one wins, so
    // ?Name=P1?name=P2 leaves name=P2. In Level#A?X#B the last "#" gives portal B, and X is the
    // option. A blank is refused in an option or a portal but kept in a map name.
    static const FParseCase Cases[] = {
        { "Level", 1, "game", "", 7777, "Level", "", "" },
        { "  Level", 1, "game", "", 7777, "Level", "", "" },
        { "Level.qnr?Name=P1?Team=1#Door", 1, "game", "", 7777, "Level.qnr", "Door", "Name=P1|Team=1" },
        { "Level?Name=P1?name=P2", 1, "game", "", 7777, "Level", "", "name=P2" },
        { "Level#A?X#B", 1, "game", "", 7777, "Level", "B", "X" },
        { "Level?Opt with blank", 0, "game", "", 7777, "Entry.qnr", "", "" },
        { "Level#Door with blank", 0, "game", "", 7777, "Entry.qnr", "", "" },
        { "Level With Blank", 1, "game", "", 7777, "Level With Blank", "", "" },
        { "192.168.0.2:7777/Level", 1, "game", "192.168.0.2", 7777, "Level", "", "" },
        { "192.168.0.2:99/Level", 1, "game", "192.168.0.2", 99, "Level", "", "" },
        { "192.168.0.2", 1, "game", "192.168.0.2", 7777, "Entry.qnr", "", "" },
        { "Level.qnrx", 1, "game", "Level.qnrx", 7777, "Entry.qnr", "", "" },
        { "Save1.qsa", 1, "game", "", 7777, "Save1.qsa", "", "" },
        { "C:\\Maps\\Level.qnr#Door", 1, "game", "", 7777, "C:\\Maps\\Level.qnr", "", "" },
        { "file:Level", 0, "game", "", 7777, "Entry.qnr", "", "" },
        { "/Level", 0, "game", "", 7777, "Entry.qnr", "", "" },
        { "other:Level", 0, "game", "", 7777, "Entry.qnr", "", "" },
        { "other:Level?x", 1, "other", "", 7777, "Level", "", "x" },
        { "other://host.net/a/b", 1, "other", "host.net", 7777, "a/b", "", "" },
        { "//server/Level", 1, "game", "", 7777, "server", "Level", "" },
        { "Level/Door/", 1, "game", "", 7777, "Level", "Door", "" },
        { "Level/Door/x", 0, "game", "", 7777, "Entry.qnr", "", "" },
        { "Level/Door#Other", 1, "game", "", 7777, "Level", "Door", "" },
        { "", 0, "game", "", 7777, "Entry.qnr", "", "" },
        { "?Quiet", 1, "game", "", 7777, "Entry.qnr", "", "Quiet" },
        { "Level??", 1, "game", "", 7777, "Level", "", "" },
    };
    for (const FParseCase& C : Cases)
    {
        // With no base URL, whatever the text leaves out has to come from the static defaults that
        // SetUp put in place.
        const FURL U(nullptr, C.Text, TRAVEL_Absolute);
        EXPECT_EQ(U.Valid, C.Valid) << C.Text;
        EXPECT_STREQ(*U.Protocol, C.Protocol) << C.Text;
        EXPECT_STREQ(*U.Host, C.Host) << C.Text;
        EXPECT_EQ(U.Port, C.Port) << C.Text;
        EXPECT_STREQ(*U.Map, C.Map) << C.Text;
        EXPECT_STREQ(*U.Portal, C.Portal) << C.Text;
        EXPECT_EQ(Options(U), C.Options) << C.Text;
        EXPECT_EQ(U.Restart, 0);
    }
}

TEST_F(UrlTest, LongTextIsCutAt1023Characters)
{
    // One M and 1100 letters make 1101 characters. The parser keeps the first 1023 and drops the
    // other 78 without calling the URL invalid.
    const std::string Long = "M" + std::string(1100, 'a');
    const FURL U(nullptr, Long.c_str(), TRAVEL_Absolute);
    EXPECT_EQ(U.Valid, 1);
    EXPECT_EQ(U.Map.Len(), 1023);
}

TEST_F(UrlTest, RelativePartialAndAbsoluteTravelFromABase)
{
    FURL Base(nullptr, "Base.qnr?Name=P1?LOAD?QUIET#Gate", TRAVEL_Absolute);
    // Port 80 differs from the default 7777, so the URLs built below show whether their port came
    // from the base or from the default.
    Base.Port = 80;

    // Relative travel keeps the base's map, portal and port and appends the new option. Of the
    // base's options Name=P1 survives, while LOAD and QUIET are dropped.
    const FURL Relative(&Base, "?Team=2", TRAVEL_Relative);
    EXPECT_EQ(Relative.Valid, 1);
    EXPECT_STREQ(*Relative.Map, "Base.qnr");
    EXPECT_STREQ(*Relative.Portal, "Gate");
    EXPECT_EQ(Relative.Port, 80);
    EXPECT_EQ(Options(Relative), "Name=P1|Team=2");

    // Partial travel replaces the map and goes back to the default port, but still inherits
    // Name=P1.
    const FURL Partial(&Base, "Other", TRAVEL_Partial);
    EXPECT_STREQ(*Partial.Map, "Other");
    EXPECT_EQ(Partial.Port, 7777);
    EXPECT_EQ(Options(Partial), "Name=P1");

    // Absolute travel with the same protocol inherits Name, Class and Skin from the base, but not
    // Mutator. The new text's options come first, and a key given there keeps the base's value
    // out.
    const FURL Player(nullptr, "Base?Name=P1?Class=X?Skin=S?Mutator=M", TRAVEL_Absolute);
    EXPECT_EQ(Options(FURL(&Player, "Other?Name=P2", TRAVEL_Absolute)), "Name=P2|Class=X|Skin=S");
    // A new key that only begins with the base's hides it too.
    EXPECT_EQ(Options(FURL(&Player, "Other?NameTag=T", TRAVEL_Absolute)), "NameTag=T|Class=X|Skin=S");
    // Nothing carries over to another protocol.
    EXPECT_EQ(Options(FURL(&Player, "other:Level?x", TRAVEL_Absolute)), "x");
}

TEST_F(UrlTest, OptionOperations)
{
    FURL U(nullptr, "Level?quiet?QUIETX?Name=P1?LAN=1", TRAVEL_Absolute);
    // An option is matched by its whole key without regard to case: "quiet" is overwritten in its
    // place, and QUIETX is not mistaken for it.
    U.AddOption("QUIET");
    // An empty value overwrites P1 but does not remove the entry, so "Name=" keeps its position in
    // the list.
    U.AddOption("Name=");
    U.AddOption("Team=3");
    EXPECT_EQ(Options(U), "QUIET|QUIETX|Name=|LAN=1|Team=3");
    EXPECT_TRUE(U.HasOption("quietx"));
    // HasOption compares the entire option, so "LAN" does not match "LAN=1". To find a key with a
    // value, GetOption is called with the "=" included and returns the text after it.
    EXPECT_FALSE(U.HasOption("LAN"));
    EXPECT_STREQ(U.GetOption("lan=", "none"), "1");
    EXPECT_STREQ(U.GetOption("Mutator=", "none"), "none");
    // With 1 the string leaves out Name and Team but keeps LAN=1 and the bare options; with 0 it
    // holds them all.
    EXPECT_STREQ(*U.OptionString(1), "?QUIET?QUIETX?LAN=1");
    EXPECT_STREQ(*U.OptionString(0), "?QUIET?QUIETX?Name=?LAN=1?Team=3");
}

TEST_F(UrlTest, FormatsAndMasksPasswords)
{
    EXPECT_STREQ(*FURL(nullptr, "Level", TRAVEL_Absolute).String(), "Level");
    // The first argument asks for the protocol even where it is the default one. "//" is added
    // only when there is a host, and a protocol other than the default is written without asking.
    EXPECT_STREQ(*FURL(nullptr, "Level", TRAVEL_Absolute).String(1), "game:Level");
    EXPECT_STREQ(*FURL(nullptr, "10.0.0.1:99/Level#Door", TRAVEL_Absolute).String(), "10.0.0.1:99/Level#Door");
    EXPECT_STREQ(*FURL(nullptr, "10.0.0.1:99/Level", TRAVEL_Absolute).String(1), "game://10.0.0.1:99/Level");
    EXPECT_STREQ(*FURL(nullptr, "other:Level?x", TRAVEL_Absolute).String(), "other:Level?x");

    const FURL Secret(nullptr, "Level?PASSWORD=hunter2?adminpassword=root?Name=P1", TRAVEL_Absolute);
    // The mask has a fixed length, so it does not give away how long the value was. The key is
    // rewritten in capitals, which is why adminpassword changes case here but not in the unmasked
    // form.
    EXPECT_STREQ(*Secret.String(0, 1), "Level?PASSWORD=XXXXX?ADMINPASSWORD=XXXXX?Name=P1");
    EXPECT_STREQ(*Secret.String(0, 0), "Level?PASSWORD=hunter2?adminpassword=root?Name=P1");
}

// Any text that may hold a URL is masked as the parser reads options: from
// a "?" to the next "?" or "#", whether or not the whole parses.
TEST_F(UrlTest, TextIsMaskedOptionByOptionAsTheParserReadsThem)
{
    const struct { const char* Text; const char* Shown; } Cases[] = {
        { "START 10.0.0.1?Name=P1?password=a#Door?AdminPassword=b", "START 10.0.0.1?Name=P1?PASSWORD=XXXXX#Door?ADMINPASSWORD=XXXXX" },
        { "Level?PASSWORD=two words?x", "Level?PASSWORD=XXXXX?x" },     // no URL, still masked
        { "Level?PASSWORD=a#b", "Level?PASSWORD=XXXXX#b" },             // "#" ends the option
        { "Level?PASSWORD=", "Level?PASSWORD=XXXXX" },
        // No password option: a bare key, a longer key, a portal, an address.
        { "Level?PASSWORD?PASSWORDS=a#PASSWORD=b", "Level?PASSWORD?PASSWORDS=a#PASSWORD=b" },
        { "PASSWORD=a", "PASSWORD=a" },
        { "Level??", "Level??" },
        { "", "" },
    };
    for (const auto& Case : Cases)
    {
        EXPECT_STREQ(*FURL::HidePasswords(Case.Text), Case.Shown) << Case.Text;
        TCHAR Shown[128];
        // The buffer form has to agree with the string form for each row; 128 characters hold the
        // longest of them.
        FURL::HidePasswords(Case.Text, Shown, ARRAY_COUNT(Shown));
        EXPECT_STREQ(Shown, Case.Shown) << Case.Text;
    }
    EXPECT_STREQ(*FURL::HidePasswords(nullptr), "");
    // Into a buffer too small the masked text is cut, never the text itself shown.
    TCHAR Cut[16];
    // Sixteen characters leave room for fifteen and the terminator, which is exactly the length of
    // "Level?PASSWORD=".
    FURL::HidePasswords("Level?PASSWORD=hunter2", Cut, ARRAY_COUNT(Cut));
    EXPECT_STREQ(Cut, "Level?PASSWORD=");
    // An option of no value grows to its mask.
    EXPECT_STREQ(*FURL::HidePasswords("?AdminPassword=?adminpassword="), "?ADMINPASSWORD=XXXXX?ADMINPASSWORD=XXXXX");

    // A URL that parses shows the same either way.
    const char* const Text = "10.0.0.1:99/Level?Name=P1?password=a?ADMINPASSWORD=b#Door";
    EXPECT_STREQ(*FURL::HidePasswords(Text), *FURL(nullptr, Text, TRAVEL_Absolute).String(0, 1));
}

TEST_F(UrlTest, StoredFormRoundTripsWithoutPasswords)
{
    FURL Saved(nullptr, "10.0.0.1:99/Level?Name=P1?Password=hunter2?AdminPassword=root#Door", TRAVEL_Absolute);
    // A value other than zero, so that the zero found after loading proves Restart is not stored.
    Saved.Restart = 5;
    FByteVectorArchive Writer(0, 1);
    Writer << Saved;
    EXPECT_EQ(Saved.Op.Num(), 3);                   // the URL itself keeps them

    FByteVectorArchive Reader(1, 1, Writer.Bytes);
    FURL Loaded;
    Reader << Loaded;
    EXPECT_FALSE(Reader.IsError());
    // The reader must end exactly where the writer did; a field written but not read back would
    // leave bytes over.
    EXPECT_EQ(Reader.Pos, Writer.Bytes.size());
    EXPECT_STREQ(*Loaded.Host, "10.0.0.1");
    EXPECT_STREQ(*Loaded.Map, "Level");
    EXPECT_STREQ(*Loaded.Portal, "Door");
    EXPECT_EQ(Loaded.Port, 99);
    EXPECT_EQ(Loaded.Valid, 1);
    EXPECT_EQ(Loaded.Restart, 0);
    EXPECT_EQ(Options(Loaded), "Name=P1");
    // Four strings first, then the options, then port and validity.
    const std::vector<BYTE> Tail(Writer.Bytes.end() - 8, Writer.Bytes.end());
    // Port 99 and validity 1 are each four bytes, lowest byte first, which makes up the last eight
    // bytes.
    EXPECT_EQ(Tail, (std::vector<BYTE>{ 99, 0, 0, 0, 1, 0, 0, 0 }));
}

TEST(UrlConfig, DefaultsAndStoredTravelOptions)
{
    RunInFreshProcess([] {
        FEngineWorld World("", "[DefaultPlayer]\r\nName=Stored\r\nTeam=4\r\nClass=Old\r\n");
        World.Disk.Put("DefUser.ini", "[DefaultPlayer]\r\nName=Shipped\r\n");
        FURL::StaticInit();
        EXPECT_STREQ(*FURL::DefaultProtocol, "game");
        EXPECT_STREQ(*FURL::DefaultProtocolDescription, "Game protocol");
        EXPECT_STREQ(*FURL::DefaultLocalMap, "Start.qnr");
        EXPECT_STREQ(*FURL::DefaultNetBrowseMap, "NetStart.qnr");
        EXPECT_STREQ(*FURL::DefaultSaveExt, "qsa");
        EXPECT_EQ(FURL::DefaultPort, 7777);

        FURL U(nullptr, "Level?Team=1", TRAVEL_Absolute);
        // The stored Team=4 overwrites Team=1 in its place; keys the URL did not have are appended
        // in the order of the ini.
        U.LoadURLConfig("DefaultPlayer");
        EXPECT_EQ(Options(U), "Team=4|Name=Stored|Class=Old");

        // Name has a shipped default, Class has none: one is reset, the other goes.
        U.RemoveOption("Name");
        U.RemoveOption("Class");
        EXPECT_EQ(Options(U), "Team=4");
        EXPECT_STREQ(GConfig->GetStr("DefaultPlayer", "Name", "TestUser.ini"), "Shipped");
        EXPECT_STREQ(GConfig->GetStr("DefaultPlayer", "Class", "TestUser.ini"), "");
        // The removal has to reach the file on the disk, not only the values held by GConfig.
        EXPECT_NE(World.Disk.Get("TestUser.ini").find("Name=Shipped"), std::string::npos);

        // Saved one key or all; a password never reaches the file.
        U.AddOption("Face=F");
        U.AddOption("Password=hunter2");
        U.AddOption("Bare");
        // The key is matched without case, so "face" saves Face=F.
        U.SaveURLConfig("DefaultPlayer", "face");
        EXPECT_STREQ(GConfig->GetStr("DefaultPlayer", "Face", "TestUser.ini"), "F");
        EXPECT_STREQ(GConfig->GetStr("DefaultPlayer", "Team", "TestUser.ini"), "4");
        // Team is the only option left after the removals above, so it sits at index 0. Writing
        // the entry directly changes the URL alone; the ini follows with the save.
        U.Op(0) = "Team=9";
        U.SaveURLConfig("DefaultPlayer", nullptr);
        EXPECT_STREQ(GConfig->GetStr("DefaultPlayer", "Team", "TestUser.ini"), "9");
        EXPECT_STREQ(GConfig->GetStr("DefaultPlayer", "Password", "TestUser.ini"), "");
        EXPECT_STREQ(GConfig->GetStr("DefaultPlayer", "Bare", "TestUser.ini"), "");

        // A section that does not exist: the option still goes.
        U.RemoveOption("Face", "NoSuchSection");
        // With a null default, a missing option comes back as null.
        EXPECT_FALSE(U.GetOption("Face=", nullptr));

        FURL::StaticExit();
        EXPECT_STREQ(*FURL::DefaultProtocol, "");
        // StaticExit empties the strings only, which is why the fixture above resets the port
        // itself.
        EXPECT_EQ(FURL::DefaultPort, 7777);
    });
}
