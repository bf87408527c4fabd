/*=============================================================================
    SoundFiles.cpp: the audio device's data on the disc: System/Sound.ini,
    and the audio project "Talvik" with its one bank in Sounds/bin, written
    as the sound tools store them (big-endian).

    The bank "General" holds one event: a second of silence, editor id
    0x100, in the bank set of the test level. The bank "mg_testleve2" holds
    the test level's streamed ambience: a looping event (editor id 0x300)
    on a track streamed from "mg_testleve2.ss7" beside the bank, the file
    the audio device copies to flash memory. Script and the loading screen
    load its bank set by the name "mg_testleve2", which the device prefixes
    with "__".
=============================================================================*/
#include "ContentGen.h"

#include "SndDataWriter.h"

std::string SoundIniText()
{
    return "[VolumeLines]\r\nMaster=0\r\nVoices=0\r\ndefault=Master\r\n\r\n"
           "[SoundChannels]\r\nSfx=0\r\nVoice=0\r\nmusic=-3\r\nAmbient=-6\r\nMenu=0\r\n\r\n"
           "[Voice]\r\nvolume_line=Voices\r\npolyphonie=1\r\n\r\n"
           "[music]\r\nbUseZis=0\r\n\r\n"
           "[Menu]\r\nbUseZis=0\r\nRolloffNb=1\r\n\r\n"
           "[Rolloff0]\r\nSaturDist=8\r\nInaudibleDist=60\r\n\r\n"
           "[Rolloff1]\r\nSaturDist=1000\r\n\r\n"
           "[Parameters]\r\nDopplerFactor=1\r\nPanFactor=1\r\nLogSound=0\r\nStreamBufferSize=0.7\r\nStreamAmbFade=1\r\n";
}

std::vector<std::pair<std::string, std::string>> SoundDataFiles()
{
    SndData::FBank Bank;
    Bank.Resources = { SndData::SilenceResource(0x200, 1.f) };
    Bank.Events = { SndData::PlayEvent(0x100, 0) };
    // Two seconds of quiet mono, in four chunks.
    SndData::FPcmTrack Track;
    Track.Frames = 64000;
    Track.Value = 0;
    SndData::FBank Ambience;
    Ambience.Resources = { SndData::MultiTrackResource(0x400, Ambience.Extra, { Track }, "mg_testleve2.ss7", 9, true) };
    Ambience.Events = { SndData::PlayEvent(0x300, 0) };
    SndData::FProject Project;
    Project.Sets = { { "testleve2", { "General" } }, { "__mg_testleve2", { "mg_testleve2" } } };
    return { { "../Sounds/bin/Talvik.sp7", Project.Bytes() },
             { "../Sounds/bin/General.sb7", Bank.Bytes() },
             { "../Sounds/bin/mg_testleve2.sb7", Ambience.Bytes() },
             { "../Sounds/bin/mg_testleve2.ss7", SndData::PcmMtt({ Track }) } };
}

UBOOL WriteContentBytes(const std::string& Path, const std::string& Bytes)
{
    FArchive* const Writer = GFileManager->CreateFileWriter(Path.c_str(), 0, GNull);
    if (!Writer)
        return 0;
    Writer->Serialize(const_cast<char*>(Bytes.data()), (INT)Bytes.size());
    const UBOOL bWritten = Writer->Close();
    delete Writer;
    return bWritten;
}

UBOOL WriteSoundData(std::vector<FContentFile>& Written)
{
    if (!appSaveStringToFile(FString(SoundIniText().c_str()), "Sound.ini"))
        return 0;
    Written.push_back({ "", "Sound.ini" });
    GFileManager->MakeDirectory("../Sounds/bin", 1);
    for (const auto& [Path, Bytes] : SoundDataFiles())
    {
        if (!WriteContentBytes(Path, Bytes))
            return 0;
        Written.push_back({ "", Path });
    }
    return 1;
}
