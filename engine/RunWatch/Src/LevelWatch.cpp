/*=============================================================================
    LevelWatch.cpp: the level played, frame by frame, and a played-back
    demo's course: where its recorded game begins, where it ends, and the
    level the client is left in afterwards, with the frames it shows there;
    and each actor the demo brought as the records hide or show it again.
=============================================================================*/
#include "RunWatchPrivate.h"
#include "GCNDrv.h"
#include "DemoRecDriver.h"
#include "Channel.h"
#include "NetConnection.h"

// Each actor the played-back records brought, as it turns hidden or shown:
// "Demo D: A hidden H, frame F"; one that comes in shown is not told.
static void ReportDemoActorsHidden(FLevelWatch& Watch, UDemoRecDriver* Demo, QWORD Frame)
{
    UNetConnection* const Connection = Demo->ServerConnection;
    for (INT i = 0; Connection && i < Connection->OpenChannels.Num(); i++)
    {
        UActorChannel* const Channel = Cast<UActorChannel>(Connection->OpenChannels(i));
        AActor* const Actor = Channel ? Channel->Actor : nullptr;
        if (!Actor || Actor->bDeleteMe)
            continue;
        const UBOOL bHidden = Actor->bHidden != 0;
        const auto [It, bNew] = Watch.DemoHidden.emplace(Actor->GetName(), 0);
        if (It->second == bHidden)
            continue;
        It->second = bHidden;
        GLog->Logf("Demo %s: %s hidden %d, frame %llu", *Demo->DemoFilename, Actor->GetName(), bHidden,
                   (unsigned long long)Frame);
    }
}

void ReportLevelAndDemo(UEngine* Engine, FLevelWatch& Watch)
{
    ULevel* const Level = PlayedLevel(Engine);
    if (!Level)
        return;
    const QWORD Frame = GCNDisplayCopies();
    const DOUBLE Now = appSeconds();
    ALevelInfo* const Info = Level->GetLevelInfo();
    const FLOAT LevelTime = Info ? Info->TimeSeconds : 0.f;
    if (!IsSameLevel(Level, Watch.Level, Watch.LevelName))
    {
        if (Watch.Level)
            GLog->Logf("Played level %s: from frame %llu, at %.3f s of the clock; the last frame of %s was %llu, at %.3f s, "
                       "%.3f s of its own time",
                       LevelName(Level), (unsigned long long)Frame, Now, *Watch.LevelName, (unsigned long long)Watch.LastFrame,
                       Watch.LastTime, Watch.LastLevelTime);
        GLog->Logf("Hub depth of level %s: %i, frame %llu", LevelName(Level), Info ? Info->HubStackLevel : 0,
                   (unsigned long long)Frame);
        Watch = FLevelWatch();
        Watch.Level = Level;
        Watch.LevelName = LevelName(Level);
        Watch.FirstFrame = Frame;
        Watch.FirstTime = Now;
    }
    Watch.LastFrame = Frame;
    Watch.LastTime = Now;
    Watch.LastLevelTime = LevelTime;
    UDemoRecDriver* const Demo = Level->DemoRecDriver;
    if (!Demo || !Demo->IsPlaying())
        return;
    if (!Watch.bDemoPlays && Demo->ServerConnection->State == USOCK_Open)
    {
        Watch.bDemoPlays = 1;
        GLog->Logf("Demo %s: plays from frame %llu, at %.3f s of the clock, %.3f s of its level's time",
                   *Demo->DemoFilename, (unsigned long long)Frame, Now, LevelTime);
    }
    if (Watch.bDemoPlays)
        ReportDemoActorsHidden(Watch, Demo, Frame);
    if (!Watch.bDemoEnded && Demo->DemoEnded)
    {
        Watch.bDemoEnded = 1;
        GLog->Logf("Demo %s: ended at frame %llu, at %.3f s of the clock", *Demo->DemoFilename,
                   (unsigned long long)Frame, Now);
    }
}

void ReportLevelRate(const FLevelWatch& Watch)
{
    if (!Watch.Level)
        return;
    const DOUBLE Seconds = Watch.LastTime - Watch.FirstTime;
    const QWORD Frames = Watch.LastFrame - Watch.FirstFrame;
    GLog->Logf("Played level %s: %llu frames from frame %llu at %.3f s of the clock to frame %llu at %.3f s, %.1f a second, "
               "%.3f s of its own time",
               *Watch.LevelName, (unsigned long long)Frames, (unsigned long long)Watch.FirstFrame, Watch.FirstTime,
               (unsigned long long)Watch.LastFrame, Watch.LastTime, Seconds > 0.0 ? Frames / Seconds : 0.0,
               Watch.LastLevelTime);
}
