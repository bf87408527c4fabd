// A recording stand-in for the audio engine's SND_fn_ and HM_fn_ interface,
// linked by the audio device's tests in place of the audio engine: every
// call is logged as one line ("name arg arg"), handles are small numbers
// named in the log (line1, type1, micro1), and a test decides what the data
// load answers, which host object a wave marker's object record stands for,
// and how long events are.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "HuralAudio.h"

struct FFakeAudioEngine
{
    // One request sent: handles are 0x5000 + n, in order.
    struct FRequest
    {
        void* Handle;
        void* Object;
        void* Type;
        void* Event;
        float Fade;
        int FadeType;
        bool bPlaying;
    };

    std::vector<std::string> Log;
    bool bDataLoads = true;
    std::map<void*, void*> MarkerObjects;           // object record -> host object
    std::map<uint32_t, float> EventLengths;         // editor id -> seconds; an id here is a loaded event
    std::map<void*, HMRollOffCallback> RollOffs;    // object type -> its roll-off callback
    int Lines = 0, Types = 0, Micros = 0;

    // Volumes as set, in dB.
    std::map<void*, float> LineVolumes, TypeVolumes;
    std::map<std::pair<void*, void*>, float> ObjectVolumes;     // (object, type)
    std::vector<FRequest> Requests;
    bool bRefuseRequests = false;
    // With bFreeAtSynchro, each synchro first ends the requests of
    // EndAtSynchro (an end told after the frame's own bookkeeping), then
    // frees the ended ones, whose handles the next sends take again, the
    // last freed first, as the audio engine's records are reused; a freed
    // request's handle becomes null.
    bool bFreeAtSynchro = false;
    std::vector<void*> EndAtSynchro, FreeHandles;

    // Bank sets the project has, the bank files each one loads, what is
    // loaded, and the list of the last bank files loaded (ten entries).
    std::map<std::string, std::vector<std::string>> BankSets;
    std::vector<std::string> LoadedBankSets;
    std::vector<std::string> LastBankFiles;
    int AsyncSteps = 0;                             // steps left of the pending load
    std::map<std::string, uint32_t> EventNames;     // event name -> editor id

    // The requests sent for an object, in order.
    std::vector<FRequest*> RequestsOn(void* Object);
    void EndRequest(void* Handle);

    void Reset() { *this = FFakeAudioEngine(); }
    // The log lines that begin with Prefix.
    std::vector<std::string> Calls(const std::string& Prefix) const;
};

extern FFakeAudioEngine GFakeAudio;

// The handle a fake creation hands out, and its name in the log.
void* FakeHandle(char Kind, int Number);
