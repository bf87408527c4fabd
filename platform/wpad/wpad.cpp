/*=============================================================================
    wpad.cpp: the raw sample rings of the four remote channels.
=============================================================================*/

#include "wpad/wpad_test.h"
#include "os/os_script.h"
#include "os/os_system.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <string>

#include <cstring>
#include <strings.h>

namespace
{
// Stands in for the remotes of the four channels: raw samples pushed by WPADTestPushRaw go into a
// ring per channel, and WPADRead hands out the newest one in the layout WPADSetDataFormat chose.
// Reads and probes also follow the run's script, whose pad lines are parsed again when its
// generation changes and then compared with the current time; a due connection line overrides the
// channel's own type. Probe answers scripted by a test come before all of that. Speaker, motor and
// callback state is kept in GChannels for tests to look at. GProbeLock guards the probe scripts
// and GScriptLock the parsed lines, and neither is taken while the other is held.
WPADFSStatus GRing[WPAD_MAX_CONTROLLERS][WPAD_RING_SIZE];
// Index of the newest sample in each ring, always within 0 ... WPAD_RING_SIZE - 1; before the
// first push it points at a zeroed record.
int32_t      GLatest[WPAD_MAX_CONTROLLERS];
WPADAllocFunc GAlloc;
WPADFreeFunc  GFree;

// Every channel has a remote with a nunchuk until a test resets the stand-in.
// Each remote has an address of its own (locally administered, numbered by
// its channel), by which the program tells which player holds it.
struct FChannel
{
    uint32_t        Type = WPAD_DEV_FREESTYLE;
    bool            Busy = false;
    uint8_t         Address[6] = {};
    uint8_t         Radio = 100;
    WPADTestChannel State = {};
};
// Number is the channel plus one, so channel 0 holds the address 02 00 00 00 00 01 and no two
// channels start with the same one.
FChannel RemoteOnChannel(uint8_t Number)
{
    FChannel Channel;
    Channel.Address[0] = 0x02;
    Channel.Address[5] = Number;
    return Channel;
}
FChannel GChannels[WPAD_MAX_CONTROLLERS] = { RemoteOnChannel(1), RemoteOnChannel(2), RemoteOnChannel(3),
                                             RemoteOnChannel(4) };

// A scripted channel answers its probes one entry at a time, the last entry
// staying, whatever its connection state says.
struct FProbeScript
{
    bool                      bScripted = false;
    std::deque<WPADTestProbe> Entries;
    // The answer repeated once Entries has run dry; taking an entry overwrites it.
    WPADTestProbe             Last = { WPAD_ERR_NONE, WPAD_DEV_FREESTYLE };
    // Probes since the last WPADTestTakeProbeCount, scripted or not.
    int32_t                   Count = 0;
};
std::mutex   GProbeLock;
FProbeScript GProbes[WPAD_MAX_CONTROLLERS];
uint8_t  GSpeakerSetting = 64;
bool     GMotorSetting = true;

bool ValidChannel(int32_t Channel) { return Channel >= 0 && Channel < WPAD_MAX_CONTROLLERS; }

// The run's script takes a channel's remote away and gives it back:
// "[at <time>] pad <0-3> disconnect|connect" from that time on, and holds
// and lets go of its buttons: "pad <0-3> press|release <buttons>". The
// processed remote stand-in (kpad) reads the other pad lines and reports
// the bad ones.
struct FConnectionLine
{
    OSTime  At;
    int32_t Channel;
    bool    bConnected;
};
struct FButtonLine
{
    OSTime   At;
    bool     bPress;
    uint32_t Buttons;
};
std::mutex                   GScriptLock;
std::vector<FConnectionLine> GConnectionLines;                  // by time, ties in script order
std::vector<FButtonLine>     GButtonLines[WPAD_MAX_CONTROLLERS]; // the same
// The script generation the two line lists were parsed from; a different one makes RefreshScript
// rebuild both.
uint32_t                     GScriptGeneration;

// The channel of a pad line's first word, or -1.
int32_t LineChannel(const std::string& Word)
{
    // Exactly one digit counts: "3" gives 3, while "4", "03" and the empty word give -1.
    return Word.size() == 1 && Word[0] >= '0' && Word[0] < '0' + WPAD_MAX_CONTROLLERS ? Word[0] - '0' : -1;
}

// Reads the script's pad lines again when it changed. GScriptLock held.
void RefreshScript()
{
    const uint32_t Generation = OSScriptGeneration();
    if (Generation == GScriptGeneration)
        return;
    // Stored before parsing, so a line that cannot be used is passed over once and not parsed
    // again on each call.
    GScriptGeneration = Generation;
    GConnectionLines.clear();
    for (std::vector<FButtonLine>& Lines : GButtonLines)
        Lines.clear();
    for (const OSScriptLine& Line : OSScriptLines("pad"))
    {
        const std::vector<std::string>& W = Line.Words;
        const int32_t Channel = W.empty() ? -1 : LineChannel(W[0]);
        uint32_t Buttons = 0;
        if (Channel < 0)
            continue;
        if (W.size() == 2 && (W[1] == "connect" || W[1] == "disconnect"))
            GConnectionLines.push_back({ Line.At, Channel, W[1] == "connect" });
        else if (W.size() == 3 && (W[1] == "press" || W[1] == "release") && WPADStandInParseButtons(W[2], Buttons))
            GButtonLines[Channel].push_back({ Line.At, W[1] == "press", Buttons });
    }
    const auto ByTime = [](const auto& A, const auto& B) { return A.At < B.At; };
    // The readers below stop at the first line that lies in the future, so they need time order.
    // The sort must be stable: of two lines with the same time, the one later in the script has to
    // be applied last and win.
    std::stable_sort(GConnectionLines.begin(), GConnectionLines.end(), ByTime);
    for (std::vector<FButtonLine>& Lines : GButtonLines)
        std::stable_sort(Lines.begin(), Lines.end(), ByTime);
}

// Whether the script has the channel's remote connected now; false when no
// line of the channel is due yet.
bool ScriptedConnection(int32_t Channel, bool& bConnected)
{
    // Runs through the due lines of all channels and keeps the channel's last one. With no due
    // line bConnected is left as the caller set it, which Connected relies on for its default.
    std::lock_guard<std::mutex> Guard(GScriptLock);
    RefreshScript();
    const OSTime Now = OSGetTime();
    bool bDue = false;
    for (const FConnectionLine& Line : GConnectionLines)
    {
        if (Line.At > Now)
            break;
        if (Line.Channel == Channel)
            bConnected = Line.bConnected, bDue = true;
    }
    return bDue;
}

// The buttons the script holds on the channel now; false when the script
// has no button lines for it.
bool ScriptedButtons(int32_t Channel, uint32_t& Held)
{
    std::lock_guard<std::mutex> Guard(GScriptLock);
    RefreshScript();
    const std::vector<FButtonLine>& Lines = GButtonLines[Channel];
    if (Lines.empty())
        return false;
    const OSTime Now = OSGetTime();
    // Replays the presses and releases from the start on every call, so no state is carried
    // between calls. Press A+B, then release A leaves B held; releasing a button that is not held
    // changes nothing.
    Held = 0;
    for (const FButtonLine& Line : Lines)
    {
        if (Line.At > Now)
            break;
        Held = Line.bPress ? Held | Line.Buttons : Held & ~Line.Buttons;
    }
    // True even when no line is due yet: Held is then 0, and the channel's buttons belong to the
    // script from the start of the run.
    return true;
}

// Whether the channel has a remote now, by its type and the script.
bool Connected(int32_t Channel)
{
    bool bConnected = GChannels[Channel].Type != WPAD_DEV_NONE;
    ScriptedConnection(Channel, bConnected);
    return bConnected;
}

uint32_t GDataFormat[WPAD_MAX_CONTROLLERS];
} // namespace

int32_t WPADRegisterAllocator(WPADAllocFunc Alloc, WPADFreeFunc Free)
{
    // Only keeps the hooks for WPADTestAllocHook and WPADTestFreeHook to give back; nothing is
    // allocated here, and null hooks are answered with 1 as well.
    GAlloc = Alloc;
    GFree = Free;
    return 1;
}

WPADAllocFunc WPADTestAllocHook() { return GAlloc; }

// Turns names joined by '+', in upper or lower case, into button bits: "left+2" gives 0x0001 |
// 0x0100 = 0x0101. One unknown name fails the whole text, and Bits may then hold the names read
// before it, so use it only after a true answer.
bool WPADStandInParseButtons(const std::string& Names, uint32_t& Bits)
{
    static const struct { const char* Name; uint32_t Bit; } Table[] = {
        { "LEFT", 0x0001 }, { "RIGHT", 0x0002 }, { "DOWN", 0x0004 }, { "UP", 0x0008 },
        { "PLUS", 0x0010 }, { "2", 0x0100 }, { "1", 0x0200 }, { "B", WPAD_BUTTON_B },
        { "A", WPAD_BUTTON_A }, { "MINUS", 0x1000 }, { "Z", 0x2000 }, { "C", 0x4000 }, { "HOME", WPAD_BUTTON_HOME },
    };
    Bits = 0;
    size_t Start = 0;
    // The "<=" lets a last, empty name be seen: for "A+" Start becomes 2, equal to the size, and
    // the empty name is refused. The empty text fails the same way.
    while (Start <= Names.size())
    {
        size_t End = Names.find('+', Start);
        if (End == std::string::npos)
            End = Names.size();
        const std::string Name = Names.substr(Start, End - Start);
        Start = End + 1;
        bool bFound = false;
        for (const auto& Entry : Table)
            if (strcasecmp(Entry.Name, Name.c_str()) == 0)
                Bits |= Entry.Bit, bFound = true;
        if (!bFound)
            return false;
    }
    return Bits != 0;
}

int32_t WPADSetDataFormat(int32_t Channel, uint32_t Format)
{
    if (!ValidChannel(Channel))
        return WPAD_ERR_NO_CONTROLLER;
    // A refused format leaves the earlier one in force.
    if (Format != WPAD_FMT_CORE && Format != WPAD_FMT_FREESTYLE)
        return WPAD_ERR_TRANSFER;
    GDataFormat[Channel] = Format;
    return WPAD_ERR_NONE;
}

uint32_t WPADGetDataFormat(int32_t Channel)
{
    return ValidChannel(Channel) ? GDataFormat[Channel] : WPAD_FMT_CORE;
}

// Builds the full record first and cuts it down at the end if need be. The channel's format
// decides how much is written, so Status must have room for a WPADFSStatus under
// WPAD_FMT_FREESTYLE and for a WPADStatus otherwise.
void WPADRead(int32_t Channel, void* Status)
{
    if (!ValidChannel(Channel) || !Status)
        return;
    const bool bFull = GDataFormat[Channel] == WPAD_FMT_FREESTYLE;
    // A copy, so the script's buttons and the connection state set below never change the ring
    // itself.
    WPADFSStatus Report = GRing[Channel][GLatest[Channel]];
    uint32_t Held = 0;
    if (ScriptedButtons(Channel, Held))
        Report.button = (uint16_t)Held;
    // A channel without a type can still be connected by the script; it then reports a nunchuk
    // remote, as WPADProbe does. The dev and err of the pushed sample are replaced either way.
    Report.dev = (uint8_t)(GChannels[Channel].Type == WPAD_DEV_NONE ? WPAD_DEV_FREESTYLE : GChannels[Channel].Type);
    Report.err = WPAD_ERR_NONE;
    if (!Connected(Channel))
    {
        // An absent remote reports no buttons or motion, whatever the ring or script holds.
        Report = WPADFSStatus{};
        Report.dev = WPAD_DEV_NONE;
        Report.err = WPAD_ERR_NO_CONTROLLER;
    }
    if (bFull)
        *(WPADFSStatus*)Status = Report;
    else
        *(WPADStatus*)Status = WPADStatus{ Report.button, Report.accX, Report.accY, Report.accZ,
                                           { Report.obj[0], Report.obj[1], Report.obj[2], Report.obj[3] },
                                           Report.dev, Report.err };
}
WPADFreeFunc  WPADTestFreeHook() { return GFree; }

int32_t WPADGetLatestIndexInBuf(int32_t Channel)
{
    return ValidChannel(Channel) ? GLatest[Channel] : 0;
}

// Gives the live ring, not a copy; WPADGetLatestIndexInBuf tells which entry is newest.
WPADFSStatus* WPADStandInRing(int32_t Channel)
{
    return ValidChannel(Channel) ? GRing[Channel] : nullptr;
}

void WPADTestPushRaw(int32_t Channel, const WPADFSStatus& Raw)
{
    if (!ValidChannel(Channel))
        return;
    // Steps first and writes second, so GLatest names the sample just stored. After the last slot
    // the index returns to 0 and the oldest samples are overwritten.
    GLatest[Channel] = (GLatest[Channel] + 1) % WPAD_RING_SIZE;
    GRing[Channel][GLatest[Channel]] = Raw;
}

int32_t WPADProbe(int32_t Channel, uint32_t* Type)
{
    if (!ValidChannel(Channel))
        return WPAD_ERR_NO_CONTROLLER;
    {
        std::lock_guard<std::mutex> Guard(GProbeLock);
        FProbeScript& P = GProbes[Channel];
        P.Count++;
        // A scripted answer comes before the busy flag, the channel's type and the pad lines. With
        // entries X and Y, successive probes answer X, Y, Y and so on.
        if (P.bScripted)
        {
            if (!P.Entries.empty())
            {
                P.Last = P.Entries.front();
                P.Entries.pop_front();
            }
            if (Type)
                *Type = P.Last.Type;
            return P.Last.Result;
        }
    }
    const FChannel& C = GChannels[Channel];
    uint32_t Present = C.Type;
    // Only a starting value: it is read just when a due line has set it, and otherwise the
    // channel's type stands.
    bool bConnected = true;
    if (ScriptedConnection(Channel, bConnected))
        Present = !bConnected ? WPAD_DEV_NONE : C.Type == WPAD_DEV_NONE ? WPAD_DEV_FREESTYLE : C.Type;
    // Busy answers before Type is written, so the caller's value stays as it was.
    if (C.Busy)
        return WPAD_ERR_BUSY;
    if (Type)
        *Type = Present;
    return Present == WPAD_DEV_NONE ? WPAD_ERR_NO_CONTROLLER : WPAD_ERR_NONE;
}

// Replaces what is left of an earlier script. An empty Script ends the scripting, and probes
// follow the connection state again; the probe count goes on either way.
void WPADTestScriptProbes(int32_t Channel, const std::vector<WPADTestProbe>& Script)
{
    if (!ValidChannel(Channel))
        return;
    std::lock_guard<std::mutex> Guard(GProbeLock);
    FProbeScript& P = GProbes[Channel];
    P.Entries.assign(Script.begin(), Script.end());
    P.bScripted = !Script.empty();
    P.Last = { WPAD_ERR_NONE, WPAD_DEV_FREESTYLE };
}

int32_t WPADTestTakeProbeCount(int32_t Channel)
{
    if (!ValidChannel(Channel))
        return 0;
    std::lock_guard<std::mutex> Guard(GProbeLock);
    const int32_t Count = GProbes[Channel].Count;
    GProbes[Channel].Count = 0;
    return Count;
}

void WPADGetAddress(int32_t Channel, uint8_t* Address)
{
    if (ValidChannel(Channel) && Address)
        std::memcpy(Address, GChannels[Channel].Address, 6);
}

WPADExtensionCallback WPADSetExtensionCallback(int32_t Channel, WPADExtensionCallback Callback)
{
    if (!ValidChannel(Channel))
        return nullptr;
    WPADExtensionCallback const Old = GChannels[Channel].State.Extension;
    GChannels[Channel].State.Extension = Callback;
    return Old;
}

void WPADControlMotor(int32_t Channel, uint32_t Command)
{
    if (!ValidChannel(Channel))
        return;
    // Any command other than WPAD_MOTOR_RUMBLE leaves the motor recorded as off.
    GChannels[Channel].State.Motor = Command == WPAD_MOTOR_RUMBLE;
    OSTraceCall(Command == WPAD_MOTOR_STOP ? "WPADControlMotor stop" : "WPADControlMotor rumble");
}

uint8_t WPADGetSpeakerVolume() { return GSpeakerSetting; }

bool WPADIsMotorEnabled() { return GMotorSetting; }

// Sets the volume recorded on every channel; the setting WPADGetSpeakerVolume answers is separate
// and stays.
void WPADSetSpeakerVolume(uint8_t Volume)
{
    for (FChannel& C : GChannels)
        C.State.SpeakerVolume = Volume;
}

bool WPADIsSpeakerEnabled(int32_t Channel)
{
    return ValidChannel(Channel) && GChannels[Channel].State.Speaker;
}

int32_t WPADControlSpeaker(int32_t Channel, uint32_t Command, WPADCallback Callback)
{
    if (!ValidChannel(Channel))
        return WPAD_ERR_NO_CONTROLLER;
    WPADTestChannel& S = GChannels[Channel].State;
    if (Command == WPAD_SPEAKER_OFF)
        S.Speaker = false;
    else if (Command == WPAD_SPEAKER_ON)
        S.Speaker = true;
    const int32_t Kept = sizeof(S.SpeakerCommands) / sizeof(S.SpeakerCommands[0]);
    // SpeakerCommands keeps the latest commands, oldest first. Once it is full the entries move
    // down by one and the new command takes the last slot, while SpeakerCommandCount goes on
    // counting past the array's size; a reader must limit it to that size.
    if (S.SpeakerCommandCount >= Kept)
        std::memmove(S.SpeakerCommands, S.SpeakerCommands + 1, sizeof(S.SpeakerCommands) - sizeof(uint32_t));
    S.SpeakerCommands[S.SpeakerCommandCount < Kept ? S.SpeakerCommandCount : Kept - 1] = Command;
    S.SpeakerCommandCount++;
    // The callback runs before this call returns, after the new state is recorded, so it already
    // sees the speaker switched.
    if (Callback)
        Callback(Channel, WPAD_ERR_NONE);
    return WPAD_ERR_NONE;
}

uint8_t WPADGetRadioSensitivity(int32_t Channel)
{
    return ValidChannel(Channel) ? GChannels[Channel].Radio : 0;
}

// A null Address keeps the one the channel has. Busy flag and recorded state stay too, and a due
// script line still overrides Type in probes and reads.
void WPADTestConnect(int32_t Channel, uint32_t Type, const uint8_t Address[6])
{
    if (!ValidChannel(Channel))
        return;
    GChannels[Channel].Type = Type;
    if (Address)
        std::memcpy(GChannels[Channel].Address, Address, 6);
}

void WPADTestSetBusy(int32_t Channel, bool Busy)
{
    if (ValidChannel(Channel))
        GChannels[Channel].Busy = Busy;
}

void WPADTestSetRadio(int32_t Channel, uint8_t Sensitivity)
{
    if (ValidChannel(Channel))
        GChannels[Channel].Radio = Sensitivity;
}

void WPADTestSetSpeakerVolumeSetting(uint8_t Volume) { GSpeakerSetting = Volume; }

void WPADTestSetMotorEnabled(bool Enabled) { GMotorSetting = Enabled; }

// Returns a copy that later calls do not change; a bad channel gives a default record.
WPADTestChannel WPADTestGetChannel(int32_t Channel)
{
    return ValidChannel(Channel) ? GChannels[Channel].State : WPADTestChannel();
}

void WPADTestReset()
{
    for (FChannel& C : GChannels)
    {
        C = FChannel();
        // A default FChannel has a remote attached, so the type must be cleared after the
        // assignment for the channel to end up empty. Its address is all zero until
        // WPADTestConnect gives one.
        C.Type = WPAD_DEV_NONE;
    }
    {
        std::lock_guard<std::mutex> Guard(GProbeLock);
        for (FProbeScript& P : GProbes)
            P = FProbeScript();
    }
    GSpeakerSetting = 64;
    GMotorSetting = true;
    std::memset(GRing, 0, sizeof(GRing));
    std::memset(GLatest, 0, sizeof(GLatest));
    GAlloc = nullptr;
    GFree = nullptr;
    // Taking the packets and dropping the result empties each channel's queue.
    for (int32_t Channel = 0; Channel < WPAD_MAX_CONTROLLERS; ++Channel)
        WPADTestTakeSpeakerPackets(Channel);
}
