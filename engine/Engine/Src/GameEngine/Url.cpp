/*=============================================================================
    Url.cpp: parsing, formatting, options and the stored defaults of travel
    addresses.
=============================================================================*/
#include "Url.h"

// Turns travel text into protocol, host, port, map, options and portal, and builds the text again
// from those parts. StaticInit must fill the shared defaults first, because new URLs start as a
// copy of them and both the internal test and the text form compare against them. Parsing puts the
// base's parts over the defaults, then the text's own options and portal, then its address; a
// rejected text falls back to the plain defaults, marked invalid. Options are flat "Key=Value" or
// bare strings compared without regard to case. Password options are masked for display and kept
// out of ini files and archives.
FString FURL::DefaultProtocol;
FString FURL::DefaultProtocolDescription;
FString FURL::DefaultName;
FString FURL::DefaultMap;
FString FURL::DefaultLocalMap;
FString FURL::DefaultNetBrowseMap;
FString FURL::DefaultHost;
FString FURL::DefaultPortal;
FString FURL::DefaultMapExt;
FString FURL::DefaultSaveExt;
INT     FURL::DefaultPort = 0;

// The parse works on a copy of at most this many characters, terminator included.
enum { URL_MaxText = 1024, URL_MaxSection = 32000 };

/*-----------------------------------------------------------------------------
    Helpers.
-----------------------------------------------------------------------------*/

static UBOOL IsAsciiAlnum(TCHAR C)
{
    return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9');
}

// Text begins with the extension as a whole word: 'qnr' and 'qnr?x', not 'qnrx'.
static UBOOL BeginsWithExtension(const TCHAR* Text, const FString& Ext)
{
    const INT Len = Ext.Len();
    // Text[Len] is read only after Len characters have matched, so the index reaches the
    // terminator at most.
    return appStrnicmp(Text, *Ext, Len) == 0 && !IsAsciiAlnum(Text[Len]);
}

// Options that travel only once: they never carry over to the next URL.
static UBOOL IsOneShotOption(const FString& Option)
{
    static const TCHAR* const OneShot[] = { "PUSH", "POP", "PEER", "LOAD", "QUIET" };
    for (const TCHAR* Name : OneShot)
        if (appStricmp(*Option, Name) == 0)
            return 1;
    return 0;
}

// The player's own options, which an absolute travel keeps from its base.
static UBOOL IsPlayerOption(const FString& Option)
{
    // The "=" is part of each key, so "Name=Bob" matches while "NameTag=Bob" does not.
    static const TCHAR* const Keys[] = { "Name=", "Team=", "Character=", "Class=", "Skin=", "Face=", "Voice=", "OverrideClass=" };
    for (const TCHAR* Key : Keys)
        if (appStrnicmp(*Option, Key, appStrlen(Key)) == 0)
            return 1;
    return 0;
}

UBOOL FURL::IsPasswordOption(const TCHAR* Option)
{
    return PasswordMask(Option) != nullptr;
}

// Returns a constant the caller must not free, or null when the option is no password. Both tests
// start at the option's first character, so "ADMINPASSWORD=" needs its own: "PASSWORD=" would not
// find it.
const TCHAR* FURL::PasswordMask(const TCHAR* Option)
{
    if (appStrnicmp(Option, "ADMINPASSWORD=", 14) == 0)
        return "ADMINPASSWORD=XXXXX";
    if (appStrnicmp(Option, "PASSWORD=", 9) == 0)
        return "PASSWORD=XXXXX";
    return nullptr;
}

FString FURL::ShownOption(const TCHAR* Option)
{
    const TCHAR* const Mask = PasswordMask(Option);
    return FString(Mask ? Mask : Option);
}

// Copies Text to Out with password values masked: "Map?PASSWORD=abc#Gate" becomes
// "Map?PASSWORD=XXXXX#Gate". Output that does not fit is cut at OutSize - 1 characters and still
// terminated; with no room for a terminator, Out is left untouched.
void FURL::HidePasswords(const TCHAR* Text, TCHAR* Out, INT OutSize)
{
    if (OutSize <= 0)
        return;
    INT Used = 0;
    const auto Put = [&](const TCHAR* From, INT Count) {
        for (INT i = 0; i < Count && Used < OutSize - 1; i++)
            Out[Used++] = From[i];
    };
    const TCHAR* C = Text ? Text : "";
    while (*C)
    {
        const TCHAR* const Before = C;
        // Stops only at "?", so a "#portal" that follows an option is copied unchanged on the next
        // round.
        while (*C && *C != '?')
            C++;
        Put(Before, (INT)(C - Before));
        if (!*C)
            break;
        Put(C++, 1);
        const TCHAR* const Option = C;
        while (*C && *C != '?' && *C != '#')
            C++;
        // The keys hold no "?" or "#": the test ends inside the option.
        const TCHAR* const Mask = PasswordMask(Option);
        Put(Mask ? Mask : Option, Mask ? appStrlen(Mask) : (INT)(C - Option));
    }
    Out[Used] = 0;
}

FString FURL::HidePasswords(const TCHAR* Text)
{
    // A mask is at most 5 characters longer than its option ("ADMINPASSWORD=").
    INT Size = 1;
    // Each "?" counts for itself plus 5 characters of growth: "?PASSWORD=" counts 6 + 9 = 15, just
    // the length of "?PASSWORD=XXXXX". Size starts at 1 for the terminator, so Shown(0) exists
    // even for null text.
    for (const TCHAR* C = Text ? Text : ""; *C; C++)
        Size += *C == '?' ? 6 : 1;
    TArray<TCHAR> Shown(Size);
    HidePasswords(Text, &Shown(0), Size);
    return FString(&Shown(0));
}

/*-----------------------------------------------------------------------------
    Construction and parsing.
-----------------------------------------------------------------------------*/

void FURL::SetDefaults()
{
    Protocol = DefaultProtocol;
    Host     = DefaultHost;
    Port     = DefaultPort;
    Map      = DefaultMap;
    Op.Empty();
    Portal   = DefaultPortal;
    Valid    = 1;
    Restart  = 0;
}

// Every rejected text ends here: exactly the default URL, marked invalid.
void FURL::Fail()
{
    SetDefaults();
    // Must follow SetDefaults, which sets Valid to 1.
    Valid = 0;
}

// Takes the name as the map without parsing it, so a "?" or "#" stays part of the map. Null keeps
// the default map.
FURL::FURL(const TCHAR* LocalFilename)
{
    SetDefaults();
    if (LocalFilename)
        Map = LocalFilename;
}

FURL::FURL(const FURL* Base, const TCHAR* TextURL, ETravelType Type)
{
    if (!Parse(Base, TextURL, Type))
        Fail();
}

// A return of 0 can leave fields half filled; the constructor then resets them through Fail.
// Relative travel starts from all of the base's parts, partial travel only from its options, and
// both need a non-null Base.
UBOOL FURL::Parse(const FURL* Base, const TCHAR* TextURL, ETravelType Type)
{
    SetDefaults();
    Op.Empty(10);
    if (Type == TRAVEL_Relative)
    {
        check(Base);
        Protocol = Base->Protocol;
        Host     = Base->Host;
        Map      = Base->Map;
        Portal   = Base->Portal;
        Port     = Base->Port;
    }
    if (Type == TRAVEL_Relative || Type == TRAVEL_Partial)
    {
        check(Base);
        // Copied before the text's options are read, so that AddOption can replace them: base
        // "Team=0" with text "?Team=1" leaves the single option "Team=1".
        for (INT i = 0; i < Base->Op.Num(); i++)
            if (!IsOneShotOption(Base->Op(i)))
                Op.AddItem(Base->Op(i));
    }

    // The parse cuts the text by writing terminators into it, hence the local copy. Longer text is
    // truncated, and null is read as empty.
    TCHAR Temp[URL_MaxText];
    appStrncpy(Temp, TextURL ? TextURL : "", URL_MaxText);
    TCHAR* Address = Temp;
    while (*Address == ' ')
        Address++;
    // Options and portal come off first, so that the searches below for ":", "." and "/" see only
    // the address. Otherwise the dot in "Map?Name=a.b" would pass for part of a host name.
    if (!ParseOptionsAndPortal(Address))
        return 0;

    // These note whether the text itself named a host or a map; the final test needs one of them
    // or at least one option, which may come from the base.
    UBOOL FarHost = 0, FarMap = 0;
    if (appStrlen(Address) > 2 && Address[1] == ':')
    {
        // A drive letter: a local file, whatever portal the text named.
        Protocol = DefaultProtocol;
        Map      = Address;
        Portal   = DefaultPortal;
        Host     = "";
        FarHost = FarMap = 1;
        // Map already holds its copy; the emptied address keeps ParseMapAndPortal from splitting
        // the path at a slash.
        Address[0] = 0;
    }
    else
    {
        TCHAR* const Colon = appStrchr(Address, ':');
        TCHAR* const Dot = appStrchr(Address, '.');
        // A colon after the first dot belongs to a port, not a protocol: "abc:Map" has protocol
        // "abc", while "a.b:80/Map" has none and goes on to the host test.
        if (Colon && Colon - Address >= 2 && (!Dot || Colon < Dot))
        {
            *Colon = 0;
            Protocol = Address;
            Address = Colon + 1;
            if (appStricmp(*Protocol, "file") == 0)
                return 0;
        }
        if (Address[0] == '/')
        {
            if (Address[1] != '/')
                return 0;
            Address += 2;
            FarHost = 1;
            // A leading "//" drops a host taken from the base or the defaults, even if no new one
            // follows: "//Map" gives an empty host and map "Map".
            Host = "";
        }
        // Searched again because Address may have moved past a protocol. Only the first dot
        // decides, and a map or save extension after it means a file name, not a host.
        TCHAR* const HostDot = appStrchr(Address, '.');
        if (HostDot && HostDot != Address && !BeginsWithExtension(HostDot + 1, DefaultMapExt)
            && !BeginsWithExtension(HostDot + 1, DefaultSaveExt))
        {
            TCHAR* HostPart = Address;
            if (TCHAR* const Slash = appStrchr(HostPart, '/'))
            {
                *Slash = 0;
                Address = Slash + 1;
            }
            else
            {
                // No slash means no map text: Address is left at the terminator, so the map chosen
                // below stays.
                Address = HostPart + appStrlen(HostPart);
            }
            if (TCHAR* const PortColon = appStrchr(HostPart, ':'))
            {
                *PortColon = 0;
                // The slash is already cut, so "a.b:80/Map" reads just "80" here and leaves "a.b"
                // as the host.
                Port = appAtoi(PortColon + 1);
            }
            Host = HostPart;
            // A named host discards the base's map; a map in the rest of the address replaces this
            // value below.
            Map = Protocol == DefaultProtocol ? DefaultMap : FString();
            FarHost = 1;
        }
    }

    // Runs after the text's own options are in, since those win, and after the protocol is
    // settled, since IsInternal depends on it.
    if (Type == TRAVEL_Absolute && Base && IsInternal())
        CarryPlayerOptions(*Base);
    if (*Address && !ParseMapAndPortal(Address, FarMap))
        return 0;

    // Map is not tested, so a file path with blanks is accepted.
    const UBOOL bBlank = appStrchr(*Protocol, ' ') || appStrchr(*Host, ' ') || appStrchr(*Portal, ' ');
    return !bBlank && (FarHost || FarMap || Op.Num());
}

// Cuts the "?option" and "#portal" segments off Text; 0 when one holds a blank.
UBOOL FURL::ParseOptionsAndPortal(TCHAR* Text)
{
    TCHAR* Split = appStrpbrk(Text, "?#");
    if (!Split)
        return 1;
    // Kept because the terminator overwrites it, and it decides whether the segment is an option
    // or a portal. "Map?Team=1#Gate" leaves "Map" in Text, adds "Team=1" and sets the portal to
    // "Gate".
    TCHAR Opener = *Split;
    *Split = 0;
    TCHAR* Segment = Split + 1;
    for (;;)
    {
        TCHAR* const Next = appStrpbrk(Segment, "?#");
        const TCHAR NextOpener = Next ? *Next : 0;
        if (Next)
            *Next = 0;
        if (appStrchr(Segment, ' '))
            return 0;
        if (Opener == '?')
            AddOption(Segment);
        else
            Portal = Segment;
        if (!Next)
            return 1;
        Opener = NextOpener;
        Segment = Next + 1;
    }
}

// A new option with the same key wins, also one whose key only begins with it.
void FURL::CarryPlayerOptions(const FURL& Base)
{
    for (INT i = 0; i < Base.Op.Num(); i++)
    {
        const FString& Option = Base.Op(i);
        if (!IsPlayerOption(Option))
            continue;
        TCHAR OptName[100];
        appStrncpy(OptName, *Option, ARRAY_COUNT(OptName));
        if (TCHAR* const Equals = appStrchr(OptName, '='))
            *Equals = 0;
        // OptName has lost its "=", so an existing "Team=1" yields "=1" and blocks the base's
        // option. A bare "Team" yields an empty rest, and the base's option is still added.
        if (!*GetOption(OptName, ""))
            Op.AddItem(Option);
    }
}

// 'map/portal' or 'map/portal/' for internal URLs; other protocols keep the whole text.
UBOOL FURL::ParseMapAndPortal(TCHAR* Address, UBOOL& FarMap)
{
    if (IsInternal())
    {
        // Stays 0 for other protocols, so those URLs need a host or an option to be valid.
        FarMap = 1;
        if (TCHAR* const Slash = appStrchr(Address, '/'))
        {
            *Slash = 0;
            TCHAR* const PortalText = Slash + 1;
            if (TCHAR* const Second = appStrchr(PortalText, '/'))
            {
                // One closing slash is allowed, but "Map/Gate/x" is rejected.
                if (Second[1])
                    return 0;
                *Second = 0;
            }
            // Replaces a portal given with "#", which was read earlier: "Map/Gate#Door" ends with
            // "Gate".
            Portal = PortalText;
        }
    }
    Map = Address;
    return 1;
}

/*-----------------------------------------------------------------------------
    Text forms.
-----------------------------------------------------------------------------*/

FString FURL::String(INT FullyQualified, INT bHidePasswords) const
{
    FString Result;
    // Parts equal to the defaults are left out, so the short text only means the same URL while
    // the defaults are unchanged.
    if (Protocol != DefaultProtocol || FullyQualified)
    {
        Result += Protocol;
        Result += ":";
        if (Host != DefaultHost)
            Result += "//";
    }
    if (Host != DefaultHost || Port != DefaultPort)
    {
        Result += Host;
        if (Port != DefaultPort)
            Result += FString::Printf(":%i", Port);
        Result += "/";
    }
    if (Map.Len())
        Result += Map;
    for (INT i = 0; i < Op.Num(); i++)
    {
        Result += "?";
        // A masked text is for display only: the real password is gone from it and cannot be
        // parsed back.
        Result += bHidePasswords ? ShownOption(*Op(i)) : Op(i);
    }
    if (Portal.Len())
    {
        Result += "#";
        Result += Portal;
    }
    return Result;
}

FString FURL::OptionString(INT bStripCommon) const
{
    static const TCHAR* const Common[] = { "Name", "Class", "Character", "Team" };
    FString Result;
    for (INT i = 0; i < Op.Num(); i++)
    {
        // Bare options have no key to compare and are kept: stripping "?Name=Bob?Quiet" gives
        // "?Quiet".
        const INT Equals = Op(i).InStr("=");
        UBOOL bStrip = 0;
        if (bStripCommon && Equals >= 0)
        {
            const FString Key = Op(i).Left(Equals);
            for (const TCHAR* Name : Common)
                bStrip |= Key == Name;
        }
        if (bStrip)
            continue;
        Result += "?";
        Result += Op(i);
    }
    return Result;
}

UBOOL FURL::IsInternal() const
{
    return Protocol == DefaultProtocol;
}

// Browse loads such a URL directly as a map; an internal URL with a host goes to a pending network
// level on a client.
UBOOL FURL::IsLocalInternal() const
{
    return IsInternal() && Host.Len() == 0;
}

/*-----------------------------------------------------------------------------
    Options.
-----------------------------------------------------------------------------*/

void FURL::AddOption(const TCHAR* KeyValuePair)
{
    // With a value the key and its "=" must match; a bare key only matches
    // an equal bare key, so its terminator is compared too.
    const TCHAR* const Equals = appStrchr(KeyValuePair, '=');
    // "Team=1" compares the 5 characters "Team=", so "Teams=2" is left alone. Bare "LAN" compares
    // 4, terminator included, so "LANX" does not match.
    const INT MatchLen = Equals ? (INT)(Equals - KeyValuePair) + 1 : appStrlen(KeyValuePair) + 1;
    for (INT i = 0; i < Op.Num(); i++)
    {
        if (appStrnicmp(*Op(i), KeyValuePair, MatchLen) == 0)
        {
            // Replacing in place keeps the option's position and avoids a second entry for the
            // key.
            Op(i) = KeyValuePair;
            return;
        }
    }
    Op.AddItem(FString(KeyValuePair));
}

UBOOL FURL::HasOption(const TCHAR* Test) const
{
    // The whole option must match: "load" does not find "load=3".
    for (INT i = 0; i < Op.Num(); i++)
        if (appStricmp(*Op(i), Test) == 0)
            return 1;
    return 0;
}

const TCHAR* FURL::GetOption(const TCHAR* Match, const TCHAR* Default) const
{
    const INT Len = appStrlen(Match);
    for (INT i = 0; i < Op.Num(); i++)
        if (appStrnicmp(*Op(i), Match, Len) == 0)
            return *Op(i) + Len;
    return Default;
}

// Resets Key in Section of Filename to its shipped default, or removes it when
// the default names none; a changed file is written at once.
static void ResetStoredOption(const TCHAR* Key, const TCHAR* Section, const TCHAR* Filename)
{
    FConfigSection* const Stored = GConfig->GetSectionPrivate(Section, 0, 0, Filename);
    if (!Stored)
        return;
    // FNAME_Find looks the name up without adding it to the name table.
    const UBOOL bSystem = FName(Filename, FNAME_Find) == FName(NAME_System);
    const FString Default = GConfig->GetStr(Section, Key, bSystem ? "Default.ini" : "DefUser.ini");
    if (Default.Len())
    {
        GConfig->SetString(Section, Key, *Default, Filename, 1);
        GConfig->Flush(0, Filename);
        return;
    }
    // The section may have been rehashed by the default file's load: look it up again.
    FConfigSection* const Section2 = GConfig->GetSectionPrivate(Section, 0, 0, Filename);
    if (Section2 && Section2->MultiRemove(FString(Key)) > 0)
        GConfig->Flush(0, Filename);
}

// Changes more than this URL: for each option removed, the stored value in the ini is reset too.
// An option the URL does not carry leaves the ini untouched. Key is matched as a prefix, so a key
// without "=" also takes longer options that begin with it.
void FURL::RemoveOption(const TCHAR* Key, const TCHAR* Section, const TCHAR* Filename)
{
    if (!Key)
        return;
    if (!Filename)
        Filename = GUserIni;
    if (!Section)
        Section = "DefaultPlayer";
    const INT Len = appStrlen(Key);
    // Goes backwards because Remove shifts the later entries down.
    for (INT i = Op.Num() - 1; i >= 0; i--)
    {
        if (appStrnicmp(*Op(i), Key, Len) != 0)
            continue;
        ResetStoredOption(Key, Section, Filename);
        Op.Remove(i);
    }
}

void FURL::LoadURLConfig(const TCHAR* Section, const TCHAR* Filename)
{
    TArray<TCHAR> Buffer;
    Buffer.AddZeroed(URL_MaxSection);
    if (!GConfig->GetSection(Section, Buffer.GetData(), URL_MaxSection, Filename ? Filename : GUserIni))
        return;
    // The section arrives as terminated strings in a row, ended by an empty one. AddOption lets a
    // stored entry replace an option with the same key.
    for (const TCHAR* Entry = Buffer.GetData(); *Entry; Entry += appStrlen(Entry) + 1)
        AddOption(Entry);
}

// Passwords are never written to the ini: it is a plain file on the storage.
void FURL::SaveURLConfig(const TCHAR* Section, const TCHAR* Item, const TCHAR* Filename) const
{
    for (INT i = 0; i < Op.Num(); i++)
    {
        const FString& Option = Op(i);
        const INT Equals = Option.InStr("=");
        // A bare option has no value to store.
        if (Equals < 0 || IsPasswordOption(*Option))
            continue;
        const FString Key = Option.Left(Equals);
        // Split at the first "=", so the value may itself contain one. A null Item stores every
        // remaining option.
        const FString Value = Option.Mid(Equals + 1);
        if (!Item || appStricmp(*Key, Item) == 0)
            GConfig->SetString(Section, *Key, *Value, Filename ? Filename : GUserIni, 1);
    }
}

/*-----------------------------------------------------------------------------
    Defaults and the stored form.
-----------------------------------------------------------------------------*/

void FURL::StaticInit()
{
    // The values are copied into each URL when it is built; URLs that already exist keep the old
    // ones.
    DefaultProtocol            = GConfig->GetStr("URL", "Protocol");
    DefaultProtocolDescription = GConfig->GetStr("URL", "ProtocolDescription");
    DefaultName                = GConfig->GetStr("URL", "Name");
    DefaultMap                 = GConfig->GetStr("URL", "Map");
    DefaultLocalMap            = GConfig->GetStr("URL", "LocalMap");
    DefaultNetBrowseMap        = GConfig->GetStr("URL", "NetBrowseMap");
    DefaultHost                = GConfig->GetStr("URL", "Host");
    DefaultPortal              = GConfig->GetStr("URL", "Portal");
    DefaultMapExt              = GConfig->GetStr("URL", "MapExt");
    DefaultSaveExt             = GConfig->GetStr("URL", "SaveExt");
    DefaultPort                = appAtoi(GConfig->GetStr("URL", "Port"));
}

void FURL::StaticExit()
{
    DefaultProtocol = DefaultProtocolDescription = DefaultName = DefaultMap = "";
    DefaultLocalMap = DefaultNetBrowseMap = DefaultHost = DefaultPortal = "";
    DefaultMapExt = DefaultSaveExt = "";
}

// Levels store their URL in map, save and hub packages: a password option
// is left out of what is written.
FArchive& operator<<(FArchive& Ar, FURL& U)
{
    // The order of these fields is the stored format, so reading and writing must stay in step.
    Ar << U.Protocol << U.Host << U.Map << U.Portal;
    if (Ar.IsSaving())
    {
        // The filter works on a copy, so the URL in memory keeps its password after a save. Kept
        // has the same type as Op, so loading can read it straight into Op.
        TArray<FString> Kept;
        for (INT i = 0; i < U.Op.Num(); i++)
            if (!FURL::IsPasswordOption(*U.Op(i)))
                Kept.AddItem(U.Op(i));
        Ar << Kept;
    }
    else
    {
        Ar << U.Op;
    }
    // Restart is not stored; after loading it keeps the value it had.
    return Ar << U.Port << U.Valid;
}
