/*=============================================================================
    IniFiles.cpp: the texts of the system ini (gcngame.ini), the user ini
    (gcnuser.ini) and the default-language texts of the engine's messages
    (Core.int, Engine.int) on the disc.

    Each message format takes exactly the arguments its callers pass, in
    their order and of their types: a placeholder too many would read past
    the caller's arguments.
=============================================================================*/
#include "ContentGen.h"
#include "Engine.h"

#include <initializer_list>
#include <vector>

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
        { "RenderDevice", "GCNDrv.GCNRenderDevice" },
        { "AudioDevice", "HuralAudio.HuralAudioSubsystem" },
        { "UserInterface", "TuffaIntegration.TuffaUISubsystem" },
        { "SaveGameDevice", "Engine.SaveGameDevice" },
        { "Console", "Engine.Console" },
        { "Input", "Engine.Input" },
        { "Canvas", "Engine.Canvas" },
        { "DefaultGame", ContentGameClass },
        { "DefaultServerGame", "Engine.GameInfo" },
        { "NetworkDevice", "IpDrv.TcpNetDriver" },
        { "DemoRecordingDevice", "Engine.DemoRecDriver" },
        { "Language", "int" },
    });
    // The game engine's own settings: single-player maps take checkpoints,
    // and a client has sound.
    AddSection(Text, "Engine.GameEngine", {
        { "bAllowCheckpoint", "True" },
        { "UseSound", "True" },
    });
    // Demos: recorded at the server's rate, viewed from the game's own controller.
    AddSection(Text, "Engine.DemoRecDriver", {
        { "DemoSpectatorClass", "GameContent.PC_PlayerController" },
        { "NetServerMaxTickRate", "30" },
    });
    AddSection(Text, "IpDrv.TcpNetDriver", {
        { "NetServerMaxTickRate", "30" },
        { "LanServerMaxTickRate", "30" },
    });
    AddSection(Text, "Core.System", {
        { "SavePath", "../Save" },
        { "CachePath", "../Cache" },
        { "CacheExt", ".qxx" },
        { "Paths", "../System/*.q" },
        { "Paths", "../Maps/*.qnr" },
        // The user interface's pictures: "tfm_<UI package>.qtx".
        { "Paths", "../Textures/*.qtx" },
        // Script's data objects load back by package name from their save folder.
        { "Paths", "../Saves/*.qvx" },
        { "CacheRecordPath", "../System/*.qcl" },
        // Until the UI engine resolves message keys, messages read their
        // texts from the localisation files the disc carries.
        { "UseTuffaLocalize", "False" },
    });
    // The viewport manager's display settings: one full-screen player, and
    // the quarters the second to fourth players take.
    AddSection(Text, "GCNDrv.GCNClient", {
        { "FullscreenViewportX", "640" },
        { "FullscreenViewportY", "480" },
        { "FOVRatioXY", "1.0" },
        { "Brightness", "0.5" },
        { "Contrast", "0.5" },
        { "Gamma", "1.7" },
        { "WantedNumberOfActiveViewports", "1" },
        { "VP1OffX", "0.0" }, { "VP2OffX", "0.5" }, { "VP3OffX", "0.0" }, { "VP4OffX", "0.5" },
        { "VP1OffY", "0.0" }, { "VP2OffY", "0.5" }, { "VP3OffY", "0.5" }, { "VP4OffY", "0.0" },
        { "VP1RatioX", "1.0" }, { "VP2RatioX", "0.5" }, { "VP3RatioX", "0.5" }, { "VP4RatioX", "0.5" },
        { "VP1RatioY", "1.0" }, { "VP2RatioY", "0.5" }, { "VP3RatioY", "0.5" }, { "VP4RatioY", "0.5" },
        // Projectors throw their materials on the world.
        { "Projectors", "True" },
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
    // The nunchuk's stick walks the player (up forward, right to the right)
    // and the pointer's place across the screen turns it, a quarter turn a
    // second at the right edge.
    AddSection(Text, "Engine.Input", {
        { "JoyV", "Axis aForward" },
        { "JoyU", "Axis aStrafe" },
        { "JoyX", "Axis aTurn Speed=16384" },
        // The nunchuk's C jumps and its Z crouches while held.
        { "Joy12", "Button bPressedJump" },
        { "Joy13", "Button bDuck" },
        // The remote's B trigger fires while held.
        { "Joy6", "Button bFire" },
        // The fire button the option pages bind (to B or A) fires while held too.
        { "Aliases[0]", "(Alias=Fire,Command=\"Button bFire\")" },
    });
    // A new profile starts the campaign afresh: its progress, the player
    // controller's maps' statistics and slots' records, starts empty
    // whatever the profile chosen before held.
    Text += "[GameContent.PC_PlayerController]\r\n";
    UClass* const Controller = FindObject<UClass>(OUTER_Any, "PC_PlayerController");
    check(Controller);
    for (const char* Name : { "LevelStats", "Slots" })
    {
        UStructProperty* const Progress = FindField<UStructProperty>(Controller, Name);
        check(Progress && (Progress->PropertyFlags & PropertyFlags_Config));
        std::vector<BYTE> Empty(Progress->ElementSize, 0);
        FString Value;
        Progress->ExportTextItem(Value, Empty.data(), Empty.data(), 0);
        for (INT i = 0; i < Progress->ArrayDim; i++)
            Text += std::string(Name) + "[" + std::to_string(i) + "]=" + *Value + "\r\n";
    }
    Text += "\r\n";
    return Text;
}

std::string CoreLocalisationText()
{
    std::string Text;
    AddSection(Text, "Errors", {
        { "ObjectNotFound", "Failed to find object '%s %s.%s'" },                 // class, outer, name
        { "FailedLoadObject", "Failed to load '%s %s.%s': %s" },                  // class, outer, name, error
        { "FailedLoad", "Failed to load '%s': %s" },                              // file or package, error
        { "FailedLoadPackage", "Failed to load package: %s" },                    // error
        { "PackageResolveFailed", "Package name could not be resolved" },
        { "PackageNotFound", "Can't find file for package '%s'" },                // package
        { "FileNotFound", "Can't find file '%s'" },                               // file
        { "FilenameToPackage", "Can't convert file name '%s' to a package name" }, // file
        { "Sandbox", "Package '%s' is not accessible in this sandbox" },          // package
        { "PackageVersion", "Package '%s' was saved by an unsupported version" }, // package
        { "LoadClassMismatch", "%s is not a child class of %s" },                 // class, base class
        { "BinaryFormat", "The file '%s' contains unrecognisable data" },         // file
        { "Aborted", "Aborted" },
        { "OpenFailed", "Failed to open file" },
        { "LinkerExists", "A linker for '%s' already exists" },                   // package
        { "FailedCreate", "Failed to create object %s %s" },                      // class, name
        { "FailedImport", "Can't find %s %s" },                                   // class, import
        { "FailedImportPrivate", "Can't import private object %s %s" },           // class, import
        { "ExportIndex", "Bad export index %i of %i" },
        { "ImportIndex", "Bad import index %i of %i" },
        { "SerialSize", "%s: serial size mismatch: read %i, expected %i" },       // object, read, size
        { "NotInDll", "Can't find native '%s' in package '%s'" },                 // export, package
        { "NoFindImport", "Can't find file '%s' for import" },                    // file
        { "TransientImport", "Can't save a reference to the transient object %s" },
        { "FailedSavePrivate", "Can't save %s: it refers to the private object %s" }, // file, import
        { "SaveWarning", "Error saving '%s'" },                                   // file
        { "Abstract", "Can't create object %s: class %s is abstract" },           // name, class
        { "NotPackaged", "Object is not in a package: %s %s" },                   // class, name
        { "NotWithin", "Object %s %s created in %s instead of %s" },              // class, name, outer class, within
        { "MissingIni", "Can't find the ini file '%s'" },                         // file
        { "BadMod", "Can't find the mod '%s'" },                                  // mod
        { "UrlFailed", "Failed to launch the URL" },
    });
    AddSection(Text, "Progress", {
        { "Loading", "Loading file %s..." },
        { "Saving", "Saving file %s..." },
        { "Closing", "Closing file %s..." },
    });
    AddSection(Text, "Query", {
        { "OldVersion", "The file %s was saved by an older version. Load it anyway?" },
    });
    AddSection(Text, "General", {
        { "None", "None" },
        { "True", "True" },
        { "False", "False" },
        { "Yes", "Yes" },
        { "No", "No" },
    });
    return Text;
}

std::string EngineLocalisationText()
{
    std::string Text;
    AddSection(Text, "Errors", {
        { "FailedBrowse", "Failed to enter %s: %s" },                             // map, error
        { "InvalidUrl", "Invalid URL: %s" },                                      // URL
        { "ConnectionFailed", "Connection failed" },
        // The network layer's: listening, the handshake, downloads and demos.
        { "NetAlready", "Already networking" },
        { "NetListen", "Listen failed: no linker" },
        { "ServerListen", "Server failed to listen: %s" },                        // error
        { "ClientOutdated", "This game is older than the server: update it" },
        { "ServerOutdated", "The server runs an older version" },
        { "ConnectLost", "Connection lost" },
        { "DownloadNotAllowed", "Downloading '%s' is not allowed" },              // package
        { "DownloadFailed", "Downloading '%s' failed: %s" },                      // package, error
        { "NetOpen", "Error opening file" },
        { "NetWrite", "Error writing to file '%s'" },                             // temporary file
        { "NetRefused", "Server refused to send '%s'" },                          // package
        { "NetSize", "File size mismatch" },
        { "NetMove", "Error moving file" },
        { "NetInvalid", "Received invalid file request" },
        { "ChAllocate", "Couldn't allocate channel" },
        { "DemoFileMissing", "Demo needs package '%s', which is missing" },       // package
    });
    AddSection(Text, "Progress", {
        { "CancelledConnect", "Connection cancelled" },
        { "ConnectingText", "Connecting" },
        { "ConnectingURL", "%s://%s/%s" },                                        // protocol, host, map
        { "Saving", "Saving" },
        { "ReceiveFile", "Receiving '%s'" },                                      // package
        { "ReceiveOptionalFile", "Receiving optional file '%s'" },                // package
        { "ReceiveSize", "Size %iK, %3.1f%% complete" },                          // kilobytes, percent
    });
    return Text;
}
