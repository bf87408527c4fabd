// The sound asset: only its event id is stored, and its duration is asked of
// the audio device until it is known.
#include "../Classes/EngineClassTestSupport.h"
#include "ByteArchive.h"

namespace
{
    class SoundTest : public EngineClassWorld
    {
    };

    // An audio device that measures every sound at 3 seconds and counts the questions.
    class UMeasuringAudio : public UAudioSubsystem
    {
        DECLARE_CLASS(UMeasuringAudio, UAudioSubsystem, 0, Engine)
        UMeasuringAudio() {}
        // Counting the calls lets a test tell an answer kept in the sound from one asked for
        // again.
        FLOAT GetDuration(USound* Sound) override
        {
            Asked++;
            return 3.f;
        }
        INT Asked = 0;
    };
}

IMPLEMENT_CLASS(UMeasuringAudio)

TEST_F(SoundTest, OnlyTheEventIdIsStoredAfterTheObject)
{
    USound* const Sound = NewObject<USound>();
    Sound->EventId = 0x01020304;
    Sound->Duration = 4.f;
    FByteVectorArchive Plain(0, 1);
    // The base class's bytes alone: subtracting their size from the full save leaves what the
    // sound itself adds, 4 bytes.
    Sound->UObject::Serialize(Plain);
    FByteVectorArchive Saved(0, 1);
    Sound->Serialize(Saved);
    ASSERT_EQ(Saved.Bytes.size(), Plain.Bytes.size() + 4);
    // The id goes out low byte first, so 0x01020304 ends the stream as 4, 3, 2, 1.
    EXPECT_EQ(std::vector<BYTE>(Saved.Bytes.end() - 4, Saved.Bytes.end()), (std::vector<BYTE>{ 4, 3, 2, 1 }));

    USound* const Loaded = NewObject<USound>();
    FByteVectorArchive Reader(1, 1, Saved.Bytes);
    Loaded->Serialize(Reader);
    EXPECT_EQ(Loaded->EventId, 0x01020304u);
    // The saved sound had a duration of 4, yet the loaded one reads -1, the value for not known
    // yet.
    EXPECT_FLOAT_EQ(Loaded->Duration, -1.f);
    EXPECT_EQ(Loaded->EventHandle, nullptr);
}

TEST_F(SoundTest, DurationIsAskedOfTheDeviceUntilKnown)
{
    USound* const Sound = NewObject<USound>();
    EXPECT_FLOAT_EQ(Sound->GetDuration(), -1.f) << "no device";

    UMeasuringAudio* const Audio = NewObject<UMeasuringAudio>();
    USound::Audio = Audio;
    EXPECT_FLOAT_EQ(Sound->GetDuration(), 3.f);
    EXPECT_FLOAT_EQ(Sound->GetDuration(), 3.f);
    // Two calls, one question: the first answer, 3, was kept and served the second call.
    EXPECT_EQ(Audio->Asked, 1);
    USound* const Known = NewObject<USound>();
    Known->Duration = 0.f;
    EXPECT_FLOAT_EQ(Known->GetDuration(), 0.f);
    EXPECT_EQ(Audio->Asked, 1) << "a known duration of 0 is not asked again";
    // The device pointer is static, shared by all sounds, so it is cleared before the test ends.
    USound::Audio = nullptr;
}
