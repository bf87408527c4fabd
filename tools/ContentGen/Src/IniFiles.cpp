/*=============================================================================
    IniFiles.cpp: the texts of the system ini (gcngame.ini) and the user ini
    (gcnuser.ini) on the disc.
=============================================================================*/
#include "ContentGen.h"

#include <initializer_list>

const char* const ContentMapExt = "qnr";
const char* const ContentSaveExt = "qsa";

namespace
{
    struct FIniLine
    {
        const char* Key;
        const char* Value;
    };

    void AddSection(std::string& Text, const char* Section, std::initializer_list<FIniLine> Lines)
    {
        Text += std::string("[") + Section + "]\r\n";
        for (const FIniLine& Line : Lines)
            Text += std::string(Line.Key) + "=" + Line.Value + "\r\n";
        Text += "\r\n";
    }
}

std::string GameIniText()
{
    std::string Text;
    AddSection(Text, "URL", {
        { "Protocol", "ashgrove" },
        { "ProtocolDescription", "Ashgrove Protocol" },
        { "Name", "Player" },
        { "Map", "Entry.qnr" },
        { "LocalMap", "testleve2.qnr" },
        { "NetBrowseMap", "Entry.qnr" },
        { "Host", "" },
        { "Portal", "" },
        { "MapExt", ContentMapExt },
        { "SaveExt", ContentSaveExt },
        { "Port", "7777" },
    });
    // The classes of the engine's parts. The client's parts (viewports,
    // render device, audio, UI) are named for the console's packages.
    AddSection(Text, "Engine.Engine", {
        { "GameEngine", "Engine.GameEngine" },
        { "ViewportManager", "GCNDrv.GCNClient" },
        { "RenderDevice", "Engine.NullRenderDevice" },
        { "AudioDevice", "HuralAudio.HuralAudioSubsystem" },
        { "UserInterface", "TuffaIntegration.TuffaUISubsystem" },
        { "SaveGameDevice", "Engine.SaveGameDevice" },
        { "Console", "Engine.Console" },
        { "Input", "Engine.Input" },
        { "DefaultGame", "Engine.GameInfo" },
        { "DefaultServerGame", "Engine.GameInfo" },
        { "NetworkDevice", "IpDrv.TcpNetDriver" },
        { "Language", "int" },
    });
    AddSection(Text, "IpDrv.TcpNetDriver", {
        { "NetServerMaxTickRate", "30" },
        { "LanServerMaxTickRate", "30" },
    });
    AddSection(Text, "Core.System", {
        { "SavePath", "../Save" },
        { "CachePath", "../Cache" },
        { "CacheExt", ".uxx" },
        { "Paths", "../System/*.q" },
        { "Paths", "../Maps/*.qnr" },
        // Until the UI engine resolves message keys, messages read their
        // texts from the localisation files the disc carries.
        { "UseTuffaLocalize", "False" },
    });
    return Text;
}

std::string UserIniText()
{
    std::string Text;
    AddSection(Text, "DefaultPlayer", {
        { "Name", "Player" },
        { "Team", "255" },
    });
    return Text;
}
