// Fuzz target for travel addresses: any text, read as a URL against a base
// in each way of travel, printed, changed and read back; or any bytes, read
// as a stored URL (save games and travel keep URLs so). Neither may crash,
// overrun or hang. The first byte chooses: even, text; odd, stored bytes.
// The text as the log is given it, passwords masked, must read back with
// every password option's value masked.
#include "FuzzSupport.h"
#include "ByteArchive.h"
#include "UrlDefaults.h"

#include <cstdlib>

std::vector<std::string> FuzzSeeds()
{
    std::string Stored(1, '\1');
    {
        FURL Url(nullptr, "10.0.0.1:7777/Tower?Name=P1?Password=x#Door", TRAVEL_Absolute);
        FByteVectorArchive Ar(0, 1);
        Ar << Url;
        Stored.append(Ar.Bytes.begin(), Ar.Bytes.end());
    }
    return {
        std::string(1, '\0') + "Bridge?Name=P1?Class=Hero",
        std::string(1, '\0') + "game://10.0.0.1:7777/Tower.qnr?Listen?GAME=Duel#Door",
        std::string(1, '\0') + "?load=2?pop?push#",
        std::string(1, '\0') + "Save/Game1.qsa?Team=1?AdminPassword=secret",
        std::string(1, '\0') + "mailto:someone?x",
        std::string(1, '\0') + "host:99999999999/Map?" + std::string(300, 'o') + "#" + std::string(300, 'p'),
        Stored,
    };
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzStartQuiet();
    SetTestUrlDefaults();
    FuzzWriteSeedsIfAsked();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    FFuzzInput In = { Data, Size };
    const uint8_t Mode = In.Byte();
    const std::string Rest = In.Rest();
    FuzzGuarded([&] {
        if (Mode & 1)
        {
            FByteVectorArchive Ar(1, 1, std::vector<BYTE>(Rest.begin(), Rest.end()));
            FURL Stored;
            Ar << Stored;
            (void)Stored.String(1, 1);
            return;
        }
        const FString Text(Rest.c_str());
        const FURL Shown(nullptr, *FURL::HidePasswords(*Text), TRAVEL_Absolute);
        for (INT i = 0; i < Shown.Op.Num(); i++)
            if (FURL::IsPasswordOption(*Shown.Op(i)))
                for (const TCHAR* C = appStrchr(*Shown.Op(i), '=') + 1; *C; C++)
                    if (*C != 'X')
                        std::abort();               // the parse's cut may shorten the mask, never show more
        const FURL Base(nullptr, "Castle?Name=P1?Team=1#Gate", TRAVEL_Absolute);
        for (const ETravelType Type : { TRAVEL_Absolute, TRAVEL_Partial, TRAVEL_Relative })
        {
            FURL Url(&Base, *Text, Type);
            (void)Url.String(1, 1);
            (void)Url.OptionString(1);
            (void)Url.HasOption("Listen");
            (void)Url.GetOption("Name=", "");
            Url.AddOption("Team=2");
            const FURL Again(nullptr, *Url.String(), TRAVEL_Absolute);
            (void)Again.IsLocalInternal();
        }
    });
    return 0;
}
