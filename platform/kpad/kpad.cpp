/*=============================================================================
    kpad.cpp: queued samples handed out by KPADRead, newest first.
=============================================================================*/

#include "kpad/kpad_test.h"
#include "os/os_script.h"
#include "wpad/wpad_test.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <deque>
#include <mutex>
#include <vector>

namespace
{
std::mutex             GLock;
std::deque<KPADStatus> GQueue[WPAD_MAX_CONTROLLERS];
KPADTestSetup          GSetup[WPAD_MAX_CONTROLLERS];
int32_t                GInitCount, GResetCount;
float                  GObjInterval;

bool ValidChannel(int32_t Channel) { return Channel >= 0 && Channel < WPAD_MAX_CONTROLLERS; }

/*-----------------------------------------------------------------------------
    The run's script: "pad <channel> press|release <buttons>",
    "pad <channel> point <x> <y>", "pad <channel> stick <x> <y>" (the
    nunchuk's stick, each axis -1 to 1) and "pad <channel> accel <x> <y>
    <z>" (the remote's acceleration in g, each axis -4 to 4, held until the
    next accel line, as a swing of the remote reads) lines. A scripted channel answers
    every read with one sample of the buttons held at that moment, edges
    against the sample it answered last, so each press is seen exactly once.
-----------------------------------------------------------------------------*/

enum { EVENT_Press, EVENT_Release, EVENT_Point, EVENT_Stick, EVENT_Accel };

struct FPadEvent
{
    OSTime   At;
    int32_t  Kind;          // EVENT_…
    uint32_t Buttons;
    float    X, Y, Z;
};

struct FScriptedPad
{
    std::vector<FPadEvent> Events;   // by time, ties in script order
    size_t   Next = 0;
    uint32_t Hold = 0, LastHold = 0;
    Vec2     Pos{0.f, 0.f};
    Vec2     Stick{0.f, 0.f};
    Vec      Acc{0.f, 0.f, 0.f};
    bool     bPointing = false;
};

FScriptedPad GScripted[WPAD_MAX_CONTROLLERS];
uint32_t     GScriptGeneration;      // of the script read into GScripted

bool ParseFloat(const std::string& Word, float& Value)
{
    char* End = nullptr;
    Value = std::strtof(Word.c_str(), &End);
    return !Word.empty() && End == Word.c_str() + Word.size() && std::isfinite(Value);
}

#define PAD_LINE_FORMS "pad <0-3> press|release <buttons>, point <x> <y>, stick <x> <y>, accel <x> <y> <z>, " \
                       "connect|disconnect"

// One pad line's words (after "pad") as an event; the reason it is not one, else null.
const char* ParsePadLine(const std::vector<std::string>& W, FPadEvent& Event)
{
    char* End = nullptr;
    const long Channel = W.empty() ? -1 : std::strtol(W[0].c_str(), &End, 10);
    if (!End || *End || !ValidChannel((int32_t)Channel))
        return "names no pad 0-3 (" PAD_LINE_FORMS ")";
    const std::string Verb = W.size() > 1 ? W[1] : "";
    // A remote taken away or given back is the raw channel's (wpad): no event here.
    if ((Verb == "connect" || Verb == "disconnect") && W.size() == 2)
        return nullptr;
    if (Verb == "press" || Verb == "release")
    {
        if (W.size() != 3 || !WPADStandInParseButtons(W[2], Event.Buttons))
            return "names no button (A B 1 2 PLUS MINUS HOME UP DOWN LEFT RIGHT Z C, joined by +)";
        Event.Kind = Verb == "press" ? EVENT_Press : EVENT_Release;
        return nullptr;
    }
    if (Verb == "accel")
    {
        if (W.size() != 5 || !ParseFloat(W[2], Event.X) || !ParseFloat(W[3], Event.Y) || !ParseFloat(W[4], Event.Z))
            return "wants the remote's acceleration x, y and z in g (pad <0-3> accel <x> <y> <z>)";
        if (std::fabs(Event.X) > 4.f || std::fabs(Event.Y) > 4.f || std::fabs(Event.Z) > 4.f)
            return "puts the acceleration beyond -4..4 g";
        Event.Kind = EVENT_Accel;
        return nullptr;
    }
    if (Verb != "point" && Verb != "stick")
        return "is not a pad line (" PAD_LINE_FORMS ")";
    if (W.size() != 4 || !ParseFloat(W[2], Event.X) || !ParseFloat(W[3], Event.Y))
        return Verb == "point" ? "wants the pointer's x and y (pad <0-3> point <x> <y>)"
                               : "wants the stick's x and y (pad <0-3> stick <x> <y>)";
    if (Verb == "stick" && (std::fabs(Event.X) > 1.f || std::fabs(Event.Y) > 1.f))
        return "puts the stick beyond -1..1";
    Event.Kind = Verb == "point" ? EVENT_Point : EVENT_Stick;
    return nullptr;
}

// Reads the pad lines again when the script changed. Called under GLock.
void RefreshScript()
{
    const uint32_t Generation = OSScriptGeneration();
    if (Generation == GScriptGeneration)
        return;
    GScriptGeneration = Generation;
    for (FScriptedPad& Pad : GScripted)
        Pad = FScriptedPad{};
    for (const OSScriptLine& Line : OSScriptLines("pad"))
    {
        const std::vector<std::string>& W = Line.Words;
        FPadEvent Event{Line.At, -1, 0, 0.f, 0.f, 0.f};
        if (const char* const Fault = ParsePadLine(W, Event))
            OSReport("script: line %d: %s\n", (int)Line.Number, Fault);
        else if (Event.Kind >= 0)
            GScripted[std::strtol(W[0].c_str(), nullptr, 10)].Events.push_back(Event);
    }
    for (FScriptedPad& Pad : GScripted)
        std::stable_sort(Pad.Events.begin(), Pad.Events.end(),
                         [](const FPadEvent& A, const FPadEvent& B) { return A.At < B.At; });
}

// The scripted channel's sample now; false when the channel has no lines.
bool ScriptedSample(int32_t Channel, KPADStatus& Sample)
{
    FScriptedPad& Pad = GScripted[Channel];
    if (Pad.Events.empty())
        return false;
    // Reads may lie far apart on a busy host: a sample never holds an edge
    // and its undoing, nor a button edge and a pointer move together, so
    // every press and release is seen, where the script has the pointer.
    // What does not fit waits for the next read.
    const OSTime Now = OSGetTime();
    uint32_t Changed = 0;
    bool bMoved = false;
    for (; Pad.Next < Pad.Events.size() && Pad.Events[Pad.Next].At <= Now; Pad.Next++)
    {
        const FPadEvent& Event = Pad.Events[Pad.Next];
        if (Event.Kind == EVENT_Point || Event.Kind == EVENT_Stick || Event.Kind == EVENT_Accel)
        {
            if (Changed)
                break;
            if (Event.Kind == EVENT_Point)
                Pad.Pos = Vec2{Event.X, Event.Y}, Pad.bPointing = true;
            else if (Event.Kind == EVENT_Stick)
                Pad.Stick = Vec2{Event.X, Event.Y};
            else
                Pad.Acc = Vec{Event.X, Event.Y, Event.Z};
            bMoved = true;
            continue;
        }
        if (bMoved || (Changed & Event.Buttons))
            break;
        Changed |= Event.Buttons;
        if (Event.Kind == EVENT_Press)
            Pad.Hold |= Event.Buttons;
        else
            Pad.Hold &= ~Event.Buttons;
    }
    Sample = KPADStatus{};
    Sample.hold = Pad.Hold;
    Sample.trig = Pad.Hold & ~Pad.LastHold;
    Sample.release = Pad.LastHold & ~Pad.Hold;
    Pad.LastHold = Pad.Hold;
    Sample.pos = Pad.Pos;
    Sample.ex_status.fs.stick = Pad.Stick;
    Sample.acc = Pad.Acc;
    Sample.dpd_valid_fg = Pad.bPointing ? 1 : 0;
    Sample.dist = 1.f;
    return true;
}
} // namespace

int32_t KPADRead(int32_t Channel, KPADStatus* Samples, uint32_t Length)
{
    if (!ValidChannel(Channel) || !Samples)
        return 0;
    std::lock_guard<std::mutex> Guard(GLock);
    std::deque<KPADStatus>& Queue = GQueue[Channel];
    RefreshScript();
    if (Queue.empty() && Length > 0 && ScriptedSample(Channel, Samples[0]))
        return 1;
    // Samples older than the newest Length are lost, as on the console.
    while (Queue.size() > Length)
        Queue.pop_front();
    const int32_t Count = (int32_t)Queue.size();
    for (int32_t i = 0; i < Count; i++)
        Samples[i] = Queue[Count - 1 - i];
    Queue.clear();
    return Count;
}

WPADFSStatus* KPADGetWPADFSRingBuffer(int32_t Channel)
{
    return WPADStandInRing(Channel);
}

void KPADInit() { GInitCount++; }

void KPADReset()
{
    std::lock_guard<std::mutex> Guard(GLock);
    GResetCount++;
    for (std::deque<KPADStatus>& Queue : GQueue)
        Queue.clear();
}

void KPADSetPosParam(int32_t Channel, float PlayRadius, float Sensitivity)
{
    if (ValidChannel(Channel))
        GSetup[Channel].PosRadius = PlayRadius, GSetup[Channel].PosSensitivity = Sensitivity;
}

void KPADSetHoriParam(int32_t Channel, float PlayRadius, float Sensitivity)
{
    if (ValidChannel(Channel))
        GSetup[Channel].HoriRadius = PlayRadius, GSetup[Channel].HoriSensitivity = Sensitivity;
}

void KPADSetDistParam(int32_t Channel, float PlayRadius, float Sensitivity)
{
    if (ValidChannel(Channel))
        GSetup[Channel].DistRadius = PlayRadius, GSetup[Channel].DistSensitivity = Sensitivity;
}

void KPADSetAccParam(int32_t Channel, float PlayRadius, float Sensitivity)
{
    if (ValidChannel(Channel))
        GSetup[Channel].AccRadius = PlayRadius, GSetup[Channel].AccSensitivity = Sensitivity;
}

void KPADSetBtnRepeat(int32_t Channel, float DelaySec, float PulseSec)
{
    if (ValidChannel(Channel))
        GSetup[Channel].RepeatDelay = DelaySec, GSetup[Channel].RepeatPulse = PulseSec;
}

void KPADEnableAimingMode(int32_t Channel)
{
    if (ValidChannel(Channel))
        GSetup[Channel].Aiming = true;
}

void KPADSetObjInterval(float Interval) { GObjInterval = Interval; }

KPADTestSetup KPADTestGetSetup(int32_t Channel)
{
    KPADTestSetup Setup = ValidChannel(Channel) ? GSetup[Channel] : KPADTestSetup{};
    Setup.InitCount = GInitCount;
    Setup.ResetCount = GResetCount;
    return Setup;
}

float KPADTestObjInterval() { return GObjInterval; }

void KPADTestQueue(int32_t Channel, const KPADStatus& Sample)
{
    if (!ValidChannel(Channel))
        return;
    std::lock_guard<std::mutex> Guard(GLock);
    GQueue[Channel].push_back(Sample);
}

void KPADTestReset()
{
    std::lock_guard<std::mutex> Guard(GLock);
    for (std::deque<KPADStatus>& Queue : GQueue)
        Queue.clear();
    for (KPADTestSetup& Setup : GSetup)
        Setup = KPADTestSetup{};
    GInitCount = GResetCount = 0;
    GObjInterval = 0.f;
    GScriptGeneration = 0;
}

int32_t KPADTestHold(int32_t Channel, const KPADStatus& Sample, const WPADFSStatus& Raw, float Seconds)
{
    if (!ValidChannel(Channel) || !(Seconds > 0.f))
        return 0;
    const int32_t Count = (int32_t)std::lround(Seconds * (float)KPAD_TEST_SAMPLE_HZ);
    for (int32_t i = 0; i < Count; i++)
    {
        KPADTestQueue(Channel, Sample);
        WPADTestPushRaw(Channel, Raw);
    }
    return Count;
}
