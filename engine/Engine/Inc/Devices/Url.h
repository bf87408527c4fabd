/*=============================================================================
    Url.h: travel addresses.

    An FURL is where the game goes next, 'protocol://host:port/map?opt?opt#portal',
    parsed into its parts with an ordered list of options ('Key=Value' or a
    bare 'Key'). Option keys and every comparison of two texts here ignore
    case. A text that does not parse never leaves a half-parsed URL behind:
    the result is the default URL with Valid 0.

    The process-wide defaults (the internal protocol, default map, host,
    portal, extensions and port) come from section "URL" of the system ini;
    StaticInit loads them at engine start-up and every other operation relies
    on them being loaded.

    Passwords: an option "PASSWORD=..." or "ADMINPASSWORD=..." is a secret.
    String(.., 1) masks it, and it never leaves the process: the stored form
    of a URL and the user's saved travel options leave such options out.
    Whatever text the log is given that may hold a URL (a console line, a
    command-line word, an error naming a URL) goes through HidePasswords.
=============================================================================*/
#pragma once

#include "Core.h"

enum ETravelType : INT
{
    TRAVEL_Absolute = 0,    // a new URL; only the player's own options carry over
    TRAVEL_Partial  = 1,    // keeps the base's options
    TRAVEL_Relative = 2,    // keeps the base's protocol, host, port, map and portal too
    TRAVEL_MAX      = 3,
};

class FURL
{
public:
    FString         Protocol;   // DefaultProtocol for the engine's own URLs
    FString         Host;       // empty for a local URL
    INT             Port;
    FString         Map;
    TArray<FString> Op;         // in order of appearance
    FString         Portal;     // arrival point in the map; may be empty
    INT             Valid;      // 1 when the text parsed
    INT             Restart;    // copied with the URL, never stored

    static FString DefaultProtocol;
    static FString DefaultProtocolDescription;
    static FString DefaultName;
    static FString DefaultMap;
    static FString DefaultLocalMap;
    static FString DefaultNetBrowseMap;
    static FString DefaultHost;
    static FString DefaultPortal;
    static FString DefaultMapExt;       // without the dot
    static FString DefaultSaveExt;      // without the dot
    static INT     DefaultPort;

    // The default URL, or a local file when LocalFilename is given.
    explicit FURL(const TCHAR* LocalFilename = nullptr);
    // TextURL read relative to Base; Base may be null only for TRAVEL_Absolute.
    FURL(const FURL* Base, const TCHAR* TextURL, ETravelType Type);

    FString String(INT FullyQualified = 0, INT bHidePasswords = 0) const;
    // Each option behind a "?"; bStripCommon leaves out Name, Class, Character and Team.
    FString OptionString(INT bStripCommon = 0) const;
    UBOOL IsInternal() const;
    UBOOL IsLocalInternal() const;

    // Replaces the first option with the same key (a bare key only an equal bare key), else appends.
    void AddOption(const TCHAR* KeyValuePair);
    UBOOL HasOption(const TCHAR* Test) const;
    // The rest of the first option that begins with Match, else Default. Points into
    // the option: valid while it lives.
    const TCHAR* GetOption(const TCHAR* Match, const TCHAR* Default) const;
    // Removes every option beginning with Key and resets its stored value to the
    // shipped default (Section defaults to "DefaultPlayer", Filename to the user ini).
    void RemoveOption(const TCHAR* Key, const TCHAR* Section = nullptr, const TCHAR* Filename = nullptr);
    void LoadURLConfig(const TCHAR* Section, const TCHAR* Filename = nullptr);
    // Stores the options (only the one keyed Item, when given) in Section; nothing is flushed.
    void SaveURLConfig(const TCHAR* Section, const TCHAR* Item, const TCHAR* Filename = nullptr) const;

    static void StaticInit();
    static void StaticExit();

    // An option that carries a password, whatever the case of its key.
    static UBOOL IsPasswordOption(const TCHAR* Option);
    // Option as it may be shown: a password's value replaced by "XXXXX".
    static FString ShownOption(const TCHAR* Option);
    // Text as it may be shown: every option in it (what follows a "?" up to
    // the next "?" or "#", as the parser reads options) as ShownOption shows
    // it. Works on any text, a URL that does not parse included.
    static FString HidePasswords(const TCHAR* Text);
    // The same into Out, OutSize characters with the terminator (cut to fit):
    // allocates nothing, for what runs before the memory manager.
    static void HidePasswords(const TCHAR* Text, TCHAR* Out, INT OutSize);

    friend FArchive& operator<<(FArchive& Ar, FURL& U);

private:
    void SetDefaults();
    void Fail();
    UBOOL Parse(const FURL* Base, const TCHAR* TextURL, ETravelType Type);
    UBOOL ParseOptionsAndPortal(TCHAR* Text);
    void CarryPlayerOptions(const FURL& Base);
    UBOOL ParseMapAndPortal(TCHAR* Address, UBOOL& FarMap);
    // How a password option shows, or null for any other option.
    static const TCHAR* PasswordMask(const TCHAR* Option);
};
